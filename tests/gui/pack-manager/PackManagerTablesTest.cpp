// The pack manager's fixed rules, each as a table: the gauge's segments,
// rates and colours, where the gauge goes after a selection, the free-space
// rule, the drop destination of a move, the messages of the installation's
// final statuses and of the export and import results.

#include "PackManagerSupport.h"

#include <QComboBox>
#include <QLabel>

namespace {

using GuiTest::MessageAnswers;

// ---- Gauge segments ----

struct GaugeCase {
    const char *what;
    quint32 capacity, unusable, installed, selected;
    int width;
    PackManager::GaugeLayout expected;
};

PackManager::InstallSizeInfo infoOf(const GaugeCase &c)
{
    PackManager::InstallSizeInfo info;
    info.capacity = c.capacity;
    info.unusable = c.unusable;
    info.installed = c.installed;
    info.selected = c.selected;
    info.unusableRate = PackManager::rate(c.unusable, c.capacity);
    info.installedRate = PackManager::rate(c.installed, c.capacity);
    info.selectedRate = PackManager::rate(c.selected, c.capacity);
    info.total = c.unusable + c.installed + c.selected;
    return info;
}

class GaugeSegments : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(GaugeSegments, PlaceEachSegment)
{
    const GaugeCase c = GetParam();
    const PackManager::GaugeLayout got = PackManager::gaugeLayout(infoOf(c), c.width);
    const PackManager::GaugeLayout &want = c.expected;
    EXPECT_EQ(got.unusableLeft, want.unusableLeft) << c.what;
    EXPECT_EQ(got.unusableWidth, want.unusableWidth) << c.what;
    EXPECT_EQ(got.installedLeft, want.installedLeft) << c.what;
    EXPECT_EQ(got.installedWidth, want.installedWidth) << c.what;
    EXPECT_EQ(got.selectedLeft, want.selectedLeft) << c.what;
    EXPECT_EQ(got.selectedWidth, want.selectedWidth) << c.what;
    EXPECT_EQ(got.freeLeft, want.freeLeft) << c.what;
    EXPECT_EQ(got.freeWidth, want.freeWidth) << c.what;
}

// Layout fields: unusable (left, width), installed, selected, free.
INSTANTIATE_TEST_SUITE_P(
    Table, GaugeSegments,
    ::testing::Values(
        GaugeCase{"capacity 0 with a selection: one free segment over the whole width", 0, 0, 0, 5, 200,
                  {1, 0, 1, 0, 1, 0, 1, 200}},
        GaugeCase{"nothing used: the free segment alone", 100, 0, 0, 0, 200, {1, 0, 1, 0, 1, 0, 1, 200}},
        GaugeCase{"the selection fills the capacity exactly: whole width, no free part", 100, 0, 0, 100, 200,
                  {1, 0, 1, 0, 1, 200, 200, 0}},
        GaugeCase{"total = capacity with three segments: no free segment", 100, 10, 40, 50, 200,
                  {1, 20, 20, 81, 100, 100, 199, 0}},
        GaugeCase{"a quarter selected: green then free", 100, 0, 0, 25, 200, {1, 0, 1, 0, 1, 50, 50, 150}},
        GaugeCase{"installed only: grey, the one-pixel seam, then free", 100, 0, 50, 0, 200,
                  {1, 0, 1, 100, 100, 1, 100, 100}},
        GaugeCase{"rates round halves up: 1 of 200 is 1 %", 200, 0, 0, 1, 100, {1, 0, 1, 0, 1, 1, 1, 99}}));

TEST(GaugeRate, RoundsHalvesUpAndIsZeroWithoutCapacity)
{
    struct {
        quint32 value, capacity, expected;
    } const cases[] = {{0, 0, 0}, {5, 0, 0}, {1, 200, 1}, {1, 201, 0}, {1, 3, 33}, {2, 3, 67}, {3, 3, 100}};
    for (const auto &c : cases)
        EXPECT_EQ(PackManager::rate(c.value, c.capacity), c.expected) << c.value << "/" << c.capacity;
}

TEST(GaugeColours, InstallableAndNotInstallableFaces)
{
    const QString head = ".QLabel{border : 1px solid rgba(192, 192, 192, 255);padding : 2px;";
    const struct {
        int segment;
        bool installable;
        const char *colour;
    } cases[] = {
        {0, true, "stop:0 rgba(128, 128, 255, 255), stop:1 rgba( 64, 64, 128, 255)"},
        {0, false, "stop:0 rgba(164,  68, 195, 255), stop:1 rgba(142, 46, 110, 255)"},
        {1, true, "stop:0 rgba(192, 192, 192, 255), stop:1 rgba( 50, 50, 50, 255)"},
        {1, false, "stop:0 rgba(228, 132, 132, 255), stop:1 rgba(128, 32, 32, 255)"},
        {2, true, "stop:0 rgba(236, 255, 192, 255), stop:1 rgba(200, 217, 162, 255)"},
        {2, false, "stop:0 rgba(243, 199, 197, 255), stop:1 rgba(225, 113, 106, 255)"},
        {3, true, "stop:0 rgba(255, 255, 255, 255), stop:1 rgba(240, 230, 220, 255)"},
        {3, false, "stop:0 rgba(228, 132, 132, 255), stop:1 rgba(128,  32,  32, 255)"},
    };
    for (const auto &c : cases) {
        const QString style = PackManager::gaugeStyleSheet(c.segment, c.installable);
        EXPECT_TRUE(style.startsWith(head)) << c.segment;
        EXPECT_TRUE(style.contains(QLatin1String(c.colour))) << c.segment << " " << c.installable;
        EXPECT_TRUE(style.endsWith("); } ")) << c.segment;
    }
}

// ---- Free space and move destinations ----

TEST(FreeSpace, NeedsMoreThanTheFilePlusOneMiB)
{
    const qint64 MiB = 1048576;
    const struct {
        qint64 available;
        quint64 sizeMiB;
        bool enough;
    } cases[] = {
        {-1, 0, false},            // the volume cannot be asked
        {0, 0, false},             // nothing free
        {MiB, 0, false},           // exactly (0 + 1) MiB
        {MiB + 1, 0, true},        // one byte more
        {201 * MiB, 200, false},   // 200 MiB file, 201 MiB free
        {201 * MiB + 1, 200, true} // and one byte more
    };
    for (const auto &c : cases)
        EXPECT_EQ(PackManager::enoughFreeSpace(c.available, c.sizeMiB), c.enough)
            << c.available << " bytes for " << c.sizeMiB << " MiB";
}

TEST(TransferSize, DataOverFourGibibytesAreRefusedBeforeSending)
{
    const struct {
        qint64 bytes;
        bool fits;
    } cases[] = {{0, true}, {1, true}, {0xFFFFFFFFLL, true}, {0x100000000LL, false}, {-1, false}};
    for (const auto &c : cases)
        EXPECT_EQ(PackManager::fitsOneTransfer(c.bytes), c.fits) << c.bytes;
}

TEST(MoveDestination, BelowTheFirstRowInsertsAfterAboveBefore)
{
    const struct {
        int top, under, destination;
    } cases[] = {
        {2, 0, 0}, // rows 2, 3 dropped on row 0
        {2, 5, 6}, // rows 2, 3 dropped on row 5
        {2, 2, 2}, // onto the first moved row itself
        {0, 7, 8}, // under the last of seven rows: the count plus one
        {-1, 3, 4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PackManager::moveDestination(c.top, c.under), c.destination) << c.top << " over " << c.under;
}

// ---- The screen's messages ----

class PackManagerMessages : public GuiTest::PackManagerFixture {};

TEST_F(PackManagerMessages, FinalStatusesOfASending)
{
    PackManager &screen = build();
    const QString busy = "Unable to start installation.\n\nReturn to the Main display on the instrument.";
    const struct {
        quint32 status;
        int errorCode;
        const char *errorText;
        QString expected;
    } cases[] = {
        {0, 0, "", "Installation was completed successfully.\nPlease turn the instrument off once and then back on."},
        {2, 0, "", "Cancelled."},
        {3, 0, "", "Unknown error. (0x00000003)"},
        {0x80000000u, 0, "", "Error. (0x80000000)"},
        {0x80000004u, 0, "", "A communication error has occurred. (0x80000004)"},
        {0x80000005u, 0, "",
         ".\n\nCannot connect to the server. Ensure that settings are correct or wait several minutes and then "
         "retry. (0x80000005)"},
        {0x80000005u, 2, "Connection refused",
         "Connection refused.\n\nCannot connect to the server. Ensure that settings are correct or wait several "
         "minutes and then retry. (0x80000005)"},
        {0x80000005u, 7, "Host unreachable",
         "Unable to establish communication.\n\nThe following error occurred: Host unreachable. (0x80000005)"},
        {0x80020000u, 0, "", busy + " (0x80020000)"},
        {0x80020004u, 0, "", busy + " (0x80020004)"},
        {0x80020005u, 0, "", "An error has occurred on the instrument (Media access error.).\n\n (0x80020005)"},
        {0x8002000au, 0, "", "An error has occurred on the instrument (Disk full error.).\n\n (0x8002000a)"},
        {0x8002001fu, 0, "", "An error has occurred on the instrument (Engine error.).\n\n (0x8002001f)"},
        {0x80020020u, 0, "", "Instrument info could not be obtained. (0x80020020)"},
        {0x80020021u, 0, "", "Unknown error. (0x80020021)"},
    };
    for (const auto &c : cases) {
        screen.slotCommunicationError(c.errorCode, QString::fromLatin1(c.errorText));
        EXPECT_EQ(screen.errorMessageSendInstallData(c.status), c.expected) << std::hex << c.status;
    }
}

TEST_F(PackManagerMessages, TheEndOfASendingShowsItsStatusAndEndsTheProcess)
{
    PackManager &screen = build();
    for (const quint32 status : {0u, 2u, 0x80000004u}) {
        MessageAnswers answers({QMessageBox::Ok});
        screen.beginProcess(ProcessType::Nothing, ProcessType::SendInstallData);
        screen.slotFinishedInstallViaWirelessLAN(status);
        ASSERT_EQ(answers.texts.size(), 1u) << status;
        EXPECT_EQ(answers.texts[0], screen.errorMessageSendInstallData(status));
        EXPECT_EQ(int(screen.getProcessType()), 53);
        EXPECT_TRUE(screen.installationDataPath().isEmpty()) << "no installation data file is left";
    }
}

TEST_F(PackManagerMessages, InstallationExportResults)
{
    PackManager &screen = build();
    const QString failed = "An error occurred and data could not be exported.";
    const struct {
        int code;
        bool success;
        QString message;
    } cases[] = {
        {0, true, QString()},
        {1, true, "Your instrument will be formatted before installation starts."},
        {2, false, "Nothing has been selected."},
        {3, false,
         "Cannot save the file. Make sure that the memory is not write-protected and there is enough free space."},
        {4, false, failed},
        {6, false, "Total amount of User Waveform data exceeds the limit. Please reduce the number of selected Voices."},
        {7, false,
         "Expansion Pack data cannot be saved as Pack Installation File because the sum of the contents data "
         "capacity exceeds the limit of 4GB. Please reduce the number of selected contents."},
        {8, false, failed},
        {5, false, failed},
        {99, false, failed},
    };
    for (const auto &c : cases) {
        MessageAnswers answers({QMessageBox::Ok});
        Application::InstallTarget::Command::ExportPack::ResultType result;
        result.code = c.code;
        EXPECT_EQ(screen.processExportPackResult(result), c.success) << c.code;
        if (c.message.isEmpty())
            EXPECT_TRUE(answers.texts.empty()) << c.code;
        else
            EXPECT_EQ(answers.texts, std::vector<QString>{c.message}) << c.code;
    }
}

TEST_F(PackManagerMessages, WhatAnExportLeftOutIsListedNeverABareSuccess)
{
    PackManager &screen = build();
    for (const int code : {0, 1, 8}) {
        MessageAnswers answers({QMessageBox::Ok});
        QString detailed;
        answers.onAsk = [&](QMessageBox &box) { detailed = box.detailedText(); };
        Application::InstallTarget::Command::ExportPack::ResultType result;
        result.code = code;
        result.leftOut << "Pack A / Song 1";
        result.findings << "wave capacity 90 %";
        screen.processExportPackResult(result);
        ASSERT_EQ(answers.texts.size(), 1u) << code;
        EXPECT_FALSE(answers.texts[0].isEmpty()) << code;
        EXPECT_TRUE(detailed.contains("Pack A / Song 1")) << code << detailed.toStdString();
        EXPECT_TRUE(detailed.contains("wave capacity 90 %")) << code << detailed.toStdString();
    }
}

TEST_F(PackManagerMessages, PackAndSelectedContentExportResults)
{
    PackManager &screen = build();
    const QString failed = "An error occurred and data could not be exported.";
    const QString noFile =
        "Cannot save the file. Make sure that the memory is not write-protected and there is enough free space.";
    const struct {
        int code;
        QString root;     // library export
        QString contents; // export of selected contents
    } cases[] = {
        {0, QString(), QString()}, {1, failed, failed}, {2, noFile, noFile}, {3, failed, failed},
        {4, failed, failed},       {6, failed, failed}, {42, failed, failed},
    };
    for (const auto &c : cases) {
        {
            MessageAnswers answers({QMessageBox::Ok});
            Application::DataModelRoot::Command::ExportPack::ResultType result;
            result.code = c.code;
            EXPECT_EQ(screen.processExportPackResult(result), c.code == 0);
            EXPECT_EQ(answers.texts, c.root.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.root})
                << c.code;
        }
        {
            MessageAnswers answers({QMessageBox::Ok});
            Application::DataModelPack::Command::ExportPack::ResultType result;
            result.code = c.code;
            EXPECT_EQ(screen.processExportPackResult(result), c.code == 0);
            EXPECT_EQ(answers.texts,
                      c.contents.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.contents})
                << c.code;
        }
    }
}

TEST_F(PackManagerMessages, PackImportResultsPerFileAndSingleFile)
{
    PackManager &screen = build();
    using Result = Application::DataModelRoot::Command::ImportPack::ResultType;
    const struct {
        int kind;
        bool imported;
        QString message;
    } perFile[] = {
        {0, true, QString()},
        {1, true, QString()},
        {4, false, "The Pack could not be imported because there is no instrument capable of using this Pack."},
        {5, false, "The Custom Voice(s) contained no User Waveform data and could not be imported."},
        {7, false, "No more packs can be added."},
        {8, false, "The pack could not be imported because a pack of the same name already exists."},
        {9, false, "Up to 500 slices per one REX can be loaded."},
        {10, false, "An error occurred and data could not be imported."},
        {77, false, "An error occurred and data could not be imported."},
    };
    for (const auto &c : perFile) {
        Result result;
        result.code = c.kind;
        QString message = "untouched";
        EXPECT_EQ(screen.processImportResult(result, "x.ppf", message), c.imported) << c.kind;
        EXPECT_EQ(message, c.message) << c.kind;
    }

    Result skipped;
    skipped.code = 0;
    skipped.messages << "Voice A" << "Voice B";
    QString message;
    ASSERT_TRUE(screen.processImportResult(skipped, "x.ppf", message));
    EXPECT_EQ(message, "Some content was not imported.\n  \"Voice A\"\n  \"Voice B\"");
    // The items kept with a flaw come apart from those left out, one heading
    // per flaw in the order the flaws came.
    const std::vector<Application::PackFile::KeptItem> kept{{"Groove.sty", "its program changes unmoved"},
                                                            {"Intro.mid", "its lyrics unread"},
                                                            {"Ballad.sty", "its program changes unmoved"}};
    const QString keptText = "Some content was kept with its program changes unmoved.\n  \"Groove.sty\"\n  "
                             "\"Ballad.sty\"\nSome content was kept with its lyrics unread.\n  \"Intro.mid\"";
    skipped.kept = kept;
    ASSERT_TRUE(screen.processImportResult(skipped, "x.ppf", message));
    EXPECT_EQ(message, "Some content was not imported.\n  \"Voice A\"\n  \"Voice B\"\n" + keptText);
    Result keptOnly;
    keptOnly.code = 0;
    keptOnly.kept = kept;
    ASSERT_TRUE(screen.processImportResult(keptOnly, "x.ppf", message));
    EXPECT_EQ(message, keptText);

    // One file: the note of a converted bank (whatever the file's name) or
    // of a REX file, then what was skipped.
    const QString keptStyle = "Some content was kept with its program changes unmoved.\n  \"Groove.sty\"";
    const struct {
        const char *path;
        bool bank;
        bool skips;
        bool keeps;
        QString textStart;
        QString detailed;
    } single[] = {
        {"plain.ppf", false, false, false, QString(), QString()},
        {"plain.ppf", false, true, false, "Some content was not imported.", "  \"Voice A\"\n  \"Voice B\""},
        {"plain.ppf", false, false, true, "Some content was kept with its program changes unmoved.",
         "  \"Groove.sty\""},
        {"plain.ppf", false, true, true, "Some content was not imported.",
         "  \"Voice A\"\n  \"Voice B\"\n" + keptStyle},
        {"Font.Sf2", true, true, false, "SoundFont (.sf2) file imported.",
         "Some content was not imported.\n  \"Voice A\"\n  \"Voice B\""},
        {"Font.Sf2", true, true, true, "SoundFont (.sf2) file imported.",
         "Some content was not imported.\n  \"Voice A\"\n  \"Voice B\"\n" + keptStyle},
        {"Bank.dat", true, false, false, "SoundFont (.sf2) file imported.", QString()},
        {"NoBank.sf2", false, false, false, QString(), QString()},
        {"Loop.rx2", false, false, false, "Importing of the REX file has been completed.\n\n", QString()},
    };
    for (const auto &c : single) {
        Result result;
        result.code = 0;
        result.converted = c.bank;
        if (c.skips)
            result.messages << "Voice A" << "Voice B";
        if (c.keeps)
            result.kept = {{"Groove.sty", "its program changes unmoved"}};
        QString text = "summary", informative = "x", detailed = "y";
        EXPECT_TRUE(screen.processImportResult(result, c.path, text, informative, detailed)) << c.path;
        if (c.textStart.isEmpty())
            EXPECT_TRUE(text.isEmpty()) << c.path;
        else
            EXPECT_TRUE(text.startsWith(c.textStart)) << c.path << ": " << text.toStdString();
        EXPECT_TRUE(informative.isEmpty());
        EXPECT_EQ(detailed, c.detailed) << c.path;
    }
    Result failed;
    failed.code = 8;
    QString text, informative, detailed = "kept?";
    EXPECT_FALSE(screen.processImportResult(failed, "dup.ppf", text, informative, detailed));
    EXPECT_EQ(text, "The pack could not be imported because a pack of the same name already exists.");
    EXPECT_TRUE(informative.isEmpty());
    EXPECT_TRUE(detailed.isEmpty());

    // A failure with its reason: the reason under the message, for one file
    // and for several.
    const struct {
        int code;
        QString reason;
        QString sentence;
    } reasons[] = {
        {10, "no space left on the device", "No space left on the device."},
        {11, "SoundFont 3 (compressed samples) is not supported",
         "SoundFont 3 (compressed samples) is not supported."},
        {12, "neither a pack file nor a SoundFont bank", "Neither a pack file nor a SoundFont bank."},
    };
    const QString error = "An error occurred and data could not be imported.";
    for (const auto &c : reasons) {
        Result refused;
        refused.code = c.code;
        refused.reason = c.reason;
        informative = "unset";
        EXPECT_FALSE(screen.processImportResult(refused, "Bank.sf2", text, informative, detailed)) << c.code;
        EXPECT_EQ(text, error) << c.code;
        EXPECT_EQ(informative, c.sentence) << c.code;
        QString message;
        EXPECT_FALSE(screen.processImportResult(refused, "Bank.sf2", message)) << c.code;
        EXPECT_EQ(message, error + " " + c.sentence) << c.code;
    }
}

TEST_F(PackManagerMessages, ContentImportResultLists)
{
    PackManager &screen = build();
    using Result = Application::DataModelPack::Command::ImportItem::ResultType;
    const std::vector<Application::PackFile::KeptItem> style{{"Groove.sty", "its program changes unmoved"}};
    const QString keptStyle = "Some content was kept with its program changes unmoved.\n  \"Groove.sty\"";
    const struct {
        QStringList errors;
        std::vector<Application::PackFile::KeptItem> kept;
        int code;
        bool ok;
        QString message;
        QString reason = QString();
    } cases[] = {
        {{}, {}, 10, true, "untouched"},
        {{"a.wav"}, {}, 10, false, " [Error]\n  \"a.wav\""},
        {{"a", "b"}, {}, 0, false, " [Error]\n  \"a\"\n  \"b\""},
        {{"loop.rx2"}, {}, 9, false, " [Error]:Up to 500 slices per one REX can be loaded.\n  \"loop.rx2\""},
        {{}, style, 0, false, keptStyle},
        {{"a.wav: truncated WAV file"}, style, 0, false,
         " [Error]\n  \"a.wav: truncated WAV file\"\n" + keptStyle},
        {{"a.wav"}, {}, 10, false, " [Error]:No space left on the device.\n  \"a.wav\"", "no space left on the device"},
    };
    for (const auto &c : cases) {
        Result result;
        result.errors = c.errors;
        result.kept = c.kept;
        result.reason = c.reason;
        result.result = c.code;
        QString message = "untouched";
        EXPECT_EQ(screen.processImportItemResult(result, message), c.ok);
        EXPECT_EQ(message, c.message);
    }
    EXPECT_TRUE(screen.processImportItemResult(true));
    EXPECT_FALSE(screen.processImportItemResult(false));
}

// ---- Where the gauge goes after a selection ----

TEST_F(PackManagerMessages, NextInstallSizeTypeFollowsTheContentKind)
{
    PackManager &screen = build();
    QComboBox &box = *screen.form().installSizeType;
    const auto fill = [&](QList<int> values) {
        box.clear();
        for (int value : values)
            box.addItem(QString::number(value), value);
    };
    using T = ContentsListItem;
    const struct {
        QList<int> entries;
        T::ContentsType type;
        int current;
        int expected;
    } cases[] = {
        {{0, 1, 2, 3, 4}, T::Style, 0, 3},     // a style: user drive when there is one
        {{0, 1, 2, 4}, T::Style, 0, 4},        // else the installation file
        {{0, 1, 2}, T::Song, 0, 127},          // else nowhere
        {{0, 1, 2, 3}, T::Unknown, 2, 3},      // unknown kinds are files on the drive
        {{0, 1, 2, 3}, T::NormalVoice, 1, 0},  // a voice from the audio-style area
        {{0, 1, 2, 3}, T::NormalVoice, 2, 127},// from voice parameters it stays
        {{0, 1, 2, 3}, T::DrumVoice, 0, 0},
        {{0, 1, 2, 3}, T::EnsembleVoice, 3, 127},
        {{0, 1, 2, 3}, T::AudioStyle, 0, 1},   // audio styles go to their area
        {{0, 1, 2, 3}, T::AudioStyle, 2, 1},
        {{0, 1, 2, 3}, T::AudioStyle, 3, 127}, // not from the user drive
        {{0, 1, 2, 3}, T::HarmoloopBank, 0, 127},
        {{0, 1, 2, 3}, T::Style, 5, 127},      // no known current area
        {{0, 1, 2, 3}, T::None, 0, 127},
    };
    for (const auto &c : cases) {
        fill(c.entries);
        EXPECT_EQ(int(screen.nextInstallSizeType(c.type, c.current)), c.expected)
            << "type " << int(c.type) << " from " << c.current;
    }
}

} // namespace

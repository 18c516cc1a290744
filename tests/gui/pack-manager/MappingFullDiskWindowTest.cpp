// The two mapping popups of the pack manager saved on a disk that fills up,
// as the user meets them in the main window: the bank-select LSB of a pack
// moved (every voice of the pack rewritten, its style and its song rewritten
// in place by the converter program, then the library's bank map), and two
// normal voices' program numbers swapped (every voice of the bank
// rewritten). The disk is stood in for by a library preloaded into a run of
// this test program (tests/full-disk/FullDiskPreload.cpp) that gives the
// profile's packs folder a room of so many bytes, one room for the run and
// the converter runs it starts; the run opens the window on a copy of a
// profile the program filled, drags the row in the popup, closes it and
// answers every box from the keyboard, and writes down the boxes it met and
// the numbers the library's models show afterwards.
//
// Whatever write the disk fills at (the first voice's, one in the middle,
// the last one's, the bank map's), the user meets one of two ends: every
// voice and the pack's LSB carry the change, and no box but the question to
// save shows; or the box of the failed save with the system's reason below
// its text, every number as it stood, and the packs folder holding the same
// files with the same bytes as when the question to save showed. The library
// opened again afterwards shows the same.
//
// A disk so full that not even the change's own marks can be made (its
// folders cannot take a new name) stops the save before anything is
// written, and the box says why all the same.

#include "gui/support/AsMain.h"
#include "gui/support/ChildCase.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/FullDiskMoments.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/KeyboardUser.h"
#include "gui/support/MappingSaves.h"
#include "console/support/FileBytes.h"
#include "full-disk/FullDiskEnvironment.h"

#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/UserAnswers.h"
#include "gui/screens/mapping-popups/BankSelectLSBMapping.h"
#include "gui/screens/mapping-popups/ProgramChangeMapping.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/shell/MainWindow.h"

#include "application/converter/UVxConverter.h"
#include "application/facade/Facade.h"
#include "application/pack/DataModelPack.h"
#include "application/root/DataModelRoot.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace MappingFullDisk {

using ConsoleTest::filesUnder;
using GuiTest::boxWritten;
using GuiTest::lines;
using GuiTest::numbersShown;
using Root = Application::DataModelRoot;
using Pack = Application::DataModelPack;

// A run of this program that saves one change names it, the profile and the
// file it writes what it met into.
const GuiTest::ChildCase kChild("OMBREL_TEST_GUI_MAPPING");

// The system's reason, and the disk it met: the library's.
const char kNoSpace[] = "No space left on the device (the library's disk).";

// A Standard MIDI File of one track that selects the user bank 63 with the
// LSB `lsb` on its first channel and plays program 5: the converter sets
// that LSB to the pack's, in place.
QByteArray userBankMidi(int lsb)
{
    const char track[] = {0, char(0xB0), 0, 63, 0, char(0xB0), 0x20, char(lsb), 0, char(0xC0), 5,
                          0, char(0xFF), 0x2F, 0};
    const char header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, char(0xE0),
                           'M', 'T', 'r', 'k', 0, 0, 0, char(sizeof track)};
    return QByteArray(header, sizeof header) + QByteArray(track, sizeof track);
}

// Every file under the folder (hidden ones too) by its path there, with the
// SHA-1 of its bytes.
QJsonObject filesHashed(const QString &folder)
{
    QJsonObject hashed;
    for (const auto &file : filesUnder(folder))
        hashed[file.first] =
            QString::fromLatin1(QCryptographicHash::hash(file.second, QCryptographicHash::Sha1).toHex());
    return hashed;
}

// One save: its name, what it does on the screen (the popup opened, a row
// dragged, the popup closed), the boxes it shows when it is made and when
// it fails.
struct Change {
    const char *name;
    std::function<void(PackManager &, Pack &)> make;
    QStringList made;
    QStringList failed;
    // What else the save made shows in the packs folder, once saved whole.
    std::function<void(const QString &packs, const QStringList &shown)> madeInFolder;
};

// What one run of a save met.
struct Met : GuiTest::MetInARun {
    QStringList before;
    QStringList shown;
    // The packs folder's files when the question to save showed.
    QJsonObject asked;
    std::vector<qint64> writes;
};

class MappingOnFullDisk : public GuiTest::WithAFilledProfile<GuiTest::MappingWindowFixture, MappingOnFullDisk> {
protected:
    static void SetUpTestSuite()
    {
        if (childRun())
            return;
        filled = new GuiTest::FilledProfile;
        // A style and a song beside the voices: the converter rewrites them.
        const QDir made(filled->home.path());
        for (const char *name : {"Ballad.sty", "Tune.mid"}) {
            QFile file(made.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(userBankMidi(9)), userBankMidi(9).size());
        }
        filled->fill("root-new-pack First\nroot-new-pack Second\npack-open First\n"
                     "pack-create-voice Alpha\npack-create-voice Beta\npack-create-voice Gamma\n"
                     "pack-create-drum Kit\npack-import-item " +
                     made.filePath(QStringLiteral("Ballad.sty")).toUtf8() + "\npack-import-item " +
                     made.filePath(QStringLiteral("Tune.mid")).toUtf8() + "\nexit\n");
        filledWhole = !HasFatalFailure();
    }

    static bool childRun() { return kChild.isThisRun(); }

    // In a run that saves a change: the window on the profile it was given,
    // the first pack shown, the change saved, what it met written down.
    void makeTheChange(const std::vector<Change> &changes)
    {
        const Change *change = kChild.changeAmong(changes);
        if (!change)
            return;
        QStringList before;
        ASSERT_NO_FATAL_FAILURE(openOnTheFirstPack(kChild.profile(), before));
        PackManager &screen = *window->form().packManager;
        QJsonObject met;
        {
            // Every box answered with Return on the button that has the
            // focus (the question to save has Save as its default).
            GuiTest::KeyboardUser user;
            // The packs folder as the question to save finds it: opening a
            // popup may write a pack's order of its own.
            const QString packs = QDir(kChild.profile()).filePath(QStringLiteral("Packs"));
            user.onBox = [&] {
                if (!met.contains(QStringLiteral("asked")))
                    met[QStringLiteral("asked")] = filesHashed(packs);
            };
            change->make(screen, *facade->data.model.pack);
            met[QStringLiteral("boxes")] = QJsonArray::fromStringList(user.met);
        }
        writeDown(met, before, kChild);
    }

    // Saves the change in a run of this program on a fresh copy of the
    // filled profile, its packs folder taking at most `room` bytes (any
    // number when negative) over the run and the converter runs it starts;
    // with `namesFull`, no new name can be made there once they are taken.
    Met runWithRoom(const Change &change, qint64 room, bool namesFull = false)
    {
        Met met;
        const QString out = home.filePath(QStringLiteral("met.json"));
        const QString report = home.filePath(QStringLiteral("writes.txt"));
        const QString ledger = home.filePath(QStringLiteral("ledger"));
        QProcessEnvironment environment =
            kChild.freshRun(home.path(), change.name, filled->profile(), profile(), out, {report, ledger});
        TestSupport::preloadFullDisk(environment, QStringLiteral(FULL_DISK_PRELOAD),
                                     QDir(profile()).filePath(QStringLiteral("Packs")), report, room, ledger,
                                     namesFull);
        const QJsonObject read = GuiTest::runAndRead(met, environment, out);
        met.before = GuiTest::textsUnder(read, "before");
        met.shown = GuiTest::textsUnder(read, "shown");
        met.asked = read.value(QStringLiteral("asked")).toObject();
        met.writes = TestSupport::reportedWrites(report);
        return met;
    }

    // The numbers of the library opened again after a run, without a full disk.
    QStringList reopened() { return GuiTest::numbersReopened(profile()); }

    QString profile() const { return home.filePath(QStringLiteral("full-profile")); }

    // With room enough the change is saved; with the disk full after each
    // write the save makes, halfway through it and from the first byte, it
    // is saved whole all the same or fails with its box and the reason, and
    // leaves the numbers and the packs folder as they stood. With
    // `namesFull`, the full disk takes no new name either.
    void expectSavedOrRefused(const Change &c, bool namesFull = false)
    {
        SCOPED_TRACE(c.name);
        const Met whole = runWithRoom(c, -1);
        ASSERT_TRUE(whole.ran) << whole.output.toStdString();
        ASSERT_EQ(lines(whole.boxes), lines(c.made)) << "with room enough no box but the question to save shows";
        ASSERT_FALSE(whole.writes.empty()) << "the save writes nothing into the packs folder";
        ASSERT_NE(lines(whole.shown), lines(whole.before)) << "the save changes no number";
        EXPECT_NE(filesHashed(QDir(profile()).filePath("Packs")), whole.asked) << "the save writes no file";
        if (c.madeInFolder)
            c.madeInFolder(QDir(profile()).filePath("Packs"), whole.shown);
        const QStringList saved = reopened();
        EXPECT_EQ(lines(saved), lines(whole.shown)) << "the library opened again shows the saved numbers";

        int failures = 0;
        for (const qint64 room : GuiTest::everyWriteFull(whole.writes)) {
            const std::string when = GuiTest::fullAfter(room, whole.writes);
            const Met full = runWithRoom(c, room, namesFull);
            ASSERT_TRUE(full.ran) << when << "\n" << full.output.toStdString();
            EXPECT_EQ(lines(full.before), lines(whole.before)) << when;
            if (full.boxes == c.made) {
                EXPECT_EQ(lines(full.shown), lines(whole.shown)) << when << ": saved whole";
                EXPECT_EQ(lines(reopened()), lines(whole.shown)) << when << ": saved whole, opened again";
                continue;
            }
            ++failures;
            EXPECT_EQ(lines(full.boxes), lines(c.failed)) << when;
            EXPECT_EQ(lines(full.shown), lines(full.before)) << when << ": the models show the numbers as they stood";
            ASSERT_FALSE(full.asked.isEmpty()) << when;
            const QJsonObject after = filesHashed(QDir(profile()).filePath("Packs"));
            EXPECT_EQ(QJsonDocument(after).toJson().toStdString(), QJsonDocument(full.asked).toJson().toStdString())
                << when << ": the packs folder holds the files it held when the question to save showed";
            EXPECT_EQ(lines(reopened()), lines(whole.before)) << when << ": opened again";
        }
        EXPECT_GT(failures, 0) << "a disk full from the first byte stops the save";
    }
};

// The first pack's LSB moved in the bank-select popup.
Change lsbMove()
{
    return {"lsb",
            [](PackManager &s, Pack &) { GuiTest::moveTheFirstPacksLsb(s); },
            {boxWritten("Change Bank Select LSB", "Bank Select LSB has been modified. Save?")},
            {boxWritten("Change Bank Select LSB", "Bank Select LSB has been modified. Save?"),
             boxWritten("Change Bank Select LSB", "The bank select LSB could not be changed.",
                        QString::fromLatin1(kNoSpace))},
            // The style and the song select the user bank with the pack's new
            // LSB: the converter rewrote both.
            [](const QString &packs, const QStringList &shown) {
                const QString prefix = QStringLiteral("pack First lsb ");
                const auto first = std::find_if(shown.begin(), shown.end(),
                                                [&](const QString &line) { return line.startsWith(prefix); });
                ASSERT_NE(first, shown.end()) << lines(shown);
                const int lsb = first->mid(prefix.size()).toInt();
                int rewritten = 0;
                for (const auto &file : filesUnder(packs))
                    rewritten += file.second == userBankMidi(lsb) ? 1 : 0;
                EXPECT_EQ(rewritten, 2) << "the style and the song carry LSB " << lsb;
            }};
}

// Two normal voices' program numbers swapped in the program-change popup.
Change programSwap()
{
    return {"program",
            [](PackManager &s, Pack &pack) { GuiTest::swapAlphaAndBeta(s, pack); },
            {boxWritten("Edit Program Change", "Program Change has been modified. Save?")},
            {boxWritten("Edit Program Change", "Program Change has been modified. Save?"),
             boxWritten("Edit Program Change", "The program numbers could not be changed.",
                        QString::fromLatin1(kNoSpace))},
            nullptr};
}

TEST_F(MappingOnFullDisk, ABankSelectLsbMoveIsSavedWholeOrFailsWithTheReason)
{
    const std::vector<Change> changes = {lsbMove()};
    if (childRun())
        return makeTheChange(changes);
    ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
    for (const Change &c : changes)
        expectSavedOrRefused(c);
}

TEST_F(MappingOnFullDisk, AProgramChangeSwapIsSavedWholeOrFailsWithTheReason)
{
    const std::vector<Change> changes = {programSwap()};
    if (childRun())
        return makeTheChange(changes);
    ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
    for (const Change &c : changes)
        expectSavedOrRefused(c);
}

// The same saves on a disk whose folders take no new name once it is full:
// an aside file, the converter's own or a second link cannot be made there.
TEST_F(MappingOnFullDisk, SavesOnADiskWithNoNameLeftAreSavedWholeOrFailWithTheReason)
{
    const std::vector<Change> changes = {lsbMove(), programSwap()};
    if (childRun())
        return makeTheChange(changes);
    ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
    for (const Change &c : changes)
        expectSavedOrRefused(c, true);
}

// The disk full before the save begins, its folders unable to take a new
// name: the save cannot keep what it would put back, so it writes nothing,
// and its box gives the disk's reason like any other failed save.
TEST_F(MappingOnFullDisk, ASaveThatCannotKeepThePackAsItStandsFailsWithTheReason)
{
    const std::vector<Change> changes = {lsbMove(), programSwap()};
    if (childRun())
        return makeTheChange(changes);
    ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        const Met full = runWithRoom(c, 0, true);
        ASSERT_TRUE(full.ran) << full.output.toStdString();
        EXPECT_EQ(lines(full.boxes), lines(c.failed));
        EXPECT_TRUE(full.writes.empty()) << "a write reached the full disk";
        EXPECT_EQ(lines(full.shown), lines(full.before)) << "the models show the numbers as they stood";
        ASSERT_FALSE(full.asked.isEmpty());
        EXPECT_EQ(QJsonDocument(filesHashed(QDir(profile()).filePath("Packs"))).toJson().toStdString(),
                  QJsonDocument(full.asked).toJson().toStdString())
            << "the packs folder holds the files it held when the question to save showed";
        EXPECT_EQ(lines(reopened()), lines(full.before)) << "opened again";
    }
}

} // namespace MappingFullDisk

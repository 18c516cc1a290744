// REX loops converted through a stand-in REX library (tests/fake-rex) that
// serves synthetic slices: the conversion core's checks, wave files and
// voices; the application's importer with the library named in the
// settings; and rex2ppf with the converter program beside it.
#include "application/converter/REXImporter.h"
#include "application/converter/UVxConverter.h"
#include "application/facade/Facade.h"
#include "foundation/core/Progress.h"
#include "importers/rex_convert.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <sstream>

using namespace Importers;

namespace {

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// "FAKEREX channels slices tempo length numerator denominator frames [fail=...]"
struct Loop {
    int channels = 2, slices = 16, tempo = 120000, length = 61440, numerator = 4, denominator = 4, frames = 64;
    std::string fail;
    std::string text() const
    {
        return "FAKEREX " + std::to_string(channels) + " " + std::to_string(slices) + " " + std::to_string(tempo) +
               " " + std::to_string(length) + " " + std::to_string(numerator) + " " + std::to_string(denominator) +
               " " + std::to_string(frames) + (fail.empty() ? "" : " fail=" + fail);
    }
};

// The stand-in library, resolved as the application resolves the real one.
class FakeLibrary {
public:
    FakeLibrary() : library_(QStringLiteral(FAKE_REX_LIBRARY))
    {
        if (!library_.load())
            return;
        auto get = [&](const char *name) { return reinterpret_cast<void *>(library_.resolve(name)); };
        table.initializeDLL = reinterpret_cast<REXInitializeDLLProc>(get("REXInitializeDLL"));
        table.create = reinterpret_cast<REXCreateProc>(get("REXCreate"));
        table.setOutputSampleRate = reinterpret_cast<REXSetOutputSampleRateProc>(get("REXSetOutputSampleRate"));
        table.getInfo = reinterpret_cast<REXGetInfoProc>(get("REXGetInfo"));
        table.getSliceInfo = reinterpret_cast<REXGetSliceInfoProc>(get("REXGetSliceInfo"));
        table.renderSlice = reinterpret_cast<REXRenderSliceProc>(get("REXRenderSlice"));
        table.deleteHandle = reinterpret_cast<REXDeleteProc>(get("REXDelete"));
        table.uninitializeDLL = reinterpret_cast<REXUninitializeDLLProc>(get("REXUninitializeDLL"));
        held = reinterpret_cast<int (*)()>(get("FakeRexHeld"));
    }
    rex_Library table;
    int (*held)() = nullptr;

private:
    QLibrary library_;
};

struct Converted {
    long long result = 0;
    QStringList files;
    std::string log;
};

class RexCoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fake.table.complete()) << FAKE_REX_LIBRARY; }

    Converted convert(const Loop &loop, const std::string &name = "Beat.rx2", const rex_Callbacks &callbacks = {})
    {
        QDir(out.path()).removeRecursively();
        QDir().mkpath(out.path());
        const std::string input = in.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(input, std::ios::binary) << loop.text();
        const std::string log = in.filePath(QStringLiteral("log.txt")).toStdString();
        Converted c;
        c.result = rex_Convert(&fake.table, input, out.path().toStdString(), log, "APCp", "uvf", callbacks);
        c.files = QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        c.log = readAll(log);
        EXPECT_EQ(fake.held(), 0) << "the library and its handle are released";
        return c;
    }
    QStringList filesLike(const Converted &c, const QString &pattern) const
    {
        return c.files.filter(QRegularExpression(pattern));
    }

    FakeLibrary fake;
    QTemporaryDir in, out;
};

TEST_F(RexCoreTest, TheDecodedCallbackSeesTheLoopAndCanStopBeforeAnyVoice)
{
    rex_Callbacks callbacks;
    std::int32_t slicesSeen = -1, channelsSeen = -1;
    callbacks.decoded = [&](const rex_Info &info, std::uint32_t slices) {
        slicesSeen = std::int32_t(slices);
        channelsSeen = info.channels;
        return 7;
    };
    const Converted c = convert(Loop(), "Beat.rx2", callbacks);
    EXPECT_EQ(c.result, 7);
    EXPECT_EQ(slicesSeen, 16);
    EXPECT_EQ(channelsSeen, 2);
    EXPECT_TRUE(filesLike(c, QStringLiteral("\\.(uvf|STY|PAD|txt)$")).isEmpty()) << c.files.join(' ').toStdString();
    EXPECT_EQ(filesLike(c, QStringLiteral("\\.APCp$")).size(), 32) << "the slices are rendered first";
}

TEST_F(RexCoreTest, AStereoLoopOf16SlicesWrites32WavesOfTheRenderedFrames)
{
    const Converted c = convert(Loop());
    ASSERT_EQ(c.result, 0) << c.log;
    const QStringList waves = filesLike(c, QStringLiteral("\\.APCp$"));
    ASSERT_EQ(waves.size(), 32);
    EXPECT_EQ(waves.front(), QStringLiteral("Beat-Slice001-L.APCp"));
    EXPECT_EQ(waves.back(), QStringLiteral("Beat-Slice016-R.APCp"));
    EXPECT_FALSE(c.files.contains(QStringLiteral("Beat.txt"))) << "the timing file is removed";
    EXPECT_EQ(filesLike(c, QStringLiteral("\\.(STY|PAD)$")),
              QStringList({"Beat-Normal.PAD", "Beat-Normal.STY", "Beat.PAD", "Beat.STY"}));

    const std::string left = readAll(out.filePath(QStringLiteral("Beat-Slice001-L.APCp")).toStdString());
    ASSERT_EQ(left.size(), 124u + 2 * 64);
    EXPECT_EQ(left.substr(0, 4), "FORM");
    EXPECT_EQ(left.substr(8, 4), "KTWV");
    // -1.0 and 0.5 become -32768 and 16383, big-endian; the right channel is
    // inverted: 1.0 and -0.5.
    EXPECT_EQ(left.substr(124, 4), std::string("\x80\x00\x3F\xFF", 4));
    const std::string right = readAll(out.filePath(QStringLiteral("Beat-Slice001-R.APCp")).toStdString());
    EXPECT_EQ(right.substr(124, 4), std::string("\x7F\xFF\xC0\x01", 4));
}

TEST_F(RexCoreTest, AMonoLoopWritesOneWavePerSliceMarkedM)
{
    Loop loop;
    loop.channels = 1;
    loop.slices = 3;
    const Converted c = convert(loop);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(filesLike(c, QStringLiteral("\\.APCp$")),
              QStringList({"Beat-Slice001-M.APCp", "Beat-Slice002-M.APCp", "Beat-Slice003-M.APCp"}));
}

TEST(RexFrames, SamplesAreClippedAndTruncatedTowardZero)
{
    const std::pair<float, std::int16_t> cases[] = {{-1.0f, -32768}, {0.5f, 16383},   {1.0f, 32767}, {2.0f, 32767},
                                                    {-3.0f, -32768}, {-0.5f, -16383}, {0.0f, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(rex_Frame(c.first), c.second) << c.first;
}

TEST_F(RexCoreTest, TheLoopIsCheckedBeforeAnySliceIsRendered)
{
    struct Case {
        const char *what;
        std::function<void(Loop &)> change;
        long long result;
    } cases[] = {
        {"3/4 at 90", [](Loop &l) { l.numerator = 3; l.tempo = 90000; l.length = 46080; }, 0},
        {"7/4", [](Loop &l) { l.numerator = 7; }, 0},
        {"4/16", [](Loop &l) { l.denominator = 16; }, -4},
        {"0/4", [](Loop &l) { l.numerator = 0; }, -4},
        {"tempo 600000 at /4", [](Loop &l) { l.tempo = 600000; }, -4},
        {"tempo 600000 at /8", [](Loop &l) { l.tempo = 600000; l.denominator = 8; }, 0},
        {"tempo 0", [](Loop &l) { l.tempo = 0; }, -4},
        {"tempo 999", [](Loop &l) { l.tempo = 999; }, -4},
        {"three channels", [](Loop &l) { l.channels = 3; }, -4},
        {"loop length 0", [](Loop &l) { l.length = 0; }, -1},
        {"no slices", [](Loop &l) { l.slices = 0; }, -2},
        {"600 slices", [](Loop &l) { l.slices = 600; }, -5},
        {"256 bars", [](Loop &l) { l.length = 256 * 4 * 15360; }, -4},
        {"255 bars", [](Loop &l) { l.length = 255 * 4 * 15360; }, 0},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.what);
        Loop loop;
        loop.slices = 4;
        t.change(loop);
        const Converted c = convert(loop);
        EXPECT_EQ(c.result, t.result) << c.log;
        if (t.result != 0) {
            EXPECT_TRUE(c.files.isEmpty()) << c.files.join(' ').toStdString();
        }
    }
}

TEST_F(RexCoreTest, AFailingLibraryCallAnswersMinus3AndReleasesEverything)
{
    for (const char *call : {"create", "rate", "info", "slice", "render"}) {
        SCOPED_TRACE(call);
        Loop loop;
        loop.fail = call;
        EXPECT_EQ(convert(loop).result, -3);
    }
    // Not a loop file at all.
    QDir().mkpath(out.path());
    const std::string input = in.filePath(QStringLiteral("Noise.rx2")).toStdString();
    std::ofstream(input) << "RIFF";
    EXPECT_EQ(rex_Convert(&fake.table, input, out.path().toStdString(), "", "APCp", "uvf", {}), -3);
    EXPECT_EQ(rex_Convert(&fake.table, input + ".missing", out.path().toStdString(), "", "APCp", "uvf", {}), -3);
    // An input whose size does not fit the library's 32-bit size is refused
    // before it is read (a sparse file: nothing is allocated).
    const QString huge = in.filePath(QStringLiteral("Huge.rx2"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(0x80000000)));
    }
    EXPECT_EQ(rex_Convert(&fake.table, huge.toStdString(), out.path().toStdString(), "", "APCp", "uvf", {}), -3);
    QFile::remove(huge);
    // No library, or one lacking an entry point: not initialised.
    rex_Library partial = fake.table;
    partial.renderSlice = nullptr;
    EXPECT_EQ(rex_Convert(&partial, input, out.path().toStdString(), "", "APCp", "uvf", {}), -1);
    EXPECT_EQ(rex_Convert(nullptr, input, out.path().toStdString(), "", "APCp", "uvf", {}), -1);
    EXPECT_EQ(fake.held(), 0);
}

TEST_F(RexCoreTest, KitsTake79SlicesAndNormalVoices128)
{
    struct Case {
        int slices;
        QStringList voices;
    } cases[] = {{79, {"Beat-1.uvf", "Beat-Normal-1.uvf"}},
                 {80, {"Beat-1.uvf", "Beat-2.uvf", "Beat-Normal-1.uvf"}},
                 {129, {"Beat-1.uvf", "Beat-2.uvf", "Beat-Normal-1.uvf", "Beat-Normal-2.uvf"}}};
    VSF::RegisterVoiceTypes();
    VsfTest::MemoryStreamFactory factory;
    for (const Case &t : cases) {
        SCOPED_TRACE(t.slices);
        Loop loop;
        loop.channels = 1;
        loop.slices = t.slices;
        loop.length = t.slices * 3840;
        std::vector<std::string> asked;
        rex_Callbacks callbacks;
        callbacks.voice = [&](const std::string &name, const std::string &same, std::uint16_t wanted, char drum,
                              std::uint8_t &program, std::uint8_t &lsb) {
            EXPECT_EQ(name, same);
            EXPECT_EQ(wanted, 0);
            asked.push_back(name + (drum ? "/kit" : "/normal"));
            program = std::uint8_t(asked.size());
            lsb = 9;
            return 0LL;
        };
        const Converted c = convert(loop, "Beat.rx2", callbacks);
        ASSERT_EQ(c.result, 0) << c.log;
        EXPECT_EQ(filesLike(c, QStringLiteral("\\.uvf$")), t.voices);
        EXPECT_EQ(asked.size(), std::size_t(t.voices.size()));
        for (const QString &name : t.voices) {
            std::ifstream file(out.filePath(name).toStdString(), std::ios::binary);
            std::unique_ptr<VSF::VOICEDATA> voice = VSF::FACTORY::CreateVoiceData(file, factory, "");
            ASSERT_NE(voice, nullptr) << name.toStdString();
            const bool kit = !name.contains(QStringLiteral("Normal"));
            EXPECT_EQ(kit, dynamic_cast<VSF::VOICEDATA_DRUM_KIT *>(voice.get()) != nullptr) << name.toStdString();
            EXPECT_EQ(kit, dynamic_cast<VSF::VOICEDATA_UNIVERSAL *>(voice.get()) == nullptr) << name.toStdString();
            EXPECT_EQ(voice->Information().voiceLsb, 9);
        }
    }
}

TEST_F(RexCoreTest, TheBaseNameIsCleanedAndAShortNameKeptWhole)
{
    const std::pair<const char *, const char *> cases[] = {
        {".x.rex", "_x"}, {".rx2", ""}, {"ab", "ab"}, {"a:b*c.rx2", "a_b_c"}, {"Loop 1.rx2", "Loop 1"}};
    for (const auto &t : cases) {
        SCOPED_TRACE(t.first);
        Loop loop;
        loop.channels = 1;
        loop.slices = 1;
        const Converted c = convert(loop, t.first);
        ASSERT_EQ(c.result, 0) << c.log;
        EXPECT_TRUE(c.files.contains(QString::fromUtf8(t.second) + QStringLiteral("-Slice001-M.APCp")))
            << c.files.join(' ').toStdString();
    }
    // A base name over 255 bytes is refused before anything is opened (no
    // such file can exist here, so the refusal comes before the read).
    const std::string longName = in.filePath(QString(300, QLatin1Char('n')) + ".rx2").toStdString();
    const std::string log = in.filePath(QStringLiteral("long-log.txt")).toStdString();
    EXPECT_EQ(rex_Convert(&fake.table, longName, out.path().toStdString(), log, "APCp", "uvf", {}), -1);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(log)));
    EXPECT_EQ(rex_Convert(&fake.table, in.filePath(QString(255 + 4, QLatin1Char('n'))).toStdString(),
                          out.path().toStdString(), log, "APCp", "uvf", {}),
              -3)
        << "255 bytes are kept: the missing file is what fails";
}

TEST_F(RexCoreTest, RefusalsOfTheCallbacks)
{
    rex_Callbacks callbacks;
    callbacks.wave = [](const std::string &name, const std::string &) {
        return name.find("-L.") != std::string::npos ? 1LL : 0LL;
    };
    callbacks.voice = [](const std::string &, const std::string &, std::uint16_t, char, std::uint8_t &,
                         std::uint8_t &) { return -1LL; };
    callbacks.multiPad = [](const std::string &name, const std::string &) { return name == "Beat" ? 0LL : 42LL; };
    Loop loop;
    loop.slices = 2;
    const Converted c = convert(loop, "Beat.rx2", callbacks);
    EXPECT_EQ(c.result, 42);
    EXPECT_TRUE(filesLike(c, QStringLiteral("\\.APCp$")).isEmpty()) << "a refused left channel skips the right";
    EXPECT_TRUE(c.files.contains(QStringLiteral("Beat-1.uvf"))) << "a voice without a number is written";
    EXPECT_NE(c.log.find(" Skipped.\n"), std::string::npos);
    EXPECT_FALSE(c.files.contains(QStringLiteral("Beat-Normal.PAD")));
    EXPECT_FALSE(c.files.contains(QStringLiteral("Beat.txt")));
}

// The stop callback is asked before every slice, voice, style and pad: a
// stop asked for at any of these ends the conversion there with -1, and
// nothing after it is rendered or written.
TEST_F(RexCoreTest, AStopEndsTheConversionAtTheNextSliceVoiceStyleOrPad)
{
    Loop loop;
    loop.slices = 100;
    loop.length = 100 * 3840;
    // How often a whole conversion asks, and what it writes.
    int asked = 0;
    rex_Callbacks counting;
    counting.stop = [&asked] {
        ++asked;
        return false;
    };
    const Converted whole = convert(loop, "Beat.rx2", counting);
    ASSERT_EQ(whole.result, 0);
    // 100 slices, two kits and a normal voice, two styles and two pads.
    EXPECT_EQ(asked, 1 + 100 + 3 + 2 + 2);

    struct Case {
        int at; // the look that answers true, counted from 1
        QString lastWritten, notWritten;
    };
    const std::vector<Case> cases = {
        {1, QString(), QStringLiteral("Beat-Slice001-L.APCp")},
        {2, QString(), QStringLiteral("Beat-Slice001-L.APCp")},
        {51, QStringLiteral("Beat-Slice049-R.APCp"), QStringLiteral("Beat-Slice050-L.APCp")},
        {102, QStringLiteral("Beat-Slice100-R.APCp"), QStringLiteral("Beat-1.uvf")},
        {104, QStringLiteral("Beat-2.uvf"), QStringLiteral("Beat.STY")},
        {105, QStringLiteral("Beat.STY"), QStringLiteral("Beat.PAD")},
        {108, QStringLiteral("Beat-Normal.STY"), QStringLiteral("Beat-Normal.PAD")},
    };
    for (const Case &c : cases) {
        int looks = 0;
        rex_Callbacks stopping;
        stopping.stop = [&looks, &c] { return ++looks >= c.at; };
        const Converted stopped = convert(loop, "Beat.rx2", stopping);
        const std::string what = "stopped at look " + std::to_string(c.at);
        EXPECT_EQ(stopped.result, -1) << what;
        EXPECT_EQ(looks, c.at) << what << ": not asked again";
        if (!c.lastWritten.isEmpty()) {
            EXPECT_TRUE(stopped.files.contains(c.lastWritten)) << what;
        }
        EXPECT_FALSE(stopped.files.contains(c.notWritten)) << what << ": " << stopped.files.join(' ').toStdString();
        EXPECT_FALSE(stopped.files.contains(QStringLiteral("Beat.txt"))) << what << ": the timing file goes";
    }
}

// The importer and rex2ppf, with the library named in the settings of a
// facade on a temporary profile, as the program sets it up.
class Recorder : public Application::IProgressSender {
public:
    std::function<void()> onMessage;
    QStringList messages;
    IProgressSender &reset(int, int) override { return *this; }
    IProgressSender &advance(int) override { return *this; }
    IProgressSender &setMessage(const QString &m) override
    {
        messages << m;
        if (onMessage)
            onMessage();
        return *this;
    }
    IProgressSender &finish() override { return *this; }
    bool isCancel() const override { return false; }
};

QStringList warnings;
void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        warnings << text;
}

class RexImporterTest : public ::testing::Test {
protected:
    void start(const QString &library)
    {
        environment.profileLocation = dir.filePath(QStringLiteral("profile"));
        environment.settingLocation = dir.filePath(QStringLiteral("settings"));
        environment.documentsLocation = dir.filePath(QStringLiteral("documents"));
        environment.preInstalledDataPath = dir.filePath(QStringLiteral("program-data"));
        environment.temporaryLocation = dir.filePath(QStringLiteral("tmp"));
        for (const QString &path : {environment.profileLocation, environment.settingLocation,
                                    environment.documentsLocation, environment.preInstalledDataPath,
                                    environment.temporaryLocation})
            QDir().mkpath(path);
        if (!library.isEmpty())
            QSettings(QDir(environment.profileLocation).filePath(QCoreApplication::applicationName() + ".ini"),
                      QSettings::IniFormat)
                .setValue(QStringLiteral("Custom/") + Application::REXImporter::librarySettingKey(), library);
        facade = std::make_unique<Application::Facade>(environment, nullptr);
        facade->initialize();
    }
    QString loopFile(const Loop &loop, const QString &name = QStringLiteral("Beat.rx2"))
    {
        const QString path = dir.filePath(name);
        std::ofstream(path.toStdString()) << loop.text();
        return path;
    }
    int convert(const QString &input, QStringList &order)
    {
        folder = std::make_unique<QTemporaryDir>();
        return Application::REXImporter::convert(input, folder->path(), dir.filePath(QStringLiteral("rex-log.txt")),
                                                 4, order, progress);
    }

    QTemporaryDir dir;
    Application::Environment environment;
    std::unique_ptr<Application::Facade> facade;
    std::unique_ptr<QTemporaryDir> folder;
    Recorder progress;
};

TEST_F(RexImporterTest, ALoopOf100SlicesListsItsKitsStylesAndPadsInTheConverterOrder)
{
    start(QStringLiteral(FAKE_REX_LIBRARY));
    Loop loop;
    loop.slices = 100;
    loop.length = 100 * 3840;
    QStringList order{"stale"};
    ASSERT_EQ(convert(loopFile(loop), order), 0);
    EXPECT_EQ(order, QStringList({"Beat-1.T009.uvf", "Beat-2.T009.uvf", "Beat.sty", "Beat.pad",
                                  "Beat-Normal-1.T010.uvf", "Beat-Normal.sty", "Beat-Normal.pad"}));
    const QDir out(folder->path());
    EXPECT_EQ(out.entryList({"*.uvf"}, QDir::Files, QDir::Name),
              QStringList({"Beat-1.T009.uvf", "Beat-2.T009.uvf", "Beat-Normal-1.T010.uvf"}));
    // Numbers per kind, from 0 in the order made.
    for (const auto &voice : {std::make_pair("Beat-1.T009.uvf", 0), std::make_pair("Beat-2.T009.uvf", 1),
                              std::make_pair("Beat-Normal-1.T010.uvf", 0)}) {
        const std::string text = readAll(out.filePath(QLatin1String(voice.first)).toStdString());
        EXPECT_NE(text.find("<voiceLsb>4</voiceLsb>\n  <voicePcNum>" + std::to_string(voice.second) + "<"),
                  std::string::npos)
            << voice.first;
    }
    EXPECT_TRUE(progress.messages.contains(QStringLiteral("Processing [Beat-Slice100-R.APCp / Beat-Slice100-R.APCp]")));
}

TEST_F(RexImporterTest, ALoopNamedNormalListsItsKitsAsTheyWereRenamed)
{
    start(QStringLiteral(FAKE_REX_LIBRARY));
    Loop loop;
    loop.slices = 2;
    QStringList order;
    ASSERT_EQ(convert(loopFile(loop, QStringLiteral("Beat-Normal.rx2")), order), 0);
    for (const QString &name : order)
        if (name.endsWith(QLatin1String(".uvf"))) {
            EXPECT_TRUE(QFileInfo::exists(QDir(folder->path()).filePath(name))) << name.toStdString();
        }
    EXPECT_TRUE(order.contains(QStringLiteral("Beat-Normal-1.T009.uvf")));
    EXPECT_TRUE(order.contains(QStringLiteral("Beat-Normal-Normal-1.T010.uvf")));
}

TEST_F(RexImporterTest, ResultsOfTheImport)
{
    start(QStringLiteral(FAKE_REX_LIBRARY));
    Loop many;
    many.slices = 600;
    QStringList order{"stale"};
    EXPECT_EQ(convert(loopFile(many), order), 9);
    EXPECT_TRUE(order.isEmpty());
    Loop bad;
    bad.denominator = 16;
    EXPECT_EQ(convert(loopFile(bad), order), 10);

    // A conversion reached from the progress of a running one is refused.
    int inner = -1;
    progress.onMessage = [&] {
        if (inner < 0) {
            QStringList other;
            QTemporaryDir elsewhere;
            inner = Application::REXImporter::convert(loopFile(Loop()), elsewhere.path(), QString(), 0, other,
                                                      progress);
        }
    };
    EXPECT_EQ(convert(loopFile(Loop()), order), 0);
    EXPECT_EQ(inner, 10);
}

TEST(RexVoiceAllocation, AWantedNumberAbove127IsAnOverflowAndOthersTakeTheLowestFree)
{
    // The core always asks for 0; the allocator also serves other wishes.
    Application::REXImporter::resetAllocation(2);
    std::uint8_t program = 99, lsb = 99;
    EXPECT_EQ(Application::REXImporter::onMakingVoiceFile("A", "A", 5, 1, program, lsb), 0);
    EXPECT_EQ(program, 5);
    EXPECT_EQ(lsb, 2);
    EXPECT_EQ(Application::REXImporter::onMakingVoiceFile("B", "B", 5, 1, program, lsb), 0);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(Application::REXImporter::onMakingVoiceFile("C", "C", 5, 0, program, lsb), 0);
    EXPECT_EQ(program, 5) << "each kind has its own numbers";
    EXPECT_FALSE(Application::REXImporter::overflowed());
    EXPECT_EQ(Application::REXImporter::onMakingVoiceFile("D", "D", 128, 0, program, lsb), -1);
    EXPECT_TRUE(Application::REXImporter::overflowed());
    EXPECT_EQ(Application::REXImporter::resultOf(0, true), 2);
    EXPECT_EQ(Application::REXImporter::resultOf(0, false), 0);
    EXPECT_EQ(Application::REXImporter::resultOf(-5, false), 9);
    for (long long failed : {-1, -2, -3, -4})
        EXPECT_EQ(Application::REXImporter::resultOf(failed, true), 10);
}

TEST_F(RexImporterTest, WithoutALibraryTheImportSaysREXFilesCannotBeReadHere)
{
    struct Case {
        const char *what;
        QString library;
        const char *said;
    } cases[] = {{"no setting", QString(), "REX files cannot be read here: no REX library is set"},
                 {"not a library", QStringLiteral("/nonexistent/librex.so"), "REX files cannot be read here: "},
                 {"an entry point missing", QStringLiteral(FAKE_REX_PARTIAL_LIBRARY),
                  "REX files cannot be read here: the REX library"}};
    for (const Case &t : cases) {
        SCOPED_TRACE(t.what);
        facade.reset();
        start(t.library);
        warnings.clear();
        const QtMessageHandler before = qInstallMessageHandler(collect);
        QStringList order;
        const int result = convert(loopFile(Loop()), order);
        qInstallMessageHandler(before);
        EXPECT_EQ(result, 10);
        ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
        EXPECT_TRUE(warnings.front().startsWith(QLatin1String(t.said))) << warnings.front().toStdString();
        EXPECT_TRUE(QDir(folder->path()).isEmpty());
    }
}

TEST_F(RexImporterTest, Rex2ppfPacksTheLoopInTheOrderOfItsListAndWithoutALibraryKeepsItsLog)
{
    const QString before = Application::UVxConverter::setProgram(QStringLiteral(VORCAST_EXECUTABLE));
    start(QStringLiteral(FAKE_REX_LIBRARY));
    Loop loop;
    loop.slices = 100;
    loop.length = 100 * 3840;
    const QString pack = dir.filePath(QStringLiteral("Beat.ppf"));
    const QString log = QDir(environment.settingLocation).filePath(QStringLiteral("log_Beat.rx2.txt"));
    // A folder of temporaries of this test alone: other test processes
    // import at the same time and make their own.
    const QString privateTemp = dir.filePath(QStringLiteral("temp"));
    ASSERT_TRUE(QDir().mkpath(privateTemp));
    const QByteArray tempBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", privateTemp.toLocal8Bit());
    struct RestoreTemp {
        QByteArray value;
        ~RestoreTemp() { value.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", value); }
    } restoreTemp{tempBefore};
    ASSERT_EQ(QDir::tempPath(), QDir(privateTemp).absolutePath());
    const int temporaries = QDir::temp().entryList({"ombrel-*-rex-*"}, QDir::Dirs).size();
    ASSERT_EQ(Application::UVxConverter::rex2ppf(loopFile(loop), 3, pack, progress), 0);
    const QByteArray bytes = [&] {
        QFile f(pack);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(bytes.isEmpty());
    // The named items follow the order list.
    const QStringList named = {"Beat-1.T009.uvf", "Beat-2.T009.uvf", "Beat.STY", "Beat.PAD",
                               "Beat-Normal-1.T010.uvf", "Beat-Normal.STY", "Beat-Normal.PAD"};
    int previous = -1;
    for (const QString &name : named) {
        const int at = bytes.indexOf(name.toUtf8());
        EXPECT_GT(at, previous) << name.toStdString();
        previous = at;
    }
    EXPECT_FALSE(QFileInfo::exists(log)) << "a successful import leaves no log";
    EXPECT_EQ(QDir::temp().entryList({"ombrel-*-rex-*"}, QDir::Dirs).size(), temporaries);

    facade.reset();
    QSettings(QDir(environment.profileLocation).filePath(QCoreApplication::applicationName() + ".ini"),
              QSettings::IniFormat)
        .remove(QStringLiteral("Custom"));
    start(QString());
    warnings.clear();
    const QtMessageHandler handler = qInstallMessageHandler(collect);
    const QString second = dir.filePath(QStringLiteral("Second.ppf"));
    const int result = Application::UVxConverter::rex2ppf(loopFile(loop), 3, second, progress);
    qInstallMessageHandler(handler);
    EXPECT_EQ(result, 10);
    EXPECT_EQ(warnings, QStringList{"REX files cannot be read here: no REX library is set"});
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(QFileInfo::exists(log)) << "a failed import keeps its log";
    EXPECT_EQ(QDir::temp().entryList({"ombrel-*-rex-*"}, QDir::Dirs).size(), temporaries);
    Application::UVxConverter::setProgram(before);
}

}  // namespace

// The converter driver against a stand-in program that records its
// arguments and answers as each test tells it, and against the real
// converter program.

#include "vorcast/ConverterSupport.h"
#include "vorcast/MidiBytes.h"

#include "application/converter/UVxConverter.h"
#include "common/SilentProgress.h"
#include "common/OwnTemporaries.h"
#include "foundation/MessageCapture.h"
#include "foundation/io/WriteFailure.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <gtest/gtest.h>

using namespace VorcastTest;
namespace Driver = Application::UVxConverter;

namespace {


// Installs a shell program as the converter while it lives. It appends its
// arguments, each ended by a zero byte, one run a line, to "runs" beside
// itself, then does what `body` says.
class StandInConverter {
public:
    explicit StandInConverter(const QByteArray &body)
    {
        program_ = dir_.filePath("Vorcast");
        const QByteArray script = "#!/bin/sh\n"
                                  "here=$(dirname \"$0\")\n"
                                  "{ for a in \"$@\"; do printf '%s\\0' \"$a\"; done; printf '\\n'; } >> \"$here/runs\"\n" +
                                  body + "\n";
        writeFile(program_, script);
        QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        before_ = Driver::setProgram(program_);
    }
    ~StandInConverter() { Driver::setProgram(before_); }

    // The argument lists of every run so far.
    QList<QStringList> runs() const
    {
        QList<QStringList> out;
        for (const QByteArray &line : readFile(dir_.filePath("runs")).split('\n')) {
            if (line.isEmpty())
                continue;
            QStringList arguments;
            QList<QByteArray> parts = line.split('\0');
            parts.removeLast();
            for (const QByteArray &part : parts)
                arguments << QString::fromUtf8(part);
            out << arguments;
        }
        return out;
    }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString program_;
    QString before_;
};

// Keeps the temporary folder of the driver's files apart, to see it empty.
class PrivateTemp {
public:
    PrivateTemp() : before_(qgetenv("TMPDIR")) { qputenv("TMPDIR", dir.path().toLocal8Bit()); }
    ~PrivateTemp() { qputenv("TMPDIR", before_); }
    QTemporaryDir dir;

private:
    QByteArray before_;
};

const QString kScript = QStringLiteral("\"%1/QNA.sh\"");

} // namespace

TEST(Driver, ArgumentListsGoAsTheyAre)
{
    StandInConverter converter("echo result=0");
    PrivateTemp temp;
    const QString odd = QStringLiteral("/tmp/a b/\"quoted\" 'x'/Grüße ♪.uvf");
    const QString e = QStringLiteral("/e");
    const QString script = kScript.arg(converter.folder());
    QStringList log;
    EXPECT_EQ(Driver::uvi2ppf(odd, 5, e), 0);
    EXPECT_EQ(Driver::uvx2ppf(odd, e), 0);
    EXPECT_EQ(Driver::normalizePPF(e, 127, odd), 0);
    EXPECT_TRUE(Driver::changeProgramChange(odd, 0));
    EXPECT_TRUE(Driver::changeBankSelectLSB(e, QStringLiteral("sty"), 12));
    EXPECT_TRUE(Driver::createBankSelectLSBChanged(odd, e, 99));
    EXPECT_EQ(Driver::qvx2ppf(odd, 1, e, log), 0);
    const QList<QStringList> runs = converter.runs();
    ASSERT_EQ(runs.size(), 7);
    const QList<QStringList> expected = {
        {"/iwpe", odd, e, "005", script, "Corvik5"},
        {"/cpe", odd, e, script, "Corvik5"},
        {"/n", e, odd, "127"},
        {"/modify-pc", "000", odd},
        {"/modify", "CVLSB", "012", "/e", "sty", e},
        {"/modify", "CVLSB", "099", odd, e},
    };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(runs[i], expected[i]) << i;
    ASSERT_EQ(runs[6].size(), 6);
    EXPECT_EQ(runs[6].mid(0, 5), (QStringList{"/qvx", odd, e, "001", "/log"}));
    EXPECT_TRUE(TestSupport::leftIn(temp.dir.path()).isEmpty()) << TestSupport::leftIn(temp.dir.path()).join(' ').toStdString();
}

TEST(Driver, ResultsAreMapped)
{
    const struct {
        const char *body;
        int converter;
        int import;
    } cases[] = {
        {"echo result=0", 0, 0},
        {"echo result=1; exit 1", 1, 0},
        {"echo result=2; exit 2", 2, 10},
        {"echo result=-4; exit 252", -4, 5},
        {"echo result=-3", -3, 6},
        {"echo result=-2", -2, 10},
        {"echo result=65539; exit 3", 65539, 10},
        {"echo noise; echo result=-3; exit 253", -3, 6},
        {"exit 253", -3, 6},  // no line: the status as a signed byte
        {"exit 1", 1, 0},
        {"echo result=7; echo trailing words", 0, 0},
        {"echo result=1x; exit 254", -2, 10},
        {"kill -KILL $$", -1, 10},
    };
    for (const auto &c : cases) {
        StandInConverter converter(c.body);
        EXPECT_EQ(Driver::callVorcast({QStringLiteral("/vt"), QStringLiteral("x")}), c.converter) << c.body;
        EXPECT_EQ(Driver::normalizePPF(QStringLiteral("a"), 0, QStringLiteral("b")), c.import) << c.body;
    }
}

// The error number the converter gives behind its result is the calling
// operation's write failure when it is a disk's refusal, and nobody's
// otherwise; a line with other words behind the result is no result line.
TEST(Driver, TheConvertersDiskRefusalIsTheCallersWriteFailure)
{
    const struct {
        const char *body;
        int import;
        int noted;
    } cases[] = {
        {"echo result=-2 error=28; exit 254", 10, ENOSPC},
        {"echo result=-2 error=5; exit 254", 10, EIO},
        {"echo result=-2 error=13; exit 254", 10, 0},
        {"echo result=-2; exit 254", 10, 0},
        {"echo result=0", 0, 0},
        {"echo result=-2 error=none; exit 1", 0, 0},
        {"echo result=-2 because=28; exit 1", 0, 0},
    };
    for (const auto &c : cases) {
        StandInConverter converter(c.body);
        const Application::IO::WriteFailure::Watch watch;
        EXPECT_EQ(Driver::normalizePPF(QStringLiteral("a"), 0, QStringLiteral("b")), c.import) << c.body;
        EXPECT_EQ(watch.error(), c.noted) << c.body;
    }
}

TEST(Driver, ModificationsJudgeTheResult)
{
    for (int result : {-2, -1, 0, 1}) {
        StandInConverter converter(QByteArray("echo result=") + QByteArray::number(result));
        const QString path = QStringLiteral("/x/item.mid");
        EXPECT_EQ(Driver::changeProgramChange(path, 1), result >= 0) << result;
        EXPECT_EQ(Driver::changeBankSelectLSB(path, "mid", 1), result >= 0) << result;
        EXPECT_EQ(Driver::createBankSelectLSBChanged(path, path + "2", 1), result == 0) << result;
        EXPECT_EQ(Driver::changeProgramChangeMapping(path, "mid", 1, {{{63, 1}, {63, 2}}}), result >= 0) << result;
    }
}

TEST(Driver, VoiceInformationFromTwoRuns)
{
    StandInConverter converter("case \"$1\" in\n"
                               "/vt) echo result=$((65536 + 3)) ;;\n"
                               "/mlp) echo result=$((63 * 65536 + 4 * 256 + 127)) ;;\n"
                               "esac");
    const Driver::VoiceInfo info = Driver::getVoiceInfo(QStringLiteral("/a/voice.uvf"));
    EXPECT_EQ(info, Driver::VoiceInfo(63, 4, 127, Vorcast::VoiceType_DrumKit, true));
    EXPECT_EQ(converter.runs(), (QList<QStringList>{{"/vt", "/a/voice.uvf"}, {"/mlp", "/a/voice.uvf"}}));

    for (const char *body : {"case \"$1\" in /vt) echo result=-2 ;; *) echo result=0 ;; esac",
                             "case \"$1\" in /mlp) echo result=-2 ;; *) echo result=0 ;; esac"}) {
        StandInConverter failing(body);
        EXPECT_EQ(Driver::getVoiceInfo(QStringLiteral("v.uvf")), Driver::VoiceInfo()) << body;
    }
    const Driver::VoiceInfo none;
    EXPECT_EQ(none.msb, 255);
    EXPECT_EQ(none.type, Vorcast::VoiceType_Unknown);
}

TEST(Driver, MappingFileIsWrittenForTheRunAndRemoved)
{
    StandInConverter converter("cp \"$6\" \"$here/mapping\"; echo result=0");
    PrivateTemp temp;
    EXPECT_TRUE(Driver::changeProgramChangeMapping(QStringLiteral("/p/Style.sty"), QStringLiteral("sty"), 7,
                                                   {{{63, 0}, {63, 100}}, {{62, 127}, {62, 5}}}));
    EXPECT_EQ(readFile(converter.folder() + "/mapping"), QByteArray("63,0->63,100\n62,127->62,5\n"));
    const QStringList run = converter.runs().value(0);
    ASSERT_EQ(run.size(), 9);
    EXPECT_EQ(run.mid(0, 5), (QStringList{"/modify", "Mapping", "/lsb", "007", "/msbPcnTable"}));
    EXPECT_EQ(run.mid(6), (QStringList{"/e", "sty", "/p/Style.sty"}));
    EXPECT_FALSE(QFile::exists(run[5]));
    EXPECT_TRUE(TestSupport::leftIn(temp.dir.path()).isEmpty());

    // No moves: no run at all.
    EXPECT_TRUE(Driver::changeProgramChangeMapping(QStringLiteral("x"), QStringLiteral("sty"), 7, {}));
    EXPECT_EQ(converter.runs().size(), 1);
}

TEST(Driver, TheMakersPackLogIsReadOnFailureToo)
{
    StandInConverter converter("printf 'first\\nsecond ♪\\n' > \"$6\"; echo result=-2");
    PrivateTemp temp;
    QStringList log{"old"};
    EXPECT_EQ(Driver::qvx2ppf(QStringLiteral("in.qvx"), 0, QStringLiteral("out.ppf"), log), 10);
    EXPECT_EQ(log, (QStringList{"first", QStringLiteral("second ♪")}));
    EXPECT_TRUE(TestSupport::leftIn(temp.dir.path()).isEmpty());
}

TEST(Driver, AMissingProgramAnswersAtOnce)
{
    QTemporaryDir dir;
    const QString before = Driver::setProgram(dir.filePath("Vorcast"));
    QStringList log{"old"};
    TestSupport::SilentProgress progress;
    EXPECT_FALSE(Driver::isAvailable());
    EXPECT_EQ(Driver::callVorcast({"/vt", "x"}), -1);
    EXPECT_EQ(Driver::normalizePPF("a", 0, "b"), 10);
    EXPECT_EQ(Driver::sf2ppf("a.sf2", 0, "b", progress), 10);
    EXPECT_EQ(Driver::rex2ppf("a.rx2", 0, "b", progress), 10);
    EXPECT_FALSE(Driver::changeProgramChange("x", 1));
    EXPECT_FALSE(Driver::createBankSelectLSBChanged("x", "y", 1));
    EXPECT_TRUE(Driver::changeProgramChangeMapping("x", "mid", 1, {}));
    EXPECT_EQ(Driver::getVoiceInfo("x"), Driver::VoiceInfo());
    Driver::setProgram(before);
}

TEST(Driver, AProgramThatCannotStartOrHangsEnds)
{
    {
        StandInConverter converter("echo result=0");
        // Not executable.
        QFile::setPermissions(Driver::program(), QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_FALSE(Driver::isAvailable());
        EXPECT_EQ(Driver::callVorcast({"/vt", "x"}), -1);
    }
    {
        StandInConverter converter("exec sleep 60");
        const int before = Driver::setTimeout(200);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(Driver::callVorcast({"/vt", "x"}), -1);
        EXPECT_EQ(Driver::normalizePPF("a", 0, "b"), 10);
        Driver::setTimeout(before);
        EXPECT_LT(clock.elapsed(), 30000);
    }
}

// The converter program itself, run by the driver.
class Program : public ::testing::Test {
protected:
    Program() : before(Driver::setProgram(QStringLiteral(VORCAST_EXECUTABLE))) {}
    ~Program() override { Driver::setProgram(before); }
    QString put(const QString &name, const QByteArray &bytes) const
    {
        EXPECT_TRUE(writeFile(dir.filePath(name), bytes));
        return dir.filePath(name);
    }

    QString before;
    QTemporaryDir dir;
    RegisteredTestType type;
};

TEST_F(Program, RewritesSongsInPlaceAndAsCopies)
{
    ASSERT_TRUE(Driver::isAvailable());
    const QByteArray song = midiFile({bytes({0, 0xB3, 0, 62, 0, 0xB3, 0x20, 1, 0, 0xC3, 9}) + endOfTrack()});
    const QByteArray moved = midiFile({bytes({0, 0xB3, 0, 62, 0, 0xB3, 0x20, 1, 0, 0xC3, 10}) + endOfTrack()});
    const QByteArray relsb = midiFile({bytes({0, 0xB3, 0, 62, 0, 0xB3, 0x20, 6, 0, 0xC3, 10}) + endOfTrack()});
    const QString file = put(QStringLiteral("Ünïcode song.mid"), song);
    EXPECT_TRUE(Driver::changeProgramChangeMapping(file, "mid", 1, {{{62, 9}, {62, 10}}}));
    EXPECT_EQ(readFile(file), moved);
    EXPECT_TRUE(Driver::createBankSelectLSBChanged(file, dir.filePath("copy.mid"), 6));
    EXPECT_EQ(readFile(dir.filePath("copy.mid")), relsb);
    EXPECT_FALSE(Driver::createBankSelectLSBChanged(file, dir.filePath("again.mid"), 1));  // nothing to change
    EXPECT_TRUE(Driver::changeBankSelectLSB(file, "mid", 6));
    EXPECT_EQ(readFile(file), relsb);

    const QByteArray damaged = song.left(song.size() - 1);
    const QString broken = put(QStringLiteral("broken.mid"), damaged);
    EXPECT_FALSE(Driver::changeBankSelectLSB(broken, "mid", 6));
    EXPECT_EQ(readFile(broken), damaged);
    // Not a pack file: no pack file either.
    EXPECT_EQ(Driver::normalizePPF(file, 1, dir.filePath("out.ppf")), 10);
    EXPECT_EQ(entries(dir.path()), (QStringList{"broken.mid", "copy.mid", "Ünïcode song.mid"}));
}

TEST_F(Program, NeverRewritesAVoiceTypeItDoesNotKnow)
{
    // The program registers its own voice types; the tests' type is not one.
    const QByteArray voice = testVoice({63, 2, 10}, true);
    const QString file = put(QStringLiteral("Voice.uvf"), voice);
    EXPECT_FALSE(Driver::changeProgramChange(file, 11));
    EXPECT_FALSE(Driver::changeBankSelectLSB(file, "uvf", 5));
    EXPECT_FALSE(Driver::createBankSelectLSBChanged(file, dir.filePath("copy.uvf"), 5));
    EXPECT_EQ(Driver::getVoiceInfo(file), Driver::VoiceInfo());
    EXPECT_EQ(readFile(file), voice);
    EXPECT_EQ(entries(dir.path()), QStringList{"Voice.uvf"});
}

// A voice file the program cannot read fails the run with its own warnings;
// no debugging line of the XML reader reaches the converter's error output
// (and from there the application's log).
TEST_F(Program, AnUnreadableVoiceLeavesNoDebuggingLine)
{
    const QByteArray voice = testVoice({63, 2, 10});
    const QString cut = put(QStringLiteral("Cut.uvf"), voice.left(voice.size() / 2));
    const QString garbage = put(QStringLiteral("Garbage.uvf"), QByteArray("<uvf:voiceData><<>"));
    TestSupport::MessageCapture capture;
    for (const QString &file : {cut, garbage}) {
        EXPECT_FALSE(Driver::changeProgramChange(file, 11));
        EXPECT_FALSE(Driver::changeBankSelectLSB(file, "uvf", 5));
        EXPECT_EQ(Driver::getVoiceInfo(file), Driver::VoiceInfo());
    }
    const auto messages = capture.messages();
    EXPECT_FALSE(messages.empty());
    for (const TestSupport::CapturedMessage &message : messages)
        EXPECT_FALSE(message.text.contains(QStringLiteral("hasError"))) << message.text.toStdString();
}

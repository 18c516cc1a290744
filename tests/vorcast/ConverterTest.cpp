// The converter's commands, run in process: the kind rules on voices and
// MIDI files, the forms of the command lines, and what is (not) written.

#include "vorcast/ConverterSupport.h"
#include "vorcast/MidiBytes.h"

#include "foundation/io/FileSystem.h"
#include "vorcast/Vorcast.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include "application/voice/VsfFacade.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

using namespace VorcastTest;

namespace {

class Converter : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QString put(const QString &name, const QByteArray &bytes) const
    {
        EXPECT_TRUE(writeFile(path(name), bytes));
        return path(name);
    }
    std::int32_t run(const QStringList &arguments,
                     const Application::IO::FileSystem::ReplaceObserver &observer = {})
    {
        warnings.clear();
        return Vorcast::run(arguments, warnings, nullptr, observer);
    }

    RegisteredTestType type;
    QTemporaryDir dir;
    QStringList warnings;
};

QByteArray userBankSong(int lsb)
{
    return midiFile({bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, lsb, 0, 0xC0, 16}) + endOfTrack()});
}

} // namespace

TEST_F(Converter, AVoiceTakesTheLsbOnlyInAUserBankAndNothingElseChanges)
{
    const struct {
        Numbers voice;
        std::int32_t result;
        Numbers after;
    } cases[] = {
        {{63, 2, 10}, 0, {63, 5, 10}},
        {{62, 0, 127}, 0, {62, 5, 127}},
        {{63, 5, 10}, 1, {63, 5, 10}},  // already the LSB
        {{0, 2, 10}, 1, {0, 2, 10}},    // a preset bank keeps its LSB
        {{8, 0, 3}, 1, {8, 0, 3}},
    };
    for (const auto &c : cases) {
        const QByteArray original = testVoice(c.voice);
        const QString file = put(QStringLiteral("Voice.uvf"), original);
        EXPECT_EQ(run({"/modify", "CVLSB", "005", "/e", "uvf", file}), c.result) << c.voice.msb;
        EXPECT_EQ(readFile(file), c.result == 0 ? testVoice(c.after) : original) << c.voice.msb;
        EXPECT_EQ(entries(dir.path()), QStringList{"Voice.uvf"});
    }
}

TEST_F(Converter, ProgramChangeOfAVoice)
{
    const QString file = put(QStringLiteral("Voice.uvf"), testVoice({63, 2, 10}));
    EXPECT_EQ(run({"/modify-pc", "042", file}), 0);
    EXPECT_EQ(readFile(file), testVoice({63, 2, 42}));
    EXPECT_EQ(run({"/modify-pc", "42", file}), 1);
    EXPECT_EQ(readFile(file), testVoice({63, 2, 42}));

    const QString song = put(QStringLiteral("Song.mid"), userBankSong(2));
    EXPECT_EQ(run({"/modify-pc", "042", song}), -2);
    EXPECT_EQ(readFile(song), userBankSong(2));
    EXPECT_FALSE(warnings.isEmpty());
}

TEST_F(Converter, NumbersAreOneToThreeDigitsUpTo127)
{
    const QString file = put(QStringLiteral("Voice.uvf"), testVoice({63, 2, 10}));
    for (const char *bad : {"128", "255", "0005", "", "-1", "+5", " 5", "5 ", "x", "1e2"}) {
        EXPECT_EQ(run({"/modify-pc", bad, file}), -2) << bad;
        EXPECT_EQ(run({"/modify", "CVLSB", bad, "/e", "uvf", file}), -2) << bad;
    }
    EXPECT_EQ(readFile(file), testVoice({63, 2, 10}));
    EXPECT_EQ(run({"/modify-pc", "127", file}), 0);
    EXPECT_EQ(run({"/modify", "CVLSB", "0", "/e", "uvf", file}), 0);
    EXPECT_EQ(readFile(file), testVoice({63, 0, 127}));
}

TEST_F(Converter, AVoiceOfAnUnknownTypeIsNeverWrittenBack)
{
    const QByteArray alien = alienVoice({63, 2, 10});
    const QString file = put(QStringLiteral("Alien.uvf"), alien);
    EXPECT_EQ(run({"/modify", "CVLSB", "005", "/e", "uvf", file}), -2);
    EXPECT_EQ(run({"/modify-pc", "011", file}), -2);
    EXPECT_EQ(run({"/modify", "CVLSB", "005", file, path("Copy.uvf")}), -2);
    EXPECT_EQ(readFile(file), alien);
    EXPECT_EQ(entries(dir.path()), QStringList{"Alien.uvf"});
}

TEST_F(Converter, VoiceQuestions)
{
    const QString made = put(QStringLiteral("Made.uvf"), testVoice({63, 2, 10}, true));
    const QString plain = put(QStringLiteral("Plain.uvf"), testVoice({0, 112, 5}, false));
    const std::int32_t type = run({"/vt", made});
    ASSERT_GE(type, 0);
    EXPECT_EQ(type & Vorcast::kCreatedOnKtBit, Vorcast::kCreatedOnKtBit);
    EXPECT_EQ(run({"/vt", plain}), type & ~Vorcast::kCreatedOnKtBit);
    EXPECT_EQ(run({"/mlp", made}), (63 << 16) | (2 << 8) | 10);
    EXPECT_EQ(run({"/mlp", plain}), (0 << 16) | (112 << 8) | 5);

    const QString song = put(QStringLiteral("Song.mid"), userBankSong(2));
    for (const QString &question : {QStringLiteral("/vt"), QStringLiteral("/mlp")}) {
        EXPECT_EQ(run({question, song}), -2);
        EXPECT_EQ(run({question, path("missing.uvf")}), -2);
        EXPECT_EQ(run({question, dir.path()}), -2);
    }
}

TEST_F(Converter, KindRulesByExtension)
{
    const QByteArray song = userBankSong(2);
    const struct {
        const char *extension;
        QByteArray bytes;
        std::int32_t result;
        QByteArray after;
        bool warned;
    } cases[] = {
        {"mid", song, 0, userBankSong(5), false},
        {"STY", song, 0, userBankSong(5), false},
        {"pad", song, 0, userBankSong(5), false},
        {"mid", userBankSong(5), 1, userBankSong(5), false},
        {"mid", "RIFF\0\0\0\0WAVE", 1, "RIFF\0\0\0\0WAVE", true},
        {"mid", song.left(song.size() - 2), -2, song.left(song.size() - 2), true},
        {"aus", song, 1, song, true},
        {"rgt", song, 1, song, true},
        {"hmd", song, 1, song, true},
        {"xyz", song, 1, song, true},
        {"", song, 1, song, true},
        {"wav", song, 1, song, false},
        {"txt", song, 1, song, false},
    };
    for (const auto &c : cases) {
        const QString file = put(QStringLiteral("Item.%1").arg(c.extension), c.bytes);
        EXPECT_EQ(run({"/modify", "CVLSB", "005", "/e", c.extension, file}), c.result) << c.extension;
        EXPECT_EQ(readFile(file), c.after) << c.extension;
        EXPECT_EQ(!warnings.isEmpty(), c.warned) << c.extension << " " << warnings.join('|').toStdString();
        QFile::remove(file);
        EXPECT_TRUE(entries(dir.path()).isEmpty()) << c.extension;
    }
}

TEST_F(Converter, ACopyWithTheLsbChanged)
{
    const QString source = put(QStringLiteral("Song.mid"), userBankSong(2));
    const QString copy = path("Copy.bin");
    EXPECT_EQ(run({"/modify", "CVLSB", "009", source, copy}), 0);
    EXPECT_EQ(readFile(copy), midiFile({bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, 9, 0, 0xC0, 16}) + endOfTrack()}));
    EXPECT_EQ(readFile(source), userBankSong(2));

    // Nothing to change: no copy.
    QFile::remove(copy);
    EXPECT_EQ(run({"/modify", "CVLSB", "002", source, copy}), 1);
    EXPECT_FALSE(QFile::exists(copy));

    // The kind comes from the source's extension.
    const QString voice = put(QStringLiteral("Voice.uvf"), testVoice({62, 1, 1}));
    EXPECT_EQ(run({"/modify", "CVLSB", "003", voice, copy}), 0);
    EXPECT_EQ(readFile(copy), testVoice({62, 3, 1}));
    EXPECT_EQ(readFile(voice), testVoice({62, 1, 1}));

    // Onto its source, also by another spelling of its path.
    EXPECT_EQ(run({"/modify", "CVLSB", "009", source, source}), -2);
    EXPECT_EQ(run({"/modify", "CVLSB", "009", source, dir.path() + "/./Song.mid"}), -2);
    EXPECT_EQ(readFile(source), userBankSong(2));
    // A missing source.
    EXPECT_EQ(run({"/modify", "CVLSB", "009", path("none.mid"), path("out.mid")}), -2);
    EXPECT_FALSE(QFile::exists(path("out.mid")));
}

TEST_F(Converter, MappingMovesProgramsOfTheLsb)
{
    const QString table = put(QStringLiteral("map.txt"), "63,16->63,20\n63,10->63,11\n");
    const QString song = put(QStringLiteral("Song.sty"), userBankSong(4));
    EXPECT_EQ(run({"/modify", "Mapping", "/lsb", "004", "/msbPcnTable", table, "/e", "sty", song}), 0);
    EXPECT_EQ(readFile(song), midiFile({bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, 4, 0, 0xC0, 20}) + endOfTrack()}));

    const QString voice = put(QStringLiteral("Voice.uvf"), testVoice({63, 4, 10}));
    EXPECT_EQ(run({"/modify", "Mapping", "/lsb", "004", "/msbPcnTable", table, "/e", "uvf", voice}), 0);
    EXPECT_EQ(readFile(voice), testVoice({63, 4, 11}));
    // Another LSB: not this pack's voice.
    EXPECT_EQ(run({"/modify", "Mapping", "/lsb", "005", "/msbPcnTable", table, "/e", "uvf", voice}), 1);
    EXPECT_EQ(readFile(voice), testVoice({63, 4, 11}));
}

TEST_F(Converter, MalformedMappingsChangeNothing)
{
    const QString song = put(QStringLiteral("Song.mid"), userBankSong(4));
    for (const char *text : {"63,16->63", "63,16->62,17\n", "63,160->63,1\n", " 63,16->63,17\n", "63,16->63,17\n\n",
                             "63,16->63,17\nx\n", "63;16->63;17\n", "63,16-->63,17\n"}) {
        const QString table = put(QStringLiteral("map.txt"), text);
        EXPECT_EQ(run({"/modify", "Mapping", "/lsb", "004", "/msbPcnTable", table, "/e", "mid", song}), -2) << text;
        EXPECT_EQ(readFile(song), userBankSong(4)) << text;
    }
    EXPECT_EQ(run({"/modify", "Mapping", "/lsb", "004", "/msbPcnTable", path("none.txt"), "/e", "mid", song}), -2);
    // Windows line ends and a missing last line end are read.
    const QString table = put(QStringLiteral("map.txt"), "63,16->63,20\r\n63,1->63,2");
    EXPECT_EQ(run({"/modify", "Mapping", "/lsb", "004", "/msbPcnTable", table, "/e", "mid", song}), 0);
}

TEST_F(Converter, CommandLinesAreToldByWordAndCount)
{
    const QString song = put(QStringLiteral("Song.mid"), userBankSong(2));
    const QList<QStringList> refused = {
        {},
        {"/vt"},
        {"/vt", song, song},
        {"/modify-pc", "005"},
        {"/modify", "CVLSB", "005", "/x", "mid", song},
        {"/modify", "cvlsb", "005", "/e", "mid", song},
        {"/modify", "CVLSB", "005", "/e", "mid", song, song},
        {"/modify", "Mapping", "/lsb", "005", "/table", song, "/e", "mid", song},
        {"/p", dir.path()},
        {"/n", song, path("out.ppf")},
        {"/qvx", song, path("out.ppf"), "005"},
        {"/iwpe", song, path("out.ppf"), "005", "\"/QNA.sh\"", "Corvik5"},
        {"/cpe", song, path("out.ppf"), "\"/QNA.sh\"", "Corvik5"},
        {"song", song},
    };
    for (const QStringList &arguments : refused) {
        EXPECT_EQ(run(arguments), -2) << arguments.join(' ').toStdString();
        EXPECT_FALSE(warnings.isEmpty()) << arguments.join(' ').toStdString();
    }
    EXPECT_EQ(readFile(song), userBankSong(2));
    EXPECT_EQ(entries(dir.path()), QStringList{"Song.mid"});

    // A source path that is one of the form's words is still a path.
    QTemporaryDir root;
    const QString named = root.filePath("e");
    ASSERT_TRUE(writeFile(named, userBankSong(2)));
    EXPECT_EQ(run({"/modify", "CVLSB", "005", "/e", "mid", named}), 0);
    EXPECT_EQ(readFile(named), userBankSong(5));
}

TEST_F(Converter, MakersPackFilesAreRefusedIntoTheLog)
{
    const QString log = put(QStringLiteral("log.txt"), QByteArray());
    EXPECT_EQ(run({"/qvx", path("in.qvx"), path("out.ppf"), "005", "/log", log}), -2);
    EXPECT_TRUE(readFile(log).contains("cannot be read here"));
    EXPECT_FALSE(QFile::exists(path("out.ppf")));
}

TEST_F(Converter, AFailedReplacementLeavesTheOriginalAndNoStrayFile)
{
    using Application::IO::FileSystem;
    const QString song = put(QStringLiteral("Song.mid"), userBankSong(2));
    const QString voice = put(QStringLiteral("Voice.uvf"), testVoice({63, 2, 1}));
    const FileSystem::ReplaceObserver refused = [](FileSystem::ReplaceStep step, const FileSystem::Path &) {
        return step != FileSystem::ReplaceStep::Synced;
    };
    EXPECT_EQ(run({"/modify", "CVLSB", "005", "/e", "mid", song}, refused), -2);
    EXPECT_EQ(run({"/modify-pc", "009", voice}, refused), -2);
    EXPECT_EQ(run({"/modify", "CVLSB", "005", song, path("Copy.mid")}, refused), -2);
    EXPECT_EQ(readFile(song), userBankSong(2));
    EXPECT_EQ(readFile(voice), testVoice({63, 2, 1}));
    EXPECT_EQ(entries(dir.path()), (QStringList{"Song.mid", "Voice.uvf"}));
}

TEST_F(Converter, AReadOnlyFolderLeavesTheOriginal)
{
    const QString song = put(QStringLiteral("Song.mid"), userBankSong(2));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool writable = QFileInfo(dir.path()).isWritable() && QFile(path("probe")).open(QIODevice::WriteOnly);
    QFile::remove(path("probe"));
    if (!writable) {
        EXPECT_EQ(run({"/modify", "CVLSB", "005", "/e", "mid", song}), -2);
    }
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (writable)
        GTEST_SKIP() << "permissions do not bind this user";
    EXPECT_EQ(readFile(song), userBankSong(2));
    EXPECT_EQ(entries(dir.path()), QStringList{"Song.mid"});
}

// A file rewritten in place keeps its mode, and a symbolic link stays a
// link: the file it names takes the new bytes.
TEST_F(Converter, ARewriteKeepsTheModeAndTheLink)
{
    const struct {
        const char *what;
        QStringList arguments; // the file's path is appended
        const char *name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"program change", {"/modify-pc", "042"}, "Voice.uvf", testVoice({63, 2, 10}), testVoice({63, 2, 42})},
        {"song LSB", {"/modify", "CVLSB", "005", "/e", "mid"}, "Song.mid", userBankSong(2), userBankSong(5)},
    };
    for (const auto &c : cases) {
        QTemporaryDir place;
        const QString real = place.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(real, c.before));
        ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
        EXPECT_EQ(run(QStringList(c.arguments) << real), 0) << c.what;
        EXPECT_EQ(readFile(real), c.after) << c.what;
        EXPECT_EQ(QFile::permissions(real), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
            << c.what;

        ASSERT_TRUE(writeFile(real, c.before));
        const QString link = path(QStringLiteral("link-") + QString::fromLatin1(c.name));
        ASSERT_TRUE(QFile::link(real, link));
        EXPECT_EQ(run(QStringList(c.arguments) << link), 0) << c.what;
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.what;
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), real) << c.what;
        EXPECT_EQ(readFile(real), c.after) << c.what;
        EXPECT_EQ(QFile::permissions(real), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
            << c.what;
        EXPECT_EQ(entries(place.path()), QStringList{QString::fromLatin1(c.name)}) << c.what;
        QFile::remove(link);
    }
}

// Preparing a file for a pack import: pack files and the foreign formats go
// through the converter program, each output into a private folder of its
// own under the name the pack's title comes from, and nothing stays behind
// once the stream is let go, whatever the converter did.
#include "PackFileSupport.h"
#include "application/support/ConverterScripts.h"
#include "application/support/FakeConverter.h"
#include "vorcast/MidiBytes.h"

#include "application/pack-file/PackFile.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <iterator>
#include <string>

using namespace Application;
using namespace ConverterPathsTest;

namespace {

using ConverterPathsImportSourceSource = PackFile::Importer::Source;

int resultOf(const ConverterPathsImportSourceSource &source)
{
    return std::get<0>(std::get<1>(source));
}

std::string contentOf(const ConverterPathsImportSourceSource &source)
{
    const std::shared_ptr<std::istream> &in = std::get<0>(source);
    return in ? std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()) : "<none>";
}

bool isPrivate(const QString &folder)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return (QFileInfo(folder).permissions() & others) == 0;
}

// Writes the output (the third argument of every conversion) and notes where
// the output was, then answers as the rest of the body says.
QByteArray writingOutput(const QByteArray &then)
{
    return "printf 'PACK:%s' \"$1\" > \"$3\"\n" + then;
}

} // namespace

TEST(ConverterPathsImportSource, EachConversionWritesIntoAPrivateFolderOfItsOwn)
{
    FakeConverter converter(writingOutput("if [ \"$1\" = /qvx ]; then printf 'line one\\nline two\\n' > \"$6\"; fi; echo result=0"));
    PrivateTemp temp;
    const struct {
        const char *file;
        const char *command;
        const char *message;
        QStringList lsb;  // the LSB argument, where the conversion takes one
    } rows[] = {
        {"My Pack.ppf", "/n", "Start normalizing PPF...", {"005"}},
        {"Loud.PPF", "/n", "Start normalizing PPF...", {"005"}},
        {"Piano.v2.uvi", "/iwpe", "Start converting UVI to PPF...", {"005"}},
        {"Bank.uvd", "/cpe", "Start converting UVN/UVD to PPF...", {}},
        {"Bank ♪.uvn", "/cpe", "Start converting UVN/UVD to PPF...", {}},
        {"Expansion.qvx", "/qvx", "Start converting QVX to PPF (beta)...", {"005"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        const QString path = QStringLiteral("/somewhere/") + QString::fromUtf8(row.file);
        RecordingProgress progress;
        const int runsBefore = converter.runs().size();
        QString out;
        {
            const ConverterPathsImportSourceSource source = PackFile::Importer::buildSource(path, 5, progress);
            EXPECT_EQ(resultOf(source), PackImportResult_OK);
            EXPECT_EQ(contentOf(source), std::string("PACK:") + row.command);
            const QList<QStringList> runs = converter.runs();
            ASSERT_EQ(runs.size(), runsBefore + 1);
            const QStringList &run = runs.last();
            ASSERT_GE(run.size(), 3);
            EXPECT_EQ(run[0], QString::fromLatin1(row.command));
            EXPECT_EQ(run[1], path);
            if (!row.lsb.isEmpty()) {
                ASSERT_GE(run.size(), 4);
                EXPECT_EQ(run[3], row.lsb.first());
            }
            out = run[2];
            // "<temp>/<private folder>/<complete base name>.ppf": the
            // converter names the pack after the output's base name.
            const QFileInfo output(out);
            EXPECT_EQ(output.fileName(), QFileInfo(path).completeBaseName() + QStringLiteral(".ppf"));
            EXPECT_EQ(QFileInfo(output.path()).path(), QDir::cleanPath(temp.dir.path()));
            EXPECT_TRUE(isPrivate(output.path()));
            EXPECT_EQ(temp.left(), (QStringList{QDir(temp.dir.path()).relativeFilePath(output.path()),
                                                QDir(temp.dir.path()).relativeFilePath(out)}));
            const QString message = QString::fromUtf8(row.message);
            EXPECT_EQ(progress.messages, (QStringList{message, message + QStringLiteral("done.")}));
            if (QString::fromLatin1(row.command) == QLatin1String("/qvx"))
                EXPECT_EQ(std::get<2>(source), (QStringList{"line one", "line two"}));
            else
                EXPECT_TRUE(std::get<2>(source).isEmpty());
        }
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_TRUE(temp.left().isEmpty()) << temp.left().join(' ').toStdString();
    }
}

TEST(ConverterPathsImportSource, TwoSourcesOfOneNameNeverShareAnOutput)
{
    FakeConverter converter(writingOutput("cat \"$2\" >> \"$3\"; echo result=0"));
    PrivateTemp temp;
    QTemporaryDir sources;
    ASSERT_TRUE(QDir(sources.path()).mkpath(QStringLiteral("a")) && QDir(sources.path()).mkpath(QStringLiteral("b")));
    const QString first = sources.filePath(QStringLiteral("a/Song.ppf"));
    const QString second = sources.filePath(QStringLiteral("b/Song.ppf"));
    ASSERT_TRUE(writeFile(first, "XPFH-first") && writeFile(second, "XPFH-second"));
    // A file already at the path a shared output would take is not touched.
    const QString shared = QDir(temp.dir.path()).filePath(QStringLiteral("Song.ppf"));
    ASSERT_TRUE(writeFile(shared, "someone else's"));

    RecordingProgress progress;
    const ConverterPathsImportSourceSource one = PackFile::Importer::buildSource(first, 1, progress);
    const ConverterPathsImportSourceSource two = PackFile::Importer::buildSource(second, 1, progress);
    EXPECT_EQ(contentOf(one), "PACK:/nXPFH-first");
    EXPECT_EQ(contentOf(two), "PACK:/nXPFH-second");
    const QList<QStringList> runs = converter.runs();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_NE(QFileInfo(runs[0][2]).path(), QFileInfo(runs[1][2]).path());
    EXPECT_EQ(readFile(shared), "someone else's");
}

TEST(ConverterPathsImportSource, AFailedConversionLeavesNothingAndPassesItsResultOn)
{
    const struct {
        const char *what;
        QByteArray converter;
        int result;
        bool stream;
    } cases[] = {
        {"failed after writing", writingOutput("echo result=-2"), 10, false},
        {"a data file missing", writingOutput("echo result=-3"), 6, false},
        {"no user wave", writingOutput("echo result=-4"), 5, false},
        {"status 253 without a result line", writingOutput("exit 253"), 6, false},
        {"killed", writingOutput("kill -9 $$"), 10, false},
        {"a result of its own above the known ones", writingOutput("echo result=7"), 10, false},
        {"nothing to change, with an output", writingOutput("echo result=1"), 0, true},
        {"success without an output", "echo result=0", 10, false},
        {"nothing to change without an output", "echo result=1", 10, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeConverter converter(c.converter);
        PrivateTemp temp;
        RecordingProgress progress;
        {
            const ConverterPathsImportSourceSource source = PackFile::Importer::buildSource(QStringLiteral("/in/Pack.ppf"), 3, progress);
            EXPECT_EQ(resultOf(source), c.result);
            EXPECT_EQ(bool(std::get<0>(source)), c.stream);
            EXPECT_EQ(converter.runs().size(), 1);
            const QString message = QStringLiteral("Start normalizing PPF...");
            ASSERT_EQ(progress.messages.size(), 2);
            EXPECT_EQ(progress.messages[0], message);
            EXPECT_EQ(progress.messages[1], message + (c.stream ? QStringLiteral("done.") : QStringLiteral("ERROR!")));
            if (!c.stream) {
                EXPECT_TRUE(temp.left().isEmpty()) << temp.left().join(' ').toStdString();
            }
        }
        EXPECT_TRUE(temp.left().isEmpty()) << temp.left().join(' ').toStdString();
    }
}

TEST(ConverterPathsImportSource, AHangingMissingOrStandInConverterGivesTheGeneralFailure)
{
    RecordingProgress progress;
    // One that ends when told to, and one that must be killed.
    for (const char *hang : {"exec sleep 60", "trap '' TERM; exec sleep 60"}) {
        SCOPED_TRACE(hang);
        FakeConverter converter(writingOutput(hang));
        ShortTimeout timeout(300);
        PrivateTemp temp;
        const ConverterPathsImportSourceSource source = PackFile::Importer::buildSource(QStringLiteral("/in/Pack.ppf"), 3, progress);
        EXPECT_EQ(resultOf(source), PackImportResult_Error);
        EXPECT_FALSE(std::get<0>(source));
        EXPECT_EQ(converter.runs().size(), 1);
        EXPECT_TRUE(temp.left().isEmpty()) << temp.left().join(' ').toStdString();
    }
    {
        // A program that cannot be run is no converter: nothing is started.
        FakeConverter converter(writingOutput("echo result=0"));
        QFile::setPermissions(converter.program(), QFile::ReadOwner | QFile::WriteOwner);
        PrivateTemp temp;
        for (const char *file : {"Pack.ppf", "Voice.uvi", "Bank.uvd", "Loop.rx2", "Font.sf2", "Expansion.qvx"}) {
            const ConverterPathsImportSourceSource source = PackFile::Importer::buildSource(QStringLiteral("/in/") + file, 3, progress);
            EXPECT_EQ(resultOf(source), PackImportResult_Error) << file;
            EXPECT_FALSE(std::get<0>(source)) << file;
        }
        EXPECT_TRUE(converter.runs().isEmpty());
        EXPECT_TRUE(temp.left().isEmpty()) << temp.left().join(' ').toStdString();
    }
    {
        // REX files are not converted by this build, and a SoundFont bank that
        // cannot be read fails in the first, in-process stage: no run.
        FakeConverter converter(writingOutput("echo result=0"));
        PrivateTemp temp;
        for (const char *file : {"Font.sf2", "Loop.rx2", "Loop.rex", "Loop.rcy"}) {
            const ConverterPathsImportSourceSource source = PackFile::Importer::buildSource(QStringLiteral("/in/") + file, 3, progress);
            EXPECT_EQ(resultOf(source), PackImportResult_Error) << file;
            EXPECT_FALSE(std::get<0>(source)) << file;
        }
        EXPECT_TRUE(converter.runs().isEmpty());
        EXPECT_TRUE(temp.left().isEmpty()) << temp.left().join(' ').toStdString();
    }
}

// The converter program itself: a saved pack is normalised with the LSB of
// the pack it goes to, and the import reads the normalised copy.
TEST(ConverterPathsImportSource, TheRealConverterNormalisesAPackFileForTheImport)
{
    const ApplicationTest::ConverterInUse converter(QStringLiteral(VORCAST_EXECUTABLE));
    ASSERT_TRUE(UVxConverter::isAvailable());
    using VorcastTest::bytes;
    using VorcastTest::endOfTrack;
    using VorcastTest::midiFile;
    const QByteArray style = midiFile({bytes({0, 0xB0, 0, 62, 0, 0xB0, 0x20, 1, 0, 0xC0, 4}) + endOfTrack()});
    const QByteArray relsb = midiFile({bytes({0, 0xB0, 0, 62, 0, 0xB0, 0x20, 9, 0, 0xC0, 4}) + endOfTrack()});

    PackFileTest::Library from;
    PackFileTest::Library to;
    BasicProgress progress;
    const std::string pack = from.pack("Grooves");
    const std::string item = from.item(pack, "Groove", "sty", style.toStdString());
    const QString file = from.dir.filePath(QStringLiteral("Grooves ♪.ppf"));
    ASSERT_TRUE(PackFile::save(from.source(), pack, {item}, file.toStdString(), progress));
    const QByteArray saved = readFile(file);

    PrivateTemp temp;
    {
        const ConverterPathsImportSourceSource source = PackFile::Importer::buildSource(file, 9, progress);
        ASSERT_EQ(resultOf(source), PackImportResult_OK);
        ASSERT_TRUE(std::get<0>(source));
        PackFile::Importer importer(*to.packs, *to.waves);
        ASSERT_EQ(importer.load(*std::get<0>(source), 9, progress), 0);
        ASSERT_TRUE(importer.pack());
        EXPECT_TRUE(importer.errorTags().empty());
        const std::vector<std::string> items = to.children(*to.packs, importer.pack()->key());
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(to.tag(*to.packs, items[0]).title, "Groove");
        EXPECT_EQ(to.bytes(*to.packs, items[0]), relsb.toStdString());
    }
    EXPECT_EQ(readFile(file), saved) << "the source file is never changed";
    EXPECT_TRUE(temp.left().isEmpty()) << temp.left().join(' ').toStdString();

    // The maker's formats cannot be read here: the general failure, nothing left.
    const QString voices = from.dir.filePath(QStringLiteral("Voices.uvi"));
    ASSERT_TRUE(writeFile(voices, "not read here"));
    const ConverterPathsImportSourceSource refused = PackFile::Importer::buildSource(voices, 9, progress);
    EXPECT_EQ(resultOf(refused), PackImportResult_Error);
    EXPECT_FALSE(std::get<0>(refused));
    EXPECT_TRUE(temp.left().isEmpty()) << temp.left().join(' ').toStdString();
}

// What an import of a pack tells, from its own result: the voices the new
// pack holds, the presets a SoundFont bank lost for want of a program number
// and the zones converted, the same figures on the console's line, none after
// a failed import; and the reader each file gets, picked by its bytes rather
// than its name (a SoundFont bank under any name, a bank of compressed
// samples refused by name).

#include "ConsoleFixture.h"
#include "common/FsyncCounter.h"
#include "application/converter/UVxConverter.h"
#include "application/root/DataModelRoot.h"
#include "application/voice/VoiceKeywords.h"
#include "wave-tools/WaveCodec.h"
#include "support/SineBank.h"

#include <QFileInfo>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

using ImportPack = Application::DataModelRoot::Command::ImportPack;

class ImportResult : public ConsoleTest::Console {
protected:
    ImportResult()
    {
        // The voice types and the wave codec, as the program sets them up.
        WaveTools::installWaveCodec();
        Application::VsfFacade::startUp();
        m_program = Application::UVxConverter::setProgram(
            QFileInfo(QStringLiteral(OMBREL_EXECUTABLE)).absoluteDir().filePath(QStringLiteral("Vorcast")));
    }
    ~ImportResult() override { Application::UVxConverter::setProgram(m_program); }

    const ImportPack::ResultType &importPack(const QString &path)
    {
        auto &command = facade.data.model.root->command<ImportPack>();
        command(path);
        return command.result();
    }

    // A bank of `presets` normal presets of one zone each, in two banks of
    // programs: those past the 128th find no program number.
    QString bank(const char *name, int presets)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ImportersTest::Bank bank = ConsoleTest::sineBank("Sines", presets);
        for (ImportersTest::Preset &preset : bank.presets)
            if (preset.preset > 127) {
                preset.bank = 1;
                preset.preset = std::uint16_t(preset.preset - 128);
            }
        bank.write(path.toStdString());
        return path;
    }

    // The same bank with its version made 3: a bank of compressed samples.
    QString compressedBank(const char *name)
    {
        const QString path = bank(name, 2);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const int at = bytes.indexOf("ifil");
        EXPECT_GT(at, 0);
        bytes[at + 8] = 3;
        file.seek(0);
        file.write(bytes);
        return path;
    }

private:
    QString m_program;
};

TEST_F(ImportResult, ASoundFontImportTellsItsFiguresInItsResult)
{
    const ImportPack::ResultType &result = importPack(bank("sines.sf2", 130));
    ASSERT_TRUE(ImportPack::succeeded(result)) << result.code;
    EXPECT_TRUE(result.converted);
    EXPECT_EQ(result.voices, 128);
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(result.zones, 128u);
    EXPECT_EQ(result.totalZones, 128u);
    const QStringList skipped{
        "preset \"Preset 128\" (bank 1, program 0) was skipped: no normal program number is left",
        "preset \"Preset 129\" (bank 1, program 1) was skipped: no normal program number is left"};
    // The samples only the skipped presets play are named too.
    const QStringList unplayed{"sample \"Wave 128\" (#128) is played by no voice the import stored: it is left out",
                               "sample \"Wave 129\" (#129) is played by no voice the import stored: it is left out"};
    EXPECT_EQ(result.losses, skipped + unplayed);
    EXPECT_TRUE(result.reason.isEmpty());

    // The console's line reads the same figures, after a warning for each
    // preset skipped and each sample left out.
    std::string warnings;
    for (const QString &line : skipped + unplayed)
        warnings += "warning:root-import-pack " + line.toStdString() + "\n";
    EXPECT_EQ(run(("root-import-pack " + dir.filePath(QStringLiteral("sines.sf2")).toStdString()).c_str()),
              warnings + "done:root-import-pack sines 001 voices=128 skipped=2 zones=128/128\n");
}

TEST_F(ImportResult, AFailedImportTellsNoFigures)
{
    // A first import fills the figures; the failed one after it shows none.
    ASSERT_TRUE(ImportPack::succeeded(importPack(bank("sines.sf2", 3))));
    const QString broken = dir.filePath(QStringLiteral("broken.sf2"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("RIFF\x04\x00\x00\x00sfbk", 12));
    }
    const ImportPack::ResultType &result = importPack(broken);
    EXPECT_FALSE(ImportPack::succeeded(result));
    EXPECT_FALSE(result.converted);
    EXPECT_EQ(result.lsb, -1);
    EXPECT_EQ(result.items, 0);
    EXPECT_EQ(result.voices, 0);
    EXPECT_EQ(result.skipped, 0);
    EXPECT_EQ(result.zones, 0u);
    EXPECT_EQ(result.totalZones, 0u);
    EXPECT_TRUE(result.losses.isEmpty());
}

TEST_F(ImportResult, APackFileImportTellsNoConversion)
{
    ASSERT_TRUE(ImportPack::succeeded(importPack(bank("sines.sf2", 3))));
    const std::string pack = dir.filePath(QStringLiteral("sines.ppf")).toStdString();
    ASSERT_EQ(run(("root-export-pack #0 " + pack).c_str()), "done:root-export-pack " + pack + "\n");
    const ImportPack::ResultType &result = importPack(QString::fromStdString(pack));
    ASSERT_TRUE(ImportPack::succeeded(result)) << result.code;
    EXPECT_FALSE(result.converted);
    EXPECT_EQ(result.voices, 3);
    EXPECT_EQ(result.skipped, 0);
    EXPECT_EQ(result.totalZones, 0u);
}

// An import makes durable what it wrote and nothing else: each file it
// stored is synced once and the folders that hold them, at the batch's end,
// and no call syncs a whole file system. A bank of 130 presets (258 files)
// as a new pack, or into an empty open pack, makes no more sync calls than
// its files and a few for the folders and the library's lists; one of 3
// presets the same; the same 130 again (whose waves the pack holds already)
// a few.
TEST_F(ImportResult, AnImportSyncsWhatItWroteAndNoWholeFileSystem)
{
    const long wholeBefore = TestSupport::fileSystemSyncCalls().load();
    const auto syncs = [](const std::function<void()> &import) {
        const long before = TestSupport::fsyncCalls().load() + TestSupport::fdatasyncCalls().load();
        import();
        return TestSupport::fsyncCalls().load() + TestSupport::fdatasyncCalls().load() - before;
    };
    // A few calls beyond one per file: the folders, the pack's index and
    // stored order, the library's lists.
    const long few = 20;
    const QString small = bank("small.sf2", 3), large = bank("large.sf2", 130);
    ASSERT_EQ(run("root-new-pack Mine"), "done:root-new-pack Mine\n");
    ASSERT_EQ(run("pack-open Mine"), "done:pack-open Mine\n");
    const std::string line = "pack-import-item " + large.toStdString();
    std::vector<std::string> printed;
    const long intoPack = syncs([&] { printed = lines(line.c_str()); });
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), "done:pack-import-item " + large.toStdString());
    const long again = syncs([&] { printed = lines(line.c_str()); });
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), "done:pack-import-item " + large.toStdString());
    const long newSmall = syncs([&] { EXPECT_TRUE(ImportPack::succeeded(importPack(small))); });
    const long newLarge = syncs([&] { EXPECT_TRUE(ImportPack::succeeded(importPack(large))); });
    EXPECT_GT(newSmall, 0);
    EXPECT_LE(newSmall, 2 * 3 + few);
    EXPECT_GT(newLarge, 0);
    EXPECT_LE(newLarge, 258 + few);
    EXPECT_GT(intoPack, 0);
    EXPECT_LE(intoPack, 258 + few);
    EXPECT_GT(again, 0);
    EXPECT_LE(again, few);
    EXPECT_EQ(TestSupport::fileSystemSyncCalls().load() - wholeBefore, 0) << "no whole file system synced";
    std::cout << "fsync and fdatasync calls: " << newSmall << " (3 presets), " << newLarge << " (130), " << intoPack
              << " (130 into an empty pack), " << again << " (the same 130 again)\n";
}

// The bytes pick the reader: a bank imports under any name or none, a bank
// of compressed samples is refused by name under any name.
TEST_F(ImportResult, TheBytesPickTheReader)
{
    bank("plain", 2);
    bank("named.sf2", 2);
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("named.sf2")), dir.filePath(QStringLiteral("linked.sf3"))));
    bank("other.dat", 2);
    compressedBank("compressed.sf2");
    compressedBank("compressed.sf3");
    compressedBank("compressed");
    // Bytes no reader takes, under the names of the two forms.
    for (const char *name : {"junk.ppf", "junk.sf2"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArrayLiteral("RIFF\x04\x00\x00\x00WAVEjunk that is neither form"));
    }
    const std::string refused = ": SoundFont 3 (compressed samples) is not supported\n";
    const std::string unknown = ": a WAV file, not a pack file or a SoundFont 2 bank\n";
    const struct {
        const char *file;
        std::string printed;
    } cases[] = {
        {"plain", "done:root-import-pack plain voices=2 skipped=0 zones=2/2\n"},
        {"linked.sf3", "done:root-import-pack linked voices=2 skipped=0 zones=2/2\n"},
        {"other.dat", "done:root-import-pack other voices=2 skipped=0 zones=2/2\n"},
        {"compressed.sf2", "failed:root-import-pack compressed.sf2" + refused},
        {"compressed.sf3", "failed:root-import-pack compressed.sf3" + refused},
        {"compressed", "failed:root-import-pack compressed" + refused},
        // WAV bytes under any name are named for what they are.
        {"junk.ppf", "failed:root-import-pack junk.ppf" + unknown},
        {"junk.sf2", "failed:root-import-pack junk.sf2" + unknown},
    };
    for (const auto &c : cases) {
        const unsigned long before = facade.data.model.root->size();
        const std::string path = dir.filePath(QString::fromLatin1(c.file)).toStdString();
        std::string printed = run(("root-import-pack " + path).c_str());
        // The line names the file as it was given.
        const std::size_t at = printed.find(path);
        if (at != std::string::npos)
            printed.replace(at, path.size(), c.file);
        EXPECT_EQ(printed, c.printed) << c.file;
        EXPECT_EQ(facade.data.model.root->size(), before + (c.printed.rfind("done:", 0) == 0 ? 1 : 0)) << c.file;
    }

    // An item import of a bank goes the same way, into the open pack.
    run("root-new-pack Into");
    run("pack-open Into");
    const std::string compressed = dir.filePath(QStringLiteral("compressed")).toStdString();
    EXPECT_EQ(run(("pack-import-item " + compressed).c_str()), "failed:pack-import-item " + compressed + refused);
    EXPECT_EQ(run(("pack-import-item " + dir.filePath(QStringLiteral("plain")).toStdString()).c_str()),
              "done:pack-import-item " + dir.filePath(QStringLiteral("plain")).toStdString() + "\n");
    EXPECT_EQ(run("pack-size"), "2\n");
}

} // namespace

// A pack file whose entries are damaged (the pack's title missing or one no
// pack can be named, a type of characters no type holds, items of which none
// can be stored, bytes behind the last chunk too few for a chunk) is refused
// by both import commands with a reason that names what is wrong, never the
// bare "could not be imported"; the bytes pick the reader, so the reason is
// the same under every name; the library stays as it was, and a batch run
// that met one ends with status 1. What was accepted before still is: a pack
// file whose pack title is damaged adds its items to an open pack, and one
// damaged item beside a good one is left out with its reason. A SoundFont
// bank of more samples than the program can hold says so.

#include "console/support/PackChunks.h"
#include "ConsoleFixture.h"
#include "Wav.h"
#include "application/root/DataModelRoot.h"
#include "application/support/ConverterScripts.h"
#include "application/support/ProgramWiring.h"
#include "support/ProgramScript.h"
#include "support/SineBank.h"
#include "wave-tools/WaveCodec.h"

#include <QDirIterator>
#include <QFileInfo>

#include <string>
#include <vector>

namespace {

using ConsoleTest::packChunk;

struct Item {
    const char *title; // null: no title chunk
    const char *type;  // null: no type chunk
    std::string bytes;
};

std::string blob(const Item &item, const std::string &behind = std::string())
{
    std::string body = packChunk("EUID", item.title ? item.title : "untitled");
    if (item.title)
        body += packChunk("ETIT", item.title);
    if (item.type)
        body += packChunk("EEXT", item.type);
    return packChunk("BLOB", body + packChunk("FBIN", item.bytes) + behind);
}

// A pack file: its header, the pack's entries, the items.
std::string packFile(const std::string &entries, const std::vector<std::string> &items)
{
    std::string out = packChunk("XPFH", "") + entries;
    for (const std::string &item : items)
        out += item;
    return out;
}

const Item kGood{"Groove", "sty", "the bytes of a style"};

std::string titled(const std::string &title) { return packChunk("ETIT", title); }

struct Case {
    const char *name;
    std::string bytes;
    // The reason of root-import-pack, and of pack-import-item (empty: the
    // item import takes the file).
    std::string reason;
    std::string itemReason;
};

std::vector<Case> damagedFiles()
{
    const std::string good = blob(kGood);
    const std::string cutWave = ConsoleTest::makeWav(2000).left(600).toStdString();
    const std::string packTitleMissing = "a damaged pack file: the pack has no title";
    const std::string dots = "a damaged pack file: no item of it can be imported (...sty: its entry in the pack file is "
                             "damaged: its title \"..\" can name no item)";
    return {
        {"pack-title-missing", packFile("", {good}), packTitleMissing, ""},
        {"pack-title-empty", packFile(titled(""), {good}), packTitleMissing, ""},
        {"pack-title-behind-a-zero-byte", packFile(titled(std::string("\0Pack", 5)), {good}), packTitleMissing, ""},
        {"header-alone", packFile("", {}), packTitleMissing, ""},
        {"pack-title-dots", packFile(titled(".."), {good}),
         "a damaged pack file: the pack's title \"..\" can name no pack", ""},
        {"pack-title-of-the-store", packFile(titled(".index"), {good}),
         "a damaged pack file: the pack's title \".index\" can name no pack", ""},
        {"pack-type-with-a-slash", packFile(titled("Pack") + packChunk("EEXT", "a/b"), {good}),
         "a damaged pack file: the pack's type \"a/b\" holds other characters than letters, digits and \".\"", ""},
        {"item-title-dots", packFile(titled("Pack"), {blob({"..", "sty", "x"})}), dots, dots},
        {"item-title-of-the-store", packFile(titled("Pack"), {blob({".index", "sty", "x"})}),
         "a damaged pack file: no item of it can be imported (.index.sty: its entry in the pack file is damaged: "
         "its title \".index\" can name no item)",
         "a damaged pack file: no item of it can be imported (.index.sty: its entry in the pack file is damaged: "
         "its title \".index\" can name no item)"},
        {"item-without-title", packFile(titled("Pack"), {blob({nullptr, "sty", "x"})}),
         "a damaged pack file: no item of it can be imported (.sty: its entry in the pack file is damaged: it has "
         "no title)",
         "a damaged pack file: no item of it can be imported (.sty: its entry in the pack file is damaged: it has "
         "no title)"},
        {"item-type-with-a-slash", packFile(titled("Pack"), {blob({"Groove", "st/y", "x"})}),
         "a damaged pack file: no item of it can be imported (Groove.st/y: its entry in the pack file is damaged: "
         "its type \"st/y\" holds other characters than letters, digits and \".\")",
         "a damaged pack file: no item of it can be imported (Groove.st/y: its entry in the pack file is damaged: "
         "its type \"st/y\" holds other characters than letters, digits and \".\")"},
        {"two-damaged-items", packFile(titled("Pack"), {blob({"..", "sty", "x"}), blob({nullptr, "sty", "y"})}),
         "a damaged pack file: no item of it can be imported (...sty: its entry in the pack file is damaged: its "
         "title \"..\" can name no item; and 1 more)",
         "a damaged pack file: no item of it can be imported (...sty: its entry in the pack file is damaged: its "
         "title \"..\" can name no item; and 1 more)"},
        {"item-a-cut-wave", packFile(titled("Pack"), {blob({"Kick", "wav", cutWave})}),
         "a damaged pack file: no item of it can be imported (Kick.wav: truncated WAV file)",
         "a damaged pack file: no item of it can be imported (Kick.wav: truncated WAV file)"},
        {"bytes-behind-the-last-chunk", packFile(titled("Pack"), {good}) + std::string(4, '\0'),
         "a damaged pack file: it ends in 4 bytes that hold no chunk: a chunk's head takes 8",
         "a damaged pack file: it ends in 4 bytes that hold no chunk: a chunk's head takes 8"},
        {"bytes-behind-an-item's-last-chunk", packFile(titled("Pack"), {blob(kGood, std::string(4, '\0'))}),
         "a damaged pack file: item 1 (\"Groove\") ends in 4 bytes that hold no chunk: a chunk's head takes 8",
         "a damaged pack file: item 1 (\"Groove\") ends in 4 bytes that hold no chunk: a chunk's head takes 8"},
        {"cut-inside-an-item", packFile(titled("Pack"), {good}).substr(0, 40), "truncated pack file",
         "truncated pack file"},
    };
}

// Every name a file is given: the bytes, not the name, pick the reader.
const char *const kSuffixes[] = {".ppf", ".sf2", ".wav", ".sty", ""};

class DamagedPackReason : public ConsoleTest::Console {
protected:
    DamagedPackReason()
    {
        WaveTools::installWaveCodec();
        Application::VsfFacade::startUp();
    }

    std::string last(const std::string &line)
    {
        const std::vector<std::string> printed = lines(line.c_str());
        return printed.empty() ? std::string() : printed.back();
    }

    ApplicationTest::ProgramWiring wiring;
    // Pack files are read ahead by the converter program, as the program's.
    ApplicationTest::ConverterInUse converter{QStringLiteral(VORCAST_EXECUTABLE)};
};

} // namespace

TEST_F(DamagedPackReason, EachImportRefusesTheFileNamingWhatIsWrongUnderEveryName)
{
    ASSERT_EQ(run("root-new-pack Into"), "done:root-new-pack Into\n");
    int number = 0;
    for (const Case &c : damagedFiles()) {
        for (const char *suffix : kSuffixes) {
            const std::string path = write(std::string(c.name) + std::to_string(number++) + suffix, c.bytes);
            SCOPED_TRACE(path);
            const unsigned long packs = facade.data.model.root->size();
            const QStringList before = stored();
            EXPECT_EQ(last("root-import-pack " + path), "failed:root-import-pack " + path + ": " + c.reason);
            EXPECT_EQ(facade.data.model.root->size(), packs);
            EXPECT_EQ(stored(), before);

            ASSERT_EQ(run("pack-open Into"), "done:pack-open Into\n");
            const std::string size = run("pack-size");
            const std::string item = last("pack-import-item " + path);
            if (c.itemReason.empty()) {
                // The pack's own entries are not read into an open pack.
                EXPECT_EQ(item, "done:pack-import-item " + path);
            } else {
                EXPECT_EQ(item, "failed:pack-import-item " + path + ": " + c.itemReason);
                EXPECT_EQ(run("pack-size"), size);
                EXPECT_EQ(stored(), before);
            }
            run("pack-close");
        }
    }
}

TEST_F(DamagedPackReason, ADamagedItemBesideAGoodOneIsLeftOutWithItsReason)
{
    const struct {
        const char *name;
        Item damaged;
        std::string warning;
    } cases[] = {
        {"dots", {"..", "sty", "x"}, "not imported: ...sty: its entry in the pack file is damaged: its title \"..\" can "
                                     "name no item"},
        {"untitled", {nullptr, "sty", "x"}, "not imported: .sty: its entry in the pack file is damaged: it has no title"},
        {"slashed-type", {"Fill", "st/y", "x"},
         "not imported: Fill.st/y: its entry in the pack file is damaged: its type \"st/y\" holds other characters "
         "than letters, digits and \".\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            write(std::string(c.name) + ".ppf", packFile(titled(c.name), {blob(c.damaged), blob(kGood)}));
        const std::vector<std::string> printed = lines(("root-import-pack " + path).c_str());
        ASSERT_EQ(printed.size(), 2u);
        EXPECT_EQ(printed[0], "warning:root-import-pack " + c.warning);
        EXPECT_EQ(printed[1], std::string("done:root-import-pack ") + c.name);
        ASSERT_EQ(run((std::string("pack-open ") + c.name).c_str()), std::string("done:pack-open ") + c.name + "\n");
        EXPECT_EQ(run("pack-size"), "1\n");
        run("pack-close");
    }
}

// A bank of one sample more than the 65,535 a bank's import can hold is
// refused saying so; one of 65,535 is imported.
TEST_F(DamagedPackReason, ABankOfMoreSamplesThanCanBeHeldSaysSo)
{
    ASSERT_EQ(run("root-new-pack Into"), "done:root-new-pack Into\n");
    for (const std::size_t samples : {std::size_t(65536), std::size_t(65535)}) {
        SCOPED_TRACE(samples);
        ImportersTest::Bank bank = ConsoleTest::sineBank("Many", 1);
        bank.samples.resize(samples, bank.samples.front());
        const std::string path = write("many" + std::to_string(samples) + ".sf2", bank.bytes());
        for (const std::string command : {"root-import-pack", "pack-import-item"}) {
            SCOPED_TRACE(command);
            if (command == "pack-import-item") {
                ASSERT_EQ(run("pack-open Into"), "done:pack-open Into\n");
            }
            const unsigned long packs = facade.data.model.root->size();
            const QStringList before = stored();
            const std::string printed = last(command + " " + path);
            if (samples > 65535) {
                EXPECT_EQ(printed, "failed:" + command + " " + path +
                                       ": the bank holds 65536 samples: at most 65535 can be imported");
                EXPECT_EQ(facade.data.model.root->size(), packs);
                EXPECT_EQ(stored(), before);
            } else {
                EXPECT_EQ(printed.rfind("done:" + command + " ", 0), 0u) << printed;
            }
            run("pack-close");
        }
    }
}

namespace {

class DamagedPackScript : public ConsoleTest::ProgramScript {
};

} // namespace

// Through the program itself: the refusal is the batch's last line, the run
// ends with status 1 and the library holds no pack; the whole file passes
// with status 0.
TEST_F(DamagedPackScript, ARefusedFileEndsTheRunWithStatusOne)
{
    std::vector<Case> cases = damagedFiles();
    cases.push_back({"whole", packFile(titled("Whole"), {blob(kGood)}), "", ""});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".ppf"));
        write(path, QByteArray(c.bytes.data(), int(c.bytes.size())));
        int status = -1;
        // The import's final line, then what the library holds.
        QStringList printed = runScript("root-import-pack " + path.toUtf8() + "\nroot-size\n", 120000, &status);
        // The prompt the end of the input leaves behind.
        if (!printed.isEmpty() && printed.last().startsWith(QStringLiteral("WoQ>")))
            printed.removeLast();
        ASSERT_GE(printed.size(), 2);
        const std::string imported = printed[printed.size() - 2].toStdString();
        if (c.reason.empty()) {
            EXPECT_EQ(imported, "done:root-import-pack Whole");
            EXPECT_EQ(printed.last(), "1");
            EXPECT_EQ(status, 0);
        } else {
            EXPECT_EQ(imported, "failed:root-import-pack " + path.toStdString() + ": " + c.reason);
            EXPECT_EQ(printed.last(), "0");
            EXPECT_EQ(status, 1);
        }
    }
}

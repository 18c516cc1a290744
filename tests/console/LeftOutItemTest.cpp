// An item of a pack file that holds an entry but no file bytes, file bytes
// but no entry, or nothing but its key is left out with a "warning:" line
// that names it and why, and counts among the items left out: beside a good
// item the pack is made of the good one; alone it makes no pack, and the
// file is refused naming the item. Stray bytes behind the last chunk of the
// file, or of an item, are damage on every road: refused by both import
// commands as the file cut short, while a pad of zero bytes is taken.

#include "console/support/PackChunks.h"
#include "ConsoleFixture.h"
#include "application/root/DataModelRoot.h"
#include "application/support/ConverterScripts.h"
#include "application/support/ProgramWiring.h"

#include <QDirIterator>

#include <string>
#include <vector>

namespace {

using ConsoleTest::packChunk;

std::string packFile(const std::string &title, const std::vector<std::string> &items)
{
    std::string out = packChunk("XPFH", "") + packChunk("ETIT", title);
    for (const std::string &item : items)
        out += item;
    return out;
}

const std::string kGood =
    packChunk("BLOB", packChunk("EUID", "g") + packChunk("ETIT", "Groove") + packChunk("EEXT", "sty") + packChunk("FBIN", "a style"));

struct Damaged {
    const char *name;
    std::string blob;
    // The item as the warning names it, and why it is left out.
    std::string left;
};

std::vector<Damaged> damagedItems()
{
    return {
        {"entry-without-bytes", packChunk("BLOB", packChunk("EUID", "f") + packChunk("ETIT", "Fill") + packChunk("EEXT", "sty")),
         "Fill.sty: its entry in the pack file is damaged: it holds no file bytes"},
        {"bytes-without-entry", packChunk("BLOB", packChunk("EUID", "f") + packChunk("FBIN", "a style")),
         "?: its entry in the pack file is damaged: it has no title"},
        {"key-alone", packChunk("BLOB", packChunk("EUID", "f")), "?: its entry in the pack file is damaged: it has no title"},
    };
}

class LeftOutItem : public ConsoleTest::Console {
protected:
    LeftOutItem() { Application::VsfFacade::startUp(); }

    ApplicationTest::ProgramWiring wiring;
    ApplicationTest::ConverterInUse converter{QStringLiteral(VORCAST_EXECUTABLE)};
};

} // namespace

TEST_F(LeftOutItem, BesideAGoodItemItIsLeftOutWithAWarning)
{
    for (const Damaged &c : damagedItems()) {
        SCOPED_TRACE(c.name);
        const std::string path = write(std::string(c.name) + ".ppf", packFile(c.name, {c.blob, kGood}));
        const std::vector<std::string> printed = lines(("root-import-pack " + path).c_str());
        ASSERT_EQ(printed.size(), 2u);
        EXPECT_EQ(printed[0], "warning:root-import-pack not imported: " + c.left);
        EXPECT_EQ(printed[1], std::string("done:root-import-pack ") + c.name);
        ASSERT_EQ(run((std::string("pack-open ") + c.name).c_str()), std::string("done:pack-open ") + c.name + "\n");
        EXPECT_EQ(run("pack-size"), "1\n");
        run("pack-close");

        // Into an open pack: the good item is added, the damaged one told.
        const std::string into = std::string("Into-") + c.name;
        ASSERT_EQ(run(("root-new-pack " + into).c_str()), "done:root-new-pack " + into + "\n");
        ASSERT_EQ(run(("pack-open " + into).c_str()), "done:pack-open " + into + "\n");
        EXPECT_EQ(lines(("pack-import-item " + path).c_str()),
                  (std::vector<std::string>{"warning:pack-import-item not imported: " + c.left,
                                            "done:pack-import-item " + path}));
        EXPECT_EQ(run("pack-size"), "1\n");
        run("pack-close");
    }
}

TEST_F(LeftOutItem, AloneItMakesNoPackAndTheFileIsRefusedNamingIt)
{
    ASSERT_EQ(run("root-new-pack Into"), "done:root-new-pack Into\n");
    for (const Damaged &c : damagedItems()) {
        SCOPED_TRACE(c.name);
        const std::string path = write(std::string(c.name) + "-alone.ppf", packFile(c.name, {c.blob}));
        const std::string reason = "a damaged pack file: no item of it can be imported (" + c.left + ")";
        const unsigned long packs = facade.data.model.root->size();
        const QStringList before = stored();
        EXPECT_EQ(lines(("root-import-pack " + path).c_str()),
                  std::vector<std::string>{"failed:root-import-pack " + path + ": " + reason});
        EXPECT_EQ(facade.data.model.root->size(), packs);
        EXPECT_EQ(stored(), before);

        ASSERT_EQ(run("pack-open Into"), "done:pack-open Into\n");
        EXPECT_EQ(lines(("pack-import-item " + path).c_str()),
                  std::vector<std::string>{"failed:pack-import-item " + path + ": " + reason});
        EXPECT_EQ(run("pack-size"), "0\n");
        EXPECT_EQ(stored(), before);
        run("pack-close");
    }
}

// Bytes behind the last chunk: a pad of zeros (fewer than four) is taken,
// anything else there is the file cut short, for the file as for an item.
TEST_F(LeftOutItem, StrayBytesBehindTheLastChunkAreRefusedAPadOfZerosIsTaken)
{
    const std::string good = packFile("Pack", {kGood});
    const std::string goodItem =
        packChunk("ETIT", "Groove") + packChunk("EEXT", "sty") + packChunk("FBIN", "a style");
    const struct {
        const char *name;
        std::string bytes;
        bool taken;
    } cases[] = {
        {"one-stray", good + "\x01", false},
        {"two-stray", good + "\x7f\x7f", false},
        {"three-stray", good + std::string("\0\0\x05", 3), false},
        {"one-zero", good + std::string(1, '\0'), true},
        {"three-zeros", good + std::string(3, '\0'), true},
        {"stray-in-an-item", packFile("Pack", {packChunk("BLOB", goodItem + "\x01\x02")}), false},
        {"zeros-in-an-item", packFile("Pack", {packChunk("BLOB", goodItem + std::string(2, '\0'))}), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(std::string(c.name) + ".ppf", c.bytes);
        const std::vector<std::string> printed = lines(("root-import-pack " + path).c_str());
        ASSERT_FALSE(printed.empty());
        if (c.taken) {
            EXPECT_EQ(printed, std::vector<std::string>{"done:root-import-pack Pack"});
            ASSERT_EQ(run("root-delete-pack Pack"), "done:root-delete-pack Pack\n");
        } else {
            EXPECT_EQ(printed, std::vector<std::string>{"failed:root-import-pack " + path + ": truncated pack file"});
        }
    }
}

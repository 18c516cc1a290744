// The store's line lists and tables: loading, writing only on change,
// prefixes, and a failed write kept in memory and reported.
#include "database/PropertyTree.h"

#include "MemoryBlob.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Database;
using DatabaseTest::MemoryBlob;

namespace {

std::vector<std::string> entries(const PropertyTreeList &list)
{
    std::vector<std::string> out{"stale"};
    list.childs(&out);
    return out;
}

TEST(PropertyTreeList, LoadsSkippingEmptyLinesAndSavesEveryLineEnded)
{
    MemoryBlob blob;
    blob.content = "a\n\nb";
    PropertyTreeList list(blob);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), entries(list));
    list.assign("c");
    EXPECT_EQ("a\nb\nc\n", blob.content);
}

TEST(PropertyTreeList, AssignsOnceAndWritesOnlyOnChange)
{
    MemoryBlob blob;
    blob.content = "a\n";
    PropertyTreeList list(blob);
    list.assign("a");
    EXPECT_EQ(0, blob.writes);
    list.erase("missing");
    EXPECT_EQ(0, blob.writes);
    list.assign("b").erase("a");
    EXPECT_EQ(2, blob.writes);
    EXPECT_EQ("b\n", blob.content);
    EXPECT_TRUE(list.query("b"));
    EXPECT_FALSE(list.query("a"));
}

TEST(PropertyTreeList, EmptyTextEmptiesTheListAndTheBlob)
{
    MemoryBlob blob;
    blob.content = "a\nb\n";
    PropertyTreeList list(blob);
    list.erase("");
    EXPECT_TRUE(entries(list).empty());
    EXPECT_EQ("", blob.content);
    EXPECT_EQ(1, blob.writes);
}

TEST(PropertyTreeList, OnlyTheEmptyPrefixListsEntries)
{
    MemoryBlob blob;
    blob.content = "a\n";
    PropertyTreeList list(blob);
    std::vector<std::string> out{"kept"};
    list.childs(&out, "a");
    EXPECT_EQ(std::vector<std::string>{"kept"}, out);
}

TEST(PropertyTreeList, WithoutReaderTheTreeIsInert)
{
    MemoryBlob blob("missing", false);
    PropertyTreeList list(blob);
    EXPECT_FALSE(list.load());
    list.assign("a").erase("");
    EXPECT_EQ(0, blob.writes);
    EXPECT_FALSE(list.save());
    EXPECT_FALSE(PropertyTreeList().load());
}

TEST(PropertyTreeList, FailedWriteKeepsMemoryAndReportsIt)
{
    MemoryBlob blob;
    blob.content = "a\n";
    PropertyTreeList list(blob);
    blob.failWrites = true;
    list.assign("b");
    EXPECT_TRUE(list.query("b"));
    EXPECT_EQ("a\n", blob.content);
    EXPECT_FALSE(list.save());
    blob.writable = false;
    EXPECT_FALSE(list.save());
}

TEST(PropertyTreeTable, SplitsAtTheFirstTabAndKeepsFurtherTabsInTheValue)
{
    MemoryBlob blob;
    blob.content = "k\tv1\tv2\nlonely\n";
    PropertyTreeTable table(blob);
    EXPECT_EQ("v1\tv2", table.query("k"));
    EXPECT_EQ("", table.query("lonely"));
    table.assign("k", "w\tx");
    EXPECT_EQ("k\tw\tx\nlonely\t\n", blob.content);
    PropertyTreeTable reread(blob);
    EXPECT_EQ("w\tx", reread.query("k"));
}

TEST(PropertyTreeTable, EmptyKeyIsWrittenAsTheValueAlone)
{
    MemoryBlob blob;
    PropertyTreeTable table(blob);
    table.assign("", "orphan");
    EXPECT_EQ("orphan\n", blob.content);
    PropertyTreeTable reread(blob);
    std::vector<std::string> keys;
    reread.childs(&keys);
    EXPECT_EQ(std::vector<std::string>{"orphan"}, keys);
    EXPECT_EQ("", reread.query("orphan"));
}

TEST(PropertyTreeTable, ValueWithLineFeedComesBackAsTwoPairs)
{
    MemoryBlob blob;
    PropertyTreeTable table(blob);
    table.assign("k", std::string("a\nb\0c", 5));
    EXPECT_EQ("k\ta\nb\n", blob.content);
    PropertyTreeTable reread(blob);
    std::vector<std::string> keys;
    reread.childs(&keys);
    EXPECT_EQ((std::vector<std::string>{"k", "b"}), keys);
}

TEST(PropertyTreeTable, PrefixSelectsKeysBelowIt)
{
    MemoryBlob blob;
    blob.content = "a\t1\na/b\t2\nab/c\t3\na/b/c\t4\n";
    PropertyTreeTable table(blob);
    std::vector<std::string> keys{"first"};
    table.childs(&keys, "a");
    EXPECT_EQ((std::vector<std::string>{"first", "a/b", "a/b/c"}), keys);
}

TEST(PropertyTreeTable, QueryLeavesTheValueWhenTheKeyIsMissing)
{
    MemoryBlob blob;
    blob.content = "k\tv\nk\tsecond\n";
    PropertyTreeTable table(blob);
    std::string value = "untouched";
    EXPECT_EQ("untouched", *table.query("x", &value));
    EXPECT_EQ("v", *table.query("k", &value));
    table.erase("k");
    EXPECT_EQ("second", table.query("k"));
}

// The value a key answers is its first pair's after any run of changes, made
// through the tree or through a copy of it (the copies share their pairs),
// and after the pairs are read again: as a walk of the pairs finds it.
TEST(PropertyTreeTable, LookupsFollowEveryChangeOfThePairsAndOfTheirCopies)
{
    MemoryBlob blob;
    blob.content = "a\t1\nb\t2\na\tduplicate\nc\t3\n";
    PropertyTreeTable table(blob);
    PropertyTreeTable copy = table;
    std::vector<std::pair<std::string, std::string>> model{{"a", "1"}, {"b", "2"}, {"a", "duplicate"}, {"c", "3"}};
    const auto answer = [&model](const std::string &key) {
        for (const auto &pair : model)
            if (pair.first == key)
                return pair.second;
        return std::string();
    };
    struct Step {
        const char *what;
        bool throughCopy;
        std::function<void(PropertyTreeTable &)> change;
        std::function<void()> modelled;
    };
    const auto erased = [&model](const std::string &key) {
        for (auto it = model.begin(); it != model.end(); ++it)
            if (it->first == key) {
                model.erase(it);
                return;
            }
    };
    const Step steps[] = {
        {"a key added", false, [](PropertyTreeTable &t) { t.assign("d", "4"); }, [&] { model.emplace_back("d", "4"); }},
        {"a value changed through the copy", true, [](PropertyTreeTable &t) { t.assign("b", "two"); },
         [&] { model[1].second = "two"; }},
        {"the first of two pairs erased", false, [](PropertyTreeTable &t) { t.erase("a"); }, [&] { erased("a"); }},
        {"a key added through the copy after an erase", true, [](PropertyTreeTable &t) { t.assign("e", "5"); },
         [&] { model.emplace_back("e", "5"); }},
        {"a middle key erased through the copy", true, [](PropertyTreeTable &t) { t.erase("c"); },
         [&] { erased("c"); }},
        {"an erased key added again", false, [](PropertyTreeTable &t) { t.assign("c", "again"); },
         [&] { model.emplace_back("c", "again"); }},
        {"everything erased", false, [](PropertyTreeTable &t) { t.erase(""); }, [&] { model.clear(); }},
        {"a key added to the empty table", true, [](PropertyTreeTable &t) { t.assign("f", "6"); },
         [&] { model.emplace_back("f", "6"); }},
        {"the pairs read again", false, [](PropertyTreeTable &t) { t.load(); }, [] {}},
    };
    for (const Step &step : steps) {
        step.change(step.throughCopy ? copy : table);
        step.modelled();
        for (const char *key : {"a", "b", "c", "d", "e", "f", "x"}) {
            EXPECT_EQ(answer(key), table.query(key)) << step.what << ": " << key;
            EXPECT_EQ(answer(key), copy.query(key)) << step.what << ": " << key << " (copy)";
        }
    }
}

} // namespace

namespace {

// The text kept between writes gives the bytes a write of every pair gives,
// after each kind of change and through a copy, and the layout mark moves
// exactly when a pair is taken out or the pairs are read again.
TEST(PropertyTreeTable, WritesTheLinesOfEveryPairAfterEachChangeAndMarksEachTakingOut)
{
    MemoryBlob blob;
    blob.content = "P\tpack\na\t1\nb\t2\n";
    PropertyTreeTable table(blob);
    PropertyTreeTable copy = table;
    struct Step {
        const char *what;
        std::function<void()> change;
        const char *written;
        bool relaid; // a pair taken out or the pairs read again
    };
    const Step steps[] = {
        {"a pair added", [&] { table.assign("c", "3"); }, "P\tpack\na\t1\nb\t2\nc\t3\n", false},
        {"two added in a batch",
         [&] {
             table.openBatch();
             table.assign("d", "4");
             copy.assign("e", "5\0hidden");
             table.closeBatch();
         },
         "P\tpack\na\t1\nb\t2\nc\t3\nd\t4\ne\t5\n", false},
        {"the first changed in place", [&] { table.assign("P", "pack, later"); },
         "P\tpack, later\na\t1\nb\t2\nc\t3\nd\t4\ne\t5\n", false},
        {"one added after the change", [&] { copy.assign("f", "6"); },
         "P\tpack, later\na\t1\nb\t2\nc\t3\nd\t4\ne\t5\nf\t6\n", false},
        {"a middle pair erased through the copy", [&] { copy.erase("c"); },
         "P\tpack, later\na\t1\nb\t2\nd\t4\ne\t5\nf\t6\n", true},
        {"one added after the erase", [&] { table.assign("g", "7"); },
         "P\tpack, later\na\t1\nb\t2\nd\t4\ne\t5\nf\t6\ng\t7\n", false},
        {"an empty key's value", [&] { table.assign("", "bare"); },
         "P\tpack, later\na\t1\nb\t2\nd\t4\ne\t5\nf\t6\ng\t7\nbare\n", false},
        {"read again", [&] { table.load(); }, "P\tpack, later\na\t1\nb\t2\nd\t4\ne\t5\nf\t6\ng\t7\nbare\n",
         true},
        {"one added after the reading", [&] { table.assign("h", "8"); },
         // The bare value read back is a key of its own.
         "P\tpack, later\na\t1\nb\t2\nd\t4\ne\t5\nf\t6\ng\t7\nbare\t\nh\t8\n", false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const std::uint64_t before = table.layout();
        const std::size_t rows = table.size();
        step.change();
        EXPECT_EQ(blob.content, step.written);
        EXPECT_EQ(table.layout() != before, step.relaid);
        if (!step.relaid) {
            // The pairs beyond those there before are the ones added.
            std::vector<std::string> added;
            table.keysAfter(rows, &added);
            EXPECT_EQ(added.size(), table.size() - rows);
        }
    }
}

TEST(PropertyTreeList, ReplaceWritesTheNewListOnce)
{
    MemoryBlob blob;
    blob.content = "a\nb\n";
    PropertyTreeList list(blob);
    list.replace({"c", "a", "c"});
    EXPECT_EQ(1, blob.writes);
    EXPECT_EQ("c\na\n", blob.content);
}

} // namespace

namespace {

TEST(PropertyTreeTable, BatchWritesOnceWhenTheLastBatchCloses)
{
    MemoryBlob blob;
    PropertyTreeTable table(blob);
    table.openBatch();
    table.openBatch();
    table.assign("a", "1").assign("b", "2").erase("a");
    table.closeBatch();
    EXPECT_EQ(0, blob.writes);
    table.closeBatch();
    EXPECT_EQ(1, blob.writes);
    EXPECT_EQ("b\t2\n", blob.content);
    table.openBatch();
    table.closeBatch();
    EXPECT_EQ(1, blob.writes);
}

} // namespace

namespace {

// A stream buffer that hands out the first bytes of a text and then fails
// as a disk read error would.
class BrokenBuffer : public std::streambuf {
public:
    BrokenBuffer(std::string text, std::size_t good) : text_(std::move(text).substr(0, good))
    {
        setg(&text_[0], &text_[0], &text_[0] + text_.size());
    }

protected:
    int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
    std::string text_;
};

class BrokenStream : public std::istream {
public:
    BrokenStream(const std::string &text, std::size_t good) : std::istream(nullptr), buffer_(text, good)
    {
        rdbuf(&buffer_);
    }

private:
    BrokenBuffer buffer_;
};

// A blob whose reader fails part-way while `broken` is set.
class FlakyBlob : public MemoryBlob {
public:
    std::shared_ptr<std::istream> reader() const override
    {
        if (broken)
            return std::make_shared<BrokenStream>(content, 4);
        return MemoryBlob::reader();
    }
    bool broken = true;
};

} // namespace

// A tree read only in part never writes that part over the whole file: it
// stays read-only until a load succeeds.
TEST(PropertyTrees, PartialLoadNeverOverwritesTheWholeBlob)
{
    FlakyBlob listBlob;
    listBlob.content = "a\nb\nc\nd\n";
    PropertyTreeList list(listBlob);
    EXPECT_FALSE(list.query("c"));
    list.assign("e").erase("a");
    EXPECT_FALSE(list.save());
    EXPECT_TRUE(list.failed());
    EXPECT_EQ(0, listBlob.writes);
    EXPECT_EQ("a\nb\nc\nd\n", listBlob.content);

    FlakyBlob tableBlob;
    tableBlob.content = "k1\tv1\nk2\tv2\nk3\tv3\n";
    PropertyTreeTable table(tableBlob);
    table.assign("k4", "v4");
    table.openBatch();
    table.erase("k1");
    EXPECT_FALSE(table.closeBatch());
    EXPECT_EQ(0, tableBlob.writes);
    EXPECT_EQ("k1\tv1\nk2\tv2\nk3\tv3\n", tableBlob.content);

    // Once the blob reads whole again, changes are written.
    listBlob.broken = false;
    ASSERT_TRUE(list.load());
    EXPECT_FALSE(list.failed());
    list.assign("e");
    EXPECT_EQ("a\nb\nc\nd\ne\n", listBlob.content);
    tableBlob.broken = false;
    ASSERT_TRUE(table.load());
    table.erase("k1");
    EXPECT_EQ("k2\tv2\nk3\tv3\n", tableBlob.content);
}

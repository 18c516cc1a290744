// The clipboard as a store: tags travel in the format text, changes wait
// until commit, and without a system clipboard a board in memory holds them.
#include "application/clipboard/Clipboard.h"

#include "database/Manipulator.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using Application::Clipboard;
namespace Key = Application::Detail::Clipboard;

namespace {

std::string clipboardReadAll(const std::shared_ptr<Database::IBlob> &item)
{
    if (!item)
        return "<none>";
    const auto in = item->reader();
    return std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>());
}

void write(const std::shared_ptr<Database::IBlob> &item, const std::string &bytes)
{
    ASSERT_NE(item, nullptr);
    *item->writer() << bytes;
}

std::vector<std::string> rootKeys(const Clipboard &clipboard)
{
    std::vector<std::string> keys;
    clipboard.query("")->ownership().childs(&keys);
    return keys;
}

} // namespace

TEST(ClipboardKey, PlainValuesKeepTheExactForm)
{
    Database::Tag tag("Grand Piano", "vce", "", "");
    EXPECT_EQ(Key::toKey(tag), "application/x-woq-blob; type=\"vce\"; name=\"Grand Piano\"");
    tag.text4 = "Cut";
    EXPECT_EQ(Key::toKey(tag), "application/x-woq-blob; type=\"vce\"; name=\"Grand Piano\"; tags=\"Cut\"");
    EXPECT_EQ(Key::toKey(Database::Tag("", "vce", "", "")), "");
    EXPECT_EQ(Key::toKey(Database::Tag("x", "", "", "")), "");
}

// Titles that the plain form could not carry come back exactly.
TEST(ClipboardKey, AwkwardValuesRoundTrip)
{
    const char *titles[] = {"A", "a;b", "x=y=z", "\"quoted\"", "100%", "%41", " lead", "trail\t", "  ", "=;\"%",
                            "Stra\303\237e", "semi;colon; and = more"};
    for (const char *title : titles) {
        const Database::Tag tag(title, "vce", "", "a;b=c");
        Database::Tag back;
        Key::fromKey(Key::toKey(tag), &back);
        EXPECT_EQ(back.title, title) << Key::toKey(tag);
        EXPECT_EQ(back.type, "vce");
        EXPECT_EQ(back.text4, "a;b=c");
    }
}

TEST(ClipboardKey, ReadingIgnoresOrderUnknownNamesAndForeignTypes)
{
    Database::Tag tag;
    Key::fromKey("application/x-woq-blob; name=\"N\"; tags=\"T\"; other=\"o\"; type=\"vce\"", &tag);
    EXPECT_EQ(tag.title, "N");
    EXPECT_EQ(tag.type, "vce");
    EXPECT_EQ(tag.text4, "T");
    Key::fromKey("application/x-woq-blob; name=\"first\"; name=\"second\"", &tag);
    EXPECT_EQ(tag.title, "second");
    Key::fromKey("application/x-woq-blob", &tag);
    EXPECT_FALSE(static_cast<bool>(tag));
    Key::fromKey("text/plain; name=\"N\"", &tag);
    EXPECT_FALSE(static_cast<bool>(tag));
}

// Another program's key may percent-encode any byte; only the codes the
// program writes itself are decoded, so a name read from the clipboard is
// text and is copied again unchanged.
TEST(ClipboardKey, CodesOutsideAsciiStayEncoded)
{
    struct Case {
        const char *key;
        const char *title;
    } cases[] = {
        {"application/x-woq-blob; type=\"wav\"; name=\"%a3Bb%3Dc\"", "%a3Bb=c"},
        {"application/x-woq-blob; type=\"wav\"; name=\"%C3%9F%41\"", "%C3%9FA"},
        {"application/x-woq-blob; type=\"wav\"; name=\"%7f%7E%80\"", "\x7f~%80"},
    };
    for (const Case &c : cases) {
        Database::Tag tag;
        Key::fromKey(c.key, &tag);
        EXPECT_EQ(tag.title, c.title) << c.key;
        Database::Tag back;
        Key::fromKey(Key::toKey(tag), &back);
        EXPECT_EQ(back.title, tag.title) << Key::toKey(tag);
    }
}

// Console mode: no system clipboard, yet what is committed can be pasted.
TEST(ClipboardStore, CommittedItemsStayOnTheBoardInMemory)
{
    Clipboard clipboard(nullptr);
    EXPECT_EQ(clipboard.query(""), clipboard.query(""));
    EXPECT_EQ(clipboard.insert("pack", Database::Tag("x", "vce", "", "")), nullptr);
    EXPECT_FALSE(Clipboard::isOwn(clipboard));

    const auto piano = clipboard.insert("", Database::Tag("Piano", "vce", "", ""));
    write(piano, "bytes-1");
    EXPECT_EQ(clipboardReadAll(clipboard.query(piano->key())), "bytes-1");
    EXPECT_TRUE(Clipboard::isOwn(clipboard));
    clipboard.commit();
    EXPECT_EQ(clipboardReadAll(clipboard.query(piano->key())), "bytes-1");
    EXPECT_TRUE(Clipboard::isOwn(clipboard));

    // Every paste finds it again; a vacuum drops only what is pending.
    clipboard.vacuum();
    EXPECT_EQ(clipboardReadAll(clipboard.query(piano->key())), "bytes-1");
    Database::Tag tag;
    clipboard.query(piano->key())->tag(&tag);
    EXPECT_EQ(tag.title, "Piano");
}

TEST(ClipboardStore, EqualTagsGetKeysOfTheirOwn)
{
    Clipboard clipboard(nullptr);
    const auto first = clipboard.insert("", Database::Tag("Same", "vce", "", ""));
    const auto second = clipboard.insert("", Database::Tag("Same", "vce", "", ""));
    write(first, "one");
    write(second, "two");
    EXPECT_NE(first->key(), second->key());
    clipboard.commit();
    const auto third = clipboard.insert("", Database::Tag("Same", "vce", "", ""));
    write(third, "three");
    clipboard.commit();
    std::vector<std::string> contents;
    for (const std::string &key : rootKeys(clipboard)) {
        Database::Tag tag;
        const auto item = clipboard.query(key);
        item->tag(&tag);
        EXPECT_EQ(tag.title, "Same");
        contents.push_back(clipboardReadAll(item));
    }
    EXPECT_EQ(contents, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(ClipboardStore, ErasedFormatsLeaveAtTheNextCommitAndOthersStay)
{
    Clipboard clipboard(nullptr);
    write(clipboard.insert("", Database::Tag("Keep", "vce", "", "")), "k");
    write(clipboard.insert("", Database::Tag("Drop", "vce", "", "")), "d");
    clipboard.commit();
    const std::string drop = Key::toKey(Database::Tag("Drop", "vce", "", ""));
    clipboard.erase(drop);
    EXPECT_EQ(clipboard.query(drop), nullptr);
    clipboard.commit();
    const std::vector<std::string> keys = rootKeys(clipboard);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(clipboardReadAll(clipboard.query(keys.front())), "k");

    // The facade's purge at the end empties it.
    Database::Manipulator::purge(clipboard, [](Database::IStorage &store) { Database::Manipulator::clear(store); });
    EXPECT_TRUE(rootKeys(clipboard).empty());
    EXPECT_FALSE(Clipboard::isOwn(clipboard));
}

// How an entry of the application clipboard is recognised as an element of
// a voice and traced back to the element a cut took it from.
#include "application/voice-model/ElementClipboard.h"
#include "support/PackTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Application;

TEST(ElementClipboard, EntriesAreTitledAndTypedElements)
{
    EXPECT_EQ(Voice::Clipboard::mimeSubType(), "uvf.unkonwn.element");
    EXPECT_EQ(Voice::Clipboard::cutTag<unsigned long>(3), "Cut:3");
    EXPECT_EQ(Voice::Clipboard::cutTag<unsigned long>(127), "Cut:127");
    PackTest::MemoryClipboard store;
    struct Case {
        const char *title;
        const char *type;
        bool own;
    };
    const Case cases[] = {
        {"Element 1", "uvf.unkonwn.element", true},
        {"", "uvf.unkonwn.element", false},
        {"Element 1", "uvf.unknown.element", false},
        {"Element 1", "uvf.unkonwn.element.x", false},
        {"Element 1", "mid", false},
    };
    for (const Case &c : cases) {
        const auto entry = store.insert("", Database::Tag(c.title, c.type, "", ""));
        EXPECT_EQ(Voice::Clipboard::isOwn(entry), c.own) << c.title << " " << c.type;
    }
    EXPECT_FALSE(Voice::Clipboard::isOwn(nullptr));
}

TEST(ElementClipboard, OnlyACutMarkFollowedByDigitsNamesAnElement)
{
    PackTest::MemoryClipboard store;
    const unsigned long none = 99;
    struct Case {
        const char *title;
        const char *mark;
        unsigned long index;
    };
    const Case cases[] = {
        {"E", "Cut:0", 0},     {"E", "Cut:3", 3},   {"E", "Cut:12a", 12}, {"E", "x Cut:7", 7},
        {"E", "", none},       {"E", "Cut:", none}, {"E", "Cut:a12", none}, {"E", "Cut: 4", none},
        {"E", "cut:4", none},  {"", "Cut:4", none},
    };
    for (const Case &c : cases) {
        const auto entry = store.insert("", Database::Tag(c.title, "uvf.unkonwn.element", "", c.mark));
        EXPECT_EQ(Voice::Clipboard::toCutIndex<unsigned long>(entry, none), c.index) << c.title << " " << c.mark;
    }
    EXPECT_EQ(Voice::Clipboard::toCutIndex<unsigned long>(nullptr, none), none);
}

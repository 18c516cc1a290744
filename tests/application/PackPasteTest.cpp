// Pasting clipboard entries into the open pack: moves, copies, cuts from
// other packs, entries that are not ours, and the voice numbers pasted
// voices get.

#include "application/support/PackTestSupport.h"

#include "application/pack/VoiceNumbers.h"

namespace {

using namespace PackTest;
namespace ContentId = Application::ContentId;
using Command = DataModelPack::Command;
using Application::VsfFacade::VoiceNumber;

DataModelPack::SelectionType packPasteSelection(const DataModelPack &model, std::vector<std::uint64_t> rows)
{
    DataModelPack::SelectionType out;
    out.model = &model;
    out.rows = std::move(rows);
    return out;
}

class PackPaste : public PackFixture {
protected:
    void paste() { model->command<Command::Paste>()(); }
    VoiceKindAs voices{VSF::VOICE_TYPE_UNIVERSAL, ContentId::VOICE};
};

TEST_F(PackPaste, ACutOfThisPackMovesItsRowsToTheEnd)
{
    const std::string pack = newPack("Mine");
    for (const char *title : {"A", "B", "C", "D"})
        put(pack, title, title);
    open(pack);
    model->command<Command::Cut>()(packPasteSelection(*model, {2, 0}));
    paste();
    EXPECT_EQ(titles(), (std::vector<std::string>{"B", "D", "C", "A"}));
    EXPECT_EQ(packTitles(pack), titles());
    EXPECT_EQ(clipEntries().size(), 2u);
}

TEST_F(PackPaste, ACopyOfThisPackDuplicatesWithSerials)
{
    const std::string pack = newPack("Mine");
    put(pack, "Piano", "p");
    put(pack, "Organ", "o");
    open(pack);
    model->command<Command::Copy>()(packPasteSelection(*model, {0, 1, 0}));
    paste();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Piano", "Organ", "Piano 001", "Organ 001", "Piano 002"}));
    EXPECT_EQ(contentOfTitle(pack, "Piano 002"), "p");
}

TEST_F(PackPaste, ACutFromAnotherPackMovesOnce)
{
    const std::string other = newPack("Other");
    put(other, "Loop", "l", "mid");
    put(other, "Stay", "s", "mid");
    const std::string mine = newPack("Mine");
    open(other);
    model->command<Command::Cut>()(packPasteSelection(*model, {0}));
    open(mine);
    paste();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Loop"}));
    EXPECT_EQ(packTitles(other), (std::vector<std::string>{"Stay"}));

    VoiceTest::QtMessages messages;
    paste();
    EXPECT_TRUE(messages.has(QtWarningMsg, "ignored:"));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Loop"}));
}

TEST_F(PackPaste, ACopyAndACutTogetherPasteByCopyingAndEraseOnlyTheCut)
{
    const std::string other = newPack("Other");
    const std::string copied = put(other, "Copied", "c", "mid");
    const std::string cut = put(other, "Cut", "x", "mid");
    const std::string mine = newPack("Mine");
    clipPut("Copied", "local.key", "", copied);
    clipPut("Cut", "local.key", "Cut", cut);
    open(mine);
    paste();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Copied", "Cut"}));
    EXPECT_EQ(packTitles(other), (std::vector<std::string>{"Copied"}));
}

TEST_F(PackPaste, EntriesThatAreNotOurPackItemsAreIgnoredAndEraseNothing)
{
    const std::string other = newPack("Other");
    const std::string item = put(other, "Item", "i", "mid");
    const std::string mine = newPack("Mine");
    struct Case {
        const char *what;
        std::string type;
        std::string bytes;
        bool logged;
    };
    const Case cases[] = {
        {"type in other case", "Local.Key", item, false},
        {"type with more after it", "local.keys", item, false},
        {"no pack part", "local.key", "Item", true},
        {"pack not in the library", "local.key", "Elsewhere/Item", true},
        {"item not in the pack", "local.key", other + "/Gone", true},
        {"path outside the store", "local.key", "../" + item, true},
        {"another program's text", "local.key", "https://example.org/page", true},
        {"a long text", "local.key", other + "/" + std::string(100000, 'x'), true},
    };
    for (const Case &c : cases) {
        clipClear();
        clipPut("Item", c.type, "Cut", c.bytes);
        open(mine);
        VoiceTest::QtMessages messages;
        paste();
        EXPECT_EQ(model->size(), 0u) << c.what;
        EXPECT_EQ(messages.has(QtWarningMsg, "ignored:"), c.logged) << c.what;
        EXPECT_TRUE(store->query(item)) << c.what;
    }
}

TEST_F(PackPaste, VoicesNeedThePacksLsbOtherKindsDoNot)
{
    const std::string other = newPack("Other", 4);
    putVoice(other, "Voice", 63, 4, 0);
    put(other, "Style", "s", "sty");
    const std::string mine = newPack("Mine");
    open(other);
    model->command<Command::Cut>()(packPasteSelection(*model, {0, 1}));
    open(mine);
    VoiceTest::QtMessages messages;
    paste();
    EXPECT_TRUE(messages.has(QtCriticalMsg, "failed:"));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Style"}));
    // The cut voice that did not arrive stays where it was.
    EXPECT_EQ(packTitles(other), (std::vector<std::string>{"Voice"}));
}

// Pasted voices keep their MSB, take the pack's LSB and a free program
// number of their MSB.
TEST_F(PackPaste, PastedVoicesGetThePacksLsbAndAFreeProgramNumber)
{
    struct Voice {
        int msb, lsb, pcn;
    };
    struct Case {
        const char *what;
        std::vector<Voice> present; // in the pack of LSB 2
        std::vector<Voice> pasted;
        std::vector<Voice> expected; // the pasted ones, in order; msb -1: not added
    };
    std::vector<Voice> full62;
    for (int pcn = 0; pcn < 128; ++pcn)
        full62.push_back({62, 2, pcn});
    const std::vector<Case> cases = {
        {"taken slot gives the lowest free", {{63, 2, 0}, {63, 2, 1}, {63, 2, 2}, {63, 2, 3}, {63, 2, 4}},
         {{63, 7, 0}}, {{63, 2, 5}}},
        {"free slot is kept", {{63, 2, 0}}, {{63, 9, 6}}, {{63, 2, 6}}},
        {"two pasted with one number", {}, {{63, 1, 5}, {63, 1, 5}}, {{63, 2, 5}, {63, 2, 0}}},
        {"another LSB takes no slot", {{63, 3, 5}}, {{63, 2, 5}}, {{63, 2, 5}}},
        {"a full MSB takes no more", full62, {{62, 5, 0}, {63, 5, 0}}, {{-1, 0, 0}, {63, 2, 0}}},
    };
    const std::string source = newPack("Source", 9);
    for (const Case &c : cases) {
        const std::string pack = newPack(c.what, 2);
        for (std::size_t i = 0; i < c.present.size(); ++i)
            putVoice(pack, "present" + std::to_string(i), c.present[i].msb, c.present[i].lsb, c.present[i].pcn);
        clipClear();
        std::vector<std::string> titlesPasted;
        for (std::size_t i = 0; i < c.pasted.size(); ++i) {
            const std::string title = std::string("pasted") + char('a' + i);
            const std::string key = putVoice(source, title, c.pasted[i].msb, c.pasted[i].lsb, c.pasted[i].pcn);
            clipPut(title, "local.key", "", key);
            titlesPasted.push_back(title);
        }
        open(pack);
        paste();
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const std::string key = keyOfTitle(pack, titlesPasted[i]);
            if (c.expected[i].msb < 0) {
                EXPECT_TRUE(key.empty()) << c.what;
                continue;
            }
            ASSERT_FALSE(key.empty()) << c.what << " " << titlesPasted[i];
            const VoiceNumber want{static_cast<std::uint8_t>(c.expected[i].msb),
                                   static_cast<std::uint8_t>(c.expected[i].lsb),
                                   static_cast<std::uint8_t>(c.expected[i].pcn)};
            EXPECT_EQ(numbersOf(key), want) << c.what << " " << titlesPasted[i];
        }
    }
}

TEST_F(PackPaste, AVoiceOfAnUnknownTypeIsNotRewritten)
{
    const std::string other = newPack("Other", 1);
    const std::string key = putVoice(other, "Voice", 63, 1, 0);
    const std::string mine = newPack("Mine", 2);
    clipPut("Voice", "local.key", "", key);
    Application::VoiceTraits::unregisterClass(typeid(VsfTest::VOICEDATA_TEST));
    open(mine);
    VoiceTest::QtMessages messages;
    paste();
    EXPECT_TRUE(messages.has(QtCriticalMsg, "failed:"));
    EXPECT_EQ(model->size(), 0u);
}

TEST(PackBankMap, AssignAndTheLaterVoiceOfASlot)
{
    Application::BankSlotMap map;
    Application::ToBankMap::assign(map, VoiceNumber{60, 0, 130}, "Pack/a");
    ASSERT_EQ(map.count(60), 1u);
    EXPECT_EQ(map[60].size(), 128u);
    for (const std::string &slot : map[60])
        EXPECT_TRUE(slot.empty());
    Application::ToBankMap::assign(map, VoiceNumber{63, 2, 5}, "Pack/first");
    Application::ToBankMap::assign(map, VoiceNumber{63, 2, 5}, "Pack/later");
    EXPECT_EQ(map[63][5], "Pack/later");
}

} // namespace

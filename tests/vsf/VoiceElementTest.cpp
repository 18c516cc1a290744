// The voice element: record, banks, blocks, the "voiceElement" element and
// the element's instrument record.

#include <gtest/gtest.h>

#include <sstream>

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/support/TreeHelpers.h"

using namespace VSF;
using namespace VsfTest;

namespace {

std::string Bin(VOICE_ELEMENT &element, unsigned start = 0)
{
    std::ostringstream out;
    element.SetPackagedTableNumber(start);
    const unsigned written = element.MakeBin(out, Setting());
    const unsigned assigned = element.GetAssignedPackagedTableNumber();
    EXPECT_EQ(written, out.str().size());
    element.SetPackagedTableNumber(start);
    EXPECT_EQ(element.GetBinByteSize(Setting()), written);
    EXPECT_EQ(element.GetAssignedPackagedTableNumber(), assigned);
    return out.str();
}

}  // namespace

TEST(VoiceElement, NewElementHasEveryDefaultBlockAndNoBank)
{
    VOICE_ELEMENT_TEST element;
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS)
        EXPECT_TRUE(element.Composition().HasBlock(kind));
    for (unsigned i = 0; i < VOICE_ELEMENT::BANK_SLOTS; ++i)
        EXPECT_FALSE(element.HasElementBank(i));
    EXPECT_TRUE(element.GetData().elementEnable);
    EXPECT_EQ(element.GetData().noteLimitHi, 127);
    EXPECT_EQ(element.GetData().velocityLimitLo, 1);
}

TEST(VoiceElement, BankNumberingAndAccess)
{
    RecordingMessenger messenger;
    VOICE_ELEMENT_TEST element;
    EXPECT_TRUE(element.CreateElementBank(0u));
    EXPECT_TRUE(element.CreateElementBank(1u));
    EXPECT_FALSE(element.CreateElementBank(1u));
    EXPECT_FALSE(element.CreateElementBank(255u));
    EXPECT_EQ(element.CreateElementBank(), 2u);
    EXPECT_EQ(element.GetpElmBnk(2)->GetData().number, 2u);

    EXPECT_NE(element.GetpElmBnk(7), nullptr);  // created
    EXPECT_TRUE(element.HasElementBank(7));
    const VOICE_ELEMENT_TEST &constant = element;
    EXPECT_NO_THROW(constant.GetpElmBnk(254 - 247));
    try {
        constant.GetpElmBnk(8);
        FAIL();
    } catch (ERRCODE code) {
        EXPECT_EQ(code, NOT_EXIST);
    }
    EXPECT_TRUE(messenger.has(4, 0x10800, "Not exist."));
    for (unsigned index : {255u, 1000u}) {
        try {
            element.GetpElmBnk(index);
            FAIL();
        } catch (ERRCODE code) {
            EXPECT_EQ(code, MAX_INDEX_OVER);
        }
    }
    EXPECT_TRUE(messenger.has(4, 0x10800, "Max index over."));

    for (unsigned i = 0; i < VOICE_ELEMENT::BANK_SLOTS; ++i)
        element.CreateElementBank(i);
    messenger.clear();
    EXPECT_THROW(element.CreateElementBank(), ERRCODE);
    EXPECT_TRUE(messenger.has(4, 0x10800, "Max count over."));
}

TEST(VoiceElement, BankBlocksQuietlyIgnoreMissingBanks)
{
    RecordingMessenger messenger;
    VOICE_ELEMENT_TEST element;
    EXPECT_FALSE(element.CreateBankAmpBlock(300));
    EXPECT_FALSE(element.CreateBankAmpBlock(4));
    element.DeleteBankAmpBlock(4);
    EXPECT_TRUE(messenger.messages().empty());
    element.CreateElementBank(4u);
    EXPECT_TRUE(element.CreateBankAmpBlock(4));
    EXPECT_FALSE(element.CreateBankAmpBlock(4));
    element.DeleteBankAmpBlock(4);
    EXPECT_FALSE(element.GetpElmBnk(4)->Composition().HasBlock(BLOCK_KIND::AMP));
}

TEST(VoiceElement, ReadsItsElement)
{
    RecordingMessenger messenger;
    VOICE_ELEMENT_TEST element;
    ASSERT_TRUE(ReadNode(element,
                         "<voiceElement number=\"70000\"><name>Lead</name><volume>  -6.0dB</volume>"
                         "<pan>-0.5</pan><noteShift>-3</noteShift><noteLimitHi>G8</noteLimitHi>"
                         "<velocityLimitHi>300</velocityLimitHi><filterBankEnable>ON</filterBankEnable>"
                         "<elementEnable>OFF</elementEnable><comment>x</comment><tag>17</tag>"
                         "<elementBank number=\"3\"><noteLimitHi>C1</noteLimitHi></elementBank>"
                         "<elementBank number=\"3\"><noteLimitHi>C2</noteLimitHi></elementBank>"
                         "<blockComposition><amplitudeBlock/></blockComposition></voiceElement>",
                         "voiceElement"));
    const UVF_VOICE_ELEMENT_TEST &r = element.GetData();
    EXPECT_EQ(r.number, 70000u);  // never cut onto element 4464; the common refuses it
    EXPECT_EQ(r.name, "Lead");
    EXPECT_EQ(r.volume.value, -6.0);
    EXPECT_EQ(r.pan, -0.5);
    EXPECT_EQ(r.noteShift, -3);
    EXPECT_EQ(r.noteLimitHi, 127);
    EXPECT_EQ(r.velocityLimitHi, 44);
    EXPECT_TRUE(r.filterBankEnable);
    EXPECT_FALSE(r.elementEnable);
    EXPECT_EQ(r.tag, 17);  // the type's own child, through the fallback
    EXPECT_EQ(element.GetpElmBnk(3)->GetData().noteLimitHi, 48);  // the later bank
    EXPECT_TRUE(messenger.has(2, 0x10800, "elementBank: Overloaded."));
    EXPECT_TRUE(messenger.has(0, 0x10A00, "blockComposition: Overloaded."));
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS)
        EXPECT_EQ(element.Composition().HasBlock(kind), kind == BLOCK_KIND::AMP);
}

TEST(VoiceElement, ReadingFailures)
{
    RecordingMessenger messenger;
    VOICE_ELEMENT_TEST element;
    EXPECT_FALSE(ReadNode(element, "<voiceElement><elementBank number=\"255\"/></voiceElement>", "voiceElement"));
    EXPECT_TRUE(messenger.has(2, 0x10700, "number: Empty."));
    EXPECT_THROW(ReadNode(element, "<voiceElement><volume>loud</volume></voiceElement>", "voiceElement"),
                 std::invalid_argument);
    EXPECT_TRUE(messenger.has(3, 0x10700, "volume: Invalid value."));

    VOICE_ELEMENT_TEST untouched;
    ASSERT_TRUE(ReadNode(untouched, "<voiceElement number=\"2\"><name>x</name></voiceElement>", "voiceElement"));
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS)
        EXPECT_TRUE(untouched.Composition().HasBlock(kind));
}

TEST(VoiceElement, WritesBanksInSlotOrderAndReadsBackEqual)
{
    VOICE_ELEMENT_TEST element;
    element.GetData().number = 5;
    element.GetData().name = "A & B";
    element.GetData().pan = 0.25;
    element.GetData().elementEnable = 0;
    element.GetData().tag = 3;
    element.CreateElementBank(9u);
    element.CreateElementBank(2u);
    element.GetpElmBnk(9)->GetData().noteLimitLo = 60;
    const std::string xml = WriteNode(element);
    EXPECT_LT(xml.find("number=\"2\""), xml.find("number=\"9\"")) << xml;
    EXPECT_LT(xml.find("<eqBankEnable>OFF</eqBankEnable>"), xml.find("<elementEnable>OFF</elementEnable>"));
    EXPECT_NE(xml.find("<pan>0.250000</pan>"), std::string::npos);

    VOICE_ELEMENT_TEST read;
    ASSERT_TRUE(ReadNode(read, xml, "voiceElement"));
    EXPECT_TRUE(read.GetData() == element.GetData());
    EXPECT_EQ(read.GetData().number, 5u);
    EXPECT_TRUE(*read.GetpElmBnk(9) == *element.GetpElmBnk(9));
    EXPECT_TRUE(read.HasElementBank(2));
    EXPECT_FALSE(read.HasElementBank(3));
    element.DeleteEqBlock();  // no EQ element is ever written
    EXPECT_TRUE(read.Composition() == element.Composition());
}

TEST(VoiceElement, RecordEquality)
{
    UVF_VOICE_ELEMENT a, b;
    b.number = 4;
    EXPECT_TRUE(a == b);
    b.eqBankEnable = 1;
    EXPECT_FALSE(a == b);
    UVF_VOICE_ELEMENT_TEST typed;
    EXPECT_FALSE(a == typed);
}

// --- instrument record ------------------------------------------------------------------------

TEST(VoiceElementRecord, DefaultElementHeader)
{
    VOICE_ELEMENT_TEST element;
    const std::string bytes = Bin(element);
    EXPECT_EQ(Hex(bytes.substr(0, 12)), "00 40 00 00 7F 00 7F 01 00 00 00 00");
    EXPECT_EQ(bytes.size(), 12u + 2 + 6 * 6);
}

TEST(VoiceElementRecord, WhenNothingIsWritten)
{
    VOICE_ELEMENT_TEST element;
    element.GetData().elementEnable = 0;
    EXPECT_EQ(Bin(element), "");
    element.GetData().elementEnable = 1;
    element.GetData().amplitudeBankEnable = 1;
    EXPECT_FALSE(element.NeedBinaryROMOut());
    element.CreateElementBank(0u);
    element.GetpElmBnk(0)->GetData().bankEnable = 0;
    EXPECT_EQ(Bin(element), "");
    element.GetpElmBnk(0)->GetData().bankEnable = 1;
    EXPECT_TRUE(element.NeedBinaryROMOut());
}

TEST(VoiceElementRecord, HeaderValuesAreConvertedAndClamped)
{
    RecordingMessenger messenger;
    struct Row {
        double volume, pan;
        int shift;
        const char *bytes;  // bytes 0..2
        const char *message;
    } rows[] = {
        {-6.0, 0.0, 0, "10 40 00", nullptr},
        {-6.1, 0.0, 0, "10 40 00", nullptr},
        {-6.2, 0.0, 0, "11 40 00", nullptr},
        {3.0, 0.0, 0, "00 40 00", "volume: Rounded to the range. (0..255)"},
        {-100.0, 0.0, 0, "FF 40 00", "volume: Rounded to the range. (0..255)"},
        {0.0, -0.5, 0, "00 21 00", nullptr},
        {0.0, 2.0, 0, "00 7F 00", "pan: Rounded to the range. (1..127)"},
        {0.0, 0.0, -1, "00 40 7F", nullptr},
        {0.0, 0.0, -64, "00 40 40", nullptr},
        {0.0, 0.0, 63, "00 40 3F", nullptr},
        {0.0, 0.0, -70, "00 40 40", "noteShift: Rounded to the range. (-64..63)"},
    };
    for (const Row &row : rows) {
        VOICE_ELEMENT_TEST element;
        element.GetData().volume = row.volume;
        element.GetData().pan = row.pan;
        element.GetData().noteShift = row.shift;
        messenger.clear();
        EXPECT_EQ(Hex(Bin(element).substr(0, 3)), row.bytes) << row.volume << " " << row.pan << " " << row.shift;
        if (row.message) {
            EXPECT_TRUE(messenger.has(2, 0x10700, row.message)) << row.message;
            EXPECT_EQ(messenger.messages().size(), 1u);  // sizing reports nothing
        } else {
            EXPECT_TRUE(messenger.messages().empty());
        }
    }
    VOICE_ELEMENT_TEST element;
    element.GetData().velocityLimitLo = 0;
    element.GetData().noteLimitLo = -1;
    messenger.clear();
    EXPECT_EQ(Hex(Bin(element).substr(4, 4)), "7F 00 7F 01");
    EXPECT_TRUE(messenger.has(2, 0x10700, "velocityLimitLo: Rounded to the range. (1..127)"));
    EXPECT_TRUE(messenger.has(2, 0x10700, "noteLimitLo: Rounded to the range. (0..127)"));
}

TEST(VoiceElementRecord, BankKindsComeFromEnabledBanksInSlotOrder)
{
    VOICE_ELEMENT_TEST element;
    element.GetData().oscillatorBankEnable = 1;
    element.GetData().filterBankEnable = 1;
    for (unsigned slot : {9u, 2u, 5u})
        element.CreateElementBank(slot);
    element.GetpElmBnk(5)->GetData().bankEnable = 0;
    element.GetpElmBnk(9)->GetData().noteLimitHi = 99;
    element.GetpElmBnk(2)->CreateFltBlock();
    element.GetpElmBnk(2)->Composition().BlockRecord<UVF_FILTER_BLOCK_TEST>(BLOCK_KIND::FLT).value = 8;

    const std::string bytes = Bin(element);
    EXPECT_EQ(Hex(bytes.substr(8, 4)), "82 00 00 02");
    // Composition: trigger to amplitude (5 blocks x 6 bytes), no oscillator,
    // no filter; then bank 2 and bank 9: limits, oscillator (2), filter (6).
    ASSERT_EQ(bytes.size(), 12u + 30 + 2 * (4 + 2 + 6));
    EXPECT_EQ(Hex(bytes.substr(42, 4)), "7F 00 7F 01");
    EXPECT_EQ(Hex(bytes.substr(48, 1)), "08");
    EXPECT_EQ(Hex(bytes.substr(54, 4)), "63 00 7F 01");
    // The temporary blocks are gone; the flags stay as the walk set them.
    EXPECT_FALSE(element.GetpElmBnk(9)->Composition().HasBlock(BLOCK_KIND::OSC));
    EXPECT_TRUE(element.GetpElmBnk(2)->Composition().HasBlock(BLOCK_KIND::FLT));
    EXPECT_FALSE(element.Composition().IsPresent(BLOCK_KIND::OSC));
    EXPECT_TRUE(element.Composition().HasBlock(BLOCK_KIND::OSC));
}

TEST(VoiceElementRecord, MissingOwnBlockIsWrittenAsDefaultAndRemoved)
{
    VOICE_ELEMENT_TEST element;
    const std::string full = Bin(element);
    element.DeletePitBlock();
    EXPECT_EQ(Bin(element), full);
    EXPECT_FALSE(element.Composition().HasBlock(BLOCK_KIND::PIT));
}

TEST(VoiceElementRecord, TablesAreNumberedThroughCompositionAndBanks)
{
    VOICE_ELEMENT_TEST element;
    element.GetData().panBankEnable = 1;
    element.EditTrgBlock().table = DataTable(1);
    element.CreateElementBank(0u);
    element.CreateBankPanBlock(0);
    element.GetpElmBnk(0)->Composition().BlockRecord<UVF_PAN_BLOCK_TEST>(BLOCK_KIND::PAN).table = DataTable(2);
    const std::string bytes = Bin(element, 10);
    EXPECT_EQ(Hex(bytes.substr(12 + 2 + 1, 2)), "00 0A");      // trigger table
    EXPECT_EQ(Hex(bytes.substr(bytes.size() - 5, 2)), "00 0B");  // bank's pan table
    EXPECT_EQ(element.GetAssignedPackagedTableNumber(), 12u);
    EXPECT_EQ(element.GetPackagedTableNumber(), 2u);  // its own and its children's
}

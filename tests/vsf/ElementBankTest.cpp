// Element banks: limits and enable flag, the bank's record, its voice-file
// element and equality.

#include <gtest/gtest.h>

#include <sstream>

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/support/TreeHelpers.h"

using namespace VSF;
using namespace VsfTest;

namespace {

std::string Limits(ELEMENT_BANK &bank)
{
    std::ostringstream out;
    const unsigned written = bank.MakeBin(out, Setting());
    EXPECT_EQ(written, out.str().size());
    EXPECT_EQ(bank.GetBinByteSize(Setting()), written);
    return Hex(out.str().substr(0, 4));
}

}  // namespace

TEST(ElementBank, NewBankHasDefaultsAndNoBlock)
{
    ELEMENT_BANK_TEST bank;
    EXPECT_EQ(bank.GetData().noteLimitHi, 127);
    EXPECT_EQ(bank.GetData().noteLimitLo, 0);
    EXPECT_EQ(bank.GetData().velocityLimitHi, 127);
    EXPECT_EQ(bank.GetData().velocityLimitLo, 1);
    EXPECT_TRUE(bank.GetData().bankEnable);
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS)
        EXPECT_FALSE(bank.Composition().HasBlock(kind));
}

TEST(ElementBank, RecordWritesClampedLimitsHighFirst)
{
    RecordingMessenger messenger;
    ELEMENT_BANK_TEST bank;
    EXPECT_EQ(Limits(bank), "7F 00 7F 01");
    EXPECT_TRUE(messenger.messages().empty());

    struct Row {
        int noteHi, noteLo, velocityHi, velocityLo;
        const char *bytes;
        const char *message;
    } rows[] = {
        {127, 0, 127, 0, "7F 00 7F 01", "velocityLimitLo: Rounded to the range. (1..127)"},
        {127, 0, 90, 100, "7F 00 64 64", "velocityLimitHi: Rounded to the range. (100..127)"},
        {90, 100, 127, 1, "5A 64 7F 01", nullptr},
        {-1, 200, 127, 1, "00 7F 7F 01", "noteLimitHi: Rounded to the range. (0..127)"},
    };
    for (const Row &row : rows) {
        messenger.clear();
        bank.GetData().noteLimitHi = row.noteHi;
        bank.GetData().noteLimitLo = row.noteLo;
        bank.GetData().velocityLimitHi = static_cast<UVF_VELOCITY>(row.velocityHi);
        bank.GetData().velocityLimitLo = static_cast<UVF_VELOCITY>(row.velocityLo);
        EXPECT_EQ(Limits(bank), row.bytes);
        if (row.message)
            EXPECT_TRUE(messenger.has(2, 0x10800, row.message)) << row.message;
        else
            EXPECT_TRUE(messenger.messages().empty());
    }
    EXPECT_EQ(bank.GetData().noteLimitHi, -1);  // the record keeps its value
}

TEST(ElementBank, DisabledBankWritesNothingAndNumbersNothing)
{
    ELEMENT_BANK_TEST bank;
    bank.CreateTrgBlock();
    bank.Composition().BlockRecord<UVF_TRIGGER_BLOCK_TEST>(BLOCK_KIND::TRG).table = DataTable(1);
    bank.GetData().bankEnable = 0;
    bank.SetPackagedTableNumber(3);
    std::ostringstream out;
    EXPECT_EQ(bank.MakeBin(out, Setting()), 0u);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(bank.GetAssignedPackagedTableNumber(), 3u);
    EXPECT_NE(WriteNode(bank).find("<bankEnable>OFF</bankEnable>"), std::string::npos);

    bank.GetData().bankEnable = 1;
    EXPECT_EQ(WriteNode(bank).find("bankEnable"), std::string::npos);
    bank.SetPackagedTableNumber(3);
    EXPECT_EQ(bank.GetBinByteSize(Setting()), 4u + 6u);
    EXPECT_EQ(bank.GetAssignedPackagedTableNumber(), 4u);
}

TEST(ElementBank, ReadsItsElement)
{
    RecordingMessenger messenger;
    ELEMENT_BANK_TEST bank;
    ASSERT_TRUE(ReadNode(bank,
                         "<elementBank number=\"7\"><noteLimitHi>C3</noteLimitHi><noteLimitLo>nonsense</noteLimitLo>"
                         "<velocityLimitHi>300</velocityLimitHi><velocityLimitLo>5</velocityLimitLo>"
                         "<bankEnable>\n ON \n</bankEnable><other><x/></other>"
                         "<blockComposition><ampBlockless/><amplitudeBlock><value>4</value></amplitudeBlock>"
                         "</blockComposition></elementBank>",
                         "elementBank"));
    EXPECT_EQ(bank.GetData().number, 7u);
    EXPECT_EQ(bank.GetData().noteLimitHi, 60);
    EXPECT_EQ(bank.GetData().noteLimitLo, -1);
    EXPECT_EQ(bank.GetData().velocityLimitHi, 44);  // low 8 bits of 300
    EXPECT_EQ(bank.GetData().velocityLimitLo, 5);
    EXPECT_TRUE(bank.GetData().bankEnable);
    EXPECT_EQ(bank.Composition().AmpBlock<UVF_AMPLITUDE_BLOCK_TEST>().value, 4);
    EXPECT_TRUE(messenger.messages().empty());

    ELEMENT_BANK_TEST lower;
    ASSERT_TRUE(ReadNode(lower, "<elementBank><bankEnable>on</bankEnable></elementBank>", "elementBank"));
    EXPECT_TRUE(messenger.has(2, 0x10800, "number: Empty."));
    EXPECT_EQ(lower.GetData().number, 0u);
    EXPECT_FALSE(lower.GetData().bankEnable);
}

TEST(ElementBank, BadNumbersAreReportedAndThrown)
{
    RecordingMessenger messenger;
    ELEMENT_BANK_TEST bank;
    EXPECT_THROW(ReadNode(bank, "<elementBank><velocityLimitHi>loud</velocityLimitHi></elementBank>", "elementBank"),
                 std::invalid_argument);
    EXPECT_TRUE(messenger.has(3, 0x10800, "velocityLimitHi: Invalid value."));
    EXPECT_THROW(ReadNode(bank, "<elementBank number=\"99999999999\"/>", "elementBank"), std::out_of_range);
    EXPECT_TRUE(messenger.has(3, 0x10800, "number: Out of range."));
}

TEST(ElementBank, FailedCompositionKeepsTheOldOne)
{
    ELEMENT_BANK_TEST bank;
    bank.CreatePanBlock();
    EXPECT_FALSE(ReadNode(bank, "<elementBank><blockComposition><eqBlock/></blockComposition></elementBank>",
                          "elementBank"));
    EXPECT_TRUE(bank.Composition().HasBlock(BLOCK_KIND::PAN));
}

TEST(ElementBank, Equality)
{
    ELEMENT_BANK_TEST a, b;
    b.GetData().number = 9;
    EXPECT_TRUE(a == b);  // numbers are not compared
    b.GetData().noteLimitHi = 100;
    EXPECT_FALSE(a == b);
    a.GetData().bankEnable = 0;
    b.GetData().bankEnable = 0;
    EXPECT_TRUE(a == b);  // two disabled banks
    b.GetData().noteLimitHi = 127;
    b.GetData().bankEnable = 1;
    EXPECT_FALSE(a == b);
    a.GetData().bankEnable = 1;
    a.CreateLfoBlock();
    EXPECT_FALSE(a == b);
}

TEST(ElementBank, WrittenBankReadsBackEqual)
{
    ELEMENT_BANK_TEST bank;
    bank.GetData().noteLimitHi = 90;
    bank.GetData().velocityLimitLo = 20;
    bank.GetData().bankEnable = 0;
    bank.CreateOscBlock();
    ELEMENT_BANK_TEST read;
    ASSERT_TRUE(ReadNode(read, WriteNode(bank), "elementBank"));
    EXPECT_TRUE(read.GetData() == bank.GetData());
    EXPECT_TRUE(read.Composition() == bank.Composition());
}

// The drum kit's element bank and block composition: which blocks a
// composition holds and in which order they write, the bank's record with its
// blocks, the bank's voice-file element read back, and copies that keep their
// class.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-derived/drum-kit/vsf_elm_bnk_drum_kit.h"

using namespace VSF;
using namespace VsfTest;

TEST(DrumKitBank, FullCompositionHoldsTheKitsBlocksInOrder)
{
    BLOCK_COMPOSITION_DRUM_KIT composition(true);
    EXPECT_NE(dynamic_cast<const OSCILLATOR_BLOCK_DRUM_KIT *>(composition.GetBlock(BLOCK_KIND::OSC)), nullptr);
    EXPECT_NE(dynamic_cast<const TRIGGER_BLOCK_DRUM_KIT *>(composition.GetBlock(BLOCK_KIND::TRG)), nullptr);
    EXPECT_NE(dynamic_cast<const PAN_BLOCK_DRUM_KIT *>(composition.GetBlock(BLOCK_KIND::PAN)), nullptr);
    EXPECT_NE(dynamic_cast<const LFO_BLOCK_DRUM_KIT *>(composition.GetBlock(BLOCK_KIND::LFO)), nullptr);
    EXPECT_NE(dynamic_cast<const PITCH_BLOCK_DRUM_KIT *>(composition.GetBlock(BLOCK_KIND::PIT)), nullptr);
    EXPECT_NE(dynamic_cast<const AMPLITUDE_BLOCK_DRUM_KIT *>(composition.GetBlock(BLOCK_KIND::AMP)), nullptr);
    EXPECT_NE(dynamic_cast<const FILTER_BLOCK_DRUM_KIT *>(composition.GetBlock(BLOCK_KIND::FLT)), nullptr);

    // The record is the blocks' records in composition order.
    RecordingMessenger messenger;
    const UVF_BINARY_SETTING setting = Setting();
    std::ostringstream out;
    const unsigned written = composition.MakeBin(out, setting);
    EXPECT_EQ(written, out.str().size());
    EXPECT_EQ(composition.GetBinByteSize(setting), written);
    const std::string bytes = Hex(out.str());
    // oscillator (waveform -1 written as 0), then the 1.1-or-later trigger, then pan.
    EXPECT_EQ(bytes.substr(0, (4 + 12 + 4) * 3 - 1),
              "00 00 00 00 00 00 00 00 00 00 FF FF 00 F0 FF FF 40 00 FF FF");
}

TEST(DrumKitBank, BankRecordFollowedByItsBlocks)
{
    ELEMENT_BANK_DRUM_KIT bank;
    EXPECT_FALSE(bank.Composition().IsPresent(BLOCK_KIND::OSC));
    ASSERT_TRUE(bank.CreatePanBlock());
    bank.Composition().BlockRecord<UVF_PAN_BLOCK_DRUM_KIT>(BLOCK_KIND::PAN).pan = 1.0;
    bank.GetData().noteLimitHi = 40;
    bank.GetData().noteLimitLo = 36;

    struct CASE {
        bool enabled;
        const char *bytes;
    };
    for (const CASE &c : {CASE{true, "28 24 7F 01 7F 00 FF FF"}, CASE{false, ""}}) {
        SCOPED_TRACE(c.enabled);
        bank.GetData().bankEnable = c.enabled;
        std::ostringstream out;
        const unsigned written = bank.MakeBin(out, Setting());
        EXPECT_EQ(written, out.str().size());
        EXPECT_EQ(Hex(out.str()), c.bytes);
        EXPECT_EQ(bank.GetBinByteSize(Setting()), out.str().size());
    }
}

TEST(DrumKitBank, ElementReadBackAndCopiesKeepTheirClass)
{
    ELEMENT_BANK_DRUM_KIT bank;
    bank.CreateTrgBlock();
    bank.Composition().BlockRecord<UVF_TRIGGER_BLOCK_DRUM_KIT>(BLOCK_KIND::TRG).waveCycle3 = 1;
    bank.GetData().velocityLimitLo = 64;
    const std::string text = WriteNode(bank);
    EXPECT_NE(text.find("xsi:type=\"uvf:ELEMENT_BANK_DRUM_KIT\""), std::string::npos);
    EXPECT_NE(text.find("uvf:TRIGGER_BLOCK_DRUM_KIT"), std::string::npos);

    ELEMENT_BANK_DRUM_KIT read;
    ASSERT_TRUE(ReadNode(read, text, "elementBank"));
    EXPECT_TRUE(read.GetData() == bank.GetData());
    EXPECT_TRUE(read.Composition() == bank.Composition());
    EXPECT_FALSE(read.Composition().IsPresent(BLOCK_KIND::FLT));

    const ELEMENT_BANK_FACTORY_DRUM_KIT factory;
    std::unique_ptr<ELEMENT_BANK> copy(factory.CreateCopy(bank));
    ASSERT_NE(dynamic_cast<ELEMENT_BANK_DRUM_KIT *>(copy.get()), nullptr);
    EXPECT_TRUE(copy->Composition() == bank.Composition());
    EXPECT_NE(dynamic_cast<const TRIGGER_BLOCK_DRUM_KIT *>(copy->Composition().GetBlock(BLOCK_KIND::TRG)), nullptr);
    // Deep: changing the copy leaves the source alone.
    static_cast<ELEMENT_BANK_DRUM_KIT &>(*copy).Composition().BlockRecord<UVF_TRIGGER_BLOCK_DRUM_KIT>(BLOCK_KIND::TRG)
        .waveCycle3 = 0;
    EXPECT_TRUE(bank.Composition().BlockRecord<UVF_TRIGGER_BLOCK_DRUM_KIT>(BLOCK_KIND::TRG).waveCycle3);
}

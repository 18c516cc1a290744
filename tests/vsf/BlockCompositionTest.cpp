// The block composition: creation through the factories, copy, equality,
// typed getters, the record and its table numbering, the voice-file element,
// and the filter and LFO code tables.

#include <gtest/gtest.h>

#include <sstream>

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/support/TreeHelpers.h"

using namespace VSF;
using namespace VsfTest;

namespace {

// A composition of the generic blocks (records of no voice type).
std::unique_ptr<BLOCK_COMPOSITION> GenericComposition(bool defaults)
{
    return std::make_unique<BLOCK_COMPOSITION>(
        std::make_unique<PARAMETER_BLOCK_FACTORY<OSCILLATOR_BLOCK>>(),
        std::make_unique<PARAMETER_BLOCK_FACTORY<TRIGGER_BLOCK>>(), std::make_unique<PARAMETER_BLOCK_FACTORY<PAN_BLOCK>>(),
        std::make_unique<PARAMETER_BLOCK_FACTORY<LFO_BLOCK>>(), std::make_unique<PARAMETER_BLOCK_FACTORY<PITCH_BLOCK>>(),
        std::make_unique<PARAMETER_BLOCK_FACTORY<AMPLITUDE_BLOCK>>(),
        std::make_unique<PARAMETER_BLOCK_FACTORY<FILTER_BLOCK>>(), std::make_unique<PARAMETER_BLOCK_FACTORY<EQ_BLOCK>>(),
        defaults);
}

std::string Record(BLOCK_COMPOSITION &composition, unsigned start = 0, unsigned *assigned = nullptr)
{
    std::ostringstream out;
    composition.SetPackagedTableNumber(start);
    const unsigned written = composition.MakeBin(out, Setting());
    EXPECT_EQ(written, out.str().size());
    if (assigned)
        *assigned = composition.GetAssignedPackagedTableNumber();
    return out.str();
}

}  // namespace

TEST(BlockComposition, EmptyCompositionWritesAndAnswersNothing)
{
    BLOCK_COMPOSITION_TEST composition(false);
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
        EXPECT_FALSE(composition.HasBlock(kind));
        EXPECT_FALSE(composition.IsPresent(kind));
    }
    EXPECT_EQ(Record(composition), "");
    EXPECT_EQ(composition.GetBinByteSize(Setting()), 0u);
    EXPECT_EQ(composition.GetWaveformType("product"), 2);
    EXPECT_FALSE(composition.IsConvertible(UVF_BINARY_VERSION::LatestVersion()));
    const std::string xml = WriteNode(composition);
    EXPECT_NE(xml.find("<blockComposition/>"), std::string::npos) << xml;

    std::vector<const UVF_TABLE *> tables;
    std::vector<unsigned> addresses;
    std::vector<const UVF_CNTN_DATA *> data;
    std::vector<unsigned> dataAddresses;
    std::ostringstream out;
    EXPECT_EQ(composition.MakeBinOfTableArea(out, 0, 0, tables, addresses, data, dataAddresses, Setting()), 0u);
    EXPECT_EQ(out.str(), "");
}

TEST(BlockComposition, DefaultsAreCreatedInKindOrderAndCreateDoesNotReplace)
{
    BLOCK_COMPOSITION_TEST composition(true);
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
        EXPECT_TRUE(composition.HasBlock(kind));
        EXPECT_TRUE(composition.IsPresent(kind));
    }
    composition.BlockRecord<UVF_FILTER_BLOCK_TEST>(BLOCK_KIND::FLT).value = 42;
    EXPECT_FALSE(composition.CreateFltBlock());
    EXPECT_EQ(composition.FltBlock<UVF_FILTER_BLOCK_TEST>().value, 42);
    composition.DeleteBlock(BLOCK_KIND::FLT);
    EXPECT_FALSE(composition.HasBlock(BLOCK_KIND::FLT));
    EXPECT_FALSE(composition.IsPresent(BLOCK_KIND::FLT));
    EXPECT_TRUE(composition.CreateFltBlock());
    EXPECT_EQ(composition.FltBlock<UVF_FILTER_BLOCK_TEST>().value, 0);
}

TEST(BlockComposition, TypedGettersCheckPresenceAndRecordClass)
{
    RecordingMessenger messenger;
    auto generic = GenericComposition(true);
    EXPECT_NO_THROW(generic->FltBlock<UVF_FILTER_BLOCK>());
    try {
        generic->FltBlock<UVF_FILTER_BLOCK_TEST>();
        FAIL() << "no error";
    } catch (ERRCODE code) {
        EXPECT_EQ(code, BAD_CAST);
    }
    EXPECT_TRUE(messenger.has(4, 0x11100, "Bad cast."));

    BLOCK_COMPOSITION_TEST typed(false);
    try {
        typed.PanBlock();
        FAIL() << "no error";
    } catch (ERRCODE code) {
        EXPECT_EQ(code, NOT_EXIST);
    }
    EXPECT_TRUE(messenger.has(4, 0x10D00, "Not exist."));
    typed.CreatePanBlock();
    EXPECT_NO_THROW(typed.PanBlock<UVF_PAN_BLOCK_TEST>());
    EXPECT_NO_THROW(typed.PanBlock());
}

TEST(BlockComposition, CopyIsDeepAndKeepsFlags)
{
    BLOCK_COMPOSITION_TEST source(true);
    source.BlockRecord<UVF_AMPLITUDE_BLOCK_TEST>(BLOCK_KIND::AMP).value = 9;
    source.BlockRecord<UVF_AMPLITUDE_BLOCK_TEST>(BLOCK_KIND::AMP).table = DataTable(3);
    source.DeleteBlock(BLOCK_KIND::LFO);
    source.SetPresent(BLOCK_KIND::OSC, false);

    BLOCK_COMPOSITION copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_FALSE(copy.HasBlock(BLOCK_KIND::LFO));
    EXPECT_FALSE(copy.IsPresent(BLOCK_KIND::OSC));
    EXPECT_EQ(copy.AmpBlock<UVF_AMPLITUDE_BLOCK_TEST>().value, 9);
    EXPECT_NE(&copy.AmpBlock<UVF_AMPLITUDE_BLOCK_TEST>(), &source.AmpBlock<UVF_AMPLITUDE_BLOCK_TEST>());
    source.BlockRecord<UVF_AMPLITUDE_BLOCK_TEST>(BLOCK_KIND::AMP).value = 10;
    EXPECT_FALSE(copy == source);
}

TEST(BlockComposition, EqualityComparesSlotsAndExactRecordClasses)
{
    BLOCK_COMPOSITION_TEST a(false), b(false);
    EXPECT_TRUE(a == b);
    a.CreatePitBlock();
    EXPECT_FALSE(a == b);
    b.CreatePitBlock();
    b.SetPresent(BLOCK_KIND::PIT, false);  // flags are not compared
    EXPECT_TRUE(a == b);

    auto generic = GenericComposition(false);
    generic->CreatePitBlock();
    EXPECT_FALSE(a == *generic);  // same kinds, records of another class
}

TEST(BlockComposition, RecordIsTheConcatenationOfThePresentBlocks)
{
    BLOCK_COMPOSITION_TEST composition(true);
    composition.BlockRecord<UVF_OSCILLATOR_BLOCK_TEST>(BLOCK_KIND::OSC).waveformNum = 0x102;
    composition.BlockRecord<UVF_TRIGGER_BLOCK_TEST>(BLOCK_KIND::TRG).value = 5;
    // Oscillator 2 bytes, trigger to filter 6 bytes each, EQ nothing.
    const std::string all = Record(composition);
    EXPECT_EQ(all.size(), 2u + 6 * 6);
    EXPECT_EQ(Hex(all.substr(0, 8)), "01 02 05 FF FF 0F FF FF");
    EXPECT_EQ(composition.GetBinByteSize(Setting()), all.size());

    // The EQ block adds nothing to the record or the voice file.
    const std::string withEq = WriteNode(composition);
    composition.DeleteEqBlock();
    EXPECT_EQ(Record(composition), all);
    EXPECT_EQ(WriteNode(composition), withEq);

    // A block whose flag is clear is not written, but is still in the file.
    composition.SetPresent(BLOCK_KIND::OSC, false);
    EXPECT_EQ(Record(composition), all.substr(2));
    EXPECT_NE(WriteNode(composition).find("oscillatorBlock"), std::string::npos);
}

TEST(BlockComposition, OnlyTriggerToFilterBlocksNumberTables)
{
    BLOCK_COMPOSITION_TEST composition(true);
    composition.BlockRecord<UVF_TRIGGER_BLOCK_TEST>(BLOCK_KIND::TRG).table = DataTable(1);
    composition.BlockRecord<UVF_PAN_BLOCK_TEST>(BLOCK_KIND::PAN).table = DataTable(2);
    unsigned assigned = 0;
    const std::string record = Record(composition, 7, &assigned);
    // Trigger takes 7, pan 8; the reference is bytes 1..2 of each block.
    EXPECT_EQ(Hex(record.substr(2 + 1, 2)), "00 07");
    EXPECT_EQ(Hex(record.substr(8 + 1, 2)), "00 08");
    EXPECT_EQ(assigned, 9u);
    EXPECT_EQ(composition.GetPackagedTableNumber(), 2u);
    EXPECT_EQ(composition.BlockRecord<UVF_PAN_BLOCK_TEST>(BLOCK_KIND::PAN).table.packagedNumber, 8);

    // Sizing numbers the same way.
    composition.SetPackagedTableNumber(7);
    composition.GetBinByteSize(Setting());
    EXPECT_EQ(composition.GetAssignedPackagedTableNumber(), 9u);
}

TEST(BlockComposition, ReadingReplacesBlocksAndSkipsUnknownElements)
{
    BLOCK_COMPOSITION_TEST composition(false);
    ASSERT_TRUE(ReadNode(composition,
                         "<blockComposition>"
                         "<unknown><deep>1</deep></unknown>"
                         "<oscillatorBlock><waveformNum>12</waveformNum></oscillatorBlock>"
                         "<filterBlock><value>1</value></filterBlock>"
                         "<filterBlock><value>2</value></filterBlock>"
                         "</blockComposition>",
                         "blockComposition"));
    EXPECT_EQ(composition.OscBlock<UVF_OSCILLATOR_BLOCK_TEST>().waveformNum, 12);
    EXPECT_EQ(composition.FltBlock<UVF_FILTER_BLOCK_TEST>().value, 2);
    EXPECT_TRUE(composition.IsPresent(BLOCK_KIND::FLT));
    EXPECT_FALSE(composition.HasBlock(BLOCK_KIND::PAN));
}

TEST(BlockComposition, AnEqElementFailsTheRead)
{
    BLOCK_COMPOSITION_TEST composition(false);
    EXPECT_FALSE(ReadNode(composition, "<blockComposition><panBlock/><eqBlock/></blockComposition>",
                          "blockComposition"));
    EXPECT_TRUE(composition.HasBlock(BLOCK_KIND::PAN));
    EXPECT_FALSE(composition.HasBlock(BLOCK_KIND::EQ));
}

TEST(BlockComposition, WrittenCompositionReadsBackEqual)
{
    BLOCK_COMPOSITION_TEST composition(true);
    composition.BlockRecord<UVF_LFO_BLOCK_TEST>(BLOCK_KIND::LFO).value = 77;
    composition.BlockRecord<UVF_LFO_BLOCK_TEST>(BLOCK_KIND::LFO).table = DataTable(-5);
    composition.DeleteBlock(BLOCK_KIND::PIT);
    BLOCK_COMPOSITION_TEST read(false);
    ASSERT_TRUE(ReadNode(read, WriteNode(composition), "blockComposition"));
    composition.DeleteBlock(BLOCK_KIND::EQ);  // no EQ element is ever written
    EXPECT_TRUE(read == composition);
}

TEST(BlockComposition, FilterTypeCodes)
{
    FILTER_BLOCK block;
    struct Row {
        int filterType, binType, code;
    } rows[] = {
        {0, 0, 16}, {0, 3, 16}, {0, 6, 16}, {0, 7, 0}, {1, 4, 11}, {2, 0, 8},  {3, 1, 16}, {5, 5, 12},
        {10, 4, 16}, {14, 2, 8}, {21, 7, 2}, {22, 0, 16}, {22, 7, 0}, {-1, 7, 0}, {3, 8, 16}, {4, 8, 16},
    };
    for (const Row &row : rows)
        EXPECT_EQ(block.MakeBinPrmOfFltType(row.filterType, row.binType), row.code)
            << row.filterType << " / " << row.binType;
}

TEST(BlockComposition, LfoWaveTypeCodes)
{
    LFO_BLOCK block;
    const int expected[10] = {0, 1, 2, 3, 4, 9, 5, 6, 7, 8};
    for (int type = 0; type < 10; ++type)
        EXPECT_EQ(block.MakeBinPrmOfLfoWaveType(type), expected[type]);
    EXPECT_EQ(block.MakeBinPrmOfLfoWaveType(10), 1);
}

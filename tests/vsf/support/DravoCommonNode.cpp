#include "vsf/support/DravoCommonNode.h"

#include <gtest/gtest.h>

#include <limits>
#include <type_traits>

namespace VsfTest {

using namespace VSF;

std::string DravoCommonRecord(VOICE_COMMON_DRAVO_BASE &node, const UVF_BINARY_SETTING &setting)
{
    node.SetPackagedTableNumber(0);
    const unsigned size = node.GetBinByteSizeOfVoiceCommon(setting);
    node.SetPackagedTableNumber(0);
    std::ostringstream out;
    const unsigned written = node.MakeBinOfVoiceCommon(out, setting);
    EXPECT_EQ(size, written);
    EXPECT_EQ(written, out.str().size());
    return out.str();
}

namespace {

template <class T>
T DravoCommonNodePick(std::mt19937 &random, T lo, T hi)
{
    return std::uniform_int_distribution<T>(lo, hi)(random);
}

// An integer: mostly small, now and then at the ends of its range.
std::int32_t RandomInt(std::mt19937 &random)
{
    switch (DravoCommonNodePick(random, 0, 9)) {
    case 0:
        return std::numeric_limits<std::int32_t>::min();
    case 1:
        return std::numeric_limits<std::int32_t>::max();
    case 2:
        return DravoCommonNodePick(random, -100000, 100000);
    default:
        return DravoCommonNodePick(random, -20, 3000);
    }
}

// A double that six decimals write exactly.
double RandomReal(std::mt19937 &random)
{
    return DravoCommonNodePick(random, -1000, 200) / 8.0;
}

void DravoCommonNodeRandomTable(UVF_TABLE &table, std::mt19937 &random)
{
    table = UVF_TABLE();
    table.number = DravoCommonNodePick(random, 0, 50);
    table.idNumber = DravoCommonNodePick(random, 0, 9);
    table.name = "table" + std::to_string(DravoCommonNodePick(random, 0, 99));
    switch (DravoCommonNodePick(random, 0, 2)) {
    case 0:
        table.kind = UVF_TABLE::KIND_BREAK_POINT;
        table.bpNum = DravoCommonNodePick(random, 1, UVF_TABLE::MAX_BREAK_POINTS);
        for (int i = 0; i < table.bpNum; ++i)
            table.SetBreakPoint(i, {DravoCommonNodePick(random, 0, 127), DravoCommonNodePick(random, 0, 127)});
        break;
    case 1:
        table.kind = UVF_TABLE::KIND_DATA;
        for (int i = 0; i < UVF_TABLE::DATA_SIZE; ++i)
            table.SetData(i, static_cast<std::int8_t>(DravoCommonNodePick(random, -128, 127)));
        break;
    default:
        table.kind = UVF_TABLE::KIND_PRESET;
        table.SetPresetNumber(DravoCommonNodePick(random, -1, 0x7FFF));
        break;
    }
}

void RandomPattern(UVF_CNTN_DATA &data, std::mt19937 &random)
{
    data = UVF_CNTN_DATA();
    data.number = DravoCommonNodePick(random, 0, 50);
    data.idNumber = DravoCommonNodePick(random, 0, 9);
    data.name = "pattern" + std::to_string(DravoCommonNodePick(random, 0, 99));
    const std::int32_t sizes[] = {1, 2, 4};
    data.sampleSize = sizes[DravoCommonNodePick(random, 0, 2)];
    data.timeResolution = DravoCommonNodePick(random, 0, 1000);
    const int count = DravoCommonNodePick(random, 0, 40);
    for (int i = 0; i < count; ++i)
        data.data.push_back(DravoCommonNodePick(random, -128, 127));
    data.loopStart = DravoCommonNodePick(random, 0, count);
    data.loopEnd = DravoCommonNodePick(random, data.loopStart, count);
}

// Every key of a part at random, by the member's kind.
template <class PART>
void RandomPart(PART &part, std::mt19937 &random)
{
    for (const UVF_FIELD_CORE &field : PART::Keys().Keys()) {
        FIELD_TABLE_CORE::WithType(field.kind, [&](auto type) {
            using T = typename decltype(type)::type;
            void *record = &part;
            if constexpr (std::is_same_v<T, std::uint8_t>)
                FIELD_TABLE_CORE::At<T>(field, record) = static_cast<std::uint8_t>(DravoCommonNodePick(random, 0, 255));
            else if constexpr (std::is_same_v<T, std::int32_t>)
                FIELD_TABLE_CORE::At<T>(field, record) = RandomInt(random);
            else if constexpr (std::is_same_v<T, UVF_FLAG>)
                FIELD_TABLE_CORE::At<T>(field, record) = static_cast<std::uint8_t>(DravoCommonNodePick(random, 0, 1));
            else if constexpr (std::is_same_v<T, UVF_NOTE>)
                FIELD_TABLE_CORE::At<T>(field, record) = DravoCommonNodePick(random, 0, 127);
            else if constexpr (std::is_same_v<T, UVF_SUS_MODE>)
                FIELD_TABLE_CORE::At<T>(field, record) = static_cast<UVF_SUS_MODE>(DravoCommonNodePick(random, 0, 3));
            else if constexpr (std::is_same_v<T, UVF_DB> || std::is_same_v<T, UVF_CENT>)
                FIELD_TABLE_CORE::At<T>(field, record) = RandomReal(random);
            else if constexpr (std::is_same_v<T, UVF_TABLE>)
                DravoCommonNodeRandomTable(FIELD_TABLE_CORE::At<T>(field, record), random);
            else if constexpr (std::is_same_v<T, UVF_CNTN_DATA>)
                RandomPattern(FIELD_TABLE_CORE::At<T>(field, record), random);
            else
                ADD_FAILURE() << "no random value for " << field.name;
        });
    }
}

template <class ENTRY, std::size_t N>
void RandomEntries(std::array<ENTRY, N> &entries, std::mt19937 &random)
{
    for (ENTRY &entry : entries) {
        RandomPart(entry, random);
        entry.number = DravoCommonNodePick(random, -1, 8);
    }
}

}  // namespace

void RandomDravoCommon(UVF_VOICE_COMMON_DRAVO &r, std::mt19937 &random)
{
    r.volume = RandomReal(random);
    r.chipCompatibility = static_cast<UVF_CHIP_TYPE>(DravoCommonNodePick(random, 0, 4));
    DravoCommonNodeRandomTable(r.velocityConvertTable, random);
    RandomPart(r, random);
    UVF_DRAVO_SETUP &s = r.dravoSetup;
    RandomPart(s, random);
    RandomPart(s.basicParameter, random);
    RandomPart(s.noteDifference, random);
    RandomPart(s.articDynamicParameter, random);
    RandomPart(s.articLfoParameter, random);
    RandomPart(s.articPitchParameter, random);
    RandomEntries(s.articElementSelect.swSel, random);
    RandomEntries(s.articElementSelect.autoSel, random);
    RandomPart(s.specialParameter, random);
    RandomEntries(s.extReleaseExtend, random);
    RandomPart(s.njHold, random);
}

}  // namespace VsfTest

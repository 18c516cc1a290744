// Random values for the records of keyboard-family voice types, drawn
// field by field through the records' own field tables; and the checks
// run on a random voice of such a type (record sizes against bytes at
// each setting, then the voice-file round trip through the factory).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <type_traits>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceTypeChecks.h"
#include "vsf/voice-derived/vsf_keyboard_voice.h"

namespace VsfTest {

inline int Pick(std::mt19937 &random, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(random);
}

// A random sensitivity table: none, a preset, a few break points or a
// data table. With `nudgePoints` each break point may sit 10 steps past
// its even spacing.
inline VSF::UVF_TABLE_SENS RandomTable(std::mt19937 &random, bool nudgePoints)
{
    VSF::UVF_TABLE_SENS table;
    table.SetPresetNumber(-1);
    table.sens = Pick(random, -10, 150);
    switch (Pick(random, 0, 3)) {
    case 0:
        return table;
    case 1:
        table.SetPresetNumber(Pick(random, 0, 40));
        return table;
    case 2: {
        table.kind = VSF::UVF_TABLE::KIND_BREAK_POINT;
        const int points = Pick(random, 1, 3);
        for (int i = 0; i < points; ++i) {
            const int x = i * 40 + (nudgePoints ? Pick(random, 0, 1) * 10 : 0);
            table.SetBreakPoint(i, {x, Pick(random, -1, 1) * 30});
        }
        table.bpNum = points;
        return table;
    }
    default: {
        VSF::UVF_TABLE_SENS data = DataTable(static_cast<std::int8_t>(Pick(random, -2, 2)));
        data.sens = table.sens;
        return data;
    }
    }
}

// A random sample wave, or none.
inline VSF::UVF_CNTN_DATA RandomData(std::mt19937 &random)
{
    VSF::UVF_CNTN_DATA data;
    if (Pick(random, 0, 2) == 0)
        return data;
    static const int sizes[] = {1, 2, 4};
    data.sampleSize = sizes[Pick(random, 0, 2)];
    data.timeResolution = Pick(random, 0, 1) * 10;
    data.loopEnd = Pick(random, 0, 2);
    data.name = "wave";
    for (int i = 0, n = Pick(random, 1, 4); i < n; ++i)
        data.data.push_back(Pick(random, -2, 2) * 40);
    return data;
}

// A random value for every field of table T's record class R, by the
// field's type. Numbers reach beyond the instruments' ranges (so clamps
// run) and carry at most six decimals (so the voice file keeps them
// exactly).
template <class R>
void RandomizeFields(const VSF::UVF_FIELD_TABLE<R> &table, R &record, std::mt19937 &random, bool nudgePoints)
{
    using namespace VSF;
    for (const auto &field : table.Fields()) {
        VisitFieldValue(field, record, [&](auto &value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, UVF_TABLE_SENS>) {
                value = RandomTable(random, nudgePoints);
            } else if constexpr (std::is_same_v<T, UVF_TABLE>) {
                value = RandomTable(random, nudgePoints);
            } else if constexpr (std::is_same_v<T, UVF_CNTN_DATA>) {
                value = RandomData(random);
            } else if constexpr (std::is_same_v<T, UVF_TEXT_AND_NUMBER>) {
                // A preset waveform of any product, or none.
                value.present = Pick(random, 0, 1) == 1;
                value.text = value.present ? "P1" : "";
                value.number = value.present ? Pick(random, -5, 40000) : 0;
            } else if constexpr (std::is_same_v<T, UVF_FLAG>) {
                value = static_cast<std::uint8_t>(Pick(random, 0, 1));
            } else if constexpr (std::is_same_v<T, UVF_NOTE>) {
                value = Pick(random, 0, 127);
            } else if constexpr (std::is_same_v<T, std::string>) {
                value = Pick(random, 0, 1) ? "wave.wav" : "";
            } else if constexpr (std::is_same_v<T, UVF_FILTER_TYPE>) {
                value = static_cast<T>(Pick(random, 0, FILTER_TYPE_COUNT - 1));
            } else if constexpr (std::is_same_v<T, UVF_LFO_WAVE_TYPE>) {
                value = static_cast<T>(Pick(random, 0, 9));
            } else if constexpr (std::is_enum_v<T>) {
                value = static_cast<T>(Pick(random, 0, 3));
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                value = Pick(random, -300, 30000);
            } else if constexpr (std::is_floating_point_v<typename UVF_UNDERLYING<T>::type>) {
                value = T(SometimesFar(random, Pick(random, -150000, 150000) / 1000.0));
            }
        });
    }
}

// A random value 0..255 for every byte field of table T's record class R
// (RandomizeFields leaves them as they are).
template <class R>
void RandomizeByteFields(const VSF::UVF_FIELD_TABLE<R> &table, R &record, std::mt19937 &random)
{
    for (const auto &field : table.Fields()) {
        VSF::VisitFieldValue(field, record, [&](auto &value) {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::uint8_t>)
                value = static_cast<std::uint8_t>(Pick(random, 0, 255));
        });
    }
}

template <class R>
void RandomizeRecord(R &record, std::mt19937 &random, bool nudgePoints)
{
    RandomizeFields(R::Table(), record, random, nudgePoints);
}

// Random records for every block a composition of keyboard type TYPE holds.
template <class TYPE>
void RandomizeComposition(VSF::BLOCK_COMPOSITION &composition, std::mt19937 &random, bool nudgePoints)
{
    using TRAITS = VSF::KEYBOARD_TRAITS<TYPE>;
    const auto each = [&](auto tag, VSF::BLOCK_KIND kind) {
        using R = typename decltype(tag)::type;
        if (composition.HasBlock(kind))
            RandomizeRecord(composition.template BlockRecord<R>(kind), random, nudgePoints);
    };
    each(std::common_type<typename TRAITS::OSC_RECORD>(), VSF::BLOCK_KIND::OSC);
    each(std::common_type<typename TRAITS::TRG_RECORD>(), VSF::BLOCK_KIND::TRG);
    each(std::common_type<typename TRAITS::PAN_RECORD>(), VSF::BLOCK_KIND::PAN);
    each(std::common_type<typename TRAITS::LFO_RECORD>(), VSF::BLOCK_KIND::LFO);
    each(std::common_type<typename TRAITS::PIT_RECORD>(), VSF::BLOCK_KIND::PIT);
    each(std::common_type<typename TRAITS::AMP_RECORD>(), VSF::BLOCK_KIND::AMP);
    each(std::common_type<typename TRAITS::FLT_RECORD>(), VSF::BLOCK_KIND::FLT);
}

// Random records for an element's blocks and those of its element banks.
template <class TYPE>
void RandomizeElementCompositions(VSF::VOICE_ELEMENT &element, std::mt19937 &random, bool nudgePoints)
{
    RandomizeComposition<TYPE>(element.Composition(), random, nudgePoints);
    for (unsigned i = 0; i < VSF::VOICE_ELEMENT::BANK_SLOTS; ++i) {
        if (element.HasElementBank(i))
            RandomizeComposition<TYPE>(element.GetpElmBnk(i)->Composition(), random, nudgePoints);
    }
}

// Record sizes against bytes for each binary type, both byte orders and
// each record version; then the voice-file round trip, leaving no stream
// open.
inline void ExpectSizesAndRoundTrip(VSF::VOICEDATA &voice, MemoryStreamFactory &factory,
                                    std::initializer_list<int> binTypes,
                                    std::initializer_list<VSF::UVF_BINARY_VERSION> versions)
{
    for (int binType : binTypes) {
        for (bool little : {false, true}) {
            for (const VSF::UVF_BINARY_VERSION &version : versions) {
                SCOPED_TRACE(std::to_string(binType) + (little ? " little " : " big ") +
                             std::to_string(version.major) + "." + std::to_string(version.minor));
                VSF::UVF_BINARY_SETTING setting = Setting(little, version);
                setting.binType = static_cast<VSF::BIN_TYPE>(binType);
                ExpectRecordSizeMatchesBytes(voice, setting);
            }
        }
    }
    ExpectRoundTrip(voice, factory);
    EXPECT_EQ(factory.openCount(), 0u);
}

}  // namespace VsfTest

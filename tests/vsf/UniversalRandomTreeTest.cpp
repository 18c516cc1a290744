// Random universal voices: every field of every block filled from its field
// table with random values (out of range ones included, some of them far
// beyond any bound) and random tables;
// the announced record size equals the bytes written for every target kind,
// byte order and record version, and the voice file round-trips. Values a
// file cannot hold (NaN, infinities, huge numbers) still give bounded
// records with at most one message per value.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceTypeChecks.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

using namespace VSF;
using namespace VsfTest;

namespace {

int UniversalRandomTreePick(std::mt19937 &random, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(random);
}

UVF_TABLE UniversalRandomTreeRandomTable(std::mt19937 &random)
{
    UVF_TABLE table;
    switch (UniversalRandomTreePick(random, 0, 3)) {
    case 0:
        break;  // no table
    case 1:
        table.SetPresetNumber(UniversalRandomTreePick(random, 0, 40));
        break;
    case 2: {
        table.kind = UVF_TABLE::KIND_BREAK_POINT;
        const int points = UniversalRandomTreePick(random, 1, 3);
        for (int i = 0; i < points; ++i)
            table.SetBreakPoint(i, {i * 40 + UniversalRandomTreePick(random, 0, 1) * 10, UniversalRandomTreePick(random, -1, 1) * 30});
        table.bpNum = points;
        break;
    }
    default:
        table = DataTable(static_cast<std::int8_t>(UniversalRandomTreePick(random, -2, 2)));
        break;
    }
    return table;
}

// Every field of the record's table, with values a voice file holds exactly.
template <class R>
void UniversalRandomTreeRandomizeRecord(R &record, std::mt19937 &random)
{
    for (const auto &field : R::Fields().Fields()) {
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    using T = std::decay_t<decltype(record.*member)>;
                    T &value = record.*member;
                    if constexpr (std::is_same_v<T, std::int32_t>)
                        value = UniversalRandomTreePick(random, -300, 40000 * UniversalRandomTreePick(random, 0, 1));
                    else if constexpr (std::is_same_v<T, std::uint8_t>)
                        value = static_cast<std::uint8_t>(UniversalRandomTreePick(random, 0, 255));
                    else if constexpr (std::is_same_v<T, UVF_FLAG>)
                        value = static_cast<std::uint8_t>(UniversalRandomTreePick(random, 0, 1));
                    else if constexpr (std::is_same_v<T, std::string>)
                        value = "waves/" + std::to_string(UniversalRandomTreePick(random, 0, 9)) + "/0";
                    else if constexpr (std::is_same_v<T, UVF_EGTIME>)
                        value = SometimesFar(random, UniversalRandomTreePick(random, -100, 1100) / 1000.0);
                    else if constexpr (std::is_same_v<T, double> || IS_REAL<T>::value)
                        value = SometimesFar(random, UniversalRandomTreePick(random, -40000, 40000) / 8.0);
                    else if constexpr (std::is_same_v<T, UVF_NOTE>)
                        value = UniversalRandomTreePick(random, 0, 127);
                    else if constexpr (std::is_same_v<T, UVF_SUS_MODE>)
                        value = static_cast<UVF_SUS_MODE>(UniversalRandomTreePick(random, 0, 3));
                    else if constexpr (std::is_same_v<T, UVF_FILTER_TYPE>)
                        value = static_cast<UVF_FILTER_TYPE>(UniversalRandomTreePick(random, 0, 21));
                    else if constexpr (std::is_same_v<T, UVF_LFO_WAVE_TYPE>)
                        value = static_cast<UVF_LFO_WAVE_TYPE>(UniversalRandomTreePick(random, 0, 9));
                    else if constexpr (std::is_same_v<T, UVF_TABLE>)
                        value = UniversalRandomTreeRandomTable(random);
                    else if constexpr (std::is_same_v<T, UVF_TEXT_AND_NUMBER>) {
                        if (UniversalRandomTreePick(random, 0, 3) == 0) {
                            value.text = "R60";
                            value.number = UniversalRandomTreePick(random, 0, 40000);
                            value.present = true;
                        }
                    } else
                        ADD_FAILURE() << "no random value for " << field.name;
                }
            },
            field.member);
    }
}

template <class R>
void UniversalRandomTreeRandomizeBlock(BLOCK_COMPOSITION &composition, BLOCK_KIND kind, std::mt19937 &random)
{
    if (composition.HasBlock(kind))
        UniversalRandomTreeRandomizeRecord(composition.BlockRecord<R>(kind), random);
}

void UniversalValues(VOICE_ELEMENT &element, std::mt19937 &random)
{
    auto &r = static_cast<UVF_VOICE_ELEMENT_UNIVERSAL &>(element.GetData());
    r.mute = static_cast<std::uint8_t>(UniversalRandomTreePick(random, 0, 1));
    r.velocityXfade = UniversalRandomTreePick(random, -10, 300);
    r.elementGroup = UniversalRandomTreePick(random, -5, 300);
    BLOCK_COMPOSITION &composition = element.Composition();
    UniversalRandomTreeRandomizeBlock<UVF_OSCILLATOR_BLOCK_UNIVERSAL>(composition, BLOCK_KIND::OSC, random);
    UniversalRandomTreeRandomizeBlock<UVF_TRIGGER_BLOCK_UNIVERSAL>(composition, BLOCK_KIND::TRG, random);
    UniversalRandomTreeRandomizeBlock<UVF_PAN_BLOCK_UNIVERSAL>(composition, BLOCK_KIND::PAN, random);
    UniversalRandomTreeRandomizeBlock<UVF_LFO_BLOCK_UNIVERSAL>(composition, BLOCK_KIND::LFO, random);
    UniversalRandomTreeRandomizeBlock<UVF_PITCH_BLOCK_UNIVERSAL>(composition, BLOCK_KIND::PIT, random);
    UniversalRandomTreeRandomizeBlock<UVF_AMPLITUDE_BLOCK_UNIVERSAL>(composition, BLOCK_KIND::AMP, random);
    UniversalRandomTreeRandomizeBlock<UVF_FILTER_BLOCK_UNIVERSAL>(composition, BLOCK_KIND::FLT, random);
}

class UniversalRandomTrees : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { RegisterUniversalVoiceType(); }
    MemoryStreamFactory factory;
};

}  // namespace

TEST_P(UniversalRandomTrees, SizesMatchBytesForEveryTargetAndTheFileRoundTrips)
{
    std::mt19937 random(GetParam());
    VOICEDATA_UNIVERSAL voice(factory);
    BuildRandomTree(voice, random, UniversalValues, 6, GENERIC_ELEMENT_VALUES::Universal());
    voice.VoiceCommon().velocityConvertTable = UniversalRandomTreeRandomTable(random);
    voice.VoiceCommon().volume = -0.375 * UniversalRandomTreePick(random, -4, 300);
    voice.VoiceCommon().sustainMode = static_cast<UVF_SUS_MODE>(UniversalRandomTreePick(random, 0, 3));
    voice.VoiceCommon().portamentoFingered = static_cast<std::uint8_t>(UniversalRandomTreePick(random, 0, 1));
    RecordingMessenger quiet;
    for (int bin : {0, 2, 4, 5, 7, 8}) {
        for (bool little : {false, true}) {
            for (const UVF_BINARY_VERSION &version : {UVF_BINARY_VERSION{0, 50}, UVF_BINARY_VERSION{1, 0},
                                                      UVF_BINARY_VERSION{1, 1}, UVF_BINARY_VERSION{1, 2}}) {
                UVF_BINARY_SETTING setting = Setting(little, version);
                setting.binType = static_cast<BIN_TYPE>(bin);
                const std::string bytes = ExpectRecordSizeMatchesBytes(voice, setting);
                EXPECT_FALSE(bytes.empty()) << bin;
            }
        }
    }
    ExpectRoundTrip(voice, factory);
}

INSTANTIATE_TEST_SUITE_P(Seeds, UniversalRandomTrees, ::testing::Range(1u, 31u));

// Values no file gives (NaN, infinities, huge numbers) set in the records
// directly: each block still writes its whole record, and each value gives at
// most one message (the time codes hold silently).
template <class BLOCK>
void CheckExtremeValues()
{
    using R = std::decay_t<decltype(std::declval<BLOCK &>().GetData())>;
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e300, -1e300};
    for (const auto &field : R::Fields().Fields()) {
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    using T = std::decay_t<decltype(std::declval<R &>().*member)>;
                    if constexpr (std::is_same_v<T, double> || IS_REAL<T>::value) {
                        for (double v : values) {
                            BLOCK block;
                            block.GetData().*member = T(v);
                            RecordingMessenger messenger;
                            std::ostringstream out;
                            const unsigned size = block.GetBinByteSize(Setting());
                            EXPECT_EQ(block.MakeBin(out, Setting()), size) << field.name << " " << v;
                            EXPECT_EQ(out.str().size(), size) << field.name;
                            const std::size_t expected = std::is_same_v<T, UVF_EGTIME> ? 0u : 1u;
                            EXPECT_EQ(messenger.messages().size(), expected) << field.name << " " << v;
                            for (const std::string &text : messenger.texts())
                                EXPECT_NE(text.find("Rounded to the range"), std::string::npos) << text;
                        }
                    }
                }
            },
            field.member);
    }
}

TEST(UniversalExtremeValues, RealFieldsGiveBoundedRecordsAndOneMessageEach)
{
    CheckExtremeValues<PAN_BLOCK_UNIVERSAL>();
    CheckExtremeValues<LFO_BLOCK_UNIVERSAL>();
    CheckExtremeValues<PITCH_BLOCK_UNIVERSAL>();
    CheckExtremeValues<AMPLITUDE_BLOCK_UNIVERSAL>();
    CheckExtremeValues<FILTER_BLOCK_UNIVERSAL>();
}

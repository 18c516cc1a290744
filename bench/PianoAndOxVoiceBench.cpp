// Organ-instrument absolute and natural-piano voices: the instrument record
// of a 64-element voice of each type (8 banks per element, an own table in
// every block, in the absolute voice's setups and the piano's common) sized
// and written, and its voice file written and read.

#include "VoiceFileBenchSupport.h"
#include "application/voice/VsfStreams.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/natural-piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice-derived/ox-absolute-voice/vsf_vcedata_ox_absolute_voice.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>

namespace {

using namespace VSF;
using VoiceFileBench::ownTable;

// An own table in each block of a composition of the voice class V.
template <class V>
void FillComposition(BLOCK_COMPOSITION &composition, int seed)
{
    composition.BlockRecord<typename V::OSC_R>(BLOCK_KIND::OSC).waveformNum = seed % 100;
    composition.BlockRecord<typename V::TRG_R>(BLOCK_KIND::TRG).keyOffTimeToLevelTable = ownTable(seed);
    composition.BlockRecord<typename V::PAN_R>(BLOCK_KIND::PAN).panScalingTable = ownTable(seed + 1);
    composition.BlockRecord<typename V::LFO_R>(BLOCK_KIND::LFO).lfoDepthScalingTable = ownTable(seed + 2);
    composition.BlockRecord<typename V::PIT_R>(BLOCK_KIND::PIT).velToLevelTable = ownTable(seed + 3);
    composition.BlockRecord<typename V::AMP_R>(BLOCK_KIND::AMP).touchCurveTable = ownTable(seed + 4);
    composition.BlockRecord<typename V::FLT_R>(BLOCK_KIND::FLT).velToLevelTable = ownTable(seed + 5);
}

template <class V>
std::unique_ptr<V> LargeVoice()
{
    // The absolute voice's elements keep their own setup tables.
    const auto setupTables = []([[maybe_unused]] auto &element, [[maybe_unused]] std::int32_t e) {
        if constexpr (std::is_same_v<V, VOICEDATA_OX_ABSOLUTE_VOICE>) {
            int seed = e * 6;
            for (UVF_TABLE_SENS *table : element.GetData().oxAbsoluteVoiceSetup.Tables())
                *table = ownTable(seed++);
        }
    };
    auto voice = VoiceFileBench::largeVoice<V>(FillComposition<V>, setupTables);
    if constexpr (std::is_same_v<V, VOICEDATA_NATURAL_PIANO>) {
        auto &s = voice->VoiceCommon().naturalPianoSetup;
        int seed = 1000;
        for (UVF_TABLE *table : {&s.stringResonanceNoteDifferenceTable, &s.stringResonanceNoteDifferenceToVelocityTable,
                                 &s.stringResonanceVelocityToOffsetVelocityTable, &s.stringResonanceNoteToOffsetVelocityTable,
                                 &s.damperReverbPedalToLevelTable, &s.damperReverbTimeToLevelTable,
                                 &s.feltPositionToKeyOffLevelTable, &s.assignerVelocityAdjustTable,
                                 &s.assignerNoteAdjustTable, &s.directTuningTable})
            *table = ownTable(seed++);
    }
    return voice;
}

[[maybe_unused]] const bool registered =
    VoiceFileBench::registerVoiceFileBenchmarks<VOICEDATA_OX_ABSOLUTE_VOICE>("OxAbsolute", LargeVoice<VOICEDATA_OX_ABSOLUTE_VOICE>,
        "the voice file did not read as an absolute voice") &&
    VoiceFileBench::registerVoiceFileBenchmarks<VOICEDATA_NATURAL_PIANO>("NaturalPiano", LargeVoice<VOICEDATA_NATURAL_PIANO>,
        "the voice file did not read as a natural-piano voice");

}  // namespace

BENCHMARK_MAIN();

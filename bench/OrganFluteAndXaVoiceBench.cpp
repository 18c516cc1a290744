// Organ-flute and articulation voices: the instrument record of a
// 64-element voice of each type (8 banks per element, an own table in every
// block but the organ-flute trigger, in the common's velocity table and in
// the articulation common's controller tables) sized and written, and its
// voice file written and read.

#include "VoiceFileBenchSupport.h"
#include "application/voice/VsfStreams.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/organ-flute/vsf_vcedata_organ_flute.h"
#include "vsf/voice-derived/vsf_voice_types.h"
#include "vsf/voice-derived/xa/vsf_vcedata_xa.h"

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
    // The organ-flute trigger has no table.
    if constexpr (std::is_same_v<typename V::TRG_R, UVF_TRIGGER_BLOCK_XA>)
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
    auto voice = VoiceFileBench::largeVoice<V>(FillComposition<V>);
    voice->VoiceCommon().velocityConvertTable = ownTable(1000);
    if constexpr (std::is_same_v<V, VOICEDATA_XA>) {
        auto &s = voice->VoiceCommon().xaSetup;
        s.xaBasicMode = 1;
        s.keyOffSoundLessThanVel = 1;
        int seed = 1001;
        for (UVF_TABLE *table : {&s.controller.controllerSw1Table, &s.controller.controllerSw2Table,
                                 &s.controller.controllerSw3Table})
            *table = ownTable(seed++);
    }
    return voice;
}

[[maybe_unused]] const bool registered =
    VoiceFileBench::registerVoiceFileBenchmarks<VOICEDATA_ORGAN_FLUTE>("OrganFlute", LargeVoice<VOICEDATA_ORGAN_FLUTE>,
        "the voice file did not read as an organ-flute voice") &&
    VoiceFileBench::registerVoiceFileBenchmarks<VOICEDATA_XA>("Xa", LargeVoice<VOICEDATA_XA>,
        "the voice file did not read as an articulation voice");

}  // namespace

BENCHMARK_MAIN();

// Keyboard voices: the instrument record of a 64-element keyboard-legacy
// voice (8 banks per element, a packaged table in every block) sized and
// written, and its voice file read and written.

#include "VoiceFileBenchSupport.h"
#include "application/voice/VsfStreams.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace VSF;
using VoiceFileBench::ownTable;

// A packaged table in each block of a composition.
void FillComposition(BLOCK_COMPOSITION &composition, int seed)
{
    using V = VOICEDATA_EKB_LEGACY;
    composition.BlockRecord<V::OSC_R>(BLOCK_KIND::OSC).waveformNum = seed % 100;
    composition.BlockRecord<V::TRG_R>(BLOCK_KIND::TRG).keyOffTimeToLevelTable = ownTable(seed);
    composition.BlockRecord<V::PAN_R>(BLOCK_KIND::PAN).panScalingTable = ownTable(seed + 1);
    composition.BlockRecord<V::LFO_R>(BLOCK_KIND::LFO).modulationDepthScalingTable = ownTable(seed + 2);
    composition.BlockRecord<V::PIT_R>(BLOCK_KIND::PIT).velToLevelTable = ownTable(seed + 3);
    composition.BlockRecord<V::AMP_R>(BLOCK_KIND::AMP).touchCurveTable = ownTable(seed + 4);
    composition.BlockRecord<V::FLT_R>(BLOCK_KIND::FLT).velToLevelTable = ownTable(seed + 5);
}

std::unique_ptr<VOICEDATA_EKB_LEGACY> LargeLegacyVoice()
{
    return VoiceFileBench::largeVoice<VOICEDATA_EKB_LEGACY>(FillComposition);
}

void SizeAndWriteLegacyRecord(benchmark::State &state)
{
    VoiceFileBench::sizeAndWriteRecord(state, *LargeLegacyVoice());
}
BENCHMARK(SizeAndWriteLegacyRecord)->Unit(benchmark::kMillisecond);

void WriteLegacyVoiceFile(benchmark::State &state)
{
    VoiceFileBench::writeVoiceFile(state, *LargeLegacyVoice());
}
BENCHMARK(WriteLegacyVoiceFile)->Unit(benchmark::kMillisecond);

void ReadLegacyVoiceFile(benchmark::State &state)
{
    const auto anyVoice = [](VOICEDATA &) { return true; };
    VoiceFileBench::readVoiceFile(state, *LargeLegacyVoice(), anyVoice, "the voice file did not read");
}
BENCHMARK(ReadLegacyVoiceFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

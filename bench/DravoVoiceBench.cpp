// Articulation-element voices: the instrument record of a 64-element voice
// (8 enabled banks per element, each with its bank setup and a full
// composition, an own table in every block that has one, every table and
// pattern of the common's setup its own) sized and written, and its voice
// file written and read.

#include "VoiceFileBenchSupport.h"
#include "application/voice/VsfStreams.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/dravo/vsf_vcedata_dravo.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace VSF;
using VoiceFileBench::ownTable;

UVF_CNTN_DATA OwnPattern(int seed)
{
    UVF_CNTN_DATA pattern;
    pattern.name = "pattern";
    pattern.sampleSize = 2;
    pattern.timeResolution = 10;
    pattern.loopEnd = 15;
    for (int i = 0; i < 16; ++i)
        pattern.data.push_back((i * 37 + seed) % 2000 - 1000);
    return pattern;
}

// An own table in each block of the composition that has one.
void FillComposition(BLOCK_COMPOSITION &composition, int seed)
{
    composition.BlockRecord<UVF_OSCILLATOR_BLOCK_DRAVO>(BLOCK_KIND::OSC).waveformNum = seed % 100;
    auto &trigger = composition.BlockRecord<UVF_TRIGGER_BLOCK_DRAVO>(BLOCK_KIND::TRG);
    trigger.keyOffTimeToLevelTable = ownTable(seed);
    trigger.dvPianoUpper = 1;
    composition.BlockRecord<UVF_PAN_BLOCK_DRAVO>(BLOCK_KIND::PAN).pan = (seed % 20) / 10.0 - 1.0;
    composition.BlockRecord<UVF_PITCH_BLOCK_DRAVO>(BLOCK_KIND::PIT).tuningCurveTable = ownTable(seed + 1);
    composition.BlockRecord<UVF_AMPLITUDE_BLOCK_DRAVO>(BLOCK_KIND::AMP).touchCurveTable = ownTable(seed + 2);
    composition.BlockRecord<UVF_FILTER_BLOCK_DRAVO>(BLOCK_KIND::FLT).velToLevelTable = ownTable(seed + 3);
}

std::unique_ptr<VOICEDATA_DRAVO> LargeVoice()
{
    const auto bankSetup = [](ELEMENT_BANK &bank, unsigned b) {
        auto &setup = static_cast<UVF_ELEMENT_BANK_DRAVO &>(bank.GetData()).dravoBankSetup;
        setup.headCrossfadeTime = 10 * static_cast<int>(b);
        setup.lfoExtDvPitchPhaseDelay = 45 * static_cast<int>(b);
    };
    auto voice = VoiceFileBench::largeVoice<VOICEDATA_DRAVO>(FillComposition, VoiceFileBench::NoHook(), bankSetup,
                                                             BLOCK_KIND::LFO);
    UVF_DRAVO_SETUP &setup = voice->VoiceCommon().dravoSetup;
    int seed = 1000;
    for (auto &table : setup.Tables())
        *table.value = ownTable(seed++);
    for (auto &pattern : setup.Patterns())
        *pattern.value = OwnPattern(seed++);
    return voice;
}

[[maybe_unused]] const bool registered =
    VoiceFileBench::registerVoiceFileBenchmarks<VOICEDATA_DRAVO>("Dravo", LargeVoice,
        "the voice file did not read as an articulation-element voice");

}  // namespace

BENCHMARK_MAIN();

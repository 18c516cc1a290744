// Articulation-element voices: the instrument record of a 64-element voice
// (8 enabled banks per element, each with its bank setup and a full
// composition, an own table in every block that has one, every table and
// pattern of the common's setup its own) sized and written, and its voice
// file written and read.

#include "VoiceFileBenchSupport.h"
#include "Application/Voice/VsfStreams.h"
#include "vsf/voice_base/vsf_factory.h"
#include "vsf/voice_derived/dravo/vsf_vcedata_dravo.h"
#include "vsf/voice_derived/vsf_voice_types.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace VSF;

UVF_TABLE_SENS Own(int seed)
{
    UVF_TABLE_SENS table;
    table.kind = UVF_TABLE::KIND_DATA;
    for (int i = 0; i < UVF_TABLE::DATA_SIZE; ++i)
        table.SetData(i, static_cast<std::int8_t>((i + seed) % 64 - 32));
    return table;
}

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
    trigger.keyOffTimeToLevelTable = Own(seed);
    trigger.dvPianoUpper = 1;
    composition.BlockRecord<UVF_PAN_BLOCK_DRAVO>(BLOCK_KIND::PAN).pan = (seed % 20) / 10.0 - 1.0;
    composition.BlockRecord<UVF_PITCH_BLOCK_DRAVO>(BLOCK_KIND::PIT).tuningCurveTable = Own(seed + 1);
    composition.BlockRecord<UVF_AMPLITUDE_BLOCK_DRAVO>(BLOCK_KIND::AMP).touchCurveTable = Own(seed + 2);
    composition.BlockRecord<UVF_FILTER_BLOCK_DRAVO>(BLOCK_KIND::FLT).velToLevelTable = Own(seed + 3);
}

std::unique_ptr<VOICEDATA_DRAVO> LargeVoice()
{
    RegisterVoiceTypes();
    auto voice = std::make_unique<VOICEDATA_DRAVO>(Application::VsfParts::StreamFactory::Empty::instance());
    for (std::int32_t e = 0; e < 64; ++e) {
        voice->ElementOscBlock(e).waveformNum = e;
        auto &element = *voice->GetpVcCmn()->GetpVcElm(e);
        for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
            if (kind != BLOCK_KIND::EQ && kind != BLOCK_KIND::LFO)
                element.GetData().BankEnable(kind) = 1;
        }
        FillComposition(element.Composition(), e);
        for (unsigned b = 0; b < 8; ++b) {
            element.CreateElementBank(b);
            ELEMENT_BANK &bank = *element.GetpElmBnk(b);
            for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
                if (kind != BLOCK_KIND::EQ)
                    bank.CreateBlock(kind);
            }
            FillComposition(bank.Composition(), e * 8 + static_cast<int>(b));
            auto &setup = static_cast<UVF_ELEMENT_BANK_DRAVO &>(bank.GetData()).dravoBankSetup;
            setup.headCrossfadeTime = 10 * static_cast<int>(b);
            setup.lfoExtDvPitchPhaseDelay = 45 * static_cast<int>(b);
        }
    }
    UVF_DRAVO_SETUP &setup = voice->VoiceCommon().dravoSetup;
    int seed = 1000;
    for (auto &table : setup.Tables())
        *table.value = Own(seed++);
    for (auto &pattern : setup.Patterns())
        *pattern.value = OwnPattern(seed++);
    return voice;
}

void SizeAndWriteDravoRecord(benchmark::State &state)
{
    VoiceFileBench::sizeAndWriteRecord(state, *LargeVoice());
}
BENCHMARK(SizeAndWriteDravoRecord)->Unit(benchmark::kMillisecond);

void WriteDravoVoiceFile(benchmark::State &state)
{
    VoiceFileBench::writeVoiceFile(state, *LargeVoice());
}
BENCHMARK(WriteDravoVoiceFile)->Unit(benchmark::kMillisecond);

void ReadDravoVoiceFile(benchmark::State &state)
{
    const auto typed = [](VOICEDATA &voice) { return dynamic_cast<VOICEDATA_DRAVO *>(&voice) != nullptr; };
    VoiceFileBench::readVoiceFile(state, *LargeVoice(), typed, "the voice file did not read as an articulation-element voice");
}
BENCHMARK(ReadDravoVoiceFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

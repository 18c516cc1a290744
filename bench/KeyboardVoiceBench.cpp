// Keyboard voices: the instrument record of a 64-element keyboard-legacy
// voice (8 banks per element, a packaged table in every block) sized and
// written, and its voice file read and written.

#include "VoiceFileBenchSupport.h"
#include "Application/Voice/VsfStreams.h"
#include "vsf/voice_base/vsf_factory.h"
#include "vsf/voice_derived/ekb_legacy/vsf_vcedata_ekb_legacy.h"
#include "vsf/voice_derived/vsf_voice_types.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace VSF;

UVF_TABLE_SENS Packaged(int seed)
{
    UVF_TABLE_SENS table;
    table.kind = UVF_TABLE::KIND_DATA;
    for (int i = 0; i < UVF_TABLE::DATA_SIZE; ++i)
        table.SetData(i, static_cast<std::int8_t>((i + seed) % 64 - 32));
    return table;
}

// A packaged table in each block of a composition.
void FillComposition(BLOCK_COMPOSITION &composition, int seed)
{
    using V = VOICEDATA_EKB_LEGACY;
    composition.BlockRecord<V::OSC_R>(BLOCK_KIND::OSC).waveformNum = seed % 100;
    composition.BlockRecord<V::TRG_R>(BLOCK_KIND::TRG).keyOffTimeToLevelTable = Packaged(seed);
    composition.BlockRecord<V::PAN_R>(BLOCK_KIND::PAN).panScalingTable = Packaged(seed + 1);
    composition.BlockRecord<V::LFO_R>(BLOCK_KIND::LFO).modulationDepthScalingTable = Packaged(seed + 2);
    composition.BlockRecord<V::PIT_R>(BLOCK_KIND::PIT).velToLevelTable = Packaged(seed + 3);
    composition.BlockRecord<V::AMP_R>(BLOCK_KIND::AMP).touchCurveTable = Packaged(seed + 4);
    composition.BlockRecord<V::FLT_R>(BLOCK_KIND::FLT).velToLevelTable = Packaged(seed + 5);
}

std::unique_ptr<VOICEDATA_EKB_LEGACY> LargeLegacyVoice()
{
    RegisterVoiceTypes();
    auto voice = std::make_unique<VOICEDATA_EKB_LEGACY>(Application::VsfParts::StreamFactory::Empty::instance());
    for (std::int32_t e = 0; e < 64; ++e) {
        voice->ElementOscBlock(e).waveformNum = e;
        VOICE_ELEMENT &element = *voice->GetpVcCmn()->GetpVcElm(e);
        for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
            if (kind != BLOCK_KIND::EQ)
                element.GetData().BankEnable(kind) = 1;
        }
        FillComposition(element.Composition(), e);
        for (unsigned b = 0; b < 8; ++b) {
            element.CreateElementBank(b);
            BLOCK_COMPOSITION &bank = element.GetpElmBnk(b)->Composition();
            for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
                if (kind != BLOCK_KIND::EQ)
                    bank.CreateBlock(kind);
            }
            FillComposition(bank, e * 8 + static_cast<int>(b));
        }
    }
    return voice;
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

// Organ-flute and articulation voices: the instrument record of a
// 64-element voice of each type (8 banks per element, an own table in every
// block but the organ-flute trigger, in the common's velocity table and in
// the articulation common's controller tables) sized and written, and its
// voice file written and read.

#include "VoiceFileBenchSupport.h"
#include "Application/Voice/VsfStreams.h"
#include "vsf/voice_base/vsf_factory.h"
#include "vsf/voice_derived/organ_flute/vsf_vcedata_organ_flute.h"
#include "vsf/voice_derived/vsf_voice_types.h"
#include "vsf/voice_derived/xa/vsf_vcedata_xa.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>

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

// An own table in each block of a composition of the voice class V.
template <class V>
void FillComposition(BLOCK_COMPOSITION &composition, int seed)
{
    composition.BlockRecord<typename V::OSC_R>(BLOCK_KIND::OSC).waveformNum = seed % 100;
    // The organ-flute trigger has no table.
    if constexpr (std::is_same_v<typename V::TRG_R, UVF_TRIGGER_BLOCK_XA>)
        composition.BlockRecord<typename V::TRG_R>(BLOCK_KIND::TRG).keyOffTimeToLevelTable = Own(seed);
    composition.BlockRecord<typename V::PAN_R>(BLOCK_KIND::PAN).panScalingTable = Own(seed + 1);
    composition.BlockRecord<typename V::LFO_R>(BLOCK_KIND::LFO).lfoDepthScalingTable = Own(seed + 2);
    composition.BlockRecord<typename V::PIT_R>(BLOCK_KIND::PIT).velToLevelTable = Own(seed + 3);
    composition.BlockRecord<typename V::AMP_R>(BLOCK_KIND::AMP).touchCurveTable = Own(seed + 4);
    composition.BlockRecord<typename V::FLT_R>(BLOCK_KIND::FLT).velToLevelTable = Own(seed + 5);
}

template <class V>
std::unique_ptr<V> LargeVoice()
{
    RegisterVoiceTypes();
    auto voice = std::make_unique<V>(Application::VsfParts::StreamFactory::Empty::instance());
    for (std::int32_t e = 0; e < 64; ++e) {
        voice->ElementOscBlock(e).waveformNum = e;
        auto &element = *voice->GetpVcCmn()->GetpVcElm(e);
        for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
            if (kind != BLOCK_KIND::EQ)
                element.GetData().BankEnable(kind) = 1;
        }
        FillComposition<V>(element.Composition(), e);
        for (unsigned b = 0; b < 8; ++b) {
            element.CreateElementBank(b);
            BLOCK_COMPOSITION &bank = element.GetpElmBnk(b)->Composition();
            for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
                if (kind != BLOCK_KIND::EQ)
                    bank.CreateBlock(kind);
            }
            FillComposition<V>(bank, e * 8 + static_cast<int>(b));
        }
    }
    voice->VoiceCommon().velocityConvertTable = Own(1000);
    if constexpr (std::is_same_v<V, VOICEDATA_XA>) {
        auto &s = voice->VoiceCommon().xaSetup;
        s.xaBasicMode = 1;
        s.keyOffSoundLessThanVel = 1;
        int seed = 1001;
        for (UVF_TABLE *table : {&s.controller.controllerSw1Table, &s.controller.controllerSw2Table,
                                 &s.controller.controllerSw3Table})
            *table = Own(seed++);
    }
    return voice;
}

void SizeAndWriteOrganFluteRecord(benchmark::State &state)
{
    VoiceFileBench::sizeAndWriteRecord(state, *LargeVoice<VOICEDATA_ORGAN_FLUTE>());
}
BENCHMARK(SizeAndWriteOrganFluteRecord)->Unit(benchmark::kMillisecond);

void WriteOrganFluteVoiceFile(benchmark::State &state)
{
    VoiceFileBench::writeVoiceFile(state, *LargeVoice<VOICEDATA_ORGAN_FLUTE>());
}
BENCHMARK(WriteOrganFluteVoiceFile)->Unit(benchmark::kMillisecond);

void ReadOrganFluteVoiceFile(benchmark::State &state)
{
    const auto typed = [](VOICEDATA &voice) { return dynamic_cast<VOICEDATA_ORGAN_FLUTE *>(&voice) != nullptr; };
    VoiceFileBench::readVoiceFile(state, *LargeVoice<VOICEDATA_ORGAN_FLUTE>(), typed,
                                  "the voice file did not read as an organ-flute voice");
}
BENCHMARK(ReadOrganFluteVoiceFile)->Unit(benchmark::kMillisecond);

void SizeAndWriteXaRecord(benchmark::State &state)
{
    VoiceFileBench::sizeAndWriteRecord(state, *LargeVoice<VOICEDATA_XA>());
}
BENCHMARK(SizeAndWriteXaRecord)->Unit(benchmark::kMillisecond);

void WriteXaVoiceFile(benchmark::State &state)
{
    VoiceFileBench::writeVoiceFile(state, *LargeVoice<VOICEDATA_XA>());
}
BENCHMARK(WriteXaVoiceFile)->Unit(benchmark::kMillisecond);

void ReadXaVoiceFile(benchmark::State &state)
{
    const auto typed = [](VOICEDATA &voice) { return dynamic_cast<VOICEDATA_XA *>(&voice) != nullptr; };
    VoiceFileBench::readVoiceFile(state, *LargeVoice<VOICEDATA_XA>(), typed,
                                  "the voice file did not read as an articulation voice");
}
BENCHMARK(ReadXaVoiceFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

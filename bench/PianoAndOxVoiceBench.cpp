// Organ-instrument absolute and natural-piano voices: the instrument record
// of a 64-element voice of each type (8 banks per element, an own table in
// every block, in the absolute voice's setups and the piano's common) sized
// and written, and its voice file written and read.

#include "VoiceFileBenchSupport.h"
#include "Application/Voice/VsfStreams.h"
#include "vsf/voice_base/vsf_factory.h"
#include "vsf/voice_derived/natural_piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice_derived/ox_absolute_voice/vsf_vcedata_ox_absolute_voice.h"
#include "vsf/voice_derived/vsf_voice_types.h"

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
        if constexpr (std::is_same_v<V, VOICEDATA_OX_ABSOLUTE_VOICE>) {
            int seed = e * 6;
            for (UVF_TABLE_SENS *table : element.GetData().oxAbsoluteVoiceSetup.Tables())
                *table = Own(seed++);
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
    if constexpr (std::is_same_v<V, VOICEDATA_NATURAL_PIANO>) {
        auto &s = voice->VoiceCommon().naturalPianoSetup;
        int seed = 1000;
        for (UVF_TABLE *table : {&s.stringResonanceNoteDifferenceTable, &s.stringResonanceNoteDifferenceToVelocityTable,
                                 &s.stringResonanceVelocityToOffsetVelocityTable, &s.stringResonanceNoteToOffsetVelocityTable,
                                 &s.damperReverbPedalToLevelTable, &s.damperReverbTimeToLevelTable,
                                 &s.feltPositionToKeyOffLevelTable, &s.assignerVelocityAdjustTable,
                                 &s.assignerNoteAdjustTable, &s.directTuningTable})
            *table = Own(seed++);
    }
    return voice;
}

void SizeAndWriteOxAbsoluteRecord(benchmark::State &state)
{
    VoiceFileBench::sizeAndWriteRecord(state, *LargeVoice<VOICEDATA_OX_ABSOLUTE_VOICE>());
}
BENCHMARK(SizeAndWriteOxAbsoluteRecord)->Unit(benchmark::kMillisecond);

void WriteOxAbsoluteVoiceFile(benchmark::State &state)
{
    VoiceFileBench::writeVoiceFile(state, *LargeVoice<VOICEDATA_OX_ABSOLUTE_VOICE>());
}
BENCHMARK(WriteOxAbsoluteVoiceFile)->Unit(benchmark::kMillisecond);

void ReadOxAbsoluteVoiceFile(benchmark::State &state)
{
    const auto typed = [](VOICEDATA &voice) { return dynamic_cast<VOICEDATA_OX_ABSOLUTE_VOICE *>(&voice) != nullptr; };
    VoiceFileBench::readVoiceFile(state, *LargeVoice<VOICEDATA_OX_ABSOLUTE_VOICE>(), typed,
                                  "the voice file did not read as an absolute voice");
}
BENCHMARK(ReadOxAbsoluteVoiceFile)->Unit(benchmark::kMillisecond);

void SizeAndWriteNaturalPianoRecord(benchmark::State &state)
{
    VoiceFileBench::sizeAndWriteRecord(state, *LargeVoice<VOICEDATA_NATURAL_PIANO>());
}
BENCHMARK(SizeAndWriteNaturalPianoRecord)->Unit(benchmark::kMillisecond);

void WriteNaturalPianoVoiceFile(benchmark::State &state)
{
    VoiceFileBench::writeVoiceFile(state, *LargeVoice<VOICEDATA_NATURAL_PIANO>());
}
BENCHMARK(WriteNaturalPianoVoiceFile)->Unit(benchmark::kMillisecond);

void ReadNaturalPianoVoiceFile(benchmark::State &state)
{
    const auto typed = [](VOICEDATA &voice) { return dynamic_cast<VOICEDATA_NATURAL_PIANO *>(&voice) != nullptr; };
    VoiceFileBench::readVoiceFile(state, *LargeVoice<VOICEDATA_NATURAL_PIANO>(), typed,
                                  "the voice file did not read as a natural-piano voice");
}
BENCHMARK(ReadNaturalPianoVoiceFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

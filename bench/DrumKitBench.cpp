// Drum kits: a 128-key kit (4 banks per key, packaged tables in its blocks)
// turned into its instrument record (sized and written), its voice file
// written, and read back; new kits of up to the most elements a kit holds.

#include "VoiceFileBenchSupport.h"
#include "application/voice/VsfStreams.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/vsf_voice_types.h"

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

// The banks supply the oscillator, trigger, pitch and amplitude; the
// element keeps its pan, LFO and filter.
constexpr BLOCK_KIND BANKED[] = {BLOCK_KIND::OSC, BLOCK_KIND::TRG, BLOCK_KIND::PIT, BLOCK_KIND::AMP};

std::unique_ptr<VOICEDATA> LargeKit()
{
    RegisterVoiceTypes();
    std::unique_ptr<VOICEDATA> made =
        FACTORY::CreateDrumKitVoiceData(128, Application::VsfParts::StreamFactory::Empty::instance(), "kit");
    auto &kit = dynamic_cast<VOICEDATA_DRUM_KIT &>(*made);
    for (std::int32_t e = 0; e < 128; ++e) {
        VOICE_ELEMENT_DRUM_KIT &element = *kit.GetpVcCmn()->GetpVcElm(e);
        UVF_VOICE_ELEMENT_DRUM_KIT &r = element.GetData();
        r.noteLimitHi = r.noteLimitLo = e;
        r.drumSetup.alternateGroup = static_cast<std::uint8_t>(e % 8);
        for (BLOCK_KIND kind : BANKED)
            r.BankEnable(kind) = 1;
        kit.ElementFltBlock(e).velToLevelTable = Packaged(e);
        for (unsigned b = 0; b < 4; ++b) {
            element.CreateElementBank(b);
            ELEMENT_BANK_DRUM_KIT &bank = *element.GetpElmBnk(b);
            bank.GetData().velocityLimitLo = static_cast<UVF_VELOCITY>(1 + 32 * b);
            bank.GetData().velocityLimitHi = static_cast<UVF_VELOCITY>(32 + 32 * b - (b == 3 ? 1 : 0));
            BLOCK_COMPOSITION &blocks = bank.Composition();
            for (BLOCK_KIND kind : BANKED)
                blocks.CreateBlock(kind);
            blocks.BlockRecord<UVF_OSCILLATOR_BLOCK_DRUM_KIT>(BLOCK_KIND::OSC).waveformNum = e;
            blocks.BlockRecord<UVF_TRIGGER_BLOCK_DRUM_KIT>(BLOCK_KIND::TRG).waveCycle2 = 1;
            blocks.BlockRecord<UVF_AMPLITUDE_BLOCK_DRUM_KIT>(BLOCK_KIND::AMP).touchCurveTable =
                Packaged(e * 4 + static_cast<int>(b));
        }
    }
    kit.SetWaveCycleMaxNumber();
    return made;
}

void SizeAndWriteKitRecord(benchmark::State &state)
{
    VoiceFileBench::sizeAndWriteRecord(state, *LargeKit());
}
BENCHMARK(SizeAndWriteKitRecord)->Unit(benchmark::kMillisecond);

void WriteKitVoiceFile(benchmark::State &state)
{
    VoiceFileBench::writeVoiceFile(state, *LargeKit());
}
BENCHMARK(WriteKitVoiceFile)->Unit(benchmark::kMillisecond);

void ReadKitVoiceFile(benchmark::State &state)
{
    const auto isKit = [](VOICEDATA &read) { return dynamic_cast<VOICEDATA_DRUM_KIT *>(&read) != nullptr; };
    VoiceFileBench::readVoiceFile(state, *LargeKit(), isKit, "the voice file did not read as a kit");
}
BENCHMARK(ReadKitVoiceFile)->Unit(benchmark::kMillisecond);

// A new kit of n elements, each with a waveform of its own: the time grows
// in proportion to n.
void CreateKit(benchmark::State &state)
{
    RegisterVoiceTypes();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<VOICEDATA> kit =
            FACTORY::CreateDrumKitVoiceData(count, Application::VsfParts::StreamFactory::Empty::instance(), "kit");
        benchmark::DoNotOptimize(kit.get());
    }
    state.SetComplexityN(count);
}
BENCHMARK(CreateKit)->RangeMultiplier(4)->Range(512, 32768)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

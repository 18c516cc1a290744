#pragma once
// What the voice-type benchmarks share: a large voice of one type turned
// into its instrument record (sized and written), its voice file written,
// and that file read back. Each benchmark fills its own voice (on the
// shared frame of elements and banks) and says what a good read looks like.

#include "application/voice/VsfFacade.h"
#include "application/voice/VsfStreams.h"
#include "vsf/voice-base/vsf_vcedata.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace VoiceFileBench {

// A table of the data kind whose values walk on from `seed`.
inline VSF::UVF_TABLE_SENS ownTable(int seed)
{
    VSF::UVF_TABLE_SENS table;
    table.kind = VSF::UVF_TABLE::KIND_DATA;
    for (int i = 0; i < VSF::UVF_TABLE::DATA_SIZE; ++i)
        table.SetData(i, static_cast<std::int8_t>((i + seed) % 64 - 32));
    return table;
}

// A hook that does nothing.
struct NoHook {
    template <class... A>
    void operator()(A &&...) const
    {
    }
};

// A voice of the class V with 64 elements playing waveforms 0 to 63. Each
// element switches its banks on for every block kind but the EQ and
// `withoutBank`, and has 8 banks holding every block but the EQ.
// `fill(composition, seed)` fills the element's blocks (seed: the element's
// number) and each bank's (seed: element * 8 + bank); `eachElement(element,
// e)` and `eachBank(bank, b)` add what the type keeps outside its blocks.
template <class V, class FILL, class EACH_ELEMENT = NoHook, class EACH_BANK = NoHook>
std::unique_ptr<V> largeVoice(FILL fill, EACH_ELEMENT eachElement = {}, EACH_BANK eachBank = {},
                              VSF::BLOCK_KIND withoutBank = VSF::BLOCK_KIND::EQ)
{
    VSF::RegisterVoiceTypes();
    auto voice = std::make_unique<V>(Application::VsfParts::StreamFactory::Empty::instance());
    for (std::int32_t e = 0; e < 64; ++e) {
        voice->ElementOscBlock(e).waveformNum = e;
        auto &element = *voice->GetpVcCmn()->GetpVcElm(e);
        for (VSF::BLOCK_KIND kind : VSF::ALL_BLOCK_KINDS) {
            if (kind != VSF::BLOCK_KIND::EQ && kind != withoutBank)
                element.GetData().BankEnable(kind) = 1;
        }
        eachElement(element, e);
        fill(element.Composition(), e);
        for (unsigned b = 0; b < 8; ++b) {
            element.CreateElementBank(b);
            VSF::ELEMENT_BANK &bank = *element.GetpElmBnk(b);
            for (VSF::BLOCK_KIND kind : VSF::ALL_BLOCK_KINDS) {
                if (kind != VSF::BLOCK_KIND::EQ)
                    bank.CreateBlock(kind);
            }
            fill(bank.Composition(), e * 8 + static_cast<int>(b));
            eachBank(bank, b);
        }
    }
    return voice;
}

// Sizes the voice's instrument record and writes it, each round.
inline void sizeAndWriteRecord(benchmark::State &state, VSF::VOICEDATA &voice)
{
    VSF::UVF_BINARY_SETTING setting;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const unsigned size = voice.GetBinByteSize(setting);
        std::ostringstream out;
        const unsigned written = voice.MakeBin(out, setting);
        if (size == 0 || written != size)
            state.SkipWithError("the record was not written whole");
        bytes = out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["record_kB"] = static_cast<double>(bytes) / 1e3;
}

// Writes the voice's file, each round.
inline void writeVoiceFile(benchmark::State &state, VSF::VOICEDATA &voice)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        voice.Output(out);
        bytes = out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

// Reads the voice's file back, each round; `readWell` says whether what was
// read is what the benchmark expects, `failure` what to report when not.
template <typename ReadWell>
void readVoiceFile(benchmark::State &state, VSF::VOICEDATA &voice, ReadWell readWell, const char *failure)
{
    std::ostringstream file;
    voice.Output(file);
    const std::string text = file.str();
    for (auto _ : state) {
        std::istringstream in(text);
        auto read = Application::VsfFacade::createVoiceData(in, Application::VsfParts::StreamFactory::Empty::instance(), "");
        if (!read || !readWell(*read))
            state.SkipWithError(failure);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Registers the three benchmarks of a voice type, named after `name`
// ("SizeAndWrite<name>Record", "Write<name>VoiceFile" and
// "Read<name>VoiceFile"), each on a voice `make()` builds anew; a read is
// good when it makes a voice of the class V, `failure` says when not.
// Answers true, for a registration at static initialisation.
template <class V, class MAKE>
bool registerVoiceFileBenchmarks(const std::string &name, MAKE make, const char *failure)
{
    benchmark::RegisterBenchmark(("SizeAndWrite" + name + "Record").c_str(),
                                 [make](benchmark::State &state) { sizeAndWriteRecord(state, *make()); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Write" + name + "VoiceFile").c_str(),
                                 [make](benchmark::State &state) { writeVoiceFile(state, *make()); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Read" + name + "VoiceFile").c_str(), [make, failure](benchmark::State &state) {
        const auto typed = [](VSF::VOICEDATA &voice) { return dynamic_cast<V *>(&voice) != nullptr; };
        readVoiceFile(state, *make(), typed, failure);
    })->Unit(benchmark::kMillisecond);
    return true;
}

} // namespace VoiceFileBench

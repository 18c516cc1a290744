#pragma once
// What the voice-type benchmarks share: a large voice of one type turned
// into its instrument record (sized and written), its voice file written,
// and that file read back. Each benchmark builds its own voice and says
// what a good read looks like.

#include "Application/Voice/VsfFacade.h"
#include "Application/Voice/VsfStreams.h"
#include "vsf/voice_base/vsf_vcedata.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace VoiceFileBench {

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

} // namespace VoiceFileBench

// Voice I/O: a large voice file read through the XML reader adapter, the
// voice files of a SoundFont import read as the converter program reads them
// (its largest drum kit, and all of them) and written as the library stores
// them, and a document of the size of the large voice file written through
// the writer adapter; 100 MB of waves through the compiler's temporary
// store, its swap-out and reading back; a drum kit written as the library
// stores a voice (through its document model).

#include "CountingBuffer.h"
#include "application/compiler/VoiceStreams.h"
#include "application/converter/SoundFontImporter.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfStreams.h"
#include "common/SilentProgress.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using namespace Application;

// A voice of the library's test type: 1,000 elements, each with its own
// waveform of 8 key banks of 2 samples.
const std::string &largeVoiceFile()
{
    static const std::string text = [] {
        VsfTest::RegisterTestVoiceType();
        auto voice = VSF::FACTORY::CreateUVFBlock(
            std::make_unique<VsfTest::VOICEDATA_TEST>(VsfParts::StreamFactory::Empty::instance()), 1000, "");
        for (const auto &w : voice->Waveforms()) {
            for (std::uint32_t k = 0; k < 8; ++k) {
                w.second->CreateKeybank(k);
                for (std::uint8_t s = 0; s < 2; ++s) {
                    w.second->CreateSample(k, s);
                    w.second->Sample(k, s).waveFile = "W" + std::to_string(w.first) + "/" + std::to_string(s);
                }
            }
        }
        std::ostringstream out;
        voice->Output(out);
        return out.str();
    }();
    return text;
}

void ReadLargeVoiceFile(benchmark::State &state)
{
    const std::string &text = largeVoiceFile();
    for (auto _ : state) {
        std::istringstream in(text);
        auto voice = VsfFacade::createVoiceData(in, VsfParts::StreamFactory::Empty::instance(), "");
        if (!voice)
            state.SkipWithError("the voice file did not read");
        benchmark::DoNotOptimize(voice);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(ReadLargeVoiceFile)->Unit(benchmark::kMillisecond);

// The voice files a SoundFont import makes: FluidR3_GM.sf2 (Debian package
// fluid-soundfont-gm) converted once, else TimGM6mb.sf2; empty when neither
// is installed.
struct SoundFontVoices {
    std::vector<std::string> files;
    std::string largestDrumKit;
};

const SoundFontVoices &soundFontVoices()
{
    static const SoundFontVoices voices = [] {
        SoundFontVoices found;
        VSF::RegisterVoiceTypes();
        for (const char *bank : {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
            if (!QFileInfo::exists(QLatin1String(bank)))
                continue;
            QTemporaryDir out;
            TestSupport::SilentProgress progress;
            if (Application::SoundFontImporter::convert(QLatin1String(bank), out.path(), out.filePath("log.txt"), 0,
                                                        progress) > 2)
                continue;
            const QDir dir(out.path());
            for (const QString &name : dir.entryList({QStringLiteral("*.uvf")}, QDir::Files, QDir::Name)) {
                QFile file(dir.filePath(name));
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                std::string text = file.readAll().toStdString();
                if (text.find("VOICE_COMMON_DRUM_KIT") != std::string::npos && text.size() > found.largestDrumKit.size())
                    found.largestDrumKit = text;
                found.files.push_back(std::move(text));
            }
            break;
        }
        return found;
    }();
    return voices;
}

// The largest drum kit of the import (its many key banks of one sample
// each), opened as the converter program opens a voice. Two copies, one with
// a blank line more at its end, by turns: every read meets its document for
// the first time, as in an import.
void ReadSoundFontDrumKit(benchmark::State &state)
{
    const std::string &kit = soundFontVoices().largestDrumKit;
    if (kit.empty()) {
        state.SkipWithError("no SoundFont bank is installed (fluid-soundfont-gm or timgm6mb-soundfont)");
        return;
    }
    const std::string texts[2] = {kit, kit + "\n"};
    std::size_t turn = 0;
    for (auto _ : state) {
        std::istringstream in(texts[turn++ & 1]);
        auto voice = VsfFacade::Uneditable::open(in);
        if (!voice)
            state.SkipWithError("the drum kit did not read");
        benchmark::DoNotOptimize(voice);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kit.size()));
    state.counters["file_MB"] = static_cast<double>(kit.size()) / 1e6;
}
BENCHMARK(ReadSoundFontDrumKit)->Unit(benchmark::kMillisecond);

// Every voice of the import opened once, in the order of their names.
void ReadSoundFontVoices(benchmark::State &state)
{
    const std::vector<std::string> &files = soundFontVoices().files;
    if (files.empty()) {
        state.SkipWithError("no SoundFont bank is installed (fluid-soundfont-gm or timgm6mb-soundfont)");
        return;
    }
    std::int64_t bytes = 0;
    for (const std::string &text : files)
        bytes += static_cast<std::int64_t>(text.size());
    for (auto _ : state) {
        for (const std::string &text : files) {
            std::istringstream in(text);
            auto voice = VsfFacade::Uneditable::open(in);
            if (!voice)
                state.SkipWithError("a voice did not read");
            benchmark::DoNotOptimize(voice);
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["voices"] = static_cast<double>(files.size());
    state.counters["files_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(ReadSoundFontVoices)->Unit(benchmark::kMillisecond);

// Every voice of the import written out once as the library stores it
// (VOICEDATA::Text), in the order of their names; the voices are read
// before the timing.
void WriteSoundFontVoices(benchmark::State &state)
{
    const std::vector<std::string> &files = soundFontVoices().files;
    if (files.empty()) {
        state.SkipWithError("no SoundFont bank is installed (fluid-soundfont-gm or timgm6mb-soundfont)");
        return;
    }
    std::vector<std::shared_ptr<VSF::VOICEDATA>> voices;
    for (const std::string &text : files) {
        std::istringstream in(text);
        voices.push_back(VsfFacade::Uneditable::open(in));
        if (!voices.back()) {
            state.SkipWithError("a voice did not read");
            return;
        }
    }
    std::int64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto &voice : voices) {
            const std::string text = voice->Text();
            bytes += static_cast<std::int64_t>(text.size());
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["voices"] = static_cast<double>(voices.size());
    state.counters["files_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(WriteSoundFontVoices)->Unit(benchmark::kMillisecond);

// As many elements as the large voice file holds, with text and attributes.
void WriteLargeDocument(benchmark::State &state)
{
    std::size_t written = 0;
    for (auto _ : state) {
        std::ostringstream out;
        {
            VsfParts::XmlWriter writer(out);
            writer.WriteStartDocument("1.0");
            writer.WriteStartElement("voiceData");
            writer.WriteAttribute("version", "1.10");
            for (int e = 0; e < 20000; ++e) {
                writer.WriteStartElement("sample");
                writer.WriteAttribute("position", std::to_string(e & 3));
                writer.WriteTextElement("waveFilePath", "W" + std::to_string(e) + "/0");
                writer.WriteTextElement("waveType", "LINEAR16");
                writer.WriteTextElement("startPoint", "0x00000000");
                writer.WriteEndElement();
            }
            writer.WriteEndDocument();
        }
        written = out.str().size();
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(written));
    state.counters["file_MB"] = static_cast<double>(written) / 1e6;
}
BENCHMARK(WriteLargeDocument)->Unit(benchmark::kMillisecond);

// 100 waves of 1 MB: written, swapped out, read back.
void TemporaryStore100MB(benchmark::State &state)
{
    const std::string wave(1 << 20, 'w');
    const bool swap = state.range(0) != 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        Voice::Streams::Temporary store(dir.path().toStdString());
        std::vector<std::string> names;
        for (int n = 0; n < 100; ++n) {
            VSF::OStream *out = store.CreateOStream();
            out->write(wave.data(), static_cast<std::streamsize>(wave.size()));
            names.push_back(store.DestroyOStream(out));
        }
        if (swap)
            store.swapOut();
        std::size_t read = 0;
        std::string buffer(1 << 16, '\0');
        for (const auto &name : names) {
            VSF::IStream *in = store.CreateIStream(name);
            while (in->read(&buffer[0], static_cast<std::streamsize>(buffer.size())) || in->gcount() > 0)
                read += static_cast<std::size_t>(in->gcount());
            store.DestroyIStream(in);
        }
        if (read != 100u * wave.size())
            state.SkipWithError("waves came back short");
    }
    state.SetBytesProcessed(state.iterations() * 100 * static_cast<std::int64_t>(wave.size()));
}
BENCHMARK(TemporaryStore100MB)->Arg(0)->Arg(1)->ArgNames({"swapOut"})->Unit(benchmark::kMillisecond)->Iterations(3);

// --- Writing a voice file through the document model ------------------------
// A drum kit as a SoundFont import makes one: 61 drum elements, each with a
// waveform of two key banks of a stereo pair of samples, written the way the
// library stores a voice (VOICEDATA::Output: every node builds its element in
// the document model, which is then written as text; the previous tree is
// dropped at the next write).
std::unique_ptr<VSF::VOICEDATA> drumKitLikeAnImport()
{
    VSF::RegisterVoiceTypes();
    auto voice = VSF::FACTORY::CreateDrumKitVoiceData(61, VsfParts::StreamFactory::Empty::instance(), "");
    if (!voice)
        return voice;
    for (const auto &w : voice->Waveforms()) {
        for (std::uint32_t k = 0; k < 2; ++k) {
            w.second->CreateKeybank(k);
            for (std::uint8_t s = 0; s < 2; ++s) {
                w.second->CreateSample(k, s);
                w.second->Sample(k, s).waveFile = "W" + std::to_string(w.first) + "_" + std::to_string(k) + "/" +
                                                  std::to_string(s);
            }
        }
    }
    return voice;
}

using BenchSupport::CountingBuffer;

void WriteDrumKitVoice(benchmark::State &state)
{
    const auto voice = drumKitLikeAnImport();
    if (!voice) {
        state.SkipWithError("the drum-kit type is not registered");
        return;
    }
    std::size_t written = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        voice->Output(out);
        written = buffer.count;
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(written));
    state.counters["file_MB"] = static_cast<double>(written) / 1e6;
}
BENCHMARK(WriteDrumKitVoice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Pack files between two libraries on disk: exporting a pack of 1,000 items
// (950 items of 1 KiB and 50 voices, each playing its own user wave) to a
// file, and importing that file into an empty library as a new pack, voices
// relinked to the imported waves.

#include "foundation/core/Progress.h"
#include "application/pack-file/PackFile.h"
#include "application/voice/VsfStreams.h"
#include "application/waves/WavesDataSource.h"
#include "database/DataSource.h"
#include "database/LocalStorage.h"
#include "database/Manipulator.h"
#include "application/WavTestCodec.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/voice-base/vsf_wvfm.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Application;

constexpr int kItems = 950;
constexpr int kVoices = 50;

struct Library {
    Library()
        : packs(std::make_shared<Application::DataSource>(
              Database::Factory::localStorage<IO::FileSystem, Config::LocalStorage::Packs>(
                  dir.filePath(QStringLiteral("Packs")).toStdString()))),
          waves(std::make_shared<Waves::DataSource>(
              Database::Factory::localStorage<IO::FileSystem, Config::LocalStorage::Waves>(
                  dir.filePath(QStringLiteral("Waves")).toStdString())))
    {
        packs->open();
    }
    QTemporaryDir dir;
    std::shared_ptr<Application::DataSource> packs;
    std::shared_ptr<Waves::DataSource> waves;
};

std::string voiceFile(unsigned program, const std::string &waveKey)
{
    VsfTest::VOICEDATA_TEST voice(Application::VsfParts::StreamFactory::Empty::instance());
    voice.Information().voiceMsb = 63;
    voice.Information().voicePcNum = static_cast<std::uint8_t>(program);
    voice.VoiceCommon();
    voice.GetpVcCmn()->CreateVoiceElement(0);
    voice.CreateWaveform(0);
    voice.GetpWvfm(0)->Keybank(0);
    voice.GetpWvfm(0)->Sample(0, 0).waveFile = waveKey;
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

// The library to export from, with its pack and the keys of its items.
struct Source {
    Source()
    {
        VsfTest::RegisterTestVoiceType();
        pack = library.packs->insert("", Database::Tag("Transfer", "", "", ""))->key();
        const std::string bytes(1024, 'x');
        for (int i = 0; i < kItems; ++i) {
            std::istringstream in(bytes);
            items.push_back(Database::Manipulator::import(*library.packs, in,
                                                          Database::Tag("Item " + std::to_string(i), "sty", "", ""),
                                                          pack)->key());
        }
        for (int i = 0; i < kVoices; ++i) {
            std::istringstream wave(ApplicationTest::makeWav(1, 44100, 16, 4096));
            const std::string waveKey =
                Database::Manipulator::import(*library.waves, wave, Database::Tag("Wave " + std::to_string(i), "s", "", ""),
                                              "")->key();
            std::istringstream in(voiceFile(static_cast<unsigned>(i), waveKey + "/0"));
            items.push_back(Database::Manipulator::import(*library.packs, in,
                                                          Database::Tag("Voice " + std::to_string(i), "uvf", "", ""),
                                                          pack)->key());
        }
    }
    ApplicationTest::WavTestCodec codec;
    Library library;
    std::string pack;
    std::vector<std::string> items;
};

void BM_ExportPackOf1000Items(benchmark::State &state)
{
    Source source;
    BasicProgress progress;
    const std::string path = source.library.dir.filePath(QStringLiteral("out.ppf")).toStdString();
    for (auto _ : state) {
        if (!PackFile::save({source.library.packs.get(), source.library.waves.get()}, source.pack, source.items, path,
                            progress))
            state.SkipWithError("export failed");
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    state.counters["file_bytes"] = static_cast<double>(in.tellg());
}
BENCHMARK(BM_ExportPackOf1000Items)->Unit(benchmark::kMillisecond);

void BM_ImportPackOf1000Items(benchmark::State &state)
{
    Source source;
    BasicProgress progress;
    std::ostringstream file;
    if (!PackFile::save({source.library.packs.get(), source.library.waves.get()}, source.pack, source.items, file,
                        progress)) {
        state.SkipWithError("export failed");
        return;
    }
    const std::string bytes = file.str();
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<Library>();
        std::istringstream in(bytes);
        PackFile::Importer importer(*target->packs, *target->waves);
        state.ResumeTiming();
        if (importer.load(in, 5, progress) != 0 || !importer.errorTags().empty())
            state.SkipWithError("import failed");
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ImportPackOf1000Items)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

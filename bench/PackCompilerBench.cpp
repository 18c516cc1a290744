// The pack compiler: an Arvena target whose stored selection holds 500 pack
// items (50 of them voices) and 50 user waves, opened until its compiler has
// reported the sizes of the whole selection (the last sizesChanged, which
// comes before the last compiled(0)). Voices and waves go through the voice
// compiler and the ROM generator.

#include "BenchSupport.h"

#include "foundation/core/ContentTraits.h"
#include "application/facade/Facade.h"
#include "application/root/DataModelRoot.h"
#include "application/target/InstallTarget.h"
#include "application/target/Proxy.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/waves/WavesDataSource.h"
#include "database/Manipulator.h"
#include "database/PropertyTree.h"
#include "wave-tools/WaveCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A mono 16-bit 44.1 kHz PCM WAVE file of a ramp.
std::string wav(std::uint32_t frames, int seed)
{
    auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    };
    auto u16 = [](std::uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    std::string data;
    for (std::uint32_t f = 0; f < frames; ++f)
        data += u16(static_cast<std::uint16_t>((f * 37 + static_cast<std::uint32_t>(seed) * 101) & 0x7FFF));
    const std::string fmt = u16(1) + u16(1) + u32(44100) + u32(88200) + u16(2) + u16(16);
    const std::string body = "WAVE" + std::string("fmt ") + u32(static_cast<std::uint32_t>(fmt.size())) + fmt +
                             "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

void Compile500ItemsAnd50UserWaves(benchmark::State &state)
{
    using namespace Application;
    VsfFacade::startUp();
    WaveTools::installWaveCodec();
    QTemporaryDir dir;
    Facade facade(BenchSupport::arvenaProfile(dir), nullptr);
    facade.initialize();
    DataSource &packs = *facade.data.source.pack;
    Database::IStorage &targets = *facade.data.source.target;
    Waves::DataSource &waves = *facade.data.source.wave;
    DataModelRoot &root = *facade.data.model.root;

    // Voices of distinct programs: one replaced by a later one of the same
    // number would be left out.
    const auto voiceFile = [](int program) {
        const auto voice =
            VsfFacade::Uneditable::create(VSF::VOICE_TYPE_UNIVERSAL, {63, 0, static_cast<std::uint8_t>(program)}, 0);
        std::ostringstream out;
        voice->Output(out);
        return out.str();
    };
    std::vector<std::string> keys;
    BenchSupport::newPacks(root, 5);
    for (std::size_t row = 0; row < root.size(); ++row) {
        const std::string pack = root.query(row).key;
        for (int n = 0; n < 100; ++n) {
            const bool voice = n % 10 == 0;
            const std::string bytes = voice ? voiceFile(static_cast<int>(row) * 10 + n / 10) : std::string(2000 + n, 's');
            const auto item = Database::Manipulator::import(
                packs, [&bytes](std::ostream &out) -> std::ostream & { return out << bytes; },
                Database::Tag((voice ? "Voice " : "Song ") + std::to_string(n), voice ? "uvf.universal.n.user" : "mid",
                              "", ""),
                pack);
            keys.push_back(item->key());
        }
    }
    packs.commit();
    std::vector<std::string> waveKeys;
    for (int n = 0; n < 50; ++n) {
        std::istringstream in(wav(4410, n));
        const auto blob = Database::Manipulator::import(waves, in, Database::Tag("Wave " + std::to_string(n), "s", "", ""), "");
        waveKeys.push_back(blob->key());
    }
    waves.commit();
    targets.insert(std::string(), Database::Tag("AR-1", "", "", ""));
    targets.commit();
    Database::PropertyTreeList(targets.table("AR-1", Target::selectionTableName())).replace(keys);
    Database::PropertyTreeList(targets.table("AR-1", Target::userWavesTableName())).replace(waveKeys);

    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<InstallTarget>(targets, packs, waves);
        state.ResumeTiming();
        BenchSupport::openAndCompile(*target, "AR-1");
        state.PauseTiming();
        const PackCompiler &compiler = *target->compiler();
        if (compiler.size() != keys.size() || compiler.wholeWaveToBeInstalled() == 0 ||
            compiler.voiceParameterToBeInstalled() == 0) {
            std::fprintf(stderr, "compiled %llu of %zu, waves %llu KiB, voices %llu bytes\n",
                         static_cast<unsigned long long>(compiler.size()), keys.size(),
                         static_cast<unsigned long long>(compiler.wholeWaveToBeInstalled()),
                         static_cast<unsigned long long>(compiler.voiceParameterToBeInstalled()));
            state.SkipWithError("the selection was not compiled whole");
            break;
        }
        state.counters["waveKiB"] = static_cast<double>(compiler.wholeWaveToBeInstalled());
        state.counters["voiceBytes"] = static_cast<double>(compiler.voiceParameterToBeInstalled());
        target.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size() + waveKeys.size()));
    ContentTraits::setVoiceContentReader(nullptr);
}
BENCHMARK(Compile500ItemsAnd50UserWaves)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}

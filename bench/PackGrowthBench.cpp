// A pack filled item by item through the pack model's commands, over a
// library on disk: 10, 50 and 128 new voices in a fresh pack; 25, 100 and
// 400 WAV files imported one ImportItem each; a pack file of ten voices
// appended to packs of 10 and 128 voices and kits. Each case prints the processor
// time per item (the process's, so that the store's writers count), and the
// summary after the runs gives each case against the smallest of its
// family: a cost that grows with the pack shows as a ratio above one.

#include "foundation/core/ContentTraits.h"
#include "foundation/core/Progress.h"
#include "application/bank-map/BankMap.h"
#include "application/converter/UVxConverter.h"
#include "application/pack/DataModelPack.h"
#include "application/target/InstallTarget.h"
#include "application/voice/VoiceKeywords.h"
#include "foundation/core/VoiceContentReader.h"
#include "database/DataSource.h"
#include "database/LocalStorage.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Application;
using Command = DataModelPack::Command;

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Per family, the best processor time per item of each size.
std::map<std::string, std::map<int, double>> &perItem()
{
    static std::map<std::string, std::map<int, double>> table;
    return table;
}

void record(benchmark::State &state, const std::string &family, int size, double seconds, int items)
{
    const double each = seconds / items;
    double &best = perItem()[family][size];
    if (best == 0.0 || each < best)
        best = each;
    state.counters["cpu_ms_per_item"] = each * 1e3;
}

// A 0.1 s tone: 16-bit mono PCM at 44.1 kHz.
std::string waveFile()
{
    const std::uint32_t frames = 4410;
    std::string data;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<std::int16_t>((i % 100) * 300 - 15000);
        data.push_back(static_cast<char>(sample & 0xff));
        data.push_back(static_cast<char>((sample >> 8) & 0xff));
    }
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    };
    const auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
    };
    return "RIFF" + u32(static_cast<std::uint32_t>(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
           u32(44100) + u32(88200) + u16(2) + u16(16) + "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
}

// A library on disk with a pack model over it; each case makes fresh packs.
struct Library {
    Library()
    {
        VsfFacade::startUp();
        UVxConverter::setProgram(QStringLiteral(VORCAST_EXECUTABLE));
        ContentTraits::setVoiceContentReader(std::make_shared<ContentTraits::VsfVoiceContentReader>());
        packs = std::make_shared<Database::PacksStorage>(dir.path().toStdString() + "/packs");
        waves = std::make_unique<Database::WavesStorage>(dir.path().toStdString() + "/waves");
        source = std::make_unique<DataSource>(packs);
        source->open();
        target = std::make_unique<InstallTarget>(*waves, *source, *waves);
        model = std::make_unique<DataModelPack>(*target, *waves);
        const std::string wave = waveFile();
        for (int i = 0; i < 400; ++i) {
            const std::string path = dir.path().toStdString() + "/tone" + std::to_string(i) + ".wav";
            std::ofstream(path, std::ios::binary) << wave;
            wavePaths.push_back(QString::fromStdString(path));
        }
    }

    // A new pack of LSB 3, opened in the model.
    void openFreshPack()
    {
        const std::string title = "Pack " + std::to_string(++serial);
        const auto pack = source->insert("", Database::Tag(title, "", "", ""));
        source->commit();
        source->cache();
        Pack::BankMap map;
        map.open(source.get(), bankMapName()).setLsb(pack->key(), 3);
        model->command<Command::Open>()(std::make_pair(source.get(), pack->key()));
    }

    bool createVoice()
    {
        auto &create = model->command<Command::CreateVoice>();
        create(QString());
        return create.result();
    }

    bool createDrum()
    {
        auto &create = model->command<Command::CreateDrum>();
        create(std::make_pair(QString(), 79));
        return create.result();
    }

    bool importItem(const QString &path)
    {
        auto &import = model->command<Command::ImportItem>();
        import({0, path, false});
        return Command::ImportItem::succeeded(import.result());
    }

    // A pack file of ten new voices, written once.
    QString tenVoicePackFile()
    {
        if (!tenVoices.isEmpty())
            return tenVoices;
        openFreshPack();
        DataModelPack::SelectionType selection;
        selection.model = model.get();
        for (int i = 0; i < 10; ++i) {
            createVoice();
            selection.rows.push_back(static_cast<std::uint64_t>(i));
        }
        const QString path = dir.filePath(QStringLiteral("ten.ppf"));
        auto &exporter = model->command<Command::ExportPack>();
        exporter({selection, path});
        if (Command::ExportPack::succeeded(exporter.result()))
            tenVoices = path;
        return tenVoices;
    }

    QTemporaryDir dir;
    std::shared_ptr<Database::PacksStorage> packs;
    std::unique_ptr<Database::WavesStorage> waves;
    std::unique_ptr<DataSource> source;
    std::unique_ptr<InstallTarget> target;
    std::unique_ptr<DataModelPack> model;
    std::vector<QString> wavePaths;
    QString tenVoices;
    int serial = 0;
};

Library &library()
{
    static Library one;
    return one;
}

// Each run adds `count` items to a fresh pack, one command each.
template <typename Add>
void addItems(benchmark::State &state, const std::string &family, Add add)
{
    Library &lib = library();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        lib.openFreshPack();
        state.ResumeTiming();
        const double start = processSeconds();
        int added = 0;
        while (added < count && add(lib, added))
            ++added;
        if (added < count) {
            state.SkipWithError("an item was not added");
            break;
        }
        record(state, family, count, processSeconds() - start, count);
    }
}

void BM_CreateVoices(benchmark::State &state)
{
    addItems(state, "create voices", [](Library &lib, int) { return lib.createVoice(); });
}
BENCHMARK(BM_CreateVoices)->Arg(10)->Arg(50)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportWaves(benchmark::State &state)
{
    addItems(state, "import waves",
             [](Library &lib, int n) { return lib.importItem(lib.wavePaths[static_cast<std::size_t>(n)]); });
}
BENCHMARK(BM_ImportWaves)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(3);

// Per item of the pack file: what the pack already holds (normal voices and
// kits in turn, so that the ten normal voices still find free programs)
// should not count.
void BM_AppendPackFile(benchmark::State &state)
{
    Library &lib = library();
    const int present = static_cast<int>(state.range(0));
    const QString file = lib.tenVoicePackFile();
    if (file.isEmpty()) {
        state.SkipWithError("the pack file was not written");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        lib.openFreshPack();
        bool filled = true;
        for (int i = 0; i < present; ++i)
            filled = (i % 2 == 0 ? lib.createVoice() : lib.createDrum()) && filled;
        state.ResumeTiming();
        if (!filled) {
            state.SkipWithError("the pack was not filled");
            break;
        }
        const double start = processSeconds();
        if (!lib.importItem(file)) {
            state.SkipWithError("the pack file was not appended");
            break;
        }
        record(state, "append ten voices", present, processSeconds() - start, 10);
    }
}
BENCHMARK(BM_AppendPackFile)->Arg(10)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(3);

void printSummary()
{
    std::printf("\nprocessor time per item, best of the runs (the largest case against the smallest):\n");
    for (const auto &[family, sizes] : perItem()) {
        if (sizes.empty())
            continue;
        const double smallest = sizes.begin()->second;
        std::printf("  %-18s", family.c_str());
        for (const auto &[size, seconds] : sizes)
            std::printf("  %4d: %7.2f ms", size, seconds * 1e3);
        std::printf("  ratio %.2f\n", sizes.rbegin()->second / smallest);
    }
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(&quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}

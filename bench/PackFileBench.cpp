// Reading a pack file of 1,000 items in place: attaching it to the packs
// store as a whole pack (tag, index and index items), and reading every
// item's bytes out of the attached archive.

#include "foundation/io/ChunkWriter.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/PackForms.h"
#include "foundation/io/PackParser.h"
#include "database/DataSource.h"
#include "database/LocalStorage.h"
#include "database/WholePack.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace Application::IO;
using Archive = Database::WholePack<PackParser>;

// A pack file of `count` items of 1 KiB each, as the pack-file writer lays
// it out.
std::string makePackFile(int count)
{
    ChunkContainer file;
    file.push_back(ChunkContainer().toChunk(Chunk::id("XPFH"), Aligner{1}));
    toEuid("{bench}", file);
    toEntry(PPF::encode("Bench"), PPF::encode(""), PPF::encode(""), file);
    for (int n = 0; n < count; ++n) {
        ChunkContainer entries;
        toEuid("{bench}/" + std::to_string(n), entries);
        toEntry(PPF::encode("Item " + std::to_string(n)), PPF::encode(""), PPF::encode("sty"), entries);
        Chunk blob;
        toBlob(entries, Chunk::make(Chunk::id("FBIN"), std::string(1024, char('a' + n % 26))), blob);
        file.push_back(blob);
    }
    std::ostringstream out;
    ChunkWriter(out, Aligner{4})(file);
    return out.str();
}

const std::string &packFile()
{
    static const std::string bytes = makePackFile(1000);
    return bytes;
}

void AttachPackFileOf1000Items(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        Database::PacksStorage store(dir.path().toStdString() + "/Packs");
        const auto pack = Archive::import(store, Database::Tag("Bench", "cpf", "", ""),
                                          std::make_shared<std::istringstream>(packFile()));
        benchmark::DoNotOptimize(pack);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(AttachPackFileOf1000Items)->Unit(benchmark::kMillisecond)->Iterations(3);

void ReadEveryItemOf1000ItemPackFile(benchmark::State &state)
{
    QTemporaryDir dir;
    Database::PacksStorage store(dir.path().toStdString() + "/Packs");
    const auto pack = Archive::import(store, Database::Tag("Bench", "cpf", "", ""),
                                      std::make_shared<std::istringstream>(packFile()));
    std::vector<Database::KeyType> keys;
    pack->ownership().childs(&keys);
    for (auto _ : state) {
        std::int64_t total = 0;
        for (const auto &key : keys) {
            const auto in = pack->query(key)->reader();
            in->seekg(0, std::ios::end);
            total += in->tellg();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(ReadEveryItemOf1000ItemPackFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// A data source listing the 1,000 items of an attached pack: a full scan
// (every item's tag read, the stored order rewritten) and the listing from
// the stored order alone.
void ScanPackOf1000ItemsThroughDataSource(benchmark::State &state)
{
    QTemporaryDir dir;
    auto store = std::make_shared<Database::PacksStorage>(dir.path().toStdString() + "/Packs");
    const auto pack = Archive::import(*store, Database::Tag("Bench", "cpf", "", ""),
                                      std::make_shared<std::istringstream>(packFile()));
    Application::DataSource source(store);
    for (auto _ : state) {
        state.PauseTiming();
        source.order(pack->key(), {});
        state.ResumeTiming();
        source.cache(pack->key());
        benchmark::DoNotOptimize(source.size(pack->key()));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(ScanPackOf1000ItemsThroughDataSource)->Unit(benchmark::kMillisecond)->Iterations(3);

void ListPackOf1000ItemsFromStoredOrder(benchmark::State &state)
{
    QTemporaryDir dir;
    auto store = std::make_shared<Database::PacksStorage>(dir.path().toStdString() + "/Packs");
    const auto pack = Archive::import(*store, Database::Tag("Bench", "cpf", "", ""),
                                      std::make_shared<std::istringstream>(packFile()));
    Application::DataSource source(store);
    source.cache(pack->key());
    for (auto _ : state) {
        source.discard(pack->key());
        source.cache(pack->key());
        benchmark::DoNotOptimize(source.size(pack->key()));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(ListPackOf1000ItemsFromStoredOrder)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

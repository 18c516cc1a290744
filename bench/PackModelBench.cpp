// The pack model over a library on disk: pasting 50 voices into a pack of
// 500, creating 50 voices in it, and rebuilding the rows of 500 items. Each
// voice file read from the store is counted.

#include "foundation/core/ContentTraits.h"
#include "foundation/core/Progress.h"
#include "application/pack/CreateVoice.h"
#include "application/pack/DataModelPack.h"
#include "application/bank-map/BankMap.h"
#include "application/target/InstallTarget.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VoiceTraits.h"
#include "application/voice/VsfStreams.h"
#include "database/DataSource.h"
#include "database/LocalStorage.h"
#include "database/Manipulator.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Application;

constexpr int kPackVoices = 500;
constexpr int kAdded = 50;

std::size_t &voiceReads()
{
    static std::size_t count = 0;
    return count;
}

// Counts every reader handed out for a voice item.
class CountingBlob : public Database::IBlob {
public:
    explicit CountingBlob(std::shared_ptr<Database::IBlob> inner) : inner_(std::move(inner)) {}
    Database::KeyType key() const override { return inner_->key(); }
    Database::IRelation &ownership() const override { return inner_->ownership(); }
    Database::Tag *tag(Database::Tag *out) const override { return inner_->tag(out); }
    Database::IBlob &setTag(const Database::Tag &tag) override
    {
        inner_->setTag(tag);
        return *this;
    }
    std::shared_ptr<std::istream> reader() const override
    {
        Database::Tag tag;
        inner_->tag(&tag);
        if (tag.type.compare(0, 3, "uvf") == 0)
            ++voiceReads();
        return inner_->reader();
    }
    std::shared_ptr<std::ostream> writer() override { return inner_->writer(); }

private:
    std::shared_ptr<Database::IBlob> inner_;
};

class CountingStorage : public Database::IStorage {
public:
    explicit CountingStorage(std::shared_ptr<Database::IStorage> inner) : inner_(std::move(inner)) {}
    std::shared_ptr<Database::IBlob> table(const Database::KeyType &name,
                                           const Database::StringType &fileName) const override
    {
        return inner_->table(name, fileName);
    }
    std::shared_ptr<Database::IBlob> query(const Database::KeyType &key) const override
    {
        std::shared_ptr<Database::IBlob> item = inner_->query(key);
        if (!item || key.empty() || key.find('/') == std::string::npos)
            return item;
        return std::make_shared<CountingBlob>(item);
    }
    std::shared_ptr<Database::IBlob> insert(const Database::KeyType &pack, const Database::Tag &tag) const override
    {
        return inner_->insert(pack, tag);
    }
    void erase(const Database::KeyType &key) const override { inner_->erase(key); }
    Database::IStorage &commit() override
    {
        inner_->commit();
        return *this;
    }
    Database::IStorage &vacuum() override
    {
        inner_->vacuum();
        return *this;
    }

private:
    std::shared_ptr<Database::IStorage> inner_;
};

// An in-memory clipboard store: root entries with a tag and bytes.
class Clipboard : public Database::IStorage {
public:
    class Entry : public Database::IBlob, public Database::Relation::Childless {
    public:
        Entry(const Database::KeyType &key, const Database::Tag &tag, const std::string &bytes)
            : key_(key), tag_(tag), bytes_(bytes)
        {
        }
        Database::KeyType key() const override { return key_; }
        Database::IRelation &ownership() const override { return const_cast<Entry &>(*this); }
        Database::Tag *tag(Database::Tag *out) const override
        {
            *out = tag_;
            return out;
        }
        std::shared_ptr<std::istream> reader() const override { return std::make_shared<std::istringstream>(bytes_); }

    private:
        Database::KeyType key_;
        Database::Tag tag_;
        std::string bytes_;
    };
    class Root : public Database::IBlob, public Database::Relation::ReadOnly {
    public:
        explicit Root(const std::vector<Database::KeyType> &keys) : keys_(keys) {}
        Database::KeyType key() const override { return Database::KeyType(); }
        Database::IRelation &ownership() const override { return const_cast<Root &>(*this); }
        std::vector<Database::KeyType> *childs(std::vector<Database::KeyType> *out) const override
        {
            out->insert(out->end(), keys_.begin(), keys_.end());
            return out;
        }

    private:
        const std::vector<Database::KeyType> &keys_;
    };

    void add(const std::string &title, const std::string &itemKey)
    {
        const std::string key = "entry" + std::to_string(order_.size());
        entries_[key] = std::make_shared<Entry>(key, Database::Tag(title, "local.key", "", ""), itemKey);
        order_.push_back(key);
    }

    std::shared_ptr<Database::IBlob> table(const Database::KeyType &, const Database::StringType &) const override
    {
        return {};
    }
    std::shared_ptr<Database::IBlob> query(const Database::KeyType &key) const override
    {
        if (key.empty())
            return std::make_shared<Root>(order_);
        const auto found = entries_.find(key);
        return found == entries_.end() ? nullptr : found->second;
    }
    std::shared_ptr<Database::IBlob> insert(const Database::KeyType &, const Database::Tag &) const override
    {
        return {};
    }
    void erase(const Database::KeyType &) const override {}
    Database::IStorage &commit() override { return *this; }
    Database::IStorage &vacuum() override { return *this; }

private:
    std::map<Database::KeyType, std::shared_ptr<Entry>> entries_;
    std::vector<Database::KeyType> order_;
};

std::string voiceFile(int msb, int lsb, int pcn)
{
    auto voice = VSF::FACTORY::CreateUVFBlock(
        std::make_unique<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>(VsfParts::StreamFactory::Empty::instance()), 2, "");
    VSF::UVF_INFORMATION &info = voice->Information();
    info.voiceMsb = static_cast<std::uint8_t>(msb);
    info.voiceLsb = static_cast<std::uint8_t>(lsb);
    info.voicePcNum = static_cast<std::uint8_t>(pcn);
    std::ostringstream out;
    voice->Output(out);
    return out.str();
}

// A library with one pack of 500 voices (LSB 2; 70 of them in bank 63) and
// one pack of 50 voices to paste from.
struct Library {
    Library()
    {
        VsfFacade::startUp();
        auto packs = std::make_shared<Database::PacksStorage>(dir.path().toStdString() + "/packs");
        store = std::make_shared<CountingStorage>(packs);
        source = std::make_unique<DataSource>(store);
        source->open();
        big = source->insert("", Database::Tag("Big", "", "", ""))->key();
        from = source->insert("", Database::Tag("From", "", "", ""))->key();
        source->commit();
        source->cache();
        Pack::BankMap map;
        map.open(source.get(), bankMapName()).setLsb(big, 2).setLsb(from, 9);
        target = std::make_unique<InstallTarget>(waves, *source, waves);
        for (int i = 0; i < kPackVoices; ++i) {
            const int msb = i < 70 ? 63 : i % 4;
            std::istringstream in(voiceFile(msb, 2, i < 70 ? i : i % 128));
            Database::Manipulator::import(*source, in,
                                          Database::Tag("Voice" + std::to_string(i), "uvf.legacy.n.preset", "", ""),
                                          big);
        }
        for (int i = 0; i < kAdded; ++i) {
            std::istringstream in(voiceFile(63, 9, 0));
            const auto item = Database::Manipulator::import(
                *source, in, Database::Tag("Pasted" + std::to_string(i), "uvf.legacy.n.preset", "", ""), from);
            clipboard.add("Pasted" + std::to_string(i), item->key());
        }
        source->commit();
        source->cache(big);
        source->cache(from);
        const std::string path = dir.path().toStdString() + "/preset.uvf";
        std::ofstream(path) << voiceFile(0, 0, 0);
        preset = path;
    }

    // Erases what a run added to the big pack.
    void trim()
    {
        source->cache(big);
        std::vector<Database::KeyType> keys(source->begin(big), source->end(big));
        for (std::size_t i = kPackVoices; i < keys.size(); ++i)
            source->erase(keys[i]);
        source->commit();
        source->cache(big);
    }

    QTemporaryDir dir;
    std::shared_ptr<CountingStorage> store;
    std::unique_ptr<DataSource> source;
    std::string big;
    std::string from;
    std::string preset;
    Clipboard clipboard;
    Clipboard waves;
    std::unique_ptr<InstallTarget> target;
};

Library &library()
{
    static Library one;
    return one;
}

void BM_Paste50VoicesInto500(benchmark::State &state)
{
    Library &lib = library();
    DataModelPack model(*lib.target, lib.waves);
    Progress::Type::Standard progress;
    model.command<DataModelPack::Command::Open>()(std::make_pair(lib.source.get(), lib.big));
    std::size_t reads = 0;
    for (auto _ : state) {
        voiceReads() = 0;
        model.paste(lib.clipboard, model.size(), progress);
        reads = voiceReads();
        state.PauseTiming();
        lib.trim();
        state.ResumeTiming();
    }
    state.counters["voice reads"] = static_cast<double>(reads);
}
BENCHMARK(BM_Paste50VoicesInto500)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CreateVoice50Into500(benchmark::State &state)
{
    Library &lib = library();
    Progress::Type::Standard progress;
    std::size_t reads = 0;
    for (auto _ : state) {
        voiceReads() = 0;
        for (int i = 0; i < kAdded; ++i) {
            // As each creation command does first.
            if (!lib.source->isCached(lib.big))
                lib.source->cache(lib.big, progress);
            std::ifstream in(lib.preset);
            createVoice<ContentId::PRESETVOICE>(*lib.source, lib.big, std::string(), progress, &in, nullptr, 79);
        }
        lib.source->commit();
        reads = voiceReads();
        state.PauseTiming();
        lib.trim();
        state.ResumeTiming();
    }
    state.counters["voice reads"] = static_cast<double>(reads);
}
BENCHMARK(BM_CreateVoice50Into500)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Build500(benchmark::State &state)
{
    Library &lib = library();
    DataModelPack model(*lib.target, lib.waves);
    Progress::Type::Standard progress;
    model.command<DataModelPack::Command::Open>()(std::make_pair(lib.source.get(), lib.big));
    for (auto _ : state) {
        model.build(progress);
        benchmark::DoNotOptimize(model.size());
    }
    state.counters["rows"] = static_cast<double>(model.size());
}
BENCHMARK(BM_Build500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "WavesDataSource.h"

#include "database/Batch.h"
#include "vsf/waverom/vsf_wave_file.h"

#include <cmath>
#include <cstdlib>

namespace Application {
namespace Waves {

namespace {

const char kWavePack[] = "oo";

std::string toExternal(const std::string &key)
{
    const std::size_t slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

// A blob of the Waves store shown under its wave key. The store's lock is
// taken for every call, since blobs reach the store on their own.
class Blob : public Database::IBlob, public Database::IRelation {
public:
    Blob(std::shared_ptr<Database::IBlob> inner, std::shared_ptr<std::recursive_mutex> mutex)
        : m_inner(std::move(inner)), m_mutex(std::move(mutex))
    {
    }

    Database::KeyType key() const override { return toExternal(m_inner->key()); }
    Database::IRelation &ownership() const override { return const_cast<Blob &>(*this); }
    Database::Tag *tag(Database::Tag *out) const override
    {
        std::lock_guard<std::recursive_mutex> lock(*m_mutex);
        return m_inner->tag(out);
    }
    Blob &setTag(const Database::Tag &tag) override
    {
        std::lock_guard<std::recursive_mutex> lock(*m_mutex);
        m_inner->setTag(tag);
        return *this;
    }
    std::shared_ptr<std::istream> reader() const override
    {
        std::lock_guard<std::recursive_mutex> lock(*m_mutex);
        return m_inner->reader();
    }
    std::shared_ptr<std::ostream> writer() override
    {
        std::lock_guard<std::recursive_mutex> lock(*m_mutex);
        std::shared_ptr<std::ostream> inner = m_inner->writer();
        if (!inner)
            return nullptr;
        // Releasing the writer commits the content and its index row: that
        // happens under the store's lock too, so a reader on another thread
        // never meets an item half stored.
        std::ostream *const stream = inner.get();
        return std::shared_ptr<std::ostream>(stream, [inner, mutex = m_mutex](std::ostream *) mutable {
            std::lock_guard<std::recursive_mutex> release(*mutex);
            inner.reset();
        });
    }

    Database::KeyType parent() const override
    {
        std::lock_guard<std::recursive_mutex> lock(*m_mutex);
        return m_inner->ownership().parent();
    }
    std::vector<Database::KeyType> *childs(std::vector<Database::KeyType> *out) const override
    {
        std::lock_guard<std::recursive_mutex> lock(*m_mutex);
        std::vector<Database::KeyType> inner;
        m_inner->ownership().childs(&inner);
        for (const auto &key : inner)
            out->push_back(toExternal(key));
        return out;
    }
    Database::IRelation &add(const Database::IBlob &item) override
    {
        std::lock_guard<std::recursive_mutex> lock(*m_mutex);
        m_inner->ownership().add(item);
        return *this;
    }
    Database::IRelation &remove(const Database::IBlob &item) override
    {
        std::lock_guard<std::recursive_mutex> lock(*m_mutex);
        m_inner->ownership().remove(item);
        return *this;
    }

private:
    std::shared_ptr<Database::IBlob> m_inner;
    std::shared_ptr<std::recursive_mutex> m_mutex;
};

// The wave pack, for a commit batch: its beginning and end are taken under
// the store's lock, as every other call.
class BatchablePack : public Blob, public Database::ICommitBatchable {
public:
    BatchablePack(std::shared_ptr<Database::IBlob> inner, Database::ICommitBatchable &batches,
                  std::shared_ptr<std::recursive_mutex> mutex)
        : Blob(std::move(inner), mutex), m_batches(batches), m_mutex(std::move(mutex))
    {
    }

    void beginCommitBatch() override
    {
        std::lock_guard<std::recursive_mutex> lock(*m_mutex);
        m_batches.beginCommitBatch();
    }
    bool endCommitBatch(bool keep) override
    {
        std::lock_guard<std::recursive_mutex> lock(*m_mutex);
        return m_batches.endCommitBatch(keep);
    }
    bool endCommitBatchUnless(const std::function<bool()> &stop, bool callingThreadOnly) override
    {
        std::lock_guard<std::recursive_mutex> lock(*m_mutex);
        return m_batches.endCommitBatchUnless(stop, callingThreadOnly);
    }

private:
    Database::ICommitBatchable &m_batches;
    std::shared_ptr<std::recursive_mutex> m_mutex;
};

} // namespace

DataSource::DataSource(std::shared_ptr<Database::IStorage> store) : m_store(std::move(store)) {}

DataSource::~DataSource() = default;

std::string DataSource::toUnjournaling(const std::string &key)
{
    return key.empty() ? std::string(kWavePack) : std::string(kWavePack) + "/" + key;
}

std::string DataSource::insertIf() const
{
    if (const auto pack = m_store->query(kWavePack))
        return pack->key();
    const auto pack = m_store->insert(std::string(), Database::Tag(kWavePack, std::string(), std::string(), std::string()));
    return pack ? pack->key() : std::string();
}

std::shared_ptr<Database::IBlob> DataSource::table(const Database::KeyType &, const Database::StringType &fileName) const
{
    std::lock_guard<std::recursive_mutex> lock(*m_mutex);
    if (!m_store)
        return nullptr;
    auto inner = m_store->table(insertIf(), fileName);
    return inner ? std::make_shared<Blob>(inner, m_mutex) : nullptr;
}

std::shared_ptr<Database::IBlob> DataSource::query(const Database::KeyType &key) const
{
    std::lock_guard<std::recursive_mutex> lock(*m_mutex);
    if (!m_store)
        return nullptr;
    auto inner = m_store->query(toUnjournaling(key));
    return inner ? std::make_shared<Blob>(inner, m_mutex) : nullptr;
}

std::shared_ptr<Database::IBlob> DataSource::insert(const Database::KeyType &, const Database::Tag &tag) const
{
    std::lock_guard<std::recursive_mutex> lock(*m_mutex);
    if (!m_store)
        return nullptr;
    Database::Tag copy = tag;
    copy.type = "s";
    auto inner = m_store->insert(insertIf(), copy);
    return inner ? std::make_shared<Blob>(inner, m_mutex) : nullptr;
}

std::shared_ptr<Database::IBlob> DataSource::wavePack() const
{
    std::lock_guard<std::recursive_mutex> lock(*m_mutex);
    if (!m_store || insertIf().empty())
        return nullptr;
    std::shared_ptr<Database::IBlob> inner = m_store->query(kWavePack);
    auto *batches = dynamic_cast<Database::ICommitBatchable *>(inner.get());
    if (!batches)
        return inner ? std::make_shared<Blob>(inner, m_mutex) : nullptr;
    return std::make_shared<BatchablePack>(inner, *batches, m_mutex);
}

void DataSource::erase(const Database::KeyType &key) const
{
    std::lock_guard<std::recursive_mutex> lock(*m_mutex);
    if (m_store && !key.empty())
        m_store->erase(toUnjournaling(key));
}

std::unique_ptr<Database::IRestorePoint> DataSource::restorePoint() const
{
    std::lock_guard<std::recursive_mutex> lock(*m_mutex);
    const auto *restorable = dynamic_cast<const Database::IRestorable *>(m_store.get());
    return restorable ? restorable->restorePoint({std::string(), std::string(kWavePack)}) : nullptr;
}

DataSource &DataSource::commit()
{
    std::lock_guard<std::recursive_mutex> lock(*m_mutex);
    if (m_store)
        m_store->commit();
    return *this;
}

DataSource &DataSource::vacuum()
{
    std::lock_guard<std::recursive_mutex> lock(*m_mutex);
    if (m_store)
        m_store->vacuum();
    return *this;
}

std::vector<std::string> &DataSource::toVsfKey(const Database::IBlob &blob, std::vector<std::string> &out)
{
    Summary facts;
    if (!summary(blob, facts))
        return out;
    const std::string key = blob.key();
    for (std::uint16_t channel = 0; channel < facts.channels; ++channel)
        out.push_back(key + "/" + std::to_string(channel));
    return out;
}

std::pair<std::string, std::uint16_t> DataSource::fromVsfKey(const std::string &text)
{
    const std::size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return {text, 0};
    const std::string number = text.substr(slash + 1);
    char *end = nullptr;
    const unsigned long value = std::strtoul(number.c_str(), &end, 10);
    const bool isNumber = !number.empty() && end != number.c_str() && *end == '\0' && value <= 0xFFFF;
    return {text.substr(0, slash), static_cast<std::uint16_t>(isNumber ? value : 0)};
}

DataSource::Summary &DataSource::summary(std::istream &in, Summary &out)
{
    std::unique_ptr<VSF::AUDIO_FILE> file = VSF::AUDIOFILE_FACTORY::CreateAudioFile(in);
    if (!file || !file->Load(in))
        return out;
    if (!file->IsKCFormat() && !VSF::CONVERT_AUDIOFILE::IsSupport(*file))
        return out;
    const double rate = file->GetSampleRate();
    out.frames = file->GetSampleFrames();
    out.channels = static_cast<std::uint16_t>(file->GetChannels());
    out.resolution = static_cast<std::uint16_t>(file->GetSampleSize());
    out.rate = std::isfinite(rate) && rate > 0 && rate < 4294967296.0 ? static_cast<std::uint32_t>(rate) : 0;
    out.oneShot = file->IsOneShot();
    return out;
}

DataSource::Summary &DataSource::summary(const Database::IBlob &blob, Summary &out)
{
    const std::shared_ptr<std::istream> in = blob.reader();
    return in ? summary(*in, out) : out;
}

} // namespace Waves
} // namespace Application

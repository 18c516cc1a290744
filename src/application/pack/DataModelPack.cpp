#include "DataModelPack.h"

#include "PackIndex.h"

#include "foundation/core/ContentTraits.h"
#include "application/bank-map/BankMap.h"
#include "database/Manipulator.h"
#include "foundation/utility/detail/LexicalCast.h"

#include <QByteArray>

#include <map>
#include <unordered_map>

namespace Application {

namespace {

QString fromLocal8Bit(const std::string &text)
{
    return Utility::Detail::LexicalCast::lexical_cast<QString>(text, Utility::Detail::LexicalCast::TagThrow());
}

} // namespace

// --- Item --------------------------------------------------------------------------------

DataModelPack::Item::Item(const TargetType *target, const Database::KeyType &key, const Database::Tag &tag)
    : target(target), key(key), tag(tag), name(fromLocal8Bit(tag.title)), iconId(fromLocal8Bit(tag.icon))
{
}

ContentId::Type DataModelPack::Item::id() const
{
    return tag.title.empty() ? ContentId::CONTENT : ContentTraits::lookup(tag);
}

QString DataModelPack::Item::extension() const { return fromLocal8Bit(ContentTraits::toPrimaryType(tag)); }

bool DataModelPack::Item::isEditable() const { return ContentTraits::Unofficial::isEditable(tag); }

bool DataModelPack::Item::isSelected() const { return target != nullptr && target->query(key); }

bool DataModelPack::Item::isSelectable() const { return target != nullptr && target->selectable(key); }

// --- model -------------------------------------------------------------------------------

DataModelPack::DataModelPack(TargetType &target, Database::IStorage &waves)
    : m_target(target), m_waves(waves), m_index(std::make_unique<PackIndex>())
{
    // Row signals also cross queued connections and signal spies.
    qRegisterMetaType<std::size_t>("std::size_t");
    connect(&m_target, &TargetType::reset, this, &DataModelPack::onTargetReset);
    connect(&m_target, &TargetType::add, this, &DataModelPack::onTargetAdd);
    connect(&m_target, &TargetType::remove, this, &DataModelPack::onTargetRemove);
}

DataModelPack::~DataModelPack() = default;

const DataModelPack::Item &DataModelPack::query(IndexType row) const
{
    static const Item empty;
    return row < m_rows.size() ? m_rows[row] : empty;
}

DataModelPack::IndexType DataModelPack::toIndex(const Database::KeyType &key) const
{
    for (IndexType row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].key == key)
            return row;
    return m_rows.size();
}

std::pair<std::pair<DataSource *, Database::KeyType>, DataModelPack::Item> DataModelPack::toSource(IndexType row) const
{
    return std::make_pair(std::make_pair(m_source, packKey()), query(row));
}

Database::KeyType DataModelPack::packKey() const { return m_pack ? m_pack->key() : Database::KeyType(); }

std::uint8_t DataModelPack::lsb() const
{
    if (!isOpen())
        return 255;
    return queryLsb(*m_source, packKey());
}

void DataModelPack::cacheOpenPack(IProgressSender &progress) const
{
    if (!isOpen())
        return;
    const Database::KeyType key = packKey();
    if (!m_source->isCached(key))
        m_source->cache(key, progress);
}

void DataModelPack::cacheOpenPack() const
{
    if (isOpen() && !m_source->isCached(packKey()))
        m_source->cache(packKey());
}

namespace {

// The rows of the last build, looked up by key: in the order they had, then
// by a map made the first time a key is not where the order left it.
class PreviousRows {
public:
    explicit PreviousRows(std::vector<DataModelPack::Item> &rows) : m_rows(rows) {}

    DataModelPack::Item *find(const Database::KeyType &key)
    {
        if (m_next < m_rows.size() && m_rows[m_next].key == key)
            return &m_rows[m_next++];
        if (m_byKey.empty())
            for (DataModelPack::Item &row : m_rows)
                m_byKey.emplace(row.key, &row);
        const auto found = m_byKey.find(key);
        return found == m_byKey.end() ? nullptr : found->second;
    }

private:
    std::vector<DataModelPack::Item> &m_rows;
    std::size_t m_next = 0;
    std::unordered_map<Database::KeyType, DataModelPack::Item *> m_byKey;
};

} // namespace

DataModelPack::Item DataModelPack::rowOf(const Database::KeyType &key, const std::shared_ptr<Database::IBlob> &item,
                                         const Database::Tag &tag, std::map<std::string, QImage> &kindIcons) const
{
    Item row(&m_target, key, tag);
    const std::shared_ptr<Database::IBlob> blob = item ? item : m_source->query(key);
    QByteArray bytes;
    if (blob)
        Database::Manipulator::icon(*m_source, *blob, &bytes);
    if (!bytes.isEmpty())
        row.icon.loadFromData(bytes);
    if (row.icon.isNull()) {
        // A kind's own icon file is decoded once per build.
        const std::string path = ContentTraits::get(ContentTraits::lookup(tag)).icon();
        if (!path.empty()) {
            const auto known = kindIcons.find(path);
            if (known == kindIcons.end())
                row.icon = kindIcons.emplace(path, QImage(QString::fromStdString(path))).first->second;
            else
                row.icon = known->second;
        }
    }
    return row;
}

void DataModelPack::addRow(const Database::KeyType &key, const std::shared_ptr<Database::IBlob> &item,
                           const Database::Tag &tag, Item *previous, std::map<std::string, QImage> &kindIcons)
{
    // A row whose item kept its tag keeps its icon image (and all else).
    if (previous != nullptr && previous->tag == tag)
        m_rows.push_back(std::move(*previous));
    else
        m_rows.push_back(rowOf(key, item, tag, kindIcons));
}

Database::Tag DataModelPack::refreshRow(IndexType row, IProgressSender &progress)
{
    const Database::KeyType key = m_rows[row].key;
    const std::shared_ptr<Database::IBlob> item = m_source->query(key);
    Database::Tag stored;
    if (item)
        item->tag(&stored);
    if (!stored) {
        build(progress);
        return Database::Tag();
    }
    std::map<std::string, QImage> kindIcons;
    m_rows[row] = rowOf(key, item, stored, kindIcons);
    emit itemChanged(row);
    return stored;
}

DataModelPack &DataModelPack::build(IProgressSender &progress, bool indexInStep)
{
    std::map<std::string, QImage> kindIcons;
    const Database::KeyType key = packKey();
    if (m_source != nullptr && !key.empty() && indexInStep) {
        if (!m_source->isCached(key))
            m_source->cache(key, progress);
        const std::uint64_t order = m_source->orderMark(key);
        const std::size_t listed = m_source->size(key);
        if (key == m_rowsPack && order != 0 && order == m_rowsOrder && listed >= m_rowsListed) {
            // The key list only grew since the rows were built: the rows
            // stay, and the new keys' rows follow them.
            m_index->extend(*m_source, key);
            for (auto it = m_source->begin(key) + static_cast<std::ptrdiff_t>(m_rowsListed);
                 it != m_source->end(key); ++it) {
                const PackIndex::Entry *entry = m_index->find(*it);
                if (entry != nullptr && entry->present && !entry->tag.title.empty())
                    addRow(*it, nullptr, entry->tag, nullptr, kindIcons);
            }
            m_rowsListed = listed;
            emit reset(*this);
            return *this;
        }
    }
    // Only new and changed items load and decode an icon.
    std::vector<Item> previous;
    previous.swap(m_rows);
    PreviousRows before(previous);
    m_rowsPack.clear();
    m_rowsOrder = 0;
    if (m_source != nullptr && !key.empty()) {
        if (!m_source->isCached(key))
            m_source->cache(key, progress);
        m_rows.reserve(m_source->size(key));
        if (indexInStep) {
            // The index holds the tags of the items that were there; only
            // the items new to it are read.
            m_index->extend(*m_source, key);
            for (auto it = m_source->begin(key); it != m_source->end(key); ++it) {
                const PackIndex::Entry *entry = m_index->find(*it);
                if (entry == nullptr || !entry->present || entry->tag.title.empty())
                    continue;
                addRow(*it, nullptr, entry->tag, before.find(*it), kindIcons);
            }
        } else {
            const std::uint64_t mark = m_source->changeMark(key);
            const std::vector<PackIndex::Looked> items = PackIndex::lookUp(*m_source, key);
            for (const PackIndex::Looked &looked : items)
                if (looked.item && !looked.tag.title.empty())
                    addRow(looked.key, looked.item, looked.tag, before.find(looked.key), kindIcons);
            m_index->sync(key, items, mark, m_source->orderMark(key));
        }
        m_rowsPack = key;
        m_rowsOrder = m_source->orderMark(key);
        m_rowsListed = m_source->size(key);
    } else {
        m_index->clear();
    }
    emit reset(*this);
    return *this;
}

Database::KeyType DataModelPack::validateDb(IProgressSender &progress)
{
    if (!isOpen())
        return Database::KeyType();
    cacheOpenPack(progress);
    return packKey();
}

DataModelPack &DataModelPack::clear()
{
    m_rows.clear();
    m_rowsPack.clear();
    m_rowsOrder = 0;
    m_index->clear();
    emit reset(*this);
    return *this;
}

DataModelPack &DataModelPack::touch(IndexType row)
{
    if (row >= m_rows.size() || m_rows[row].key.empty())
        return *this;
    // The target's own signal reaches the rows; the key is copied because the
    // target may answer synchronously while rows are read.
    const Database::KeyType key = m_rows[row].key;
    if (m_target.query(key))
        m_target.unselect(key);
    else
        m_target.select(key);
    return *this;
}

void DataModelPack::onTargetReset(const InstallTarget &)
{
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        emit itemChanged(row);
}

void DataModelPack::emitRowOf(const Database::KeyType &key)
{
    const IndexType row = toIndex(key);
    if (row < m_rows.size())
        emit itemChanged(row);
}

void DataModelPack::onTargetAdd(const Database::KeyType &key) { emitRowOf(key); }

void DataModelPack::onTargetRemove(const Database::KeyType &key) { emitRowOf(key); }

} // namespace Application

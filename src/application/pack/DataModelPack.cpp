#include "DataModelPack.h"

#include "PackIndex.h"

#include "foundation/core/ContentTraits.h"
#include "application/bank-map/BankMap.h"
#include "database/Manipulator.h"
#include "foundation/utility/detail/LexicalCast.h"

#include <QByteArray>

#include <map>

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

DataModelPack &DataModelPack::build(IProgressSender &progress)
{
    // A row whose item kept its tag keeps its icon image: only new and
    // changed items load and decode one, and a kind's own icon file is
    // decoded once.
    std::vector<Item> previous;
    previous.swap(m_rows);
    std::map<Database::KeyType, const Item *> before;
    for (const Item &row : previous)
        before.emplace(row.key, &row);
    std::map<std::string, QImage> kindIcons;
    const Database::KeyType key = packKey();
    if (m_source != nullptr && !key.empty()) {
        if (!m_source->isCached(key))
            m_source->cache(key, progress);
        std::vector<PackIndex::Looked> items;
        items.reserve(m_source->size(key));
        for (auto it = m_source->begin(key); it != m_source->end(key); ++it) {
            items.push_back({*it, m_source->query(*it), Database::Tag()});
            const std::shared_ptr<Database::IBlob> &item = items.back().item;
            if (!item)
                continue;
            Database::Tag &tag = items.back().tag;
            item->tag(&tag);
            if (tag.title.empty())
                continue;
            m_rows.emplace_back(&m_target, *it, tag);
            Item &row = m_rows.back();
            const auto old = before.find(*it);
            if (old != before.end() && old->second->tag == tag) {
                row.icon = old->second->icon;
                continue;
            }
            QByteArray bytes;
            Database::Manipulator::icon(*m_source, *item, &bytes);
            if (!bytes.isEmpty())
                row.icon.loadFromData(bytes);
            if (row.icon.isNull()) {
                const std::string path = ContentTraits::get(ContentTraits::lookup(tag)).icon();
                if (!path.empty()) {
                    const auto known = kindIcons.find(path);
                    if (known == kindIcons.end())
                        row.icon = kindIcons.emplace(path, QImage(QString::fromStdString(path))).first->second;
                    else
                        row.icon = known->second;
                }
            }
        }
        m_index->sync(key, items);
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

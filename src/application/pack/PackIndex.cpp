#include "PackIndex.h"

#include "PackItems.h"
#include "foundation/core/ContentTraits.h"

#include <array>

namespace Application {

namespace {

std::string fileNameOf(const PackIndex::Entry &entry)
{
    return entry.tag.title.empty() ? std::string() : ContentTraits::toFilename(entry.tag);
}

} // namespace

PackIndex &PackIndex::sync(const DataSource &source, const Database::KeyType &pack)
{
    // Without the pack's key list there is nothing to compare with: every
    // caller caches the pack first.
    if (pack.empty() || !source.isCached(pack))
        return pack.empty() ? clear() : *this;
    const std::uint64_t mark = source.changeMark(pack);
    if (pack == m_pack && mark != 0 && mark == m_mark && source.size(pack) == m_entries.size()) {
        // Nothing of the pack changed since the index was last in step.
        ++m_syncs;
        return *this;
    }
    return sync(pack, lookUp(source, pack), mark, source.orderMark(pack));
}

std::vector<PackIndex::Looked> PackIndex::lookUp(const DataSource &source, const Database::KeyType &pack)
{
    std::vector<Looked> items;
    items.reserve(source.size(pack));
    for (auto it = source.begin(pack); it != source.end(pack); ++it) {
        Looked looked{*it, source.query(*it), Database::Tag(), source.contentMark(*it)};
        if (looked.item)
            looked.item->tag(&looked.tag);
        items.push_back(std::move(looked));
    }
    return items;
}

PackIndex &PackIndex::sync(const Database::KeyType &pack, const std::vector<Looked> &items, std::uint64_t mark,
                           std::uint64_t order)
{
    if (pack != m_pack) {
        m_entries.clear();
        m_pack = pack;
        dropNames();
    }
    ++m_syncs;
    m_mark = mark;
    m_order = order;
    m_listed = items.size();
    const std::uint64_t generation = ++m_generation;
    for (const Looked &looked : items) {
        const auto found = m_entries.find(looked.key);
        if (found != m_entries.end()) {
            if (found->second.present == (looked.item != nullptr) && found->second.tag == looked.tag &&
                found->second.content == looked.content) {
                found->second.seen = generation;
                continue;
            }
            // A changed name leaves the catalogue of names.
            dropNames();
        }
        enter(looked, generation);
    }
    dropUnseen(generation);
    return *this;
}

PackIndex &PackIndex::extend(const DataSource &source, const Database::KeyType &pack)
{
    if (pack.empty() || pack != m_pack || !source.isCached(pack))
        return sync(source, pack);
    // Taken first: a change made while the new items are read shows at the
    // next sync.
    const std::uint64_t mark = source.changeMark(pack);
    const std::uint64_t order = source.orderMark(pack);
    const std::size_t listed = source.size(pack);
    if (m_order != 0 && order == m_order && listed >= m_listed) {
        // The key list only grew: its keys past those seen are the new ones.
        for (auto it = source.begin(pack) + static_cast<std::ptrdiff_t>(m_listed); it != source.end(pack); ++it)
            if (m_entries.find(*it) == m_entries.end())
                enterKey(source, *it, m_generation);
    } else {
        const std::uint64_t generation = ++m_generation;
        for (auto it = source.begin(pack); it != source.end(pack); ++it) {
            const auto found = m_entries.find(*it);
            if (found != m_entries.end())
                found->second.seen = generation;
            else
                enterKey(source, *it, generation);
        }
        dropUnseen(generation);
    }
    m_mark = mark;
    m_order = order;
    m_listed = listed;
    return *this;
}

void PackIndex::enterKey(const DataSource &source, const Database::KeyType &key, std::uint64_t generation)
{
    Looked looked{key, source.query(key), Database::Tag(), source.contentMark(key)};
    if (looked.item)
        looked.item->tag(&looked.tag);
    enter(looked, generation);
}

void PackIndex::enter(const Looked &looked, std::uint64_t generation)
{
    Entry &entry = m_entries[looked.key];
    entry.tag = looked.tag;
    entry.present = looked.item != nullptr;
    const auto read = ToVoiceMap::toVoiceNumber(looked.item, &entry.informed);
    entry.voice = read.second;
    entry.number = read.first;
    entry.content = looked.content;
    entry.seen = generation;
    if (m_names)
        m_names->push_back(fileNameOf(entry));
}

void PackIndex::dropUnseen(std::uint64_t generation)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.seen != generation) {
            it = m_entries.erase(it);
            dropNames();
        } else {
            ++it;
        }
    }
}

PackIndex &PackIndex::forget(const Database::KeyType &key)
{
    if (m_entries.erase(key) != 0)
        dropNames();
    // The next sync or extension looks at every item.
    m_mark = 0;
    m_order = 0;
    return *this;
}

PackIndex &PackIndex::clear()
{
    m_entries.clear();
    m_pack.clear();
    m_mark = 0;
    m_order = 0;
    m_listed = 0;
    dropNames();
    return *this;
}

const PackIndex::Entry *PackIndex::find(const Database::KeyType &key) const
{
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
}

std::size_t PackIndex::freeProgram(std::uint8_t msb, std::uint8_t lsb) const
{
    std::array<bool, PcnSlotCount> taken{};
    for (const auto &[key, entry] : m_entries)
        if (entry.voice && entry.number.msb == msb && entry.number.lsb == lsb && entry.number.program < PcnSlotCount)
            taken[entry.number.program] = true;
    std::size_t pcn = 0;
    while (pcn < PcnSlotCount && taken[pcn])
        ++pcn;
    return pcn;
}

BankSlotMap PackIndex::bankMap(const DataSource &source, std::uint8_t lsb) const
{
    BankSlotMap map;
    if (m_pack.empty() || !source.isCached(m_pack))
        return map;
    for (auto it = source.begin(m_pack); it != source.end(m_pack); ++it) {
        const Entry *entry = find(*it);
        if (entry && entry->voice && entry->number.lsb == lsb)
            ToBankMap::assign(map, entry->number, *it);
    }
    return map;
}

std::map<std::uint8_t, std::vector<std::string>> PackIndex::importerBank(const DataSource &source,
                                                                         std::uint8_t lsb) const
{
    std::map<std::uint8_t, std::vector<std::string>> bank;
    if (m_pack.empty() || !source.isCached(m_pack))
        return bank;
    for (auto it = source.begin(m_pack); it != source.end(m_pack); ++it) {
        const Entry *entry = find(*it);
        if (!entry || !entry->voice || !entry->informed || entry->tag.title.empty() || entry->number.lsb != lsb)
            continue;
        std::vector<std::string> &programs = bank[entry->number.msb];
        programs.resize(PcnSlotCount);
        programs[entry->number.program % PcnSlotCount] = *it;
    }
    return bank;
}

const PackIndex::Names &PackIndex::names(const DataSource &source, IProgressSender *progress) const
{
    static const Names none;
    if (m_pack.empty() || !source.isCached(m_pack))
        return none;
    const std::size_t counted = source.size(m_pack);
    if (counted != m_entries.size()) {
        // The key list changed since the last sync: named as it stands.
        m_loose = namesExcept(source, Database::KeyType(), progress);
        return m_loose;
    }
    if (!m_names) {
        // The catalogue holds no order: every entry's name, once each.
        m_names = std::make_unique<Names>();
        for (const auto &[key, entry] : m_entries)
            m_names->push_back(fileNameOf(entry));
    }
    // One step for all: each notification lets the toolkit run its events.
    if (progress && counted > 0)
        progress->advance(static_cast<int>(counted));
    return *m_names;
}

PackIndex::Names PackIndex::namesExcept(const DataSource &source, const Database::KeyType &except,
                                        IProgressSender *progress) const
{
    Names names;
    if (m_pack.empty() || !source.isCached(m_pack))
        return names;
    int counted = 0;
    for (auto it = source.begin(m_pack); it != source.end(m_pack); ++it) {
        if (!except.empty() && *it == except)
            continue;
        const Entry *entry = find(*it);
        names.push_back(entry == nullptr ? std::string() : fileNameOf(*entry));
        ++counted;
    }
    if (progress && counted > 0)
        progress->advance(counted);
    return names;
}

} // namespace Application

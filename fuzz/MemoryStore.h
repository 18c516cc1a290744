#pragma once
// A store held in memory, for targets whose reader writes into the library:
// the root's children are packs, a pack's children are items, every item has
// a tag and bytes. Changes show at once (commit and vacuum do nothing); a
// commit batch on a pack is undone, as the library's store undoes one, by
// removing the items it added. Tables live beside the tree under keys of
// their own. Pack keys are "{N}" (or the pack's title, as the user-wave
// store keys its one pack), item keys "<pack>/N".

#include "database/Batch.h"
#include "foundation/store/Interfaces.h"
#include "foundation/store/Tag.h"

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Fuzz {

class MemoryStore : public Database::IStorage {
public:
    class Entry : public Database::IBlob, public Database::IRelation, public Database::ICommitBatchable {
    public:
        Entry(const MemoryStore &store, Database::KeyType key, Database::KeyType parent, const Database::Tag &tag)
            : m_store(store), m_key(std::move(key)), m_parent(std::move(parent)), m_tag(tag)
        {
        }

        Database::KeyType key() const override { return m_key; }
        Database::IRelation &ownership() const override { return const_cast<Entry &>(*this); }
        Database::Tag *tag(Database::Tag *out) const override
        {
            *out = m_tag;
            return out;
        }
        Database::IBlob &setTag(const Database::Tag &tag) override
        {
            m_tag = tag;
            return *this;
        }
        std::shared_ptr<std::istream> reader() const override
        {
            return std::make_shared<std::istringstream>(*m_bytes);
        }
        std::shared_ptr<std::ostream> writer() override
        {
            // The content is replaced when the last holder lets go.
            const std::shared_ptr<std::string> bytes = m_bytes;
            return std::shared_ptr<std::ostream>(new std::ostringstream, [bytes](std::ostream *out) {
                *bytes = static_cast<std::ostringstream *>(out)->str();
                delete out;
            });
        }

        Database::KeyType parent() const override { return m_parent; }
        std::vector<Database::KeyType> *childs(std::vector<Database::KeyType> *out) const override
        {
            out->insert(out->end(), m_children.begin(), m_children.end());
            return out;
        }
        Database::IRelation &add(const Database::IBlob &) override { return *this; }
        Database::IRelation &remove(const Database::IBlob &) override { return *this; }

        void beginCommitBatch() override
        {
            if (m_batches++ == 0)
                m_before = m_children;
        }
        bool endCommitBatch(bool keep) override
        {
            if (!keep)
                m_undo = true;
            if (--m_batches > 0)
                return true;
            if (m_undo) {
                for (const Database::KeyType &child : std::vector<Database::KeyType>(m_children))
                    if (std::find(m_before.begin(), m_before.end(), child) == m_before.end())
                        m_store.erase(child);
                m_undo = false;
                return !keep;
            }
            return true;
        }

    private:
        friend class MemoryStore;
        const MemoryStore &m_store;
        Database::KeyType m_key, m_parent;
        Database::Tag m_tag;
        std::shared_ptr<std::string> m_bytes = std::make_shared<std::string>();
        std::vector<Database::KeyType> m_children, m_before;
        int m_batches = 0;
        bool m_undo = false;
    };

    enum class PackKeys { Serial, Title };

    explicit MemoryStore(PackKeys packKeys = PackKeys::Serial)
        : m_packKeys(packKeys), m_root(std::make_shared<Entry>(*this, Database::KeyType(), Database::KeyType(), Database::Tag())) {}

    std::shared_ptr<Database::IBlob> table(const Database::KeyType &name,
                                           const Database::StringType &fileName) const override
    {
        const Database::KeyType key = "#table:" + name + "/" + fileName;
        std::shared_ptr<Entry> &table = m_tables[key];
        if (!table)
            table = std::make_shared<Entry>(*this, key, Database::KeyType(), Database::Tag());
        return table;
    }
    std::shared_ptr<Database::IBlob> query(const Database::KeyType &key) const override
    {
        if (key.empty())
            return m_root;
        const auto found = m_entries.find(key);
        return found == m_entries.end() ? nullptr : found->second;
    }
    std::shared_ptr<Database::IBlob> insert(const Database::KeyType &pack, const Database::Tag &tag) const override
    {
        if (!tag)
            return nullptr;
        Entry *parent = m_root.get();
        if (!pack.empty()) {
            const auto found = m_entries.find(pack);
            if (found == m_entries.end() || !found->second->m_parent.empty())
                return nullptr;
            parent = found->second.get();
        }
        const std::string serial = std::to_string(++m_serial);
        const Database::KeyType key = !pack.empty()                  ? pack + "/" + serial
                                      : m_packKeys == PackKeys::Title ? tag.title
                                                                      : "{" + serial + "}";
        if (m_entries.count(key))
            return nullptr;
        auto entry = std::make_shared<Entry>(*this, key, pack, tag);
        m_entries[key] = entry;
        parent->m_children.push_back(key);
        return entry;
    }
    void erase(const Database::KeyType &key) const override
    {
        const auto found = m_entries.find(key);
        if (found == m_entries.end())
            return;
        const std::shared_ptr<Entry> entry = found->second;
        for (const Database::KeyType &child : std::vector<Database::KeyType>(entry->m_children))
            erase(child);
        m_entries.erase(found);
        Entry *parent = entry->m_parent.empty() ? m_root.get() : m_entries.at(entry->m_parent).get();
        parent->m_children.erase(std::remove(parent->m_children.begin(), parent->m_children.end(), key),
                                 parent->m_children.end());
    }
    MemoryStore &commit() override { return *this; }
    MemoryStore &vacuum() override { return *this; }

    // How many packs and items the store holds.
    std::size_t size() const { return m_entries.size(); }

private:
    PackKeys m_packKeys;
    std::shared_ptr<Entry> m_root;
    mutable std::map<Database::KeyType, std::shared_ptr<Entry>> m_entries;
    mutable std::map<Database::KeyType, std::shared_ptr<Entry>> m_tables;
    mutable unsigned m_serial = 0;
};

} // namespace Fuzz

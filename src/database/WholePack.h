#pragma once
// A pack archive kept whole: a folder pack of type "cpf" that holds the pack
// file itself (the archive blob) and one content-less index item per content
// item of the file. The wrapper shows the archive's content items as the
// pack's blobs, read straight out of the archive: they can be listed, queried
// and read, but nothing can be added, changed or removed.
//
// Pass-through mode (own tag empty): everything goes to the folder pack; the
// state of a pack being attached or whose archive is missing. Read mode (own
// tag read from the archive): the content items are shown.

#include "Batch.h"
#include "Manipulator.h"
#include "Registrar.h"
#include "WholePackKey.h"

#include "foundation/core/LogElapsed.h"
#include "foundation/store/Interfaces.h"

#include <QMessageLogger>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Database {
namespace Detail {
namespace WholePack {

// The failure of a whole-pack import: a runtime error whose text is the
// result code in decimal.
class Exception : public std::runtime_error {
public:
    explicit Exception(int code) : std::runtime_error(std::to_string(code)), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// The index items of a folder pack.
class Indexer {
public:
    explicit Indexer(IPack *pack) : pack_(pack) {}

    // The keys of the index items (every child but the archive blob); the
    // vector is left as it was when the pack has no children.
    std::vector<KeyType> *childs(std::vector<KeyType> *out) const
    {
        if (!pack_)
            return out;
        std::vector<KeyType> keys;
        pack_->ownership().childs(&keys);
        if (keys.empty())
            return out;
        const KeyType archive = Key::archive(pack_);
        keys.erase(std::remove(keys.begin(), keys.end(), archive), keys.end());
        *out = keys;
        return out;
    }

    // The tags of the index items, placed by their numbers. A number the
    // archive cannot hold (more chunks than its bytes allow) is ignored.
    std::vector<Tag> *toIndex(const std::vector<KeyType> &keys, std::vector<Tag> *out) const
    {
        const std::uint64_t limit = numberLimit();
        std::uint64_t size = keys.size();
        if (!keys.empty() && Key::toIndex(keys.back()) < limit)
            size = std::max<std::uint64_t>(size, Key::toIndex(keys.back()) + 1);
        out->resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, limit)));
        for (const KeyType &key : keys) {
            const std::uint64_t n = Key::toIndex(key);
            if (n >= limit) {
                QMessageLogger("Database/WholePack", __LINE__, Q_FUNC_INFO).warning("index number out of range: %s", key.c_str());
                continue;
            }
            if (out->size() < n + 1)
                out->resize(static_cast<std::size_t>(n + 1));
            if (!pack_)
                continue;
            if (const auto item = pack_->query(key))
                item->tag(&(*out)[static_cast<std::size_t>(n)]);
        }
        return out;
    }
    std::vector<Tag> *toIndex(std::vector<Tag> *out) const
    {
        std::vector<KeyType> keys;
        childs(&keys);
        return toIndex(keys, out);
    }

    // Registers the index items of the archive on the stream; 0 on success.
    template <typename ParserT>
    int reindex(ParserT &parser, const std::shared_ptr<std::istream> &stream) const
    {
        if (!pack_ || !stream)
            return 1;
        Tag own;
        pack_->tag(&own);
        if (!own)
            return 1;
        std::vector<Tag> tags;
        const int result = parser.toIndex(stream, tags);
        if (result != 0)
            return result;
        const Batch batch(pack_);
        Manipulator::Registrar registrar(pack_, own.created, std::string());
        for (const Tag &tag : tags)
            registrar = tag;
        return 0;
    }

    // Removes every index item; true when there was at least one.
    bool dropIndex() const
    {
        if (!pack_)
            return false;
        std::vector<KeyType> keys;
        childs(&keys);
        if (keys.empty())
            return false;
        const Batch batch(pack_);
        Manipulator::Unregistrar unregistrar(pack_);
        for (const KeyType &key : keys)
            unregistrar = key;
        return true;
    }

private:
    // One more than the largest chunk number the archive can hold: every
    // chunk takes at least its eight header bytes.
    std::uint64_t numberLimit() const
    {
        if (!pack_)
            return 0;
        const auto archive = pack_->query(Key::archive(pack_));
        if (!archive)
            return 0;
        const std::int64_t bytes = Manipulator::bytes(*archive);
        return bytes > 0 ? static_cast<std::uint64_t>(bytes) / 8 + 1 : 0;
    }

    IPack *pack_;
};

} // namespace WholePack
} // namespace Detail

template <typename ParserT>
class WholePack : public IPack, public IRelation {
public:
    using Key = Detail::WholePack::Key;
    using Indexer = Detail::WholePack::Indexer;

    // One content item of the archive.
    class Blob : public IBlob, public Relation::Childless {
    public:
        Blob(const WholePack &owner, const KeyType &key, const Tag &tag, std::uint64_t number)
            : Relation::Childless(owner.key()), owner_(owner), key_(key), tag_(tag), number_(number)
        {
        }
        KeyType key() const override { return key_; }
        IRelation &ownership() const override { return const_cast<Blob &>(*this); }
        Tag *tag(Tag *out) const override
        {
            *out = tag_;
            return out;
        }
        std::shared_ptr<std::istream> reader() const override { return owner_.read(number_, tag_); }

    private:
        const WholePack &owner_;
        KeyType key_;
        Tag tag_;
        std::uint64_t number_;
    };

    // Opens an archive pack: reads the archive's tag and index.
    explicit WholePack(std::shared_ptr<IPack> folder) : folder_(std::move(folder))
    {
        if (folder_)
            setup();
    }
    // A pack being created: reads nothing, starts in pass-through mode.
    WholePack(std::shared_ptr<IPack> folder, const Tag &) : folder_(std::move(folder)) {}

    // True for the type "cpf" in any letter case.
    static bool isArchive(const Tag &tag)
    {
        const std::string &type = tag.type;
        return type.size() == 3 && (type[0] == 'c' || type[0] == 'C') &&
               (type[1] == 'p' || type[1] == 'P') && (type[2] == 'f' || type[2] == 'F');
    }

    WholePack &setup()
    {
        if (!folder_)
            return *this;
        const std::shared_ptr<std::istream> archive = entity();
        if (!archive)
            return *this;
        Tag tag;
        folder_->tag(&tag);
        own_ = tag;
        if (parser_.toTag(archive, own_) != 0)
            return *this;
        // A picture icon names an item of the archive, so it becomes that
        // item's key; an icon id ("S010") is an icon of its own and stays.
        if (!own_.icon.empty() && !ParserT::isIconId(own_.icon))
            own_.icon = Key::concat(folder_->key(), own_.icon);
        try {
            const Indexer indexer(folder_.get());
            std::vector<KeyType> keys;
            indexer.childs(&keys);
            if (keys.empty()) {
                arc_LogElapsed elapsed(Key::concat(folder_->key(), own_.title), ARC_CHECKPOINT);
                indexer.reindex(parser_, entity());
                QMessageLogger("Database/WholePack", __LINE__, Q_FUNC_INFO).warning("%s", folder_->key().c_str());
                indexer.childs(&keys);
            }
            std::vector<Tag> tags;
            indexer.toIndex(keys, &tags);
            forEachItem(tags, [this](const KeyType &itemKey, std::size_t n) { items_.emplace(itemKey, n); });
        } catch (const std::exception &) {
        }
        return *this;
    }

    // The archive's bytes; null without folder pack or archive blob.
    std::shared_ptr<std::istream> entity() const
    {
        if (!folder_)
            return nullptr;
        const KeyType archive = Key::archive(folder_);
        if (archive.empty())
            return nullptr;
        const auto blob = folder_->query(archive);
        return blob ? blob->reader() : nullptr;
    }

    KeyType key() const override { return folder_ ? folder_->key() : KeyType(); }
    IRelation &ownership() const override { return const_cast<WholePack &>(*this); }
    Tag *tag(Tag *out) const override
    {
        if (own_)
            *out = own_;
        else if (folder_)
            folder_->tag(out);
        return out;
    }
    WholePack &setTag(const Tag &tag) override
    {
        if (own_ || !folder_)
            return *this;
        Tag folderTag;
        folder_->tag(&folderTag);
        folderTag.title = tag.title;
        folderTag.type = tag.type;
        folder_->setTag(folderTag);
        setup();
        return *this;
    }

    std::shared_ptr<IBlob> query(const KeyType &key) const override
    {
        if (!folder_)
            return nullptr;
        if (!own_)
            return folder_->query(key);
        if (key == Key::archive(folder_))
            return nullptr;
        const auto found = items_.find(key);
        if (found == items_.end())
            return folder_->query(key);
        const auto index = folder_->query(Key::concat(folder_->key(), Detail::WholePack::lexical_cast(found->second)));
        if (!index)
            return nullptr;
        Tag tag;
        index->tag(&tag);
        if (!tag)
            return nullptr;
        return std::make_shared<Blob>(*this, key, tag, found->second);
    }
    std::shared_ptr<IBlob> insert(const Tag &tag) const override
    {
        if (own_ || !folder_)
            return nullptr;
        return folder_->insert(tag);
    }
    WholePack &commit() override
    {
        if (folder_)
            folder_->commit();
        return *this;
    }
    WholePack &vacuum() override
    {
        if (folder_)
            folder_->vacuum();
        return *this;
    }

    KeyType parent() const override { return folder_ ? folder_->ownership().parent() : KeyType(); }
    std::vector<KeyType> *childs(std::vector<KeyType> *out) const override
    {
        if (!own_ || !folder_)
            return out;
        std::vector<Tag> tags;
        Indexer(folder_.get()).toIndex(&tags);
        forEachItem(tags, [out](const KeyType &itemKey, std::size_t) { out->push_back(itemKey); });
        return out;
    }
    IRelation &add(const IBlob &item) override
    {
        if (own_ || !folder_)
            return *this;
        return folder_->ownership().add(item);
    }
    IRelation &remove(const IBlob &) override { return *this; }

    const std::shared_ptr<IPack> &folder() const { return folder_; }

    // Attaches a pack file to the store as a new whole pack: inserts the pack
    // with `tag`, imports the file's bytes as its archive blob, registers the
    // index items and switches the pack to read mode. Throws
    // Detail::WholePack::Exception (or std::runtime_error "IStorage.Insert",
    // "Manipulator.Import") on failure; a pack created on the way is erased
    // again before the failure is reported.
    static std::shared_ptr<IPack> import(IStorage &store, const Tag &tag, const std::shared_ptr<std::istream> &stream)
    {
        if (!stream)
            throw Detail::WholePack::Exception(1);
        const auto start = stream->tellg();
        Tag fileTag;
        ParserT parser;
        const int read = parser.toTag(stream, fileTag);
        stream->clear();
        stream->seekg(start);
        if (read != 0 || !fileTag)
            throw Detail::WholePack::Exception(read != 0 ? read : 1);

        const auto created = std::dynamic_pointer_cast<IPack>(store.insert(KeyType(), tag));
        if (!created)
            throw std::runtime_error("IStorage.Insert");
        const KeyType packKey = created->key();
        try {
            const auto archive = Manipulator::import(store, *stream, tag, packKey);
            if (!archive)
                throw std::runtime_error("Manipulator.Import");
            auto *whole = dynamic_cast<WholePack *>(created.get());
            IPack *folder = whole ? whole->folder().get() : created.get();
            const int indexed = Indexer(folder).reindex(parser, archive->reader());
            if (indexed != 0)
                throw Detail::WholePack::Exception(indexed);
            Tag finalTag;
            finalTag.title = KeyType(archive->key()).substr(archive->key().rfind('/') + 1);
            finalTag.type = "cpf";
            created->setTag(finalTag);
        } catch (...) {
            store.erase(packKey);
            store.commit();
            throw;
        }
        return created;
    }

private:
    friend class Blob;

    // Calls `visit` with the key and the archive's number of every item of
    // the index the parser names; entries without a tag or a key are passed
    // over.
    template <typename Visit>
    void forEachItem(const std::vector<Tag> &tags, Visit &&visit) const
    {
        for (std::size_t n = 0; n < tags.size(); ++n) {
            if (!tags[n])
                continue;
            std::string itemKey;
            parser_.toKey(tags, n, itemKey);
            if (!itemKey.empty())
                visit(Key::concat(folder_->key(), itemKey), n);
        }
    }

    std::shared_ptr<std::istream> read(std::uint64_t number, const Tag &tag) const
    {
        const std::shared_ptr<std::istream> archive = entity();
        if (!archive)
            return nullptr;
        std::shared_ptr<std::istream> stream = parser_.toStream(archive, number, tag);
        if (!stream) {
            Indexer(folder_.get()).dropIndex();
            QMessageLogger("Database/WholePack", __LINE__, Q_FUNC_INFO).critical("%s", key().c_str());
        }
        return stream;
    }

    std::shared_ptr<IPack> folder_;
    Tag own_;
    std::map<KeyType, std::uint64_t> items_;
    mutable ParserT parser_;
};

} // namespace Database

#pragma once
// Small operations over any store, through the store interfaces only: child
// and ancestor iteration, importing bytes as a new item, measuring an item,
// stamping modified dates up the tree, emptying lists and stores, and the key
// adapters (names, tags, child lists, reader and writer streams).

#include "foundation/store/Interfaces.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Database {

namespace Detail {
class PreparedFile;
}

template <typename ValueT>
class IPropertyTree;

namespace Manipulator {

// Forward iterator over the child keys of one item, on a snapshot taken when
// it was made. The default iterator is the end.
class ListIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = KeyType;
    using difference_type = std::ptrdiff_t;
    using pointer = const KeyType *;
    using reference = const KeyType &;

    ListIterator() = default;
    explicit ListIterator(const IBlob &item);
    // The empty key walks the packs of the store.
    ListIterator(const IStorage &store, const KeyType &key);

    ListIterator &head(const IBlob &item);
    ListIterator &tail();
    ListIterator &sync();

    const KeyType &operator*() const;
    const KeyType *operator->() const { return &**this; }
    ListIterator &operator++();
    ListIterator operator++(int);
    bool operator==(const ListIterator &other) const;
    bool operator!=(const ListIterator &other) const { return !(*this == other); }

private:
    std::shared_ptr<std::vector<KeyType>> keys_;
    std::size_t position_ = 0;
};

// Forward iterator over the ancestors of one item: for an item of a folder
// store its pack, then the root, then the end.
class UpperIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::shared_ptr<IBlob>;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type *;
    using reference = const value_type &;

    UpperIterator() = default;
    UpperIterator(const IStorage &store, const IBlob &item);
    UpperIterator(const IStorage &store, const KeyType &key);

    const std::shared_ptr<IBlob> &operator*() const { return current_; }
    UpperIterator &operator++();
    UpperIterator operator++(int);
    bool operator==(const UpperIterator &other) const { return current_ == other.current_; }
    bool operator!=(const UpperIterator &other) const { return !(*this == other); }

private:
    const IStorage *store_ = nullptr;
    std::shared_ptr<IBlob> current_;
};

// The keys of the children of the item with a key; empty when there is none.
class ToChilds {
public:
    explicit ToChilds(const IStorage &store) : store_(&store) {}
    std::vector<KeyType> operator()(const KeyType &key) const;

private:
    const IStorage *store_;
};

// The title of the item with a key; empty when there is none.
class ToName {
public:
    explicit ToName(const IStorage &store) : store_(&store) {}
    std::string operator()(const KeyType &key) const;

private:
    const IStorage *store_;
};

// The tag of the item with a key; an empty tag when there is none.
class ToTag {
public:
    explicit ToTag(const IStorage &store) : store_(&store) {}
    Tag operator()(const KeyType &key) const;

private:
    const IStorage *store_;
};

// The reader stream of the item with a key; null when there is none.
class ToReader {
public:
    using StreamType = std::istream;
    explicit ToReader(const IStorage &store) : store_(&store) {}
    std::shared_ptr<std::istream> operator()(const KeyType &key) const;

private:
    const IStorage *store_;
};

// The writer stream of an item (by key, or the item itself); what is written
// becomes its content when the stream is released.
class ToWriter {
public:
    using StreamType = std::ostream;
    explicit ToWriter(const IStorage &store) : store_(&store) {}
    std::shared_ptr<std::ostream> operator()(const KeyType &key) const;
    std::shared_ptr<std::ostream> operator()(const std::shared_ptr<IBlob> &item) const;

private:
    const IStorage *store_;
};

using WriterFunction = std::function<std::ostream &(std::ostream &)>;

// The item's content replaced by what `write` puts into its writer, as the
// writer's release commits it: false when the item has no writer, the written
// stream failed (the store then discards it), or the store did not take the
// content.
bool write(IBlob &item, const WriterFunction &write);

// Inserts a new item with `tag` into the pack `pack` (a new pack for the empty
// key) and fills it through `write`. Null when nothing was inserted, the item
// has no writer, the written stream failed, or the store did not take the
// content when the writer was released.
std::shared_ptr<IBlob> import(const IStorage &store, const WriterFunction &write, const Tag &tag,
                              const KeyType &pack);
// The same with every remaining byte of `in`; null (and nothing inserted)
// when `in` is not good or holds no further byte.
std::shared_ptr<IBlob> import(const IStorage &store, std::istream &in, const Tag &tag,
                              const KeyType &pack);

// The folder in which content for new items of `pack` can be prepared ahead
// (Detail::prepareAside, on any thread); empty when the pack takes none.
std::string preparedFolder(const IBlob &pack);
// The same of a store (its own folder); empty when it has none.
std::string preparedFolder(const IStorage &store);
// Where content of the pack named by its bytes may be prepared under its
// own name (see Detail::prepareInPlace); empty when it goes aside first.
// Asked on the thread that changes the pack.
std::string inPlaceFolder(const IBlob &pack);
// Whether the pack stores content of this tag under its SHA-1 (its store's
// rule alone: any thread may ask).
bool namedByContent(const IBlob &pack, const Tag &tag);
// The same as importing the prepared file's bytes: the new item takes the
// file itself where it can, else a copy of its bytes. The file is left to
// its owner either way (it is gone once taken).
std::shared_ptr<IBlob> import(const IStorage &store, Detail::PreparedFile &file, const Tag &tag,
                              const KeyType &pack);
// The item's content replaced by the prepared file, as a writer's release
// would replace it: false when the new content was not committed.
bool rewrite(IBlob &item, Detail::PreparedFile &file);
// Inserts a new item with `tag` into `pack` and registers it in the pack's
// open commit batch with no content yet: a write or rewrite gives it its
// content before the batch commits. Null, nothing inserted, where the store
// cannot (no batch open, content named by its bytes).
std::shared_ptr<IBlob> reserve(const IStorage &store, const Tag &tag, const KeyType &pack);

// The size of an item's content; 0 without reader.
inline std::int64_t bytes(const IBlob &item)
{
    const std::shared_ptr<std::istream> in = item.reader();
    if (!in)
        return 0;
    in->seekg(0, std::ios::end);
    return static_cast<std::int64_t>(in->tellg());
}

// Appends the bytes of the item's icon to `out`: when the item's tag has a
// title and names an icon item of the same store (isIqon), every byte that
// item's reader gives. Otherwise `out` stays as it was. Any byte container
// with append(const char *, size) serves (QByteArray, std::string).
template <typename Bytes>
Bytes *icon(const IStorage &store, const IBlob &item, Bytes *out)
{
    Tag tag;
    item.tag(&tag);
    if (tag.title.empty() || !tag.isIqon())
        return out;
    const std::shared_ptr<IBlob> iconItem = store.query(tag.icon);
    if (!iconItem)
        return out;
    const std::shared_ptr<std::istream> in = iconItem->reader();
    if (!in)
        return out;
    char buffer[8192];
    while (in->read(buffer, sizeof buffer) || in->gcount() > 0)
        out->append(buffer, static_cast<int>(in->gcount()));
    return out;
}

// The current time as date text, as Ruleset::Date::now gives it; the text is
// made once per second of the clock on each thread (and again when the time
// zone changed), since an import stamps many items in one second.
std::string *now(std::string *out);

// Stamps the item's modified date; answers the date text written, empty when
// the item's tag is empty.
std::string updateModifiedTime(IBlob &item);
// The same, then the same date on every ancestor that has a tag.
std::string updateModifiedTime(IBlob &item, const IStorage &store);

// Empties a list blob entry by entry.
IPropertyTree<void> &clear(IPropertyTree<void> &list);
// Erases every entry of the store's root list; commits nothing.
IStorage &clear(IStorage &store);

// Clears the store and commits, then runs `manipulate` on it and commits
// again; when `manipulate` throws, the store is vacuumed and the exception
// passes on.
template <typename Manipulate>
IStorage &purge(IStorage &store, Manipulate manipulate)
{
    clear(store);
    store.commit();
    try {
        manipulate(store);
    } catch (...) {
        store.vacuum();
        throw;
    }
    return store.commit();
}

} // namespace Manipulator
} // namespace Database

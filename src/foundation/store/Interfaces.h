#pragma once
// The four interfaces through which every part of the application reaches
// stored content: a store holds packs, a pack holds items, an item has a key,
// a tag and a byte stream, and every item has a relation naming its parent
// and its children. Stores, packs, items and streams are shared pointers; a
// null pointer means none.
//
// The database layer implements them; they live with the foundation because
// its pack codec and content kinds are written against them (and against
// the tag, the date text and the delimited records beside them).

#include "Tag.h"

#include <istream>
#include <memory>
#include <ostream>
#include <vector>

namespace Database {

class IBlob;

class IRelation {
public:
    virtual ~IRelation() = default;
    // The parent's key (empty when the parent is the root or there is none).
    virtual KeyType parent() const = 0;
    // Puts the children's keys into `out` and returns it. Callers pass an
    // empty vector: some implementations append, others replace.
    virtual std::vector<KeyType> *childs(std::vector<KeyType> *out) const = 0;
    virtual IRelation &add(const IBlob &item) = 0;
    virtual IRelation &remove(const IBlob &item) = 0;
};

class IBlob {
public:
    virtual ~IBlob() = default;
    virtual KeyType key() const = 0;
    // The item's relation: every item is its own relation (its second base).
    virtual IRelation &ownership() const = 0;
    virtual Tag *tag(Tag *out) const { return out; }
    // Whether the item exists (its tag is true), which a store may tell
    // without decoding the whole tag.
    virtual bool exists() const
    {
        Tag tag;
        return bool(*this->tag(&tag));
    }
    virtual IBlob &setTag(const Tag &) { return *this; }
    // A stream positioned at the first byte of the content, or null.
    virtual std::shared_ptr<std::istream> reader() const { return {}; }
    // What is written replaces the content when the last holder releases the
    // stream; null when the item cannot be written.
    virtual std::shared_ptr<std::ostream> writer() { return {}; }
};

class IPack : public IBlob {
public:
    virtual std::shared_ptr<IBlob> query(const KeyType &key) const = 0;
    virtual std::shared_ptr<IBlob> insert(const Tag &tag) const = 0;
    virtual IPack &commit() = 0;
    virtual IPack &vacuum() = 0;
};

class IStorage {
public:
    virtual ~IStorage() = default;
    // A stored item over the plain file `fileName` in the folder `name` of the
    // store (the store's own folder when `name` is empty).
    virtual std::shared_ptr<IBlob> table(const KeyType &name, const StringType &fileName) const = 0;
    virtual std::shared_ptr<IBlob> query(const KeyType &key) const = 0;
    virtual std::shared_ptr<IBlob> insert(const KeyType &pack, const Tag &tag) const = 0;
    virtual void erase(const KeyType &key) const = 0;
    virtual IStorage &commit() = 0;
    virtual IStorage &vacuum() = 0;
};

namespace Relation {

// A relation whose parent is fixed and which keeps no children of its own;
// `childs` is left to the item.
class ReadOnly : public IRelation {
public:
    explicit ReadOnly(const KeyType &parent = KeyType()) : parent_(parent) {}
    KeyType parent() const override { return parent_; }
    IRelation &add(const IBlob &) override { return *this; }
    IRelation &remove(const IBlob &) override { return *this; }

protected:
    KeyType parent_;
};

// A relation with a fixed parent and no children at all.
class Childless : public IRelation {
public:
    explicit Childless(const KeyType &parent = KeyType()) : parent_(parent) {}
    KeyType parent() const override { return parent_; }
    std::vector<KeyType> *childs(std::vector<KeyType> *out) const override { return out; }
    IRelation &add(const IBlob &) override { return *this; }
    IRelation &remove(const IBlob &) override { return *this; }

protected:
    KeyType parent_;
};

} // namespace Relation
} // namespace Database

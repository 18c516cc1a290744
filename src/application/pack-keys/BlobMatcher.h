#pragma once
// Resolving references to stored items: a reference may name an item by its
// key, by a key the pack-file importer recorded (an alias), or by the title or
// file name of an item stored under another key. The key mappers translate
// between the public texts references use and the store's private keys.

#include "foundation/store/Interfaces.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace Application {
namespace PackFile {

// Contents of one pack: public keys are item names inside the pack.
class PacksKey {
public:
    explicit PacksKey(const std::string &prefix = std::string()) : m_prefix(prefix) {}
    std::string toPrivate(const std::string &key) const;
    // Whether `key` is toPrivate(name), told without making it.
    bool isPrivateOf(const std::string &key, const std::string &name) const;
    static std::string toPublic(const std::string &key);
    // The public key of a found item; the reference plays no part.
    std::string toPublic(const std::string &key, const std::string &) const { return toPublic(key); }
    // The text a reference is looked up by among titles and aliases.
    static std::string toName(const std::string &reference) { return reference; }

private:
    std::string m_prefix;
};

// User waves: public keys are VSF keys, "<wave key>/<channel>".
class WavesKey {
public:
    explicit WavesKey(const Database::IStorage &store) : m_store(&store) {}
    static std::string toPrivate(const std::string &key);
    // The first VSF key of the wave; empty when there is none. A stereo wave
    // logs "lost stereo channel :" since the answer names one channel only.
    std::string toPublic(const std::string &key) const;
    // The VSF key of the wave for the reference's channel when the reference
    // names one the wave has; else as above.
    std::string toPublic(const std::string &key, const std::string &reference) const;
    static std::string toName(const std::string &reference) { return toPrivate(reference); }

private:
    const Database::IStorage *m_store;
};

template <typename KeyMapper>
class BlobMatcher {
public:
    BlobMatcher(KeyMapper mapper, const Database::IStorage &store, const std::shared_ptr<Database::IBlob> &root)
        : BlobMatcher(std::move(mapper), store, root.get())
    {
    }
    BlobMatcher(KeyMapper mapper, const Database::IStorage &store, const Database::IBlob *root);

    BlobMatcher &push_back(const Database::IBlob &blob);
    BlobMatcher &push_back(const Database::IBlob &blob, const std::string &alias);
    // The same with the blob's tag as the caller has just read it.
    BlobMatcher &push_back(const Database::IBlob &blob, const Database::Tag &tag, const std::string &alias);
    // The same with the tag's file name (ContentTraits::toFilename) as the
    // caller has it.
    BlobMatcher &push_back(const Database::IBlob &blob, const Database::Tag &tag, const std::string &alias,
                           std::string fileName);

    // The public key under which the referenced item is found; empty when
    // it is not.
    std::string find(const std::string &reference) const;
    const KeyMapper &mapper() const { return m_mapper; }

private:
    void add(const Database::KeyType &key, const Database::Tag &tag, std::string fileName);

    // Looked up only, never walked: hashed (the keys of one pack share a
    // long prefix, which an ordered search compares again at every step).
    KeyMapper m_mapper;
    std::unordered_set<Database::KeyType> m_keys;
    std::unordered_map<std::string, Database::KeyType> m_names;
    std::unordered_map<std::string, Database::KeyType> m_aliases;
};

extern template class BlobMatcher<PacksKey>;
extern template class BlobMatcher<WavesKey>;

} // namespace PackFile
} // namespace Application

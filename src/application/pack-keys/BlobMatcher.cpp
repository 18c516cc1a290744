#include "BlobMatcher.h"

#include "foundation/core/ContentTraits.h"
#include "foundation/io/FileSystem.h"
#include "application/waves/WavesDataSource.h"

#include <QMessageLogger>

#include <vector>

namespace Application {
namespace PackFile {

std::string PacksKey::toPrivate(const std::string &key) const
{
    std::string path = m_prefix;
    return IO::FileSystem::Path::append(path, key);
}

bool PacksKey::isPrivateOf(const std::string &key, const std::string &name) const
{
    // The prefix, a "/" unless the prefix is empty or ends with one, the name.
    const std::size_t slash = !m_prefix.empty() && m_prefix.back() != '/' ? 1 : 0;
    return key.size() == m_prefix.size() + slash + name.size() && key.compare(0, m_prefix.size(), m_prefix) == 0 &&
           (slash == 0 || key[m_prefix.size()] == '/') &&
           key.compare(m_prefix.size() + slash, name.size(), name) == 0;
}

std::string PacksKey::toPublic(const std::string &key)
{
    const std::size_t slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

std::string WavesKey::toPrivate(const std::string &key)
{
    return Waves::DataSource::fromVsfKey(key).first;
}

std::string WavesKey::toPublic(const std::string &key) const
{
    return toPublic(key, std::string());
}

std::string WavesKey::toPublic(const std::string &key, const std::string &reference) const
{
    const std::shared_ptr<Database::IBlob> blob = m_store->query(key);
    if (!blob)
        return std::string();
    std::vector<std::string> vsfKeys;
    Waves::DataSource::toVsfKey(*blob, vsfKeys);
    if (vsfKeys.empty())
        return std::string();
    if (reference.find('/') != std::string::npos) {
        const std::uint16_t channel = Waves::DataSource::fromVsfKey(reference).second;
        if (channel < vsfKeys.size())
            return vsfKeys[channel];
    }
    if (vsfKeys.size() > 1)
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default").warning("lost stereo channel : %s", key.c_str());
    return vsfKeys.front();
}

template <typename KeyMapper>
BlobMatcher<KeyMapper>::BlobMatcher(KeyMapper mapper, const Database::IStorage &store, const Database::IBlob *root)
    : m_mapper(std::move(mapper))
{
    if (!root)
        return;
    std::vector<Database::KeyType> children;
    root->ownership().childs(&children);
    for (const Database::KeyType &key : children)
        if (const std::shared_ptr<Database::IBlob> blob = store.query(key))
            push_back(*blob);
}

template <typename KeyMapper>
void BlobMatcher<KeyMapper>::add(const Database::KeyType &key, const Database::Tag &tag, std::string fileName)
{
    if (tag.title.empty())
        return;
    m_keys.insert(key);
    m_names[tag.title] = key;
    if (!fileName.empty() && fileName != tag.title)
        m_names.insert_or_assign(std::move(fileName), key);
}

template <typename KeyMapper>
BlobMatcher<KeyMapper> &BlobMatcher<KeyMapper>::push_back(const Database::IBlob &blob)
{
    Database::Tag tag;
    blob.tag(&tag);
    add(blob.key(), tag, tag.title.empty() ? std::string() : ContentTraits::toFilename(tag));
    return *this;
}

template <typename KeyMapper>
BlobMatcher<KeyMapper> &BlobMatcher<KeyMapper>::push_back(const Database::IBlob &blob, const std::string &alias)
{
    Database::Tag tag;
    blob.tag(&tag);
    return push_back(blob, tag, alias);
}

template <typename KeyMapper>
BlobMatcher<KeyMapper> &BlobMatcher<KeyMapper>::push_back(const Database::IBlob &blob, const Database::Tag &tag,
                                                          const std::string &alias)
{
    return push_back(blob, tag, alias, tag.title.empty() ? std::string() : ContentTraits::toFilename(tag));
}

template <typename KeyMapper>
BlobMatcher<KeyMapper> &BlobMatcher<KeyMapper>::push_back(const Database::IBlob &blob, const Database::Tag &tag,
                                                          const std::string &alias, std::string fileName)
{
    const Database::KeyType key = blob.key();
    add(key, tag, std::move(fileName));
    if (!alias.empty())
        m_aliases[alias] = key;
    return *this;
}

template <typename KeyMapper>
std::string BlobMatcher<KeyMapper>::find(const std::string &reference) const
{
    if (m_keys.count(m_mapper.toPrivate(reference)) > 0)
        return reference;
    auto lookup = [this](const std::string &text) -> const Database::KeyType * {
        auto alias = m_aliases.find(text);
        if (alias != m_aliases.end())
            return &alias->second;
        auto name = m_names.find(text);
        return name != m_names.end() ? &name->second : nullptr;
    };
    const Database::KeyType *found = lookup(reference);
    // A channel reference ("Kick/1") is also looked up by what it names.
    if (!found && m_mapper.toName(reference) != reference)
        found = lookup(m_mapper.toName(reference));
    return found ? m_mapper.toPublic(*found, reference) : std::string();
}

template class BlobMatcher<PacksKey>;
template class BlobMatcher<WavesKey>;

} // namespace PackFile
} // namespace Application

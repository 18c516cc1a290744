#include "PackItems.h"

#include "foundation/core/ContentTraits.h"
#include "database/Unofficial.h"

#include <QByteArray>

namespace Application {
namespace ContentTraits {

std::string ToFilename::operator()(const Database::KeyType &key) const
{
    const std::shared_ptr<Database::IBlob> item = m_store->query(key);
    if (!item)
        return std::string();
    Database::Tag tag;
    item->tag(&tag);
    if (tag.title.empty())
        return std::string();
    return toFilename(tag);
}

} // namespace ContentTraits
} // namespace Application

namespace Database {
namespace Unofficial {

std::string toPasuText(const IBlob &item)
{
    std::string path = basedir_().toLocal8Bit().toStdString();
    return Application::IO::BasicPath<char>::append(path, filename_(item));
}

} // namespace Unofficial

namespace Manipulator {

namespace {

// A failure after the new item exists: the copy erases it.
struct Oooooops {
};

bool binaryCopy(std::istream &in, std::ostream &out)
{
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        out.write(buffer, in.gcount());
        if (!out)
            return false;
    }
    return !in.bad() && static_cast<bool>(out);
}

} // namespace

std::shared_ptr<IBlob> copy(const IStorage &store, const IBlob &item, const KeyType &pack)
{
    return copy(store, item, pack, CopyFilter(&binaryCopy));
}

std::shared_ptr<IBlob> copy(const IStorage &store, const IBlob &item, const KeyType &pack, const CopyFilter &filter)
{
    const std::shared_ptr<std::istream> in = item.reader();
    if (!in)
        return {};
    Tag tag;
    item.tag(&tag);
    if (tag.title.empty())
        return {};
    std::shared_ptr<IBlob> made = store.insert(pack, tag);
    if (!made)
        return {};
    try {
        std::shared_ptr<std::ostream> out = made->writer();
        if (!out)
            throw Oooooops();
        if (!filter(*in, *out) || !*out)
            throw Oooooops();
        out->flush();
        if (!*out)
            throw Oooooops();
        // The content is taken when the last holder lets the stream go.
        out.reset();
        return made;
    } catch (const Oooooops &) {
        store.erase(made->key());
        return {};
    } catch (...) {
        store.erase(made->key());
        throw;
    }
}

} // namespace Manipulator
} // namespace Database

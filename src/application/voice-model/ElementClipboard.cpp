#include "ElementClipboard.h"

#include "database/Manipulator.h"

namespace Application {
namespace Voice {
namespace Clipboard {

namespace {

const char kCutMark[] = "Cut:";

std::shared_ptr<Database::IBlob> insert(const Database::IStorage &store, const DataModelVoice &model,
                                        unsigned long element, const std::string &mark)
{
    const std::string title =
        Utility::Detail::LexicalCast::lexical_cast<std::string>(model.name(element)->text(), {});
    return store.insert(Database::KeyType(), Database::Tag(title, mimeSubType(), "", mark));
}

} // namespace

std::string mimeSubType()
{
    return "uvf.unkonwn.element";
}

std::shared_ptr<Database::IBlob> inserter(const Database::IStorage &store, const DataModelVoice &model,
                                          unsigned long element, DataModelVoice::Command::CutElement)
{
    return insert(store, model, element, cutTag(element));
}

std::shared_ptr<Database::IBlob> inserter(const Database::IStorage &store, const DataModelVoice &model,
                                          unsigned long element, DataModelVoice::Command::CopyElement)
{
    return insert(store, model, element, std::string());
}

bool isOwn(const std::shared_ptr<Database::IBlob> &blob)
{
    if (!blob)
        return false;
    Database::Tag tag;
    blob->tag(&tag);
    return !tag.title.empty() && tag.type == mimeSubType();
}

std::uint64_t entryCount(const Database::IStorage &store)
{
    std::uint64_t count = 0;
    for (Database::Manipulator::ListIterator it(store, Database::KeyType()), end; it != end; ++it)
        if (isOwn(store.query(*it)))
            ++count;
    return count;
}

namespace Detail {

std::string markOf(const std::shared_ptr<Database::IBlob> &blob)
{
    if (!blob)
        return std::string();
    Database::Tag tag;
    blob->tag(&tag);
    return tag.title.empty() ? std::string() : tag.text4;
}

bool cutIndex(const std::string &mark, std::uint64_t &index)
{
    const std::size_t at = mark.find(kCutMark);
    if (at == std::string::npos)
        return false;
    const std::string rest = mark.substr(at + sizeof kCutMark - 1);
    if (rest.empty() || rest[0] < '0' || rest[0] > '9')
        return false;
    index = Utility::Detail::LexicalCast::lexical_cast<std::uint64_t>(rest, {});
    return true;
}

} // namespace Detail
} // namespace Clipboard
} // namespace Voice
} // namespace Application

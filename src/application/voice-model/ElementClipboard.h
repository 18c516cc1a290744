#pragma once
// Elements of the open voice as entries of the application clipboard: an
// entry is titled with the element's name, typed "uvf.unkonwn.element", and
// a cut carries "Cut:" and the element's index in its fourth tag field. Its
// content (the element as voice-file text) is written by the voice data
// model.

#include "DataModelVoice.h"
#include "foundation/store/Interfaces.h"
#include "foundation/utility/detail/LexicalCast.h"

#include <memory>
#include <string>

namespace Application {
namespace Voice {
namespace Clipboard {

// The type text of an element entry.
std::string mimeSubType();

// Makes the entry of `element` in `store` (a cut carries its mark); the
// store's answer, null when it makes none.
std::shared_ptr<Database::IBlob> inserter(const Database::IStorage &store, const DataModelVoice &model,
                                          unsigned long element, DataModelVoice::Command::CutElement);
std::shared_ptr<Database::IBlob> inserter(const Database::IStorage &store, const DataModelVoice &model,
                                          unsigned long element, DataModelVoice::Command::CopyElement);

// "Cut:" and the index in decimal.
template <typename Index>
std::string cutTag(Index index)
{
    return "Cut:" + Utility::Detail::LexicalCast::lexical_cast<std::string>(index, {});
}

// Whether the blob is an element entry: titled, of the element type text.
bool isOwn(const std::shared_ptr<Database::IBlob> &blob);

// How many entries of the store's root list are element entries.
std::uint64_t entryCount(const Database::IStorage &store);

namespace Detail {
// The index after the first "Cut:" of a cut mark; false when the text
// holds none that starts with a decimal digit.
bool cutIndex(const std::string &mark, std::uint64_t &index);
std::string markOf(const std::shared_ptr<Database::IBlob> &blob);
} // namespace Detail

// The element index of a cut entry; `otherwise` for any other blob.
template <typename Index>
Index toCutIndex(const std::shared_ptr<Database::IBlob> &blob, Index otherwise)
{
    std::uint64_t index = 0;
    if (!Detail::cutIndex(Detail::markOf(blob), index))
        return otherwise;
    return static_cast<Index>(index);
}

} // namespace Clipboard
} // namespace Voice
} // namespace Application

#pragma once
// The keyword text of a loaded voice ("uvf.<type>.<y|n>.<preset|user>") and
// the voice-file reader the content traits identify stored voices with.
//
// The keywords themselves live with the content traits in the foundation,
// which cannot name the voice library; the forms that take a voice live
// here, beside it.

#include "foundation/core/ContentTraits.h"
#include "foundation/core/VoiceContentReader.h"

#include <memory>
#include <string>

namespace VSF {
class VOICEDATA;
}

namespace Application {
namespace ContentTraits {
namespace Unofficial {

// The keywords of the voice: its type text, the information's
// `createdOnKt` flag ("n" without information) and "preset" for the
// editable preset kinds (17, 18), else "user".
VoiceKeywords keywordsOf(const VSF::VOICEDATA &voice);
std::string encode(const VSF::VOICEDATA &voice);
// Replaces the tag's type text by the voice's keyword text.
Database::Tag &toDatabase(const VSF::VOICEDATA &voice, Database::Tag &tag);

}  // namespace Unofficial

// Reads a voice file with the voice library (no waves) and answers its
// keyword text; a stream that holds no voice, or one the library throws
// on, holds none.
class VsfVoiceContentReader final : public IVoiceContentReader {
public:
    bool keywords(std::istream &content, const std::string &storedType, std::string *keywords) const override;
};

}  // namespace ContentTraits

namespace VsfFacade {

// What the start-up does once, before any voice is read: the voice types
// register with the voice library and the type texts, and the content
// traits read voice files through the library from then on.
void startUp();

}  // namespace VsfFacade
}  // namespace Application

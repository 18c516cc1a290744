#pragma once
// The content traits identify a voice file by reading it with the voice
// library. That library sits above the foundation, so the traits reach it
// through this interface; the voice-parameter layer installs the real reader.

#include <istream>
#include <memory>
#include <string>

namespace Application {
namespace ContentTraits {

class IVoiceContentReader {
public:
    virtual ~IVoiceContentReader() = default;
    // Reads a voice file from the stream's read position. True, with the
    // voice's keyword text (such as "uvf.drum.n.user") in `keywords`, when the
    // stream holds a voice; false when it holds none.
    virtual bool keywords(std::istream &content, const std::string &storedType,
                          std::string *keywords) const = 0;
};

// Installs the reader used by `FromFile::identity`; null restores the
// built-in one.
void setVoiceContentReader(std::shared_ptr<const IVoiceContentReader> reader);
const IVoiceContentReader &voiceContentReader();

} // namespace ContentTraits
} // namespace Application

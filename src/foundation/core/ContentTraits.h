#pragma once
// What every content kind is and how a tag's type text names it: display
// name, file extensions, icon, size and three properties per kind, the
// derivation of the kind from a tag, the voice keywords and the file name of
// an item. Kinds are never stored; they are derived on every question.

#include "ContentId.h"
#include "foundation/io/FileSystem.h"
#include "foundation/store/Interfaces.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Application {
namespace ContentTraits {

class Interface {
public:
    virtual ~Interface() = default;
    virtual bool isEditable() const = 0;
    virtual bool isInstallable() const = 0;
    virtual bool isVsf() const = 0;
    virtual std::string name() const = 0;
    // Appends the kind's extensions, in list order, and returns the list.
    virtual std::vector<std::string> &extension(std::vector<std::string> &out) const = 0;
    // The compiled-in resource path of the kind's icon; empty for none.
    virtual std::string icon() const = 0;
    // The byte size of a stored item; 0 without reader.
    virtual std::int64_t size(const Database::IBlob &item) const = 0;
};

// The traits object of a kind (one per kind, made on first use).
const Interface &get(ContentId::Type kind);

ContentId::Type lookup(const Database::Tag &tag);
ContentId::Type lookup(const Database::IBlob &item);
// The group of a tag's kind: every voice kind is VOICE, AUDIOSTYLE is STYLE.
ContentId::Type category(const Database::Tag &tag);
// title, "." icon (when set), "." type (when set); a voice type text becomes
// "drm" for a drum kit and "vce" for any other voice.
std::string toFilename(const Database::Tag &tag);
// The type text up to its first ".".
std::string toPrimaryType(const Database::Tag &tag);

namespace Detail {
namespace Extension {
// True when `text` equals one of the kind's extensions, ignoring case.
bool isMatch(ContentId::Type kind, const std::string &text);
} // namespace Extension
} // namespace Detail

namespace Unofficial {

// The decoded form of a voice's type text, "uvf.<voice type>.<y|n>.<preset|user>".
struct VoiceKeywords {
    struct Syntax {
        static constexpr char delimiter = '.';
    };
    // Voice types as the voice library numbers them; 13 is "none recognised".
    enum { NoVoiceType = 13 };

    std::string format = "uvf";
    int voiceType = NoVoiceType;
    bool flag = false;
    bool preset = false;

    static VoiceKeywords decode(const std::string &type);
    // The keyword text of these keywords.
    std::string encode() const;
};

// The voice-type texts ("universal", "legacy", ..., "unknown" for others).
std::string toVoiceTypeText(int voiceType);
// The inverse for the thirteen known texts, exact and case-sensitive; 13 else.
int fromVoiceTypeText(const std::string &text);

bool isVoice(const std::string &type);
ContentId::Type toVoiceId(const std::string &type);
bool isEditableVoice(const std::string &type);
bool isEditable(const Database::Tag &tag);
bool isSas(const Database::Tag &tag);

} // namespace Unofficial

// A content taken into memory with the tag under which it will be stored.
// Copies share the content; a FromFile serves as the writer function of a new
// store item (output stream in, the same stream out).
class FromFile {
public:
    using Writer = std::function<std::ostream &(std::ostream &)>;

    FromFile() = default;
    // Takes a file: its tag from the file name and dates, its type from the
    // bytes where they show a kind the name does not; its bytes are read
    // from the file, in bounded memory, each time the content is written.
    explicit FromFile(const Application::IO::BasicPath<char> &path);
    // Takes the remaining bytes of `in` under `tag`.
    FromFile(std::istream &in, const Database::Tag &tag);
    // Takes what `writer` produces under `tag`; an empty writer throws the
    // standard bad-function-call exception.
    FromFile(const Writer &writer, const Database::Tag &tag);
    virtual ~FromFile() = default;

    // Writes the content into `out`; sets `out`'s bad bit when there is none.
    std::ostream &operator()(std::ostream &out) const;

    const Database::Tag &tag() const { return tag_; }
    ContentId::Type lookup() const { return ContentTraits::lookup(tag_); }
    const Interface &get() const { return ContentTraits::get(lookup()); }

    // The tag under which `content` is stored: a copy of `tag`, except that
    // a voice file gets the keyword text read from it, and a "uvf" content
    // that holds no voice gets an empty tag.
    static Database::Tag *identity(std::istream &content, const Database::Tag &tag,
                                   Database::Tag *out);
    static Database::Tag *identity(const std::shared_ptr<std::istream> &content,
                                   const Database::Tag &tag, Database::Tag *out);

protected:
    void take(const std::function<void(std::ostream &)> &fill, const Database::Tag &tag);

    std::shared_ptr<std::iostream> content_;
    // The file a content taken from a path is read from.
    Application::IO::BasicPath<char> path_;
    Database::Tag tag_;
};

} // namespace ContentTraits
} // namespace Application

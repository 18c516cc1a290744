#pragma once
// The voice-type registry: how the core finds a voice type without naming
// one.
//
// Each voice type registers its voice class under the type text its
// "voiceCommon" carries ("uvf:VOICE_COMMON_UNIVERSAL" ...) and an editable
// choice; the factory (vsf_factory.h), the version updater and the element
// clipboard look types up here. Registration happens once at start-up,
// before any voice is read (the registry takes no lock), through the
// registration function of the voice types.

#include <functional>
#include <memory>
#include <string>

#include "vsf/utility/vsf_version.h"

namespace VSF {

class IOSTREAM_FACTORY;
class VOICEDATA;

class VOICE_TYPE_REGISTRY {
public:
    // Makes an empty voice of one class over the stream factory.
    using CREATOR = std::function<std::unique_ptr<VOICEDATA>(IOSTREAM_FACTORY &)>;
    // Brings a voice read from a file of an older version to the latest.
    using UPDATER = std::function<bool(VOICEDATA &, const UVF_VERSION &)>;

    // Which "editable" attribute a registration answers: only "ON", anything
    // else, or either.
    enum class EDITABLE { YES, NO, ANY };

    // Registers (or replaces) the class for a type text. A null creator
    // records a type that has no voice class: files of it give no voice.
    static void Register(const std::string &typeText, EDITABLE editable, CREATOR creator);
    static void Unregister(const std::string &typeText, EDITABLE editable);

    enum class LOOKUP { FOUND, NO_CLASS, UNKNOWN };
    // The creator for a type text and editable flag: an exact editable
    // registration first, then an ANY one. UNKNOWN when the text is not
    // registered at all.
    static LOOKUP Find(const std::string &typeText, bool editable, CREATOR &creator);

    // The version updater (none: voices are kept as read).
    static void SetVersionUpdater(UPDATER updater);
    // True without change for the latest version or a newer one; otherwise
    // the updater's answer.
    static bool UpdateToLatest(VOICEDATA &voice, const UVF_VERSION &version);
};

}  // namespace VSF

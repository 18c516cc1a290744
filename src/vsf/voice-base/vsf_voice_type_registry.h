#pragma once
// The voice-type registry: how the core finds a voice type without naming
// one.
//
// Each voice type registers one record per voice class
// (VOICE_TYPE_REGISTRATION): the type text its "voiceCommon" carries
// ("uvf:VOICE_COMMON_UNIVERSAL" ...), the editable choice it answers, the
// creator of its voice class, its voice-type word, its work for the steps of
// the version updater and its clipboard identity. The factory
// (vsf_factory.h) finds classes here, the version updater
// (vsf_version_updater.h) runs the work registered for the voice's class,
// and the element clipboard pastes only between voices of one identity.
// Registration happens once at start-up, before any voice is read (the
// registry takes no lock), through the registration function of the voice
// types; VoiceTypeRegistration<V> (vsf_vcedata_derived.h) makes the
// record of a class bound through the traits bundle.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "vsf/utility/vsf_enum_text.h"
#include "vsf/utility/vsf_version.h"
#include "vsf_version_updater.h"

namespace VSF {

class IOSTREAM_FACTORY;
class VOICEDATA;
struct VOICE_TYPE_REGISTRATION;

class VOICE_TYPE_REGISTRY {
public:
    // Makes an empty voice of one class over the stream factory.
    using CREATOR = std::function<std::unique_ptr<VOICEDATA>(IOSTREAM_FACTORY &)>;

    // A voice class's work for one step of the version updater: run on a
    // voice of that class (with a voice common) read from a file older than
    // the step's version, it converts the voice in place; false fails the
    // load (the steps after it do not run). The chain and its version rules
    // are the updater's; the work names only what the type changes.
    struct VERSION_STEP {
        UVF_VERSION_UPDATER::STEP step;
        std::function<bool(VOICEDATA &)> convert;
    };

    // Which "editable" attribute a registration answers: only "ON", anything
    // else, or either.
    enum class EDITABLE { YES, NO, ANY };

    // Registers (or replaces) the record for its type text and editable
    // choice. A record without a creator names a type that has no voice
    // class: files of it give no voice.
    static void Register(const VOICE_TYPE_REGISTRATION &registration);
    static void Unregister(const std::string &typeText, EDITABLE editable);

    enum class LOOKUP { FOUND, NO_CLASS, UNKNOWN };
    // The creator for a type text and editable flag: an exact editable
    // registration first, then an ANY one. UNKNOWN when the text is not
    // registered at all.
    static LOOKUP Find(const std::string &typeText, bool editable, CREATOR &creator);
    // The record whose class is the voice's own (exact class); none for the
    // generic voice and unregistered classes.
    static const VOICE_TYPE_REGISTRATION *Find(const VOICEDATA &voice);

    // Whether an element of `clip` may be pasted into `target`: both are
    // registered with the same clipboard identity.
    static bool SameClipboardIdentity(const VOICEDATA &clip, const VOICEDATA &target);
};

// What a voice type tells the core about one of its voice classes.
struct VOICE_TYPE_REGISTRATION {
    std::string typeText;  // "uvf:VOICE_COMMON_<T>", as "voiceCommon" carries it
    VOICE_TYPE_REGISTRY::EDITABLE editable = VOICE_TYPE_REGISTRY::EDITABLE::ANY;
    VOICE_TYPE_REGISTRY::CREATOR creator;  // null: a type without a voice class
    UVF_VOICE_TYPE voiceType = VOICE_TYPE_UNIVERSAL;  // the "voiceType" word its voices write
    // Its work for the updater's steps (kept in chain order; several works
    // for one step run in the order given).
    std::vector<VOICE_TYPE_REGISTRY::VERSION_STEP> updaterSteps;
    // The class its creator makes: voices of one identity paste elements
    // into each other, and the version updater finds the work by it.
    std::type_index clipboardIdentity = std::type_index(typeid(void));
};

}  // namespace VSF

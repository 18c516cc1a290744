#pragma once
// The voice-type registry is global: in a test binary run whole, tests of the
// real voice types register the program's types before others run. A test
// that needs the universal and drum-kit texts unregistered holds one of
// these: it takes both texts away for its lifetime and, when the program's
// types were registered, registers them again at the end.

#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_voice_type_registry.h"
#include "vsf/voice-derived/vsf_voice_types.h"

namespace VsfTest {

class WithoutBuiltInTypes {
public:
    WithoutBuiltInTypes()
    {
        using REGISTRY = VSF::VOICE_TYPE_REGISTRY;
        REGISTRY::CREATOR found;
        restore_ = REGISTRY::Find(VSF::FACTORY::DRUM_KIT_TYPE_TEXT, true, found) == REGISTRY::LOOKUP::FOUND ||
                   REGISTRY::Find(VSF::FACTORY::UNIVERSAL_TYPE_TEXT, true, found) == REGISTRY::LOOKUP::FOUND;
        for (const char *text : {VSF::FACTORY::UNIVERSAL_TYPE_TEXT, VSF::FACTORY::DRUM_KIT_TYPE_TEXT})
            for (auto editable : {REGISTRY::EDITABLE::YES, REGISTRY::EDITABLE::NO, REGISTRY::EDITABLE::ANY})
                REGISTRY::Unregister(text, editable);
    }
    ~WithoutBuiltInTypes()
    {
        if (restore_)
            VSF::RegisterVoiceTypes();
    }
    WithoutBuiltInTypes(const WithoutBuiltInTypes &) = delete;
    WithoutBuiltInTypes &operator=(const WithoutBuiltInTypes &) = delete;

private:
    bool restore_ = false;
};

}  // namespace VsfTest

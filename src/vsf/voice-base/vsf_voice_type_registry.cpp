#include "vsf_voice_type_registry.h"

#include <algorithm>
#include <map>
#include <typeinfo>
#include <utility>

#include "vsf_vcedata.h"

namespace VSF {

namespace {

using KEY = std::pair<std::string, VOICE_TYPE_REGISTRY::EDITABLE>;

VOICE_TYPE_REGISTRATION WithoutClass(const char *typeText)
{
    VOICE_TYPE_REGISTRATION registration;
    registration.typeText = typeText;
    return registration;
}

std::map<KEY, VOICE_TYPE_REGISTRATION> &Types()
{
    // The types the voice-file format names without a voice class.
    static std::map<KEY, VOICE_TYPE_REGISTRATION> types = {
        {{"uvf:VOICE_COMMON_FM", VOICE_TYPE_REGISTRY::EDITABLE::ANY}, WithoutClass("uvf:VOICE_COMMON_FM")},
        {{"uvf:VOICE_COMMON_HB_ORGAN", VOICE_TYPE_REGISTRY::EDITABLE::ANY}, WithoutClass("uvf:VOICE_COMMON_HB_ORGAN")},
    };
    return types;
}

}  // namespace

void VOICE_TYPE_REGISTRY::Register(const VOICE_TYPE_REGISTRATION &registration)
{
    VOICE_TYPE_REGISTRATION &entry = Types()[{registration.typeText, registration.editable}];
    entry = registration;
    std::stable_sort(entry.updaterSteps.begin(), entry.updaterSteps.end(),
                     [](const VERSION_STEP &a, const VERSION_STEP &b) { return a.step < b.step; });
}

void VOICE_TYPE_REGISTRY::Unregister(const std::string &typeText, EDITABLE editable)
{
    Types().erase({typeText, editable});
}

VOICE_TYPE_REGISTRY::LOOKUP VOICE_TYPE_REGISTRY::Find(const std::string &typeText, bool editable,
                                                      CREATOR &creator)
{
    const auto &types = Types();
    auto found = types.find({typeText, editable ? EDITABLE::YES : EDITABLE::NO});
    if (found == types.end())
        found = types.find({typeText, EDITABLE::ANY});
    if (found == types.end())
        return LOOKUP::UNKNOWN;
    creator = found->second.creator;
    return creator ? LOOKUP::FOUND : LOOKUP::NO_CLASS;
}

const VOICE_TYPE_REGISTRATION *VOICE_TYPE_REGISTRY::Find(const VOICEDATA &voice)
{
    const std::type_index identity(typeid(voice));
    for (const auto &entry : Types()) {
        if (entry.second.creator && entry.second.clipboardIdentity == identity)
            return &entry.second;
    }
    return nullptr;
}

bool VOICE_TYPE_REGISTRY::SameClipboardIdentity(const VOICEDATA &clip, const VOICEDATA &target)
{
    const VOICE_TYPE_REGISTRATION *a = Find(clip);
    const VOICE_TYPE_REGISTRATION *b = Find(target);
    return a && b && a->clipboardIdentity == b->clipboardIdentity;
}

}  // namespace VSF

#include "vsf/voice_base/vsf_voice_type_registry.h"

#include <map>
#include <utility>

namespace VSF {

namespace {

using KEY = std::pair<std::string, VOICE_TYPE_REGISTRY::EDITABLE>;

std::map<KEY, VOICE_TYPE_REGISTRY::CREATOR> &Types()
{
    // The types the voice-file format names without a voice class.
    static std::map<KEY, VOICE_TYPE_REGISTRY::CREATOR> types = {
        {{"uvf:VOICE_COMMON_FM", VOICE_TYPE_REGISTRY::EDITABLE::ANY}, nullptr},
        {{"uvf:VOICE_COMMON_HB_ORGAN", VOICE_TYPE_REGISTRY::EDITABLE::ANY}, nullptr},
    };
    return types;
}

VOICE_TYPE_REGISTRY::UPDATER &Updater()
{
    static VOICE_TYPE_REGISTRY::UPDATER updater;
    return updater;
}

}  // namespace

void VOICE_TYPE_REGISTRY::Register(const std::string &typeText, EDITABLE editable, CREATOR creator)
{
    Types()[{typeText, editable}] = std::move(creator);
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
    creator = found->second;
    return creator ? LOOKUP::FOUND : LOOKUP::NO_CLASS;
}

void VOICE_TYPE_REGISTRY::SetVersionUpdater(UPDATER updater)
{
    Updater() = std::move(updater);
}

bool VOICE_TYPE_REGISTRY::UpdateToLatest(VOICEDATA &voice, const UVF_VERSION &version)
{
    if (version >= UVF_VERSION::LatestVersion())
        return true;
    return Updater() ? Updater()(voice, version) : true;
}

}  // namespace VSF

#include "vsf_version_updater.h"

#include "vsf/utility/vsf_version.h"
#include "vsf_vcedata.h"
#include "vsf_voice_type_registry.h"

namespace VSF {

namespace {

using STEP = UVF_VERSION_UPDATER::STEP;

// The work the voice's class registered for `step`, in registration order;
// false at the first work that fails.
bool RunRegisteredWork(VOICEDATA &voice, STEP step)
{
    if (!voice.HasVoiceCommon())
        return true;
    const VOICE_TYPE_REGISTRATION *registration = VOICE_TYPE_REGISTRY::Find(voice);
    if (!registration)
        return true;
    for (const VOICE_TYPE_REGISTRY::VERSION_STEP &work : registration->updaterSteps) {
        if (work.step == step && work.convert && !work.convert(voice))
            return false;
    }
    return true;
}

// One link of the chain: the version it converts to, its step and the link
// before it.
struct CONVERTER {
    const UVF_VERSION &(*version)();
    STEP step;
    const CONVERTER *previous;

    bool Convert(VOICEDATA &voice, const UVF_VERSION &fileVersion) const
    {
        if (previous && !previous->Convert(voice, fileVersion))
            return false;
        if (fileVersion >= version())
            return true;
        return RunRegisteredWork(voice, step);
    }
};

// Constant-initialised, so the chain stands before any voice is read.
constexpr CONVERTER TO_1_3{&UVF_VERSION::Version1_3, STEP::TO_1_3, nullptr};
constexpr CONVERTER TO_1_4{&UVF_VERSION::Version1_4, STEP::TO_1_4, &TO_1_3};
constexpr CONVERTER TO_1_7{&UVF_VERSION::Version1_7, STEP::TO_1_7, &TO_1_4};

}  // namespace

const UVF_VERSION &UVF_VERSION_UPDATER::StepVersion(STEP step)
{
    switch (step) {
    case STEP::TO_1_3:
        return TO_1_3.version();
    case STEP::TO_1_4:
        return TO_1_4.version();
    case STEP::TO_1_7:
        break;
    }
    return TO_1_7.version();
}

bool UVF_VERSION_UPDATER::ConvertToLatestVersion(VOICEDATA &voice, const UVF_VERSION &fileVersion)
{
    if (fileVersion >= UVF_VERSION::LatestVersion())
        return true;
    return TO_1_7.Convert(voice, fileVersion);
}

}  // namespace VSF

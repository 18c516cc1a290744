#include "VoiceTraits.h"

#include "foundation/core/ContentTraits.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <map>
#include <mutex>
#include <typeindex>

namespace Application {
namespace VoiceTraits {

namespace {

struct ClassRecord {
    VSF::UVF_VOICE_TYPE type;
    ContentId::Type kind;
};

struct Registry {
    std::mutex mutex;
    std::map<std::type_index, ClassRecord> classes;
};

Registry &registry()
{
    static Registry one;
    return one;
}

bool find(const VSF::VOICEDATA &voice, ClassRecord *out)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto found = r.classes.find(std::type_index(typeid(voice)));
    if (found == r.classes.end())
        return false;
    *out = found->second;
    return true;
}

// The extensions by voice prefix ID.
const char *const kExtensions[] = {"vce", "drm", "sfx", "bzq", "xar", "xa2", "dkw", "pjx", "tqv", "tqd",
                                   "tqf", "org", "pof", "hbq", "gsn", "gsd", "rzn", "jwd", "jws"};

}  // namespace

void registerClass(const std::type_info &voiceClass, VSF::UVF_VOICE_TYPE type, ContentId::Type contentKind)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.classes[std::type_index(voiceClass)] = ClassRecord{type, contentKind};
}

void unregisterClass(const std::type_info &voiceClass)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.classes.erase(std::type_index(voiceClass));
}

int toVoiceType(const VSF::VOICEDATA &voice)
{
    ClassRecord record{};
    return find(voice, &record) ? static_cast<int>(record.type) : NoVoiceType;
}

std::string toString(int type)
{
    return ContentTraits::Unofficial::toVoiceTypeText(type);
}

int fromString(const std::string &text)
{
    return ContentTraits::Unofficial::fromVoiceTypeText(text);
}

ContentId::Type toContentType(const VSF::VOICEDATA &voice)
{
    ClassRecord record{};
    return find(voice, &record) ? record.kind : ContentId::VOICE;
}

bool isUserBank(unsigned char msb)
{
    return msb == 62 || msb == 63;
}

bool isUserBank(const VSF::VOICEDATA &voice)
{
    return voice.HasInformation() && isUserBank(voice.Information().voiceMsb);
}

std::string toExtention(const VSF::VOICEDATA &voice)
{
    std::int32_t prefix = 0;
    std::uint8_t msb = 0;
    if (voice.HasInformation()) {
        prefix = voice.Information().voicePrefixID;
        msb = voice.Information().voiceMsb;
    }
    if (prefix >= 1 && prefix <= 18)
        return kExtensions[prefix];
    switch (toVoiceType(voice)) {
    case VSF::VOICE_TYPE_DRUM_KIT:
        return "drm";
    case VSF::VOICE_TYPE_DRAVO:
        return "xa2";
    case VSF::VOICE_TYPE_XA_PHRASE:
        return "xar";
    default:
        break;
    }
    switch (msb) {
    case 8:
        return "bzq";
    case 126:
        return "sfx";
    case 127:
        return "drm";
    default:
        return "vce";
    }
}

}  // namespace VoiceTraits
}  // namespace Application

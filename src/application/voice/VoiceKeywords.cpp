#include "VoiceKeywords.h"

#include "VoiceTraits.h"
#include "VoiceTypeRegistration.h"
#include "VsfFacade.h"

#include <QtGlobal>

namespace Application {
namespace ContentTraits {
namespace Unofficial {

VoiceKeywords keywordsOf(const VSF::VOICEDATA &voice)
{
    VoiceKeywords keywords;
    keywords.voiceType = VoiceTraits::toVoiceType(voice);
    keywords.flag = voice.HasInformation() && voice.Information().createdOnKt != 0;
    const ContentId::Type kind = VoiceTraits::toContentType(voice);
    keywords.preset = kind == ContentId::PRESETVOICE || kind == ContentId::PRESETDRUM;
    return keywords;
}

std::string encode(const VSF::VOICEDATA &voice)
{
    return keywordsOf(voice).encode();
}

Database::Tag &toDatabase(const VSF::VOICEDATA &voice, Database::Tag &tag)
{
    tag.type = encode(voice);
    return tag;
}

}  // namespace Unofficial

bool VsfVoiceContentReader::keywords(std::istream &content, const std::string &, std::string *keywords) const
{
    try {
        const std::unique_ptr<VSF::VOICEDATA> voice = VsfFacade::Uneditable::open(content);
        if (!voice)
            return false;
        *keywords = Unofficial::encode(*voice);
        return true;
    } catch (...) {
        // The library has logged why the file does not read.
        return false;
    }
}

}  // namespace ContentTraits

namespace VsfFacade {

void startUp()
{
    // The voice types register with the voice library and with the
    // application's traits and compatibility tables.
    registerVoiceTypes();
    ContentTraits::setVoiceContentReader(std::make_shared<ContentTraits::VsfVoiceContentReader>());
}

}  // namespace VsfFacade
}  // namespace Application

#include "vsf_factory.h"

#include <istream>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_vce_cmn.h"
#include "vsf_voice_type_registry.h"
#include "vsf_wvfm.h"

#define VSF_UNIT_FILE "vsf/voice_base/vsf_factory"

namespace VSF {

const char *const FACTORY::UNIVERSAL_TYPE_TEXT = "uvf:VOICE_COMMON_UNIVERSAL";
const char *const FACTORY::DRUM_KIT_TYPE_TEXT = "uvf:VOICE_COMMON_DRUM_KIT";

namespace {

struct TYPE_ATTRIBUTES {
    bool root = false;
    std::string typeText;
    bool editable = false;
};

TYPE_ATTRIBUTES ReadTypeAttributes(std::istream &in, IOSTREAM_FACTORY &factory)
{
    TYPE_ATTRIBUTES found;
    XML_STREAM_READER *reader = factory.CreateXMLStreamReader(in);
    if (!reader)
        return found;
    static const std::string rootElement = "voiceData", commonElement = "voiceCommon";
    try {
        while (!reader->AtEnd()) {
            if (reader->TokenType() == XML_STREAM_READER::START_ELEMENT && reader->Name() == rootElement) {
                found.root = true;
                break;
            }
            reader->ReadNextStartElement();
        }
        // Every start element on, at any depth, until the voice common.
        while (found.root && !reader->AtEnd()) {
            if (reader->TokenType() == XML_STREAM_READER::START_ELEMENT && reader->Name() == commonElement) {
                found.typeText = reader->AttributeValue("xsi:type");
                found.editable = reader->AttributeValue("editable") == "ON";
                break;
            }
            reader->ReadNext();
        }
    } catch (...) {
        factory.DestroyXMLStreamReader(reader);
        throw;
    }
    factory.DestroyXMLStreamReader(reader);
    return found;
}

}  // namespace

std::unique_ptr<VOICEDATA> FACTORY::CreateVoiceData(std::istream &in, IOSTREAM_FACTORY &factory,
                                                    const std::string &label)
{
    const TYPE_ATTRIBUTES type = ReadTypeAttributes(in, factory);
    if (!type.root)
        return nullptr;
    std::unique_ptr<VOICEDATA> voice;
    VOICE_TYPE_REGISTRY::CREATOR creator;
    switch (VOICE_TYPE_REGISTRY::Find(type.typeText, type.editable, creator)) {
    case VOICE_TYPE_REGISTRY::LOOKUP::FOUND:
        voice = creator(factory);
        break;
    case VOICE_TYPE_REGISTRY::LOOKUP::NO_CLASS:
        return nullptr;
    case VOICE_TYPE_REGISTRY::LOOKUP::UNKNOWN:
        voice = std::make_unique<VOICEDATA>(factory);
        break;
    }
    if (!voice)
        return nullptr;
    in.clear();
    in.seekg(0);
    in.sync();
    if (!voice->Load(in))
        return nullptr;
    voice->SetLabel(label);
    return voice;
}

std::unique_ptr<VOICEDATA> FACTORY::CreateEmptyVoiceData(const std::string &typeText, bool editable,
                                                         IOSTREAM_FACTORY &factory)
{
    VOICE_TYPE_REGISTRY::CREATOR creator;
    if (VOICE_TYPE_REGISTRY::Find(typeText, editable, creator) != VOICE_TYPE_REGISTRY::LOOKUP::FOUND)
        return nullptr;
    return creator(factory);
}

std::unique_ptr<VOICEDATA> FACTORY::CreateUniversalVoiceData(IOSTREAM_FACTORY &factory, const std::string &label)
{
    return CreateUVFBlock(CreateEmptyVoiceData(UNIVERSAL_TYPE_TEXT, false, factory), 8, label);
}

std::unique_ptr<VOICEDATA> FACTORY::CreateDrumKitVoiceData(int elementCount, IOSTREAM_FACTORY &factory,
                                                           const std::string &label)
{
    return CreateUVFBlock(CreateEmptyVoiceData(DRUM_KIT_TYPE_TEXT, false, factory), elementCount, label);
}

std::unique_ptr<VOICEDATA> FACTORY::CreateUVFBlock(std::unique_ptr<VOICEDATA> voice, int elementCount,
                                                   const std::string &label)
{
    if (!voice)
        return nullptr;
    // Each element plays a waveform of its own: a count past the waveform
    // numbers fails before anything is made.
    if (elementCount > static_cast<std::int64_t>(WAVEFORM::MAX_NUMBER) + 1 ||
        elementCount > static_cast<std::int64_t>(VOICE_COMMON::MAX_ELEMENT_NUMBER) + 1)
        LIB::Fail(MAX_COUNT_OVER, MSGCODE_WAVEFORM, LIB::ErrorText(MAX_COUNT_OVER), VSF_UNIT_FILE, __LINE__);
    voice->CreateInformation();
    voice->CreateVoiceSet();
    voice->CreateEffectSet();
    voice->CreateInsertionEffect();
    voice->CreateVoiceCommon();
    for (int i = 0; i < elementCount; ++i) {
        if (voice->HasVoiceCommon())
            voice->GetpVcCmn()->CreateVoiceElement();
        voice->CreateWaveform();
        voice->SetWaveformNumElementOscBlock(i, i);
    }
    voice->SetLabel(label);
    return voice;
}

std::unique_ptr<VOICEDATA> FACTORY::CopyVoiceData(const VOICEDATA &voice)
{
    return std::unique_ptr<VOICEDATA>(voice.Clone());
}

}  // namespace VSF

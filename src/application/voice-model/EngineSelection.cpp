#include "EngineSelection.h"

#include "application/target/Proxy.h"
#include "application/voice/VsfCompatibility.h"
#include "application/voice/VsfIterators.h"
#include "vsf/voice-base/vsf_element_clipboard.h"
#include "vsf/voice-base/vsf_vcedata.h"

namespace Application {
namespace Voice {
namespace EngineSelection {

namespace {

bool playsPreset(const VSF::VOICEDATA &voice, std::int32_t element)
{
    return voice.GetWaveformTypeElementOscBlock(element, std::string()) == 1;
}

} // namespace

bool isExistPreset(const VSF::VOICEDATA &voice)
{
    if (!voice.HasVoiceCommon())
        return false;
    for (std::int32_t e = voice.BeginVoiceElementNumber(); e >= 0; e = voice.NextVoiceElementNumber(e))
        if (playsPreset(voice, e))
            return true;
    return false;
}

void clearPreset(VSF::VOICEDATA &voice)
{
    if (!voice.HasVoiceCommon())
        return;
    for (std::int32_t e = voice.BeginVoiceElementNumber(); e >= 0; e = voice.NextVoiceElementNumber(e))
        if (playsPreset(voice, e))
            VSF::ELEMENTEDIT::Delete(voice, e);
}

std::function<void(VSF::VOICEDATA &)> createCareAboutProductFunction(const std::string &model)
{
    return [model](VSF::VOICEDATA &voice) { VsfFacade::careAboutTriggerBank(voice, model); };
}

std::vector<std::string> sampleWaveKeys(VSF::VOICEDATA &voice)
{
    std::vector<std::string> keys;
    VsfFacade::ForEachSample(voice, [&keys](std::uint32_t, std::uint32_t, std::uint32_t, VSF::UVF_SAMPLE &sample) {
        keys.push_back(sample.waveFile);
    });
    return keys;
}

std::unique_ptr<Synth> buildSynthInternal(const Observers &observers, const VSF::VOICEDATA &voice)
{
    auto synth = std::make_unique<Synth>(SoftSynth::SOFT_SYNTH, std::string(), observers.input, observers.level,
                                         nullptr);
    if (isExistPreset(voice))
        synth->installFilter(&clearPreset);
    return synth;
}

std::unique_ptr<Synth> buildSynthExternalInstrument(const Observers &observers, const Database::IStorage *waves,
                                                    const Target::Proxy *target, ContentId::Type kind,
                                                    VSF::VOICEDATA &voice)
{
    if (!waves || !target || !target->isLivePreviewAvailable() || !target->isConnectedViaMIDI())
        return nullptr;
    if (kind != ContentId::PRESETVOICE && kind != ContentId::PRESETDRUM)
        return nullptr;
    const std::shared_ptr<Database::IBlob> record = target->installedWaves();
    if (!Target::Proxy::pendingWaves(sampleWaveKeys(voice), record).empty())
        return nullptr;
    std::vector<std::string> pendingSelection;
    if (!target->pendingWaves(*waves, &pendingSelection)->empty())
        return nullptr;
    std::shared_ptr<std::istream> installed = record ? record->reader() : nullptr;
    auto synth = std::make_unique<Synth>(SoftSynth::INSTRUMENT, target->modelName(), observers.input,
                                         observers.level, installed);
    synth->installFilter(createCareAboutProductFunction(target->modelName()));
    return synth;
}

} // namespace EngineSelection
} // namespace Voice
} // namespace Application

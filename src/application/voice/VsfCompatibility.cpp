#include "VsfCompatibility.h"

#include "VoiceTraits.h"
#include "VsfIterators.h"

#include <map>
#include <mutex>
#include <typeindex>

namespace Application {
namespace VsfFacade {

namespace {

constexpr int loest79 = kFirstDrumKey79;
constexpr int hiest79 = kLastDrumKey79;
constexpr std::int32_t kLastElement = 0xFFFE;
constexpr unsigned kBankSlots = 255;

bool isRangeOverDrum79_(int note)
{
    return note < loest79 || note > hiest79;
}

struct References {
    std::mutex mutex;
    std::map<std::type_index, PresetReference> accessors;
    std::map<std::type_index, ModelFit> fits;
};

References &references()
{
    static References one;
    return one;
}

VSF::UVF_TEXT_AND_NUMBER *referPresetWaveformProduct(VSF::UVF_OSCILLATOR_BLOCK &record)
{
    PresetReference accessor;
    {
        References &r = references();
        std::lock_guard<std::mutex> lock(r.mutex);
        const auto found = r.accessors.find(std::type_index(typeid(record)));
        if (found == r.accessors.end())
            return nullptr;
        accessor = found->second;
    }
    return accessor(record);
}

VSF::UVF_TEXT_AND_NUMBER *referenceOf(VSF::BLOCK_COMPOSITION &composition)
{
    if (!composition.HasBlock(VSF::BLOCK_KIND::OSC))
        return nullptr;
    return referPresetWaveformProduct(
        static_cast<VSF::UVF_OSCILLATOR_BLOCK &>(composition.GetBlock(VSF::BLOCK_KIND::OSC)->Record()));
}

bool counts(const VSF::UVF_TEXT_AND_NUMBER *reference)
{
    return reference && reference->present;
}

// A stereo waveform mixing compressed and linear samples, which chip class 1
// cannot play.
bool mixesStereoWxcAndLinear(const VSF::VOICEDATA &voice)
{
    for (const auto &entry : voice.Waveforms()) {
        try {
            if (!entry.second->GetData().useStereoCh)
                continue;
            bool wxc = false;
            bool linear = false;
            for (KeybankIterator k(voice, entry.first); k; ++k) {
                for (SampleIterator s(voice, entry.first, k.index()); s; ++s) {
                    wxc = wxc || Detail::isWXC(s->waveType);
                    linear = linear || Detail::isLinear(s->waveType);
                }
            }
            if (wxc && linear)
                return true;
        } catch (...) {
            // A waveform the library cannot read is passed over.
        }
    }
    return false;
}

VSF::BIN_TYPE binTypeOfChip(int chip)
{
    switch (chip) {
    case 0:
        return VSF::BIN_TYPE_TGM2;
    case 1:
        return VSF::BIN_TYPE_TGL4;
    default:
        return VSF::BIN_TYPE_TGM3_NAND;
    }
}

bool outsideDrumRange(const VSF::UVF_VOICE_ELEMENT &element)
{
    const int lo = std::min(element.noteLimitLo, element.noteLimitHi);
    const int hi = std::max(element.noteLimitLo, element.noteLimitHi);
    return isRangeOverDrum79_(lo) || isRangeOverDrum79_(hi);
}

bool isDrumKit(const VSF::VOICEDATA &voice)
{
    return VoiceTraits::toVoiceType(voice) == VSF::VOICE_TYPE_DRUM_KIT;
}

}  // namespace

void registerPresetReference(const std::type_info &oscillatorRecord, PresetReference reference)
{
    References &r = references();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.accessors[std::type_index(oscillatorRecord)] = std::move(reference);
}

void unregisterPresetReference(const std::type_info &oscillatorRecord)
{
    References &r = references();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.accessors.erase(std::type_index(oscillatorRecord));
}

void registerModelFit(const std::type_info &voiceClass, ModelFit fit)
{
    References &r = references();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.fits[std::type_index(voiceClass)] = std::move(fit);
}

void unregisterModelFit(const std::type_info &voiceClass)
{
    References &r = references();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.fits.erase(std::type_index(voiceClass));
}

void forEachPresetWaveformProduct(VSF::VOICEDATA &voice, const std::function<bool(VSF::UVF_TEXT_AND_NUMBER *)> &visit)
{
    if (!voice.HasVoiceCommon())
        return;
    VSF::VOICE_COMMON &common = *voice.GetpVcCmn();
    std::vector<std::int32_t> elements;
    for (std::int32_t e = voice.BeginVoiceElementNumber(); e >= 0 && e <= kLastElement;
         e = voice.NextVoiceElementNumber(e))
        elements.push_back(e);
    for (std::int32_t e : elements) {
        VSF::BLOCK_COMPOSITION &composition = common.GetpVcElm(e)->Composition();
        if (composition.HasBlock(VSF::BLOCK_KIND::OSC) && !visit(referenceOf(composition)))
            return;
    }
    for (std::int32_t e : elements) {
        VSF::VOICE_ELEMENT &element = *common.GetpVcElm(e);
        for (unsigned b = 0; b < kBankSlots; ++b) {
            if (!element.HasElementBank(b))
                continue;
            VSF::BLOCK_COMPOSITION &composition = element.GetpElmBnk(b)->Composition();
            if (composition.HasBlock(VSF::BLOCK_KIND::OSC) && !visit(referenceOf(composition)))
                return;
        }
    }
}

bool compatibleToModel(VSF::VOICEDATA &voice, const std::string &model)
{
    namespace Spec = Instrument::ModelSpec;
    if (!Spec::available(model, VoiceTraits::toExtention(voice)))
        return false;
    const int type = VoiceTraits::toVoiceType(voice);
    if (type >= VoiceTraits::NoVoiceType || !Spec::available(model, static_cast<VSF::UVF_VOICE_TYPE>(type)))
        return false;
    bool mapped = true;
    forEachPresetWaveformProduct(voice, [&](VSF::UVF_TEXT_AND_NUMBER *reference) {
        if (!counts(reference))
            return true;
        mapped = Spec::getPresetWaveformNumber(model, reference->text, reference->number).second >= 0;
        return mapped;
    });
    if (!mapped)
        return false;
    const int chip = static_cast<int>(Spec::tgLSI(model));
    if (chip < 0 || chip > 3)
        return false;
    if (chip == 1 && mixesStereoWxcAndLinear(voice))
        return false;
    if (!voice.IsConvertible(binTypeOfChip(chip), Spec::uvfVersion(model)))
        return false;
    ModelFit fit;
    {
        References &r = references();
        std::lock_guard<std::mutex> lock(r.mutex);
        const auto found = r.fits.find(std::type_index(typeid(voice)));
        if (found != r.fits.end())
            fit = found->second;
    }
    if (fit && voice.HasVoiceCommon())
        fit(voice);
    return true;
}

void careAboutPresetWaveform(VSF::VOICEDATA &voice, const std::string &model)
{
    forEachPresetWaveformProduct(voice, [&](VSF::UVF_TEXT_AND_NUMBER *reference) {
        if (!counts(reference))
            return true;
        const auto answer = Instrument::ModelSpec::getPresetWaveformNumber(model, reference->text, reference->number);
        if (answer.second < 0)
            return false;
        reference->text = answer.first;
        reference->number = answer.second;
        return true;
    });
}

std::set<std::string> getWaveformProducts(VSF::VOICEDATA &voice)
{
    std::set<std::string> products;
    forEachPresetWaveformProduct(voice, [&](VSF::UVF_TEXT_AND_NUMBER *reference) {
        if (counts(reference))
            products.insert(reference->text);
        return true;
    });
    return products;
}

int getDrumKitElementCount(const VSF::VOICEDATA &voice)
{
    if (!isDrumKit(voice))
        return 79;
    for (ElementIterator e(voice); e; ++e)
        if (outsideDrumRange(*e))
            return 128;
    return 79;
}

bool is128DrumElement(int note)
{
    return isRangeOverDrum79_(note);
}

VSF::VOICEDATA &filterDrumElementIfNeeded(VSF::VOICEDATA &voice, Instrument::ModelSpec::DrumKitElementCount count)
{
    if (count == Instrument::ModelSpec::DrumKitElementCount::Keys128 || !isDrumKit(voice) ||
        !voice.HasInformation() || !voice.Information().createdOnKt)
        return voice;
    std::vector<std::int32_t> outside;
    for (ElementIterator e(voice); e; ++e)
        if (outsideDrumRange(*e))
            outside.push_back(static_cast<std::int32_t>(e.index()));
    for (std::int32_t element : outside) {
        cleanUpWaveformToCreateBinary(voice, element);
        voice.DeleteVoiceElement(element);
    }
    return voice;
}

void cleanUpWaveformToCreateBinary(VSF::VOICEDATA &voice, int element)
{
    try {
        if (voice.GetWaveformTypeElementOscBlock(element, std::string()) != 0)
            return;
        const std::int32_t waveform = voice.GetWaveformNumElementOscBlock(element);
        if (waveform >= 0 && voice.HasWaveform(static_cast<std::uint32_t>(waveform)))
            voice.DeleteWaveform(static_cast<std::uint32_t>(waveform));
    } catch (...) {
        // No voice common or no such element: nothing to clean.
    }
}

void careAboutTriggerBank(VSF::VOICEDATA &voice, const std::string &model)
{
    if (!Instrument::ModelSpec::needsTriggerBank(model) ||
        VoiceTraits::toContentType(voice) != ContentId::PRESETVOICE || !voice.HasVoiceCommon())
        return;
    VSF::VOICE_COMMON &common = *voice.GetpVcCmn();
    for (std::int32_t e = voice.BeginVoiceElementNumber(); e >= 0 && e <= kLastElement;
         e = voice.NextVoiceElementNumber(e)) {
        VSF::VOICE_ELEMENT &element = *common.GetpVcElm(e);
        VSF::UVF_VOICE_ELEMENT &record = element.GetData();
        if (!element.Composition().HasBlock(VSF::BLOCK_KIND::TRG))
            continue;
        if (record.oscillatorBankEnable || record.triggerBankEnable || record.panBankEnable ||
            record.lfoBankEnable || record.pitchBankEnable || record.amplitudeBankEnable ||
            record.filterBankEnable || record.eqBankEnable)
            continue;
        common.CreateElementBank(e, 0);
        if (element.HasElementBank(0)) {
            VSF::UVF_ELEMENT_BANK &bank = element.GetpElmBnk(0)->GetData();
            bank.number = 0;
            bank.noteLimitHi = record.noteLimitHi;
            bank.noteLimitLo = record.noteLimitLo;
            bank.velocityLimitHi = record.velocityLimitHi;
            bank.velocityLimitLo = record.velocityLimitLo;
            bank.bankEnable = 1;
        }
        voice.CreateBankTrgBlock(e, 0);
        // The element's key-on delay moves with its trigger block into bank 0.
        if (element.HasElementBank(0)) {
            VSF::BLOCK_COMPOSITION &bankBlocks = element.GetpElmBnk(0)->Composition();
            if (bankBlocks.HasBlock(VSF::BLOCK_KIND::TRG))
                bankBlocks.GetBlock(VSF::BLOCK_KIND::TRG)
                    ->SetRecord(element.Composition().GetBlock(VSF::BLOCK_KIND::TRG)->Record());
        }
        record.triggerBankEnable = 1;
        voice.DeleteElementTrgBlock(e);
    }
}

bool compatibleWaveBinary(const std::vector<unsigned char> &bytes)
{
    struct Position {
        unsigned char byte;
        bool mustMatch;
    };
    static const Position FORMKTWVCOMM[16] = {
        {'F', true}, {'O', true}, {'R', true}, {'M', true}, {0, false}, {0, false}, {0, false}, {0, false},
        {'K', true}, {'T', true}, {'W', true}, {'V', true}, {'C', true}, {'O', true}, {'M', true}, {'M', true},
    };
    if (bytes.size() < 16)
        return false;
    for (std::size_t i = 0; i < 16; ++i)
        if (FORMKTWVCOMM[i].mustMatch && bytes[i] != FORMKTWVCOMM[i].byte)
            return false;
    return true;
}

namespace Detail {

bool isWXC(VSF::UVF_WAVE_TYPE type)
{
    return type == VSF::WAVE_TYPE_WXC;
}

bool isLinear(VSF::UVF_WAVE_TYPE type)
{
    switch (type) {
    case VSF::WAVE_TYPE_LINEAR8:
    case VSF::WAVE_TYPE_LINEAR16:
    case VSF::WAVE_TYPE_LINEAR24:
    case VSF::WAVE_TYPE_LINEAR32:
    case VSF::WAVE_TYPE_LINEAR16_FRAME:
        return true;
    default:
        return false;
    }
}

}  // namespace Detail

}  // namespace VsfFacade
}  // namespace Application

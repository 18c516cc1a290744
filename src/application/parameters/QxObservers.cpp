#include "QxObservers.h"

#include "VariationSets.h"
#include "foundation/core/IParameterFacade.h"

namespace Application {

namespace {

constexpr auto DepthId = static_cast<VsfParameterId::VoiceCommon::Type>(20);
constexpr auto VariationId = static_cast<VsfParameterId::VoiceCommon::Type>(24);
constexpr auto ValueId = static_cast<VsfParameterId::VoiceCommon::Type>(25);

VsfEffectTypeHolder *g_typeHolder = nullptr;

} // namespace

namespace DMVMIDI {

void sendQXParameter(unsigned char hh, unsigned char mm, unsigned char ll, unsigned char dd)
{
    Voice::sendToOpenVoice({0xF0, 0x43, 0x10, 0x4C, hh, mm, ll, dd, 0xF7});
}

void sendQXParameter(unsigned char hh, unsigned char mm, unsigned char ll, unsigned char d1, unsigned char d2)
{
    Voice::sendToOpenVoice({0xF0, 0x43, 0x10, 0x4C, hh, mm, ll, d1, d2, 0xF7});
}

} // namespace DMVMIDI

VsfEffectTypeHolder &VsfEffectTypeHolder::getInstance()
{
    if (!g_typeHolder)
        g_typeHolder = new VsfEffectTypeHolder();
    return *g_typeHolder;
}

void VsfEffectTypeHolder::releaseInstance()
{
    delete g_typeHolder;
    g_typeHolder = nullptr;
}

namespace InsertionEffectAddress {

bool wordParam(unsigned char msb, unsigned char lsb)
{
    if (msb >= 0x80 || lsb > 63)
        return false;
    return VsfEffectVariationParameterTable::getInsPrmSize(msb, lsb) == 2;
}

} // namespace InsertionEffectAddress

QxBytes makeInsertionDepth(SoftSynth::TARGET target, unsigned char msb, unsigned char lsb, unsigned char value)
{
    if (target == SoftSynth::SOFT_SYNTH)
        return {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x54, 0x00, value, 0xF7};
    if (InsertionEffectAddress::wordParam(msb, lsb))
        return {0xF0, 0x43, 0x10, 0x4C, 0x03, 0x04, 0x42, 0x00, value, 0xF7};
    return {0xF0, 0x43, 0x10, 0x4C, 0x03, 0x04, 0x0B, value, 0xF7};
}

namespace EffectObserver {

std::function<void(const VSF::UVF_FLAG &)> ccParameter_ObsF(unsigned char cc, const QxConverter *converter)
{
    QxConverter convert = converter ? *converter : QxConverter([](unsigned char byte) { return byte; });
    return [cc, convert](const VSF::UVF_FLAG &flag) { Voice::sendToOpenVoice({0xB0, cc, convert(flag.value)}); };
}

std::function<void(const VSF::UVF_FLAG &)> dspVariationOnOff_ObsF(VSF::UVF_EFFECT_SET &)
{
    return [](const VSF::UVF_FLAG &) {};
}

std::function<void(const int &)> dspVariationParameter_ObsF(VSF::UVF_EFFECT_SET &)
{
    return [](const int &value) {
        const VsfEffectTypeHolder &type = VsfEffectTypeHolder::getInstance();
        const unsigned char msb = type.msb;
        const unsigned char lsb = type.lsb;
        const int max = VsfEffectVariationParameter().getMax(msb, lsb);
        if (max >= value)
            sendVariationParameter(msb, lsb);
        else
            Voice::openVoiceCommonParameter(ValueId).setValue(max);
    };
}

QxBytesMaker insertionDepthBytesMaker(SoftSynth::TARGET target)
{
    return [target](const QxBytes &, unsigned char byte) {
        const VsfEffectTypeHolder &type = VsfEffectTypeHolder::getInstance();
        return makeInsertionDepth(target, type.msb, type.lsb, byte);
    };
}

QxConverter insertionSwMidiConverterF()
{
    return [](unsigned char flag) -> unsigned char { return flag != 0 ? 0 : 15; };
}

} // namespace EffectObserver

std::function<void(const EffectTypePair &)> VariationEffectTypeObserver::createObserver(SoftSynth::TARGET target)
{
    const VariationEffectTypeObserver observer(target);
    return [observer](const EffectTypePair &type) { observer(type); };
}

void VariationEffectTypeObserver::operator()(const EffectTypePair &type) const
{
    VsfEffectTypeHolder &holder = VsfEffectTypeHolder::getInstance();
    holder.msb = type.first;
    holder.lsb = type.second;
    sendConnectionInsertion();
    if (m_target == SoftSynth::SOFT_SYNTH)
        DMVMIDI::sendQXParameter(0x02, 0x01, 0x40, type.first, type.second);
    else
        DMVMIDI::sendQXParameter(0x03, 0x04, 0x00, type.first, type.second);
    sendVariationDepth();
}

void VariationEffectTypeObserver::sendConnectionInsertion() const
{
    if (m_target == SoftSynth::SOFT_SYNTH)
        Voice::sendToOpenVoice({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5A, 0x00, 0xF7});
}

void VariationEffectTypeObserver::sendVariationDepth() const
{
    IParameterFacade &depth = Voice::openVoiceCommonParameter(DepthId);
    const int current = depth.value();
    depth.setValue(current == 1 ? 2 : current - 1);
    depth.setValue(current);
}

void sendVariationParameter(unsigned char msb, unsigned char lsb)
{
    const auto value = static_cast<std::int16_t>(Voice::openVoiceCommonParameter(ValueId).value());
    if (Voice::openVoiceCommonParameter(VariationId).value() == 0)
        return;
    for (const auto &record : VsfEffectVariationParameter().getParameters(msb, lsb, true, value))
        DMVMIDI::sendQXParameter(record[0], record[1], record[2], record[3], record[4]);
}

} // namespace Application

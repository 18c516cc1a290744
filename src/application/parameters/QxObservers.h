#pragma once
// Voice-common changes mirrored to the open voice's preview as short MIDI
// messages: QX parameter changes (F0 43 10 4C hh mm ll dd F7, or with two
// data bytes) and control changes on channel 1 (B0 cc vv). Everything is
// sent through the open-voice route (OpenVoice.h): with no open voice or no
// preview, nothing goes out and nothing is reported.

#include "OpenVoice.h"
#include "VsfParameterTraits.h"
#include "foundation/soft-synth/Target.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VSF {
class UVF_EFFECT_SET;
class UVF_VOICE_SET;
} // namespace VSF

namespace Application {

using QxBytes = std::vector<unsigned char>;
using QxConverter = std::function<unsigned char(unsigned char)>;
using QxBytesMaker = std::function<QxBytes(const QxBytes &, unsigned char)>;
using EffectTypePair = std::pair<VSF::UVF_MIDI_VALUE, VSF::UVF_MIDI_VALUE>;

namespace DMVMIDI {
// F0 43 10 4C hh mm ll dd F7 to the open voice's preview.
void sendQXParameter(unsigned char hh, unsigned char mm, unsigned char ll, unsigned char dd);
// F0 43 10 4C hh mm ll d1 d2 F7.
void sendQXParameter(unsigned char hh, unsigned char mm, unsigned char ll, unsigned char d1, unsigned char d2);
} // namespace DMVMIDI

// The effect type last chosen, MSB then LSB, kept for the observers that
// address the insertion depth and the variation parameters. Made on first
// use; lives until released.
class VsfEffectTypeHolder {
public:
    virtual ~VsfEffectTypeHolder() = default;
    static VsfEffectTypeHolder &getInstance();
    static void releaseInstance();

    VSF::UVF_MIDI_VALUE msb = 0;
    VSF::UVF_MIDI_VALUE lsb = 0;

private:
    VsfEffectTypeHolder() = default;
};

namespace InsertionEffectAddress {
// True when the type's effect parameters are two bytes wide.
bool wordParam(unsigned char msb, unsigned char lsb);
} // namespace InsertionEffectAddress

// The QX parameter change of the insertion (or variation) depth for the
// preview kind and effect type.
QxBytes makeInsertionDepth(SoftSynth::TARGET target, unsigned char msb, unsigned char lsb, unsigned char value);

// A parameter bound to one voice value that, in place of a change callback,
// keeps its own QX message and sends it after each change.
template <typename Traits>
class VsfQxParameter : public Parameter::IParameter<int> {
public:
    using TraitsType = Traits;
    using ValueType = typename Traits::ValueType;

    // The message is hh mm ll followed by `length` data bytes; the converted
    // value goes into the last of them. Null converter: identity; null bytes
    // maker: the message as it stands.
    VsfQxParameter(ValueType &value, unsigned char hh, unsigned char mm, unsigned char ll, unsigned int length,
                   const QxConverter *converter, const QxBytesMaker *bytesMaker)
        : m_value(&value),
          m_message(makeMessage(hh, mm, ll, length)),
          m_dataIndex(static_cast<std::uint8_t>(length + 6)),
          m_converter(converter ? *converter : QxConverter([](unsigned char byte) { return byte; })),
          m_bytesMaker(bytesMaker ? *bytesMaker : QxBytesMaker([](const QxBytes &message, unsigned char) { return message; }))
    {
    }

    void set(const int &index) override
    {
        if (index == get())
            return;
        *m_value = Detail::VsfParameterTraits::normalise<ValueType>(Traits::Vlz::toValue(index));
        updateMidiQx();
        Voice::sendToOpenVoice(m_message);
    }

    int get() const override { return Traits::Vlz::fromValue(*m_value); }

    const QxBytes &message() const { return m_message; }

private:
    static QxBytes makeMessage(unsigned char hh, unsigned char mm, unsigned char ll, unsigned int length)
    {
        QxBytes message{0xF0, 0x43, 0x10, 0x4C, hh, mm, ll};
        message.insert(message.end(), length, 0x00);
        message.push_back(0xF7);
        return message;
    }

    void updateMidiQx()
    {
        if (m_dataIndex < 7)
            return;
        const auto stored = Detail::VsfParameterTraits::asNumber(*m_value);
        const auto low = static_cast<unsigned char>(static_cast<long long>(stored) & 0xFF);
        const unsigned char byte = static_cast<unsigned char>(m_converter(low) & 0x7F);
        m_message.at(m_dataIndex) = byte;
        m_message = m_bytesMaker(m_message, byte);
    }

    ValueType *m_value;
    QxBytes m_message;
    std::uint8_t m_dataIndex;
    QxConverter m_converter;
    QxBytesMaker m_bytesMaker;
};

namespace VoiceTraits {
namespace Factory {

// Makes the facade of a voice value that sends its own QX message.
template <typename Traits>
class QxParameterFactory {
public:
    using ValueType = typename Traits::ValueType;

    explicit QxParameterFactory(std::string name) : m_name(std::move(name)) {}

    std::shared_ptr<Application::ParameterFacade> operator()(ValueType &value, unsigned char hh, unsigned char mm,
                                                             unsigned char ll, unsigned int length,
                                                             const QxConverter *converter = nullptr,
                                                             const QxBytesMaker *bytesMaker = nullptr) const
    {
        const VsfQxParameter<Traits> parameter(value, hh, mm, ll, length, converter, bytesMaker);
        return std::make_shared<Application::ParameterFacade>(parameter, parameterName(m_name), nullptr);
    }

private:
    std::string m_name;
};

} // namespace Factory
} // namespace VoiceTraits

namespace EffectObserver {

// Sends QX hh mm ll with converter(value) as its data byte.
template <typename V>
std::function<void(const V &)> createQxParameter1Obs(unsigned char hh, unsigned char mm, unsigned char ll,
                                                     const QxConverter *converter)
{
    QxConverter convert = converter ? *converter : QxConverter([](unsigned char byte) { return byte; });
    return [hh, mm, ll, convert](const V &value) {
        const auto byte = static_cast<unsigned char>(static_cast<long long>(Detail::VsfParameterTraits::asNumber(value)) & 0xFF);
        DMVMIDI::sendQXParameter(hh, mm, ll, convert(byte));
    };
}

// Sends the control change B0 cc converter(flag byte).
std::function<void(const VSF::UVF_FLAG &)> ccParameter_ObsF(unsigned char cc, const QxConverter *converter);
// The variation switch's observer: does nothing.
std::function<void(const VSF::UVF_FLAG &)> dspVariationOnOff_ObsF(VSF::UVF_EFFECT_SET &effectSet);
// The variation value's observer (clamps to the type's maximum, then sends
// the type's variation parameters).
std::function<void(const int &)> dspVariationParameter_ObsF(VSF::UVF_EFFECT_SET &effectSet);
// Rebuilds the depth message for the current effect type and preview kind.
QxBytesMaker insertionDepthBytesMaker(SoftSynth::TARGET target);
// The Insertion switch: on gives 0, off gives 15.
QxConverter insertionSwMidiConverterF();

} // namespace EffectObserver

// The observer of the effect type (category and type parameters).
class VariationEffectTypeObserver {
public:
    explicit VariationEffectTypeObserver(SoftSynth::TARGET target) : m_target(target) {}

    // Records the type, connects the insertion (built-in synth only), sends
    // the type and has the depth sent twice for the new type.
    static std::function<void(const EffectTypePair &)> createObserver(SoftSynth::TARGET target);

    void operator()(const EffectTypePair &type) const;
    void sendConnectionInsertion() const;
    void sendVariationDepth() const;

private:
    SoftSynth::TARGET m_target;
};

// Sends the variation parameters of the type for the current variation
// value; nothing while the variation is off.
void sendVariationParameter(unsigned char msb, unsigned char lsb);

} // namespace Application

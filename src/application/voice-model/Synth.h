#pragma once
// The preview of the voice under edit: one audition engine made for a target,
// and the compile of a voice (and its waves) into the engine's buffers,
// followed by the bank select and program change that select it. The engine's
// audio output is offered as the observable text parameter "Audio Output".

#include "foundation/soft-synth/ISoftSynth.h"
#include "foundation/core/DataModelProperty.h"
#include "foundation/core/IParameter.h"
#include "foundation/core/ParameterFacade.h"
#include "vsf/utility/vsf_version.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace VSF {
class VOICEDATA;
class IOSTREAM_FACTORY;
class VSF_ROMGENERATOR;
}

namespace Application {
namespace Voice {
namespace Detail {

// The null engine: does nothing, answers false, null, empty or 0.
class EmptySoftSynth : public SoftSynth::ISoftSynth {
public:
    static EmptySoftSynth &instance();

    void start() override {}
    void stop() override {}
    bool isRunning() const override { return false; }
    bool setMIDIInDevice(SoftSynth::IMIDIIn &) override { return false; }
    bool clearMIDIInDevice(SoftSynth::IMIDIIn &) override { return false; }
    bool setMIDIOutDevice(SoftSynth::IMIDIOut &) override { return false; }
    bool clearMIDIOutDevice(SoftSynth::IMIDIOut &) override { return false; }
    std::vector<std::string> getAudioOutDeviceNameList() const override { return {}; }
    std::string getCurrentAudioOutDeviceName() const override { return std::string(); }
    bool setAudioOutDevice(const std::string &) override { return false; }
    void *resetVoiceData(std::uint64_t) override { return nullptr; }
    void *resetWaveData(std::uint64_t) override { return nullptr; }
    bool reflectPlayData(const void *, const void *) override { return false; }
    bool reflectPlayVoiceData(const void *) override { return false; }
    void sendMidiMessage(const void *, std::uint64_t) override {}
    void attachMidiInObserver(SoftSynth::IMidiInObserver &) override {}
    void detachMidiInObserver(SoftSynth::IMidiInObserver &) override {}
    void attachAudioOutObserver(SoftSynth::IAudioOutObserver &) override {}
    void detachAudioOutObserver(SoftSynth::IAudioOutObserver &) override {}
    void setFadeOutWaitTime(unsigned int) override {}
    unsigned int getFadeOutWaitTime() const override { return 0; }
};

// The engine's audio output tied to the setting "Audio Out Driver".
class OutputDevice : public Parameter::IParameter<QString> {
public:
    OutputDevice(std::shared_ptr<SoftSynth::ISoftSynth> engine,
                 std::shared_ptr<DataModelProperty::Settings> settings, const QString &key)
        : m_engine(std::move(engine)), m_settings(std::move(settings)), m_key(key)
    {
    }
    void set(const QString &name) override;
    QString get() const override;

private:
    std::shared_ptr<SoftSynth::ISoftSynth> m_engine;
    std::shared_ptr<DataModelProperty::Settings> m_settings;
    QString m_key;
};

// Bank select MSB, LSB and program change of the voice on channel 1.
void sendProgram(SoftSynth::ISoftSynth &engine, const VSF::VOICEDATA &voice);

using Filter = std::function<void(VSF::VOICEDATA &)>;
// A filtered copy of the voice (owned), or the voice itself (not owned) when
// it cannot be copied.
std::shared_ptr<VSF::VOICEDATA> applyFilters(std::vector<Filter>::const_iterator first,
                                             std::vector<Filter>::const_iterator last, VSF::VOICEDATA &voice);

bool makeBinary(VSF::VSF_ROMGENERATOR &generator, std::ostream *voiceStream);
bool makeBinary(VSF::VSF_ROMGENERATOR &generator, std::ostream *voiceStream, std::ostream *waveStream);

// The bytes written to the stream; 0 for a stream in error or one that
// cannot tell its position.
std::uint64_t test(std::ostream &stream);

} // namespace Detail

class Synth {
public:
    using Filter = Detail::Filter;

    Synth(SoftSynth::TARGET target, const std::string &model, SoftSynth::IMidiInObserver *input,
          SoftSynth::IAudioOutObserver *level, std::shared_ptr<std::istream> installedWaves);
    ~Synth();
    Synth(const Synth &) = delete;
    Synth &operator=(const Synth &) = delete;

    // Chooses the stored audio output.
    Synth &startup();
    // Uploads the voice image only.
    Synth &send(VSF::VOICEDATA &voice);
    // Uploads the voice image and the waves read through `waves`.
    Synth &send(VSF::VOICEDATA &voice, VSF::IOSTREAM_FACTORY &waves);
    // One MIDI message to the engine.
    Synth &send(const std::vector<unsigned char> &bytes);
    // Compiles the (filtered) voice into the engine's voice buffer; the
    // buffer cut to the image, or null.
    void *resetVoiceData(VSF::VOICEDATA &voice);
    Synth &installFilter(Filter filter);

    std::int32_t getBinType() const;
    VSF::UVF_BINARY_VERSION getUVFVersion() const;
    bool getEndian() const;

    static SoftSynth::ISoftSynth &toRef(SoftSynth::ISoftSynth *engine);
    static const SoftSynth::ISoftSynth &toRef(const SoftSynth::ISoftSynth *engine);

    SoftSynth::ISoftSynth *engine() const { return m_engine.get(); }
    ParameterFacade &output() { return *m_output; }
    SoftSynth::TARGET target() const { return m_target; }
    const std::string &model() const { return m_model; }

private:
    std::unique_ptr<VSF::VSF_ROMGENERATOR> generator(VSF::IOSTREAM_FACTORY &factory) const;
    std::uint64_t estimatedWaveBytes(const VSF::VSF_ROMGENERATOR &generator) const;

    SoftSynth::TARGET m_target;
    std::string m_model;
    std::shared_ptr<SoftSynth::ISoftSynth> m_engine;
    std::shared_ptr<DataModelProperty::Settings> m_settings;
    std::unique_ptr<VSF::VOICEDATA> m_placeholder;
    std::shared_ptr<ParameterFacade> m_output;
    SoftSynth::IMidiInObserver *m_input = nullptr;
    SoftSynth::IAudioOutObserver *m_level = nullptr;
    std::int32_t m_voiceMargin = 0x40000;
    std::int32_t m_waveMargin = 0x100000;
    std::stringstream m_installed;
    std::vector<Filter> m_filters;
};

} // namespace Voice
} // namespace Application

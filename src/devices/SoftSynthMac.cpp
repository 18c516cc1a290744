#include "devices/SoftSynthMac.h"

#include "devices/DeviceLog.h"
#include "devices/MIDIEventQueue.h"
#include "devices/MacAudio.h"
#include "devices/WVDDefault.h"
#include "synth/Sutg.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>

namespace SoftSynth {

namespace {

constexpr std::size_t kRenderFrames = 65536;
constexpr auto kRetireLimit = std::chrono::seconds(2);

EmptyMIDIIn &emptyInput()
{
    static EmptyMIDIIn empty;
    return empty;
}

CKsyn2IF *&sharedToneGenerator()
{
    static CKsyn2IF *instance = nullptr;
    return instance;
}

using Buffer = std::vector<unsigned char>;

} // namespace

float levelOf(float peak)
{
    if (!(peak > 0.0f))
        return -96.0f;
    const float level = 20.0f * std::log10(peak);
    return std::min(0.0f, std::max(-96.0f, level));
}

class SoftSynthMac::Impl : public MacAudio::IProcessor, public IMIDIRx {
public:
    Impl()
        : m_left(kRenderFrames), m_right(kRenderFrames), m_voice(std::make_unique<Buffer>()),
          m_wave(std::make_unique<Buffer>())
    {
        m_outputs[0] = m_left.data();
        m_outputs[1] = m_right.data();
        m_scratch.reserve(m_queue.maxMessageSize());
        WVDDefault::allocateWV(*m_wave, *m_voice);
        std::size_t payload = 0;
        const bool found = findWaveStart(m_wave->data(), m_wave->size(), payload);
        CKsyn2IF *&tg = sharedToneGenerator();
        if (!tg) {
            tg = ksyn_sutg_lnr_CreateSized(found ? m_wave->data() + payload : nullptr,
                                           found ? m_wave->size() - payload : 0, m_voice->data(), m_voice->size(),
                                           nullptr);
            if (!tg)
                Devices::logWarning("SoftSynthMac", "the tone generator could not be created");
        } else {
            // The shared tone generator still points at the last host's
            // buffers: give it this host's before anything else runs.
            hand(*m_voice, *m_wave);
            tg->Reset();
        }
        m_tg = tg;
        if (m_tg)
            m_tg->SetSampleRate(static_cast<float>(kPreferredSampleRate));
        m_rate = kPreferredSampleRate;
        m_synthVoice = m_voice.get();
        m_synthWave = m_wave.get();
    }

    ~Impl() override
    {
        stop();
        clearInput();
    }

    // --- GUI thread --------------------------------------------------------

    // Keeps the audio thread out of the tone generator until released: a
    // block arriving meanwhile renders silence.
    class Gate {
    public:
        explicit Gate(Impl &impl) : m_impl(impl)
        {
            m_impl.m_blocked.store(true);
            while (m_impl.m_inProcess.load())
                std::this_thread::yield();
        }
        ~Gate() { m_impl.m_blocked.store(false); }

    private:
        Impl &m_impl;
    };

    void silence()
    {
        if (!m_tg)
            return;
        const Gate gate(*this);
        for (unsigned char status = 0xB0; status <= 0xBF; ++status) {
            const unsigned char message[3] = {status, 0x78, 0x00};
            m_tg->ProcessMessage(0, 0, message, 3);
        }
    }

    bool hand(const Buffer &voice, const Buffer &wave)
    {
        std::size_t payload = 0;
        const bool found = findWaveStart(wave.data(), wave.size(), payload);
        const std::uint64_t record[4] = {
            reinterpret_cast<std::uint64_t>(found ? wave.data() + payload : nullptr),
            found ? wave.size() - payload : 0,
            reinterpret_cast<std::uint64_t>(voice.data()),
            voice.size(),
        };
        CKsyn2IF *tg = sharedToneGenerator();
        if (!tg)
            return false;
        const Gate gate(*this);
        return tg->SetAdditionalData(ksyn::sutg::kAdditionalDataSizedSwap, record, sizeof record) == 0;
    }

    bool idle()
    {
        if (!m_tg)
            return true;
        std::uint32_t idle = 0;
        const Gate gate(*this);
        return m_tg->GetAdditionalData(1, &idle, 4) == 0 && idle != 0;
    }

    // Frees retired buffers once the tone generator is idle or the time
    // bound has passed.
    void collect(bool force = false)
    {
        if (m_retired.empty())
            return;
        const auto now = std::chrono::steady_clock::now();
        const bool isIdle = force || !m_running.load() || idle();
        m_retired.remove_if([&](const Retired &r) { return isIdle || now >= r.deadline; });
    }

    // A resize keeps the bytes the buffer held (new ones are zero): the
    // preview fills a large buffer, then cuts it to the size it wrote. The
    // old storage is retired, not freed, while a render pass may read it.
    void resize(std::unique_ptr<Buffer> &buffer, std::uint64_t size)
    {
        auto resized = std::make_unique<Buffer>(static_cast<std::size_t>(size), 0);
        if (buffer)
            std::copy_n(buffer->begin(), std::min(buffer->size(), resized->size()), resized->begin());
        retire(buffer);
        collect();
        buffer = std::move(resized);
    }

    void retire(std::unique_ptr<Buffer> &buffer)
    {
        if (!buffer)
            return;
        if (buffer.get() == m_synthVoice || buffer.get() == m_synthWave)
            m_retired.push_back(Retired{std::move(buffer), std::chrono::steady_clock::now() + kRetireLimit});
        buffer.reset();
    }

    void fadeOut()
    {
        if (!m_tg || m_fadeMs == 0)
            return;
        m_fading.store(true);
        m_queue.clear();
        silence();
        std::this_thread::sleep_for(std::chrono::milliseconds(m_fadeMs));
        m_fading.store(false);
    }

    void tellRate()
    {
        const double rate = m_audio.sampleRate();
        if (!m_tg || rate <= 0.0 || rate == m_rate)
            return;
        const Gate gate(*this);
        if (m_tg->SetSampleRate(static_cast<float>(rate)) == 0)
            m_rate = rate;
        else
            Devices::logWarning("SoftSynthMac", "the tone generator refused the device's rate");
    }

    void start()
    {
        if (!m_voiceValid.load() || !m_waveValid.load() || m_running.load())
            return;
        m_audio.mute();
        m_audio.registerIProcessor(*this);
        m_audio.start();
        tellRate();
        silence();
        if (m_tg) {
            const Gate gate(*this);
            m_tg->Reset();
        }
        m_audio.unmute();
        m_running.store(true);
    }

    void stop()
    {
        if (!m_running.load())
            return;
        m_running.store(false);
        // Closed first: once the device is closed no callback can reach the
        // processor being unregistered.
        m_audio.stop();
        m_audio.unregisterIProcessor(*this);
        collect();
    }

    void clearInput()
    {
        if (m_input != &emptyInput())
            m_input->unregisterIMIDIRx(*this);
        m_input = &emptyInput();
    }

    bool load(const void *voice, const void *wave)
    {
        collect();
        if (!m_tg || !m_voice || m_voice->empty() || voice != m_voice->data() || !m_wave || m_wave->empty() ||
            wave != m_wave->data())
            return false;
        silence();
        if (!hand(*m_voice, *m_wave)) {
            Devices::logWarning("SoftSynthMac", "the tone generator refused the voice data");
            return false;
        }
        // The tone generator now reads the new buffers; the ones it read
        // before stay until it is idle.
        for (Buffer *old : {m_synthVoice, m_synthWave})
            if (old && old != m_voice.get() && old != m_wave.get())
                for (Retired &r : m_retired)
                    if (r.buffer.get() == old)
                        r.deadline = std::chrono::steady_clock::now() + kRetireLimit;
        m_synthVoice = m_voice.get();
        m_synthWave = m_wave.get();
        m_voiceValid.store(true);
        m_waveValid.store(true);
        collect();
        return true;
    }

    void *resetVoice(std::uint64_t size)
    {
        fadeOut();
        m_voiceValid.store(false);
        resize(m_voice, size);
        return size ? m_voice->data() : nullptr;
    }

    void *resetWave(std::uint64_t size)
    {
        m_waveValid.store(false);
        resize(m_wave, size);
        return size ? m_wave->data() : nullptr;
    }

    // --- audio thread ------------------------------------------------------

    unsigned process(AudioBuffer &buffer) override
    {
        m_inProcess.store(true);
        const unsigned result = render(buffer);
        m_inProcess.store(false);
        if (buffer.mNumberChannels > 0)
            m_renderedFrames.fetch_add(buffer.mDataByteSize / 4 / buffer.mNumberChannels, std::memory_order_release);
        return result;
    }

    unsigned render(AudioBuffer &buffer)
    {
        float *out = static_cast<float *>(buffer.mData);
        const std::uint32_t channels = buffer.mNumberChannels;
        const std::uint32_t samples = buffer.mDataByteSize / 4;
        if (m_blocked.load() || !m_voiceValid.load() || !m_waveValid.load() || !m_tg) {
            if (out)
                std::memset(out, 0, std::size_t(samples) * 4);
            return 0;
        }
        while (m_queue.pop(m_scratch))
            m_tg->ProcessMessage(0, 0, m_scratch.data(), m_scratch.size());
        if (!out || channels == 0 || channels > samples)
            return 0;
        const std::size_t frames = samples / channels;
        unsigned result = 0;
        float peak = 0.0f;
        for (std::size_t done = 0; done < frames;) {
            const std::size_t part = std::min(kRenderFrames, frames - done);
            result = static_cast<unsigned>(m_tg->Process(nullptr, m_outputs, nullptr, static_cast<int>(part)));
            float *frame = out + done * channels;
            for (std::size_t i = 0; i < part; ++i, frame += channels) {
                frame[0] = m_left[i];
                if (channels > 1)
                    frame[1] = m_right[i];
                for (std::uint32_t c = 2; c < channels; ++c)
                    frame[c] = 0.0f;
                peak = std::max(peak, std::max(std::fabs(m_left[i]), channels > 1 ? std::fabs(m_right[i]) : 0.0f));
            }
            done += part;
        }
        if (IAudioOutObserver *observer = m_levelObserver.load())
            observer->signal(levelOf(peak));
        return result;
    }

    // --- MIDI thread -------------------------------------------------------

    bool rx(const MidiMsgType &message) override
    {
        if (message.empty())
            return false;
        const unsigned char status = message[0];
        bool take = false;
        switch (status & 0xF0) {
        case 0x80:
        case 0x90:
        case 0xD0:
        case 0xE0:
            take = true;
            break;
        case 0xB0:
            take = message.size() == 3 &&
                   (message[1] == 1 || message[1] == 64 || message[1] == 120 || message[1] == 123);
            break;
        default:
            break;
        }
        if (!take)
            return false;
        if (m_running.load() && !m_fading.load() && m_queue.push(message)) {
            if (IMidiInObserver *observer = m_inputObserver.load())
                observer->signal();
        }
        return true;
    }
    bool beforeDeviceChange() override { return true; }
    void afterDeviceChange(bool) override {}

    struct Retired {
        std::unique_ptr<Buffer> buffer;
        std::chrono::steady_clock::time_point deadline;
    };

    CKsyn2IF *m_tg = nullptr;
    std::vector<float> m_left, m_right;
    float *m_outputs[2] = {};
    std::unique_ptr<Buffer> m_voice, m_wave;
    Buffer *m_synthVoice = nullptr;
    Buffer *m_synthWave = nullptr;
    std::list<Retired> m_retired;
    std::atomic<bool> m_voiceValid{false}, m_waveValid{false}, m_running{false}, m_fading{false};
    std::atomic<bool> m_blocked{false}, m_inProcess{false};
    std::atomic<std::uint64_t> m_renderedFrames{0};
    MIDIEventQueue m_queue;
    MidiMsgType m_scratch;
    MacAudio m_audio;
    double m_rate = 0.0;
    std::atomic<IMidiInObserver *> m_inputObserver{nullptr};
    std::atomic<IAudioOutObserver *> m_levelObserver{nullptr};
    unsigned int m_fadeMs = 30;
    IMIDIIn *m_input = &emptyInput();
};

SoftSynthMac::SoftSynthMac() : m_impl(std::make_unique<Impl>()) {}

SoftSynthMac::~SoftSynthMac() = default;

void SoftSynthMac::start()
{
    if (m_impl)
        m_impl->start();
}

void SoftSynthMac::stop()
{
    if (m_impl)
        m_impl->stop();
}

bool SoftSynthMac::isRunning() const
{
    return m_impl && m_impl->m_running.load();
}

bool SoftSynthMac::setMIDIInDevice(IMIDIIn &port)
{
    if (!m_impl)
        return false;
    if (m_impl->m_input == &port)
        return true;
    if (m_impl->m_input != &emptyInput())
        return false;
    m_impl->m_input = &port;
    return port.registerIMIDIRx(*m_impl);
}

bool SoftSynthMac::clearMIDIInDevice(IMIDIIn &port)
{
    if (!m_impl || m_impl->m_input != &port || &port == &emptyInput())
        return false;
    m_impl->clearInput();
    return true;
}

bool SoftSynthMac::setMIDIOutDevice(IMIDIOut &)
{
    return false;
}

bool SoftSynthMac::clearMIDIOutDevice(IMIDIOut &)
{
    return false;
}

std::vector<std::string> SoftSynthMac::getAudioOutDeviceNameList() const
{
    return MacAudio::getAudioOutDeviceNames();
}

std::string SoftSynthMac::getCurrentAudioOutDeviceName() const
{
    return m_impl ? m_impl->m_audio.getDeviceName() : std::string();
}

bool SoftSynthMac::setAudioOutDevice(const std::string &name)
{
    if (!m_impl)
        return false;
    const bool result = m_impl->m_audio.setDeviceName(name);
    if (m_impl->m_running.load()) {
        m_impl->m_audio.start();
        m_impl->tellRate();
    }
    return result;
}

void *SoftSynthMac::resetVoiceData(std::uint64_t size)
{
    return m_impl ? m_impl->resetVoice(size) : nullptr;
}

void *SoftSynthMac::resetWaveData(std::uint64_t size)
{
    return m_impl ? m_impl->resetWave(size) : nullptr;
}

bool SoftSynthMac::reflectPlayData(const void *voice, const void *wave)
{
    return m_impl && m_impl->load(voice, wave);
}

bool SoftSynthMac::reflectPlayVoiceData(const void *voice)
{
    if (!m_impl || !m_impl->m_waveValid.load() || !m_impl->m_wave)
        return false;
    return m_impl->load(voice, m_impl->m_wave->data());
}

void SoftSynthMac::sendMidiMessage(const void *bytes, std::uint64_t size)
{
    if (!m_impl || !bytes || size == 0 || !m_impl->m_running.load() || m_impl->m_fading.load())
        return;
    m_impl->m_queue.push(static_cast<const unsigned char *>(bytes), static_cast<std::size_t>(size));
}

void SoftSynthMac::attachMidiInObserver(IMidiInObserver &observer)
{
    IMidiInObserver *none = nullptr;
    if (m_impl)
        m_impl->m_inputObserver.compare_exchange_strong(none, &observer);
}

void SoftSynthMac::detachMidiInObserver(IMidiInObserver &observer)
{
    IMidiInObserver *expected = &observer;
    if (m_impl)
        m_impl->m_inputObserver.compare_exchange_strong(expected, nullptr);
}

void SoftSynthMac::attachAudioOutObserver(IAudioOutObserver &observer)
{
    IAudioOutObserver *none = nullptr;
    if (m_impl)
        m_impl->m_levelObserver.compare_exchange_strong(none, &observer);
}

void SoftSynthMac::detachAudioOutObserver(IAudioOutObserver &observer)
{
    IAudioOutObserver *expected = &observer;
    if (m_impl)
        m_impl->m_levelObserver.compare_exchange_strong(expected, nullptr);
}

void SoftSynthMac::setFadeOutWaitTime(unsigned int ms)
{
    if (m_impl)
        m_impl->m_fadeMs = ms;
}

unsigned int SoftSynthMac::getFadeOutWaitTime() const
{
    return m_impl ? m_impl->m_fadeMs : 0;
}

std::uint64_t SoftSynthMac::renderedFrames() const
{
    return m_impl ? m_impl->m_renderedFrames.load(std::memory_order_acquire) : 0;
}

double SoftSynthMac::renderRate() const
{
    return m_impl ? m_impl->m_audio.sampleRate() : 0.0;
}

IMIDIRx &SoftSynthMac::receiver()
{
    return *m_impl;
}

std::uint64_t SoftSynthMac::droppedMessages() const
{
    return m_impl ? m_impl->m_queue.dropped() : 0;
}

std::size_t SoftSynthMac::retiredBuffers() const
{
    return m_impl ? m_impl->m_retired.size() : 0;
}

CKsyn2IF *SoftSynthMac::toneGenerator()
{
    return sharedToneGenerator();
}

CKsyn2IF *SoftSynthMac::replaceToneGenerator(CKsyn2IF *toneGenerator)
{
    std::swap(sharedToneGenerator(), toneGenerator);
    return toneGenerator;
}

} // namespace SoftSynth

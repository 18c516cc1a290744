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

EmptyMIDIIn &emptyInput()
{
    static EmptyMIDIIn empty;
    return empty;
}

using Buffer = std::vector<unsigned char>;

// The tone generator every host shares and what decides who may use it.
// One host at a time owns it: the tone generator reads that host's buffers
// and only that host's audio thread renders through it. The GUI thread
// changes the owner only behind the gate, after cutting every note, so no
// note of one host sounds from another's buffers, and a host's buffers are
// freed only once the tone generator reads others and reports itself idle.
// Made once and never freed, like the tone generator itself.
struct Shared {
    CKsyn2IF *tg = nullptr;
    // The gate: the GUI thread closes it (a count, so that gates nest) and
    // waits for the audio threads inside the tone generator to leave; an
    // audio thread counts itself in and renders silence when it finds the
    // gate closed.
    std::atomic<int> closed{0};
    std::atomic<int> rendering{0};
    // The host whose buffers the tone generator reads; null while it reads
    // the parking data below (or when it was just replaced).
    std::atomic<const void *> owner{nullptr};
    // The buffers the tone generator reads now.
    const Buffer *voice = nullptr;
    const Buffer *wave = nullptr;
    // Buffers their hosts let go of while the tone generator may still
    // read them.
    std::list<std::unique_ptr<Buffer>> retired;
    // The default data the tone generator reads while no host owns it.
    Buffer parkVoice, parkWave;
    double rate = 0.0;

    Shared() { WVDDefault::allocateWV(parkWave, parkVoice); }
    bool parked() const { return voice == &parkVoice && wave == &parkWave; }
};

Shared &shared()
{
    static Shared *const instance = new Shared;
    return *instance;
}

// Keeps every audio thread out of the shared tone generator until
// released: a block arriving meanwhile renders silence.
class Gate {
public:
    Gate() : m_shared(shared())
    {
        m_shared.closed.fetch_add(1);
        while (m_shared.rendering.load() != 0)
            std::this_thread::yield();
    }
    ~Gate() { m_shared.closed.fetch_sub(1); }
    Gate(const Gate &) = delete;
    Gate &operator=(const Gate &) = delete;

private:
    Shared &m_shared;
};

// Hands the tone generator `voice` and `wave` for `owner` (null: the parking
// data): first every note is cut, so that nothing it plays reads the
// buffers it read before. False when it refused the data (it then reads
// what it read before).
bool handOver(const Buffer &voice, const Buffer &wave, const void *owner)
{
    Shared &s = shared();
    if (!s.tg)
        return false;
    std::size_t payload = 0;
    const bool found = findWaveStart(wave.data(), wave.size(), payload);
    const std::uint64_t record[4] = {
        reinterpret_cast<std::uint64_t>(found ? wave.data() + payload : nullptr),
        found ? wave.size() - payload : 0,
        reinterpret_cast<std::uint64_t>(voice.data()),
        voice.size(),
    };
    const Gate gate;
    s.tg->SetAdditionalData(ksyn::sutg::kAdditionalDataCut, nullptr, 0);
    if (s.tg->SetAdditionalData(ksyn::sutg::kAdditionalDataSizedSwap, record, sizeof record) != 0)
        return false;
    s.voice = &voice;
    s.wave = &wave;
    s.owner.store(owner);
    return true;
}

void park()
{
    Shared &s = shared();
    if (s.tg && !s.parked())
        handOver(s.parkVoice, s.parkWave, nullptr);
}

bool toneGeneratorIdle()
{
    Shared &s = shared();
    if (!s.tg)
        return true;
    std::uint32_t idle = 0;
    const Gate gate;
    return s.tg->GetAdditionalData(1, &idle, 4) == 0 && idle != 0;
}

// Frees the retired buffers the tone generator no longer reads, once it
// reports itself idle.
void collect()
{
    Shared &s = shared();
    if (s.retired.empty() || !toneGeneratorIdle())
        return;
    s.retired.remove_if(
        [&](const std::unique_ptr<Buffer> &b) { return b.get() != s.voice && b.get() != s.wave; });
}

// Lets go of a host's buffer: freed at once unless the tone generator reads
// it, else kept until it no longer does.
void retire(std::unique_ptr<Buffer> &buffer)
{
    Shared &s = shared();
    if (buffer && (buffer.get() == s.voice || buffer.get() == s.wave))
        s.retired.push_back(std::move(buffer));
    buffer.reset();
}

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
        Shared &s = shared();
        if (!s.tg) {
            std::size_t payload = 0;
            const bool found = findWaveStart(m_wave->data(), m_wave->size(), payload);
            s.tg = ksyn_sutg_lnr_CreateSized(found ? m_wave->data() + payload : nullptr,
                                             found ? m_wave->size() - payload : 0, m_voice->data(), m_voice->size(),
                                             nullptr);
            if (s.tg) {
                s.voice = m_voice.get();
                s.wave = m_wave.get();
                s.owner.store(this);
            } else {
                Devices::logWarning("SoftSynthMac", "the tone generator could not be created");
            }
        } else {
            // The shared tone generator still reads another host's buffers
            // (or the parking data): it takes this host's before anything
            // else runs.
            handOver(*m_voice, *m_wave, this);
            const Gate gate;
            s.tg->Reset();
        }
        if (s.tg) {
            const Gate gate;
            s.tg->SetSampleRate(static_cast<float>(kPreferredSampleRate));
            s.rate = kPreferredSampleRate;
        }
    }

    ~Impl() override
    {
        stop();
        clearInput();
        // The tone generator lets go of this host's buffers before they go.
        retire(m_voice);
        retire(m_wave);
        if (owns())
            park();
        collect();
    }

    // --- GUI thread --------------------------------------------------------

    bool owns() const { return shared().owner.load() == this; }

    // All sound off on the sixteen channels, when the tone generator plays
    // this host's voice (another host's notes are left alone).
    void silence()
    {
        Shared &s = shared();
        if (!s.tg || !owns())
            return;
        const Gate gate;
        for (unsigned char status = 0xB0; status <= 0xBF; ++status) {
            const unsigned char message[3] = {status, 0x78, 0x00};
            s.tg->ProcessMessage(0, 0, message, 3);
        }
    }

    // A resize keeps the bytes the buffer held (new ones are zero): the
    // preview fills a large buffer, then cuts it to the size it wrote. A
    // buffer the tone generator does not read is cut in place (the storage
    // stays where it is, so the preview's wave is never held twice);
    // otherwise new storage is made and the old is retired, not freed,
    // while the tone generator reads it.
    void resize(std::unique_ptr<Buffer> &buffer, std::uint64_t size)
    {
        const Shared &s = shared();
        if (buffer && size <= buffer->size() && buffer.get() != s.voice && buffer.get() != s.wave) {
            buffer->resize(static_cast<std::size_t>(size));
            collect();
            return;
        }
        auto resized = std::make_unique<Buffer>(static_cast<std::size_t>(size), 0);
        if (buffer)
            std::copy_n(buffer->begin(), std::min(buffer->size(), resized->size()), resized->begin());
        retire(buffer);
        collect();
        buffer = std::move(resized);
    }

    void fadeOut()
    {
        if (!shared().tg || m_fadeMs == 0)
            return;
        m_fading.store(true);
        m_queue.clear();
        silence();
        std::this_thread::sleep_for(std::chrono::milliseconds(m_fadeMs));
        m_fading.store(false);
    }

    // Tells the tone generator the device's rate, when this host owns it.
    void tellRate()
    {
        Shared &s = shared();
        const double rate = m_audio.sampleRate();
        if (!s.tg || !owns() || rate <= 0.0 || rate == s.rate)
            return;
        const Gate gate;
        if (s.tg->SetSampleRate(static_cast<float>(rate)) == 0)
            s.rate = rate;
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
        if (shared().tg && owns()) {
            const Gate gate;
            shared().tg->Reset();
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
        if (!shared().tg || !m_voice || m_voice->empty() || voice != m_voice->data() || !m_wave ||
            m_wave->empty() || wave != m_wave->data())
            return false;
        silence();
        if (!handOver(*m_voice, *m_wave, this)) {
            Devices::logWarning("SoftSynthMac", "the tone generator refused the voice data");
            return false;
        }
        tellRate();
        m_voiceValid.store(true);
        m_waveValid.store(true);
        // The buffers the tone generator read before go now that it is
        // idle (every note was cut).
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
        Shared &s = shared();
        s.rendering.fetch_add(1);
        // Inside, the gate open and this host the owner: the tone generator
        // stays this host's until the block is done.
        const bool mine = s.closed.load() == 0 && s.owner.load() == this;
        const unsigned result = render(buffer, mine ? s.tg : nullptr);
        s.rendering.fetch_sub(1);
        if (buffer.mNumberChannels > 0)
            m_renderedFrames.fetch_add(buffer.mDataByteSize / 4 / buffer.mNumberChannels, std::memory_order_release);
        return result;
    }

    // Renders through `tg`, or silence without one (the gate closed, or
    // the tone generator another host's).
    unsigned render(AudioBuffer &buffer, CKsyn2IF *tg)
    {
        float *out = static_cast<float *>(buffer.mData);
        const std::uint32_t channels = buffer.mNumberChannels;
        const std::uint32_t samples = buffer.mDataByteSize / 4;
        if (!tg || !m_voiceValid.load() || !m_waveValid.load()) {
            if (out)
                std::memset(out, 0, std::size_t(samples) * 4);
            return 0;
        }
        while (m_queue.pop(m_scratch))
            tg->ProcessMessage(0, 0, m_scratch.data(), m_scratch.size());
        if (!out || channels == 0 || channels > samples)
            return 0;
        const std::size_t frames = samples / channels;
        unsigned result = 0;
        float peak = 0.0f;
        for (std::size_t done = 0; done < frames;) {
            const std::size_t part = std::min(kRenderFrames, frames - done);
            result = static_cast<unsigned>(tg->Process(nullptr, m_outputs, nullptr, static_cast<int>(part)));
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

    std::vector<float> m_left, m_right;
    float *m_outputs[2] = {};
    std::unique_ptr<Buffer> m_voice, m_wave;
    std::atomic<bool> m_voiceValid{false}, m_waveValid{false}, m_running{false}, m_fading{false};
    std::atomic<std::uint64_t> m_renderedFrames{0};
    MIDIEventQueue m_queue;
    MidiMsgType m_scratch;
    MacAudio m_audio;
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

CKsyn2IF *SoftSynthMac::toneGenerator()
{
    return shared().tg;
}

CKsyn2IF *SoftSynthMac::replaceToneGenerator(CKsyn2IF *toneGenerator)
{
    // The one going out reads the parking data, so that it reads nothing
    // of a host's when it comes back; the one coming in belongs to no host.
    park();
    Shared &s = shared();
    const Gate gate;
    std::swap(s.tg, toneGenerator);
    s.voice = &s.parkVoice;
    s.wave = &s.parkWave;
    s.owner.store(nullptr);
    s.rate = 0.0;
    return toneGenerator;
}

} // namespace SoftSynth

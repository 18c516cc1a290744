#include "devices/SoftSynthInstrument.h"

#include "devices/Cv5EditSysEx.h"
#include "devices/DeviceLog.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

namespace SoftSynth {

namespace {

const char kRefusedText[] = "The instrument cannot enter the Custom Voice Edit mode. Make sure the instrument "
                            "condition: \n - Save all edited data.\n - Stop Song playback/recording.\n - Return to "
                            "MAIN window.";
const char kNoAnswerText[] = "The instrument did not answer. The voice was not sent to it.";

std::mutex &noticeMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IInstrumentNotice> &installedNotice()
{
    static std::shared_ptr<IInstrumentNotice> notice;
    return notice;
}

void tell(IInstrumentNotice::Kind kind, const char *text)
{
    std::shared_ptr<IInstrumentNotice> notice;
    {
        const std::lock_guard<std::mutex> lock(noticeMutex());
        notice = installedNotice();
    }
    if (notice)
        notice->show(kind, text);
    else
        Devices::logWarning("SoftSynthInstrument", text);
}

EmptyMIDIIn &emptyInput()
{
    static EmptyMIDIIn empty;
    return empty;
}

EmptyMIDIOut &emptyOutput()
{
    static EmptyMIDIOut empty;
    return empty;
}

const MidiMsgType kBankMsb{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x01, 0x6D, 0xF7};
const MidiMsgType kBankLsb{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x02, 0x00, 0xF7};
const MidiMsgType kProgram{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x03, 0x7F, 0xF7};

} // namespace

std::shared_ptr<IInstrumentNotice> installInstrumentNotice(std::shared_ptr<IInstrumentNotice> notice)
{
    const std::lock_guard<std::mutex> lock(noticeMutex());
    std::swap(installedNotice(), notice);
    return notice;
}

std::string str(const MidiMsgType &message)
{
    std::string text = "(" + std::to_string(message.size()) + ")[";
    char hex[3];
    for (std::size_t i = 0; i < message.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%02x", message[i]);
        if (i)
            text += ", ";
        text += hex;
    }
    return text + "]";
}

class SoftSynthInstrument::Impl : public std::enable_shared_from_this<Impl> {
public:
    // The receiver registered with the MIDI input: on the MIDI thread it only
    // queues a copy of the message to the engine's thread.
    class Connector : public IMIDIRx {
    public:
        explicit Connector(Impl &impl) : m_impl(impl) {}
        bool rx(const MidiMsgType &message) override
        {
            std::weak_ptr<Impl> weak = m_impl.weak_from_this();
            QMetaObject::invokeMethod(
                &m_impl.m_context,
                [weak, message] {
                    if (const std::shared_ptr<Impl> impl = weak.lock())
                        impl->asyncRx(message);
                },
                Qt::QueuedConnection);
            return true;
        }
        bool beforeDeviceChange() override { return true; }
        void afterDeviceChange(bool) override {}

    private:
        Impl &m_impl;
    };

    Impl() : m_connector(*this)
    {
        m_noticeTimer.setSingleShot(true);
        QObject::connect(&m_noticeTimer, &QTimer::timeout, &m_context,
                         [] { tell(IInstrumentNotice::Kind::EditModeRefused, kRefusedText); });
        m_answerTimer.setSingleShot(true);
        QObject::connect(&m_answerTimer, &QTimer::timeout, &m_context, [this] { noAnswer(); });
    }

    bool connected() const { return m_input->isRegistered(m_connector) && m_output->isRunning(); }

    int state() const
    {
        if (!connected())
            return 0;
        if (!m_activated)
            return 1;
        return m_blocks.empty() && !m_inFlight ? 3 : 2;
    }

    void output(const MidiMsgType &message) { m_output->rx(message); }

    void releaseHeld()
    {
        while (!m_held.empty()) {
            output(m_held.front());
            m_held.pop_front();
        }
    }

    void hold(const MidiMsgType &message)
    {
        if (m_held.size() >= kHeldLimit) {
            ++m_heldDropped;
            if (m_heldDropped == 1 || m_heldDropped % 256 == 0)
                Devices::logWarning("SoftSynthInstrument",
                                    "held messages full; dropped " + std::to_string(m_heldDropped));
            return;
        }
        m_held.push_back(message);
    }

    bool send(const MidiMsgType &message, bool immediate)
    {
        if (!connected()) {
            Devices::logInfo("SoftSynthInstrument", "[Warning] Unexpected request of MIDI transmission: " + str(message));
            hold(message);
            return false;
        }
        if (immediate) {
            output(message);
            return true;
        }
        if (state() != 3) {
            hold(message);
            return true;
        }
        releaseHeld();
        output(message);
        return true;
    }

    // Waits for the instrument's answer to what was just sent.
    void expectAnswer() { m_answerTimer.start(m_answerTimeoutMs); }

    void disconnect()
    {
        m_answerTimer.stop();
        m_activated = false;
        m_held.clear();
        m_blocks.clear();
        m_inFlight.reset();
        m_voice.clear();
        m_voice.shrink_to_fit();
        m_cache.clear();
        m_cache.shrink_to_fit();
        m_wave.clear();
        m_wave.shrink_to_fit();
    }

    // A step left unanswered: the exchange starts over from what is known for
    // sure (nothing cached), and what was held goes out.
    void noAnswer()
    {
        Devices::logWarning("SoftSynthInstrument", "no answer from the instrument; exchange reset");
        m_activated = false;
        m_blocks.clear();
        m_inFlight.reset();
        m_cache.clear();
        if (connected())
            releaseHeld();
        m_held.clear();
        tell(IInstrumentNotice::Kind::NoAnswer, kNoAnswerText);
    }

    void startTransfer(bool clear)
    {
        if (clear) {
            m_cache.clear();
            Devices::logInfo("SoftSynthInstrument", "Voice parameter cache cleared.");
        }
        m_blocks = m_sysex.sysex_VoiceDiff(m_voice, m_cache);
        m_inFlight.reset();
        m_cache.reserve(m_voice.size());
        output(kBankMsb);
        output(kBankLsb);
        output(kProgram);
        sendStep();
    }

    bool sendStep()
    {
        if (!connected() || !m_activated)
            return false;
        if (!m_blocks.empty()) {
            m_inFlight = std::make_unique<Cv5EditSysEx::VoiceDiff>(std::move(m_blocks.front()));
            m_blocks.pop_front();
            output(m_inFlight->message);
            expectAnswer();
            return true;
        }
        m_answerTimer.stop();
        output(Cv5EditSysEx::sysexMake_requestReload(true));
        Devices::logInfo("SoftSynthInstrument", "MIDI Send: Called reload");
        releaseHeld();
        return true;
    }

    // The block in flight was acknowledged: the instrument holds it now.
    void acknowledged()
    {
        if (!m_inFlight)
            return;
        const std::size_t end = static_cast<std::size_t>(m_inFlight->address) + m_inFlight->bytes.size();
        if (m_cache.size() < end)
            m_cache.resize(end, 0);
        std::memcpy(m_cache.data() + m_inFlight->address, m_inFlight->bytes.data(), m_inFlight->bytes.size());
        m_inFlight.reset();
    }

    void asyncRx(const MidiMsgType &message)
    {
        if (m_inputObserver && !message.empty() && message[0] <= 0xEF)
            m_inputObserver->signal();
        Cv5EditSysEx::parseExpVceEditMsg(
            message.data(), message.size(),
            [this](Cv5EditSysEx::PROC_ACTIVATERESULT_TYPE result) {
                m_answerTimer.stop();
                if (result == 0) {
                    if (!m_noticeTimer.isActive())
                        m_noticeTimer.start(m_noticeDelayMs);
                    Devices::logInfo("SoftSynthInstrument", "Corvik5 could not enter the preset edit mode");
                    return;
                }
                m_activated = true;
                startTransfer(result != 1);
            },
            [this](std::uint32_t, std::uint32_t) {
                if (!m_activated)
                    return;
                acknowledged();
                sendStep();
            },
            [this] { disconnect(); });
        if (m_levelObserver)
            m_levelObserver->signal(-96.0f);
    }

    void start()
    {
        if (!connected()) {
            m_input->registerIMIDIRx(m_connector);
            m_input->start();
            m_output->start();
        }
        m_inFlight.reset();
        m_blocks.clear();
        send(Cv5EditSysEx::sysexMake_Activate(static_cast<std::uint32_t>(m_voice.size())), true);
        m_activated = false;
        m_held.clear();
        if (connected())
            expectAnswer();
    }

    void stop()
    {
        const bool wasConnected = connected();
        disconnect();
        if (wasConnected)
            output(Cv5EditSysEx::sysexMake_requestExit());
        m_input->unregisterIMIDIRx(m_connector);
    }

    QObject m_context;
    QTimer m_noticeTimer;
    QTimer m_answerTimer;
    int m_noticeDelayMs = 2000;
    int m_answerTimeoutMs = 2000;
    Cv5EditSysEx m_sysex;
    Connector m_connector;
    IMIDIIn *m_input = &emptyInput();
    IMIDIOut *m_output = &emptyOutput();
    std::deque<MidiMsgType> m_held;
    std::uint64_t m_heldDropped = 0;
    std::deque<Cv5EditSysEx::VoiceDiff> m_blocks;
    std::unique_ptr<Cv5EditSysEx::VoiceDiff> m_inFlight;
    std::vector<unsigned char> m_voice, m_cache, m_wave;
    IMidiInObserver *m_inputObserver = nullptr;
    IAudioOutObserver *m_levelObserver = nullptr;
    unsigned int m_fadeMs = 30;
    bool m_activated = false;
};

SoftSynthInstrument::SoftSynthInstrument() : m_impl(std::make_shared<Impl>()) {}

SoftSynthInstrument::~SoftSynthInstrument()
{
    if (m_impl)
        m_impl->stop();
}

void SoftSynthInstrument::start()
{
    if (m_impl)
        m_impl->start();
}

void SoftSynthInstrument::stop()
{
    if (m_impl)
        m_impl->stop();
}

bool SoftSynthInstrument::isRunning() const
{
    return m_impl && m_impl->connected();
}

bool SoftSynthInstrument::setMIDIInDevice(IMIDIIn &port)
{
    if (!m_impl)
        return false;
    if (m_impl->m_input == &port)
        return true;
    if (m_impl->m_input != &emptyInput())
        return false;
    m_impl->m_input = &port;
    return true;
}

bool SoftSynthInstrument::clearMIDIInDevice(IMIDIIn &port)
{
    if (!m_impl || m_impl->m_input != &port || &port == &emptyInput())
        return false;
    port.unregisterIMIDIRx(m_impl->m_connector);
    m_impl->m_input = &emptyInput();
    return true;
}

bool SoftSynthInstrument::setMIDIOutDevice(IMIDIOut &port)
{
    if (!m_impl)
        return false;
    if (m_impl->m_output == &port)
        return true;
    if (m_impl->m_output != &emptyOutput())
        return false;
    m_impl->m_output = &port;
    return true;
}

bool SoftSynthInstrument::clearMIDIOutDevice(IMIDIOut &port)
{
    if (!m_impl || m_impl->m_output != &port || &port == &emptyOutput())
        return false;
    // The exit request goes at once: held behind pending blocks it would
    // never leave, and the instrument would stay in its edit mode.
    if (m_impl->connected())
        m_impl->output(Cv5EditSysEx::sysexMake_requestExit());
    m_impl->m_answerTimer.stop();
    m_impl->m_activated = false;
    m_impl->m_blocks.clear();
    m_impl->m_inFlight.reset();
    m_impl->m_output = &emptyOutput();
    return true;
}

std::vector<std::string> SoftSynthInstrument::getAudioOutDeviceNameList() const
{
    return {};
}

std::string SoftSynthInstrument::getCurrentAudioOutDeviceName() const
{
    return std::string();
}

bool SoftSynthInstrument::setAudioOutDevice(const std::string &)
{
    return true;
}

void *SoftSynthInstrument::resetVoiceData(std::uint64_t size)
{
    if (!m_impl)
        return nullptr;
    for (unsigned char status = 0xB0; status <= 0xBF; ++status)
        m_impl->output(MidiMsgType{status, 0x78, 0x00});
    m_impl->m_voice.resize(static_cast<std::size_t>(size), 0);  // keeps the bytes written
    return size ? m_impl->m_voice.data() : nullptr;
}

void *SoftSynthInstrument::resetWaveData(std::uint64_t size)
{
    if (!m_impl)
        return nullptr;
    m_impl->m_wave.resize(static_cast<std::size_t>(size), 0);
    return size ? m_impl->m_wave.data() : nullptr;
}

bool SoftSynthInstrument::reflectPlayData(const void *voice, const void *)
{
    return reflectPlayVoiceData(voice);
}

bool SoftSynthInstrument::reflectPlayVoiceData(const void *voice)
{
    return m_impl && voice && !m_impl->m_voice.empty() && voice == m_impl->m_voice.data();
}

void SoftSynthInstrument::sendMidiMessage(const void *bytes, std::uint64_t size)
{
    if (!m_impl || !bytes || size == 0)
        return;
    const auto *b = static_cast<const unsigned char *>(bytes);
    const MidiMsgType message(b, b + size);
    if (size == 2 && (b[0] & 0xF0) == 0xC0)
        return;
    if (size == 3 && (b[0] & 0xF0) == 0xB0 && (b[1] == 0x00 || b[1] == 0x20))
        return;
    m_impl->send(message, false);
}

void SoftSynthInstrument::attachMidiInObserver(IMidiInObserver &observer)
{
    if (m_impl && !m_impl->m_inputObserver)
        m_impl->m_inputObserver = &observer;
}

void SoftSynthInstrument::detachMidiInObserver(IMidiInObserver &observer)
{
    if (m_impl && m_impl->m_inputObserver == &observer)
        m_impl->m_inputObserver = nullptr;
}

void SoftSynthInstrument::attachAudioOutObserver(IAudioOutObserver &observer)
{
    if (m_impl && !m_impl->m_levelObserver)
        m_impl->m_levelObserver = &observer;
}

void SoftSynthInstrument::detachAudioOutObserver(IAudioOutObserver &observer)
{
    if (m_impl && m_impl->m_levelObserver == &observer)
        m_impl->m_levelObserver = nullptr;
}

void SoftSynthInstrument::setFadeOutWaitTime(unsigned int ms)
{
    if (m_impl)
        m_impl->m_fadeMs = ms;
}

unsigned int SoftSynthInstrument::getFadeOutWaitTime() const
{
    return m_impl ? m_impl->m_fadeMs : 0;
}

int SoftSynthInstrument::state() const
{
    return m_impl ? m_impl->state() : 0;
}

std::size_t SoftSynthInstrument::cachedBytes() const
{
    return m_impl ? m_impl->m_cache.size() : 0;
}

std::size_t SoftSynthInstrument::heldMessages() const
{
    return m_impl ? m_impl->m_held.size() : 0;
}

void SoftSynthInstrument::setDelays(int refusalNoticeMs, int answerTimeoutMs)
{
    if (!m_impl)
        return;
    m_impl->m_noticeDelayMs = refusalNoticeMs;
    m_impl->m_answerTimeoutMs = answerTimeoutMs;
}

} // namespace SoftSynth

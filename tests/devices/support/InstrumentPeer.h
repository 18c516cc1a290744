#pragma once
// A Corvik5 in its custom voice edit mode, as the connected-instrument engine
// meets it: the engine's MIDI output is the peer's ear, the engine's MIDI
// input carries the peer's answers (from a thread of its own, as the
// system's MIDI thread would). The peer keeps the image it was sent.

#include "devices/Cv5EditSysEx.h"
#include "foundation/soft-synth/MIDIPorts.h"

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace DevicesTest {

class InstrumentPeer {
public:
    using Bytes = std::vector<unsigned char>;

    // The engine sends here.
    class Ear : public SoftSynth::IMIDIOut {
    public:
        explicit Ear(InstrumentPeer &peer) : m_peer(peer) {}
        bool start() override { return running = true; }
        bool stop() override
        {
            running = false;
            return true;
        }
        bool isRunning() const override { return running; }
        std::vector<std::string> getDeviceNameList() const override { return {"Corvik5"}; }
        std::string getDeviceName() const override { return "Corvik5"; }
        bool setDeviceName(const std::string &) override { return true; }
        using IMIDIOut::rx;
        bool rx(const SoftSynth::MidiMsgType &message) override
        {
            m_peer.heard(message);
            return true;
        }
        bool beforeDeviceChange() override { return false; }
        void afterDeviceChange(bool) override {}
        bool running = false;

    private:
        InstrumentPeer &m_peer;
    };

    // The engine listens here.
    class Mouth : public SoftSynth::IMIDIIn {
    public:
        bool start() override { return running = true; }
        bool stop() override
        {
            running = false;
            return true;
        }
        bool isRunning() const override { return running; }
        std::vector<std::string> getDeviceNameList() const override { return {"Corvik5"}; }
        std::string getDeviceName() const override { return "Corvik5"; }
        bool setDeviceName(const std::string &) override { return true; }
        bool registerIMIDIRx(SoftSynth::IMIDIRx &receiver) override
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_receiver = &receiver;
            return true;
        }
        bool unregisterIMIDIRx(SoftSynth::IMIDIRx &receiver) override
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_receiver != &receiver)
                return false;
            m_receiver = nullptr;
            return true;
        }
        bool isRegistered(const SoftSynth::IMIDIRx &receiver) const override
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            return m_receiver == &receiver;
        }
        SoftSynth::IMIDIRx *registeredIMIDIRx() const override
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            return m_receiver;
        }
        // Delivers on a thread of its own and waits for it.
        void say(const Bytes &message)
        {
            std::thread midi([&] {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (m_receiver && running)
                    m_receiver->rx(message);
            });
            midi.join();
        }
        bool running = false;

    private:
        mutable std::mutex m_mutex;
        SoftSynth::IMIDIRx *m_receiver = nullptr;
    };

    InstrumentPeer() : ear(*this) {}

    // What the peer answers an activation with; whether it acknowledges
    // blocks.
    unsigned char activationResult = 2;
    bool acknowledges = true;

    Ear ear;
    Mouth mouth;
    std::vector<Bytes> received; // everything the engine sent, in order
    Bytes image;                 // what the peer holds
    int blocks = 0;
    int reloads = 0;
    int exits = 0;

    static Bytes answer(unsigned char command, std::initializer_list<unsigned char> body)
    {
        Bytes m(SoftSynth::SYSEX_ZOV, SoftSynth::SYSEX_ZOV + 5);
        m.push_back(command);
        m.insert(m.end(), body);
        m.push_back(0xF7);
        return m;
    }
    void sayExit() { mouth.say(answer(0x4F, {})); }

private:
    void heard(const Bytes &message)
    {
        received.push_back(message);
        if (message.size() < 7 || std::memcmp(message.data(), SoftSynth::SYSEX_ZOV, 5) != 0)
            return;
        switch (message[5]) {
        case 0x40: {
            const std::uint32_t size = SoftSynth::Cv5EditSysEx::get5(&message[6]);
            if (activationResult != 1)
                image.assign(size, 0);
            image.resize(size);
            mouth.say(answer(0x41, {activationResult, 0, 0, 0, 0, 0}));
            break;
        }
        case 0x44: {
            ++blocks;
            const std::uint32_t address = SoftSynth::Cv5EditSysEx::get5(&message[6]);
            const Bytes bytes = SoftSynth::Cv5EditSysEx::unpack(&message[11], message.size() - 12);
            if (image.size() < address + bytes.size())
                image.resize(address + bytes.size());
            std::memcpy(image.data() + address, bytes.data(), bytes.size());
            if (acknowledges)
                mouth.say(answer(0x45, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
            break;
        }
        case 0x46:
            ++reloads;
            break;
        case 0x4F:
            ++exits;
            break;
        default:
            break;
        }
    }
};

} // namespace DevicesTest

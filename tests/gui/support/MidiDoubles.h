#pragma once
// MIDI port doubles: a port with a fixed list of names that counts its calls,
// and an input port whose messages arrive on a thread of its own, as the
// system's MIDI thread delivers them.

#include "foundation/soft-synth/MIDIPorts.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace GuiTest {

template <typename Interface>
class PortDouble : public Interface {
public:
    explicit PortDouble(std::vector<std::string> names, std::string current = std::string())
        : m_names(std::move(names)), m_name(std::move(current))
    {
    }
    std::string getDeviceName() const override { return m_name; }
    std::vector<std::string> getDeviceNameList() const override { return m_names; }
    bool isRunning() const override { return running; }
    bool setDeviceName(const std::string &name) override
    {
        m_name = name;
        ++nameChanges;
        return true;
    }
    bool start() override
    {
        ++starts;
        running = true;
        return true;
    }
    bool stop() override
    {
        ++stops;
        running = false;
        return true;
    }

    std::atomic<bool> running{false};
    int starts = 0;
    int stops = 0;
    int nameChanges = 0;

private:
    std::vector<std::string> m_names;
    std::string m_name;
};

class OutputDouble : public PortDouble<SoftSynth::IMIDIOut> {
public:
    using PortDouble::PortDouble;
    using SoftSynth::IMIDIOut::rx;
    bool rx(const SoftSynth::MidiMsgType &) override { return false; }
    bool beforeDeviceChange() override { return false; }
    void afterDeviceChange(bool) override {}
};

class InputDouble : public PortDouble<SoftSynth::IMIDIIn> {
public:
    using PortDouble::PortDouble;
    ~InputDouble() override
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    bool registerIMIDIRx(SoftSynth::IMIDIRx &receiver) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_receiver = &receiver;
        ++registrations;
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
    bool hasReceiver()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_receiver != nullptr;
    }

    // Queues a message for the port's thread; it reaches the receiver only
    // while the port runs and a receiver is registered.
    void send(std::vector<unsigned char> message)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(std::move(message));
        }
        m_wake.notify_all();
    }
    // Waits until the thread has handled every queued message.
    void drain()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [&] { return m_queue.empty() && !m_busy; });
    }

    std::atomic<int> delivered{0};
    std::atomic<int> accepted{0};
    int registrations = 0;

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_quit || !m_queue.empty(); });
            if (m_quit)
                return;
            m_busy = true;
            const std::vector<unsigned char> message = m_queue.front();
            m_queue.pop_front();
            // The receiver is called under the registration lock, so that an
            // unregistration waits for a message in flight.
            if (m_receiver && running) {
                ++delivered;
                accepted += m_receiver->rx(message) ? 1 : 0;
            }
            m_busy = false;
            m_idle.notify_all();
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::vector<unsigned char>> m_queue;
    SoftSynth::IMIDIRx *m_receiver = nullptr;
    bool m_quit = false;
    bool m_busy = false;
    std::thread m_thread{[this] { run(); }};
};

} // namespace GuiTest

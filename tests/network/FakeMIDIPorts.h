#pragma once
// A MIDI instrument for the link's tests: an input and an output port over
// the port interfaces. What the program sends on the output is kept and
// handed to a script; the script's answers reach the input port's receiver
// on a thread of the instrument's own, as a system MIDI thread would deliver
// them.

#include "foundation/soft-synth/MIDIPorts.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace NetworkTest {

using Bytes = std::vector<unsigned char>;

struct MIDIAnswer {
    Bytes bytes;
    int delayMs = 0;
    // The port's send returns only once the answer has been delivered.
    bool beforeSendReturns = false;
};

class FakeMIDIIn : public SoftSynth::IMIDIIn {
public:
    bool canStart = true;
    bool canStop = true;

    bool start() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = canStart;
        return canStart;
    }
    bool stop() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (canStop) m_running = false;
        return canStop;
    }
    bool isRunning() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_running;
    }
    std::vector<std::string> getDeviceNameList() const override { return {"fake"}; }
    std::string getDeviceName() const override { return "fake"; }
    bool setDeviceName(const std::string &) override { return true; }
    bool registerIMIDIRx(SoftSynth::IMIDIRx &receiver) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_receiver = &receiver;
        ++m_registrations;
        return true;
    }
    bool unregisterIMIDIRx(SoftSynth::IMIDIRx &receiver) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_receiver != &receiver) return false;
        m_receiver = nullptr;
        return true;
    }
    bool isRegistered(const SoftSynth::IMIDIRx &receiver) const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_receiver == &receiver;
    }
    SoftSynth::IMIDIRx *registeredIMIDIRx() const override { return receiver(); }
    SoftSynth::IMIDIRx *receiver() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_receiver;
    }
    int registrations() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_registrations;
    }
    // Delivers one message to the receiver; the lock keeps an unregistered
    // receiver from being reached afterwards.
    void deliver(const Bytes &message)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_receiver) m_receiver->rx(message);
    }

private:
    mutable std::mutex m_mutex;
    SoftSynth::IMIDIRx *m_receiver = nullptr;
    bool m_running = false;
    int m_registrations = 0;
};

class FakeMIDIInstrument;

class FakeMIDIOut : public SoftSynth::IMIDIOut {
public:
    explicit FakeMIDIOut(FakeMIDIInstrument &instrument) : m_instrument(instrument) {}
    bool canStart = true;
    bool canSend = true;

    using IMIDIRx::rx;
    bool rx(const Bytes &message) override;
    bool beforeDeviceChange() override { return false; }
    void afterDeviceChange(bool) override {}
    bool start() override
    {
        m_running = canStart;
        return canStart;
    }
    bool stop() override
    {
        m_running = false;
        return true;
    }
    bool isRunning() const override { return m_running; }
    std::vector<std::string> getDeviceNameList() const override { return {"fake"}; }
    std::string getDeviceName() const override { return "fake"; }
    bool setDeviceName(const std::string &) override { return true; }

private:
    FakeMIDIInstrument &m_instrument;
    bool m_running = false;
};

class FakeMIDIInstrument {
public:
    using Script = std::function<std::vector<MIDIAnswer>(const Bytes &request)>;

    FakeMIDIInstrument() : out(*this), m_thread([this] { run(); }) {}
    ~FakeMIDIInstrument()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void setScript(Script script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_script = std::move(script);
    }
    std::vector<Bytes> sent() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }
    // Something other than the program plays a message into the input.
    void play(const Bytes &message, int delayMs = 0) { queue({message, delayMs, false}); }
    // Waits until every answer queued so far has been delivered; false
    // when `ms` pass first.
    bool waitUntilDelivered(int ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_delivered.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done >= m_queued; });
    }

    FakeMIDIIn in;
    FakeMIDIOut out;

private:
    friend class FakeMIDIOut;

    bool send(const Bytes &message)
    {
        std::vector<MIDIAnswer> answers;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sent.push_back(message);
            if (m_script) answers = m_script(message);
        }
        for (const MIDIAnswer &a : answers) queue(a);
        return true;
    }

    void queue(const MIDIAnswer &answer)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(answer.delayMs);
        m_queue.push_back({answer.bytes, at});
        const std::size_t mark = ++m_queued;
        m_wake.notify_all();
        if (answer.beforeSendReturns) m_delivered.wait(lock, [&] { return m_done >= mark || m_stop; });
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop) return;
            const Pending next = m_queue.front();
            if (m_wake.wait_until(lock, next.at, [this] { return m_stop; })) return;
            m_queue.pop_front();
            lock.unlock();
            in.deliver(next.bytes);
            lock.lock();
            ++m_done;
            m_delivered.notify_all();
        }
    }

    struct Pending {
        Bytes bytes;
        std::chrono::steady_clock::time_point at;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_delivered;
    Script m_script;
    std::vector<Bytes> m_sent;
    std::deque<Pending> m_queue;
    std::size_t m_queued = 0;
    std::size_t m_done = 0;
    bool m_stop = false;
    std::thread m_thread;
};

inline bool FakeMIDIOut::rx(const Bytes &message)
{
    if (!canSend) return false;
    return m_instrument.send(message);
}

} // namespace NetworkTest

#pragma once
// A gate a test opens: threads that pass it (a scripted peer holding its
// reply) wait until the test opens it; once open it stays open.

#include <condition_variable>
#include <mutex>

namespace TestSupport {

class Gate {
public:
    // Waits until the gate is open.
    void pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }
    void open()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

} // namespace TestSupport

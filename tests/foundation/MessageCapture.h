#pragma once
// Captures the toolkit's messages for the length of a scope (from any
// thread), and restores the previous handler afterwards.

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace TestSupport {

struct CapturedMessage {
    QtMsgType type;
    std::string category;
    std::string file;
    int line;
    std::string function;
    QString text;
};

class MessageCapture {
public:
    MessageCapture()
    {
        instance() = this;
        m_previous = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    std::vector<CapturedMessage> messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

    // Waits (as a safety bound only) until at least `count` messages arrived.
    bool waitFor(std::size_t count, std::chrono::seconds bound = std::chrono::seconds(20)) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, bound, [&] { return m_messages.size() >= count; });
    }

private:
    static MessageCapture *&instance()
    {
        static MessageCapture *current = nullptr;
        return current;
    }

    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        MessageCapture *self = instance();
        if (!self)
            return;
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_messages.push_back(CapturedMessage{type, context.category ? context.category : "",
                                                   context.file ? context.file : "", context.line,
                                                   context.function ? context.function : "", text});
        self->m_arrived.notify_all();
    }

    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<CapturedMessage> m_messages;
};

} // namespace TestSupport

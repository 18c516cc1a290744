#pragma once
// Collects what the code under test sends to the toolkit's message logger
// while the capture is alive, so that tests can check logged failures.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace OmbrelTest {

struct CapturedMessage {
    QtMsgType type;
    QString file;
    QString function;
    QString text;
};

class MessageCapture
{
public:
    MessageCapture() : m_previous(qInstallMessageHandler(&MessageCapture::handler))
    {
        QMutexLocker lock(&mutex());
        active() = this;
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(m_previous);
        QMutexLocker lock(&mutex());
        active() = nullptr;
    }
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    std::vector<CapturedMessage> messages() const
    {
        QMutexLocker lock(&mutex());
        return m_messages;
    }
    // Every message text of the given level.
    QStringList texts(QtMsgType type) const
    {
        QStringList out;
        for (const CapturedMessage &m : messages())
            if (m.type == type)
                out << m.text;
        return out;
    }
    bool empty() const { return messages().empty(); }
    void clear()
    {
        QMutexLocker lock(&mutex());
        m_messages.clear();
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static MessageCapture *&active()
    {
        static MessageCapture *p = nullptr;
        return p;
    }
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        QMutexLocker lock(&mutex());
        if (MessageCapture *self = active())
            self->m_messages.push_back({type, QString::fromUtf8(context.file ? context.file : ""),
                                        QString::fromUtf8(context.function ? context.function : ""),
                                        text});
    }

    QtMessageHandler m_previous;
    std::vector<CapturedMessage> m_messages;
};

} // namespace OmbrelTest

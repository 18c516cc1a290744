#include "LogElapsed.h"

#include <QDebug>
#include <QMessageLogger>

namespace {

constexpr const char *kCategory = "elapsed";

QByteArray copyOf(const char *text)
{
    return text ? QByteArray(text) : QByteArray();
}

} // namespace

arc_LogElapsed::arc_LogElapsed(const char *name, const ArcDetail::CheckPoint &checkPoint)
    : arc_LogElapsed(QString::fromUtf8(name ? name : ""), checkPoint)
{
}

arc_LogElapsed::arc_LogElapsed(const std::string &name, const ArcDetail::CheckPoint &checkPoint)
    : arc_LogElapsed(QString::fromUtf8(name.data(), static_cast<int>(name.size())), checkPoint)
{
}

arc_LogElapsed::arc_LogElapsed(const QString &name, const ArcDetail::CheckPoint &checkPoint)
    : m_file(copyOf(checkPoint.file))
    , m_line(checkPoint.line)
    , m_function(copyOf(checkPoint.function))
    , m_name(name)
{
    m_timer.start();
}

arc_LogElapsed::~arc_LogElapsed()
{
    stop();
}

qint64 arc_LogElapsed::elapsedMs() const
{
    return m_timer.isValid() ? m_timer.elapsed() : m_stoppedAt;
}

QString arc_LogElapsed::message() const
{
    QString text;
    if (!m_name.isEmpty())
        text = m_name + QStringLiteral(": ");
    text += QString::number(elapsedMs());
    text += QStringLiteral(" ms.");
    return text;
}

arc_LogElapsed &arc_LogElapsed::stop()
{
    if (!m_timer.isValid())
        return *this;
    m_stoppedAt = m_timer.elapsed();
    const QString text = message();
    m_timer.invalidate();
    // The record's own position and category travel with the message; the
    // debug stream writes the text in double quotation marks.
    QMessageLogger(m_file.isNull() ? nullptr : m_file.constData(), m_line,
                   m_function.isNull() ? nullptr : m_function.constData(), kCategory)
        .debug()
        << text;
    return *this;
}

arc_LogElapsed &arc_LogElapsed::abort()
{
    if (m_timer.isValid()) {
        m_stoppedAt = m_timer.elapsed();
        m_timer.invalidate();
    }
    return *this;
}

QString arc_LogElapsed::format(const char *prefix, const QString &detail)
{
    QString text = QString::fromUtf8(prefix ? prefix : "");
    if (!detail.isEmpty()) {
        text += QLatin1Char(' ');
        text += detail;
    }
    return text;
}

QString arc_LogElapsed::format(const char *prefix, const char *detail)
{
    return format(prefix, QString::fromUtf8(detail ? detail : ""));
}

QString arc_LogElapsed::format(const char *prefix, const std::string &detail)
{
    return format(prefix, QString::fromUtf8(detail.data(), static_cast<int>(detail.size())));
}

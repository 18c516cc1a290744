#include "console/LinkCommands.h"

#include <QDateTime>

#include <ostream>

namespace CLI {

void ProgressLines::stage(const QString &text)
{
    m_err << "progress:" << m_command << ' ' << oneLine(text).toLocal8Bit().constData() << std::endl;
}

void ProgressLines::percent(qint64 done, qint64 total)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_last >= 0 && now - m_last < 1000)
        return;
    m_last = now;
    const qint64 percent = total > 0 ? done * 100 / total : 0;
    m_err << "progress:" << m_command << ' ' << percent << "% (" << done << "/" << total << " bytes)" << std::endl;
}

QString oneLine(const QString &text)
{
    return text.simplified();
}

} // namespace CLI

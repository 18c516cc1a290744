#include "console/LinkCommands.h"

#include <algorithm>
#include <ostream>

namespace CLI {

void ProgressLines::stage(const QString &text)
{
    m_err << "progress:" << m_command << ' ' << oneLine(text).toLocal8Bit().constData() << std::endl;
}

bool ProgressLines::due(QElapsedTimer &shown)
{
    if (shown.isValid() && shown.elapsed() < 1000)
        return false;
    shown.start();
    return true;
}

void ProgressLines::percent(qint64 done, qint64 total)
{
    if (!due(m_sent))
        return;
    const qint64 percent = total > 0 ? done * 100 / total : 0;
    m_err << "progress:" << m_command << ' ' << percent << "% (" << done << "/" << total << " bytes)" << std::endl;
}

void ProgressLines::formatting(quint32 ratio)
{
    if (!due(m_formatted))
        return;
    m_err << "progress:" << m_command << " formatting: " << std::min<quint32>(ratio, 100) << '%' << std::endl;
}

QString oneLine(const QString &text)
{
    return text.simplified();
}

} // namespace CLI

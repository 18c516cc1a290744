#include "console/LinkCommands.h"

#include <QDateTime>

#include <atomic>
#include <ostream>

namespace CLI {

namespace {

std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int)
{
    interrupted.store(true);
}

} // namespace

Interruption::Interruption()
{
    interrupted.store(false);
    struct sigaction action {};
    action.sa_handler = &onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_previous);
}

Interruption::~Interruption()
{
    sigaction(SIGINT, &m_previous, nullptr);
}

bool Interruption::requested() const
{
    return interrupted.load();
}

void ProgressLines::stage(const QString &text)
{
    m_err << m_command << ": " << oneLine(text).toLocal8Bit().constData() << std::endl;
}

void ProgressLines::percent(qint64 done, qint64 total)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_last >= 0 && now - m_last < 1000)
        return;
    m_last = now;
    const qint64 percent = total > 0 ? done * 100 / total : 0;
    m_err << m_command << ": " << percent << "% (" << done << "/" << total << " bytes)" << std::endl;
}

QString oneLine(const QString &text)
{
    return text.simplified();
}

} // namespace CLI

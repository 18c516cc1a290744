#include "ImportStages.h"

#include "database/AsideWriter.h"
#include "foundation/core/Progress.h"

#include <QtGlobal>

#include <ctime>

namespace Application {
namespace PackFile {

namespace {

long long microseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void markStageAt(const char *name, long long wall, const QString &detail = QString())
{
    qInfo("import stage %s: wall %lld us, cpu %lld us%s%s", name, wall, microseconds(CLOCK_PROCESS_CPUTIME_ID),
          detail.isEmpty() ? "" : ", ", qUtf8Printable(detail));
}

} // namespace

void markStage(const char *name, const QString &detail)
{
    markStageAt(name, microseconds(CLOCK_MONOTONIC), detail);
}

bool LastLook::operator()() const
{
    m_at = microseconds(CLOCK_MONOTONIC);
    return m_progress.isCancel();
}

void LastLook::mark() const
{
    if (m_at != 0)
        markStageAt("last look", m_at);
}

void markStoring()
{
    // The import's own files and folders are all that is synced; the whole
    // file system never is.
    markStage("storing", QStringLiteral("commit batches that synced its own files and folders: %1, "
                                        "write-outs started beside the work: %2, flushes beside the work: %3, "
                                        "voices begun while the conversion went on: %4")
                             .arg(Database::Detail::batchSyncs())
                             .arg(Database::Detail::writeOutSyncs())
                             .arg(Database::Detail::flushesBeside())
                             .arg(Database::Detail::headsTaken()));
}

} // namespace PackFile
} // namespace Application

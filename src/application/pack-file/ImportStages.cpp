#include "ImportStages.h"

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

} // namespace

void markStage(const char *name, const QString &detail)
{
    qInfo("import stage %s: wall %lld us, cpu %lld us%s%s", name, microseconds(CLOCK_MONOTONIC),
          microseconds(CLOCK_PROCESS_CPUTIME_ID), detail.isEmpty() ? "" : ", ", qUtf8Printable(detail));
}

} // namespace PackFile
} // namespace Application

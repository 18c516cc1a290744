#pragma once
// The environment of a run with the step preload (KillAtStepPreload.cpp):
// each step the run takes in `folder` (a rename, hard link or removal) is
// reported into `report`, a line each ("what path"); the run is killed
// before step `killAt`, and step `refuseAt` is refused as a file system
// refuses it (neither when 0).

#include "common/PreloadEnvironment.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace TestSupport {

inline void preloadKillAtStep(QProcessEnvironment &environment, const QString &preload, const QString &folder,
                              const QString &report, int killAt, int refuseAt)
{
    environment.insert(QStringLiteral("LD_PRELOAD"), preload);
    environment.insert(QStringLiteral("OMBREL_TEST_KILL_FOLDER"), folder);
    environment.insert(QStringLiteral("OMBREL_TEST_KILL_REPORT"), report);
    if (killAt > 0)
        environment.insert(QStringLiteral("OMBREL_TEST_KILL_AT"), QString::number(killAt));
    if (refuseAt > 0)
        environment.insert(QStringLiteral("OMBREL_TEST_REFUSE_AT"), QString::number(refuseAt));
    letSanitizedRunsPreload(environment);
}

// The steps the run reported into `report`, in the order it took them.
inline QStringList reportedSteps(const QString &report)
{
    QStringList steps;
    for (const QByteArray &line : reportedLines(report))
        steps << QString::fromUtf8(line);
    return steps;
}

} // namespace TestSupport

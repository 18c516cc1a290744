#pragma once
// The environment of a run with the step preload (tests/kill-at/
// KillAtStepPreload.cpp): each step the run takes in `folder` (a rename,
// hard link or removal) is reported into `report`, and step `refuseAt` is
// refused (none when 0), as a file system refuses it.

#include <QByteArray>
#include <QFile>
#include <QLatin1String>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace GuiTest {

inline void preloadRefusedStep(QProcessEnvironment &environment, const QString &preload, const QString &folder,
                               const QString &report, int refuseAt)
{
    environment.insert(QStringLiteral("LD_PRELOAD"), preload);
    environment.insert(QStringLiteral("OMBREL_TEST_KILL_FOLDER"), folder);
    environment.insert(QStringLiteral("OMBREL_TEST_KILL_REPORT"), report);
    if (refuseAt > 0)
        environment.insert(QStringLiteral("OMBREL_TEST_REFUSE_AT"), QString::number(refuseAt));
    // A sanitized program built to load its runtime first takes the
    // preloaded library all the same.
    const QString key = QStringLiteral("ASAN_OPTIONS");
    const QString sanitizer = environment.value(key);
    environment.insert(key, sanitizer + QLatin1String(sanitizer.isEmpty() ? "" : ":") +
                                QLatin1String("verify_asan_link_order=0"));
}

// The steps the run reported into `report`, in the order it took them.
inline QStringList reportedSteps(const QString &report)
{
    QStringList steps;
    QFile file(report);
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.isEmpty())
                steps << QString::fromUtf8(line);
    return steps;
}

} // namespace GuiTest

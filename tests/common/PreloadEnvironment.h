#pragma once
// What every run with a test library preloaded needs besides its own
// variables.

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QLatin1String>
#include <QProcessEnvironment>
#include <QString>

namespace TestSupport {

// A sanitized program built to load its runtime first takes the preloaded
// library all the same; the options the environment (or else this
// process) gives the sanitizer are kept.
inline void letSanitizedRunsPreload(QProcessEnvironment &environment)
{
    const QString key = QStringLiteral("ASAN_OPTIONS");
    const QString sanitizer = environment.contains(key) ? environment.value(key)
                                                        : QProcessEnvironment::systemEnvironment().value(key);
    environment.insert(key, sanitizer + QLatin1String(sanitizer.isEmpty() ? "" : ":") +
                                QLatin1String("verify_asan_link_order=0"));
}

// The lines a preloaded library reported into `report`, in the order it
// wrote them (none when it wrote nothing).
inline QByteArrayList reportedLines(const QString &report)
{
    QByteArrayList lines;
    QFile file(report);
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines << line;
    return lines;
}

} // namespace TestSupport

#pragma once
// What every run with a test library preloaded needs besides its own
// variables.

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

} // namespace TestSupport

#pragma once
// The environment a test or benchmark starts the program in: a home folder
// of its own (with the runtime folder the program asks for, private to the
// user), none of the program's own overrides, the offscreen platform.

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace TestSupport {

// The runtime folder in `home`, made when missing.
inline QString runtimeFolder(const QString &home)
{
    const QString runtime = QDir(home).filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return runtime;
}

inline QProcessEnvironment programEnvironment(const QString &home)
{
    const QString runtime = runtimeFolder(home);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"WOQ_LOG", "WOQ_PROFILE", "WOQ_PROGRAMDATA"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace TestSupport

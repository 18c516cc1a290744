#pragma once
// Keeps the instrument link of a test's profile on this machine. The search
// for instruments sends its datagram to the broadcast address of every
// interface unless the profile's settings name where it goes, so every
// profile a test makes is pinned here to 127.0.0.1 (keepLinkLocal), and the
// helpers that start the program go through startPinned, which refuses a
// start whose profile is not pinned.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace TestSupport {

// The settings file of `application` in a profile folder: the program's, or
// (with QCoreApplication::applicationName()) that of a facade a test program
// makes in its own process.
inline QString settingsFileOf(const QString &profile, const QString &application = QStringLiteral("Ombrel"))
{
    return QDir(profile).filePath(application + QStringLiteral(".ini"));
}

// Pins the search of the settings file's profile to 127.0.0.1 and shortens
// its window, so a start neither leaves the host nor keeps a search running
// long.
inline void keepLinkLocal(const QString &settingsFile, int windowMs = 50)
{
    QDir().mkpath(QFileInfo(settingsFile).path());
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Custom/Network/KSDP/Addresses"), QStringLiteral("127.0.0.1"));
    settings.setValue(QStringLiteral("Custom/Network/KSDP/WindowMs"), windowMs);
    settings.sync();
}

// Why a start of `application` on `profile` could search beyond loopback;
// empty when its settings there send the search to addresses of
// 127.0.0.0/8 only. The value is read as the program reads it: one text of
// comma-separated addresses, or a list of them (as a settings file holds a
// list unquoted). The program sends to no address at all when an entry is
// not an IPv4 address; a test profile is still refused for it, since it
// means the test does not search where it thinks.
inline QString unpinnedReason(const QString &profile, const QString &application = QStringLiteral("Ombrel"))
{
    const QString file = settingsFileOf(profile, application);
    const QString where = QStringLiteral("the profile ") + profile;
    if (!QFileInfo(file).isFile())
        return where + QStringLiteral(" has no settings file (") + file + QStringLiteral(")");
    QSettings settings(file, QSettings::IniFormat);
    const QString key = QStringLiteral("Custom/Network/KSDP/Addresses");
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return where + QStringLiteral(" does not say where the search goes (") + key + QStringLiteral(")");
    QStringList parts;
    if (value.type() == QVariant::StringList) {
        for (const QString &part : value.toStringList())
            parts += part.split(QLatin1Char(','), Qt::SkipEmptyParts);
    } else if (value.type() == QVariant::String) {
        parts = value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    } else {
        return where + QStringLiteral(" holds no text at ") + key;
    }
    const QPair<QHostAddress, int> loopback = QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8"));
    int named = 0;
    for (const QString &part : parts) {
        if (part.trimmed().isEmpty())
            continue;
        ++named;
        const QHostAddress address(part.trimmed());
        if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isInSubnet(loopback))
            return where + QStringLiteral(" sends the search to ") + part.trimmed() +
                   QStringLiteral(", outside 127.0.0.0/8 (") + key + QStringLiteral(")");
    }
    if (named == 0)
        return where + QStringLiteral(" names no address at ") + key;
    return QString();
}

// The profile folder a start of the program with `arguments` (without the
// program's name) in `environment` opens: the profile option ("-p",
// "--profile", "-profile", with "=" or as the next word), else WOQ_PROFILE,
// made absolute against `workingDirectory`. Empty when neither names one
// (the program would then use the user's own profile).
inline QString profileOfStart(const QStringList &arguments, const QProcessEnvironment &environment,
                              const QString &workingDirectory)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char *valued : {"log", "program-data", "batch"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(valued), QString(), QStringLiteral("value")));
    parser.addOption(QCommandLineOption({QStringLiteral("profile"), QStringLiteral("p")}, QString(),
                                        QStringLiteral("profile")));
    parser.addOption(QCommandLineOption(QStringLiteral("no-gui")));
    parser.addOption(QCommandLineOption(QStringLiteral("suppress-pitchup")));
    (void)parser.parse(QStringList{QStringLiteral("ombrel")} + arguments);
    QString profile = parser.isSet(QStringLiteral("profile")) ? parser.value(QStringLiteral("profile")) : QString();
    if (profile.isEmpty())
        profile = environment.value(QStringLiteral("WOQ_PROFILE"));
    if (profile.isEmpty())
        return QString();
    const QDir base(workingDirectory.isEmpty() ? QDir::currentPath() : workingDirectory);
    return QDir::cleanPath(base.absoluteFilePath(profile));
}

// Starts `program` with `arguments` in the process's environment and
// working folder, unless the profile the start opens is not pinned; answers
// why it refused (and leaves the process not started), empty when it
// started it.
inline QString startPinned(QProcess &process, const QString &program, const QStringList &arguments)
{
    const QProcessEnvironment environment = process.processEnvironment().isEmpty()
                                                ? QProcessEnvironment::systemEnvironment()
                                                : process.processEnvironment();
    const QString profile = profileOfStart(arguments, environment, process.workingDirectory());
    if (profile.isEmpty())
        return QStringLiteral("refused to start ") + program + QStringLiteral(" ") + arguments.join(QLatin1Char(' ')) +
               QStringLiteral(": it names no profile, so it would search from the user's own");
    const QString reason = unpinnedReason(profile);
    if (!reason.isEmpty())
        return QStringLiteral("refused to start ") + program + QStringLiteral(": ") + reason;
    process.start(program, arguments);
    return QString();
}

} // namespace TestSupport

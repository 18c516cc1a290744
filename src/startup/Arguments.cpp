#include "Arguments.h"

#include "foundation/io/FileSystem.h"
#include "console/Dispatcher.h"
#include "console/Report.h"
#include "Option.h"
#include "application/voice/VsfLogger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

namespace Main {

using Application::IO::FileSystem;

namespace {

namespace From {

// A non-empty value made an absolute path; the fall-back, unchanged, else.
QString arg(const QString &value, const QString &fallback)
{
    if (value.isEmpty())
        return fallback;
    return FileSystem::toAbsolute(FileSystem::toPath(value)).toQString();
}

} // namespace From

QString location(QStandardPaths::StandardLocation kind)
{
    const QStringList locations = QStandardPaths::standardLocations(kind);
    return locations.isEmpty() ? QString() : locations.front();
}

} // namespace

QString Arguments::defaultProgramData()
{
    // The desktop's data folders for the application, the packaged ones
    // first (XDG_DATA_DIRS: /usr/local/share, /usr/share, ...), the user's
    // last: the first that exists holds the program's data. Before any is
    // made, the user's folder is the answer, so what the program puts there
    // is found again.
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    folders.removeAll(user);
    folders.append(user);
    for (const QString &folder : folders) {
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return user;
}

const char *Arguments::organizationDomain()
{
    return "veltra.com";
}

Arguments::Arguments(const QCoreApplication &application)
    : Arguments(application, QCoreApplication::arguments(), QProcessEnvironment::systemEnvironment())
{
}

Arguments::Arguments(const QCoreApplication &, const QStringList &arguments, const QProcessEnvironment &environment)
    : m_variables(environment),
      m_parser(Spec::Option::begin(), Spec::Option::end(), arguments, m_variables)
{
    nameApplication(m_version);
    const QString localData = location(QStandardPaths::AppLocalDataLocation);
    m_environment.startupLocation = QDir::currentPath();
    m_environment.profileLocation = profileOf(m_parser);
    m_environment.settingLocation = localData;
    m_environment.documentsLocation = location(QStandardPaths::DocumentsLocation);
    m_environment.temporaryLocation = QDir::tempPath();
    if (m_variables.contains(QStringLiteral("USERNAME")))
        m_environment.userName = m_variables.value(QStringLiteral("USERNAME"));
    else if (m_variables.contains(QStringLiteral("USER")))
        m_environment.userName = m_variables.value(QStringLiteral("USER"));
    else
        m_environment.userName = QStringLiteral("anonymous");
    m_environment.applicationDirPath = QCoreApplication::applicationDirPath();
    m_environment.preInstalledDataPath =
        From::arg(option("program-data", ""), defaultProgramData());
    m_environment.suppressPitchup = !option("suppress-pitchup", "").isEmpty();
}

void Arguments::nameApplication(Application::VersionInformation &version)
{
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(organizationDomain()));
    QCoreApplication::setOrganizationName(QStringLiteral("Veltra"));
    QCoreApplication::setApplicationName(version.getInternalName(0));
    QCoreApplication::setApplicationVersion(version.getFileVersion(0));
}

QString Arguments::profileOf(const CLI::Parser &parser)
{
    const char *value = parser.value("profile");
    return From::arg(value != nullptr ? QString::fromLocal8Bit(value) : QString(),
                     location(QStandardPaths::AppLocalDataLocation));
}

QString Arguments::profileFor(const QStringList &arguments, const QProcessEnvironment &environment)
{
    Application::VersionInformation version;
    nameApplication(version);
    const CLI::Parser parser(Spec::Option::begin(), Spec::Option::end(), arguments, environment);
    return profileOf(parser);
}

QString Arguments::option(const char *name, const char *fallback) const
{
    if (name == nullptr)
        return QString();
    if (const char *value = m_parser.value(name))
        return QString::fromLocal8Bit(value);
    return QString::fromUtf8(fallback != nullptr ? fallback : "");
}

QString Arguments::variable(const char *name, const char *fallback) const
{
    if (name != nullptr) {
        const QString key = QString::fromUtf8(name);
        if (m_variables.contains(key))
            return m_variables.value(key);
    }
    return QString::fromUtf8(fallback != nullptr ? fallback : "");
}

Application::Log::Level::Type Arguments::toLevel(const QString &text)
{
    using Level = Application::Log::Level;
    if (text.isEmpty())
        return Level::Warn;
    // Read as the standard decimal extraction does: leading blanks skipped,
    // the rest after the number ignored, no number gives 0, and a number
    // beyond the range gives the nearest end.
    std::istringstream in(text.toLocal8Bit().toStdString());
    in.imbue(std::locale::classic());
    long long number = 0;
    in >> number;
    switch (number) {
    case 0:
        return Level::Info;
    case 1:
        return Level::Warn;
    case 2:
        return Level::Error;
    case 3:
        return Level::Fatal;
    default:
        return number > 1110 ? Level::Trace : Level::Warn;
    }
}

Application::Log::Level::Type Arguments::logLevel() const
{
    return toLevel(option("log", ""));
}

const Arguments &Arguments::apply(const QCoreApplication &) const
{
    using Application::Log;
    const Log::Level::Type level = logLevel();
    std::shared_ptr<Log> log;
    if (Spec::Option::isCui(m_parser)) {
        // The console log writes to standard error, which it does not own.
        const Log::Sink sink(&std::cerr, [](std::ostream *) {});
        log = std::make_shared<Log>(sink, level);
    } else {
        std::string path = FileSystem::toPath(m_environment.profileLocation);
        FileSystem::Path::append(path, FileSystem::toPath(QCoreApplication::applicationName()));
        path += ".log";
        if (m_parser.isExist("log"))
            log = std::make_shared<Log>(path.c_str(), level);
        else
            log = std::make_shared<Log>(Log::ReleaseOnly(), path.c_str(), level);
    }
    Log::setProcessLog(log);
    if (log->isAvailable())
        Log::installMessageHandler();
    Application::VsfFacade::setLog(Log::processLog());
    return *this;
}

const CLI::Dispatcher &Arguments::batch(const CLI::Dispatcher &dispatcher) const
{
    const QString path = option("batch", "");
    if (path.isEmpty())
        return dispatcher;
    const FileSystem::Path file = FileSystem::toPath(path);
    if (!FileSystem::isFile(file)) {
        // The words every reader gives: a folder, a pipe, a device, none.
        dispatcher.fail("batch", path.toLocal8Bit().toStdString() + ": " + CLI::Report::notAFile(file));
        QMessageLogger("main.cpp", 228, "const CLI::Dispatcher &Main::Arguments::batch(const CLI::Dispatcher &) const")
                .critical()
            << "no file:" << path;
        dispatcher.setStatus(1);
        dispatcher.stop();
        return dispatcher;
    }
    std::ifstream in(file.c_str());
    if (!in) {
        const std::string why = CLI::Report::notAFile(file);
        dispatcher.fail("batch", path.toLocal8Bit().toStdString() + ": " + (why.empty() ? "cannot be read" : why));
        QMessageLogger("main.cpp", 233, "const CLI::Dispatcher &Main::Arguments::batch(const CLI::Dispatcher &) const")
                .critical()
            << "unavailable:" << path;
        dispatcher.setStatus(1);
        dispatcher.stop();
        return dispatcher;
    }
    try {
        dispatcher(in, std::string(file));
    } catch (const std::exception &e) {
        dispatcher.fail("batch", e.what());
    }
    return dispatcher;
}

bool Arguments::hasBatch() const
{
    return !option("batch", "").isEmpty();
}

} // namespace Main

#pragma once
// Reads the program's options (with their environment-variable fall-backs)
// into the start-up record, names the application, sets up the process log
// and runs the start-up batch file. Both start-ups build one right after
// their toolkit application object and keep it until they end.

#include "foundation/core/Environment.h"
#include "foundation/core/Log.h"
#include "foundation/core/VersionInformation.h"
#include "console/Parser.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace CLI {
class Dispatcher;
}

namespace Main {

class Arguments {
public:
    // Reads the application's arguments and the process environment.
    explicit Arguments(const QCoreApplication &application);
    // The same from the given arguments (the first is the program) and
    // environment variables.
    Arguments(const QCoreApplication &application, const QStringList &arguments,
              const QProcessEnvironment &environment);

    // The option's text as given (line, then variable); the fall-back
    // (empty when null) when it has none; the null text for a null name.
    QString option(const char *name, const char *fallback) const;
    // The environment variable's value when it is set; else the fall-back.
    QString variable(const char *name, const char *fallback) const;

    // Makes the process log (standard error in console mode, else
    // "<profile>/<application name>.log") and routes the toolkit's messages
    // and the voice library's to it.
    const Arguments &apply(const QCoreApplication &application) const;
    // Runs the file named by "batch" through the dispatcher. A missing or
    // unreadable file stops the dispatcher with status 1.
    const CLI::Dispatcher &batch(const CLI::Dispatcher &dispatcher) const;
    // Whether a batch file was named.
    bool hasBatch() const;

    const Application::Environment &environment() const { return m_environment; }
    const CLI::Parser &parser() const { return m_parser; }
    const Application::VersionInformation &versionInformation() const { return m_version; }

    // The minimum log level that "log" asks for.
    Application::Log::Level::Type logLevel() const;
    // "" warn; 0 info, 1 warn, 2 error, 3 fatal, above 1110 trace, any other
    // number warn; a text that is no number reads as 0.
    static Application::Log::Level::Type toLevel(const QString &text);

    // The profile folder that the arguments (the first is the program) and
    // the environment name: "profile" (or its variable) made absolute, else
    // the application's local data folder. Names the application as the
    // constructor does, so it can be asked before any application object.
    static QString profileFor(const QStringList &arguments, const QProcessEnvironment &environment);

    // The program-data folder used when "program-data" is not given: the
    // first existing of the desktop's data folders for the application,
    // packaged before the user's (the user's when none exists). Asks the
    // application's names, so it follows nameApplication.
    static QString defaultProgramData();
    // The maker's web domain, the organisation domain of the application.
    static const char *organizationDomain();

private:
    static void nameApplication(Application::VersionInformation &version);
    static QString profileOf(const CLI::Parser &parser);

    QProcessEnvironment m_variables;
    CLI::Parser m_parser;
    Application::Environment m_environment;
    Application::VersionInformation m_version;
};

} // namespace Main

// The program's command line and environment as the start-up reads them:
// the option table parsed over the arguments with the variables' fall-backs,
// the start-up record made from it (profile, program data, user), the log
// level, the console switch, and the profile asked before any application
// object. An input is the arguments, each ended by a zero byte, then one
// more zero byte and the environment's "NAME=value" entries, each ended by
// a zero byte.

#include "FuzzTarget.h"

#include "startup/Arguments.h"
#include "startup/Option.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>

namespace Fuzz {

namespace {

std::string input(const std::vector<std::string> &arguments, const std::vector<std::string> &environment)
{
    std::string out;
    for (const std::string &a : arguments)
        out += a + '\0';
    out += '\0';
    for (const std::string &e : environment)
        out += e + '\0';
    return out;
}

} // namespace

std::vector<Seed> seeds()
{
    return {
        {"console", input({"ombrel", "--no-gui", "--batch", "run.txt", "-p", "Profile"}, {"USER=musician"})},
        {"variables", input({"ombrel"}, {"WOQ_LOG=1111", "WOQ_PROFILE=/tmp/p", "WOQ_PROGRAMDATA=data", "USERNAME=x"})},
        {"values-inline", input({"ombrel", "--log=2", "--profile=a b", "--program-data=", "-no-gui", "--suppress-pitchup"},
                                {})},
        {"odd", input({"", "--", "-", "--profile", "--log", "x", "\xff\xfe", "--unknown=1"}, {"=", "WOQ_LOG", "A=B=C"})},
    };
}

} // namespace Fuzz

namespace {

QCoreApplication *application = nullptr;

QStringList split(const char *first, const char *last)
{
    QStringList out;
    for (const char *at = first; at < last;) {
        const char *end = std::find(at, last, '\0');
        out << QString::fromLocal8Bit(at, int(end - at));
        at = end + 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::quiet();
    application = new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *first = reinterpret_cast<const char *>(data);
    const char *last = first + size;
    // The arguments end at the first empty one (two zero bytes in a row, or
    // a zero byte first).
    const char *argumentsEnd = first;
    while (argumentsEnd < last && *argumentsEnd != '\0') {
        argumentsEnd = std::find(argumentsEnd, last, '\0');
        if (argumentsEnd < last)
            ++argumentsEnd;
    }
    const QStringList arguments = split(first, argumentsEnd);
    QProcessEnvironment environment;
    for (const QString &entry : split(std::min(argumentsEnd + 1, last), last)) {
        const int equals = entry.indexOf(QLatin1Char('='));
        if (equals > 0)
            environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    const Main::Arguments read(*application, arguments, environment);
    QString seen = read.environment().profileLocation + read.environment().preInstalledDataPath +
                   read.environment().userName;
    for (const char *name : {"log", "profile", "p", "program-data", "batch", "no-gui", "suppress-pitchup", "other"})
        seen += read.option(name, "fallback");
    seen += read.variable("WOQ_LOG", nullptr);
    (void)read.logLevel();
    (void)Spec::Option::isCui(arguments);
    (void)Spec::Option::isCui(read.parser());
    // Asked before the record is made, the profile is the record's.
    if (!arguments.isEmpty() && Main::Arguments::profileFor(arguments, environment) !=
                                    read.environment().profileLocation)
        std::abort();
    return 0;
}

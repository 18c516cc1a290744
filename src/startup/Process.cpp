#include "StartUp.h"

#include "foundation/core/Leftovers.h"
#include "foundation/core/LogElapsed.h"
#include "foundation/core/SingleExistence.h"
#include "console/Interruption.h"
#include "console/Parser.h"
#include "Arguments.h"
#include "Option.h"
#include "application/network/NetworkFacade.h"
#include "VoiceLibrarySetup.h"
#include "devices/Devices.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcessEnvironment>
#include <QDebug>
#include <QTextCodec>

#include <cstring>
#include <exception>
#include <memory>

namespace Main {

namespace {

// The argument count lives as long as the process: the toolkit's
// application objects keep a reference to it.
int theArgc = 0;

const char kInstanceKey[] = "Hzbufb Dhlylz Xhdka 9262/59/06";

// The instrument link's threads end before the toolkit's application object
// does (called as that object is destroyed): a search the start-up began may
// still be making its socket, whose events would go to a dying object.
void stopInstrumentLink()
{
    Application::NetworkInstanceReferencer *referencer = Application::NetworkInstanceReferencer::getInstance(nullptr);
    if (referencer->hasFacade())
        referencer->getFacade()->stopLink();
}

// The network facade exists from before the run mode is chosen until just
// before the process ends, outliving the application facade and the
// toolkit's application object; its threads do not outlive the latter.
class InstanceLifeCycle {
public:
    InstanceLifeCycle()
    {
        Application::NetworkInstanceReferencer::getInstance(nullptr)->getFacade();
        qAddPostRoutine(&stopInstrumentLink);
    }
    ~InstanceLifeCycle() { Application::NetworkInstanceReferencer::getInstance(nullptr)->releaseFacade(); }
};

int runModes(int argc, char **argv, const Process &process)
{
    const QString started = QDateTime::currentDateTime().toString(Qt::ISODate);
    arc_LogElapsed elapsed(arc_LogElapsed::format("execution_time", started),
                                 ArcDetail::CheckPoint{"main.cpp", 245, ""});
    // One instance per profile: a second one would hand out the bank
    // numbers the first hands out, and the last to write the library's
    // lists would drop what the other added.
    const QString profile =
        Arguments::profileFor(CLI::Parser::toStringList(argc, argv), QProcessEnvironment::systemEnvironment());
    const auto makeGuard = process.guard != nullptr ? process.guard : &SingleExistence::create;
    const std::shared_ptr<SingleExistence::Interface> guard(
        makeGuard(kInstanceKey, std::strlen(kInstanceKey), profile));
    if (guard && guard->doesAlreadyExist()) {
        QMessageLogger("main.cpp", __LINE__, "int main(int, char **)")
            .critical("Another instance of %s is running on the profile %s: this one ends.",
                      qUtf8Printable(QCoreApplication::applicationName()),
                      qUtf8Printable(QDir::toNativeSeparators(profile)));
        // Nothing ran: the message stands alone.
        elapsed.abort();
        return -1;
    }
    Application::Leftovers::sweep(profile);
    const auto lifeCycle = std::make_shared<InstanceLifeCycle>();
    if (QTextCodec *codec = QTextCodec::codecForName("System"))
        QTextCodec::setCodecForLocale(codec);
    setUpVoiceLibrary();
    Devices::installMakers();
    theArgc = argc;
    const QStringList arguments = CLI::Parser::toStringList(argc, argv);
    return Spec::Option::isCui(arguments) ? process.cui(theArgc, argv) : process.gui(theArgc, argv);
}

} // namespace

int run(int argc, char **argv, const Process &process)
{
    try {
        const int status = runModes(argc, argv, process);
        // A SIGTERM or SIGHUP the console's handlers held while the run
        // ended (after "exit", say) still tells the caller the signal.
        if (CLI::Signals::isHeld() && CLI::Signals::ending() != 0)
            return 128 + CLI::Signals::ending();
        return status;
    } catch (const std::exception &e) {
        QMessageLogger("main.cpp", 259, "int main(int, char **)").critical("%s", e.what());
    } catch (...) {
        QMessageLogger("main.cpp", 263, "int main(int, char **)").critical("unexpected exception");
    }
    return 1;
}

} // namespace Main

#include "StartUp.h"

#include "console/Dispatcher.h"
#include "console/Interruption.h"
#include "Arguments.h"
#include "Interactive.h"
#include "application/facade/Facade.h"

#include <QCoreApplication>

#include <iostream>

namespace Main {

int main_cui(int &argc, char **argv)
{
    // The console's signal handlers hold from here to the process's end.
    CLI::Signals::hold();
    QCoreApplication application(argc, argv);
    const Arguments arguments(application);
    arguments.apply(application);

    Application::Facade facade(arguments.environment(), nullptr);
    const std::string name = Interactive::name(application);
    const CLI::Dispatcher dispatcher(facade, std::cout, name.c_str());
    dispatcher("version");

    facade.initialize();
    facade.requiresTimeInitialize();

    // A batch run tells its caller whether every command of it succeeded:
    // 1 when any printed "failed:" or "unavailable:" (nested batches too).
    arguments.batch(dispatcher);
    const bool batchFailed = arguments.hasBatch() && dispatcher.failures() > 0;
    // At the prompt the program's events run while it waits for a line.
    const int status = dispatcher.isStopped() ? dispatcher.status()
                                              : Interactive::exec(std::cin, std::cout, dispatcher,
                                                                  &Interactive::standardInputEnded,
                                                                  &Interactive::awaitStandardInput);
    // SIGTERM or SIGHUP ended the program as a cancel ends a command (the
    // process entry tells one that comes later still, see Main::run).
    if (const int signal = CLI::Signals::ending())
        return 128 + signal;
    return batchFailed ? 1 : status;
}

} // namespace Main

// Process entry point: the console start-up with "--no-gui", the window
// start-up otherwise (see startup/StartUp.h).
#include "StartUp.h"

#include "Option.h"
#include "console/Interruption.h"
#include "console/Parser.h"

int main(int argc, char **argv)
{
    // The console holds its signals from the process's first moment: a
    // SIGTERM during the start-up's sweep ends the run as one during a
    // command does.
    if (Spec::Option::isCui(CLI::Parser::toStringList(argc, argv)))
        CLI::Signals::hold();
    return Main::run(argc, argv);
}

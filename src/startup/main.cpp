// Process entry point: the console start-up with "--no-gui", the window
// start-up otherwise (see startup/StartUp.h).
#include "StartUp.h"

int main(int argc, char **argv)
{
    return Main::run(argc, argv);
}

// Process entry point: the console start-up with "--no-gui", the window
// start-up otherwise (see main/StartUp.h).
#include "main/StartUp.h"

int main(int argc, char **argv)
{
    return Main::run(argc, argv);
}

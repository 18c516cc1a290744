#pragma once
// The process entry and the two start-ups it chooses between.

class QString;

namespace SingleExistence {
class Interface;
}

namespace Main {

// The window start-up: returns the event loop's status, or -1 when the
// start-up batch stopped the dispatcher.
int main_gui(int &argc, char **argv);
// The console start-up: returns the dispatcher's status.
int main_cui(int &argc, char **argv);

// What the process entry runs; tests replace parts of it.
struct Process {
    int (*gui)(int &, char **) = &main_gui;
    int (*cui)(int &, char **) = &main_cui;
    // Makes the single-instance guard for the key over the profile folder;
    // null: the standard guard.
    SingleExistence::Interface *(*guard)(const char *key, unsigned long length, const QString &profile) = nullptr;
};

// The body of main: times the run, asks the single-instance guard of the
// profile (another instance on it ends the run with -1 and a message), keeps the
// network facade alive, installs the system codec and runs the console
// start-up with "no-gui", else the window start-up. An exception that gets
// here is logged and gives 1.
int run(int argc, char **argv, const Process &process = Process());

} // namespace Main

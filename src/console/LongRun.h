#pragma once
// A long command (an import or an export) as the console runs it: its
// progress messages go to standard error at most once a second, and Ctrl-C,
// SIGTERM or SIGHUP (console/Interruption.h) asks it to stop through the
// command's own progress, which the command looks at as it goes, up to the
// write that makes its work part of the library. The prompt loop may also
// have the end of its input cancel a running command.

#include "application/command/ICommandFacade.h"
#include "console/Commands.h"
#include "console/Formatter.h"
#include "console/Report.h"
#include "foundation/core/Progress.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {

// While it lives, a long command is cancelled as it runs when `ended`
// answers true (the input of the prompt loop has ended); `ended` is asked on
// the thread that runs the command, along with the Ctrl-C flag.
class InputEndCancels {
public:
    explicit InputEndCancels(std::function<bool()> ended);
    ~InputEndCancels();
    InputEndCancels(const InputEndCancels &) = delete;
    InputEndCancels &operator=(const InputEndCancels &) = delete;

private:
    std::function<bool()> m_previous;
};

// Whether the prompt loop's input has ended while a command runs (false
// outside the loop): a send watches it as it watches Ctrl-C.
bool inputHasEnded();

class LongRun : public QObject {
public:
    LongRun(Application::IProgressReceiver &progress, std::string command, std::ostream &err);
    ~LongRun() override;

    // Whether the user asked the command to stop (Ctrl-C, or the end of the
    // prompt loop's input).
    bool cancelled() const;

private:
    void noteInputEnd() const;
    void poll();
    void show(const QString &message);

    Application::IProgressReceiver &m_progress;
    std::string m_command;
    std::ostream &m_err;
    QElapsedTimer m_shown;
    QTimer m_watch;
    struct Saved;
    Saved *m_saved;
};

// Runs a long command with its argument under a LongRun (progress to
// standard error, Ctrl-C cancels); one that cannot run throws
// Commands::Unavailable. `cancelled` tells whether Ctrl-C came.
template <typename Tag, typename A>
bool runLong(Application::ICommandFacade<Tag, A> &command, const A &argument, const char *name, std::ostream &out,
             bool *cancelled = nullptr)
{
    (void)out;
    if (!command.isEnable())
        throw Commands::Unavailable();
    LongRun run(command.progress(), name, std::cerr);
    command(argument);
    if (cancelled)
        *cancelled = run.cancelled();
    return true;
}

} // namespace CLI

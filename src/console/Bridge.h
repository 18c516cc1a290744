#pragma once
// Joins the command table to the data models: the table itself, the parser
// of a command line, the list of names, and run(), through which every
// handler starts a model command or a view and reports a refused one.

#include "application/command/ICommandFacade.h"
#include "console/Commands.h"
#include "console/Formatter.h"
#include "console/Parser.h"
#include "console/Views.h"
#include "foundation/io/WriteFailure.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace CLI {
namespace Bridge {

// What a command prints when it succeeds: a change ("done:<command> …"), a
// view (its lines, nothing for an empty list), or nothing at all (the quit
// commands).
enum class Answer { Change, View, Quiet };

// Any number of positional arguments.
constexpr unsigned char kAnyCount = 255;

// What a command does with the file its usage names: reads it (every such
// command first says why a path is no file it can read: Report::notAFile),
// reads it and names what it brings in after the file or what the file holds
// (as a reader, and every name it makes passes the name makers, which number
// one of a row's, an LSB's or a key's form), writes it, or nothing (a
// command that names no file, or never runs).
enum class File { None, Read, Import, Write };

struct Invoker {
    const char *name;
    const Parser::Descriptor *first; // null when the command has no options
    const Parser::Descriptor *last;
    std::function<void(const Dispatcher &, const Commands::Argument &)> handler;
    // The arguments as the usage line shows them ("<pack> <name>"), the
    // fewest and the most positional arguments, and how success is shown.
    const char *arguments = "";
    unsigned char fewest = 0;
    unsigned char most = 0;
    Answer answer = Answer::Change;
    // What is malformed in the arguments the counts let through (a key that
    // is no number), empty when nothing is; null checks nothing more.
    std::string (*check)(const Parser &parser) = nullptr;
    File file = File::None;
    // What the command needs of the start-up's instrument search.
    Commands::SearchNeed search = Commands::SearchNeed::None;

    // Byte order of the names; a name precedes every longer name it begins.
    bool operator<(const Invoker &other) const;

    // "<name> <arguments>", the usage line's text after "usage: ".
    std::string usage() const;
    // Why the parsed line does not fit the command (a missing, extra or
    // malformed argument, an unknown option), empty when it does.
    std::string misfit(const Parser &parser) const;
};

const Invoker *begin();
const Invoker *end();
// The entry of exactly that name, or null.
const Invoker *find(const char *name);

void help(std::ostream &out, const Invoker *first, const Invoker *last);
// One line saying what the command of that name does, or null for a name
// that is no command.
const char *purpose(const char *name);
// Why the command of that name never runs in this build (its model offers
// no such command), for its "unavailable:" line; null for one that runs.
const char *unavailability(const char *name);
Parser makeParser(const Invoker &invoker, const QStringList &words);

// Runs an available command with its argument; a refused one is not run and
// throws Commands::Unavailable (the dispatcher ends the line with it).
template <typename Tag, typename A>
void run(Application::ICommandFacade<Tag, A> &command, const A &argument, std::ostream &)
{
    if (!command.isEnable())
        throw Commands::Unavailable();
    command(argument);
}

// A failure's text, followed by the system's reason when the disk refused a
// write under `watch`.
inline std::string withReason(const std::string &failure, const Application::IO::WriteFailure::Watch &watch)
{
    return watch.failed() ? failure + ": " + watch.reason() : failure;
}

// As run(); a run that changed less than asked (the command answers false
// afterwards, as when the library could not be written) throws
// Commands::Failure with the reason, followed by the system's when the disk
// refused a write while the command ran.
template <typename Tag, typename A>
void runReporting(Application::ICommandFacade<Tag, A> &command, const A &argument, std::ostream &out,
                  const char *reason)
{
    // The command runs here: a write the disk refused is this watch's.
    const Application::IO::WriteFailure::Watch watch;
    run(command, argument, out);
    if (command.isEnable() && !command)
        throw Commands::Failure(withReason(reason, watch));
}

template <typename Tag>
void run(Application::ICommandFacade<Tag, void> &command, std::ostream &)
{
    if (!command.isEnable())
        throw Commands::Unavailable();
    command();
}

// A view: runs it, then throws what its body threw (an input error, a
// failure). A null view is a command this console cannot run.
template <typename Tag>
void run(const std::shared_ptr<Application::ICommandFacade<Tag, void>> &view, std::ostream &out)
{
    if (!view)
        throw Commands::Unavailable();
    run(*view, out);
    if (const auto *own = dynamic_cast<const Commands::ViewFacade<Tag> *>(view.get()))
        if (const std::exception_ptr failure = own->takeFailure())
            std::rethrow_exception(failure);
}

// Tells the dispatcher what the running command changed, for its final
// "done:<command> <change>" line.
void changed(std::ostream &out, const std::string &change);

} // namespace Bridge
} // namespace CLI

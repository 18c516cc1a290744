#pragma once
// Joins the command table to the data models: the table itself, the parser
// of a command line, the list of names, and run(), through which every
// handler starts a model command or a view and reports a refused one.

#include "application/command/ICommandFacade.h"
#include "console/Commands.h"
#include "console/Formatter.h"
#include "console/Parser.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <typeinfo>

namespace CLI {
namespace Bridge {

struct Invoker {
    const char *name;
    const Parser::Descriptor *first; // null when the command has no options
    const Parser::Descriptor *last;
    std::function<void(const Dispatcher &, const Commands::Argument &)> handler;

    // Byte order of the names; a name precedes every longer name it begins.
    bool operator<(const Invoker &other) const;
};

const Invoker *begin();
const Invoker *end();
// The entry of exactly that name, or null.
const Invoker *find(const char *name);

void help(std::ostream &out, const Invoker *first, const Invoker *last);
Parser makeParser(const Invoker &invoker, const QStringList &words);

// Runs an available command with its argument; a refused one prints
// "unavailable:" and its name and is not run.
template <typename Tag, typename A>
void run(Application::ICommandFacade<Tag, A> &command, const A &argument, std::ostream &out)
{
    if (command.isEnable())
        command(argument);
    else
        Formatter{out}("unavailable", command.objectName(), ":");
}

// As run(); a run that changed less than asked (the command answers false
// afterwards, as when the library could not be written) prints "failed:" and
// the command's name.
template <typename Tag, typename A>
void runReporting(Application::ICommandFacade<Tag, A> &command, const A &argument, std::ostream &out)
{
    run(command, argument, out);
    if (command.isEnable() && !command)
        Formatter{out}("failed", command.objectName(), ":");
}

template <typename Tag>
void run(Application::ICommandFacade<Tag, void> &command, std::ostream &out)
{
    if (command.isEnable())
        command();
    else
        Formatter{out}("unavailable", command.objectName(), ":");
}

// A view: a null one prints "no-command=" and the view type's name.
template <typename Tag>
void run(const std::shared_ptr<Application::ICommandFacade<Tag, void>> &view, std::ostream &out)
{
    if (!view) {
        Formatter{out}("no-command", QString::fromLatin1(typeid(Tag).name()), "=");
        return;
    }
    run(*view, out);
}

} // namespace Bridge
} // namespace CLI

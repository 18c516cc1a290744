#pragma once
// The program's option table: six options with their environment-variable
// fall-backs. It is also the parameter table of the console's
// "app-environment" command.

#include "console/Parser.h"

#include <QStringList>

namespace Spec {
namespace Option {

// "log" (WOQ_LOG), "profile"/"p" (WOQ_PROFILE), "program-data"
// (WOQ_PROGRAMDATA), "batch" take a value; "no-gui" and "suppress-pitchup"
// are switches.
const CLI::Parser::Descriptor *begin();
const CLI::Parser::Descriptor *end();

// Whether the raw argument list holds the switch "no-gui" ("--no-gui" or
// "-no-gui" exactly); the environment plays no part.
bool isCui(const QStringList &arguments);
bool isCui(const CLI::Parser &parser);

} // namespace Option
} // namespace Spec

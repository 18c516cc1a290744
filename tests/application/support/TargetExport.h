#pragma once
// Writes the target's installation file through its export command and
// answers the command's result.

#include "application/target/InstallTarget.h"

#include <QString>

namespace ApplicationTest {

inline Application::InstallTarget::Command::ExportPack::ResultType
exportPack(Application::InstallTarget &target, const QString &path, bool quick, bool keep, bool optimum)
{
    using Export = Application::InstallTarget::Command::ExportPack;
    auto &command = target.command<Export>();
    Export::ArgumentType argument;
    argument.path = path;
    argument.quick = quick;
    argument.keep = keep;
    argument.optimum = optimum;
    command(argument);
    return command.result();
}

} // namespace ApplicationTest

#pragma once
// Writes the target's installation file through its export command and
// answers the command's result. A refused call leaves the command's last
// result in place, so a command that is not available is a failure here
// and answers the default result, never what an earlier export gave.

#include "application/target/InstallTarget.h"

#include <QString>

#include <gtest/gtest.h>

namespace ApplicationTest {

inline Application::InstallTarget::Command::ExportPack::ResultType
exportPack(Application::InstallTarget &target, const QString &path, bool quick, bool keep, bool optimum)
{
    using Export = Application::InstallTarget::Command::ExportPack;
    auto &command = target.command<Export>();
    if (!command.isEnable()) {
        ADD_FAILURE() << "the export is not available (the target reports it compiles)";
        return Export::ResultType();
    }
    Export::ArgumentType argument;
    argument.path = path;
    argument.quick = quick;
    argument.keep = keep;
    argument.optimum = optimum;
    command(argument);
    return command.result();
}

} // namespace ApplicationTest

#pragma once
// Stand-in (see README.md here) for what the console needs of the selected
// install target beyond what the application layer has today: the commands
// that come with the install targets, the target's instrument and its display
// parameters.
//
// Exporting the installation file and saving the target have no body yet, so
// they are never available and the console answers "unavailable:" with their
// names; sending a pack does nothing, as it does in the real target. The
// display parameters carry their names and no text.

#include "Application/Command/CommandFacade.h"
#include "Application/Core/IParameterFacade.h"

#include <QString>

#include <cstdint>
#include <string>

namespace Application {
class InstallTarget;
}

namespace CLI {
namespace StandIns {

struct TargetCommand {
    struct ExportPack {
        struct ArgumentType {
            QString path;
            bool first = false;
            bool second = false;
        };
    };
    struct Save {
        using ArgumentType = void;
    };
    struct SendPack {
        using ArgumentType = void;
    };
};

// The command object of one tag, made once for the process.
template <typename Tag>
Application::ICommandFacade<Tag> &targetCommand();

// The instrument of the selected target: its instrument ID, empty without
// a target.
std::string instrument(const Application::InstallTarget &target);
// The display parameter of one kind: 0 "Target Name", 1 "Wave Size",
// 4 "Wave Capacity"; the empty parameter for the others.
Application::IParameterFacade &targetParameter(int kind);

} // namespace StandIns
} // namespace CLI

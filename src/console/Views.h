#pragma once
// The read-only console commands. Each view is a command object of the
// application's command framework (always available, no argument) whose body
// writes what a model holds to the command's output stream; make() builds it
// for one view tag over the command argument, and the handler runs it at
// once through Bridge::run.

#include "application/command/CommandFacade.h"
#include "foundation/core/IParameterFacade.h"
#include "console/Commands.h"

#include <exception>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace CLI {
namespace Commands {

#define OMBREL_VIEW_TAG(Name)                                                                                        \
    struct Name {                                                                                                    \
        using ArgumentType = void;                                                                                   \
    }
OMBREL_VIEW_TAG(AppClipboard);
OMBREL_VIEW_TAG(AppEnvironment);
OMBREL_VIEW_TAG(AppVersion);
OMBREL_VIEW_TAG(DeviceQuery);
OMBREL_VIEW_TAG(DeviceSize);
OMBREL_VIEW_TAG(DeviceView);
OMBREL_VIEW_TAG(PackQuery);
OMBREL_VIEW_TAG(PackSize);
OMBREL_VIEW_TAG(PackView);
OMBREL_VIEW_TAG(RootQuery);
OMBREL_VIEW_TAG(RootSize);
OMBREL_VIEW_TAG(RootView);
OMBREL_VIEW_TAG(TargetQuery);
OMBREL_VIEW_TAG(TargetView);
OMBREL_VIEW_TAG(VoiceQuery);
OMBREL_VIEW_TAG(VoiceView);
OMBREL_VIEW_TAG(VoiceInput);
OMBREL_VIEW_TAG(VoiceOutput);
OMBREL_VIEW_TAG(WaveView);
#undef OMBREL_VIEW_TAG

template <typename Tag>
using View = std::shared_ptr<Application::ICommandFacade<Tag, void>>;

// A view's command object. The command framework keeps what a body throws
// from its caller (it logs it); a view keeps it instead, so that the handler
// can end the command line with it (Bridge::run rethrows it).
template <typename Tag>
class ViewFacade : public Application::CommandFacade<Tag, void> {
public:
    ViewFacade(typename Application::CommandFacade<Tag, void>::Body body, std::shared_ptr<std::exception_ptr> failure)
        : Application::CommandFacade<Tag, void>(std::move(body), Application::StatusableAssigned()),
          m_failure(std::move(failure))
    {
    }

    // What the last run threw, then nothing.
    std::exception_ptr takeFailure() const
    {
        std::exception_ptr failure = *m_failure;
        *m_failure = nullptr;
        return failure;
    }

private:
    std::shared_ptr<std::exception_ptr> m_failure;
};

// A view object around one body, or two bodies run one after the other;
// named after the words of the tag's name. A body takes nothing and returns
// nothing; what it throws is kept for the handler.
template <typename Tag, typename Body>
View<Tag> makeFacade(Body body)
{
    auto failure = std::make_shared<std::exception_ptr>();
    auto command = std::make_shared<ViewFacade<Tag>>(
        Application::makeBody<Tag>([body, failure](Application::CommandContext<Tag> &) mutable {
            try {
                body();
            } catch (...) {
                *failure = std::current_exception();
            }
        }),
        failure);
    command->setObjectName(Application::readableName(typeid(Tag)));
    return command;
}

template <typename Tag, typename First, typename Second>
View<Tag> makeFacade(First first, Second second)
{
    return makeFacade<Tag>([first, second]() mutable {
        first();
        second();
    });
}

// Builds the view of the tag over the argument; never null. The voice view's
// maker reads the options first and throws their input errors.
template <typename Tag>
View<Tag> make(Tag, const Argument &argument);

template <>
View<AppClipboard> make(AppClipboard, const Argument &argument);
template <>
View<AppEnvironment> make(AppEnvironment, const Argument &argument);
template <>
View<AppVersion> make(AppVersion, const Argument &argument);
template <>
View<DeviceQuery> make(DeviceQuery, const Argument &argument);
template <>
View<DeviceSize> make(DeviceSize, const Argument &argument);
template <>
View<DeviceView> make(DeviceView, const Argument &argument);
template <>
View<PackQuery> make(PackQuery, const Argument &argument);
template <>
View<PackSize> make(PackSize, const Argument &argument);
template <>
View<PackView> make(PackView, const Argument &argument);
template <>
View<RootQuery> make(RootQuery, const Argument &argument);
template <>
View<RootSize> make(RootSize, const Argument &argument);
template <>
View<RootView> make(RootView, const Argument &argument);
template <>
View<TargetQuery> make(TargetQuery, const Argument &argument);
template <>
View<TargetView> make(TargetView, const Argument &argument);
template <>
View<VoiceQuery> make(VoiceQuery, const Argument &argument);
template <>
View<VoiceView> make(VoiceView, const Argument &argument);
template <>
View<VoiceInput> make(VoiceInput, const Argument &argument);
template <>
View<VoiceOutput> make(VoiceOutput, const Argument &argument);
template <>
View<WaveView> make(WaveView, const Argument &argument);

// One line: the parameter's printable name, "=" and its printable text.
void viewParameter(std::ostream &out, const Application::IParameterFacade &parameter);
// One row per device: "*" for the one in use else "-", the index, the name.
void viewDevices(std::ostream &out, const std::vector<std::string> &names, const std::string &current);

} // namespace Commands
} // namespace CLI

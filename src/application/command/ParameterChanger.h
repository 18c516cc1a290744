#pragma once
// A change of up to four parameters as a command that commits it: making the
// command records their values; running it commits; dropping it without a run
// gives every parameter its recorded value back.

#include "CommandFacade.h"
#include "foundation/core/IParameterFacade.h"

#include <memory>
#include <string>
#include <vector>

namespace Application {

class ParameterChanger {
public:
    struct Command {
        using ArgumentType = void;
    };

    // A new command on every call; the parameters must outlive it.
    static std::shared_ptr<ICommandFacade<Command>> command(IParameterFacade &a);
    static std::shared_ptr<ICommandFacade<Command>> command(IParameterFacade &a, IParameterFacade &b);
    static std::shared_ptr<ICommandFacade<Command>> command(IParameterFacade &a, IParameterFacade &b,
                                                            IParameterFacade &c);
    static std::shared_ptr<ICommandFacade<Command>> command(IParameterFacade &a, IParameterFacade &b,
                                                            IParameterFacade &c, IParameterFacade &d);
};

class ParameterChangeCommand {
public:
    struct Holder {
        IParameterFacade &parameter;
        int value;
    };

    // Restores the recorded values when the last owner lets go without a
    // commit.
    class Capturer {
    public:
        explicit Capturer(std::size_t count) { holders.reserve(count); }
        ~Capturer();
        Capturer(const Capturer &) = delete;
        Capturer &operator=(const Capturer &) = delete;

        std::vector<Holder> holders;
        bool committed = false;
    };

    explicit ParameterChangeCommand(std::shared_ptr<Capturer> capturer) : m_capturer(std::move(capturer)) {}

    void operator()(CommandContext<ParameterChanger::Command> &context) const;

    // "Changing <first name>", and " / and <n-1> parameters" for more than one.
    static std::string name(const ParameterChangeCommand &body);
    static std::shared_ptr<ICommandFacade<ParameterChanger::Command>> makeFacade(const ParameterChangeCommand &body);

private:
    std::shared_ptr<Capturer> m_capturer;
};

} // namespace Application

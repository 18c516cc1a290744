// Running a command or a view through the bridge: an available command runs
// silently whatever its result, a refused one prints one line and does not
// run, a missing view names its type.
#include "console/Bridge.h"
#include "console/Views.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Count {
    using ArgumentType = int;
    static bool succeeded(bool) { return false; } // every result counts as failed
};

struct Refused {
    using ArgumentType = void;
};

} // namespace

TEST(ConsoleBridge, AvailableCommandsRunAndRefusedOnesPrintOneLine)
{
    int runs = 0;
    Application::CommandSlots commands;
    auto &count = commands.get<Count>([&runs] {
        return Application::makeBody<Count>([&runs](Application::CommandContext<Count> &context) {
            runs += context.argument;
            return false;
        });
    });
    std::ostringstream out;
    CLI::Bridge::run(count, 2, out);
    CLI::Bridge::run(count, 3, out); // a failed earlier result does not make it unavailable
    EXPECT_EQ(runs, 5);
    EXPECT_EQ(out.str(), "");

    auto &refused = commands.get<Refused>([] { return Application::CommandFacade<Refused>::Body(); });
    CLI::Bridge::run(refused, out);
    EXPECT_EQ(out.str(), "unavailable:" + refused.objectName().toStdString() + "\n");
    EXPECT_EQ(refused.objectName().toStdString(), typeid(Refused).name());
}

TEST(ConsoleBridge, ViewsPrintThemselvesAndAMissingOneIsNamed)
{
    std::ostringstream out;
    CLI::Bridge::run(CLI::Commands::makeFacade<CLI::Commands::WaveView>([&out] { out << "first\n"; },
                                                                        [&out] { out << "second\n"; }),
                     out);
    EXPECT_EQ(out.str(), "first\nsecond\n");

    out.str(std::string());
    CLI::Bridge::run(CLI::Commands::View<CLI::Commands::VoiceInput>(), out);
    EXPECT_EQ(out.str(), std::string("no-command=") + typeid(CLI::Commands::VoiceInput).name() + "\n");

    // A view body that throws is stopped by the command's guard: lines
    // already written stay, nothing more is printed.
    out.str(std::string());
    CLI::Bridge::run(CLI::Commands::makeFacade<CLI::Commands::PackView>([&out] {
                         out << "kept\n";
                         throw std::runtime_error("stop");
                     }),
                     out);
    EXPECT_EQ(out.str(), "kept\n");
}

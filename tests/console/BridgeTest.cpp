// Running a command or a view through the bridge: an available command runs
// silently whatever its result, a refused one prints one line and does not
// run, a missing view names its type.
#include "console/Bridge.h"
#include "console/Views.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <typeinfo>

namespace {

struct Count {
    using ArgumentType = int;
    static bool succeeded(bool) { return false; } // every result counts as failed
};

struct Refused {
    using ArgumentType = void;
};

} // namespace

TEST(ConsoleBridge, AvailableCommandsRunAndRefusedOnesThrowWithoutRunning)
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
    EXPECT_THROW(CLI::Bridge::runReporting(count, 1, out, "the count could not be kept"), CLI::Commands::Failure);
    EXPECT_EQ(runs, 6);
    EXPECT_EQ(out.str(), "") << "the bridge prints nothing: the dispatcher ends the line";

    auto &refused = commands.get<Refused>([] { return Application::CommandFacade<Refused>::Body(); });
    EXPECT_THROW(CLI::Bridge::run(refused, out), CLI::Commands::Unavailable);
    EXPECT_EQ(out.str(), "");
    // The command's name in the log is words, never a C++ type name.
    EXPECT_EQ(refused.objectName().toStdString(), "refused");
    EXPECT_EQ(count.objectName().toStdString(), "count");
}

TEST(ConsoleBridge, CommandNamesAreTheWordsOfTheirTags)
{
    struct Case {
        const std::type_info &tag;
        const char *name;
    } cases[] = {
        {typeid(CLI::Commands::PackView), "pack view"},
        {typeid(CLI::Commands::VoiceInput), "voice input"},
        {typeid(Application::CommandSlots), "command slots"},
        {typeid(std::runtime_error), "runtime error"},
        {typeid(int), "int"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Application::readableName(c.tag).toStdString(), c.name);
}

TEST(ConsoleBridge, ViewsPrintThemselvesAndHandOnWhatTheyThrow)
{
    std::ostringstream out;
    CLI::Bridge::run(CLI::Commands::makeFacade<CLI::Commands::WaveView>([&out] { out << "first\n"; },
                                                                        [&out] { out << "second\n"; }),
                     out);
    EXPECT_EQ(out.str(), "first\nsecond\n");

    out.str(std::string());
    EXPECT_THROW(CLI::Bridge::run(CLI::Commands::View<CLI::Commands::VoiceInput>(), out), CLI::Commands::Unavailable);
    EXPECT_EQ(out.str(), "");

    // A view body that throws stops; the lines already written stay, and the
    // handler gets what it threw, once.
    const CLI::Commands::View<CLI::Commands::PackView> view = CLI::Commands::makeFacade<CLI::Commands::PackView>([&out] {
        out << "kept\n";
        throw CLI::Commands::Failure("stop");
    });
    try {
        CLI::Bridge::run(view, out);
        ADD_FAILURE() << "the view's failure was lost";
    } catch (const CLI::Commands::Failure &e) {
        EXPECT_STREQ(e.what(), "stop");
    }
    EXPECT_EQ(out.str(), "kept\n");
    EXPECT_EQ(view->objectName().toStdString(), "pack view");
}

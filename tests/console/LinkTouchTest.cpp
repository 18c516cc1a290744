// Choosing a whole pack for installation ("root-touch-pack") acts on the open
// target: with none open there is nothing to choose for, and the command
// fails saying so, naming the pack, and changes nothing; with a target open
// it chooses the pack's items and a second touch unchooses them.
// "pack-touch-item" beside it refuses an item with no target open.
#include "ConsoleFixture.h"
#include "application/support/ProgramWiring.h"

#include <string>
#include <vector>

namespace {

class LinkTouch : public ConsoleTest::Console {
protected:
    ApplicationTest::ProgramWiring wiring;

    LinkTouch()
    {
        instruments({{"ARV-0001", "Arvena"}});
        EXPECT_EQ(run("device-open").rfind("done:", 0), 0u);
        facade.data.source.target->insert("", Database::Tag("ARV-0001", "", "", ""));
        for (const char *line : {"root-new-pack Demo", "pack-open Demo", "pack-create-voice Piano",
                                 "pack-create-voice Organ"}) {
            const std::string printed = run(line);
            EXPECT_EQ(printed.rfind("done:", 0), 0u) << line << ": " << printed;
        }
    }

    // The "selected" field of the pack's row.
    std::string selected(const char *pack)
    {
        for (const std::string &line : lines((std::string("root-query ") + pack).c_str()))
            if (line.rfind("selected=", 0) == 0)
                return line.substr(9);
        return std::string();
    }

    std::uint64_t failures() const { return dispatcher.failures(); }
};

} // namespace

TEST_F(LinkTouch, WithNoTargetOpenTheTouchFailsAndChangesNothing)
{
    ASSERT_EQ(selected("Demo"), "0");
    const std::uint64_t before = failures();
    EXPECT_EQ(run("root-touch-pack Demo"), "failed:root-touch-pack Demo: no target is open\n");
    EXPECT_EQ(failures(), before + 1) << "counted as a failure, so a batch run ends with status 1";
    EXPECT_EQ(selected("Demo"), "0");
    EXPECT_EQ(run("pack-touch-item Piano"), "failed:pack-touch-item Piano: no target is open\n");
    EXPECT_EQ(failures(), before + 2);

    // A target closed again is no target either.
    ASSERT_EQ(run("target-open ARV-0001").rfind("done:", 0), 0u);
    ASSERT_EQ(run("target-close").rfind("done:", 0), 0u);
    EXPECT_EQ(run("root-touch-pack Demo"), "failed:root-touch-pack Demo: no target is open\n");
}

TEST_F(LinkTouch, WithATargetOpenTheTouchChoosesThePackAndASecondUnchoosesIt)
{
    ASSERT_EQ(run("target-open ARV-0001").rfind("done:", 0), 0u);
    const std::uint64_t before = failures();
    EXPECT_EQ(run("root-touch-pack Demo"), "done:root-touch-pack Demo 2/2\n");
    EXPECT_EQ(selected("Demo"), "2");
    EXPECT_EQ(run("root-touch-pack Demo"), "done:root-touch-pack Demo 0/2\n");
    EXPECT_EQ(selected("Demo"), "0");
    EXPECT_EQ(failures(), before);
}

// Deleting the pack that is open leaves no pack open: its items are listed
// no more, and the pack commands say no pack is open, as after pack-close,
// rather than acting on a pack the library no longer holds. Deleting
// another pack leaves the open one as it was.
#include "application/support/ProgramWiring.h"

#include "ConsoleFixture.h"

#include <string>

using ConsoleTest::Console;

namespace {

class DeletedOpenPack : public Console {
protected:
    DeletedOpenPack()
    {
        for (const char *line : {"root-new-pack Demo", "root-new-pack Other", "pack-open Demo", "pack-create-voice Piano"})
            EXPECT_EQ(run(line).rfind("done:", 0), 0u) << line;
    }

    ApplicationTest::ProgramWiring wiring;
};

TEST_F(DeletedOpenPack, DeletingTheOpenPackClosesIt)
{
    const std::string items = run("pack-view");
    ASSERT_NE(items, "");
    EXPECT_EQ(run("root-delete-pack Other"), "done:root-delete-pack Other\n");
    EXPECT_EQ(run("pack-view"), items) << "another pack's deletion leaves the open one";

    EXPECT_EQ(run("root-delete-pack Demo"), "done:root-delete-pack Demo\n");
    EXPECT_EQ(run("pack-view"), "");
    EXPECT_EQ(run("pack-size"), "0\n");
    for (const char *line : {"pack-create-voice Lead", "pack-re-open", "pack-close", "voice-open Piano",
                             "pack-touch-item Piano"}) {
        const std::string command = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_EQ(run(line), "failed:" + command + " no pack is open\n") << line;
    }
    EXPECT_EQ(run("root-view"), "");
}

} // namespace

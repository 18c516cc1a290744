// A voice whose item left its pack while it was open (deleted, moved to
// another pack by a cut and a paste, or its pack deleted) is saved nowhere:
// the voice closed with its item, so voice-save fails as with no voice open,
// and nothing comes back into the pack or the library.
#include "application/support/ProgramWiring.h"

#include "ConsoleFixture.h"

#include <string>
#include <vector>

using ConsoleTest::Console;

namespace {

class SavedVoiceGone : public Console {
protected:
    ApplicationTest::ProgramWiring wiring;
};

TEST_F(SavedVoiceGone, AVoiceWhoseItemLeftItsPackIsNotSaved)
{
    const char *const reason = "failed:voice-save no voice is open\n";
    const std::vector<std::vector<const char *>> removals = {
        {"pack-delete-item Lead"},
        {"pack-cut Lead", "root-new-pack Other", "pack-open Other", "pack-paste"},
        {"root-delete-pack Demo"},
    };
    for (const std::vector<const char *> &removal : removals) {
        for (const char *line : {"root-new-pack Demo", "pack-open Demo", "pack-create-voice Keep", "pack-create-voice Lead",
                                 "voice-open Lead", "voice-parameter Volume 5"})
            ASSERT_EQ(run(line).find("failed:"), std::string::npos) << line;
        for (const char *line : removal)
            ASSERT_EQ(run(line).rfind("done:", 0), 0u) << line;
        const std::string library = run("root-view");
        const std::string items = run("pack-view");
        EXPECT_EQ(run("voice-save"), reason) << removal.front();
        EXPECT_EQ(run("root-view"), library) << removal.front();
        EXPECT_EQ(run("pack-view"), items) << removal.front();
        run("voice-close");
        run("pack-close");
        for (const char *pack : {"Demo", "Other"})
            run((std::string("root-delete-pack ") + pack).c_str());
        ASSERT_EQ(run("root-size"), "0\n");
    }
    // A voice whose item is still there is saved.
    for (const char *line : {"root-new-pack Demo", "pack-open Demo", "pack-create-voice Lead", "voice-open Lead"})
        ASSERT_EQ(run(line).rfind("done:", 0), 0u) << line;
    EXPECT_EQ(run("voice-save"), "done:voice-save\n");
}

} // namespace

// A name no file of the library can carry (".", "..", dots alone, one of the
// store's own file names) is refused with the reason that says so, by every
// command that names or renames a pack, an item of a pack or a user wave,
// and changes nothing:
// "no pack can be named ..." rather than a rename that merely "could not"
// happen.
#include "application/support/ProgramWiring.h"
#include "wave-tools/WaveCodec.h"

#include "ConsoleFixture.h"
#include "Wav.h"

#include <string>

using ConsoleTest::Console;

namespace {

class UnnameableNames : public Console {
protected:
    UnnameableNames()
    {
        WaveTools::installWaveCodec();
        instruments({{"ARV-0001", "Arvena"}});
        const std::string wav = file("Kick.wav", ConsoleTest::makeWav(500)).toStdString();
        for (const std::string &line : {std::string("device-open"), std::string("root-new-pack Demo"),
                                        std::string("pack-open Demo"), std::string("pack-create-voice Piano"),
                                        std::string("wave-open ARV-0001"), "wave-import-wave " + wav})
            EXPECT_EQ(run(line.c_str()).rfind("done:", 0), 0u) << line;
    }

    std::string state() { return run("root-view") + run("pack-view") + run("wave-view"); }

    ApplicationTest::ProgramWiring wiring;
};

TEST_F(UnnameableNames, ANameNoFileCanCarryIsRefusedSayingSo)
{
    const std::string before = state();
    for (const char *name : {".", "..", "...", ".index", ".Catalog"}) {
        struct Case {
            std::string line;
            std::string refusal;
        } cases[] = {
            {std::string("root-new-pack ") + name, std::string("failed:root-new-pack no pack can be named \"") + name + "\"\n"},
            {std::string("root-edit-pack-name Demo ") + name,
             std::string("failed:root-edit-pack-name no pack can be named \"") + name + "\"\n"},
            {std::string("pack-create-voice ") + name,
             std::string("failed:pack-create-voice no item can be named \"") + name + "\"\n"},
            {std::string("pack-create-drum ") + name,
             std::string("failed:pack-create-drum no item can be named \"") + name + "\"\n"},
            {std::string("pack-edit-item-name Piano ") + name,
             std::string("failed:pack-edit-item-name no item can be named \"") + name + "\"\n"},
            {std::string("wave-rename-wave Kick ") + name,
             std::string("failed:wave-rename-wave no wave can be named \"") + name + "\"\n"},
        };
        for (const Case &c : cases) {
            EXPECT_EQ(run(c.line.c_str()), c.refusal) << c.line;
            EXPECT_EQ(state(), before) << c.line << " changed the library";
        }
    }
}

} // namespace

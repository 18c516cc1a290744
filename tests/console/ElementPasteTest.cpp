// The element clipboard from the console, on voices the console made: a
// paste ends in "done:" naming every element that received an entry (and
// the cut elements it emptied), or in one "failed:" line with the reason,
// counted as a failure and with the voice as it was: an empty clipboard,
// and a clipboard whose entries would not all find an element from the one
// named on. Copy and cut name the elements they put on the clipboard, all
// of them or none: an empty slot of a drum kit has nothing to put there.
#include "application/support/ProgramWiring.h"

#include "ConsoleFixture.h"

#include <string>
#include <vector>

using ConsoleTest::Console;

namespace {

class ElementPaste : public Console {
protected:
    ElementPaste()
    {
        // Elements 0 and 1 of the normal voice are told apart by their
        // volumes; the kit's by theirs.
        for (const char *line : {"root-new-pack Demo", "pack-open Demo", "pack-create-voice Lead",
                                 "pack-create-drum Kit 3", "voice-open Lead", "voice-parameter -e #0 Volume 7",
                                 "voice-parameter -e #1 Volume 9"})
            EXPECT_NE(run(line).rfind("failed:", 0), 0u) << line;
    }

    std::string volume(int element)
    {
        return run(("voice-parameter -e #" + std::to_string(element) + " Volume").c_str());
    }

    // Runs the lines; the last must end in `final`, counted as a failure
    // when it is one.
    void expectFinal(const std::vector<std::string> &steps, const std::string &final)
    {
        for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
            const std::uint64_t before = dispatcher.failures();
            run(steps[i].c_str());
            ASSERT_EQ(dispatcher.failures(), before) << steps[i] << " failed";
        }
        const std::uint64_t failures = dispatcher.failures();
        const std::vector<std::string> printed = lines(steps.back().c_str());
        ASSERT_FALSE(printed.empty()) << steps.back();
        EXPECT_EQ(printed.back(), final) << steps.back();
        EXPECT_EQ(dispatcher.failures(), failures + (final.rfind("failed:", 0) == 0 ? 1 : 0)) << steps.back();
    }

    ApplicationTest::ProgramWiring wiring;
};

TEST_F(ElementPaste, APasteNamesTheElementsItFilled)
{
    expectFinal({"voice-copy-element #0", "voice-paste-element #3"}, "done:voice-paste-element #3");
    EXPECT_EQ(volume(3), "Volume=7\n");
    // A copy stays on the clipboard and pastes again.
    expectFinal({"voice-paste-element #5"}, "done:voice-paste-element #5");
    EXPECT_EQ(volume(5), "Volume=7\n");

    expectFinal({"voice-copy-element #0 #1", "voice-paste-element #6"}, "done:voice-paste-element #6 #7");
    EXPECT_EQ(volume(6), "Volume=7\n");
    EXPECT_EQ(volume(7), "Volume=9\n");

    // A cut moves: its element is emptied and its entry leaves.
    expectFinal({"voice-cut-element #1", "voice-paste-element #4"}, "done:voice-paste-element #4 (moved from #1)");
    EXPECT_EQ(volume(4), "Volume=9\n");
    EXPECT_NE(volume(1), "Volume=9\n");
    expectFinal({"voice-paste-element #2"}, "failed:voice-paste-element nothing was pasted (the element clipboard is empty)");

    // A cut pasted onto itself stays where it was.
    expectFinal({"voice-cut-element #0", "voice-paste-element #0"}, "done:voice-paste-element #0");
    EXPECT_EQ(volume(0), "Volume=7\n");
}

TEST_F(ElementPaste, APasteThatCannotPlaceEveryEntryIsRefusedWhole)
{
    struct Case {
        std::vector<std::string> earlier;
        std::string line;
        std::string final;
    } cases[] = {
        {{"voice-copy-element #0 #1"}, "voice-paste-element #7",
         "failed:voice-paste-element the element clipboard holds 2 elements; from #7 the voice has room for 1"},
        {{"voice-copy-element #0 #1 #0"}, "voice-paste-element #6",
         "failed:voice-paste-element the element clipboard holds 3 elements; from #6 the voice has room for 2"},
        {{"voice-cut-element #0 #1"}, "voice-paste-element #7",
         "failed:voice-paste-element the element clipboard holds 2 elements; from #7 the voice has room for 1"},
        // Closing the voice takes its entries off the clipboard.
        {{"voice-copy-element #0", "voice-close", "voice-open Lead"}, "voice-paste-element #0",
         "failed:voice-paste-element nothing was pasted (the element clipboard is empty)"},
        {{"voice-copy-element #0"}, "voice-paste-element #8", "failed:voice-paste-element invalid element#"},
        {{"voice-copy-element #0"}, "voice-paste-element #99999999999999999999999",
         "failed:voice-paste-element invalid element#"},
    };
    for (const Case &c : cases) {
        for (const std::string &line : c.earlier)
            ASSERT_EQ(run(line.c_str()).rfind("done:", 0), 0u) << line;
        const std::string before = run("voice-view -a");
        const std::string clipboard = run("app-clipboard");
        expectFinal({c.line}, c.final);
        EXPECT_TRUE(run("voice-view -a") == before) << c.line << " changed the voice";
        EXPECT_EQ(run("app-clipboard"), clipboard) << c.line << " changed the clipboard";
    }
}

// A drum kit has an element slot for every key: a paste fills slots up to
// the last key and no further.
TEST_F(ElementPaste, AKitTakesPastesUpToItsLastKey)
{
    ASSERT_EQ(run("voice-close"), "done:voice-close\n");
    ASSERT_EQ(run("voice-open Kit"), "done:voice-open Kit\n");
    expectFinal({"voice-copy-element #0", "voice-paste-element #127"}, "done:voice-paste-element #127");
    const std::string before = run("voice-view -a");
    expectFinal({"voice-copy-element #0 #1", "voice-paste-element #127"},
                "failed:voice-paste-element the element clipboard holds 2 elements; from #127 the voice has room for 1");
    EXPECT_TRUE(run("voice-view -a") == before) << "the refused paste changed the kit";
    expectFinal({"voice-paste-element #126"}, "done:voice-paste-element #126 #127");
}

// A kit's keys without an element of their own are empty slots: copying,
// cutting or deleting one, alone or beside an element, fails and leaves the
// kit and the clipboard as they were (a delete would make a bare element
// there). The kit of three lies on C#-1 to D#-1 (#13 to #15), the first of
// its 79 drum keys; its other keys to G5 (#91) hold no wave.
TEST_F(ElementPaste, CopyCutAndDeleteTakeElementsNotEmptySlots)
{
    ASSERT_EQ(run("voice-close"), "done:voice-close\n");
    ASSERT_EQ(run("voice-open Kit"), "done:voice-open Kit\n");
    expectFinal({"voice-copy-element #13 #15"}, "done:voice-copy-element #13 #15");
    const std::string clipboard = run("app-clipboard");
    ASSERT_NE(clipboard, "");
    struct Case {
        const char *line;
        const char *final;
    } cases[] = {
        {"voice-copy-element #18", "failed:voice-copy-element element #18 is an empty slot: there is nothing to copy"},
        {"voice-copy-element #13 #18", "failed:voice-copy-element element #18 is an empty slot: there is nothing to copy"},
        {"voice-cut-element #91", "failed:voice-cut-element element #91 is an empty slot: there is nothing to cut"},
        {"voice-cut-element #14 #16", "failed:voice-cut-element element #16 is an empty slot: there is nothing to cut"},
        {"voice-delete-element #18",
         "failed:voice-delete-element element #18 is an empty slot: there is nothing to delete"},
        {"voice-delete-element #13 #18",
         "failed:voice-delete-element element #18 is an empty slot: there is nothing to delete"},
    };
    for (const Case &c : cases) {
        const std::string before = run("voice-view -a");
        expectFinal({c.line}, c.final);
        EXPECT_EQ(run("app-clipboard"), clipboard) << c.line << " changed the clipboard";
        EXPECT_TRUE(run("voice-view -a") == before) << c.line << " changed the kit";
    }
    // What was copied before still pastes.
    expectFinal({"voice-paste-element #23"}, "done:voice-paste-element #23 #24");
    // A deleted element is a bare one: its values go, its key stays.
    expectFinal({"voice-parameter -e #14 Volume 9", "voice-delete-element #14"}, "done:voice-delete-element #14");
    EXPECT_NE(volume(14), "Volume=9\n");
}

} // namespace

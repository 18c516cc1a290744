// An open voice follows its item. When the item leaves its pack (deleted,
// cut from it and pasted into another pack, or lost with its pack, whether
// that pack is open or not) the voice closes: every voice command then
// answers as it does with no voice open, and nothing is written anywhere.
// A rename of the item or of its pack, a reordering, a copy, a cut not yet
// pasted, and changes to other items or packs leave the voice open on its
// item: its edits stay, and voice-save stores them in the renamed item.
#include "application/support/ProgramWiring.h"
#include "support/ProgramScript.h"

#include "ConsoleFixture.h"

#include <iterator>
#include <string>
#include <vector>

using ConsoleTest::Console;

namespace {

// The voice commands a user may give to the voice after the change.
const char *const kVoiceCommands[] = {
    "voice-save",
    "voice-view",
    "voice",
    "voice-parameter Volume",
    "voice-parameter Volume 7",
    "voice-midi -N 60 100",
    "note 60",
    "voice-output",
    "voice-copy-element #0",
    "voice-cut-element #0",
    "voice-delete-element #0",
    "voice-paste-element #0",
    "voice-remove-bank -e #0 -b #0",
    "voice-add-bank -e #0",
    "voice-assign-wave -e #0 -b #0 Kick.wav",
    "voice-close",
};

struct Change {
    const char *what;
    std::vector<const char *> lines;
    // Whether the voice's item left its pack.
    bool gone;
    // The name the item is listed under afterwards, where it stays.
    const char *name;
    // The pack that then holds it.
    const char *pack;
};

class VoiceItemGone : public Console {
protected:
    // Two packs; Demo, open, holds Keep and Lead; Lead is open as a voice
    // with its volume edited.
    void setUpLibrary()
    {
        for (const char *line : {"root-new-pack Demo", "root-new-pack Other", "pack-open Demo",
                                 "pack-create-voice Keep", "pack-create-voice Lead"})
            ASSERT_EQ(run(line).rfind("done:", 0), 0u) << line;
    }

    void openLead()
    {
        for (const char *line : {"pack-open Demo", "voice-open Lead", "voice-parameter Volume 5"})
            ASSERT_EQ(run(line).find("failed:"), std::string::npos) << line;
    }

    void clearLibrary()
    {
        run("voice-close");
        run("pack-close");
        while (run("root-size") != "0\n")
            ASSERT_EQ(run("root-delete-pack #0").rfind("done:", 0), 0u);
    }

    ApplicationTest::ProgramWiring wiring;
};

TEST_F(VoiceItemGone, TheVoiceClosesWhenItsItemLeavesItsPackAndStaysOpenOnARename)
{
    ASSERT_NO_FATAL_FAILURE(setUpLibrary());
    // What each voice command answers with no voice open, the open pack
    // being Demo.
    std::vector<std::string> noVoice;
    for (const char *line : kVoiceCommands)
        noVoice.push_back(run(line));
    EXPECT_EQ(noVoice.front(), "failed:voice-save no voice is open\n");
    clearLibrary();

    const std::vector<Change> changes = {
        {"the item deleted", {"pack-delete-item Lead"}, true, nullptr, nullptr},
        {"the item cut and pasted into another pack",
         {"pack-cut Lead", "pack-open Other", "pack-paste", "pack-open Demo"},
         true,
         nullptr,
         nullptr},
        {"the open pack deleted", {"root-delete-pack Demo", "root-new-pack Demo", "pack-open Demo"}, true, nullptr,
         nullptr},
        {"its pack deleted while another is open",
         {"pack-open Other", "root-delete-pack Demo", "root-new-pack Demo", "pack-open Demo"},
         true,
         nullptr,
         nullptr},
        {"the item renamed", {"pack-edit-item-name Lead Solo"}, false, "Solo", "Demo"},
        {"its pack renamed", {"root-edit-pack-name Demo Stage", "pack-open Stage"}, false, "Lead", "Stage"},
        {"its pack renamed while another is open",
         {"pack-open Other", "root-edit-pack-name Demo Stage", "pack-open Stage"},
         false,
         "Lead",
         "Stage"},
        {"the item moved within its pack", {"pack-move-item Lead #0"}, false, "Lead", "Demo"},
        {"the item copied into another pack", {"pack-copy Lead", "pack-open Other", "pack-paste", "pack-open Demo"},
         false,
         "Lead",
         "Demo"},
        {"the item cut, not pasted", {"pack-cut Lead"}, false, "Lead", "Demo"},
        {"another item deleted", {"pack-delete-item Keep"}, false, "Lead", "Demo"},
        {"another pack deleted", {"root-delete-pack Other"}, false, "Lead", "Demo"},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_NO_FATAL_FAILURE(setUpLibrary());
        ASSERT_NO_FATAL_FAILURE(openLead());
        const std::string volume = run("voice-parameter Volume");
        const std::string structure = run("voice-view -s");
        for (const char *line : change.lines)
            ASSERT_EQ(run(line).rfind("done:", 0), 0u) << line;
        if (change.gone) {
            const std::string library = run("root-view");
            const std::string items = run("pack-view");
            for (std::size_t n = 0; n < std::size(kVoiceCommands); ++n)
                EXPECT_EQ(run(kVoiceCommands[n]), noVoice[n]) << kVoiceCommands[n];
            EXPECT_EQ(run("root-view"), library) << "nothing came back into the library";
            EXPECT_EQ(run("pack-view"), items) << "nothing came back into the pack";
        } else {
            EXPECT_EQ(run("voice-parameter Volume"), volume) << "the edit stays";
            EXPECT_EQ(run("voice-view -s"), structure);
            EXPECT_EQ(run("voice-save"), "done:voice-save\n");
            // The saved voice is the item's, under the name it now has.
            EXPECT_EQ(run("voice-close"), "done:voice-close\n");
            ASSERT_EQ(run((std::string("pack-open ") + change.pack).c_str()).rfind("done:", 0), 0u);
            EXPECT_EQ(run((std::string("voice-open ") + change.name).c_str()),
                      std::string("done:voice-open ") + change.name + "\n");
            EXPECT_EQ(run("voice-parameter Volume"), volume) << "the saved edit is the item's";
        }
        clearLibrary();
    }
}

// The same through the program itself: a batch that deletes the open voice's
// item ends with the voice commands' refusal and exits 1.
class VoiceItemGoneScript : public ConsoleTest::ProgramScript {
protected:
    // The final lines of the commands the script ran, in order, and the
    // program's exit status into `*status`.
    QStringList ends(const QByteArray &script, int *status)
    {
        QStringList lines;
        for (const QString &line : runScript(script, 60000, status))
            if (line.startsWith(QLatin1String("done:")) || line.startsWith(QLatin1String("failed:")) ||
                line.startsWith(QLatin1String("unavailable:")))
                lines << line;
        return lines;
    }
};

TEST_F(VoiceItemGoneScript, ABatchSavingADeletedItemsVoiceEndsFailedAndExitsOne)
{
    int status = -1;
    const QStringList printed = ends("root-new-pack Demo\n"
                                          "pack-open Demo\n"
                                          "pack-create-voice Lead\n"
                                          "voice-open Lead\n"
                                          "voice-parameter Volume 5\n"
                                          "pack-delete-item Lead\n"
                                          "voice-parameter Volume\n"
                                          "voice-save\n",
                                          &status);
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_EQ(printed.mid(printed.size() - 2).join(QLatin1Char('|')).toStdString(),
              "failed:voice-parameter no voice is open|failed:voice-save no voice is open");
    EXPECT_EQ(status, 1);

    const QStringList renamed = ends("root-new-pack Live\n"
                                          "pack-open Live\n"
                                          "pack-create-voice Lead\n"
                                          "voice-open Lead\n"
                                          "pack-edit-item-name Lead Solo\n"
                                          "root-edit-pack-name Live Stage\n"
                                          "voice-save\n",
                                          &status);
    ASSERT_FALSE(renamed.isEmpty());
    EXPECT_EQ(renamed.last().toStdString(), "done:voice-save") << renamed.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(status, 0);
}

} // namespace

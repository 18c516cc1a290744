// The pack manager's import messages tell what an import left out of what it
// stored or changed in it, each with why, in the texts the console prints on
// its warning lines: an item stored under a numbered name, and a SoundFont
// bank's damaged sample, both for a file imported into the open pack and for
// a bank imported as a new pack. An import that changed nothing says nothing.

#include "ImportWindowSupport.h"
#include "console/Wav.h"
#include "console/support/SineBank.h"

#include <QFile>
#include <QFileInfo>

namespace {

using GuiTest::MessageAnswers;

const QString kChanged = QStringLiteral("Some content was left out or changed:");
const QString kRateWarnings =
    QStringLiteral("  sample \"Wave 1\" (#1) has a sample rate of 0: it is left out, with the zones that play it\n"
                   "  preset \"Preset 1\": 0/1 zones converted (1 with no usable sample)");

class ImportChangesWindow : public GuiTest::ImportWindowFixture {
protected:
    // A bank of three presets whose second sample has a rate of 0.
    QString writeRateBank(const QString &name) const
    {
        ImportersTest::Bank bank = ConsoleTest::sineBank("Rate", 3);
        bank.samples[1].rate = 0;
        const QString path = dir.filePath(name);
        bank.write(path.toStdString());
        return path;
    }
};

} // namespace

TEST_F(ImportChangesWindow, AnItemStoredUnderANumberedNameIsTold)
{
    newPack("Demo");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    s.on_packList_currentRowChanged(0);
    const QString wav = writeBytes("Kick.wav", ConsoleTest::makeWav(800));

    // The first import changes nothing: no message at all.
    answerFiles({wav});
    const auto first = messagesOf([&] { s.onImportContentsTriggered(); });
    EXPECT_TRUE(first.first.empty());

    // The second and third are stored under numbered names, and say so.
    for (const char *stored : {"Kick 001", "Kick 002"}) {
        SCOPED_TRACE(stored);
        answerFiles({wav});
        const auto again = messagesOf([&] { s.onImportContentsTriggered(); });
        ASSERT_EQ(again.first.size(), 1u);
        EXPECT_TRUE(again.first.front().startsWith("The content was imported; some of it was left out or changed."))
            << again.first.front().toStdString();
        EXPECT_EQ(again.second, "Kick.wav\n" + kChanged +
                                    "\n  1 item is stored under a numbered name, the pack holding its own: "
                                    "\"Kick\" as \"" + stored + "\"\n---");
        EXPECT_TRUE(contentNames().contains(stored)) << contentNames().join(", ").toStdString();
    }
}

TEST_F(ImportChangesWindow, ABankWithADamagedSampleIsToldIntoThePackAndAsANewPack)
{
    newPack("Into");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    s.on_packList_currentRowChanged(0);

    // Into the open pack: the bank's losses, under the file's name.
    answerFiles({writeRateBank("rate.sf2")});
    const auto into = messagesOf([&] { s.onImportContentsTriggered(); });
    ASSERT_EQ(into.first.size(), 1u);
    EXPECT_TRUE(into.first.front().startsWith("The content was imported; some of it was left out or changed."))
        << into.first.front().toStdString();
    EXPECT_EQ(into.second, "rate.sf2\n" + kChanged + "\n" + kRateWarnings + "\n---");
    EXPECT_EQ(contentNames().size(), 3) << contentNames().join(", ").toStdString();

    // As a new pack: the bank's note stays the message, the losses are its
    // details.
    answerFiles({writeRateBank("Fresh.sf2")});
    const auto created = messagesOf([&] { s.onImportPackTriggered(); });
    ASSERT_EQ(created.first.size(), 1u);
    EXPECT_TRUE(created.first.front().startsWith("SoundFont (.sf2) file imported.")) << created.first.front().toStdString();
    EXPECT_EQ(created.second, kChanged + "\n" + kRateWarnings);

    // Two banks at once: each file's losses under its name.
    answerFiles({writeRateBank("One.sf2"), writeRateBank("Two.sf2")});
    const auto some = messagesOf([&] { s.onImportPackTriggered(); });
    ASSERT_EQ(some.first.size(), 1u);
    EXPECT_EQ(some.second, "One.sf2\n : " + kChanged + "\n" + kRateWarnings + "\n---\nTwo.sf2\n : " + kChanged +
                               "\n" + kRateWarnings + "\n---");
}

TEST_F(ImportChangesWindow, ACleanImportTellsNoChanges)
{
    newPack("Clean");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    s.on_packList_currentRowChanged(0);

    // A whole bank into the open pack, and another as a new pack.
    const QString bank = dir.filePath("Whole.sf2");
    ConsoleTest::sineBank("Whole", 3).write(bank.toStdString());
    answerFiles({bank});
    const auto into = messagesOf([&] { s.onImportContentsTriggered(); });
    EXPECT_TRUE(into.first.empty());
    EXPECT_EQ(contentNames().size(), 3) << contentNames().join(", ").toStdString();

    answerFiles({bank});
    const auto created = messagesOf([&] { s.onImportPackTriggered(); });
    ASSERT_EQ(created.first.size(), 1u);
    EXPECT_TRUE(created.first.front().startsWith("SoundFont (.sf2) file imported.")) << created.first.front().toStdString();
    EXPECT_TRUE(created.second.isEmpty()) << created.second.toStdString();
}

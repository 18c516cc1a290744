// The two mapping popups of the pack manager saved, in the main window,
// when the system refuses one step of the save (a rename, hard link or
// removal in the library's folder, as a file system without hard links
// refuses the link that keeps what the save may replace): a pack's
// bank-select LSB moved (every voice of the pack rewritten, then the
// library's bank map), and two normal voices' program numbers swapped. A
// run of this test program saves the change with the step preload
// (tests/kill-at/KillAtStepPreload.cpp), every box answered with Return on
// its focus, and writes down the boxes it met and the numbers the library's
// models show afterwards.
//
// Whatever step is refused (those of what the save keeps to put back and
// of its first voice, those of its last voice and of its end), the user
// meets one of two ends: the numbers carry the change and no box but the
// question to save shows, as the library opened again shows too; or the
// box of the failed save, every number as it stood, then and when the
// library is opened again.

#include "gui/support/AsMain.h"
#include "gui/support/ChildCase.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/KeyboardUser.h"
#include "gui/support/MappingSaves.h"
#include "kill-at/KillAtEnvironment.h"

#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/UserAnswers.h"
#include "gui/screens/mapping-popups/BankSelectLSBMapping.h"
#include "gui/screens/mapping-popups/ProgramChangeMapping.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/shell/MainWindow.h"

#include "application/converter/UVxConverter.h"
#include "application/facade/Facade.h"
#include "application/pack/DataModelPack.h"
#include "application/root/DataModelRoot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace MappingRefusedStep {

using Root = Application::DataModelRoot;
using Pack = Application::DataModelPack;

using GuiTest::boxWritten;
using GuiTest::lines;
using GuiTest::numbersShown;

const GuiTest::ChildCase kChild("OMBREL_TEST_GUI_MAPPING_REFUSED");

// One save: its name, what it does on the screen, the boxes it shows when
// it is made and when it fails.
struct Change {
    const char *name;
    std::function<void(PackManager &, Pack &)> make;
    QStringList made;
    QStringList failed;
};

struct Met : GuiTest::MetInARun {
    QStringList before;
    QStringList shown;
    QStringList steps;
};

const std::vector<Change> &saves()
{
    static const std::vector<Change> changes = {
        {"lsb", [](PackManager &s, Pack &) { GuiTest::moveTheFirstPacksLsb(s); },
         {boxWritten("Change Bank Select LSB", "Bank Select LSB has been modified. Save?")},
         {boxWritten("Change Bank Select LSB", "Bank Select LSB has been modified. Save?"),
          boxWritten("Change Bank Select LSB", "The bank select LSB could not be changed.")}},
        {"program", [](PackManager &s, Pack &pack) { GuiTest::swapAlphaAndBeta(s, pack); },
         {boxWritten("Edit Program Change", "Program Change has been modified. Save?")},
         {boxWritten("Edit Program Change", "Program Change has been modified. Save?"),
          boxWritten("Edit Program Change", "The program numbers could not be changed.")}},
    };
    return changes;
}

class MappingWithAStepRefused
    : public GuiTest::WithAFilledProfile<GuiTest::MappingWindowFixture, MappingWithAStepRefused> {
protected:
    static void SetUpTestSuite()
    {
        if (childRun())
            return;
        filled = new GuiTest::FilledProfile;
        filled->fill("root-new-pack First\nroot-new-pack Second\npack-open First\n"
                     "pack-create-voice Alpha\npack-create-voice Beta\npack-create-voice Gamma\n"
                     "pack-create-drum Kit\nexit\n");
        filledWhole = !HasFatalFailure();
    }

    static bool childRun() { return kChild.isThisRun(); }

    // In a run that saves a change: the window on the profile it was given,
    // the first pack shown, the change saved, what it met written down.
    void makeTheChange(const Change &change)
    {
        QStringList before;
        ASSERT_NO_FATAL_FAILURE(openOnTheFirstPack(kChild.profile(), before));
        PackManager &screen = *window->form().packManager;
        QJsonObject met;
        {
            // Every box answered with Return on the button that has the
            // focus (the question to save has Save as its default).
            GuiTest::KeyboardUser user;
            change.make(screen, *facade->data.model.pack);
            met[QStringLiteral("boxes")] = QJsonArray::fromStringList(user.met);
        }
        writeDown(met, before, kChild);
    }

    void childCase()
    {
        if (const Change *change = kChild.changeAmong(saves()))
            makeTheChange(*change);
    }

    // Saves the change on a fresh copy of the filled profile, step
    // `refuseAt` of the library refused (none when 0).
    Met run(const Change &change, int refuseAt)
    {
        Met met;
        const QString out = home.filePath(QStringLiteral("met.json"));
        const QString report = home.filePath(QStringLiteral("steps.txt"));
        QProcessEnvironment environment =
            kChild.freshRun(home.path(), change.name, filled->profile(), profile(), out, {report});
        TestSupport::preloadKillAtStep(environment, QStringLiteral(KILL_AT_STEP_PRELOAD),
                                       QDir(profile()).filePath(QStringLiteral("Packs")), report, 0, refuseAt);
        const QJsonObject read = GuiTest::runAndRead(met, environment, out);
        met.before = GuiTest::textsUnder(read, "before");
        met.shown = GuiTest::textsUnder(read, "shown");
        met.steps = TestSupport::reportedSteps(report);
        return met;
    }

    QStringList reopened() { return GuiTest::numbersReopened(profile()); }

    QString profile() const { return home.filePath(QStringLiteral("refused-profile")); }

    // Each step of the save refused in turn: made whole and told so, or
    // told failed with everything as it stood.
    void expectSavedOrFailed(const Change &c)
    {
        SCOPED_TRACE(c.name);
        const Met whole = run(c, 0);
        ASSERT_TRUE(whole.ran) << whole.output.toStdString();
        ASSERT_EQ(lines(whole.boxes), lines(c.made)) << "with nothing refused no box but the question to save";
        ASSERT_NE(lines(whole.shown), lines(whole.before)) << "the save changes no number";
        ASSERT_FALSE(whole.steps.isEmpty()) << "the save makes no step in the library";
        EXPECT_EQ(lines(reopened()), lines(whole.shown)) << "the library opened again shows the saved numbers";
        // The save's first steps (what it keeps to put back, its first
        // voice) and its last ones (its last voice, its bank map, its end):
        // the voices between take the same steps as the first.
        const int count = whole.steps.size();
        std::set<int> refused;
        for (int at = 1; at <= count; ++at)
            if (at <= 12 || at > count - 8)
                refused.insert(at);
        int failures = 0;
        for (const int at : refused) {
            const std::string when =
                "step " + std::to_string(at) + " (" + whole.steps[at - 1].toStdString() + ") refused";
            const Met met = run(c, at);
            ASSERT_TRUE(met.ran) << when << "\n" << met.output.toStdString();
            EXPECT_EQ(lines(met.before), lines(whole.before)) << when;
            if (met.boxes == c.made) {
                EXPECT_EQ(lines(met.shown), lines(whole.shown)) << when << ": told as saved";
                EXPECT_EQ(lines(reopened()), lines(whole.shown)) << when << ": told as saved, opened again";
                continue;
            }
            ++failures;
            EXPECT_EQ(lines(met.boxes), lines(c.failed)) << when;
            EXPECT_EQ(lines(met.shown), lines(met.before)) << when << ": the models show the numbers as they stood";
            EXPECT_EQ(lines(reopened()), lines(whole.before)) << when << ": told as failed, opened again";
        }
        EXPECT_GT(failures, 0) << "a save none of whose steps could fail";
    }
};

TEST_F(MappingWithAStepRefused, ABankSelectLsbMoveIsSavedWholeOrFailsWithItsBox)
{
    if (childRun())
        return childCase();
    ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
    expectSavedOrFailed(saves()[0]);
}

// A suite of its own, to run beside the LSB's.
class ProgramMappingWithAStepRefused : public MappingWithAStepRefused {};

TEST_F(ProgramMappingWithAStepRefused, AProgramChangeSwapIsSavedWholeOrFailsWithItsBox)
{
    if (childRun())
        return childCase();
    ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
    expectSavedOrFailed(saves()[1]);
}

} // namespace MappingRefusedStep

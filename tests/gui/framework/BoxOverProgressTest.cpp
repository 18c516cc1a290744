// A box that comes while the progress dialog is open, as the user meets it:
// the box never stands over a progress dialog that still says the work
// runs, it has the keyboard, and a key answers it. Each kind of box the
// screens open is asked with the dialog shown (its minimum duration run
// out, the box asked the moment it shows) and with the dialog still waiting
// to show; a box asked around the display, and one asked from the dialog's
// own Cancel, keep the keyboard too.
#include "gui/screens/framework/MessageDialog.h"
#include "gui/screens/framework/ProgressDialog.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/support/BoxOverProgress.h"
#include "gui/support/GuiSupport.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace BoxOverProgressCases {

class BoxOverProgress : public ::testing::Test {
protected:
    BoxOverProgress()
    {
        parent.resize(300, 200);
        parent.show();
        parent.activateWindow();
    }
    ~BoxOverProgress() override
    {
        UserAnswers::setMessageAnswer(nullptr);
        GuiTest::clearOverrideCursors();
    }

    QWidget parent;
};

struct ProgressBoxKind {
    const char *name;
    std::function<int(ProgressDisplay &, QWidget &)> open;
};

// Every way the display opens a box.
const std::vector<ProgressBoxKind> &boxKinds()
{
    static const std::vector<ProgressBoxKind> kinds{
        {"a box", [](ProgressDisplay &d, QWidget &p) {
             return d.openMessageDialog(p, "Assign Wave", "An error occurred and wave data could not be changed.",
                                        QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
         }},
        {"a box with the reason", [](ProgressDisplay &d, QWidget &p) {
             return d.openMessageDialog(p, "Import Wave", "An error occurred and wave data could not be imported.",
                                        "No space left on the device.", QMessageBox::Ok, QMessageBox::Ok,
                                        QMessageBox::NoIcon);
         }},
        {"a box with details", [](ProgressDisplay &d, QWidget &p) {
             return d.openMessageDialog(p, "Import Content", "An error occurred and data could not be imported.",
                                        QString(), "Snare.wav\n [Error]", QMessageBox::Ok, QMessageBox::Ok,
                                        QMessageBox::NoIcon);
         }},
        {"a box of a minimum width", [](ProgressDisplay &d, QWidget &p) {
             return d.openMessageDialog(p, "Info", "Text", 450, QMessageBox::Ok, QMessageBox::Ok,
                                        QMessageBox::NoIcon);
         }},
        {"a question", [](ProgressDisplay &d, QWidget &p) {
             return d.openMessageDialog(p, "Send to Instrument", "Your instrument will be formatted.",
                                        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
                                        QMessageBox::NoIcon);
         }},
        {"a delete question", [](ProgressDisplay &d, QWidget &p) {
             return d.openDeleteMessage(p, "Delete Wave", "Delete the selected data?", QString());
         }},
        {"a paste question", [](ProgressDisplay &d, QWidget &p) {
             return d.openPasteMessage(p, "Paste", "Paste?", QString());
         }},
    };
    return kinds;
}

void expectTheBoxAlone(const GuiTest::BoxesOverProgress &boxes)
{
    ASSERT_EQ(boxes.met.size(), 1u);
    const GuiTest::BoxMet &box = boxes.met[0];
    EXPECT_TRUE(box.progressAtBox.isEmpty())
        << "the box came over " << box.progressAtBox.join(',').toStdString();
    EXPECT_TRUE(box.keyboard) << "the box never had the keyboard";
    EXPECT_TRUE(box.progressWhileUp.isEmpty())
        << "while the box was up, over it: " << box.progressWhileUp.join(',').toStdString();
}

// The dialog has shown and the box is asked at once, before the dialog has
// taken the keyboard it asks for as it shows: the dialog has closed when
// the box comes, and the box answers its key.
TEST_F(BoxOverProgress, EachKindOfBoxClosesAShownProgressDialogFirst)
{
    for (const bool cancellable : {false, true}) {
        for (const ProgressBoxKind &kind : boxKinds()) {
            SCOPED_TRACE(std::string(kind.name) + (cancellable ? ", a dialog with Cancel" : ""));
            ProgressDisplay display(nullptr);
            display.setMinimumDisplayTime(0);
            if (cancellable)
                display.openProgressDialog(parent, "Changing...", "Cancel", 0, 0,
                                           ScreenParts::_minimum_duration_time_progress_dialog_);
            else
                display.openProgressDialog(parent, "Changing...",
                                           ScreenParts::_minimum_duration_time_progress_dialog_);
            QPointer<ProgressDialog> dialog = display.getProgressDialog();
            ASSERT_TRUE(GuiTest::holdUntilShown(dialog)) << "the dialog shows after its minimum duration";
            GuiTest::BoxesOverProgress boxes;
            kind.open(display, parent);
            expectTheBoxAlone(boxes);
            EXPECT_EQ(display.getProgressDialog(), nullptr) << "the box ended the dialog";
            EXPECT_TRUE(GuiTest::spinUntil([&] { return !dialog; }, GuiTest::kWindowGuardMs))
                << "the closed dialog is freed";
        }
    }
}

// A dialog still waiting out its minimum duration never shows while the box
// is up, even at a first progress above 0, which shows it at once otherwise.
TEST_F(BoxOverProgress, APendingProgressDialogNeverShowsOverTheBox)
{
    for (const ProgressBoxKind &kind : boxKinds()) {
        SCOPED_TRACE(kind.name);
        ProgressDisplay display(nullptr);
        display.setMinimumDisplayTime(0);
        display.openProgressDialog(parent, "Importing...", "Cancel", 0, 10,
                                   ScreenParts::_minimum_duration_time_progress_dialog_);
        QPointer<ProgressDialog> dialog = display.getProgressDialog();
        ASSERT_NE(dialog, nullptr);
        GuiTest::BoxesOverProgress boxes;
        boxes.whileUp = [&](QMessageBox &) {
            if (dialog)
                dialog->setValue(5);
        };
        kind.open(display, parent);
        expectTheBoxAlone(boxes);
        EXPECT_EQ(display.getProgressDialog(), nullptr);
    }
}

// A box asked around the display (straight from a message dialog) while the
// dialog waits to show: the dialog stays under it, the box keeps the
// keyboard, and the work going on after the box shows the dialog again.
TEST_F(BoxOverProgress, ADialogThatWouldShowUnderABoxWaitsUntilTheBoxHasGone)
{
    ProgressDisplay display(nullptr);
    display.setMinimumDisplayTime(0);
    display.openProgressDialog(parent, "Sending", "Cancel", 0, 10, ScreenParts::_minimum_duration_time_progress_dialog_);
    QPointer<ProgressDialog> dialog = display.getProgressDialog();
    ASSERT_NE(dialog, nullptr);
    GuiTest::BoxesOverProgress boxes;
    boxes.whileUp = [&](QMessageBox &) { dialog->setValue(5); };
    MessageDialog box(&parent);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.openDialog("Send to Instrument", "Your instrument will be formatted.");
    expectTheBoxAlone(boxes);
    ASSERT_FALSE(dialog.isNull()) << "the work goes on";
    dialog->setValue(6);
    EXPECT_TRUE(GuiTest::holdUntilShown(dialog)) << "once the box has gone the dialog shows";
    display.closeProgressDialog();
}

// A shown dialog asks for the keyboard as it shows; a box asked around the
// display the moment it shows keeps the keyboard all the same.
TEST_F(BoxOverProgress, AShownDialogLeavesTheKeyboardToABoxAskedAfterIt)
{
    ProgressDisplay display(nullptr);
    display.setMinimumDisplayTime(0);
    display.openProgressDialog(parent, "Sending", "Cancel", 0, 10, ScreenParts::_minimum_duration_time_progress_dialog_);
    QPointer<ProgressDialog> dialog = display.getProgressDialog();
    ASSERT_TRUE(GuiTest::holdUntilShown(dialog));
    GuiTest::BoxesOverProgress boxes;
    MessageDialog box(&parent);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.openDialog("Send to Instrument", "Your instrument will be formatted.");
    ASSERT_EQ(boxes.met.size(), 1u);
    EXPECT_TRUE(boxes.met[0].keyboard) << "the box never had the keyboard";
    display.closeProgressDialog();
}

// The dialog's Cancel asks, Ok cancels, and the note that the work was
// interrupted (asked from the dialog's finished signal, in the midst of its
// own close) comes with the dialog gone, and takes its key.
TEST_F(BoxOverProgress, TheNoteAfterACancelComesWithTheDialogGone)
{
    ProgressDisplay display(nullptr);
    display.setMinimumDisplayTime(0);
    display.openProgressDialog(parent, "Pack data is being installed.", "Cancel", 0, 0,
                               ScreenParts::_no_duration_time_progress_dialog_);
    QPointer<ProgressDialog> dialog = display.getProgressDialog();
    ASSERT_TRUE(GuiTest::holdUntilShown(dialog));
    int notes = 0;
    QObject::connect(dialog, &QDialog::finished, &parent, [&] {
        ++notes;
        display.openMessageDialog(parent, "Interrupted", "Processing was interrupted.", QMessageBox::Ok,
                                  QMessageBox::Ok, QMessageBox::NoIcon);
    });
    GuiTest::BoxesOverProgress boxes;
    QPushButton *cancel = dialog->getCancelPushButton();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_EQ(boxes.met.size(), 2u) << "the cancel's question and the note";
    EXPECT_EQ(boxes.met[0].text, "Do you want to cancel the process?");
    EXPECT_TRUE(boxes.met[0].keyboard);
    EXPECT_EQ(boxes.met[1].text, "Processing was interrupted.");
    EXPECT_TRUE(boxes.met[1].progressAtBox.isEmpty())
        << "the note came over " << boxes.met[1].progressAtBox.join(',').toStdString();
    EXPECT_TRUE(boxes.met[1].keyboard);
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(display.getProgressDialog(), nullptr);
    // Freed once its close is over, as the window's own event loop frees
    // what was let go in the midst of an event.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "the dialog is freed";
}

} // namespace BoxOverProgressCases

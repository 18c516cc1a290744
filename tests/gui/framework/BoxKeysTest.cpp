// The shared boxes by keys: each kind opens with the keyboard on its default
// button, drawn apart from the other buttons; Return and Space press the
// focused button; a disabled button and a disabled menu entry are drawn
// apart from enabled ones.
#include "gui/screens/framework/MessageDialog.h"
#include "gui/screens/framework/ProgressDialog.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/choosers/PackPropertyDialog.h"
#include "gui/support/GrabMeasures.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/KeyedBoxes.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

class BoxKeys : public ::testing::Test {
protected:
    BoxKeys()
    {
        qApp->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/BaseStyle/BaseStyle.qss")));
        parent.resize(300, 200);
        parent.show();
        parent.activateWindow();
    }
    ~BoxKeys() override
    {
        UserAnswers::setMessageAnswer(nullptr);
        GuiTest::clearOverrideCursors();
        qApp->setStyleSheet(QString());
    }

    QWidget parent;
};

struct BoxKind {
    const char *name;
    std::function<int(ProgressDisplay &, QWidget &)> open;
    QMessageBox::StandardButton expected;
};

} // namespace

// Each kind of box the screens open, Return and then Space on the focused
// widget: the focus is on the default the screen named, drawn apart, and the
// box answers with it; never with the added "Delete" or "Paste".
TEST_F(BoxKeys, EveryKindOpensOnItsDefaultAndTheFocusedButtonAnswers)
{
    const std::vector<BoxKind> kinds{
        {"delete question", [](ProgressDisplay &d, QWidget &p) { return d.openDeleteMessage(p, "Delete Pack", "Delete \"A\" ?", QString()); },
         QMessageBox::Cancel},
        {"paste question", [](ProgressDisplay &d, QWidget &p) { return d.openPasteMessage(p, "Paste", "Paste?", QString()); },
         QMessageBox::Cancel},
        {"Yes/No/Cancel, No", [](ProgressDisplay &d, QWidget &p) {
             return d.openMessageDialog(p, "Confirmation", "Full?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                        QMessageBox::No, QMessageBox::NoIcon);
         },
         QMessageBox::No},
        {"Yes/No/Cancel, Cancel", [](ProgressDisplay &d, QWidget &p) {
             return d.openMessageDialog(p, "Load Voice", "Convert?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                        QMessageBox::Cancel, QMessageBox::NoIcon);
         },
         QMessageBox::Cancel},
        {"Ok/Cancel, Cancel", [](ProgressDisplay &d, QWidget &p) {
             return d.openMessageDialog(p, "Import Content", "LSB will be converted.", QMessageBox::Ok | QMessageBox::Cancel,
                                        QMessageBox::Cancel, QMessageBox::NoIcon);
         },
         QMessageBox::Cancel},
        {"Save/Discard, Save", [](ProgressDisplay &d, QWidget &p) {
             return d.openMessageDialog(p, "Voice Editor", "Save?", QMessageBox::Save | QMessageBox::Discard,
                                        QMessageBox::Save, QMessageBox::NoIcon);
         },
         QMessageBox::Save},
        {"a minimum width", [](ProgressDisplay &d, QWidget &p) {
             return d.openMessageDialog(p, "Info", "Text", 450, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
                                        QMessageBox::NoIcon);
         },
         QMessageBox::Cancel},
    };
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        for (const BoxKind &kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + (key == Qt::Key_Return ? ", Return" : ", Space"));
            ProgressDisplay display(nullptr);
            GuiTest::KeyedBoxes boxes(key);
            EXPECT_EQ(kind.open(display, parent), int(kind.expected));
            ASSERT_EQ(boxes.seen.size(), 1u);
            EXPECT_EQ(boxes.seen[0].focusButton, kind.expected) << boxes.seen[0].focusText.toStdString();
            EXPECT_TRUE(boxes.seen[0].focusIsDefault);
            EXPECT_GT(boxes.seen[0].focusDrawn, 0) << "the focused button is drawn apart";
        }
    }
}

// A box answered by keys gives the keyboard back to the widget of the
// window it was asked from, whichever button answered.
TEST_F(BoxKeys, TheKeyboardComesBackWhereItWasOnceTheBoxCloses)
{
    QLineEdit field(&parent);
    QPushButton other(QStringLiteral("Other"), &parent);
    field.show();
    other.show();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        parent.activateWindow();
        field.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return field.hasFocus(); }));
        ProgressDisplay display(nullptr);
        GuiTest::KeyedBoxes boxes(key);
        display.openDeleteMessage(parent, "Delete Pack", "Delete \"A\" ?", QString());
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_TRUE(GuiTest::spinUntil([&] { return QApplication::focusWidget() == &field; }))
            << "the keyboard is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    }
}

// The progress dialog's Cancel asks; its box opens on Ok, which Return
// presses: the dialog closes as cancelled.
TEST_F(BoxKeys, TheCancelQueryOpensOnOkAndReturnCancels)
{
    ProgressDisplay display(nullptr);
    display.setMinimumDisplayTime(0);
    display.openProgressDialog(parent, "Sending", "Cancel", 0, 10, 0);
    ProgressDialog *dialog = display.getProgressDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return dialog->isVisible(); }));
    QSignalSpy finished(dialog, &QDialog::finished);
    GuiTest::KeyedBoxes boxes;
    QPushButton *cancel = dialog->getCancelPushButton();
    ASSERT_NE(cancel, nullptr);
    dialog->activateWindow();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return cancel->hasFocus(); })) << "the Cancel button has the keyboard";
    QTest::keyClick(cancel, Qt::Key_Space);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "Do you want to cancel the process?");
    EXPECT_EQ(boxes.seen[0].focusButton, QMessageBox::Ok);
    EXPECT_GT(boxes.seen[0].focusDrawn, 0);
    EXPECT_EQ(finished.count(), 1) << "Return on Ok cancels";
    display.closeProgressDialog();
}

// The buttons of a message box and of the progress dialog, styled as the
// screens style them: focused against unfocused and enabled against
// disabled, each draws apart.
TEST_F(BoxKeys, DialogButtonsDrawTheirFocusAndTheirDisabledState)
{
    MessageDialog box(&parent);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    bool checked = false;
    UserAnswers::setMessageAnswer([&](QMessageBox &shown) {
        shown.show();
        GuiTest::spinUntil([&] { return shown.isVisible(); });
        for (QAbstractButton *each : shown.buttons()) {
            SCOPED_TRACE(each->text().toStdString());
            auto *button = qobject_cast<QPushButton *>(each);
            QAbstractButton *other = shown.buttons().front() == each ? shown.buttons().back() : shown.buttons().front();
            const GuiTest::ButtonStates states = GuiTest::buttonStates(*button, other);
            EXPECT_GT(states.focusDrawn, 0) << "focused and unfocused differ";
            EXPECT_GT(states.disabledDrawn, 0) << "enabled and disabled differ";
        }
        checked = true;
        shown.hide();
        return int(QMessageBox::Cancel);
    });
    box.openDialog("Delete Pack", "Delete?");
    EXPECT_TRUE(checked);

    ProgressDisplay display(nullptr);
    display.setMinimumDisplayTime(0);
    display.openProgressDialog(parent, "Sending", "Cancel", 0, 10, 0);
    ProgressDialog *dialog = display.getProgressDialog();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return dialog->isVisible(); }));
    QPushButton *cancel = dialog->getCancelPushButton();
    ASSERT_NE(cancel, nullptr);
    QWidget *other = nullptr;
    for (QWidget *w : dialog->findChildren<QWidget *>())
        if (w != cancel && (w->focusPolicy() & Qt::TabFocus) && w->isVisible())
            other = w;
    const GuiTest::ButtonStates states = GuiTest::buttonStates(*cancel, other);
    EXPECT_GT(states.focusDrawn, 0);
    EXPECT_GT(states.disabledDrawn, 0);
    display.closeProgressDialog();
}

// A menu entry that cannot be chosen is drawn in a lighter ink than one
// that can.
TEST_F(BoxKeys, ADisabledMenuEntryIsDrawnLighter)
{
    QMenu menu(&parent);
    QAction *enabled = menu.addAction(QStringLiteral("Import Pack"));
    QAction *disabled = menu.addAction(QStringLiteral("Export Pack"));
    disabled->setEnabled(false);
    menu.popup(parent.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(GuiTest::spinUntil([&] { return menu.isVisible(); }));
    menu.setActiveAction(nullptr);
    const QImage image = GuiTest::grabOf(menu);
    const int enabledInk = GuiTest::darkestInk(image.copy(menu.actionGeometry(enabled)));
    const int disabledInk = GuiTest::darkestInk(image.copy(menu.actionGeometry(disabled)));
    EXPECT_GT(disabledInk, enabledInk + 40) << "enabled " << enabledInk << ", disabled " << disabledInk;
    menu.close();
}

// Pack Property's OK and Cancel, styled as the dialog styles them: each
// draws its focus and its disabled state apart.
TEST_F(BoxKeys, PackPropertyButtonsDrawTheirFocusAndTheirDisabledState)
{
    PackPropertyDialog dialog(PackPropertyDialog::Pack, &parent);
    dialog.show();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return dialog.isVisible(); }));
    QPushButton *ok = dialog.getOkPushButton();
    QPushButton *cancel = dialog.getCancelPushButton();
    ASSERT_TRUE(ok && cancel);
    ok->setEnabled(true);
    const QStringList faults = GuiTest::buttonStateFaults({ok, cancel});
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    dialog.reject();
}

// Every screen and dialog of the window as a new user meets it, on a real
// profile holding a pack with voices and an Arvena: each shown, its widgets
// placed (no size lost, nothing outside its window, nothing a layout places
// lying over another), one round of Tabs walking its stops with every
// control the mouse can use among them, and a picture of it kept under
// "screenshots" beside the tests.

#include "gui/screens/device-setting/DeviceSetting.h"
#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/mapping-popups/BankSelectLSBMapping.h"
#include "gui/screens/mapping-popups/MappingPopup.h"
#include "gui/screens/mapping-popups/ProgramChangeMapping.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/pack-manager/parts/GlobalNavigationItem.h"
#include "gui/screens/choosers/IconSelection.h"
#include "gui/screens/choosers/PackPropertyDialog.h"
#include "gui/screens/pack-manager/parts/InstallTargetNavigation.h"
#include "gui/screens/pack-manager/parts/PackList.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/voice-editor/VoiceEditor.h"
#include "gui/widgets/LineGraph.h"
#include "gui/support/AsMain.h"
#include "gui/support/MainWindowFixture.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/EveryFontAt.h"
#include "gui/support/GrabMeasures.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/HelveticaFonts.h"
#include "gui/support/ScreenAudit.h"
#include "gui/support/Screenshot.h"
#include "gui/support/TextFit.h"
#include "gui/support/WindowClicks.h"

#include "application/facade/Facade.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMap>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using GuiTest::MessageAnswers;

std::string lines(const QStringList &faults) { return faults.join(QLatin1Char('\n')).toStdString(); }

class EveryScreen : public GuiTest::MainWindowFixture {
protected:
    EveryScreen() { VoiceEditor::resetOneTimeNotes(); }

    // Opens the item of that name of the first pack in the voice editor, its
    // notice answered, and waits until the editor is shown.
    ::testing::AssertionResult editVoice(const QString &name)
    {
        form().packList->setCurrentRow(0);
        if (!GuiTest::spinUntil([&] { return form().contentsList->count() == 2; }))
            return ::testing::AssertionFailure() << "the pack's two items are not listed";
        int item = -1;
        for (int r = 0; r < form().contentsList->count(); ++r)
            if (packManager().contentsListSelector().getListItemName(r) == name)
                item = r;
        if (item < 0)
            return ::testing::AssertionFailure() << name.toStdString() << " is not in the pack";
        {
            MessageAnswers ok({QMessageBox::Ok});
            packManager().contentsListSelector().setCurrentIndex(item);
            packManager().onEditVoiceTriggered();
        }
        VoiceEditor &editor = *window->form().voiceEditor;
        if (!GuiTest::spinUntil([&] { return editor.isOpen() && !editor.isTransiting(); }))
            return ::testing::AssertionFailure() << "the voice editor did not open on " << name.toStdString();
        return ::testing::AssertionSuccess();
    }

    void openWindow()
    {
        arvena();
        GuiTest::runConsoleBatch(home, profile,
                                 "root-new-pack Demo\npack-open Demo\npack-create-voice Lead\n"
                                 "pack-create-drum Kit\nroot-new-pack Second\nexit\n",
                                 120000);
        facade = GuiTest::startConsoleFacade(home, profile);
        window.reset(UI::Factory::create("Veltra Ombrel"));
        window->resize(1100, 800);
        window->show();
        window->activateWindow();
        GuiTest::spin(0);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return QApplication::focusWidget() != nullptr; }));
    }

    PackManager &packManager() const { return *window->form().packManager; }
    Ui::PackManager &form() const { return packManager().form(); }

    // Everything measured on `root` once it shows, told as one failure per
    // kind: the placing of its widgets, its texts shown whole, one round of
    // Tabs from the focus widget closing on itself and reaching every
    // control (`alsoReached` the test reaches by arrows and shows so); a
    // picture of its window kept as `name`.
    void audit(QWidget &root, const QString &name, const QList<QWidget *> &alsoReached = {},
               const QList<QWidget *> &knownPlacing = {})
    {
        SCOPED_TRACE(name.toStdString());
        GuiTest::spin(30);
        const QStringList placing = GuiTest::geometryFaults(root, knownPlacing);
        EXPECT_TRUE(placing.isEmpty()) << name.toStdString() << ":\n" << lines(placing);
        const QStringList cut = GuiTest::textsCut(root);
        EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << ":\n" << lines(cut);
        GuiTest::saveScreenshot(*root.window(), name);
        QWidget *start = QApplication::focusWidget();
        ASSERT_NE(start, nullptr) << "a widget has the focus";
        EXPECT_TRUE(start == &root || root.isAncestorOf(start)) << "the focus is on " << name.toStdString();
        EXPECT_FALSE(start->visibleRegion().isEmpty()) << "the focus widget shows";
        bool closed = false;
        const QList<QWidget *> round = GuiTest::tabRound(&closed);
        EXPECT_TRUE(closed) << "the round comes back: " << GuiTest::roundText(round).toStdString();
        for (QWidget *stop : round) {
            EXPECT_TRUE(stop == &root || root.isAncestorOf(stop)) << GuiTest::roundText({stop}).toStdString();
            EXPECT_TRUE(stop->isVisible() && stop->isEnabled()) << GuiTest::roundText({stop}).toStdString();
        }
        const QStringList unreached = GuiTest::unreachedControls(root, round, alsoReached);
        EXPECT_TRUE(unreached.isEmpty()) << name.toStdString() << ": round " << GuiTest::roundText(round).toStdString()
                                         << "\n" << lines(unreached);
    }

    // Runs `act`, which opens a modal dialog; `answer` is handed the dialog
    // once it shows and must close it. Whether it was handed one.
    bool whileModal(const std::function<void()> &act, const std::function<void(QDialog &)> &answer)
    {
        bool answered = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (answered || !dialog || !dialog->isVisible())
                return;
            answered = true;
            watch.stop();
            // The dialog takes the keyboard once the window system has
            // made it active.
            if (!GuiTest::spinUntil([&] {
                    QWidget *focus = QApplication::focusWidget();
                    return focus && (focus == dialog || dialog->isAncestorOf(focus));
                })) {
                ADD_FAILURE() << "the dialog " << dialog->windowTitle().toStdString() << " takes the keyboard";
                dialog->reject();
                return;
            }
            answer(*dialog);
        });
        watch.start();
        act();
        watch.stop();
        return answered;
    }

    // Triggers the entry `text` of `button`'s menu as its click would.
    void choose(MenuButton &button, const QString &text)
    {
        emit button.menuOpened();
        for (QAction *action : button.menu().actions())
            if (action->text() == text) {
                ASSERT_TRUE(action->isEnabled()) << text.toStdString();
                action->trigger();
                return;
            }
        FAIL() << "no entry " << text.toStdString();
    }

};

// The pixels of the focus frame's blue in the outer `width` pixels of an
// image, its edge.
int edgeBlue(const QImage &image, int width)
{
    QImage ring = image.copy();
    const QRect inner = ring.rect().adjusted(width, width, -width, -width);
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            ring.setPixel(x, y, qRgba(255, 255, 255, 255));
    return GuiTest::focusBluePixels(ring);
}

// A key pressed where the keyboard is now.
void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, k, modifiers);
}

// Tabs until `target` has the focus; whether it came.
bool tabTo(QWidget *target)
{
    for (int i = 0; i < 60 && QApplication::focusWidget() != target; ++i)
        key(Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

// My Packs and an install target's page: every widget placed, every text
// whole, one round of Tabs reaching every control; the install target rows
// below My Packs are reached by the arrows from it.
TEST_F(EveryScreen, MyPacksAndTheInstallPageAreWholeAndReachedByTab)
{
    openWindow();
    form().packList->setCurrentRow(0);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().contentsList->count() == 2; }));
    InstallTargetNavigationItem *row = packManager().installTargetListSelector().getInstallTargetNavigationItem(0);
    ASSERT_NE(row, nullptr);
    form().myPackButton->button()->setFocus(Qt::TabFocusReason);
    audit(*window, "every-my-packs", {row->button()});
    // The title of the install targets stays clear of its buttons.
    EXPECT_LE(form().installTargetLabel->geometry().right(), form().installTargetButtonArea->geometry().left() - 1);

    // The arrows reach the rows the round leaves to them, and open them.
    ASSERT_TRUE(tabTo(form().myPackButton->button()));
    key(Qt::Key_Down);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return packManager().getCurrentInstallTarget() == "ARV-1"; }));
    EXPECT_EQ(QApplication::focusWidget(), row->button());
    form().packList->setFocus(Qt::TabFocusReason);
    audit(*window, "every-install-page", {form().myPackButton->button()});
}

// The pack's property dialog by keys and by the mouse: Escape and Cancel
// (by Enter on it, or a click) leave the name, Enter in the field and a
// click on OK keep the typed one.
TEST_F(EveryScreen, ThePackPropertyDialogAnswersEnterEscapeAndClicks)
{
    openWindow();
    form().packList->setCurrentRow(0);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().selectedPackName->text() == "Demo"; }));
    const auto rename = [&](const std::function<void(QDialog &)> &answer) {
        form().packList->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(whileModal([&] { choose(*form().packEditButton, "Rename"); }, answer));
        GuiTest::spin(0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog closed";
        EXPECT_EQ(QApplication::focusWidget(), form().packList) << "the focus comes back";
        return form().selectedPackName->text();
    };
    const auto typed = [](QDialog &, const QString &name) {
        auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr) << "the name field has the focus";
        field->selectAll();
        QTest::keyClicks(field, name);
    };
    EXPECT_EQ(rename([&](QDialog &d) {
                  audit(d, "every-pack-property");
                  typed(d, "Gone");
                  key(Qt::Key_Escape);
              }),
              "Demo")
        << "Escape changes nothing";
    EXPECT_EQ(rename([&](QDialog &d) {
                  typed(d, "Gone");
                  auto *cancel = d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel);
                  ASSERT_TRUE(tabTo(cancel));
                  key(Qt::Key_Return);
              }),
              "Demo")
        << "Enter on Cancel cancels";
    EXPECT_EQ(rename([&](QDialog &d) {
                  typed(d, "Gone");
                  GuiTest::clickAt(d, *d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel));
              }),
              "Demo")
        << "a click on Cancel cancels";
    EXPECT_EQ(rename([&](QDialog &d) {
                  typed(d, "Keys");
                  key(Qt::Key_Return);
              }),
              "Keys")
        << "Enter in the field presses OK";
    EXPECT_EQ(rename([&](QDialog &d) {
                  typed(d, "Mouse");
                  GuiTest::clickAt(d, *d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok));
              }),
              "Mouse")
        << "a click on OK keeps the name";
}

// The content's property dialog and its icon chooser: whole and reached by
// Tab; the icon list by Tab and the arrows, Enter choosing; Escape leaving.
TEST_F(EveryScreen, TheIconChooserIsReachedAndAnsweredByKeys)
{
    openWindow();
    form().packList->setCurrentRow(0);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().contentsList->count() == 2; }));
    packManager().contentsListSelector().setCurrentIndex(0);
    form().contentsList->setFocus(Qt::TabFocusReason);
    QString chosen, before;
    EXPECT_TRUE(whileModal([&] { choose(*form().contentsEditButton, "Rename"); },
                           [&](QDialog &d) {
                               audit(d, "every-content-property");
                               auto *property = qobject_cast<PackPropertyDialog *>(&d);
                               QPushButton *open = property ? property->getOpenPushButton() : nullptr;
                               if (!open || !tabTo(open)) {
                                   ADD_FAILURE() << "Select icon... is offered and reached";
                                   d.reject();
                                   return;
                               }
                               bool answered = false;
                               QTimer watch;
                               watch.setInterval(10);
                               QObject::connect(&watch, &QTimer::timeout, [&] {
                                   auto *icons = qobject_cast<IconSelection *>(QApplication::activeModalWidget());
                                   // Shown, filled and on the content's icon.
                                   if (answered || !icons || !icons->isVisible() || icons->iconList->count() == 0 ||
                                       !icons->okButton()->isEnabled() || QApplication::activeModalWidget() != icons)
                                       return;
                                   answered = true;
                                   watch.stop();
                                   before = icons->currentIconID();
                                   audit(*icons, "every-icon-selection");
                                   if (!tabTo(icons->iconList)) {
                                       ADD_FAILURE() << "the icon list is a stop";
                                       icons->reject();
                                       return;
                                   }
                                   key(Qt::Key_Right);
                                   chosen = icons->currentIconID();
                                   EXPECT_TRUE(icons->okButton()->isEnabled());
                                   key(Qt::Key_Return);
                               });
                               watch.start();
                               key(Qt::Key_Return); // Enter on the focused "Select icon..."
                               watch.stop();
                               EXPECT_TRUE(answered) << "the icons were offered";
                               GuiTest::spin(0);
                               EXPECT_EQ(QApplication::activeModalWidget(), &d) << "back in the property dialog";
                               key(Qt::Key_Escape);
                           }));
    EXPECT_FALSE(chosen.isEmpty());
    EXPECT_NE(chosen, before) << "the arrow moved to the next icon";
}

// The program change and bank select popups: the keyboard goes into them
// when they open, Tab walks them, Escape closes them and the focus comes
// back; the close button by a click.
TEST_F(EveryScreen, TheMappingPopupsTakeTheKeysAndEscapeClosesThem)
{
    openWindow();
    form().packList->setCurrentRow(0);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().contentsList->count() == 2; }));
    packManager().contentsListSelector().setCurrentIndex(0);
    const auto popupOf = [&](bool program) -> MappingPopup & {
        if (program)
            return *packManager().programChangeMapping();
        return *packManager().bankSelectLSBMapping();
    };
    for (bool program : {true, false}) {
        for (bool byKey : {true, false}) {
            SCOPED_TRACE(program ? "program change" : "bank select");
            SCOPED_TRACE(byKey ? "Escape" : "click");
            QWidget *opener = program ? static_cast<QWidget *>(form().contentsList) : form().packList;
            opener->setFocus(Qt::TabFocusReason);
            if (program)
                choose(*form().contentsEditButton, "Edit Program Change");
            else
                choose(*form().packEditButton, "Change Bank Select LSB");
            MappingPopup &popup = popupOf(program);
            ASSERT_TRUE(GuiTest::spinUntil([&] { return popup.isOpen() && !popup.isTransiting(); }));
            ASSERT_TRUE(GuiTest::spinUntil([&] {
                return QApplication::focusWidget() && popup.isAncestorOf(QApplication::focusWidget());
            })) << "the popup takes the keys";
            if (byKey) {
                audit(popup, program ? "every-program-change" : "every-bank-select");
                EXPECT_TRUE(tabTo(popup.flowList())) << "the list is a stop";
                key(Qt::Key_Escape);
            } else {
                GuiTest::clickAt(*window, *popup.closeButton());
            }
            ASSERT_TRUE(GuiTest::spinUntil([&] { return !popup.isOpen() && !popup.isTransiting(); }));
            EXPECT_EQ(QApplication::focusWidget(), opener) << "the focus comes back";
        }
    }
}

// Device Setting, the user-wave manager and the preset voice chooser: each
// whole and walked by Tab.
TEST_F(EveryScreen, DeviceSettingAndTheChoosersAreWholeAndReachedByTab)
{
    openWindow();
    form().settingButton->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    DeviceSetting *setting = window->form().deviceSetting;
    ASSERT_TRUE(GuiTest::spinUntil([&] {
        return setting->isOpen() && !setting->isTransiting() && setting->isAncestorOf(QApplication::focusWidget());
    }));
    audit(*setting, "every-device-setting");
    key(Qt::Key_Escape);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return !setting->isOpen() && !setting->isTransiting(); }));

    InstallTargetNavigationItem *row = packManager().installTargetListSelector().getInstallTargetNavigationItem(0);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(tabTo(row->rightButton()));
    EXPECT_TRUE(whileModal([&] { key(Qt::Key_Space); },
                           [&](QDialog &d) {
                               audit(d, "every-user-waves");
                               key(Qt::Key_Escape);
                           }));
    EXPECT_TRUE(GuiTest::spinUntil([&] { return QApplication::focusWidget() == row->rightButton(); }))
        << "the focus comes back";
    form().packList->setCurrentRow(0);
    GuiTest::spin(50);
    form().contentsList->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(whileModal([&] { choose(*form().contentsAddButton, "Create Arvena Custom Normal Voice"); },
                           [&](QDialog &d) {
                               audit(d, "every-voice-selection");
                               key(Qt::Key_Escape);
                           }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The user-wave manager, the preset voice chooser and both mapping popups,
// each opened as the user opens it, show every text whole in the base style
// and with every font at 15 pt, under both fonts.
TEST_F(EveryScreen, TheChoosersAndTheMappingPopupsShowTheirTextsWholeInEitherFont)
{
    if (!GuiTest::underEachHelvetica())
        return;
    openWindow();
    form().packList->setCurrentRow(0);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().contentsList->count() == 2; }));
    packManager().contentsListSelector().setCurrentIndex(0);
    for (const int points : {0, 15}) {
        SCOPED_TRACE(points == 0 ? "base style" : "15 pt");
        std::unique_ptr<GuiTest::EveryFontAt> larger;
        if (points != 0)
            larger = std::make_unique<GuiTest::EveryFontAt>(points);
        const auto measure = [&](QWidget &root, const char *name) {
            SCOPED_TRACE(name);
            GuiTest::spin(30);
            const QStringList cut = GuiTest::textsCut(root);
            EXPECT_TRUE(cut.isEmpty()) << name << ":\n" << lines(cut);
            if (points != 0) {
                const QStringList smaller = GuiTest::textsNotAt(root, points);
                EXPECT_TRUE(smaller.isEmpty()) << name << ": the pass reaches every text\n" << lines(smaller);
            }
        };
        InstallTargetNavigationItem *row = packManager().installTargetListSelector().getInstallTargetNavigationItem(0);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(whileModal([&] { row->rightButton()->click(); },
                               [&](QDialog &d) {
                                   measure(d, "User Waves");
                                   d.reject();
                               }));
        form().contentsList->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(whileModal([&] { choose(*form().contentsAddButton, "Create Arvena Custom Normal Voice"); },
                               [&](QDialog &d) {
                                   measure(d, "Voice Selection");
                                   d.reject();
                               }));
        for (const bool program : {true, false}) {
            if (program)
                choose(*form().contentsEditButton, "Edit Program Change");
            else
                choose(*form().packEditButton, "Change Bank Select LSB");
            MappingPopup &popup = program ? static_cast<MappingPopup &>(*packManager().programChangeMapping())
                                          : static_cast<MappingPopup &>(*packManager().bankSelectLSBMapping());
            ASSERT_TRUE(GuiTest::spinUntil([&] { return popup.isOpen() && !popup.isTransiting(); }));
            measure(popup, program ? "Program Change" : "Bank Select LSB");
            GuiTest::clickAt(*window, *popup.closeButton());
            ASSERT_TRUE(GuiTest::spinUntil([&] { return !popup.isOpen() && !popup.isTransiting(); }));
        }
    }
}

// The voice editor on a normal voice and on a drum kit: the keyboard starts
// on a tab it shows, every widget placed and every control reached by Tab.
TEST_F(EveryScreen, TheVoiceEditorIsWholeAndReachedByTabForBothKindsOfVoice)
{
    openWindow();
    VoiceEditor &editor = *window->form().voiceEditor;
    for (const QString &name : {QStringLiteral("Lead"), QStringLiteral("Kit")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(editVoice(name));
        const Ui_VoiceEditor &ui = editor.form();
        const bool normal = name == "Lead";
        QWidget *const start = normal ? ui.element1Button->button() : ui.drumVoice_Common->button();
        EXPECT_EQ(QApplication::focusWidget(), start);
        // From there the first Tab goes to the header, where the Tab order
        // begins; the round below walks it from there.
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), ui.soundOffButton) << "the first Tab goes to the header";
        if (normal)
            start->setFocus(Qt::TabFocusReason);
        // The tabs of the navigation are one stop, the arrows move among
        // them: Up from Element 1 to Common, Down to each element after.
        QList<QWidget *> byArrows;
        if (normal) {
            GlobalNavigationItem *const tabs[] = {ui.normalVoice_Common, ui.element1Button, ui.element2Button,
                                                  ui.element3Button, ui.element4Button,   ui.element5Button,
                                                  ui.element6Button,   ui.element7Button, ui.element8Button};
            key(Qt::Key_Up);
            EXPECT_EQ(QApplication::focusWidget(), ui.normalVoice_Common->button()) << "Up reaches Common";
            for (GlobalNavigationItem *tab : tabs) {
                if (tab != ui.normalVoice_Common) {
                    key(Qt::Key_Down);
                    EXPECT_EQ(QApplication::focusWidget(), tab->button()) << tab->objectName().toStdString();
                }
                byArrows << tab->button();
            }
            ui.element1Button->button()->setFocus(Qt::TabFocusReason);
        }
        // The Common entries are 40 high as given, their entry's flat
        // buttons 40 over a 1-pixel line: the line covers their last row.
        GlobalNavigationItem *common = normal ? ui.normalVoice_Common : ui.drumVoice_Common;
        const QList<QWidget *> commonParts{common->button(), common->findChild<QWidget *>("backgroundImage"),
                                           common->findChild<QWidget *>("text")};
        audit(editor, normal ? "every-voice-editor-voice" : "every-voice-editor-kit", byArrows, commonParts);
        MessageAnswers discard({QMessageBox::Discard});
        ui.closeButton->click();
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !editor.isOpen() && !editor.isTransiting(); }));
    }
}

// The contents menu shows the keys that do its entries over the lists while
// it is open, and holds none once closed (the screen runs them then).
TEST_F(EveryScreen, TheContentsMenuShowsTheKeysOfItsEntries)
{
    openWindow();
    form().packList->setCurrentRow(0);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().contentsList->count() == 2; }));
    MenuButton &button = *form().contentsEditButton;
    QMap<QString, QKeySequence> shown;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!button.menu().isVisible())
            return;
        watch.stop();
        for (QAction *action : button.menu().actions())
            shown[action->text()] = action->shortcut();
        button.menu().close();
    });
    watch.start();
    GuiTest::clickAt(*window, button);
    watch.stop();
    EXPECT_EQ(shown.value("Cut"), QKeySequence(QStringLiteral("Ctrl+X")));
    EXPECT_EQ(shown.value("Copy"), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(shown.value("Paste"), QKeySequence(QStringLiteral("Ctrl+V")));
    EXPECT_EQ(shown.value("Delete"), QKeySequence(QStringLiteral("Del")));
    EXPECT_TRUE(shown.value("Rename").isEmpty());
    for (QAction *action : button.menu().actions())
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString() << " holds no key when closed";
}

// The voice editor by keys alone: Ctrl+C and Ctrl+V on the element tabs
// that have the focus copy one element over another (the pointer
// elsewhere), and a graph reached by Tab shows the focus and opens its
// value dialog on the menu key, Escape closing it.
TEST_F(EveryScreen, TheVoiceEditorsTabsAndGraphsAnswerTheKeyboard)
{
    openWindow();
    ASSERT_TRUE(editVoice(QStringLiteral("Lead")));
    VoiceEditor &editor = *window->form().voiceEditor;
    const Ui_VoiceEditor &ui = editor.form();
    QCursor::setPos(window->mapToGlobal(QPoint(window->width() - 5, window->height() - 5)));
    ASSERT_EQ(QApplication::focusWidget(), ui.element1Button->button());
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), ui.element2Button->button());
    key(Qt::Key_Space);
    ASSERT_TRUE(ui.element2Button->button()->isChecked());
    {
        MessageAnswers ok({QMessageBox::Ok});
        key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(ok.texts.size(), 1u) << "the paste asks first";
        EXPECT_EQ(ok.texts[0], "The data in Element 2 will be overwritten with Element 1. Do you wish to proceed?");
    }

    // A graph on the element page: a Tab stop showing the focus frame.
    LineGraph *graph = nullptr;
    for (LineGraph *each : ui.elementPage->findChildren<LineGraph *>())
        if (each->isVisible() && each->isEnabled() && !each->visibleRegion().isEmpty()) {
            graph = each;
            break;
        }
    ASSERT_NE(graph, nullptr) << "the element page shows a graph";
    const QImage plain = GuiTest::grabOf(*graph);
    ASSERT_TRUE(tabTo(graph)) << "Tab reaches the graph";
    GuiTest::spin(0);
    const QImage focused = GuiTest::grabOf(*graph);
    // The frame's blue runs round the graph's edge, where nothing of the
    // graph is drawn in blue without the focus.
    EXPECT_LT(edgeBlue(plain, 2), graph->width()) << "no frame without the focus";
    EXPECT_GE(edgeBlue(focused, 2), 2 * (graph->width() + graph->height())) << "the focus frame shows";
    QString title;
    EXPECT_TRUE(whileModal([&] { key(Qt::Key_Menu); },
                           [&](QDialog &d) {
                               title = d.windowTitle();
                               audit(d, "every-value-input");
                               key(Qt::Key_Escape);
                           }))
        << "the menu key opens the value dialog";
    EXPECT_FALSE(title.isEmpty());
    EXPECT_TRUE(GuiTest::spinUntil([&] { return QApplication::focusWidget() == graph; })) << "the focus comes back";
    MessageAnswers discard({QMessageBox::Discard});
    ui.closeButton->click();
}

// The drum keys by the keyboard: Tab reaches them (the focus frame shows),
// Up and Down choose the next key up and down, as a click on it would.
TEST_F(EveryScreen, TheDrumKeysAreChosenByTheArrows)
{
    openWindow();
    ASSERT_TRUE(editVoice(QStringLiteral("Kit")));
    VoiceEditor &editor = *window->form().voiceEditor;
    const Ui_VoiceEditor &ui = editor.form();
    QWidget *keys = ui.scrollArea;
    const QImage plain = GuiTest::grabOf(*keys);
    ASSERT_TRUE(tabTo(keys)) << "Tab reaches the drum keys";
    GuiTest::spin(0);
    // The frame's blue runs round the keys' edge (the chosen key inside is
    // drawn in its own colours).
    EXPECT_LT(edgeBlue(plain, 1), keys->height() / 2) << "no frame without the focus";
    EXPECT_GE(edgeBlue(GuiTest::grabOf(*keys), 1), keys->height()) << "the focus frame shows";
    const int first = ui.drumKey->selectedNote();
    ASSERT_LT(first, 127);
    {
        MessageAnswers ok({QMessageBox::Ok});
        key(Qt::Key_Up);
    }
    const int up = ui.drumKey->selectedNote();
    EXPECT_GT(up, first) << "Up chose a higher key";
    EXPECT_LT(up, 128);
    {
        MessageAnswers ok({QMessageBox::Ok});
        key(Qt::Key_Down);
    }
    EXPECT_EQ(int(ui.drumKey->selectedNote()), first) << "Down came back";
    EXPECT_EQ(QApplication::focusWidget(), keys) << "the keys keep the focus";
    const QRect shown = ui.drumKey->keyRectVerticalKeyboard(first);
    const QRect inView(ui.drumKey->mapTo(ui.scrollArea->viewport(), shown.topLeft()), shown.size());
    EXPECT_TRUE(ui.scrollArea->viewport()->rect().intersects(inView)) << "the chosen key is in view";
    MessageAnswers discard({QMessageBox::Discard});
    ui.closeButton->click();
}

// Delete on the focused install target's row asks to delete it, as with
// the pointer over it; Cancel keeps it.
TEST_F(EveryScreen, DeleteOnTheFocusedInstallTargetAsks)
{
    openWindow();
    QCursor::setPos(window->mapToGlobal(QPoint(window->width() - 5, window->height() - 5)));
    ASSERT_TRUE(tabTo(form().myPackButton->button()));
    key(Qt::Key_Down);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return packManager().getCurrentInstallTarget() == "ARV-1"; }));
    MessageAnswers cancel({QMessageBox::Cancel});
    key(Qt::Key_Delete);
    EXPECT_EQ(cancel.texts.size(), 1u) << "Delete asks";
    EXPECT_EQ(packManager().installTargetListSelector().count(), 1) << "Cancel keeps the target";
}

} // namespace

// The main window's boxes by keys, as a user meets them: each opened by the
// key or the button that opens it, nothing answering in its place. A box
// opens with the keyboard on the default its screen names, drawn apart, and
// Return presses it: nothing is deleted and nothing written. The keys the
// menus show act on the list that has the keyboard focus with the pointer
// outside the window.

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/pack-manager/parts/GlobalNavigationItem.h"
#include "gui/screens/pack-manager/parts/InstallTargetNavigation.h"
#include "gui/screens/pack-manager/parts/PackList.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/KeyedBoxes.h"
#include "gui/support/MainWindowFixture.h"

#include "console/Wav.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

class BoxesByKeys : public GuiTest::MainWindowFixture {
protected:
    // Two packs, "Keep" holding one item, and "Other"; one Arvena.
    void fill()
    {
        arvena();
        const QString wav = home.filePath("Kick.wav");
        QFile file(wav);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ConsoleTest::makeWav(3000));
        file.close();
        GuiTest::runConsoleBatch(home, profile,
                                 "root-new-pack Keep\npack-open Keep\npack-import-item " + wav.toUtf8() +
                                     "\nroot-new-pack Other\nexit\n",
                                 120000);
    }

    PackManager &packManager() const { return *window->form().packManager; }
    Ui::PackManager &form() const { return packManager().form(); }

    // The two packs filled in, the window shown for the keyboard, and "Keep"
    // current with its one item listed.
    void showKeepForKeys()
    {
        ASSERT_NO_FATAL_FAILURE(fill());
        showWindowForKeys();
        ASSERT_TRUE(GuiTest::spinUntil([&] { return form().packList->count() == 2; }));
        form().packList->setCurrentRow(0);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return form().contentsList->count() == 1; }));
    }

    // The key pressed where the keyboard is, as the user presses it.
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        GuiTest::spin(0);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, k, modifiers);
    }

    // `widget` takes the keyboard, as a Tab to it gives it.
    static void focus(QWidget &widget)
    {
        widget.setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(GuiTest::spinUntil([&] { return widget.hasFocus(); })) << widget.objectName().toStdString();
    }
};

} // namespace

// Delete on the focused pack, item and instrument, and Return on "Save as
// Pack Install File" for a full installer: each box opens on Cancel (the
// installer's question on No), drawn apart; Return keeps everything.
TEST_F(BoxesByKeys, EachBoxOpensOnItsDefaultAndReturnKeepsEverything)
{
    ASSERT_NO_FATAL_FAILURE(showKeepForKeys());
    FlowList &packs = *form().packList;
    FlowList &contents = *form().contentsList;
    ASSERT_EQ(packManager().installTargetListSelector().count(), 1);
    InstallTargetNavigationItem *arvenaRow = packManager().installTargetListSelector().getInstallTargetNavigationItem(0);

    const QString out = home.filePath("out/Full.ppi");
    QDir().mkpath(home.filePath("out"));
    int chosen = 0;
    UserAnswers::setFileAnswer([&](const UserAnswers::FileQuestion &) {
        ++chosen;
        return QStringList{out};
    });

    struct Case {
        const char *title;
        std::function<void()> open;
        QMessageBox::StandardButton expected;
        std::function<bool()> kept;
    };
    const std::vector<Case> cases{
        {"Delete Pack",
         [&] {
             focus(packs);
             key(Qt::Key_Delete);
         },
         QMessageBox::Cancel, [&] { return packs.count() == 2; }},
        {"Delete Content",
         [&] {
             focus(contents);
             contents.setCurrentRow(0);
             contents.item(0)->setSelected(true);
             key(Qt::Key_Delete);
         },
         QMessageBox::Cancel, [&] { return contents.count() == 1; }},
        {"Delete Install Target",
         [&] {
             focus(*arvenaRow->button());
             key(Qt::Key_Delete);
         },
         QMessageBox::Cancel, [&] { return packManager().installTargetListSelector().count() == 1; }},
        {"Confirmation",
         [&] {
             focus(*arvenaRow->button());
             key(Qt::Key_Space);
             ASSERT_TRUE(GuiTest::spinUntil([&] { return packManager().getCurrentInstallTarget() == "ARV-1"; }));
             focus(packs);
             packs.setCurrentRow(0);
             key(Qt::Key_Space);
             ASSERT_TRUE(GuiTest::spinUntil([&] { return form().saveInstallDataButton->isEnabled(); }, 20000));
             focus(*form().saveInstallDataButton);
             key(Qt::Key_Return);
             EXPECT_EQ(chosen, 1) << "the file was chosen";
         },
         QMessageBox::No, [&] { return !QFile::exists(out); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        GuiTest::KeyedBoxes boxes(Qt::Key_Return);
        c.open();
        ASSERT_FALSE(boxes.seen.empty()) << "the box opened";
        const GuiTest::SeenBox &box = boxes.seen.front();
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.focusButton, c.expected) << "the focus is on " << box.focusText.toStdString();
        EXPECT_TRUE(box.focusIsDefault);
        EXPECT_GT(box.focusDrawn, 0) << "the focused button is drawn apart";
        GuiTest::spin(50);
        EXPECT_TRUE(c.kept()) << "Return kept everything";
    }
}

// The keys the edit menus show beside their entries ("Del", Ctrl+C, Ctrl+V)
// act on the list with the keyboard focus while the pointer is outside the
// window.
TEST_F(BoxesByKeys, KeysTheMenusShowActOnTheFocusedList)
{
    ASSERT_NO_FATAL_FAILURE(showKeepForKeys());
    FlowList &packs = *form().packList;
    FlowList &contents = *form().contentsList;
    InstallTargetNavigationItem *arvenaRow = packManager().installTargetListSelector().getInstallTargetNavigationItem(0);
    ASSERT_NE(arvenaRow, nullptr);

    // Each list's Del opens its delete box; answered by the box's own
    // default, nothing goes.
    const struct {
        const char *title;
        QWidget *list;
    } deletes[] = {{"Delete Pack", &packs}, {"Delete Content", &contents}, {"Delete Install Target", arvenaRow->button()}};
    for (const auto &d : deletes) {
        SCOPED_TRACE(d.title);
        GuiTest::KeyedBoxes boxes(Qt::Key_Escape);
        focus(*d.list);
        if (d.list == &contents)
            contents.item(0)->setSelected(true);
        key(Qt::Key_Delete);
        ASSERT_EQ(boxes.seen.size(), 1u) << "Del opened the box";
        EXPECT_EQ(boxes.seen[0].title, d.title);
    }
    EXPECT_EQ(packs.count(), 2);
    EXPECT_EQ(contents.count(), 1);

    // Ctrl+C and Ctrl+V in the focused contents list: a copy of the item.
    focus(contents);
    contents.setCurrentRow(0);
    contents.item(0)->setSelected(true);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(packManager().getPasteStatus(), PasteCase::Copy);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(GuiTest::spinUntil([&] { return contents.count() == 2; })) << "the copy was pasted";
}

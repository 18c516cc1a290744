// The keys the window's menus show beside their entries, pressed as a user
// at the keyboard presses them: each list that takes keys (walked from the
// screens' own tables of lists and their menus) has the keyboard, and the
// pointer is outside the window, never having been in it, or over another
// of the lists. Each key acts on the list with the keyboard as its menu's
// entry does there; a key another list's menu shows does nothing there.

#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/framework/ProcessType.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/pack-manager/parts/InstallTargetNavigation.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/voice-editor/VoiceEditor.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/KeyedBoxes.h"
#include "gui/support/MainWindowFixture.h"
#include "gui/support/GrabMeasures.h"
#include "gui/support/Screenshot.h"

#include "console/Wav.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace keysWhereTheFocusIs {

std::string nameOf(const QWidget *widget)
{
    return widget ? widget->objectName().toStdString() : std::string("nothing");
}

// A key sequence's first key as the keyboard sends it.
std::pair<Qt::Key, Qt::KeyboardModifiers> keyOf(const QKeySequence &keys)
{
    const int code = keys[0];
    return {Qt::Key(code & ~int(Qt::KeyboardModifierMask)), Qt::KeyboardModifiers(code & int(Qt::KeyboardModifierMask))};
}

// Where the pointer stands for a row: outside the window (the fixture puts
// it there; it never entered), or over one of the lists.
struct PointerPlace {
    std::string name;
    QWidget *over; // none: outside the window
};

std::vector<PointerPlace> pointerPlaces(const QList<QWidget *> &lists)
{
    std::vector<PointerPlace> places{{"outside the window", nullptr}};
    for (QWidget *list : lists)
        if (list)
            places.push_back({"over " + nameOf(list), list});
    return places;
}

void putPointer(const PointerPlace &place, QWidget &window)
{
    if (place.over)
        QCursor::setPos(place.over->mapToGlobal(place.over->rect().center()));
    else
        QCursor::setPos(window.mapToGlobal(QPoint(-1000, -1000)));
}

// The entries of a menu that show keys, with their keys.
std::vector<std::pair<QString, QKeySequence>> keyedEntries(MenuButton &menu)
{
    std::vector<std::pair<QString, QKeySequence>> entries;
    for (QAction *action : menu.menu().actions())
        if (!MenuSetter::shownKeys(*action).isEmpty())
            entries.emplace_back(action->text(), MenuSetter::shownKeys(*action));
    return entries;
}

class KeysWhereTheFocusIs : public GuiTest::MainWindowFixture {
protected:
    // Two packs, "Keep" holding one item, and "Other"; one Arvena; the
    // window shown for the keyboard with "Keep" current.
    void showKeep()
    {
        ASSERT_NO_FATAL_FAILURE(keepAndOther("pack-create-voice Lead\n"));
        showWindowForKeys();
        ASSERT_TRUE(GuiTest::spinUntil([&] { return form().packList->count() == 2; }));
        form().packList->setCurrentRow(0);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return form().contentsList->count() == 2; }));
    }

    PackManager &packManager() const { return *window->form().packManager; }
    Ui::PackManager &form() const { return packManager().form(); }
    VoiceEditor &editor() const { return *window->form().voiceEditor; }

    // The keyboard on `widget`, as a Tab to it puts it there.
    static bool focus(QWidget &widget)
    {
        widget.setFocus(Qt::TabFocusReason);
        return GuiTest::spinUntil([&] { return widget.hasFocus(); });
    }

    // The key pressed where the keyboard is; the boxes it opens answered
    // with Escape (nothing is deleted), their titles returned.
    static QStringList press(const QKeySequence &keys)
    {
        GuiTest::KeyedBoxes boxes(Qt::Key_Escape);
        const auto [key, modifiers] = keyOf(keys);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        GuiTest::spin(0);
        QStringList titles;
        for (const GuiTest::SeenBox &box : boxes.seen)
            titles << box.title;
        return titles;
    }
};


// The pack manager's lists: the install targets (a row with the keyboard),
// the packs and the contents. Del opens each one's own delete box; on the
// contents Ctrl+X cuts, Ctrl+C copies and Ctrl+V pastes the selected item.
TEST_F(KeysWhereTheFocusIs, EachKeyThePackMenusShowActsOnTheListWithTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(showKeep());
    PackManager &screen = packManager();
    FlowList &contents = *form().contentsList;
    const QList<QWidget *> lists = screen.keyLists();
    const QList<MenuButton *> menus = screen.keyMenus();
    ASSERT_EQ(lists.size(), menus.size());
    ASSERT_EQ(screen.installTargetListSelector().count(), 1);
    QWidget *arvenaRow = screen.installTargetListSelector().getInstallTargetNavigationItem(0)->button();

    // Where the keyboard goes in each list, and what each entry's keys do
    // there; a list or an entry this table does not know fails the test.
    const std::map<QWidget *, QWidget *> keyboardIn{
        {form().installTargetMenu, arvenaRow}, {form().packList, form().packList}, {&contents, &contents}};
    const std::map<QWidget *, QString> deleteBox{{form().installTargetMenu, "Delete Install Target"},
                                                 {form().packList, "Delete Pack"},
                                                 {&contents, "Delete Content"}};
    struct Outcome {
        std::function<void()> before;
        std::function<bool(const QStringList &boxes)> happened;
    };
    int rowsBefore = 0;
    const auto selectFirst = [&] {
        screen.contentsListSelector().clearListItemSelection();
        contents.item(0)->setSelected(true);
    };
    const std::map<QString, Outcome> contentsKeys{
        {"Cut", {selectFirst, [&](const QStringList &) { return screen.getPasteStatus() == PasteCase::Cut; }}},
        {"Copy", {selectFirst, [&](const QStringList &) { return screen.getPasteStatus() == PasteCase::Copy; }}},
        {"Paste",
         {[&] {
              selectFirst();
              screen.onCopyContentsTriggered();
              rowsBefore = contents.count();
          },
          [&](const QStringList &) { return GuiTest::spinUntil([&] { return contents.count() == rowsBefore + 1; }); }}},
    };

    int walked = 0;
    for (int i = 0; i < lists.size(); ++i) {
        QWidget *list = lists[i];
        SCOPED_TRACE("the keyboard in " + nameOf(list));
        ASSERT_TRUE(keyboardIn.count(list)) << "no way to give " << nameOf(list) << " the keyboard";
        ASSERT_NE(menus[i], nullptr);
        const auto entries = keyedEntries(*menus[i]);
        ASSERT_FALSE(entries.empty()) << nameOf(menus[i]) << " shows no keys";
        for (const auto &[entry, keys] : entries) {
            for (const PointerPlace &place : pointerPlaces(lists)) {
                if (place.over == list)
                    continue;
                SCOPED_TRACE(entry.toStdString() + " (" + keys.toString().toStdString() + "), the pointer " +
                             place.name);
                screen.clearPasteStatus(ProcessType::Nothing);
                const Outcome *outcome = nullptr;
                if (entry != "Delete") {
                    ASSERT_EQ(list, &contents) << "an entry of another list's menu shows keys";
                    ASSERT_TRUE(contentsKeys.count(entry)) << "nothing told of " << entry.toStdString();
                    outcome = &contentsKeys.at(entry);
                    outcome->before();
                } else if (list == &contents) {
                    selectFirst();
                }
                ASSERT_TRUE(focus(*keyboardIn.at(list)));
                putPointer(place, *window);
                const int packs = form().packList->count();
                const int rows = contents.count();
                const int targets = screen.installTargetListSelector().count();
                const QStringList boxes = press(keys);
                if (outcome) {
                    EXPECT_TRUE(outcome->happened(boxes)) << "the key did what " << entry.toStdString() << " does";
                    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(", ").toStdString();
                } else {
                    EXPECT_EQ(boxes, QStringList{deleteBox.at(list)}) << boxes.join(", ").toStdString();
                    EXPECT_EQ(form().packList->count(), packs) << "Escape kept everything";
                    EXPECT_EQ(contents.count(), rows);
                    EXPECT_EQ(screen.installTargetListSelector().count(), targets);
                }
                EXPECT_EQ(QApplication::focusWidget(), keyboardIn.at(list))
                    << "the keyboard is on " << nameOf(QApplication::focusWidget());
                ++walked;
            }
        }
    }
    EXPECT_GE(walked, 3 * 3 + 3 * 3) << "every list's Del and the contents' three keys, from every place";

    // A key the contents' menu shows does nothing where another list has
    // the keyboard, though the pointer is over the contents.
    for (QWidget *other : {static_cast<QWidget *>(form().packList), arvenaRow}) {
        SCOPED_TRACE("the keyboard on " + nameOf(other));
        screen.clearPasteStatus(ProcessType::Nothing);
        selectFirst();
        ASSERT_TRUE(focus(*other));
        putPointer({"over the contents", &contents}, *window);
        EXPECT_TRUE(press(QKeySequence(Qt::CTRL + Qt::Key_C)).isEmpty());
        EXPECT_EQ(screen.getPasteStatus(), PasteCase::Nothing) << "nothing was copied";
    }
}

// The voice editor's element tabs with the keyboard, the pointer outside
// the window or over the wave map: the keys the element menu shows act on
// the element with the keyboard.
TEST_F(KeysWhereTheFocusIs, EachKeyTheElementMenuShowsActsOnTheElementWithTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(showKeep());
    FlowList &contents = *form().contentsList;
    int lead = -1;
    for (int row = 0; row < contents.count(); ++row)
        if (packManager().contentsListSelector().getListItemName(row) == "Lead")
            lead = row;
    ASSERT_GE(lead, 0);
    ASSERT_TRUE(focus(contents));
    contents.setCurrentRow(lead);
    {
        GuiTest::KeyedBoxes notes(Qt::Key_Return);
        QTest::keyClick(&contents, Qt::Key_Return);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return editor().isOpen() && !editor().isTransiting(); }));
    }
    const Ui_VoiceEditor &ui = editor().form();
    const QList<QWidget *> lists = editor().keyLists();
    const QList<MenuButton *> menus = editor().keyMenus();
    ASSERT_EQ(lists.size(), menus.size());
    ASSERT_EQ(lists.indexOf(ui.globalNavigation), 0);
    MenuButton *menu = menus[0];
    ASSERT_EQ(menu, ui.elementEditButton);
    const auto entries = keyedEntries(*menu);
    ASSERT_EQ(entries.size(), 4u) << "Cut, Copy, Paste and Delete show their keys";

    // Element 3 has the keyboard: Ctrl+C copies it, Ctrl+X cuts it, Ctrl+V
    // asks to paste over it, Del asks to delete it.
    QPushButton *element3 = ui.element3Button->button();
    ASSERT_TRUE(focus(*element3));
    QTest::keyClick(element3, Qt::Key_Space);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return editor().currentElement() == 2; })) << "Space chose Element 3";
    const std::map<QString, std::function<bool(const QStringList &)>> done{
        {"Copy", [&](const QStringList &) { return editor().isPasteStatusCopy() && editor().clipboardElement() == 2; }},
        {"Cut", [&](const QStringList &) { return editor().isPasteStatusCut() && editor().clipboardElement() == 2; }},
        {"Paste", [&](const QStringList &boxes) { return boxes == QStringList{"Normal Voice Paste Element"}; }},
        {"Delete", [&](const QStringList &boxes) { return boxes == QStringList{"Normal Voice Delete Element"}; }},
    };
    for (const PointerPlace &place : pointerPlaces(lists)) {
        if (place.over == ui.globalNavigation)
            continue;
        for (const auto &[entry, keys] : entries) {
            SCOPED_TRACE(entry.toStdString() + ", the pointer " + place.name);
            ASSERT_TRUE(done.count(entry)) << "nothing told of " << entry.toStdString();
            editor().clearPasteStatus();
            if (entry == "Paste") {
                // Something to paste: Element 3 copied through its menu.
                QAction *copy = editor().actionMenu(VoiceEditor::ElementEditMenu::Copy);
                ASSERT_TRUE(copy && copy->isEnabled());
                copy->trigger();
            }
            ASSERT_TRUE(focus(*element3));
            putPointer(place, *window);
            const QStringList boxes = press(keys);
            EXPECT_TRUE(done.at(entry)(boxes)) << boxes.join(", ").toStdString();
            EXPECT_EQ(QApplication::focusWidget(), element3) << nameOf(QApplication::focusWidget());
        }
    }
}

// Each menu whose keys a list takes, opened by keys as the user opens it
// (Tab to its button, Space): its first entry that can be chosen is
// highlighted at once, and the keys it shows beside its entries stand in
// from its right border, at least a letter's width (the menu's font's
// average) clear of it.
TEST_F(KeysWhereTheFocusIs, AMenuOpenedBySpaceHighlightsItsFirstEntryAndKeepsItsKeysOffTheBorder)
{
    ASSERT_NO_FATAL_FAILURE(showKeep());
    int menusSeen = 0;
    for (MenuButton *button : packManager().keyMenus()) {
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(nameOf(button));
        QMenu &menu = button->menu();
        bool seen = false;
        QString active, firstEnabled;
        std::vector<std::pair<QString, int>> gaps;
        QTimer watch;
        watch.setInterval(5);
        // Once the menu is up with the keyboard, what it shows after the
        // events already waiting (its opening's own) have run.
        const auto look = [&] {
            for (QAction *action : menu.actions())
                if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
                    firstEnabled = action->text();
                    break;
                }
            seen = true;
            active = menu.activeAction() ? menu.activeAction()->text() : QString();
            // The ink of each entry's keys, nearest the border: the last
            // dark column of its row inside the border.
            GuiTest::saveScreenshot(menu, QStringLiteral("menu-keys-") + button->objectName());
            const QImage image = GuiTest::grabOf(menu);
            for (QAction *action : menu.actions()) {
                if (!action->isVisible() || MenuSetter::shownKeys(*action).isEmpty())
                    continue;
                const QRect row = menu.actionGeometry(action) & QRect(1, 1, menu.width() - 2, menu.height() - 2);
                const QRect ink = GuiTest::inkBounds(image.copy(row));
                gaps.emplace_back(action->text(), ink.isNull() ? -1 : menu.width() - 1 - (row.left() + ink.right() + 1));
            }
            QTest::keyClick(&menu, Qt::Key_Escape);
            menu.close();
        };
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!menu.isVisible() || !menu.isActiveWindow())
                return;
            watch.stop();
            QTimer::singleShot(0, &menu, look);
        });
        watch.start();
        // The entries as the menu's button brings them up to date.
        ASSERT_TRUE(focus(*button));
        QTest::keyClick(button, Qt::Key_Space);
        watch.stop();
        ASSERT_TRUE(seen) << "Space opened the menu";
        EXPECT_TRUE(GuiTest::spinUntil([&] { return button->hasFocus(); }))
            << "Escape gave the keyboard back to the menu's button, not to " << nameOf(QApplication::focusWidget())
            << (window->isActiveWindow() ? "" : "; the window is not active");
        EXPECT_EQ(active.toStdString(), firstEnabled.toStdString()) << "the first entry that can be chosen";
        ASSERT_FALSE(gaps.empty()) << "the menu shows keys";
        const int letter = QFontMetrics(menu.font()).averageCharWidth();
        for (const auto &[entry, gap] : gaps)
            EXPECT_GE(gap, letter) << entry.toStdString() << ": its keys end " << gap << " px from the border";
        ++menusSeen;
    }
    EXPECT_EQ(menusSeen, 3);
}

} // namespace keysWhereTheFocusIs

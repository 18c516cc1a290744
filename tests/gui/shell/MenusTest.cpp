// Menu buttons from tables of actions, accordion buttons, tab switching and
// the event eater.
#include "gui/screens/framework/EventEater.h"
#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/framework/Page.h"
#include "gui/screens/framework/TabComposition.h"
#include "foundation/MessageCapture.h"

#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class Receiver : public QObject {
    Q_OBJECT
public:
    QStringList calls;
public slots:
    void onCut() { calls << "cut"; }
    void onCopy() { calls << "copy"; }
    void onPaste() { calls << "paste"; }
};

class CountingPage : public Page {
public:
    using Page::Page;
    void doOpenPreprocess() override { ++opened; }
    int opened = 0;
};

enum class EditMenu { Cut, Copy, Paste, Count };

QList<MenuSetter::MenuAction> editMenu()
{
    return {{QIcon(), "Cut", SLOT(onCut())}, {QIcon(), "Copy", SLOT(onCopy())}, {QIcon(), "Paste", SLOT(onPaste())}};
}

} // namespace

TEST(MenusTest, ATableOfThreeEntriesMakesThreeActionsInOrderReachingTheirSlots)
{
    Receiver receiver;
    MenuButton button;
    EXPECT_FALSE(button.existsMenu());
    MenuSetter::setMenuButton(receiver, editMenu(), button);
    ASSERT_EQ(button.menu().actions().size(), 3);
    QStringList texts;
    for (QAction *action : button.menu().actions()) {
        texts << action->text();
        action->trigger();
    }
    EXPECT_EQ(texts, QStringList({"Cut", "Copy", "Paste"}));
    EXPECT_EQ(receiver.calls, QStringList({"cut", "copy", "paste"}));
    EXPECT_TRUE(button.existsMenu());
}

TEST(MenusTest, AMenuTableThatMissesItsCountIsReported)
{
    TestSupport::MessageCapture capture;
    EXPECT_TRUE(MenuSetter::checkCount(editMenu(), int(EditMenu::Count), "EditMenu"));
    QList<MenuSetter::MenuAction> shorter = editMenu();
    shorter.removeLast();
    EXPECT_FALSE(MenuSetter::checkCount(shorter, int(EditMenu::Count), "EditMenu"));
    const auto messages = capture.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, QtWarningMsg);
    EXPECT_EQ(messages[0].text, "Bad: EditMenu::Count");
}

TEST(MenusTest, ClickingAMenuButtonAnnouncesTheMenuBeforeItShows)
{
    Receiver receiver;
    MenuButton button;
    MenuSetter::setMenuButton(receiver, editMenu(), button);
    button.show();
    bool hiddenWhenAnnounced = false;
    QObject::connect(&button, &MenuButton::menuOpened, [&] { hiddenWhenAnnounced = button.isMenuHidden(); });
    bool shownLater = false;
    QTimer::singleShot(50, [&] {
        shownLater = !button.isMenuHidden();
        button.menu().close();
    });
    QSignalSpy opened(&button, &MenuButton::menuOpened);
    button.click();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(hiddenWhenAnnounced);
    EXPECT_TRUE(shownLater);
}

TEST(MenusTest, AccordionShowsItsContentsAndHidesThemWhenUnchecked)
{
    QWidget window;
    AccordionMenuButton button(&window);
    QWidget contents(&window);
    contents.hide();
    window.show();
    EXPECT_TRUE(button.isCheckable());
    button.setContents(contents);
    EXPECT_TRUE(button.isChecked());
    EXPECT_TRUE(contents.isVisible());
    button.click();
    EXPECT_FALSE(contents.isVisible());
    button.click();
    EXPECT_TRUE(contents.isVisible());
}

TEST(MenusTest, TabsPrepareAndShowTheirPageAndKeepTheFirstPageOfAButton)
{
    QStackedWidget stack;
    auto *first = new CountingPage;
    auto *second = new CountingPage;
    stack.addWidget(first);
    stack.addWidget(second);
    QToolButton a, b;
    TabComposition tabs;
    tabs.initialize(stack);
    tabs.addTab(a, *first);
    tabs.addTab(a, *second);
    tabs.addTab(b, *second);
    tabs.setInitialTab(b);
    QList<QAbstractButton *> clicked;
    QObject::connect(&tabs, &TabComposition::clicked, [&](QAbstractButton &button) { clicked << &button; });

    tabs.selectInitialTab();
    EXPECT_EQ(stack.currentWidget(), second);
    EXPECT_EQ(second->opened, 1);
    tabs.selectTab(a);
    EXPECT_EQ(stack.currentWidget(), first) << "the button keeps its first page";
    EXPECT_EQ(first->opened, 1);
    EXPECT_EQ(clicked, (QList<QAbstractButton *>{&b, &a}));
}

TEST(MenusTest, EventEaterSwallowsAttachedTypesButLetsPermittedKeysThrough)
{
    QListWidget list;
    list.addItems({"a", "b", "c"});
    list.setCurrentRow(0);
    list.show();
    EventEater eater(&list);
    EventEater::attachEaterKeyEvent(eater, &list);
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown})
        EventEater::attachEaterPermissionKey(eater, &list, key);
    EXPECT_EQ(eater.count(&list), 3u);
    EXPECT_TRUE(eater.contains(&list, QEvent::ShortcutOverride));

    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.currentRow(), 1) << "a permitted key reaches the list";

    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_TRUE(eater.eventFilter(&list, &del));
    EXPECT_FALSE(del.isAccepted());
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(&list, &end);
    EXPECT_EQ(list.currentRow(), 1) << "an unpermitted key is swallowed";

    QFocusEvent focus(QEvent::FocusIn);
    EXPECT_FALSE(eater.eventFilter(&list, &focus)) << "focus events pass unless attached";
    EventEater::attachEaterKeyFocusEvent(eater, &list);
    EXPECT_TRUE(eater.eventFilter(&list, &focus));

    EXPECT_EQ(eater.detachPermissionKey(&list, Qt::Key_Down), 1);
    EXPECT_EQ(eater.detachPermissionKey(&list, Qt::Key_Down), 0);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.currentRow(), 1);
}

TEST(MenusTest, DetachingOneKeyTypeKeepsTheFilterForTheOthers)
{
    QListWidget list;
    list.addItems({"a", "b"});
    list.setCurrentRow(0);
    list.show();
    EventEater eater;
    EventEater::attachEaterKeyEvent(eater, &list);
    eater.detach(&list, QEvent::KeyPress);
    EXPECT_EQ(eater.count(&list), 2u);
    EXPECT_FALSE(eater.contains(&list, QEvent::KeyPress));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&list, &release);
    EXPECT_FALSE(release.isAccepted()) << "the filter is still installed for the key release";

    eater.detach(static_cast<const QObject *>(&list));
    EXPECT_FALSE(eater.contains(&list));
    EXPECT_EQ(eater.count(), 0u);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.currentRow(), 1);

    eater.attach(nullptr, QEvent::KeyPress);
    EXPECT_EQ(eater.count(), 0u);
}

#include "MenusTest.moc"

// The screen framework: opening and closing with the animations, the stack of
// open screens, background clicks and the process guards.
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/Screen.h"
#include "gui/support/GuiSupport.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class HookedScreen : public Screen {
public:
    explicit HookedScreen(const QString &name, AnimationType type = Fade)
    {
        setObjectName(name);
        setAnimationType(type);
    }
    void doOpenPreprocess() override { hooks << "open-pre"; }
    void doOpenPostprocess() override { hooks << "open-post"; }
    void doClosePreprocess() override { hooks << "close-pre"; }
    void doClosePostprocess() override { hooks << "close-post"; }
    QStringList hooks;
};

class ScreenTest : public ::testing::Test {
protected:
    // These cases watch the animations themselves: at their own pace.
    ScreenTest() : paceBefore(Screen::setAnimationSpeedUp(1))
    {
        stack.resize(400, 300);
        base = new HookedScreen("packManager");
        popup = new HookedScreen("deviceSetting");
        editor = new HookedScreen("voiceEditor", Screen::SlideFromRight);
        for (Screen *screen : {static_cast<Screen *>(base), static_cast<Screen *>(popup),
                               static_cast<Screen *>(editor)})
            stack.addWidget(screen);
        base->openInitialScreen();
        stack.show();
        GuiTest::spin(0); // the state machines enter their first state
    }
    ~ScreenTest() override
    {
        Screen::progressDisplay().endingProcess();
        Screen::setAnimationSpeedUp(paceBefore);
    }

    const int paceBefore;

    bool opened(Screen &screen) { return GuiTest::spinUntil([&] { return screen.isOpen(); }); }
    bool closed(Screen &screen) { return GuiTest::spinUntil([&] { return !screen.isOpen(); }); }

    StackedScreen stack;
    HookedScreen *base;
    HookedScreen *popup;
    HookedScreen *editor;
};

double opacity(Screen &screen)
{
    return static_cast<QGraphicsOpacityEffect *>(screen.graphicsEffect())->opacity();
}

} // namespace

TEST_F(ScreenTest, TheFirstScreenIsOpenAtOnceAndTheOthersAreClosed)
{
    EXPECT_TRUE(base->isOpen());
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(stack.stackedLayout()->count(), 1);
    EXPECT_EQ(stack.currentWidget(), base);
    EXPECT_TRUE(base->hooks.isEmpty()) << "the initial screen runs no hooks";
    EXPECT_EQ(base->searchWidget("packManager"), base);
    EXPECT_EQ(base->searchWidget("voiceEditor"), nullptr) << "only open screens are found this way";
    EXPECT_EQ(base->searchGroupScreen("voiceEditor"), editor);
    EXPECT_EQ(base->searchGroupScreen("nothing"), nullptr);
}

TEST_F(ScreenTest, OpeningRunsOneAnimationAndIgnoresCallsWhileItRuns)
{
    QSignalSpy toOpen(popup, &Screen::transitCloseToOpen);
    popup->open();
    EXPECT_TRUE(popup->isTransiting());
    popup->open();
    popup->close();
    EXPECT_EQ(toOpen.count(), 1);
    EXPECT_FALSE(popup->isOpen()) << "the flag is set when the animation ends";
    EXPECT_FALSE(base->isEnabled()) << "the screen under the popup is disabled";
    ASSERT_TRUE(opened(*popup));
    EXPECT_DOUBLE_EQ(opacity(*popup), 1.0);
    EXPECT_EQ(popup->hooks, QStringList({"open-pre", "open-post"}));
    EXPECT_EQ(stack.currentWidget(), popup);
    EXPECT_EQ(stack.widget(1), base);

    popup->close();
    EXPECT_TRUE(base->isEnabled()) << "enabled again before the close animation ends";
    EXPECT_TRUE(popup->isOpen());
    ASSERT_TRUE(closed(*popup));
    EXPECT_DOUBLE_EQ(opacity(*popup), 0.0);
    EXPECT_EQ(popup->hooks, QStringList({"open-pre", "open-post", "close-pre", "close-post"}));
    EXPECT_EQ(stack.stackedLayout()->count(), 1);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(ScreenTest, SlidingScreenStartsCollapsedAtTheRightEdge)
{
    editor->setGeometry(0, 0, 400, 300);
    editor->open();
    EXPECT_TRUE(editor->isTransiting());
    GuiTest::spin(30);
    EXPECT_LT(editor->geometry().width(), 400);
    EXPECT_EQ(editor->geometry().right(), 399) << "the right edge stays while the screen slides in";
    ASSERT_TRUE(opened(*editor));
    EXPECT_EQ(editor->geometry(), QRect(0, 0, 400, 300));
}

TEST_F(ScreenTest, AnimationTypesSetTheirDurations)
{
    struct Case {
        Screen::AnimationType type;
        bool openAtOnce;
    };
    for (const Case &c : {Case{Screen::Immediate, true}, Case{Screen::FadeOutOnly, true}, Case{Screen::Fade, false}}) {
        popup->setAnimationType(c.type);
        popup->open();
        EXPECT_EQ(popup->isOpen(), c.openAtOnce) << c.type;
        ASSERT_TRUE(opened(*popup));
        popup->close();
        ASSERT_TRUE(closed(*popup));
    }
}

TEST_F(ScreenTest, BackgroundClicksCloseOutsideTheForegroundOnly)
{
    auto *frame = new QFrame(popup);
    frame->setGeometry(100, 100, 100, 100);
    auto *inner = new QWidget(frame);
    inner->setGeometry(10, 10, 20, 20);
    popup->setForeground(frame);
    popup->setAnimationType(Screen::Immediate);
    popup->open();
    ASSERT_TRUE(popup->isOpen());

    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, QPoint(115, 115));
    EXPECT_TRUE(popup->isOpen()) << "a press inside the foreground keeps the popup";
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(popup->isOpen());

    // With the default foreground only an uncovered spot closes.
    auto *child = new QWidget(editor);
    child->setGeometry(0, 0, 50, 50);
    editor->setAnimationType(Screen::Immediate);
    editor->open();
    ASSERT_TRUE(editor->isOpen());
    QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(editor->isOpen());
    QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    EXPECT_FALSE(editor->isOpen());
}

TEST_F(ScreenTest, ProcessGuardsSetAndRestoreTheSharedType)
{
    const auto type = [&] { return int(popup->getProcessType()); };
    EXPECT_EQ(type(), 53);
    {
        QStringList order;
        {
            Screen::BeginProcess guard(*base, ProcessType::Nothing, ProcessType::SaveInstallData, true,
                                       [&] { order << QString::number(type()); });
            EXPECT_EQ(type(), 44);
            EXPECT_TRUE(editor->isProcessRunning()) << "every screen sees the one value";
            EXPECT_TRUE(editor->isProcessRunning(ProcessType::SaveInstallData));
        }
        EXPECT_EQ(order, QStringList{"44"}) << "the action runs before the reset";
        EXPECT_EQ(type(), 53);
    }
    {
        bool ran = false;
        {
            Screen::BeginProcess guard(*base, ProcessType::Nothing, ProcessType::SaveInstallData, true,
                                       [&] { ran = true; });
            guard.armed = false;
        }
        EXPECT_FALSE(ran);
        EXPECT_EQ(type(), 44) << "a disarmed guard leaves the type";
    }
    base->beginProcess(toProcessType(0), toProcessType(23));
    {
        Screen::EndingProcess guard(*base, toProcessType(23), ProcessType::Nothing);
        EXPECT_EQ(type(), 23) << "nothing changes until the end of the scope";
    }
    EXPECT_EQ(type(), 53);
    base->beginProcess(toProcessType(0), toProcessType(7));
    EXPECT_EQ(type(), 7);
    base->endingProcess();
    EXPECT_FALSE(base->isProcessRunning());
}

TEST_F(ScreenTest, OnlyInitializedScreensOpenTheProgressDialog)
{
    EXPECT_FALSE(popup->openProgressDialog("x", 0));
    EXPECT_EQ(popup->getProgressDialog(), nullptr);
    base->setInitizlized(true);
    const qint64 minimum = Screen::progressDisplay().minimumDisplayTime();
    Screen::progressDisplay().setMinimumDisplayTime(0);
    EXPECT_TRUE(base->openProgressDialog("x", 0));
    EXPECT_NE(popup->getProgressDialog(), nullptr) << "the dialog is shared";
    base->closeProgressDialog();
    EXPECT_EQ(base->getProgressDialog(), nullptr);
    Screen::progressDisplay().setMinimumDisplayTime(minimum);
    GuiTest::clearOverrideCursors();
}

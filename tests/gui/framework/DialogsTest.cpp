// Message boxes, the progress dialog and its display, the shared screen
// parts and the style-sheet loader.
#include "gui/screens/framework/MessageDialog.h"
#include "gui/screens/framework/ProgressDialog.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/support/GuiSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using GuiTest::MessageAnswers;
using GuiTest::overrideCursorDepth;

namespace {

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override { GuiTest::clearOverrideCursors(); }
    void TearDown() override { GuiTest::clearOverrideCursors(); }

    QWidget parent;
};

QString dialogsWriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Calls its function when the watched widget is shown.
class ShowWatch : public QObject {
public:
    explicit ShowWatch(std::function<void()> shown) : m_shown(std::move(shown)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            m_shown();
        return false;
    }

private:
    std::function<void()> m_shown;
};

// The guard of a wait for an event against a hang.
constexpr int kGuardMs = 120000;

} // namespace

TEST_F(DialogsTest, StyleSheetLoaderReadsQssFilesAndPassesEverythingElseThrough)
{
    QTemporaryDir dir;
    const QString first = dialogsWriteFile(dir, "a.qss", QByteArray("QLabel { color: red; }\0trailing", 31));
    const QString second = dialogsWriteFile(dir, "b.qss", "QFrame { }");

    const QString &sheet = loadStyleSheetFile(first);
    EXPECT_EQ(sheet, "QLabel { color: red; }") << "the text ends at the first zero byte";
    loadStyleSheetFile(second);
    EXPECT_EQ(sheet, "QFrame { }") << "the next load overwrites the shared text";

    const QString missing = dir.filePath("none.qss");
    EXPECT_EQ(loadStyleSheetFile(missing), missing);
    EXPECT_EQ(loadStyleSheetFile(QString()), QString());
    const QString inline_ = "background-image: url(:/x.png);";
    EXPECT_EQ(loadStyleSheetFile(inline_), inline_);
    const QString upper = dialogsWriteFile(dir, "c.QSS", "x");
    EXPECT_EQ(loadStyleSheetFile(upper), upper) << "the suffix is compared case-sensitively";
}

TEST_F(DialogsTest, SharedTextsAndButtonSizes)
{
    EXPECT_EQ(ScreenParts::nameOfContentTooLong_ShortenIt(true),
              "The content names are too long to be installed. Try shortening the names.");
    EXPECT_EQ(ScreenParts::nameOfContentTooLong_ShortenIt(false),
              "The content name is too long to be installed. Try shortening the name.");
    EXPECT_EQ(ScreenParts::processEndedInFailure("disk"), "Process ended in failure. (disk)");
    EXPECT_EQ(ScreenParts::_fontFamily_(), "Helvetica");

    QPushButton button("Cancel");
    const QFontMetrics metrics(button.font());
    ScreenParts::setPushButtonStyle(metrics, {&button, nullptr});
    const int h = metrics.height();
    EXPECT_EQ(button.minimumSize(), QSize(metrics.horizontalAdvance("Cancel") + 50, h + (2 * h) / 3));
    EXPECT_EQ(button.styleSheet(), ScreenParts::_pushButtonSstyleSheet_());

    QWidget widget;
    widget.setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    ScreenParts::setWindowFlags(widget, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(widget.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(DialogsTest, LeftButtonTestDependsOnTheEventKind)
{
    const QPointF at(1, 1);
    const QMouseEvent moveHeld(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    const QMouseEvent moveRight(QEvent::MouseMove, at, Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    const QMouseEvent pressLeft(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    const QMouseEvent pressRightHoldingLeft(QEvent::MouseButtonPress, at, Qt::RightButton,
                                            Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    EXPECT_TRUE(ScreenParts::isObjectButtonOfMouse(moveHeld));
    EXPECT_FALSE(ScreenParts::isObjectButtonOfMouse(moveRight));
    EXPECT_TRUE(ScreenParts::isObjectButtonOfMouse(pressLeft));
    EXPECT_FALSE(ScreenParts::isObjectButtonOfMouse(pressRightHoldingLeft));

    QWidget outer;
    outer.resize(200, 200);
    QWidget child(&outer);
    child.setGeometry(50, 50, 20, 20);
    EXPECT_TRUE(ScreenParts::isChildInPlace(QPoint(50, 50), outer, child));
    EXPECT_TRUE(ScreenParts::isChildInPlace(QPoint(69, 69), outer, child));
    EXPECT_FALSE(ScreenParts::isChildInPlace(QPoint(70, 60), outer, child));
}

TEST_F(DialogsTest, DeleteAndPasteQuestionsAnswerZeroForTheirButtonAndCancelOtherwise)
{
    ProgressDisplay display(nullptr);
    MessageAnswers answers({0, QMessageBox::Cancel});
    QString added;
    answers.onAsk = [&](QMessageBox &box) {
        for (QAbstractButton *button : box.buttons())
            if (box.buttonRole(button) == QMessageBox::AcceptRole)
                added = button->text();
    };
    EXPECT_EQ(display.openDeleteMessage(parent, "t", "Delete these?", "info"), 0);
    EXPECT_EQ(added, "Delete");
    EXPECT_EQ(display.openPasteMessage(parent, "t", "Paste these?", "info"), int(QMessageBox::Cancel));
    EXPECT_EQ(added, "Paste");
    ASSERT_EQ(answers.buttons.size(), 2u);
    EXPECT_EQ(answers.buttons[0], QMessageBox::StandardButtons(QMessageBox::Cancel));
}

TEST_F(DialogsTest, MessageBoxPopsOneOverrideCursorAndReplacesAnUnshownProgressDialog)
{
    ProgressDisplay display(nullptr);
    display.openProgressDialog(parent, "working", ScreenParts::_minimum_duration_time_progress_dialog_);
    ASSERT_NE(display.getProgressDialog(), nullptr);
    EXPECT_EQ(overrideCursorDepth(), 1);
    MessageAnswers answers({QMessageBox::Ok});
    EXPECT_EQ(display.openMessageDialog(parent, "title", "text", QMessageBox::Ok, QMessageBox::Ok,
                                        QMessageBox::Information),
              int(QMessageBox::Ok));
    EXPECT_EQ(display.getProgressDialog(), nullptr) << "a dialog not yet shown gives way to the message";
    EXPECT_EQ(answers.texts, std::vector<QString>{"text"});
    EXPECT_EQ(overrideCursorDepth(), 0);
}

TEST_F(DialogsTest, ProgressShowsAtOnceOnlyForAValueAboveZero)
{
    ProgressDialog dialog(&parent, false);
    dialog.setMinimumDuration(1000);
    dialog.openProgressDialog("label", 0, 10);
    EXPECT_FALSE(dialog.isShowed());
    QMetaObject::invokeMethod(&dialog, "valueChanged", Q_ARG(int, 0), Q_ARG(int, 10));
    EXPECT_FALSE(dialog.isShowed());
    QMetaObject::invokeMethod(&dialog, "valueChanged", Q_ARG(int, 1), Q_ARG(int, 10));
    EXPECT_TRUE(dialog.isShowed());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.getValue(), 1);
    EXPECT_EQ(dialog.getMaximum(), 10);
    dialog.setMinimumDisplayTime(0);
    dialog.setExecuting(false);
    dialog.close();
}

// The times are judged by what the event loop does, never by how soon it
// did it: the machine's load may make everything late, but nothing early.
TEST_F(DialogsTest, ProgressDialogTimingOfShowingAndClosing)
{
    ProgressDisplay display(nullptr);
    display.setMinimumDisplayTime(600);

    // Closed before its minimum duration (no event ran in between): never
    // shown, and the close runs no wait (an event queued before it is still
    // waiting when it returns).
    display.openProgressDialog(parent, "quick", 300);
    EXPECT_FALSE(display.getProgressDialog()->isShowed());
    bool ranInTheClose = false;
    QTimer::singleShot(0, [&] { ranInTheClose = true; });
    display.closeProgressDialog();
    EXPECT_FALSE(ranInTheClose) << "the close of a dialog never shown waited";
    EXPECT_EQ(display.getProgressDialog(), nullptr);
    GuiTest::spin(0);
    EXPECT_TRUE(ranInTheClose);

    // Shown once its minimum duration has passed, not before (its timer is a
    // coarse one, which Qt lets fire up to 5 % early, its times counted in
    // whole milliseconds, so one more may go), and closed soon
    // after: the close waits out the rest of the minimum display time,
    // counted from the moment it showed.
    QElapsedTimer sinceOpened;
    sinceOpened.start();
    display.openProgressDialog(parent, "slow", 100);
    ProgressDialog *slow = display.getProgressDialog();
    ASSERT_NE(slow, nullptr);
    QElapsedTimer sinceShown;
    qint64 shownAfterNs = -1;
    ShowWatch watch([&] {
        shownAfterNs = sinceOpened.nsecsElapsed();
        sinceShown.start();
    });
    slow->installEventFilter(&watch);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return slow->isShowed(); }, kGuardMs));
    ASSERT_GE(shownAfterNs, 0) << "the dialog was shown";
    EXPECT_GE(double(shownAfterNs) / 1e6, 100 * 0.95 - 1) << "shown before its minimum duration";
    display.closeProgressDialog();
    EXPECT_GE(double(sinceShown.nsecsElapsed()) / 1e6, 600.0) << "closed before its minimum display time";
    EXPECT_EQ(display.getProgressDialog(), nullptr);
    EXPECT_EQ(overrideCursorDepth(), 0);
}

TEST_F(DialogsTest, CancelQueryKeepsOrClosesTheDialog)
{
    ProgressDisplay display(nullptr);
    display.setMinimumDisplayTime(0);
    display.openProgressDialog(parent, "long", "Stop", 0, 10, 0);
    ProgressDialog *dialog = display.getProgressDialog();
    ASSERT_NE(dialog->getCancelPushButton(), nullptr);
    EXPECT_EQ(dialog->getCancelPushButton()->text(), "Stop");
    QSignalSpy finished(dialog, &QDialog::finished);

    {
        MessageAnswers answers({QMessageBox::Cancel});
        dialog->getCancelPushButton()->click();
        EXPECT_EQ(answers.texts, std::vector<QString>{"Do you want to cancel the process?"});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->getExecuting());
        EXPECT_EQ(finished.count(), 0);
        EXPECT_EQ(overrideCursorDepth(), 1) << "the refused query pushes the wait cursor again";
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    {
        MessageAnswers answers({QMessageBox::Ok});
        dialog->getCancelPushButton()->click();
        EXPECT_FALSE(dialog->isVisible());
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
        EXPECT_EQ(ProgressDialog::_cancelQueryMessageDialog, nullptr);
    }
    display.closeProgressDialog();
}

TEST_F(DialogsTest, ADialogWithoutCancelIgnoresEscapeAndCloseRequests)
{
    ProgressDisplay display(nullptr);
    display.setMinimumDisplayTime(0);
    display.openProgressDialog(parent, "busy", 0);
    ProgressDialog *dialog = display.getProgressDialog();
    EXPECT_EQ(dialog->getCancelPushButton(), nullptr);
    EXPECT_FALSE(display.isEnabledCancelButtonProgressDialog());
    MessageAnswers answers({QMessageBox::Ok});
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(answers.texts.empty()) << "nothing asks the user";
    display.closeProgressDialog();
    EXPECT_EQ(display.getProgressDialog(), nullptr);
}

TEST_F(DialogsTest, InstallTextCountsTimeLeftAndElapsedAsClockTimes)
{
    EXPECT_EQ(ProgressDisplay::installText(3725, 125),
              "Installing.\nEstimated time left=00:02:05 / Elapsed time=01:02:05");
    EXPECT_EQ(ProgressDisplay::installText(86400 + 61, 0),
              "Installing.\nEstimated time left=00:00:00 / Elapsed time=00:01:01")
        << "a day or more wraps around";

    ProgressDisplay display(nullptr);
    display.setMinimumDisplayTime(0);
    display.openProgressDialog(parent, "start", 0);
    display.processingInstallProgress(3725, 125);
    EXPECT_EQ(display.getProgressDialog()->findChildren<QTextEdit *>().front()->toPlainText(), "start")
        << "the text changes at the next tick, not before";
    ASSERT_TRUE(GuiTest::spinUntil([&] {
        return display.getProgressDialog()->findChildren<QTextEdit *>().front()->toPlainText() ==
               ProgressDisplay::installText(3725, 125);
    }, kGuardMs));
    display.postProcessingInstallProgress();
    display.setLabelTextProgressDialog("after");
    // A tick that was already on its way when the install ended.
    QTimerEvent late(1);
    QCoreApplication::sendEvent(&display, &late);
    EXPECT_EQ(display.getProgressDialog()->findChildren<QTextEdit *>().front()->toPlainText(), "after")
        << "no tick changes the text once the install ended";
    display.closeProgressDialog();
}

TEST_F(DialogsTest, ForwardingWithoutADialogDoesNothing)
{
    ProgressDisplay display(nullptr);
    display.setValueProgressDialog(5);
    display.setLabelTextProgressDialog("x");
    display.closeProgressDialog();
    display.closeProgressDialogForBox();
    EXPECT_EQ(display.getValueProgressDialog(), 0);
    EXPECT_EQ(display.getMaximumProgressDialog(), 0);
    EXPECT_FALSE(display.isEnabledCancelButtonProgressDialog());
    EXPECT_TRUE(display.isProcessTypeNothing());
    display.beginProcess(ProcessType::SaveInstallData);
    EXPECT_EQ(display.getProcessType(), ProcessType::SaveInstallData);
    display.endingProcess();
    EXPECT_EQ(display.getProcessType(), ProcessType::Nothing);
}

// A shown progress dialog's close waits out its minimum display time in an
// event loop. Whatever runs there (another close, a new dialog opened, or
// opened and closed, the parent taken down) leaves the closing dialog to be
// freed once, and a dialog opened meanwhile stays the current one.
TEST_F(DialogsTest, ClosesNestedInAMinimumDisplayWaitFreeTheDialogOnce)
{
    enum class After { NoDialog, SecondDialog };
    const struct {
        const char *what;
        std::function<void(ProgressDisplay &, std::unique_ptr<QWidget> &)> during;
        After after;
    } cases[] = {
        {"another close", [](ProgressDisplay &display, std::unique_ptr<QWidget> &) { display.closeProgressDialog(); },
         After::NoDialog},
        {"a dialog opened", [](ProgressDisplay &display,
                               std::unique_ptr<QWidget> &over) { display.openProgressDialog(*over, "second", 0); },
         After::SecondDialog},
        {"a dialog opened and closed",
         [](ProgressDisplay &display, std::unique_ptr<QWidget> &over) {
             display.openProgressDialog(*over, "second", 0);
             ASSERT_TRUE(GuiTest::spinUntil([&] { return display.getProgressDialog()->isShowed(); }));
             display.closeProgressDialog();
         },
         After::NoDialog},
        {"the parent taken down", [](ProgressDisplay &, std::unique_ptr<QWidget> &over) { over.reset(); },
         After::NoDialog},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto over = std::make_unique<QWidget>();
        ProgressDisplay display(nullptr);
        display.setMinimumDisplayTime(300);
        display.openProgressDialog(*over, "first", 0);
        QPointer<ProgressDialog> first = display.getProgressDialog();
        ASSERT_TRUE(GuiTest::spinUntil([&] { return first->isShowed(); }));

        bool ranInTheWait = false;
        QTimer::singleShot(0, [&] {
            ranInTheWait = first && first->isVisible();
            c.during(display, over);
        });
        display.closeProgressDialog();

        EXPECT_TRUE(ranInTheWait) << "the nested call ran while the first dialog was still up";
        EXPECT_TRUE(first.isNull()) << "the first dialog is freed";
        if (c.after == After::SecondDialog) {
            ProgressDialog *second = display.getProgressDialog();
            ASSERT_NE(second, nullptr);
            EXPECT_TRUE(over->findChildren<ProgressDialog *>().contains(second));
            EXPECT_EQ(over->findChildren<ProgressDialog *>().size(), 1);
            display.setMinimumDisplayTime(0);
            second->setMinimumDisplayTime(0);
            display.closeProgressDialog();
        }
        EXPECT_EQ(display.getProgressDialog(), nullptr);
        if (over) {
            EXPECT_TRUE(over->findChildren<ProgressDialog *>().isEmpty());
        }
    }
    EXPECT_EQ(overrideCursorDepth(), 0);
}

// The command launcher's three forms: no feedback, a progress dialog and a
// wait cursor.
#include "gui/screens/framework/CommandLauncher.h"
#include "gui/support/CommandDouble.h"
#include "gui/support/GuiSupport.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using Command = GuiTest::CommandDouble<QString>;

namespace {

QProgressDialog *progressDialogOnScreen()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QProgressDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

TEST(CommandLauncherTest, EveryFormAnnouncesDoneAndGoesWithTheCommand)
{
    GuiTest::clearOverrideCursors();
    Command command;
    command.setObjectName("Save");
    const std::function<CommandLauncher *()> forms[] = {
        [&] { return CommandLauncher::make2(command); },
        [&] { return CommandLauncher::make(command, CommandLauncher::ProgressTag()); },
        [&] { return CommandLauncher::make(command); },
    };
    for (const auto &form : forms) {
        QPointer<CommandLauncher> launcher = form();
        QSignalSpy done(launcher.data(), &CommandLauncher::done);
        command.invoke("x");
        EXPECT_FALSE(launcher.isNull()) << "the launcher stays while the command runs";
        command.finish();
        EXPECT_EQ(done.count(), 1);
        EXPECT_TRUE(launcher.isNull());
    }
    EXPECT_EQ(progressDialogOnScreen(), nullptr);
    EXPECT_EQ(GuiTest::overrideCursorDepth(), 0);
}

TEST(CommandLauncherTest, WaitCursorFormRestoresExactlyOneLevel)
{
    GuiTest::clearOverrideCursors();
    QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    Command command;
    CommandLauncher::make(command);
    EXPECT_EQ(GuiTest::overrideCursorDepth(), 2);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    command.invoke("x");
    command.finish();
    EXPECT_EQ(GuiTest::overrideCursorDepth(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    GuiTest::clearOverrideCursors();
}

TEST(CommandLauncherTest, ProgressDialogFollowsTheReportsAndCancelsThroughTheProgress)
{
    Command command;
    command.setObjectName("Export");
    command.sender().reset(0, 4);
    QPointer<CommandLauncher> launcher = CommandLauncher::make(command, CommandLauncher::ProgressTag());
    QProgressDialog *dialog = progressDialogOnScreen();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->labelText(), "Export");
    EXPECT_EQ(dialog->maximum(), 4);
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);

    command.sender().reset(3, 10);
    EXPECT_EQ(dialog->maximum(), 10);
    EXPECT_EQ(dialog->value(), 3);
    command.sender().setMessage("step two");
    EXPECT_EQ(dialog->labelText(), "step two");
    dialog->setValue(0);
    emit command.progress().stateChanged(true);
    EXPECT_EQ(dialog->value(), 3) << "a state change repeats the last report";

    EXPECT_FALSE(command.sender().isCancel());
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->text(), "Cancel");
    buttons.front()->click();
    EXPECT_TRUE(command.sender().isCancel());
    EXPECT_FALSE(launcher.isNull()) << "cancelling leaves the launcher until the command is done";
    command.finish();
    EXPECT_TRUE(launcher.isNull());
}

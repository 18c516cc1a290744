// A message box's details as the user opens them, by keys (Tab to "Show
// Details...", Space): a list that fits the screen shows whole, with no
// scroll bar; a longer one fills what the screen leaves of its height and
// scrolls, the box no taller than the screen.

#include "gui/screens/framework/MessageDialog.h"
#include "gui/screens/framework/UserAnswers.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/KeyboardUser.h"
#include "gui/support/Screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace detailsBox {

struct Seen {
    bool opened = false;
    int height = 0;
    int scrollRange = -1;
    int boxHeight = 0;
    int lineSpacing = 0;
};

// Opens a box with `lines` lines of details and opens its details by
// keys; what they showed.
Seen openDetails(int lines, const QString &picture)
{
    QStringList report;
    for (int i = 0; i < lines; ++i)
        report << QStringLiteral("Imported file %1.wav").arg(i + 1) << QStringLiteral(" : skipped.");
    Seen seen;
    int tabs = 0;
    UserAnswers::setMessageAnswer([&](QMessageBox &box) {
        return GuiTest::execFromTheKeyboard(box, [&](QWidget *focus) -> GuiTest::BoxKey {
            auto *details = box.findChild<QTextEdit *>();
            if (details && details->isVisible() && !seen.opened) {
                // Once the details have had their layout.
                QApplication::processEvents();
                seen.opened = true;
                seen.height = details->height();
                seen.scrollRange = details->verticalScrollBar()->maximum();
                seen.boxHeight = box.frameGeometry().height();
                seen.lineSpacing = details->fontMetrics().lineSpacing();
                GuiTest::saveScreenshot(box, picture);
                return {Qt::Key_Escape, true};
            }
            auto *button = qobject_cast<QAbstractButton *>(focus);
            if (button && button->text().startsWith(QStringLiteral("Show Details")))
                return {Qt::Key_Space, false};
            if (tabs++ > 10)
                return {Qt::Key_Escape, true};
            return {Qt::Key_Tab, false};
        });
    });
    MessageDialog box(nullptr);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.openDialog(QStringLiteral("Import Content"), QStringLiteral("An error occurred and data could not be imported."),
                   QString(), report.join(QLatin1Char('\n')));
    UserAnswers::setMessageAnswer(nullptr);
    return seen;
}

TEST(DetailsBox, TheDetailsFitTheirTextUpToTheScreensHeightAndScrollBeyond)
{
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().height();
    // A list of six files (twelve lines) fits any screen the window shows
    // on: whole, no scroll bar.
    const Seen few = openDetails(6, QStringLiteral("details-box-few"));
    ASSERT_TRUE(few.opened) << "Space on Show Details opened them";
    EXPECT_EQ(few.scrollRange, 0) << "the details show whole in " << few.height << " px";
    EXPECT_LE(few.boxHeight, screen);

    // Four hundred files: as high as the screen leaves, and a scroll bar.
    const Seen many = openDetails(400, QStringLiteral("details-box-many"));
    ASSERT_TRUE(many.opened);
    EXPECT_GT(many.scrollRange, 0) << "the rest scrolls";
    EXPECT_LE(many.boxHeight, screen) << "the box stands within the screen's " << screen << " px";
    EXPECT_GT(many.height, few.height) << "the details take the room the screen leaves";
    EXPECT_GE(many.boxHeight + 2 * many.lineSpacing, screen) << "the details take what the screen leaves";
}

} // namespace detailsBox

// A full list walked by the keys that move in it, as the program's start-up
// sets the window up: the contents of a pack of 136 items (the list holds
// every row at its height in the scroll area round it) and twenty packs
// (the list scrolls its own view). From each start row, each of Up, Down,
// Left, Right, Home, End, Page Up and Page Down: the view does not move
// while the row the key makes current was whole in view; else it moves by
// the least that shows that row whole; the current row is always whole in
// view.

#include "gui/screens/lists/FlowList.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/MainWindowFixture.h"
#include "gui/support/Screenshot.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace listViewByKeys {

// What shows a list's rows: the list's own view where it scrolls, else the
// scroll area whose view holds the list.
struct View {
    QWidget *port;
    QScrollBar *bar;
};

View viewOf(FlowList &list)
{
    if (list.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        return {list.viewport(), list.verticalScrollBar()};
    for (QWidget *up = list.parentWidget(); up; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up))
            if (area->widget() && area->widget()->isAncestorOf(&list))
                return {area->viewport(), area->verticalScrollBar()};
    return {list.viewport(), list.verticalScrollBar()};
}

// A row's place in the view's coordinates.
QRect placeOf(FlowList &list, const View &view, int row)
{
    const QRect rect = list.visualItemRect(list.item(row));
    return QRect(list.viewport()->mapTo(view.port, rect.topLeft()), rect.size());
}

bool wholeInView(FlowList &list, const View &view, int row)
{
    return view.port->rect().contains(placeOf(list, view, row));
}

std::string keyName(Qt::Key key) { return QKeySequence(key).toString().toStdString(); }

class ListViewByKeys : public GuiTest::MainWindowFixture {
protected:
    PackManager &packManager() const { return *window->form().packManager; }

    // A pack of `voices` voices V100, ... and `drums` kits D100, ..., shown
    // in the contents list of a window set up for the keys.
    void showPackOf(int voices, int drums)
    {
        QByteArray batch = "root-new-pack Many\npack-open Many\n";
        for (int i = 0; i < voices; ++i)
            batch += "pack-create-voice V" + QByteArray::number(100 + i) + "\n";
        for (int i = 0; i < drums; ++i)
            batch += "pack-create-drum D" + QByteArray::number(100 + i) + "\n";
        GuiTest::runConsoleBatch(home, profile, batch + "exit\n", 120000);
        showWindowForKeys();
        packManager().form().packList->setCurrentRow(0);
        FlowList &contents = *packManager().form().contentsList;
        ASSERT_TRUE(GuiTest::spinUntil([&] { return contents.count() == voices + drums; }));
    }

    // The keys from each start row of `list`: the rule of the view held
    // for every press; the presses made, into `pressed`.
    void walk(FlowList &list, const std::vector<int> &starts, int &pressed)
    {
        const View view = viewOf(list);
        list.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return list.hasFocus(); }));
        // The list's edge may come into view with a row of its first line:
        // its frame and the spacing above the row.
        const int edge = list.frameWidth() + list.spacing() + 1;
        for (int start : starts) {
            for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End,
                                Qt::Key_PageUp, Qt::Key_PageDown}) {
                SCOPED_TRACE("from row " + std::to_string(start) + ", " + keyName(key));
                // The start row made current from a view at the top, as the
                // keys would bring it.
                view.bar->setValue(0);
                list.setCurrentRow(-1);
                list.setCurrentRow(start);
                GuiTest::spin(0);
                ASSERT_EQ(list.currentRow(), start);
                ASSERT_TRUE(wholeInView(list, view, start))
                    << "the start row shows whole: at " << placeOf(list, view, start).y() << ".."
                    << placeOf(list, view, start).bottom() << " in a view of " << view.port->height() << " from "
                    << view.bar->value();
                const int before = view.bar->value();
                std::vector<bool> wasWhole;
                for (int row = 0; row < list.count(); ++row)
                    wasWhole.push_back(wholeInView(list, view, row));

                QTest::keyClick(&list, key);
                GuiTest::spin(0);
                ++pressed;
                const int now = list.currentRow();
                ASSERT_GE(now, 0);
                const QRect place = placeOf(list, view, now);
                EXPECT_TRUE(wholeInView(list, view, now))
                    << "row " << now << " at " << place.y() << ".." << place.bottom() << " in a view of "
                    << view.port->height();
                EXPECT_TRUE(list.hasFocus()) << "the keyboard stays in the list";
                if (wasWhole[std::size_t(now)]) {
                    EXPECT_EQ(view.bar->value(), before) << "row " << now << " was in view: the view stays";
                } else if (view.bar->value() < before) {
                    // Up by the least: the row stands at the view's top.
                    EXPECT_GE(place.top(), 0);
                    EXPECT_LE(place.top(), edge) << "row " << now << " at " << place.top();
                } else {
                    // Down by the least: the row ends at the view's bottom.
                    EXPECT_EQ(place.bottom(), view.port->height() - 1) << "row " << now;
                }
            }
        }
    }
};


TEST_F(ListViewByKeys, TheContentsListMovesItsViewOnlyToShowTheCurrentRowWhole)
{
    ASSERT_NO_FATAL_FAILURE(showPackOf(100, 36));
    FlowList &contents = *packManager().form().contentsList;
    const View view = viewOf(contents);
    ASSERT_NE(view.port, contents.viewport()) << "the contents show in the scroll area round the list";
    ASSERT_GT(view.bar->maximum(), 0) << "the rows take more than the view";

    // Rows at the top, the last whole row of the first view and the one
    // below it, the middle and the end.
    int lastWhole = 0;
    while (lastWhole + 1 < contents.count() && wholeInView(contents, view, lastWhole + 1) &&
           placeOf(contents, view, lastWhole + 1).left() == placeOf(contents, view, 0).left())
        ++lastWhole;
    ASSERT_GT(lastWhole, 3) << "several rows show";
    int pressed = 0;
    ASSERT_NO_FATAL_FAILURE(
        walk(contents, {0, 1, lastWhole / 2, lastWhole, lastWhole + 1, 68, 134, 135}, pressed));
    EXPECT_EQ(pressed, 8 * 8);
    GuiTest::saveScreenshot(*window, "contents-list-by-keys");
}

// The contents' columns share the list's width: at every width of the
// window across one column's step, they stay inside the list, which never
// scrolls sideways; Home shows the first row and End the last whole, each
// at its place in its column.
TEST_F(ListViewByKeys, TheContentsListKeepsItsColumnsInViewAtEveryWidth)
{
    ASSERT_NO_FATAL_FAILURE(showPackOf(90, 0));
    FlowList &contents = *packManager().form().contentsList;
    const View view = viewOf(contents);
    contents.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return contents.hasFocus(); }));
    const int least = window->minimumWidth();
    const int step = contents.visualItemRect(contents.item(0)).width();
    ASSERT_GT(step, 0);
    for (int width = least; width <= least + step + 1; ++width) {
        SCOPED_TRACE("the window " + std::to_string(width) + " wide");
        const int listWidth = contents.width() + width - window->width();
        window->resize(width, window->height());
        ASSERT_TRUE(GuiTest::spinUntil([&] { return contents.width() == listWidth; }));
        GuiTest::spin(0);
        int right = 0;
        for (int row = 0; row < contents.count(); ++row)
            right = std::max(right, contents.visualItemRect(contents.item(row)).right());
        EXPECT_LT(right, contents.viewport()->width()) << "the columns stay inside the list";
        EXPECT_EQ(contents.horizontalScrollBar()->maximum(), 0) << "the list does not scroll sideways";
        for (Qt::Key key : {Qt::Key_End, Qt::Key_Home}) {
            SCOPED_TRACE(keyName(key));
            QTest::keyClick(&contents, key);
            GuiTest::spin(0);
            const int now = contents.currentRow();
            ASSERT_EQ(now, key == Qt::Key_Home ? 0 : contents.count() - 1);
            EXPECT_EQ(contents.horizontalScrollBar()->value(), 0);
            EXPECT_TRUE(wholeInView(contents, view, now))
                << "row " << now << " at " << placeOf(contents, view, now).x() << ","
                << placeOf(contents, view, now).y() << " in a view of " << view.port->width() << "x"
                << view.port->height();
        }
    }
}

TEST_F(ListViewByKeys, ThePackListMovesItsViewOnlyToShowTheCurrentPackWhole)
{
    QByteArray batch;
    for (int i = 0; i < 20; ++i)
        batch += "root-new-pack P" + QByteArray::number(100 + i) + "\n";
    GuiTest::runConsoleBatch(home, profile, batch + "exit\n", 120000);
    showWindowForKeys();
    FlowList &packs = *packManager().form().packList;
    ASSERT_TRUE(GuiTest::spinUntil([&] { return packs.count() == 20; }));
    const View view = viewOf(packs);
    ASSERT_GT(view.bar->maximum(), 0) << "the packs take more than the view";
    int pressed = 0;
    ASSERT_NO_FATAL_FAILURE(walk(packs, {0, 3, 9, 10, 14, 19}, pressed));
    EXPECT_EQ(pressed, 6 * 8);
}

} // namespace listViewByKeys

// The line graph: series management, the current series, mouse routing,
// cursors and the point signal.
#include "gui/widgets/LineGraph.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QToolTip>

using namespace WidgetTest;

namespace {

// A graph as the base style sheet sets it up: margins of 4 and 8-pixel
// pointers, over the value rectangle 0..100 x 0..10.
struct Graph
{
    Graph()
    {
        // A child widget, so that an unset cursor clears its attribute.
        graph.setParent(&window);
        graph.resize(108, 58);
        graph.setMinimumValueX(0);
        graph.setMaximumValueX(100);
        graph.setMaximumValueY(10);
        graph.setLeftMargin(4);
        graph.setTopMargin(4);
        graph.setRightMargin(4);
        graph.setBottomMargin(4);
        graph.setActivePointerSize(QSize(8, 8));
        graph.setInactivePointerSize(QSize(8, 8));
    }
    Nodes* addSeries(QPointF value)
    {
        Nodes* s = graph.nodes(graph.createNodes(&graph));
        s->node(s->createNode())->setValueXY(value);
        return s;
    }
    QWidget window;
    LineGraph graph;
};

} // namespace

TEST(LineGraphTest, NewSeriesBecomeCurrent)
{
    LineGraph graph;
    EXPECT_EQ(graph.nodesCurrentIndex(), -1);
    EXPECT_EQ(graph.sizeHint(), QSize(150, 40));
    QSignalSpy changed(&graph, &LineGraph::nodesChanged);
    graph.createNodes(&graph);
    graph.createNodes(&graph);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 0);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 1);
    EXPECT_EQ(graph.nodesCurrentIndex(), 1);
    EXPECT_FALSE(graph.nodes(0)->isActive());
    EXPECT_TRUE(graph.nodes(1)->isActive());

    graph.setNodesCurrentIndex(5); // names nothing: both inactive, index kept, silent
    EXPECT_EQ(graph.nodesCurrentIndex(), 1);
    EXPECT_FALSE(graph.nodes(1)->isActive());
    EXPECT_EQ(changed.count(), 2);
    graph.setNodesCurrentIndex(-1);
    EXPECT_EQ(graph.nodesCurrentIndex(), -1);
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(2).at(0).toInt(), -1);
}

TEST(LineGraphTest, DeletingSeries)
{
    LineGraph graph;
    for (int i = 0; i < 3; ++i) graph.nodes(graph.createNodes(&graph))->setIdentification(10 + i);
    QSignalSpy changed(&graph, &LineGraph::nodesChanged);
    EXPECT_TRUE(graph.deleteNodes(0)); // before the current one
    EXPECT_EQ(graph.nodesCurrentIndex(), 2);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(graph.nodesFrom(11), graph.nodes(0));
    graph.setNodesCurrentIndex(1);
    changed.clear();
    EXPECT_TRUE(graph.deleteNodes(1));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), -1);
    EXPECT_FALSE(graph.deleteNodes(4));
    EXPECT_EQ(graph.nodesFrom(12), nullptr);
}

TEST(LineGraphTest, PropertiesReachOnlySeriesMadeAfterwards)
{
    LineGraph graph;
    Nodes* before = graph.nodes(graph.createNodes(&graph));
    EXPECT_TRUE(graph.setProperty("activePointerSize", QSize(9, 9)));
    EXPECT_TRUE(graph.setProperty("activePointerConnection", QStringLiteral("POINTER_CONNECTION_CURVE")));
    Nodes* after = graph.nodes(graph.createNodes(&graph));
    EXPECT_EQ(before->defaultActivePointerInfo().pointerSize(), QSize(-1, -1));
    EXPECT_EQ(after->defaultActivePointerInfo().pointerSize(), QSize(9, 9));
    EXPECT_EQ(after->activeConnectionInfo().pointerConnection(), POINTER_CONNECTION_CURVE);
    EXPECT_EQ(graph.activePointerConnection(), LineGraph::POINTER_CONNECTION_CURVE);
}

TEST(LineGraphTest, StyleSheetPropertiesReachTheGraph)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("LineGraph { qproperty-leftMargin: 4; qproperty-activePointerSize: 8px 8px;"
                                        " qproperty-activePointerMovement: POINTER_MOVEMENT_HOLIZONTAL_ONLY; }"));
    auto* graph = new LineGraph(&window);
    graph->ensurePolished();
    EXPECT_EQ(graph->leftMargin(), 4);
    EXPECT_EQ(graph->activePointerSize(), QSize(8, 8));
    EXPECT_EQ(graph->activePointerMovement(), LineGraph::POINTER_MOVEMENT_HOLIZONTAL_ONLY);
}

TEST(LineGraphTest, PressOnAnotherSeriesMakesItCurrentAndDragsItsNode)
{
    Graph g;
    Nodes* first = g.addSeries(QPointF(20, 5));  // point (24, 29)
    Nodes* second = g.addSeries(QPointF(80, 5)); // point (84, 29)
    ASSERT_EQ(g.graph.nodesCurrentIndex(), 1);
    first->node(0)->setToolTip(QStringLiteral("Attack"));
    QSignalSpy changed(&g.graph, &LineGraph::nodesChanged);
    QSignalSpy moved(&g.graph, qOverload<int, int>(&LineGraph::pointChanged));

    QMouseEvent pressEvent(QEvent::MouseButtonPress, QPointF(24, 29), g.graph.mapToGlobal(QPoint(24, 29)),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(g.graph.event(&pressEvent)); // reported as not handled
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 0);
    EXPECT_EQ(first->nodeCurrentIndex(), 0);
    EXPECT_TRUE(first->node(0)->isActive());
    EXPECT_EQ(g.graph.cursor().shape(), Qt::SizeAllCursor);

    move(&g.graph, QPointF(34, 19));
    ASSERT_GE(moved.count(), 1);
    EXPECT_EQ(moved.last().at(0).toInt(), 0);
    EXPECT_EQ(moved.last().at(1).toInt(), 0);
    EXPECT_EQ(first->node(0)->valueXY(), QPointF(30, 7));
    EXPECT_EQ(second->node(0)->valueXY(), QPointF(80, 5));

    release(&g.graph, QPointF(34, 19));
    EXPECT_EQ(first->nodeCurrentIndex(), -1);
}

TEST(LineGraphTest, CursorFollowsTheHoveredNode)
{
    struct Case { PointerMovement movement; PointerLocking locking; QPointF value; Qt::CursorShape cursor; };
    const Case cases[] = {
        {POINTER_MOVEMENT_FIXED, POINTER_LOCKING_FREE, {50, 5}, Qt::ArrowCursor},
        {POINTER_MOVEMENT_VERTICAL_ONLY, POINTER_LOCKING_FREE, {50, 5}, Qt::SizeVerCursor},
        {POINTER_MOVEMENT_FREE, POINTER_LOCKING_FREE, {50, 5}, Qt::SizeAllCursor},
        {POINTER_MOVEMENT_FREE, POINTER_LOCKING_TOP, {50, 10}, Qt::SizeHorCursor},
        {POINTER_MOVEMENT_FREE, POINTER_LOCKING_TOP_RIGHT, {50, 10}, Qt::SizeHorCursor},
        {POINTER_MOVEMENT_FREE, POINTER_LOCKING_TOP_RIGHT, {100, 5}, Qt::SizeVerCursor},
        {POINTER_MOVEMENT_FREE, POINTER_LOCKING_TOP_RIGHT, {100, 10}, Qt::SizeAllCursor},
        {POINTER_MOVEMENT_FREE, POINTER_LOCKING_LEFT_BOTTOM, {0, 5}, Qt::SizeVerCursor},
        {POINTER_MOVEMENT_FREE, POINTER_LOCKING_UNKNOWN, {50, 5}, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        Graph g;
        g.graph.setInactivePointerMovement(LineGraph::PointerMovement(c.movement));
        g.graph.setInactivePointerLocking(LineGraph::PointerLocking(c.locking));
        Nodes* s = g.addSeries(c.value);
        move(&g.graph, s->node(0)->point());
        EXPECT_EQ(g.graph.cursor().shape(), c.cursor) << c.movement << " " << c.locking;
        EXPECT_TRUE(g.graph.testAttribute(Qt::WA_SetCursor));
        move(&g.graph, QPointF(1, 1)); // off every node: unset
        EXPECT_FALSE(g.graph.testAttribute(Qt::WA_SetCursor));
    }
}

TEST(LineGraphTest, DisabledGraphIgnoresTheMouse)
{
    Graph g;
    Nodes* s = g.addSeries(QPointF(50, 5));
    g.graph.setEnabled(false);
    const QPointF at = s->node(0)->point();
    press(&g.graph, at);
    move(&g.graph, at + QPointF(10, 10));
    EXPECT_EQ(s->nodeCurrentIndex(), -1);
    EXPECT_EQ(s->node(0)->valueXY(), QPointF(50, 5));
    EXPECT_FALSE(g.graph.testAttribute(Qt::WA_SetCursor));
}

TEST(LineGraphTest, PaintsTheCurrentSeriesLastOverTheFrame)
{
    Graph g;
    g.graph.setStyleSheet(QStringLiteral("LineGraph { background: white; }"));
    g.graph.setInactivePointerPenBrush(QBrush(Qt::blue));
    g.addSeries(QPointF(50, 5));
    g.graph.setInactivePointerPenBrush(QBrush(Qt::red));
    g.addSeries(QPointF(50, 5)); // the same point, current
    EXPECT_EQ(g.graph.grab().toImage().pixelColor(54, 29), QColor(Qt::red));
    g.graph.setNodesCurrentIndex(0);
    const QImage image = g.graph.grab().toImage();
    EXPECT_EQ(image.pixelColor(54, 29), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(80, 50), QColor(Qt::white));
}

TEST(LineGraphTest, HoveringANodeShowsItsTip)
{
    Graph g;
    Nodes* s = g.addSeries(QPointF(50, 5));
    s->node(0)->setToolTip(QStringLiteral("Attack 50"));
    move(&g.graph, s->node(0)->point());
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Attack 50"));
    QToolTip::hideText();
}

// Graph nodes and node series: clamping, mapping, insertion, deletion and
// dragging under the pointer styles.
#include "gui/widgets/Nodes.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QWidget>

#include <cmath>
#include <limits>

using namespace WidgetTest;

namespace {

// A series over a plain widget that routes mouse events into it, as the line
// graph does for its current series.
class SeriesHost : public QWidget
{
public:
    SeriesHost() : series(this)
    {
        resize(108, 58);
        setMouseTracking(true); // moves without a button reach us
        series.setLeftMargin(4);
        series.setTopMargin(4);
        series.setRightMargin(4);
        series.setBottomMargin(4);
        series.setMouseNodes(&series);
    }
    bool event(QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseMove) {
            lastResult = series.eventFilter(this, e);
            return true;
        }
        return QWidget::event(e);
    }
    Nodes series;
    bool lastResult = false;
};

PointerInfo pointerOfSize(int size, PointerShape shape = POINTER_SHAPE_CIRCLE)
{
    PointerInfo info;
    info.setPointerSize(QSize(size, size));
    info.setPointerShape(shape);
    return info;
}

} // namespace

TEST(NodeTest, ValuesAreClampedAndAnnouncedOnce)
{
    Node node;
    node.setMaximumValueX(127);
    node.setMaximumValueY(127);
    QSignalSpy byNode(&node, qOverload<Node&>(&Node::valueChanged));
    QSignalSpy byValue(&node, qOverload<QPointF>(&Node::valueChanged));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    node.setValueXY(QPointF(nan, 3));
    node.setValueXY(QPointF(3, std::numeric_limits<double>::infinity()));
    EXPECT_EQ(node.valueXY(), QPointF(0, 0));
    EXPECT_EQ(byNode.count(), 0);

    node.setValueXY(QPointF(200, -5));
    EXPECT_EQ(node.valueXY(), QPointF(127, 0));
    EXPECT_EQ(byNode.count(), 1);
    ASSERT_EQ(byValue.count(), 1);
    EXPECT_EQ(byValue.at(0).at(0).toPointF(), QPointF(127, 0));
    node.setValueXY(QPointF(200, -5)); // lands on the old value: silent
    EXPECT_EQ(byNode.count(), 1);

    node.setValueX(20);
    node.setMinimumValueX(50); // raised above the value: the value follows
    EXPECT_EQ(node.valueX(), 50);
    EXPECT_EQ(byNode.count(), 3);
    node.setMinimumValueX(10); // lowered: nothing else changes
    EXPECT_EQ(node.valueX(), 50);
    EXPECT_EQ(byNode.count(), 3);
}

TEST(NodesTest, MappingBetweenValuesAndPixels)
{
    SeriesHost host;
    Nodes& s = host.series;
    s.setMaximumValueX(100);
    s.setMaximumValueY(10);
    EXPECT_EQ(s.toPointFrom(QPointF(50, 10)), QPointF(54, 4));
    EXPECT_EQ(s.toPointFrom(QPointF(0, 0)), QPointF(4, 54));
    EXPECT_EQ(s.toValueFrom(QPointF(54, 54)), QPointF(50, 0));
    EXPECT_EQ(s.boundingRect(), QRectF(4, 4, 100, 50));

    s.setMinimumValueX(5);
    s.setMaximumValueX(5); // an empty range: every x at the left edge
    EXPECT_EQ(s.toPointFrom(QPointF(5, 5)).x(), 4);
    EXPECT_EQ(s.toPointFrom(QPointF(80, 5)).x(), 4);
}

TEST(NodesTest, NodePointsFollowTheirValues)
{
    SeriesHost host;
    Nodes& s = host.series;
    s.setMaximumValueX(100);
    s.setMaximumValueY(10);
    const int index = s.createNode();
    ASSERT_EQ(index, 0);
    QSignalSpy moved(&s, qOverload<int>(&Nodes::pointChanged));
    s.node(0)->setValueXY(QPointF(25, 5));
    EXPECT_EQ(s.node(0)->point(), QPointF(29, 29));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 0);

    host.resize(208, 58); // the points follow the new size
    s.rangeCompensation();
    EXPECT_EQ(s.node(0)->point(), QPointF(54, 29));
}

TEST(NodesTest, LeftPressInsertsAndSortsByX)
{
    SeriesHost host;
    Nodes& s = host.series;
    s.setMaximumValueX(100);
    s.setMaximumValueY(10);
    s.setInsertable(true);
    ConnectionInfo sortedByX;
    sortedByX.setPointerSort(POINTER_SORT_X);
    s.setInactiveConnectionInfo(sortedByX);
    s.setDefaultActivePointerInfo(pointerOfSize(6));
    s.setDefaultInactivePointerInfo(pointerOfSize(6));
    for (double x : {10.0, 40.0}) s.node(s.createNode())->setValueXY(QPointF(x, 5));
    QSignalSpy inserted(&s, &Nodes::nodeInserted);

    press(&host, QPointF(94, 20)); // right of every node
    EXPECT_TRUE(host.lastResult);
    ASSERT_EQ(inserted.count(), 1);
    ASSERT_EQ(s.nodeVector().size(), 3);
    EXPECT_EQ(s.nodeCurrentIndex(), 2); // last after sorting, still current
    EXPECT_EQ(s.node(2)->point(), QPointF(94, 20));
    EXPECT_TRUE(s.node(2)->isActive());
    EXPECT_FALSE(s.node(0)->isActive());
    EXPECT_DOUBLE_EQ(s.node(2)->valueX(), 90);
    release(&host, QPointF(94, 20));
    EXPECT_EQ(s.nodeCurrentIndex(), -1);

    press(&host, QPointF(1, 20)); // outside the drawing rectangle
    EXPECT_FALSE(host.lastResult);
    EXPECT_EQ(s.nodeVector().size(), 3);

    s.setInsertable(false);
    press(&host, QPointF(70, 40)); // empty space, not insertable
    EXPECT_TRUE(host.lastResult);
    EXPECT_EQ(s.nodeVector().size(), 3);
}

TEST(NodesTest, RightPressDeletesOnlyInDeletableSeries)
{
    SeriesHost host;
    Nodes& s = host.series;
    s.setMaximumValueX(100);
    s.setMaximumValueY(10);
    s.setDefaultInactivePointerInfo(pointerOfSize(6, POINTER_SHAPE_RECTANGLE));
    s.node(s.createNode())->setValueXY(QPointF(50, 5));
    const QPointF at = s.node(0)->point();
    QSignalSpy deleted(&s, &Nodes::nodeDeleted);

    press(&host, at, Qt::RightButton);
    EXPECT_EQ(deleted.count(), 0);
    EXPECT_EQ(s.nodeVector().size(), 1);

    s.setDeletable(true);
    press(&host, at, Qt::RightButton);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_TRUE(s.nodeVector().isEmpty());
}

TEST(NodesTest, DragFollowsMovementAndLocking)
{
    struct Case {
        const char* name;
        PointerMovement movement;
        PointerLocking locking;
        QPointF startValue; // x 0..100, y 0..50 over the 100 x 50 rectangle at (4, 4)
        QPointF drag;       // pixel displacement
        QPointF expectedPoint;
    };
    const Case cases[] = {
        {"free", POINTER_MOVEMENT_FREE, POINTER_LOCKING_FREE, {50, 25}, {10, -5}, {64, 24}},
        {"vertical only", POINTER_MOVEMENT_VERTICAL_ONLY, POINTER_LOCKING_FREE, {50, 25}, {30, 10}, {54, 39}},
        {"fixed", POINTER_MOVEMENT_FIXED, POINTER_LOCKING_FREE, {50, 25}, {30, 10}, {54, 29}},
        {"beyond the right edge", POINTER_MOVEMENT_FREE, POINTER_LOCKING_FREE, {90, 25}, {40, 0}, {104, 29}},
        {"top-right corner along the top", POINTER_MOVEMENT_FREE, POINTER_LOCKING_TOP_RIGHT, {100, 50}, {-30, 10}, {74, 4}},
        {"top-right corner down the right", POINTER_MOVEMENT_FREE, POINTER_LOCKING_TOP_RIGHT, {100, 50}, {-10, 30}, {104, 34}},
        {"top-right lock off both edges", POINTER_MOVEMENT_FREE, POINTER_LOCKING_TOP_RIGHT, {50, 25}, {10, 10}, {54, 29}},
        {"right-locked dragged past the left", POINTER_MOVEMENT_FREE, POINTER_LOCKING_RIGHT, {50, 25}, {-80, 0}, {4, 29}},
    };
    for (const Case& c : cases) {
        SeriesHost host;
        Nodes& s = host.series;
        s.setMaximumValueX(100);
        s.setMaximumValueY(50);
        PointerInfo style = pointerOfSize(8);
        style.setPointerMovement(c.movement);
        style.setPointerLocking(c.locking);
        s.setDefaultActivePointerInfo(style);
        s.setDefaultInactivePointerInfo(style);
        s.node(s.createNode())->setValueXY(c.startValue);
        const QPointF start = s.node(0)->point();
        press(&host, start);
        ASSERT_EQ(s.nodeCurrentIndex(), 0) << c.name;
        move(&host, start + c.drag);
        EXPECT_EQ(s.node(0)->point(), c.expectedPoint) << c.name;
        release(&host, start + c.drag);
        EXPECT_EQ(s.nodeCurrentIndex(), -1) << c.name;
        EXPECT_FALSE(s.node(0)->isActive()) << c.name;
    }
}

TEST(NodesTest, DefaultPointerSizeIsNeverHit)
{
    SeriesHost host;
    Nodes& s = host.series;
    s.setMaximumValueX(100);
    s.setMaximumValueY(10);
    s.node(s.createNode())->setValueXY(QPointF(50, 5));
    QMouseEvent e(QEvent::MouseButtonPress, s.node(0)->point(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(s.searchPointMouseEvent(s, &e), -1);
}

TEST(NodesTest, CurveControlPoints)
{
    const QPointF s(0, 100), e(100, 0);
    QPointF c1(-1, -1), c2(-1, -1);
    EXPECT_TRUE(Nodes::createCubicBezierCurvePoints(s, e, POINTER_CONNECTION_CURVE, c1, c2));
    EXPECT_EQ(c1, QPointF(50, 100));
    EXPECT_EQ(c2, QPointF(50, 0));
    EXPECT_TRUE(Nodes::createCubicBezierCurvePoints(s, e, POINTER_CONNECTION_IN_CUBIC_MEDIUM, c1, c2));
    EXPECT_EQ(c1, QPointF(90, 90));
    EXPECT_EQ(c2, e);
    EXPECT_TRUE(Nodes::createCubicBezierCurvePoints(s, e, POINTER_CONNECTION_OUT_CUBIC_HARD2, c1, c2));
    EXPECT_EQ(c1, QPointF(0, 0));
    c1 = QPointF(-1, -1);
    EXPECT_FALSE(Nodes::createCubicBezierCurvePoints(s, e, POINTER_CONNECTION_LINE, c1, c2));
    EXPECT_EQ(c1, QPointF(-1, -1));
    EXPECT_DOUBLE_EQ(Nodes::degreeCubicBezierCurve(POINTER_CONNECTION_OUT_CUBIC_SOFT2), 0.2);
    EXPECT_DOUBLE_EQ(Nodes::degreeCubicBezierCurve(POINTER_CONNECTION_CURVE), 0.0);
}

TEST(NodesTest, HiddenConnectorIsNotStrokedButStillFilled)
{
    SeriesHost host;
    Nodes& s = host.series;
    s.setMaximumValueX(100);
    s.setMaximumValueY(10);
    ConnectionInfo style;
    ConnectionPen pen{QPen(Qt::black, 3)};
    pen.setBrush(QBrush(Qt::red));
    style.setConnectionPen(pen);
    s.setInactiveConnectionInfo(style);
    for (QPointF v : {QPointF(0, 0), QPointF(50, 10), QPointF(100, 0)}) s.node(s.createNode())->setValueXY(v);
    s.rangeCompensation(); // the first node's value did not change: place it
    ASSERT_EQ(s.node(0)->point(), QPointF(4, 54));
    s.node(0)->setVisibleNextConnector(false);

    QImage image(host.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        s.drawLinesPen(painter);
    }
    // The rising half (node 0 to 1) is not stroked; the falling half is.
    EXPECT_EQ(image.pixelColor(29, 29), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(79, 29), QColor(Qt::black));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        s.drawFillBrush(painter);
    }
    EXPECT_EQ(image.pixelColor(30, 45), QColor(Qt::red)); // under the rising half
}

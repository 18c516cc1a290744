// The key-scaling graphs: break points at their rates, drags writing note
// and offset, and the centre-note line kept inside the graph.

#include "gui/screens/voice-editor/ScalingGraphs.h"

#include "RangeFacade.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using GuiTest::RangeFacade;

namespace {

TEST(ScalingGraph, BreakPointsStandAtTheirRatesAndDragsWriteThem)
{
    LineGraph graph;
    auto *behaviour = new ScalingGraph(graph);
    std::vector<std::unique_ptr<RangeFacade>> facades;
    const int notes[] = {0, 32, 96, 127};
    const int offsets[] = {-64, -10, 20, 63};
    for (int i = 0; i < 4; ++i) {
        facades.push_back(std::make_unique<RangeFacade>("note", 0, 127, notes[i]));
        behaviour->connectParameter(2 * i + 1, *facades.back());
        facades.push_back(std::make_unique<RangeFacade>("offset", -64, 63, offsets[i]));
        behaviour->connectParameter(2 * i + 2, *facades.back());
    }
    behaviour->setVisibleGraph(true);
    behaviour->initialize();
    for (int i = 0; i < 4; ++i) {
        const Node &point = behaviour->node(1, i + 2);
        EXPECT_NEAR(point.valueX(), notes[i] / 127.0, 1e-12) << i;
        EXPECT_NEAR(point.valueY(), (offsets[i] + 64) / 127.0, 1e-12) << i;
        EXPECT_EQ(facades[2 * i]->writes + facades[2 * i + 1]->writes, 0) << i;
    }
    EXPECT_NEAR(behaviour->node(1, 1).valueY(), 0.0, 1e-12);
    EXPECT_NEAR(behaviour->node(1, 6).valueY(), 1.0, 1e-12);

    behaviour->node(1, 3).setValueXY(QPointF(0.5, 1.0));
    EXPECT_EQ(facades[2]->value(), 64); // 63.5 rounds up
    EXPECT_EQ(facades[3]->value(), 63);
    EXPECT_EQ(behaviour->node(1, 3).toolTip(), "2nd Note Number: 64\n2nd Offset: 63");
}

TEST(PitchScalingGraph, LineEndsStayInsideTheGraph)
{
    struct Case {
        int centre, sense;
        QPointF left, right;
    };
    // Rates: centre and sense over 0..100 map onto 0..1.
    const Case cases[] = {
        {50, 0, QPointF(0, 0.5), QPointF(1, 0.5)},
        {50, 50, QPointF(0, 0.25), QPointF(1, 0.75)},
        {50, 100, QPointF(0, 0.0), QPointF(1, 1.0)},
        {0, 100, QPointF(0, 0.5), QPointF(0.5, 1.0)},
        {100, 100, QPointF(0.5, 0.0), QPointF(1, 0.5)},
    };
    for (const Case &c : cases) {
        LineGraph graph;
        auto *behaviour = new PitchScalingGraph(graph);
        RangeFacade centre("centre", 0, 100, c.centre), sense("sense", 0, 100, c.sense);
        behaviour->connectParameter(0, centre);
        behaviour->connectParameter(1, sense);
        behaviour->setVisibleGraph(true);
        behaviour->initialize();
        const QPointF left = behaviour->node(1, 1).valueXY();
        const QPointF right = behaviour->node(1, 4).valueXY();
        EXPECT_NEAR(left.x(), c.left.x(), 1e-12) << c.centre << "/" << c.sense;
        EXPECT_NEAR(left.y(), c.left.y(), 1e-12) << c.centre << "/" << c.sense;
        EXPECT_NEAR(right.x(), c.right.x(), 1e-12) << c.centre << "/" << c.sense;
        EXPECT_NEAR(right.y(), c.right.y(), 1e-12) << c.centre << "/" << c.sense;
        EXPECT_EQ(centre.writes + sense.writes, 0);
    }
}

} // namespace

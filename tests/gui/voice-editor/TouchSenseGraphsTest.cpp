// The velocity graphs: the voice sensitivity line clipped to the graph and
// its end-point drags, the amplitude curve's shapes by type, the filter and
// pitch handles, and every value surviving a refresh.

#include "gui/screens/voice-editor/TouchSenseGraphs.h"
#include "gui/screens/voice-editor/ValueInputDialog.h"

#include "RangeFacade.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using GuiTest::NamedFacade;
using GuiTest::RangeFacade;

namespace {

// Binds one facade per slot and shows the graph, as a graph panel does.
void bind(GraphBehavior &behaviour, const std::vector<std::pair<int, RangeFacade *>> &bound)
{
    for (const auto &entry : bound)
        behaviour.connectParameter(entry.first, *entry.second);
    behaviour.setVisibleGraph(true);
    behaviour.initialize();
    behaviour.updateFromParam();
}

TEST(VoiceCommonTouchSenseGraph, LineIsClippedToTheGraph)
{
    LineGraph graph;
    auto *behaviour = new VoiceCommonTouchSenseGraph(graph);
    RangeFacade offset("offset", 0, 127, 64), depth("depth", 0, 127, 64);
    bind(*behaviour, {{1, &offset}, {2, &depth}});
    const double r = 128.0 / 127.0;
    EXPECT_NEAR(behaviour->node(0, 1).valueX(), 0.0, 1e-12);
    EXPECT_NEAR(behaviour->node(0, 1).valueY(), r, 1e-12);
    EXPECT_NEAR(behaviour->node(0, 2).valueX(), (2.0 - r) / r, 1e-12);
    EXPECT_NEAR(behaviour->node(0, 2).valueY(), 2.0, 1e-12);
    EXPECT_NEAR(behaviour->node(0, 2).valueX(), 0.984, 1e-3);
    EXPECT_EQ(offset.value(), 64);
    EXPECT_EQ(depth.value(), 64);
}

// A line running below the graph is drawn on the bottom edge; refreshing it
// must not derive new values from the edge points.
TEST(VoiceCommonTouchSenseGraph, LineBelowTheGraphSitsOnTheBottomEdgeAndKeepsItsValues)
{
    struct Case {
        int offset, depth, nextOffset;
    };
    for (const Case c : {Case{20, 0, 25}, Case{10, 15, 12}, Case{0, 0, 30}}) {
        LineGraph graph;
        auto *behaviour = new VoiceCommonTouchSenseGraph(graph);
        RangeFacade offset("offset", 0, 127, c.offset), depth("depth", 0, 127, c.depth);
        bind(*behaviour, {{1, &offset}, {2, &depth}});
        offset.setValue(c.nextOffset);
        EXPECT_EQ(offset.value(), c.nextOffset) << c.offset << "/" << c.depth;
        EXPECT_EQ(depth.value(), c.depth) << c.offset << "/" << c.depth;
        EXPECT_DOUBLE_EQ(behaviour->node(0, 1).valueY(), 1.0);
        EXPECT_DOUBLE_EQ(behaviour->node(0, 2).valueY(), 1.0);
        if (c.depth == 0) {
            EXPECT_DOUBLE_EQ(behaviour->node(0, 1).valueX(), 0.0);
            EXPECT_DOUBLE_EQ(behaviour->node(0, 2).valueX(), 1.0);
        }
    }
}

TEST(VoiceCommonTouchSenseGraph, EndPointDragsWriteOffsetAndDepth)
{
    LineGraph graph;
    auto *behaviour = new VoiceCommonTouchSenseGraph(graph);
    RangeFacade offset("offset", 0, 127, 64), depth("depth", 0, 127, 32);
    bind(*behaviour, {{1, &offset}, {2, &depth}});
    // Offset end dragged up the left edge: offset follows, depth stays.
    behaviour->node(0, 1).setValueXY(QPointF(0.0, 1.25));
    EXPECT_EQ(offset.value(), 79); // 1.25 of the rate range 0..2
    EXPECT_EQ(depth.value(), 32);
    EXPECT_DOUBLE_EQ(behaviour->node(0, 3).valueY(), behaviour->node(0, 1).valueY());
    // Depth end dragged along the top edge: depth follows, offset stays.
    behaviour->node(0, 2).setValueXY(QPointF(0.8, 2.0));
    EXPECT_EQ(depth.value(), 60); // (2 - 1.25) / 0.8 = 0.9375 of 0..2
    EXPECT_EQ(offset.value(), 79);
}

TEST(VoiceCommonTouchSenseGraph, DepthDragOntoTheLeftEdgeKeepsTheDepth)
{
    LineGraph graph;
    auto *behaviour = new VoiceCommonTouchSenseGraph(graph);
    RangeFacade offset("offset", 0, 127, 64), depth("depth", 0, 127, 40);
    bind(*behaviour, {{1, &offset}, {2, &depth}});
    behaviour->node(0, 2).setValueXY(QPointF(0.0, 1.5));
    EXPECT_EQ(depth.value(), 40);
    EXPECT_EQ(offset.value(), 64);
}

TEST(VoiceCommonTouchSenseGraph, EveryValueSurvivesARefresh)
{
    LineGraph graph;
    auto *behaviour = new VoiceCommonTouchSenseGraph(graph);
    RangeFacade offset("offset", 0, 127, 64), depth("depth", 0, 127, 64);
    bind(*behaviour, {{1, &offset}, {2, &depth}});
    for (RangeFacade *f : {&offset, &depth})
        for (int v = 0; v <= 127; ++v) {
            f->setValue(v);
            ASSERT_EQ(f->value(), v) << f->name().toStdString();
        }
}

TEST(VoiceCommonTouchSenseGraph, PointsToValues)
{
    const auto line = VoiceCommonTouchSenseGraph::touchSensePointToValue(QPointF(0, 1.2), QPointF(0.5, 1.7));
    ASSERT_TRUE(line.has_value());
    EXPECT_DOUBLE_EQ(line->first, 1.2);
    EXPECT_DOUBLE_EQ(line->second, 1.0);
    EXPECT_FALSE(VoiceCommonTouchSenseGraph::touchSensePointToValue(QPointF(0.3, 1), QPointF(0.3, 2)).has_value());
}

TEST(AmplitudeTouchSenseGraph, TypeChoosesSeriesAndShape)
{
    struct Case {
        int type;
        bool twoSegments;
        bool oneSegment;
    };
    const Case cases[] = {{0, false, true}, {1, true, false}, {2, true, false},
                          {3, false, true}, {4, true, false}, {7, true, true}};
    for (const Case &c : cases) {
        LineGraph graph;
        QComboBox list;
        auto *behaviour = new AmplitudeTouchSenseGraph(graph, list);
        RangeFacade type("curve", 0, 7, c.type);
        bind(*behaviour, {{1, &type}});
        EXPECT_EQ(behaviour->nodes(0).isVisible(), c.twoSegments) << c.type;
        EXPECT_EQ(behaviour->nodes(1).isVisible(), c.oneSegment) << c.type;
        EXPECT_EQ(list.count(), 8);
        EXPECT_EQ(list.currentIndex(), c.type);
        EXPECT_EQ(type.writes, 0);
    }
    LineGraph graph;
    QComboBox list;
    auto *behaviour = new AmplitudeTouchSenseGraph(graph, list);
    RangeFacade type("curve", 0, 4, 0);
    bind(*behaviour, {{1, &type}});
    EXPECT_EQ(behaviour->node(1, 1).inactivePointerInfo().pointerConnection(), POINTER_CONNECTION_OUT_CUBIC_HARD2);
    list.setCurrentIndex(2); // chosen in the list: written and redrawn
    EXPECT_EQ(type.value(), 2);
    EXPECT_EQ(behaviour->node(0, 1).inactivePointerInfo().pointerConnection(), POINTER_CONNECTION_LINE);
    EXPECT_EQ(behaviour->node(0, 2).inactivePointerInfo().pointerConnection(), POINTER_CONNECTION_LINE);
    EXPECT_TRUE(behaviour->nodes(0).isVisible());
    EXPECT_FALSE(behaviour->nodes(1).isVisible());
}

TEST(FilterTouchSenseGraph, HandlesStandAtTheirRatesAndValuesSurvive)
{
    LineGraph graph;
    auto *behaviour = new FilterTouchSenseGraph(graph);
    RangeFacade cutoff("cutoff", -100, 100, 0), resonance("resonance", -100, 100, 0);
    bind(*behaviour, {{1, &cutoff}, {2, &resonance}});
    struct Case {
        int value;
        double y;
    };
    for (const Case c : {Case{0, 0.5}, Case{-100, 0.0}, Case{100, 1.0}, Case{16, 0.5805}}) {
        cutoff.setValue(c.value);
        EXPECT_NEAR(behaviour->node(1, 1).valueY(), c.y, 1e-12) << c.value;
    }
    for (RangeFacade *f : {&cutoff, &resonance})
        for (int v = -100; v <= 100; ++v) {
            f->setValue(v);
            ASSERT_EQ(f->value(), v) << f->name().toStdString();
        }
    behaviour->node(2, 2).setValueY(0.75);
    EXPECT_EQ(resonance.value(), 50);
    EXPECT_EQ(behaviour->node(2, 2).toolTip(), "Resonance Sense: 50");
}

TEST(PitchTouchSenseGraph, EveryValueSurvivesARefresh)
{
    LineGraph graph;
    auto *behaviour = new PitchTouchSenseGraph(graph);
    // The pitch's touch sensitivity runs from -50 to 50.
    RangeFacade wide("sense", -50, 50, 0);
    bind(*behaviour, {{1, &wide}});
    wide.setValue(-22);
    EXPECT_NEAR(behaviour->node(1, 1).valueY(), 0.275, 1e-12);
    EXPECT_EQ(wide.value(), -22);
    for (int v = -50; v <= 50; ++v) {
        wide.setValue(v);
        ASSERT_EQ(wide.value(), v);
    }
    behaviour->node(1, 1).setValueY(0.75);
    EXPECT_EQ(wide.value(), 25);
    EXPECT_EQ(behaviour->node(1, 1).toolTip(), "Sense: 25");
}

TEST(TouchSenseGraphs, DialogRowsAndTitles)
{
    struct Case {
        const char *what;
        std::function<GraphBehavior *(LineGraph &, QComboBox &)> make;
        int slotCount;
        QStringList labels;
        QString title;
    };
    const Case cases[] = {
        {"voice", [](LineGraph &g, QComboBox &) -> GraphBehavior * { return new VoiceCommonTouchSenseGraph(g); }, 2,
         {"Offset", "Depth"}, "Touch Sense"},
        {"filter", [](LineGraph &g, QComboBox &) -> GraphBehavior * { return new FilterTouchSenseGraph(g); }, 2,
         {"Cutoff Sense", "Resonance Sense"}, "Filter Touch Sense"},
        {"pitch", [](LineGraph &g, QComboBox &) -> GraphBehavior * { return new PitchTouchSenseGraph(g); }, 1,
         {"Sense"}, "Pitch Touch Sense"},
        {"amplitude",
         [](LineGraph &g, QComboBox &l) -> GraphBehavior * { return new AmplitudeTouchSenseGraph(g, l); }, 1, {}, ""},
    };
    for (const Case &c : cases) {
        LineGraph graph;
        QComboBox list;
        GraphBehavior *behaviour = c.make(graph, list);
        std::vector<std::unique_ptr<RangeFacade>> facades;
        for (int slot = 1; slot <= c.slotCount; ++slot) {
            facades.push_back(std::make_unique<RangeFacade>("p", 0, 127, 10));
            behaviour->connectParameter(slot, *facades.back());
        }
        behaviour->initialize();
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<ValueInputDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ran = true;
            QStringList labels;
            for (QLabel *label : dialog->findChildren<QLabel *>())
                labels << label->text();
            EXPECT_EQ(labels, c.labels) << c.what;
            EXPECT_EQ(dialog->windowTitle(), c.title) << c.what;
            dialog->reject();
        });
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&graph, &release);
        EXPECT_TRUE(ran) << c.what;
    }
}

} // namespace

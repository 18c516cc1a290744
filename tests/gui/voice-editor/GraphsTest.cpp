// The envelope and LFO graphs over their behaviour: every value of a
// graph's range survives a refresh, drags write clamped values and snap the
// nodes, the right-click dialog edits live and Cancel restores, and the
// graph panel's key parameter decides whether the graph shows.

#include "gui/screens/voice-editor/EnvelopeGraphs.h"
#include "gui/screens/voice-editor/ParameterPanels.h"
#include "gui/screens/voice-editor/ValueInputDialog.h"

#include "foundation/core/ParameterFacade.h"

#include "RangeFacade.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <memory>
#include <vector>

using GuiTest::RangeFacade;

namespace {

// A graph behaviour of type G over its own LineGraph with one facade per
// slot, bound and initialised as a graph panel does.
template <typename G>
struct Bench {
    explicit Bench(std::vector<std::pair<int, std::unique_ptr<RangeFacade>>> bound) : facades(std::move(bound))
    {
        graph.resize(200, 100);
        behaviour = new G(graph);
        for (auto &entry : facades)
            behaviour->connectParameter(entry.first, *entry.second);
        behaviour->setVisibleGraph(true);
        behaviour->initialize();
        behaviour->updateFromParam();
    }
    RangeFacade &facade(int slot)
    {
        for (auto &entry : facades)
            if (entry.first == slot)
                return *entry.second;
        throw std::out_of_range("slot");
    }
    LineGraph graph;
    G *behaviour = nullptr;
    std::vector<std::pair<int, std::unique_ptr<RangeFacade>>> facades;
};

std::vector<std::pair<int, std::unique_ptr<RangeFacade>>> envelopeSlots(int time = 0, int level = 0)
{
    std::vector<std::pair<int, std::unique_ptr<RangeFacade>>> bound;
    for (int slot = 1; slot <= 10; ++slot) {
        if (slot % 2)
            bound.emplace_back(slot, std::make_unique<RangeFacade>("time", 0, 99, time));
        else
            bound.emplace_back(slot, std::make_unique<RangeFacade>("level", -100, 100, level));
    }
    return bound;
}

std::vector<std::pair<int, std::unique_ptr<RangeFacade>>> amplitudeSlots(int time, int level)
{
    std::vector<std::pair<int, std::unique_ptr<RangeFacade>>> bound;
    for (int slot = 1; slot <= 6; ++slot) {
        const bool isLevel = slot == 3 || slot == 5;
        bound.emplace_back(slot, std::make_unique<RangeFacade>("amp", 0, 127, isLevel ? level : time));
    }
    return bound;
}

std::vector<std::pair<int, std::unique_ptr<RangeFacade>>> lfoSlots(int delay, int fade, int max = 50)
{
    std::vector<std::pair<int, std::unique_ptr<RangeFacade>>> bound;
    bound.emplace_back(1, std::make_unique<RangeFacade>("delay", 0, max, delay));
    bound.emplace_back(2, std::make_unique<RangeFacade>("fade", 0, max, fade));
    return bound;
}

TEST(EgGraph, EveryLevelSurvivesARefreshAtItsPlace)
{
    Bench<PitchEgGraph> bench(envelopeSlots());
    RangeFacade &level = bench.facade(2);
    for (int v = -100; v <= 100; ++v) {
        level.setValue(v);
        EXPECT_EQ(level.value(), v);
    }
    struct Case {
        int value;
        double y;
    };
    for (const Case c : {Case{-45, 0.2745}, Case{-44, 0.2795}, Case{-43, 0.2845}, Case{16, 0.5805},
                         Case{-100, 0.0}, Case{0, 0.5}, Case{100, 1.0}, Case{-22, 0.39}}) {
        level.setValue(c.value == level.value() ? c.value + 1 : c.value);
        level.setValue(c.value);
        EXPECT_NEAR(bench.behaviour->node(0, 1).valueY(), c.y, 1e-12) << c.value;
        EXPECT_EQ(level.value(), c.value);
    }
}

TEST(EgGraph, EveryTimeSurvivesARefresh)
{
    Bench<FilterEgGraph> bench(envelopeSlots());
    for (int slot : {1, 3, 5, 7, 9}) {
        RangeFacade &time = bench.facade(slot);
        for (int v = 0; v <= 99; ++v) {
            time.setValue(v);
            ASSERT_EQ(time.value(), v) << slot;
        }
    }
}

TEST(EgGraph, DragBeyondTheTimeAreaClampsAndSnaps)
{
    Bench<PitchEgGraph> bench(envelopeSlots(0, 0));
    Node &third = bench.behaviour->node(0, 3);
    third.setValueXY(QPointF(0.3, 0.75));
    EXPECT_EQ(bench.facade(5).value(), 99); // 2nd time at its maximum
    EXPECT_EQ(bench.facade(6).value(), 50);
    EXPECT_DOUBLE_EQ(bench.behaviour->parameter(5).rate(), 0.2);
    EXPECT_NEAR(third.valueX(), 0.2, 1e-12);
    EXPECT_EQ(third.toolTip(), "2nd Time: 99\n2nd Level: 50");
}

TEST(EgGraph, DragLeftOfThePredecessorGivesTimeZeroAndKeepsLaterDistances)
{
    Bench<PitchEgGraph> bench(envelopeSlots(49, 0)); // each time 0.099
    auto x = [&](int id) { return bench.behaviour->node(0, id).valueX(); };
    const double gap34 = x(4) - x(3);
    const double gap45 = x(5) - x(4);
    bench.behaviour->node(0, 2).setValueX(x(1) - 0.05);
    EXPECT_EQ(bench.facade(3).value(), 0);
    EXPECT_NEAR(x(2), x(1), 1e-12);
    EXPECT_NEAR(x(4) - x(3), gap34, 1e-9);
    EXPECT_NEAR(x(5) - x(4), gap45, 1e-9);
    EXPECT_EQ(bench.facade(1).value(), 49);
}

TEST(AmplitudeEgGraph, SilentSecondDecayChoosesTheLineShape)
{
    Bench<AmplitudeEgGraph> bench(amplitudeSlots(40, 0));
    EXPECT_FALSE(bench.behaviour->nodes(1).isVisible());
    EXPECT_TRUE(bench.behaviour->nodes(2).isVisible());
    bench.facade(5).setValue(60);
    EXPECT_TRUE(bench.behaviour->nodes(1).isVisible());
    EXPECT_FALSE(bench.behaviour->nodes(2).isVisible());
    EXPECT_EQ(bench.facade(5).value(), 60);
}

TEST(AmplitudeEgGraph, AttackDragChangesOnlyTheAttackAndMovesTheRest)
{
    Bench<AmplitudeEgGraph> bench(amplitudeSlots(40, 64));
    auto x = [&](int id) { return bench.behaviour->node(0, id).valueX(); };
    const double decay = x(2) - x(1);
    bench.behaviour->node(0, 1).setValueX(x(1) + 0.1);
    EXPECT_NE(bench.facade(1).value(), 40);
    for (int slot : {2, 4, 6})
        EXPECT_EQ(bench.facade(slot).value(), 40) << slot;
    for (int slot : {3, 5})
        EXPECT_EQ(bench.facade(slot).value(), 64) << slot;
    EXPECT_NEAR(x(2) - x(1), decay, 1e-9);
    EXPECT_EQ(bench.behaviour->node(1, 2).valueXY(), bench.behaviour->node(0, 2).valueXY());
}

TEST(AmplitudeEgGraph, EveryValueSurvivesARefresh)
{
    Bench<AmplitudeEgGraph> bench(amplitudeSlots(0, 0));
    for (int slot = 1; slot <= 6; ++slot) {
        RangeFacade &f = bench.facade(slot);
        for (int v = 0; v <= 127; ++v) {
            f.setValue(v);
            ASSERT_EQ(f.value(), v) << slot;
        }
    }
}

TEST(TimeGraph, DelayDragCarriesTheFadeAndFadeClampsAtTheDelay)
{
    Bench<TimeGraph> bench(lfoSlots(10, 10));
    auto x = [&](int id) { return bench.behaviour->node(0, id).valueX(); };
    const double fade = x(3) - x(1);
    bench.behaviour->node(0, 1).setValueX(x(1) + 0.1);
    EXPECT_EQ(bench.facade(1).value(), 20);
    EXPECT_EQ(bench.facade(2).value(), 10);
    EXPECT_NEAR(x(3) - x(1), fade, 1e-9);
    bench.behaviour->node(0, 3).setValueX(x(1) - 0.05);
    EXPECT_EQ(bench.facade(2).value(), 0);
    EXPECT_EQ(bench.facade(1).value(), 20);
}

TEST(TimeGraph, EveryValueSurvivesARefresh)
{
    for (int max : {50, 127}) {
        Bench<TimeGraph> bench(lfoSlots(0, 0, max));
        for (int slot : {1, 2}) {
            RangeFacade &f = bench.facade(slot);
            for (int v = 0; v <= max; ++v) {
                f.setValue(v);
                ASSERT_EQ(f.value(), v) << slot << " " << max;
            }
        }
    }
}

TEST(GraphBehavior, BindingWritesNothingBackAndTracksModification)
{
    LineGraph graph;
    auto *behaviour = new PitchEgGraph(graph);
    auto bound = envelopeSlots(30, -45);
    for (auto &entry : bound)
        behaviour->connectParameter(entry.first, *entry.second);
    behaviour->setVisibleGraph(true);
    behaviour->initialize();
    for (auto &entry : bound) {
        EXPECT_EQ(entry.second->writes, 0) << entry.first;
        EXPECT_EQ(entry.second->value(), entry.first % 2 ? 30 : -45);
    }
    behaviour->resetModified();
    EXPECT_FALSE(behaviour->isModified());
    bound[3].second->setValue(12);
    EXPECT_TRUE(behaviour->isModified());
    for (auto &entry : bound)
        EXPECT_EQ(entry.second->value(), entry.first == 4 ? 12 : (entry.first % 2 ? 30 : -45));
    behaviour->resetModified();
    EXPECT_FALSE(behaviour->isModified());
}

TEST(GraphBehavior, NotEditableParametersDisableTheGraph)
{
    LineGraph graph;
    auto *behaviour = new TimeGraph(graph);
    RangeFacade delay("delay", 0, 50, 3, false);
    RangeFacade fade("fade", 0, 50, 3, false);
    behaviour->connectParameter(1, delay);
    behaviour->connectParameter(2, fade);
    behaviour->initialize();
    EXPECT_FALSE(graph.isEnabled());
}

TEST(GraphBehavior, ConnectingASlotTwiceKeepsOneParameter)
{
    LineGraph graph;
    auto *behaviour = new TimeGraph(graph);
    RangeFacade first("first", 0, 50, 3);
    RangeFacade second("second", 0, 50, 7);
    behaviour->connectParameter(1, first);
    Parameter *parameter = &behaviour->parameter(1);
    behaviour->connectParameter(1, second);
    EXPECT_EQ(&behaviour->parameter(1), parameter);
    EXPECT_EQ(parameter->value(), 7);
}

TEST(GraphBehavior, CreateNodeKeepsAnExistingNode)
{
    LineGraph graph;
    auto *behaviour = new TimeGraph(graph);
    Node &existing = behaviour->node(0, 3);
    const QPointF before = existing.valueXY();
    Node &again = behaviour->createNode(0, 3, 0.9, -0.9, GraphBehavior::Fixed, false, false);
    EXPECT_EQ(&again, &existing);
    EXPECT_EQ(existing.valueXY(), before);
    EXPECT_TRUE(existing.isVisible());
}

// Runs `act` on the dialog a right click on the graph opens.
void rightClickWith(LineGraph &graph, const std::function<void(ValueInputDialog &)> &act)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<ValueInputDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ran = true;
        act(*dialog);
    });
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&graph, &release);
    EXPECT_TRUE(ran);
}

QList<QSpinBox *> spins(const QDialog &dialog)
{
    return dialog.findChildren<QSpinBox *>();
}

TEST(ValueInputDialog, DelayRowsWorkInHundredthsAndWriteWholeValues)
{
    Bench<TimeGraph> bench(lfoSlots(12, 5));
    rightClickWith(bench.graph, [&](ValueInputDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "LFO Time");
        const auto boxes = spins(dialog);
        ASSERT_EQ(boxes.size(), 2);
        QSpinBox *delay = boxes[0];
        EXPECT_EQ(delay->value(), 1200);
        EXPECT_EQ(delay->singleStep(), 100);
        EXPECT_EQ(delay->minimum(), 0);
        EXPECT_EQ(delay->maximum(), 5000);
        EXPECT_EQ(dialog.focusWidget(), delay);
        delay->setValue(1250);
        EXPECT_EQ(bench.facade(1).value(), 12);
        delay->setValue(2099);
        EXPECT_EQ(bench.facade(1).value(), 20);
        boxes[1]->setValue(700);
        EXPECT_EQ(bench.facade(2).value(), 7);
        // The graph moves at once.
        EXPECT_NEAR(bench.behaviour->node(0, 1).valueX(), 0.5 * 20 / 50 + 0.0001, 1e-9);
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(bench.facade(1).value(), 20);
    EXPECT_EQ(bench.facade(2).value(), 7);
}

TEST(ValueInputDialog, CancelRestoresEveryRowAndTheNodes)
{
    struct Case {
        const char *how;
        std::function<void(ValueInputDialog &)> close;
    };
    const Case cases[] = {
        {"Cancel", [](ValueInputDialog &d) {
             d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
         }},
        {"close", [](ValueInputDialog &d) { d.close(); }},
        {"reject", [](ValueInputDialog &d) { d.reject(); }},
    };
    for (const Case &c : cases) {
        Bench<PitchEgGraph> bench(envelopeSlots(20, 10));
        const QPointF nodeBefore = bench.behaviour->node(0, 3).valueXY();
        rightClickWith(bench.graph, [&](ValueInputDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Pitch EG");
            const auto boxes = spins(dialog);
            ASSERT_EQ(boxes.size(), 10);
            EXPECT_EQ(dialog.findChildren<QLabel *>().first()->text(), "Hold Time");
            boxes[4]->setValue(60);  // 2nd time
            boxes[5]->setValue(-80); // 2nd level
            EXPECT_EQ(bench.facade(5).value(), 60);
            EXPECT_NE(bench.behaviour->node(0, 3).valueXY(), nodeBefore);
            c.close(dialog);
        });
        EXPECT_EQ(bench.facade(5).value(), 20) << c.how;
        EXPECT_EQ(bench.facade(6).value(), 10) << c.how;
        EXPECT_NEAR(bench.behaviour->node(0, 3).valueX(), nodeBefore.x(), 1e-12) << c.how;
        EXPECT_NEAR(bench.behaviour->node(0, 3).valueY(), nodeBefore.y(), 1e-12) << c.how;
    }
}

TEST(ValueInputDialog, RowsByGraphClass)
{
    struct Case {
        const char *what;
        std::function<GraphBehavior *(LineGraph &)> make;
        int slotCount;
        int rows;
        QString title;
    };
    const Case cases[] = {
        {"amplitude", [](LineGraph &g) -> GraphBehavior * { return new AmplitudeEgGraph(g); }, 6, 6, "Amplitude EG"},
        {"filter EG", [](LineGraph &g) -> GraphBehavior * { return new FilterEgGraph(g); }, 10, 10, "Filter EG"},
        {"plain EG", [](LineGraph &g) -> GraphBehavior * { return new EgGraph(g); }, 10, 0, ""},
    };
    for (const Case &c : cases) {
        LineGraph graph;
        GraphBehavior *behaviour = c.make(graph);
        std::vector<std::unique_ptr<RangeFacade>> facades;
        for (int slot = 1; slot <= c.slotCount; ++slot) {
            facades.push_back(std::make_unique<RangeFacade>("p", 0, 127, 1));
            behaviour->connectParameter(slot, *facades.back());
        }
        behaviour->initialize();
        rightClickWith(graph, [&](ValueInputDialog &dialog) {
            EXPECT_EQ(spins(dialog).size(), c.rows) << c.what;
            EXPECT_EQ(dialog.windowTitle(), c.title) << c.what;
            const auto buttons = dialog.findChild<QDialogButtonBox *>()->buttons();
            EXPECT_EQ(buttons.size(), 2) << c.what;
            dialog.reject();
        });
    }
}

TEST(GraphPanel, KeyParameterDecidesWhetherTheGraphShows)
{
    GraphPanel panel;
    auto *behaviour = new TimeGraph(*panel.graph());
    panel.setBehavior(behaviour);
    Application::ParameterFacade empty;
    panel.connectParameter(1, empty);
    panel.connectParameter(2, empty);
    EXPECT_EQ(panel.keyParameterId(), 1);
    panel.initialize();
    EXPECT_FALSE(behaviour->visibleGraph());
    EXPECT_FALSE(behaviour->nodes(0).isVisible());

    RangeFacade delay("delay", 0, 50, 10);
    RangeFacade fade("fade", 0, 50, 5);
    panel.connectParameter(1, delay);
    panel.connectParameter(2, fade);
    panel.initialize();
    EXPECT_TRUE(behaviour->visibleGraph());
    EXPECT_EQ(delay.value(), 10);
    EXPECT_EQ(fade.value(), 5);

    // A reset of the key parameter re-evaluates and forgets the key.
    delay.renew(0, 50, 10);
    EXPECT_EQ(panel.keyParameterId(), -1);
    panel.connectParameter(2, fade);
    EXPECT_EQ(panel.keyParameterId(), 2);
}

TEST(GraphPanel, AxisCaptionsAndModifiedState)
{
    GraphPanel panel;
    auto *behaviour = new TimeGraph(*panel.graph());
    panel.setBehavior(behaviour);
    panel.setAxisName("Time", "Amplitude");
    EXPECT_EQ(panel.horizontalAxisName(), "Time   ");
    EXPECT_EQ(panel.verticalAxisName(), "   Amplitude");
    EXPECT_TRUE(panel.graphType()->isHidden());

    RangeFacade delay("delay", 0, 50, 10);
    RangeFacade fade("fade", 0, 50, 5);
    panel.connectParameter(1, delay);
    panel.connectParameter(2, fade);
    panel.initialize();
    panel.resetModified();
    panel.setMaskModified(true);
    fade.setValue(9);
    panel.setMaskModified(false);
    EXPECT_FALSE(panel.isModified());
    delay.setValue(11);
    EXPECT_TRUE(panel.isModified());
}

} // namespace

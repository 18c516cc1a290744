// The filter graph: shapes placed from gain, cutoff and resonance, the type
// list kept in step with the filter type, drags that change only what they
// hold, every value surviving a refresh, and the gain row of its dialog.

#include "gui/screens/voice-editor/FilterGraph.h"
#include "gui/screens/voice-editor/ValueInputDialog.h"

#include "foundation/core/ParameterFacade.h"

#include "RangeFacade.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

using GuiTest::NamedFacade;
using GuiTest::RangeFacade;

namespace {

const QStringList kTypes = {"LPF", "LPF6", "HPF", "HPF6", "BPF"};

struct FilterBench {
    FilterBench(int type, int gain, int cutoff, int resonance, int max = 100)
        : type(kTypes, type), gain("gain", 0, max, gain), cutoff("cutoff", 0, max, cutoff),
          resonance("resonance", 0, max, resonance)
    {
        behaviour = new FilterGraph(graph, list);
        behaviour->connectParameter(1, this->type);
        behaviour->connectParameter(2, this->gain);
        behaviour->connectParameter(3, this->cutoff);
        behaviour->connectParameter(4, this->resonance);
        behaviour->setVisibleGraph(true);
        behaviour->initialize();
        behaviour->updateFromParam();
    }
    QPointF at(int series, int node) const { return behaviour->node(series, node).valueXY(); }

    LineGraph graph;
    QComboBox list;
    NamedFacade type;
    RangeFacade gain, cutoff, resonance;
    FilterGraph *behaviour = nullptr;
};

TEST(FilterGraph, FlatLowPassLiesOnTheCentreRule)
{
    FilterBench bench(0, 50, 50, 13);
    EXPECT_NEAR(bench.at(0, 1).y(), 0.0, 1e-12);
    EXPECT_NEAR(bench.at(0, 3).x(), 0.5, 1e-12);
    EXPECT_NEAR(bench.at(0, 3).y(), 0.0, 1e-12);
    EXPECT_NEAR(bench.at(0, 2).x(), 0.4, 1e-12);
    EXPECT_NEAR(bench.at(0, 5).x(), 0.7, 1e-12);
    EXPECT_NEAR(bench.at(0, 5).y(), -1.37, 1e-12);
    EXPECT_TRUE(bench.behaviour->nodes(0).isVisible());
    for (int series = 1; series < 5; ++series)
        EXPECT_FALSE(bench.behaviour->nodes(series).isVisible()) << series;
}

TEST(FilterGraph, CutoffEndsAndDragClamp)
{
    struct Case {
        int cutoff;
        double x;
    };
    for (const Case c : {Case{0, 0.2}, Case{100, 0.8}}) {
        FilterBench bench(0, 50, c.cutoff, 13);
        EXPECT_NEAR(bench.at(0, 3).x(), c.x, 1e-12) << c.cutoff;
    }
    FilterBench bench(0, 50, 50, 13);
    bench.behaviour->node(0, 3).setValueX(0.95);
    EXPECT_EQ(bench.cutoff.value(), 100);
    EXPECT_NEAR(bench.at(0, 3).x(), 0.8, 1e-12);
    bench.behaviour->node(0, 3).setValueX(0.05);
    EXPECT_EQ(bench.cutoff.value(), 0);
    EXPECT_NEAR(bench.at(0, 3).x(), 0.2, 1e-12);
}

TEST(FilterGraph, TypeListFollowsAndWritesTheFilterType)
{
    FilterBench bench(0, 50, 50, 13);
    ASSERT_EQ(bench.list.count(), 5);
    EXPECT_EQ(bench.list.itemText(4), "BPF");
    EXPECT_EQ(bench.type.writes, 0);
    bench.list.setCurrentIndex(2); // "HPF"
    EXPECT_EQ(bench.type.value(), 2);
    EXPECT_TRUE(bench.behaviour->nodes(2).isVisible());
    EXPECT_FALSE(bench.behaviour->nodes(0).isVisible());
    EXPECT_NEAR(bench.at(2, 3).x(), 0.5, 1e-12);
    EXPECT_NEAR(bench.at(2, 4).x(), 0.7, 1e-12);
    bench.type.setValue(4);
    EXPECT_EQ(bench.list.currentIndex(), 4);
    EXPECT_TRUE(bench.behaviour->nodes(4).isVisible());
    EXPECT_NEAR(bench.at(4, 4).x(), 0.6, 1e-12);
}

TEST(FilterGraph, PeakDragChangesResonanceGainDragKeepsIt)
{
    FilterBench bench(0, 50, 50, 13);
    bench.behaviour->node(0, 3).setValueY(0.4);
    EXPECT_EQ(bench.resonance.value(), 53);
    EXPECT_EQ(bench.cutoff.value(), 50);
    EXPECT_EQ(bench.gain.value(), 50);
    const QPointF peak = bench.at(0, 3);
    bench.behaviour->node(0, 1).setValueY(0.2);
    EXPECT_EQ(bench.gain.value(), 70);
    EXPECT_EQ(bench.resonance.value(), 53);
    EXPECT_NEAR(bench.at(0, 3).y(), peak.y() + 0.2, 1e-12);
    EXPECT_NEAR(bench.at(0, 2).y(), 0.2, 1e-12);
}

TEST(FilterGraph, EveryValueSurvivesARefresh)
{
    for (int max : {100, 127}) {
        for (int type = 0; type < 5; ++type) {
            FilterBench bench(type, 0, 0, 0, max);
            for (RangeFacade *f : {&bench.gain, &bench.cutoff, &bench.resonance}) {
                for (int v = 0; v <= max; ++v) {
                    f->setValue(v);
                    ASSERT_EQ(f->value(), v) << f->name().toStdString() << " type " << type << " max " << max;
                }
            }
        }
    }
}

TEST(FilterGraph, EmptyTypeLeavesTheListEmptyAndUnconnected)
{
    LineGraph graph;
    QComboBox list;
    list.addItem("stale");
    auto *behaviour = new FilterGraph(graph, list);
    Application::ParameterFacade empty;
    RangeFacade gain("gain", 0, 100, 50);
    behaviour->connectParameter(1, empty);
    behaviour->connectParameter(2, gain);
    behaviour->initialize();
    EXPECT_EQ(list.count(), 0);
    list.addItem("x");
    list.addItem("y");
    list.setCurrentIndex(1);
    EXPECT_EQ(gain.writes, 0);
    EXPECT_EQ(empty.value(), 0);
}

TEST(FilterGraph, GainRowCountsFromTheFlatLevel)
{
    FilterBench bench(0, 50, 50, 13);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<ValueInputDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ran = true;
        EXPECT_EQ(dialog->windowTitle(), "Filter");
        const auto boxes = dialog->findChildren<QSpinBox *>();
        ASSERT_EQ(boxes.size(), 3);
        QSpinBox *gain = boxes[0];
        EXPECT_EQ(gain->minimum(), -50);
        EXPECT_EQ(gain->maximum(), 50);
        EXPECT_EQ(gain->value(), 0);
        gain->setValue(-50);
        EXPECT_EQ(bench.gain.value(), 0);
        boxes[1]->setValue(80);
        EXPECT_EQ(bench.cutoff.value(), 80);
        EXPECT_NEAR(bench.at(0, 1).y(), -0.5, 1e-12); // redrawn at once
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    });
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&bench.graph, &release);
    EXPECT_TRUE(ran);
    EXPECT_EQ(bench.gain.value(), 50);
    EXPECT_EQ(bench.cutoff.value(), 50);
    EXPECT_NEAR(bench.at(0, 1).y(), 0.0, 1e-12);
}

} // namespace

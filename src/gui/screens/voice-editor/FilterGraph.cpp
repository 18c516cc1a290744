#include "FilterGraph.h"

#include <QComboBox>

#include <cmath>

namespace {

constexpr int kShapes = 5;
constexpr int kCenterRule = 5;

} // namespace

FilterGraph::FilterGraph(LineGraph &graph, QComboBox &graphType) : GraphBehavior(graph), m_graphType(graphType)
{
    setRange(0.0, 1.0, -1.37, 1.37);
    createCenterYLine(kCenterRule);
    struct Spec {
        int series, node;
        double x, y;
        NodeMovement movement;
        bool visible, nextConnector;
    };
    const double x0 = minX(), x1 = maxX(), y0 = minY();
    const Spec specs[] = {
        {0, 0, x0, y0, Fixed, false, false},      {0, 1, x0, 0, VerticalOnly, true, true},
        {0, 2, 0, 0, Free, false, true},          {0, 3, 0, 0, Free, true, true},
        {0, 5, 0, y0, HorizontalOnly, false, false},
        {1, 0, x0, y0, Fixed, false, false},      {1, 1, x0, 0, VerticalOnly, true, true},
        {1, 2, 0, 0, Free, false, true},          {1, 3, 0, 0, Free, true, true},
        {1, 5, x1, y0, Fixed, false, false},
        {2, 2, 0, y0, HorizontalOnly, false, true}, {2, 3, 0, 0, Free, true, true},
        {2, 4, 0, 0, Free, false, true},          {2, 1, x1, 0, VerticalOnly, true, false},
        {2, 6, x1, y0, Fixed, false, false},
        {3, 2, x0, y0, Fixed, false, true},       {3, 3, 0, 0, Free, true, true},
        {3, 4, 0, 0, Free, false, true},          {3, 1, x1, 0, VerticalOnly, true, false},
        {3, 6, x1, y0, Fixed, false, false},
        {4, 0, x0, y0, Fixed, false, false},      {4, 1, x0, 0, VerticalOnly, true, true},
        {4, 2, 0, 0, Free, false, true},          {4, 3, 0, 0, Free, true, true},
        {4, 4, 0, 0, Free, false, true},          {4, 5, x1, 0, VerticalOnly, false, false},
        {4, 6, x1, y0, Fixed, false, false},
    };
    for (const Spec &s : specs)
        createNode(s.series, s.node, s.x, s.y, s.movement, s.visible, s.nextConnector);
    for (int series = 0; series < kShapes; ++series) {
        connectNodeChanged(node(series, 1));
        connectNodeChanged(node(series, 3));
    }
}

void FilterGraph::mouseRightButtonReleaseEvent(QMouseEvent *event)
{
    setDialogTitle(tr("Filter"));
    GraphBehavior::mouseRightButtonReleaseEvent(event);
}

void FilterGraph::doInitialize()
{
    disconnect(m_listToType);
    disconnect(m_typeToList);
    disconnect(m_typeToUpdate);
    m_graphType.clear();
    if (!hasParameter(1) || parameter(1).isEmpty())
        return;
    Parameter &type = parameter(1);
    if (type.isEmpty())
        return;
    const int max = type.max();
    for (int v = type.min(); v <= max; ++v) {
        m_graphType.addItem(type.toString(v));
        if (v == max)
            break;
    }
    m_graphType.setCurrentIndex(type.value());
    m_listToType = connect(&m_graphType, qOverload<int>(&QComboBox::currentIndexChanged), &type, &Parameter::setValue);
    m_typeToList = connect(&type, &Parameter::valueChanged, &m_graphType, &QComboBox::setCurrentIndex);
    m_typeToUpdate = connect(&type, &Parameter::valueChanged, this, &FilterGraph::update);
    const double w = width();
    nameSlot(2, QStringLiteral("Gain"), -0.5, 0.5);
    nameSlot(3, QStringLiteral("Cutoff"), 0.2 * w, 0.8 * w);
    nameSlot(4, QStringLiteral("Resonance"), -0.13, 0.87);
}

void FilterGraph::updateFromParam()
{
    const auto rate = [this](int slot, auto formula) {
        if (!hasParameter(slot))
            return;
        const Parameter &p = parameter(slot);
        const double value = p.value(), max = p.max(), span = p.max() - p.min();
        const double r = formula(value, max, span);
        setRateOf(slot, std::isfinite(r) ? r : p.rateMin());
    };
    rate(2, [](double v, double max, double span) { return (v - getGainFlatRate() * max) / span; });
    rate(3, [](double v, double, double span) { return v * (0.8 - 0.2) / span + 0.2; });
    rate(4, [](double v, double max, double span) { return (v - getResonanceFlatRate() * max) / span; });
    doUpdate();
}

int FilterGraph::shownSeries() const
{
    const int t = hasParameter(1) ? parameter(1).value() : 0;
    return t >= 1 && t <= 4 ? t : 0;
}

void FilterGraph::doUpdate()
{
    const int t = hasParameter(1) ? parameter(1).value() : 0;
    changeGraphType(t);
    if (!visibleGraph())
        return;
    const double w = width();
    const double g = rateOf(2), c = rateOf(3), r = rateOf(4);
    switch (t) {
    case 0:
    case 1:
        node(t, 1).setValueY(g);
        node(t, 2).setValueXY(QPointF(c - 0.1 * w, g));
        node(t, 3).setValueXY(QPointF(c, g + r));
        if (t == 0)
            node(0, 5).setValueX(c + 0.2 * w);
        break;
    case 2:
    case 3:
        if (t == 2)
            node(2, 2).setValueX(c - 0.1 * w);
        node(t, 3).setValueXY(QPointF(c, g + r));
        node(t, 4).setValueXY(QPointF(c + 0.2 * w, g));
        node(t, 1).setValueY(g);
        break;
    case 4:
        node(4, 1).setValueY(g);
        node(4, 2).setValueXY(QPointF(c - 0.1 * w, g + 0.5 * r));
        node(4, 3).setValueXY(QPointF(c, g + r));
        node(4, 4).setValueXY(QPointF(c + 0.1 * w, g + 0.5 * r));
        node(4, 5).setValueY(g);
        break;
    default:
        break;
    }
    for (int series = 0; series < kShapes; ++series) {
        initializeToolTip(nodePointer(series, 1));
        initializeToolTip(nodePointer(series, 3));
    }
}

void FilterGraph::onNodeChanged(Node &changed)
{
    const int s = shownSeries();
    if (changed.identification() == 3) {
        Node *peak = nodePointer(s, 3);
        if (!peak)
            return;
        setRateOf(3, peak->valueX());
        setRateOf(4, peak->valueY() - rateOf(2));
        changed.setToolTip(explanationOf(3) + QStringLiteral("\n") + explanationOf(4));
    } else if (changed.identification() == 1) {
        Node *gain = nodePointer(s, 1);
        if (!gain)
            return;
        setRateOf(2, gain->valueY());
        changed.setToolTip(explanationOf(2));
    }
}

void FilterGraph::changeGraphType(int)
{
    if (visibleGraph())
        visible();
    else
        invisible();
}

void FilterGraph::visible()
{
    const int s = shownSeries();
    for (int series = 0; series < kShapes; ++series)
        nodes(series).setVisible(series == s);
}

void FilterGraph::invisible()
{
    for (int series = 0; series < kShapes; ++series)
        nodes(series).setVisible(false);
}

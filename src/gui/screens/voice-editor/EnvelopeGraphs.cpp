#include "EnvelopeGraphs.h"

#include <cmath>

namespace {

// A rate a parameter without range cannot give keeps the lower end.
double finiteOr(double rate, double fallback)
{
    return std::isfinite(rate) ? rate : fallback;
}

void hideLineFill(Nodes &series)
{
    ConnectionInfo info = series.activeConnectionInfo();
    info.connectionPen().setBrush(QBrush(QColor(QStringLiteral("transparent"))));
    series.setActiveConnectionInfo(info);
    series.setInactiveConnectionInfo(info);
}

void setSeriesVisible(GraphBehavior &graph, int series, bool shown)
{
    if (Nodes *nodes = graph.nodesPointer(series))
        nodes->setVisible(shown);
}

} // namespace

// --- five-segment envelope -------------------------------------------------

EgGraph::EgGraph(LineGraph &graph) : GraphBehavior(graph)
{
    setRange(0.0, 1.0, 0.0, 1.0);
    createCenterYLine(1);
    for (int id : {5, 4, 3, 2, 1, 0})
        createNode(0, id, 0.0, 0.0, Free, id != 0, true);
    hideLineFill(nodes(0));
    for (int id = 1; id <= 5; ++id)
        connectNodeChanged(node(0, id));
}

double EgGraph::levelRate(int value, int max)
{
    // Four levels sit on fixed rates so that writing them back gives the
    // same value again.
    switch (value) {
    case -45: return 0.2745;
    case -44: return 0.2795;
    case -43: return 0.2845;
    case 16: return 0.5805;
    default: return (value + max) * 0.005;
    }
}

EgGraph::Times EgGraph::getParameterTimes() const
{
    Times times;
    for (int area = 0; area < getTimeAreaCount(); ++area)
        times.t[area] = rateOf(2 * area + 1);
    return times;
}

EgGraph::Times EgGraph::getGraphTimes() const
{
    Times times;
    for (int area = 0; area < getTimeAreaCount(); ++area)
        times.t[area] = node(0, area + 1).valueX();
    return times;
}

double EgGraph::getTime(const Times &times, int slot)
{
    if (slot < 1 || slot > 9 || slot % 2 == 0)
        return 0.0;
    return times.t[(slot - 1) / 2];
}

void EgGraph::mouseRightButtonReleaseEvent(QMouseEvent *event)
{
    setDialogTitle(m_titleOfInputDialog);
    GraphBehavior::mouseRightButtonReleaseEvent(event);
}

void PitchEgGraph::mouseRightButtonReleaseEvent(QMouseEvent *event)
{
    setTitleOfInputDialog(tr("Pitch EG"));
    EgGraph::mouseRightButtonReleaseEvent(event);
}

void FilterEgGraph::mouseRightButtonReleaseEvent(QMouseEvent *event)
{
    setTitleOfInputDialog(tr("Filter EG"));
    EgGraph::mouseRightButtonReleaseEvent(event);
}

void EgGraph::doInitialize()
{
    static const char *const labels[] = {"Hold Time",  "Initial Level", "1st Time",     "1st Level",
                                         "2nd Time",   "2nd Level",     "3rd Time",     "3rd Level",
                                         "Release Time", "Release Level"};
    for (int slot = 1; slot <= 10; ++slot) {
        if (slot % 2 == 1)
            nameSlot(slot, QString::fromLatin1(labels[slot - 1]), minX(), maxX() / getTimeAreaCount());
        else
            nameSlot(slot, QString::fromLatin1(labels[slot - 1]), minY(), maxY());
    }
}

void EgGraph::updateFromParam()
{
    double rates[11] = {};
    for (int slot = 1; slot <= 10; ++slot) {
        if (!hasParameter(slot))
            continue;
        const Parameter &p = parameter(slot);
        const double rate = slot % 2 == 1 ? p.value() * 0.2 / (p.max() - p.min()) : levelRate(p.value(), p.max());
        rates[slot] = finiteOr(rate, p.rateMin());
    }
    for (int slot = 1; slot <= 10; ++slot)
        setRateOf(slot, rates[slot]);
    doUpdate();
}

void EgGraph::doUpdate()
{
    changeGraphType(0);
    if (!visibleGraph())
        return;
    double x = 0.0;
    for (int k = 1; k <= 5; ++k) {
        x += rateOf(2 * k - 1);
        Node &handle = node(0, k);
        handle.setValueXY(QPointF(x, rateOf(2 * k)));
        initializeToolTip(&handle);
    }
    node(0, 0).setValueY(rateOf(2));
}

void EgGraph::onNodeChanged(Node &changed)
{
    const int k = changed.identification();
    if (k < 1 || k > 5 || nodePointer(0, k) != &changed)
        return;
    const double previous = k == 1 ? 0.0 : node(0, k - 1).valueX();
    setRateOf(2 * k - 1, changed.valueX() - previous);
    setRateOf(2 * k, changed.valueY());
    changed.setToolTip(explanationOf(2 * k - 1) + QStringLiteral("\n") + explanationOf(2 * k));
}

void EgGraph::changeGraphType(int)
{
    if (visibleGraph())
        visible();
    else
        invisible();
}

void EgGraph::visible()
{
    setSeriesVisible(*this, 0, true);
}

void EgGraph::invisible()
{
    setSeriesVisible(*this, 0, false);
}

// --- amplitude envelope ----------------------------------------------------

namespace {

// The time slots of the amplitude envelope, one per time area.
constexpr int kAmplitudeTimeSlots[4] = {1, 2, 4, 6};

} // namespace

AmplitudeEgGraph::AmplitudeEgGraph(LineGraph &graph) : GraphBehavior(graph)
{
    setRange(0.0, 1.0, 0.0, 1.0);
    struct Spec {
        int series, node;
        double x, y;
        NodeMovement movement;
        bool visible, nextConnector;
    };
    const Spec specs[] = {
        {1, 0, minX(), minY(), Free, false, true}, {1, 1, 0, maxY(), Free, false, true},
        {1, 2, 0, 0, Free, false, true},           {1, 3, 0, 0, Free, false, true},
        {1, 5, 0, minY(), Free, false, true},      {2, 0, minX(), minY(), Free, false, true},
        {2, 1, 0, maxY(), Free, false, true},      {2, 2, 0, 0, Free, false, true},
        {2, 3, 0, 0, Free, false, false},          {2, 4, 0, 0, Free, false, true},
        {2, 5, 0, minY(), Free, false, true},      {0, 5, 0, minY(), HorizontalOnly, true, false},
        {0, 3, 0, 0, Free, true, false},           {0, 2, 0, 0, Free, true, false},
        {0, 1, 0, maxY(), HorizontalOnly, true, false},
    };
    for (const Spec &s : specs)
        createNode(s.series, s.node, s.x, s.y, s.movement, s.visible, s.nextConnector);
    hideLineFill(nodes(0));
    for (int id : {1, 2, 3, 5})
        connectNodeChanged(node(0, id));
}

AmplitudeEgGraph::Times AmplitudeEgGraph::getParameterTimes() const
{
    Times times;
    for (int area = 0; area < 4; ++area)
        times.t[area] = rateOf(kAmplitudeTimeSlots[area]);
    return times;
}

AmplitudeEgGraph::Times AmplitudeEgGraph::getGraphTimes() const
{
    Times times;
    const int handles[4] = {1, 2, 3, 5};
    for (int area = 0; area < 4; ++area)
        times.t[area] = node(0, handles[area]).valueX();
    return times;
}

double AmplitudeEgGraph::getTime(const Times &times, int slot)
{
    for (int area = 0; area < 4; ++area)
        if (kAmplitudeTimeSlots[area] == slot)
            return times.t[area];
    return 0.0;
}

void AmplitudeEgGraph::mouseRightButtonReleaseEvent(QMouseEvent *event)
{
    setDialogTitle(tr("Amplitude EG"));
    GraphBehavior::mouseRightButtonReleaseEvent(event);
}

void AmplitudeEgGraph::doInitialize()
{
    const double timeMax = maxX() * 0.25;
    nameSlot(1, QStringLiteral("Attack Time"), minX(), timeMax);
    nameSlot(2, QStringLiteral("Decay 1 Time"), minX(), timeMax);
    nameSlot(3, QStringLiteral("Decay 1 Level"), minY(), maxY());
    nameSlot(4, QStringLiteral("Decay 2 Time"), minX(), timeMax);
    nameSlot(5, QStringLiteral("Decay 2 Level"), minY(), maxY());
    nameSlot(6, QStringLiteral("Release Time"), minX(), timeMax);
}

void AmplitudeEgGraph::updateFromParam()
{
    for (int slot = 1; slot <= 6; ++slot) {
        if (!hasParameter(slot))
            continue;
        const Parameter &p = parameter(slot);
        const bool level = slot == 3 || slot == 5;
        const double span = p.max() - p.min();
        const double rate = level ? p.value() / span : p.value() * 0.25 / span;
        setRateOf(slot, finiteOr(rate, p.rateMin()));
    }
    update();
}

void AmplitudeEgGraph::doUpdate()
{
    changeGraphType(0);
    if (!visibleGraph())
        return;
    if (Nodes *handles = nodesPointer(0); handles && !handles->isVisible())
        return;
    const double x1 = rateOf(1);
    const double x2 = x1 + rateOf(2);
    const double x3 = x2 + rateOf(4);
    const double x5 = x3 + rateOf(6);
    node(0, 1).setValueX(x1);
    node(0, 2).setValueXY(QPointF(x2, rateOf(3)));
    node(0, 3).setValueXY(QPointF(x3, rateOf(5)));
    node(0, 5).setValueX(x5);
    for (int id : {1, 2, 3, 5})
        node(1, id).setValueXY(node(0, id).valueXY());
    for (int id : {1, 2, 4, 3, 5})
        node(2, id).setValueXY(node(0, id == 4 ? 2 : id).valueXY());
    const bool silentEnd = node(0, 3).valueY() == minY();
    setSeriesVisible(*this, 1, !silentEnd);
    setSeriesVisible(*this, 2, silentEnd);
    for (int id : {1, 2, 3, 5})
        initializeToolTip(&node(0, id));
}

void AmplitudeEgGraph::onNodeChanged(Node &changed)
{
    const int id = changed.identification();
    if (nodePointer(0, id) != &changed)
        return;
    int timeSlot = 0;
    int levelSlot = 0;
    double previousX = 0.0;
    switch (id) {
    case 1: timeSlot = 1; break;
    case 2: timeSlot = 2; levelSlot = 3; previousX = node(0, 1).valueX(); break;
    case 3: timeSlot = 4; levelSlot = 5; previousX = node(0, 2).valueX(); break;
    case 5: timeSlot = 6; previousX = node(0, 3).valueX(); break;
    default: return;
    }
    setRateOf(timeSlot, changed.valueX() - previousX);
    QString tip = explanationOf(timeSlot);
    if (levelSlot) {
        setRateOf(levelSlot, changed.valueY());
        tip += QStringLiteral("\n") + explanationOf(levelSlot);
    }
    changed.setToolTip(tip);
}

void AmplitudeEgGraph::changeGraphType(int)
{
    if (visibleGraph())
        visible();
    else
        invisible();
}

void AmplitudeEgGraph::visible()
{
    for (int series : {1, 2, 0})
        setSeriesVisible(*this, series, true);
}

void AmplitudeEgGraph::invisible()
{
    for (int series : {1, 2, 0})
        setSeriesVisible(*this, series, false);
}

// --- LFO delay and fade-in -------------------------------------------------

TimeGraph::TimeGraph(LineGraph &graph) : GraphBehavior(graph)
{
    setRange(0.0, 1.0, -1.0, 1.0);
    createNode(0, 0, minX(), centerY(), Free, false, true);
    createNode(0, 1, 0, centerY(), HorizontalOnly, true, true);
    createNode(0, 3, 0, maxY(), HorizontalOnly, true, true);
    createNode(0, 5, maxX(), maxY(), Free, false, false);
    createNode(0, 6, maxX(), minY(), Free, false, false);
    createNode(0, 4, 0, minY(), Free, false, false);
    createNode(0, 2, 0, centerY(), Free, false, false);
    connectNodeChanged(node(0, 1));
    connectNodeChanged(node(0, 3));
}

void TimeGraph::mouseRightButtonReleaseEvent(QMouseEvent *event)
{
    setDialogTitle(tr("LFO Time"));
    GraphBehavior::mouseRightButtonReleaseEvent(event);
}

void TimeGraph::doInitialize()
{
    nameSlot(1, QStringLiteral("Delay Time"), minX(), maxX() * 0.5);
    nameSlot(2, QStringLiteral("Fade Time"), minX(), maxX() * 0.5);
}

void TimeGraph::updateFromParam()
{
    for (int slot : {1, 2}) {
        if (!hasParameter(slot))
            continue;
        const Parameter &p = parameter(slot);
        const double rate = (1.0 / (p.max() - p.min())) * 0.5 * p.value() + 0.0001;
        setRateOf(slot, finiteOr(rate, p.rateMin()));
    }
    update();
}

void TimeGraph::doUpdate()
{
    changeGraphType(0);
    if (!visibleGraph())
        return;
    const double r1 = rateOf(1);
    Node &delay = node(0, 1);
    delay.setValueX(r1);
    initializeToolTip(&delay);
    Node &fade = node(0, 3);
    fade.setValueX(r1 + rateOf(2));
    initializeToolTip(&fade);
}

void TimeGraph::onNodeChanged(Node &changed)
{
    if (&changed == nodePointer(0, 1)) {
        setRateOf(1, changed.valueX());
        changed.setToolTip(explanationOf(1));
    } else if (&changed == nodePointer(0, 3)) {
        setRateOf(2, changed.valueX() - rateOf(1));
        changed.setToolTip(explanationOf(2));
    }
}

void TimeGraph::changeGraphType(int)
{
    if (visibleGraph())
        visible();
    else
        invisible();
}

void TimeGraph::visible()
{
    setSeriesVisible(*this, 0, true);
}

void TimeGraph::invisible()
{
    setSeriesVisible(*this, 0, false);
}

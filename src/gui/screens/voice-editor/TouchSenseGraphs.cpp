#include "TouchSenseGraphs.h"

#include <QComboBox>
#include <QPixmap>

#include <cmath>

namespace {

// A value's place on a linear range, one value excepted: it sits on a fixed
// rate so that writing it back gives the same value again.
struct FixedRate {
    int value;
    double rate;
};

double linearRate(int value, int min, int max, FixedRate fixed)
{
    if (value == fixed.value)
        return fixed.rate;
    return (value - min) * (1.0 / (max - min));
}

double finiteOr(double rate, double fallback)
{
    return std::isfinite(rate) ? rate : fallback;
}

void showSeries(GraphBehavior &graph, std::initializer_list<int> series, bool shown)
{
    for (int id : series)
        if (Nodes *nodes = graph.nodesPointer(id))
            nodes->setVisible(shown);
}

} // namespace

// --- voice velocity sensitivity line ----------------------------------------

VoiceCommonTouchSenseGraph::VoiceCommonTouchSenseGraph(LineGraph &graph) : GraphBehavior(graph)
{
    setRange(0.0, 1.0, 1.0, 2.0);
    createNode(0, 0, minX(), minY(), Free, false, false);
    createNode(0, 3, minX(), minY(), Free, false, true);
    createNode(0, 1, minX(), minY(), FreeKeptLeftBottom, true, true);
    createNode(0, 2, maxX(), maxY(), FreeKeptTopRight, true, true);
    createNode(0, 4, maxX(), maxY(), Free, false, false);
    createNode(0, 5, maxX(), minY(), Free, false, false);
    connectNodeChanged(node(0, 1));
    connectNodeChanged(node(0, 2));
}

double VoiceCommonTouchSenseGraph::valueRate(int value, int min, int max)
{
    // Eleven values sit on fixed rates so that writing them back gives the
    // same value again.
    switch (value) {
    case 17: return 0.2678;
    case 21: return 0.3308;
    case 25: return 0.3938;
    case 29: return 0.4567;
    case 34: return 0.5355;
    case 42: return 0.6615;
    case 50: return 0.7875;
    case 68: return 1.0709;
    case 84: return 1.3229;
    case 100: return 1.5749;
    case 116: return 1.8268;
    default: return (value - min) * (1.0 / ((max - min) * 0.5));
    }
}

std::pair<QPointF, QPointF> VoiceCommonTouchSenseGraph::touchSenseValueToPoint(double offset, double depth) const
{
    QPointF p1(minX(), minX() * depth + offset);
    QPointF p2(maxX(), maxX() * depth + offset);
    if (p1.y() <= minY())
        p1 = QPointF(depth == 0 ? minX() : (minY() - offset) / depth, minY());
    if (p2.y() >= maxY())
        p2 = QPointF(depth == 0 ? maxX() : (maxY() - offset) / depth, maxY());
    return {p1, p2};
}

double VoiceCommonTouchSenseGraph::calculateSenseValue(const QPointF &p1, const QPointF &p2)
{
    return (p2.y() - p1.y()) / (p2.x() - p1.x());
}

double VoiceCommonTouchSenseGraph::calculateOffsetValue(const QPointF &p1, const QPointF &p2)
{
    return p1.y() - calculateSenseValue(p1, p2) * p1.x();
}

std::optional<std::pair<double, double>> VoiceCommonTouchSenseGraph::touchSensePointToValue(const QPointF &p1,
                                                                                          const QPointF &p2)
{
    if (p1.x() == p2.x())
        return std::nullopt;
    return std::make_pair(calculateOffsetValue(p1, p2), calculateSenseValue(p1, p2));
}

void VoiceCommonTouchSenseGraph::mouseRightButtonReleaseEvent(QMouseEvent *event)
{
    setDialogTitle(tr("Touch Sense"));
    GraphBehavior::mouseRightButtonReleaseEvent(event);
}

void VoiceCommonTouchSenseGraph::doInitialize()
{
    nameSlot(1, QStringLiteral("Offset"), 0.0, 2.0);
    nameSlot(2, QStringLiteral("Depth"), 0.0, 2.0);
}

void VoiceCommonTouchSenseGraph::updateFromParam()
{
    for (int slot : {1, 2}) {
        if (!hasParameter(slot))
            continue;
        const Parameter &p = parameter(slot);
        setRateOf(slot, finiteOr(valueRate(p.value(), p.min(), p.max()), p.rateMin()));
    }
    doUpdate();
}

void VoiceCommonTouchSenseGraph::doUpdate()
{
    changeGraphType(0);
    if (!visibleGraph())
        return;
    const auto ends = touchSenseValueToPoint(rateOf(1), rateOf(2));
    node(0, 1).setValueXY(ends.first);
    node(0, 2).setValueXY(ends.second);
    initializeToolTip(&node(0, 1));
    initializeToolTip(&node(0, 2));
}

void VoiceCommonTouchSenseGraph::onNodeChanged(Node &changed)
{
    // An end point standing where the current offset and depth place it
    // changes nothing: where the line runs outside the graph, the point is
    // kept on the edge and no longer tells the line, so deriving the values
    // from it would rewrite them on every refresh.
    const auto ends = touchSenseValueToPoint(rateOf(1), rateOf(2));
    const auto onGraph = [this](QPointF p) {
        return QPointF(Parameter::limit(minX(), maxX(), p.x()), Parameter::limit(minY(), maxY(), p.y()));
    };
    const auto placed = [&](const QPointF &expected) {
        const QPointF at = onGraph(expected);
        return std::abs(at.x() - changed.valueX()) <= 1e-12 && std::abs(at.y() - changed.valueY()) <= 1e-12;
    };
    if (&changed == nodePointer(0, 1) && placed(ends.first)) {
        node(0, 3).setValueXY(QPointF(minX(), changed.valueY()));
        changed.setToolTip(explanationOf(1));
        return;
    }
    if (&changed == nodePointer(0, 2) && placed(ends.second)) {
        node(0, 4).setValueXY(QPointF(maxX(), changed.valueY()));
        changed.setToolTip(explanationOf(2));
        return;
    }
    if (&changed == nodePointer(0, 1)) {
        node(0, 3).setValueXY(QPointF(minX(), changed.valueY()));
        setRateOf(1, changed.valueY() - rateOf(2) * changed.valueX());
        changed.setToolTip(explanationOf(1));
    } else if (&changed == nodePointer(0, 2)) {
        node(0, 4).setValueXY(QPointF(maxX(), changed.valueY()));
        if (changed.valueX() != 0)
            setRateOf(2, (changed.valueY() - rateOf(1)) / changed.valueX());
        else
            setRateOf(2, rateOf(2));
        changed.setToolTip(explanationOf(2));
    }
}

void VoiceCommonTouchSenseGraph::changeGraphType(int)
{
    if (visibleGraph())
        visible();
    else
        invisible();
}

void VoiceCommonTouchSenseGraph::visible()
{
    showSeries(*this, {0}, true);
}

void VoiceCommonTouchSenseGraph::invisible()
{
    showSeries(*this, {0}, false);
}

// --- amplitude velocity curve -------------------------------------------------

AmplitudeTouchSenseGraph::AmplitudeTouchSenseGraph(LineGraph &graph, QComboBox &graphType)
    : GraphBehavior(graph), m_graphType(graphType)
{
    setRange(0.0, 1.0, 0.0, 1.0);
    createNode(0, 0, minX(), minY(), Fixed, false, false);
    createNode(0, 1, minX(), minY(), FreeKeptLeftBottom, false, true);
    createNode(0, 2, centerX(), centerY(), Free, false, true);
    createNode(0, 3, maxX(), maxY(), FreeKeptTopRight, false, false);
    createNode(0, 4, maxX(), minY(), Fixed, false, false);
    createNode(1, 0, minX(), minY(), Fixed, false, false);
    createNode(1, 1, minX(), minY(), FreeKeptLeftBottom, false, true);
    createNode(1, 3, maxX(), maxY(), FreeKeptTopRight, false, false);
    createNode(1, 4, maxX(), minY(), Fixed, false, false);
}

void AmplitudeTouchSenseGraph::doInitialize()
{
    disconnect(m_listToType);
    disconnect(m_typeToList);
    disconnect(m_typeToUpdate);
    m_graphType.clear();
    if (!hasParameter(1) || parameter(1).isEmpty())
        return;
    Parameter &type = parameter(1);
    const int max = type.max();
    for (int v = type.min(); v <= max; ++v) {
        m_graphType.addItem(type.toString(v));
        if (v == max)
            break;
    }
    m_graphType.setCurrentIndex(type.value());
    m_listToType = connect(&m_graphType, qOverload<int>(&QComboBox::currentIndexChanged), &type, &Parameter::setValue);
    m_typeToList = connect(&type, &Parameter::valueChanged, &m_graphType, &QComboBox::setCurrentIndex);
    m_typeToUpdate = connect(&type, &Parameter::valueChanged, this, &AmplitudeTouchSenseGraph::update);
}

void AmplitudeTouchSenseGraph::doUpdate()
{
    const int t = hasParameter(1) ? parameter(1).value() : 0;
    changeGraphType(t);
    if (visibleGraph())
        setLineProperty(t);
}

void AmplitudeTouchSenseGraph::changeGraphType(int type)
{
    if (!visibleGraph()) {
        invisible();
        return;
    }
    visible();
    Nodes *twoSegments = nodesPointer(0);
    Nodes *oneSegment = nodesPointer(1);
    if (twoSegments && oneSegment && type >= 0 && type <= 4) {
        twoSegments->setVisible(((22 >> type) & 1) != 0);
        oneSegment->setVisible(type == 0 || type == 3);
    }
}

void AmplitudeTouchSenseGraph::setLineProperty(int type)
{
    const auto shape = [this](int series, int id, ::PointerConnection connection) {
        Node *n = nodePointer(series, id);
        if (!n)
            return;
        PointerInfo info = n->inactivePointerInfo();
        info.setPointerConnection(connection);
        n->setInactivePointerInfo(info);
    };
    switch (type) {
    case 0: shape(1, 1, POINTER_CONNECTION_OUT_CUBIC_HARD2); break;
    case 1:
        shape(0, 1, POINTER_CONNECTION_IN_CUBIC_SOFT2);
        shape(0, 2, POINTER_CONNECTION_OUT_CUBIC_SOFT2);
        break;
    case 2:
        shape(0, 1, POINTER_CONNECTION_LINE);
        shape(0, 2, POINTER_CONNECTION_LINE);
        break;
    case 3: shape(1, 1, POINTER_CONNECTION_IN_CUBIC_SOFT2); break;
    case 4:
        shape(0, 1, POINTER_CONNECTION_OUT_CUBIC_HARD2);
        shape(0, 2, POINTER_CONNECTION_IN_CUBIC_HARD2);
        break;
    default: break;
    }
}

void AmplitudeTouchSenseGraph::visible()
{
    showSeries(*this, {0, 1}, true);
}

void AmplitudeTouchSenseGraph::invisible()
{
    showSeries(*this, {0, 1}, false);
}

// --- filter velocity sensitivity ----------------------------------------------

namespace {

void styleSenseSeries(GraphBehavior &graph, int series, int handle, QColor line, QColor fill, const char *image)
{
    Nodes &nodes = graph.nodes(series);
    ConnectionInfo info = nodes.activeConnectionInfo();
    info.connectionPen().setColor(line);
    info.connectionPen().setBrush(QBrush(fill));
    nodes.setActiveConnectionInfo(info);
    graph.applyActiveConnectionInfo(nodes);
    Node &n = graph.node(series, handle);
    PointerInfo pointer = n.activePointerInfo();
    pointer.pointerPen().setPixmap(QPixmap(QString::fromLatin1(image)));
    n.setActivePointerInfo(pointer);
    n.setInactivePointerInfo(pointer);
}

} // namespace

FilterTouchSenseGraph::FilterTouchSenseGraph(LineGraph &graph) : GraphBehavior(graph)
{
    setRange(0.0, 1.0, 0.0, 1.0);
    createCenterYLine(0);
    createNode(1, 0, minX(), centerY(), Free, false, true);
    createNode(1, 1, maxX(), 0, VerticalOnly, true, false);
    createNode(1, 3, maxX(), centerY(), Free, false, false);
    createNode(2, 0, minX(), centerY(), Free, false, true);
    createNode(2, 2, maxX(), 0, VerticalOnly, true, false);
    createNode(2, 3, maxX(), centerY(), Free, false, false);
    styleSenseSeries(*this, 1, 1, QColor(118, 126, 254), QColor(220, 234, 252, 30), ":/UI/BaseStyle/Graph_Node_1.png");
    styleSenseSeries(*this, 2, 2, QColor(223, 30, 171), QColor(250, 233, 239, 30), ":/UI/BaseStyle/Graph_Node_2.png");
    connectNodeChanged(node(1, 1));
    connectNodeChanged(node(2, 2));
}

double FilterTouchSenseGraph::valueRate(int value, int min, int max)
{
    return linearRate(value, min, max, {16, 0.5805});
}

void FilterTouchSenseGraph::mouseRightButtonReleaseEvent(QMouseEvent *event)
{
    setDialogTitle(tr("Filter Touch Sense"));
    GraphBehavior::mouseRightButtonReleaseEvent(event);
}

void FilterTouchSenseGraph::doInitialize()
{
    nameSlot(1, QStringLiteral("Cutoff Sense"), minY(), maxY());
    nameSlot(2, QStringLiteral("Resonance Sense"), minY(), maxY());
}

void FilterTouchSenseGraph::updateFromParam()
{
    for (int slot : {1, 2}) {
        if (!hasParameter(slot))
            continue;
        const Parameter &p = parameter(slot);
        setRateOf(slot, finiteOr(valueRate(p.value(), p.min(), p.max()), p.rateMin()));
    }
    update();
}

void FilterTouchSenseGraph::doUpdate()
{
    changeGraphType(0);
    if (!visibleGraph())
        return;
    Node &cutoff = node(1, 1);
    cutoff.setValueY(rateOf(1));
    initializeToolTip(&cutoff);
    Node &resonance = node(2, 2);
    resonance.setValueY(rateOf(2));
    initializeToolTip(&resonance);
}

void FilterTouchSenseGraph::onNodeChanged(Node &changed)
{
    const int slot = changed.identification();
    if (slot != 1 && slot != 2)
        return;
    setRateOf(slot, changed.valueY());
    changed.setToolTip(explanationOf(slot));
}

void FilterTouchSenseGraph::changeGraphType(int)
{
    if (visibleGraph())
        visible();
    else
        invisible();
}

void FilterTouchSenseGraph::visible()
{
    showSeries(*this, {1, 2}, true);
}

void FilterTouchSenseGraph::invisible()
{
    showSeries(*this, {1, 2}, false);
}

// --- pitch velocity sensitivity -----------------------------------------------

PitchTouchSenseGraph::PitchTouchSenseGraph(LineGraph &graph) : GraphBehavior(graph)
{
    setRange(0.0, 1.0, 0.0, 1.0);
    createCenterYLine(0);
    createNode(1, 0, minX(), centerY(), Free, false, true);
    createNode(1, 1, maxX(), 0, VerticalOnly, true, false);
    createNode(1, 2, maxX(), centerY(), Free, false, false);
    connectNodeChanged(node(1, 1));
}

double PitchTouchSenseGraph::valueRate(int value, int min, int max)
{
    return linearRate(value, min, max, {-22, 0.275});
}

void PitchTouchSenseGraph::mouseRightButtonReleaseEvent(QMouseEvent *event)
{
    setDialogTitle(tr("Pitch Touch Sense"));
    GraphBehavior::mouseRightButtonReleaseEvent(event);
}

void PitchTouchSenseGraph::doInitialize()
{
    nameSlot(1, QStringLiteral("Sense"), minY(), maxY());
}

void PitchTouchSenseGraph::updateFromParam()
{
    if (hasParameter(1)) {
        const Parameter &p = parameter(1);
        setRateOf(1, finiteOr(valueRate(p.value(), p.min(), p.max()), p.rateMin()));
    }
    update();
}

void PitchTouchSenseGraph::doUpdate()
{
    changeGraphType(0);
    if (!visibleGraph())
        return;
    Node &handle = node(1, 1);
    handle.setValueY(rateOf(1));
    initializeToolTip(&handle);
}

void PitchTouchSenseGraph::onNodeChanged(Node &changed)
{
    if (&changed != nodePointer(1, 1))
        return;
    setRateOf(1, changed.valueY());
    changed.setToolTip(explanationOf(1));
}

void PitchTouchSenseGraph::changeGraphType(int)
{
    if (visibleGraph())
        visible();
    else
        invisible();
}

void PitchTouchSenseGraph::visible()
{
    showSeries(*this, {1}, true);
}

void PitchTouchSenseGraph::invisible()
{
    showSeries(*this, {1}, false);
}

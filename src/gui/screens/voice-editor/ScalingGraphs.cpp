#include "ScalingGraphs.h"

// --- break points ----------------------------------------------------------

ScalingGraph::ScalingGraph(LineGraph &graph) : GraphBehavior(graph)
{
    setRange(0.0, 1.0, 0.0, 1.0);
    createCenterYLine(0);
    createNode(1, 0, minX(), centerY(), Free, false, false);
    createNode(1, 1, minX(), 0, Free, false, true);
    for (int id = 2; id <= 5; ++id)
        connectNodeChanged(createNode(1, id, 0, 0, Free, true, true));
    createNode(1, 6, maxX(), 0, Free, false, false);
    createNode(1, 7, maxX(), centerY(), Free, false, false);
}

void ScalingGraph::doInitialize()
{
    static const char *const notes[] = {"1st Note Number", "2nd Note Number", "3rd Note Number", "4th Note Number"};
    static const char *const offsets[] = {"1st Offset", "2nd Offset", "3rd Offset", "4th Offset"};
    for (int i = 0; i < 4; ++i) {
        nameSlot(2 * i + 1, QString::fromLatin1(notes[i]), minX(), maxX());
        nameSlot(2 * i + 2, QString::fromLatin1(offsets[i]), minY(), maxY());
    }
}

void ScalingGraph::doUpdate()
{
    changeGraphType(0);
    if (!visibleGraph())
        return;
    node(1, 1).setValueY(rateOf(2));
    for (int k = 2; k <= 5; ++k)
        node(1, k).setValueXY(QPointF(rateOf(2 * k - 3), rateOf(2 * k - 2)));
    node(1, 6).setValueY(rateOf(8));
    for (int k = 2; k <= 5; ++k)
        initializeToolTip(&node(1, k));
}

void ScalingGraph::onNodeChanged(Node &changed)
{
    const int k = changed.identification();
    if (k < 2 || k > 5 || nodePointer(1, k) != &changed)
        return;
    setRateOf(2 * k - 3, changed.valueX());
    setRateOf(2 * k - 2, changed.valueY());
    changed.setToolTip(explanationOf(2 * k - 3) + QStringLiteral("\n") + explanationOf(2 * k - 2));
}

void ScalingGraph::changeGraphType(int)
{
    if (visibleGraph())
        visible();
    else
        invisible();
}

void ScalingGraph::visible()
{
    if (Nodes *line = nodesPointer(1))
        line->setVisible(true);
}

void ScalingGraph::invisible()
{
    if (Nodes *line = nodesPointer(1))
        line->setVisible(false);
}

// --- centre note and sense -------------------------------------------------

PitchScalingGraph::PitchScalingGraph(LineGraph &graph) : GraphBehavior(graph)
{
    setRange(0.0, 1.0, 0.0, 1.0);
    createCenterYLine(0);
    createNode(1, 0, minX(), centerY(), Free, false, false);
    createNode(1, 1, 0, 0, Free, false, true);
    createNode(1, 2, 0, centerY(), HorizontalOnly, true, true);
    createNode(1, 3, 0, 0, FreeKeptTopRight, true, true);
    createNode(1, 4, 0, 0, Free, false, false);
    createNode(1, 5, maxX(), centerY(), Free, false, false);
}

double PitchScalingGraph::graphFunctionXtoY(double x) const
{
    return centerY() + rateOf(1) * (x - rateOf(0));
}

double PitchScalingGraph::graphFunctionYtoX(double y) const
{
    return rateOf(0) + (y - centerY()) / rateOf(1);
}

QPointF PitchScalingGraph::calculatePointInsideGraphArea(double x) const
{
    x = limitX(x);
    const double y = graphFunctionXtoY(x);
    if (y < minY())
        return QPointF(graphFunctionYtoX(minY()), minY());
    if (y > maxY())
        return QPointF(graphFunctionYtoX(maxY()), maxY());
    return QPointF(x, y);
}

void PitchScalingGraph::doInitialize()
{
    nameSlot(0, QStringLiteral("Center Note"), 0.0, 1.0);
    nameSlot(1, QStringLiteral("Sense"), 0.0, 1.0);
}

void PitchScalingGraph::doUpdate()
{
    changeGraphType(0);
    if (!visibleGraph())
        return;
    Node &left = node(1, 1);
    left.setValueXY(calculatePointInsideGraphArea(minX()));
    initializeToolTip(&left);
    Node &right = node(1, 4);
    right.setValueXY(calculatePointInsideGraphArea(maxX()));
    initializeToolTip(&right);
}

void PitchScalingGraph::changeGraphType(int)
{
    if (visibleGraph())
        visible();
    else
        invisible();
}

void PitchScalingGraph::visible()
{
    if (Nodes *line = nodesPointer(1))
        line->setVisible(true);
}

void PitchScalingGraph::invisible()
{
    if (Nodes *line = nodesPointer(1))
        line->setVisible(false);
}

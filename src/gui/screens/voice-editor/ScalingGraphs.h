#pragma once
// Key-scaling graphs over the keyboard: four break points with their
// offsets, and a centre note with a sense slope. The editor keeps their
// panels hidden and unbound.

#include "GraphBehavior.h"

#include <QPointF>

class ScalingGraph : public GraphBehavior {
    Q_OBJECT
public:
    explicit ScalingGraph(LineGraph &graph);

    void doInitialize() override;
    void doUpdate() override;
    void onNodeChanged(Node &node) override;
    void changeGraphType(int type) override;
    void visible() override;
    void invisible() override;
};

class PitchScalingGraph : public GraphBehavior {
    Q_OBJECT
public:
    explicit PitchScalingGraph(LineGraph &graph);

    // The scaling line Y = centerY + sense * (X - centre) and its inverse.
    double graphFunctionXtoY(double x) const;
    double graphFunctionYtoX(double y) const;
    // The line's point at X, or where it leaves the graph at the bottom or
    // the top.
    QPointF calculatePointInsideGraphArea(double x) const;

    void doInitialize() override;
    void doUpdate() override;
    void changeGraphType(int type) override;
    void visible() override;
    void invisible() override;
};

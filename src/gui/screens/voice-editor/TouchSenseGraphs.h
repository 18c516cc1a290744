#pragma once
// How key velocity acts on the sound, soft at the left and hard at the
// right: the voice's velocity sensitivity line, an element's amplitude
// velocity curve, and the velocity sensitivity of its filter and pitch.

#include "GraphBehavior.h"

#include <QMetaObject>
#include <QPointF>

#include <optional>
#include <utility>

class QComboBox;

class VoiceCommonTouchSenseGraph : public GraphBehavior {
    Q_OBJECT
public:
    explicit VoiceCommonTouchSenseGraph(LineGraph &graph);

    // The rate a value takes on the graph.
    static double valueRate(int value, int min, int max);
    // The line Y = offset + depth * X clipped to the graph: its ends.
    std::pair<QPointF, QPointF> touchSenseValueToPoint(double offset, double depth) const;
    static double calculateOffsetValue(const QPointF &p1, const QPointF &p2);
    static double calculateSenseValue(const QPointF &p1, const QPointF &p2);
    // Offset and depth of the line through two points; nothing when the
    // two lie on one vertical.
    static std::optional<std::pair<double, double>> touchSensePointToValue(const QPointF &p1, const QPointF &p2);

    DRAGGABLE_GRAPH_OVERRIDES
};

class AmplitudeTouchSenseGraph : public GraphBehavior {
    Q_OBJECT
public:
    AmplitudeTouchSenseGraph(LineGraph &graph, QComboBox &graphType);

    void doInitialize() override;
    void doUpdate() override;
    void changeGraphType(int type) override;
    void visible() override;
    void invisible() override;
    void setLineProperty(int type);

private:
    QComboBox &m_graphType;
    QMetaObject::Connection m_listToType;
    QMetaObject::Connection m_typeToList;
    QMetaObject::Connection m_typeToUpdate;
};

class FilterTouchSenseGraph : public GraphBehavior {
    Q_OBJECT
public:
    explicit FilterTouchSenseGraph(LineGraph &graph);

    static double valueRate(int value, int min, int max);

    DRAGGABLE_GRAPH_OVERRIDES
};

class PitchTouchSenseGraph : public GraphBehavior {
    Q_OBJECT
public:
    explicit PitchTouchSenseGraph(LineGraph &graph);

    static double valueRate(int value, int min, int max);

    DRAGGABLE_GRAPH_OVERRIDES
};

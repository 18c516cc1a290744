#pragma once
// An element's filter as a frequency-response sketch: one of five shapes
// chosen by the filter type, with a draggable gain level and a draggable
// cutoff and resonance peak. The graph panel's type list is filled from the
// filter-type parameter and kept in step with it.

#include "GraphBehavior.h"

#include <QMetaObject>

class QComboBox;

class FilterGraph : public GraphBehavior {
    Q_OBJECT
public:
    FilterGraph(LineGraph &graph, QComboBox &graphType);

    // The fractions of the maximum at which gain and resonance draw flat.
    static double getGainFlatRate() { return 0.5; }
    static double getResonanceFlatRate() { return 0.13; }

    DRAGGABLE_GRAPH_OVERRIDES

private:
    int shownSeries() const;

    QComboBox &m_graphType;
    QMetaObject::Connection m_listToType;
    QMetaObject::Connection m_typeToList;
    QMetaObject::Connection m_typeToUpdate;
};

#pragma once
// The element page's envelopes and LFO onset as draggable graphs: the
// five-segment envelope of pitch and filter, the amplitude envelope, and the
// LFO delay and fade-in.

#include "GraphBehavior.h"

#include <array>

// The times of an envelope's N time areas, each area's own length
// (relative) or its end from the key-on (absolute).
template <size_t N>
struct EnvelopeTimes {
    struct Times {
        std::array<double, N> t{};
    };

    static Times toAbsoluteTimes(const Times &relative)
    {
        Times absolute;
        double sum = 0.0;
        for (size_t i = 0; i < N; ++i)
            absolute.t[i] = sum += relative.t[i];
        return absolute;
    }

    static Times toRelativeTimes(const Times &absolute)
    {
        Times relative;
        double previous = 0.0;
        for (size_t i = 0; i < N; ++i) {
            relative.t[i] = absolute.t[i] - previous;
            previous = absolute.t[i];
        }
        return relative;
    }
};

// Times: hold, 1st, 2nd, 3rd, release.
class EgGraph : public GraphBehavior, public EnvelopeTimes<5> {
    Q_OBJECT
public:

    explicit EgGraph(LineGraph &graph);

    QString getTitleOfInputDialog() const { return m_titleOfInputDialog; }
    void setTitleOfInputDialog(const QString &title) { m_titleOfInputDialog = title; }
    static int getTimeAreaCount() { return 5; }

    // The rate a level value of the -100..100 range takes on the graph.
    static double levelRate(int value, int max);

    Times getParameterTimes() const;
    Times getGraphTimes() const;
    static double getTime(const Times &times, int slot);

    DRAGGABLE_GRAPH_OVERRIDES

private:
    QString m_titleOfInputDialog;
};

class PitchEgGraph : public EgGraph {
    Q_OBJECT
public:
    using EgGraph::EgGraph;
    void mouseRightButtonReleaseEvent(QMouseEvent *event) override;
};

class FilterEgGraph : public EgGraph {
    Q_OBJECT
public:
    using EgGraph::EgGraph;
    void mouseRightButtonReleaseEvent(QMouseEvent *event) override;
};

// Times: attack, decay 1, decay 2, release.
class AmplitudeEgGraph : public GraphBehavior, public EnvelopeTimes<4> {
    Q_OBJECT
public:

    explicit AmplitudeEgGraph(LineGraph &graph);

    Times getParameterTimes() const;
    Times getGraphTimes() const;
    static double getTime(const Times &times, int slot);

    DRAGGABLE_GRAPH_OVERRIDES
};

class TimeGraph : public GraphBehavior {
    Q_OBJECT
public:
    explicit TimeGraph(LineGraph &graph);

    DRAGGABLE_GRAPH_OVERRIDES
};

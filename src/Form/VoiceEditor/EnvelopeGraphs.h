#pragma once
// The element page's envelopes and LFO onset as draggable graphs: the
// five-segment envelope of pitch and filter, the amplitude envelope, and the
// LFO delay and fade-in.

#include "Form/VoiceEditor/GraphBehavior.h"

#include <array>

class EgGraph : public GraphBehavior {
    Q_OBJECT
public:
    // One time per time area: hold, 1st, 2nd, 3rd, release.
    struct Times {
        std::array<double, 5> t{};
    };

    explicit EgGraph(LineGraph &graph);

    QString getTitleOfInputDialog() const { return m_titleOfInputDialog; }
    void setTitleOfInputDialog(const QString &title) { m_titleOfInputDialog = title; }
    static int getTimeAreaCount() { return 5; }

    // The rate a level value of the -100..100 range takes on the graph.
    static double levelRate(int value, int max);

    static Times toAbsoluteTimes(const Times &relative);
    static Times toRelativeTimes(const Times &absolute);
    Times getParameterTimes() const;
    Times getGraphTimes() const;
    static double getTime(const Times &times, int slot);

    void mouseRightButtonReleaseEvent(QMouseEvent *event) override;
    void updateFromParam() override;
    void doInitialize() override;
    void doUpdate() override;
    void onNodeChanged(Node &node) override;
    void changeGraphType(int type) override;
    void visible() override;
    void invisible() override;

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

class AmplitudeEgGraph : public GraphBehavior {
    Q_OBJECT
public:
    // One time per time area: attack, decay 1, decay 2, release.
    struct Times {
        std::array<double, 4> t{};
    };

    explicit AmplitudeEgGraph(LineGraph &graph);

    static Times toAbsoluteTimes(const Times &relative);
    static Times toRelativeTimes(const Times &absolute);
    Times getParameterTimes() const;
    Times getGraphTimes() const;
    static double getTime(const Times &times, int slot);

    void mouseRightButtonReleaseEvent(QMouseEvent *event) override;
    void updateFromParam() override;
    void doInitialize() override;
    void doUpdate() override;
    void onNodeChanged(Node &node) override;
    void changeGraphType(int type) override;
    void visible() override;
    void invisible() override;
};

class TimeGraph : public GraphBehavior {
    Q_OBJECT
public:
    explicit TimeGraph(LineGraph &graph);

    void mouseRightButtonReleaseEvent(QMouseEvent *event) override;
    void updateFromParam() override;
    void doInitialize() override;
    void doUpdate() override;
    void onNodeChanged(Node &node) override;
    void changeGraphType(int type) override;
    void visible() override;
    void invisible() override;
};

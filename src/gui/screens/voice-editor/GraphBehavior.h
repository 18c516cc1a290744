#pragma once
// The logic behind one of the voice editor's draggable graphs: numbered
// parameter slots bound to one LineGraph, nodes placed from the parameters,
// drags turned into parameter values, tool tips, the value input dialog on
// a right click, and the modified state of all its parameters. Each graph
// of the editor is a subclass that fills in the hooks.

#include "IModifiable.h"
#include "Parameter.h"

#include "gui/widgets/LineGraph.h"

#include <QObject>
#include <QString>

#include <map>

class QMouseEvent;

// The overrides every draggable graph of the editor gives: dialog title on
// a right click, parameters to rates and rates to nodes, node drags back to
// rates, and showing its series.
#define DRAGGABLE_GRAPH_OVERRIDES                                         \
    void mouseRightButtonReleaseEvent(QMouseEvent *event) override;      \
    void updateFromParam() override;                                     \
    void doInitialize() override;                                        \
    void doUpdate() override;                                            \
    void onNodeChanged(Node &node) override;                             \
    void changeGraphType(int type) override;                             \
    void visible() override;                                             \
    void invisible() override;

class GraphBehavior : public QObject, public IModifiable {
    Q_OBJECT
public:
    // How a created node may be dragged.
    enum NodeMovement {
        Free = 0,
        Fixed = 1,
        VerticalOnly = 2,
        HorizontalOnly = 3,
        FreeKeptTopRight = 4,
        FreeKeptLeftBottom = 5,
    };

    explicit GraphBehavior(LineGraph &graph);

    void connectParameter(int slot, Application::IParameterFacade &facade);
    void initialize();
    Parameter &parameter(int slot);
    const Parameter &parameter(int slot) const;

    bool isModified() const override;
    void resetModified() override;
    void setMaskModified(bool mask) override;
    void watchModified(std::function<void()> changed) override;

    bool visibleGraph() const { return m_visibleGraph; }
    void setVisibleGraph(bool shown);
    QString getDialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString &title) { m_dialogTitle = title; }

    LineGraph &graph() const { return m_graph; }
    const std::map<int, Parameter *> &parameters() const { return m_parameters; }

    void setRange(double minX, double maxX, double minY, double maxY);
    double minX() const { return m_graph.minimumValueX(); }
    double maxX() const { return m_graph.maximumValueX(); }
    double minY() const { return m_graph.minimumValueY(); }
    double maxY() const { return m_graph.maximumValueY(); }
    double centerX() const { return (minX() + maxX()) * 0.5; }
    double centerY() const { return (minY() + maxY()) * 0.5; }
    double width() const { return maxX() - minX(); }
    double limitX(double x) const { return Parameter::limit(minX(), maxX(), x); }

    Node &createNode(int series, int node, double x, double y, NodeMovement movement, bool visible,
                     bool visibleNextConnector);
    void createCenterYLine(int series);
    Nodes &nodes(int series) const;
    Nodes *nodesPointer(int series) const;
    Node &node(int series, int node) const;
    Node *nodePointer(int series, int node) const;
    void connectNodeChanged(Node &node);
    void applyActiveConnectionInfo(Nodes &nodes);
    void initializeToolTip(Node *node);

    // A right-button release on the graph, or the menu key, Shift+F10,
    // Return, Enter or Space while it has the focus, opens the value dialog.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The value dialog; `event` is the release that asked for it, or null
    // when a key did.
    virtual void mouseRightButtonReleaseEvent(QMouseEvent *event);
    virtual void updateFromParam();
    virtual void doInitialize() {}
    virtual void doParameterChanged();
    virtual void doUpdate() {}
    virtual void onNodeChanged(Node &) {}
    virtual void changeGraphType(int) {}
    virtual void visible() {}
    virtual void invisible() {}

protected slots:
    void update();
    void onParameterChanged();
    void onNodeChangedTemplate(Node &changedNode);

protected:
    void repaintGraph() { m_graph.update(); }
    // Helpers of the subclasses for slots that may not be connected.
    bool hasParameter(int slot) const { return m_parameters.count(slot) != 0; }
    double rateOf(int slot) const;
    void setRateOf(int slot, double rate);
    QString explanationOf(int slot) const;
    void nameSlot(int slot, const QString &label, double rateMin, double rateMax);

private:
    // The dialog redraws the graph after each typed change.
    friend class ValueInputDialog;

    LineGraph &m_graph;
    std::map<int, Parameter *> m_parameters;
    // Told when a parameter of the graph becomes modified.
    std::function<void()> m_watch;
    QString m_dialogTitle;
    bool m_visibleGraph = false;
};

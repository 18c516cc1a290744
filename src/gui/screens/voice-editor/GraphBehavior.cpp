#include "GraphBehavior.h"

#include "ValueInputDialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>

GraphBehavior::GraphBehavior(LineGraph &graph) : QObject(&graph), m_graph(graph) {}

void GraphBehavior::connectParameter(int slot, Application::IParameterFacade &facade)
{
    auto found = m_parameters.find(slot);
    if (found == m_parameters.end()) {
        auto *parameter = new Parameter(this);
        parameter->watchModified(m_watch);
        connect(parameter, &Parameter::valueChangedByApplication, this, &GraphBehavior::onParameterChanged);
        found = m_parameters.emplace(slot, parameter).first;
    }
    found->second->attachApplicationParameter(facade);
}

void GraphBehavior::initialize()
{
    doInitialize();
    m_graph.removeEventFilter(this);
    m_graph.installEventFilter(this);
    // Tab reaches the graph (a click leaves the focus where it was), and the
    // keys that stand for a right click open its value dialog.
    m_graph.setFocusPolicy(Qt::TabFocus);
    bool editable = false;
    for (const auto &entry : m_parameters)
        editable = editable || entry.second->isEditable();
    m_graph.setEnabled(editable);
    doUpdate();
    repaintGraph();
    for (const auto &entry : m_parameters)
        entry.second->connectApplication();
}

Parameter &GraphBehavior::parameter(int slot)
{
    return *m_parameters.at(slot);
}

const Parameter &GraphBehavior::parameter(int slot) const
{
    return *m_parameters.at(slot);
}

bool GraphBehavior::isModified() const
{
    for (const auto &entry : m_parameters)
        if (entry.second->isModified())
            return true;
    return false;
}

void GraphBehavior::resetModified()
{
    for (const auto &entry : m_parameters)
        entry.second->resetModified();
}

void GraphBehavior::watchModified(std::function<void()> changed)
{
    m_watch = std::move(changed);
    for (const auto &entry : m_parameters)
        entry.second->watchModified(m_watch);
}

void GraphBehavior::setMaskModified(bool mask)
{
    for (const auto &entry : m_parameters)
        entry.second->setMaskModified(mask);
}

void GraphBehavior::setVisibleGraph(bool shown)
{
    m_visibleGraph = shown;
    if (shown)
        visible();
    else
        invisible();
    repaintGraph();
}

void GraphBehavior::setRange(double minX, double maxX, double minY, double maxY)
{
    m_graph.setMinimumValueX(minX);
    m_graph.setMaximumValueX(maxX);
    m_graph.setMinimumValueY(minY);
    m_graph.setMaximumValueY(maxY);
}

namespace {

void applyMovement(PointerInfo &info, GraphBehavior::NodeMovement movement)
{
    ::PointerMovement drag = POINTER_MOVEMENT_FREE;
    ::PointerLocking locking = POINTER_LOCKING_FREE;
    switch (movement) {
    case GraphBehavior::Fixed: drag = POINTER_MOVEMENT_FIXED; break;
    case GraphBehavior::VerticalOnly: drag = POINTER_MOVEMENT_VERTICAL_ONLY; break;
    case GraphBehavior::HorizontalOnly: drag = POINTER_MOVEMENT_HOLIZONTAL_ONLY; break;
    case GraphBehavior::FreeKeptTopRight: locking = POINTER_LOCKING_TOP_RIGHT; break;
    case GraphBehavior::FreeKeptLeftBottom: locking = POINTER_LOCKING_LEFT_BOTTOM; break;
    default: break;
    }
    info.setPointerMovement(drag);
    info.setPointerLocking(locking);
}

} // namespace

Node &GraphBehavior::createNode(int series, int node, double x, double y, NodeMovement movement, bool visible,
                                bool visibleNextConnector)
{
    Nodes *nodes = m_graph.nodesFrom(series);
    if (!nodes) {
        nodes = m_graph.nodes(m_graph.createNodes(&m_graph));
        nodes->setIdentification(series);
    }
    if (Node *existing = nodes->nodeFrom(node))
        return *existing;
    Node &created = *nodes->node(nodes->createNode());
    created.setIdentification(node);
    created.setValueXY(QPointF(x, y));
    PointerInfo info = created.activePointerInfo();
    applyMovement(info, movement);
    created.setActivePointerInfo(info);
    created.setInactivePointerInfo(info);
    created.setVisible(visible);
    created.setVisibleNextConnector(visibleNextConnector);
    return created;
}

void GraphBehavior::createCenterYLine(int series)
{
    createNode(series, 0, minX(), centerY(), Free, false, true);
    createNode(series, 1, maxX(), centerY(), Free, false, true);
    Nodes &line = nodes(series);
    ConnectionInfo info = line.activeConnectionInfo();
    info.connectionPen().setStyle(Qt::DotLine);
    info.connectionPen().setColor(QColor(180, 180, 180));
    line.setActiveConnectionInfo(info);
    applyActiveConnectionInfo(line);
}

Nodes &GraphBehavior::nodes(int series) const
{
    return *m_graph.nodesFrom(series);
}

Nodes *GraphBehavior::nodesPointer(int series) const
{
    return m_graph.nodesFrom(series);
}

Node &GraphBehavior::node(int series, int node) const
{
    return *nodes(series).nodeFrom(node);
}

Node *GraphBehavior::nodePointer(int series, int node) const
{
    Nodes *found = nodesPointer(series);
    return found ? found->nodeFrom(node) : nullptr;
}

void GraphBehavior::connectNodeChanged(Node &node)
{
    connect(&node, qOverload<Node &>(&Node::valueChanged), this, &GraphBehavior::onNodeChangedTemplate,
            Qt::UniqueConnection);
}

void GraphBehavior::applyActiveConnectionInfo(Nodes &nodes)
{
    nodes.setInactiveConnectionInfo(nodes.activeConnectionInfo());
}

void GraphBehavior::initializeToolTip(Node *node)
{
    if (node && node->toolTip().isEmpty())
        onNodeChanged(*node);
}

bool GraphBehavior::eventFilter(QObject *watched, QEvent *event)
{
    if (watched && event && watched == &m_graph && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton)
            mouseRightButtonReleaseEvent(mouse);
    }
    if (watched && event && watched == &m_graph && event->type() == QEvent::KeyPress && m_graph.isEnabled()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool menuKey = key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier;
        const bool shiftF10 = key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) &&
                           modifiers == Qt::NoModifier;
        if ((menuKey || shiftF10 || enter) && !key->isAutoRepeat()) {
            mouseRightButtonReleaseEvent(nullptr);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void GraphBehavior::mouseRightButtonReleaseEvent(QMouseEvent *)
{
    auto dialog = std::make_unique<ValueInputDialog>(*this, &m_graph);
    std::map<int, int> saved;
    for (const auto &entry : m_parameters)
        saved[entry.first] = entry.second->value();
    dialog->setWindowTitle(m_dialogTitle);
    if (dialog->exec() != QDialog::Accepted) {
        for (const auto &entry : saved)
            m_parameters.at(entry.first)->setValue(entry.second);
        doParameterChanged();
        doUpdate();
        repaintGraph();
    }
}

void GraphBehavior::updateFromParam()
{
    doUpdate();
    repaintGraph();
}

void GraphBehavior::doParameterChanged()
{
    updateFromParam();
}

void GraphBehavior::update()
{
    doUpdate();
    repaintGraph();
}

void GraphBehavior::onParameterChanged()
{
    doParameterChanged();
    doUpdate();
    repaintGraph();
}

void GraphBehavior::onNodeChangedTemplate(Node &changedNode)
{
    onNodeChanged(changedNode);
    doUpdate();
    repaintGraph();
}

double GraphBehavior::rateOf(int slot) const
{
    const auto found = m_parameters.find(slot);
    return found == m_parameters.end() ? 0.0 : found->second->rate();
}

void GraphBehavior::setRateOf(int slot, double rate)
{
    const auto found = m_parameters.find(slot);
    if (found != m_parameters.end())
        found->second->setRate(rate);
}

QString GraphBehavior::explanationOf(int slot) const
{
    const auto found = m_parameters.find(slot);
    return found == m_parameters.end() ? QString() : found->second->explanation();
}

void GraphBehavior::nameSlot(int slot, const QString &label, double rateMin, double rateMax)
{
    const auto found = m_parameters.find(slot);
    if (found == m_parameters.end())
        return;
    found->second->setName(label);
    found->second->setRateRange(rateMin, rateMax);
}

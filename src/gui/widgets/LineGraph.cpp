#include "LineGraph.h"

#include "BalloonTip.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QToolTip>

LineGraph::LineGraph(QWidget* parent) : QFrame(parent)
{
    setMouseTracking(true);
}

LineGraph::~LineGraph() = default;

int LineGraph::createNodes(QWidget* parent)
{
    auto* series = new Nodes(parent);
    series->setMinimumValueX(m_minX);
    series->setMaximumValueX(m_maxX);
    series->setMinimumValueY(m_minY);
    series->setMaximumValueY(m_maxY);
    series->setBoundingRect(QRectF(m_boundingRect.topLeft(), QSizeF(m_boundingRect.size())));
    series->setLeftMargin(m_leftMargin);
    series->setTopMargin(m_topMargin);
    series->setRightMargin(m_rightMargin);
    series->setBottomMargin(m_bottomMargin);
    series->setActiveConnectionInfo(m_activeConnection);
    series->setInactiveConnectionInfo(m_inactiveConnection);
    series->setDefaultActivePointerInfo(m_activePointer);
    series->setDefaultInactivePointerInfo(m_inactivePointer);
    m_series.append(series);
    setNodesCurrentIndex(m_series.size() - 1);
    return m_currentIndex;
}

bool LineGraph::deleteNodes(int index)
{
    if (index < 0 || index >= m_series.size() || !m_series.at(index)) return false;
    Nodes* series = m_series.takeAt(index);
    delete series;
    if (index == m_currentIndex) {
        for (Nodes* s : m_series) {
            if (!s) continue;
            s->setMouseNodes(nullptr);
            s->setActive(false);
        }
        m_currentIndex = -1;
        emit nodesChanged(-1);
    }
    return true;
}

Nodes* LineGraph::nodes(int index) const
{
    return index >= 0 && index < m_series.size() ? m_series.at(index) : nullptr;
}

Nodes* LineGraph::nodesFrom(int identification) const
{
    for (Nodes* s : m_series)
        if (s && s->identification() == identification) return s;
    return nullptr;
}

Node* LineGraph::nodeFrom(int identification) const
{
    for (Nodes* s : m_series)
        if (s)
            if (Node* n = s->nodeFrom(identification)) return n;
    return nullptr;
}

Node* LineGraph::nodeFrom(int seriesIdentification, int nodeIdentification) const
{
    Nodes* s = nodesFrom(seriesIdentification);
    return s ? s->nodeFrom(nodeIdentification) : nullptr;
}

void LineGraph::setNodes(Nodes& nodes, int index)
{
    if (index < 0 || index > m_series.size()) return;
    m_series.insert(index, &nodes);
}

void LineGraph::setNodesCurrentIndex(int index)
{
    if (index == m_currentIndex) return;
    Nodes* target = nodes(index);
    for (Nodes* s : m_series) {
        if (!s) continue;
        s->setMouseNodes(target);
        s->setActive(s == target);
    }
    if (index == -1 || target) {
        m_currentIndex = index;
        emit nodesChanged(index);
    }
}

void LineGraph::nodesCurrentIndexChanged(int index)
{
    setNodesCurrentIndex(index);
    update();
}

void LineGraph::pointChanged(Nodes& series, Node& node)
{
    const int seriesIndex = m_series.indexOf(&series);
    if (seriesIndex < 0) return;
    const int nodeIndex = series.nodeVector().indexOf(&node);
    if (nodeIndex < 0) return;
    emit pointChanged(seriesIndex, nodeIndex);
}

void LineGraph::giveMouseSeries()
{
    Nodes* current = currentNodes();
    for (Nodes* s : m_series)
        if (s) s->setMouseNodes(current);
}

bool LineGraph::event(QEvent* e)
{
    giveMouseSeries();
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        if (!isEnabled()) return false;
        Nodes* current = currentNodes();
        Nodes* receiver = nullptr;
        if (current && current->searchPointMouseEvent(*current, e) >= 0) {
            receiver = current;
        } else {
            for (int i = 0; i < m_series.size(); ++i) {
                Nodes* s = m_series.at(i);
                if (!s || s == current || s->searchPointMouseEvent(*s, e) < 0) continue;
                setNodesCurrentIndex(i);
                receiver = s;
                break;
            }
            if (!receiver) receiver = current;
        }
        if (receiver) receiver->eventFilter(this, e);
        mouseCursor(e);
        return false;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (!isEnabled()) return false;
        if (Nodes* current = currentNodes()) current->eventFilter(this, e);
        mouseCursor(e);
        return false;
    case QEvent::Paint: {
        QFrame::paintEvent(static_cast<QPaintEvent*>(e));
        Nodes* current = currentNodes();
        for (Nodes* s : m_series)
            if (s && s != current) s->eventFilter(this, e);
        if (current) current->eventFilter(this, e);
        if (hasFocus()) {
            // The keyboard focus: the blue frame the style sheets give the
            // other controls, drawn inside the graph's edge.
            QPainter painter(this);
            painter.setPen(QPen(QColor(48, 112, 200), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        return true;
    }
    case QEvent::Resize:
        for (Nodes* s : m_series)
            if (s) s->eventFilter(this, e);
        return false;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        if (isEnabled() && currentNodes()) return currentNodes()->eventFilter(this, e);
        return false;
    default:
        // Polishing (and with it the style sheet's property settings), showing
        // and the like stay with the frame.
        return QFrame::event(e);
    }
}

void LineGraph::mouseCursor(QEvent* e)
{
    if (!isEnabled()) return;
    switch (e->type()) {
    case QEvent::MouseMove: {
        Node* node = nullptr;
        if (Nodes* current = currentNodes()) node = current->node(current->nodeCurrentIndex());
        if (!node) node = searchNodeBy(e);
        setCursorBy(node);
        if (node) showToolTip(node);
        else hideToolTip();
        break;
    }
    case QEvent::MouseButtonRelease:
        unsetCursor();
        hideToolTip();
        break;
    case QEvent::MouseButtonPress:
        setCursorBy(searchNodeBy(e));
        break;
    default:
        break;
    }
}

Node* LineGraph::searchNodeBy(QEvent* e) const
{
    for (Nodes* s : m_series) {
        if (!s || !s->isVisible() || !s->isEnabled()) continue;
        const int index = s->searchPointMouseEvent(*s, e);
        if (index >= 0) return s->node(index);
    }
    return nullptr;
}

void LineGraph::setCursorBy(Node* node)
{
    if (!node) {
        unsetCursor();
        return;
    }
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (node->pointerMovement()) {
    case ::POINTER_MOVEMENT_VERTICAL_ONLY: shape = Qt::SizeVerCursor; break;
    case ::POINTER_MOVEMENT_HOLIZONTAL_ONLY: shape = Qt::SizeHorCursor; break;
    case ::POINTER_MOVEMENT_FIXED: shape = Qt::ArrowCursor; break;
    case ::POINTER_MOVEMENT_FREE: {
        const double x = node->valueX(), y = node->valueY();
        switch (node->pointerLocking()) {
        case ::POINTER_LOCKING_FREE: shape = Qt::SizeAllCursor; break;
        case ::POINTER_LOCKING_LEFT: case ::POINTER_LOCKING_RIGHT: shape = Qt::SizeVerCursor; break;
        case ::POINTER_LOCKING_TOP: case ::POINTER_LOCKING_BOTTOM: shape = Qt::SizeHorCursor; break;
        case ::POINTER_LOCKING_TOP_RIGHT: {
            const bool top = y == node->maximumValueY(), right = x == node->maximumValueX();
            shape = (top && !right) ? Qt::SizeHorCursor : (right && !top) ? Qt::SizeVerCursor : Qt::SizeAllCursor;
            break;
        }
        case ::POINTER_LOCKING_LEFT_BOTTOM: {
            const bool left = x == node->minimumValueX(), bottom = y == node->minimumValueY();
            shape = (left && !bottom) ? Qt::SizeVerCursor : (bottom && !left) ? Qt::SizeHorCursor : Qt::SizeAllCursor;
            break;
        }
        default: shape = Qt::ArrowCursor; break;
        }
        break;
    }
    default: shape = Qt::ArrowCursor; break;
    }
    setCursor(shape);
}

void LineGraph::showToolTip(const Node* node)
{
    if (!node) return;
    const QPoint position = mapToGlobal(QPoint(int(node->point().x()), int(node->point().y())));
    const QString& text = node->toolTip();
    if (text.isEmpty()) return;
    if (BalloonTip::initialized()) {
        BalloonTip::show(position, text, this);
        return;
    }
    QToolTip::setFont(font());
    // Showing a different text first makes the tip move even when the same
    // text is shown again.
    QToolTip::showText(position, text + QStringLiteral(" "), this);
    QToolTip::showText(position, text, this);
}

void LineGraph::hideToolTip()
{
    if (BalloonTip::initialized()) BalloonTip::hide();
    else QToolTip::showText(QPoint(0, 0), QString(), nullptr);
}

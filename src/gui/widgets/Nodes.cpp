#include "Nodes.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>

using CustomWidgetsCommon::maximum;
using CustomWidgetsCommon::minimum;

namespace {

constexpr double kNear = 1e-12;

bool nearlySame(const QPointF& a, const QPointF& b)
{
    return std::fabs(a.x() - b.x()) <= kNear && std::fabs(a.y() - b.y()) <= kNear;
}

bool relativelyEqual(double a, double b)
{
    return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

bool isMouseEvent(const QEvent* event)
{
    const QEvent::Type t = event->type();
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseMove;
}

QPoint roundedPosition(const QEvent* event)
{
    const QPointF p = static_cast<const QMouseEvent*>(event)->localPos();
    return QPoint(qRound(p.x()), qRound(p.y()));
}

} // namespace

// ---- Node ---------------------------------------------------------------

Node::Node(QObject* parent) : QObject(parent) {}

Node::Node(const Node& other, QObject* parent) : QObject(parent) { *this = other; }

Node& Node::operator=(const Node& other)
{
    if (this == &other) return *this;
    setIdentification(other.m_identification);
    setVisible(other.m_visible);
    setActive(other.m_active);
    setActivePointerInfo(other.m_activePointer);
    setInactivePointerInfo(other.m_inactivePointer);
    setPoint(other.m_point);
    setValueXY(other.m_value);
    setMinimumValueX(other.m_minX);
    setMaximumValueX(other.m_maxX);
    setMinimumValueY(other.m_minY);
    setMaximumValueY(other.m_maxY);
    setVisibleNextConnector(other.m_visibleNextConnector);
    setToolTip(other.m_toolTip);
    return *this;
}

bool Node::operator==(const Node& other) const
{
    return m_identification == other.m_identification && m_visible == other.m_visible
        && m_active == other.m_active && m_activePointer == other.m_activePointer
        && m_inactivePointer == other.m_inactivePointer && nearlySame(m_point, other.m_point)
        && nearlySame(m_value, other.m_value) && m_minX == other.m_minX && m_maxX == other.m_maxX
        && m_minY == other.m_minY && m_maxY == other.m_maxY
        && m_visibleNextConnector == other.m_visibleNextConnector && m_toolTip == other.m_toolTip
        && m_initialized == other.m_initialized;
}

void Node::setVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    emit stateChanged(*this);
}

void Node::setActive(bool active)
{
    if (active == m_active) return;
    m_active = active;
    emit stateChanged(*this);
}

void Node::setActivePointerInfo(const PointerInfo& info)
{
    if (info == m_activePointer) return;
    m_activePointer = info;
    emit stateChanged(*this);
}

void Node::setInactivePointerInfo(const PointerInfo& info)
{
    if (info == m_inactivePointer) return;
    m_inactivePointer = info;
    emit stateChanged(*this);
}

void Node::setPoint(const QPointF& point)
{
    if (nearlySame(point, m_point)) return;
    m_point = point;
}

void Node::setValueXY(const QPointF& value)
{
    if (!std::isfinite(value.x()) || !std::isfinite(value.y())) return;
    if (nearlySame(value, m_value)) return;
    const QPointF old = m_value;
    m_value = QPointF(minimum(maximum(value.x(), m_minX), m_maxX), minimum(maximum(value.y(), m_minY), m_maxY));
    if (relativelyEqual(old.x(), m_value.x()) && relativelyEqual(old.y(), m_value.y())) return;
    emit valueChanged(*this);
    emit valueChanged(m_value);
}

void Node::setMinimumValueX(double m)
{
    if (m == m_minX) return; // a NaN on either side compares unequal and is stored
    m_minX = m;
    if (m > m_value.x()) setValueXY(QPointF(m, m_value.y()));
}

void Node::setMaximumValueX(double m)
{
    if (m == m_maxX) return;
    m_maxX = m;
    if (m < m_value.x()) setValueXY(QPointF(m, m_value.y()));
}

void Node::setMinimumValueY(double m)
{
    if (m == m_minY) return;
    m_minY = m;
    if (m > m_value.y()) setValueXY(QPointF(m_value.x(), m));
}

void Node::setMaximumValueY(double m)
{
    if (m == m_maxY) return;
    m_maxY = m;
    if (m < m_value.y()) setValueXY(QPointF(m_value.x(), m));
}

void Node::setVisibleNextConnector(bool visible)
{
    if (visible == m_visibleNextConnector) return;
    m_visibleNextConnector = visible;
    emit stateChanged(*this);
}

// ---- Nodes --------------------------------------------------------------

Nodes::Nodes(QWidget* parent) : QObject(parent), m_parentWidget(parent)
{
    if (!parent) return;
    // A parent that answers point changes (the line graph) hears of them.
    if (parent->metaObject()->indexOfSlot("pointChanged(Nodes&,Node&)") >= 0)
        connect(this, SIGNAL(pointChanged(Nodes&, Node&)), parent, SLOT(pointChanged(Nodes&, Node&)));
    connect(this, &Nodes::pointsChanged, parent, qOverload<>(&QWidget::update));
}

Nodes::Nodes(const Nodes&) : QObject(nullptr), m_insertable(true), m_deletable(true) {}

Nodes& Nodes::operator=(const Nodes&) { return *this; }

Nodes::~Nodes()
{
    // Nodes taken over from elsewhere are owned too.
    for (Node* n : m_nodes)
        if (n && n->parent() != this) delete n;
}

void Nodes::updateParent()
{
    if (m_parentWidget) m_parentWidget->update();
}

void Nodes::setVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    updateParent();
}

void Nodes::setActive(bool active)
{
    if (active == m_active) return;
    m_active = active;
    updateParent();
}

void Nodes::setEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    updateParent();
}

Node* Nodes::node(int index) const
{
    return index >= 0 && index < m_nodes.size() ? m_nodes.at(index) : nullptr;
}

Node* Nodes::nodeFrom(int identification) const
{
    for (Node* n : m_nodes)
        if (n && n->identification() == identification) return n;
    return nullptr;
}

void Nodes::selectOnly(int index)
{
    Node* target = node(index);
    for (Node* n : m_nodes)
        if (n) n->setActive(n == target);
    m_currentIndex = index;
}

void Nodes::setNodeCurrentIndex(int index)
{
    if (index == m_currentIndex) return;
    selectOnly(index);
}

void Nodes::setMinimumValueX(double v) { if (v != m_minX) { m_minX = v; rangeCompensation(); } }
void Nodes::setMaximumValueX(double v) { if (v != m_maxX) { m_maxX = v; rangeCompensation(); } }
void Nodes::setMinimumValueY(double v) { if (v != m_minY) { m_minY = v; rangeCompensation(); } }
void Nodes::setMaximumValueY(double v) { if (v != m_maxY) { m_maxY = v; rangeCompensation(); } }

QRectF Nodes::computeDrawingRect() const
{
    const int w = m_parentWidget ? m_parentWidget->width() : 0;
    const int h = m_parentWidget ? m_parentWidget->height() : 0;
    return QRectF(m_leftMargin, m_topMargin, w - m_leftMargin - m_rightMargin, h - m_topMargin - m_bottomMargin);
}

void Nodes::updateBoundingRect() { setBoundingRect(computeDrawingRect()); }

void Nodes::setBoundingRect(const QRectF& r)
{
    if (r == m_boundingRect) return;
    const double w = m_parentWidget ? m_parentWidget->width() : 0;
    const double h = m_parentWidget ? m_parentWidget->height() : 0;
    m_boundingRect = QRectF(maximum(0.0, r.x()), maximum(0.0, r.y()), minimum(w, r.width()), minimum(h, r.height()));
    const double left = m_boundingRect.x(), top = m_boundingRect.y();
    const double right = left + m_boundingRect.width(), bottom = top + m_boundingRect.height();
    for (Node* n : m_nodes) {
        if (!n) continue;
        const QPointF p = n->point();
        n->setPoint(QPointF(minimum(maximum(p.x(), left), right), minimum(maximum(p.y(), top), bottom)));
    }
    updateParent();
}

QPointF Nodes::toPointFrom(const QPointF& value) const
{
    const_cast<Nodes*>(this)->updateBoundingRect();
    const double X = m_boundingRect.x(), Y = m_boundingRect.y();
    const double Wd = m_boundingRect.width(), Ht = m_boundingRect.height();
    const double vx = minimum(maximum(value.x(), m_minX), m_maxX);
    const double vy = minimum(maximum(value.y(), m_minY), m_maxY);
    double px, py;
    if (vx == m_minX) px = X;
    else if (vx == m_maxX) px = X + Wd;
    else px = X + (vx - m_minX) / (m_maxX - m_minX) * Wd;
    if (vy == m_minY) py = Y + Ht;
    else if (vy == m_maxY) py = Y;
    else py = (Y + Ht) + (vy - m_minY) / (m_maxY - m_minY) * (Y - (Y + Ht));
    return QPointF(px, py);
}

QPointF Nodes::toValueFrom(const QPointF& point) const
{
    const_cast<Nodes*>(this)->updateBoundingRect();
    const double X = m_boundingRect.x(), Y = m_boundingRect.y();
    const double Wd = m_boundingRect.width(), Ht = m_boundingRect.height();
    const double dx = point.x() - X, dy = point.y() - Y;
    double vx, vy;
    if (dx == 0) vx = m_minX;
    else if (dx == Wd) vx = m_maxX;
    else vx = m_minX + dx / Wd * (m_maxX - m_minX);
    if (dy == 0) vy = m_maxY;
    else if (dy == Ht) vy = m_minY;
    else vy = m_maxY + dy / Ht * (m_minY - m_maxY);
    return QPointF(vx, vy);
}

QRectF Nodes::pointBoundingRect(int index) const
{
    const Node* n = node(index);
    if (!n) return QRectF(0, 0, 0, 0);
    const QSize& s = n->pointerSize();
    return QRectF(n->point().x() - s.width() * 0.5, n->point().y() - s.height() * 0.5, s.width(), s.height());
}

int Nodes::hitIndex(const QPointF& position) const
{
    for (int i = 0; i < m_nodes.size(); ++i) {
        const Node* n = m_nodes.at(i);
        if (!n) return -1;
        if (!n->isVisible()) continue;
        const QRectF box = pointBoundingRect(i);
        if (box.width() <= 0 || box.height() <= 0) continue; // no box, nothing to hit
        QPainterPath outline;
        if (n->pointerShape() == POINTER_SHAPE_CIRCLE) outline.addEllipse(box);
        else outline.addRect(box);
        if (outline.contains(position)) return i;
    }
    return -1;
}

int Nodes::searchPointMouseEvent(Nodes& nodes, QEvent* event) const
{
    if (!nodes.isVisible() || !nodes.isEnabled() || !nodes.isEditable() || !event || !isMouseEvent(event))
        return -1;
    return nodes.hitIndex(roundedPosition(event));
}

int Nodes::createNode()
{
    auto* n = new Node(this);
    initializeNode(*n);
    m_nodes.append(n);
    return m_nodes.indexOf(n);
}

void Nodes::initializeNode(Node& node)
{
    node.setMinimumValueX(m_minX);
    node.setMaximumValueX(m_maxX);
    node.setMinimumValueY(m_minY);
    node.setMaximumValueY(m_maxY);
    node.setActivePointerInfo(m_defaultActivePointer);
    node.setInactivePointerInfo(m_defaultInactivePointer);
    connect(&node, &Node::stateChanged, this, &Nodes::nodeStateChanged, Qt::UniqueConnection);
    connect(&node, qOverload<Node&>(&Node::valueChanged), this, &Nodes::nodeValueChanged, Qt::UniqueConnection);
}

bool Nodes::insertNode(int index, const QPointF& point)
{
    if (index < 0 || index > m_nodes.size()) return false;
    auto* n = new Node(this);
    initializeNode(*n);
    emit nodeInserted(*n);
    n->setValueXY(toValueFrom(point));
    m_nodes.insert(index, n);
    if (index != m_currentIndex) setNodeCurrentIndex(index);
    return true;
}

bool Nodes::deleteNode(int index)
{
    Node* n = node(index);
    if (!n) return false;
    emit nodeDeleted(*n);
    m_nodes.removeAt(index);
    delete n;
    return true;
}

void Nodes::setNode(Node& node, int index)
{
    if (index < 0) return;
    node.setParent(this);
    m_nodes.insert(std::min(index, int(m_nodes.size())), &node);
}

void Nodes::setNodeVector(const NodeVector& nodes)
{
    const NodeVector old = m_nodes;
    m_nodes.clear();
    for (Node* n : old) delete n;
    for (Node* n : nodes) {
        if (!n) continue;
        n->setParent(this);
        m_nodes.append(n);
    }
}

void Nodes::movePoint(int index, const QPointF& p, bool fire)
{
    Node* n = node(index);
    if (!n) return;
    const double ox = n->point().x(), oy = n->point().y();
    QPointF t;
    switch (n->pointerMovement()) {
    case POINTER_MOVEMENT_FREE: t = p; break;
    case POINTER_MOVEMENT_VERTICAL_ONLY: t = QPointF(ox, p.y()); break;
    case POINTER_MOVEMENT_HOLIZONTAL_ONLY: t = QPointF(p.x(), oy); break;
    default: t = QPointF(ox, oy); break;
    }
    updateBoundingRect();
    const double x0 = m_boundingRect.x(), y0 = m_boundingRect.y();
    const double x1 = x0 + m_boundingRect.width(), y1 = y0 + m_boundingRect.height();
    auto clampX = [&](double v) { return v < x0 ? x0 : (v > x1 ? x1 : v); };
    auto clampY = [&](double v) { return v < y0 ? y0 : (v > y1 ? y1 : v); };

    QPointF next;
    const PointerLocking locking = n->pointerLocking();
    if (locking == POINTER_LOCKING_TOP_RIGHT) {
        const bool onTop = oy == y0, onRight = ox == x1;
        if (onTop && onRight)
            next = (x1 - t.x() > t.y() - y0) ? QPointF(clampX(t.x()), y0) : QPointF(x1, clampY(t.y()));
        else if (onTop) next = QPointF(clampX(t.x()), y0);
        else if (onRight) next = QPointF(x1, clampY(t.y()));
        else next = QPointF(ox, oy);
    } else if (locking == POINTER_LOCKING_LEFT_BOTTOM) {
        const bool onLeft = ox == x0, onBottom = oy == y1;
        if (onLeft && onBottom)
            next = (t.x() - x0 > y1 - t.y()) ? QPointF(clampX(t.x()), y1) : QPointF(x0, clampY(t.y()));
        else if (onLeft) next = QPointF(x0, clampY(t.y()));
        else if (onBottom) next = QPointF(clampX(t.x()), y1);
        else next = QPointF(ox, oy);
    } else {
        double nx, ny;
        if (locking == POINTER_LOCKING_LEFT || t.x() < x0) nx = x0;
        else if (locking == POINTER_LOCKING_RIGHT || t.x() > x1) nx = x1;
        else nx = t.x();
        if (locking == POINTER_LOCKING_TOP || t.y() < y0) ny = y0;
        else if (locking == POINTER_LOCKING_BOTTOM || t.y() > y1) ny = y1;
        else ny = t.y();
        next = QPointF(nx, ny);
    }
    if (nearlySame(next, QPointF(ox, oy))) return;
    n->setValueXY(toValueFrom(next));
    if (fire) firePointChange();
}

void Nodes::rangeCompensation()
{
    updateBoundingRect();
    for (Node* n : m_nodes)
        if (n) n->setPoint(toPointFrom(n->valueXY()));
    updateParent();
}

void Nodes::firePointChange()
{
    const PointerSort sort = connectionInfo().pointerSort();
    if (sort == POINTER_SORT_NOTHING) {
        emit pointsChanged(m_nodes);
        return;
    }
    QPointF reference(0, 0);
    if (m_currentIndex != -1) {
        const Node* current = node(m_currentIndex);
        if (!current) return;
        reference = current->point();
    }
    auto pointOf = [](const Node* n) { return n ? n->point() : QPointF(); };
    if (sort == POINTER_SORT_Y)
        std::stable_sort(m_nodes.begin(), m_nodes.end(),
                         [&](const Node* a, const Node* b) { return pointOf(a).y() < pointOf(b).y(); });
    else if (sort == POINTER_SORT_X)
        std::stable_sort(m_nodes.begin(), m_nodes.end(),
                         [&](const Node* a, const Node* b) { return pointOf(a).x() < pointOf(b).x(); });
    if (sort != POINTER_SORT_UNKNOWN && m_currentIndex != -1) {
        for (int i = 0; i < m_nodes.size(); ++i) {
            const Node* n = m_nodes.at(i);
            if (!n || !n->isVisible() || !nearlySame(n->point(), reference)) continue;
            if (i != m_currentIndex) selectOnly(i);
            break;
        }
    }
    emit pointsChanged(m_nodes);
}

void Nodes::nodeStateChanged(Node&) { updateParent(); }

void Nodes::nodeValueChanged(Node& node)
{
    const QPointF point = toPointFrom(node.valueXY());
    const int index = m_nodes.indexOf(&node);
    if (index < 0) return;
    node.setPoint(point);
    emit pointChanged(index);
    emit pointChanged(*this, node);
    updateParent();
}

bool Nodes::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched || watched != m_parentWidget || !event) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return m_mouseNodes == this ? mouseButtonPressEvent(watched, event) : false;
    case QEvent::MouseButtonRelease:
        if (m_mouseNodes == this) mouseButtonReleaseEvent(watched, event);
        return false;
    case QEvent::MouseMove:
        if (m_mouseNodes == this) mouseMovedEvent(watched, event);
        return false;
    case QEvent::Paint:
        return paintEvent(watched, event);
    case QEvent::Resize:
        return resizeEvent(watched, event);
    default:
        return false;
    }
}

bool Nodes::mouseButtonPressEvent(QObject*, QEvent* event)
{
    if (!m_visible || !m_enabled || !m_editable || event->type() != QEvent::MouseButtonPress) return false;
    const QPoint pos = roundedPosition(event);
    const int hit = hitIndex(pos);
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    if (button == Qt::LeftButton) {
        if (hit < 0 && m_insertable) {
            updateBoundingRect();
            if (!m_boundingRect.contains(QPointF(pos))) return false;
            const PointerSort sort = connectionInfo().pointerSort();
            int index = 0;
            for (int i = 0; i < m_nodes.size(); ++i) {
                const Node* n = m_nodes.at(i);
                if (!n) continue;
                if ((sort == POINTER_SORT_X && n->point().x() > pos.x())
                    || (sort == POINTER_SORT_Y && n->point().y() > pos.y())) {
                    index = i;
                    break;
                }
            }
            if (insertNode(index, pos)) {
                m_nodes.at(index)->setPoint(pos);
                selectOnly(index);
            }
            firePointChange();
            return true;
        }
        if (hit < 0) return true;
        setNodeCurrentIndex(hit);
        return true;
    }
    if (button == Qt::RightButton) {
        if (m_deletable && hit >= 0 && deleteNode(hit)) {
            firePointChange();
            return true;
        }
        return false;
    }
    return false;
}

bool Nodes::mouseButtonReleaseEvent(QObject*, QEvent* event)
{
    if (!m_visible || !m_enabled || !m_editable || event->type() != QEvent::MouseButtonRelease) return false;
    if (node(m_currentIndex)) selectOnly(-1);
    return false;
}

bool Nodes::mouseMovedEvent(QObject*, QEvent* event)
{
    if (!m_visible || !m_enabled || !m_editable || event->type() != QEvent::MouseMove) return false;
    if (node(m_currentIndex)) movePoint(m_currentIndex, roundedPosition(event), true);
    return false;
}

bool Nodes::resizeEvent(QObject*, QEvent*)
{
    rangeCompensation();
    return false;
}

bool Nodes::paintEvent(QObject*, QEvent*)
{
    // The owner has painted its frame and background already; the series
    // only adds itself on top.
    paintPoints();
    return true;
}

void Nodes::paintPoints()
{
    if (!m_visible || !m_parentWidget) return;
    QPainter painter(m_parentWidget);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const PointerConnection connection = connectionInfo().pointerConnection();
    drawFillBrush(painter);
    if (connection != POINTER_CONNECTION_NOTHING && connection != POINTER_CONNECTION_UNKNOWN) drawLinesPen(painter);
    drawPoints(painter);
}

double Nodes::degreeCubicBezierCurve(PointerConnection connection)
{
    switch (connection) {
    case POINTER_CONNECTION_IN_CUBIC_HARD2: case POINTER_CONNECTION_OUT_CUBIC_HARD2: return 0.0;
    case POINTER_CONNECTION_IN_CUBIC_HARD1: case POINTER_CONNECTION_OUT_CUBIC_HARD1: return 0.05;
    case POINTER_CONNECTION_IN_CUBIC_MEDIUM: case POINTER_CONNECTION_OUT_CUBIC_MEDIUM: return 0.1;
    case POINTER_CONNECTION_IN_CUBIC_SOFT1: case POINTER_CONNECTION_OUT_CUBIC_SOFT1: return 0.15;
    case POINTER_CONNECTION_IN_CUBIC_SOFT2: case POINTER_CONNECTION_OUT_CUBIC_SOFT2: return 0.2;
    default: return 0.0;
    }
}

bool Nodes::createCubicBezierCurvePoints(const QPointF& s, const QPointF& e, PointerConnection connection,
                                         QPointF& control1, QPointF& control2)
{
    if (connection == POINTER_CONNECTION_CURVE) {
        control1 = QPointF(s.x() + (e.x() - s.x()) * 0.5, s.y());
        control2 = QPointF(s.x() + (e.x() - s.x()) * 0.5, e.y());
        return true;
    }
    const double d = degreeCubicBezierCurve(connection);
    if (connection >= POINTER_CONNECTION_IN_CUBIC_HARD2 && connection <= POINTER_CONNECTION_IN_CUBIC_SOFT2) {
        control1 = QPointF(e.x() - (e.x() - s.x()) * d, s.y() + (e.y() - s.y()) * d);
        control2 = e;
        return true;
    }
    if (connection >= POINTER_CONNECTION_OUT_CUBIC_HARD2 && connection <= POINTER_CONNECTION_OUT_CUBIC_SOFT2) {
        control1 = QPointF(s.x() + (e.x() - s.x()) * d, e.y() - (e.y() - s.y()) * d);
        control2 = e;
        return true;
    }
    return false;
}

void Nodes::addSegment(QPainterPath& path, int i, PointerConnection seriesConnection, bool fill) const
{
    const Node* start = m_nodes.at(i - 1);
    const Node* end = m_nodes.at(i);
    if (!start || !end) return;
    if (!fill && !start->isVisibleNextConnector()) {
        path.moveTo(end->point());
        return;
    }
    PointerConnection connection = start->pointerConnection();
    if (connection == POINTER_CONNECTION_NOTHING || connection == POINTER_CONNECTION_UNKNOWN)
        connection = seriesConnection;
    if (connection == POINTER_CONNECTION_LINE) {
        path.lineTo(end->point());
        return;
    }
    QPointF c1, c2;
    if (createCubicBezierCurvePoints(start->point(), end->point(), connection, c1, c2))
        path.cubicTo(c1, c2, end->point());
}

void Nodes::drawFillBrush(QPainter& painter)
{
    if (m_nodes.isEmpty() || !m_nodes.first()) return;
    const ConnectionInfo& info = connectionInfo();
    QPen pen = info.connectionPen().qpen();
    pen.setStyle(Qt::NoPen);
    QPainterPath path(m_nodes.first()->point());
    for (int i = 1; i < m_nodes.size(); ++i) addSegment(path, i, info.pointerConnection(), true);
    painter.setPen(pen);
    painter.setBrush(info.connectionPen().brush());
    painter.drawPath(path);
}

void Nodes::drawLinesPen(QPainter& painter)
{
    if (m_nodes.isEmpty() || !m_nodes.first()) return;
    const ConnectionInfo& info = connectionInfo();
    QPainterPath path(m_nodes.first()->point());
    for (int i = 1; i < m_nodes.size(); ++i) addSegment(path, i, info.pointerConnection(), false);
    painter.setPen(info.connectionPen().qpen());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void Nodes::drawPoints(QPainter& painter)
{
    for (int i = 0; i < m_nodes.size(); ++i) {
        const Node* n = m_nodes.at(i);
        if (!n || !n->isVisible()) continue;
        const QRectF box = pointBoundingRect(i);
        const PointerPen& pen = n->pointerPen();
        if (pen.pixmap() && !pen.pixmap()->isNull()) {
            painter.drawPixmap(box, *pen.pixmap(), QRectF(pen.pixmap()->rect()));
            continue;
        }
        painter.setPen(pen.qpen());
        painter.setBrush(pen.brush());
        if (n->pointerShape() == POINTER_SHAPE_CIRCLE) painter.drawEllipse(box);
        else painter.drawRect(box);
    }
}

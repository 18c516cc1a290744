// Draggable graph nodes and the node series that maps them onto a widget.
#pragma once

#include "Pens.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

class QEvent;
class QPainter;
class QWidget;

// One point of a series: a value kept inside its own limits, its pixel
// position and the pointer styles of the active and inactive state.
class Node : public QObject
{
    Q_OBJECT
public:
    explicit Node(QObject* parent = nullptr);
    Node(const Node& other, QObject* parent);
    Node& operator=(const Node& other);
    bool operator==(const Node& other) const;
    bool operator!=(const Node& other) const { return !(*this == other); }

    int identification() const { return m_identification; }
    void setIdentification(int id) { m_identification = id; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool isActive() const { return m_active; }
    void setActive(bool active);

    const PointerInfo& activePointerInfo() const { return m_activePointer; }
    void setActivePointerInfo(const PointerInfo& info);
    const PointerInfo& inactivePointerInfo() const { return m_inactivePointer; }
    void setInactivePointerInfo(const PointerInfo& info);
    // The style of the current state.
    const PointerInfo& pointerInfo() const { return m_active ? m_activePointer : m_inactivePointer; }

    PointerConnection pointerConnection() const { return pointerInfo().pointerConnection(); }
    PointerShape pointerShape() const { return pointerInfo().pointerShape(); }
    PointerLocking pointerLocking() const { return pointerInfo().pointerLocking(); }
    PointerMovement pointerMovement() const { return pointerInfo().pointerMovement(); }
    const PointerPen& pointerPen() const { return pointerInfo().pointerPen(); }
    const QSize& pointerSize() const { return pointerInfo().pointerSize(); }
    int width() const { return pointerPen().width(); }
    QColor color() const { return pointerPen().color(); }
    Qt::PenStyle style() const { return pointerPen().style(); }
    Qt::PenCapStyle capStyle() const { return pointerPen().capStyle(); }
    Qt::PenJoinStyle joinStyle() const { return pointerPen().joinStyle(); }
    const QBrush& brush() const { return pointerPen().brush(); }
    const QPixmap* pixmap() const { return pointerPen().pixmap(); }

    const QPointF& point() const { return m_point; }
    void setPoint(const QPointF& point);

    const QPointF& valueXY() const { return m_value; }
    double valueX() const { return m_value.x(); }
    double valueY() const { return m_value.y(); }

    double minimumValueX() const { return m_minX; }
    double maximumValueX() const { return m_maxX; }
    double minimumValueY() const { return m_minY; }
    double maximumValueY() const { return m_maxY; }
    void setMinimumValueX(double m);
    void setMaximumValueX(double m);
    void setMinimumValueY(double m);
    void setMaximumValueY(double m);

    bool isVisibleNextConnector() const { return m_visibleNextConnector; }
    void setVisibleNextConnector(bool visible);
    const QString& toolTip() const { return m_toolTip; }
    void setToolTip(const QString& text) { if (text != m_toolTip) m_toolTip = text; }

    bool initialized() const { return m_initialized; }
    void initialize() { m_initialized = true; }

public slots:
    void setValueXY(const QPointF& value);
    void setValueX(double x) { setValueXY(QPointF(x, m_value.y())); }
    void setValueY(double y) { setValueXY(QPointF(m_value.x(), y)); }

signals:
    void stateChanged(Node& node);
    void valueChanged(Node& node);
    void valueChanged(QPointF value);

private:
    int m_identification = -1;
    bool m_visible = true;
    bool m_active = false;
    PointerInfo m_activePointer;
    PointerInfo m_inactivePointer;
    QPointF m_point;
    QPointF m_value;
    double m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
    bool m_visibleNextConnector = true;
    QString m_toolTip;
    bool m_initialized = true;
};

using NodeVector = QVector<Node*>;

// One series of nodes drawn on its parent widget.
class Nodes : public QObject
{
    Q_OBJECT
public:
    explicit Nodes(QWidget* parent);
    // A copy is a new, empty, unconnected series; assignment changes nothing.
    Nodes(const Nodes& other);
    Nodes& operator=(const Nodes& other);
    ~Nodes() override;

    QWidget* parentWidget() const { return m_parentWidget; }
    void setParentWidget(QWidget* widget) { m_parentWidget = widget; }
    int identification() const { return m_identification; }
    void setIdentification(int id) { m_identification = id; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    bool isInsertable() const { return m_insertable; }
    void setInsertable(bool insertable) { m_insertable = insertable; }
    bool isDeletable() const { return m_deletable; }
    void setDeletable(bool deletable) { m_deletable = deletable; }

    NodeVector& nodeVector() { return m_nodes; }
    const NodeVector& nodeVector() const { return m_nodes; }
    Node* node(int index) const;
    Node* nodeFrom(int identification) const;
    int nodeCurrentIndex() const { return m_currentIndex; }
    void setNodeCurrentIndex(int index);

    double minimumValueX() const { return m_minX; }
    double maximumValueX() const { return m_maxX; }
    double minimumValueY() const { return m_minY; }
    double maximumValueY() const { return m_maxY; }
    void setMinimumValueX(double v);
    void setMaximumValueX(double v);
    void setMinimumValueY(double v);
    void setMaximumValueY(double v);

    int leftMargin() const { return m_leftMargin; }
    int topMargin() const { return m_topMargin; }
    int rightMargin() const { return m_rightMargin; }
    int bottomMargin() const { return m_bottomMargin; }
    void setLeftMargin(int v) { m_leftMargin = v; }
    void setTopMargin(int v) { m_topMargin = v; }
    void setRightMargin(int v) { m_rightMargin = v; }
    void setBottomMargin(int v) { m_bottomMargin = v; }

    const QRectF& boundingRect() const { return m_boundingRect; }
    void setBoundingRect(const QRectF& rect);

    const ConnectionInfo& activeConnectionInfo() const { return m_activeConnection; }
    void setActiveConnectionInfo(const ConnectionInfo& info) { if (info != m_activeConnection) m_activeConnection = info; }
    const ConnectionInfo& inactiveConnectionInfo() const { return m_inactiveConnection; }
    void setInactiveConnectionInfo(const ConnectionInfo& info) { if (info != m_inactiveConnection) m_inactiveConnection = info; }
    const ConnectionInfo& connectionInfo() const { return m_active ? m_activeConnection : m_inactiveConnection; }
    const PointerInfo& defaultActivePointerInfo() const { return m_defaultActivePointer; }
    void setDefaultActivePointerInfo(const PointerInfo& info) { if (info != m_defaultActivePointer) m_defaultActivePointer = info; }
    const PointerInfo& defaultInactivePointerInfo() const { return m_defaultInactivePointer; }
    void setDefaultInactivePointerInfo(const PointerInfo& info) { if (info != m_defaultInactivePointer) m_defaultInactivePointer = info; }

    Nodes* mouseNodes() const { return m_mouseNodes; }
    void setMouseNodes(Nodes* nodes) { m_mouseNodes = nodes; }

    int createNode();
    void initializeNode(Node& node);
    bool insertNode(int index, const QPointF& point);
    bool deleteNode(int index);
    void setNode(Node& node, int index);
    void setNodeVector(const NodeVector& nodes);

    QPointF toPointFrom(const QPointF& value) const;
    QPointF toValueFrom(const QPointF& point) const;
    QRectF pointBoundingRect(int index) const;
    int searchPointMouseEvent(Nodes& nodes, QEvent* event) const;
    void movePoint(int index, const QPointF& point, bool fire);
    void rangeCompensation();
    void firePointChange();

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool mouseButtonPressEvent(QObject* watched, QEvent* event);
    bool mouseButtonReleaseEvent(QObject* watched, QEvent* event);
    bool mouseMovedEvent(QObject* watched, QEvent* event);
    bool resizeEvent(QObject* watched, QEvent* event);
    bool paintEvent(QObject* watched, QEvent* event);

    void paintPoints();
    void drawFillBrush(QPainter& painter);
    void drawLinesPen(QPainter& painter);
    void drawPoints(QPainter& painter);

    static bool createCubicBezierCurvePoints(const QPointF& start, const QPointF& end, PointerConnection connection,
                                             QPointF& control1, QPointF& control2);
    static double degreeCubicBezierCurve(PointerConnection connection);

    // The drawing rectangle from the parent widget's size and the margins.
    QRectF computeDrawingRect() const;

public slots:
    void nodeStateChanged(Node& node);
    void nodeValueChanged(Node& node);

signals:
    void pointChanged(int index);
    void pointChanged(Nodes& nodes, Node& node);
    void pointsChanged(NodeVector& iterator);
    void nodeInserted(Node& node);
    void nodeDeleted(Node& node);

private:
    void updateParent();
    void updateBoundingRect();
    void rangeChanged();
    bool currentIsSet() const { return node(m_currentIndex) != nullptr; }
    void selectOnly(int index);
    int hitIndex(const QPointF& position) const;
    void addSegment(class QPainterPath& path, int index, PointerConnection seriesConnection, bool fill) const;

    QWidget* m_parentWidget = nullptr;
    int m_identification = -1;
    bool m_visible = true;
    bool m_active = false;
    bool m_enabled = true;
    bool m_editable = true;
    bool m_insertable = false;
    bool m_deletable = false;
    NodeVector m_nodes;
    int m_currentIndex = -1;
    double m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
    ConnectionInfo m_activeConnection;
    ConnectionInfo m_inactiveConnection;
    PointerInfo m_defaultActivePointer;
    PointerInfo m_defaultInactivePointer;
    QRectF m_boundingRect{0, 0, 0, 0};
    int m_leftMargin = 0, m_topMargin = 0, m_rightMargin = 0, m_bottomMargin = 0;
    Nodes* m_mouseNodes = nullptr;
};

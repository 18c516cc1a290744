// A frame holding several node series over one value rectangle.
#pragma once

#include "Nodes.h"

#include <QFrame>
#include <QRect>
#include <QVector>

class LineGraph : public QFrame
{
    Q_OBJECT
public:
    // The shared style enumerations once more, so that properties and style
    // sheets can name their values.
    enum PointerConnection {
        POINTER_CONNECTION_NOTHING = 0, POINTER_CONNECTION_LINE = 1, POINTER_CONNECTION_CURVE = 2,
        POINTER_CONNECTION_IN_CUBIC_HARD2 = 3, POINTER_CONNECTION_IN_CUBIC_HARD1 = 4,
        POINTER_CONNECTION_IN_CUBIC_MEDIUM = 5, POINTER_CONNECTION_IN_CUBIC_SOFT1 = 6,
        POINTER_CONNECTION_IN_CUBIC_SOFT2 = 7, POINTER_CONNECTION_OUT_CUBIC_HARD2 = 8,
        POINTER_CONNECTION_OUT_CUBIC_HARD1 = 9, POINTER_CONNECTION_OUT_CUBIC_MEDIUM = 10,
        POINTER_CONNECTION_OUT_CUBIC_SOFT1 = 11, POINTER_CONNECTION_OUT_CUBIC_SOFT2 = 12,
        POINTER_CONNECTION_UNKNOWN = 128
    };
    Q_ENUM(PointerConnection)
    enum PointerSort { POINTER_SORT_NOTHING = 0, POINTER_SORT_X = 1, POINTER_SORT_Y = 2, POINTER_SORT_UNKNOWN = 128 };
    Q_ENUM(PointerSort)
    enum PointerShape { POINTER_SHAPE_CIRCLE = 0, POINTER_SHAPE_RECTANGLE = 1, POINTER_SHAPE_UNKNOWN = 128 };
    Q_ENUM(PointerShape)
    enum PointerLocking {
        POINTER_LOCKING_FREE = 0, POINTER_LOCKING_LEFT = 1, POINTER_LOCKING_RIGHT = 2, POINTER_LOCKING_TOP = 3,
        POINTER_LOCKING_BOTTOM = 4, POINTER_LOCKING_TOP_RIGHT = 5, POINTER_LOCKING_LEFT_BOTTOM = 6,
        POINTER_LOCKING_UNKNOWN = 128
    };
    Q_ENUM(PointerLocking)
    enum PointerMovement {
        POINTER_MOVEMENT_FREE = 0, POINTER_MOVEMENT_VERTICAL_ONLY = 1, POINTER_MOVEMENT_HOLIZONTAL_ONLY = 2,
        POINTER_MOVEMENT_FIXED = 3, POINTER_MOVEMENT_UNKNOWN = 128
    };
    Q_ENUM(PointerMovement)

    Q_PROPERTY(double minimumValueX READ minimumValueX WRITE setMinimumValueX)
    Q_PROPERTY(double maximumValueX READ maximumValueX WRITE setMaximumValueX)
    Q_PROPERTY(double minimumValueY READ minimumValueY WRITE setMinimumValueY)
    Q_PROPERTY(double maximumValueY READ maximumValueY WRITE setMaximumValueY)
    Q_PROPERTY(int leftMargin READ leftMargin WRITE setLeftMargin)
    Q_PROPERTY(int topMargin READ topMargin WRITE setTopMargin)
    Q_PROPERTY(int rightMargin READ rightMargin WRITE setRightMargin)
    Q_PROPERTY(int bottomMargin READ bottomMargin WRITE setBottomMargin)


    Q_PROPERTY(PointerConnection activePointerConnection READ activePointerConnection WRITE setActivePointerConnection)
    Q_PROPERTY(PointerConnection inactivePointerConnection READ inactivePointerConnection WRITE setInactivePointerConnection)
    Q_PROPERTY(PointerSort activePointerSort READ activePointerSort WRITE setActivePointerSort)
    Q_PROPERTY(PointerSort inactivePointerSort READ inactivePointerSort WRITE setInactivePointerSort)
    Q_PROPERTY(int activeConnectionPenWidth READ activeConnectionPenWidth WRITE setActiveConnectionPenWidth)
    Q_PROPERTY(QColor activeConnectionPenColor READ activeConnectionPenColor WRITE setActiveConnectionPenColor)
    Q_PROPERTY(Qt::PenStyle activeConnectionPenStyle READ activeConnectionPenStyle WRITE setActiveConnectionPenStyle)
    Q_PROPERTY(Qt::PenCapStyle activeConnectionPenCapStyle READ activeConnectionPenCapStyle WRITE setActiveConnectionPenCapStyle)
    Q_PROPERTY(Qt::PenJoinStyle activeConnectionPenJoinStyle READ activeConnectionPenJoinStyle WRITE setActiveConnectionPenJoinStyle)
    Q_PROPERTY(QBrush activeConnectionPenBrush READ activeConnectionPenBrush WRITE setActiveConnectionPenBrush)
    Q_PROPERTY(int inactiveConnectionPenWidth READ inactiveConnectionPenWidth WRITE setInactiveConnectionPenWidth)
    Q_PROPERTY(QColor inactiveConnectionPenColor READ inactiveConnectionPenColor WRITE setInactiveConnectionPenColor)
    Q_PROPERTY(Qt::PenStyle inactiveConnectionPenStyle READ inactiveConnectionPenStyle WRITE setInactiveConnectionPenStyle)
    Q_PROPERTY(Qt::PenCapStyle inactiveConnectionPenCapStyle READ inactiveConnectionPenCapStyle WRITE setInactiveConnectionPenCapStyle)
    Q_PROPERTY(Qt::PenJoinStyle inactiveConnectionPenJoinStyle READ inactiveConnectionPenJoinStyle WRITE setInactiveConnectionPenJoinStyle)
    Q_PROPERTY(QBrush inactiveConnectionPenBrush READ inactiveConnectionPenBrush WRITE setInactiveConnectionPenBrush)
    Q_PROPERTY(PointerConnection activePointerConnector READ activePointerConnector WRITE setActivePointerConnector)
    Q_PROPERTY(PointerConnection inactivePointerConnector READ inactivePointerConnector WRITE setInactivePointerConnector)
    Q_PROPERTY(PointerShape activePointerShape READ activePointerShape WRITE setActivePointerShape)
    Q_PROPERTY(PointerShape inactivePointerShape READ inactivePointerShape WRITE setInactivePointerShape)
    Q_PROPERTY(PointerLocking activePointerLocking READ activePointerLocking WRITE setActivePointerLocking)
    Q_PROPERTY(PointerLocking inactivePointerLocking READ inactivePointerLocking WRITE setInactivePointerLocking)
    Q_PROPERTY(PointerMovement activePointerMovement READ activePointerMovement WRITE setActivePointerMovement)
    Q_PROPERTY(PointerMovement inactivePointerMovement READ inactivePointerMovement WRITE setInactivePointerMovement)
    Q_PROPERTY(QSize activePointerSize READ activePointerSize WRITE setActivePointerSize)
    Q_PROPERTY(QSize inactivePointerSize READ inactivePointerSize WRITE setInactivePointerSize)
    Q_PROPERTY(int activePointerPenWidth READ activePointerPenWidth WRITE setActivePointerPenWidth)
    Q_PROPERTY(QColor activePointerPenColor READ activePointerPenColor WRITE setActivePointerPenColor)
    Q_PROPERTY(Qt::PenStyle activePointerPenStyle READ activePointerPenStyle WRITE setActivePointerPenStyle)
    Q_PROPERTY(Qt::PenCapStyle activePointerPenCapStyle READ activePointerPenCapStyle WRITE setActivePointerPenCapStyle)
    Q_PROPERTY(Qt::PenJoinStyle activePointerPenJoinStyle READ activePointerPenJoinStyle WRITE setActivePointerPenJoinStyle)
    Q_PROPERTY(QBrush activePointerPenBrush READ activePointerPenBrush WRITE setActivePointerPenBrush)
    Q_PROPERTY(QPixmap activePointerPenPixmap READ activePointerPenPixmap WRITE setActivePointerPenPixmap)
    Q_PROPERTY(int inactivePointerPenWidth READ inactivePointerPenWidth WRITE setInactivePointerPenWidth)
    Q_PROPERTY(QColor inactivePointerPenColor READ inactivePointerPenColor WRITE setInactivePointerPenColor)
    Q_PROPERTY(Qt::PenStyle inactivePointerPenStyle READ inactivePointerPenStyle WRITE setInactivePointerPenStyle)
    Q_PROPERTY(Qt::PenCapStyle inactivePointerPenCapStyle READ inactivePointerPenCapStyle WRITE setInactivePointerPenCapStyle)
    Q_PROPERTY(Qt::PenJoinStyle inactivePointerPenJoinStyle READ inactivePointerPenJoinStyle WRITE setInactivePointerPenJoinStyle)
    Q_PROPERTY(QBrush inactivePointerPenBrush READ inactivePointerPenBrush WRITE setInactivePointerPenBrush)
    Q_PROPERTY(QPixmap inactivePointerPenPixmap READ inactivePointerPenPixmap WRITE setInactivePointerPenPixmap)

public:
    explicit LineGraph(QWidget* parent = nullptr);
    ~LineGraph() override;

    QSize sizeHint() const override { return QSize(150, 40); }

    int createNodes(QWidget* parent);
    bool deleteNodes(int index);
    Nodes* nodes(int index) const;
    Nodes* nodesFrom(int identification) const;
    Node* nodeFrom(int identification) const;
    Node* nodeFrom(int seriesIdentification, int nodeIdentification) const;
    QVector<Nodes*>& nodesVector() { return m_series; }
    void setNodes(Nodes& nodes, int index);
    int nodesCurrentIndex() const { return m_currentIndex; }
    void setNodesCurrentIndex(int index);

    const ConnectionInfo& defaultActiveConnectionInfo() const { return m_activeConnection; }
    void setDefaultActiveConnectionInfo(const ConnectionInfo& i) { if (i != m_activeConnection) m_activeConnection = i; }
    const ConnectionInfo& defaultInactiveConnectionInfo() const { return m_inactiveConnection; }
    void setDefaultInactiveConnectionInfo(const ConnectionInfo& i) { if (i != m_inactiveConnection) m_inactiveConnection = i; }
    const PointerInfo& defaultActivePointerInfo() const { return m_activePointer; }
    void setDefaultActivePointerInfo(const PointerInfo& i) { if (i != m_activePointer) m_activePointer = i; }
    const PointerInfo& defaultInactivePointerInfo() const { return m_inactivePointer; }
    void setDefaultInactivePointerInfo(const PointerInfo& i) { if (i != m_inactivePointer) m_inactivePointer = i; }

    const QRect& boundingRect() const { return m_boundingRect; }
    void setBoundingRect(const QRect& rect) { m_boundingRect = rect; }

    double minimumValueX() const { return m_minX; }
    void setMinimumValueX(double v) { m_minX = v; }
    double maximumValueX() const { return m_maxX; }
    void setMaximumValueX(double v) { m_maxX = v; }
    double minimumValueY() const { return m_minY; }
    void setMinimumValueY(double v) { m_minY = v; }
    double maximumValueY() const { return m_maxY; }
    void setMaximumValueY(double v) { m_maxY = v; }
    int leftMargin() const { return m_leftMargin; }
    void setLeftMargin(int v) { m_leftMargin = v; }
    int topMargin() const { return m_topMargin; }
    void setTopMargin(int v) { m_topMargin = v; }
    int rightMargin() const { return m_rightMargin; }
    void setRightMargin(int v) { m_rightMargin = v; }
    int bottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(int v) { m_bottomMargin = v; }

#define OMBREL_CONNECTION_ACCESSORS(Name, name, info)                                                       \
    PointerConnection name##PointerConnection() const { return PointerConnection(info.pointerConnection()); } \
    void set##Name##PointerConnection(PointerConnection v) { info.setPointerConnection(::PointerConnection(v)); } \
    PointerSort name##PointerSort() const { return PointerSort(info.pointerSort()); }                      \
    void set##Name##PointerSort(PointerSort v) { info.setPointerSort(::PointerSort(v)); }                  \
    int name##ConnectionPenWidth() const { return info.connectionPen().width(); }                         \
    void set##Name##ConnectionPenWidth(int v) { info.connectionPen().setWidth(v); }                       \
    QColor name##ConnectionPenColor() const { return info.connectionPen().color(); }                      \
    void set##Name##ConnectionPenColor(const QColor& v) { info.connectionPen().setColor(v); }             \
    Qt::PenStyle name##ConnectionPenStyle() const { return info.connectionPen().style(); }                \
    void set##Name##ConnectionPenStyle(Qt::PenStyle v) { info.connectionPen().setStyle(v); }              \
    Qt::PenCapStyle name##ConnectionPenCapStyle() const { return info.connectionPen().capStyle(); }       \
    void set##Name##ConnectionPenCapStyle(Qt::PenCapStyle v) { info.connectionPen().setCapStyle(v); }     \
    Qt::PenJoinStyle name##ConnectionPenJoinStyle() const { return info.connectionPen().joinStyle(); }    \
    void set##Name##ConnectionPenJoinStyle(Qt::PenJoinStyle v) { info.connectionPen().setJoinStyle(v); }  \
    QBrush name##ConnectionPenBrush() const { return info.connectionPen().brush(); }                      \
    void set##Name##ConnectionPenBrush(const QBrush& v) { info.connectionPen().setBrush(v); }
    OMBREL_CONNECTION_ACCESSORS(Active, active, m_activeConnection)
    OMBREL_CONNECTION_ACCESSORS(Inactive, inactive, m_inactiveConnection)
#undef OMBREL_CONNECTION_ACCESSORS

#define OMBREL_POINTER_ACCESSORS(Name, name, info)                                                          \
    PointerConnection name##PointerConnector() const { return PointerConnection(info.pointerConnection()); } \
    void set##Name##PointerConnector(PointerConnection v) { info.setPointerConnection(::PointerConnection(v)); } \
    PointerShape name##PointerShape() const { return PointerShape(info.pointerShape()); }                  \
    void set##Name##PointerShape(PointerShape v) { info.setPointerShape(::PointerShape(v)); }              \
    PointerLocking name##PointerLocking() const { return PointerLocking(info.pointerLocking()); }          \
    void set##Name##PointerLocking(PointerLocking v) { info.setPointerLocking(::PointerLocking(v)); }       \
    PointerMovement name##PointerMovement() const { return PointerMovement(info.pointerMovement()); }      \
    void set##Name##PointerMovement(PointerMovement v) { info.setPointerMovement(::PointerMovement(v)); }   \
    QSize name##PointerSize() const { return info.pointerSize(); }                                         \
    void set##Name##PointerSize(const QSize& v) { info.setPointerSize(v); }                                \
    int name##PointerPenWidth() const { return info.pointerPen().width(); }                                \
    void set##Name##PointerPenWidth(int v) { info.pointerPen().setWidth(v); }                              \
    QColor name##PointerPenColor() const { return info.pointerPen().color(); }                             \
    void set##Name##PointerPenColor(const QColor& v) { info.pointerPen().setColor(v); }                    \
    Qt::PenStyle name##PointerPenStyle() const { return info.pointerPen().style(); }                       \
    void set##Name##PointerPenStyle(Qt::PenStyle v) { info.pointerPen().setStyle(v); }                     \
    Qt::PenCapStyle name##PointerPenCapStyle() const { return info.pointerPen().capStyle(); }              \
    void set##Name##PointerPenCapStyle(Qt::PenCapStyle v) { info.pointerPen().setCapStyle(v); }            \
    Qt::PenJoinStyle name##PointerPenJoinStyle() const { return info.pointerPen().joinStyle(); }           \
    void set##Name##PointerPenJoinStyle(Qt::PenJoinStyle v) { info.pointerPen().setJoinStyle(v); }         \
    QBrush name##PointerPenBrush() const { return info.pointerPen().brush(); }                             \
    void set##Name##PointerPenBrush(const QBrush& v) { info.pointerPen().setBrush(v); }                    \
    QPixmap name##PointerPenPixmap() const                                                                  \
    {                                                                                                       \
        return info.pointerPen().pixmap() ? *info.pointerPen().pixmap() : QPixmap();                        \
    }                                                                                                       \
    void set##Name##PointerPenPixmap(const QPixmap& v) { info.pointerPen().setPixmap(v); }
    OMBREL_POINTER_ACCESSORS(Active, active, m_activePointer)
    OMBREL_POINTER_ACCESSORS(Inactive, inactive, m_inactivePointer)
#undef OMBREL_POINTER_ACCESSORS

    bool event(QEvent* e) override;
    void mouseCursor(QEvent* e);
    Node* searchNodeBy(QEvent* e) const;
    void setCursorBy(Node* node);
    void showToolTip(const Node* node);
    void hideToolTip();

public slots:
    void nodesCurrentIndexChanged(int index);
    void pointChanged(Nodes& nodes, Node& node);

signals:
    void nodesChanged(int index);
    void pointChanged(int nodesIndex, int nodeIndex);

private:
    Nodes* currentNodes() const { return nodes(m_currentIndex); }
    void giveMouseSeries();

    QVector<Nodes*> m_series;
    int m_currentIndex = -1;
    ConnectionInfo m_activeConnection;
    ConnectionInfo m_inactiveConnection;
    PointerInfo m_activePointer;
    PointerInfo m_inactivePointer;
    double m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
    QRect m_boundingRect;
    int m_leftMargin = 0, m_topMargin = 0, m_rightMargin = 0, m_bottomMargin = 0;
};

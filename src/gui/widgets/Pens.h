// Pens that carry their own fill brush, and the style records of graph
// pointers and connections built on them.
#pragma once

#include "CustomWidgetsCommon.h"

#include <QBrush>
#include <QPen>
#include <QPixmap>
#include <QSize>

#include <memory>

// A pen whose QPen part strokes lines and outlines and whose own fill brush
// fills areas. Only width, colour and the three styles of the QPen part take
// part in copying and comparing.
class SimplePen : public QPen
{
public:
    SimplePen();
    explicit SimplePen(const QPen& pen);
    SimplePen(const SimplePen& other);
    virtual ~SimplePen();

    virtual SimplePen& operator=(const SimplePen& other);
    virtual bool operator==(const SimplePen& other) const;
    virtual bool operator!=(const SimplePen& other) const;

    int width() const { return QPen::width(); }
    QColor color() const { return QPen::color(); }
    Qt::PenStyle style() const { return QPen::style(); }
    Qt::PenCapStyle capStyle() const { return QPen::capStyle(); }
    Qt::PenJoinStyle joinStyle() const { return QPen::joinStyle(); }
    // The fill brush (not the QPen part's own brush).
    const QBrush& brush() const { return m_brush; }

    void setWidth(int width) { QPen::setWidth(width); }
    void setColor(const QColor& color) { QPen::setColor(color); }
    void setStyle(Qt::PenStyle style) { QPen::setStyle(style); }
    void setCapStyle(Qt::PenCapStyle style) { QPen::setCapStyle(style); }
    void setJoinStyle(Qt::PenJoinStyle style) { QPen::setJoinStyle(style); }
    void setBrush(const QBrush& brush) { m_brush = brush; }

    // The QPen part alone.
    const QPen& qpen() const { return *this; }

protected:
    bool equalsSimple(const SimplePen& other) const;

private:
    QBrush m_brush;
};

// Holds an optional image copy of its own; two pens holding images are the
// same only when they are the same pen.
class ImagePenHolder
{
public:
    ImagePenHolder() = default;
    ImagePenHolder(const ImagePenHolder& other) { copyFrom(other); }
    ImagePenHolder& operator=(const ImagePenHolder& other)
    {
        if (this != &other) copyFrom(other);
        return *this;
    }
    const QPixmap* get() const { return m_pixmap.get(); }
    void set(const QPixmap* pixmap)
    {
        if (pixmap == m_pixmap.get()) return;
        m_pixmap = pixmap ? std::make_unique<QPixmap>(*pixmap) : nullptr;
    }
    void copyFrom(const ImagePenHolder& other)
    {
        m_pixmap = other.m_pixmap ? std::make_unique<QPixmap>(*other.m_pixmap) : nullptr;
    }

private:
    std::unique_ptr<QPixmap> m_pixmap;
};

// The pen of node pointers; with an image, a pointer is drawn as that image.
class PointerPen : public SimplePen
{
public:
    PointerPen() = default;
    explicit PointerPen(const QPen& pen) : SimplePen(pen) {}
    PointerPen(const PointerPen& other);

    using SimplePen::operator=;
    using SimplePen::operator==;
    using SimplePen::operator!=;
    PointerPen& operator=(const PointerPen& other);
    bool operator==(const PointerPen& other) const;
    bool operator!=(const PointerPen& other) const { return !(*this == other); }

    const QPixmap* pixmap() const { return m_image.get(); }
    void setPixmap(const QPixmap* pixmap) { m_image.set(pixmap); }
    void setPixmap(const QPixmap& pixmap) { m_image.set(&pixmap); }

private:
    ImagePenHolder m_image;
};

// The pen of the lines between nodes; its fill brush fills under a series.
class ConnectionPen : public SimplePen
{
public:
    ConnectionPen() = default;
    explicit ConnectionPen(const QPen& pen) : SimplePen(pen) {}
    ConnectionPen(const ConnectionPen& other) = default;

    using SimplePen::operator=;
    using SimplePen::operator==;
    using SimplePen::operator!=;
    ConnectionPen& operator=(const ConnectionPen& other)
    {
        SimplePen::operator=(other);
        return *this;
    }
    bool operator==(const ConnectionPen& other) const { return equalsSimple(other); }
    bool operator!=(const ConnectionPen& other) const { return !equalsSimple(other); }
};

// How a node pointer looks and may move.
class PointerInfo
{
public:
    PointerInfo() = default;
    PointerInfo(const PointerInfo& other);
    virtual ~PointerInfo() = default;
    PointerInfo& operator=(const PointerInfo& other);
    bool operator==(const PointerInfo& other) const;
    bool operator!=(const PointerInfo& other) const { return !(*this == other); }

    PointerConnection pointerConnection() const { return m_connection; }
    PointerShape pointerShape() const { return m_shape; }
    PointerLocking pointerLocking() const { return m_locking; }
    PointerMovement pointerMovement() const { return m_movement; }
    const PointerPen& pointerPen() const { return m_pen; }
    PointerPen& pointerPen() { return m_pen; }
    const QSize& pointerSize() const { return m_size; }

    void setPointerConnection(PointerConnection c) { if (c != m_connection) m_connection = c; }
    void setPointerShape(PointerShape s) { if (s != m_shape) m_shape = s; }
    void setPointerLocking(PointerLocking l) { if (l != m_locking) m_locking = l; }
    void setPointerMovement(PointerMovement m) { if (m != m_movement) m_movement = m; }
    void setPointerPen(const PointerPen& pen) { if (m_pen != pen) m_pen = pen; }
    void setPointerSize(const QSize& size) { if (size != m_size) m_size = size; }

private:
    PointerConnection m_connection = POINTER_CONNECTION_NOTHING;
    PointerShape m_shape = POINTER_SHAPE_CIRCLE;
    PointerLocking m_locking = POINTER_LOCKING_FREE;
    PointerMovement m_movement = POINTER_MOVEMENT_FREE;
    PointerPen m_pen;
    QSize m_size{-1, -1};
};

// How consecutive nodes of a series are joined.
class ConnectionInfo
{
public:
    ConnectionInfo() = default;
    ConnectionInfo(const ConnectionInfo& other);
    virtual ~ConnectionInfo() = default;
    ConnectionInfo& operator=(const ConnectionInfo& other);
    bool operator==(const ConnectionInfo& other) const;
    bool operator!=(const ConnectionInfo& other) const { return !(*this == other); }

    PointerConnection pointerConnection() const { return m_connection; }
    PointerSort pointerSort() const { return m_sort; }
    const ConnectionPen& connectionPen() const { return m_pen; }
    ConnectionPen& connectionPen() { return m_pen; }

    void setPointerConnection(PointerConnection c) { if (c != m_connection) m_connection = c; }
    void setPointerSort(PointerSort s) { if (s != m_sort) m_sort = s; }
    void setConnectionPen(const ConnectionPen& pen) { if (m_pen != pen) m_pen = pen; }

private:
    PointerConnection m_connection = POINTER_CONNECTION_LINE;
    PointerSort m_sort = POINTER_SORT_NOTHING;
    ConnectionPen m_pen;
};

#include "Pens.h"

SimplePen::SimplePen() = default;
SimplePen::SimplePen(const QPen& pen) : QPen(pen) {}
SimplePen::SimplePen(const SimplePen& other) : QPen(other), m_brush(other.m_brush) {}
SimplePen::~SimplePen() = default;

SimplePen& SimplePen::operator=(const SimplePen& other)
{
    // Only the five attributes that make up a pen here; the QPen part's own
    // brush, dash pattern, miter limit and cosmetic flag stay as they are.
    QPen::setWidth(other.QPen::width());
    QPen::setColor(other.QPen::color());
    QPen::setStyle(other.QPen::style());
    QPen::setCapStyle(other.QPen::capStyle());
    QPen::setJoinStyle(other.QPen::joinStyle());
    m_brush = other.m_brush;
    return *this;
}

bool SimplePen::equalsSimple(const SimplePen& other) const
{
    return QPen::width() == other.QPen::width() && QPen::color() == other.QPen::color()
        && QPen::style() == other.QPen::style() && QPen::capStyle() == other.QPen::capStyle()
        && QPen::joinStyle() == other.QPen::joinStyle() && m_brush == other.m_brush;
}

bool SimplePen::operator==(const SimplePen& other) const { return equalsSimple(other); }
bool SimplePen::operator!=(const SimplePen& other) const { return !(*this == other); }

PointerPen::PointerPen(const PointerPen& other) : SimplePen(other), m_image(other.m_image) {}

PointerPen& PointerPen::operator=(const PointerPen& other)
{
    if (this == &other) return *this;
    SimplePen::operator=(other);
    m_image.copyFrom(other.m_image);
    return *this;
}

bool PointerPen::operator==(const PointerPen& other) const
{
    return equalsSimple(other) && m_image.get() == other.m_image.get();
}

PointerInfo::PointerInfo(const PointerInfo& other) { *this = other; }

PointerInfo& PointerInfo::operator=(const PointerInfo& other)
{
    if (this == &other) return *this;
    setPointerConnection(other.m_connection);
    setPointerShape(other.m_shape);
    setPointerLocking(other.m_locking);
    setPointerMovement(other.m_movement);
    setPointerPen(other.m_pen);
    setPointerSize(other.m_size);
    return *this;
}

bool PointerInfo::operator==(const PointerInfo& other) const
{
    return m_connection == other.m_connection && m_shape == other.m_shape && m_locking == other.m_locking
        && m_movement == other.m_movement && m_pen == other.m_pen && m_size == other.m_size;
}

ConnectionInfo::ConnectionInfo(const ConnectionInfo& other) { *this = other; }

ConnectionInfo& ConnectionInfo::operator=(const ConnectionInfo& other)
{
    if (this == &other) return *this;
    setPointerConnection(other.m_connection);
    setPointerSort(other.m_sort);
    setConnectionPen(other.m_pen);
    return *this;
}

bool ConnectionInfo::operator==(const ConnectionInfo& other) const
{
    return m_connection == other.m_connection && m_sort == other.m_sort && m_pen == other.m_pen;
}

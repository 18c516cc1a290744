#include "Keyboard.h"

#include "BalloonTip.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolTip>

#include <cmath>

// ---- KeyInfo ------------------------------------------------------------

KeyInfo& KeyInfo::operator=(const KeyInfo& other)
{
    if (this == &other) return *this;
    for (int i = 0; i < SlotCount; ++i)
        m_images[i] = other.m_images[i] ? std::make_unique<QPixmap>(*other.m_images[i]) : nullptr;
    return *this;
}

bool KeyInfo::operator==(const KeyInfo& other) const
{
    for (int i = 0; i < SlotCount; ++i)
        if (m_images[i].get() != other.m_images[i].get()) return false;
    return true;
}

// ---- Key ----------------------------------------------------------------

Key::Key(int note, QWidget* parentWidget) : QObject(parentWidget), m_parentWidget(parentWidget), m_note(note) {}

Key::Key(const Key& other, QObject* owner) : QObject(owner) { *this = other; }

Key& Key::operator=(const Key& other)
{
    if (this == &other) return *this;
    m_parentWidget = other.m_parentWidget;
    m_note = other.m_note;
    setVisible(other.m_visible);
    setEnabled(other.m_enabled);
    setEmpty(other.m_empty);
    setSelected(other.m_selected);
    setHovered(other.m_hovered);
    setPressed(other.m_pressed);
    m_info = other.m_info;
    return *this;
}

bool Key::operator==(const Key& other) const
{
    return m_parentWidget == other.m_parentWidget && m_note == other.m_note && m_visible == other.m_visible
        && m_enabled == other.m_enabled && m_empty == other.m_empty && m_selected == other.m_selected
        && m_hovered == other.m_hovered && m_pressed == other.m_pressed && m_info == other.m_info
        && m_initialized == other.m_initialized;
}

void Key::parentUpdate()
{
    if (m_parentWidget) m_parentWidget->update();
}

bool Key::setFlag(bool& flag, bool value)
{
    if (flag == value) return false;
    flag = value;
    parentUpdate();
    return true;
}

void Key::setVisible(bool visible) { setFlag(m_visible, visible); }
void Key::setEnabled(bool enabled) { setFlag(m_enabled, enabled); }
void Key::setEmpty(bool empty) { setFlag(m_empty, empty); }
void Key::setSelected(bool selected) { setFlag(m_selected, selected); }
void Key::setHovered(bool hovered) { setFlag(m_hovered, hovered); }
void Key::setPressed(bool pressed) { setFlag(m_pressed, pressed); }

const QPixmap* Key::pixmap() const
{
    if (!m_enabled) return m_info.pixmapDisabled();
    if (m_pressed) {
        if (m_selected) return m_info.pixmapSelectionPress();
        return m_empty ? m_info.pixmapNormalPress() : m_info.pixmapWithDataPress();
    }
    if (!m_empty && m_selected) return m_info.pixmapWithDataSelection();
    if (m_hovered) {
        if (!m_empty) return m_info.pixmapWithDataHover();
        return m_selected ? m_info.pixmapSelectionHover() : m_info.pixmapNormalHover();
    }
    if (!m_empty) return m_info.pixmapWithData();
    return m_selected ? m_info.pixmapSelection() : m_info.pixmapNormal();
}

// ---- Keyboard: construction and plain operations -------------------------

Keyboard::Keyboard(QWidget* parent) : QFrame(parent)
{
    // Keys repaint the keyboard's parent (which repaints the keyboard with
    // it) and belong to it; a keyboard without a parent keeps them itself.
    qRegisterMetaType<Keyboard::NoteName>("Keyboard::NoteName");
    QWidget* owner = parent ? parent : this;
    m_keys.reserve(128);
    for (int note = 0; note < 128; ++note) m_keys.append(new Key(note, owner));
    m_initialized = true;
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, true);
}

Keyboard::~Keyboard()
{
    m_keys.clear();
    setMouseTracking(false);
    setAttribute(Qt::WA_Hover, false);
}

Key* Keyboard::key(int note) const
{
    return note >= 0 && note <= 127 && note < m_keys.size() ? m_keys.at(note) : nullptr;
}

void Keyboard::setKeyVector(const QVector<Key*>& keys)
{
    const QVector<Key*> old = m_keys;
    m_keys.clear();
    for (Key* k : old) delete k;
    for (Key* k : keys)
        if (k) m_keys.append(k);
}

bool Keyboard::emptyNote(int note) const
{
    const Key* k = note > 127 ? nullptr : key(note);
    return k ? k->isEmpty() : true;
}

bool Keyboard::isWhiteKey(int note)
{
    if (note < 0) return false;
    switch (note % 12) {
    case 0: case 2: case 4: case 5: case 7: case 9: case 11: return true;
    default: return false;
    }
}

bool Keyboard::isBlackKey(int note) { return !isWhiteKey(note); }

// ---- Geometry -----------------------------------------------------------

namespace {

// White notes among the notes 0 .. n - 1 (n >= 0), counted without a loop.
int whitesBelow(int n)
{
    static const int inOctave[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
    if (n <= 0) return 0;
    return 7 * (n / 12) + inOctave[n % 12];
}

} // namespace

int Keyboard::whiteCountInRange() const
{
    if (m_keyCount <= 0 || m_startNote < 0) return 0;
    return whitesBelow(m_startNote + m_keyCount) - whitesBelow(m_startNote);
}

int Keyboard::whitePosition(int note) const
{
    if (note < m_startNote || note >= m_startNote + m_keyCount) return 0;
    return whitesBelow(note) - whitesBelow(m_startNote);
}

int Keyboard::blackMargin(int note) const
{
    switch (note % 12) {
    case 1: return m_blackCS;
    case 3: return m_blackEF;
    case 6: return m_blackFS;
    case 8: return m_blackAF;
    case 10: return m_blackBF;
    default: return 0;
    }
}

QRect Keyboard::whiteKeyRectHorizontalKeyboard(int note) const
{
    const int N = whiteCountInRange();
    if (!isWhiteKey(note) || N <= 0) return QRect();
    const int k = whitePosition(note);
    const double U = (width() - 1) - m_leftMargin - m_rightMargin;
    const int x1 = int(k * U / N + m_leftMargin + 0.5);
    const int x2 = int((k + 1) * U / N + m_leftMargin + 0.5);
    return QRect(QPoint(x1, m_topMargin), QPoint(x2, height() - 1 - m_bottomMargin));
}

QRect Keyboard::whiteKeyRectVerticalKeyboard(int note) const
{
    const int N = whiteCountInRange();
    if (!isWhiteKey(note) || N <= 0) return QRect();
    const int k = whitePosition(note);
    const double V = (height() - 1) - 2 * m_rightMargin;
    const int y1 = int((N - 1 - k) * V / N + m_rightMargin + 0.5);
    const int y2 = int((N - k) * V / N + m_rightMargin + 0.5);
    return QRect(QPoint(m_topMargin, y1), QPoint(width() - 1 - m_bottomMargin, y2));
}

namespace {

bool hasImage(const Key* k)
{
    return k && k->pixmap() && !k->pixmap()->isNull();
}

} // namespace

QRect Keyboard::blackKeyRectHorizontalKeyboard(int note) const
{
    if (note < 0 || note > 127 || isWhiteKey(note)) return QRect();
    const Key* black = key(note);
    const Key* white = key(note + 1);
    if (!black || !black->isVisible() || !hasImage(black) || !hasImage(white)) return QRect();
    const QRect r = whiteKeyRectHorizontalKeyboard(note + 1);
    const QPixmap& pw = *white->pixmap();
    const QPixmap& pb = *black->pixmap();
    const double sx = double(r.right() + 1 - r.left()) / pw.width();
    const double sy = double(r.bottom() + 1 - r.top()) / pw.height();
    const int bw = int(pb.width() * sx), bh = int(pb.height() * sy);
    const int m = m_aroundKeyMargin, b = blackMargin(note);
    const int shift = bw > 2 * (std::abs(m) + std::abs(b)) ? b : 0;
    const int x1 = r.left() - bw / 2 + shift;
    return QRect(QPoint(x1, m_topMargin), QPoint(x1 + bw - 1, m_topMargin + bh - 1));
}

QRect Keyboard::blackKeyRectVerticalKeyboard(int note) const
{
    if (note < 0 || note > 127 || isWhiteKey(note)) return QRect();
    const Key* black = key(note);
    const Key* white = key(note + 1);
    if (!black || !black->isVisible() || !hasImage(black) || !hasImage(white)) return QRect();
    const QRect r = whiteKeyRectVerticalKeyboard(note + 1);
    const QPixmap& pw = *white->pixmap();
    const QPixmap& pb = *black->pixmap();
    const double sx = double(r.right() + 1 - r.left()) / pw.width();
    const double sy = double(r.bottom() + 1 - r.top()) / pw.height();
    const int bw = int(pb.width() * sx), bh = int(pb.height() * sy);
    const int m = m_aroundKeyMargin, b = blackMargin(note);
    const int shift = bh > 2 * (std::abs(m) + std::abs(b)) ? -b : 0;
    const int y1 = r.bottom() - bh / 2 + shift;
    return QRect(QPoint(m_topMargin, y1), QPoint(m_topMargin + bw - 1, y1 + bh - 1));
}

QRect Keyboard::keyRectHorizontalKeyboard(int note) const
{
    return isWhiteKey(note) ? whiteKeyRectHorizontalKeyboard(note) : blackKeyRectHorizontalKeyboard(note);
}

QRect Keyboard::keyRectVerticalKeyboard(int note) const
{
    return isWhiteKey(note) ? whiteKeyRectVerticalKeyboard(note) : blackKeyRectVerticalKeyboard(note);
}

// ---- Hit test and velocity ----------------------------------------------

namespace {

int roundHalfUp(double v) { return int(std::floor(v + 0.5)); }

int velocityAlong(int c, int nearEdge, int farEdge)
{
    const double ratio = std::min(double(c) / (farEdge + 1), 1.0);
    int v = roundHalfUp(std::max(1.0, ratio * 127));
    if (c == nearEdge) v = 1;
    if (c == farEdge) v = 127;
    return v;
}

bool positionOf(const QEvent* event, QPointF& pos)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        pos = static_cast<const QMouseEvent*>(event)->localPos();
        return true;
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
        pos = static_cast<const QHoverEvent*>(event)->posF();
        return true;
    default:
        return false;
    }
}

bool inside(const QRect& r, const QPoint& p)
{
    return r.left() <= p.x() && p.x() <= r.right() && r.top() <= p.y() && p.y() <= r.bottom();
}

} // namespace

int Keyboard::calcVelocityFromHorizontalKeyboard(const QRect& rect, const QPoint& point)
{
    return velocityAlong(point.y(), rect.top(), rect.bottom());
}

int Keyboard::calcVelocityFromVerticalKeyboard(const QRect& rect, const QPoint& point)
{
    return velocityAlong(point.x(), rect.left(), rect.right());
}

Keyboard::Hit Keyboard::hitAt(const QPoint& p, bool horizontal) const
{
    if (m_keyCount <= 0) return {NOTE_NAME_UNKNOWN, 0};
    const int first = m_startNote, last = m_startNote + m_keyCount - 1;
    for (int pass = 0; pass < 2; ++pass) {
        const bool blackPass = pass == 0;
        for (int n = first; n <= last; ++n) {
            if (isWhiteKey(n) == blackPass) continue;
            const QRect r = blackPass
                ? (horizontal ? blackKeyRectHorizontalKeyboard(n) : blackKeyRectVerticalKeyboard(n))
                : (horizontal ? whiteKeyRectHorizontalKeyboard(n) : whiteKeyRectVerticalKeyboard(n));
            if (r.isNull() || !inside(r, p)) continue;
            return {n, horizontal ? calcVelocityFromHorizontalKeyboard(r, p) : calcVelocityFromVerticalKeyboard(r, p)};
        }
    }
    return {NOTE_NAME_UNKNOWN, 0};
}

Keyboard::Hit Keyboard::searchPointFromHorizontalKeyboard(QEvent* event) const
{
    QPointF pos;
    if (!event || !positionOf(event, pos)) return {NOTE_NAME_UNKNOWN, 0};
    return hitAt(QPoint(roundHalfUp(pos.x()), roundHalfUp(pos.y())), true);
}

Keyboard::Hit Keyboard::searchPointFromVerticalKeyboard(QEvent* event) const
{
    QPointF pos;
    if (!event || !positionOf(event, pos)) return {NOTE_NAME_UNKNOWN, 0};
    return hitAt(QPoint(roundHalfUp(pos.x()), roundHalfUp(pos.y())), false);
}

Keyboard::Hit Keyboard::searchPointMouseEvent(QEvent* event)
{
    Hit hit{NOTE_NAME_UNKNOWN, 0};
    if (m_placeType == PLACE_TYPE_HORIZONTAL) hit = searchPointFromHorizontalKeyboard(event);
    else if (m_placeType == PLACE_TYPE_VERTICAL) hit = searchPointFromVerticalKeyboard(event);
    m_pressVelocity = hit.velocity;
    return hit;
}

// ---- Painting -----------------------------------------------------------

bool Keyboard::drawable(int note) const
{
    const Key* k = key(note);
    return k && k->isVisible() && hasImage(k);
}

bool Keyboard::paintKeyboard()
{
    if (m_placeType == PLACE_TYPE_HORIZONTAL) paintHorizontalKeyboard();
    else if (m_placeType == PLACE_TYPE_VERTICAL) paintVerticalKeyboard();
    else return false;
    return true;
}

void Keyboard::paintHorizontalKeyboard()
{
    if (m_keyCount <= 0) return;
    QPainter painter(this);
    for (int i = m_startNote; i < m_startNote + m_keyCount; ++i) {
        if (!isWhiteKey(i) || i > 127 || !drawable(i)) continue;
        paintHorizontalKey(*key(i)->pixmap(), i, painter);
        if (i >= 2 && isBlackKey(i - 1) && drawable(i - 1)) paintHorizontalKey(*key(i - 1)->pixmap(), i - 1, painter);
    }
}

void Keyboard::paintVerticalKeyboard()
{
    if (m_keyCount <= 0) return;
    QPainter painter(this);
    for (int i = m_startNote; i < m_startNote + m_keyCount; ++i) {
        if (!isWhiteKey(i) || i > 127 || !drawable(i)) continue;
        paintVerticalKey(*key(i)->pixmap(), i, painter);
        if (i >= 2 && isBlackKey(i - 1) && drawable(i - 1)) paintVerticalKey(*key(i - 1)->pixmap(), i - 1, painter);
    }
}

void Keyboard::paintHorizontalKey(const QPixmap& image, int note, QPainter& painter) const
{
    const QRect r = isWhiteKey(note) ? whiteKeyRectHorizontalKeyboard(note) : blackKeyRectHorizontalKeyboard(note);
    const double x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const double w = x2 - x1 + 1, h = y2 - y1 + 1, pw = image.width(), ph = image.height();
    const double m = m_aroundKeyMargin;
    painter.drawPixmap(QRectF(x1 - m, y1 - m, w + 2 * m, h + 2 * m), image, QRectF(-m, -m, pw + 2 * m, ph + 2 * m));
    if (m == 0) return;
    painter.drawPixmap(QRectF(x2 + 1 + m, y1 - m, -m, h + m), image, QRectF(pw + m, -m, -m, ph + m));
    painter.drawPixmap(QRectF(x1, y1 - m, -m, h + m), image, QRectF(0, -m, -m, ph + m));
    painter.drawPixmap(QRectF(x1 - m, y2 + 1 + m, w + m, -m), image, QRectF(-m, ph + m, pw + m, -m));
    painter.drawPixmap(QRectF(x1, y1, w, -m), image, QRectF(0, 0, pw, -m));
}

void Keyboard::paintVerticalKey(const QPixmap& image, int note, QPainter& painter) const
{
    const QRect r = isWhiteKey(note) ? whiteKeyRectVerticalKeyboard(note) : blackKeyRectVerticalKeyboard(note);
    const double x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const double w = x2 - x1 + 1, h = y2 - y1 + 1, pw = image.width(), ph = image.height();
    const double m = m_aroundKeyMargin;
    painter.drawPixmap(QRectF(x1 - m, y1 - m, w + 2 * m, h + 2 * m), image, QRectF(-m, -m, pw + 2 * m, ph + 2 * m));
    if (m == 0) return;
    painter.drawPixmap(QRectF(x1 - m, y1, w + m, -m), image, QRectF(-m, 0, pw + m, -m));
    painter.drawPixmap(QRectF(x1 - m, y2 + 1 + m, w + m, -m), image, QRectF(-m, ph + m, pw + m, -m));
    painter.drawPixmap(QRectF(x2 + 1 + m, y1, -m, h), image, QRectF(pw + m, 0, -m, ph));
    painter.drawPixmap(QRectF(x1, y1, -m, h), image, QRectF(0, 0, -m, ph));
}

// ---- Tips ---------------------------------------------------------------

void Keyboard::showToolTip()
{
    if (m_hoverPoint == QPoint(-1, -1) || m_toolTip.isEmpty()) return;
    const QPoint position = mapToGlobal(m_hoverPoint) + QPoint(5, 5);
    if (BalloonTip::initialized()) {
        BalloonTip::show(position, m_toolTip, this);
        return;
    }
    QToolTip::setFont(font());
    const QRect area = QFontMetrics(font()).boundingRect(m_toolTip);
    QToolTip::showText(position, m_toolTip, this, area, 2000);
}

void Keyboard::hideToolTip()
{
    if (BalloonTip::initialized()) BalloonTip::hide();
    else QToolTip::hideText();
}

// ---- Events -------------------------------------------------------------

bool Keyboard::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Paint: {
        {
            QStyleOption option;
            option.initFrom(this);
            QPainter painter(this);
            style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
            drawFrame(&painter);
        }
        eventFilter(this, e);
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
        eventFilter(this, e);
        return false;
    default:
        // Polishing (and with it the style sheet's property settings), showing
        // and the like stay with the frame.
        return QFrame::event(e);
    }
}

bool Keyboard::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != this || !e) return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress: return mouseButtonPressEvent(watched, e);
    case QEvent::MouseButtonRelease: return mouseButtonReleaseEvent(watched, e);
    case QEvent::MouseMove:
    case QEvent::HoverMove: return hoverMoveAndMouseMoveEvent(watched, e);
    case QEvent::Paint: return paintKeyboard();
    case QEvent::HoverLeave: return hoverLeaveEvent(watched, e);
    default: return false;
    }
}

bool Keyboard::mouseButtonPressEvent(QObject*, QEvent* e)
{
    m_pressVelocity = 0;
    const Hit hit = searchPointMouseEvent(e);
    bool handled = false;
    const auto* mouse = e->type() == QEvent::MouseButtonPress ? static_cast<QMouseEvent*>(e) : nullptr;
    const Key* k = key(hit.note);
    if (hit.note >= 0 && hit.note <= 127 && mouse && mouse->button() == Qt::LeftButton && k && k->isVisible()
        && k->isEnabled() && m_pressNote == NOTE_NAME_UNKNOWN) {
        for (Key* each : m_keys) each->setPressed(each->noteName() == hit.note);
        m_pressNote = NoteName(hit.note);
        emit pressingChanged(m_pressNote, hit.velocity);
        handled = true;
    }
    m_necessaryHover = false;
    return handled;
}

bool Keyboard::mouseButtonReleaseEvent(QObject*, QEvent* e)
{
    bool handled = false;
    const auto* mouse = e->type() == QEvent::MouseButtonRelease ? static_cast<QMouseEvent*>(e) : nullptr;
    if (mouse && mouse->button() == Qt::LeftButton && m_pressNote != NOTE_NAME_UNKNOWN) {
        for (Key* each : m_keys) each->setPressed(false);
        const NoteName pressed = m_pressNote;
        m_pressNote = NOTE_NAME_UNKNOWN;
        emit pressingChanged(NOTE_NAME_UNKNOWN, m_pressVelocity);
        setSelectedNote(pressed);
        handled = true;
    }
    m_necessaryHover = true;
    return handled;
}

bool Keyboard::hoverMoveAndMouseMoveEvent(QObject*, QEvent* e)
{
    m_pressVelocity = 0;
    const Hit hit = searchPointMouseEvent(e);
    if (m_pressNote != NOTE_NAME_UNKNOWN || !m_necessaryHover) return false;
    const Key* k = key(hit.note);
    QPointF pos;
    if (hit.note >= 0 && hit.note <= 127 && k && k->isVisible() && positionOf(e, pos)) {
        m_hoverPoint = QPoint(roundHalfUp(pos.x()), roundHalfUp(pos.y()));
        showToolTip();
    } else {
        hideToolTip();
    }
    for (Key* each : m_keys) each->setHovered(each->noteName() == hit.note);
    m_hoverNote = NoteName(hit.note);
    emit hoveringChanged(m_hoverNote);
    return true;
}

bool Keyboard::hoverLeaveEvent(QObject*, QEvent*)
{
    for (Key* each : m_keys) each->setHovered(false);
    m_hoverNote = NOTE_NAME_UNKNOWN;
    emit hoveringChanged(NOTE_NAME_UNKNOWN);
    m_hoverPoint = QPoint(-1, -1);
    return true;
}

// ---- Operations from code -----------------------------------------------

void Keyboard::setSelectedNote(Keyboard::NoteName note)
{
    if (note == m_selectedNote) return;
    const Key* k = key(note);
    if (k && !k->isVisible()) return;
    for (Key* each : m_keys) each->setSelected(k && each->noteName() == note);
    m_selectedNote = note;
    emit selectionChanged(note);
}

void Keyboard::clearSelectedNote()
{
    if (m_selectedNote == NOTE_NAME_UNKNOWN) return;
    for (Key* each : m_keys) each->setSelected(false);
    m_selectedNote = NOTE_NAME_UNKNOWN;
    emit selectionChanged(NOTE_NAME_UNKNOWN);
}

void Keyboard::setHoverNote(Keyboard::NoteName note)
{
    for (Key* each : m_keys) each->setHovered(each->noteName() == note);
    m_hoverNote = note;
    emit hoveringChanged(note);
}

void Keyboard::clearHoverNote()
{
    if (m_hoverNote == NOTE_NAME_UNKNOWN) return;
    for (Key* each : m_keys) each->setHovered(false);
    m_hoverNote = NOTE_NAME_UNKNOWN;
    emit hoveringChanged(NOTE_NAME_UNKNOWN);
}

void Keyboard::setPressNote(Keyboard::NoteName note)
{
    for (Key* each : m_keys) each->setPressed(each->noteName() == note);
    m_pressNote = note;
    emit pressingChanged(note, m_pressVelocity);
}

void Keyboard::clearPressNote()
{
    if (m_pressNote == NOTE_NAME_UNKNOWN) return;
    for (Key* each : m_keys) each->setPressed(false);
    m_pressNote = NOTE_NAME_UNKNOWN;
    m_pressVelocity = 0;
    emit pressingChanged(NOTE_NAME_UNKNOWN, 0);
}

void Keyboard::setEmptyNote(Keyboard::NoteName note, bool empty)
{
    Key* k = key(note);
    if (k && k->isEmpty() != empty) k->setEmpty(empty);
}

void Keyboard::setEnabledAllKeys(bool enable)
{
    for (Key* each : m_keys) each->setEnabledDontUpdate(enable);
    update();
}

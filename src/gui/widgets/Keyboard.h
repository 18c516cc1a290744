// An on-screen piano keyboard of up to 128 keys turning the mouse into
// hover, press (with a velocity) and selection events.
#pragma once

#include <QFrame>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <memory>

class QEvent;
class QPainter;

// The eleven state images of one key, each unset or a private copy.
class KeyInfo
{
public:
    KeyInfo() = default;
    KeyInfo(const KeyInfo& other) { *this = other; }
    virtual ~KeyInfo() = default;
    KeyInfo& operator=(const KeyInfo& other);
    bool operator==(const KeyInfo& other) const;
    bool operator!=(const KeyInfo& other) const { return !(*this == other); }

    enum Slot {
        Normal, NormalHover, NormalPress, Selection, SelectionHover, SelectionPress,
        WithData, WithDataHover, WithDataPress, WithDataSelection, Disabled, SlotCount
    };
    const QPixmap* image(Slot slot) const { return m_images[slot].get(); }
    void setImage(Slot slot, const QPixmap& pixmap) { m_images[slot] = std::make_unique<QPixmap>(pixmap); }

#define OMBREL_KEY_IMAGE(name, Name, slot)                                             \
    const QPixmap* name() const { return image(slot); }                                \
    void set##Name(const QPixmap* pixmap) { if (pixmap) setImage(slot, *pixmap); }    \
    void set##Name(const QPixmap& pixmap) { setImage(slot, pixmap); }
    OMBREL_KEY_IMAGE(pixmapNormal, PixmapNormal, Normal)
    OMBREL_KEY_IMAGE(pixmapNormalHover, PixmapNormalHover, NormalHover)
    OMBREL_KEY_IMAGE(pixmapNormalPress, PixmapNormalPress, NormalPress)
    OMBREL_KEY_IMAGE(pixmapSelection, PixmapSelection, Selection)
    OMBREL_KEY_IMAGE(pixmapSelectionHover, PixmapSelectionHover, SelectionHover)
    OMBREL_KEY_IMAGE(pixmapSelectionPress, PixmapSelectionPress, SelectionPress)
    OMBREL_KEY_IMAGE(pixmapWithData, PixmapWithData, WithData)
    OMBREL_KEY_IMAGE(pixmapWithDataHover, PixmapWithDataHover, WithDataHover)
    OMBREL_KEY_IMAGE(pixmapWithDataPress, PixmapWithDataPress, WithDataPress)
    OMBREL_KEY_IMAGE(pixmapWithDataSelection, PixmapWithDataSelection, WithDataSelection)
    OMBREL_KEY_IMAGE(pixmapDisabled, PixmapDisabled, Disabled)
#undef OMBREL_KEY_IMAGE

private:
    std::unique_ptr<QPixmap> m_images[SlotCount];
};

// One key: its note, six state flags and its state images.
class Key : public QObject
{
    Q_OBJECT
public:
    Key(int note, QWidget* parentWidget);
    Key(const Key& other, QObject* owner);
    Key& operator=(const Key& other);
    bool operator==(const Key& other) const;
    bool operator!=(const Key& other) const { return !(*this == other); }

    int noteName() const { return m_note; }
    void setNoteName(int note) { m_note = note; }
    bool isVisible() const { return m_visible; }
    bool isEnabled() const { return m_enabled; }
    bool isEmpty() const { return m_empty; }
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    QWidget* parentWidget() const { return m_parentWidget; }
    void setParentWidget(QWidget* widget) { m_parentWidget = widget; }
    const KeyInfo& keyInfo() const { return m_info; }
    KeyInfo& keyInfo() { return m_info; }
    void setKeyInfo(const KeyInfo& info) { m_info = info; }
    bool initialized() const { return m_initialized; }
    void initialize() { m_initialized = true; }
    void parentUpdate();
    void setEnabledDontUpdate(bool enabled) { m_enabled = enabled; }

    // The image for the current flags (null when that slot is unset).
    const QPixmap* pixmap() const;

#define OMBREL_KEY_FORWARD(name, Name)                                                 \
    const QPixmap* name() const { return m_info.name(); }                              \
    void set##Name(const QPixmap* pixmap) { m_info.set##Name(pixmap); }                \
    void set##Name(const QPixmap& pixmap) { m_info.set##Name(pixmap); }
    OMBREL_KEY_FORWARD(pixmapNormal, PixmapNormal)
    OMBREL_KEY_FORWARD(pixmapNormalHover, PixmapNormalHover)
    OMBREL_KEY_FORWARD(pixmapNormalPress, PixmapNormalPress)
    OMBREL_KEY_FORWARD(pixmapSelection, PixmapSelection)
    OMBREL_KEY_FORWARD(pixmapSelectionHover, PixmapSelectionHover)
    OMBREL_KEY_FORWARD(pixmapSelectionPress, PixmapSelectionPress)
    OMBREL_KEY_FORWARD(pixmapWithData, PixmapWithData)
    OMBREL_KEY_FORWARD(pixmapWithDataHover, PixmapWithDataHover)
    OMBREL_KEY_FORWARD(pixmapWithDataPress, PixmapWithDataPress)
    OMBREL_KEY_FORWARD(pixmapWithDataSelection, PixmapWithDataSelection)
    OMBREL_KEY_FORWARD(pixmapDisabled, PixmapDisabled)
#undef OMBREL_KEY_FORWARD

public slots:
    void setVisible(bool visible);
    void setEnabled(bool enabled);
    void setEmpty(bool empty);
    void setSelected(bool selected);
    void setHovered(bool hovered);
    void setPressed(bool pressed);

private:
    bool setFlag(bool& flag, bool value);

    QWidget* m_parentWidget = nullptr;
    int m_note = 255;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_empty = true;
    bool m_selected = false;
    bool m_hovered = false;
    bool m_pressed = false;
    KeyInfo m_info;
    bool m_initialized = true;
};

class Keyboard : public QFrame
{
    Q_OBJECT
public:
    enum NoteName {
        NOTE_NAME_C__2 = 0,
        NOTE_NAME_CS_2 = 1,
        NOTE_NAME_D__2 = 2,
        NOTE_NAME_DS_2 = 3,
        NOTE_NAME_E__2 = 4,
        NOTE_NAME_F__2 = 5,
        NOTE_NAME_FS_2 = 6,
        NOTE_NAME_G__2 = 7,
        NOTE_NAME_GS_2 = 8,
        NOTE_NAME_A__2 = 9,
        NOTE_NAME_AS_2 = 10,
        NOTE_NAME_B__2 = 11,
        NOTE_NAME_C__1 = 12,
        NOTE_NAME_CS_1 = 13,
        NOTE_NAME_D__1 = 14,
        NOTE_NAME_DS_1 = 15,
        NOTE_NAME_E__1 = 16,
        NOTE_NAME_F__1 = 17,
        NOTE_NAME_FS_1 = 18,
        NOTE_NAME_G__1 = 19,
        NOTE_NAME_GS_1 = 20,
        NOTE_NAME_A__1 = 21,
        NOTE_NAME_AS_1 = 22,
        NOTE_NAME_B__1 = 23,
        NOTE_NAME_C_0 = 24,
        NOTE_NAME_CS0 = 25,
        NOTE_NAME_D_0 = 26,
        NOTE_NAME_DS0 = 27,
        NOTE_NAME_E_0 = 28,
        NOTE_NAME_F_0 = 29,
        NOTE_NAME_FS0 = 30,
        NOTE_NAME_G_0 = 31,
        NOTE_NAME_GS0 = 32,
        NOTE_NAME_A_0 = 33,
        NOTE_NAME_AS0 = 34,
        NOTE_NAME_B_0 = 35,
        NOTE_NAME_C_1 = 36,
        NOTE_NAME_CS1 = 37,
        NOTE_NAME_D_1 = 38,
        NOTE_NAME_DS1 = 39,
        NOTE_NAME_E_1 = 40,
        NOTE_NAME_F_1 = 41,
        NOTE_NAME_FS1 = 42,
        NOTE_NAME_G_1 = 43,
        NOTE_NAME_GS1 = 44,
        NOTE_NAME_A_1 = 45,
        NOTE_NAME_AS1 = 46,
        NOTE_NAME_B_1 = 47,
        NOTE_NAME_C_2 = 48,
        NOTE_NAME_CS2 = 49,
        NOTE_NAME_D_2 = 50,
        NOTE_NAME_DS2 = 51,
        NOTE_NAME_E_2 = 52,
        NOTE_NAME_F_2 = 53,
        NOTE_NAME_FS2 = 54,
        NOTE_NAME_G_2 = 55,
        NOTE_NAME_GS2 = 56,
        NOTE_NAME_A_2 = 57,
        NOTE_NAME_AS2 = 58,
        NOTE_NAME_B_2 = 59,
        NOTE_NAME_C_3 = 60,
        NOTE_NAME_CS3 = 61,
        NOTE_NAME_D_3 = 62,
        NOTE_NAME_DS3 = 63,
        NOTE_NAME_E_3 = 64,
        NOTE_NAME_F_3 = 65,
        NOTE_NAME_FS3 = 66,
        NOTE_NAME_G_3 = 67,
        NOTE_NAME_GS3 = 68,
        NOTE_NAME_A_3 = 69,
        NOTE_NAME_AS3 = 70,
        NOTE_NAME_B_3 = 71,
        NOTE_NAME_C_4 = 72,
        NOTE_NAME_CS4 = 73,
        NOTE_NAME_D_4 = 74,
        NOTE_NAME_DS4 = 75,
        NOTE_NAME_E_4 = 76,
        NOTE_NAME_F_4 = 77,
        NOTE_NAME_FS4 = 78,
        NOTE_NAME_G_4 = 79,
        NOTE_NAME_GS4 = 80,
        NOTE_NAME_A_4 = 81,
        NOTE_NAME_AS4 = 82,
        NOTE_NAME_B_4 = 83,
        NOTE_NAME_C_5 = 84,
        NOTE_NAME_CS5 = 85,
        NOTE_NAME_D_5 = 86,
        NOTE_NAME_DS5 = 87,
        NOTE_NAME_E_5 = 88,
        NOTE_NAME_F_5 = 89,
        NOTE_NAME_FS5 = 90,
        NOTE_NAME_G_5 = 91,
        NOTE_NAME_GS5 = 92,
        NOTE_NAME_A_5 = 93,
        NOTE_NAME_AS5 = 94,
        NOTE_NAME_B_5 = 95,
        NOTE_NAME_C_6 = 96,
        NOTE_NAME_CS6 = 97,
        NOTE_NAME_D_6 = 98,
        NOTE_NAME_DS6 = 99,
        NOTE_NAME_E_6 = 100,
        NOTE_NAME_F_6 = 101,
        NOTE_NAME_FS6 = 102,
        NOTE_NAME_G_6 = 103,
        NOTE_NAME_GS6 = 104,
        NOTE_NAME_A_6 = 105,
        NOTE_NAME_AS6 = 106,
        NOTE_NAME_B_6 = 107,
        NOTE_NAME_C_7 = 108,
        NOTE_NAME_CS7 = 109,
        NOTE_NAME_D_7 = 110,
        NOTE_NAME_DS7 = 111,
        NOTE_NAME_E_7 = 112,
        NOTE_NAME_F_7 = 113,
        NOTE_NAME_FS7 = 114,
        NOTE_NAME_G_7 = 115,
        NOTE_NAME_GS7 = 116,
        NOTE_NAME_A_7 = 117,
        NOTE_NAME_AS7 = 118,
        NOTE_NAME_B_7 = 119,
        NOTE_NAME_C_8 = 120,
        NOTE_NAME_CS8 = 121,
        NOTE_NAME_D_8 = 122,
        NOTE_NAME_DS8 = 123,
        NOTE_NAME_E_8 = 124,
        NOTE_NAME_F_8 = 125,
        NOTE_NAME_FS8 = 126,
        NOTE_NAME_G_8 = 127,
        NOTE_NAME_UNKNOWN = 255
    };
    Q_ENUM(NoteName)
    enum PlaceType { PLACE_TYPE_HORIZONTAL = 0, PLACE_TYPE_VERTICAL = 1, PLACE_TYPE_UNKNOWN = 128 };
    Q_ENUM(PlaceType)

    Q_PROPERTY(PlaceType placeType READ placeType WRITE setPlaceType)
    Q_PROPERTY(NoteName startNote READ startNote WRITE setStartNote)
    Q_PROPERTY(int keyCount READ keyCount WRITE setKeyCount)
    Q_PROPERTY(int topMargin READ topMargin WRITE setTopMargin)
    Q_PROPERTY(int leftMargin READ leftMargin WRITE setLeftMargin)
    Q_PROPERTY(int rightMargin READ rightMargin WRITE setRightMargin)
    Q_PROPERTY(int bottomMargin READ bottomMargin WRITE setBottomMargin)
    Q_PROPERTY(int aroundKeyMargin READ aroundKeyMargin WRITE setAroundKeyMargin)
    Q_PROPERTY(int blackKeyMarginCS READ blackKeyMarginCS WRITE setBlackKeyMarginCS)
    Q_PROPERTY(int blackKeyMarginEF READ blackKeyMarginEF WRITE setBlackKeyMarginEF)
    Q_PROPERTY(int blackKeyMarginFS READ blackKeyMarginFS WRITE setBlackKeyMarginFS)
    Q_PROPERTY(int blackKeyMarginAF READ blackKeyMarginAF WRITE setBlackKeyMarginAF)
    Q_PROPERTY(int blackKeyMarginBF READ blackKeyMarginBF WRITE setBlackKeyMarginBF)

public:
    explicit Keyboard(QWidget* parent = nullptr);
    ~Keyboard() override;

    PlaceType placeType() const { return m_placeType; }
    void setPlaceType(PlaceType v) { m_placeType = v; }
    NoteName startNote() const { return m_startNote; }
    void setStartNote(NoteName v) { m_startNote = v; }
    int keyCount() const { return m_keyCount; }
    void setKeyCount(int v) { m_keyCount = v; }
    int topMargin() const { return m_topMargin; }
    void setTopMargin(int v) { m_topMargin = v; }
    int leftMargin() const { return m_leftMargin; }
    void setLeftMargin(int v) { m_leftMargin = v; }
    int rightMargin() const { return m_rightMargin; }
    void setRightMargin(int v) { m_rightMargin = v; }
    int bottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(int v) { m_bottomMargin = v; }
    int aroundKeyMargin() const { return m_aroundKeyMargin; }
    void setAroundKeyMargin(int v) { m_aroundKeyMargin = v; }
    int blackKeyMarginCS() const { return m_blackCS; }
    void setBlackKeyMarginCS(int v) { m_blackCS = v; }
    int blackKeyMarginEF() const { return m_blackEF; }
    void setBlackKeyMarginEF(int v) { m_blackEF = v; }
    int blackKeyMarginFS() const { return m_blackFS; }
    void setBlackKeyMarginFS(int v) { m_blackFS = v; }
    int blackKeyMarginAF() const { return m_blackAF; }
    void setBlackKeyMarginAF(int v) { m_blackAF = v; }
    int blackKeyMarginBF() const { return m_blackBF; }
    void setBlackKeyMarginBF(int v) { m_blackBF = v; }

    Key* key(int note) const;
    const QVector<Key*>& keyVector() const { return m_keys; }
    void setKeyVector(const QVector<Key*>& keys);
    NoteName selectedNote() const { return m_selectedNote; }
    NoteName hoverNote() const { return m_hoverNote; }
    NoteName pressNote() const { return m_pressNote; }
    bool emptyNote(int note) const;
    static bool isWhiteKey(int note);
    static bool isBlackKey(int note);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& text) { if (text != m_toolTip) m_toolTip = text; }
    QPoint hoverPoint() const { return m_hoverPoint; }
    void setHoverPoint(const QPoint& point) { m_hoverPoint = point; }
    bool isNecessaryHover() const { return m_necessaryHover; }
    void setNecessaryHover(bool flag) { m_necessaryHover = flag; }
    bool initialized() const { return m_initialized; }
    // The velocity of the last hit test.
    int pressVelocity() const { return m_pressVelocity; }

    QRect whiteKeyRectHorizontalKeyboard(int note) const;
    QRect blackKeyRectHorizontalKeyboard(int note) const;
    QRect whiteKeyRectVerticalKeyboard(int note) const;
    QRect blackKeyRectVerticalKeyboard(int note) const;
    QRect keyRectHorizontalKeyboard(int note) const;
    QRect keyRectVerticalKeyboard(int note) const;

    // A hit: the note (255 for none) and its velocity (0 for none).
    struct Hit { int note; int velocity; };
    Hit searchPointFromHorizontalKeyboard(QEvent* event) const;
    Hit searchPointFromVerticalKeyboard(QEvent* event) const;
    Hit searchPointMouseEvent(QEvent* event);
    static int calcVelocityFromHorizontalKeyboard(const QRect& rect, const QPoint& point);
    static int calcVelocityFromVerticalKeyboard(const QRect& rect, const QPoint& point);

    bool paintKeyboard();
    void paintHorizontalKeyboard();
    void paintVerticalKeyboard();
    void paintHorizontalKey(const QPixmap& image, int note, QPainter& painter) const;
    void paintVerticalKey(const QPixmap& image, int note, QPainter& painter) const;

    void showToolTip();
    void hideToolTip();

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool mouseButtonPressEvent(QObject* watched, QEvent* e);
    bool mouseButtonReleaseEvent(QObject* watched, QEvent* e);
    bool hoverMoveAndMouseMoveEvent(QObject* watched, QEvent* e);
    bool hoverMoveEvent(QObject* watched, QEvent* e) { return hoverMoveAndMouseMoveEvent(watched, e); }
    bool mouseMovedEvent(QObject* watched, QEvent* e) { return hoverMoveAndMouseMoveEvent(watched, e); }
    bool hoverEnterEvent(QObject*, QEvent*) { return false; }
    bool hoverLeaveEvent(QObject* watched, QEvent* e);

public slots:
    void setEnabledAllKeys(bool enable);
    void clearSelectedNote();
    void setSelectedNote(Keyboard::NoteName note);
    void clearHoverNote();
    void setHoverNote(Keyboard::NoteName note);
    void clearPressNote();
    void setPressNote(Keyboard::NoteName note);
    void setEmptyNote(Keyboard::NoteName note, bool empty);

signals:
    void selectionChanged(Keyboard::NoteName note);
    void hoveringChanged(Keyboard::NoteName note);
    void pressingChanged(Keyboard::NoteName note, int velocity);

private:
    int whiteCountInRange() const;
    int whitePosition(int note) const;
    int blackMargin(int note) const;
    bool drawable(int note) const;
    Hit hitAt(const QPoint& point, bool horizontal) const;

    PlaceType m_placeType = PLACE_TYPE_UNKNOWN;
    NoteName m_startNote = NOTE_NAME_UNKNOWN;
    int m_keyCount = 0;
    int m_topMargin = 0, m_leftMargin = 0, m_rightMargin = 0, m_bottomMargin = 0;
    int m_aroundKeyMargin = 0;
    int m_blackCS = 0, m_blackEF = 0, m_blackFS = 0, m_blackAF = 0, m_blackBF = 0;
    QVector<Key*> m_keys;
    NoteName m_selectedNote = NOTE_NAME_UNKNOWN;
    NoteName m_hoverNote = NOTE_NAME_UNKNOWN;
    NoteName m_pressNote = NOTE_NAME_UNKNOWN;
    bool m_necessaryHover = true;
    QString m_toolTip;
    QPoint m_hoverPoint{-1, -1};
    int m_pressVelocity = 0;
    bool m_initialized = false;
};

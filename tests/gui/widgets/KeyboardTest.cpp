// The on-screen keyboard: geometry, hit tests, velocities, the press, hover
// and selection signals, and drawing with the around-key margin.
#include "gui/widgets/Keyboard.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QHoverEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QToolTip>

using namespace WidgetTest;

namespace {

QPixmap solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return QPixmap::fromImage(image);
}

// The wave map's keyboard: 751 pixels wide, no margins, all 128 notes.
struct WideKeyboard
{
    explicit WideKeyboard(bool images = false)
    {
        keyboard.resize(751, 100);
        keyboard.setPlaceType(Keyboard::PLACE_TYPE_HORIZONTAL);
        keyboard.setStartNote(Keyboard::NOTE_NAME_C__2);
        keyboard.setKeyCount(128);
        if (!images) return;
        for (int n = 0; n < 128; ++n) {
            Key* k = keyboard.key(n);
            const QPixmap p = Keyboard::isWhiteKey(n) ? solid(10, 100, Qt::white) : solid(6, 60, Qt::black);
            k->setPixmapNormal(p);
            k->setPixmapNormalHover(p);
            k->setPixmapNormalPress(p);
            k->setPixmapSelection(p);
            k->setPixmapSelectionHover(p);
            k->setPixmapSelectionPress(p);
            k->setPixmapDisabled(p);
        }
    }
    Keyboard::Hit hitAt(QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        return keyboard.searchPointMouseEvent(&e);
    }
    QWidget parent;
    Keyboard keyboard{&parent};
};

} // namespace

TEST(KeyboardTest, NoteNamesAndColours)
{
    EXPECT_EQ(Keyboard::NOTE_NAME_CS_2, 1);
    EXPECT_EQ(Keyboard::NOTE_NAME_C_0, 24);
    EXPECT_EQ(Keyboard::NOTE_NAME_CS0, 25);
    EXPECT_EQ(Keyboard::NOTE_NAME_C_3, 60);
    EXPECT_EQ(Keyboard::NOTE_NAME_G_8, 127);
    EXPECT_TRUE(Keyboard::isWhiteKey(60));
    EXPECT_TRUE(Keyboard::isBlackKey(61));
    EXPECT_TRUE(Keyboard::isBlackKey(-1));
    EXPECT_FALSE(Keyboard::isWhiteKey(-1));
    EXPECT_TRUE(Keyboard::isBlackKey(255));
    Keyboard keyboard;
    EXPECT_EQ(keyboard.keyVector().size(), 128);
    EXPECT_EQ(keyboard.key(60)->noteName(), 60);
    EXPECT_EQ(keyboard.key(128), nullptr);
    EXPECT_TRUE(keyboard.emptyNote(200));
}

TEST(KeyboardTest, WhiteKeysOfTheWideKeyboardShareTheirBoundaryColumns)
{
    WideKeyboard w;
    int whites = 0;
    for (int n = 0; n < 128; ++n) {
        if (!Keyboard::isWhiteKey(n)) continue;
        const QRect r = w.keyboard.whiteKeyRectHorizontalKeyboard(n);
        EXPECT_EQ(r.left(), 10 * whites) << n;
        EXPECT_EQ(r.width(), 11) << n;
        EXPECT_EQ(r.top(), 0);
        EXPECT_EQ(r.bottom(), 99);
        ++whites;
    }
    EXPECT_EQ(whites, 75);
    EXPECT_TRUE(w.keyboard.whiteKeyRectHorizontalKeyboard(61).isNull());
    // A point on the column shared by C (0) and D (2) hits the lower key.
    EXPECT_EQ(w.hitAt(QPoint(10, 50)).note, 0);
    EXPECT_EQ(w.hitAt(QPoint(11, 50)).note, 2);
    EXPECT_EQ(w.hitAt(QPoint(750, 50)).note, 127);
}

TEST(KeyboardTest, VelocityGrowsTowardsTheFrontOfTheKey)
{
    WideKeyboard w;
    struct Case { int y; int velocity; };
    for (const Case& c : {Case{50, 64}, Case{98, 124}, Case{99, 127}, Case{0, 1}, Case{1, 1}}) {
        const Keyboard::Hit hit = w.hitAt(QPoint(355, c.y));
        EXPECT_EQ(hit.note, 60) << c.y;
        EXPECT_EQ(hit.velocity, c.velocity) << c.y;
        EXPECT_EQ(w.keyboard.pressVelocity(), c.velocity);
    }
    EXPECT_EQ(w.hitAt(QPoint(355, 120)).note, 255);
    EXPECT_EQ(w.keyboard.pressVelocity(), 0);
    EXPECT_EQ(Keyboard::calcVelocityFromVerticalKeyboard(QRect(QPoint(0, 0), QPoint(99, 10)), QPoint(50, 5)), 64);
}

TEST(KeyboardTest, BlackKeysLieOverTheWhiteKeysAndMeasureTheirOwnVelocity)
{
    WideKeyboard w(true);
    // C sharp: centred on the left edge of D (x 10..20), its image scaled by
    // D's factors: 6 * 1.1 -> 6 columns, 60 rows.
    const QRect black = w.keyboard.blackKeyRectHorizontalKeyboard(1);
    EXPECT_EQ(black, QRect(QPoint(7, 0), QPoint(12, 59)));
    const Keyboard::Hit hit = w.hitAt(QPoint(10, 30));
    EXPECT_EQ(hit.note, 1);
    EXPECT_EQ(hit.velocity, 64); // 30 / 60 of the black key
    EXPECT_EQ(w.hitAt(QPoint(10, 80)).note, 0); // below the black key

    w.keyboard.setBlackKeyMarginCS(-2);
    EXPECT_EQ(w.keyboard.blackKeyRectHorizontalKeyboard(1).left(), 5);
    w.keyboard.key(1)->setVisible(false); // an invisible black key lets the white one be hit
    EXPECT_TRUE(w.keyboard.blackKeyRectHorizontalKeyboard(1).isNull());
    EXPECT_EQ(w.hitAt(QPoint(10, 30)).note, 0);
}

TEST(KeyboardTest, PressMoveOffAndReleaseSelectsThePressedKey)
{
    WideKeyboard w;
    Keyboard& k = w.keyboard;
    QSignalSpy pressing(&k, &Keyboard::pressingChanged);
    QSignalSpy selection(&k, &Keyboard::selectionChanged);
    QSignalSpy hovering(&k, &Keyboard::hoveringChanged);

    press(&k, QPointF(355, 50));
    ASSERT_EQ(pressing.count(), 1);
    EXPECT_EQ(pressing.at(0).at(0).value<Keyboard::NoteName>(), Keyboard::NOTE_NAME_C_3);
    EXPECT_EQ(pressing.at(0).at(1).toInt(), 64);
    EXPECT_TRUE(k.key(60)->isPressed());
    move(&k, QPointF(355, 120)); // off the keys: no hover while held
    EXPECT_EQ(hovering.count(), 0);
    release(&k, QPointF(355, 120));
    ASSERT_EQ(pressing.count(), 2);
    EXPECT_EQ(pressing.at(1).at(0).value<Keyboard::NoteName>(), Keyboard::NOTE_NAME_UNKNOWN);
    EXPECT_EQ(pressing.at(1).at(1).toInt(), 0); // the last movement was off the keys
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.at(0).at(0).value<Keyboard::NoteName>(), Keyboard::NOTE_NAME_C_3);
    EXPECT_EQ(k.selectedNote(), Keyboard::NOTE_NAME_C_3);
    EXPECT_FALSE(k.key(60)->isPressed());

    press(&k, QPointF(355, 98));
    move(&k, QPointF(356, 98)); // still on the key: the velocity follows
    release(&k, QPointF(356, 98));
    EXPECT_EQ(pressing.count(), 4);
    EXPECT_EQ(pressing.at(3).at(1).toInt(), 124);
    EXPECT_EQ(selection.count(), 1); // the same key again: no second selection
}

TEST(KeyboardTest, RefusedPressesStillSuspendHovering)
{
    struct Case { const char* name; Qt::MouseButton button; bool disable; bool hide; };
    const Case cases[] = {
        {"disabled key", Qt::LeftButton, true, false},
        {"invisible key", Qt::LeftButton, false, true},
        {"right button", Qt::RightButton, false, false},
    };
    for (const Case& c : cases) {
        WideKeyboard w;
        Keyboard& k = w.keyboard;
        if (c.disable) k.key(60)->setEnabled(false);
        if (c.hide) k.key(60)->setVisible(false);
        QSignalSpy pressing(&k, &Keyboard::pressingChanged);
        QSignalSpy hovering(&k, &Keyboard::hoveringChanged);
        press(&k, QPointF(355, 50), c.button);
        EXPECT_EQ(pressing.count(), 0) << c.name;
        EXPECT_FALSE(k.isNecessaryHover()) << c.name;
        move(&k, QPointF(365, 50));
        EXPECT_EQ(hovering.count(), 0) << c.name;
        release(&k, QPointF(365, 50), c.button);
        EXPECT_EQ(pressing.count(), 0) << c.name;
        move(&k, QPointF(365, 50)); // a hover move and a mouse move
        ASSERT_EQ(hovering.count(), 2) << c.name;
        EXPECT_EQ(hovering.at(1).at(0).value<Keyboard::NoteName>(), 62) << c.name;
    }
}

TEST(KeyboardTest, HoverFollowsThePointerAndEndsOnLeaving)
{
    WideKeyboard w;
    Keyboard& k = w.keyboard;
    k.key(60)->setEnabled(false); // a disabled key is still hovered
    QSignalSpy hovering(&k, &Keyboard::hoveringChanged);
    // Each movement arrives as a hover move and a mouse move; both announce.
    move(&k, QPointF(355, 50));
    EXPECT_EQ(hovering.count(), 2);
    move(&k, QPointF(356, 50)); // the same key: announced again
    ASSERT_EQ(hovering.count(), 4);
    EXPECT_EQ(hovering.at(3).at(0).value<Keyboard::NoteName>(), Keyboard::NOTE_NAME_C_3);
    EXPECT_TRUE(k.key(60)->isHovered());
    EXPECT_EQ(k.hoverPoint(), QPoint(356, 50));

    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(356, 50));
    QApplication::sendEvent(&k, &leave);
    ASSERT_EQ(hovering.count(), 5);
    EXPECT_EQ(hovering.at(4).at(0).value<Keyboard::NoteName>(), Keyboard::NOTE_NAME_UNKNOWN);
    EXPECT_EQ(k.hoverPoint(), QPoint(-1, -1));
    EXPECT_FALSE(k.key(60)->isHovered());
}

TEST(KeyboardTest, SelectionFromCode)
{
    Keyboard k;
    QSignalSpy selection(&k, &Keyboard::selectionChanged);
    k.clearSelectedNote(); // nothing selected: silent
    EXPECT_EQ(selection.count(), 0);
    k.key(40)->setVisible(false);
    k.setSelectedNote(Keyboard::NoteName(40));
    EXPECT_EQ(selection.count(), 0);
    k.setSelectedNote(Keyboard::NOTE_NAME_C_3);
    EXPECT_TRUE(k.key(60)->isSelected());
    k.setSelectedNote(Keyboard::NOTE_NAME_UNKNOWN);
    ASSERT_EQ(selection.count(), 2);
    EXPECT_EQ(selection.at(1).at(0).value<Keyboard::NoteName>(), Keyboard::NOTE_NAME_UNKNOWN);
    EXPECT_FALSE(k.key(60)->isSelected());

    k.setEmptyNote(Keyboard::NOTE_NAME_C_3, false);
    EXPECT_FALSE(k.emptyNote(60));
    k.setEnabledAllKeys(false);
    EXPECT_FALSE(k.key(0)->isEnabled());
    EXPECT_FALSE(k.key(127)->isEnabled());
}

TEST(KeyboardTest, UnknownPlacementOrNoKeysHitsNothing)
{
    WideKeyboard w;
    w.keyboard.setPlaceType(Keyboard::PLACE_TYPE_UNKNOWN);
    const Keyboard::Hit hit = w.hitAt(QPoint(355, 50));
    EXPECT_EQ(hit.note, 255);
    EXPECT_EQ(hit.velocity, 0);
    EXPECT_FALSE(w.keyboard.paintKeyboard());
    w.keyboard.setPlaceType(Keyboard::PLACE_TYPE_HORIZONTAL);
    w.keyboard.setKeyCount(0);
    EXPECT_EQ(w.hitAt(QPoint(355, 50)).note, 255);
}

TEST(KeyboardTest, StateImageFollowsTheFlags)
{
    Key key(60, nullptr);
    const KeyInfo::Slot allSlots[] = {KeyInfo::Normal, KeyInfo::NormalHover, KeyInfo::NormalPress, KeyInfo::Selection,
                                   KeyInfo::SelectionHover, KeyInfo::SelectionPress, KeyInfo::WithData,
                                   KeyInfo::WithDataHover, KeyInfo::WithDataPress, KeyInfo::WithDataSelection,
                                   KeyInfo::Disabled};
    for (KeyInfo::Slot s : allSlots) key.keyInfo().setImage(s, QPixmap(1, 1));
    struct Case { bool enabled, pressed, hovered, selected, empty; KeyInfo::Slot slot; };
    const Case cases[] = {
        {false, true, true, true, false, KeyInfo::Disabled},
        {true, true, true, true, true, KeyInfo::SelectionPress},
        {true, true, false, false, true, KeyInfo::NormalPress},
        {true, true, false, false, false, KeyInfo::WithDataPress},
        {true, false, true, false, true, KeyInfo::NormalHover},
        {true, false, true, true, true, KeyInfo::SelectionHover},
        {true, false, true, false, false, KeyInfo::WithDataHover},
        {true, false, true, true, false, KeyInfo::WithDataSelection},
        {true, false, false, false, true, KeyInfo::Normal},
        {true, false, false, true, true, KeyInfo::Selection},
        {true, false, false, false, false, KeyInfo::WithData},
        {true, false, false, true, false, KeyInfo::WithDataSelection},
    };
    for (const Case& c : cases) {
        key.setEnabled(c.enabled);
        key.setPressed(c.pressed);
        key.setHovered(c.hovered);
        key.setSelected(c.selected);
        key.setEmpty(c.empty);
        EXPECT_EQ(key.pixmap(), key.keyInfo().image(c.slot)) << int(&c - cases);
    }
    Key copy(key, nullptr); // images are copied, not shared
    EXPECT_NE(copy.pixmapNormal(), key.pixmapNormal());
    EXPECT_NE(copy, key);
}

TEST(KeyboardTest, AroundKeyMarginKeepsTheImageBorderOnePixelThick)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter(&image).fillRect(1, 1, 8, 8, Qt::blue);
    const QPixmap framed = QPixmap::fromImage(image);

    for (int margin : {0, -1}) {
        Keyboard k;
        k.resize(41, 41);
        k.setPlaceType(Keyboard::PLACE_TYPE_HORIZONTAL);
        k.setStartNote(Keyboard::NOTE_NAME_C__2);
        k.setKeyCount(1);
        k.setAroundKeyMargin(margin);
        k.key(0)->setPixmapNormal(framed);
        const QImage shot = k.grab().toImage();
        EXPECT_EQ(shot.pixelColor(0, 20), QColor(Qt::red)) << margin;
        EXPECT_EQ(shot.pixelColor(40, 20), QColor(Qt::red)) << margin;
        EXPECT_EQ(shot.pixelColor(20, 0), QColor(Qt::red)) << margin;
        EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::blue)) << margin;
        // Scaled as a whole the border grows with the key; drawn in parts it
        // stays one pixel.
        EXPECT_EQ(shot.pixelColor(1, 20), margin == 0 ? QColor(Qt::red) : QColor(Qt::blue)) << margin;
        EXPECT_EQ(shot.pixelColor(39, 20), margin == 0 ? QColor(Qt::red) : QColor(Qt::blue)) << margin;
        EXPECT_EQ(shot.pixelColor(20, 1), margin == 0 ? QColor(Qt::red) : QColor(Qt::blue)) << margin;
    }
}

TEST(KeyboardTest, HoveringAKeyShowsTheTipText)
{
    WideKeyboard w;
    w.parent.show();
    w.keyboard.setToolTip(QStringLiteral("C3"));
    move(&w.keyboard, QPointF(355, 50));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("C3"));
    QToolTip::hideText();
}

TEST(KeyboardTest, VerticalKeyboardRunsUpwardsWithVelocityToTheRight)
{
    Keyboard k;
    k.resize(100, 751);
    k.setPlaceType(Keyboard::PLACE_TYPE_VERTICAL);
    k.setStartNote(Keyboard::NOTE_NAME_C__2);
    k.setKeyCount(128);
    k.setLeftMargin(751); // plays no part in the vertical placement
    EXPECT_EQ(k.whiteKeyRectVerticalKeyboard(0), QRect(QPoint(0, 740), QPoint(99, 750)));
    EXPECT_EQ(k.whiteKeyRectVerticalKeyboard(127), QRect(QPoint(0, 0), QPoint(99, 10)));
    QMouseEvent e(QEvent::MouseMove, QPointF(50, 745), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    const Keyboard::Hit hit = k.searchPointMouseEvent(&e);
    EXPECT_EQ(hit.note, 0);
    EXPECT_EQ(hit.velocity, 64);
    k.setRightMargin(5); // the margin at both ends of the key column
    EXPECT_EQ(k.whiteKeyRectVerticalKeyboard(127).top(), 5);
    EXPECT_EQ(k.whiteKeyRectVerticalKeyboard(0).bottom(), 745);
}

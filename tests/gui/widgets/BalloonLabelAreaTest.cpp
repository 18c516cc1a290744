// The balloon tip, the numbered-picture label and the style-sheet area.
#include "gui/widgets/BalloonTip.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/StyleSheetArea.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

QString writeImage(const QTemporaryDir& dir, const QString& name, QColor color)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

class BalloonTipTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Leave no balloon set up for other tests.
        BalloonTip::initialSetup(QString(), QString(), QColor(), QApplication::font());
        BalloonTip::setVisible(false);
    }
};

} // namespace

TEST_F(BalloonTipTest, NothingShowsBeforeASuccessfulSetup)
{
    BalloonTip::initialSetup(QStringLiteral("/no/such/top.png"), QStringLiteral("/no/such/bottom.png"),
                             QColor(Qt::magenta), QApplication::font());
    EXPECT_FALSE(BalloonTip::initialized());
    QWidget owner;
    BalloonTip::show(QPoint(100, 100), QStringLiteral("tip"), &owner);
    EXPECT_EQ(TipLabel::instance()->widget(), nullptr);
    EXPECT_FALSE(BalloonTip::pixmapLabel()->isVisible());
}

// The tip is one window for the process: the widget it was shown for is not
// held past that widget's end (a later screen found a pointer to a widget
// long gone).
TEST_F(BalloonTipTest, TheWidgetATipWasShownForIsNotHeldPastItsEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    BalloonTip::initialSetup(writeImage(dir, QStringLiteral("top.png"), Qt::white),
                             writeImage(dir, QStringLiteral("bottom.png"), Qt::gray), QColor(Qt::magenta),
                             QApplication::font());
    ASSERT_TRUE(BalloonTip::initialized());
    {
        QWidget owner;
        BalloonTip::show(QPoint(100, 100), QStringLiteral("tip"), &owner);
        EXPECT_EQ(TipLabel::instance()->widget(), &owner);
    }
    EXPECT_EQ(TipLabel::instance()->widget(), nullptr);
    BalloonTip::hide();
}

TEST_F(BalloonTipTest, PlacementAgainstTheScreenEdges)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = writeImage(dir, QStringLiteral("top.png"), Qt::white);
    const QString bottom = writeImage(dir, QStringLiteral("bottom.png"), Qt::gray);
    BalloonTip::initialSetup(top, bottom, QColor(Qt::magenta), QApplication::font());
    ASSERT_TRUE(BalloonTip::initialized());
    EXPECT_EQ(BalloonTip::topImagePath(), top);

    const QRect s = QGuiApplication::primaryScreen()->availableGeometry();
    const QString text = QStringLiteral("Velocity");
    const QFontMetrics m(BalloonTip::font());
    const QRect tr = m.boundingRect(QRect(0, 0, 100, 20), Qt::TextWordWrap, text);
    const int wW = m.horizontalAdvance(QLatin1Char('W'));
    const int bw = tr.width() + 2 * wW, bh = tr.height() + 3 * m.height();

    struct Case { QPoint p; QPoint topLeft; int textTop; };
    const Case cases[] = {
        // 5 pixels below the screen's top: no room above, so below.
        {QPoint(s.center().x(), s.top() + 5), QPoint(s.center().x() - bw / 2, s.top() + bh + 4), 2 * m.height()},
        // Near the right edge: shifted left onto the edge; above the point.
        {QPoint(s.right() - 2, s.center().y()), QPoint(s.left() + s.width() - bw, s.center().y() - bh - 10), m.height()},
        // Near the left edge.
        {QPoint(s.left() + 1, s.center().y()), QPoint(s.left(), s.center().y() - bh - 10), m.height()},
    };
    QWidget owner;
    for (const Case& c : cases) {
        BalloonTip::show(c.p, text, &owner);
        const QRect g = BalloonTip::pixmapLabel()->geometry();
        EXPECT_EQ(g.topLeft(), c.topLeft) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(g.size(), QSize(bw, bh));
        EXPECT_EQ(BalloonTip::textLabel()->geometry().top(), c.textTop);
        EXPECT_EQ(TipLabel::instance()->widget(), &owner);
    }
    BalloonTip::hide();
    EXPECT_EQ(TipLabel::instance()->widget(), nullptr);
    EXPECT_FALSE(BalloonTip::pixmapLabel()->isVisible());
}

TEST_F(BalloonTipTest, KeysHideTheBalloonUnlessModifiersAreInvolved)
{
    QTemporaryDir dir;
    const QString top = writeImage(dir, QStringLiteral("t.png"), Qt::white);
    BalloonTip::initialSetup(top, top, QColor(Qt::magenta), QApplication::font());
    ASSERT_TRUE(BalloonTip::initialized());
    QWidget target;

    struct Case { int key; Qt::KeyboardModifiers modifiers; bool staysVisible; };
    const Case cases[] = {
        {Qt::Key_Shift, Qt::NoModifier, true},
        {Qt::Key_A, Qt::ControlModifier, true},
        {Qt::Key_A, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        BalloonTip::show(QPoint(300, 300), QStringLiteral("tip"), &target);
        ASSERT_TRUE(BalloonTip::pixmapLabel()->isVisible());
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(&target, &press);
        EXPECT_EQ(BalloonTip::pixmapLabel()->isVisible(), c.staysVisible) << c.key;
    }
}

TEST(LabelTest, IndexRangeFormatAndSignal)
{
    Label label;
    QSignalSpy spy(&label, &Label::indexChanged);
    label.setPixmapIndex(7);
    EXPECT_EQ(label.pixmapIndex(), 0);
    EXPECT_EQ(spy.count(), 0);

    label.setMinimumIndex(1); // bounded by the maximum 0: stays 0
    EXPECT_EQ(label.minimumIndex(), 0);

    QTemporaryDir dir;
    QImage image(6, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("icon01.png")), "PNG"));

    label.setMaximumIndex(10);
    label.setMinimumIndex(1);
    EXPECT_EQ(label.minimumIndex(), 1);
    label.setPixmapFormat(dir.filePath(QStringLiteral("icon%02d.png")));
    EXPECT_EQ(label.pixmapIndex(), 1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(label.pixmap().size(), QSize(6, 3));

    label.setPixmapIndex(5); // no file: an empty picture, still announced
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(label.pixmap().isNull());
}

TEST(LabelTest, OnlyOneIntegerConversionMakesAName)
{
    EXPECT_EQ(Label::fileNameFor(QStringLiteral("k%02d.png"), 3), QStringLiteral("k03.png"));
    EXPECT_EQ(Label::fileNameFor(QStringLiteral("100%%_%d"), 4), QStringLiteral("100%_4"));
    EXPECT_TRUE(Label::fileNameFor(QStringLiteral("k%s.png"), 3).isEmpty());
    EXPECT_TRUE(Label::fileNameFor(QStringLiteral("k%d%d.png"), 3).isEmpty());
    EXPECT_TRUE(Label::fileNameFor(QStringLiteral("plain.png"), 3).isEmpty());
}

TEST(StyleSheetAreaTest, ReadsTheFileUpToNulAndClearsOnMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("area.qss"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArrayLiteral("QFrame { color: red; }\0garbage"));
    file.close();

    StyleSheetArea area;
    area.setStyleSheetPath(path);
    EXPECT_EQ(area.styleSheet(), QStringLiteral("QFrame { color: red; }"));
    area.setStyleSheetPath(dir.filePath(QStringLiteral("missing.qss")));
    EXPECT_TRUE(area.styleSheet().isEmpty());
}

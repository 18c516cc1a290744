// The widget library's base pieces: numeric helpers, pens and style records.
#include "gui/widgets/Pens.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

using namespace CustomWidgetsCommon;

TEST(CustomWidgetsCommonTest, TiesAndCrossedLimits)
{
    EXPECT_EQ(minimum(3, 3), 3);
    EXPECT_EQ(maximum(3, 3), 3);
    EXPECT_EQ(minimum(maximum(5, 10), 2), 2); // crossed limits: the high one wins
    EXPECT_EQ(minimum(maximum(-4, 0), 127), 0);
    EXPECT_DOUBLE_EQ(minimum(1.5, 2.5), 1.5);
    EXPECT_DOUBLE_EQ(maximum(1.5, 2.5), 2.5);
    EXPECT_EQ(group(), QStringLiteral("Veltra Widgets"));
}

TEST(SimplePenTest, AssignmentCopiesOnlyTheFiveAttributesAndTheFillBrush)
{
    QPen dashed(Qt::red, 3, Qt::DashLine, Qt::RoundCap, Qt::BevelJoin);
    dashed.setDashPattern({1.0, 4.0});
    SimplePen source(dashed);
    source.setBrush(QBrush(Qt::blue));

    SimplePen target;
    target = source;
    EXPECT_EQ(target.width(), 3);
    EXPECT_EQ(target.color(), QColor(Qt::red));
    EXPECT_EQ(target.capStyle(), Qt::RoundCap);
    EXPECT_EQ(target.joinStyle(), Qt::BevelJoin);
    EXPECT_EQ(target.brush(), QBrush(Qt::blue));
    EXPECT_NE(target.qpen().dashPattern(), source.qpen().dashPattern());
    EXPECT_TRUE(target == source);

    SimplePen copy(source); // copy construction takes the whole pen
    EXPECT_EQ(copy.qpen().dashPattern(), source.qpen().dashPattern());

    target.setBrush(QBrush(Qt::green));
    EXPECT_TRUE(target != source);
    // Comparing through the base dispatches to the virtual equality.
    const SimplePen& base = target;
    EXPECT_FALSE(base == source);
}

TEST(PointerPenTest, ImagesCompareByIdentity)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::black);
    const QPixmap pixmap = QPixmap::fromImage(image);

    PointerPen a, b;
    EXPECT_TRUE(a == b); // no images: by the pen parts
    a.setPixmap(pixmap);
    b.setPixmap(pixmap);
    ASSERT_NE(a.pixmap(), nullptr);
    EXPECT_TRUE(a != b); // each holds its own copy
    EXPECT_TRUE(a == a);

    const QPixmap* held = a.pixmap();
    a.setPixmap(held); // the held image itself changes nothing
    EXPECT_EQ(a.pixmap(), held);

    PointerPen without;
    a = without; // copying a pen without an image removes the image
    EXPECT_EQ(a.pixmap(), nullptr);
    EXPECT_TRUE(a == without);

    b.setPixmap(static_cast<const QPixmap*>(nullptr));
    EXPECT_EQ(b.pixmap(), nullptr);

    PointerPen withImage;
    withImage.setPixmap(pixmap);
    PointerPen copied(withImage);
    ASSERT_NE(copied.pixmap(), nullptr);
    EXPECT_NE(copied.pixmap(), withImage.pixmap());
    EXPECT_EQ(copied.pixmap()->size(), QSize(4, 4));
}

TEST(StyleRecordTest, DefaultsAndCopies)
{
    const PointerInfo pointer;
    EXPECT_EQ(pointer.pointerConnection(), POINTER_CONNECTION_NOTHING);
    EXPECT_EQ(pointer.pointerShape(), POINTER_SHAPE_CIRCLE);
    EXPECT_EQ(pointer.pointerLocking(), POINTER_LOCKING_FREE);
    EXPECT_EQ(pointer.pointerMovement(), POINTER_MOVEMENT_FREE);
    EXPECT_EQ(pointer.pointerSize(), QSize(-1, -1));
    EXPECT_EQ(pointer.pointerPen().pixmap(), nullptr);

    const ConnectionInfo connection;
    EXPECT_EQ(connection.pointerConnection(), POINTER_CONNECTION_LINE);
    EXPECT_EQ(connection.pointerSort(), POINTER_SORT_NOTHING);

    PointerInfo changed;
    changed.setPointerShape(POINTER_SHAPE_RECTANGLE);
    changed.setPointerLocking(POINTER_LOCKING_TOP_RIGHT);
    changed.setPointerSize(QSize(8, 8));
    PointerPen pen{QPen(Qt::red)};
    changed.setPointerPen(pen);
    EXPECT_NE(changed, pointer);
    PointerInfo copy(changed);
    EXPECT_EQ(copy, changed);
    EXPECT_EQ(copy.pointerPen().color(), QColor(Qt::red));

    // A pointer pen with an image makes the copy differ: it holds its own.
    QPixmap pixmap(2, 2);
    pen.setPixmap(pixmap);
    changed.setPointerPen(pen);
    PointerInfo withImage(changed);
    EXPECT_NE(withImage, changed);

    ConnectionInfo sorted;
    sorted.setPointerSort(POINTER_SORT_X);
    ConnectionPen fill;
    fill.setBrush(QBrush(Qt::yellow));
    sorted.setConnectionPen(fill);
    ConnectionInfo other;
    EXPECT_NE(other, sorted);
    other = sorted;
    EXPECT_EQ(other, sorted);
    EXPECT_EQ(other.connectionPen().brush(), QBrush(Qt::yellow));
}

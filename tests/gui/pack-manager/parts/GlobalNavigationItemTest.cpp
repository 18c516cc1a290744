// The navigation entry's layout for each combination of right parts, and the
// smaller font of a text too wide for its button.

#include "gui/screens/pack-manager/parts/GlobalNavigationItem.h"

#include <QFrame>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

struct AreaCase {
    const char *what;
    bool rightButton;
    bool rightIcon;
    QRect text;
    QRect frame;
    bool frameShown;
    QPoint iconAt;
};

class NavigationArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(NavigationArea, RightPartsDecideTheTextWidth)
{
    const AreaCase c = GetParam();
    GlobalNavigationItem item;
    item.setVisibleRightButton(c.rightButton);
    item.setVisibleRightIcon(c.rightIcon);
    item.adjustArea();
    EXPECT_EQ(item.textButton()->geometry(), c.text) << c.what;
    EXPECT_EQ(item.buttonFrame()->geometry(), c.frame) << c.what;
    EXPECT_EQ(!item.buttonFrame()->isHidden(), c.frameShown) << c.what;
    EXPECT_EQ(item.rightIcon()->pos(), c.iconAt) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NavigationArea,
    ::testing::Values(
        AreaCase{"both shown", true, true, QRect(35, 0, 100, 40), QRect(135, 0, 47, 40), true, QPoint(23, 10)},
        AreaCase{"both hidden", false, false, QRect(35, 0, 147, 40), QRect(182, 40, 0, 0), false, QPoint(23, 10)},
        AreaCase{"icon only", false, true, QRect(35, 0, 122, 40), QRect(157, 0, 25, 40), true, QPoint(0, 10)},
        AreaCase{"button only", true, false, QRect(35, 0, 122, 40), QRect(157, 0, 25, 40), true, QPoint(23, 10)}));

TEST(GlobalNavigationItem, LongTextGetsTheSmallerFontOnce)
{
    GlobalNavigationItem item;
    item.setText(QStringLiteral("Arvena"));
    item.adjustArea();
    EXPECT_TRUE(item.textButton()->styleSheet().contains(QStringLiteral("font-size: 12pt")))
        << "a short text keeps the entry's own style";

    // Only the line after the first break is measured.
    item.setText(QStringLiteral("Arvena\n") + QString(60, QLatin1Char('W')));
    item.setVisibleRightButton(false); // a visibility change lays out again
    item.adjustArea();
    EXPECT_TRUE(item.textButton()->styleSheet().contains(QStringLiteral("font-size   : 11pt;")));
    EXPECT_TRUE(item.textButton()->styleSheet().startsWith(QStringLiteral("QPushButton {font-family : \"")));

    item.setVisibleRightButton(true);
    item.adjustArea();
    EXPECT_TRUE(item.textButton()->styleSheet().contains(QStringLiteral("font-size   : 9pt;")));
    // Fitting again undoes nothing.
    item.setText(QStringLiteral("Arvena"));
    item.setVisibleRightIcon(false);
    item.adjustArea();
    EXPECT_TRUE(item.textButton()->styleSheet().contains(QStringLiteral("font-size   : 9pt;")));
}

TEST(GlobalNavigationItem, MainButtonChecksTheWholeRow)
{
    GlobalNavigationItem item;
    item.setText(QStringLiteral("My Packs"));
    EXPECT_EQ(item.text(), QStringLiteral("My Packs"));
    item.button()->setChecked(true);
    EXPECT_TRUE(item.textButton()->isChecked());
    EXPECT_EQ(item.size(), QSize(182, 41));
}

} // namespace

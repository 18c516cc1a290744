// The value panels: binding shows without writing back, clicks and slider
// moves write once, the list rebuilds on a reset without writing, disabled
// forms for empty parameters, and the slider panel's focus rule.

#include "gui/screens/voice-editor/ParameterPanels.h"

#include "foundation/core/ParameterFacade.h"

#include "../widgets/WidgetTestSupport.h"
#include "RangeFacade.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using GuiTest::NamedFacade;
using GuiTest::RangeFacade;

namespace {

QStringList parameterPanelsEntries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

TEST(SliderPanel, BindingShowsTheValueAndWritesNothingBack)
{
    SliderPanel panel;
    RangeFacade facade("Volume", -64, 63, -22);
    panel.connectParameter(facade);
    EXPECT_EQ(facade.writes, 0);
    EXPECT_EQ(panel.slider()->minimum(), -64);
    EXPECT_EQ(panel.slider()->maximum(), 63);
    EXPECT_EQ(panel.slider()->value(), -22);
    EXPECT_EQ(panel.findChild<QLabel *>("value")->text(), "-22");
    EXPECT_TRUE(panel.isEnabled());
    EXPECT_FALSE(panel.isModified());
}

TEST(SliderPanel, SliderWritesAndFacadeMovesSlider)
{
    SliderPanel panel;
    RangeFacade facade("Volume", 0, 127, 100);
    panel.connectParameter(facade);
    panel.resetModified();
    panel.slider()->setValue(90);
    EXPECT_EQ(facade.value(), 90);
    EXPECT_EQ(facade.writes, 1);
    EXPECT_TRUE(panel.isModified());
    facade.setValue(20);
    EXPECT_EQ(panel.slider()->value(), 20);
    emit facade.textChanged("20 dB");
    EXPECT_EQ(panel.findChild<QLabel *>("value")->text(), "20 dB");
}

TEST(SliderPanel, MaskKeepsProgrammaticChangesFromCounting)
{
    SliderPanel panel;
    RangeFacade facade("Volume", 0, 127, 100);
    panel.connectParameter(facade);
    panel.resetModified();
    panel.setMaskModified(true);
    facade.setValue(3);
    panel.setMaskModified(false);
    EXPECT_FALSE(panel.isModified());
}

TEST(SliderPanel, EmptyFacadeDisablesThePanel)
{
    SliderPanel panel;
    Application::ParameterFacade empty;
    panel.connectParameter(empty);
    EXPECT_FALSE(panel.isEnabled());
    EXPECT_FALSE(panel.slider()->isEnabled());
    EXPECT_TRUE(panel.findChild<QLabel *>("value")->text().isEmpty());
}

TEST(SliderPanel, PressOnThePanelFocusesTheSliderOnlyWhenUsable)
{
    struct Case {
        bool enabled;
        bool focused;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        QWidget window;
        auto *other = new QLineEdit(&window);
        auto *panel = new SliderPanel(&window);
        panel->move(0, 30);
        RangeFacade facade("Volume", 0, 127, 100, c.enabled);
        panel->connectParameter(facade);
        window.show();
        window.activateWindow();
        other->setFocus();
        QApplication::setActiveWindow(&window);
        WidgetTest::press(panel, QPointF(2, 2));
        EXPECT_EQ(panel->slider()->hasFocus(), c.focused) << c.enabled;
    }
}

TEST(OnOffButtonPanel, TwoStateRangesConnectSingleValueRangesDoNot)
{
    OnOffButtonPanel single;
    RangeFacade fixed("Mono", 3, 3, 3);
    single.connectParameter(fixed);
    EXPECT_FALSE(single.button()->isEnabled());
    EXPECT_FALSE(single.button()->isChecked());
    fixed.renew(3, 3, 3);
    emit fixed.valueChanged(5);
    EXPECT_FALSE(single.button()->isChecked());

    OnOffButtonPanel panel;
    RangeFacade facade("Switch", 0, 127, 64);
    panel.connectParameter(facade);
    EXPECT_EQ(facade.writes, 0);
    EXPECT_TRUE(panel.button()->isEnabled());
    EXPECT_TRUE(panel.button()->isChecked());
    QSignalSpy clicks(&panel, &OnOffButtonPanel::valueChanged);
    panel.button()->click();
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(facade.value(), 0);
    EXPECT_EQ(facade.writes, 1);
    panel.button()->click();
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(facade.value(), 127);
    facade.setValue(1); // any value but the minimum shows as on
    EXPECT_TRUE(panel.button()->isChecked());
    facade.setValue(0);
    EXPECT_FALSE(panel.button()->isChecked());
}

TEST(PushButtonPanel, FirstBindingKeepsTheCheckedStateLaterOnesShowTheValue)
{
    PushButtonPanel panel;
    panel.setCheckable(true);
    RangeFacade first("Mute", 0, 1, 1);
    panel.connectParameter(first);
    EXPECT_FALSE(panel.isChecked());
    EXPECT_EQ(first.writes, 0);
    RangeFacade second("Mute", 0, 1, 1);
    panel.connectParameter(second);
    EXPECT_TRUE(panel.isChecked());
    panel.click();
    EXPECT_EQ(second.value(), 0);
    EXPECT_EQ(first.writes, 0);
}

TEST(PushButtonPanel, UnboundIgnoresClicksAndUncheckableSendsOff)
{
    PushButtonPanel panel;
    QSignalSpy sent(&panel, &PushButtonPanel::valueChanged);
    panel.click();
    EXPECT_EQ(sent.count(), 0);
    RangeFacade facade("Mute", 0, 1, 1);
    panel.connectParameter(facade);
    panel.click(); // not checkable without its style: always the off value
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toInt(), 0);
    EXPECT_EQ(facade.value(), 0);
}

TEST(ComboBoxPanel, ListsTheTextsAndSelectsTheValueWithoutWriting)
{
    ComboBoxPanel panel;
    NamedFacade facade({"Sine", "Triangle", "Saw", "Square"}, 1);
    panel.connectParameter(facade);
    EXPECT_EQ(parameterPanelsEntries(panel.comboBox()), QStringList({"Sine", "Triangle", "Saw", "Square"}));
    EXPECT_EQ(panel.comboBox()->currentText(), "Triangle");
    EXPECT_EQ(facade.writes, 0);
    panel.comboBox()->setCurrentIndex(3);
    EXPECT_EQ(facade.value(), 3);
    facade.setValue(2);
    EXPECT_EQ(panel.comboBox()->currentIndex(), 2);
}

// A reset hands the list a new range and texts (a new category's types):
// the list rebuilds and selects the facade's value, and writes nothing.
TEST(ComboBoxPanel, ResetRebuildsAndWritesNothing)
{
    ComboBoxPanel panel;
    NamedFacade facade({"Hall", "Room"}, 1);
    panel.connectParameter(facade);
    facade.setNames({"Chorus", "Flanger", "Phaser", "Celeste", "Rotary"}, 3);
    EXPECT_EQ(parameterPanelsEntries(panel.comboBox()), QStringList({"Chorus", "Flanger", "Phaser", "Celeste", "Rotary"}));
    EXPECT_EQ(panel.comboBox()->currentIndex(), 3);
    EXPECT_EQ(facade.writes, 0);
    EXPECT_EQ(facade.value(), 3);
    // The list still announces its own rebuild to anybody else listening.
    QSignalSpy indexes(panel.comboBox(), qOverload<int>(&QComboBox::currentIndexChanged));
    facade.setNames({"Delay", "Echo"}, 1);
    EXPECT_FALSE(indexes.isEmpty());
    EXPECT_EQ(facade.writes, 0);
    EXPECT_EQ(panel.comboBox()->currentIndex(), 1);
    EXPECT_EQ(facade.value(), 1);
    // Still connected afterwards, once.
    panel.comboBox()->setCurrentIndex(0);
    EXPECT_EQ(facade.value(), 0);
    EXPECT_EQ(facade.writes, 1);
}

TEST(ComboBoxPanel, EmptyFacadeListsNothingThenFillsOnReset)
{
    ComboBoxPanel panel;
    Application::ParameterFacade empty;
    panel.connectParameter(empty);
    EXPECT_EQ(panel.comboBox()->count(), 0);
    EXPECT_FALSE(panel.comboBox()->isEnabled());

    NamedFacade facade({"A", "B"}, 0);
    panel.connectParameter(facade);
    facade.setNames({"W", "X", "Y", "Z"}, 2);
    EXPECT_EQ(parameterPanelsEntries(panel.comboBox()), QStringList({"W", "X", "Y", "Z"}));
    EXPECT_EQ(panel.comboBox()->currentIndex(), 2);
    EXPECT_TRUE(panel.comboBox()->isEnabled());
    EXPECT_EQ(facade.writes, 0);
}

TEST(LabelPanels, HeadingAndVerticalCaption)
{
    LabelPanel heading;
    heading.setParameterName("Filter");
    EXPECT_EQ(heading.parameterName()->text(), "Filter");
    EXPECT_EQ(heading.objectName(), "LabelPanel");

    VerticalLabel caption;
    caption.resize(20, 300);
    caption.setText("Amplitude");
    QImage image(caption.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    caption.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // text only, no background
    // The text starts at the bottom edge and reads upwards: ink in the
    // lowest rows, none in the upper half of a tall caption.
    const auto inkInRows = [&](int from, int to) {
        int ink = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixelColor(x, y) != QColor(Qt::white);
        return ink;
    };
    EXPECT_GT(inkInRows(image.height() - 20, image.height()), 0);
    EXPECT_EQ(inkInRows(0, image.height() / 2), 0);
    EXPECT_EQ(caption.text(), "Amplitude");
}

} // namespace

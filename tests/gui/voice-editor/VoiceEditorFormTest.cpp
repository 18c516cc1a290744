// The voice editor's Designer form: every widget under its interface name
// and class, the sizes the screen relies on, the texts it translates.

#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/framework/Page.h"
#include "gui/screens/pack-manager/parts/GlobalNavigationItem.h"
#include "gui/screens/voice-editor/ParameterPanels.h"
#include "gui/widgets/Keyboard.h"
#include "gui/widgets/Label.h"

#include <ui_VoiceEditor.h>

#include <QApplication>
#include <QGridLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

struct VoiceEditorFormNamed {
    const char *name;
    const char *className;
};

// The interface names, with the class each must be (or derive from).
const VoiceEditorFormNamed formWidgets[] = {
    {"voiceEditFrame", "QFrame"},
    {"upperPane", "QFrame"},
    {"toolBar", "QWidget"},
    {"packName", "QLabel"},
    {"breadcrumbNavigationSeparator", "QFrame"},
    {"voiceTypeIcon", "Label"},
    {"voiceName", "QLabel"},
    {"breadcrumbNavigationSeparator2", "QFrame"},
    {"elementName", "QLabel"},
    {"toolBar_ButtonArea", "QWidget"},
    {"compareButton", "QPushButton"},
    {"soundOffButton", "QPushButton"},
    {"settingButton", "QPushButton"},
    {"saveButton", "QPushButton"},
    {"closeButton", "QPushButton"},
    {"leftPane", "QFrame"},
    {"globalNavigation", "QFrame"},
    {"globalNavigation_Stack", "QStackedWidget"},
    {"globalNavigation_NormalVoice", "Page"},
    {"normalVoice_Common", "GlobalNavigationItem"},
    {"elementArea", "QWidget"},
    {"elementToolBarArea", "QWidget"},
    {"elementToolBar", "QWidget"},
    {"elementToolBar_TitleArea", "QWidget"},
    {"elementToolBar_Title", "QLabel"},
    {"elemeneToolBar_ButtonArea", "QWidget"},
    {"elementEditButton", "MenuButton"},
    {"elementToolBar_Line", "QFrame"},
    {"globalNavigation_DrumVoice", "Page"},
    {"drumVoice_Common", "GlobalNavigationItem"},
    {"drumKeyArea", "QWidget"},
    {"scrollArea", "QScrollArea"},
    {"scrollAreaWidgetContents", "QWidget"},
    {"drumKey", "Keyboard"},
    {"drumKeyDummyButton", "QPushButton"},
    {"drumKeyAxis", "QFrame"},
    {"drumKeyToolBar", "QWidget"},
    {"drumKeyEditButton", "MenuButton"},
    {"rightPane", "QFrame"},
    {"page", "QFrame"},
    {"page_Stack", "QStackedWidget"},
    {"voiceCommonPage", "Page"},
    {"voiceCommonPage_ScrollArea", "QScrollArea"},
    {"voiceCommonPage_ScrollAreaContents", "QWidget"},
    {"voiceCommonPage_ScrollAreaLayout", "QWidget"},
    {"elementPage", "Page"},
    {"elementPage_ScrollArea", "QScrollArea"},
    {"elementPage_ScrollAreaContents", "QWidget"},
    {"elementPage_ScrollAreaLayout", "QWidget"},
    {"common_Space", "QWidget"},
    {"sound_Space", "QWidget"},
    {"eq_Space1", "QWidget"},
    {"eq_Space2", "QWidget"},
    {"waveAssign_WaveLocation_Area", "QWidget"},
    {"waveAssign_WaveLocation", "WaveLocationPanel"},
    {"waveAssign_Wave_Area", "QWidget"},
    {"general_Amplitude_Area", "QWidget"},
    {"general_Pitch_Area", "QWidget"},
    {"general_Filter_Area", "QWidget"},
    {"general_Other_Area", "QWidget"},
};

const char *const sections[] = {"common",     "portamento", "controller", "sound",  "effect", "eq",
                                "waveAssign", "general",    "amplitude",  "pitch",  "filter", "lfo"};

// Panels by class, as the form lists them.
const char *const sliders[] = {
    "common_Volume", "common_VelocityLimitLow", "common_VelocityLimitHigh", "common_PartOctaveRight",
    "common_PartOctaveLeft", "common_PortamentoTime", "portamento_MinPortamentoTime",
    "portamento_FastPlaying_TimeThreshold", "portamento_FastPlaying_PortamentoTime",
    "portamento_VelocitySensitivity", "portamento_ReferenceVelocity", "controller_Modulation_Amplitude",
    "controller_Modulation_Filter", "controller_Modulation_AMod", "controller_Modulation_FMod",
    "controller_Modulation_PMod", "controller_AfterTouch_Amplitude", "controller_AfterTouch_Filter",
    "controller_AfterTouch_AMod", "controller_AfterTouch_FMod", "controller_AfterTouch_PMod", "sound_AEG_Attack",
    "sound_AEG_Decay", "sound_AEG_Release", "sound_Filter_Brightness", "sound_Filter_HarmonicContent",
    "sound_Vibrato_Depth", "sound_Vibrato_Speed", "sound_Vibrato_Delay", "effect_System_ReverbDepth",
    "effect_System_ChorusDepth", "effect_Insertion_Depth", "effect_Insertion_VariationParameter",
    "effect_Other_PanelSustain", "eq_Low_Frequency", "eq_Low_Gain", "eq_High_Frequency", "eq_High_Gain",
    // element page
    "waveAssign_Volume", "waveAssign_Pan", "waveAssign_OriginalKey", "waveAssign_CourseTune", "waveAssign_FineTune",
    "general_Volume", "general_Pan", "general_ReverbSend", "general_NoteShift", "general_Tuning",
    "general_KeyOnDelay", "general_AlternateGroup", "lfo_Speed", "lfo_AModDepth", "lfo_PModDepth", "lfo_FModDepth"};
const char *const comboBoxes[] = {"common_MonoPoly",
                                  "portamento_PortamentoType_MonoOnly",
                                  "portamento_PortamentoTimeType",
                                  "portamento_VelUsedForXfadePortamento",
                                  "effect_Insertion_Category",
                                  "effect_Insertion_Type",
                                  "general_AssignMode",
                                  "lfo_Wave"};
const char *const onOffs[] = {"common_Portamento_OnOff", "effect_Insertion_OnOff", "effect_Insertion_VariationOnOff",
                              "waveAssign_FixedPitch",   "general_ReceiveKeyOff",  "lfo_KeyOnReset"};
const char *const graphs[] = {"common_TouchSense", "general_Filter",   "amplitude_EG",       "amplitude_TouchSense",
                              "amplitude_Scaling", "pitch_EG",         "pitch_TouchSense",   "pitch_Scaling",
                              "filter_EG",         "filter_TouchSense", "filter_Scaling",    "lfo_Time"};
const char *const headings[] = {"portamento_FastPlaying", "portamento_VelocityToPortamentoTime",
                                "controller_Modulation",  "controller_AfterTouch",
                                "sound_AEG",              "sound_Filter",
                                "sound_Vibrato",          "effect_System",
                                "effect_Insertion",       "effect_Other",
                                "eq_Low",                 "eq_High",
                                "waveAssign_Wave"};

class VoiceEditorForm : public ::testing::Test {
protected:
    VoiceEditorForm()
    {
        ui.setupUi(&host);
        host.resize(989, 725);
    }

    QWidget *find(const QString &name) const { return host.findChild<QWidget *>(name); }
    // Lays every layout out, as showing the window does.
    void layOut()
    {
        host.show();
        QApplication::processEvents();
    }
    QPoint topIn(const QWidget *widget, const QWidget *ancestor) const { return widget->mapTo(ancestor, QPoint()); }

    QWidget host;
    Ui_VoiceEditor ui;
};

TEST_F(VoiceEditorForm, EveryInterfaceNameIsFoundWithItsClass)
{
    EXPECT_EQ(host.objectName(), "VoiceEditor") << "an unnamed root takes the form's name";
    auto expectNamed = [&](const QString &name, const char *className) {
        QWidget *widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        EXPECT_TRUE(widget->inherits(className)) << name.toStdString() << " is a " << className;
    };
    for (const VoiceEditorFormNamed &named : formWidgets)
        expectNamed(QString::fromLatin1(named.name), named.className);
    for (const char *section : sections) {
        expectNamed(QString::fromLatin1(section), "QWidget");
        expectNamed(QString::fromLatin1(section) + "_AccordionMenu", "AccordionMenuButton");
        expectNamed(QString::fromLatin1(section) + "_Contents", "QWidget");
    }
    for (int n = 1; n <= 8; ++n) {
        expectNamed(QStringLiteral("element%1Button").arg(n), "GlobalNavigationItem");
        for (const char *side : {"Left", "Right"}) {
            const QString name = QStringLiteral("element%1%2Button").arg(n).arg(QLatin1String(side));
            expectNamed(name, "PushButtonPanel");
            EXPECT_EQ(find(name)->parentWidget(), find(QStringLiteral("element%1Button").arg(n)));
        }
    }
    for (const char *name : sliders)
        expectNamed(QString::fromLatin1(name), "SliderPanel");
    for (const char *name : comboBoxes)
        expectNamed(QString::fromLatin1(name), "ComboBoxPanel");
    for (const char *name : onOffs)
        expectNamed(QString::fromLatin1(name), "OnOffButtonPanel");
    for (const char *name : graphs)
        expectNamed(QString::fromLatin1(name), "GraphPanel");
    for (const char *name : headings)
        expectNamed(QString::fromLatin1(name), "LabelPanel");
    for (const char *layout : {"horizontalLayout", "gridLayout", "verticalLayout_5", "horizontalLayout_8",
                                  "gridLayout_drumKeyArea", "verticalLayout_7", "verticalLayout_20", "gridLayout_3",
                                  "gridLayout_PortamentoContents", "horizontalLayout_4", "gridLayout_11"})
        EXPECT_NE(host.findChild<QLayout *>(QString::fromLatin1(layout)), nullptr) << layout;
}

TEST_F(VoiceEditorForm, PanelCountsArePerPage)
{
    auto count = [](QWidget *page, const char *className) {
        int n = 0;
        for (QWidget *widget : page->findChildren<QWidget *>())
            n += widget->inherits(className) ? 1 : 0;
        return n;
    };
    auto values = [&](QWidget *page) {
        return count(page, "SliderPanel") + count(page, "ComboBoxPanel") + count(page, "OnOffButtonPanel") +
               count(page, "GraphPanel");
    };
    EXPECT_EQ(values(ui.voiceCommonPage), 48);
    EXPECT_EQ(count(ui.voiceCommonPage, "LabelPanel"), 12);
    EXPECT_EQ(values(ui.elementPage), 32);
    EXPECT_EQ(values(ui.waveAssign_Contents), 6);
    EXPECT_EQ(count(ui.elementPage, "LabelPanel"), 1);
}

TEST_F(VoiceEditorForm, SizesTheScreenReliesOn)
{
    layOut();
    struct Case {
        QWidget *widget;
        QSize minimum;
        QSize maximum;
    } const cases[] = {
        {ui.voiceCommonPage_ScrollAreaLayout, {750, 1300}, {750, 1300}},
        {ui.elementPage_ScrollAreaLayout, {750, 1200}, {750, 1200}},
        {ui.drumKey, {76, 975}, {76, 975}},
        {ui.scrollArea, {130, 615}, {QWIDGETSIZE_MAX, 990}},
        {ui.leftPane, {183, 0}, {183, QWIDGETSIZE_MAX}},
        {ui.compareButton, {24, 24}, {24, 24}},
        {ui.closeButton, {46, 24}, {46, 24}},
        {ui.voiceTypeIcon, {26, 26}, {26, 26}},
        {ui.element1RightButton, {22, 22}, {22, 22}},
        {ui.general_Contents, {0, 140}, {QWIDGETSIZE_MAX, 140}},
        {ui.common_TouchSense, {0, 147}, {QWIDGETSIZE_MAX, 147}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        EXPECT_EQ(c.widget->minimumSize(), c.minimum);
        EXPECT_EQ(c.widget->maximumSize(), c.maximum);
    }
    EXPECT_EQ(ui.upperPane->height(), 33);
    EXPECT_EQ(ui.voiceCommonPage_ScrollArea->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(ui.voiceCommonPage_ScrollArea->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(ui.elementPage_ScrollArea->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(ui.element1RightButton->geometry(), QRect(154, 9, 22, 22));
    EXPECT_EQ(ui.element1LeftButton->geometry(), QRect(130, 9, 22, 22));

    // The element rows: 41 high each, under the 31-high tool bar, which sits
    // 32 below the 40-high Common entry.
    QWidget *page = ui.globalNavigation_NormalVoice;
    EXPECT_EQ(ui.normalVoice_Common->height(), 40);
    EXPECT_EQ(ui.elementToolBarArea->height(), 31);
    const int toolBarTop = topIn(ui.elementToolBarArea, page).y();
    EXPECT_EQ(toolBarTop - (topIn(ui.normalVoice_Common, page).y() + 40), 32);
    GlobalNavigationItem *const rows[] = {ui.element1Button, ui.element2Button, ui.element3Button,
                                          ui.element4Button, ui.element5Button, ui.element6Button,
                                          ui.element7Button, ui.element8Button};
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n + 1);
        EXPECT_EQ(rows[n]->height(), 41);
        EXPECT_EQ(topIn(rows[n], page).y(), toolBarTop + 31 + 41 * n);
    }
}

TEST_F(VoiceEditorForm, SetUpLeavesFirstPagesShownAndSectionsOpenAndCheckable)
{
    EXPECT_EQ(ui.globalNavigation_Stack->currentWidget(), ui.globalNavigation_NormalVoice);
    EXPECT_EQ(ui.page_Stack->currentWidget(), ui.voiceCommonPage);
    for (const char *section : sections) {
        SCOPED_TRACE(section);
        auto *button = host.findChild<QPushButton *>(QString::fromLatin1(section) + "_AccordionMenu");
        EXPECT_TRUE(button->isCheckable());
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_FALSE(host.findChild<QWidget *>(QString::fromLatin1(section) + "_Contents")->isHidden());
    }
    EXPECT_EQ(ui.compareButton->focusPolicy(), Qt::TabFocus) << "reached by Tab, not taken by a click";
    EXPECT_EQ(ui.soundOffButton->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(ui.drumKeyDummyButton->isCheckable());
    EXPECT_EQ(ui.packName->property("styleSheetFile").toString(), ":/UI/Label/Large.qss");
    EXPECT_EQ(ui.element3Button->property("styleSheetFile").toString(),
              ":/UI/GlobalNavigation/GlobalNavigation_Element_3.qss");
}

TEST_F(VoiceEditorForm, RetranslatingKeepsPanelLabelsAndEmptiesTheVoiceName)
{
    EXPECT_EQ(host.windowTitle(), "Form");
    EXPECT_EQ(ui.elementToolBar_Title->text(), "Element");
    EXPECT_EQ(ui.soundOffButton->text(), "Sound Off");
    const std::pair<QPushButton *, const char *> titles[] = {
        {ui.common_AccordionMenu, "General"},    {ui.portamento_AccordionMenu, "Portamento Detail"},
        {ui.controller_AccordionMenu, "Controller"}, {ui.sound_AccordionMenu, "Sound"},
        {ui.effect_AccordionMenu, "Effect"},     {ui.eq_AccordionMenu, "EQ"},
        {ui.waveAssign_AccordionMenu, "Wave Assign"}, {ui.general_AccordionMenu, "General"},
        {ui.amplitude_AccordionMenu, "Amplitude"}, {ui.pitch_AccordionMenu, "Pitch"},
        {ui.filter_AccordionMenu, "Filter"},     {ui.lfo_AccordionMenu, "LFO"},
    };
    for (const auto &title : titles)
        EXPECT_EQ(title.first->text(), title.second);

    ui.common_Volume->setParameterName("Volume");
    ui.voiceName->setText("Lead");
    ui.closeButton->setText("x");
    ui.retranslateUi(&host);
    EXPECT_EQ(ui.common_Volume->findChild<QLabel *>("parameterName")->text(), "Volume");
    EXPECT_TRUE(ui.voiceName->text().isEmpty());
    EXPECT_TRUE(ui.closeButton->text().isEmpty());
}

} // namespace

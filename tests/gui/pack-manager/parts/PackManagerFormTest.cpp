// The pack manager's widget tree: names (slots connect by them), the tool
// bar pages, the gauge labels and the fixed sizes the other parts rely on.

#include "gui/screens/pack-manager/parts/PackManagerForm.h"

#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/framework/Page.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/pack-manager/parts/GlobalNavigationItem.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(PackManagerForm, TreeIsNamedAndNested)
{
    QWidget screen;
    Ui::PackManager ui;
    ui.setupUi(&screen);

    EXPECT_EQ(screen.objectName(), QStringLiteral("PackManager"));
    EXPECT_EQ(screen.minimumHeight(), 725);
    EXPECT_TRUE(screen.acceptDrops());

    const std::vector<std::pair<QObject *, const char *>> named = {
        {ui.myPackButton, "myPackButton"},
        {ui.installTargetAddButton, "installTargetAddButton"},
        {ui.installTargetEditButton, "installTargetEditButton"},
        {ui.packAddButton, "packAddButton"},
        {ui.packEditButton, "packEditButton"},
        {ui.contentsAddButton, "contentsAddButton"},
        {ui.contentsEditButton, "contentsEditButton"},
        {ui.packList, "packList"},
        {ui.contentsList, "contentsList"},
        {ui.installSizeType, "installSizeType"},
        {ui.saveInstallDataButton, "saveInstallDataButton"},
        {ui.sendInstallDataButton, "sendInstallDataButton"},
        {ui.settingButton, "settingButton"},
        {ui.informationButton, "informationButton"},
        {ui.installTargetListLayout, "installTargetListLayout"},
        {ui.splitter, "splitter"},
    };
    for (const auto &[object, name] : named) {
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->objectName(), QString::fromLatin1(name));
        EXPECT_EQ(screen.findChild<QObject *>(QString::fromLatin1(name)), object) << name;
    }

    // The two lists sit in their scroll areas, the areas in the splitter.
    EXPECT_EQ(ui.packListScrollArea->widget(), ui.packListLayout);
    EXPECT_EQ(ui.packList->parentWidget(), ui.packListLayout);
    EXPECT_EQ(ui.contentsListScrollArea->widget(), ui.contentsListLayout);
    EXPECT_EQ(ui.contentsList->parentWidget(), ui.contentsListLayout);
    ASSERT_EQ(ui.splitter->count(), 2);
    EXPECT_EQ(ui.splitter->widget(0), ui.packArea);
    EXPECT_EQ(ui.splitter->widget(1), ui.contentsArea);
    EXPECT_EQ(ui.splitter->orientation(), Qt::Vertical);
    EXPECT_FALSE(ui.splitter->childrenCollapsible());
    EXPECT_EQ(ui.splitter->handleWidth(), 3);

    // The install page is current when the form is built.
    ASSERT_EQ(ui.packToolBar_Stack->count(), 2);
    EXPECT_EQ(ui.packToolBar_Stack->widget(0), ui.packToolBar_MyPackPage);
    EXPECT_EQ(ui.packToolBar_Stack->widget(1), ui.packToolBar_InstallPage);
    EXPECT_EQ(ui.packToolBar_Stack->currentIndex(), 1);
}

TEST(PackManagerForm, SizesTextsAndGauge)
{
    QWidget screen;
    Ui::PackManager ui;
    ui.setupUi(&screen);

    EXPECT_EQ(ui.leftPane->minimumWidth(), 183);
    EXPECT_EQ(ui.leftPane->maximumWidth(), 183);
    EXPECT_EQ(ui.myPackButton->maximumHeight(), 41);
    EXPECT_EQ(ui.installTargetToolBarArea->maximumHeight(), 31);
    EXPECT_EQ(ui.contentsToolBarArea->maximumHeight(), 41);
    for (QPushButton *button : {static_cast<QPushButton *>(ui.packAddButton), static_cast<QPushButton *>(ui.contentsEditButton),
                                ui.settingButton, ui.informationButton}) {
        EXPECT_EQ(button->minimumSize(), QSize(22, 22)) << button->objectName().toStdString();
        EXPECT_EQ(button->focusPolicy(), Qt::TabFocus) << "reached by Tab, not taken by a click";
    }
    EXPECT_EQ(ui.saveInstallDataButton->iconSize(), QSize(18, 18));
    EXPECT_EQ(ui.calculatedProgressBar->minimum(), 0);
    EXPECT_EQ(ui.calculatedProgressBar->maximum(), 0);
    EXPECT_FALSE(ui.calculatedProgressBar->isTextVisible());

    EXPECT_EQ(ui.installTargetLabel->text(), QStringLiteral("Install Target"));
    EXPECT_EQ(ui.packToolBar_MyPackPage_Title->text(), QStringLiteral("My Packs"));
    EXPECT_EQ(ui.installSizeTextTitle->text(), QStringLiteral("Voice Wave Size"));
    EXPECT_EQ(ui.saveInstallDataButton->text(), QStringLiteral("Save as Pack Install File"));
    EXPECT_EQ(ui.sendInstallDataButton->text(), QStringLiteral("Send to Instrument"));

    // The four gauge segments are placed by hand, outside any layout.
    for (QLabel *segment : {ui.unusableAreaSizeLabel, ui.previousInstalledSizeLabel, ui.futureInstalledSizeLabel,
                            ui.freeSizeLabel}) {
        EXPECT_EQ(segment->parentWidget(), ui.horizontalWidget);
        EXPECT_EQ(segment->height(), 12);
        EXPECT_TRUE(segment->text().isEmpty());
        EXPECT_TRUE(segment->styleSheet().startsWith(QStringLiteral("background-color: qlineargradient(")));
    }
    EXPECT_EQ(ui.horizontalWidget->layout(), nullptr);
    EXPECT_EQ(ui.horizontalWidget->maximumHeight(), 14);
    EXPECT_EQ(ui.freeSizeLabel->indent(), 1);

    // Every style sheet named by a resource is compiled in: none is left as
    // its path.
    for (QWidget *widget : screen.findChildren<QWidget *>())
        EXPECT_FALSE(widget->styleSheet().startsWith(QStringLiteral(":/")))
            << widget->objectName().toStdString() << " " << widget->styleSheet().toStdString();
}

} // namespace

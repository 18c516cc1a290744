#include "PackManagerForm.h"

#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/framework/Page.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/lists/FlowList.h"
#include "GlobalNavigationItem.h"
#include "gui/widgets/StyleSheetArea.h"

#include <QComboBox>
#include <QEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

template <class Layout> Layout *tightLayout(QWidget *owner, const char *name)
{
    auto *layout = new Layout(owner);
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

template <class W> W *named(QWidget *parent, const char *name)
{
    auto *widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

void styleFrom(QWidget *widget, const char *resource)
{
    widget->setStyleSheet(loadStyleSheetFile(QString::fromLatin1(resource)));
}

MenuButton *toolButton(QWidget *parent, const char *name, const char *style)
{
    auto *button = named<MenuButton>(parent, name);
    button->setFixedSize(22, 22);
    button->setFocusPolicy(Qt::TabFocus);
    styleFrom(button, style);
    ScreenParts::keepTextWhole(*button);
    return button;
}

QPushButton *squareButton(QWidget *parent, const char *name, const char *style)
{
    auto *button = named<QPushButton>(parent, name);
    button->setFixedSize(22, 22);
    button->setFocusPolicy(Qt::TabFocus);
    styleFrom(button, style);
    // Its style sheet gives it a letter ("i"), kept whole.
    ScreenParts::keepTextWhole(*button);
    return button;
}

QLabel *gaugeLabel(QWidget *parent, const char *name, const char *style)
{
    auto *label = named<QLabel>(parent, name);
    label->resize(label->width(), 12);
    label->setSizeIncrement(1, 0);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    label->setLineWidth(1);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

// The install page's title: the target's name.
QWidget *setupInstallTitleArea(Ui_PackManager &ui)
{
    ui.installTitleArea = named<QWidget>(ui.packToolBar_InstallPage_Layout, "installTitleArea");
    ui.installTitleArea->setMinimumWidth(110);
    auto *titleLayout = tightLayout<QHBoxLayout>(ui.installTitleArea, "installTitleArea_HLayout");
    ui.packToolBar_InstallPage_Title = named<QLabel>(ui.installTitleArea, "packToolBar_InstallPage_Title");
    ui.packToolBar_InstallPage_Title->setMaximumWidth(0);
    titleLayout->addWidget(ui.packToolBar_InstallPage_Title);
    ui.installTargetName = named<QLabel>(ui.installTitleArea, "installTargetName");
    styleFrom(ui.installTargetName, ":/UI/Label/Large_Bold.qss");
    titleLayout->addWidget(ui.installTargetName);
    return ui.installTitleArea;
}

// The row above the gauge: its title, the size box and the size it shows.
QWidget *setupInstallSizeText(Ui_PackManager &ui)
{
    ui.installSizeText = named<QWidget>(ui.packToolBar_InstallPage_SizeArea, "installSizeText");
    auto *textLayout = tightLayout<QHBoxLayout>(ui.installSizeText, "installSizeText_HLayout");
    textLayout->setSpacing(2);
    textLayout->setContentsMargins(4, 0, 4, 0);
    ui.installSizeTextTitle = named<QLabel>(ui.installSizeText, "installSizeTextTitle");
    styleFrom(ui.installSizeTextTitle, ":/UI/Label/Small_Light.qss");
    textLayout->addWidget(ui.installSizeTextTitle);
    ui.installSizeType = named<QComboBox>(ui.installSizeText, "installSizeType");
    // 223 x 22 the least, or what its longest entry asks for in its font.
    ScreenParts::fitComboBox(*ui.installSizeType, QSize(223, 22));
    ui.installSizeType->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    textLayout->addWidget(ui.installSizeType);
    textLayout->addItem(new QSpacerItem(2, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    ui.installSizeTextValue = named<QLabel>(ui.installSizeText, "installSizeTextValue");
    ui.installSizeTextValue->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    styleFrom(ui.installSizeTextValue, ":/UI/Label/Small_Light.qss");
    ui.installSizeTextValue->setFrameShape(QFrame::NoFrame);
    ui.installSizeTextValue->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    textLayout->addWidget(ui.installSizeTextValue, 0, Qt::AlignRight);
    textLayout->setStretch(0, 3);
    textLayout->setStretch(1, 3);
    textLayout->setStretch(2, 0);
    textLayout->setStretch(3, 2);
    return ui.installSizeText;
}

// The gauge: the unusable, previously installed, future installed and free
// parts of the target's memory, one bar each.
QWidget *setupInstallGauge(Ui_PackManager &ui)
{
    ui.horizontalWidget = named<QWidget>(ui.packToolBar_InstallPage_SizeArea, "horizontalWidget");
    ui.horizontalWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The gauge's bars are 12 high inside a 1-pixel edge: the strip keeps 14.
    ui.horizontalWidget->setFixedHeight(14);
    ui.unusableAreaSizeLabel = gaugeLabel(
        ui.horizontalWidget, "unusableAreaSizeLabel",
        "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(128, 128, 255, 255), "
        "stop:1 rgba(64, 64, 128, 255));");
    ui.previousInstalledSizeLabel = gaugeLabel(
        ui.horizontalWidget, "previousInstalledSizeLabel",
        "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(192, 192, 192, 255), "
        "stop:1 rgba(50, 50, 50, 255));");
    ui.futureInstalledSizeLabel = gaugeLabel(
        ui.horizontalWidget, "futureInstalledSizeLabel",
        "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(236, 255, 192, 255), "
        "stop:1 rgba(200, 217, 162, 255));");
    ui.freeSizeLabel = gaugeLabel(
        ui.horizontalWidget, "freeSizeLabel",
        "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(255, 255, 255, 255), "
        "stop:1 rgba(240, 230, 220, 255));");
    ui.freeSizeLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    ui.freeSizeLabel->setIndent(1);
    return ui.horizontalWidget;
}

// The install page's middle: the size row over the gauge.
QWidget *setupInstallSizeArea(Ui_PackManager &ui)
{
    ui.packToolBar_InstallPage_SizeArea =
        named<QWidget>(ui.packToolBar_InstallPage_Layout, "packToolBar_InstallPage_SizeArea");
    ui.packToolBar_InstallPage_SizeArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // 336 wide the least, or what its row of texts asks for in its font
    // (the size box's entry beside the sizes): the layout's least width
    // holds, so the box never lies over the sizes.
    ui.packToolBar_InstallPage_SizeArea->setMinimumHeight(42);
    auto *sizeLayout = tightLayout<QVBoxLayout>(ui.packToolBar_InstallPage_SizeArea, "sizeArea_VLayout");
    sizeLayout->setContentsMargins(1, 2, 1, 2);
    sizeLayout->addItem(new QSpacerItem(336 - 2, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    sizeLayout->addWidget(setupInstallSizeText(ui));
    sizeLayout->addWidget(setupInstallGauge(ui));
    return ui.packToolBar_InstallPage_SizeArea;
}

// The two buttons that save and send the installation data.
QWidget *setupInstallButtons(Ui_PackManager &ui)
{
    ui.installButtonArea = named<QWidget>(ui.packToolBar_InstallPage_Layout_RightSide, "installButtonArea");
    ui.installButtonArea->setMinimumHeight(26);
    auto *buttonsLayout = tightLayout<QHBoxLayout>(ui.installButtonArea, "installButtonArea_HLayout");
    buttonsLayout->setSpacing(15);
    auto installButton = [&](const char *name, const char *icon) {
        auto *button = named<QPushButton>(ui.installButtonArea, name);
        button->setMinimumSize(120, 26);
        button->setMaximumHeight(26);
        button->setFocusPolicy(Qt::TabFocus);
        button->setIcon(QIcon(QString::fromLatin1(icon)));
        button->setIconSize(QSize(18, 18));
        buttonsLayout->addWidget(button);
        return button;
    };
    ui.saveInstallDataButton = installButton("saveInstallDataButton", ":/UI/PushButton/Button_Icon_USBMemory.png");
    ui.sendInstallDataButton = installButton("sendInstallDataButton", ":/UI/PushButton/Button_Icon_WirelessLAN.png");
    return ui.installButtonArea;
}

// The thin busy bar under the buttons while the sizes are worked out.
QWidget *setupInstallBusyBar(Ui_PackManager &ui)
{
    ui.verticalCalculatedWidget = named<QWidget>(ui.packToolBar_InstallPage_Layout_RightSide, "verticalCalculatedWidget");
    ui.verticalCalculatedWidget->setFixedHeight(6);
    auto *busyLayout = tightLayout<QVBoxLayout>(ui.verticalCalculatedWidget, "verticalCalculatedWidget_VLayout");
    busyLayout->setContentsMargins(2, 0, 2, 0);
    ui.calculatedProgressBar = named<QProgressBar>(ui.verticalCalculatedWidget, "calculatedProgressBar");
    ui.calculatedProgressBar->setMaximumHeight(6);
    ui.calculatedProgressBar->setRange(0, 0);
    ui.calculatedProgressBar->setValue(-1);
    ui.calculatedProgressBar->setTextVisible(false);
    ui.calculatedProgressBar->setInvertedAppearance(false);
    busyLayout->addWidget(ui.calculatedProgressBar);
    return ui.verticalCalculatedWidget;
}

// The install page's right side: the buttons over the busy bar.
QWidget *setupInstallRightSide(Ui_PackManager &ui)
{
    ui.packToolBar_InstallPage_Layout_RightSide =
        named<QWidget>(ui.packToolBar_InstallPage_Layout, "packToolBar_InstallPage_Layout_RightSide");
    ui.packToolBar_InstallPage_Layout_RightSide->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ui.packToolBar_InstallPage_Layout_RightSide->setMinimumSize(377, 42);
    auto *rightLayout = tightLayout<QVBoxLayout>(ui.packToolBar_InstallPage_Layout_RightSide, "rightSide_VLayout");
    rightLayout->setContentsMargins(2, 5, 0, 2);
    rightLayout->addWidget(setupInstallButtons(ui), 0, Qt::AlignHCenter);
    rightLayout->addWidget(setupInstallBusyBar(ui));
    return ui.packToolBar_InstallPage_Layout_RightSide;
}

// The install page's tool bar: the title, the sizes and gauge, the buttons.
void setupInstallPage(Ui_PackManager &ui)
{
    auto *pageLayout = tightLayout<QHBoxLayout>(ui.packToolBar_InstallPage, "packToolBar_InstallPage_HLayout");
    ui.packToolBar_InstallPage_Layout = named<QWidget>(ui.packToolBar_InstallPage, "packToolBar_InstallPage_Layout");
    pageLayout->addWidget(ui.packToolBar_InstallPage_Layout);
    auto *layout = tightLayout<QHBoxLayout>(ui.packToolBar_InstallPage_Layout, "packToolBar_InstallPage_Layout_HLayout");
    layout->addWidget(setupInstallTitleArea(ui), 0, Qt::AlignLeft);
    layout->addItem(new QSpacerItem(4, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addWidget(setupInstallSizeArea(ui), 0, Qt::AlignVCenter);
    layout->addItem(new QSpacerItem(4, 20, QSizePolicy::Preferred, QSizePolicy::Minimum));
    layout->addWidget(setupInstallRightSide(ui), 0, Qt::AlignCenter);
}

void setupMyPackPage(Ui_PackManager &ui)
{
    auto *pageLayout = tightLayout<QHBoxLayout>(ui.packToolBar_MyPackPage, "packToolBar_MyPackPage_HLayout");
    ui.packToolBar_MyPackPage_Layout = named<QWidget>(ui.packToolBar_MyPackPage, "packToolBar_MyPackPage_Layout");
    pageLayout->addWidget(ui.packToolBar_MyPackPage_Layout, 0, Qt::AlignVCenter);
    auto *layout = tightLayout<QHBoxLayout>(ui.packToolBar_MyPackPage_Layout, "packToolBar_MyPackPage_Layout_HLayout");

    ui.packToolBar_MyPackPage_Layout_LeftSide =
        named<QWidget>(ui.packToolBar_MyPackPage_Layout, "packToolBar_MyPackPage_Layout_LeftSide");
    auto *left = tightLayout<QHBoxLayout>(ui.packToolBar_MyPackPage_Layout_LeftSide, "leftSide_HLayout");
    ui.packToolBar_MyPackPage_Title = named<QLabel>(ui.packToolBar_MyPackPage_Layout_LeftSide, "packToolBar_MyPackPage_Title");
    ui.packToolBar_MyPackPage_Title->setFixedWidth(180);
    styleFrom(ui.packToolBar_MyPackPage_Title, ":/UI/Label/Large_Bold.qss");
    left->addWidget(ui.packToolBar_MyPackPage_Title);
    ui.packButtonArea = named<QWidget>(ui.packToolBar_MyPackPage_Layout_LeftSide, "packButtonArea");
    ui.packButtonArea->setMinimumSize(50, 40);
    auto *packButtons = tightLayout<QHBoxLayout>(ui.packButtonArea, "packButtonArea_HLayout");
    packButtons->setSpacing(4);
    ui.packAddButton = toolButton(ui.packButtonArea, "packAddButton", ":/UI/PushButton/Add.qss");
    ui.packEditButton = toolButton(ui.packButtonArea, "packEditButton", ":/UI/PushButton/Edit.qss");
    packButtons->addWidget(ui.packAddButton);
    packButtons->addWidget(ui.packEditButton);
    left->addWidget(ui.packButtonArea, 0, Qt::AlignVCenter);
    layout->addWidget(ui.packToolBar_MyPackPage_Layout_LeftSide, 0, Qt::AlignLeft | Qt::AlignVCenter);

    ui.packToolBar_MyPackPage_Layout_RightSide =
        named<QWidget>(ui.packToolBar_MyPackPage_Layout, "packToolBar_MyPackPage_Layout_RightSide");
    auto *right = tightLayout<QHBoxLayout>(ui.packToolBar_MyPackPage_Layout_RightSide, "rightSide_HLayout");
    ui.globalButtonArea = named<QWidget>(ui.packToolBar_MyPackPage_Layout_RightSide, "globalButtonArea");
    ui.globalButtonArea->setMinimumSize(95, 40);
    auto *globalButtons = tightLayout<QHBoxLayout>(ui.globalButtonArea, "globalButtonArea_HLayout");
    ui.settingButton = squareButton(ui.globalButtonArea, "settingButton", ":/UI/PushButton/Setting.qss");
    ui.informationButton = squareButton(ui.globalButtonArea, "informationButton", ":/UI/PushButton/Information.qss");
    globalButtons->addWidget(ui.settingButton);
    globalButtons->addWidget(ui.informationButton);
    right->addWidget(ui.globalButtonArea, 0, Qt::AlignVCenter);
    layout->addWidget(ui.packToolBar_MyPackPage_Layout_RightSide, 0, Qt::AlignRight | Qt::AlignVCenter);
}

QScrollArea *listScrollArea(QWidget *parent, const char *name, const char *inner, const char *listName,
                            QWidget *&innerWidget, FlowList *&list)
{
    auto *area = named<QScrollArea>(parent, name);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    innerWidget = named<QWidget>(nullptr, inner);
    auto *layout = tightLayout<QVBoxLayout>(innerWidget, "listLayout_VLayout");
    list = new FlowList(innerWidget);
    list->setObjectName(QString::fromLatin1(listName));
    layout->addWidget(list);
    area->setWidget(innerWidget);
    return area;
}

// Keeps the left pane as wide as the install-target tool bar needs for its
// title in the font the style gives it, its own width the least.
class LeftPaneFit : public QObject {
public:
    LeftPaneFit(QLabel &title, QWidget &bar, QFrame &pane, int least)
        : QObject(&title), m_bar(bar), m_pane(pane), m_least(least)
    {
        title.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::Polish ||
            type == QEvent::Show)
            fit();
        return QObject::eventFilter(watched, event);
    }

    void fit()
    {
        // The title's whole laid-out width, which its own size hint may fall
        // short of.
        auto *title = static_cast<QLabel *>(parent());
        const QMargins margins = title->contentsMargins();
        title->setMinimumWidth(ScreenParts::textWidth(title->fontMetrics(), title->text()) + margins.left() +
                               margins.right() + 2 * title->margin());
        m_bar.layout()->invalidate();
        // The pane's frame (its right border line) and the margins between
        // it and the bar take their share of the pane's width too.
        int chrome = 0;
        for (QWidget *up = m_bar.parentWidget(); up; up = up->parentWidget()) {
            const QMargins around = up->contentsMargins();
            chrome += around.left() + around.right();
            if (QLayout *layout = up->layout())
                chrome += layout->contentsMargins().left() + layout->contentsMargins().right();
            if (up == &m_pane)
                break;
        }
        const int width = std::max(m_least, m_bar.layout()->sizeHint().width() + chrome);
        if (m_pane.minimumWidth() != width || m_pane.maximumWidth() != width)
            m_pane.setFixedWidth(width);
    }

private:
    QWidget &m_bar;
    QFrame &m_pane;
    int m_least;
};

} // namespace

void Ui_PackManager::setupUi(QWidget *PackManager)
{
    if (PackManager->objectName().isEmpty())
        PackManager->setObjectName(QStringLiteral("PackManager"));
    PackManager->resize(1025, 725);
    PackManager->setMinimumHeight(725);
    PackManager->setAcceptDrops(true);
    verticalLayout = tightLayout<QVBoxLayout>(PackManager, "verticalLayout");

    styleSheetArea = new StyleSheetArea(PackManager);
    styleSheetArea->setObjectName(QStringLiteral("styleSheetArea"));
    auto *areaLayout = tightLayout<QVBoxLayout>(styleSheetArea, "styleSheetArea_VLayout");
    homeFrame = named<QFrame>(styleSheetArea, "homeFrame");
    styleFrom(homeFrame, ":/UI/Frame/Background_PackManager.qss");
    auto *homeLayout = tightLayout<QHBoxLayout>(homeFrame, "homeFrame_HLayout");

    // Left: My Packs and the install targets.
    leftPane = named<QFrame>(homeFrame, "leftPane");
    leftPane->setFixedWidth(183);
    auto *leftLayout = tightLayout<QVBoxLayout>(leftPane, "leftPane_VLayout");
    globalNavigation = named<QWidget>(leftPane, "globalNavigation");
    auto *navigationLayout = tightLayout<QVBoxLayout>(globalNavigation, "globalNavigation_VLayout");
    navigationLayout->setSpacing(32);
    packMenu = named<QWidget>(globalNavigation, "packMenu");
    auto *packMenuLayout = tightLayout<QVBoxLayout>(packMenu, "packMenu_VLayout");
    myPackButton = new GlobalNavigationItem(packMenu);
    myPackButton->setObjectName(QStringLiteral("myPackButton"));
    myPackButton->setFixedHeight(41);
    styleFrom(myPackButton, ":/UI/GlobalNavigation/GlobalNavigation_MyPacks.qss");
    packMenuLayout->addWidget(myPackButton);
    navigationLayout->addWidget(packMenu, 0, Qt::AlignTop);

    installTargetMenu = named<QWidget>(globalNavigation, "installTargetMenu");
    auto *targetMenuLayout = tightLayout<QVBoxLayout>(installTargetMenu, "installTargetMenu_VLayout");
    installTargetToolBarArea = named<QWidget>(installTargetMenu, "installTargetToolBarArea");
    installTargetToolBarArea->setFixedHeight(31);
    auto *toolBarAreaLayout = tightLayout<QVBoxLayout>(installTargetToolBarArea, "installTargetToolBarArea_VLayout");
    installTargetToolBar = named<QWidget>(installTargetToolBarArea, "installTargetToolBar");
    auto *toolBarLayout = tightLayout<QHBoxLayout>(installTargetToolBar, "installTargetToolBar_HLayout");
    toolBarLayout->setContentsMargins(10, 0, 2, 0);
    installTargetLabel = named<QLabel>(installTargetToolBar, "installTargetLabel");
    styleFrom(installTargetLabel, ":/UI/Label/Large_Bold.qss");
    toolBarLayout->addWidget(installTargetLabel);
    installTargetButtonArea = named<QWidget>(installTargetToolBar, "installTargetButtonArea");
    installTargetButtonArea->setMinimumSize(50, 30);
    auto *targetButtons = tightLayout<QHBoxLayout>(installTargetButtonArea, "installTargetButtonArea_HLayout");
    targetButtons->setSpacing(2);
    installTargetAddButton = toolButton(installTargetButtonArea, "installTargetAddButton", ":/UI/PushButton/Add.qss");
    installTargetEditButton = toolButton(installTargetButtonArea, "installTargetEditButton", ":/UI/PushButton/Edit.qss");
    targetButtons->addWidget(installTargetAddButton);
    targetButtons->addWidget(installTargetEditButton);
    toolBarLayout->addWidget(installTargetButtonArea, 0, Qt::AlignRight);
    (new LeftPaneFit(*installTargetLabel, *installTargetToolBar, *leftPane, 183))->fit();
    toolBarAreaLayout->addWidget(installTargetToolBar);
    installTargetToolBar_Line = named<QFrame>(installTargetToolBarArea, "installTargetToolBar_Line");
    installTargetToolBar_Line->setFrameShape(QFrame::HLine);
    installTargetToolBar_Line->setFrameShadow(QFrame::Sunken);
    installTargetToolBar_Line->setFixedHeight(1);
    installTargetToolBar_Line->setStyleSheet(QStringLiteral("background-color: rgb(185, 185, 185);"));
    toolBarAreaLayout->addWidget(installTargetToolBar_Line);
    targetMenuLayout->addWidget(installTargetToolBarArea);
    installTargetArea = named<QWidget>(installTargetMenu, "installTargetArea");
    auto *targetAreaLayout = tightLayout<QVBoxLayout>(installTargetArea, "installTargetArea_VLayout");
    installTargetScrollArea = named<QScrollArea>(installTargetArea, "installTargetScrollArea");
    installTargetScrollArea->setFocusPolicy(Qt::NoFocus);
    installTargetScrollArea->setWidgetResizable(true);
    installTargetList = named<QWidget>(nullptr, "installTargetList");
    auto *targetListOuter = tightLayout<QVBoxLayout>(installTargetList, "installTargetList_VLayout");
    installTargetListLayout = new QVBoxLayout();
    installTargetListLayout->setObjectName(QStringLiteral("installTargetListLayout"));
    installTargetListLayout->setSpacing(0);
    installTargetListLayout->setContentsMargins(0, 0, 0, 0);
    targetListOuter->addLayout(installTargetListLayout);
    installTargetScrollArea->setWidget(installTargetList);
    targetAreaLayout->addWidget(installTargetScrollArea);
    targetMenuLayout->addWidget(installTargetArea);
    navigationLayout->addWidget(installTargetMenu);
    leftLayout->addWidget(globalNavigation);
    homeLayout->addWidget(leftPane);

    // Right: the pack list above the contents list.
    rightPane = named<QFrame>(homeFrame, "rightPane");
    rightPane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *rightLayout = tightLayout<QVBoxLayout>(rightPane, "rightPane_VLayout");
    splitter = named<QSplitter>(rightPane, "splitter");
    splitter->setOrientation(Qt::Vertical);
    splitter->setHandleWidth(3);
    splitter->setChildrenCollapsible(false);

    packArea = named<QWidget>(splitter, "packArea");
    auto *packAreaLayout = tightLayout<QVBoxLayout>(packArea, "packArea_VLayout");
    packAreaLayout->setSpacing(1);
    packAreaLayout->setContentsMargins(20, 0, 10, 0);
    // The tool bar takes the height its pages need (the install page's size
    // area and buttons ask for 42 pixels or more, as the fonts give), at
    // least the 40 of the contents tool bar; the area adds its line.
    packToolBarArea = named<QFrame>(packArea, "packToolBarArea");
    packToolBarArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *packToolBarAreaLayout = tightLayout<QVBoxLayout>(packToolBarArea, "packToolBarArea_VLayout");
    packToolBar = named<QWidget>(packToolBarArea, "packToolBar");
    packToolBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    packToolBar->setMinimumHeight(40);
    auto *packToolBarLayout = tightLayout<QHBoxLayout>(packToolBar, "packToolBar_HLayout");
    packToolBar_Stack = named<QStackedWidget>(packToolBar, "packToolBar_Stack");
    packToolBar_MyPackPage = named<Page>(nullptr, "packToolBar_MyPackPage");
    setupMyPackPage(*this);
    packToolBar_Stack->addWidget(packToolBar_MyPackPage);
    packToolBar_InstallPage = named<Page>(nullptr, "packToolBar_InstallPage");
    setupInstallPage(*this);
    packToolBar_Stack->addWidget(packToolBar_InstallPage);
    packToolBarLayout->addWidget(packToolBar_Stack);
    packToolBarAreaLayout->addWidget(packToolBar, 0, Qt::AlignVCenter);
    packToolBar_Line = named<QFrame>(packToolBarArea, "packToolBar_Line");
    packToolBar_Line->setFrameShape(QFrame::StyledPanel);
    packToolBar_Line->setFrameShadow(QFrame::Raised);
    packToolBar_Line->setFixedHeight(1);
    styleFrom(packToolBar_Line, ":/UI/Frame/ListToolBar_Line.qss");
    packToolBarAreaLayout->addWidget(packToolBar_Line);
    packAreaLayout->addWidget(packToolBarArea, 0, Qt::AlignTop);
    packListArea = named<QWidget>(packArea, "packListArea");
    auto *packListAreaLayout = tightLayout<QVBoxLayout>(packListArea, "packListArea_VLayout");
    packListAreaLayout->setContentsMargins(0, 0, 0, 1);
    packListScrollArea =
        listScrollArea(packListArea, "packListScrollArea", "packListLayout", "packList", packListLayout, packList);
    packListAreaLayout->addWidget(packListScrollArea);
    packAreaLayout->addWidget(packListArea);
    splitter->addWidget(packArea);

    contentsArea = named<QWidget>(splitter, "contentsArea");
    auto *contentsAreaLayout = tightLayout<QVBoxLayout>(contentsArea, "contentsArea_VLayout");
    contentsAreaLayout->setContentsMargins(20, 0, 10, 0);
    contentsToolBarArea = named<QWidget>(contentsArea, "contentsToolBarArea");
    contentsToolBarArea->setFixedHeight(41);
    auto *contentsToolBarAreaLayout = tightLayout<QVBoxLayout>(contentsToolBarArea, "contentsToolBarArea_VLayout");
    contentsToolBar = named<QWidget>(contentsToolBarArea, "contentsToolBar");
    contentsToolBar->setFixedHeight(40);
    auto *contentsToolBarLayout = tightLayout<QHBoxLayout>(contentsToolBar, "contentsToolBar_HLayout");
    selectedPackName = named<QLabel>(contentsToolBar, "selectedPackName");
    selectedPackName->setMinimumWidth(170);
    styleFrom(selectedPackName, ":/UI/Label/Large_Bold.qss");
    contentsToolBarLayout->addWidget(selectedPackName);
    contentsButtonArea = named<QWidget>(contentsToolBar, "contentsButtonArea");
    contentsButtonArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *contentsButtons = new QGridLayout(contentsButtonArea);
    contentsButtons->setObjectName(QStringLiteral("contentsButtonArea_GridLayout"));
    contentsButtons->setHorizontalSpacing(4);
    contentsButtons->setVerticalSpacing(6);
    contentsButtons->setContentsMargins(10, 0, 8, 0);
    contentsAddButton = toolButton(contentsButtonArea, "contentsAddButton", ":/UI/PushButton/Add.qss");
    contentsEditButton = toolButton(contentsButtonArea, "contentsEditButton", ":/UI/PushButton/Edit.qss");
    contentsButtons->addWidget(contentsAddButton, 0, 0);
    contentsButtons->addWidget(contentsEditButton, 0, 1);
    contentsToolBarLayout->addWidget(contentsButtonArea, 0, Qt::AlignLeft);
    contentsToolBarLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    contentsToolBarAreaLayout->addWidget(contentsToolBar);
    contentsToolBar_Line = named<QFrame>(contentsToolBarArea, "contentsToolBar_Line");
    contentsToolBar_Line->setFixedHeight(1);
    styleFrom(contentsToolBar_Line, ":/UI/Frame/ListToolBar_Line.qss");
    contentsToolBarAreaLayout->addWidget(contentsToolBar_Line);
    contentsAreaLayout->addWidget(contentsToolBarArea, 0, Qt::AlignTop);
    contentsListArea = named<QWidget>(contentsArea, "contentsListArea");
    auto *contentsListAreaLayout = tightLayout<QVBoxLayout>(contentsListArea, "contentsListArea_VLayout");
    contentsListAreaLayout->setContentsMargins(0, 1, 0, 1);
    contentsListScrollArea = listScrollArea(contentsListArea, "contentsListScrollArea", "contentsListLayout",
                                            "contentsList", contentsListLayout, contentsList);
    contentsListAreaLayout->addWidget(contentsListScrollArea);
    contentsAreaLayout->addWidget(contentsListArea);
    splitter->addWidget(contentsArea);

    rightLayout->addWidget(splitter);
    homeLayout->addWidget(rightPane);
    areaLayout->addWidget(homeFrame);
    verticalLayout->addWidget(styleSheetArea);

    retranslateUi(PackManager);
    packToolBar_Stack->setCurrentIndex(1);
    QMetaObject::connectSlotsByName(PackManager);
}

void Ui_PackManager::retranslateUi(QWidget *)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("PackManager", text); };
    installTargetLabel->setText(tr("Install Target"));
    packToolBar_MyPackPage_Title->setText(tr("My Packs"));
    installSizeTextTitle->setText(tr("Voice Wave Size"));
    saveInstallDataButton->setText(tr("Save as Pack Install File"));
    sendInstallDataButton->setText(tr("Send to Instrument"));
    packToolBar_InstallPage_Title->setText(QString());
    for (QLabel *gauge : {unusableAreaSizeLabel, previousInstalledSizeLabel, futureInstalledSizeLabel, freeSizeLabel})
        gauge->setText(QString());
}

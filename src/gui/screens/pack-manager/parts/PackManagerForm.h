#pragma once
// The widget tree of the pack manager screen: the navigation pane on the
// left (My Packs and the install targets), and on the right a splitter with
// the pack list and its tool bar (My Packs page or install page with the size
// gauge) above the contents list and its tool bar.

#include <QString>

class FlowList;
class GlobalNavigationItem;
class MenuButton;
class Page;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class StyleSheetArea;

class Ui_PackManager {
public:
    void setupUi(QWidget *PackManager);
    void retranslateUi(QWidget *PackManager);

    QVBoxLayout *verticalLayout = nullptr;
    StyleSheetArea *styleSheetArea = nullptr;
    QFrame *homeFrame = nullptr;
    QFrame *leftPane = nullptr;
    QWidget *globalNavigation = nullptr;
    QWidget *packMenu = nullptr;
    GlobalNavigationItem *myPackButton = nullptr;
    QWidget *installTargetMenu = nullptr;
    QWidget *installTargetToolBarArea = nullptr;
    QWidget *installTargetToolBar = nullptr;
    QLabel *installTargetLabel = nullptr;
    QWidget *installTargetButtonArea = nullptr;
    MenuButton *installTargetAddButton = nullptr;
    MenuButton *installTargetEditButton = nullptr;
    QFrame *installTargetToolBar_Line = nullptr;
    QWidget *installTargetArea = nullptr;
    QScrollArea *installTargetScrollArea = nullptr;
    QWidget *installTargetList = nullptr;
    QVBoxLayout *installTargetListLayout = nullptr;
    QFrame *rightPane = nullptr;
    QSplitter *splitter = nullptr;
    QWidget *packArea = nullptr;
    QFrame *packToolBarArea = nullptr;
    QWidget *packToolBar = nullptr;
    QStackedWidget *packToolBar_Stack = nullptr;
    Page *packToolBar_MyPackPage = nullptr;
    QWidget *packToolBar_MyPackPage_Layout = nullptr;
    QWidget *packToolBar_MyPackPage_Layout_LeftSide = nullptr;
    QLabel *packToolBar_MyPackPage_Title = nullptr;
    QWidget *packButtonArea = nullptr;
    MenuButton *packAddButton = nullptr;
    MenuButton *packEditButton = nullptr;
    QWidget *packToolBar_MyPackPage_Layout_RightSide = nullptr;
    QWidget *globalButtonArea = nullptr;
    QPushButton *settingButton = nullptr;
    QPushButton *informationButton = nullptr;
    Page *packToolBar_InstallPage = nullptr;
    QWidget *packToolBar_InstallPage_Layout = nullptr;
    QWidget *installTitleArea = nullptr;
    QLabel *packToolBar_InstallPage_Title = nullptr;
    QLabel *installTargetName = nullptr;
    QWidget *packToolBar_InstallPage_SizeArea = nullptr;
    QWidget *installSizeText = nullptr;
    QLabel *installSizeTextTitle = nullptr;
    QComboBox *installSizeType = nullptr;
    QLabel *installSizeTextValue = nullptr;
    QWidget *horizontalWidget = nullptr;
    QLabel *unusableAreaSizeLabel = nullptr;
    QLabel *previousInstalledSizeLabel = nullptr;
    QLabel *futureInstalledSizeLabel = nullptr;
    QLabel *freeSizeLabel = nullptr;
    QWidget *packToolBar_InstallPage_Layout_RightSide = nullptr;
    QWidget *installButtonArea = nullptr;
    QPushButton *saveInstallDataButton = nullptr;
    QPushButton *sendInstallDataButton = nullptr;
    QWidget *verticalCalculatedWidget = nullptr;
    QProgressBar *calculatedProgressBar = nullptr;
    QFrame *packToolBar_Line = nullptr;
    QWidget *packListArea = nullptr;
    QScrollArea *packListScrollArea = nullptr;
    QWidget *packListLayout = nullptr;
    FlowList *packList = nullptr;
    QWidget *contentsArea = nullptr;
    QWidget *contentsToolBarArea = nullptr;
    QWidget *contentsToolBar = nullptr;
    QLabel *selectedPackName = nullptr;
    QWidget *contentsButtonArea = nullptr;
    MenuButton *contentsAddButton = nullptr;
    MenuButton *contentsEditButton = nullptr;
    QFrame *contentsToolBar_Line = nullptr;
    QWidget *contentsListArea = nullptr;
    QScrollArea *contentsListScrollArea = nullptr;
    QWidget *contentsListLayout = nullptr;
    FlowList *contentsList = nullptr;
};

namespace Ui {
class PackManager : public Ui_PackManager {};
} // namespace Ui

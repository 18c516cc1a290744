#pragma once
// The form of the user-wave dialog: a tool bar with the title and the add
// and edit buttons, the list of user waves, and two button rows (OK and
// Cancel for choosing, Close for managing).

class FlowListForWave;
class MenuButton;
class QDialog;
class QDialogButtonBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

class Ui_WaveSelection {
public:
    QVBoxLayout *verticalLayout_3 = nullptr;
    QWidget *wavesArea = nullptr;
    QVBoxLayout *verticalLayoutWaveArea = nullptr;
    QWidget *wavesToolBarArea = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QWidget *wavesToolBar = nullptr;
    QHBoxLayout *horizontalLayoutWavesToolBar = nullptr;
    QWidget *wavesButtonArea = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *titleLabel = nullptr;
    QWidget *buttonFrame = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *addButton = nullptr;
    MenuButton *editButton = nullptr;
    QFrame *wavesAreaTopBar_Line = nullptr;
    QWidget *wavesListArea = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QScrollArea *wavesListScrollArea = nullptr;
    QWidget *wavesListLayout = nullptr;
    QVBoxLayout *wavesListVerticalLayout = nullptr;
    FlowListForWave *wavesList = nullptr;
    QFrame *wavesAreaBottomBar_Line = nullptr;
    QWidget *horizontalLayoutButtonFrame = nullptr;
    QVBoxLayout *verticalLayoutButtonFrame = nullptr;
    QHBoxLayout *horizontalLayoutButton = nullptr;
    QWidget *widgetSpacer = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
    QWidget *horizontalLayoutCloseButtonFrame = nullptr;
    QVBoxLayout *verticalLayoutButtonFrame_2 = nullptr;
    QHBoxLayout *horizontalLayoutCloseButton = nullptr;
    QWidget *widgetSpacerCloser = nullptr;
    QDialogButtonBox *closeButtonBox = nullptr;

    void setupUi(QDialog *WaveSelection);
    void retranslateUi(QDialog *WaveSelection);
};

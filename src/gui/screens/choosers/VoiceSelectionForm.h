#pragma once
// The form of the voice selection dialog: the preset voice tree on the left,
// the elements or drum keys of the clicked voice on the right, and a bottom
// row with the (hidden) audition box and OK and Cancel.

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

class Ui_VoiceSelection {
public:
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayoutArea = nullptr;
    QVBoxLayout *verticalLayoutLeftSide = nullptr;
    QLabel *labelLeftSideTitle = nullptr;
    QTreeWidget *treeWidget = nullptr;
    QVBoxLayout *verticalLayoutRightSide = nullptr;
    QLabel *labelRightSideTitle = nullptr;
    QListWidget *listWidget = nullptr;
    QHBoxLayout *horizontalLayoutSwitcher = nullptr;
    QHBoxLayout *horizontalLayoutBottom = nullptr;
    QCheckBox *checkBoxAudition = nullptr;
    QWidget *widgetSpacer = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *VoiceSelection);
    void retranslateUi(QDialog *VoiceSelection);
};

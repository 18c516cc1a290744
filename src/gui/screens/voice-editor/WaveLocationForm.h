#pragma once
// The form of the wave location panel: the velocity scale on the left, the
// add and delete buttons and the three scale buttons above, and a scroll
// area holding the keyboard over the key-by-velocity grid.

class Keyboard;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class QWidget;
class WaveBlockLocation;

class Ui_WaveLocationPanel {
public:
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QWidget *WaveLocationPanel_Layout = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *waveLocationGraph = nullptr;
    QGridLayout *gridLayout = nullptr;
    QWidget *verticalAxis = nullptr;
    QVBoxLayout *verticalAxisLayout = nullptr;
    QFrame *verticalAxisImage = nullptr;
    QWidget *buttonAreaLeft = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QWidget *buttonAreaRight = nullptr;
    QHBoxLayout *buttonAreaRight_horizontalLayout = nullptr;
    QPushButton *scaleSmallButton = nullptr;
    QPushButton *scaleMediumButton = nullptr;
    QPushButton *scaleLargeButton = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QWidget *horizontalAxis = nullptr;
    QVBoxLayout *verticalLayout_5 = nullptr;
    Keyboard *keyboard = nullptr;
    QWidget *waveLocationArea = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    WaveBlockLocation *waveLocation = nullptr;

    void setupUi(QWidget *WaveLocationPanel);
    void retranslateUi(QWidget *WaveLocationPanel);
};

#pragma once
// The forms of the voice editor's parameter panels: plain records of widget
// pointers that setupUi fills below a root widget.

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWidget>

class LineGraph;
class VerticalLabel;

class Ui_LabelPanel {
public:
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *parameterName = nullptr;
    QFrame *separator = nullptr;

    void setupUi(QWidget *root);
    void retranslateUi(QWidget *root);
};

class Ui_OnOffButtonPanel {
public:
    QGridLayout *gridLayout = nullptr;
    QWidget *parameterArea = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *parameterName = nullptr;
    QWidget *valueArea = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QPushButton *button = nullptr;

    void setupUi(QWidget *root);
    void retranslateUi(QWidget *root);
};

class Ui_SliderPanel {
public:
    QGridLayout *gridLayout = nullptr;
    QWidget *parameterArea = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *parameterName = nullptr;
    QWidget *valueTextArea = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *prefix = nullptr;
    QLabel *value = nullptr;
    QLabel *suffix = nullptr;
    QWidget *valueArea = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QSlider *slider = nullptr;

    void setupUi(QWidget *root);
    void retranslateUi(QWidget *root);
};

class Ui_ComboBoxPanel {
public:
    QGridLayout *gridLayout = nullptr;
    QWidget *parameterArea = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *parameterName = nullptr;
    QWidget *valueArea = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QComboBox *comboBox = nullptr;

    void setupUi(QWidget *root);
    void retranslateUi(QWidget *root);
};

class Ui_GraphPanel {
public:
    QVBoxLayout *verticalLayout_3 = nullptr;
    QWidget *parameterNameArea = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *parameterName = nullptr;
    QComboBox *graphType = nullptr;
    QWidget *graphArea = nullptr;
    QGridLayout *gridLayout = nullptr;
    LineGraph *graph = nullptr;
    QLabel *horizontalAxis = nullptr;
    VerticalLabel *verticalAxis = nullptr;

    void setupUi(QWidget *root);
    void retranslateUi(QWidget *root);
};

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

// A one-line label as high as its text's laid-out box needs: the lines'
// box centred as the label places it, the glyphs' tight box from top to
// bottom, held inside its contents.
class RowLabel : public QLabel {
    Q_OBJECT
public:
    explicit RowLabel(QWidget *parent = nullptr);

    // The height it keeps where its text needs less: the form's height.
    void setLeastHeight(int height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    int textHeight() const;

private:
    int m_least = 0;
};

// A parameter's name: whole where its room holds it, else elided at the
// right with the whole name as its tool tip. It asks for its whole text's
// width but makes do with less, so that a long name never pushes its panel
// past the editor's columns.
class ParameterNameLabel : public RowLabel {
    Q_OBJECT
    Q_PROPERTY(QString shownText READ shownText)
public:
    explicit ParameterNameLabel(QWidget *parent = nullptr);

    // The text as painted now: the name, elided to the contents' width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateToolTip();
    QRect textArea() const;

    bool m_toolTipOwn = false;
};

// The form's greatest height of a heading panel.
constexpr int kLabelPanelHeight = 22;

class Ui_LabelPanel {
public:
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *parameterName = nullptr;
    QFrame *separator = nullptr;

    void setupUi(QWidget *root);
    void retranslateUi(QWidget *root);
};

// The frame shared by the on/off, slider and list panels: a grid with the
// name row on top and the value row spanning the line below.
class Ui_ValuePanelFrame {
public:
    QGridLayout *gridLayout = nullptr;
    QWidget *parameterArea = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *parameterName = nullptr;
    QWidget *valueArea = nullptr;

    void retranslateUi(QWidget *root);

protected:
    // Names and sizes the root, lays out the name row and creates the
    // (still empty) value area.
    void setupFrame(QWidget *root, const char *className, int height);
    // Places the filled value area and finishes the form.
    void finishFrame(QWidget *root);

private:
    const char *m_className = "";
};

class Ui_OnOffButtonPanel : public Ui_ValuePanelFrame {
public:
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QPushButton *button = nullptr;

    void setupUi(QWidget *root);
};

class Ui_SliderPanel : public Ui_ValuePanelFrame {
public:
    QWidget *valueTextArea = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *prefix = nullptr;
    QLabel *value = nullptr;
    QLabel *suffix = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QSlider *slider = nullptr;

    void setupUi(QWidget *root);
};

class Ui_ComboBoxPanel : public Ui_ValuePanelFrame {
public:
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QComboBox *comboBox = nullptr;

    void setupUi(QWidget *root);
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

#pragma once
// One entry of a screen's left-hand navigation: a checkable row with an icon,
// a text button and, on the right, an optional button and icon. The
// transparent main button takes the clicks over the whole row; the right
// button stays clickable above it.

#include <QWidget>

class QFrame;
class QGridLayout;
class QPushButton;

class Ui_GlobalNavigationItem {
public:
    void setupUi(QWidget *GlobalNavigationItem);
    void retranslateUi(QWidget *GlobalNavigationItem);

    QGridLayout *gridLayout = nullptr;
    QWidget *buttonArea = nullptr;
    QFrame *icon = nullptr;
    QPushButton *button = nullptr;
    QPushButton *backgroundImage = nullptr;
    QPushButton *text = nullptr;
    QFrame *buttonFrame = nullptr;
    QPushButton *rightButton = nullptr;
    QFrame *rightIcon = nullptr;
    QFrame *line = nullptr;
};

class GlobalNavigationItem : public QWidget {
    Q_OBJECT
public:
    explicit GlobalNavigationItem(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QPushButton *button() const { return ui.button; }
    QPushButton *textButton() const { return ui.text; }
    QPushButton *rightButton() const { return ui.rightButton; }
    QFrame *rightIcon() const { return ui.rightIcon; }
    QFrame *buttonFrame() const { return ui.buttonFrame; }
    void setVisibleRightButton(bool visible);
    void setVisibleRightIcon(bool visible);

    // Lays the text and the right parts out for which right parts are shown;
    // a text too wide for its button gets a smaller font.
    void adjustArea();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The row's text, face and icon are drawn disabled with its main button.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui_GlobalNavigationItem ui;
    bool m_adjusted = false;
    bool m_rightIconVisible = false;
    bool m_rightButtonVisible = false;
    int m_extraWidth = 0;
};

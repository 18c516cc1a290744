#pragma once
// The widget shown in one row of a flow list: a strip 22 high and 150 wide
// at the least (wider where the list shares its width among its cells) with
// a picture, an elided name and a check mark over the picture. It turns raw mouse input
// into presses, single clicks on the text or the picture (resolved only after
// the double-click interval, so that a double click can cancel them), double
// clicks and drag starts.

#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QListWidgetItem;
class QMouseEvent;
class QPixmap;
class QVBoxLayout;

class Ui_ListItem {
public:
    void setupUi(QWidget *ListItem);
    void retranslateUi(QWidget *ListItem);

    QVBoxLayout *verticalLayout = nullptr;
    QFrame *background = nullptr;
    QLabel *image = nullptr;
    QLabel *text = nullptr;
    QLabel *check = nullptr;
};

class ListItem : public QWidget, protected Ui_ListItem {
    Q_OBJECT
public:
    static constexpr int _width_ = 150;
    static constexpr int _height_ = 22;

    ListItem(QListWidgetItem &item, int index);
    ~ListItem() override;

    QListWidgetItem &getItem() const { return m_item; }
    bool isSelected() const;
    int index() const { return m_index; }

    QString text() const { return m_fullText; }
    // Keeps the full text and shows it elided at the right end; a text that
    // had to be elided becomes the row's tool-tip text.
    void setText(const QString &text);
    // Makes the row `width` wide (150 the least) and shows the name again
    // elided to the new width.
    void setCellWidth(int width);
    QLabel *image() const { return Ui_ListItem::image; }
    void setImage(const QPixmap &pixmap);
    void setCheckImage(const QPixmap &pixmap);
    bool getVisibleCheckImage() const;
    // Shows the check mark only on an enabled row.
    void setVisibleCheckImage(bool visible);

    // A row is enabled when its picture is; a disabled row's list item has no
    // flags at all.
    bool isEnabled() const;
    void setEnabled(bool enabled);

    void setDefaultStyleSheet();
    void setBorderTopColor();
    void setBorderBottomColor();
    void setSelectionStyleSheet();

    void mouseStartDragProc(QMouseEvent *e);
    // Emits the text or picture click for the label under the event.
    void mouseSingleClickProc(QMouseEvent *e);

    QMouseEvent *getMouseEvent() const { return m_storedPress.get(); }
    bool doubleClickedValidity() const { return m_doubleClicked; }
    void setDoubleClickedValidity(bool value) { m_doubleClicked = value; }
    bool mousePressedValidity() const { return m_pressed; }
    void setMousePressedValidity(bool value) { m_pressed = value; }
    bool mouseMovedValidity() const { return m_moved; }
    void setMouseMovedValidity(bool value) { m_moved = value; }
    // The text of the row's hover balloon (not the widget's own tool tip).
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &text) { m_toolTip = text; }
    bool elidedText() const { return m_elided; }
    void setElidedText(bool elided) { m_elided = elided; }

    // For tests: whether a single click is waiting for the interval to end.
    bool clickPending() const { return m_clickTimer.isActive(); }

signals:
    void mouseStartDrag(QMouseEvent *e, const ListItem *row);
    void mouseDoubleClick(QMouseEvent *e, const ListItem *row);
    void mousePressed(QMouseEvent *e, const ListItem *row);
    void mousePressedText(QMouseEvent *e, const ListItem *row);
    void mousePressedImage(QMouseEvent *e, const ListItem *row);
    // Declared for the selectors' wiring; a row never emits them.
    void mouseReleasedText(QMouseEvent *e, const ListItem *row);
    void mouseReleasedImage(QMouseEvent *e, const ListItem *row);

public slots:
    void timeout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    void resolveStoredPress();
    // Shows the full text elided to the label; whether it had to be.
    bool showText();
    // The row 22 high, or as high as its name's laid-out box needs in the
    // name's font where that is more.
    void fitRowHeight();

    QTimer m_clickTimer;
    QString m_fullText;
    QListWidgetItem &m_item;
    int m_index;
    std::unique_ptr<QMouseEvent> m_storedPress;
    bool m_doubleClicked = false;
    bool m_pressed = false;
    bool m_moved = false;
    QString m_toolTip;
    bool m_elided = false;
};

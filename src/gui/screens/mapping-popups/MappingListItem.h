#pragma once
// One row of the two mapping popups: a fixed 170 x 20 strip with a
// three-digit number as wide as its own font needs and the name elided in
// the rest of the row. The row keeps the content row (or pack row) it shows
// and the entry's position in the list that filled the rows, and turns raw
// mouse input into presses, double clicks and drag starts.

#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QListWidgetItem;
class QMouseEvent;
class QVBoxLayout;

class Ui_MappingListItem {
public:
    void setupUi(QWidget *row, const QString &objectName);

    QVBoxLayout *verticalLayout = nullptr;
    QFrame *background = nullptr;
    QLabel *number = nullptr;
    QLabel *text = nullptr;
};

class MappingListItem : public QWidget, protected Ui_MappingListItem {
    Q_OBJECT
public:
    static constexpr int _width_ = 170;
    static constexpr int _height_ = 20;
    // Space between the number and the name.
    static constexpr int _gap_ = 4;

    QListWidgetItem *getItem() const { return m_item; }
    int index() const { return m_index; }
    // The shown (possibly elided) text.
    QString text() const;
    void setText(const QString &text);
    QString numberText() const;
    int data() const { return m_data; }
    void setData(int data) { m_data = data; }
    int typeListIndex() const { return m_typeListIndex; }
    void setTypeListIndex(int index) { m_typeListIndex = index; }
    bool isOccupied() const { return !text().isEmpty(); }
    bool isSelected() const;
    void setSelected(bool selected);
    virtual void clear();

    void setDefaultStyleSheet();
    void setBorderTopColor();
    void setBorderBottomColor();
    void setSelectionStyleSheet();
    void setModifiedStyleSheet();
    void clearModifiedStyleSheet();

    QMouseEvent *getMouseEvent() const { return m_pressEvent.get(); }
    bool doubleClickedValidity() const { return m_doubleClicked; }
    bool mousePressedValidity() const { return m_pressed; }
    bool dragStartedValidity() const { return m_dragStarted; }

    virtual void mouseStartDragProc(QMouseEvent *event) = 0;
    void mouseSingleClickProc(QMouseEvent *) {}

public slots:
    void timeout();

    // The number takes the width its digits need in the font it shows in,
    // the name the rest of the row.
    void fitLabels();

protected:
    MappingListItem(QListWidgetItem &item, int index, const QString &objectName, const QString &numberText);
    ~MappingListItem() override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

    virtual void emitMousePressed(QMouseEvent *event) = 0;
    virtual void emitMouseStartDrag(QMouseEvent *event) = 0;
    virtual void emitMouseDoubleClick(QMouseEvent *event) = 0;

    void clearFlags();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Sizes the number to its font and lets the name fill the rest of the row.
    // Shows the full name elided to the name label's width.
    void showText();

    QString m_fullText;
    QListWidgetItem *m_item;
    int m_index;
    std::unique_ptr<QMouseEvent> m_pressEvent;
    bool m_doubleClicked = false;
    bool m_pressed = false;
    bool m_dragStarted = false;
    int m_data = -1;
    int m_typeListIndex = -1;
    QTimer m_clickTimer;
};

class ProgramChangeListItem : public MappingListItem {
    Q_OBJECT
public:
    ProgramChangeListItem(QListWidgetItem &item, int index);

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    void clear() override;
    void mouseStartDragProc(QMouseEvent *event) override { emit mouseStartDrag(event, this); }

signals:
    void itemSelectionChanged();
    void mouseStartDrag(QMouseEvent *event, const ProgramChangeListItem *programChangeListItem);
    void mouseDoubleClick(QMouseEvent *event, const ProgramChangeListItem *programChangeListItem);
    void mousePressed(QMouseEvent *event, const ProgramChangeListItem *programChangeListItem);
    void mousePressedText(QMouseEvent *event, const ProgramChangeListItem *programChangeListItem);
    void mousePressedImage(QMouseEvent *event, const ProgramChangeListItem *programChangeListItem);
    void mouseReleasedText(QMouseEvent *event, const ProgramChangeListItem *programChangeListItem);
    void mouseReleasedImage(QMouseEvent *event, const ProgramChangeListItem *programChangeListItem);

protected:
    void emitMousePressed(QMouseEvent *event) override { emit mousePressed(event, this); }
    void emitMouseStartDrag(QMouseEvent *event) override { emit mouseStartDrag(event, this); }
    void emitMouseDoubleClick(QMouseEvent *event) override { emit mouseDoubleClick(event, this); }

private:
    bool m_modified = false;
};

class BankSelectLSBListItem : public MappingListItem {
    Q_OBJECT
public:
    BankSelectLSBListItem(QListWidgetItem &item, int index);

    void setDisabledStyleSheet();
    void mouseStartDragProc(QMouseEvent *event) override { emit mouseStartDrag(event, this); }

public slots:
    // Enables or disables the row and gives it the matching style.
    void setEnabled(bool enabled);

signals:
    void itemSelectionChanged();
    void mouseStartDrag(QMouseEvent *event, const BankSelectLSBListItem *bankSelectLSBListItem);
    void mouseDoubleClick(QMouseEvent *event, const BankSelectLSBListItem *bankSelectLSBListItem);
    void mousePressed(QMouseEvent *event, const BankSelectLSBListItem *bankSelectLSBListItem);
    void mousePressedText(QMouseEvent *event, const BankSelectLSBListItem *bankSelectLSBListItem);
    void mousePressedImage(QMouseEvent *event, const BankSelectLSBListItem *bankSelectLSBListItem);
    void mouseReleasedText(QMouseEvent *event, const BankSelectLSBListItem *bankSelectLSBListItem);
    void mouseReleasedImage(QMouseEvent *event, const BankSelectLSBListItem *bankSelectLSBListItem);

protected:
    void emitMousePressed(QMouseEvent *event) override { emit mousePressed(event, this); }
    void emitMouseStartDrag(QMouseEvent *event) override { emit mouseStartDrag(event, this); }
    void emitMouseDoubleClick(QMouseEvent *event) override { emit mouseDoubleClick(event, this); }
};

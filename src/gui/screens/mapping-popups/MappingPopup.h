#pragma once
// What the program-change and bank-select popups share: the fading frame with
// its title and close button, a 128-row flow list of mapping rows, and the
// dragging of one row onto another inside the popup. Each popup decides what
// a drop does.
//
// Drags pass a seam: when a runner is set (tests, scripted runs) it runs the
// drag in place of the platform's drag loop, so a drop can be delivered
// without a real pointer.

#include "gui/screens/framework/Screen.h"

#include <QPoint>

#include <functional>

class FlowList;
class MappingListItem;
class QDrag;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QFrame;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QListWidgetItem;
class QMimeData;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class MappingPopup : public Screen {
    Q_OBJECT
public:
    using DragRunner = std::function<Qt::DropAction(QDrag &drag, MappingPopup &popup)>;
    static void setDragRunner(DragRunner runner);

    static constexpr int _rows_ = 128;

    FlowList *flowList() const { return m_list; }
    MappingListItem *row(int index) const;

    // Whether the point (popup coordinates) lies over the list with a row under it.
    bool isChildInPlace(const QPoint &point) const;
    // The list item under a point in popup coordinates, or null.
    QListWidgetItem *itemAt(const QPoint &point) const;

    int getSelectionRow() const { return m_selectionRow; }
    void setSelectionRow(int row) { m_selectionRow = row < 0 ? m_invalidRow : row; }
    void clearSelectionRow() { m_selectionRow = m_invalidRow; }
    bool isInvalidSelectionRow() const { return m_selectionRow == m_invalidRow; }
    MappingListItem *pasteBeforeRow() const { return m_pasteBefore; }
    void setPasteBeforeRow(MappingListItem *row) { m_pasteBefore = row; }
    void clearPasteBeforeRow() { m_pasteBefore = nullptr; }
    const MappingListItem *pressedRow() const { return m_pressedRow; }
    QPoint lastMousePosition() const { return m_lastMousePosition; }

    // The popup's frame, for the window and for tests.
    QFrame *popupFrame() const { return m_popup; }
    QWidget *foregroundWidget() const { return m_foreground; }
    QLabel *titleLabel() const { return m_title; }
    QPushButton *closeButton() const { return m_close; }

protected:
    explicit MappingPopup(QWidget *parent);

    // The frame down to the tool bar; returns the foreground's layout, to
    // which the popup adds its own bars and then the list area.
    QVBoxLayout *buildFrame(const QString &objectName, const QString &title);
    // The titled, scrolled list area; `prefix` names its parts.
    void buildListArea(QVBoxLayout &into, const QString &prefix, const QString &labelName, const QString &title);
    // Creates the 128 rows through `make`, which also connects them.
    void createRows(const std::function<MappingListItem *(QListWidgetItem &, int)> &make);

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void doOpenPostprocess() override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    virtual const QString &mimeType() const = 0;
    // An own drag entering over `target`: whether it may be highlighted.
    virtual bool acceptsEnterOver(const MappingListItem &target) const = 0;
    // The style a highlighted row gets back when the drag leaves.
    virtual void restoreStyle(MappingListItem &row) const = 0;
    // An own drop of `dragged` onto `drop`; both exist.
    virtual void dropRow(QDropEvent &event, MappingListItem &dragged, MappingListItem &drop) = 0;
    // An own drop for which a row is missing.
    virtual void dropMissing() {}

    void rememberPressed(const MappingListItem *row) { m_pressedRow = row; }
    void startDrag(QMouseEvent *event, MappingListItem *row);
    void clearRows();

private:
    bool isOwn(const QDropEvent &event) const;
    // The row under the event, or the last row; null when the target test fails.
    bool passesTargetTests(const QDropEvent &event) const;
    MappingListItem *targetRow(const QPoint &position) const;
    int firstSelectedRow() const;

    FlowList *m_list = nullptr;
    QFrame *m_popup = nullptr;
    QWidget *m_foreground = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_close = nullptr;
    QPoint m_lastMousePosition;
    MappingListItem *m_pasteBefore = nullptr;
    const int m_invalidRow = -1;
    int m_selectionRow = -1;
    const MappingListItem *m_pressedRow = nullptr;
    const QMimeData *m_ownDragData = nullptr;
};

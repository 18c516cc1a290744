#pragma once
// The list widget of the pack manager and its popups: rows wrap into a grid,
// the list grows its own minimum height to the rows it holds, and mouse
// presses and hover movement are reported as signals.

#include <QAbstractItemView>
#include <QListWidget>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QScrollArea;
class QResizeEvent;

class FlowList : public QListWidget {
    Q_OBJECT
public:
    explicit FlowList(QWidget *parent = nullptr);

    int getMinimumRow() const { return m_minimumRow; }
    void setMinimumRow(int rows) { m_minimumRow = rows; }
    int getMinimumCol() const { return m_minimumCol; }
    void setMinimumCol(int cols) { m_minimumCol = cols; }
    int getGridWidth() const { return m_gridWidth; }
    void setGridWidth(int width) { m_gridWidth = width; }
    int getGridHeight() const { return m_gridHeight; }
    void setGridHeight(int height) { m_gridHeight = height; }

    // Applies the size rule of the list's flow; `e` may be null (the list's
    // current size is used then).
    void adjustFlowList(QResizeEvent *e);
    // Minimum height for the rows at the width of `e` (or the current width).
    void adjustTopToBottom(QResizeEvent *e);
    // Minimum width for the rows at the height of `e` (or the current height).
    void adjustLeftToRight(QResizeEvent *e);
    // Only the size policy of a left-to-right list, no minimum size.
    void adjustLeftToRightOnPurpose(QResizeEvent *e);
    void currentScrollTo(QAbstractItemView::ScrollHint hint);

    // Rows that share the list's width: the columns of a top-to-bottom list
    // widen to fill it, the grid width the least. Off at first.
    bool cellsShareWidth() const { return m_cellsShareWidth; }
    void setCellsShareWidth(bool share);
    // Gives every row one share of the list's width inside its frame; the
    // owner calls it after adding rows, a resize does it itself.
    void shareWidthAmongCells();
    // The row under the event's position, or null.
    QListWidgetItem *getItemAt(QMouseEvent *e) const;

    // The size computations, free of any widget: how many columns (or rows
    // per column) fit `extent` with cells `cell` wide; never less than 1.
    static int cellsAcross(int extent, int cell);
    // (lines + 1) x (cell + 2 x spacing), the cell at least 1 pixel.
    static int minimumExtent(int count, int across, int minimumLines, int cell, int spacing);
    // Where the rows share the width: the columns of at least `cell` that
    // fit `extent` (the list lays each column out with a spacing on either
    // side of its cell), never less than 1, and the width of each, so the
    // columns never reach past the list and it never scrolls sideways.
    static int sharedColumns(int extent, int cell, int spacing);
    static int sharedCellWidth(int extent, int cell, int spacing);

signals:
    void mousePressed(QMouseEvent *e);
    void hoverEntered(QEvent *e);
    void hoverLeaved(QEvent *e);
    void hoverMoved(QEvent *e);

protected:
    virtual bool hoverEnterEvent(QEvent *e);
    virtual bool hoverLeaveEvent(QEvent *e);
    virtual bool hoverMoveEvent(QEvent *e);

    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    // The current row moved by the keyboard is brought into view: the list
    // holds every row at its height, so the scroll area round it scrolls,
    // by the least that shows the row whole.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    // The keys that move the current row: the arrows, Page Up and Down,
    // Home and End.
    static bool movesCurrentRow(const QKeyEvent &key);
    // The scroll area whose view shows this list, or none (the list scrolls
    // its own view).
    QScrollArea *holdingArea() const;

    int m_minimumRow = 0;
    int m_minimumCol = 0;
    int m_gridWidth = 0;
    int m_gridHeight = 0;
    bool m_cellsShareWidth = false;
};

#pragma once
// Widths that make room for the parameter names.
//
// WidthForTexts: a width the form gives a widget, at most or exactly, kept
// as the least such limit: where the font in use makes the widget's texts
// ask for more (its size hint, built from the whole texts' laid-out boxes),
// the limit is what they ask, so that no name is cut beside empty room.
//
// GridFold: a grid of panels in the form's cells where its width holds every
// column at the width its widest panel asks for whole; where it does not,
// one panel moves from its form cell to a cell below another column's
// panel, so that one column less shares the width. The choice follows the
// grid's width and its panels' hints, never the other way round, so moving
// the panel cannot undo itself.

#include <QEvent>
#include <QGridLayout>
#include <QLayout>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <map>

class WidthForTexts : public QObject {
public:
    enum class Limit { AtMost, Exactly };

    WidthForTexts(QWidget &widget, int width, Limit limit)
        : QObject(&widget), m_widget(widget), m_width(width), m_limit(limit)
    {
        widget.installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_widget) {
            switch (event->type()) {
            case QEvent::LayoutRequest:
            case QEvent::Polish:
            case QEvent::Show:
            case QEvent::FontChange:
            case QEvent::StyleChange:
                apply();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    void apply()
    {
        const int width = std::max(m_width, m_widget.sizeHint().width());
        if (m_widget.maximumWidth() != width)
            m_widget.setMaximumWidth(width);
        if (m_limit == Limit::Exactly && m_widget.minimumWidth() != width)
            m_widget.setMinimumWidth(width);
    }

    QWidget &m_widget;
    int m_width;
    Limit m_limit;
};

class GridFold : public QObject {
public:
    // `moved` stands in `grid` (the layout of `contents`) at `formCell`;
    // folded, it stands at `foldedCell` spanning `foldedRows` rows, so that
    // the rows it spans need not grow for it. Cells are (row, column).
    GridFold(QWidget &contents, QGridLayout &grid, QWidget &moved, std::pair<int, int> formCell,
             std::pair<int, int> foldedCell, int foldedRows)
        : QObject(&contents), m_contents(contents), m_grid(grid), m_moved(moved), m_formCell(formCell),
          m_foldedCell(foldedCell), m_foldedRows(foldedRows)
    {
        contents.installEventFilter(this);
        apply();
    }

    bool folded() const { return m_folded; }

    // The width the grid asks for at the form's cells: each column holding a
    // panel as wide as its widest panel asks for whole, the spacing between
    // those columns, the margins.
    int formWidth() const
    {
        std::map<int, int> columns;
        for (int i = 0; i < m_grid.count(); ++i) {
            QWidget *widget = m_grid.itemAt(i)->widget();
            if (!widget || widget->isHidden())
                continue;
            int row = 0, column = 0, rows = 1, spanned = 1;
            m_grid.getItemPosition(i, &row, &column, &rows, &spanned);
            if (widget == &m_moved)
                column = m_formCell.second;
            if (spanned != 1)
                continue;
            const int asked = std::min(std::max(widget->sizeHint().width(), widget->minimumWidth()),
                                       widget->maximumWidth());
            columns[column] = std::max(columns[column], asked);
        }
        int width = 0;
        for (const auto &column : columns)
            width += column.second;
        if (!columns.empty())
            width += m_grid.horizontalSpacing() * int(columns.size() - 1);
        const QMargins margins = m_grid.contentsMargins();
        return width + margins.left() + margins.right();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_contents &&
            (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
            apply();
        return false;
    }

private:
    void apply()
    {
        const bool fold = m_contents.width() < formWidth();
        if (fold == m_folded && m_grid.indexOf(&m_moved) >= 0)
            return;
        m_folded = fold;
        const int index = m_grid.indexOf(&m_moved);
        Qt::Alignment alignment = Qt::AlignTop;
        if (index >= 0) {
            alignment = m_grid.itemAt(index)->alignment();
            m_grid.removeWidget(&m_moved);
        }
        const std::pair<int, int> cell = fold ? m_foldedCell : m_formCell;
        m_grid.addWidget(&m_moved, cell.first, cell.second, fold ? m_foldedRows : 1, 1, alignment);
    }

    QWidget &m_contents;
    QGridLayout &m_grid;
    QWidget &m_moved;
    std::pair<int, int> m_formCell;
    std::pair<int, int> m_foldedCell;
    int m_foldedRows;
    bool m_folded = false;
};

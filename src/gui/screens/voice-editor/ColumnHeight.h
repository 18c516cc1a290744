#pragma once
// The height of a scrolled column of sections: its form's height the least,
// or what its open sections ask for where that is more. A scroll area sizes
// its contents by their least height, so the column's least height follows
// what its layout asks for whenever that changes.

#include <QEvent>
#include <QLayout>
#include <QObject>
#include <QWidget>

#include <algorithm>

class ColumnHeight : public QObject {
public:
    ColumnHeight(QWidget &column, int least) : QObject(&column), m_column(column), m_least(least)
    {
        column.installEventFilter(this);
        apply();
    }

    void setLeast(int least)
    {
        m_least = least;
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_column && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
            apply();
        return false;
    }

private:
    void apply()
    {
        const int asked = m_column.layout() ? m_column.layout()->sizeHint().height() : 0;
        const int height = std::max(m_least, asked);
        if (m_column.minimumHeight() != height)
            m_column.setMinimumHeight(height);
    }

    QWidget &m_column;
    int m_least;
};

#pragma once
// The tool tip of the row under the mouse in a flow list: the row's own tip,
// shown beside the mouse as a balloon where balloon tips are set up, else as
// the standard tip; hidden when the mouse leaves the rows or the list.

#include "FlowList.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QEvent;

class RowToolTip : public QObject {
    Q_OBJECT
public:
    explicit RowToolTip(QObject *parent) : QObject(parent) {}

    // Follows the hover of the list (once, however often it is called).
    void connectTo(FlowList *list);
    // Shows the tip of the row at the hover point, if it has one.
    void show();
    // Hides the tip and forgets the hover point.
    void hide();
    // Where in the list's viewport the mouse stands over a row; (-1, -1)
    // when over none.
    QPoint hoverPoint() const { return m_hoverPoint; }
    void setHoverPoint(const QPoint &point) { m_hoverPoint = point; }

public slots:
    void hoverEntered(QEvent *e);
    void hoverLeaved(QEvent *e);
    void hoverMoved(QEvent *e);

private:
    QPointer<FlowList> m_list;
    QPoint m_hoverPoint{-1, -1};
};

#include "RowToolTip.h"

#include "FlowList.h"
#include "gui/widgets/BalloonTip.h"

#include <QHoverEvent>
#include <QToolTip>

void RowToolTip::connectTo(FlowList *list)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    if (!list)
        return;
    connect(list, &FlowList::hoverEntered, this, &RowToolTip::hoverEntered);
    connect(list, &FlowList::hoverLeaved, this, &RowToolTip::hoverLeaved);
    connect(list, &FlowList::hoverMoved, this, &RowToolTip::hoverMoved);
}

void RowToolTip::show()
{
    if (!m_list || m_hoverPoint == QPoint(-1, -1))
        return;
    QListWidgetItem *item = m_list->itemAt(m_hoverPoint);
    const QWidget *row = item ? m_list->itemWidget(item) : nullptr;
    const QString text = row ? row->toolTip() : QString();
    if (text.isEmpty())
        return;
    const QPoint at = m_list->viewport()->mapToGlobal(m_hoverPoint) + QPoint(5, 5);
    if (BalloonTip::initialized()) {
        BalloonTip::show(at, text, m_list);
    } else {
        // Two calls: the standard tip redraws only for a changed text.
        QToolTip::setFont(m_list->font());
        QToolTip::showText(at, text + QLatin1Char(' '), m_list);
        QToolTip::showText(at, text, m_list);
    }
}

void RowToolTip::hide()
{
    if (BalloonTip::initialized())
        BalloonTip::hide();
    else
        QToolTip::showText(QPoint(), QString(), nullptr);
    m_hoverPoint = QPoint(-1, -1);
}

void RowToolTip::hoverEntered(QEvent *) {}

void RowToolTip::hoverLeaved(QEvent *) { hide(); }

void RowToolTip::hoverMoved(QEvent *e)
{
    if (!e || !m_list)
        return;
    const QPoint at = m_list->viewport()->mapFrom(m_list, static_cast<QHoverEvent *>(e)->pos());
    if (!m_list->itemAt(at)) {
        hide();
        return;
    }
    m_hoverPoint = at;
    show();
}

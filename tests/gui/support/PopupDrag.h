#pragma once
// Drags a row of a mapping popup onto another through the popups' drag seam:
// the drop lands as a platform drag would deliver it, without a drag loop.

#include "gui/screens/mapping-popups/BankSelectLSBMapping.h"
#include "gui/screens/mapping-popups/MappingListItem.h"
#include "gui/screens/mapping-popups/ProgramChangeMapping.h"
#include "gui/screens/lists/FlowList.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>

namespace GuiTest {

// The popup's centre of a row, in popup coordinates.
inline QPoint rowCentre(const MappingPopup &popup, int index)
{
    FlowList &list = *popup.flowList();
    const QRect rect = list.visualItemRect(list.item(index));
    return list.viewport()->mapTo(&popup, rect.center());
}

// Drags row `from` and drops it on row `to`; whether the drag's enter was
// accepted.
inline bool dragRow(MappingPopup &popup, int from, int to)
{
    bool entered = false;
    MappingPopup::setDragRunner([&](QDrag &drag, MappingPopup &target) {
        const QPoint at = rowCentre(target, to);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        entered = enter.isAccepted();
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    });
    MappingListItem *row = popup.row(from);
    row->setSelected(true);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 10), QPointF(40, 10), QPointF(40, 10), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    if (auto *program = qobject_cast<ProgramChangeMapping *>(&popup))
        program->onMouseStartDrag(&press, qobject_cast<ProgramChangeListItem *>(row));
    else if (auto *bank = qobject_cast<BankSelectLSBMapping *>(&popup))
        bank->onMouseStartDrag(&press, qobject_cast<BankSelectLSBListItem *>(row));
    MappingPopup::setDragRunner(nullptr);
    return entered;
}

} // namespace GuiTest

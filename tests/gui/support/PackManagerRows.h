#pragma once
// The pack manager's rows as a test reads and chooses them: the packs'
// list, then the contents list of the pack shown.

#include "gui/screens/pack-manager/PackManager.h"

#include <QListWidget>
#include <QString>
#include <QStringList>

namespace GuiTest {

// Each pack's row as "pack NAME", then each row of the contents list.
inline QStringList rowsOf(PackManager &s)
{
    QStringList rows;
    for (int row = 0; row < s.form().packList->count(); ++row)
        rows << QStringLiteral("pack ") + s.packListSelector().getPackListItem(row)->text();
    for (int row = 0; row < s.form().contentsList->count(); ++row)
        rows << s.contentsListSelector().getListItemName(row);
    return rows;
}

// Makes the row of that name the contents list's current and only selected one.
inline void chooseContent(PackManager &s, const QString &name)
{
    for (int row = 0; row < s.form().contentsList->count(); ++row)
        if (s.contentsListSelector().getListItemName(row) == name) {
            s.contentsListSelector().setCurrentIndex(row);
            s.form().contentsList->clearSelection();
            s.form().contentsList->item(row)->setSelected(true);
        }
}

// Shows the pack of that name.
inline void choosePack(PackManager &s, const QString &name)
{
    for (int row = 0; row < s.form().packList->count(); ++row)
        if (s.packListSelector().getPackListItem(row)->text() == name)
            s.on_packList_currentRowChanged(row);
}

} // namespace GuiTest

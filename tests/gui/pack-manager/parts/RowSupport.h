#pragma once
// Lets signal spies keep the rows' signal arguments.

#include "gui/screens/lists/ListItem.h"

#include <QMetaType>
#include <QMouseEvent>

Q_DECLARE_METATYPE(QMouseEvent *)
Q_DECLARE_METATYPE(const ListItem *)

namespace RowTest {
inline void registerRowTypes()
{
    qRegisterMetaType<QMouseEvent *>();
    qRegisterMetaType<const ListItem *>();
}
} // namespace RowTest

#pragma once
// The pack manager's side of the two mapping popups, free of the screen: the
// lists compared when a popup closes and the restyling of rows after a move.
// Entries without a row (a program number or LSB outside 0..127, such as 255
// for a pack without an LSB) are shown nowhere, so they take no part in any
// comparison: opening and closing a popup without a move never asks to save.

#include "BankSelectLSBMapping.h"
#include "ProgramChangeMapping.h"

class FlowList;

namespace MappingEditing {

using ProgramList = ProgramChangeMapping::List;
using BankList = BankSelectLSBMapping::List;

// The entries that have a row.
ProgramList shownEntries(const ProgramList &list);
BankList shownEntries(const BankList &list);

// The popup's entries in the order of the collected list: for each collected
// entry the first popup entry of the same content row; popup entries without
// a counterpart are dropped.
ProgramList prepareCheckSortProgramChangeList(const ProgramList &popup, const ProgramList &collected);

// A difference in length, or in program number or content row at any position.
bool isModified(const ProgramList &reordered, const ProgramList &collected);
// A difference in length, or in pack row or LSB at any position.
bool isModified(const BankList &popup, const BankList &collected);

// Restyles one row of the program change popup: marked exactly when the
// voice it shows has another program number than when collected.
void changeMappingStyleSheet(const ProgramList &current, const ProgramList &collected, const FlowList &list,
                             int row);
// Restyles one row of the bank select popup: marked when its pack has
// another LSB than when collected.
void changeMappingStyleSheet(const BankList &current, const BankList &collected, const FlowList &list, int row);

} // namespace MappingEditing

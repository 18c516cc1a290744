#include "MappingEditing.h"

#include "MappingListItem.h"
#include "gui/screens/lists/FlowList.h"

namespace MappingEditing {

namespace {

bool inRows(int number) { return number >= 0 && number < MappingPopup::_rows_; }

template <typename Row>
Row *rowWidget(const FlowList &list, int row)
{
    QListWidgetItem *item = list.item(row);
    return item ? qobject_cast<Row *>(list.itemWidget(item)) : nullptr;
}

const ProgramChangeMapping::ProgramChangeType *byContentRow(const ProgramList &list, int contentRow)
{
    for (const auto &entry : list)
        if (entry.contentRow == contentRow)
            return &entry;
    return nullptr;
}

const BankSelectLSBMapping::BankSelectLSBType *byPackRow(const BankList &list, int packRow)
{
    for (const auto &entry : list)
        if (entry.packRow == packRow)
            return &entry;
    return nullptr;
}

} // namespace

ProgramList shownEntries(const ProgramList &list)
{
    ProgramList result;
    for (const auto &entry : list)
        if (inRows(entry.programNumber))
            result.append(entry);
    return result;
}

BankList shownEntries(const BankList &list)
{
    BankList result;
    for (const auto &entry : list)
        if (inRows(entry.lsb))
            result.append(entry);
    return result;
}

ProgramList prepareCheckSortProgramChangeList(const ProgramList &popup, const ProgramList &collected)
{
    ProgramList result;
    for (const auto &entry : collected)
        if (const auto *found = byContentRow(popup, entry.contentRow))
            result.append(*found);
    return result;
}

bool isModified(const ProgramList &reordered, const ProgramList &collected)
{
    if (reordered.size() != collected.size())
        return true;
    for (int i = 0; i < reordered.size(); ++i)
        if (reordered[i].programNumber != collected[i].programNumber ||
            reordered[i].contentRow != collected[i].contentRow)
            return true;
    return false;
}

bool isModified(const BankList &popup, const BankList &collected)
{
    if (popup.size() != collected.size())
        return true;
    for (int i = 0; i < popup.size(); ++i)
        if (popup[i].packRow != collected[i].packRow || popup[i].lsb != collected[i].lsb)
            return true;
    return false;
}

void changeMappingStyleSheet(const ProgramList &current, const ProgramList &collected, const FlowList &list,
                             int row)
{
    auto *widget = rowWidget<ProgramChangeListItem>(list, row);
    if (!widget)
        return;
    widget->setModified(false);
    widget->clearModifiedStyleSheet();
    if (widget->typeListIndex() == -1 || widget->text().isEmpty())
        return;
    const auto *now = byContentRow(current, widget->data());
    const auto *before = byContentRow(collected, widget->data());
    if (now && before && now->programNumber != before->programNumber) {
        widget->setModified(true);
        widget->setModifiedStyleSheet();
    }
}

void changeMappingStyleSheet(const BankList &current, const BankList &collected, const FlowList &list, int row)
{
    auto *widget = rowWidget<BankSelectLSBListItem>(list, row);
    if (!widget)
        return;
    widget->clearModifiedStyleSheet();
    if (widget->typeListIndex() == -1)
        return;
    // Both lists are looked up by pack row: a pack shown nowhere may be
    // missing from one of them, so positions need not match.
    const auto *now = byPackRow(current, widget->data());
    const auto *before = byPackRow(collected, widget->data());
    if (now && before && now->lsb != before->lsb)
        widget->setModifiedStyleSheet();
}

} // namespace MappingEditing

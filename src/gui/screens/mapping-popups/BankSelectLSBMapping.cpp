#include "BankSelectLSBMapping.h"

#include "gui/screens/framework/Agent.h"
#include "MappingListItem.h"
#include "gui/screens/lists/FlowList.h"

#include <QDebug>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

bool inRows(int lsb) { return lsb >= 0 && lsb < MappingPopup::_rows_; }

} // namespace

BankSelectLSBMapping::BankSelectLSBMapping(QWidget *parent) : MappingPopup(parent)
{
    QVBoxLayout *foreground = buildFrame(QStringLiteral("BankSelectLSBMapping"), tr("Change Bank Select LSB"));
    auto *bar = new QWidget(foregroundWidget());
    bar->setObjectName(QStringLiteral("informativeToolBar"));
    // 24 high, or what the note's font asks for where that is more.
    bar->setMinimumHeight(24);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(10, 0, 10, 0);
    barLayout->setSpacing(4);
    barLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *informative = new QWidget(bar);
    informative->setObjectName(QStringLiteral("informativeLayout"));
    informative->setMinimumHeight(24);
    informative->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *informativeLayout = new QHBoxLayout(informative);
    informativeLayout->setContentsMargins(2, 0, 2, 0);
    m_informative = new QLabel(
        tr("*Changing the Bank Select LSB will have an effect on the Voices for Bank Select MSB 62 and 63."),
        informative);
    m_informative->setObjectName(QStringLiteral("informativeLabel"));
    m_informative->setMinimumHeight(20);
    m_informative->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_informative->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    informativeLayout->addWidget(m_informative);
    barLayout->addWidget(informative);
    foreground->addWidget(bar);
    buildListArea(*foreground, QStringLiteral("bankSelectLSB"), QStringLiteral("bankSelectLSBLabel"),
                  tr("Bank Select LSB"));
    connect(this, &Screen::transitCloseToOpen, this, &BankSelectLSBMapping::initialize);
    connect(this, &Screen::transitOpenToClose, this, &BankSelectLSBMapping::onClosingPopup);
    createItems();
}

void BankSelectLSBMapping::createItems()
{
    createRows([this](QListWidgetItem &item, int index) {
        auto *row = new BankSelectLSBListItem(item, index);
        connectBankSelectLSBListItem(row);
        return row;
    });
}

void BankSelectLSBMapping::connectBankSelectLSBListItem(const BankSelectLSBListItem *row)
{
    if (!row)
        return;
    connect(row, &BankSelectLSBListItem::mousePressed, this, &BankSelectLSBMapping::onMousePressed);
    connect(row, &BankSelectLSBListItem::mouseStartDrag, this, &BankSelectLSBMapping::onMouseStartDrag);
    connect(row, &BankSelectLSBListItem::mouseDoubleClick, this, &BankSelectLSBMapping::onMouseDoubleClick);
}

BankSelectLSBListItem *BankSelectLSBMapping::bankSelectLSBListItem(int index) const
{
    return qobject_cast<BankSelectLSBListItem *>(row(index));
}

BankSelectLSBListItem *BankSelectLSBMapping::getPasteBeforeBankSelectLSBListItem() const
{
    return qobject_cast<BankSelectLSBListItem *>(pasteBeforeRow());
}

void BankSelectLSBMapping::setPasteBeforeBankSelectLSBListItem(BankSelectLSBListItem *row) { setPasteBeforeRow(row); }

void BankSelectLSBMapping::setBankSelectLSBList(const List &list)
{
    QStringList outside;
    for (const BankSelectLSBType &entry : list)
        if (!inRows(entry.lsb))
            outside.append(entry.name);
    if (!outside.isEmpty())
        qWarning().noquote() << QStringLiteral("bank select popup: %1 pack(s) without a bank select LSB in 0..127 "
                                               "are not shown: %2")
                                    .arg(outside.size())
                                    .arg(outside.join(QStringLiteral(", ")));
    m_list = list;
}

void BankSelectLSBMapping::selectBankSelectLSBList(int rowIndex)
{
    for (const BankSelectLSBType &entry : m_list)
        if (entry.lsb == rowIndex) {
            flowList()->setCurrentRow(rowIndex);
            return;
        }
}

void BankSelectLSBMapping::setList(const List &list)
{
    clearRows();
    // A row that showed another pack in an earlier opening is enabled again
    // unless a pack fills it now.
    for (int index = 0; index < _rows_; ++index)
        if (BankSelectLSBListItem *each = bankSelectLSBListItem(index))
            each->setEnabled(true);
    for (int position = 0; position < list.size(); ++position) {
        const BankSelectLSBType &entry = list.at(position);
        if (!inRows(entry.lsb))
            continue;
        BankSelectLSBListItem *target = bankSelectLSBListItem(entry.lsb);
        if (!target)
            continue;
        target->setText(entry.name);
        target->setData(entry.packRow);
        target->setTypeListIndex(position);
        target->setEnabled(entry.lsb == m_currentPackLSB);
    }
}

BankSelectLSBMapping::List BankSelectLSBMapping::getList() const
{
    List result;
    for (int pack = 0; pack < m_list.size(); ++pack) {
        for (int index = 0; index < _rows_; ++index) {
            const MappingListItem *each = row(index);
            if (each && each->isOccupied() && each->data() == pack) {
                result.append({pack, each->index(), each->text()});
                break;
            }
        }
    }
    return result;
}

void BankSelectLSBMapping::clearList() { clearRows(); }

void BankSelectLSBMapping::initialize() { setList(m_list); }

void BankSelectLSBMapping::onClosingPopup()
{
    reflectScreenData();
    emit closingPopup();
}

void BankSelectLSBMapping::onMousePressed(QMouseEvent *, const BankSelectLSBListItem *bankSelectListItem)
{
    rememberPressed(bankSelectListItem);
}

void BankSelectLSBMapping::onMouseStartDrag(QMouseEvent *event, const BankSelectLSBListItem *bankSelectListItem)
{
    if (!event || !bankSelectListItem)
        return;
    startDrag(event, row(bankSelectListItem->index()));
}

void BankSelectLSBMapping::onMouseDoubleClick(QMouseEvent *, const BankSelectLSBListItem *) {}

const QString &BankSelectLSBMapping::mimeType() const { return Agent::mimeTypeInnerBankSelectLSB(); }

bool BankSelectLSBMapping::acceptsEnterOver(const MappingListItem &target) const
{
    return target.typeListIndex() == -1;
}

void BankSelectLSBMapping::restoreStyle(MappingListItem &target) const { target.setDefaultStyleSheet(); }

void BankSelectLSBMapping::dropRow(QDropEvent &event, MappingListItem &dragged, MappingListItem &drop)
{
    if (drop.typeListIndex() != -1) {
        event.ignore();
        return;
    }
    const QString draggedText = dragged.text();
    const int draggedData = dragged.data();
    const int draggedIndex = dragged.typeListIndex();
    dragged.setText(drop.text());
    dragged.setData(drop.data());
    dragged.setTypeListIndex(drop.typeListIndex());
    dragged.setDefaultStyleSheet();
    dragged.setSelected(false);
    drop.setText(draggedText);
    drop.setData(draggedData);
    drop.setTypeListIndex(draggedIndex);
    drop.setModifiedStyleSheet();
    drop.setSelected(true);
    m_list = getList();
    emit changeMapping(drop.index(), dragged.index());
}

#include "ProgramChangeMapping.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "MappingListItem.h"
#include "gui/screens/lists/FlowList.h"

#include <QComboBox>
#include <QDebug>
#include <QDropEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QWidget *boxColumn(QWidget *parent, const QString &name, const QString &labelName, const QString &label,
                   QComboBox *&box, const QString &boxName, int maxCount, int visible)
{
    auto *column = new QWidget(parent);
    column->setObjectName(name);
    // 40 high, or what its label and box ask for where that is more.
    column->setMinimumHeight(40);
    column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    auto *text = new QLabel(label, column);
    text->setObjectName(labelName);
    // 20 high and a 200 wide box the least, or what their font asks for
    // where that is more.
    text->setMinimumHeight(20);
    text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ScreenParts::keepTextWhole(*text);
    layout->addWidget(text);
    box = new QComboBox(column);
    box->setObjectName(boxName);
    ScreenParts::fitComboBox(*box, QSize(200, 20), Qt::Horizontal | Qt::Vertical);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    box->setMaxCount(maxCount);
    box->setMaxVisibleItems(visible);
    layout->addWidget(box);
    return column;
}

bool inRows(int number) { return number >= 0 && number < MappingPopup::_rows_; }

} // namespace

ProgramChangeMapping::ProgramChangeMapping(QWidget *parent) : MappingPopup(parent)
{
    qRegisterMetaType<ProgramChangeMapping::MSBType>("ProgramChangeMapping::MSBType");
    QVBoxLayout *foreground = buildFrame(QStringLiteral("ProgramChangeMapping"), tr("Edit Program Change"));
    auto *bankBar = new QWidget(foregroundWidget());
    bankBar->setObjectName(QStringLiteral("bankSelectToolBar"));
    bankBar->setMinimumHeight(42);
    bankBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *bankLayout = new QHBoxLayout(bankBar);
    bankLayout->setContentsMargins(10, 0, 10, 0);
    bankLayout->setSpacing(4);
    bankLayout->addWidget(boxColumn(bankBar, QStringLiteral("bankSelectMSBLayout"),
                                    QStringLiteral("bankSelectMSBLabel"), tr("Bank Select MSB"), m_msbBox,
                                    QStringLiteral("bankSelectMSBComboBox"), 2, 2));
    bankLayout->addWidget(boxColumn(bankBar, QStringLiteral("bankSelectLSBLayout"),
                                    QStringLiteral("bankSelectLSBLabel"), tr("Bank Select LSB"), m_lsbBox,
                                    QStringLiteral("bankSelectLSBComboBox"), 128, 16));
    bankLayout->addStretch();
    foreground->addWidget(bankBar);
    buildListArea(*foreground, QStringLiteral("programChange"), QStringLiteral("PrograChangeLabel"),
                  tr("Program Change"));
    m_lsbBox->setEnabled(false);
    connect(this, &Screen::transitCloseToOpen, this, &ProgramChangeMapping::initialize);
    connect(this, &Screen::transitOpenToClose, this, &ProgramChangeMapping::onClosingPopup);
    createItems();
    QMetaObject::connectSlotsByName(this);
}

void ProgramChangeMapping::createItems()
{
    m_msbBox->addItem(tr("063 Normal Voice"));
    m_msbBox->addItem(tr("062 Drum Voice"));
    createRows([this](QListWidgetItem &item, int index) {
        auto *row = new ProgramChangeListItem(item, index);
        connectProgramChangeListItem(row);
        return row;
    });
}

void ProgramChangeMapping::connectProgramChangeListItem(const ProgramChangeListItem *row)
{
    if (!row)
        return;
    connect(row, &ProgramChangeListItem::mousePressed, this, &ProgramChangeMapping::onMousePressed);
    connect(row, &ProgramChangeListItem::mouseStartDrag, this, &ProgramChangeMapping::onMouseStartDrag);
    connect(row, &ProgramChangeListItem::mouseDoubleClick, this, &ProgramChangeMapping::onMouseDoubleClick);
}

ProgramChangeListItem *ProgramChangeMapping::programChangeListItem(int index) const
{
    return qobject_cast<ProgramChangeListItem *>(row(index));
}

ProgramChangeListItem *ProgramChangeMapping::getPasteBeforeProgramChangeListItem() const
{
    return qobject_cast<ProgramChangeListItem *>(pasteBeforeRow());
}

void ProgramChangeMapping::setPasteBeforeProgramChangeListItem(ProgramChangeListItem *row) { setPasteBeforeRow(row); }

void ProgramChangeMapping::setBankSelectLSB(const QString &text)
{
    m_lsbBox->setFont(QFont(ScreenParts::_fontFamily_(), ScreenParts::_fontPoint_));
    const QFontMetrics metrics(m_lsbBox->font());
    const int arrow = QImage(QStringLiteral(":/UI/BaseStyle/ComboBox_DropDown_Normal.png")).width();
    const int width = m_lsbBox->width() - 2 * arrow - metrics.maxWidth() - metrics.averageCharWidth();
    m_lsbBox->addItem(metrics.elidedText(text, Qt::ElideRight, width, Qt::TextSingleLine));
}

void ProgramChangeMapping::setBankSelectLSB(const QStringList &texts) { m_lsbBox->addItems(texts); }
void ProgramChangeMapping::clearListBankSelectLSB() { m_lsbBox->clear(); }
int ProgramChangeMapping::getCountBankSelectMSB() const { return m_msbBox->count(); }
int ProgramChangeMapping::currentIndexBankSelectMSB() const { return m_msbBox->currentIndex(); }
QString ProgramChangeMapping::currentTextBankSelectMSB() const { return m_msbBox->currentText(); }
void ProgramChangeMapping::hidePopupBankSelectMSB() { m_msbBox->hidePopup(); }
int ProgramChangeMapping::getCountBankSelectLSB() const { return m_lsbBox->count(); }
int ProgramChangeMapping::currentIndexBankSelectLSB() const { return m_lsbBox->currentIndex(); }
QString ProgramChangeMapping::currentTextBankSelectLSB() const { return m_lsbBox->currentText(); }
void ProgramChangeMapping::hidePopupBankSelectLSB() { m_lsbBox->hidePopup(); }

void ProgramChangeMapping::setProgramChangeList(MSBType type, const List &list)
{
    if (type != Normal && type != Drum)
        return;
    int outside = 0;
    for (const ProgramChangeType &entry : list)
        if (!inRows(entry.programNumber))
            ++outside;
    if (outside > 0)
        qWarning().noquote() << QStringLiteral("program change popup: %1 voice(s) of bank %2 carry a program number "
                                               "outside 0..127 and are not shown")
                                    .arg(outside)
                                    .arg(type == Normal ? 63 : 62);
    stored(type) = list;
}

ProgramChangeMapping::List ProgramChangeMapping::getProgramChangeList(MSBType type) const
{
    if (type == Normal)
        return m_normalList;
    if (type == Drum)
        return m_drumList;
    return List();
}

void ProgramChangeMapping::clearProgramChangeList(MSBType type)
{
    if (type == Normal || type == Drum)
        stored(type).clear();
}

void ProgramChangeMapping::selectMSBType(MSBType type) { m_msbBox->setCurrentIndex(type == Normal ? 0 : 1); }

void ProgramChangeMapping::selectProgramChangeList(MSBType type, int rowIndex)
{
    if (type != Normal && type != Drum)
        return;
    for (const ProgramChangeType &entry : stored(type))
        if (entry.programNumber == rowIndex) {
            flowList()->setCurrentRow(rowIndex);
            return;
        }
}

ProgramChangeMapping::List ProgramChangeMapping::getProgramChangeList() const
{
    List result;
    for (int index = 0; flowList() && index < flowList()->count(); ++index) {
        const MappingListItem *each = row(index);
        if (each && each->isOccupied())
            result.append({each->index(), each->data(), each->text()});
    }
    return result;
}

void ProgramChangeMapping::setProgramChangeList(const List &list)
{
    clearRows();
    for (int position = 0; position < list.size(); ++position) {
        const ProgramChangeType &entry = list.at(position);
        if (!inRows(entry.programNumber))
            continue;
        if (MappingListItem *target = row(entry.programNumber)) {
            target->setText(entry.name);
            target->setData(entry.contentRow);
            target->setTypeListIndex(position);
        }
    }
}

void ProgramChangeMapping::clearProgramChangeList() { clearRows(); }

void ProgramChangeMapping::copyStyleSheet(QStringList &styles, const FlowList &list)
{
    styles.clear();
    for (int index = 0; index < list.count(); ++index) {
        QWidget *widget = list.itemWidget(list.item(index));
        styles.append(widget ? widget->styleSheet() : QString());
    }
}

void ProgramChangeMapping::copyStyleSheet(FlowList &list, const QStringList &styles)
{
    for (int index = 0; index < styles.size() && index < list.count(); ++index)
        if (QWidget *widget = list.itemWidget(list.item(index)))
            widget->setStyleSheet(styles.at(index));
}

void ProgramChangeMapping::reflectScreenData(int type)
{
    if (type == Normal || type == Drum)
        stored(type) = getProgramChangeList();
}

void ProgramChangeMapping::on_bankSelectMSBComboBox_currentIndexChanged(int index)
{
    if (!flowList() || (index != Normal && index != Drum))
        return;
    const int other = index == Normal ? Drum : Normal;
    if (m_currentType != index) {
        stored(other) = getProgramChangeList();
        copyStyleSheet(styles(other), *flowList());
    }
    setProgramChangeList(stored(index));
    copyStyleSheet(*flowList(), styles(index));
    m_currentType = static_cast<MSBType>(index);
}

void ProgramChangeMapping::initialize()
{
    hidePopupBankSelectLSB();
    setProgramChangeList(m_normalList);
    m_currentType = Normal;
    if (m_msbBox->currentIndex() != 0)
        m_msbBox->setCurrentIndex(0);
    m_normalStyles.clear();
    m_drumStyles.clear();
}

void ProgramChangeMapping::onClosingPopup()
{
    reflectScreenData(currentIndexBankSelectMSB());
    emit closingPopup();
    m_normalStyles.clear();
    m_drumStyles.clear();
}

void ProgramChangeMapping::onMousePressed(QMouseEvent *, const ProgramChangeListItem *programChangeListItem)
{
    rememberPressed(programChangeListItem);
}

void ProgramChangeMapping::onMouseStartDrag(QMouseEvent *event, const ProgramChangeListItem *programChangeListItem)
{
    if (!event || !programChangeListItem)
        return;
    startDrag(event, programChangeListItem ? row(programChangeListItem->index()) : nullptr);
}

void ProgramChangeMapping::onMouseDoubleClick(QMouseEvent *, const ProgramChangeListItem *) {}

const QString &ProgramChangeMapping::mimeType() const { return Agent::mimeTypeInnerProgramChange(); }

void ProgramChangeMapping::restoreStyle(MappingListItem &target) const
{
    auto *programRow = qobject_cast<ProgramChangeListItem *>(&target);
    if (programRow && programRow->isModified())
        target.setModifiedStyleSheet();
    else
        target.setDefaultStyleSheet();
}

void ProgramChangeMapping::dropRow(QDropEvent &, MappingListItem &dragged, MappingListItem &drop)
{
    const QString draggedText = dragged.text();
    const int draggedData = dragged.data();
    const int draggedIndex = dragged.typeListIndex();
    dragged.setText(drop.text());
    dragged.setData(drop.data());
    dragged.setTypeListIndex(drop.typeListIndex());
    drop.setText(draggedText);
    drop.setData(draggedData);
    drop.setTypeListIndex(draggedIndex);
    dragged.setDefaultStyleSheet();
    dragged.setSelected(false);
    drop.setModifiedStyleSheet();
    drop.setSelected(true);
    reflectScreenData(currentIndexBankSelectMSB());
    emit changeMapping(m_currentType, drop.index(), dragged.index());
}

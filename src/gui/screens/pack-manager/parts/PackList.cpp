#include "PackList.h"

#include "gui/screens/framework/FormLibrary.h"
#include "gui/screens/framework/ProgressDialog.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "PackManagerForm.h"
#include "gui/screens/lists/FlowList.h"

#include "application/facade/Facade.h"
#include "application/root/DataModelRoot.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum Face { FaceAll = 0, FaceSome = 1, FaceNone = 2 };

int faceOf(Agent::ContentsSelectedStatus status)
{
    switch (status) {
    case Agent::NotSelected:
        return FaceNone;
    case Agent::PartlySelected:
        return FaceSome;
    default:
        return FaceAll;
    }
}

// Connects to a slot of the owning screen when it has one.
void connectToOwner(const QObject *sender, const char *signal, QObject *owner, const char *slot)
{
    if (!owner)
        return;
    const QByteArray normalized = QMetaObject::normalizedSignature(slot + 1);
    if (owner->metaObject()->indexOfSlot(normalized.constData()) >= 0)
        QObject::connect(sender, signal, owner, slot);
}

// The extent of the widgets a frame places by geometry: from the frame's
// corner to the farthest right and bottom edge of its children, hidden ones
// included (the check button shows on install pages only).
QSize extentOfChildren(const QWidget &frame)
{
    QRect all;
    for (const QWidget *child : frame.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        all = all.united(child->geometry());
    return all.isValid() ? QSize(all.right() + 1, all.bottom() + 1) : QSize();
}

const Application::DataModelRoot *libraryRoot()
{
    return Application::Facade::exists() ? Application::Facade::instance().data.model.root.get() : nullptr;
}

} // namespace

void Ui_PackListItem::setupUi(QWidget *PackListItem)
{
    if (PackListItem->objectName().isEmpty())
        PackListItem->setObjectName(QStringLiteral("PackListItem"));
    PackListItem->resize(150, 170);
    PackListItem->setMinimumSize(QSize(150, 170));
    PackListItem->setMaximumSize(QSize(150, 170));
    verticalLayout = new QVBoxLayout(PackListItem);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    background = new QFrame(PackListItem);
    background->setObjectName(QStringLiteral("background"));
    background->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/Frame/PackTile.qss")));

    image = new QLabel(background);
    image->setObjectName(QStringLiteral("image"));
    image->setGeometry(QRect(11, 9, 128, 128));
    image->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/Label/PackListItemImage.qss")));
    image->setAlignment(Qt::AlignCenter);

    text = new QLabel(background);
    text->setObjectName(QStringLiteral("text"));
    text->setGeometry(QRect(10, 138, 129, 31));
    QFont font;
    font.setFamily(QStringLiteral("MS UI Gothic"));
    font.setPointSize(9);
    text->setFont(font);
    text->setLayoutDirection(Qt::LeftToRight);
    text->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    text->setWordWrap(true);

    imageShade = new QFrame(background);
    imageShade->setObjectName(QStringLiteral("imageShade"));
    imageShade->setGeometry(QRect(10, 8, 140, 140));
    imageShade->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/Frame/PackCoverArea.qss")));
    imageShade->setFrameShape(QFrame::StyledPanel);
    imageShade->setFrameShadow(QFrame::Raised);

    checkButtonStack = new QStackedWidget(background);
    checkButtonStack->setObjectName(QStringLiteral("checkButtonStack"));
    checkButtonStack->setGeometry(QRect(105, 103, 28, 28));
    auto page = [&](const char *pageName, const char *buttonName, const char *style, QPushButton *&button) {
        auto *p = new QWidget();
        p->setObjectName(QString::fromLatin1(pageName));
        button = new QPushButton(p);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setGeometry(QRect(0, 0, 28, 28));
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(loadStyleSheetFile(QString::fromLatin1(style)));
        checkButtonStack->addWidget(p);
        return p;
    };
    checkButtonPage_All = page("checkButtonPage_All", "checkButton_All", ":/UI/PushButton/Check_All.qss", checkButton_All);
    checkButton_All->setCursor(QCursor(Qt::PointingHandCursor));
    checkButton_All->setCheckable(true);
    checkButtonPage_Some =
        page("checkButtonPage_Some", "checkButton_Some", ":/UI/PushButton/Check_Some.qss", checkButton_Some);
    checkButtonPage_None =
        page("checkButtonPage_None", "checkButton_None", ":/UI/PushButton/Check_None.qss", checkButton_None);
    verticalLayout->addWidget(background);

    imageShade->raise();
    image->raise();
    checkButtonStack->raise();
    text->raise();
    // The frame's children are placed by geometry, so the frame asks for
    // their extent: the tile's layout, and through it the row, then know
    // the tile's real size.
    background->setMinimumSize(extentOfChildren(*background));

    retranslateUi(PackListItem);
    checkButtonStack->setCurrentIndex(2);
    QMetaObject::connectSlotsByName(PackListItem);
}

void Ui_PackListItem::retranslateUi(QWidget *PackListItem)
{
    PackListItem->setWindowTitle(QCoreApplication::translate("PackListItem", "Form"));
}

PackListItem::PackListItem(QListWidgetItem &item, QListWidget &contentsList, ProcessCheck check)
    : m_item(item), m_contentsList(contentsList), m_check(std::move(check))
{
    ui.setupUi(this);
    // The open pack's tile is drawn selected: it follows the list's current
    // row.
    if (QListWidget *packs = item.listWidget()) {
        const auto mark = [this](QListWidgetItem *current) {
            const bool open = current == &m_item;
            if (ui.background->property("open").toBool() == open)
                return;
            ui.background->setProperty("open", open);
            ui.background->style()->unpolish(ui.background);
            ui.background->style()->polish(ui.background);
            ui.background->update();
        };
        mark(packs->currentItem());
        connect(packs, &QListWidget::currentItemChanged, this, mark);
    }
    setCheckButtonStackStatus(Agent::NotSelected);
    setCheckButtonStackVisible(false);
    // The row takes the tile's size: what its content asks for, within the
    // tile's own minimum and maximum.
    m_item.setSizeHint(sizeHint().expandedTo(minimumSize()).boundedTo(maximumSize()));
    connect(&m_contentsList, &QListWidget::itemSelectionChanged, this, &PackListItem::onContentsSelectionChanged);
}

PackListItem::~PackListItem() = default;

void PackListItem::setText(const QString &text)
{
    m_fullText = text;
    const QFont font(ScreenParts::_fontFamily_(), ScreenParts::_fontPoint_);
    ui.text->setFont(font);
    const QFontMetrics metrics(font);
    const int available = ui.text->width() - metrics.maxWidth() - metrics.averageCharWidth();
    const QString shown = metrics.elidedText(text, Qt::ElideRight, available, Qt::TextSingleLine);
    ui.text->setText(shown);
    if (shown != text) {
        m_toolTip = text;
        m_elided = true;
    }
}

void PackListItem::setImage(const QPixmap &pixmap) { FormLibrary::setImageHQ(*ui.image, pixmap); }

void PackListItem::setCheckButtonStackStatus(Agent::ContentsSelectedStatus status)
{
    ui.checkButtonStack->setCurrentIndex(faceOf(status));
}

void PackListItem::setCheckButtonStackVisible(bool visible) { ui.checkButtonStack->setVisible(visible); }

bool PackListItem::isCheckButtonStackVisible() const { return !ui.checkButtonStack->isHidden(); }

int PackListItem::checkButtonFace() const { return ui.checkButtonStack->currentIndex(); }

void PackListItem::pseudoTouch(Agent::ContentsSelectedStatus status)
{
    switch (status) {
    case Agent::NotSelected:
        on_checkButton_None_clicked();
        break;
    case Agent::PartlySelected:
        on_checkButton_Some_clicked();
        break;
    case Agent::AllSelected:
        on_checkButton_All_clicked();
        break;
    }
}

bool PackListItem::isOpenPack() const { return ui.background->property("open").toBool(); }

void PackListItem::pressCheckButton()
{
    QWidget *page = ui.checkButtonStack->currentWidget();
    if (auto *button = page ? page->findChild<QPushButton *>() : nullptr)
        button->click();
}

void PackListItem::on_checkButton_All_clicked() { checkButtonPressed(); }
void PackListItem::on_checkButton_Some_clicked() { checkButtonPressed(); }
void PackListItem::on_checkButton_None_clicked() { checkButtonPressed(); }

void PackListItem::checkButtonPressed()
{
    emit beginCheckMarkOnOff();
    openProgressDialog(QCoreApplication::translate("QObject", "Setting content data..."),
                       ScreenParts::_minimum_duration_time_progress_dialog_);
    QListWidget *packs = m_item.listWidget();
    if (packs)
        packs->setCurrentRow(packs->row(&m_item));
    touchPack(Agent::NotSelected);
    closeProgressDialog();
    emit endingCheckMarkOnOff();
}

void PackListItem::touchPack(Agent::ContentsSelectedStatus)
{
    Agent::touchCurrentPackSelection();
    m_syncValidity = false;
    for (int i = 0; i < m_contentsList.count(); ++i)
        m_contentsList.item(i)->setSelected(Agent::isContentSelectedInCurrentPack(i));
    m_syncValidity = true;
    setCheckButtonStackStatus(Agent::getContentsSelectedStatusInCurrentPack());
    emit itemSelectionChanged();
}

void PackListItem::onContentsSelectionChanged()
{
    if (!isCheckMarkVisible() || !m_syncValidity)
        return;
    if (m_check && m_check(ProcessType::SwitchCheckMarks))
        return;
    emit beginCheckMarkOnOff();
    packSynchronizationStateOfContents();
    emit itemSelectionChanged();
    emit endingCheckMarkOnOff();
}

void PackListItem::packSynchronizationStateOfContents()
{
    for (int i = 0; i < m_contentsList.count(); ++i) {
        if (m_contentsList.item(i)->isSelected() != Agent::isContentSelectedInCurrentPack(i)) {
            Agent::touchContentSelectionInCurrentPack(i);
            emit itemSelectionChanged(i);
        }
    }
    setCheckButtonStackStatus(Agent::getContentsSelectedStatusInCurrentPack());
}

bool PackListItem::isCheckMarkVisible() const
{
    if (Agent::isMyPacksNow())
        return false;
    return m_fullText == Agent::getCurrentSelectedPackName() && m_fullText == m_contentsList.windowTitle();
}

void PackListItem::openProgressDialog(const QString &label, int minimumDuration)
{
    m_progress.reset();
    m_progress = std::make_unique<ProgressDialog>(this, false);
    m_progress->setMinimumDuration(minimumDuration);
    m_progress->setMinimumDisplayTime(ScreenParts::_minimum_display_time_progress_dialog_);
    m_progress->openProgressDialog(label);
    m_progress->setMarqueeStyle();
}

void PackListItem::closeProgressDialog()
{
    if (!m_progress)
        return;
    disconnect(m_progress.get(), nullptr, this, nullptr);
    m_progress->setExecuting(false);
    m_progress->close();
    m_progress.reset();
}

void PackListItem::mousePressEvent(QMouseEvent *event)
{
    if (!event || !ScreenParts::isObjectButtonOfMouse(*event))
        return;
    const QPoint p = event->pos();
    if (ui.text->geometry().contains(p))
        emit mousePressedText(this);
    else if (ui.image->geometry().contains(p))
        emit mousePressedImage(this);
    else
        QWidget::mousePressEvent(event);
}

PackListSelector::PackListSelector(Ui_PackManager &form, QObject *parent, ProcessCheck check)
    : QObject(parent), m_form(form), m_check(std::move(check))
{
    connectToOwner(this, SIGNAL(packNameTextClicked(int, const PackListItem *)), parent,
                   SLOT(onPackNameTextClicked(int, const PackListItem *)));
    connectToOwner(this, SIGNAL(packIconImageClicked(int, const PackListItem *)), parent,
                   SLOT(onPackIconImageClicked(int, const PackListItem *)));
}

int PackListSelector::getCurrentIndex() const { return m_form.packList->currentRow(); }

void PackListSelector::setCurrentIndex(int row) { m_form.packList->setCurrentRow(row); }

PackListItem *PackListSelector::getPackListItem(int row) const
{
    QListWidgetItem *item = m_form.packList->item(row);
    return item ? qobject_cast<PackListItem *>(m_form.packList->itemWidget(item)) : nullptr;
}

QString PackListSelector::getPackName(int row) const
{
    const PackListItem *tile = getPackListItem(row);
    return tile ? tile->text() : QString();
}

QStringList PackListSelector::libraryKeys()
{
    QStringList keys;
    if (const Application::DataModelRoot *root = libraryRoot())
        for (std::size_t i = 0; i < root->size(); ++i)
            keys.append(QString::fromLatin1(root->query(i).key.c_str()));
    return keys;
}

QStringList PackListSelector::shownKeys() const
{
    QStringList keys;
    for (int row = 0; row < m_form.packList->count(); ++row)
        keys.append(m_form.packList->item(row)->data(Qt::UserRole).toString());
    return keys;
}

int PackListSelector::chooseRow(int previous, const QStringList &keys, const QStringList &remembered,
                                const QString &rememberedCurrent, int specification)
{
    if (keys.isEmpty())
        return -1;
    int row = std::clamp(previous, 0, static_cast<int>(keys.size()) - 1);
    if (remembered.isEmpty())
        return row;
    if (specification == SelectEdited) {
        const int at = keys.indexOf(rememberedCurrent);
        if (at >= 0)
            row = at;
    } else if (specification == SelectAppeared) {
        for (int i = 0; i < keys.size(); ++i)
            if (!remembered.contains(keys.at(i)))
                return i;
    }
    return row;
}

void PackListSelector::updatePackList(int specification)
{
    FlowList &list = *m_form.packList;
    const int previous = list.currentRow();
    for (int i = 0; i < list.count(); ++i)
        if (PackListItem *tile = getPackListItem(i))
            disconnect(tile, nullptr, this, nullptr);
    list.hide();
    list.clear();

    QObject *screen = parent();
    const Application::DataModelRoot *root = libraryRoot();
    const std::size_t count = root ? root->size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto *item = new QListWidgetItem(&list);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setData(Qt::UserRole, QString::fromLatin1(root->query(i).key.c_str()));
        auto *tile = new PackListItem(*item, *m_form.contentsList, m_check);
        list.setItemWidget(item, tile);
        tile->setText(Agent::getPackName(static_cast<int>(i)));
        const QImage &icon = root->query(i).icon;
        tile->setImage(icon.isNull() ? QPixmap(QStringLiteral(":/UI/PackImage/PackImage_Default.png"))
                                     : QPixmap::fromImage(icon));
        connectToOwner(tile, SIGNAL(beginCheckMarkOnOff()), screen, SLOT(onBeginCheckMarkOnOff()));
        connectToOwner(tile, SIGNAL(endingCheckMarkOnOff()), screen, SLOT(onEndingCheckMarkOnOff()));
        connectToOwner(tile, SIGNAL(itemSelectionChanged(int)), screen, SLOT(onListItemSelectionChanged(int)));
        connectToOwner(tile, SIGNAL(itemSelectionChanged()), screen, SLOT(onPackSelectionChanged()));
        connect(tile, &PackListItem::mousePressedText, this, &PackListSelector::onMousePressedText);
        connect(tile, &PackListItem::mousePressedImage, this, &PackListSelector::onMousePressedImage);
    }
    if (m_form.packListScrollArea->verticalScrollBar() && m_form.packListScrollArea->verticalScrollBar()->isVisible())
        list.adjustFlowList(nullptr);
    m_rowTip->connectTo(m_form.packList);
    list.show();
    const int row = chooseRow(previous, libraryKeys(), m_keys, m_currentKey, specification);
    if (row >= 0)
        list.setCurrentRow(row);
}

void PackListSelector::synchroPackOfContents(bool flag)
{
    for (int row = 0; row < m_form.packList->count(); ++row) {
        PackListItem *tile = getPackListItem(row);
        if (!tile)
            continue;
        tile->setCheckButtonStackStatus(Agent::getPackStatCurrentInstrument(row, flag).status);
        tile->setCheckButtonStackVisible(true);
        tile->setToolTip(tile->elidedText() ? getPackName(row) : QString());
    }
}

void PackListSelector::allSetPackChecked(bool visible)
{
    for (int row = 0; row < m_form.packList->count(); ++row)
        if (PackListItem *tile = getPackListItem(row))
            tile->setCheckButtonStackVisible(visible);
}

int PackListSelector::getPackListInformationBeforeImport()
{
    m_keys = libraryKeys();
    return m_keys.size();
}

void PackListSelector::getCurrentPackNameBeforeImport()
{
    const QStringList keys = libraryKeys();
    const int row = getCurrentIndex();
    m_currentKey = row >= 0 && row < keys.size() ? keys.at(row) : QString();
}

QString PackListSelector::getPackNameOnCreate() const
{
    QStringList names;
    for (int row = 0; row < m_form.packList->count(); ++row)
        if (const PackListItem *tile = getPackListItem(row))
            names.append(tile->text());
    return Agent::createPackName(names);
}

void PackListSelector::currentScrollTo() { m_form.packList->currentScrollTo(QAbstractItemView::EnsureVisible); }

int PackListSelector::rowOf(const PackListItem *tile) const
{
    for (int row = 0; row < m_form.packList->count(); ++row)
        if (getPackListItem(row) == tile)
            return row;
    return -1;
}

void PackListSelector::onMousePressedText(const PackListItem *tile)
{
    const int row = rowOf(tile);
    if (row >= 0)
        emit packNameTextClicked(row, tile);
}

void PackListSelector::onMousePressedImage(const PackListItem *tile)
{
    const int row = rowOf(tile);
    if (row >= 0)
        emit packIconImageClicked(row, tile);
}

#include "IconSelection.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/lists/FlowList.h"
#include "model-specs/ContentFileName.h"
#include "model-specs/ModelSpec.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace {

const char *const sectionName = "IconSelection";

QFrame *horizontalLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setMinimumHeight(1);
    line->setMaximumHeight(1);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/Frame/ListToolBar_Line.qss")));
    return line;
}

} // namespace

// ---------------------------------------------------------------- the cell

void Ui_IconListItem::setupUi(QWidget *IconListItem)
{
    if (IconListItem->objectName().isEmpty())
        IconListItem->setObjectName(QStringLiteral("IconListItem"));
    IconListItem->resize(IconListItem::_width_, IconListItem::_height_);
    IconListItem->setMinimumSize(QSize(IconListItem::_width_, IconListItem::_height_));
    IconListItem->setMaximumSize(QSize(IconListItem::_width_, IconListItem::_height_));
    IconListItem->setWindowTitle(QStringLiteral("Form"));
    verticalLayout = new QVBoxLayout(IconListItem);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    background = new QFrame(IconListItem);
    background->setObjectName(QStringLiteral("background"));
    background->setLineWidth(0);
    image = new QLabel(background);
    image->setObjectName(QStringLiteral("image"));
    image->setGeometry(QRect(20, 20, 39, 36));
    image->setMinimumSize(QSize(39, 36));
    image->setMaximumSize(QSize(39, 36));
    image->setFrameShadow(QFrame::Plain);
    image->setLineWidth(1);
    image->setAlignment(Qt::AlignCenter);
    image->setScaledContents(false);
    image->setMargin(0);
    verticalLayout->addWidget(background);
}

IconListItem::IconListItem(QListWidgetItem &item, int row) : m_item(item), m_row(row)
{
    setupUi(this);
    m_item.setSizeHint(size());
    setDefaultStyleSheet();
    m_timer.setSingleShot(true);
    m_timer.setInterval(Agent::doubleClickInterval());
    connect(&m_timer, &QTimer::timeout, this, &IconListItem::timeout);
}

IconListItem::~IconListItem() = default;

bool IconListItem::isSelected() const { return m_item.isSelected(); }

QPixmap IconListItem::getImage() const { return image->pixmap(Qt::ReturnByValue); }

void IconListItem::setImage(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        image->clear();
    else
        image->setPixmap(pixmap);
}

bool IconListItem::isEnabled() const { return image->isEnabled(); }

void IconListItem::setEnabled(bool enabled)
{
    image->setEnabled(enabled);
    m_item.setFlags(enabled ? Qt::ItemFlags(0xff) : Qt::NoItemFlags);
}

void IconListItem::setDefaultStyleSheet()
{
    setStyleSheet(loadStyleSheetFile(QStringLiteral("border: 1px solid transparent;border-color: transparent;")));
}

void IconListItem::setBorderTopColor()
{
    setStyleSheet(loadStyleSheetFile(QStringLiteral(
        "border: 1px solid transparent;border-color: transparent;border-top-color: rgb(  42, 127, 213 );")));
}

void IconListItem::setBorderBottomColor()
{
    setStyleSheet(loadStyleSheetFile(QStringLiteral(
        "border: 1px solid transparent;border-color: transparent;border-bottom-color: rgb(  42, 127, 213 );")));
}

void IconListItem::setSelectionStyleSheet()
{
    setStyleSheet(loadStyleSheetFile(QStringLiteral(
        "border: 1px solid transparent;background-color: rgb( 215, 215, 245 );border-color: transparent;")));
}

void IconListItem::mouseStartDragProc(QMouseEvent *event) { emit mouseStartDrag(event, this); }

void IconListItem::mouseSingleClickProc(QMouseEvent *event)
{
    if (event && background->geometry().contains(event->pos()))
        emit mousePressedImage(event, this);
}

void IconListItem::mousePressEvent(QMouseEvent *event)
{
    if (!ScreenParts::isObjectButtonOfMouse(*event) || !image->isEnabled())
        return;
    m_storedPress = std::make_unique<QMouseEvent>(event->type(), event->localPos(), event->windowPos(),
                                                  event->screenPos(), event->button(), event->buttons(),
                                                  event->modifiers());
    m_pressed = true;
    if (m_doubleClicked)
        m_doubleClicked = false;
    else if (!m_timer.isActive())
        m_timer.start();
    emit mousePressed(event, this);
    QWidget::mousePressEvent(event);
}

void IconListItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!ScreenParts::isObjectButtonOfMouse(*event))
        return;
    m_doubleClicked = true;
    m_timer.stop();
    emit mouseDoubleClick(event, this);
    QWidget::mouseDoubleClickEvent(event);
}

void IconListItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!ScreenParts::isObjectButtonOfMouse(*event) || !m_pressed || !m_storedPress)
        return;
    const QPoint delta = event->localPos().toPoint() - m_storedPress->localPos().toPoint();
    if (std::abs(delta.x()) + std::abs(delta.y()) >= Agent::startDragDistance() && !m_moved && !m_doubleClicked) {
        m_moved = true;
        emit mouseStartDrag(m_storedPress.get(), this);
    }
}

void IconListItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (!ScreenParts::isObjectButtonOfMouse(*event))
        return;
    if (m_doubleClicked) {
        m_doubleClicked = false;
        m_pressed = false;
        return;
    }
    m_pressed = false;
    m_moved = false;
    QWidget::mouseReleaseEvent(event);
    if (!m_timer.isActive())
        timeout();
}

void IconListItem::timeout()
{
    m_timer.stop();
    if (m_storedPress && !(QApplication::mouseButtons() & Qt::LeftButton)) {
        if (background->geometry().contains(m_storedPress->pos()))
            emit mousePressedImage(m_storedPress.get(), this);
        m_storedPress.reset();
    }
}

// ---------------------------------------------------------------- the selector

IconListItemSelector::IconListItemSelector(QObject *parent) : QObject(parent) {}

void IconListItemSelector::clearList()
{
    if (!m_list)
        return;
    m_list->hide();
    m_list->clear();
    m_rowToOrder.clear();
}

bool IconListItemSelector::readIconList()
{
    m_order.clear();
    for (const auto &pair : Instrument::ModelSpec::getIconOrder(Agent::fromQ(m_modelName)))
        m_order.append(qMakePair(Agent::toQ(pair.first), Agent::toQ(pair.second)));
    return !m_order.isEmpty();
}

bool IconListItemSelector::listupIconImage()
{
    if (!m_list)
        return false;
    for (int position = 0; position < m_order.size(); ++position) {
        QCoreApplication::processEvents();
        const QString id = m_order.at(position).first;
        if (m_modelName.isEmpty() || id.isEmpty())
            continue;
        auto *item = new QListWidgetItem(QString(), m_list);
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        auto *cell = new IconListItem(*item, m_list->count() - 1);
        m_list->setItemWidget(item, cell);
        m_rowToOrder.append(position);
        cell->setImage(getPixmapFrom(id));
        cell->setIconID(id);
        connectListItem(cell);
    }
    m_list->show();
    return m_list->count() > 0;
}

int IconListItemSelector::orderPosition(int row) const
{
    if (row < 0 || row >= m_rowToOrder.size())
        return -1;
    const int position = m_rowToOrder.at(row);
    return position < m_order.size() ? position : -1;
}

QString IconListItemSelector::getCurrentID() const
{
    const int position = orderPosition(getCurrentIndex());
    return position < 0 ? QString() : m_order.at(position).first;
}

QString IconListItemSelector::getCurrentImage() const
{
    const int position = orderPosition(getCurrentIndex());
    return position < 0 ? QString() : m_order.at(position).second;
}

QString IconListItemSelector::currentIconID() const { return getCurrentID(); }

int IconListItemSelector::getCurrentIndex() const { return m_list ? m_list->currentRow() : -1; }

void IconListItemSelector::setCurrentIndex(int row)
{
    if (m_list)
        m_list->setCurrentRow(row);
}

QList<QListWidgetItem *> IconListItemSelector::selectedItems() const
{
    return m_list ? m_list->selectedItems() : QList<QListWidgetItem *>();
}

IconListItem *IconListItemSelector::getListItem(int row) const
{
    if (!m_list)
        return nullptr;
    QListWidgetItem *item = m_list->item(row);
    return item ? qobject_cast<IconListItem *>(m_list->itemWidget(item)) : nullptr;
}

bool IconListItemSelector::isSelectedListItem() const { return !selectedItems().isEmpty(); }

void IconListItemSelector::currentScrollTo()
{
    if (m_list)
        m_list->currentScrollTo(QAbstractItemView::EnsureVisible);
}

void IconListItemSelector::connectListItem(IconListItem *) {}

int IconListItemSelector::searchIconID(const QString &id) const
{
    if (!m_list)
        return -1;
    for (int row = 0; row < m_list->count(); ++row) {
        QCoreApplication::processEvents();
        const IconListItem *cell = getListItem(row);
        if (cell && cell->getIconID() == id)
            return row;
    }
    return -1;
}

QString IconListItemSelector::getIconImagePathFrom(const QString &id) const
{
    const Instrument::ModelSpec::ContentFileName name(std::string(), Agent::fromQ(id), Agent::fromQ(m_extension));
    return Agent::getIconImagePathFrom(m_modelName, Agent::toQ(name.toNameIconIdExt()));
}

QPixmap IconListItemSelector::getPixmapFrom(const QString &id)
{
    if (!m_buffer.isNull())
        m_buffer.fill(Qt::white);
    const QString path = getIconImagePathFrom(id);
    // A picture the model's data does not name is never drawn: its cell stays
    // empty but can still be chosen.
    if (Instrument::ModelSpec::isStandInIconPath(Agent::fromQ(path)) || !m_buffer.load(path))
        return QPixmap();
    return m_buffer.copy();
}

// ---------------------------------------------------------------- the dialog

void Ui_IconSelection::setupUi(QDialog *IconSelection)
{
    if (IconSelection->objectName().isEmpty())
        IconSelection->setObjectName(QStringLiteral("IconSelection"));
    IconSelection->setWindowModality(Qt::ApplicationModal);
    IconSelection->resize(845, 450);
    IconSelection->setMinimumWidth(845);
    IconSelection->setMaximumWidth(845);
    IconSelection->setSizeGripEnabled(true);
    verticalLayout_3 = new QVBoxLayout(IconSelection);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));

    iconsArea = new QWidget(IconSelection);
    iconsArea->setObjectName(QStringLiteral("iconsArea"));
    verticalLayoutWaveArea = new QVBoxLayout(iconsArea);
    verticalLayoutWaveArea->setObjectName(QStringLiteral("verticalLayoutWaveArea"));
    verticalLayoutWaveArea->setSpacing(0);
    verticalLayoutWaveArea->setContentsMargins(10, 0, 10, 0);

    iconToolBarArea = new QWidget(iconsArea);
    iconToolBarArea->setObjectName(QStringLiteral("iconToolBarArea"));
    iconToolBarArea->setMaximumHeight(0);
    horizontalLayout_3 = new QHBoxLayout(iconToolBarArea);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    iconsToolBar = new QWidget(iconToolBarArea);
    iconsToolBar->setObjectName(QStringLiteral("iconsToolBar"));
    iconsToolBar->setMinimumHeight(40);
    iconsToolBar->setMaximumHeight(40);
    horizontalLayoutIconToolBar = new QHBoxLayout(iconsToolBar);
    horizontalLayoutIconToolBar->setObjectName(QStringLiteral("horizontalLayoutIconToolBar"));
    iconsButtonArea = new QWidget(iconsToolBar);
    iconsButtonArea->setObjectName(QStringLiteral("iconsButtonArea"));
    horizontalLayout_2 = new QHBoxLayout(iconsButtonArea);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    titleLabel = new QLabel(iconsButtonArea);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setMinimumWidth(171);
    titleLabel->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/Label/Large_Bold.qss")));
    horizontalLayout_2->addWidget(titleLabel);
    buttonFrame = new QFrame(iconsButtonArea);
    buttonFrame->setObjectName(QStringLiteral("buttonFrame"));
    horizontalLayout = new QHBoxLayout(buttonFrame);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    addButton = new QPushButton(buttonFrame);
    addButton->setObjectName(QStringLiteral("addButton"));
    addButton->setFixedSize(22, 22);
    addButton->setFocusPolicy(Qt::TabFocus);
    addButton->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/PushButton/Add.qss")));
    horizontalLayout->addWidget(addButton);
    editButton = new MenuButton(buttonFrame);
    editButton->setObjectName(QStringLiteral("editButton"));
    editButton->setFixedSize(22, 22);
    editButton->setFocusPolicy(Qt::TabFocus);
    editButton->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/PushButton/Edit.qss")));
    horizontalLayout->addWidget(editButton);
    horizontalLayout_2->addWidget(buttonFrame);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayoutIconToolBar->addWidget(iconsButtonArea);
    horizontalLayout_3->addWidget(iconsToolBar);
    verticalLayoutWaveArea->addWidget(iconToolBarArea);

    iconsAreaTopBar_Line = horizontalLine(iconsArea, "iconsAreaTopBar_Line");
    verticalLayoutWaveArea->addWidget(iconsAreaTopBar_Line);

    iconListArea = new QWidget(iconsArea);
    iconListArea->setObjectName(QStringLiteral("iconListArea"));
    verticalLayout = new QVBoxLayout(iconListArea);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    iconListScrollArea = new QScrollArea(iconListArea);
    iconListScrollArea->setObjectName(QStringLiteral("iconListScrollArea"));
    iconListScrollArea->setFocusPolicy(Qt::NoFocus);
    iconListScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    iconListScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    iconListScrollArea->setWidgetResizable(true);
    iconListScrollArea->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    iconListLayout = new QWidget();
    iconListLayout->setObjectName(QStringLiteral("iconListLayout"));
    iconListVerticalLayout = new QVBoxLayout(iconListLayout);
    iconListVerticalLayout->setObjectName(QStringLiteral("iconListVerticalLayout"));
    iconList = new FlowList(iconListLayout);
    iconList->setObjectName(QStringLiteral("iconList"));
    QFont font;
    font.setFamily(QStringLiteral("MS UI Gothic"));
    iconList->setFont(font);
    iconListVerticalLayout->addWidget(iconList);
    iconListScrollArea->setWidget(iconListLayout);
    verticalLayout->addWidget(iconListScrollArea);
    verticalLayoutWaveArea->addWidget(iconListArea);

    iconsAreaBottomBar_Line = horizontalLine(iconsArea, "iconsAreaBottomBar_Line");
    verticalLayoutWaveArea->addWidget(iconsAreaBottomBar_Line);
    verticalLayout_3->addWidget(iconsArea);

    horizontalLayoutButtonFrame = new QWidget(IconSelection);
    horizontalLayoutButtonFrame->setObjectName(QStringLiteral("horizontalLayoutButtonFrame"));
    verticalLayoutButtonFrame = new QVBoxLayout(horizontalLayoutButtonFrame);
    verticalLayoutButtonFrame->setObjectName(QStringLiteral("verticalLayoutButtonFrame"));
    horizontalLayoutButton = new QHBoxLayout();
    horizontalLayoutButton->setObjectName(QStringLiteral("horizontalLayoutButton"));
    horizontalLayoutButton->setSpacing(2);
    horizontalLayoutButton->setContentsMargins(4, 2, 4, 2);
    horizontalLayoutButton->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    widgetSpacer = new QWidget(horizontalLayoutButtonFrame);
    widgetSpacer->setObjectName(QStringLiteral("widgetSpacer"));
    widgetSpacer->setFixedWidth(20);
    horizontalLayoutButton->addWidget(widgetSpacer);
    buttonBox = new QDialogButtonBox(horizontalLayoutButtonFrame);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    horizontalLayoutButton->addWidget(buttonBox);
    verticalLayoutButtonFrame->addLayout(horizontalLayoutButton);
    verticalLayout_3->addWidget(horizontalLayoutButtonFrame);

    horizontalLayoutCloseButtonFrame = new QWidget(IconSelection);
    horizontalLayoutCloseButtonFrame->setObjectName(QStringLiteral("horizontalLayoutCloseButtonFrame"));
    verticalLayoutButtonFrame_2 = new QVBoxLayout(horizontalLayoutCloseButtonFrame);
    verticalLayoutButtonFrame_2->setObjectName(QStringLiteral("verticalLayoutButtonFrame_2"));
    horizontalLayoutCloseButton = new QHBoxLayout();
    horizontalLayoutCloseButton->setObjectName(QStringLiteral("horizontalLayoutCloseButton"));
    horizontalLayoutCloseButton->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    widgetSpacerCloser = new QWidget(horizontalLayoutCloseButtonFrame);
    widgetSpacerCloser->setObjectName(QStringLiteral("widgetSpacerCloser"));
    horizontalLayoutCloseButton->addWidget(widgetSpacerCloser);
    closeButtonBox = new QDialogButtonBox(horizontalLayoutCloseButtonFrame);
    closeButtonBox->setObjectName(QStringLiteral("closeButtonBox"));
    closeButtonBox->setStandardButtons(QDialogButtonBox::Close);
    horizontalLayoutCloseButton->addWidget(closeButtonBox);
    verticalLayoutButtonFrame_2->addLayout(horizontalLayoutCloseButton);
    verticalLayout_3->addWidget(horizontalLayoutCloseButtonFrame);

    IconSelection->setWindowTitle(QString());
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, IconSelection, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, IconSelection, &QDialog::reject);
}

IconSelection::IconSelection(QWidget *parent) : QDialog(parent), m_selector(new IconListItemSelector(this))
{
    setupUi(this);
    QMetaObject::connectSlotsByName(this);
    setupGUI();
    setEnabledPushButtonOk(false);
    m_selector->setFlowList(iconList);
}

IconSelection::~IconSelection() = default;

void IconSelection::setupGUI()
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Select icon"));
    setMinimumWidth(865);
    setMaximumWidth(865);
    resize(865, 470);
    setFont(QFont(ScreenParts::_fontFamily_(), ScreenParts::_fontPoint_));

    iconListScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    iconListScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    iconListScrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    iconListScrollArea->setFocusPolicy(Qt::NoFocus);
    iconList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    iconList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    iconList->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    iconList->setAutoScroll(true);
    iconList->setAutoScrollMargin(16);
    iconList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    iconList->setTabKeyNavigation(false);
    iconList->setDragEnabled(false);
    iconList->setAcceptDrops(false);
    iconList->setDragDropMode(QAbstractItemView::NoDragDrop);
    iconList->setSelectionMode(QAbstractItemView::SingleSelection);
    iconList->setSelectionBehavior(QAbstractItemView::SelectItems);
    iconList->setIconSize(QSize(0, 0));
    iconList->setTextElideMode(Qt::ElideNone);
    iconList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    iconList->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    iconList->setMovement(QListView::Static);
    iconList->setFlow(QListView::LeftToRight);
    iconList->setWrapping(true);
    iconList->setResizeMode(QListView::Adjust);
    iconList->setLayoutMode(QListView::SinglePass);
    iconList->setSpacing(0);
    iconList->setGridSize(QSize(IconListItem::_width_, IconListItem::_height_));
    iconList->setGridWidth(IconListItem::_width_);
    iconList->setGridHeight(IconListItem::_height_);
    iconList->setViewMode(QListView::IconMode);
    iconList->setUniformItemSizes(true);
    iconList->setSelectionRectVisible(false);
    iconList->setCurrentRow(-1);
    iconList->setSortingEnabled(false);
    iconList->setMinimumRow(0);
    iconList->setMinimumCol(0);
    // A Tab stop as well as a click's, so the arrows can choose an icon.
    iconList->setFocusPolicy(Qt::StrongFocus);

    connect(iconList, &FlowList::mousePressed, this, &IconSelection::onListItemMousePressed);
    connect(iconList, &QAbstractItemView::doubleClicked, this, &IconSelection::onListItemDoubleClicked);

    iconToolBarArea->show();
    buttonFrame->hide();
    horizontalLayoutButtonFrame->show();
    horizontalLayoutCloseButtonFrame->hide();
    setPushButtonStyle(*buttonBox);
    setPushButtonStyle(*closeButtonBox);
    buttonBox->setSizePolicy(QSizePolicy::Fixed, buttonBox->sizePolicy().verticalPolicy());
    closeButtonBox->setSizePolicy(QSizePolicy::Fixed, closeButtonBox->sizePolicy().verticalPolicy());
    connect(closeButtonBox, &QDialogButtonBox::clicked, this, &IconSelection::clicked);
}

QPushButton *IconSelection::okButton() const { return buttonBox->button(QDialogButtonBox::Ok); }

void IconSelection::setEnabledPushButtonOk(bool enabled)
{
    if (QPushButton *ok = okButton())
        ok->setEnabled(enabled);
}

void IconSelection::setPushButtonStyle(QDialogButtonBox &box)
{
    ScreenParts::setPushButtonStyle(QFontMetrics(font()), box.buttons());
}

void IconSelection::setPushButtonSize(const QFontMetrics &metrics, QPushButton &button)
{
    ScreenParts::setPushButtonSize(metrics, button);
}

void IconSelection::restorePreferencesRegistry()
{
    PreferencesRegistry::PreferencesUnit unit(QString::fromLatin1(sectionName));
    PreferencesRegistry::restoreWindowPreferencesRegistry(*this, unit,
                                                          &WindowGeometryAdjuster::adjustWindowToGeometry);
}

void IconSelection::savePreferencesRegistry()
{
    PreferencesRegistry::PreferencesUnit unit(QString::fromLatin1(sectionName));
    PreferencesRegistry::saveWindowPreferencesRegistry(*this, unit);
}

void IconSelection::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    restorePreferencesRegistry();
}

void IconSelection::accept()
{
    savePreferencesRegistry();
    QDialog::accept();
}

void IconSelection::reject()
{
    savePreferencesRegistry();
    QDialog::reject();
}

void IconSelection::clicked(QAbstractButton *) { reject(); }

void IconSelection::onListItemMousePressed(QMouseEvent *) {}

void IconSelection::onListItemDoubleClicked(QModelIndex) { accept(); }

void IconSelection::on_addButton_clicked() {}

void IconSelection::on_editButton_pressed() {}

void IconSelection::on_iconList_itemSelectionChanged()
{
    const QList<QListWidgetItem *> selected = iconList->selectedItems();
    // OK chooses the selected icon: none once the keyboard deselected it.
    if (selected.size() != 1) {
        setEnabledPushButtonOk(false);
        return;
    }
    iconList->setStyleSheet(
        loadStyleSheetFile(QStringLiteral("QListWidget::item:selected{ background-color : rgb( 215, 215, 245 ); }")));
    iconList->update();
    iconList->setCurrentRow(iconList->row(selected.first()));
    setEnabledPushButtonOk(true);
}

#include "ListItem.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidgetItem>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

void Ui_ListItem::setupUi(QWidget *ListItem)
{
    if (ListItem->objectName().isEmpty())
        ListItem->setObjectName(QStringLiteral("ListItem"));
    ListItem->resize(150, 22);
    ListItem->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    ListItem->setMinimumSize(QSize(150, 22));
    ListItem->setMaximumSize(QSize(150, 22));

    verticalLayout = new QVBoxLayout(ListItem);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    background = new QFrame(ListItem);
    background->setObjectName(QStringLiteral("background"));
    background->setLineWidth(0);

    image = new QLabel(background);
    image->setObjectName(QStringLiteral("image"));
    image->setGeometry(QRect(0, 0, 22, 22));
    image->setMinimumSize(QSize(22, 22));
    image->setMaximumSize(QSize(22, 22));
    image->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    image->setFrameShadow(QFrame::Plain);
    image->setLineWidth(1);
    image->setTextFormat(Qt::AutoText);
    image->setScaledContents(false);
    image->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    image->setMargin(0);

    text = new QLabel(background);
    text->setObjectName(QStringLiteral("text"));
    text->setGeometry(QRect(22, 0, 128, 22));
    QFont font;
    font.setFamily(QStringLiteral("MS UI Gothic"));
    font.setPointSize(9);
    text->setFont(font);
    text->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);

    check = new QLabel(background);
    check->setObjectName(QStringLiteral("check"));
    check->setGeometry(QRect(0, 0, 22, 22));
    check->setMinimumSize(QSize(22, 22));
    check->setMaximumSize(QSize(22, 22));
    check->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    check->setLineWidth(1);
    check->setTextFormat(Qt::AutoText);
    check->setScaledContents(false);
    // Placed as the picture is, so that the tick, drawn to the badge's size,
    // covers the badge whole.
    check->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);

    verticalLayout->addWidget(background);

    image->raise();
    check->raise();
    text->raise();

    retranslateUi(ListItem);
    QMetaObject::connectSlotsByName(ListItem);
}

void Ui_ListItem::retranslateUi(QWidget *ListItem)
{
    ListItem->setWindowTitle(QCoreApplication::translate("ListItem", "Form"));
    text->setText(QString());
}

ListItem::ListItem(QListWidgetItem &item, int index) : QWidget(nullptr), m_item(item), m_index(index)
{
    setupUi(this);
    check->hide();
    m_item.setSizeHint(QSize(_width_, _height_));
    Ui_ListItem::text->installEventFilter(this);
    setDefaultStyleSheet();
    m_clickTimer.setInterval(Agent::doubleClickInterval());
    m_clickTimer.setSingleShot(true);
    connect(&m_clickTimer, &QTimer::timeout, this, &ListItem::timeout);
}

ListItem::~ListItem() = default;

bool ListItem::isSelected() const { return m_item.isSelected(); }

void ListItem::setText(const QString &t)
{
    m_fullText = t;
    const QFont font(ScreenParts::_fontFamily_(), ScreenParts::_fontPoint_);
    Ui_ListItem::text->setFont(font);
    if (showText()) {
        m_toolTip = t;
        m_elided = true;
    }
}

bool ListItem::showText()
{
    // Room is kept for one more of the name's widest characters and an
    // average one; the font's own widest character (a far wider glyph in
    // many fonts) would cut a name short in a cell that holds it.
    Ui_ListItem::text->ensurePolished();
    const QFontMetrics metrics = Ui_ListItem::text->fontMetrics();
    int widest = 0;
    for (const QChar c : m_fullText)
        widest = std::max(widest, metrics.horizontalAdvance(c));
    const int available = Ui_ListItem::text->width() - widest - metrics.averageCharWidth();
    const QString shown = metrics.elidedText(m_fullText, Qt::ElideRight, available, Qt::TextSingleLine);
    Ui_ListItem::text->setText(shown);
    return shown != m_fullText;
}

bool ListItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Ui_ListItem::text && event->type() == QEvent::FontChange)
        fitRowHeight();
    return QWidget::eventFilter(watched, event);
}

void ListItem::fitRowHeight()
{
    QLabel &label = *Ui_ListItem::text;
    const int frame = label.height() - label.contentsRect().height();
    const int need = ScreenParts::textHeight(label.fontMetrics(), m_fullText);
    const int rowHeight = std::max(int(_height_), need == 0 ? 0 : need + frame);
    if (rowHeight == minimumHeight() && rowHeight == maximumHeight())
        return;
    setMinimumHeight(rowHeight);
    setMaximumHeight(rowHeight);
    resize(width(), rowHeight);
    label.setGeometry(QRect(_height_, 0, width() - _height_, rowHeight));
    m_item.setSizeHint(QSize(width(), rowHeight));
}

void ListItem::setCellWidth(int width)
{
    width = std::max(width, _width_);
    if (width == minimumWidth() && width == maximumWidth())
        return;
    setMinimumWidth(width);
    setMaximumWidth(width);
    resize(width, height());
    Ui_ListItem::text->setGeometry(QRect(_height_, 0, width - _height_, height()));
    m_item.setSizeHint(QSize(width, height()));
    // Wider, a name may show whole; narrower, it may need eliding again.
    // The tool tip follows only where it was the name itself.
    const bool elided = showText();
    if (elided && (m_toolTip.isEmpty() || m_toolTip == m_fullText)) {
        m_toolTip = m_fullText;
        m_elided = true;
    } else if (!elided && m_elided && m_toolTip == m_fullText) {
        m_toolTip.clear();
        m_elided = false;
    }
}

void ListItem::setImage(const QPixmap &pixmap) { Ui_ListItem::image->setPixmap(pixmap); }

void ListItem::setCheckImage(const QPixmap &pixmap) { check->setPixmap(pixmap); }

bool ListItem::getVisibleCheckImage() const { return !check->isHidden(); }

void ListItem::setVisibleCheckImage(bool visible) { check->setVisible(visible && isEnabled()); }

bool ListItem::isEnabled() const { return Ui_ListItem::image->isEnabled(); }

void ListItem::setEnabled(bool enabled)
{
    Ui_ListItem::image->setEnabled(enabled);
    const Qt::ItemFlags all = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
        | Qt::ItemIsDropEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsAutoTristate
        | Qt::ItemNeverHasChildren;
    m_item.setFlags(enabled ? all : Qt::NoItemFlags);
}

void ListItem::setDefaultStyleSheet()
{
    setStyleSheet(loadStyleSheetFile(QStringLiteral("border: 1px solid transparent;border-color: transparent;")));
}

void ListItem::setBorderTopColor()
{
    setStyleSheet(loadStyleSheetFile(QStringLiteral(
        "border: 1px solid transparent;border-color: transparent;border-top-color: rgb(  42, 127, 213 );")));
}

void ListItem::setBorderBottomColor()
{
    setStyleSheet(loadStyleSheetFile(QStringLiteral(
        "border: 1px solid transparent;border-color: transparent;border-bottom-color: rgb(  42, 127, 213 );")));
}

void ListItem::setSelectionStyleSheet()
{
    setStyleSheet(loadStyleSheetFile(QStringLiteral(
        "border: 1px solid transparent;background-color: rgb( 215, 215, 245 );border-color: transparent;")));
}

void ListItem::mouseStartDragProc(QMouseEvent *e)
{
    if (e)
        emit mouseStartDrag(e, this);
}

void ListItem::mouseSingleClickProc(QMouseEvent *e)
{
    if (!e)
        return;
    const QPoint p = e->pos();
    if (ScreenParts::isChildInPlace(p, *this, *Ui_ListItem::text))
        emit mousePressedText(e, this);
    else if (ScreenParts::isChildInPlace(p, *this, *Ui_ListItem::image))
        emit mousePressedImage(e, this);
}

void ListItem::mousePressEvent(QMouseEvent *e)
{
    if (!e || !isEnabled() || !ScreenParts::isObjectButtonOfMouse(*e))
        return;
    m_storedPress = std::make_unique<QMouseEvent>(e->type(), e->localPos(), e->windowPos(), e->screenPos(),
                                                  e->button(), e->buttons(), e->modifiers());
    m_pressed = true;
    if (m_doubleClicked)
        m_doubleClicked = false;
    else if (!m_clickTimer.isActive())
        m_clickTimer.start();
    emit mousePressed(e, this);
    // Left unaccepted: the list beneath applies its own selection handling.
    QWidget::mousePressEvent(e);
}

void ListItem::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (!e || !ScreenParts::isObjectButtonOfMouse(*e))
        return;
    m_doubleClicked = true;
    m_clickTimer.stop();
    emit mouseDoubleClick(e, this);
    QWidget::mouseDoubleClickEvent(e); // handled as a press as well
}

void ListItem::mouseMoveEvent(QMouseEvent *e)
{
    if (!e || !ScreenParts::isObjectButtonOfMouse(*e) || !m_pressed)
        return;
    const QPoint start = m_storedPress ? m_storedPress->pos() : e->pos();
    const int distance = std::abs(e->pos().x() - start.x()) + std::abs(e->pos().y() - start.y());
    if (distance >= Agent::startDragDistance() && !m_moved && !m_doubleClicked) {
        m_moved = true;
        if (m_storedPress)
            emit mouseStartDrag(m_storedPress.get(), this);
    }
}

void ListItem::mouseReleaseEvent(QMouseEvent *e)
{
    if (!e || !ScreenParts::isObjectButtonOfMouse(*e))
        return;
    if (m_doubleClicked) {
        m_doubleClicked = false;
        m_pressed = false;
        return;
    }
    m_pressed = false;
    m_moved = false;
    QWidget::mouseReleaseEvent(e);
    if (m_doubleClicked || m_clickTimer.isActive())
        return;
    m_clickTimer.stop();
    resolveStoredPress();
}

void ListItem::timeout()
{
    m_clickTimer.stop();
    resolveStoredPress();
}

void ListItem::resolveStoredPress()
{
    if (!m_storedPress || m_pressed)
        return;
    // A receiver may rebuild the list and so delete this row: keep the press
    // alive only as long as the call needs it.
    std::unique_ptr<QMouseEvent> press = std::move(m_storedPress);
    mouseSingleClickProc(press.get());
}

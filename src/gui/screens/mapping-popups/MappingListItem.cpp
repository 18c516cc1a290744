#include "MappingListItem.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidgetItem>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// The loader may hand back its argument itself: keep the text alive while
// the widget takes it.
void applyStyle(QWidget &row, const char *text)
{
    const QString style = QString::fromLatin1(text);
    row.setStyleSheet(loadStyleSheetFile(style));
}

} // namespace

void Ui_MappingListItem::setupUi(QWidget *row, const QString &objectName)
{
    row->setObjectName(objectName);
    row->setWindowTitle(QStringLiteral("Form"));
    row->resize(MappingListItem::_width_, MappingListItem::_height_);
    row->setMinimumSize(MappingListItem::_width_, MappingListItem::_height_);
    row->setMaximumSize(MappingListItem::_width_, MappingListItem::_height_);
    verticalLayout = new QVBoxLayout(row);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    background = new QFrame(row);
    background->setObjectName(QStringLiteral("background"));
    background->setFrameShape(QFrame::NoFrame);
    background->setLineWidth(0);
    number = new QLabel(background);
    number->setObjectName(QStringLiteral("number"));
    number->setGeometry(QRect(0, 0, 28, 20));
    number->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    text = new QLabel(background);
    text->setObjectName(QStringLiteral("text"));
    text->setGeometry(QRect(32, 0, 140, 20));
    QFont font;
    font.setFamily(QStringLiteral("MS UI Gothic"));
    font.setPointSize(9);
    text->setFont(font);
    text->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    verticalLayout->addWidget(background);
}

MappingListItem::MappingListItem(QListWidgetItem &item, int index, const QString &objectName,
                                 const QString &numberText)
    : m_item(&item), m_index(index)
{
    setupUi(this, objectName);
    m_item->setSizeHint(size());
    setDefaultStyleSheet();
    number->setText(numberText);
    number->installEventFilter(this);
    fitLabels();
    m_clickTimer.setInterval(Agent::doubleClickInterval());
    m_clickTimer.setSingleShot(true);
    connect(&m_clickTimer, &QTimer::timeout, this, &MappingListItem::timeout);
}

MappingListItem::~MappingListItem() = default;

QString MappingListItem::text() const { return Ui_MappingListItem::text->text(); }

bool MappingListItem::eventFilter(QObject *watched, QEvent *event)
{
    // The number's font comes from the style sheets when the label is
    // polished (or from the window it is shown in), and may change with
    // them: the labels follow it.
    if (watched == number && event &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::Polish || event->type() == QEvent::Show))
        fitLabels();
    return QWidget::eventFilter(watched, event);
}

void MappingListItem::fitLabels()
{
    // The number takes the width its three digits need in its own font (the
    // widest digit three times, so every number of the list lines up); the
    // name follows a small gap after it and ends with the row.
    const QFontMetrics digits(number->font());
    int widest = 0;
    for (QChar digit = QLatin1Char('0'); digit <= QLatin1Char('9'); digit = QChar(digit.unicode() + 1))
        widest = std::max(widest, digits.horizontalAdvance(digit));
    // What the label's own frame and padding take besides its text, and
    // the indent a framed label gives its text (half an "x" unless set).
    int indent = number->indent();
    if (indent < 0)
        indent = number->frameWidth() > 0 ? digits.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const int chrome = number->width() - number->contentsRect().width() + 2 * number->margin() + indent;
    const int numberWidth = std::max(3 * widest, digits.horizontalAdvance(number->text())) + 2 + chrome;
    // The row is 20 high, or what its number's ink asks for, centred, where
    // that is more (a face whose digits reach its full ascent, at a larger
    // size); the name lies in the same row.
    const int frame = number->height() - number->contentsRect().height();
    const int rowHeight = std::max(int(_height_), ScreenParts::textHeight(digits, number->text()) + frame);
    if (rowHeight != height()) {
        setFixedHeight(rowHeight);
        m_item->setSizeHint(QSize(width(), rowHeight));
    }
    number->setGeometry(0, 0, numberWidth, rowHeight);
    const int left = numberWidth + _gap_;
    Ui_MappingListItem::text->setGeometry(left, 0, std::max(0, _width_ - left), rowHeight);
    if (!m_fullText.isEmpty())
        showText();
}

QString MappingListItem::numberText() const { return number->text(); }

void MappingListItem::setText(const QString &value)
{
    m_fullText = value;
    showText();
}

void MappingListItem::showText()
{
    QLabel &label = *Ui_MappingListItem::text;
    label.setFont(QFont(ScreenParts::_fontFamily_(), ScreenParts::_fontPoint_));
    // The font the label draws in (a style sheet may set another size); a
    // margin of the text's widest character and an average one keeps the
    // name clear of the row's end in fonts whose glyphs reach past their
    // advance. An elided name is whole in the label's tool tip.
    label.ensurePolished();
    const QFontMetrics metrics = label.fontMetrics();
    int widest = 0;
    for (const QChar c : m_fullText)
        widest = std::max(widest, metrics.horizontalAdvance(c));
    const int width = label.contentsRect().width() - widest - metrics.averageCharWidth();
    const QString shown = metrics.elidedText(m_fullText, Qt::ElideRight, width, Qt::TextSingleLine);
    label.setText(shown);
    label.setToolTip(shown == m_fullText ? QString() : m_fullText);
}

bool MappingListItem::isSelected() const { return m_item->isSelected(); }

void MappingListItem::setSelected(bool selected) { m_item->setSelected(selected); }

void MappingListItem::clearFlags()
{
    m_doubleClicked = false;
    m_pressed = false;
    m_dragStarted = false;
}

void MappingListItem::clear()
{
    m_item->setSelected(false);
    Ui_MappingListItem::text->setText(QString());
    Ui_MappingListItem::text->setToolTip(QString());
    m_fullText.clear();
    setDefaultStyleSheet();
    clearFlags();
    m_pressEvent.reset();
    m_data = -1;
    m_typeListIndex = -1;
}

void MappingListItem::setDefaultStyleSheet()
{
    applyStyle(*this, "border-image: none;border: 1px solid transparent;border-color: transparent;");
}

void MappingListItem::setBorderTopColor()
{
    applyStyle(*this, "border-image: none;border: 1px solid transparent;border-color: transparent;"
                        "background-color: rgb( 151, 139, 170 );");
}

void MappingListItem::setBorderBottomColor() { setBorderTopColor(); }

void MappingListItem::setSelectionStyleSheet()
{
    applyStyle(*this, "border-image: none;background-color: rgb( 215, 215, 245 );border: 1px solid "
                        "transparent;border-color: transparent;");
}

void MappingListItem::setModifiedStyleSheet()
{
    applyStyle(*this, "border-image: none;border: 1px solid transparent;border-color: transparent;"
                        "color : rgb( 153,  63, 121 );");
}

void MappingListItem::clearModifiedStyleSheet()
{
    applyStyle(*this, "border-image: none;border: 1px solid transparent;border-color: transparent;"
                        "color : rgb( 70,  70,  70 );");
}

void MappingListItem::mousePressEvent(QMouseEvent *event)
{
    if (!event || !ScreenParts::isObjectButtonOfMouse(*event)) {
        if (event)
            event->ignore();
        return;
    }
    m_pressEvent = std::make_unique<QMouseEvent>(event->type(), event->localPos(), event->windowPos(),
                                                 event->screenPos(), event->button(), event->buttons(),
                                                 event->modifiers());
    m_pressed = true;
    if (m_doubleClicked)
        m_doubleClicked = false;
    else if (!m_clickTimer.isActive())
        m_clickTimer.start();
    emitMousePressed(event);
    QWidget::mousePressEvent(event);
}

void MappingListItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!event || !ScreenParts::isObjectButtonOfMouse(*event) || !m_pressed || !m_pressEvent) {
        if (event)
            event->ignore();
        return;
    }
    const QPoint delta = event->localPos().toPoint() - m_pressEvent->localPos().toPoint();
    if (std::abs(delta.x()) + std::abs(delta.y()) >= Agent::startDragDistance() && !m_dragStarted) {
        m_dragStarted = true;
        emitMouseStartDrag(m_pressEvent.get());
    }
}

void MappingListItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (!event || !ScreenParts::isObjectButtonOfMouse(*event)) {
        if (event)
            event->ignore();
        return;
    }
    if (m_doubleClicked) {
        m_doubleClicked = false;
        m_pressed = false;
        return;
    }
    m_pressed = false;
    m_dragStarted = false;
    if (!m_clickTimer.isActive()) {
        m_clickTimer.stop();
        m_pressEvent.reset();
    }
}

void MappingListItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!event || !ScreenParts::isObjectButtonOfMouse(*event)) {
        if (event)
            event->ignore();
        return;
    }
    m_doubleClicked = true;
    m_clickTimer.stop();
    emitMouseDoubleClick(event);
    QWidget::mouseDoubleClickEvent(event);
}

void MappingListItem::timeout()
{
    m_clickTimer.stop();
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        m_pressEvent.reset();
}

ProgramChangeListItem::ProgramChangeListItem(QListWidgetItem &item, int index)
    : MappingListItem(item, index, QStringLiteral("ProgramChangeListItem"),
                      tr("%1").arg(index + 1, 3, 10, QLatin1Char('0')))
{
}

void ProgramChangeListItem::clear()
{
    MappingListItem::clear();
    m_modified = false;
}

BankSelectLSBListItem::BankSelectLSBListItem(QListWidgetItem &item, int index)
    : MappingListItem(item, index, QStringLiteral("BankSelectLSBListItem"),
                      tr("%1").arg(index, 3, 10, QLatin1Char('0')))
{
}

void BankSelectLSBListItem::setDisabledStyleSheet()
{
    applyStyle(*this, "border-image: none;border: 1px solid transparent;border-color: transparent;"
                        "background-color: rgb( 210, 210, 210 );color: rgb( 128,  128,  128 );");
}

void BankSelectLSBListItem::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    if (!isEnabled())
        setDisabledStyleSheet();
    else
        clearModifiedStyleSheet();
}

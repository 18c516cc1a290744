#include "GlobalNavigationItem.h"

#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>

#include <algorithm>

namespace {
const QRect textGeometry(35, 0, 100, 40);
const QRect buttonFrameGeometry(135, 0, 47, 40);
const QRect rightButtonGeometry(0, 9, 22, 22);
const QRect rightIconGeometry(23, 10, 22, 22);
} // namespace

void Ui_GlobalNavigationItem::setupUi(QWidget *GlobalNavigationItem)
{
    if (GlobalNavigationItem->objectName().isEmpty())
        GlobalNavigationItem->setObjectName(QStringLiteral("GlobalNavigationItem"));
    GlobalNavigationItem->resize(182, 41);
    GlobalNavigationItem->setMinimumSize(QSize(182, 41));
    GlobalNavigationItem->setMaximumSize(QSize(1830, 109));

    gridLayout = new QGridLayout(GlobalNavigationItem);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    buttonArea = new QWidget(GlobalNavigationItem);
    buttonArea->setObjectName(QStringLiteral("buttonArea"));

    icon = new QFrame(buttonArea);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setGeometry(QRect(3, 5, 30, 30));
    icon->setFixedSize(30, 30);
    icon->setFrameShape(QFrame::StyledPanel);
    icon->setFrameShadow(QFrame::Raised);

    button = new QPushButton(buttonArea);
    button->setObjectName(QStringLiteral("button"));
    button->setGeometry(QRect(0, 0, 182, 40));
    button->setCursor(QCursor(Qt::PointingHandCursor));
    // Reached by Tab, not taken by a click; the picture and text buttons
    // under it take none.
    button->setFocusPolicy(Qt::TabFocus);
    button->setCheckable(true);
    button->setFlat(true);

    backgroundImage = new QPushButton(buttonArea);
    backgroundImage->setObjectName(QStringLiteral("backgroundImage"));
    backgroundImage->setGeometry(QRect(0, 0, 182, 40));
    backgroundImage->setFocusPolicy(Qt::NoFocus);
    backgroundImage->setCheckable(true);
    backgroundImage->setFlat(true);

    text = new QPushButton(buttonArea);
    text->setObjectName(QStringLiteral("text"));
    text->setGeometry(textGeometry);
    text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QFont font;
    font.setFamily(QStringLiteral("MS UI Gothic"));
    font.setPointSize(9);
    text->setFont(font);
    text->setFocusPolicy(Qt::NoFocus);
    text->setCheckable(true);
    text->setFlat(true);

    buttonFrame = new QFrame(buttonArea);
    buttonFrame->setObjectName(QStringLiteral("buttonFrame"));
    buttonFrame->setGeometry(buttonFrameGeometry);

    rightButton = new QPushButton(buttonFrame);
    rightButton->setObjectName(QStringLiteral("rightButton"));
    rightButton->setGeometry(rightButtonGeometry);
    rightButton->setFixedSize(22, 22);
    rightButton->setFocusPolicy(Qt::TabFocus);
    rightButton->setIconSize(QSize(20, 20));
    rightButton->setFlat(false);

    rightIcon = new QFrame(buttonFrame);
    rightIcon->setObjectName(QStringLiteral("rightIcon"));
    rightIcon->setGeometry(rightIconGeometry);
    rightIcon->setFixedSize(22, 22);
    rightIcon->setFrameShape(QFrame::StyledPanel);
    rightIcon->setFrameShadow(QFrame::Raised);

    gridLayout->addWidget(buttonArea, 0, 0);

    line = new QFrame(GlobalNavigationItem);
    line->setObjectName(QStringLiteral("line"));
    line->setMinimumHeight(1);
    line->setMaximumSize(QSize(16777215, 1));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setStyleSheet(QStringLiteral("background-color: rgb(185, 185, 185);"));
    gridLayout->addWidget(line, 1, 0);

    backgroundImage->raise();
    icon->raise();
    text->raise();
    button->raise();
    buttonFrame->raise();

    retranslateUi(GlobalNavigationItem);
    QMetaObject::connectSlotsByName(GlobalNavigationItem);
}

void Ui_GlobalNavigationItem::retranslateUi(QWidget *GlobalNavigationItem)
{
    GlobalNavigationItem->setWindowTitle(QCoreApplication::translate("GlobalNavigationItem", "Form"));
    rightButton->setText(QString());
}

GlobalNavigationItem::GlobalNavigationItem(QWidget *parent) : QWidget(parent)
{
    ui.setupUi(this);
    const QString itemStyle = loadStyleSheetFile(QStringLiteral(":/UI/GlobalNavigation/GlobalNavigation_Item.qss"));
    for (QPushButton *part : {ui.button, ui.backgroundImage, ui.text, ui.rightButton})
        part->setStyleSheet(itemStyle);
    // The three show checked together.
    connect(ui.button, &QPushButton::toggled, ui.text, &QPushButton::setChecked);
    connect(ui.button, &QPushButton::toggled, ui.backgroundImage, &QPushButton::setChecked);
    ui.button->installEventFilter(this);
}

bool GlobalNavigationItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.button && event->type() == QEvent::EnabledChange) {
        const bool enabled = ui.button->isEnabled();
        for (QWidget *part : {static_cast<QWidget *>(ui.text), static_cast<QWidget *>(ui.backgroundImage),
                              static_cast<QWidget *>(ui.icon)})
            part->setEnabled(enabled);
    }
    return QWidget::eventFilter(watched, event);
}

QString GlobalNavigationItem::text() const { return ui.text->text(); }

void GlobalNavigationItem::setText(const QString &text) { ui.text->setText(text); }

void GlobalNavigationItem::setVisibleRightButton(bool visible) { ui.rightButton->setVisible(visible); }

void GlobalNavigationItem::setVisibleRightIcon(bool visible) { ui.rightIcon->setVisible(visible); }

void GlobalNavigationItem::paintEvent(QPaintEvent *) { adjustArea(); }

void GlobalNavigationItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_adjusted = false;
    adjustArea();
}

void GlobalNavigationItem::adjustArea()
{
    const bool iconVisible = !ui.rightIcon->isHidden();
    const bool buttonVisible = !ui.rightButton->isHidden();
    // A row wider than its 182 pixels (its pane grew for a wider title)
    // stretches its faces and text and keeps the right parts at its end.
    const int extra = std::max(0, ui.buttonArea->width() - 182);
    if (m_adjusted && iconVisible == m_rightIconVisible && buttonVisible == m_rightButtonVisible &&
        extra == m_extraWidth)
        return;
    m_rightIconVisible = iconVisible;
    m_rightButtonVisible = buttonVisible;
    m_extraWidth = extra;
    const QRect textGeometry = ::textGeometry.adjusted(0, 0, extra, 0);
    const QRect buttonFrameGeometry = ::buttonFrameGeometry.translated(extra, 0);
    for (QPushButton *face : {ui.button, ui.backgroundImage})
        face->setGeometry(QRect(0, 0, 182 + extra, 40));
    ui.text->setGeometry(textGeometry);
    ui.buttonFrame->setGeometry(buttonFrameGeometry);
    ui.rightButton->setGeometry(rightButtonGeometry);
    ui.rightIcon->setGeometry(rightIconGeometry);
    ui.buttonFrame->show();

    int shift = 0;
    if (!iconVisible && !buttonVisible) {
        ui.buttonFrame->setGeometry(
            QRect(buttonFrameGeometry.right() + 1, buttonFrameGeometry.bottom() + 1, 0, 0));
        ui.buttonFrame->hide();
        shift = buttonFrameGeometry.width();
    } else if (iconVisible && !buttonVisible) {
        ui.rightIcon->move(rightButtonGeometry.x(), ui.rightIcon->y());
        ui.rightButton->setGeometry(QRect(rightIconGeometry.x(), rightButtonGeometry.y(), 0, 0));
        shift = rightButtonGeometry.width();
        QRect frame = buttonFrameGeometry;
        frame.setLeft(frame.left() + shift);
        ui.buttonFrame->setGeometry(frame);
    } else if (!iconVisible && buttonVisible) {
        shift = rightIconGeometry.width();
        QRect frame = buttonFrameGeometry;
        frame.setLeft(frame.left() + shift);
        ui.buttonFrame->setGeometry(frame);
    }
    QRect textArea = textGeometry;
    textArea.setRight(textArea.right() + shift);
    ui.text->setGeometry(textArea);

    QString shown = ui.text->text();
    const int lineBreak = shown.indexOf(QLatin1Char('\n'));
    if (lineBreak >= 0)
        shown = shown.mid(lineBreak + 1);
    const QFont font = ui.text->font();
    const QFontMetrics metrics(font);
    if (ScreenParts::textWidth(metrics, shown) > textArea.right() - textArea.left() + 1) {
        const QString size = QString::number(iconVisible && buttonVisible ? 9 : 11);
        const QString family = font.family();
        ui.text->setStyleSheet(QStringLiteral("QPushButton {") + QStringLiteral("font-family : \"%1\";").arg(family)
                               + QStringLiteral("font-size   : %1pt;").arg(size)
                               + QStringLiteral("background  : none;text-align  : left;color       : rgb( 70, 70, "
                                                "70 ); }QPushButton:checked {")
                               + QStringLiteral("font-family : \"%1\";").arg(family)
                               + QStringLiteral("font-size   : %1pt;").arg(size)
                               + QStringLiteral("background  : none;text-align  : left;color       : rgb( "
                                                "250,250,250 ); }QPushButton:disabled { color : rgb( 170, 170, "
                                                "170 ); }QPushButton:checked:disabled { color : rgb( 236, 232, "
                                                "244 ); }"));
    }
    m_adjusted = true;
}

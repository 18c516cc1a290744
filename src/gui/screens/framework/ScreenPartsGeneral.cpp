#include "ScreenPartsGeneral.h"

#include "application/target/InstallTarget.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRect>
#include <QTimer>
#include <QWidget>

namespace ScreenParts {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("QObject", text); }

} // namespace

QString _fontFamily_() { return tr("Helvetica"); }

const QString &_pushButtonSstyleSheet_()
{
    static const QString sheet = QStringLiteral(
        "QPushButton[flat=\"true\"] { background-color: transparent; border-style: solid; border-width: 0px; "
        "border-color: transparent; border-radius: 2px; }\n"
        "QPushButton[flat=\"true\"]:hover { background-color: rgba(0, 0, 0, 20); }\n"
        "QPushButton[flat=\"true\"]:pressed { background-color: rgba(0, 0, 0, 40); }\n"
        "QPushButton[flat=\"false\"], .MenuButton[flat=\"false\"] { background-color: qlineargradient(spread:pad, "
        "x1:0, y1:0, x2:0, y2:1, stop:0 rgb(254, 254, 254), stop:1 rgb(222, 222, 222)); border-style: solid; "
        "border-width: 1px; border-color: rgb(130, 130, 130); border-radius: 2px; }\n"
        "QPushButton[flat=\"false\"]:hover, .MenuButton[flat=\"false\"]:hover { background-color: "
        "qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgb(233, 233, 233), stop:1 rgb(200, 200, 200)); }\n"
        "QPushButton[flat=\"false\"]:pressed, .MenuButton[flat=\"false\"]:pressed { background-color: "
        "qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgb(173, 173, 173), stop:1 rgb(140, 140, 140)); }\n"
        // The keyboard's place and a button that cannot be pressed show as
        // they do in the main window: a button's own sheet outweighs the
        // application's, so it carries these rules too.
        "QPushButton:disabled, .MenuButton:disabled { color: rgb(165, 165, 165); }\n"
        "QPushButton[flat=\"false\"]:disabled, .MenuButton[flat=\"false\"]:disabled { background-color: "
        "rgb(238, 238, 238); border-color: rgb(195, 195, 195); }\n"
        "QPushButton:focus, .MenuButton:focus { border: 2px solid rgb(48, 112, 200); }\n");
    return sheet;
}

QString pleaseWaitString() { return tr("Processing. Please wait."); }
QString packCannotBeInstalled() { return tr("This pack cannot be installed on the selected instrument."); }
QString contentCannotBeInstalled() { return tr("This content cannot be installed on the selected instrument."); }
QString restrictionsDueToUsageOfUserDrive()
{
    return tr("Complete installation may not be possible if there is not enough space available in the "
              "instrument's User drive.");
}
QString soundSourceSpecificationWithoutReproduce()
{
    return tr("ZELTA-R60: With certain tone generator specifications, some EQ settings from the Common window and "
              "the General settings from the Element and Drum Key windows (Filter HPF, HPF6, and BPF) may not affect "
              "the sound.");
}
QString processEndedInFailure(const QString &detail) { return tr("Process ended in failure. (%1)").arg(detail); }
QString numberOfSlicesInREXIsLimitedUpTo500() { return tr("Up to 500 slices per one REX can be loaded."); }
QString nameOfContentTooLong_ShortenIt(bool plural)
{
    return plural ? tr("The content names are too long to be installed. Try shortening the names.")
                  : tr("The content name is too long to be installed. Try shortening the name.");
}
QString drum128WillBeShrinkTo79()
{
    return Application::InstallTarget::Command::ExportPack::shrinkNotice();
}
QString someInstrumentsAreNotComaptibleWithExtendedDrumElements()
{
    return tr("Keep in mind that the selected Drum Key is not available on some keyboards that do not support "
              "128-note Drum Kits.");
}
QString pitchUpLimitedUpTo2OctaveWhenEdit()
{
    return tr("Wave files pitched up over 2 octaves from their originals are not played back during editing of "
              "Voices.");
}

int textWidth(const QFontMetrics &metrics, const QString &text, int flags)
{
    return metrics.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignVCenter | flags, text).width();
}

int textHeight(const QFontMetrics &metrics, const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QRect glyphs = metrics.tightBoundingRect(line);
    if (glyphs.isEmpty())
        return 0;
    // Centred in h, the lines' box starts (h - height) / 2 down; the glyphs
    // reach from the ascent plus their top to the ascent plus their bottom.
    const int lines = metrics.height();
    const int above = metrics.ascent() + glyphs.top();
    const int below = metrics.ascent() + glyphs.bottom() + 1;
    return std::max(lines - 2 * above, 2 * below - lines);
}

namespace {

class TextWhole : public QObject {
public:
    explicit TextWhole(QWidget &widget)
        : QObject(&widget), m_widget(widget), m_least(widget.minimumHeight()),
          m_fixed(widget.minimumHeight() == widget.maximumHeight())
    {
        widget.installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Once the event has run: a style sheet may give the text (a
        // button's letter) as it polishes the widget.
        if (watched == &m_widget && (event->type() == QEvent::Polish || event->type() == QEvent::FontChange ||
                                     event->type() == QEvent::StyleChange || event->type() == QEvent::Show))
            QTimer::singleShot(0, this, [this] { apply(); });
        return false;
    }

private:
    // The text and the height its face takes besides its text area.
    std::pair<QString, int> textAndChrome() const
    {
        if (const auto *label = qobject_cast<const QLabel *>(&m_widget))
            return {label->text(), label->height() - label->contentsRect().height() + 2 * label->margin()};
        if (const auto *button = qobject_cast<const QAbstractButton *>(&m_widget)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect area = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            return {button->text(), area.isEmpty() ? 0 : button->height() - area.height()};
        }
        return {QString(), 0};
    }

    void apply()
    {
        const auto [text, chrome] = textAndChrome();
        const int need = text.isEmpty() ? 0 : textHeight(m_widget.fontMetrics(), text) + std::max(chrome, 0);
        const int height = std::max(m_least, need);
        if (m_fixed) {
            if (m_widget.minimumHeight() != height || m_widget.maximumHeight() != height)
                m_widget.setFixedHeight(height);
        } else if (m_widget.minimumHeight() != height) {
            m_widget.setMinimumHeight(height);
        }
    }

    QWidget &m_widget;
    const int m_least;
    const bool m_fixed;
};

} // namespace

void keepTextWhole(QWidget &widget) { new TextWhole(widget); }

namespace {

class ComboBoxFit : public QObject {
public:
    ComboBoxFit(QComboBox &box, QSize least, Qt::Orientations held)
        : QObject(&box), m_box(box), m_least(least), m_held(held)
    {
        box.installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &m_box && (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::Polish ||
                                  type == QEvent::Show))
            fit();
        return QObject::eventFilter(watched, event);
    }

    void fit()
    {
        // What the frame, padding and arrow take around the edit field.
        QStyleOptionComboBox option;
        option.initFrom(&m_box);
        option.editable = m_box.isEditable();
        option.frame = m_box.hasFrame();
        option.subControls = QStyle::SC_All;
        option.rect = QRect(0, 0, 1000, 200);
        const QRect field =
            m_box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &m_box);
        const QFontMetrics metrics = m_box.fontMetrics();
        int width = 0;
        int height = 0;
        for (int i = 0; i < m_box.count(); ++i) {
            width = std::max(width, textWidth(metrics, m_box.itemText(i)));
            height = std::max(height, textHeight(metrics, m_box.itemText(i)));
        }
        const QSize need(std::max(m_least.width(), width + 1 + option.rect.width() - field.width()),
                         std::max(m_least.height(), height + option.rect.height() - field.height()));
        if (m_held & Qt::Horizontal)
            m_box.setFixedWidth(need.width());
        else
            m_box.setMinimumWidth(need.width());
        if (m_held & Qt::Vertical)
            m_box.setFixedHeight(need.height());
        else
            m_box.setMinimumHeight(need.height());
    }

private:
    QComboBox &m_box;
    QSize m_least;
    Qt::Orientations m_held;
};

} // namespace

void fitComboBox(QComboBox &box, QSize least, Qt::Orientations held)
{
    auto *fit = new ComboBoxFit(box, least, held);
    // Entries added later count too.
    QObject::connect(box.model(), &QAbstractItemModel::rowsInserted, fit, [fit] { fit->fit(); });
    QObject::connect(box.model(), &QAbstractItemModel::dataChanged, fit, [fit] { fit->fit(); });
}

void setPushButtonSize(const QFontMetrics &metrics, QPushButton &button)
{
    const int h = metrics.height();
    button.setMinimumSize(textWidth(metrics, button.text(), Qt::TextShowMnemonic) + 50, h + (2 * h) / 3);
}

void setPushButtonStyle(const QFontMetrics &metrics, const QList<QAbstractButton *> &buttons)
{
    for (QAbstractButton *button : buttons) {
        if (!button)
            continue;
        button->setStyleSheet(_pushButtonSstyleSheet_());
        if (auto *push = qobject_cast<QPushButton *>(button))
            setPushButtonSize(metrics, *push);
    }
}

void setWindowFlags(QWidget &widget, Qt::WindowFlags add, Qt::WindowFlags remove)
{
    widget.setWindowFlags((widget.windowFlags() | add) & ~remove);
}

void setWindowFlags(QWidget *widget, Qt::WindowFlags flags)
{
    if (widget)
        widget->setWindowFlags(flags);
}

bool isObjectButtonOfMouse(const QMouseEvent &event)
{
    if (event.type() == QEvent::MouseMove)
        return event.buttons().testFlag(Qt::LeftButton);
    return event.button() == Qt::LeftButton;
}

bool isChildInPlace(const QPoint &point, const QWidget &widget, const QWidget &child)
{
    const QPoint global = widget.mapToGlobal(point);
    const QRect area(child.mapToGlobal(QPoint(0, 0)), child.size());
    return area.contains(global);
}

QWidget *holdingFocus(const QList<QWidget *> &widgets)
{
    if (QWidget *focus = QApplication::focusWidget())
        for (QWidget *widget : widgets)
            if (widget && (widget == focus || widget->isAncestorOf(focus)))
                return widget;
    return nullptr;
}

QWidget *underPointer(const QList<QWidget *> &widgets)
{
    const QPoint pointer = QCursor::pos();
    for (QWidget *widget : widgets)
        if (widget && (widget->underMouse() ||
                       (widget->isVisible() && QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(pointer))))
            return widget;
    return nullptr;
}

QWidget *keyTarget(const QList<QWidget *> &lists)
{
    QWidget *focused = holdingFocus(lists);
    return focused ? focused : underPointer(lists);
}

} // namespace ScreenParts

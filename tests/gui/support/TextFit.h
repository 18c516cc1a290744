#pragma once
// Whether a screen's texts and marks show whole, measured as the window
// draws them: every shown label, button, read-only text field, combo box,
// spin box and line edit whose text (a combo box's every entry, a spin
// box's widest value) its font's metrics do not fit inside its contents,
// and every picture mark that spans less than half its button. A text
// elided with "…" fits when the full text is one hover away (a tool tip on
// the widget or on the list row holding it).

#include "gui/screens/lists/ListItem.h"
#include "gui/support/GrabMeasures.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace GuiTest {

namespace TextFitDetail {

inline QString where(const QWidget &widget)
{
    QStringList path;
    for (const QWidget *w = &widget; w && path.size() < 4; w = w->parentWidget())
        path.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return path.join(QLatin1Char('/'));
}

inline QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Whether the full text is a hover away.
inline bool hasToolTip(const QWidget &widget)
{
    for (const QWidget *w = &widget; w; w = w->parentWidget()) {
        if (!w->toolTip().isEmpty())
            return true;
        if (const auto *row = qobject_cast<const ListItem *>(w))
            return !row->toolTip().isEmpty();
    }
    return false;
}

// The ink of `text` laid out in `area` with `flags` in `font`: the lines'
// boxes across (the laid-out box the window's widths are measured by), and
// from top to bottom the rows the text's ink is drawn in. The rows are
// those of the text drawn as the widget draws it, laid out in `area` and
// painted unclipped: the rows its glyphs cover more than half of. A face's
// capitals that reach its full ascent, or a line the layout centres on a
// fraction of a pixel, are judged where they are drawn, not a pixel off by
// the whole-pixel metrics.
inline QRect inkOf(const QFont &font, const QRect &area, int flags, const QString &text)
{
    const QFontMetrics metrics(font);
    const QRect lines = metrics.boundingRect(area, flags, text);
    if (text.trimmed().isEmpty())
        return QRect();
    // Room round the area for what the layout puts outside it.
    const int pad = 2 * metrics.height() + 8;
    QImage canvas(area.width() + 2 * pad, std::max(area.height(), lines.height()) + 2 * pad,
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(QPoint(pad, pad), area.size()), flags | Qt::TextDontClip, text);
    }
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(row[x]) > 127) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    }
    if (top < 0)
        return QRect();
    const int shift = area.top() - pad;
    return QRect(QPoint(lines.left(), top + shift), QPoint(lines.right(), bottom + shift));
}

// The part of `widget` its parents leave to be seen, in its own
// coordinates; a scroll area's view scrolls, it does not cut, so the walk
// stops there.
inline QRect unclipped(const QWidget &widget)
{
    QRect shown = widget.rect();
    for (const QWidget *up = widget.parentWidget(); up; up = up->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(up->parentWidget());
        if (area && area->viewport() == up)
            break;
        shown &= QRect(up->mapTo(widget.window(), QPoint(0, 0)) - widget.mapTo(widget.window(), QPoint(0, 0)),
                       up->size());
        if (up->isWindow())
            break;
    }
    return shown;
}

// Whether a scroll area's view holds none of `widget` now, or a list's view
// shows only part of the row holding it (a row at the list's edge, whole
// once scrolled to).
inline bool scrolledAway(const QWidget &widget)
{
    for (const QWidget *up = widget.parentWidget(); up; up = up->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(up->parentWidget());
        const QRect inView(widget.mapTo(up, QPoint(0, 0)), widget.size());
        if (area && area->viewport() == up && !inView.intersects(up->rect()))
            return true;
        if (area && area->viewport() == up && qobject_cast<const QAbstractItemView *>(area) &&
            !up->rect().contains(inView))
            return true;
        if (up->isWindow())
            break;
    }
    return false;
}

// `text` laid out in `area` with `flags` lies whole inside `bounds` (what
// `widget` shows of its contents) and inside what the widget's parents
// leave of it; the faults name `name` (the widget, or the box it is the
// field of).
inline void checkTextWithin(const QWidget &widget, const QFont &font, const QRect &area, int flags,
                            const QString &text, const QRect &bounds, QStringList &faults,
                            const QString &name = QString())
{
    if (scrolledAway(widget))
        return;
    const auto where = [&](const QWidget &w) { return name.isEmpty() ? TextFitDetail::where(w) : name; };
    const QRect shown = unclipped(widget);
    if (shown.isEmpty()) {
        faults << QStringLiteral("%1 \"%2\": wholly cut off by its parents").arg(where(widget), text);
        return;
    }
    const QRect ink = inkOf(font, area, flags, text);
    if (shown != widget.rect()) {
        const QRect seen = bounds & shown;
        if (!ink.isEmpty() && !seen.contains(ink))
            faults << QStringLiteral("%1 \"%2\": text %3 cut by its parents to %4")
                          .arg(where(widget), text, rectText(ink), rectText(seen));
    }
    if (!ink.isEmpty() && !bounds.contains(ink))
        faults << QStringLiteral("%1 \"%2\": text %3 outside %4")
                      .arg(where(widget), text, rectText(ink), rectText(bounds));
    if (text.endsWith(QChar(0x2026)) && !hasToolTip(widget))
        faults << QStringLiteral("%1 \"%2\": elided without a tool tip").arg(where(widget), text);
}

// A label or a button lays its text out in its contents but draws it
// unclipped over its whole face: its ink is judged where it is drawn, whole
// where it stands into the face's frame (a tall face's capitals, a line
// the layout centres with the font's leading).
inline void checkText(const QWidget &widget, const QRect &area, int flags, const QString &text, QStringList &faults)
{
    checkTextWithin(widget, widget.font(), area, flags, text, widget.rect(), faults);
}

inline void checkLabel(const QLabel &label, QStringList &faults)
{
    const QString text = label.text();
    if (text.isEmpty())
        return;
    const int margin = label.margin();
    QRect area = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() > 0)
        indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) {
        const Qt::Alignment align = label.alignment();
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + indent);
        if (align & Qt::AlignRight)
            area.setRight(area.right() - indent);
    }
    const bool rich = label.textFormat() == Qt::RichText
                      || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (label.wordWrap())
            document.setTextWidth(area.width());
        const QSize need(int(document.idealWidth() + 0.99), int(document.size().height() + 0.99));
        if (need.width() > area.width() || need.height() > area.height())
            faults << QStringLiteral("%1 \"%2\": rich text %3x%4 in %5")
                          .arg(where(label), text)
                          .arg(need.width())
                          .arg(need.height())
                          .arg(rectText(area));
        return;
    }
    const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    // A label that paints its text elided tells what it paints.
    const QVariant painted = label.property("shownText");
    const QString shown = painted.isValid() ? painted.toString() : text;
    checkText(label, area, flags, shown, faults);
}

inline void checkButton(const QAbstractButton &button, QStringList &faults)
{
    const QString text = button.text();
    if (text.isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = text;
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(&button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(&button))
        element = QStyle::SE_RadioButtonContents;
    else if (const auto *push = qobject_cast<const QPushButton *>(&button)) {
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->menu())
            option.features |= QStyleOptionButton::HasMenu;
    }
    QRect area = button.style()->subElementRect(element, &option, &button);
    if (area.isEmpty())
        area = button.contentsRect();
    area = area.intersected(button.rect());
    if (!option.icon.isNull())
        area.setLeft(area.left() + option.iconSize.width() + 4);
    int flags = Qt::TextShowMnemonic;
    flags |= element == QStyle::SE_PushButtonContents ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    // A style sheet may set the text's alignment; only its width matters
    // then, so the text is measured from the area's start.
    QString shown = text;
    shown.remove(QLatin1Char('&'));
    checkText(button, area, flags, shown, faults);
}

// A read-only field that cannot scroll shows its text as a label does: the
// document, laid out at the field's width, lies whole inside its view.
inline void checkTextField(const QTextEdit &field, QStringList &faults)
{
    if (!field.isReadOnly() || field.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        return;
    const QString text = field.toPlainText();
    if (text.trimmed().isEmpty())
        return;
    const QSizeF need = field.document()->size();
    const QSize view = field.viewport()->size();
    if (need.width() > view.width() + 0.5 || need.height() > view.height() + 0.5)
        faults << QStringLiteral("%1 \"%2\": text %3x%4 in a view %5x%6")
                      .arg(where(field), text)
                      .arg(int(need.width() + 0.99))
                      .arg(int(need.height() + 0.99))
                      .arg(view.width())
                      .arg(view.height());
}

// A combo box shows its current text in its edit field, and each entry of
// its list there once chosen: every entry and the current text lie whole
// inside the field, by the box's own font.
inline void checkComboBox(const QComboBox &combo, QStringList &faults)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    option.currentText = combo.currentText();
    option.currentIcon = combo.itemIcon(combo.currentIndex());
    option.iconSize = combo.iconSize();
    option.subControls = QStyle::SC_All;
    QRect area = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    area = area.intersected(combo.rect());
    if (!option.currentIcon.isNull())
        area.setLeft(area.left() + option.iconSize.width() + 4);
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    if (!texts.contains(option.currentText))
        texts << option.currentText;
    // The box draws its text clipped to its edit field.
    for (const QString &text : qAsConst(texts))
        if (!text.isEmpty())
            checkTextWithin(combo, combo.font(), area, int(Qt::AlignLeft | Qt::AlignVCenter), text, area, faults);
}

// The protected members the check reads, reached as members of the
// toolkit's own classes (so a subclass's override answers).
struct LineEditAccess : QLineEdit {
    using QLineEdit::initStyleOption;
};
struct SpinBoxAccess : QSpinBox {
    using QSpinBox::textFromValue;
};
struct DoubleSpinBoxAccess : QDoubleSpinBox {
    using QDoubleSpinBox::textFromValue;
};

// Each of `texts` as `edit` draws it: clipped to the style's contents rect
// less the text margins, laid out on one line at the field's two-pixel
// inset, centred from top to bottom as the field centres its line (or at
// its top or bottom). `owner` is the widget the faults name.
inline void checkEditTexts(const QLineEdit &edit, const QWidget &owner, const QStringList &texts, QStringList &faults)
{
    QStyleOptionFrame option;
    (edit.*(&LineEditAccess::initStyleOption))(&option);
    QRect clip = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    clip = clip.marginsRemoved(edit.textMargins());
    // The field's own inset of its line: 2 px across, 1 px at a top or
    // bottom alignment.
    const int across = 2;
    const int down = 1;
    const QFontMetrics metrics = edit.fontMetrics();
    const Qt::Alignment align = QStyle::visualAlignment(edit.layoutDirection(), edit.alignment());
    for (const QString &text : texts) {
        if (text.isEmpty())
            continue;
        const int lineHeight = std::max(metrics.boundingRect(text).height(), metrics.height());
        int top = clip.y() + (clip.height() - lineHeight + 1) / 2;
        if (align & Qt::AlignTop)
            top = clip.y() + down;
        else if (align & Qt::AlignBottom)
            top = clip.y() + clip.height() - lineHeight - down;
        const QRect line(clip.x() + across, top, clip.width() - 2 * across, lineHeight);
        const int flags = int(align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        // What shows: the line across, the clip from top to bottom.
        const QRect bounds(line.left(), clip.top(), line.width(), clip.height());
        const QString name = &owner == &edit ? where(edit) : where(owner) + QStringLiteral(" (its field)");
        checkTextWithin(edit, edit.font(), line, flags, text, bounds, faults, name);
    }
}

// A line edit shows its text, or when empty its placeholder (elided, no
// tool tip): both lie whole in its field.
inline void checkLineEdit(const QLineEdit &edit, QStringList &faults)
{
    checkEditTexts(edit, edit, {edit.displayText(), edit.placeholderText()}, faults);
}

// A spin box shows its value with its prefix and suffix in its edit field,
// its minimum as the special value text where it has one: the value shown
// and the widest it can take, its minimum's and maximum's texts, lie whole
// in the field.
inline void checkSpinBox(const QAbstractSpinBox &spin, QStringList &faults)
{
    const auto *edit = spin.findChild<const QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    if (!edit || !edit->isVisible())
        return;
    QStringList texts{edit->displayText(), spin.specialValueText()};
    const bool special = !spin.specialValueText().isEmpty();
    if (const auto *whole = qobject_cast<const QSpinBox *>(&spin)) {
        const auto text = [&](int value) {
            return whole->prefix() + (whole->*(&SpinBoxAccess::textFromValue))(value) + whole->suffix();
        };
        if (!special)
            texts << text(whole->minimum());
        texts << text(whole->maximum());
    } else if (const auto *real = qobject_cast<const QDoubleSpinBox *>(&spin)) {
        const auto text = [&](double value) {
            return real->prefix() + (real->*(&DoubleSpinBoxAccess::textFromValue))(value) + real->suffix();
        };
        if (!special)
            texts << text(real->minimum());
        texts << text(real->maximum());
    }
    texts.removeDuplicates();
    checkEditTexts(*edit, spin, texts, faults);
}

} // namespace TextFitDetail

// Every shown label, button, fixed text field, combo box, spin box and
// line edit under `root` (root included) whose text does not fit; one line
// each, naming the widget, the text and the two boxes.
inline QStringList textsCut(QWidget &root)
{
    QStringList faults;
    QList<QWidget *> widgets = root.findChildren<QWidget *>();
    widgets.prepend(&root);
    for (QWidget *widget : widgets) {
        if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget))
            TextFitDetail::checkLabel(*label, faults);
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            TextFitDetail::checkButton(*button, faults);
        else if (auto *field = qobject_cast<QTextEdit *>(widget))
            TextFitDetail::checkTextField(*field, faults);
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            TextFitDetail::checkComboBox(*combo, faults);
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
            TextFitDetail::checkSpinBox(*spin, faults);
        else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // The field of a spin box or combo box is measured with its box.
            if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()) && !qobject_cast<QComboBox *>(edit->parentWidget()))
                TextFitDetail::checkLineEdit(*edit, faults);
        }
    }
    return faults;
}

// The box of a button's picture mark: the pixels of its contents that stand
// apart from the face colour of their row (taken at the contents' left
// edge). Empty when the button shows no mark.
inline QRect markBounds(QAbstractButton &button)
{
    const QImage image = grabOf(button);
    QStyleOptionButton option;
    option.initFrom(&button);
    QRect area = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    area = area.isEmpty() ? button.rect() : area.intersected(button.rect());
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QColor face = QColor::fromRgba(image.pixel(area.left(), y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            const int apart = std::abs(c.red() - face.red()) + std::abs(c.green() - face.green())
                              + std::abs(c.blue() - face.blue()) + std::abs(c.alpha() - face.alpha());
            if (apart > 90)
                bounds = bounds.united(QRect(x, y, 1, 1));
        }
    }
    return bounds;
}

// Every shown button under `root` without text whose mark spans less than
// half its button both across and down.
inline QStringList marksSmall(QWidget &root)
{
    QStringList faults;
    for (QAbstractButton *button : root.findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || !button->text().isEmpty() || button->width() < 8 || button->height() < 8)
            continue;
        if (button->visibleRegion().isEmpty())
            continue;
        const QRect mark = markBounds(*button);
        if (mark.isEmpty())
            continue; // no mark: a plain face
        if (mark.width() * 2 < button->width() && mark.height() * 2 < button->height())
            faults << QStringLiteral("%1: mark %2 in %3x%4")
                          .arg(TextFitDetail::where(*button), TextFitDetail::rectText(mark))
                          .arg(button->width())
                          .arg(button->height());
    }
    return faults;
}

// Every shown, enabled button under `root` that the keyboard reaches but
// the mouse cannot: another widget lies over its middle.
inline QStringList buttonsCovered(QWidget &root)
{
    QStringList faults;
    for (QAbstractButton *button : root.findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || !button->isEnabled() || !(button->focusPolicy() & Qt::TabFocus))
            continue;
        if (TextFitDetail::scrolledAway(*button))
            continue;
        if (!TextFitDetail::unclipped(*button).contains(button->rect().center())) {
            faults << QStringLiteral("%1: its middle is cut off by its parents").arg(TextFitDetail::where(*button));
            continue;
        }
        QWidget *window = button->window();
        QWidget *hit = window->childAt(button->mapTo(window, button->rect().center()));
        if (hit != button && !button->isAncestorOf(hit))
            faults << QStringLiteral("%1: its middle shows %2")
                          .arg(TextFitDetail::where(*button), hit ? TextFitDetail::where(*hit) : QStringLiteral("nothing"));
    }
    return faults;
}

} // namespace GuiTest

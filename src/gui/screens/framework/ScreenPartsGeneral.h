#pragma once
// What the dialogs and the screens share: the dialogs' font, the push-button
// look, window-flag and mouse helpers, timing constants and the message texts
// that several screens show (translated in the context "QObject").

#include <QList>
#include <QSize>
#include <QString>
#include <Qt>

class QAbstractButton;
class QFontMetrics;
class QMouseEvent;
class QPoint;
class QPushButton;
class QWidget;

class QComboBox;

namespace ScreenParts {

// Minimum durations (ms) before a progress dialog shows itself.
constexpr int _no_duration_time_progress_dialog_ = 0;
constexpr int _minimum_duration_time_progress_dialog_ = 1000;
// Time (ms) a shown progress dialog stays up at least.
constexpr int _minimum_display_time_progress_dialog_ = 2000;
constexpr int _fontPoint_ = 12;
constexpr bool _rename_in_place_editor_ = false;
constexpr bool _pack_name_string_regular_expression_validity_ = true;
constexpr bool _image_path_string_regular_expression_validity_ = false;

// The dialogs' font family: the translation of "Helvetica".
QString _fontFamily_();
// The style sheet every dialog push button gets.
const QString &_pushButtonSstyleSheet_();

QString pleaseWaitString();
QString packCannotBeInstalled();
QString contentCannotBeInstalled();
QString restrictionsDueToUsageOfUserDrive();
QString soundSourceSpecificationWithoutReproduce();
QString processEndedInFailure(const QString &detail);
QString numberOfSlicesInREXIsLimitedUpTo500();
QString nameOfContentTooLong_ShortenIt(bool plural);
QString drum128WillBeShrinkTo79();
QString someInstrumentsAreNotComaptibleWithExtendedDrumElements();
QString pitchUpLimitedUpTo2OctaveWhenEdit();

// The width `text` takes laid out on one line in `metrics` (with `flags`,
// such as Qt::TextShowMnemonic for a button's text): the laid-out box, whole
// pixels rounded up, which can be a pixel wider than the text's advance.
int textWidth(const QFontMetrics &metrics, const QString &text, int flags = 0);
// The height a line of `text` needs in `metrics` so that its laid-out box,
// centred from top to bottom as a label centres it (the lines' box placed,
// the glyphs' tight box inside it), lies whole inside; 0 for no glyphs.
int textHeight(const QFontMetrics &metrics, const QString &text);
// Keeps `box` at least `least` and large enough that each of its entries
// shows whole in its edit field, by the font it draws in, as that font
// changes; in the `held` directions the box is held at that need.
void fitComboBox(QComboBox &box, QSize least, Qt::Orientations held = Qt::Orientations());
// A label or a button of a given height keeps it, or grows to what its
// text's ink asks for, centred, in its font where that is more (a face
// whose capitals reach its full ascent, at a larger size), whenever its
// font or style changes. A fixed height stays fixed at the larger.
void keepTextWhole(QWidget &widget);
// Minimum size: the text's width + 50, and h + 2h/3 high.
void setPushButtonSize(const QFontMetrics &metrics, QPushButton &button);
// The push-button style sheet and size for every non-null button.
void setPushButtonStyle(const QFontMetrics &metrics, const QList<QAbstractButton *> &buttons);

// (current | add) & ~remove.
void setWindowFlags(QWidget &widget, Qt::WindowFlags add, Qt::WindowFlags remove);
void setWindowFlags(QWidget *widget, Qt::WindowFlags flags);

// The left button held (move) or pressed/released (other mouse events).
bool isObjectButtonOfMouse(const QMouseEvent &event);
// Whether `point` of `widget` lies in `child`'s rectangle (edges included).
bool isChildInPlace(const QPoint &point, const QWidget &widget, const QWidget &child);
// The one of `widgets` the keyboard focus is in (itself or a child), or none.
QWidget *holdingFocus(const QList<QWidget *> &widgets);
// The one of `widgets` the pointer is over (the toolkit's under-mouse state,
// or the pointer's place inside its rectangle), or none.
QWidget *underPointer(const QList<QWidget *> &widgets);
// The one of `lists` (those that take a key) the key pressed now acts on:
// the one the keyboard focus is in, wherever the pointer is; when none has
// it, the one the pointer is over; else none. Every screen asks it before a
// key acts on a list.
QWidget *keyTarget(const QList<QWidget *> &lists);

} // namespace ScreenParts

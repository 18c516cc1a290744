// The fit check the window tests lean on, tried on small widgets of each
// kind it reads: each one too narrow or too low for its text is reported,
// naming the text cut, and the same widget given room is not; in the plain
// style and in the base style sheet, with "Helvetica" drawn in each family
// the tests try it as.
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/HelveticaFonts.h"
#include "gui/support/TextFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// What the check is told for one case: the host's font, whether the widget
// is given room, and the host to make it in.
struct FitFixture {
    QWidget &host;
    bool room;

    QFontMetrics metrics() const { return QFontMetrics(host.font()); }
    // The laid-out box of `text` on one line, the measure the check uses.
    QSize box(const QString &text) const
    {
        return metrics().boundingRect(QRect(), Qt::AlignLeft | Qt::AlignVCenter, text).size();
    }
    // Heights: a third of a line (too low for any text) and three lines.
    int low() const { return metrics().height() / 3; }
    int high() const { return 3 * metrics().height() + 20; }
};

struct FitCase {
    const char *name;
    // The text the check names when the widget is cut.
    QString cutText;
    std::function<QWidget *(const FitFixture &)> make;
};

// A read-only field made as the progress dialog makes its texts: wrapping
// at its width, never scrolling down, not to be typed in.
QTextEdit *readOnlyField(const FitFixture &f, const QString &text)
{
    auto *field = new QTextEdit(&f.host);
    field->setLineWrapMode(QTextEdit::WidgetWidth);
    field->setWordWrapMode(QTextOption::WordWrap);
    field->setReadOnly(true);
    field->setEnabled(false);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setPlainText(text);
    return field;
}

const std::vector<FitCase> &fitCases()
{
    static const QString progress = QStringLiteral("Importing the instrument's information...");
    static const QString name = QStringLiteral("Audio Output");
    static const QString entry = QStringLiteral("Portamento Switch and Time");
    static const std::vector<FitCase> cases{
        // Across, a label is cut one pixel short of its laid-out box.
        {"label, a pixel narrower than its text", name, [](const FitFixture &f) -> QWidget * {
             auto *label = new QLabel(name, &f.host);
             label->setContentsMargins(0, 0, 0, 0);
             label->setFixedSize(f.box(name).width() - (f.room ? 0 : 1), f.high());
             return label;
         }},
        {"label, too low", name, [](const FitFixture &f) -> QWidget * {
             auto *label = new QLabel(name, &f.host);
             label->setFixedSize(2 * f.box(name).width(), f.room ? f.high() : f.low());
             return label;
         }},
        // Elided, the full text must be a hover away.
        {"label, elided", QStringLiteral("Audio Out") + QChar(0x2026), [](const FitFixture &f) -> QWidget * {
             auto *label = new QLabel(QStringLiteral("Audio Out") + QChar(0x2026), &f.host);
             label->setFixedSize(2 * f.box(name).width(), f.high());
             if (f.room)
                 label->setToolTip(name);
             return label;
         }},
        // Whole in itself, a label its parent leaves too little of.
        {"label, cut by its parent", name, [](const FitFixture &f) -> QWidget * {
             auto *frame = new QWidget(&f.host);
             auto *label = new QLabel(name, frame);
             label->setFixedSize(2 * f.box(name).width(), f.high());
             frame->setFixedSize(f.room ? label->size() : QSize(f.box(name).width() / 2, f.high()));
             return frame;
         }},
        {"push button, too narrow", QStringLiteral("Select image..."), [](const FitFixture &f) -> QWidget * {
             auto *button = new QPushButton(QStringLiteral("Select &image..."), &f.host);
             const int text = f.box(QStringLiteral("Select image...")).width();
             button->setFixedSize(f.room ? 2 * text + 40 : text / 2, f.high());
             return button;
         }},
        {"push button, too low", QStringLiteral("Cancel"), [](const FitFixture &f) -> QWidget * {
             auto *button = new QPushButton(QStringLiteral("Cancel"), &f.host);
             button->setFixedSize(2 * f.box(QStringLiteral("Cancel")).width() + 40, f.room ? f.high() : f.low());
             return button;
         }},
        {"check box, too narrow", name, [](const FitFixture &f) -> QWidget * {
             auto *box = new QCheckBox(name, &f.host);
             box->setFixedSize(f.room ? 2 * f.box(name).width() + 40 : f.box(name).width() / 2, f.high());
             return box;
         }},
        // The entry not shown now is the one cut: each entry shows there
        // once chosen.
        {"combo box, an entry not shown too wide", entry, [](const FitFixture &f) -> QWidget * {
             auto *combo = new QComboBox(&f.host);
             combo->addItems({QStringLiteral("Off"), entry});
             combo->setCurrentIndex(0);
             const int text = f.box(entry).width();
             combo->setFixedSize(f.room ? 2 * text + 40 : text * 2 / 3, f.metrics().height() + 12);
             return combo;
         }},
        {"combo box, too low", QStringLiteral("Off"), [](const FitFixture &f) -> QWidget * {
             auto *combo = new QComboBox(&f.host);
             combo->addItem(QStringLiteral("Off"));
             combo->setFixedSize(4 * f.box(QStringLiteral("Off")).width() + 60, f.room ? f.high() : f.low());
             return combo;
         }},
        // A spin box's value shown is short; the widest it can take is not.
        {"spin box, its maximum too wide", QStringLiteral("100000000 ms"), [](const FitFixture &f) -> QWidget * {
             auto *spin = new QSpinBox(&f.host);
             spin->setRange(0, 100000000);
             spin->setSuffix(QStringLiteral(" ms"));
             spin->setValue(0);
             const int text = f.box(QStringLiteral("100000000 ms")).width();
             spin->setFixedSize(f.room ? 2 * text + 60 : text * 3 / 4, f.metrics().height() + 12);
             return spin;
         }},
        {"spin box, its minimum too wide", QStringLiteral("-100000000"), [](const FitFixture &f) -> QWidget * {
             auto *spin = new QSpinBox(&f.host);
             spin->setRange(-100000000, 0);
             spin->setValue(0);
             const int text = f.box(QStringLiteral("-100000000")).width();
             spin->setFixedSize(f.room ? 2 * text + 60 : text * 3 / 4, f.metrics().height() + 12);
             return spin;
         }},
        {"spin box, its special value text too wide", QStringLiteral("Off (no delay at all)"),
         [](const FitFixture &f) -> QWidget * {
             auto *spin = new QSpinBox(&f.host);
             spin->setRange(0, 9);
             spin->setSpecialValueText(QStringLiteral("Off (no delay at all)"));
             spin->setValue(1);
             const int text = f.box(QStringLiteral("Off (no delay at all)")).width();
             spin->setFixedSize(f.room ? 2 * text + 60 : text / 2, f.metrics().height() + 12);
             return spin;
         }},
        {"spin box, prefix and value too wide", QStringLiteral("Level 64"), [](const FitFixture &f) -> QWidget * {
             auto *spin = new QSpinBox(&f.host);
             spin->setRange(64, 64);
             spin->setPrefix(QStringLiteral("Level "));
             const int text = f.box(QStringLiteral("Level 64")).width();
             spin->setFixedSize(f.room ? 2 * text + 60 : text / 2, f.metrics().height() + 12);
             return spin;
         }},
        {"spin box, too low", QStringLiteral("5"), [](const FitFixture &f) -> QWidget * {
             auto *spin = new QSpinBox(&f.host);
             spin->setRange(0, 9);
             spin->setValue(5);
             spin->setFixedSize(4 * f.box(QStringLiteral("5")).width() + 60, f.room ? f.high() : f.low());
             return spin;
         }},
        {"double spin box, its maximum too wide", QStringLiteral("99999999.99"), [](const FitFixture &f) -> QWidget * {
             auto *spin = new QDoubleSpinBox(&f.host);
             spin->setDecimals(2);
             spin->setRange(0, 99999999.99);
             spin->setValue(0);
             const int text = f.box(QStringLiteral("99999999.99")).width();
             spin->setFixedSize(f.room ? 2 * text + 60 : text * 3 / 4, f.metrics().height() + 12);
             return spin;
         }},
        {"line edit, its text too wide", QStringLiteral("Keep the pack's name"), [](const FitFixture &f) -> QWidget * {
             auto *edit = new QLineEdit(QStringLiteral("Keep the pack's name"), &f.host);
             const int text = f.box(edit->text()).width();
             edit->setFixedSize(f.room ? 2 * text + 40 : text / 2, f.metrics().height() + 12);
             return edit;
         }},
        {"line edit, its placeholder too wide", QStringLiteral("The path of the pack's image"),
         [](const FitFixture &f) -> QWidget * {
             auto *edit = new QLineEdit(&f.host);
             edit->setPlaceholderText(QStringLiteral("The path of the pack's image"));
             const int text = f.box(edit->placeholderText()).width();
             edit->setFixedSize(f.room ? 2 * text + 40 : text / 2, f.metrics().height() + 12);
             return edit;
         }},
        {"line edit, too low", QStringLiteral("Keep"), [](const FitFixture &f) -> QWidget * {
             auto *edit = new QLineEdit(QStringLiteral("Keep"), &f.host);
             edit->setFixedSize(4 * f.box(edit->text()).width() + 40, f.room ? f.high() : f.low());
             return edit;
         }},
        // The progress dialog's texts: wrapped at their width, a field too
        // low holds fewer lines than the text needs.
        {"read-only field, too low", progress, [](const FitFixture &f) -> QWidget * {
             QTextEdit *field = readOnlyField(f, progress);
             field->setFixedSize(2 * f.box(progress).width() + 40, f.room ? f.high() : f.low());
             return field;
         }},
        {"read-only field, too narrow for its lines", progress, [](const FitFixture &f) -> QWidget * {
             QTextEdit *field = readOnlyField(f, progress);
             // One line's height: the text takes one line only at full width.
             const int oneLine = f.metrics().lineSpacing() + 2 * int(field->document()->documentMargin()) +
                                 2 * field->frameWidth() + 2;
             field->setFixedSize(f.room ? 2 * f.box(progress).width() + 40 : f.box(progress).width() / 3, oneLine);
             return field;
         }},
    };
    return cases;
}

// The faults the check reports on the widget one case makes, shown alone
// in a window of its own.
QStringList faultsOf(const FitCase &each, bool room, QString &made)
{
    QWidget host;
    host.setFont(QFont(QStringLiteral("Helvetica"), 12));
    host.resize(800, 300);
    QWidget *widget = each.make(FitFixture{host, room});
    widget->setObjectName(QStringLiteral("fixture"));
    widget->move(10, 10);
    host.show();
    GuiTest::spinUntil([&] { return widget->isVisible(); });
    GuiTest::spin(0);
    made = QStringLiteral("%1x%2").arg(widget->width()).arg(widget->height());
    return GuiTest::textsCut(host);
}

std::string fitLines(const QStringList &faults) { return faults.join(QLatin1Char('\n')).toStdString(); }

} // namespace

TEST(TextFitCheck, EachWidgetCutIsReportedAndGivenRoomIsNot)
{
    if (!GuiTest::underEachHelvetica())
        return;
    for (const bool sheet : {false, true}) {
        SCOPED_TRACE(sheet ? "base style sheet" : "plain style");
        qApp->setStyleSheet(sheet ? loadStyleSheetFile(QStringLiteral(":/UI/BaseStyle/BaseStyle.qss")) : QString());
        for (const FitCase &each : fitCases()) {
            SCOPED_TRACE(each.name);
            QString size;
            const QStringList cut = faultsOf(each, false, size);
            const bool named = std::any_of(cut.cbegin(), cut.cend(), [&](const QString &fault) {
                return fault.contains(QStringLiteral("fixture")) && fault.contains(QLatin1Char('"') + each.cutText);
            });
            EXPECT_TRUE(named) << each.name << " at " << size.toStdString() << ": \"" << each.cutText.toStdString()
                               << "\" is not reported; the check said:\n" << fitLines(cut);
            const QStringList whole = faultsOf(each, true, size);
            EXPECT_TRUE(whole.isEmpty()) << each.name << " given room, " << size.toStdString() << ":\n"
                                         << fitLines(whole);
        }
    }
    qApp->setStyleSheet(QString());
}

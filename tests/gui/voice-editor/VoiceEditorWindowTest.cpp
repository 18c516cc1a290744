// The voice editor tried as a new user would: the program in console mode
// makes a pack with a voice and a 128-key kit, the window opens on that
// profile, the voice is edited, saved and opened again, the kit is opened.
// Pictures of the window are kept under "screenshots" beside the tests.

#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/device-setting/DeviceSetting.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/voice-editor/VoiceEditor.h"
#include "gui/support/GrabMeasures.h"
#include "gui/support/AsMain.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/screens/framework/MenuSetter.h"
#include "gui/support/EveryFontAt.h"
#include "gui/support/HelveticaFonts.h"
#include "gui/support/Screenshot.h"
#include "gui/support/TextFit.h"

#include "console/Wav.h"
#include "devices/Devices.h"
#include "devices/MacAudio.h"
#include "foundation/soft-synth/ISoftSynth.h"
#include "foundation/soft-synth/MIDIPortFactory.h"
#include "gui/screens/voice-editor/ParameterPanelForms.h"
#include "gui/screens/voice-editor/ParameterPanels.h"
#include "gui/screens/voice-editor/WaveLocationPanel.h"
#include "gui/widgets/Keyboard.h"
#include "gui/widgets/WaveBlockLocation.h"

#include "application/facade/Facade.h"
#include "application/voice-model/DataModelVoice.h"

#include <QAbstractButton>
#include <QTest>
#include <QLabel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGridLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QMimeData>
#include <QUrl>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace {

using GuiTest::MessageAnswers;

// While it lives, the application is styled as the program's start-up
// styles it.
struct BaseStyleSheet {
    BaseStyleSheet() { qApp->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/BaseStyle/BaseStyle.qss"))); }
    ~BaseStyleSheet() { qApp->setStyleSheet(QString()); }
};

class VoiceEditorWindow : public ::testing::Test {
protected:
    VoiceEditorWindow()
    {
        GuiTest::setUpAsMain();
        VoiceEditor::resetOneTimeNotes();
        profile = home.filePath("profile");
        GuiTest::prepareConsoleHome(home, profile);
    }
    ~VoiceEditorWindow() override
    {
        UserAnswers::setMessageAnswer(nullptr);
        window.reset();
        facade.reset();
        Screen::progressDisplay().endingProcess();
    }

    void openWindow()
    {
        facade = GuiTest::startConsoleFacade(home, profile);
        window.reset(UI::Factory::create("Veltra Ombrel"));
        window->resize(1100, 800);
        window->show();
        GuiTest::spin(0);
    }

    PackManager &packManager() const { return *window->form().packManager; }
    VoiceEditor &editor() const { return *window->form().voiceEditor; }
    const Ui_VoiceEditor &form() const { return editor().form(); }

    // Chooses the pack, then Edit Voice on the content named `name`; the
    // notes shown on opening are answered Ok and kept.
    void edit(const QString &pack, const QString &name)
    {
        PackManager &s = packManager();
        for (int row = 0; row < s.form().packList->count(); ++row)
            if (s.packListSelector().getPackListItem(row)->text() == pack)
                s.on_packList_currentRowChanged(row);
        int item = -1;
        for (int row = 0; row < s.form().contentsList->count(); ++row)
            if (s.contentsListSelector().getListItemName(row) == name)
                item = row;
        ASSERT_GE(item, 0) << name.toStdString();
        MessageAnswers answers({QMessageBox::Ok});
        s.contentsListSelector().setCurrentIndex(item);
        s.onEditVoiceTriggered();
        typeOnReturn = int(s.getProcessType());
        notes.insert(notes.end(), answers.texts.begin(), answers.texts.end());
        GuiTest::spinUntil([this] { return !editor().isTransiting(); });
        GuiTest::spin(50);
    }

    // A pack "Demo" holding a new voice "Lead" and a new kit "Kit", made
    // by the console.
    void makeVoiceAndKit()
    {
        GuiTest::runConsoleBatch(home, profile,
                                 "root-new-pack Demo\npack-open Demo\npack-create-voice Lead\npack-create-drum Kit 128\n"
                                 "exit\n",
                                 120000);
    }

    // A picture of the whole window for the closing note.
    void picture(const QString &name) const { GuiTest::saveScreenshot(*window, name); }

    QTemporaryDir home;
    QString profile;
    std::unique_ptr<Application::Facade> facade;
    std::unique_ptr<MainWindow> window;
    std::vector<QString> notes;
    // The process type right after Edit Voice returned.
    int typeOnReturn = -1;
};

TEST_F(VoiceEditorWindow, ANewVoiceIsEditedSavedAndKeptAndAKitOpensOnG5)
{
    makeVoiceAndKit();
    openWindow();
    edit("Demo", "Lead");
    ASSERT_TRUE(editor().isOpen());
    EXPECT_EQ(typeOnReturn, 23) << "the editor's idle type as Edit Voice returns";
    EXPECT_EQ(int(editor().getProcessType()), 23) << "and while the editor is open, before any click";
    EXPECT_TRUE(editor().isProcessRunning());
    EXPECT_EQ(form().packName->text(), "Demo");
    EXPECT_EQ(form().voiceName->text(), "Lead");
    EXPECT_TRUE(form().element1Button->button()->isChecked());
    EXPECT_EQ(form().page_Stack->currentWidget(), form().elementPage);
    EXPECT_EQ(form().lfo_Wave->comboBox()->currentText(), "Triangle");
    EXPECT_EQ(form().general_Filter->graphType()->currentText(), "LPF");
    picture("voice-editor-element-1");

    form().normalVoice_Common->button()->click();
    GuiTest::spin(20);
    QSlider *volume = form().common_Volume->slider();
    const int moved = volume->value() == 64 ? 70 : 64;
    volume->setValue(moved);
    picture("voice-editor-common");

    {
        MessageAnswers answers({QMessageBox::Save});
        form().closeButton->click();
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0], "Voice settings have changed. Do you wish to save them?");
        EXPECT_EQ(answers.buttons[0], QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    }
    GuiTest::spinUntil([this] { return !editor().isOpen() && !editor().isTransiting(); });
    EXPECT_FALSE(editor().isOpen());
    EXPECT_EQ(int(packManager().getProcessType()), 53) << "nothing runs once the editor is left";

    edit("Demo", "Lead");
    form().normalVoice_Common->button()->click();
    EXPECT_EQ(form().common_Volume->slider()->value(), moved) << "the save was kept";
    // A mute and an element pasted over another send the voice to the
    // preview again; neither is a change of a setting.
    form().element2RightButton->ensurePolished();
    form().element2RightButton->click();
    form().element1Button->button()->click();
    editor().actionMenu(VoiceEditor::ElementEditMenu::Copy)->trigger();
    form().element2Button->button()->click();
    {
        MessageAnswers answers({QMessageBox::Ok});
        editor().actionMenu(VoiceEditor::ElementEditMenu::Paste)->trigger();
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0],
                  "The data in Element 2 will be overwritten with Element 1. Do you wish to proceed?");
    }
    {
        MessageAnswers answers({QMessageBox::Cancel});
        form().closeButton->click();
        EXPECT_TRUE(answers.texts.empty()) << "no setting changed since opening";
    }
    GuiTest::spinUntil([this] { return !editor().isOpen() && !editor().isTransiting(); });

    edit("Demo", "Kit");
    ASSERT_TRUE(editor().isOpen());
    EXPECT_EQ(form().voiceName->text(), "Kit");
    EXPECT_EQ(form().drumKey->selectedNote(), Keyboard::NOTE_NAME_G_5);
    EXPECT_EQ(form().globalNavigation_Stack->currentWidget(), form().globalNavigation_DrumVoice);

    // A WAV dropped on the grid of key 91 gives the key a bank.
    const QString wav = home.filePath("Snare.wav");
    {
        QFile file(wav);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ConsoleTest::makeWav(2000));
    }
    Application::DataModelVoice &voice = *facade->data.model.voice;
    const unsigned long banks = voice.bankNum(91);
    QWidget *grid = form().waveAssign_WaveLocation->waveLocation();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(wav)});
    const QPoint at = grid->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &enter);
    ASSERT_TRUE(enter.isAccepted());
    {
        MessageAnswers answers({QMessageBox::Ok});
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &drop);
    }
    EXPECT_EQ(voice.bankNum(91), banks + 1);
    EXPECT_FALSE(form().drumKey->key(91)->isEmpty()) << "the key shows it holds data";
    GuiTest::spin(50);
    picture("voice-editor-drum-kit");
    MessageAnswers answers({QMessageBox::Discard});
    form().closeButton->click();
}

} // namespace

// The editor's named buttons as the window draws them: disabled, their text
// or mark is lighter; focused, the focus frame's blue shows. And a picture
// of the editor with Device Setting open over it.
TEST_F(VoiceEditorWindow, EachButtonIsDrawnApartWhenDisabledAndWhenFocused)
{
    GuiTest::runConsoleBatch(home, profile, "root-new-pack Demo\npack-open Demo\npack-create-voice Lead\nexit\n",
                             120000);
    const BaseStyleSheet style;
    openWindow();
    window->activateWindow();
    edit("Demo", "Lead");
    ASSERT_TRUE(editor().isOpen());
    const struct {
        const char *name;
        QAbstractButton *button;
    } buttons[] = {
        {"compareButton", form().compareButton},   {"soundOffButton", form().soundOffButton},
        {"settingButton", form().settingButton},   {"saveButton", form().saveButton},
        {"closeButton", form().closeButton},       {"elementEditButton", form().elementEditButton},
    };
    int shown = 0;
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.name);
        QAbstractButton &button = *b.button;
        if (!button.isVisible())
            continue; // the compare switch shows only for voices built on a preset
        ++shown;
        const bool wasEnabled = button.isEnabled();
        button.setEnabled(true);
        form().element1Button->button()->setFocus();
        GuiTest::spin(0);
        const QImage plain = GuiTest::grabOf(button);
        button.setFocus(Qt::TabFocusReason);
        GuiTest::spin(0);
        ASSERT_TRUE(button.hasFocus());
        const QImage focused = GuiTest::grabOf(button);
        form().element1Button->button()->setFocus();
        button.setEnabled(false);
        GuiTest::spin(0);
        const QImage disabled = GuiTest::grabOf(button);
        button.setEnabled(wasEnabled);

        EXPECT_EQ(GuiTest::focusBluePixels(plain), 0);
        EXPECT_GE(GuiTest::focusBluePixels(focused), button.width() + button.height());
        EXPECT_GE(GuiTest::darkestInk(disabled), GuiTest::darkestInk(plain) + 40)
            << "disabled ink " << GuiTest::darkestInk(disabled) << ", enabled " << GuiTest::darkestInk(plain);
    }
    EXPECT_GE(shown, 5);
    // The drawn marks span at least half their button, inside its border.
    for (QAbstractButton *button : {form().settingButton, form().saveButton, form().closeButton}) {
        SCOPED_TRACE(button->objectName().toStdString());
        button->setEnabled(true);
        form().element1Button->button()->setFocus();
        GuiTest::spin(0);
        const QRect ink = GuiTest::inkBounds(GuiTest::grabOf(*button), 120);
        EXPECT_TRUE(ink.width() * 2 >= button->width() || ink.height() * 2 >= button->height())
            << ink.width() << " x " << ink.height() << " in " << button->width() << " x " << button->height();
        EXPECT_TRUE(button->rect().adjusted(1, 1, -1, -1).contains(ink));
    }

    form().settingButton->click();
    DeviceSetting *setting = window->form().deviceSetting;
    ASSERT_TRUE(GuiTest::spinUntil([&] { return setting->isOpen() && !setting->isTransiting(); }));
    GuiTest::spin(50);
    picture("voice-editor-device-setting");
    // Each label of the popup holds its whole text in its contents, in the
    // base style and in a larger font; the frame grows with them.
    const auto labelsFit = [&] {
        for (QLabel *label : setting->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            SCOPED_TRACE(label->objectName().toStdString());
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                << label->text().toStdString();
            EXPECT_TRUE(setting->form().foreground->rect().contains(
                QRect(label->mapTo(setting->form().foreground, QPoint(0, 0)), label->size())));
        }
    };
    labelsFit();
    const QString base = qApp->styleSheet();
    // The window's own sheet outweighs the application's: both are set.
    qApp->setStyleSheet(base + "\n* { font-family: 'DejaVu Sans'; font-size: 15pt }");
    window->setStyleSheet(qApp->styleSheet());
    GuiTest::spin(50);
    labelsFit();
    EXPECT_GT(setting->form().foreground->width(), DeviceSetting::kFrameWidth) << "the frame grew with its labels";
    picture("voice-editor-device-setting-15pt");
    qApp->setStyleSheet(base);
    window->setStyleSheet(base);
    GuiTest::spin(0);
    QTest::keyClick(setting, Qt::Key_Escape);
    EXPECT_TRUE(GuiTest::spinUntil([&] { return !setting->isOpen(); })) << "Escape closes it";
}

namespace {

std::string faultLines(const QStringList &faults) { return faults.join(QLatin1Char('\n')).toStdString(); }

// The parameter names under `root` shown cut now ("…").
QList<ParameterNameLabel *> elidedNames(QWidget &root)
{
    QList<ParameterNameLabel *> elided;
    for (ParameterNameLabel *name : root.findChildren<ParameterNameLabel *>())
        if (name->isVisible() && name->shownText() != name->text())
            elided << name;
    return elided;
}

// How much wider a name's text area would have to be to hold its whole
// text, by the fit check's measure: the laid-out box.
int missingWidth(const ParameterNameLabel &name)
{
    const int margin = name.margin();
    const QRect area = name.contentsRect().adjusted(margin, margin, -margin, -margin);
    return GuiTest::TextFitDetail::inkOf(name.font(), area, int(name.alignment()), name.text()).width() -
           area.width();
}

// The width `child`'s parent leaves unused along the child's row: the room
// inside the parent's layout margins that no column of the row takes, and
// what the row's other columns hold beyond what their widest panel asks for
// whole. A grid's columns are its columns, each taking its width in every
// row; a row of widgets' columns are its widgets; a column of widgets
// holds the child alone in its row.
int unusedBeside(const QWidget &child, const QWidget &parent)
{
    const QLayout *layout = parent.layout();
    if (!layout)
        return 0;
    const auto *grid = qobject_cast<const QGridLayout *>(layout);
    const auto *box = qobject_cast<const QBoxLayout *>(layout);
    const bool across = grid || (box && (box->direction() == QBoxLayout::LeftToRight ||
                                         box->direction() == QBoxLayout::RightToLeft));
    const QMargins margins = layout->contentsMargins();
    const int room = parent.width() - margins.left() - margins.right();
    if (!across)
        return std::max(0, room - child.width());
    struct Column {
        int width = 0;
        int asked = 0;
        bool inRow = false;
    };
    std::map<int, Column> columns;
    int own = -1;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget *widget = layout->itemAt(i)->widget();
        if (!widget || widget->isHidden())
            continue;
        int key = i;
        int spanned = 1;
        if (grid) {
            int row = 0, rows = 1;
            grid->getItemPosition(i, &row, &key, &rows, &spanned);
        }
        if (spanned != 1)
            continue;
        if (widget == &child)
            own = key;
        Column &column = columns[key];
        column.width = std::max(column.width, widget->width());
        column.asked = std::max(column.asked, std::min(std::max(widget->sizeHint().width(), widget->minimumWidth()),
                                                       widget->maximumWidth()));
        // A grid's columns take their width in every row.
        column.inRow = column.inRow || grid ||
                       (widget->y() < child.y() + child.height() && widget->y() + widget->height() > child.y());
    }
    const int spacing = std::max(0, grid ? grid->horizontalSpacing() : box->spacing());
    int taken = 0;
    int count = 0;
    int beyond = 0;
    for (const auto &column : columns) {
        if (!column.second.inRow)
            continue;
        taken += column.second.width;
        ++count;
        if (column.first != own)
            beyond += std::max(0, column.second.width - column.second.asked);
    }
    return std::max(0, room - taken - spacing * std::max(0, count - 1)) + beyond;
}

// Each elided name under `root` that its surroundings leave room for: from
// the name up to its page's view, the widths unused beside it would hold
// what it lacks. An elided name has no width left to take.
QStringList namesCutBesideRoom(QWidget &root)
{
    QStringList faults;
    for (ParameterNameLabel *name : elidedNames(root)) {
        const int missing = missingWidth(*name);
        int unused = 0;
        QStringList levels;
        for (const QWidget *child = name; child->parentWidget(); child = child->parentWidget()) {
            const QWidget &parent = *child->parentWidget();
            const auto *area = qobject_cast<const QAbstractScrollArea *>(parent.parentWidget());
            const bool view = area && area->viewport() == &parent;
            const int here = view ? std::max(0, parent.width() - child->width()) : unusedBeside(*child, parent);
            if (here > 0)
                levels << QStringLiteral("%1 px beside %2").arg(here).arg(GuiTest::TextFitDetail::where(*child));
            unused += here;
            if (view || parent.isWindow())
                break;
        }
        if (missing <= 0 || unused >= missing)
            faults << QStringLiteral("%1 \"%2\" shown \"%3\", %4 px short, beside %5 px unused: %6")
                          .arg(GuiTest::TextFitDetail::where(*name), name->text(), name->shownText())
                          .arg(missing)
                          .arg(unused)
                          .arg(levels.join(QStringLiteral(", ")));
    }
    return faults;
}

} // namespace

// Every label and button text of the voice editor (common page, element
// page with its graphs' captions and wave map, a kit's page) and of Device
// Setting over it shows whole by its font's metrics, or elided with the full
// text as a tool tip, and every picture mark spans at least half its button;
// in the base style and again with every font made 15 pt, with "Helvetica"
// drawn in each family the tests try it as. In the window as it starts, with
// every section open, the parameter names show whole in the base style, and
// in either font a name is elided only where nothing beside it is unused.
TEST_F(VoiceEditorWindow, EveryTextAndMarkShowsWholeInEitherFont)
{
    if (!GuiTest::underEachHelvetica())
        return;
    makeVoiceAndKit();
    const BaseStyleSheet style;
    openWindow();
    window->activateWindow();
    for (const int points : {0, 15}) {
        SCOPED_TRACE(points == 0 ? "base style" : "15 pt");
        std::unique_ptr<GuiTest::EveryFontAt> larger;
        if (points != 0)
            larger = std::make_unique<GuiTest::EveryFontAt>(points);
        // Each page with every section open, read from top to bottom a
        // screen at a time.
        const auto walk = [&](const char *where) {
            for (AccordionMenuButton *section : editor().findChildren<AccordionMenuButton *>())
                if (section->isVisible())
                    section->setChecked(true);
            QScrollArea *page = nullptr;
            for (QScrollArea *area : {form().elementPage_ScrollArea, form().voiceCommonPage_ScrollArea})
                if (area->isVisible())
                    page = area;
            ASSERT_NE(page, nullptr) << where;
            QScrollBar &bar = *page->verticalScrollBar();
            // The open sections are laid out once the page's contents take
            // the height their column asks for.
            QWidget &contents = *page->widget();
            EXPECT_TRUE(GuiTest::spinUntil([&] {
                return contents.height() >= contents.layout()->sizeHint().height() &&
                       bar.maximum() == std::max(0, contents.height() - page->viewport()->height());
            })) << where << ": the page is laid out";
            GuiTest::spin(50);
            // The window as it starts, every section open: at the base font
            // every parameter name shows whole, the columns and their panels
            // taking the width the window leaves them; in either font a name
            // is elided only where nothing beside it is left unused.
            if (points == 0) {
                for (ParameterNameLabel *name : elidedNames(editor()))
                    ADD_FAILURE() << where << ": \"" << name->text().toStdString() << "\" shown \""
                                  << name->shownText().toStdString() << "\" in " << name->width() << " px, "
                                  << GuiTest::TextFitDetail::where(*name).toStdString();
            }
            const QStringList beside = namesCutBesideRoom(editor());
            EXPECT_TRUE(beside.isEmpty()) << where << ":\n" << faultLines(beside);
            for (int at = 0;; at += std::max(1, bar.pageStep())) {
                bar.setValue(std::min(at, bar.maximum()));
                form().element1Button->button()->setFocus();
                GuiTest::spin(30);
                SCOPED_TRACE("scrolled to " + std::to_string(bar.value()));
                const QStringList cut = GuiTest::textsCut(editor());
                EXPECT_TRUE(cut.isEmpty()) << where << ":\n" << faultLines(cut);
                const QStringList small = GuiTest::marksSmall(editor());
                EXPECT_TRUE(small.isEmpty()) << where << ":\n" << faultLines(small);
                const QStringList covered = GuiTest::buttonsCovered(editor());
                EXPECT_TRUE(covered.isEmpty()) << where << ":\n" << faultLines(covered);
                if (at >= bar.maximum())
                    break;
            }
            bar.setValue(0);
            if (points != 0) {
                const QStringList smaller = GuiTest::textsNotAt(editor(), points);
                EXPECT_TRUE(smaller.isEmpty()) << where << ": the pass reaches every text\n" << faultLines(smaller);
            }
            if (points == 0) {
                // Where the default font fits them, the panels keep the
                // form's heights: a name row 22 high, a slider or switch
                // panel 42, a list panel 44 with its list 22 high (higher
                // by what the list's text needs more), a graph section 140.
                for (QWidget *row : editor().findChildren<QWidget *>(QStringLiteral("parameterArea"))) {
                    if (row->isVisible()) {
                        EXPECT_EQ(row->height(), 22) << where << ": " << GuiTest::TextFitDetail::where(*row).toStdString();
                    }
                }
                for (QWidget *panel : editor().findChildren<QWidget *>()) {
                    const char *kind = panel->metaObject()->className();
                    const bool valuePanel = std::strcmp(kind, "SliderPanel") == 0 || std::strcmp(kind, "OnOffButtonPanel") == 0;
                    int form = valuePanel ? 42 : 0;
                    if (std::strcmp(kind, "ComboBoxPanel") == 0) {
                        const auto *list = panel->findChild<QComboBox *>(QStringLiteral("comboBox"));
                        form = list ? 44 + std::max(0, list->height() - 22) : 44;
                    }
                    if (panel->isVisible() && form != 0) {
                        EXPECT_EQ(panel->height(), form) << where << ": " << panel->objectName().toStdString();
                    }
                }
                // A graph section is 140 high, or as high as its panels
                // where they need more.
                for (const char *section : {"general_Contents", "amplitude_Contents", "pitch_Contents",
                                            "filter_Contents", "lfo_Contents"}) {
                    QWidget *contents = editor().findChild<QWidget *>(QString::fromLatin1(section));
                    if (contents && contents->isVisible()) {
                        EXPECT_EQ(contents->height(), std::max(140, contents->layout()->sizeHint().height()))
                            << where << ": " << section;
                    }
                }
            }
        };
        edit("Demo", "Lead");
        ASSERT_TRUE(editor().isOpen());
        // The filter graph's captions, drawn by hand, hold their text too.
        for (VerticalLabel *caption : editor().findChildren<VerticalLabel *>()) {
            if (!caption->isVisible() || caption->text().trimmed().isEmpty())
                continue;
            SCOPED_TRACE(caption->text().toStdString());
            const QFontMetrics metrics(caption->font());
            EXPECT_LE(metrics.horizontalAdvance(caption->text()), caption->height());
            EXPECT_GE(caption->width(), metrics.ascent() + metrics.descent());
        }
        walk("element page");
        form().normalVoice_Common->button()->click();
        walk("common page");
        form().settingButton->click();
        DeviceSetting *setting = window->form().deviceSetting;
        ASSERT_TRUE(GuiTest::spinUntil([&] { return setting->isOpen() && !setting->isTransiting(); }));
        GuiTest::spin(50);
        for (const char *name : {"midiInputLabel", "midiOutputLabel", "audioOutputLabel"}) {
            auto *label = setting->findChild<QLabel *>(QString::fromLatin1(name));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_EQ(QFontInfo(label->font()).pointSize(), points == 0 ? 12 : points)
                << name << ": the pass's sheet reaches Device Setting";
        }
        if (points != 0) {
            EXPECT_TRUE(GuiTest::textsNotAt(*setting, points).isEmpty())
                << faultLines(GuiTest::textsNotAt(*setting, points));
        }
        EXPECT_TRUE(GuiTest::textsCut(*setting).isEmpty()) << faultLines(GuiTest::textsCut(*setting));
        EXPECT_TRUE(GuiTest::marksSmall(*setting).isEmpty()) << faultLines(GuiTest::marksSmall(*setting));
        QTest::keyClick(setting, Qt::Key_Escape);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !setting->isOpen() && !setting->isTransiting(); }));
        {
            MessageAnswers answers({QMessageBox::Discard});
            form().closeButton->click();
        }
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !editor().isOpen() && !editor().isTransiting(); }));
        edit("Demo", "Kit");
        ASSERT_TRUE(editor().isOpen());
        walk("kit");
        {
            MessageAnswers answers({QMessageBox::Discard});
            form().closeButton->click();
        }
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !editor().isOpen() && !editor().isTransiting(); }));
    }
}

// The parameter names as the window's width changes, every section open on
// an element page, the common page and a kit's page: in the window at the
// size it starts at, every name shows whole; in a window wide enough for
// them, every name shows whole and Portamento Detail keeps its four
// columns; in a window narrowed until the page's column is at its least
// (750 px), a name the page cannot hold is elided with the whole name as
// its tool tip, and only where nothing beside it is left unused.
TEST_F(VoiceEditorWindow, NamesElideOnlyWhereTheWindowLeavesThemNoRoom)
{
    if (!GuiTest::underEachHelvetica())
        return;
    makeVoiceAndKit();
    const BaseStyleSheet style;
    // The window at the size it starts at.
    facade = GuiTest::startConsoleFacade(home, profile);
    window.reset(UI::Factory::create("Veltra Ombrel"));
    window->show();
    GuiTest::spin(0);
    const QSize start = window->size();
    enum class Width { Start, Wide, Narrow };
    for (const Width width : {Width::Start, Width::Wide, Width::Narrow}) {
        const bool narrow = width == Width::Narrow;
        SCOPED_TRACE(width == Width::Start ? "at the size the window starts at"
                     : narrow              ? "narrowed to the least column"
                                           : "wide");
        if (width == Width::Start) {
            EXPECT_EQ(window->size(), start);
        } else if (narrow) {
            // Narrower than the other screens let it be, as a small screen
            // makes it.
            window->setMinimumWidth(1);
        } else {
            window->resize(std::max(1600, start.width()), start.height());
        }
        int elided = 0;
        const auto check = [&](const char *where) {
            for (AccordionMenuButton *section : editor().findChildren<AccordionMenuButton *>())
                if (section->isVisible())
                    section->setChecked(true);
            QWidget *column = form().page_Stack->currentWidget() == form().voiceCommonPage
                                  ? form().voiceCommonPage_ScrollAreaLayout
                                  : form().elementPage_ScrollAreaLayout;
            GuiTest::spin(0);
            if (narrow && column->width() > VoiceEditor::kColumnWidth)
                window->resize(window->width() - (column->width() - VoiceEditor::kColumnWidth), start.height());
            QScrollArea *page = form().page_Stack->currentWidget() == form().voiceCommonPage
                                    ? form().voiceCommonPage_ScrollArea
                                    : form().elementPage_ScrollArea;
            QWidget &contents = *page->widget();
            EXPECT_TRUE(GuiTest::spinUntil([&] {
                return contents.height() >= contents.layout()->sizeHint().height() &&
                       contents.width() == page->viewport()->width();
            })) << where << ": the page is laid out";
            GuiTest::spin(50);
            if (narrow) {
                EXPECT_EQ(column->width(), VoiceEditor::kColumnWidth) << where;
            } else {
                for (ParameterNameLabel *name : elidedNames(editor()))
                    ADD_FAILURE() << where << ": \"" << name->text().toStdString() << "\" shown \""
                                  << name->shownText().toStdString() << "\" in a " << column->width() << " px column";
            }
            for (ParameterNameLabel *name : elidedNames(editor())) {
                ++elided;
                EXPECT_EQ(name->toolTip().toStdString(), name->text().toStdString()) << where;
            }
            const QStringList beside = namesCutBesideRoom(editor());
            EXPECT_TRUE(beside.isEmpty()) << where << ":\n" << faultLines(beside);
            if (width == Width::Wide && form().portamento_Contents->isVisible()) {
                const QGridLayout &grid = *form().gridLayout_PortamentoContents;
                int row = -1, at = -1, rows = 0, columns = 0;
                grid.getItemPosition(grid.indexOf(form().portamento_PortamentoTimeType), &row, &at, &rows, &columns);
                EXPECT_EQ(std::make_pair(row, at), std::make_pair(0, 2)) << "Portamento Time Type at its form cell";
            }
        };
        edit("Demo", "Lead");
        ASSERT_TRUE(editor().isOpen());
        check("element page");
        form().normalVoice_Common->button()->click();
        check("common page");
        {
            MessageAnswers answers({QMessageBox::Discard});
            form().closeButton->click();
        }
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !editor().isOpen() && !editor().isTransiting(); }));
        edit("Demo", "Kit");
        ASSERT_TRUE(editor().isOpen());
        check("kit");
        {
            MessageAnswers answers({QMessageBox::Discard});
            form().closeButton->click();
        }
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !editor().isOpen() && !editor().isTransiting(); }));
        if (narrow) {
            EXPECT_GT(elided, 0) << "a 750 px column holds Portamento Detail's names only cut";
            window->setMinimumWidth(0);
        }
    }
}

namespace {

// The "data" chunk of a RIFF WAVE file on disk: where its samples start,
// and the size its header gives.
struct DataChunk {
    qint64 offset = -1;
    qint64 size = -1;
};

DataChunk dataChunkOf(const QByteArray &bytes)
{
    const auto u32 = [&](qint64 at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.constData() + at, 4);
        return qint64(v);
    };
    for (qint64 at = 12; at + 8 <= bytes.size();) {
        const qint64 size = u32(at + 4);
        if (bytes.mid(int(at), 4) == "data")
            return {at + 8, size};
        at += 8 + size + (size & 1);
    }
    return {};
}

// The stereo float frames on disk now, and their peak.
struct OnDisk {
    qint64 frames = 0;
    double peak = 0;
};

OnDisk onDisk(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const DataChunk chunk = dataChunkOf(bytes);
    if (chunk.offset < 0)
        return {};
    OnDisk seen;
    seen.frames = (bytes.size() - chunk.offset) / 8;
    for (qint64 i = 0; i < seen.frames * 2; ++i) {
        float sample = 0;
        std::memcpy(&sample, bytes.constData() + chunk.offset + i * 4, 4);
        seen.peak = std::max(seen.peak, double(std::fabs(sample)));
    }
    return seen;
}

// What sox says of the file: its sample count per channel (`sox --i -s`),
// the samples it read and their largest magnitude (`sox f -n stat`: the
// larger of its maximum and minimum amplitudes taken whatever their sign,
// as the file's peak is taken, so that a peak of either sign reads alike).
struct SoxSays {
    qint64 frames = -1;
    qint64 samplesRead = -1;
    double maximum = -1;
};

SoxSays soxOn(const QString &path)
{
    SoxSays says;
    QProcess info;
    info.start(QStringLiteral("sox"), {QStringLiteral("--i"), QStringLiteral("-s"), path});
    if (info.waitForFinished(30000) && info.exitCode() == 0)
        says.frames = QString::fromLatin1(info.readAllStandardOutput()).trimmed().toLongLong();
    QProcess stat;
    stat.start(QStringLiteral("sox"), {path, QStringLiteral("-n"), QStringLiteral("stat")});
    if (!stat.waitForFinished(30000))
        return says;
    const QString text = QString::fromLatin1(stat.readAllStandardError());
    const QRegularExpressionMatch read = QRegularExpression(QStringLiteral("Samples read:\\s+(\\d+)")).match(text);
    if (read.hasMatch())
        says.samplesRead = read.captured(1).toLongLong();
    for (const char *which : {"Maximum", "Minimum"}) {
        const QRegularExpressionMatch amplitude =
            QRegularExpression(QStringLiteral("%1 amplitude:\\s+([-+0-9.e]+)").arg(QLatin1String(which))).match(text);
        if (amplitude.hasMatch())
            says.maximum = std::max(says.maximum, std::fabs(amplitude.captured(1).toDouble()));
    }
    return says;
}

} // namespace

// The preview rendered to the "WAV file" output while the editor is open:
// after two notes, sox reads the file as it stands, its samples those on
// disk (within the one block being written) at the notes' level; once the
// editor is left, the whole file.
TEST_F(VoiceEditorWindow, TheWavFileReadsWhileTheEditorIsOpenAndWholeAfter)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
        << "sox (scripts/packages.txt) is needed to read the file as a user would";
    const QString sine = home.filePath("Sine.wav");
    {
        std::vector<std::int16_t> samples(44100);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::int16_t(16384 * std::sin(2 * M_PI * 440.0 * double(i) / 44100.0));
        QFile file(sine);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ConsoleTest::makeWav(samples));
    }
    GuiTest::runConsoleBatch(home, profile,
                             "root-new-pack Demo\npack-open Demo\npack-create-voice Lead\nvoice-open Lead\n"
                             "voice-add-bank -e #0 " +
                                 sine.toUtf8() + "\nvoice-save\nvoice-close\nexit\n",
                             120000);
    const QString out = home.filePath("out.wav");
    struct AudioFile {
        explicit AudioFile(const QString &path)
        {
            qputenv("OMBREL_AUDIO_FILE", path.toLocal8Bit());
            SoftSynth::MacAudio::releaseAudioOutDeviceNames();
        }
        ~AudioFile()
        {
            qunsetenv("OMBREL_AUDIO_FILE");
            SoftSynth::MacAudio::releaseAudioOutDeviceNames();
        }
    } output(out);
    // The program's audition engines and ports, as its start-up installs them.
    struct ProgramDevices {
        ProgramDevices()
            : engines(SoftSynth::SoftSynthFactory::install({})), ports(SoftSynth::installPortMakers({}))
        {
            Devices::installMakers();
        }
        ~ProgramDevices()
        {
            SoftSynth::SoftSynthFactory::install(engines);
            SoftSynth::installPortMakers(ports);
        }
        SoftSynth::Makers engines;
        SoftSynth::PortMakers ports;
    } devices;
    openWindow();
    edit("Demo", "Lead");
    ASSERT_TRUE(editor().isOpen());

    // The output is chosen in Device Setting, as a user would.
    form().settingButton->click();
    DeviceSetting *setting = window->form().deviceSetting;
    ASSERT_TRUE(GuiTest::spinUntil([&] { return setting->isOpen() && !setting->isTransiting(); }));
    QComboBox *outputs = setting->form().audioOutputComboBox;
    ASSERT_TRUE(outputs->isVisible());
    const int wavFile = outputs->findText(QStringLiteral("WAV file"));
    ASSERT_GE(wavFile, 0) << "the output is offered";
    outputs->setCurrentIndex(wavFile);
    QTest::keyClick(setting, Qt::Key_Escape);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return !setting->isOpen(); }));
    ASSERT_TRUE(GuiTest::spinUntil([&] { return onDisk(out).frames > 0; }, 20000)) << "the file is being written";

    // Two notes, each held for a fifth of a second of rendered sound.
    Keyboard &keys = *form().waveAssign_WaveLocation->keyboard();
    for (int note : {60, 67}) {
        const qint64 from = onDisk(out).frames;
        emit keys.pressingChanged(Keyboard::NoteName(note), 100);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return onDisk(out).frames >= from + 44100 / 5; }, 20000));
        emit keys.pressingChanged(Keyboard::NOTE_NAME_UNKNOWN, 100);
    }
    const OnDisk before = onDisk(out);
    const SoxSays during = soxOn(out);
    const OnDisk after = onDisk(out);
    ASSERT_TRUE(editor().isOpen());
    EXPECT_GT(during.frames, 0) << "sox counts the samples while the file grows";
    EXPECT_GE(during.frames, before.frames - 256);
    EXPECT_LE(during.frames, after.frames + 256) << "the header counts what is on disk, within a block";
    EXPECT_GE(during.samplesRead, 2 * (before.frames - 256));
    EXPECT_GT(before.peak, 0.01) << "the notes sound";
    EXPECT_LT(before.peak, 1.0);
    EXPECT_GE(during.maximum, before.peak - 1e-4) << "sox reads the notes' level";
    EXPECT_LE(during.maximum, after.peak + 1e-4);

    {
        MessageAnswers answers({QMessageBox::Discard});
        form().closeButton->click();
    }
    ASSERT_TRUE(GuiTest::spinUntil([&] { return !editor().isOpen() && !editor().isTransiting(); }));
    const OnDisk closed = onDisk(out);
    const SoxSays whole = soxOn(out);
    EXPECT_GE(closed.frames, after.frames);
    EXPECT_EQ(whole.frames, closed.frames) << "after leaving, the whole file";
    EXPECT_EQ(whole.samplesRead, 2 * closed.frames);
    EXPECT_NEAR(whole.maximum, closed.peak, 1e-4);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(dataChunkOf(bytes).size, closed.frames * 8) << "the header's data size";
}


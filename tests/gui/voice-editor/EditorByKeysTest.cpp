// The voice editor walked by keys alone, as the program's start-up sets the
// window up: an item opened by Return on its row, one round of Tabs over
// the element page and over a kit, and Back; the keyboard's place is drawn
// at every stop and comes back to the opened item's row.

#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/voice-editor/VoiceEditor.h"
#include "gui/widgets/WaveBlockLocation.h"
#include "console/Wav.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GrabMeasures.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/HelveticaFonts.h"
#include "gui/support/KeyedBoxes.h"
#include "gui/support/DemoEditorFixture.h"
#include "gui/support/MainWindowFixture.h"
#include "gui/support/ScreenAudit.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class EditorByKeys : public GuiTest::DemoEditorFixture {
protected:
};

// Where a stop stands now: its region (the upper pane, the left pane, the
// pages) and its place in the editor.
struct Place {
    int region = 2;
    QRect rect;
};

Place placeOf(QWidget &stop, const Ui_VoiceEditor &ui, QWidget &root)
{
    Place place;
    if (ui.upperPane->isAncestorOf(&stop))
        place.region = 0;
    else if (ui.leftPane->isAncestorOf(&stop))
        place.region = 1;
    place.rect = QRect(stop.mapTo(&root, QPoint(0, 0)), stop.size());
    return place;
}

// Whether `b` reads after `a`, both where they stand now: a later region;
// in one region, b inside a (a scrolled page before what it holds), a
// lower row, or in one row (the middle of either within the other's
// height) further right.
bool readsAfter(QWidget &a, QWidget &b, const Ui_VoiceEditor &ui, QWidget &root)
{
    const Place pa = placeOf(a, ui, root);
    const Place pb = placeOf(b, ui, root);
    if (pa.region != pb.region)
        return pb.region > pa.region;
    if (a.isAncestorOf(&b))
        return true;
    const auto within = [](const QRect &r, int y) { return y >= r.top() && y <= r.bottom(); };
    if ((within(pa.rect, pb.rect.center().y()) || within(pb.rect, pa.rect.center().y())) && !b.isAncestorOf(&a))
        return pb.rect.left() > pa.rect.left();
    return pb.rect.top() > pa.rect.top();
}

std::string nameOf(const QWidget *w)
{
    return GuiTest::roundText({const_cast<QWidget *>(w)}).toStdString();
}

// Every section of the page shown opened by Space on its title, as the user
// opens it.
void openSections(VoiceEditor &editor)
{
    for (AccordionMenuButton *section : editor.findChildren<AccordionMenuButton *>()) {
        if (!section->isVisible() || section->isChecked())
            continue;
        section->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return section->hasFocus(); })) << nameOf(section);
        QTest::keyClick(section, Qt::Key_Space);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return section->isChecked(); })) << nameOf(section) << " opened";
    }
    GuiTest::spin(30);
}

// One round of Tabs from the header's first stop: each stop reads after
// the one before it as the window shows it (the header, then the left pane,
// then the page, each top to bottom and left to right), and is drawn apart
// while it has the keyboard; the round closes where it started. The stops
// walked, in order, into `walked` when given.
void tabRound(VoiceEditor &editor, QList<QWidget *> *walked = nullptr)
{
    const Ui_VoiceEditor &ui = editor.form();
    ui.soundOffButton->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return ui.soundOffButton->hasFocus(); }));
    QList<QWidget *> round{ui.soundOffButton};
    QList<QImage> focused{GuiTest::grabOf(*ui.soundOffButton)};
    QList<int> unmarked;
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        QWidget *now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        // The stop just left, drawn without the focus.
        if (GuiTest::differingPixels(focused.back(), GuiTest::grabOf(*round.back())) == 0)
            unmarked << round.size() - 1;
        if (now == round.front())
            break;
        ASSERT_FALSE(round.contains(now)) << "the round loops at " << nameOf(now);
        ASSERT_TRUE(editor.isAncestorOf(now)) << nameOf(now);
        EXPECT_TRUE(readsAfter(*round.back(), *now, ui, editor)) << nameOf(now) << " comes after " << nameOf(round.back());
        round << now;
        focused << GuiTest::grabOf(*now);
    }
    EXPECT_EQ(QApplication::focusWidget(), round.front()) << "the round closes";
    // Over the whole round, where the stops stand at its end: no stop comes
    // after one it stands wholly above in its region.
    for (int i = 0; i < round.size(); ++i)
        for (int j = i + 1; j < round.size(); ++j) {
            const Place earlier = placeOf(*round[i], ui, editor);
            const Place later = placeOf(*round[j], ui, editor);
            if (earlier.region == later.region && !round[i]->isAncestorOf(round[j]) &&
                !round[j]->isAncestorOf(round[i]) && later.rect.bottom() < earlier.rect.top())
                ADD_FAILURE() << nameOf(round[j]) << " comes after " << nameOf(round[i]) << ", which it stands above";
        }
    for (int i : unmarked)
        ADD_FAILURE() << nameOf(round[i]) << " looks the same with and without the keyboard";
    if (walked)
        *walked = round;
}

} // namespace

// The element page, the Common page and a kit's pages by Tab: each round
// starts at the header and reads as the window shows it; every stop is
// drawn apart while it has the keyboard; Back by keys hands the keyboard to
// the opened item's row.
TEST_F(EditorByKeys, TabReadsTheEditorInOrderShowsEachStopAndBackReturnsToTheRow)
{
    openWindow();
    for (const QString &name : {QStringLiteral("Lead"), QStringLiteral("Kit")}) {
        SCOPED_TRACE(name.toStdString());
        const int row = openByKeys(name);
        const Ui_VoiceEditor &ui = editor().form();
        {
            SCOPED_TRACE("the page the voice opens on");
            ASSERT_NO_FATAL_FAILURE(openSections(editor()));
            ASSERT_NO_FATAL_FAILURE(tabRound(editor()));
        }
        // A kit's key that plays a waveform of its own (C3): its element
        // page, every panel enabled, walked the same way.
        if (name == "Kit") {
            editor().on_drumKey_pressingChanged(Keyboard::NoteName(60), 100);
            editor().on_drumKey_pressingChanged(Keyboard::NOTE_NAME_UNKNOWN, 0);
            ASSERT_EQ(ui.drumKey->selectedNote(), 60);
            ASSERT_TRUE(GuiTest::spinUntil([&] { return ui.general_Volume->isEnabled(); })) << "C3's panels are on";
            SCOPED_TRACE("the element page of C3");
            ASSERT_NO_FATAL_FAILURE(openSections(editor()));
            QList<QWidget *> walked;
            ASSERT_NO_FATAL_FAILURE(tabRound(editor(), &walked));
            for (QWidget *panel : {static_cast<QWidget *>(ui.general_Volume), static_cast<QWidget *>(ui.general_Pan),
                                   static_cast<QWidget *>(ui.general_NoteShift)})
                EXPECT_TRUE(std::any_of(walked.begin(), walked.end(), [panel](QWidget *w) { return panel->isAncestorOf(w); }))
                    << nameOf(panel) << " is a stop of the round";
        }
        // The Common tab chosen by keys, and its page walked.
        GlobalNavigationItem *common = name == "Lead" ? ui.normalVoice_Common : ui.drumVoice_Common;
        common->button()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(common->button(), Qt::Key_Space);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return ui.voiceCommonPage->isVisible(); })) << "Space chose Common";
        {
            SCOPED_TRACE("the Common page");
            ASSERT_NO_FATAL_FAILURE(openSections(editor()));
            ASSERT_NO_FATAL_FAILURE(tabRound(editor()));
        }

        // Back by keys: the keyboard goes back to the opened item's row.
        ui.closeButton->setFocus(Qt::TabFocusReason);
        {
            GuiTest::KeyedBoxes prompt(Qt::Key_Return);
            QTest::keyClick(ui.closeButton, Qt::Key_Space);
            ASSERT_TRUE(GuiTest::spinUntil([&] { return !editor().isOpen() && !editor().isTransiting(); }));
        }
        GuiTest::spin(30);
        FlowList &contents = *packManager().form().contentsList;
        EXPECT_EQ(QApplication::focusWidget(), &contents) << nameOf(QApplication::focusWidget());
        EXPECT_EQ(contents.currentRow(), row);
    }
}

// The editor's boxes by keys, each opened by its key: Del on the focused
// element asks to delete it with the keyboard on Cancel, and Return keeps
// it; Ctrl+C on one element and Ctrl+V on another ask to paste over it,
// Cancel again; a changed voice's Back asks to save with the keyboard on
// Save, and Return saves it.
TEST_F(EditorByKeys, TheEditorsBoxesOpenOnTheirDefaultsAndReturnPressesThem)
{
    openWindow();
    openByKeys("Lead");
    const Ui_VoiceEditor &ui = editor().form();
    const auto press = [](QWidget &at, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        at.setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(GuiTest::spinUntil([&] { return at.hasFocus(); })) << nameOf(&at);
        QTest::keyClick(&at, key, modifiers);
    };
    const auto expectOne = [](const GuiTest::KeyedBoxes &boxes, const char *title, QMessageBox::StandardButton focus) {
        ASSERT_EQ(boxes.seen.size(), 1u) << title;
        EXPECT_EQ(boxes.seen[0].title, title);
        EXPECT_EQ(boxes.seen[0].focusButton, focus) << title << ": the focus is on " << boxes.seen[0].focusText.toStdString();
        EXPECT_TRUE(boxes.seen[0].focusIsDefault) << title;
        EXPECT_GT(boxes.seen[0].focusDrawn, 0) << title;
    };
    {
        GuiTest::KeyedBoxes boxes(Qt::Key_Return);
        press(*ui.element1Button->button(), Qt::Key_Delete);
        expectOne(boxes, "Normal Voice Delete Element", QMessageBox::Cancel);
    }
    EXPECT_FALSE(editor().isModified()) << "nothing was deleted";
    press(*ui.element1Button->button(), Qt::Key_C, Qt::ControlModifier);
    {
        GuiTest::KeyedBoxes boxes(Qt::Key_Return);
        press(*ui.element2Button->button(), Qt::Key_V, Qt::ControlModifier);
        expectOne(boxes, "Normal Voice Paste Element", QMessageBox::Cancel);
    }
    EXPECT_FALSE(editor().isModified()) << "nothing was pasted";
    // Ctrl+X, the menu's other key, on the focused element: it is the one
    // to paste, as cut.
    EXPECT_FALSE(editor().isPasteStatusCut()) << "nothing is cut before the key";
    press(*ui.element1Button->button(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(editor().isPasteStatusCut()) << "Ctrl+X cut the element";
    EXPECT_NE(editor().clipboardElement(), int(VoiceEditor::NoElement));

    press(*ui.normalVoice_Common->button(), Qt::Key_Space);
    QSlider *volume = ui.common_Volume->slider();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return volume->isVisible(); }));
    const int before = volume->value();
    press(*volume, Qt::Key_Right);
    ASSERT_NE(volume->value(), before) << "the key moved the volume";
    const int moved = volume->value();
    {
        GuiTest::KeyedBoxes boxes(Qt::Key_Return);
        press(*ui.closeButton, Qt::Key_Space);
        expectOne(boxes, "Voice Editor", QMessageBox::Save);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !editor().isOpen() && !editor().isTransiting(); }));
    }
    openByKeys("Lead");
    press(*ui.normalVoice_Common->button(), Qt::Key_Space);
    EXPECT_EQ(ui.common_Volume->slider()->value(), moved) << "Return saved the voice";
}

// A kit's boxes by keys, with the keyboard in the drum keys' pane: Del asks
// to delete the selected drum key with the keyboard on Cancel, and Return
// keeps it; Ctrl+C on one key and Ctrl+V on another ask to paste over it,
// Cancel again, and Return leaves the key as it was.
TEST_F(EditorByKeys, TheKitsBoxesOpenOnCancelAndReturnKeepsTheKeys)
{
    openWindow();
    openByKeys("Kit");
    const Ui_VoiceEditor &ui = editor().form();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return ui.drumKey->isVisible(); })) << "the kit shows its keys";
    QWidget &keys = *ui.scrollArea;
    const auto press = [&keys](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        keys.setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(GuiTest::spinUntil([&] { return keys.hasFocus(); }));
        QTest::keyClick(&keys, key, modifiers);
    };
    const auto expectOne = [](const GuiTest::KeyedBoxes &boxes, const char *title) {
        ASSERT_EQ(boxes.seen.size(), 1u) << title;
        EXPECT_EQ(boxes.seen[0].title, title);
        EXPECT_EQ(boxes.seen[0].focusButton, QMessageBox::Cancel)
            << title << ": the focus is on " << boxes.seen[0].focusText.toStdString();
        EXPECT_TRUE(boxes.seen[0].focusIsDefault) << title;
        EXPECT_GT(boxes.seen[0].focusDrawn, 0) << title;
    };
    const int source = ui.drumKey->selectedNote();
    ASSERT_GE(source, 0);
    ASSERT_LE(source, 127);
    {
        GuiTest::KeyedBoxes boxes(Qt::Key_Return);
        press(Qt::Key_Delete);
        expectOne(boxes, "Delete Drum Key");
    }
    EXPECT_FALSE(editor().isModified()) << "nothing was deleted";
    EXPECT_EQ(ui.drumKey->selectedNote(), source);

    press(Qt::Key_C, Qt::ControlModifier);
    // Another key, chosen as the pointer chooses it.
    const int target = source == 38 ? 40 : 38;
    editor().on_drumKey_pressingChanged(Keyboard::NoteName(target), 100);
    editor().on_drumKey_pressingChanged(Keyboard::NOTE_NAME_UNKNOWN, 0);
    ASSERT_EQ(ui.drumKey->selectedNote(), target);
    {
        GuiTest::KeyedBoxes boxes(Qt::Key_Return);
        press(Qt::Key_V, Qt::ControlModifier);
        expectOne(boxes, "Paste Drum Key");
    }
    EXPECT_FALSE(editor().isModified()) << "nothing was pasted";
    // Ctrl+X, the menu's other key, on this key: it is the one to paste, as
    // cut.
    const int copied = editor().clipboardDrumKey();
    EXPECT_FALSE(editor().isPasteStatusCut()) << "nothing is cut before the key";
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(editor().isPasteStatusCut()) << "Ctrl+X cut the key";
    EXPECT_NE(editor().clipboardDrumKey(), copied) << "the cut key is the one chosen";
}

// The wave map's box by keys: Del with the keyboard on the map and a block
// chosen by an arrow asks to delete the wave with the keyboard on Cancel,
// and Return keeps every block.
TEST_F(EditorByKeys, TheWaveMapsDeleteOpensOnCancelAndReturnKeepsTheWaves)
{
    openWindow();
    openByKeys("Lead");
    const Ui_VoiceEditor &ui = editor().form();
    ui.element1Button->button()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui.element1Button->button(), Qt::Key_Space);
    BlockLocation &grid = *ui.waveAssign_WaveLocation->waveLocation();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return grid.isVisible(); })) << "the element page shows its wave map";
    // A wave added by its button, the file named in the file dialog.
    const QString wav = home.filePath("Kick.wav");
    {
        QFile file(wav);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ConsoleTest::makeWav(1000));
    }
    UserAnswers::setFileAnswer([wav](const UserAnswers::FileQuestion &) { return QStringList{wav}; });
    QPushButton *add = ui.waveAssign_WaveLocation->form().addButton;
    add->setFocus(Qt::TabFocusReason);
    QTest::keyClick(add, Qt::Key_Space);
    UserAnswers::setFileAnswer(nullptr);
    const int blocks = grid.blockVector().size();
    ASSERT_GT(blocks, 0) << "the added wave has its block";
    grid.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return grid.hasFocus(); }));
    if (grid.selectedCount() == 0)
        QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_GT(grid.selectedCount(), 0) << "a block is chosen";
    const bool modifiedBefore = editor().isModified();
    {
        GuiTest::KeyedBoxes boxes(Qt::Key_Return);
        QTest::keyClick(&grid, Qt::Key_Delete);
        ASSERT_EQ(boxes.seen.size(), 1u) << "Del asks";
        EXPECT_EQ(boxes.seen[0].title, "Delete Wave");
        EXPECT_EQ(boxes.seen[0].focusButton, QMessageBox::Cancel)
            << "the focus is on " << boxes.seen[0].focusText.toStdString();
        EXPECT_TRUE(boxes.seen[0].focusIsDefault);
        EXPECT_GT(boxes.seen[0].focusDrawn, 0);
    }
    EXPECT_EQ(grid.blockVector().size(), blocks) << "no wave was deleted";
    EXPECT_EQ(editor().isModified(), modifiedBefore);
}

// Portamento Detail stands at its form's four columns where its section is
// wide enough for them whole, and folds its Time Type list under its Type
// list where it is not: a round of Tabs over the Common page reads the page
// as it stands either way, header first, every stop drawn apart; in each
// family "Helvetica" is drawn in.
TEST_F(EditorByKeys, TheCommonPageReadsInOrderWithPortamentoFoldedOrNot)
{
    if (!GuiTest::underEachHelvetica())
        return;
    openWindow();
    openByKeys("Lead");
    const Ui_VoiceEditor &ui = editor().form();
    ui.normalVoice_Common->button()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui.normalVoice_Common->button(), Qt::Key_Space);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return ui.voiceCommonPage->isVisible(); })) << "Space chose Common";
    ASSERT_NO_FATAL_FAILURE(openSections(editor()));
    const QSize start = window->size();
    window->setMinimumWidth(1);
    const auto cellOfTimeType = [&] {
        const QGridLayout &grid = *ui.gridLayout_PortamentoContents;
        int row = -1, column = -1, rows = 0, columns = 0;
        grid.getItemPosition(grid.indexOf(ui.portamento_PortamentoTimeType), &row, &column, &rows, &columns);
        return std::make_pair(row, column);
    };
    for (const bool narrow : {true, false}) {
        SCOPED_TRACE(narrow ? "narrowed to the least column" : "wide");
        QWidget &column = *ui.voiceCommonPage_ScrollAreaLayout;
        if (narrow) {
            for (int i = 0; i < 5 && column.width() > VoiceEditor::kColumnWidth; ++i) {
                window->resize(window->width() - (column.width() - VoiceEditor::kColumnWidth), start.height());
                GuiTest::spin(30);
            }
            ASSERT_EQ(column.width(), VoiceEditor::kColumnWidth);
        } else {
            window->resize(std::max(2000, start.width()), start.height());
            ASSERT_TRUE(GuiTest::spinUntil([&] { return column.width() > 1500; }));
        }
        const std::pair<int, int> form{0, 2};
        if (narrow) {
            // The narrowest column holds the four columns whole in no
            // family the tests try: folded.
            EXPECT_TRUE(GuiTest::spinUntil([&] { return cellOfTimeType() == std::make_pair(1, 0); }))
                << "Time Type at " << cellOfTimeType().first << "," << cellOfTimeType().second;
        } else {
            EXPECT_TRUE(GuiTest::spinUntil([&] { return cellOfTimeType() == form; }))
                << "Time Type at " << cellOfTimeType().first << "," << cellOfTimeType().second;
        }
        GuiTest::spin(50);
        QList<QWidget *> walked;
        ASSERT_NO_FATAL_FAILURE(tabRound(editor(), &walked));
        EXPECT_TRUE(std::any_of(walked.begin(), walked.end(),
                                [&](QWidget *w) { return ui.portamento_PortamentoTimeType->isAncestorOf(w); }))
            << "Time Type is a stop of the round";
    }
}

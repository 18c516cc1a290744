// The main window's boxes by keys, as a user meets them: each opened by the
// key or the button that opens it, nothing answering in its place. A box
// opens with the keyboard on the default its screen names, drawn apart, and
// Return presses it: nothing is deleted and nothing written. The keys the
// menus show act on the list that has the keyboard focus with the pointer
// outside the window.

#include "application/waves/DataModelWave.h"
#include "gui/screens/choosers/WaveSelection.h"
#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/pack-manager/parts/GlobalNavigationItem.h"
#include "gui/screens/pack-manager/parts/InstallTargetNavigation.h"
#include "gui/screens/pack-manager/parts/PackList.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/voice-editor/VoiceEditor.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/PresetVoices.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/KeyedBoxes.h"
#include "gui/support/MainWindowFixture.h"

#include "console/Wav.h"

#include "application/voice/VsfStreams.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

class BoxesByKeys : public GuiTest::MainWindowFixture {
protected:
    // Two packs, "Keep" holding one item, and "Other"; one Arvena.
    void fill()
    {
        keepAndOther();
    }

    PackManager &packManager() const { return *window->form().packManager; }
    Ui::PackManager &form() const { return packManager().form(); }

    // The two packs filled in, the window shown for the keyboard, and "Keep"
    // current with its one item listed.
    void showKeepForKeys()
    {
        ASSERT_NO_FATAL_FAILURE(fill());
        showWindowForKeys();
        ASSERT_TRUE(GuiTest::spinUntil([&] { return form().packList->count() == 2; }));
        form().packList->setCurrentRow(0);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return form().contentsList->count() == 1; }));
    }

    // The key pressed where the keyboard is, as the user presses it.
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        GuiTest::spin(0);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, k, modifiers);
    }

    // Tabs in `dialog` until `target` has the keyboard; whether it came.
    static bool tabTo(QWidget &dialog, QWidget &target)
    {
        for (int i = 0; i < 20 && QApplication::focusWidget() != &target; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Tab);
        return QApplication::focusWidget() == &target;
    }

    // `widget` takes the keyboard, as a Tab to it gives it.
    static void focus(QWidget &widget)
    {
        widget.setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(GuiTest::spinUntil([&] { return widget.hasFocus(); })) << widget.objectName().toStdString();
    }
};

} // namespace

// Delete on the focused pack, item and instrument, and Return on "Save as
// Pack Install File" for a full installer: each box opens on Cancel (the
// installer's question on No), drawn apart; Return keeps everything.
TEST_F(BoxesByKeys, EachBoxOpensOnItsDefaultAndReturnKeepsEverything)
{
    ASSERT_NO_FATAL_FAILURE(showKeepForKeys());
    FlowList &packs = *form().packList;
    FlowList &contents = *form().contentsList;
    ASSERT_EQ(packManager().installTargetListSelector().count(), 1);
    InstallTargetNavigationItem *arvenaRow = packManager().installTargetListSelector().getInstallTargetNavigationItem(0);

    const QString out = home.filePath("out/Full.ppi");
    QDir().mkpath(home.filePath("out"));
    int chosen = 0;
    UserAnswers::setFileAnswer([&](const UserAnswers::FileQuestion &) {
        ++chosen;
        return QStringList{out};
    });

    struct Case {
        const char *title;
        std::function<void()> open;
        QMessageBox::StandardButton expected;
        std::function<bool()> kept;
    };
    const std::vector<Case> cases{
        {"Delete Pack",
         [&] {
             focus(packs);
             key(Qt::Key_Delete);
         },
         QMessageBox::Cancel, [&] { return packs.count() == 2; }},
        {"Delete Content",
         [&] {
             focus(contents);
             contents.setCurrentRow(0);
             contents.item(0)->setSelected(true);
             key(Qt::Key_Delete);
         },
         QMessageBox::Cancel, [&] { return contents.count() == 1; }},
        {"Delete Install Target",
         [&] {
             focus(*arvenaRow->button());
             key(Qt::Key_Delete);
         },
         QMessageBox::Cancel, [&] { return packManager().installTargetListSelector().count() == 1; }},
        {"Confirmation",
         [&] {
             focus(*arvenaRow->button());
             key(Qt::Key_Space);
             ASSERT_TRUE(GuiTest::spinUntil([&] { return packManager().getCurrentInstallTarget() == "ARV-1"; }));
             focus(packs);
             packs.setCurrentRow(0);
             key(Qt::Key_Space);
             ASSERT_TRUE(GuiTest::spinUntil([&] { return form().saveInstallDataButton->isEnabled(); }, 20000));
             focus(*form().saveInstallDataButton);
             key(Qt::Key_Return);
             EXPECT_EQ(chosen, 1) << "the file was chosen";
         },
         QMessageBox::No, [&] { return !QFile::exists(out); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        GuiTest::KeyedBoxes boxes(Qt::Key_Return);
        c.open();
        ASSERT_FALSE(boxes.seen.empty()) << "the box opened";
        const GuiTest::SeenBox &box = boxes.seen.front();
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.focusButton, c.expected) << "the focus is on " << box.focusText.toStdString();
        EXPECT_TRUE(box.focusIsDefault);
        EXPECT_GT(box.focusDrawn, 0) << "the focused button is drawn apart";
        GuiTest::spin(50);
        EXPECT_TRUE(c.kept()) << "Return kept everything";
    }
}

// The keys the edit menus show beside their entries ("Del", Ctrl+C, Ctrl+V)
// act on the list with the keyboard focus while the pointer is outside the
// window.
TEST_F(BoxesByKeys, KeysTheMenusShowActOnTheFocusedList)
{
    ASSERT_NO_FATAL_FAILURE(showKeepForKeys());
    FlowList &packs = *form().packList;
    FlowList &contents = *form().contentsList;
    InstallTargetNavigationItem *arvenaRow = packManager().installTargetListSelector().getInstallTargetNavigationItem(0);
    ASSERT_NE(arvenaRow, nullptr);

    // Each list's Del opens its delete box; answered by the box's own
    // default, nothing goes.
    const struct {
        const char *title;
        QWidget *list;
    } deletes[] = {{"Delete Pack", &packs}, {"Delete Content", &contents}, {"Delete Install Target", arvenaRow->button()}};
    for (const auto &d : deletes) {
        SCOPED_TRACE(d.title);
        GuiTest::KeyedBoxes boxes(Qt::Key_Escape);
        focus(*d.list);
        if (d.list == &contents)
            contents.item(0)->setSelected(true);
        key(Qt::Key_Delete);
        ASSERT_EQ(boxes.seen.size(), 1u) << "Del opened the box";
        EXPECT_EQ(boxes.seen[0].title, d.title);
    }
    EXPECT_EQ(packs.count(), 2);
    EXPECT_EQ(contents.count(), 1);

    // Ctrl+C and Ctrl+V in the focused contents list: a copy of the item.
    focus(contents);
    contents.setCurrentRow(0);
    contents.item(0)->setSelected(true);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(packManager().getPasteStatus(), PasteCase::Copy);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(GuiTest::spinUntil([&] { return contents.count() == 2; })) << "the copy was pasted";

    // Ctrl+X on the copy, then Ctrl+V in the focused list of "Other": the
    // copy moves there.
    focus(contents);
    contents.clearSelection();
    contents.setCurrentRow(1);
    contents.item(1)->setSelected(true);
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(packManager().getPasteStatus(), PasteCase::Cut) << "Ctrl+X cut the item";
    packs.setCurrentRow(1);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().selectedPackName->text() == "Other" && contents.count() == 0; }));
    focus(contents);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(GuiTest::spinUntil([&] { return contents.count() == 1; })) << "the cut item was pasted in Other";
    packs.setCurrentRow(0);
    EXPECT_TRUE(GuiTest::spinUntil([&] { return form().selectedPackName->text() == "Keep" && contents.count() == 1; }))
        << "the cut item left Keep";
    EXPECT_FALSE(window->frameGeometry().contains(QCursor::pos())) << "the pointer stayed outside the window";
}

// An empty pack's menu opened by keys (Tab to its button, Space): "Export
// Pack", which cannot be chosen, is drawn in a lighter ink than the entries
// that can, and Down passes over it.
TEST_F(BoxesByKeys, AnEmptyPacksMenuDrawsItsDisabledEntryLighter)
{
    ASSERT_NO_FATAL_FAILURE(showKeepForKeys());
    form().packList->setCurrentRow(1);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().selectedPackName->text() == "Other"; }));
    MenuButton &button = *form().packEditButton;
    QMenu &menu = button.menu();
    bool seen = false;
    int enabledInk = -1, disabledInk = -1;
    QStringList disabledEntries, reachedByDown;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!menu.isVisible())
            return;
        watch.stop();
        seen = true;
        menu.setActiveAction(nullptr);
        const QImage image = GuiTest::grabOf(menu);
        QAction *exportPack = nullptr;
        QAction *enabled = nullptr;
        for (QAction *action : menu.actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            if (action->text() == "Export Pack")
                exportPack = action;
            if (!action->isEnabled())
                disabledEntries << action->text();
            else if (!enabled)
                enabled = action;
        }
        if (exportPack && enabled) {
            enabledInk = GuiTest::darkestInk(image.copy(menu.actionGeometry(enabled)));
            disabledInk = GuiTest::darkestInk(image.copy(menu.actionGeometry(exportPack)));
        }
        // Down through the menu, once round.
        for (int i = 0; i < menu.actions().size() + 1; ++i) {
            QTest::keyClick(&menu, Qt::Key_Down);
            if (QAction *active = menu.activeAction())
                reachedByDown << active->text();
        }
        QTest::keyClick(&menu, Qt::Key_Escape);
        EXPECT_FALSE(menu.isVisible()) << "Escape closed the menu";
        menu.close();
    });
    watch.start();
    focus(button);
    key(Qt::Key_Space);
    watch.stop();
    ASSERT_TRUE(seen) << "Space opened the pack's menu";
    EXPECT_TRUE(disabledEntries.contains("Export Pack")) << "an empty pack cannot be exported";
    ASSERT_GE(enabledInk, 0) << "the menu holds \"Export Pack\" and an entry that can be chosen";
    EXPECT_GT(disabledInk, enabledInk + 40) << "enabled ink " << enabledInk << ", disabled " << disabledInk;
    EXPECT_FALSE(reachedByDown.contains("Export Pack")) << reachedByDown.join(", ").toStdString();
    EXPECT_FALSE(reachedByDown.isEmpty());
}

namespace {

// The files of the library's stores under the profile, each with its size
// and last change: what a conversion would write to.
QStringList storedFiles(const QString &profile)
{
    QStringList files;
    QDirIterator it(profile, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.suffix() == QLatin1String("ini") || info.fileName().startsWith(QLatin1String(".instance-")))
            continue;
        files << QStringLiteral("%1 %2 %3")
                     .arg(QDir(profile).relativeFilePath(info.filePath()))
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    }
    files.sort();
    return files;
}

} // namespace

// Return on a voice and on a kit made for the Corvik5, with only an Arvena
// to edit them for, nothing answering in the user's place: the editor is
// not opened, "Load Voice" asks whether to convert them for the Arvena with
// the keyboard on Cancel, drawn apart, and Return converts nothing and
// writes no file.
TEST_F(BoxesByKeys, TheLoadVoiceConversionOpensOnCancelAndReturnConvertsNothing)
{
    arvena();
    const QString voice = home.filePath("Corvik5Lead.uvf");
    const QString kit = home.filePath("Corvik5Kit.uvf");
    for (const auto &file : {std::make_pair(voice, GuiTest::corvik5PresetVoice<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>(63)),
                             std::make_pair(kit, GuiTest::corvik5PresetVoice<VSF::VOICEDATA_DRUM_KIT_EDITABLE>(62))}) {
        QFile out(file.first);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.second);
    }
    GuiTest::runConsoleBatch(home, profile,
                             "root-new-pack Foreign\npack-open Foreign\npack-import-item " + voice.toUtf8() +
                                 "\npack-import-item " + kit.toUtf8() + "\nexit\n",
                             120000);
    showWindowForKeys();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().packList->count() == 1; }));
    form().packList->setCurrentRow(0);
    FlowList &contents = *form().contentsList;
    ASSERT_TRUE(GuiTest::spinUntil([&] { return contents.count() == 2; })) << "both items imported";
    QStringList names;
    for (int r = 0; r < contents.count(); ++r)
        names << packManager().contentsListSelector().getListItemName(r);
    const QStringList stored = storedFiles(profile);
    ASSERT_FALSE(stored.isEmpty());
    VoiceEditor &editor = *window->form().voiceEditor;

    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(names[row].toStdString());
        focus(contents);
        contents.setCurrentRow(row);
        {
            GuiTest::KeyedBoxes boxes(Qt::Key_Return);
            key(Qt::Key_Return);
            ASSERT_EQ(boxes.seen.size(), 1u) << "Return on the row asks once";
            const GuiTest::SeenBox &box = boxes.seen.front();
            EXPECT_EQ(box.title, "Load Voice");
            EXPECT_EQ(box.text, "The Voice data will be converted for Arvena. Continue?");
            EXPECT_EQ(box.focusButton, QMessageBox::Cancel) << "the focus is on " << box.focusText.toStdString();
            EXPECT_TRUE(box.focusIsDefault);
            EXPECT_GT(box.focusDrawn, 0) << "the focused button is drawn apart";
        }
        GuiTest::spin(50);
        EXPECT_FALSE(editor.isOpen()) << "the editor did not open";
        QStringList now;
        for (int r = 0; r < contents.count(); ++r)
            now << packManager().contentsListSelector().getListItemName(r);
        EXPECT_EQ(now.join(", ").toStdString(), names.join(", ").toStdString()) << "nothing was converted";
        EXPECT_EQ(storedFiles(profile).join("\n").toStdString(), stored.join("\n").toStdString())
            << "no file was written";
    }
}

// User Waves opened from the window as the user opens it: Tab to the
// Arvena's User Waves button and Space. In the dialog, an arrow chooses a
// wave on the focused list and Del asks "Delete User Waves" with the
// keyboard on Cancel, drawn apart: Return keeps every wave. Tab reaches
// Close, drawn apart while it has the keyboard, and Return closes the
// dialog; the question that follows about installing the new waves opens
// on its default, "Select Install Target".
TEST_F(BoxesByKeys, UserWavesOpensFromTheWindowAndReturnKeepsEveryWave)
{
    arvena();
    QByteArray batch = "wave-open ARV-1\n";
    for (const auto &wave : {std::make_pair("A.wav", 1000), std::make_pair("B.wav", 1500)}) {
        const QString name = QString::fromLatin1(wave.first);
        QFile file(home.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ConsoleTest::makeWav(wave.second));
        batch += "wave-import-wave " + home.filePath(name).toUtf8() + "\n";
    }
    GuiTest::runConsoleBatch(home, profile, batch + "exit\n", 120000);
    showWindowForKeys();
    ASSERT_EQ(packManager().installTargetListSelector().count(), 1);
    QPushButton *userWaves = packManager().installTargetListSelector().getInstallTargetNavigationItem(0)->rightButton();
    ASSERT_TRUE(userWaves->isVisible()) << "the Arvena's row shows its User Waves button";

    GuiTest::KeyedBoxes boxes(Qt::Key_Return);
    bool shown = false;
    int rowsBefore = -1, rowsAfterDelete = -1, storedAfterDelete = -1, closeDrawn = -1;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<WaveSelection *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow())
            return;
        watch.stop();
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), "User Waves");
        FlowListForWave &list = *dialog->form().wavesList;
        rowsBefore = list.count();
        // Tab to the list, an arrow to a wave, Del.
        EXPECT_TRUE(tabTo(*dialog, list)) << "Tab reaches the list";
        key(Qt::Key_Down);
        EXPECT_EQ(list.selectedItems().size(), 1) << "the arrow chose a wave";
        key(Qt::Key_Delete);
        EXPECT_TRUE(GuiTest::spinUntil([&] { return QApplication::focusWidget() == &list; }))
            << "the box gives the keyboard back to the list";
        rowsAfterDelete = list.count();
        storedAfterDelete = int(facade->data.model.wave->size());
        // Tab to Close, drawn apart with the keyboard, and Return on it.
        QPushButton *close = dialog->form().closeButtonBox->button(QDialogButtonBox::Close);
        EXPECT_TRUE(tabTo(*dialog, *close)) << "Tab reaches Close";
        const QImage focused = GuiTest::grabOf(*close);
        key(Qt::Key_Tab);
        closeDrawn = GuiTest::differingPixels(focused, GuiTest::grabOf(*close));
        EXPECT_TRUE(tabTo(*dialog, *close));
        key(Qt::Key_Return);
    });
    watch.start();
    focus(*userWaves);
    key(Qt::Key_Space);
    ASSERT_TRUE(shown) << "Space opened User Waves";
    EXPECT_EQ(rowsBefore, 2);
    ASSERT_GE(boxes.seen.size(), 1u) << "Del asked";
    EXPECT_EQ(boxes.seen[0].title.toStdString(), "Delete User Waves");
    EXPECT_EQ(boxes.seen[0].focusButton, QMessageBox::Cancel) << "the focus is on " << boxes.seen[0].focusText.toStdString();
    EXPECT_TRUE(boxes.seen[0].focusIsDefault);
    EXPECT_GT(boxes.seen[0].focusDrawn, 0);
    EXPECT_EQ(rowsAfterDelete, 2) << "Return kept the wave";
    EXPECT_EQ(storedAfterDelete, 2);
    EXPECT_GT(closeDrawn, 0) << "Close is drawn apart while it has the keyboard";
    EXPECT_TRUE(GuiTest::spinUntil([] { return !qobject_cast<WaveSelection *>(QApplication::activeModalWidget()); }))
        << "Return on Close closed the dialog";
    ASSERT_EQ(boxes.seen.size(), 2u) << "the waves wait to be installed: one question follows";
    EXPECT_EQ(boxes.seen[1].title.toStdString(), "User Waves");
    EXPECT_EQ(boxes.seen[1].focusText.toStdString(), "Select Install Target");
    EXPECT_TRUE(boxes.seen[1].focusIsDefault);
    EXPECT_GT(boxes.seen[1].focusDrawn, 0);
}

// Escape in the focused contents list, the pointer outside the window,
// clears its selection and leaves the keyboard in the list.
TEST_F(BoxesByKeys, EscapeInTheFocusedContentsListClearsItsSelectionAndKeepsTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(showKeepForKeys());
    FlowList &contents = *form().contentsList;
    focus(contents);
    contents.setCurrentRow(0);
    contents.item(0)->setSelected(true);
    ASSERT_EQ(contents.selectedItems().size(), 1);
    key(Qt::Key_Escape);
    GuiTest::spin(30);
    EXPECT_TRUE(contents.selectedItems().isEmpty()) << "Escape cleared the selection";
    QWidget *now = QApplication::focusWidget();
    EXPECT_EQ(now, &contents) << "the keyboard is on " << (now ? now->objectName().toStdString() : "nothing");
}

// Escape in a focused contents list of many rows, every row selected,
// clears the selection; Home, End and Home again bring the row the keyboard
// goes to into view in the scroll area round the list.
TEST_F(BoxesByKeys, EscapeInAFullContentsListKeepsItsFirstRowInView)
{
    QByteArray batch = "root-new-pack Many\npack-open Many\n";
    for (int i = 0; i < 90; ++i)
        batch += "pack-create-voice V" + QByteArray::number(100 + i) + "\n";
    GuiTest::runConsoleBatch(home, profile, batch + "exit\n", 120000);
    showWindowForKeys();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().packList->count() == 1; }));
    form().packList->setCurrentRow(0);
    FlowList &contents = *form().contentsList;
    ASSERT_TRUE(GuiTest::spinUntil([&] { return contents.count() == 90; }));
    focus(contents);
    key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(contents.selectedItems().size(), 90);
    key(Qt::Key_Escape);
    GuiTest::spin(50);
    EXPECT_TRUE(contents.selectedItems().isEmpty());
    key(Qt::Key_Home);
    GuiTest::spin(50);
    ASSERT_EQ(contents.currentRow(), 0);
    // The list holds every row at its height; the scroll area round it
    // shows a part of it.
    QScrollArea *area = nullptr;
    for (QWidget *up = contents.parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea *>(up);
    ASSERT_NE(area, nullptr);
    const auto expectInView = [&](int row) {
        const QRect rect = contents.visualItemRect(contents.item(row));
        const QRect shown(contents.viewport()->mapTo(area->viewport(), rect.topLeft()), rect.size());
        EXPECT_TRUE(area->viewport()->rect().contains(shown))
            << "row " << row << " at " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
            << shown.height() << " in a scroll area showing " << area->viewport()->width() << "x"
            << area->viewport()->height();
    };
    expectInView(0);
    // End, and Home again: the rows the keys go to come into view.
    key(Qt::Key_End);
    GuiTest::spin(50);
    ASSERT_EQ(contents.currentRow(), 89);
    expectInView(89);
    key(Qt::Key_Home);
    GuiTest::spin(50);
    expectInView(0);
}

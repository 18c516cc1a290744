// The user-wave dialog over a real profile: an Arvena's user waves imported,
// renamed and deleted through the dialog, the list selecting what each step
// leaves behind, and the choosing mode's OK, double click and Delete key.

#include "gui/screens/choosers/WaveSelection.h"

#include "gui/pack-manager/PackManagerSupport.h"
#include "console/Wav.h"

#include "gui/screens/choosers/PackPropertyDialog.h"
#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/support/GrabMeasures.h"
#include "gui/support/KeyedBoxes.h"

#include "application/waves/DataModelWave.h"

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using Application::DataModelWave;
using GuiTest::MessageAnswers;

class WaveSelectionTest : public GuiTest::PackManagerFixture {
protected:
    WaveSelectionTest()
    {
        instrument("ARV-1", "Arvena", 40);
        build();
        // The target's record (and its user-wave list) exists once opened.
        EXPECT_TRUE(screen->openInstallTarget(QStringLiteral("ARV-1")));
    }

    std::unique_ptr<WaveSelection> open(WaveSelection::ActionType type)
    {
        auto dialog = std::make_unique<WaveSelection>(QStringLiteral("ARV-1"), type, screen.get());
        dialog->update();
        return dialog;
    }

    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Imports the named WAVE files through the dialog, each of its own
    // length so that the store keeps them apart.
    void import(WaveSelection &dialog, const QStringList &names)
    {
        dialog.importList().clear();
        for (const QString &name : names)
            dialog.importList() << writeFile(name, ConsoleTest::makeWav(1000 + 10 * ++m_made));
        dialog.importWaveData();
    }

    DataModelWave &waves() const { return *facade->data.model.wave; }

    QStringList rowNames(WaveSelection &dialog) const
    {
        QStringList names;
        for (int row = 0; row < dialog.form().wavesList->count(); ++row)
            names << dialog.selector().getListItemName(row);
        return names;
    }

    QStringList selectedNames(WaveSelection &dialog) const
    {
        QStringList names;
        FlowListForWave &list = *dialog.form().wavesList;
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->isSelected())
                names << dialog.selector().getListItemName(row);
        return names;
    }

    static void select(WaveSelection &dialog, const std::vector<int> &rows)
    {
        FlowListForWave &list = *dialog.form().wavesList;
        list.clearSelection();
        for (int row : rows)
            list.item(row)->setSelected(true);
    }

    static bool okEnabled(WaveSelection &dialog)
    {
        return dialog.form().buttonBox->button(QDialogButtonBox::Ok)->isEnabled();
    }

private:
    std::uint32_t m_made = 0;
};

TEST_F(WaveSelectionTest, EachModeShowsItsTitleAndButtonRows)
{
    struct Case {
        WaveSelection::ActionType type;
        QString title;
        bool addAndEdit, okCancel, close;
        QAbstractItemView::SelectionMode selection;
    };
    for (const Case &c : {Case{WaveSelection::Select, "Select User Wave", false, true, false,
                               QAbstractItemView::SingleSelection},
                          Case{WaveSelection::Manage, "User Waves", true, false, true,
                               QAbstractItemView::ExtendedSelection}}) {
        auto dialog = open(c.type);
        dialog->show();
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(dialog->windowTitle(), c.title);
        EXPECT_EQ(dialog->form().titleLabel->text(), "User Waves");
        EXPECT_EQ(dialog->form().buttonFrame->isVisible(), c.addAndEdit);
        EXPECT_EQ(dialog->form().horizontalLayoutButtonFrame->isVisible(), c.okCancel);
        EXPECT_EQ(dialog->form().horizontalLayoutCloseButtonFrame->isVisible(), c.close);
        EXPECT_EQ(dialog->form().wavesList->selectionMode(), c.selection);
        EXPECT_EQ(dialog->form().wavesList->isMultipleSelection(), c.type == WaveSelection::Manage);
        EXPECT_FALSE(okEnabled(*dialog));
        dialog->reject();
    }
}

// A file is what its bytes are: a WAV named ".dat" is a wave, text named
// ".mp3" or ".aiff" is refused with what its bytes are.
TEST_F(WaveSelectionTest, AnImportSelectsExactlyTheNewWavesAndReportsRefusedFilesWithTheirReasons)
{
    auto dialog = open(WaveSelection::Manage);
    import(*dialog, {"One.wav", "Two.wav", "Three.wav", "Four.wav", "Five.wav"});
    ASSERT_EQ(waves().size(), 5u);
    EXPECT_TRUE(dialog->isModified());

    MessageAnswers answers({QMessageBox::Ok});
    QString detail;
    answers.onAsk = [&detail](QMessageBox &box) { detail = box.detailedText(); };
    dialog->importList() = QStringList{writeFile("Six.WAV", ConsoleTest::makeWav(800)),
                                        writeFile("Song.mp3", QByteArray("ID3 not audio")),
                            writeFile("Broken.aiff", QByteArray("FORM but nothing else")),
                            writeFile("Seven.wav", ConsoleTest::makeWav(900)),
                            writeFile("Eight.dat", ConsoleTest::makeWav(700))};
    dialog->importWaveData();

    EXPECT_EQ(waves().size(), 8u);
    EXPECT_EQ(selectedNames(*dialog).size(), 3);
    EXPECT_EQ(rowNames(*dialog).size(), 8);
    for (const QString &name : selectedNames(*dialog))
        EXPECT_TRUE(name.startsWith("Six") || name.startsWith("Seven") || name.startsWith("Eight"))
            << name.toStdString();
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_TRUE(answers.texts[0].startsWith("An error occurred and data could not be imported."));
    EXPECT_EQ(detail, "Song.mp3\n : A text file, not a WAV file.\n---\nBroken.aiff\n : A text file, not a WAV file.\n---");
    EXPECT_TRUE(dialog->selector().getListItemNameOnImport().isEmpty());
}

TEST_F(WaveSelectionTest, AnImportOfGoodFilesAsksNothingAndLeavesTheWavesPending)
{
    auto dialog = open(WaveSelection::Manage);
    EXPECT_FALSE(dialog->isPending());
    MessageAnswers answers({QMessageBox::Ok});
    import(*dialog, {"Kick.wav"});
    EXPECT_TRUE(answers.texts.empty());
    EXPECT_EQ(selectedNames(*dialog).size(), 1);
    // Imported but not yet installed on the instrument.
    EXPECT_TRUE(dialog->isPending());
}

TEST_F(WaveSelectionTest, ARenameSelectsTheSameWaveAgain)
{
    auto dialog = open(WaveSelection::Manage);
    import(*dialog, {"A.wav", "B.wav", "C.wav"});
    const std::string key = waves().query(1).key;
    select(*dialog, {1});
    dialog->selector().setCurrentIndex(1);

    dialog->editWaveData(1, "Renamed");

    EXPECT_EQ(waves().query(1).name, "Renamed");
    EXPECT_EQ(rowNames(*dialog).at(1), "Renamed");
    ASSERT_EQ(selectedNames(*dialog), QStringList({"Renamed"}));
    EXPECT_EQ(waves().query(1).key, key);
}

TEST_F(WaveSelectionTest, RenamingThroughThePropertyDialogRunsOnlyForANewName)
{
    auto dialog = open(WaveSelection::Manage);
    import(*dialog, {"Same.wav"});
    struct Case {
        QString typed;
        int changes;
    };
    for (const Case &c : {Case{"Same", 0}, Case{"Other", 1}}) {
        dialog->editWaveData(0, "Same");
        QSignalSpy changed(&waves(), &DataModelWave::itemChanged);
        select(*dialog, {0});
        dialog->selector().setCurrentIndex(0);
        QString title;
        QTimer::singleShot(0, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *property = qobject_cast<PackPropertyDialog *>(widget); property && property->isVisible()) {
                    title = property->windowTitle();
                    property->setName(c.typed);
                    property->accept();
                }
        });
        dialog->onRenameUserWaveTriggered();
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(title, "User Wave Property");
        EXPECT_EQ(changed.count(), c.changes);
        EXPECT_EQ(waves().query(0).name, c.typed);
    }
}

TEST_F(WaveSelectionTest, DeletingAsksWithTheRowsNameOrForTheSelection)
{
    struct Case {
        std::vector<int> rows;
        int reply;
        QString question;
        std::uint64_t left;
    };
    const int deleteReply = 0; // the added "Delete" button
    for (const Case &c : {Case{{2}, QMessageBox::Cancel, "Delete \"Wave3\" ?", 5},
                          Case{{2}, deleteReply, "Delete \"Wave3\" ?", 4},
                          Case{{0, 1, 3}, deleteReply, "Delete the selected data?", 1}}) {
        auto dialog = open(WaveSelection::Manage);
        if (waves().size() == 0)
            import(*dialog, {"Wave1.wav", "Wave2.wav", "Wave3.wav", "Wave4.wav", "Wave5.wav"});
        for (std::uint64_t row = 0; row < waves().size(); ++row)
            dialog->editWaveData(static_cast<unsigned long>(row), QStringLiteral("Wave%1").arg(row + 1));
        select(*dialog, c.rows);
        MessageAnswers answers({c.reply});
        dialog->onDeleteUserWaveTriggered();
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0], c.question);
        EXPECT_EQ(waves().size(), c.left);
        EXPECT_EQ(dialog->form().wavesList->count(), static_cast<int>(c.left));
        EXPECT_TRUE(selectedNames(*dialog).isEmpty() || c.reply == QMessageBox::Cancel);
    }
}

TEST_F(WaveSelectionTest, TheEditMenuFollowsTheSelection)
{
    auto dialog = open(WaveSelection::Manage);
    import(*dialog, {"A.wav", "B.wav"});
    struct Case {
        std::vector<int> rows;
        bool rename, remove;
    };
    for (const Case &c : {Case{{}, false, false}, Case{{0}, true, true}, Case{{0, 1}, false, true}}) {
        select(*dialog, c.rows);
        dialog->on_editButton_pressed();
        const QList<QAction *> actions = dialog->form().editButton->menu().actions();
        ASSERT_EQ(actions.size(), 2);
        EXPECT_EQ(actions[0]->text(), "Rename");
        EXPECT_EQ(actions[0]->isEnabled(), c.rename) << c.rows.size();
        EXPECT_EQ(actions[1]->isEnabled(), c.remove) << c.rows.size();
    }
}

TEST_F(WaveSelectionTest, OkNeedsExactlyOneRowAndADoubleClickAccepts)
{
    {
        auto manager = open(WaveSelection::Manage);
        import(*manager, {"A.wav", "B.wav"});
    }
    auto dialog = open(WaveSelection::Select);
    ASSERT_EQ(dialog->form().wavesList->count(), 2);
    EXPECT_FALSE(okEnabled(*dialog));
    select(*dialog, {1});
    EXPECT_TRUE(okEnabled(*dialog));
    EXPECT_EQ(dialog->selector().getCurrentIndex(), 1);
    select(*dialog, {});
    EXPECT_FALSE(okEnabled(*dialog));

    QTimer::singleShot(0, [&] { dialog->onListItemDoubleClicked(QModelIndex()); });
    EXPECT_EQ(dialog->exec(), 1);

    auto manager = open(WaveSelection::Manage);
    manager->onListItemDoubleClicked(QModelIndex());
    EXPECT_EQ(manager->result(), 0);
}

TEST_F(WaveSelectionTest, TheDeleteKeyOverTheListIsConsumedButDeletesOnlyWhenManaging)
{
    {
        auto manager = open(WaveSelection::Manage);
        import(*manager, {"A.wav", "B.wav"});
    }
    struct Case {
        WaveSelection::ActionType type;
        std::uint64_t left;
    };
    for (const Case &c : {Case{WaveSelection::Select, 2}, Case{WaveSelection::Manage, 1}}) {
        auto dialog = open(c.type);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        select(*dialog, {0});
        FlowListForWave &list = *dialog->form().wavesList;
        QCursor::setPos(list.mapToGlobal(list.rect().center()));
        if (list.rect().contains(list.mapFromGlobal(QCursor::pos())) == false)
            GTEST_SKIP() << "the platform does not move the pointer";
        MessageAnswers answers({0});
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        press.setAccepted(false);
        QApplication::sendEvent(dialog.get(), &press);
        EXPECT_TRUE(press.isAccepted());
        EXPECT_EQ(waves().size(), c.left);
        EXPECT_EQ(answers.texts.size(), c.type == WaveSelection::Manage ? 1u : 0u);
        dialog->reject();
    }
}

TEST_F(WaveSelectionTest, APressIsLeftToTheStandardListOnlyWhereItShouldBe)
{
    {
        auto manager = open(WaveSelection::Manage);
        import(*manager, {"A.wav", "B.wav"});
    }
    struct Case {
        WaveSelection::ActionType type;
        Qt::KeyboardModifiers modifiers;
        bool selects;
    };
    for (const Case &c : {Case{WaveSelection::Select, Qt::NoModifier, true},
                          Case{WaveSelection::Manage, Qt::NoModifier, false},
                          Case{WaveSelection::Manage, Qt::ControlModifier, true}}) {
        auto dialog = open(c.type);
        dialog->show();
        FlowListForWave &list = *dialog->form().wavesList;
        QSignalSpy pressed(&list, &FlowList::mousePressed);
        const QPoint at = list.visualItemRect(list.item(1)).center();
        QTest::mousePress(list.viewport(), Qt::LeftButton, c.modifiers, at);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, c.modifiers, at);
        EXPECT_EQ(pressed.count(), 1);
        EXPECT_EQ(list.item(1)->isSelected(), c.selects) << int(c.type) << " " << int(c.modifiers);
        dialog->reject();
    }
}

TEST_F(WaveSelectionTest, HoveringOffTheRowsResetsTheHoverPoint)
{
    {
        auto manager = open(WaveSelection::Manage);
        import(*manager, {"A.wav"});
    }
    auto dialog = open(WaveSelection::Select);
    dialog->resize(600, 400);
    dialog->show();
    FlowListForWave &list = *dialog->form().wavesList;
    WaveListSelector &selector = dialog->selector();
    const QPoint onRow = list.viewport()->mapTo(&list, list.visualItemRect(list.item(0)).center());
    QHoverEvent over(QEvent::HoverMove, onRow, onRow);
    selector.rowTip().hoverMoved(&over);
    EXPECT_NE(selector.rowTip().hoverPoint(), QPoint(-1, -1));

    const QPoint empty = list.viewport()->mapTo(&list, list.viewport()->rect().bottomRight() - QPoint(2, 2));
    ASSERT_EQ(list.itemAt(list.viewport()->mapFrom(&list, empty)), nullptr);
    QHoverEvent off(QEvent::HoverMove, empty, onRow);
    selector.rowTip().hoverMoved(&off);
    EXPECT_EQ(selector.rowTip().hoverPoint(), QPoint(-1, -1));
}

TEST_F(WaveSelectionTest, TheListFollowsTheRememberedKeysOfEachSelectionRule)
{
    auto dialog = open(WaveSelection::Manage);
    import(*dialog, {"A.wav", "B.wav", "C.wav"});
    WaveListSelector &selector = dialog->selector();
    auto keyOf = [this](int row) { return QString::fromStdString(waves().query(row).key); };
    struct Case {
        QStringList onImport;
        QString onEdit;
        ListItemSelector::SelectionSpecification specification;
        QStringList selected;
    };
    for (const Case &c : {Case{{keyOf(0)}, QString(), ListItemSelector::SelectNew, {"B", "C"}},
                          Case{{}, keyOf(2), ListItemSelector::SelectRemembered, {"C"}},
                          Case{{keyOf(1)}, keyOf(2), ListItemSelector::SelectRemembered, {"B"}},
                          Case{{}, QString(), ListItemSelector::SelectRemembered, {}},
                          Case{{keyOf(0)}, keyOf(0), ListItemSelector::SelectNothing, {}}}) {
        selector.clearListItemNameOnImport();
        for (const QString &key : c.onImport)
            selector.addListItemNameOnImport(key);
        selector.setListItemNameOnEdit(c.onEdit);
        selector.updateList(c.specification);
        QStringList selected = selectedNames(*dialog);
        for (QString &name : selected)
            name = name.left(1);
        EXPECT_EQ(selected, c.selected) << int(c.specification);
    }
}

} // namespace

namespace {

// Tabs inside `dialog` until `target` has the focus; whether it came.
bool tabInDialogTo(QWidget &dialog, QWidget *target)
{
    for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i) {
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

} // namespace

// By the keyboard alone, with the pointer away from the list: Tab reaches
// the add and edit buttons and the list; in the chooser the arrows pick a
// wave and Enter accepts it; in the manager Delete on the focused list asks
// and deletes the selected wave.
TEST_F(WaveSelectionTest, TheKeyboardReachesTheListChoosesAndDeletesWithoutThePointer)
{
    {
        auto manager = open(WaveSelection::Manage);
        import(*manager, {"A.wav", "B.wav"});
    }
    QCursor::setPos(QPoint(-1000, -1000));
    {
        auto chooser = open(WaveSelection::Select);
        chooser->show();
        QApplication::setActiveWindow(chooser.get());
        FlowListForWave &list = *chooser->form().wavesList;
        ASSERT_TRUE(tabInDialogTo(*chooser, &list)) << "the list is a stop";
        EXPECT_FALSE(okEnabled(*chooser));
        QTest::keyClick(&list, Qt::Key_Down);
        EXPECT_EQ(selectedNames(*chooser).size(), 1) << "the arrow chose a wave";
        EXPECT_TRUE(okEnabled(*chooser));
        QSignalSpy accepted(chooser.get(), &QDialog::accepted);
        QTest::keyClick(&list, Qt::Key_Return);
        EXPECT_EQ(accepted.count(), 1) << "Enter accepts the chosen wave";
    }
    auto manager = open(WaveSelection::Manage);
    manager->show();
    QApplication::setActiveWindow(manager.get());
    QWidget *add = manager->form().addButton;
    QWidget *edit = manager->form().editButton;
    FlowListForWave &list = *manager->form().wavesList;
    EXPECT_TRUE(tabInDialogTo(*manager, add));
    EXPECT_TRUE(tabInDialogTo(*manager, edit));
    ASSERT_TRUE(tabInDialogTo(*manager, &list));
    QTest::keyClick(&list, Qt::Key_Down);
    ASSERT_EQ(selectedNames(*manager).size(), 1) << "the arrow chose a wave";
    const QString name = selectedNames(*manager).front();
    MessageAnswers answers({0});
    QTest::keyClick(&list, Qt::Key_Delete);
    ASSERT_EQ(answers.texts.size(), 1u) << "Delete asks";
    EXPECT_EQ(answers.texts[0], QStringLiteral("Delete \"%1\" ?").arg(name));
    EXPECT_EQ(waves().size(), 1u);
    EXPECT_FALSE(rowNames(*manager).contains(name));
    manager->reject();
}

// Del on the focused list, nothing answering in the user's place: the box
// opens with the keyboard on Cancel, drawn apart, and Return keeps the wave.
TEST_F(WaveSelectionTest, DeleteByKeysOpensOnCancelAndReturnKeepsTheWave)
{
    QCursor::setPos(QPoint(-1000, -1000));
    auto manager = open(WaveSelection::Manage);
    import(*manager, {"A.wav", "B.wav"});
    manager->show();
    QApplication::setActiveWindow(manager.get());
    FlowListForWave &list = *manager->form().wavesList;
    ASSERT_TRUE(tabInDialogTo(*manager, &list));
    QTest::keyClick(&list, Qt::Key_Down);
    ASSERT_EQ(selectedNames(*manager).size(), 1) << "the arrow chose a wave";
    const QStringList before = rowNames(*manager);
    {
        GuiTest::KeyedBoxes boxes(Qt::Key_Return);
        QTest::keyClick(&list, Qt::Key_Delete);
        ASSERT_EQ(boxes.seen.size(), 1u) << "Delete asks";
        EXPECT_EQ(boxes.seen[0].title, "Delete User Waves");
        EXPECT_EQ(boxes.seen[0].focusButton, QMessageBox::Cancel)
            << "the focus is on " << boxes.seen[0].focusText.toStdString();
        EXPECT_TRUE(boxes.seen[0].focusIsDefault);
        EXPECT_GT(boxes.seen[0].focusDrawn, 0);
    }
    EXPECT_EQ(waves().size(), 2u) << "nothing was deleted";
    EXPECT_EQ(rowNames(*manager), before);
    manager->reject();
}

// Each button of the dialog in each of its modes (User Waves: the add and
// edit buttons and Close; Select User Wave: OK and Cancel), styled as the
// program styles it: focused against unfocused and enabled against
// disabled, each draws apart.
TEST_F(WaveSelectionTest, EveryButtonDrawsItsFocusAndItsDisabledState)
{
    struct Styled {
        Styled() { qApp->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/BaseStyle/BaseStyle.qss"))); }
        ~Styled() { qApp->setStyleSheet(QString()); }
    } styled;
    struct Case {
        WaveSelection::ActionType type;
        const char *title;
        std::function<QList<QAbstractButton *>(WaveSelection &)> buttons;
    };
    const std::vector<Case> cases{
        {WaveSelection::Manage, "User Waves",
         [](WaveSelection &d) {
             return QList<QAbstractButton *>{d.form().addButton, d.form().editButton,
                                             d.form().closeButtonBox->button(QDialogButtonBox::Close)};
         }},
        {WaveSelection::Select, "Select User Wave",
         [](WaveSelection &d) {
             return QList<QAbstractButton *>{d.form().buttonBox->button(QDialogButtonBox::Ok),
                                             d.form().buttonBox->button(QDialogButtonBox::Cancel)};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        auto dialog = open(c.type);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(GuiTest::spinUntil([&] { return dialog->isVisible(); }));
        EXPECT_EQ(dialog->windowTitle(), c.title);
        const QList<QAbstractButton *> buttons = c.buttons(*dialog);
        for (QAbstractButton *button : buttons) {
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
            // OK waits for a wave to be chosen: enabled here to be told
            // apart from its disabled state.
            button->setEnabled(true);
        }
        const QStringList faults = GuiTest::buttonStateFaults(buttons);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        dialog->reject();
    }
}

// The pack manager screen over a real library: how it is built, the states
// of its menus, navigation to an install target and back, the operations on
// packs and contents (each ending with no process running), the drags it
// accepts and its keys.

#include "PackManagerSupport.h"

#include "gui/screens/framework/MenuSetter.h"
#include "gui/support/KeyedBoxes.h"
#include "gui/screens/pack-manager/parts/GlobalNavigationItem.h"
#include "common/LocalLink.h"

#include "application/bank-map/BankMap.h"
#include "database/DataSource.h"

#include "gui/screens/framework/Page.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFile>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>

#include <map>

namespace {

using GuiTest::MessageAnswers;

class PackManagerScreen : public GuiTest::PackManagerFixture {
protected:
    QList<QAction *> actionsOf(MenuButton *button) const { return button->menu().actions(); }

    QStringList enabledTexts(MenuButton *button) const
    {
        QStringList texts;
        for (QAction *action : actionsOf(button))
            if (action->isEnabled())
                texts << action->text();
        return texts;
    }

    QStringList visibleTexts(MenuButton *button) const
    {
        QStringList texts;
        for (QAction *action : actionsOf(button))
            if (action->isVisible())
                texts << action->text();
        return texts;
    }

    // A drag enter over `list` carrying `paths` as file URLs.
    bool dragFilesOver(QWidget *list, const QStringList &paths)
    {
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        return dragUrlsOver(list, urls);
    }

    bool dragUrlsOver(QWidget *list, const QList<QUrl> &urls)
    {
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint at = list->mapTo(screen.get(), list->rect().center());
        QDragEnterEvent event(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QApplication::sendEvent(screen.get(), &event);
        // The drag goes no further: it ends here, as the user's would.
        GuiTest::endDrag(*screen);
        return event.isAccepted();
    }

    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
};

TEST_F(PackManagerScreen, BuiltOnMyPacksWithItsSixMenus)
{
    newPack("First");
    newPack("Second");
    PackManager &s = build();
    Ui::PackManager &ui = s.form();
    EXPECT_TRUE(s.getInitialized());
    EXPECT_EQ(int(s.getProcessType()), 53);
    EXPECT_EQ(ui.packToolBar_Stack->currentWidget(), static_cast<QWidget *>(ui.packToolBar_MyPackPage));
    EXPECT_TRUE(ui.calculatedProgressBar->isHidden());
    EXPECT_EQ(ui.myPackButton->text(), "My Packs");
    EXPECT_EQ(tileNames(), QStringList({"First", "Second"}));
    const struct {
        MenuButton *button;
        QStringList texts;
    } menus[] = {
        {ui.installTargetAddButton, {"Import Instrument Info", "Search Instruments"}},
        {ui.installTargetEditButton, {"Delete"}},
        {ui.packAddButton, {"Create Pack", "Import Pack"}},
        {ui.packEditButton, {"Export Pack", "Change Bank Select LSB", "Change Image", "Rename", "Delete"}},
        {ui.contentsAddButton,
         {"Create Normal Voice", "Create Drum Voice", "Create Arvena Custom Normal Voice",
          "Create Arvena Custom Drum Voice", "Create Corvik5 Custom Normal Voice", "Create Corvik5 Custom Drum Voice",
          "Import Content"}},
        {ui.contentsEditButton,
         {"Edit Voice", "Edit Program Change", "Rename", "Cut", "Copy", "Paste", "Delete",
          "Export Selected Content as Pack", "Property", "Convert"}},
    };
    for (const auto &menu : menus) {
        QStringList texts;
        for (QAction *action : actionsOf(menu.button))
            texts << action->text();
        EXPECT_EQ(texts, menu.texts);
    }
    EXPECT_EQ(ui.contentsList->selectionMode(), QAbstractItemView::ExtendedSelection)
        << "an editable pack on My Packs";
}

TEST_F(PackManagerScreen, StoredSplitterSizesApplyOnlyWithTwoNonZeroSizes)
{
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    const QList<int> before = s.form().splitter->sizes();
    for (const QList<int> &sizes : {QList<int>{}, QList<int>{300}, QList<int>{0, 300}, QList<int>{300, 0}}) {
        s.restoreSizeOfSplitter(sizes);
        EXPECT_EQ(s.form().splitter->sizes(), before) << sizes.size();
    }
    s.restoreSizeOfSplitter({200, 400});
    const QList<int> after = s.form().splitter->sizes();
    EXPECT_NE(after, before);
    EXPECT_NEAR(double(after[0]) / after[1], 0.5, 0.05);
    s.saveSizeOfSplitter();
    EXPECT_EQ(PreferencesRegistry::PreferencesUnit("MainWindow").getSplitterSizes().mid(0, 2), after.mid(0, 2));
}

TEST_F(PackManagerScreen, PackMenusFollowTheLibrary)
{
    preset("Specification/MaximumRegistered/Pack", 2);
    PackManager &s = build();
    Ui::PackManager &ui = s.form();
    s.on_packAddButton_pressed();
    EXPECT_EQ(enabledTexts(ui.packAddButton), QStringList({"Create Pack", "Import Pack"}));
    EXPECT_TRUE(enabledTexts(ui.packEditButton).isEmpty()) << "no pack: nothing to edit";
    s.updateContentsMenu();
    EXPECT_TRUE(enabledTexts(ui.contentsAddButton).isEmpty());

    newPack("One");
    s.packListSelectorUpdatePackList(PackListSelector::SelectPrevious);
    s.on_packEditButton_pressed();
    EXPECT_EQ(enabledTexts(ui.packEditButton), QStringList({"Change Bank Select LSB", "Change Image", "Rename", "Delete"}))
        << "no content yet: no export";
    s.on_contentsAddButton_pressed();
    // A hidden action also reads as disabled: every shown entry is enabled.
    EXPECT_EQ(visibleTexts(ui.contentsAddButton),
              QStringList({"Create Normal Voice", "Create Drum Voice", "Import Content"}))
        << "no Arvena or Corvik5 registered";
    EXPECT_EQ(enabledTexts(ui.contentsAddButton), visibleTexts(ui.contentsAddButton));
    s.on_contentsEditButton_pressed();
    EXPECT_FALSE(visibleTexts(ui.contentsEditButton).contains("Property"));
    EXPECT_FALSE(visibleTexts(ui.contentsEditButton).contains("Convert"));
    EXPECT_FALSE(enabledTexts(ui.contentsEditButton).contains("Paste")) << "nothing cut or copied";
    s.setPasteStatusCopy();
    s.on_contentsEditButton_pressed();
    EXPECT_TRUE(enabledTexts(ui.contentsEditButton).contains("Paste"));

    newPack("Two");
    s.on_packAddButton_pressed();
    EXPECT_TRUE(enabledTexts(ui.packAddButton).isEmpty()) << "the maximum of packs is reached";
}

TEST_F(PackManagerScreen, CreatePackTakesTheFirstFreeDefaultName)
{
    newPack("Pack 001");
    newPack("pack 002");
    newPack("Pack 004");
    PackManager &s = build();
    s.onCreatePackTriggered();
    EXPECT_EQ(int(s.getProcessType()), 53);
    EXPECT_TRUE(tileNames().contains("Pack 003")) << tileNames().join(", ").toStdString();
    EXPECT_EQ(s.packListSelector().getPackName(s.packListSelector().getCurrentIndex()), "Pack 003")
        << "the new pack is current";
}

TEST_F(PackManagerScreen, NoFreeDefaultNameRunsNoCommand)
{
    preset("Specification/MaximumRegistered/Pack", 2);
    newPack("Pack 001");
    newPack("Pack 002");
    PackManager &s = build();
    MessageAnswers answers({QMessageBox::Ok});
    s.onCreatePackTriggered();
    EXPECT_EQ(answers.texts, std::vector<QString>{"No more packs can be added."});
    EXPECT_EQ(root().size(), 2u);
    EXPECT_EQ(int(s.getProcessType()), 53);
}

TEST_F(PackManagerScreen, EveryOperationEndsWithNoProcessRunning)
{
    newPack("Mine");
    PackManager &s = build();
    answerFiles({});
    MessageAnswers answers({QMessageBox::Cancel});
    const struct {
        const char *what;
        std::function<void()> run;
    } operations[] = {
        {"import pack, dialog cancelled", [&] { s.onImportPackTriggered(); }},
        {"export pack, dialog cancelled", [&] { s.onExportPackTriggered(); }},
        {"delete pack, cancelled", [&] { s.onDeletePackTriggered(); }},
        {"import content, dialog cancelled", [&] { s.onImportContentsTriggered(); }},
        {"export selected content, dialog cancelled", [&] { s.onExportSelectedAsPackTriggered(); }},
        {"delete content, nothing selected", [&] { s.onDeleteContentsTriggered(); }},
        {"cut", [&] { s.onCutContentsTriggered(); }},
        {"copy", [&] { s.onCopyContentsTriggered(); }},
        {"paste", [&] { s.onPasteContentsTriggered(); }},
        {"create normal voice", [&] { s.onCreateNormalVoiceTriggered(); }},
        {"create drum voice", [&] { s.onCreateDrumVoiceTriggered(); }},
        {"create custom voice, choice cancelled", [&] {
             // The preset voice dialog runs modally: the user cancels it.
             QTimer::singleShot(0, [] {
                 if (QWidget *dialog = QApplication::activeModalWidget())
                     QMetaObject::invokeMethod(dialog, "reject");
             });
             s.onCreateArvenaCustomNormalVoice();
         }},
        {"edit voice", [&] { s.onEditVoiceTriggered(); }},
        {"import instrument info, dialog cancelled", [&] { s.onImportInstrumentInfoTriggered(); }},
        {"delete install target, none current", [&] { s.onDeleteInstrumentInfoTriggered(); }},
        {"application information", [&] { s.openInformation(); }},
        {"save without a target", [&] { s.on_saveInstallDataButton_clicked(); }},
        {"send without a target", [&] { s.on_sendInstallDataButton_clicked(); }},
        {"check marks on and off", [&] {
             s.onBeginCheckMarkOnOff();
             EXPECT_EQ(int(s.getProcessType()), 46);
             s.onEndingCheckMarkOnOff();
         }},
        {"a pack row becomes current", [&] { s.on_packList_currentRowChanged(0); }},
        {"My Packs again", [&] { s.onMyPacksClicked(); }},
    };
    for (const auto &operation : operations) {
        operation.run();
        EXPECT_EQ(int(s.getProcessType()), 53) << operation.what;
        EXPECT_FALSE(PackManager::theOption()) << operation.what;
    }
    EXPECT_EQ(root().size(), 1u) << "the cancelled delete kept the pack";
}

TEST_F(PackManagerScreen, CreatedVoicesTakeTheNextDefaultNames)
{
    newPack("Mine");
    PackManager &s = build();
    s.on_packList_currentRowChanged(0);
    s.onCreateNormalVoiceTriggered();
    s.onCreateNormalVoiceTriggered();
    s.onCreateDrumVoiceTriggered();
    EXPECT_EQ(contentNames(), QStringList({"Normal Voice 001", "Normal Voice 002", "Drum Voice 001"}));
    EXPECT_EQ(int(s.getProcessType()), 53);
}

// The editing state the screen keeps for the process (the contents row
// chosen, the kind and kit size of what it opens for editing) goes with the
// screen: a screen built after it starts with none of it.
TEST_F(PackManagerScreen, ItsEditingStateGoesWithIt)
{
    newPack("Mine");
    PackManager &s = build();
    s.on_packList_currentRowChanged(0);
    s.onCreateNormalVoiceTriggered();
    s.onCreateNormalVoiceTriggered();
    ASSERT_EQ(contentNames(), QStringList({"Normal Voice 001", "Normal Voice 002"}));
    EXPECT_EQ(Agent::getCurrentContentsIndex(), 1) << "the new voice is chosen";
    EXPECT_EQ(Agent::getCurrentSelectedContentsName(), "Normal Voice 002");
    Agent::setContentsType(Agent::DrumVoice);
    Agent::setDrumKitElementCountForEdit(Instrument::ModelSpec::DrumKitElementCount::Keys128);
    Agent::temporaryMethod_clearModifiedContents();

    screen.reset();
    EXPECT_EQ(Agent::getCurrentContentsIndex(), -1);
    EXPECT_EQ(Agent::getCurrentSelectedContentsName(), QString());
    EXPECT_EQ(Agent::getContentsType(), Agent::Other);
    EXPECT_EQ(Agent::getDrumKitElementCountForEdit(), Instrument::ModelSpec::DrumKitElementCount::Keys79);
    EXPECT_TRUE(Agent::isModifiedContents());
}

// Of three files, only the second is refused: its bytes are text, though
// its name says WAV. The report lists it alone, with the reader's reason;
// the other two are stored, one of them under a suffix no kind claims.
TEST_F(PackManagerScreen, ContentImportReportsRefusedFilesOnly)
{
    newPack("Mine");
    PackManager &s = build();
    s.on_packList_currentRowChanged(0);
    const QStringList files{writeFile("notes.xyz", "plain"), writeFile("Second.wav", "plain"),
                            writeFile("Third.txt", "plain")};
    answerFiles(files);
    MessageAnswers answers({QMessageBox::Ok});
    QString detailed;
    answers.onAsk = [&](QMessageBox &box) { detailed = box.detailedText(); };
    s.onImportContentsTriggered();
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_TRUE(answers.texts[0].startsWith("An error occurred and data could not be imported."));
    EXPECT_EQ(detailed, "Second.wav\n [Error]:A text file, not a WAV file.\n  \"Second.wav\"\n---");
    EXPECT_EQ(contentNames(), QStringList({"notes", "Third"}));
    ASSERT_EQ(fileQuestions.size(), 1u);
    EXPECT_EQ(fileQuestions[0].caption, "Import Content");
    EXPECT_TRUE(fileQuestions[0].multiple);
    EXPECT_EQ(int(s.getProcessType()), 53);
}

TEST_F(PackManagerScreen, TheLsbOptionAsksFirstAndIsUsedOnce)
{
    newPack("Mine");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    QKeyEvent ctrlL(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier);
    QApplication::sendEvent(&s, &ctrlL);
    EXPECT_TRUE(PackManager::theOption());
    QKeyEvent other(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
    QApplication::sendEvent(&s, &other);
    EXPECT_FALSE(PackManager::theOption()) << "any other key clears it";

    QApplication::sendEvent(&s, &ctrlL);
    answerFiles({writeFile("a.xyz", "x")});
    MessageAnswers answers({QMessageBox::Cancel, QMessageBox::Ok});
    s.onImportContentsTriggered();
    EXPECT_EQ(answers.texts, std::vector<QString>({"LSB will be converted.", "Cancelled."}));
    EXPECT_FALSE(PackManager::theOption());
}

TEST_F(PackManagerScreen, APackArchiveIsNotEditable)
{
    newPack("Mine");
    // A pack file kept whole, as an import of a pack archive leaves it.
    Application::DataSource &store = *facade->data.source.pack;
    Application::Pack::BankMap map;
    map.open(&store, ".serial");
    map.setLsb(store.insert("", Database::Tag("Archive", "cpf", "", ""))->key(), 9);
    store.commit();
    root().command<Application::DataModelRoot::Command::ReOpen>()();
    PackManager &s = build();
    ASSERT_EQ(tileNames(), QStringList({"Archive", "Mine"}));
    const struct {
        const char *name;
        bool editable;
    } cases[] = {{"Archive", false}, {"Mine", true}, {"Archive", false}};
    for (const auto &c : cases) {
        s.on_packList_currentRowChanged(tileNames().indexOf(c.name));
        EXPECT_EQ(Agent::isCurrentSelectedPackEditable(), c.editable) << c.name;
        EXPECT_EQ(s.form().contentsAddButton->isHidden(), !c.editable) << c.name;
        EXPECT_EQ(s.form().contentsList->selectionMode(),
                  c.editable ? QAbstractItemView::ExtendedSelection : QAbstractItemView::NoSelection)
            << c.name;
    }
}

TEST_F(PackManagerScreen, ImportingSeveralPacksStopsAtTheFirstFailure)
{
    newPack("Mine");
    PackManager &s = build();
    const QString broken = writeFile("Broken.ppf", "not a pack file");
    const QString second = writeFile("Second.ppf", "never read");
    answerFiles({broken, second});
    MessageAnswers answers({QMessageBox::Ok});
    QString detailed;
    answers.onAsk = [&](QMessageBox &box) { detailed = box.detailedText(); };
    s.onImportPackTriggered();
    EXPECT_EQ(int(s.getProcessType()), 53);
    EXPECT_EQ(tileNames(), QStringList({"Mine"}));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_TRUE(answers.texts[0].startsWith("The Import Pack operation has been completed."));
    EXPECT_EQ(detailed, "Broken.ppf\n : An error occurred and data could not be imported. Neither a pack file nor "
                        "a SoundFont bank.\n---")
        << "the second file is not tried, and the first says why it failed";
    EXPECT_EQ(s.chosenFiles(), QStringList({broken, second})) << "the failed file and the one not tried";
    ASSERT_EQ(fileQuestions.size(), 1u);
    EXPECT_EQ(fileQuestions[0].caption, "Import Pack");
    EXPECT_TRUE(fileQuestions[0].filter.contains("*.ppf"));
}

TEST_F(PackManagerScreen, ImportingNothingShowsTheSummaryAlone)
{
    newPack("Mine");
    PackManager &s = build();
    MessageAnswers answers({QMessageBox::Ok});
    QString detailed = "unset";
    answers.onAsk = [&](QMessageBox &box) { detailed = box.detailedText(); };
    s.importPackData();
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], QStringLiteral("The Import Pack operation has been completed.") + QString(20, ' '));
    EXPECT_TRUE(detailed.isEmpty());
    EXPECT_EQ(int(s.getProcessType()), 53);
}

// The screen with its drag loop replaced: while the drag runs, the test
// moves the pointer and drops as the toolkit would.
class DraggingScreen : public PackManager {
public:
    using PackManager::PackManager;
    std::function<void(DraggingScreen &)> during;

protected:
    Qt::DropAction execDrag(QDrag &) override
    {
        if (during)
            during(*this);
        return Qt::MoveAction;
    }
};

TEST_F(PackManagerScreen, DraggedRowsMoveBeforeOrAfterTheRowDroppedOn)
{
    const struct {
        int dropOn;
        int border; // 1 top, 2 bottom
        QStringList order;
    } cases[] = {
        {0, 1, {"V2", "V3", "V0", "V1", "V4", "V5", "V6"}}, // destination 0
        {5, 2, {"V0", "V1", "V4", "V5", "V2", "V3", "V6"}}, // destination 6
    };
    newPack("Mine");
    network = std::make_unique<Application::NetworkFacade>();
    auto *dragging = new DraggingScreen(nullptr, network.get());
    screen.reset(dragging);
    dragging->resize(1025, 725);
    dragging->show();
    dragging->on_packList_currentRowChanged(0);
    for (int i = 0; i < 7; ++i)
        pack().command<Application::DataModelPack::Command::CreateVoice>()(QStringLiteral("V%1").arg(i));
    const QStringList initial{"V0", "V1", "V2", "V3", "V4", "V5", "V6"};
    FlowList &list = *dragging->form().contentsList;
    for (const auto &c : cases) {
        dragging->contentsListSelector().updateList(ListItemSelector::SelectNothing);
        GuiTest::spin(0);
        ASSERT_EQ(contentNames().size(), 7);
        // Back to the first order for each case.
        if (contentNames() != initial) {
            QStringList names = contentNames();
            for (int target = 0; target < 7; ++target) {
                Application::DataModelPack::Command::MoveItem::ArgumentType back;
                back.selection.model = &pack();
                back.selection.rows = {std::uint64_t(contentNames().indexOf(initial[target]))};
                back.destination = 7;
                pack().command<Application::DataModelPack::Command::MoveItem>()(back);
                dragging->contentsListSelector().updateList(ListItemSelector::SelectNothing);
            }
            ASSERT_EQ(contentNames(), initial);
        }
        list.item(2)->setSelected(true);
        list.item(3)->setSelected(true);
        auto rowCentre = [&](int row) {
            return list.viewport()->mapTo(dragging, list.visualItemRect(list.item(row)).center());
        };
        bool marked = false;
        dragging->during = [&](DraggingScreen &self) {
            QMimeData mime;
            mime.setData("application/x-woq-dndcontentsdata", QByteArray());
            const QPoint at = rowCentre(c.dropOn);
            QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&self, &enter);
            ASSERT_TRUE(enter.isAccepted()) << "the screen's own drag";
            EXPECT_TRUE(self.isPasteStatusCut()) << "entering cuts the selection";
            QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&self, &move);
            ListItem *mark = self.getPasteBeforeContentsListItem();
            marked = mark && mark == list.itemWidget(list.item(c.dropOn));
            QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&self, &drop);
        };
        ListItem *pressed = qobject_cast<ListItem *>(list.itemWidget(list.item(2)));
        ASSERT_NE(pressed, nullptr);
        QMouseEvent press(QEvent::MouseMove, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        dragging->onListItemStartDrag(&press, pressed);
        EXPECT_TRUE(marked) << "the row under the pointer carries the mark";
        EXPECT_EQ(contentNames(), c.order) << "dropped on row " << c.dropOn;
        EXPECT_EQ(int(dragging->getProcessType()), 53);
        EXPECT_TRUE(dragging->isPasteStatusNothing());
        EXPECT_TRUE(dragging->isInvalidPasteSelectionTopRow());
    }
}

TEST_F(PackManagerScreen, KeysActWhereThePointerIs)
{
    newPack("Mine");
    PackManager &s = build();
    s.show();
    s.on_packList_currentRowChanged(0);
    s.onCreateNormalVoiceTriggered();
    GuiTest::spin(0);
    ASSERT_EQ(contentNames().size(), 1);
    FlowList &contents = *s.form().contentsList;
    FlowList &packs = *s.form().packList;
    const auto over = [&](QWidget &widget) { QCursor::setPos(widget.mapToGlobal(widget.rect().center())); };
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        event.setAccepted(false);
        QApplication::sendEvent(&s, &event);
        return event.isAccepted();
    };
    MessageAnswers answers({QMessageBox::Cancel});
    const struct {
        const char *what;
        QWidget *pointer;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool selectFirst;
        bool accepted;
        PasteCase::PasteStatus paste;
        std::size_t questions;
    } cases[] = {
        {"Ctrl+C over the pack list: passed on", &packs, Qt::Key_C, Qt::ControlModifier, true, false,
         PasteCase::Nothing, 0},
        {"Ctrl+C over the contents: copied", &contents, Qt::Key_C, Qt::ControlModifier, true, true, PasteCase::Copy,
         0},
        {"Ctrl+X with nothing selected: the entry is disabled", &contents, Qt::Key_X, Qt::ControlModifier, false,
         true, PasteCase::Nothing, 0},
        {"Ctrl+X over the contents: cut", &contents, Qt::Key_X, Qt::ControlModifier, true, true, PasteCase::Cut, 0},
        {"C alone: passed on", &contents, Qt::Key_C, Qt::NoModifier, true, false, PasteCase::Nothing, 0},
        {"Shift+Delete: passed on, nothing deleted", &contents, Qt::Key_Delete, Qt::ShiftModifier, true, false,
         PasteCase::Nothing, 0},
        {"Delete over the contents: asks", &contents, Qt::Key_Delete, Qt::NoModifier, true, true, PasteCase::Nothing,
         1},
        {"Delete over the pack list: asks", &packs, Qt::Key_Delete, Qt::NoModifier, false, true, PasteCase::Nothing,
         1},
    };
    for (const auto &c : cases) {
        s.clearPasteStatus(ProcessType::Nothing);
        s.contentsListSelector().clearListItemSelection();
        if (c.selectFirst)
            contents.item(0)->setSelected(true);
        answers.texts.clear();
        over(*c.pointer);
        EXPECT_EQ(press(c.key, c.modifiers), c.accepted) << c.what;
        EXPECT_EQ(s.getPasteStatus(), c.paste) << c.what;
        EXPECT_EQ(answers.texts.size(), c.questions) << c.what;
        EXPECT_EQ(int(s.getProcessType()), 53) << c.what;
    }
    EXPECT_EQ(contentNames().size(), 1) << "every delete was cancelled";
    EXPECT_EQ(root().size(), 1u);

    over(contents);
    contents.item(0)->setSelected(true);
    EXPECT_FALSE(press(Qt::Key_Escape, Qt::NoModifier)) << "Escape still reaches the default handling";
    EXPECT_TRUE(contents.selectedItems().isEmpty()) << "Escape clears the selection";
}

TEST_F(PackManagerScreen, PasteSelectionTopRowStoresNegativeRowsAsUnset)
{
    PackManager &s = build();
    const struct {
        int given, stored;
        bool invalid;
    } cases[] = {{-5, -1, true}, {-1, -1, true}, {0, 0, false}, {7, 7, false}};
    for (const auto &c : cases) {
        s.setPasteSelectionTopRow(c.given);
        EXPECT_EQ(s.getPasteSelectionTopRow(), c.stored);
        EXPECT_EQ(s.isInvalidPasteSelectionTopRow(), c.invalid);
    }
    s.clearPasteSelectionTopRow();
    EXPECT_TRUE(s.isInvalidPasteSelectionTopRow());
}

// A drag of files is taken whatever their names say: the drop reads their
// bytes and tells why it refuses one. Only what is no file on this machine
// is refused at once.
TEST_F(PackManagerScreen, FileDragsOnThePackListAreTakenWhateverTheirNames)
{
    newPack("Mine");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    const struct {
        QStringList files;
        bool accepted;
    } cases[] = {
        {{"/tmp/a.ppf", "/tmp/b.txt"}, true},
        {{"/tmp/a.PPF", "/tmp/b.Sf2"}, true},
        {{"/tmp/a.uvi", "/tmp/b.rx2", "/tmp/c.qvx"}, true},
        {{"/tmp/a.wav"}, true},
        {{"/tmp/bank.dat"}, true},
        {{}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dragFilesOver(s.form().packList, c.files), c.accepted) << c.files.join(",").toStdString();
    EXPECT_FALSE(dragUrlsOver(s.form().packList, {QUrl("https://example.invalid/a.ppf")}))
        << "a file elsewhere than on this machine cannot be read";
}

TEST_F(PackManagerScreen, FileDragsOnTheContentsListAreTakenWhateverTheirNames)
{
    newPack("Mine");
    PackManager &s = build();
    s.show();
    s.on_packList_currentRowChanged(0);
    GuiTest::spin(0);
    EXPECT_TRUE(dragFilesOver(s.form().contentsList, {"/tmp/a.wav", "/tmp/b.WAV"}));
    EXPECT_TRUE(dragFilesOver(s.form().contentsList, {"/tmp/a.wav", "/tmp/b.xyz"}));
    EXPECT_FALSE(dragUrlsOver(s.form().contentsList, {QUrl("https://example.invalid/a.wav")}));

    s.beginProcess(ProcessType::Nothing, ProcessType::CutContents);
    EXPECT_FALSE(dragFilesOver(s.form().contentsList, {"/tmp/a.wav"})) << "refused while a process runs";
    s.endingProcess();
}

TEST_F(PackManagerScreen, AContentsDragFromElsewhereIsRefused)
{
    newPack("Mine");
    PackManager &s = build();
    s.show();
    s.on_packList_currentRowChanged(0);
    GuiTest::spin(0);
    QMimeData mime;
    mime.setData("application/x-woq-dndcontentsdata", QByteArray("rows"));
    const QPoint at = s.form().contentsList->mapTo(&s, s.form().contentsList->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(&s, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // The toolkit would not deliver this drop after a refused enter: the
    // screen's own event handling gets it directly.
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    static_cast<QObject &>(s).event(&drop);
    EXPECT_FALSE(drop.isAccepted()) << "nothing is pasted for a drag this screen did not start";
    EXPECT_TRUE(s.isPasteStatusNothing());
}

TEST_F(PackManagerScreen, AnInstallTargetOpensItsPageAndMyPacksComesBack)
{
    instrument("ARV-1", "Arvena", 20);
    newPack("Mine");
    PackManager &s = build();
    Ui::PackManager &ui = s.form();
    ASSERT_EQ(s.installTargetListSelector().count(), 1);
    InstallTargetNavigationItem *row = s.installTargetListSelector().getInstallTargetNavigationItem(0);
    row->button()->click();
    EXPECT_EQ(int(s.getProcessType()), 53);
    EXPECT_EQ(s.getCurrentInstallTarget(), "ARV-1");
    EXPECT_EQ(ui.packToolBar_Stack->currentWidget(), static_cast<QWidget *>(ui.packToolBar_InstallPage));
    EXPECT_EQ(ui.installTargetName->text(), "Arvena");
    ASSERT_GE(ui.installSizeType->count(), 1);
    EXPECT_EQ(ui.installSizeType->itemText(0), "Voice Wave Size");
    EXPECT_TRUE(ui.contentsAddButton->isHidden()) << "no content editing on an instrument's page";
    EXPECT_FALSE(ui.saveInstallDataButton->isEnabled()) << "nothing selected";
    EXPECT_EQ(ui.saveInstallDataButton->toolTip(), "No content has been selected.");
    EXPECT_EQ(ui.sendInstallDataButton->toolTip(), "Unable to establish communication.");

    // Any drag is refused while an instrument's page is shown.
    s.show();
    GuiTest::spin(0);
    EXPECT_FALSE(dragFilesOver(ui.packList, {"/tmp/a.ppf"}));

    ui.myPackButton->button()->click();
    EXPECT_TRUE(s.getCurrentInstallTarget().isEmpty());
    EXPECT_EQ(ui.packToolBar_Stack->currentWidget(), static_cast<QWidget *>(ui.packToolBar_MyPackPage));
    EXPECT_EQ(int(s.getProcessType()), 53);
}

TEST_F(PackManagerScreen, WithoutAFlashModuleTheFirstCheckAsksAndCancelStops)
{
    instrument("ARV-1", "Arvena", 0);
    PackManager &s = build();
    s.installTargetListSelector().getInstallTargetNavigationItem(0)->button()->click();
    ASSERT_TRUE(s.existsInstallSizeType(0));
    MessageAnswers answers({QMessageBox::Cancel});
    EXPECT_FALSE(s.runCapacityChecks(ProcessType::SaveInstallData));
    ASSERT_EQ(answers.texts.size(), 1u) << "the first check stops the others";
    EXPECT_EQ(answers.texts[0], "The instrument does not have a flash memory expansion module installed. Do you "
                                "still want to continue?");

    // A model's box without the voice-wave entry skips the first two checks.
    s.form().installSizeType->clear();
    MessageAnswers none({QMessageBox::Cancel});
    EXPECT_TRUE(s.runCapacityChecks(ProcessType::SendInstallData));
    EXPECT_TRUE(none.texts.empty());
}

// The screen with its memory figures set by the test.
class FiguresScreen : public PackManager {
public:
    using PackManager::PackManager;
    std::map<std::string, quint32> figures;

    quint32 figure(const char *name, quint32 otherwise) const
    {
        const auto found = figures.find(name);
        return found == figures.end() ? otherwise : found->second;
    }
    quint32 getVoiceWaveRomSize() const override { return figure("rom", 100); }
    quint32 getAudioStyleWaveRomSize() const override { return figure("audioRom", 10); }
    quint32 getPartialAreaSize() const override { return figure("partial", 100); }
    quint32 getDownloadWaveSize() const override { return figure("download", 0); }
    quint32 getUnusableAreaSize() const override { return figure("unusable", 0); }
    quint32 getInstalledVoiceWaveSize() const override { return figure("installed", 0); }
    quint32 getInstallSize() const override { return figure("selected", 0); }
    quint32 getAudioStyleInstallSize() const override { return figure("audio", 0); }
    quint32 getVoiceParameterDeviceSize() const override { return 100; }
    quint32 getVoiceParameterInstallSize() const override { return figure("parameters", 0); }
    quint32 getUserDriveDeviceSize() const override { return 100; }
    quint32 getUserDriveInstallSize() const override { return figure("drive", 0); }
    quint32 getPackInstallDeviceSize() const override { return 100; }
    quint32 getPackInstallFileSize() const override { return figure("file", 0); }
};

TEST_F(PackManagerScreen, TheSixCapacityChecksInTheirOrder)
{
    const QString flash =
        "The instrument does not have a flash memory expansion module installed. Do you still want to continue?";
    const QString small = "Only 10 MB of waves of 4 KB or less can be installed. Please increase the size of waves "
                          "of 4 KB or less.";
    const QString tooBig = "The data to be installed is too big for the instrument's memory. Please reduce the amount "
                           "of data to be installed.";
    const QString tooMuch = "You have selected more data than can be installed. Please select less data.";
    const QString noAudio = "Some of the data (i.e., audio styles) cannot be installed. Do you wish to continue?";
    const struct {
        const char *what;
        std::map<std::string, quint32> figures;
        int answer;
        bool goesOn;
        std::vector<QString> texts;
        int area; // the gauge's area afterwards
    } cases[] = {
        {"everything fits", {}, QMessageBox::Ok, true, {}, 3},
        {"selection filling the voice waves exactly", {{"unusable", 20}, {"installed", 30}, {"selected", 50}},
         QMessageBox::Ok, true, {}, 3},
        {"no flash module, OK", {{"rom", 0}}, QMessageBox::Ok, true, {flash}, 0},
        {"no flash module, Cancel", {{"rom", 0}}, QMessageBox::Cancel, false, {flash}, 0},
        {"small waves over the partial area", {{"partial", 5}, {"download", 10}}, QMessageBox::Cancel, false,
         {flash + "\n" + small}, 0},
        {"voice waves one over", {{"selected", 101}}, QMessageBox::Ok, false, {tooBig}, 0},
        {"audio styles over", {{"audio", 11}}, QMessageBox::Ok, false, {tooMuch}, 1},
        {"audio styles without capacity", {{"audioRom", 0}, {"audio", 1}}, QMessageBox::Ok, false, {noAudio}, 1},
        {"voice parameters over", {{"parameters", 101}}, QMessageBox::Ok, false, {tooMuch}, 2},
        {"user drive over", {{"drive", 101}}, QMessageBox::Ok, false, {tooMuch}, 3},
        {"installation file over", {{"file", 101}}, QMessageBox::Ok, false, {tooMuch}, 4},
        {"parameters and drive over: the parameters stop first", {{"parameters", 101}, {"drive", 101}},
         QMessageBox::Ok, false, {tooMuch}, 2},
    };
    instrument("ARV-1", "Arvena", 20);
    start();
    network = std::make_unique<Application::NetworkFacade>();
    auto *figured = new FiguresScreen(nullptr, network.get());
    screen.reset(figured);
    figured->installTargetListSelector().getInstallTargetNavigationItem(0)->button()->click();
    ASSERT_EQ(figured->getCurrentInstallTarget(), "ARV-1");
    QComboBox &box = *figured->form().installSizeType;
    box.clear();
    for (int area = 0; area <= 4; ++area)
        box.addItem(QString::number(area), area);
    for (const auto &c : cases) {
        figured->figures = c.figures;
        box.setCurrentIndex(3);
        MessageAnswers answers({c.answer});
        EXPECT_EQ(figured->runCapacityChecks(ProcessType::SaveInstallData), c.goesOn) << c.what;
        EXPECT_EQ(answers.texts, c.texts) << c.what;
        EXPECT_EQ(box.currentData().toInt(), c.area) << c.what;
    }
}

TEST_F(PackManagerScreen, TheGaugeDrawsItsTextAndSegments)
{
    instrument("ARV-1", "Arvena", 20);
    start();
    network = std::make_unique<Application::NetworkFacade>();
    auto *figured = new FiguresScreen(nullptr, network.get());
    screen.reset(figured);
    figured->show();
    figured->installTargetListSelector().getInstallTargetNavigationItem(0)->button()->click();
    GuiTest::spin(0);
    Ui::PackManager &ui = figured->form();
    QComboBox &box = *ui.installSizeType;
    box.clear();
    for (int area = 0; area <= 4; ++area)
        box.addItem(QString::number(area), area);
    const struct {
        const char *what;
        int area;
        std::map<std::string, quint32> figures;
        QString text;
        bool unusable, installed, selected, free;
        bool freeWhite;
        const char *selectedColour;
    } cases[] = {
        {"capacity 0 with a selection: white and alone", 0, {{"rom", 0}, {"selected", 5}}, "5 / 0 MB", false, false,
         false, true, true, ""},
        {"three parts filling the capacity: no free part", 0, {{"unusable", 10}, {"installed", 40}, {"selected", 50}},
         "100 / 100 MB", true, true, true, false, true,
         "rgba(236, 255, 192, 255)"},
        {"voice parameters in KB", 2, {{"parameters", 30}}, "30 / 100 KB", false, false, true, true, true,
         "rgba(236, 255, 192, 255)"},
        {"too much selected: the selection fills the bar in its warning colour", 4, {{"file", 150}}, "150 / 100 MB",
         false, false, true, false, true, "rgba(243, 199, 197, 255)"},
    };
    for (const auto &c : cases) {
        figured->figures = c.figures;
        box.setCurrentIndex(c.area);
        figured->updateInstallSizeDisplay();
        EXPECT_EQ(ui.installSizeTextValue->text(), c.text) << c.what;
        EXPECT_EQ(!ui.unusableAreaSizeLabel->isHidden(), c.unusable) << c.what;
        EXPECT_EQ(!ui.previousInstalledSizeLabel->isHidden(), c.installed) << c.what;
        EXPECT_EQ(!ui.futureInstalledSizeLabel->isHidden(), c.selected) << c.what;
        EXPECT_EQ(!ui.freeSizeLabel->isHidden(), c.free) << c.what;
        if (c.free) {
            EXPECT_EQ(ui.freeSizeLabel->styleSheet().contains("rgba(255, 255, 255, 255)"), c.freeWhite) << c.what;
        }
        if (c.selected) {
            EXPECT_TRUE(ui.futureInstalledSizeLabel->styleSheet().contains(QLatin1String(c.selectedColour))) << c.what;
        }
    }
}

TEST_F(PackManagerScreen, SendingToAnInstrumentWithoutAnAddressStopsCleanly)
{
    TestSupport::keepLinkLocal(settingsPath());
    instrument("ARV-1", "Arvena", 20);
    start();
    network = std::make_unique<Application::NetworkFacade>();
    auto *figured = new FiguresScreen(nullptr, network.get());
    screen.reset(figured);
    figured->installTargetListSelector().getInstallTargetNavigationItem(0)->button()->click();
    ASSERT_EQ(figured->getCurrentInstallTarget(), "ARV-1");
    MessageAnswers answers({QMessageBox::Ok});
    figured->on_sendInstallDataButton_clicked();
    ASSERT_GE(answers.texts.size(), 2u);
    EXPECT_EQ(answers.texts.front(), "The pack data will be installed on your instrument. Do you wish to proceed?");
    EXPECT_EQ(answers.texts.back(), "Unable to establish communication.");
    EXPECT_EQ(int(figured->getProcessType()), 53);
    EXPECT_TRUE(figured->installationDataPath().isEmpty());
    EXPECT_TRUE(QDir(environment.temporaryLocation).entryList({"*PackInstallData*"}, QDir::Files).isEmpty())
        << "no installation data left in the temporary folder";
}

TEST_F(PackManagerScreen, InstallationTitlesByProcess)
{
    EXPECT_EQ(PackManager::installedTitles(0), "Save as Pack Installation File");
    EXPECT_EQ(PackManager::installedTitles(1), "Send to Instrument");
    EXPECT_TRUE(PackManager::installedTitles(2).isEmpty());
    EXPECT_TRUE(PackManager::installedTitles(-1).isEmpty());
}

TEST_F(PackManagerScreen, DeviceSettingAndInformationProcesses)
{
    PackManager &s = build();
    MessageAnswers answers({QMessageBox::Ok});
    int during = -1;
    answers.onAsk = [&](QMessageBox &) { during = int(s.getProcessType()); };
    s.openInformation();
    EXPECT_EQ(during, 51);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_TRUE(answers.texts[0].contains("  V")) << answers.texts[0].toStdString();
    EXPECT_EQ(int(s.getProcessType()), 53);
    s.openDeviceSetting(); // no popup in this screen's stack: nothing happens
    EXPECT_EQ(int(s.getProcessType()), 53);
}

} // namespace

// Ctrl+L, then Import Content from its menu, nothing answering in the
// user's place: the LSB question opens with the keyboard on Cancel, drawn
// apart, and Return cancels the import before anything is read.
TEST_F(PackManagerScreen, TheLsbQuestionOpensOnCancelAndReturnCancelsTheImport)
{
    newPack("Mine");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    const QStringList before = contentNames();
    QTest::keyClick(&s, Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(PackManager::theOption());
    answerFiles({writeFile("a.xyz", "x")});
    const QList<QAction *> entries = s.form().contentsAddButton->actions();
    QAction *import = nullptr;
    for (QAction *entry : entries)
        if (entry->text() == "Import Content")
            import = entry;
    ASSERT_NE(import, nullptr);
    {
        GuiTest::KeyedBoxes boxes(Qt::Key_Return);
        import->trigger();
        ASSERT_EQ(boxes.seen.size(), 2u);
        EXPECT_EQ(boxes.seen[0].text, "LSB will be converted.");
        EXPECT_EQ(boxes.seen[0].focusButton, QMessageBox::Cancel)
            << "the focus is on " << boxes.seen[0].focusText.toStdString();
        EXPECT_TRUE(boxes.seen[0].focusIsDefault);
        EXPECT_GT(boxes.seen[0].focusDrawn, 0);
        EXPECT_EQ(boxes.seen[1].text, "Cancelled.") << "Return pressed Cancel";
    }
    EXPECT_EQ(contentNames(), before);
    EXPECT_FALSE(PackManager::theOption());
}

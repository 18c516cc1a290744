// The voice selection dialog over preset trees of its own and over the
// models' real catalogues: filling order, titles, what clicks, keyboard moves
// and double clicks choose, when OK may be pressed, the bulk insertions and
// the window preferences kept on leaving.

#include "gui/screens/choosers/VoiceSelection.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/pack-manager/PackManagerSupport.h"
#include "gui/support/AsMain.h"
#include "gui/support/FacadeFixture.h"

#include "application/voice/VsfStreams.h"
#include "model-specs/ModelSpec.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <sstream>

namespace {

using Instrument::ModelSpec::DirEntry;
using Instrument::ModelSpec::Node;
using Instrument::ModelSpec::VoiceInfo;
using GuiTest::MessageAnswers;

// A small catalogue: folder "Keys" (sub-folder "Vintage" with "EP", then
// voices "Grand" and "Bright"), an empty folder "Pads", and the root voice
// "Lead".
const VoiceInfo kGrand{"Grand", "Keys/Grand.uvf",
                       {{"Element #001[C-2:B2]", 0}, {"Element #002[C3:G8]", 1}, {"Element #003[C-2:G8]", 2}}};
const VoiceInfo kBright{"Bright", "Keys/Bright.uvf", {{"Element #001[C-2:G8]", 0}}};
const VoiceInfo kEp{"EP", "Keys/Vintage/EP.uvf", {{"Element #001[C-2:G8]", 0}, {"Element #002[C-2:G8]", 1}}};
const VoiceInfo kLead{"Lead", "Lead.uvf", {{"Element #001[C-2:G8]", 0}}};
const Node kVintage{{}, {&kEp}};
const Node kKeys{{DirEntry{"Vintage", std::cref(kVintage)}}, {&kGrand, &kBright}};
const Node kPads{{}, {}};
const Node kRoot{{DirEntry{"Keys", std::cref(kKeys)}, DirEntry{"Pads", std::cref(kPads)}}, {&kLead}};

class VoiceSelectionTest : public GuiTest::FacadeFixture {
protected:
    VoiceSelectionTest()
    {
        GuiTest::setUpAsMain();
        start();
    }

    // A dialog shown on screen, filled from the small catalogue.
    std::unique_ptr<VoiceSelection> shown(bool rightSide = true)
    {
        auto dialog = std::make_unique<VoiceSelection>();
        dialog->setTopLevelNormalVoiceList(kRoot);
        dialog->setVisibleRightSide(rightSide);
        dialog->show();
        return dialog;
    }

    static QTreeWidget &tree(VoiceSelection &d) { return *d.form().treeWidget; }
    static QListWidget &list(VoiceSelection &d) { return *d.form().listWidget; }
    static bool okEnabled(VoiceSelection &d) { return d.form().buttonBox->button(QDialogButtonBox::Ok)->isEnabled(); }

    // The row whose widget shows `path`'s last text, walking "Keys/Vintage/EP".
    static QTreeWidgetItem *row(VoiceSelection &d, const QStringList &path)
    {
        QTreeWidgetItem *found = nullptr;
        for (const QString &name : path) {
            const int count = found ? found->childCount() : d.topLevelItemCountLeftSideTreeWidget();
            QTreeWidgetItem *next = nullptr;
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem *candidate = found ? found->child(i) : d.topLevelItemLeftSideTreeWidget(i);
                const auto *widget = qobject_cast<TreeItem *>(d.itemWidgetLeftSideTreeWidget(candidate, 0));
                if (widget && widget->text() == name)
                    next = candidate;
            }
            found = next;
            if (!found)
                return nullptr;
        }
        return found;
    }

    // A click as the tree reports one: the row becomes current, then the
    // click arrives with its column.
    static void click(VoiceSelection &d, QTreeWidgetItem *item)
    {
        tree(d).setCurrentItem(item);
        emit tree(d).itemClicked(item, 0);
    }

    static void clickRow(VoiceSelection &d, int row)
    {
        list(d).setCurrentRow(row);
        emit list(d).itemClicked(list(d).item(row));
    }

    static QStringList listTexts(VoiceSelection &d)
    {
        QStringList out;
        for (int r = 0; r < d.countRightSideListWidget(); ++r)
            out << qobject_cast<TreeItem *>(d.itemWidgetRightSideListWidget(d.itemRightSideListWidget(r)))->text();
        return out;
    }
};

TEST_F(VoiceSelectionTest, TheTreeListsSubFoldersBeforeVoicesAtEveryLevel)
{
    auto dialog = shown();
    QStringList texts;
    std::vector<int> types;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
        const auto *widget = qobject_cast<VoiceListItem *>(dialog->itemWidgetLeftSideTreeWidget(item, 0));
        ASSERT_NE(widget, nullptr);
        texts << QString(depth * 2, ' ') + widget->text();
        types.push_back(widget->voiceListType());
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < dialog->topLevelItemCountLeftSideTreeWidget(); ++i)
        walk(dialog->topLevelItemLeftSideTreeWidget(i), 0);
    EXPECT_EQ(texts, QStringList({"Keys", "  Vintage", "    EP", "  Grand", "  Bright", "Pads", "Lead"}));
    EXPECT_EQ(types, (std::vector<int>{0, 0, 1, 1, 1, 0, 1}));

    const auto *grand = qobject_cast<VoiceListItem *>(dialog->itemWidgetLeftSideTreeWidget(row(*dialog, {"Keys", "Grand"}), 0));
    ASSERT_NE(grand, nullptr);
    EXPECT_EQ(grand->voiceInfo(), &kGrand);
    EXPECT_EQ(grand->elementList(), &kGrand.elements);
    const auto *keys = qobject_cast<VoiceListItem *>(dialog->itemWidgetLeftSideTreeWidget(row(*dialog, {"Keys"}), 0));
    EXPECT_EQ(keys->voiceInfo(), nullptr);
    EXPECT_EQ(dialog->getVoiceInfo(), &kLead) << "the row added last";
    EXPECT_EQ(dialog->getElementList(), &kLead.elements);
    EXPECT_FALSE(VoiceSelection::getPixmapBy(VoiceListItem::typeCategory).isNull());
    EXPECT_NE(VoiceSelection::getPixmapBy(VoiceListItem::typeNormalVoice).cacheKey(),
              VoiceSelection::getPixmapBy(VoiceListItem::typeCategory).cacheKey());
}

TEST_F(VoiceSelectionTest, TheTitleNamesWhatIsChosen)
{
    const struct {
        bool drum;
        bool rightSide;
        const char *title;
    } cases[] = {
        {false, true, "Select Element"},
        {true, true, "Select Drum Key"},
        {false, false, "Select Voice"},
        {true, false, "Select Voice"},
    };
    for (const auto &c : cases) {
        VoiceSelection dialog;
        if (c.drum)
            dialog.createPresetDrumVoiceList(Agent::fromQ(Agent::modelName_CORVIK5()));
        else
            dialog.createPresetNormalVoiceList(Agent::fromQ(Agent::modelName_CORVIK5()));
        EXPECT_EQ(dialog.windowTitle(), "Select Voice");
        EXPECT_EQ(dialog.getTextRightSideTitle(), c.drum ? "Drum Key" : "Element");
        dialog.setVisibleRightSide(c.rightSide);
        EXPECT_EQ(dialog.windowTitle(), c.title) << c.drum << c.rightSide;
    }
    VoiceSelection dialog;
    dialog.setTextRightSideTitle("Drum Key");
    dialog.setVisibleRightSide(true);
    EXPECT_EQ(dialog.windowTitle(), "Select Drum Key");
    EXPECT_FALSE(dialog.form().checkBoxAudition->isVisibleTo(&dialog));
}

TEST_F(VoiceSelectionTest, TheModelsCataloguesFillTheTreeAndAModelWithoutOneLeavesItEmpty)
{
    for (const QString &model : {Agent::modelName_CORVIK5(), Agent::modelName_Arvena()}) {
        const Node &root = Instrument::ModelSpec::getPresetNormalTreeRoot(Agent::fromQ(model));
        VoiceSelection dialog;
        dialog.createPresetNormalVoiceList(Agent::fromQ(model));
        EXPECT_EQ(std::size_t(dialog.topLevelItemCountLeftSideTreeWidget()), root.dirs.size() + root.files.size())
            << model.toStdString();
    }
    VoiceSelection none;
    none.createPresetNormalVoiceList("No Such Model");
    none.show();
    EXPECT_EQ(none.topLevelItemCountLeftSideTreeWidget(), 0);
    EXPECT_FALSE(okEnabled(none));
}

TEST_F(VoiceSelectionTest, NothingIsChosenBeforeTheUserPicksARowAndOkStartsDisabled)
{
    VoiceSelection hidden;
    hidden.setTopLevelNormalVoiceList(kRoot);
    EXPECT_FALSE(okEnabled(hidden)) << "views not shown yet count as not visible";

    auto dialog = shown();
    EXPECT_EQ(dialog->treeColumn(), -1);
    EXPECT_EQ(dialog->selectVoiceItem(), nullptr);
    EXPECT_EQ(dialog->selectVoiceElement(), nullptr);
    EXPECT_FALSE(okEnabled(*dialog));
}

TEST_F(VoiceSelectionTest, ClicksChooseAVoiceAndItsElementAndEnableOk)
{
    auto dialog = shown();
    click(*dialog, row(*dialog, {"Keys", "Grand"}));
    EXPECT_EQ(listTexts(*dialog),
              QStringList({"Element #001[C-2:B2]", "Element #002[C3:G8]", "Element #003[C-2:G8]"}));
    EXPECT_EQ(dialog->selectVoiceItem(), &kGrand);
    EXPECT_FALSE(okEnabled(*dialog)) << "an element is still to be chosen";
    clickRow(*dialog, 1);
    EXPECT_TRUE(okEnabled(*dialog));
    ASSERT_NE(dialog->selectVoiceElement(), nullptr);
    EXPECT_EQ(*dialog->selectVoiceElement(), kGrand.elements[1]);
    EXPECT_EQ(dialog->currentTextRightSideListWidget(), "Element #002[C3:G8]");
    EXPECT_EQ(dialog->currentItemTextLeftSideTreeWidget(), "Grand");

    click(*dialog, row(*dialog, {"Keys"}));
    EXPECT_EQ(dialog->countRightSideListWidget(), 0) << "a folder lists nothing";
    EXPECT_EQ(dialog->selectVoiceItem(), nullptr);
    EXPECT_FALSE(okEnabled(*dialog));

    // Without the right side, a voice is enough.
    auto voiceOnly = shown(false);
    click(*voiceOnly, row(*voiceOnly, {"Lead"}));
    EXPECT_TRUE(okEnabled(*voiceOnly));
    EXPECT_EQ(voiceOnly->selectVoiceItem(), &kLead);
}

TEST_F(VoiceSelectionTest, MovingTheCurrentRowWithTheKeysChoosesAsAClickDoes)
{
    auto dialog = shown();
    click(*dialog, row(*dialog, {"Keys", "Grand"}));
    clickRow(*dialog, 2);
    ASSERT_TRUE(okEnabled(*dialog));

    // Down from "Grand" is "Bright": the list, the answer and OK follow, so
    // the element pasted is never one of the voice the list no longer shows.
    QTest::keyClick(&tree(*dialog), Qt::Key_Down);
    ASSERT_EQ(dialog->currentItemLeftSideTreeWidget(), row(*dialog, {"Keys", "Bright"}));
    EXPECT_EQ(dialog->selectVoiceItem(), &kBright);
    EXPECT_EQ(listTexts(*dialog), QStringList({"Element #001[C-2:G8]"}));
    EXPECT_EQ(dialog->selectVoiceElement(), nullptr);
    EXPECT_FALSE(okEnabled(*dialog));
    QTest::keyClick(&list(*dialog), Qt::Key_Down);
    EXPECT_EQ(list(*dialog).currentRow(), 0);
    EXPECT_TRUE(okEnabled(*dialog)) << "a row made current by the keys counts as chosen";
    ASSERT_NE(dialog->selectVoiceElement(), nullptr);
    EXPECT_EQ(*dialog->selectVoiceElement(), kBright.elements[0]);

    // Back up to "Grand", then onto the folder "Vintage".
    QTest::keyClick(&tree(*dialog), Qt::Key_Up);
    EXPECT_EQ(dialog->selectVoiceItem(), &kGrand);
    EXPECT_EQ(dialog->countRightSideListWidget(), 3);
    tree(*dialog).setCurrentItem(row(*dialog, {"Keys", "Vintage"}));
    EXPECT_EQ(dialog->selectVoiceItem(), nullptr);
    EXPECT_EQ(dialog->countRightSideListWidget(), 0);
    EXPECT_FALSE(okEnabled(*dialog));
}

TEST_F(VoiceSelectionTest, ADoubleClickAcceptsOnlyACompleteChoice)
{
    auto dialog = shown();
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);

    click(*dialog, row(*dialog, {"Keys"}));
    emit tree(*dialog).itemDoubleClicked(row(*dialog, {"Keys"}), 0);
    EXPECT_EQ(accepted.count(), 0) << "a double click on a folder only opens it";

    click(*dialog, row(*dialog, {"Lead"}));
    emit tree(*dialog).itemDoubleClicked(row(*dialog, {"Lead"}), 0);
    EXPECT_EQ(accepted.count(), 0) << "no element chosen yet";

    list(*dialog).setCurrentRow(0);
    emit list(*dialog).itemDoubleClicked(list(*dialog).item(0));
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(VoiceSelectionTest, RebuiltButtonsEndTheDialogOnceAndLeavingKeepsItsGeometry)
{
    auto dialog = shown(false);
    click(*dialog, row(*dialog, {"Lead"}));
    dialog->setGeometry(QRect(40, 50, 420, 330));
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    dialog->regenerateButton();
    dialog->regenerateButton();
    const QList<QAbstractButton *> buttons = dialog->form().buttonBox->buttons();
    ASSERT_EQ(buttons.size(), 2);
    dialog->form().buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(accepted.count(), 1);
    PreferencesRegistry::PreferencesUnit unit("VoiceSelection");
    EXPECT_EQ(unit.getGeometry().size(), QSize(420, 330));

    dialog->show();
    dialog->form().buttonBox->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(accepted.count(), 1);
}

TEST_F(VoiceSelectionTest, BulkInsertionsNeedAsManyTypesAsTexts)
{
    VoiceSelection dialog;
    dialog.addTopLevelItemLeftSideTreeWidget(QStringList({"a", "b", "c"}), {0, 1});
    EXPECT_EQ(dialog.topLevelItemCountLeftSideTreeWidget(), 0);

    dialog.addTopLevelItemLeftSideTreeWidget(QStringList({"Folder", "Voice"}), {0, 2});
    dialog.insertTopLevelItemLeftSideTreeWidget(1, QStringList({"x", "y"}), {1, 1});
    dialog.addChildLeftSideTreeWidget(dialog.topLevelItemLeftSideTreeWidget(0), QStringList({"child"}), {1});
    ASSERT_EQ(dialog.topLevelItemCountLeftSideTreeWidget(), 4);
    QStringList texts;
    std::vector<int> types;
    for (int i = 0; i < 4; ++i) {
        const auto *w = qobject_cast<VoiceListItem *>(
            dialog.itemWidgetLeftSideTreeWidget(dialog.topLevelItemLeftSideTreeWidget(i), 0));
        texts << w->text();
        types.push_back(w->voiceListType());
    }
    EXPECT_EQ(texts, QStringList({"Folder", "x", "y", "Voice"}));
    EXPECT_EQ(types, (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(dialog.topLevelItemLeftSideTreeWidget(0)->childCount(), 1);

    dialog.addItemRightSideListWidget(QStringList({"one", "three"}));
    dialog.insertItemRightSideListWidget(1, QStringList({"two"}));
    EXPECT_EQ(listTexts(dialog), QStringList({"one", "two", "three"}));
}

// The dialog as the pack manager runs it for a custom voice: the user picks
// the first preset voice of the tree and presses OK.
class PickingVoiceSelection : public VoiceSelection {
public:
    using VoiceSelection::VoiceSelection;
    int execChoice() override
    {
        ++runs;
        std::function<QTreeWidgetItem *(QTreeWidgetItem *)> firstVoice = [&](QTreeWidgetItem *row) {
            const auto *widget = qobject_cast<VoiceListItem *>(itemWidgetLeftSideTreeWidget(row, 0));
            if (widget && widget->voiceInfo())
                return row;
            for (int i = 0; i < row->childCount(); ++i)
                if (QTreeWidgetItem *found = firstVoice(row->child(i)))
                    return found;
            return static_cast<QTreeWidgetItem *>(nullptr);
        };
        QTreeWidgetItem *voice = nullptr;
        for (int i = 0; i < topLevelItemCountLeftSideTreeWidget() && !voice; ++i)
            voice = firstVoice(topLevelItemLeftSideTreeWidget(i));
        if (!voice)
            return 0;
        form().treeWidget->setCurrentItem(voice);
        emit form().treeWidget->itemClicked(voice, 0);
        picked = selectVoiceItem();
        return picked ? 1 : 0;
    }
    int runs = 0;
    const VoiceInfo *picked = nullptr;
};

class PickingPackManager : public PackManager {
public:
    using PackManager::PackManager;
    VoiceSelection *makeVoiceSelection() override
    {
        dialog = new PickingVoiceSelection(this);
        return dialog;
    }
    PickingVoiceSelection *dialog = nullptr;
};

class CustomVoiceFromPreset : public GuiTest::PackManagerFixture {
};

TEST_F(CustomVoiceFromPreset, ThePackManagerCreatesTheVoiceFromThePresetChosenInTheDialog)
{
    newPack("Mine");
    network = std::make_unique<Application::NetworkFacade>();
    auto picking = std::make_unique<PickingPackManager>(nullptr, network.get());
    PickingPackManager &s = *picking;
    screen = std::move(picking);
    s.on_packList_currentRowChanged(0);

    // The preset voice files are not shipped: the one the user will pick is
    // written where the program looks for it.
    const std::string model = Agent::fromQ(Agent::modelName_Arvena());
    const Node &root = Instrument::ModelSpec::getPresetNormalTreeRoot(model);
    const VoiceInfo *first = nullptr;
    std::function<void(const Node &)> walk = [&](const Node &node) {
        for (const DirEntry &dir : node.dirs)
            if (!first)
                walk(dir.node.get());
        if (!first && !node.files.empty())
            first = node.files.front();
    };
    walk(root);
    ASSERT_NE(first, nullptr);
    const QString path = Agent::getDefaultPresetUVFPathFor(model) + "/" + QString::fromStdString(first->path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        VSF::VOICEDATA_EKB_LEGACY_EDITABLE voice(Application::VsfParts::StreamFactory::Empty::instance());
        voice.CreateVoiceCommon();
        std::ostringstream out;
        voice.Output(out);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(out.str().data(), qint64(out.str().size()));
    }

    MessageAnswers answers({QMessageBox::Ok});
    s.onCreateArvenaCustomNormalVoice();
    ASSERT_NE(s.dialog, nullptr);
    EXPECT_EQ(s.dialog->runs, 1);
    EXPECT_EQ(s.dialog->picked, first);
    EXPECT_TRUE(answers.texts.empty()) << answers.texts.front().toStdString();
    EXPECT_EQ(contentNames(), QStringList({QFileInfo(path).baseName() + " 001"}));
    EXPECT_EQ(int(s.getProcessType()), 53);
}

} // namespace

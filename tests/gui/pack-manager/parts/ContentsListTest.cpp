// The contents list: kinds as row types, the selection after each kind of
// rebuild (keys, not names), the install-target page's marks and disabled
// rows, and default names for new voices.

#include "gui/screens/pack-manager/parts/ContentsList.h"

#include "gui/screens/pack-manager/parts/PackManagerForm.h"
#include "gui/screens/lists/FlowList.h"

#include "application/pack/DataModelPack.h"
#include "application/root/DataModelRoot.h"
#include "application/target/InstallTarget.h"
#include "database/Manipulator.h"
#include "gui/support/FacadeFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QSettings>

#include <set>

namespace {

void paint(QWidget *row)
{
    QPaintEvent event(row->rect());
    QApplication::sendEvent(row, &event);
}

TEST(ContentsListType, KindsConvertToRowTypes)
{
    using C = ContentsListItem;
    const std::pair<int, C::ContentsType> table[] = {
        {0, C::NormalVoice}, {1, C::DrumVoice},      {17, C::PresetNormalVoice}, {18, C::PresetDrumVoice},
        {2, C::Style},       {3, C::AudioStyle},     {4, C::Song},               {5, C::AudioSong},
        {6, C::MultiPad},    {7, C::EnsembleVoice},  {8, C::Registration},       {9, C::Tunequest},
        {10, C::Playlist},   {11, C::Text},          {12, C::UserWave},          {13, C::HarmoloopBank},
        {14, C::HarmoloopData}, {15, C::Unknown},    {16, C::Unknown},           {19, C::None},
        {-1, C::None}};
    for (const auto &[kind, type] : table)
        EXPECT_EQ(ContentsListSelector::getContentsTypeFrom(kind), type) << kind;
    QListWidget list;
    ContentsListItem row(*new QListWidgetItem(&list), 0, nullptr);
    EXPECT_EQ(row.contentsType(), C::None);
}

class ContentsListTest : public GuiTest::FacadeFixture {
protected:
    void SetUp() override
    {
        ui.setupUi(&screen);
        ui.contentsList->setSelectionMode(QAbstractItemView::MultiSelection);
        selector.setFlowList(ui.contentsList);
    }

    void instrument(const QString &id, const QString &key, const QVariant &value) const
    {
        QSettings(QDir(environment.profileLocation).filePath("Instruments.ini"), QSettings::IniFormat)
            .setValue(id + QLatin1Char('/') + key, value);
    }

    std::string newPack(const QString &name)
    {
        Application::DataModelRoot &root = *facade->data.model.root;
        Application::DataModelRoot::Command::NewPack::ArgumentType argument;
        argument.name = name;
        root.command<Application::DataModelRoot::Command::NewPack>()(argument);
        for (std::size_t row = 0; row < root.size(); ++row)
            if (root.query(row).name == name)
                return root.query(row).key;
        ADD_FAILURE() << "no pack " << name.toStdString();
        return std::string();
    }

    void item(const std::string &pack, const std::string &title, const std::string &type)
    {
        Application::DataSource &packs = *facade->data.source.pack;
        ASSERT_TRUE(Database::Manipulator::import(
            packs, [](std::ostream &out) -> std::ostream & { return out << "data"; },
            Database::Tag(title, type, "", ""), pack));
        packs.commit();
    }

    void openPack(const std::string &key)
    {
        facade->data.model.pack->command<Application::DataModelPack::Command::Open>()(
            std::make_pair(facade->data.source.pack.get(), key));
        ui.packList->clear();
        for (std::size_t row = 0; row < facade->data.model.root->size(); ++row)
            ui.packList->addItem(facade->data.model.root->query(row).name);
        for (std::size_t row = 0; row < facade->data.model.root->size(); ++row)
            if (facade->data.model.root->query(row).key == key)
                ui.packList->setCurrentRow(static_cast<int>(row));
    }

    std::set<QString> selectedNames() const
    {
        std::set<QString> names;
        for (int row = 0; row < ui.contentsList->count(); ++row)
            if (ui.contentsList->item(row)->isSelected())
                names.insert(selector.getListItemName(row));
        return names;
    }

    int rowOf(const QString &name) const
    {
        for (int row = 0; row < ui.contentsList->count(); ++row)
            if (selector.getListItemName(row) == name)
                return row;
        return -1;
    }

    QWidget screen;
    Ui::PackManager ui;
    ContentsListSelector selector{ui, &screen, nullptr};
};

TEST_F(ContentsListTest, MyPacksSelectionFollowsKeys)
{
    start();
    const std::string pack = newPack("Voices");
    item(pack, "Piano", "sty");
    item(pack, "Piano", "sty"); // same name, another key
    item(pack, "Strings", "sty");
    openPack(pack);

    selector.updateList(ListItemSelector::SelectNothing);
    ASSERT_EQ(ui.contentsList->count(), 3);
    EXPECT_TRUE(selectedNames().empty());
    EXPECT_EQ(ui.selectedPackName->text(), QStringLiteral("Voices"));
    EXPECT_EQ(ui.contentsList->windowTitle(), QStringLiteral("Voices"));
    EXPECT_EQ(selector.getContentsListItem(0)->contentsType(), ContentsListItem::Style);
    EXPECT_TRUE(ui.contentsList->item(0)->flags().testFlag(Qt::ItemIsDragEnabled));

    // A program change remembers the selected row by key: only that one of
    // the two "Piano" rows comes back.
    const int firstPiano = rowOf("Piano");
    ui.contentsList->item(firstPiano)->setSelected(true);
    selector.getListItemInformationBeforeProgramChange();
    ASSERT_EQ(selector.getListItemNameOnImport().size(), 1);
    selector.updateList(ListItemSelector::SelectRemembered);
    ASSERT_EQ(ui.contentsList->selectedItems().size(), 1);
    EXPECT_TRUE(ui.contentsList->item(firstPiano)->isSelected());
    selector.clearListItemNameOnImport();

    // An import selects only what is new.
    selector.getListItemInformationBeforeImport();
    item(pack, "Brass", "sty");
    openPack(pack);
    selector.updateList(ListItemSelector::SelectNew);
    EXPECT_EQ(selectedNames(), (std::set<QString>{"Brass"}));
    selector.clearListItemNameOnImport();

    // With no lists, the name before edit picks its row; empty picks none.
    selector.setCurrentIndex(rowOf("Strings"));
    EXPECT_EQ(Agent::getCurrentContentsIndex(), rowOf("Strings"));
    selector.getCurrentListItemNameBeforeEdit();
    selector.updateList(ListItemSelector::SelectRemembered);
    EXPECT_EQ(selectedNames(), (std::set<QString>{"Strings"}));
    selector.clearListItemNameOnEdit();
    selector.updateList(ListItemSelector::SelectRemembered);
    EXPECT_TRUE(selectedNames().empty());

    // On My Packs a selected row shows no check mark.
    ui.contentsList->item(0)->setSelected(true);
    screen.show();
    paint(selector.getContentsListItem(0));
    EXPECT_FALSE(selector.getContentsListItem(0)->getVisibleCheckImage());
}

TEST_F(ContentsListTest, DeleteKeepsTheRemainingSelectedRow)
{
    start();
    const std::string pack = newPack("P");
    item(pack, "A", "sty");
    item(pack, "B", "sty");
    item(pack, "C", "sty");
    openPack(pack);
    selector.updateList(ListItemSelector::SelectNothing);
    ui.contentsList->item(rowOf("A"))->setSelected(true);
    ui.contentsList->item(rowOf("C"))->setSelected(true);
    selector.getListItemInformationBeforeDelete();
    EXPECT_EQ(selector.getListItemNameOnDelete().size(), 2);
    // Only "A" goes.
    Application::DataModelPack &model = *facade->data.model.pack;
    Application::DataModelPack::SelectionType gone;
    gone.model = &model;
    gone.rows = {static_cast<std::uint64_t>(rowOf("A"))};
    model.command<Application::DataModelPack::Command::DeleteItem>()(gone);
    openPack(pack);
    selector.updateList(ListItemSelector::SelectRemembered);
    EXPECT_EQ(selectedNames(), (std::set<QString>{"C"}));
}

TEST_F(ContentsListTest, InstallTargetPageMirrorsTheMarks)
{
    instrument("INST-1", "ModelName", "Arvena");
    instrument("INST-1", "ID", "INST-1");
    instrument("INST-1", "VoiceWaveRomSize", "20");
    instrument("INST-1", "AudioStyleWaveRomSize", "3");
    start();
    facade->data.target->command<Application::InstallTarget::Command::Open>()("INST-1");
    const std::string pack = newPack("Styles");
    item(pack, "One", "sty");
    item(pack, "Two", "sty");
    item(pack, "Odd", "zzz"); // a kind no instrument takes
    openPack(pack);
    ASSERT_TRUE(Agent::touchContentSelectionInCurrentPack(1));

    selector.updateList(ListItemSelector::SelectNothing);
    ASSERT_EQ(ui.contentsList->count(), 3);
    const int marked = 1;
    EXPECT_TRUE(ui.contentsList->item(marked)->isSelected()) << "every specification gives the install marks";
    EXPECT_EQ(ui.contentsList->selectedItems().size(), 1);

    const int odd = rowOf("Odd");
    ASSERT_GE(odd, 0);
    ASSERT_FALSE(Agent::isContentSelectableInCurrentPack(odd));
    {
        ContentsListItem *row = selector.getContentsListItem(odd);
        EXPECT_FALSE(row->isEnabled());
        EXPECT_EQ(ui.contentsList->item(odd)->flags(), Qt::NoItemFlags);
        EXPECT_EQ(row->toolTip(), QStringLiteral("This content cannot be installed on the selected instrument."));
        EXPECT_EQ(row->contentsType(), ContentsListItem::Unknown);
    }

    // A row paints its mark when it is selected, not while marks change.
    screen.show();
    ContentsListItem *row = selector.getContentsListItem(marked);
    paint(row);
    EXPECT_TRUE(row->getVisibleCheckImage());
    bool switching = true;
    ContentsListSelector during(ui, &screen, [&](const ProcessType &type) {
        return switching && type == ProcessType::SwitchCheckMarks;
    });
    during.setFlowList(ui.contentsList);
    during.updateList(ListItemSelector::SelectNothing);
    ContentsListItem *held = during.getContentsListItem(marked);
    paint(held);
    EXPECT_FALSE(held->getVisibleCheckImage()) << "the mark stays as it was while marks change";
    switching = false;
    paint(held);
    EXPECT_TRUE(held->getVisibleCheckImage());

    // restoreListItemSelection reads the marks again.
    ui.contentsList->clearSelection();
    during.restoreListItemSelection();
    EXPECT_TRUE(ui.contentsList->item(marked)->isSelected());
    EXPECT_EQ(ui.contentsList->windowTitle(), QStringLiteral("Styles"));
}

TEST_F(ContentsListTest, DefaultNamesSkipWhatTheListShows)
{
    start();
    const std::string pack = newPack("P");
    item(pack, "Normal Voice 001", "sty");
    item(pack, "NORMAL VOICE 002", "sty");
    openPack(pack);
    selector.updateList(ListItemSelector::SelectNothing);
    EXPECT_EQ(selector.getContentsNameOnCreate(ContentsListItem::NormalVoice), QStringLiteral("Normal Voice 003"));
    EXPECT_EQ(selector.getContentsNameOnCreate(ContentsListItem::DrumVoice), QStringLiteral("Drum Voice 001"));
    EXPECT_TRUE(selector.getContentsNameOnCreate(ContentsListItem::Style).isEmpty());
    EXPECT_EQ(selector.getContentsNameOnPresetEdit(QStringLiteral("Normal Voice")),
              QStringLiteral("Normal Voice 003"));
}

} // namespace

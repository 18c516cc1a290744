// The pack list: tiles built from the library, the row chosen after a
// rebuild, default names, elided names and the check button that chooses a
// pack's contents for an install target.

#include "gui/screens/pack-manager/parts/PackList.h"

#include "gui/screens/pack-manager/parts/PackManagerForm.h"
#include "gui/screens/lists/FlowList.h"

#include "application/pack/DataModelPack.h"
#include "application/root/DataModelRoot.h"
#include "application/target/InstallTarget.h"
#include "database/Manipulator.h"
#include "gui/support/FacadeFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

namespace {

struct RowCase {
    const char *what;
    int previous;
    QStringList keys;
    QStringList remembered;
    QString current;
    int specification;
    int expected;
};

class PackListRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(PackListRow, ChosenAfterARebuild)
{
    const RowCase c = GetParam();
    EXPECT_EQ(PackListSelector::chooseRow(c.previous, c.keys, c.remembered, c.current, c.specification), c.expected)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PackListRow,
    ::testing::Values(
        RowCase{"empty library: no row", 0, {}, {"a"}, "a", 2, -1},
        RowCase{"no current row before: the first", -1, {"a", "b"}, {}, "", 3, 0},
        RowCase{"previous row kept", 1, {"a", "b", "c"}, {}, "", 3, 1},
        RowCase{"last pack deleted: the new last row", 2, {"a", "b"}, {}, "", 3, 1},
        RowCase{"new pack appeared", 0, {"a", "n", "b"}, {"a", "b"}, "", 2, 1},
        RowCase{"import added nothing: previous, clamped", 5, {"a", "b"}, {"a", "b"}, "", 2, 1},
        RowCase{"edited pack found by key", 0, {"a", "b", "c"}, {"a", "b", "c"}, "c", 1, 2},
        RowCase{"edited key gone: previous", 1, {"a", "b"}, {"a", "b", "c"}, "c", 1, 1},
        RowCase{"no remembered keys: previous", 0, {"a", "n"}, {}, "n", 2, 0},
        RowCase{"other specification: previous", 0, {"a", "n"}, {"a"}, "n", 7, 0}));

class PackListTest : public GuiTest::FacadeFixture {
protected:
    void SetUp() override { ui.setupUi(&screen); }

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

    int rowOf(const QString &name) const
    {
        for (int row = 0; row < ui.packList->count(); ++row)
            if (selector.getPackName(row) == name)
                return row;
        return -1;
    }

    QWidget screen;
    Ui::PackManager ui;
    PackListSelector selector{ui, &screen, nullptr};
};

TEST_F(PackListTest, TilesFollowTheLibrary)
{
    start();
    selector.updatePackList(PackListSelector::SelectPrevious);
    EXPECT_EQ(ui.packList->count(), 0);
    EXPECT_EQ(selector.getCurrentIndex(), -1);
    EXPECT_EQ(selector.getPackNameOnCreate(), QStringLiteral("Pack 001"));

    newPack("Pack 001");
    newPack("Strings");
    selector.updatePackList(PackListSelector::SelectPrevious);
    ASSERT_EQ(ui.packList->count(), 2);
    EXPECT_EQ(selector.getCurrentIndex(), 0);
    EXPECT_GE(rowOf("Strings"), 0);
    EXPECT_GE(rowOf("Pack 001"), 0);
    EXPECT_EQ(selector.getPackNameOnCreate(), QStringLiteral("Pack 002"));
    EXPECT_TRUE(ui.packList->item(0)->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(selector.getPackListItem(0)->isCheckButtonStackVisible());

    // A created pack becomes current.
    EXPECT_EQ(selector.getPackListInformationBeforeCreate(), 2);
    newPack("Brass");
    selector.updatePackList(PackListSelector::SelectAppeared);
    EXPECT_EQ(selector.getPackName(selector.getCurrentIndex()), QStringLiteral("Brass"));
    selector.clearPackNameListOnCreate();

    // The faces show only where asked.
    selector.synchroPackOfContents(false);
    EXPECT_TRUE(selector.getPackListItem(0)->isCheckButtonStackVisible());
    selector.allSetPackChecked(false);
    EXPECT_FALSE(selector.getPackListItem(1)->isCheckButtonStackVisible());
}

TEST_F(PackListTest, LongNamesAreElidedAndPressesReported)
{
    start();
    const QString longName(60, QLatin1Char('W'));
    newPack(longName);
    newPack("Short");
    selector.updatePackList(PackListSelector::SelectPrevious);
    PackListItem *tile = selector.getPackListItem(rowOf(longName));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->elidedText());
    EXPECT_EQ(tile->toolTip(), longName);
    EXPECT_EQ(tile->text(), longName);
    const PackListItem *shortTile = selector.getPackListItem(rowOf("Short"));
    EXPECT_FALSE(shortTile->elidedText());
    EXPECT_TRUE(shortTile->toolTip().isEmpty());

    QSignalSpy names(&selector, &PackListSelector::packNameTextClicked);
    QSignalSpy images(&selector, &PackListSelector::packIconImageClicked);
    QMouseEvent onText(QEvent::MouseButtonPress, QPointF(40, 150), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tile, &onText);
    QMouseEvent onImage(QEvent::MouseButtonPress, QPointF(40, 40), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tile, &onImage);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(40, 40), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(tile, &right);
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names.at(0).at(0).toInt(), rowOf(longName));
    EXPECT_EQ(images.count(), 1);
}

TEST_F(PackListTest, CheckButtonAndContentsSelectionFollowEachOther)
{
    instrument("INST-1", "ModelName", "Arvena");
    instrument("INST-1", "ID", "INST-1");
    instrument("INST-1", "VoiceWaveRomSize", "20");
    instrument("INST-1", "AudioStyleWaveRomSize", "3");
    start();
    facade->data.target->command<Application::InstallTarget::Command::Open>()("INST-1");
    ASSERT_FALSE(Agent::isMyPacksNow());
    const std::string styles = newPack("Styles");
    item(styles, "One", "sty");
    item(styles, "Two", "sty");
    item(styles, "Three", "sty");
    facade->data.model.pack->command<Application::DataModelPack::Command::Open>()(
        std::make_pair(facade->data.source.pack.get(), styles));

    selector.updatePackList(PackListSelector::SelectPrevious);
    FlowList &contents = *ui.contentsList;
    contents.setSelectionMode(QAbstractItemView::MultiSelection);
    for (int i = 0; i < 3; ++i)
        contents.addItem(QString::number(i));
    contents.setWindowTitle(QStringLiteral("Styles"));
    PackListItem *tile = selector.getPackListItem(0);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->isCheckMarkVisible());

    // Choosing rows by hand moves the face from none to some to all.
    QSignalSpy changedRows(tile, qOverload<int>(&PackListItem::itemSelectionChanged));
    contents.item(1)->setSelected(true);
    EXPECT_TRUE(Agent::isContentSelectedInCurrentPack(1));
    EXPECT_EQ(tile->checkButtonFace(), 1);
    contents.item(0)->setSelected(true);
    contents.item(2)->setSelected(true);
    EXPECT_EQ(tile->checkButtonFace(), 0);
    EXPECT_EQ(changedRows.count(), 3);

    // The all face chooses none; pressing again chooses all.
    QSignalSpy begins(tile, &PackListItem::beginCheckMarkOnOff);
    QSignalSpy ends(tile, &PackListItem::endingCheckMarkOnOff);
    tile->pseudoTouch(Agent::AllSelected);
    EXPECT_EQ(Agent::getContentsSelectedStatusInCurrentPack(), Agent::NotSelected);
    EXPECT_TRUE(contents.selectedItems().isEmpty());
    EXPECT_EQ(tile->checkButtonFace(), 2);
    tile->pseudoTouch(Agent::NotSelected);
    EXPECT_EQ(Agent::getContentsSelectedStatusInCurrentPack(), Agent::AllSelected);
    EXPECT_EQ(contents.selectedItems().size(), 3);
    EXPECT_EQ(tile->checkButtonFace(), 0);
    EXPECT_EQ(begins.count(), 2);
    EXPECT_EQ(ends.count(), 2);
    EXPECT_EQ(changedRows.count(), 3) << "the press marks the rows without echoing them";

    // Another pack's tile, or the contents of another pack, never react.
    contents.setWindowTitle(QStringLiteral("Other"));
    EXPECT_FALSE(tile->isCheckMarkVisible());
}

} // namespace

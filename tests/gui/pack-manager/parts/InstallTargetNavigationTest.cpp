// The install-target rows: which instruments are listed and in what order,
// their texts, the current copy across rebuilds, and the queries.

#include "gui/screens/pack-manager/parts/InstallTargetNavigation.h"

#include "gui/screens/pack-manager/parts/PackManagerForm.h"

#include "application/network/NetworkFacade.h"
#include "gui/support/FacadeFixture.h"

#include "gui/screens/framework/Page.h"

#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

class InstallTargetNavigationTest : public GuiTest::FacadeFixture {
protected:
    void SetUp() override { ui.setupUi(&screen); }

    void instrument(const QString &id, const QString &model, const QString &serial = QStringLiteral("S"),
                    const QString &address = QString()) const
    {
        QSettings settings(QDir(environment.profileLocation).filePath("Instruments.ini"), QSettings::IniFormat);
        settings.setValue(id + "/ID", id);
        settings.setValue(id + "/ModelName", model);
        if (!serial.isEmpty())
            settings.setValue(id + "/SerialNumber", serial);
        if (!address.isEmpty())
            settings.setValue(id + "/IPAddress", address);
        settings.setValue(id + "/VoiceWaveRomSize", 20);
    }

    QStringList rowIDs() const
    {
        QStringList ids;
        for (int i = 0; i < selector->count(); ++i)
            ids << selector->getInstallTargetNavigationItem(i)->info.instrumentID;
        return ids;
    }

    void build()
    {
        network = std::make_unique<Application::NetworkFacade>();
        selector = std::make_unique<InstallTargetListSelector>(ui, &screen, network.get());
    }

    QWidget screen;
    Ui::PackManager ui;
    std::unique_ptr<Application::NetworkFacade> network;
    std::unique_ptr<InstallTargetListSelector> selector;
};

TEST_F(InstallTargetNavigationTest, NoInstrumentsShowMyPacksOnly)
{
    start();
    build();
    selector->setGlobalNavigation(InstallTargetListSelector::SelectNone);
    EXPECT_EQ(selector->count(), 0);
    EXPECT_EQ(ui.packToolBar_Stack->currentWidget(), static_cast<QWidget *>(ui.packToolBar_MyPackPage)) << "My Packs was clicked";
    EXPECT_EQ(selector->getCurrentInstallTargetNavigationItem(), nullptr);
}

TEST_F(InstallTargetNavigationTest, TwentyInstrumentsGiveSixteenRowsByModelThenID)
{
    for (int i = 0; i < 10; ++i) {
        instrument(QStringLiteral("A%1").arg(19 - i, 2, 10, QLatin1Char('0')), "CORVIK5", QString::number(i));
        instrument(QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0')), "Arvena", QString::number(i));
    }
    instrument("Z00", "NoSuchModel");
    start();
    build();
    selector->setGlobalNavigation(InstallTargetListSelector::SelectNone);
    ASSERT_EQ(selector->count(), 16);
    QStringList expected;
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 10; i < 16; ++i)
        expected << QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(rowIDs(), expected);
    EXPECT_FALSE(selector->modelExistsInInstallationTarget(QStringLiteral("NoSuchModel")));
    EXPECT_TRUE(selector->modelExistsInInstallationTarget(QStringLiteral("Arvena")));
    EXPECT_EQ(selector->instrumentIDInInstallationTargetFrom("CORVIK5"), "A10");
    EXPECT_EQ(selector->modelNameByInstrumentID("B03"), "Arvena");
    EXPECT_TRUE(selector->modelNameByInstrumentID("A19").isEmpty()) << "not among the listed";
    // Two of a model read their serial numbers on a second line.
    EXPECT_EQ(selector->getInstallTargetNavigationItem(0)->text(), QStringLiteral("Arvena\n0"));
}

TEST_F(InstallTargetNavigationTest, TextsOfSingleAndUnnumberedInstruments)
{
    instrument("one", "Arvena", "S-1");
    instrument("two", "CORVIK5", QString());
    start();
    build();
    selector->setGlobalNavigation(InstallTargetListSelector::SelectNone);
    ASSERT_EQ(selector->count(), 2);
    EXPECT_EQ(selector->getInstallTargetNavigationItem(0)->text(), QStringLiteral("Arvena"));
    EXPECT_EQ(selector->getInstallTargetNavigationItem(1)->text(), QStringLiteral("CORVIK5\nHWID missing!"));
    EXPECT_EQ(selector->getInstallTargetNavigationItem(0)->info.voiceWaveRomSize, 20u);
    EXPECT_EQ(selector->getInstallTargetNavigationItem(2), nullptr);
}

TEST_F(InstallTargetNavigationTest, CurrentCopyOutlivesRowsButNeverNamesAGoneOne)
{
    instrument("one", "Arvena");
    instrument("two", "CORVIK5", "S", "192.0.2.7");
    start();
    build();
    selector->setGlobalNavigation(InstallTargetListSelector::SelectNone);
    InstallTargetNavigationItem *two = selector->getInstallTargetNavigationItem(1);
    selector->setCurrentInstallTargetNavigationItem(two);
    InstallTargetNavigationItem *current = selector->getCurrentInstallTargetNavigationItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->info.instrumentID, "two");
    EXPECT_EQ(current->sourceRow, two);
    EXPECT_TRUE(selector->wifiAccessibleCurrentInstallTargetNavigationItem());
    EXPECT_FALSE(two->rightIcon()->isHidden()) << "an instrument with an address shows the LAN icon";
    EXPECT_TRUE(selector->getInstallTargetNavigationItem(0)->rightIcon()->isHidden());

    selector->removeAllInstallTargetNavigationItem();
    EXPECT_EQ(selector->count(), 0);
    ASSERT_NE(selector->getCurrentInstallTargetNavigationItem(), nullptr);
    EXPECT_EQ(selector->getCurrentInstallTargetNavigationItem()->sourceRow, nullptr);

    // A rebuild with 1 finds the instrument again and shows its page.
    selector->setGlobalNavigation(InstallTargetListSelector::SelectCurrent);
    EXPECT_EQ(selector->getCurrentInstallTargetNavigationItem()->sourceRow, selector->getInstallTargetNavigationItem(1));
    EXPECT_EQ(ui.packToolBar_Stack->currentWidget(), static_cast<QWidget *>(ui.packToolBar_InstallPage));

    // Gone from the records: no row matches, My Packs is clicked, and the
    // copy names no removed row.
    network->deleteInstrumentInformationBy("two");
    selector->removeAllInstallTargetNavigationItem();
    selector->setGlobalNavigation(InstallTargetListSelector::SelectCurrent);
    EXPECT_EQ(selector->count(), 1);
    EXPECT_EQ(ui.packToolBar_Stack->currentWidget(), static_cast<QWidget *>(ui.packToolBar_MyPackPage));
    EXPECT_EQ(selector->getCurrentInstallTargetNavigationItem()->sourceRow, nullptr);

    selector->clearCurrentInstallTargetNavigationItem();
    EXPECT_EQ(selector->getCurrentInstallTargetNavigationItem(), nullptr);
    EXPECT_FALSE(selector->wifiAccessibleCurrentInstallTargetNavigationItem());
}

TEST_F(InstallTargetNavigationTest, SelectingAnInstrumentClicksItsRow)
{
    instrument("one", "Arvena");
    start();
    build();
    selector->setGlobalNavigation(InstallTargetListSelector::SelectNone);
    ASSERT_EQ(ui.packToolBar_Stack->currentWidget(), static_cast<QWidget *>(ui.packToolBar_MyPackPage));
    selector->selectInstallTarget(QStringLiteral("nobody"));
    EXPECT_EQ(ui.packToolBar_Stack->currentWidget(), static_cast<QWidget *>(ui.packToolBar_MyPackPage));
    selector->selectInstallTarget(QStringLiteral("one"));
    EXPECT_EQ(ui.packToolBar_Stack->currentWidget(), static_cast<QWidget *>(ui.packToolBar_InstallPage));
}

} // namespace

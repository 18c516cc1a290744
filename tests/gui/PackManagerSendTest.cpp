// The end of a sending the instrument refused, on the pack manager with the
// network facade reading the profile's store: the instrument's address is
// forgotten, so Send is disabled for want of it and the row's wireless-LAN
// icon is hidden.
#include "PackManagerSupport.h"

#include "gui/screens/screen-parts/GlobalNavigationItem.h"

#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

using GuiTest::MessageAnswers;

class PackManagerSend : public GuiTest::PackManagerFixture {};

} // namespace

TEST_F(PackManagerSend, ARefusedSendingForgetsTheAddressDisablesSendAndHidesTheIcon)
{
    instrument("ARV-1", "Arvena", 20);
    newPack("Mine");
    PackManager &s = build();
    Ui::PackManager &ui = s.form();
    // The start-up's search is over: the instrument answered from here.
    facade->instruments.query("ARV-1", "IPAddress").setText("127.0.0.1");
    ASSERT_EQ(s.installTargetListSelector().count(), 1);
    InstallTargetNavigationItem *row = s.installTargetListSelector().getInstallTargetNavigationItem(0);
    row->button()->click();
    s.show();
    GuiTest::spin(0);
    ASSERT_EQ(s.getCurrentInstallTarget(), "ARV-1");
    // Reachable: nothing selected is what holds Send back.
    s.onPackSelectionChanged();
    ASSERT_EQ(ui.sendInstallDataButton->toolTip(), "No content has been selected.");
    // The instrument took install mode (the icon shows), then refused.
    s.beginProcess(ProcessType::Nothing, ProcessType::SendInstallData);
    s.slotResponseChangeMode(0);
    GuiTest::spin(0);
    ASSERT_TRUE(row->rightIcon()->isVisible());
    MessageAnswers answers({QMessageBox::Ok});
    s.slotFinishedInstallViaWirelessLAN(0x80020000u);
    GuiTest::spin(0);

    QSettings store(QDir(environment.profileLocation).filePath("Instruments.ini"), QSettings::IniFormat);
    EXPECT_TRUE(store.contains("ARV-1/ID"));
    EXPECT_FALSE(store.contains("ARV-1/IPAddress"));
    EXPECT_FALSE(ui.sendInstallDataButton->isEnabled());
    EXPECT_EQ(ui.sendInstallDataButton->toolTip(), "Unable to establish communication.");
    EXPECT_FALSE(row->rightIcon()->isVisible());
    EXPECT_EQ(int(s.getProcessType()), 53);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], s.errorMessageSendInstallData(0x80020000u));
}

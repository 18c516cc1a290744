// The main window opened on a profile the program filled in console mode,
// as the program's start-up opens it (base style sheet on the application,
// facade on the profile): both packs are drawn as tiles with their names,
// and a click on the second tile shows that pack's own contents.

#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/pack-manager/parts/ContentsList.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/pack-manager/parts/PackList.h"
#include "gui/support/AsMain.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/WindowClicks.h"

#include "console/Wav.h"

#include "application/facade/Facade.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

class FilledProfileWindow : public ::testing::Test {
protected:
    FilledProfileWindow()
    {
        GuiTest::setUpAsMain();
        profile = home.filePath("profile");
        GuiTest::prepareConsoleHome(home, profile);
        qApp->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/BaseStyle/BaseStyle.qss")));
    }
    ~FilledProfileWindow() override
    {
        window.reset();
        facade.reset();
        Screen::progressDisplay().endingProcess();
        qApp->setStyleSheet(QString());
    }

    QString wav(const QString &name, quint32 frames) const
    {
        const QString path = home.filePath(name + ".wav");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ConsoleTest::makeWav(frames));
        return path;
    }

    QTemporaryDir home;
    QString profile;
    std::unique_ptr<Application::Facade> facade;
    std::unique_ptr<MainWindow> window;
};

TEST_F(FilledProfileWindow, ShowsBothPacksAsTilesAndTheClickedPacksContents)
{
    const QString kick = wav("Kick", 3000);
    const QString snare = wav("Snare", 2000);
    GuiTest::runConsoleBatch(home, profile,
                             ("root-new-pack Demo\nroot-new-pack Second\npack-open demo\npack-import-item " + kick +
                              "\npack-open second\npack-import-item " + snare + "\nexit\n")
                                 .toUtf8(),
                             120000);
    facade = GuiTest::startConsoleFacade(home, profile);
    window.reset(UI::Factory::create("Veltra Ombrel"));
    window->show();
    GuiTest::spin(0);

    PackManager &packManager = *window->form().packManager;
    Ui::PackManager &form = packManager.form();
    FlowList &packs = *form.packList;
    ASSERT_EQ(packs.count(), 2);
    const QRect packArea = packs.viewport()->rect();
    std::vector<QLabel *> names;
    for (int row = 0; row < packs.count(); ++row) {
        SCOPED_TRACE(row);
        const QRect place = packs.visualItemRect(packs.item(row));
        EXPECT_FALSE(place.isEmpty());
        EXPECT_TRUE(packArea.contains(place));
        PackListItem *tile = packManager.packListSelector().getPackListItem(row);
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(tile->isVisible());
        auto *name = tile->findChild<QLabel *>("text");
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->isVisible());
        names.push_back(name);
    }
    EXPECT_EQ(names[0]->text(), "Demo");
    EXPECT_EQ(names[1]->text(), "Second");

    // The contents shown are the clicked pack's, each row on screen.
    const auto shownContents = [&] {
        QStringList shown;
        FlowList &contents = *form.contentsList;
        for (int row = 0; row < contents.count(); ++row) {
            const QRect place = contents.visualItemRect(contents.item(row));
            ListItem *item = packManager.contentsListSelector().getContentsListItem(row);
            if (!place.isEmpty() && contents.viewport()->rect().intersects(place) && item && item->isVisible())
                shown << packManager.contentsListSelector().getListItemName(row);
        }
        return shown;
    };
    GuiTest::clickAt(*window, *names[1]);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form.selectedPackName->text() == "Second"; }));
    GuiTest::spin(0);
    EXPECT_EQ(shownContents(), QStringList{"Snare"});
    GuiTest::clickAt(*window, *names[0]);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form.selectedPackName->text() == "Demo"; }));
    GuiTest::spin(0);
    EXPECT_EQ(shownContents(), QStringList{"Kick"});
}

} // namespace

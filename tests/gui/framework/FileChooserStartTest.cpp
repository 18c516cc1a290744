// The window's file choosers as the user meets them, nothing answering in
// their place: each opens on a folder that exists, its name field empty
// (or holding the name a save proposes), whatever folder was remembered
// and whether the documents folder exists or not.

#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/UserAnswers.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/MainWindowFixture.h"
#include "gui/support/Screenshot.h"

#include "application/facade/Facade.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace fileChooserStart {

class FileChooserStart : public GuiTest::MainWindowFixture {};

// What a chooser showed: its folder and its name field.
struct Shown {
    bool seen = false;
    QString folder;
    QString name;
};

// Runs `open`, which shows a file dialog; notes what it shows and closes
// it as the user would (Escape).
Shown whatTheChooserShows(const std::function<void()> &open, const QString &picture)
{
    Shown shown;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        watch.stop();
        shown.seen = true;
        shown.folder = dialog->directory().absolutePath();
        if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            shown.name = field->text();
        GuiTest::saveScreenshot(*dialog, picture);
        dialog->reject();
    });
    watch.start();
    open();
    watch.stop();
    return shown;
}

TEST_F(FileChooserStart, EachChooserOpensOnAFolderThatExistsWithAnEmptyNameField)
{
    GuiTest::runConsoleBatch(home, profile, "root-new-pack Demo\npack-open Demo\npack-create-voice Lead\nexit\n",
                             120000);
    showWindowForKeys();
    PackManager &screen = *window->form().packManager;
    screen.form().packList->setCurrentRow(0);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return screen.form().contentsList->count() == 1; }));
    screen.form().contentsList->item(0)->setSelected(true);
    UserAnswers::setFileAnswer(nullptr);

    // The documents folder the choosers fall back on, gone; a remembered
    // folder, gone too.
    const QString gone = home.filePath("Gone/Deeper");
    ASSERT_TRUE(QDir().mkpath(gone));
    facade->environment.documentsLocation = home.filePath("Documents");
    ASSERT_FALSE(QFileInfo::exists(facade->environment.documentsLocation));
    for (const auto &remembered : {QString(), gone}) {
        SCOPED_TRACE(remembered.isEmpty() ? "nothing remembered" : "a remembered folder removed since");
        if (!remembered.isEmpty()) {
            for (const auto &set : {&PreferencesRegistry::setImportPackPath, &PreferencesRegistry::setImportContentsPath,
                                    &PreferencesRegistry::setImportInstrumentPath,
                                    &PreferencesRegistry::setExportPackPath})
                set(remembered);
            ASSERT_TRUE(QDir(home.filePath("Gone")).removeRecursively());
        }
        const struct {
            const char *title;
            std::function<void()> open;
        } choosers[] = {
            {"Import Pack", [&] { screen.onImportPackTriggered(); }},
            {"Import Content", [&] { screen.onImportContentsTriggered(); }},
            {"Import Instrument Info", [&] { screen.onImportInstrumentInfoTriggered(); }},
            {"Export Pack", [&] { screen.onExportPackTriggered(); }},
            {"Export Selected Content as Pack", [&] { screen.onExportSelectedAsPackTriggered(); }},
        };
        for (const auto &chooser : choosers) {
            SCOPED_TRACE(chooser.title);
            const Shown shown =
                whatTheChooserShows(chooser.open, QStringLiteral("file-chooser-") + QString::fromLatin1(chooser.title));
            ASSERT_TRUE(shown.seen) << "the chooser opened";
            EXPECT_TRUE(QFileInfo(shown.folder).isDir()) << shown.folder.toStdString() << " is a folder that exists";
            EXPECT_TRUE(shown.name.isEmpty()) << "the name field holds \"" << shown.name.toStdString() << "\"";
        }
    }
    EXPECT_FALSE(QFileInfo::exists(facade->environment.documentsLocation)) << "no chooser made a folder";
}

// The folder a chooser opens on, for folders that exist, are gone, or are
// none: the nearest that exists, else the home folder.
TEST(FileChooserFolder, TheNearestFolderThatExists)
{
    QTemporaryDir root;
    const QString deep = QDir(root.path()).filePath("a/b");
    ASSERT_TRUE(QDir().mkpath(deep));
    EXPECT_EQ(UserAnswers::existingFolder(deep), QDir::cleanPath(deep));
    EXPECT_EQ(UserAnswers::existingFolder(QDir(deep).filePath("c/d")), QDir::cleanPath(deep));
    const QString file = QDir(deep).filePath("f.txt");
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    EXPECT_EQ(UserAnswers::existingFolder(file), QDir::cleanPath(deep)) << "a file's folder";
    EXPECT_EQ(UserAnswers::existingFolder(QString()), QDir::homePath());
}

} // namespace fileChooserStart

// The pack property dialog: its four layouts, the empty-name refusal, the
// image chooser through the window's file seam, and the icon chooser run from
// the pack manager (list filled once per model, the content's icon current).

#include "gui/screens/choosers/PackPropertyDialog.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/Screen.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/choosers/IconSelection.h"
#include "gui/support/AsMain.h"
#include "gui/support/FacadeFixture.h"
#include "gui/support/GuiSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

class PackPropertyDialogTest : public GuiTest::FacadeFixture {
protected:
    void SetUp() override
    {
        GuiTest::setUpAsMain();
        start();
    }
    void TearDown() override
    {
        UserAnswers::setFileAnswer(nullptr);
        window.reset();
        Screen::progressDisplay().endingProcess();
    }

    // The window's own pack manager: the only parent with which the dialog
    // runs the icon chooser.
    Screen &packManager()
    {
        if (!window)
            window.reset(UI::Factory::create("test"));
        auto *screen = window->findChild<Screen *>("packManager");
        EXPECT_NE(screen, nullptr);
        return *screen;
    }

    std::unique_ptr<MainWindow> window;
};

struct LayoutCase {
    const char *what;
    PackPropertyDialog::PackPropertyDialogType type;
    QStringList models;
    QString nameLabel;
    bool picture;
    QString openText;
    bool modelBoxShown;
};

TEST_F(PackPropertyDialogTest, EachTypeHasItsLayout)
{
    const QString corvik = Agent::modelName_CORVIK5(), arvena = Agent::modelName_Arvena();
    const LayoutCase cases[] = {
        {"pack", PackPropertyDialog::Pack, {}, "Pack Name", true, "Select image...", false},
        {"content, two models", PackPropertyDialog::Content, {arvena, corvik}, "Content Name", true,
         "Select icon...", true},
        {"content, one model: no box", PackPropertyDialog::Content, {corvik}, "Content Name", true,
         "Select icon...", false},
        {"content without models", PackPropertyDialog::Content, {}, "Content Name", false, "", false},
        {"wave", PackPropertyDialog::Wave, {}, "Wave Name", false, "", false},
        {"generic", static_cast<PackPropertyDialog::PackPropertyDialogType>(9), {}, "Name", false, "", false},
    };
    for (const LayoutCase &c : cases) {
        PackPropertyDialog dialog(c.type, c.models, nullptr);
        dialog.show();
        EXPECT_EQ(dialog.nameLabel()->text(), c.nameLabel) << c.what;
        EXPECT_EQ(dialog.picture() != nullptr, c.picture) << c.what;
        EXPECT_EQ(dialog.getOpenPushButton() ? dialog.getOpenPushButton()->text() : QString(), c.openText) << c.what;
        EXPECT_EQ(dialog.modelBox() && dialog.modelBox()->isVisible(), c.modelBoxShown) << c.what;
        EXPECT_EQ(dialog.imagePathField() != nullptr, c.type == PackPropertyDialog::Pack) << c.what;
        ASSERT_NE(dialog.getOkPushButton(), nullptr);
        ASSERT_NE(dialog.getCancelPushButton(), nullptr);
        if (dialog.modelBox()) {
            EXPECT_EQ(dialog.modelBox()->count(), c.models.size()) << c.what;
        }
        EXPECT_EQ(dialog.nameField()->maxLength(), int(Agent::getPackNameMaximumLength())) << c.what;
    }
}

TEST_F(PackPropertyDialogTest, AnEmptyNameIsRefusedWithTheTypesLabel)
{
    const std::pair<PackPropertyDialog::PackPropertyDialogType, const char *> cases[] = {
        {PackPropertyDialog::Pack, "Please input Pack Name."},
        {PackPropertyDialog::Content, "Please input Content Name."},
        {PackPropertyDialog::Wave, "Please input Wave Name."},
        {static_cast<PackPropertyDialog::PackPropertyDialogType>(5), "Please input Name."},
    };
    for (const auto &c : cases) {
        GuiTest::MessageAnswers answers({QMessageBox::Ok});
        PackPropertyDialog dialog(c.first, nullptr);
        dialog.setWindowTitle("Pack Property");
        dialog.slotAcceptOk();
        ASSERT_EQ(answers.texts.size(), 1u) << c.second;
        EXPECT_EQ(answers.texts.front(), c.second);
        EXPECT_EQ(answers.buttons.front(), QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(dialog.result(), 0) << "the dialog stays open";
    }
}

TEST_F(PackPropertyDialogTest, OkAcceptsAnyNonEmptyNameAndAContentTakesItAsFileName)
{
    GuiTest::MessageAnswers answers({QMessageBox::Ok});
    PackPropertyDialog content(PackPropertyDialog::Content, nullptr);
    content.setContentFileName("Old");
    content.setName("A");
    QTimer::singleShot(0, &content, [&content] { content.getOkPushButton()->click(); });
    EXPECT_EQ(content.exec(), QDialog::Accepted);
    EXPECT_EQ(content.getContentFileName(), "A");
    EXPECT_TRUE(answers.texts.empty());

    PackPropertyDialog pack(PackPropertyDialog::Pack, nullptr);
    pack.setContentFileName("Kept");
    pack.setName("P");
    QTimer::singleShot(0, &pack, [&pack] { pack.getCancelPushButton()->click(); });
    EXPECT_EQ(pack.exec(), QDialog::Rejected);
    pack.slotAcceptOk();
    EXPECT_EQ(pack.getContentFileName(), "Kept") << "only a content takes the name as file name";
}

TEST_F(PackPropertyDialogTest, WhileItCannotCloseOkAndCancelAreOffAndCloseIsIgnored)
{
    PackPropertyDialog dialog(PackPropertyDialog::Pack, nullptr);
    dialog.show();
    dialog.setCanClose(false);
    EXPECT_FALSE(dialog.getOkPushButton()->isEnabled());
    EXPECT_FALSE(dialog.getCancelPushButton()->isEnabled());
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    dialog.setCanClose(true);
    EXPECT_TRUE(dialog.close());
}

TEST_F(PackPropertyDialogTest, SelectImageShowsThePathAndPictureAndKeepsTheFolder)
{
    const QString folder = dir.filePath("pictures");
    QDir().mkpath(folder);
    const QString picture = QDir(folder).filePath("tile.png");
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    PreferencesRegistry::setImportImagePath(dir.path());

    PackPropertyDialog dialog(PackPropertyDialog::Pack, nullptr);
    std::vector<UserAnswers::FileQuestion> asked;
    UserAnswers::setFileAnswer([&asked](const UserAnswers::FileQuestion &q) {
        asked.push_back(q);
        return QStringList();
    });
    dialog.slotAcceptOpen();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "Select image");
    EXPECT_EQ(asked[0].filter, Agent::getImportImageExtensionFilter());
    EXPECT_EQ(dialog.getImagePath(), QString()) << "cancelled: nothing changes";
    EXPECT_TRUE(dialog.getImage().isNull());
    EXPECT_EQ(PreferencesRegistry::getImportImagePath(), dir.path());

    UserAnswers::setFileAnswer([&picture](const UserAnswers::FileQuestion &) { return QStringList{picture}; });
    dialog.slotAcceptOpen();
    EXPECT_EQ(dialog.getImagePath(), picture);
    EXPECT_FALSE(dialog.getImage().isNull());
    EXPECT_EQ(QDir(PreferencesRegistry::getImportImagePath()), QDir(folder));

    UserAnswers::setFileAnswer([this](const UserAnswers::FileQuestion &) { return QStringList{dir.filePath("none.png")}; });
    dialog.slotAcceptOpen();
    EXPECT_TRUE(dialog.getImage().isNull()) << "a file that does not load clears the picture";
    EXPECT_EQ(dialog.getImagePath(), dir.filePath("none.png")) << "the path is still handed back";
}

TEST_F(PackPropertyDialogTest, SelectIconOpensOnTheContentsIconAndFillsTheListOncePerModel)
{
    Screen &screen = packManager();
    const QString corvik = Agent::modelName_CORVIK5(), arvena = Agent::modelName_Arvena();
    PackPropertyDialog dialog(PackPropertyDialog::Content, {arvena, corvik}, &screen);
    dialog.setCurrentTextModelComboBox(corvik);
    dialog.setContentExtension("VCE");
    const auto &order = Instrument::ModelSpec::getIconOrder(Agent::fromQ(corvik));
    ASSERT_GE(order.size(), 3u);
    dialog.setContentIconID(Agent::toQ(order[1].first));
    screen.beginProcess(ProcessType::Nothing, ProcessType::RenameContent);

    int currentWhenShown = -2;
    ProcessType during = ProcessType::Nothing;
    // Acts once the icon dialog runs its own event loop (filling the list
    // processes events before that).
    auto pick = [&](int row, bool accept) {
        const int outer = QThread::currentThread()->loopLevel();
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&, row, accept, outer] {
            IconSelection *icons = dialog.iconSelection();
            if (!icons || !icons->isVisible() || QThread::currentThread()->loopLevel() <= outer)
                return;
            poll.stop();
            currentWhenShown = icons->getCurrentIndex();
            during = screen.getProcessType();
            icons->setCurrentIndex(row);
            if (accept)
                icons->accept();
            else
                icons->reject();
        });
        poll.start();
        dialog.slotAcceptOpen();
        EXPECT_FALSE(poll.isActive()) << "the icon dialog ran";
    };

    pick(2, true);
    EXPECT_EQ(currentWhenShown, 1) << "the content's icon is current";
    EXPECT_EQ(during, ProcessType::ChooseIconFile);
    EXPECT_EQ(screen.getProcessType(), ProcessType::RenameContent);
    EXPECT_EQ(dialog.getContentIconID(), Agent::toQ(order[2].first));
    IconSelection *first = dialog.iconSelection();
    const IconListItem *firstCell = first->getListItem(0);

    pick(0, false);
    EXPECT_EQ(dialog.iconSelection(), first) << "same model: the dialog is reused";
    EXPECT_EQ(first->getListItem(0), firstCell) << "and its list is not filled again";
    EXPECT_EQ(currentWhenShown, 2);
    EXPECT_EQ(dialog.getContentIconID(), Agent::toQ(order[2].first)) << "rejected: unchanged";

    dialog.setContentIconID("Z000");
    pick(0, false);
    EXPECT_EQ(currentWhenShown, 0) << "an id no row carries leaves row 0 current";
    screen.endingProcess(ProcessType::RenameContent, ProcessType::Nothing);
}

TEST_F(PackPropertyDialogTest, WithoutThePackManagerSelectIconDoesNothing)
{
    PackPropertyDialog dialog(PackPropertyDialog::Content, {Agent::modelName_CORVIK5()}, nullptr);
    dialog.slotAcceptOpen();
    EXPECT_EQ(dialog.iconSelection(), nullptr);
}

TEST_F(PackPropertyDialogTest, TheModelBoxShowsTheIconOfTheContentForTheChosenModel)
{
    const QString corvik = Agent::modelName_CORVIK5();
    const QString path = Agent::getIconImagePathFrom(corvik, "x.S001.VCE");
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(QImage(39, 36, QImage::Format_RGB32).save(path, "BMP"));
    PackPropertyDialog dialog(PackPropertyDialog::Content, {corvik}, nullptr);
    dialog.setImageScaleMode(PackPropertyDialog::OwnSize);
    dialog.setContentFileName("x");
    dialog.setContentExtension("VCE");
    dialog.setContentIconID("T162");
    dialog.changeIconImage();
    EXPECT_TRUE(dialog.getImage().isNull()) << "no picture for that id";
    dialog.setContentIconID("S001");
    dialog.changeIconImage();
    EXPECT_FALSE(dialog.getImage().isNull());
}

} // namespace

// The pack manager's renaming, property editing and mapping popups, through
// the main window over a profile the program filled in console mode: two
// packs (LSB 0 and 1), three normal voices and one drum voice in the first.

#include "gui/screens/framework/Agent.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/mapping-popups/BankSelectLSBMapping.h"
#include "gui/screens/pack-manager/EditedNames.h"
#include "gui/screens/mapping-popups/MappingEditing.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/mapping-popups/ProgramChangeMapping.h"
#include "gui/screens/choosers/PackPropertyDialog.h"
#include "gui/support/AsMain.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/PopupDrag.h"

#include "application/converter/UVxConverter.h"
#include "application/facade/Facade.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <functional>
#include <memory>

namespace {

using Root = Application::DataModelRoot;
using Pack = Application::DataModelPack;

// Plays a list of steps on the property dialog, one per run of it: each step
// acts when the dialog runs modally and ends that run.
class DialogScript {
public:
    explicit DialogScript(std::deque<std::function<void(PackPropertyDialog &)>> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    int runs = 0;
    QStringList titles;

private:
    void tick()
    {
        PackPropertyDialog *dialog = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *each = qobject_cast<PackPropertyDialog *>(widget); each && each->isVisible())
                dialog = each;
        if (m_waitFinished || !dialog || m_steps.empty())
            return;
        ++runs;
        titles << dialog->windowTitle();
        // The next step waits for this run to end: the dialog may show again
        // at once, without an event between.
        m_waitFinished = true;
        m_finished = QObject::connect(dialog, &QDialog::finished, [this] {
            m_waitFinished = false;
            QObject::disconnect(m_finished);
        });
        auto step = m_steps.front();
        m_steps.pop_front();
        step(*dialog);
    }
    std::deque<std::function<void(PackPropertyDialog &)>> m_steps;
    QTimer m_timer;
    bool m_waitFinished = false;
    QMetaObject::Connection m_finished;
};

void typeAndOk(PackPropertyDialog &dialog, const QString &name)
{
    dialog.setName(name);
    dialog.getOkPushButton()->click();
}

void cancel(PackPropertyDialog &dialog) { dialog.getCancelPushButton()->click(); }

class PackManagerEditingTest : public ::testing::Test {
protected:
    PackManagerEditingTest()
    {
        GuiTest::setUpAsMain();
        profile = home.filePath("profile");
        GuiTest::prepareConsoleHome(home, profile);
        // The converter sits beside the program, where the program looks for it.
        previousConverter = Application::UVxConverter::setProgram(
            QFileInfo(QStringLiteral(OMBREL_EXECUTABLE)).absolutePath() + QStringLiteral("/Vorcast"));
    }
    ~PackManagerEditingTest() override
    {
        Application::UVxConverter::setProgram(previousConverter);
        window.reset();
        facade.reset();
        Screen::progressDisplay().endingProcess();
    }

    // The program fills the profile every case starts from once: two packs,
    // three voices and a kit in the first.
    static void SetUpTestSuite()
    {
        filled = new GuiTest::FilledProfile;
        filled->fill("root-new-pack First\nroot-new-pack Second\npack-open First\n"
                     "pack-create-voice Alpha\npack-create-voice Beta\npack-create-voice Gamma\n"
                     "pack-create-drum Kit\n");
        filledWhole = !HasFatalFailure();
    }
    static void TearDownTestSuite()
    {
        delete filled;
        filled = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
        GuiTest::copyProfile(filled->profile(), profile);
    }

    void instrument(const QString &id, const QString &model) const
    {
        QSettings settings(QDir(profile).filePath("Instruments.ini"), QSettings::IniFormat);
        settings.setValue(id + "/ModelName", model);
        settings.setValue(id + "/ID", id);
    }

    void open()
    {
        facade = GuiTest::startConsoleFacade(home, profile);
        window.reset(UI::Factory::create("Veltra Ombrel"));
        window->show();
        GuiTest::spin(0);
        choosePack(0);
    }

    PackManager &screen() const { return *window->form().packManager; }
    Root &root() const { return *facade->data.model.root; }
    Pack &pack() const { return *facade->data.model.pack; }

    void choosePack(int row)
    {
        screen().packListSelector().setCurrentIndex(row);
        GuiTest::spin(0);
        ASSERT_EQ(screen().packListSelector().getCurrentIndex(), row);
    }

    QStringList packNames() const
    {
        QStringList names;
        for (std::size_t row = 0; row < root().size(); ++row)
            names << root().query(row).name;
        return names;
    }

    int contentRow(const QString &name) const
    {
        for (std::size_t row = 0; row < pack().size(); ++row)
            if (pack().query(row).name == name)
                return static_cast<int>(row);
        return -1;
    }

    Pack::Command::GetItemPCN::ResultType pcn(const QString &name) const
    {
        auto &command = pack().command<Pack::Command::GetItemPCN>();
        command(static_cast<std::uint64_t>(contentRow(name)));
        return command.result();
    }

    // The stored bytes of an item of the open pack.
    std::string bytesOf(const QString &name) const
    {
        const int row = contentRow(name);
        if (row < 0)
            return std::string();
        const auto item = pack().source()->query(pack().query(static_cast<std::size_t>(row)).key);
        const auto in = item ? item->reader() : nullptr;
        return in ? std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()) : std::string();
    }

    void closePopup(Screen &popup)
    {
        popup.close();
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !popup.isOpen(); }));
    }

    QTemporaryDir home;
    QString profile;
    QString previousConverter;
    static inline GuiTest::FilledProfile *filled = nullptr;
    static inline bool filledWhole = false;
    std::unique_ptr<Application::Facade> facade;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(PackManagerEditingTest, RenamingAPackToATakenNameShowsTheMessageAndStoresNothing)
{
    open();
    ASSERT_EQ(packNames(), QStringList({"First", "Second"}));
    GuiTest::MessageAnswers answers({QMessageBox::Ok});
    DialogScript script({[](PackPropertyDialog &d) { typeAndOk(d, "Second"); },
                         [](PackPropertyDialog &d) { typeAndOk(d, "second"); }, &cancel});
    screen().onRenamePackTriggered();
    EXPECT_EQ(script.runs, 3) << "the dialog runs again after the message";
    EXPECT_EQ(script.titles.value(0), "Pack Property");
    ASSERT_EQ(answers.texts.size(), 2u);
    EXPECT_EQ(answers.texts[0], "That name already exists. Please enter another name.");
    EXPECT_EQ(packNames(), QStringList({"First", "Second"})) << "no unique form is stored";
    EXPECT_EQ(screen().getProcessType(), ProcessType::Nothing);
}

TEST_F(PackManagerEditingTest, RenamingAPackToAFreeNameStoresIt)
{
    open();
    GuiTest::MessageAnswers answers({QMessageBox::Ok});
    DialogScript script({[](PackPropertyDialog &d) { typeAndOk(d, "Renamed"); }});
    screen().onRenamePackTriggered();
    EXPECT_TRUE(answers.texts.empty());
    EXPECT_TRUE(packNames().contains("Renamed"));
    EXPECT_FALSE(packNames().contains("First"));
    EXPECT_EQ(screen().packListSelector().getPackName(screen().packListSelector().getCurrentIndex()), "Renamed")
        << "the edited pack stays current";
}

TEST_F(PackManagerEditingTest, OkWithoutAChangeRunsNoCommandAndANewPictureAloneRunsItWithTheSameName)
{
    open();
    QSignalSpy changed(&root(), &Root::itemChanged);
    QSignalSpy reset(&root(), &Root::reset);
    {
        DialogScript script({[](PackPropertyDialog &d) { d.getOkPushButton()->click(); }});
        screen().onChangeImagePackTriggered();
        ASSERT_EQ(script.runs, 1);
    }
    EXPECT_EQ(changed.size() + reset.size(), 0) << "no command ran";

    const QString picture = home.filePath("tile.png");
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(picture));
    bool imageFieldFocused = false;
    DialogScript script({[&](PackPropertyDialog &d) {
        imageFieldFocused = d.focusWidget() == d.imagePathField();
        d.setImagePath(picture);
        d.getOkPushButton()->click();
    }});
    screen().onChangeImagePackTriggered();
    EXPECT_TRUE(imageFieldFocused) << "Change Image focuses the image path";
    EXPECT_GT(changed.size() + reset.size(), 0) << "EditPack ran";
    EXPECT_EQ(packNames(), QStringList({"First", "Second"}));
    EXPECT_FALSE(root().query(0).icon.isNull());
}

TEST_F(PackManagerEditingTest, AContentNameTakenInThePackIsRefusedAndAFreeOneStored)
{
    open();
    ASSERT_GE(contentRow("Beta"), 0);
    screen().contentsListSelector().setCurrentIndex(contentRow("Alpha"));
    GuiTest::MessageAnswers answers({QMessageBox::Ok});
    DialogScript script({[](PackPropertyDialog &d) { typeAndOk(d, "Beta"); },
                         [](PackPropertyDialog &d) { typeAndOk(d, "Delta"); }});
    screen().onRenameContentsTriggered();
    EXPECT_EQ(script.runs, 2);
    EXPECT_EQ(script.titles.value(0), "Content Property");
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "That name already exists. Please enter another name.");
    EXPECT_GE(contentRow("Delta"), 0);
    EXPECT_EQ(contentRow("Alpha"), -1);
    EXPECT_GE(contentRow("Beta"), 0) << "the other item keeps its name";
}

TEST_F(PackManagerEditingTest, TheContentDialogOffersTheInstrumentsModelsAndKeepsTheLastOne)
{
    instrument("INST-2", Agent::modelName_CORVIK5());
    instrument("INST-1", Agent::modelName_Arvena());
    open();
    screen().contentsListSelector().setCurrentIndex(contentRow("Alpha"));
    QStringList offered;
    DialogScript first({[&](PackPropertyDialog &d) {
        for (int i = 0; d.modelBox() && i < d.modelBox()->count(); ++i)
            offered << d.modelBox()->itemText(i);
        d.modelBox()->setCurrentIndex(1);
        d.getOkPushButton()->click();
    }});
    screen().onRenameContentsTriggered();
    QStringList sorted{Agent::modelName_CORVIK5(), Agent::modelName_Arvena()};
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(offered, sorted);
    EXPECT_EQ(PreferencesRegistry::getModelNameSelectIcon(), sorted[1]);

    QString shown;
    DialogScript second({[&](PackPropertyDialog &d) {
        shown = d.getCurrentTextModelComboBox();
        cancel(d);
    }});
    screen().contentsListSelector().setCurrentIndex(contentRow("Beta"));
    screen().onRenameContentsTriggered();
    EXPECT_EQ(shown, sorted[1]);
}

TEST_F(PackManagerEditingTest, SwappingTwoNormalVoicesAndSavingWritesTheNewNumbersOnly)
{
    open();
    const auto alpha = pcn("Alpha"), beta = pcn("Beta"), kit = pcn("Kit");
    ASSERT_TRUE(alpha.found && beta.found && kit.found);
    const std::string kitBytes = bytesOf("Kit");
    ASSERT_FALSE(kitBytes.empty());
    ASSERT_EQ(alpha.msb, 63);
    ASSERT_EQ(kit.msb, 62);
    ASSERT_NE(alpha.pcn, beta.pcn);

    screen().onEditProgramChangeTriggered();
    ProgramChangeMapping &popup = *screen().programChangeMapping();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return popup.isOpen(); }));
    EXPECT_EQ(screen().getProcessType(), ProcessType::ProgramChangePopup);
    EXPECT_EQ(popup.row(alpha.pcn)->text(), "Alpha");
    EXPECT_TRUE(popup.currentTextBankSelectLSB().startsWith("000 First"));
    ASSERT_TRUE(GuiTest::dragRow(popup, alpha.pcn, beta.pcn));
    auto *moved = qobject_cast<ProgramChangeListItem *>(popup.row(beta.pcn));
    EXPECT_TRUE(moved->isModified()) << "the pack manager marks the moved voice";

    GuiTest::MessageAnswers answers({QMessageBox::Save});
    closePopup(popup);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "Program Change has been modified. Save?");
    EXPECT_EQ(pcn("Alpha").pcn, beta.pcn);
    EXPECT_EQ(pcn("Beta").pcn, alpha.pcn);
    EXPECT_EQ(pcn("Kit").pcn, kit.pcn);
    EXPECT_EQ(bytesOf("Kit"), kitBytes) << "the drum bank was not modified: its voice is not rewritten";
    EXPECT_EQ(screen().getProcessType(), ProcessType::Nothing);
}

TEST_F(PackManagerEditingTest, ProgramChangeWithoutANetMoveAsksNothingAndDiscardStoresNothing)
{
    open();
    const auto alpha = pcn("Alpha"), beta = pcn("Beta");
    ProgramChangeMapping &popup = *screen().programChangeMapping();
    {
        GuiTest::MessageAnswers answers({QMessageBox::Save});
        screen().onEditProgramChangeTriggered();
        ASSERT_TRUE(GuiTest::spinUntil([&] { return popup.isOpen(); }));
        closePopup(popup);
        EXPECT_TRUE(answers.texts.empty()) << "opened and closed";
    }
    {
        GuiTest::MessageAnswers answers({QMessageBox::Save});
        screen().onEditProgramChangeTriggered();
        ASSERT_TRUE(GuiTest::spinUntil([&] { return popup.isOpen(); }));
        ASSERT_TRUE(GuiTest::dragRow(popup, alpha.pcn, beta.pcn));
        ASSERT_TRUE(GuiTest::dragRow(popup, beta.pcn, alpha.pcn));
        EXPECT_FALSE(qobject_cast<ProgramChangeListItem *>(popup.row(alpha.pcn))->isModified());
        closePopup(popup);
        EXPECT_TRUE(answers.texts.empty()) << "swapped and swapped back";
    }
    GuiTest::MessageAnswers answers({QMessageBox::Discard});
    screen().onEditProgramChangeTriggered();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return popup.isOpen(); }));
    ASSERT_TRUE(GuiTest::dragRow(popup, alpha.pcn, 100));
    closePopup(popup);
    EXPECT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(pcn("Alpha").pcn, alpha.pcn);
}

// What the popups showed goes with the screen that showed them: under the
// next window, a popup opened and closed with nothing moved asks nothing.
// (It asked to save a change no one made, comparing with the rows the window
// before had shown, and the window's close test, which has no answer for
// the question, waited for ever after any test that had opened a popup.)
TEST_F(PackManagerEditingTest, WhatThePopupsShowedGoesWithTheScreen)
{
    open();
    GuiTest::MessageAnswers answers({QMessageBox::Discard});
    // The first window's popups show the pack's voices and the library's
    // packs; closed with nothing moved, they ask nothing.
    screen().onEditProgramChangeTriggered();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return screen().programChangeMapping()->isOpen(); }));
    closePopup(*screen().programChangeMapping());
    screen().onChangeBankSelectLSBTriggered();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return screen().bankSelectLSBMapping()->isOpen(); }));
    closePopup(*screen().bankSelectLSBMapping());
    EXPECT_TRUE(answers.texts.empty());

    // A window after it: its popups opened by themselves (as the window's
    // own close test opens one) show nothing, and closing them compares
    // with nothing either.
    window.reset();
    window.reset(UI::Factory::create("Veltra Ombrel"));
    window->show();
    GuiTest::spin(0);
    choosePack(0);
    const struct {
        ProcessType process;
        Screen *popup;
    } popups[] = {{ProcessType::ProgramChangePopup, screen().programChangeMapping()},
                  {ProcessType::BankSelectPopup, screen().bankSelectLSBMapping()}};
    for (const auto &p : popups) {
        screen().beginProcess(ProcessType::Nothing, p.process);
        p.popup->open();
        ASSERT_TRUE(GuiTest::spinUntil([&] { return p.popup->isOpen(); }));
        closePopup(*p.popup);
        EXPECT_EQ(screen().getProcessType(), ProcessType::Nothing);
    }
    EXPECT_TRUE(answers.texts.empty()) << (answers.texts.empty() ? std::string() : answers.texts[0].toStdString());
}

TEST_F(PackManagerEditingTest, MovingAPackToLSB5AndSavingRewritesEveryVoiceOfIt)
{
    open();
    screen().onChangeBankSelectLSBTriggered();
    BankSelectLSBMapping &popup = *screen().bankSelectLSBMapping();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return popup.isOpen(); }));
    EXPECT_EQ(screen().getProcessType(), ProcessType::BankSelectPopup);
    EXPECT_EQ(popup.row(0)->text(), "First");
    EXPECT_EQ(popup.row(1)->text(), "Second");
    EXPECT_TRUE(popup.row(0)->isEnabled());
    EXPECT_FALSE(popup.row(1)->isEnabled());
    EXPECT_FALSE(GuiTest::dragRow(popup, 0, 1)) << "an occupied row refuses the pack";
    ASSERT_TRUE(GuiTest::dragRow(popup, 0, 5));

    GuiTest::MessageAnswers answers({QMessageBox::Save});
    closePopup(popup);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "Bank Select LSB has been modified. Save?");
    EXPECT_EQ(root().query(0).lsb, 5);
    EXPECT_EQ(root().query(1).lsb, 1);
    choosePack(1);
    choosePack(0);
    ASSERT_EQ(pack().lsb(), 5);
    for (const char *voice : {"Alpha", "Beta", "Gamma", "Kit"})
        EXPECT_EQ(pcn(voice).lsb, 5) << voice;
    EXPECT_EQ(screen().getProcessType(), ProcessType::Nothing);
}

TEST_F(PackManagerEditingTest, BankSelectDiscardOrNoMoveStoresNothing)
{
    open();
    BankSelectLSBMapping &popup = *screen().bankSelectLSBMapping();
    {
        GuiTest::MessageAnswers answers({QMessageBox::Save});
        screen().onChangeBankSelectLSBTriggered();
        ASSERT_TRUE(GuiTest::spinUntil([&] { return popup.isOpen(); }));
        closePopup(popup);
        EXPECT_TRUE(answers.texts.empty());
    }
    GuiTest::MessageAnswers answers({QMessageBox::Discard});
    screen().onChangeBankSelectLSBTriggered();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return popup.isOpen(); }));
    ASSERT_TRUE(GuiTest::dragRow(popup, 0, 9));
    closePopup(popup);
    EXPECT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(root().query(0).lsb, 0);
}

namespace {

struct NameCase {
    const char *what;
    const char *requested;
    bool kept;
};

} // namespace

TEST_F(PackManagerEditingTest, TheNameCheckAnswersWhatTheEditWouldStore)
{
    open();
    const NameCase packCases[] = {
        {"own name", "First", true},     {"free name", "Third", true},        {"another pack's", "Second", false},
        {"case aside", "SECOND", false}, {"nothing to name a file", "..", false},
    };
    for (const NameCase &c : packCases)
        EXPECT_EQ(EditedNames::packNameStored(root(), 0, c.requested) == c.requested, c.kept) << c.what;
    const std::size_t alpha = static_cast<std::size_t>(contentRow("Alpha"));
    const NameCase contentCases[] = {
        {"own name", "Alpha", true}, {"free name", "Omega", true}, {"another item's", "Gamma", false}};
    for (const NameCase &c : contentCases)
        EXPECT_EQ(EditedNames::contentNameStored(pack(), alpha, c.requested) == c.requested, c.kept) << c.what;
}

TEST(MappingEditing, ComparisonLeavesOutEntriesWithoutARow)
{
    using P = ProgramChangeMapping::List;
    using B = BankSelectLSBMapping::List;
    const P collected{{3, 0, "A"}, {200, 1, "Far"}, {5, 2, "B"}};
    const P shown = MappingEditing::shownEntries(collected);
    EXPECT_EQ(shown, P({{3, 0, "A"}, {5, 2, "B"}}));
    const struct {
        const char *what;
        P popup;
        bool modified;
    } cases[] = {
        {"nothing moved", P{{3, 0, "A"}, {5, 2, "B"}}, false},
        {"read back in row order", P{{5, 2, "B"}, {3, 0, "A"}}, false},
        {"a voice moved", P{{3, 0, "A"}, {9, 2, "B"}}, true},
        {"a voice hidden by a twin", P{{3, 0, "A"}}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MappingEditing::isModified(MappingEditing::prepareCheckSortProgramChangeList(c.popup, shown), shown),
                  c.modified)
            << c.what;

    const B packs{{0, 0, "Zero"}, {1, 255, "NoLSB"}, {2, 2, "Two"}};
    EXPECT_FALSE(MappingEditing::isModified(B{{0, 0, "Zero"}, {2, 2, "Two"}}, MappingEditing::shownEntries(packs)));
    EXPECT_TRUE(MappingEditing::isModified(B{{0, 7, "Zero"}, {2, 2, "Two"}}, MappingEditing::shownEntries(packs)));
}

TEST_F(PackManagerEditingTest, AClickOnAnotherPacksNameOnlySelectsItAndASecondClickOpensTheDialog)
{
    open();
    PackListSelector &packs = screen().packListSelector();
    DialogScript script({&cancel});
    screen().onPackNameTextClicked(1, packs.getPackListItem(1));
    GuiTest::spin(0);
    EXPECT_EQ(script.runs, 0);
    EXPECT_EQ(packs.getCurrentIndex(), 1);
    screen().onPackNameTextClicked(1, packs.getPackListItem(1));
    EXPECT_EQ(script.runs, 1);
    EXPECT_EQ(script.titles.value(0), "Pack Property");
    EXPECT_EQ(packNames(), QStringList({"First", "Second"})) << "cancel writes nothing";
}

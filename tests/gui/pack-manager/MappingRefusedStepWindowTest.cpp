// The two mapping popups of the pack manager saved, in the main window,
// when the system refuses one step of the save (a rename, hard link or
// removal in the library's folder, as a file system without hard links
// refuses the link that keeps what the save may replace): a pack's
// bank-select LSB moved (every voice of the pack rewritten, then the
// library's bank map), and two normal voices' program numbers swapped. A
// run of this test program saves the change with the step preload
// (tests/kill-at/KillAtStepPreload.cpp), every box answered with Return on
// its focus, and writes down the boxes it met and the numbers the library's
// models show afterwards.
//
// Whatever step is refused (those of what the save keeps to put back and
// of its first voice, those of its last voice and of its end), the user
// meets one of two ends: the numbers carry the change and no box but the
// question to save shows, as the library opened again shows too; or the
// box of the failed save, every number as it stood, then and when the
// library is opened again.

#include "gui/support/AsMain.h"
#include "gui/support/ChildRun.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/PopupDrag.h"

#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/UserAnswers.h"
#include "gui/screens/mapping-popups/BankSelectLSBMapping.h"
#include "gui/screens/mapping-popups/ProgramChangeMapping.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/shell/MainWindow.h"

#include "application/converter/UVxConverter.h"
#include "application/facade/Facade.h"
#include "application/pack/DataModelPack.h"
#include "application/root/DataModelRoot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace MappingRefusedStep {

using Root = Application::DataModelRoot;
using Pack = Application::DataModelPack;

const char kCaseVariable[] = "OMBREL_TEST_GUI_MAPPING_REFUSED_CASE";
const char kProfileVariable[] = "OMBREL_TEST_GUI_MAPPING_REFUSED_PROFILE";
const char kOutVariable[] = "OMBREL_TEST_GUI_MAPPING_REFUSED_OUT";

std::string lines(const QStringList &list) { return list.join(QLatin1Char('\n')).toStdString(); }

QString box(const char *title, const char *text)
{
    return QString::fromUtf8(title) + QStringLiteral(" | ") + QString::fromUtf8(text) + QStringLiteral(" | ");
}

// Every box answered with Return on the button that has the focus (the
// question to save has Save as its default), written down as
// "title | text | informative text".
class KeyboardUser {
public:
    KeyboardUser()
    {
        UserAnswers::setMessageAnswer([this](QMessageBox &box) { return answer(box); });
    }
    ~KeyboardUser() { UserAnswers::setMessageAnswer(nullptr); }
    KeyboardUser(const KeyboardUser &) = delete;
    KeyboardUser &operator=(const KeyboardUser &) = delete;

    QStringList met;

private:
    int answer(QMessageBox &box)
    {
        met << box.windowTitle() + QStringLiteral(" | ") + box.text() + QStringLiteral(" | ") + box.informativeText();
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, &box, [&] {
            QWidget *focus = QApplication::focusWidget();
            if (!box.isVisible() || !focus || focus->window() != &box)
                return;
            watch.stop();
            QTest::keyClick(focus, Qt::Key_Return);
        });
        watch.start();
        return box.exec();
    }
};

// Each pack's LSB, and the bank select and program number of every item of
// the first pack.
QStringList numbersShown(Application::Facade &facade)
{
    Root &root = *facade.data.model.root;
    Pack &pack = *facade.data.model.pack;
    QStringList shown;
    for (std::size_t row = 0; row < root.size(); ++row)
        shown << QStringLiteral("pack %1 lsb %2").arg(root.query(row).name).arg(root.query(row).lsb);
    if (root.size() == 0)
        return shown;
    pack.command<Pack::Command::Open>()(root.toSource(0));
    auto &get = pack.command<Pack::Command::GetItemPCN>();
    for (std::size_t row = 0; row < pack.size(); ++row) {
        get(static_cast<std::uint64_t>(row));
        const auto &numbers = get.result();
        shown << pack.query(row).name + (numbers.found ? QStringLiteral(" %1/%2/%3")
                                                             .arg(numbers.msb)
                                                             .arg(numbers.lsb)
                                                             .arg(numbers.pcn)
                                                       : QStringLiteral(" -"));
    }
    return shown;
}

int programOf(Pack &pack, const QString &name)
{
    auto &get = pack.command<Pack::Command::GetItemPCN>();
    for (std::size_t row = 0; row < pack.size(); ++row)
        if (pack.query(row).name == name) {
            get(static_cast<std::uint64_t>(row));
            return get.result().found ? get.result().pcn : -1;
        }
    return -1;
}

void closePopup(Screen &popup)
{
    popup.close();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return !popup.isOpen(); }));
}

// One save: its name, what it does on the screen, the boxes it shows when
// it is made and when it fails.
struct Change {
    const char *name;
    std::function<void(PackManager &, Pack &)> make;
    QStringList made;
    QStringList failed;
};

struct Met {
    bool ran = false;
    QString output;
    QStringList boxes;
    QStringList before;
    QStringList shown;
    QStringList steps;
};

const std::vector<Change> &saves()
{
    static const std::vector<Change> changes = {
        {"lsb",
         [](PackManager &s, Pack &) {
             s.onChangeBankSelectLSBTriggered();
             BankSelectLSBMapping &popup = *s.bankSelectLSBMapping();
             ASSERT_TRUE(GuiTest::spinUntil([&] { return popup.isOpen(); }));
             ASSERT_TRUE(GuiTest::dragRow(popup, 0, 5));
             closePopup(popup);
         },
         {box("Change Bank Select LSB", "Bank Select LSB has been modified. Save?")},
         {box("Change Bank Select LSB", "Bank Select LSB has been modified. Save?"),
          box("Change Bank Select LSB", "The bank select LSB could not be changed.")}},
        {"program",
         [](PackManager &s, Pack &pack) {
             const int alpha = programOf(pack, QStringLiteral("Alpha"));
             const int beta = programOf(pack, QStringLiteral("Beta"));
             ASSERT_GE(alpha, 0);
             ASSERT_GE(beta, 0);
             s.onEditProgramChangeTriggered();
             ProgramChangeMapping &popup = *s.programChangeMapping();
             ASSERT_TRUE(GuiTest::spinUntil([&] { return popup.isOpen(); }));
             ASSERT_TRUE(GuiTest::dragRow(popup, alpha, beta));
             closePopup(popup);
         },
         {box("Edit Program Change", "Program Change has been modified. Save?")},
         {box("Edit Program Change", "Program Change has been modified. Save?"),
          box("Edit Program Change", "The program numbers could not be changed.")}},
    };
    return changes;
}

class MappingWithAStepRefused : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (childRun())
            return;
        filled = new GuiTest::FilledProfile;
        filled->fill("root-new-pack First\nroot-new-pack Second\npack-open First\n"
                     "pack-create-voice Alpha\npack-create-voice Beta\npack-create-voice Gamma\n"
                     "pack-create-drum Kit\nexit\n");
        filledWhole = !HasFatalFailure();
    }
    static void TearDownTestSuite()
    {
        delete filled;
        filled = nullptr;
    }

    static bool childRun() { return qEnvironmentVariableIsSet(kCaseVariable); }

    MappingWithAStepRefused()
    {
        GuiTest::setUpAsMain();
        // The converter sits beside the program, where the program looks for it.
        previousConverter = Application::UVxConverter::setProgram(
            QFileInfo(QStringLiteral(OMBREL_EXECUTABLE)).absolutePath() + QStringLiteral("/Vorcast"));
    }
    ~MappingWithAStepRefused() override
    {
        Application::UVxConverter::setProgram(previousConverter);
        window.reset();
        facade.reset();
        Screen::progressDisplay().endingProcess();
    }

    // In a run that saves a change: the window on the profile it was given,
    // the first pack shown, the change saved, what it met written down.
    void makeTheChange(const Change &change)
    {
        facade = GuiTest::startConsoleFacade(home, qEnvironmentVariable(kProfileVariable));
        const QStringList before = numbersShown(*facade);
        window.reset(UI::Factory::create("Veltra Ombrel"));
        window->show();
        GuiTest::spin(0);
        PackManager &screen = *window->form().packManager;
        screen.packListSelector().setCurrentIndex(0);
        GuiTest::spin(0);
        ASSERT_EQ(screen.packListSelector().getCurrentIndex(), 0);
        QJsonObject met;
        {
            KeyboardUser user;
            change.make(screen, *facade->data.model.pack);
            met[QStringLiteral("boxes")] = QJsonArray::fromStringList(user.met);
        }
        EXPECT_EQ(int(screen.getProcessType()), 53);
        met[QStringLiteral("before")] = QJsonArray::fromStringList(before);
        met[QStringLiteral("shown")] = QJsonArray::fromStringList(numbersShown(*facade));
        QFile out(qEnvironmentVariable(kOutVariable));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(met).toJson());
    }

    void childCase()
    {
        const QString name = qEnvironmentVariable(kCaseVariable);
        for (const Change &c : saves())
            if (name == QLatin1String(c.name))
                return makeTheChange(c);
        FAIL() << name.toStdString();
    }

    // Saves the change on a fresh copy of the filled profile, step
    // `refuseAt` of the library refused (none when 0).
    Met run(const Change &change, int refuseAt)
    {
        Met met;
        QDir(profile()).removeRecursively();
        GuiTest::copyProfile(filled->profile(), profile());
        const QString out = home.filePath(QStringLiteral("met.json"));
        const QString report = home.filePath(QStringLiteral("steps.txt"));
        QFile::remove(out);
        QFile::remove(report);
        QProcessEnvironment environment = TestSupport::programEnvironment(home.path());
        environment.insert(QString::fromLatin1(kCaseVariable), QString::fromLatin1(change.name));
        environment.insert(QString::fromLatin1(kProfileVariable), profile());
        environment.insert(QString::fromLatin1(kOutVariable), out);
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILL_AT_STEP_PRELOAD));
        environment.insert(QStringLiteral("OMBREL_TEST_KILL_FOLDER"), QDir(profile()).filePath(QStringLiteral("Packs")));
        environment.insert(QStringLiteral("OMBREL_TEST_KILL_REPORT"), report);
        if (refuseAt > 0)
            environment.insert(QStringLiteral("OMBREL_TEST_REFUSE_AT"), QString::number(refuseAt));
        // A sanitized program built to load its runtime first takes the
        // preloaded library all the same.
        const QString key = QStringLiteral("ASAN_OPTIONS");
        const QString sanitizer = environment.value(key);
        environment.insert(key, sanitizer + QLatin1String(sanitizer.isEmpty() ? "" : ":") +
                                    QLatin1String("verify_asan_link_order=0"));
        const GuiTest::ChildRun child = GuiTest::runThisTestInAChild(environment);
        met.output = child.output;
        met.ran = child.passed;
        const QJsonObject read = GuiTest::jsonObjectIn(out);
        met.boxes = GuiTest::textsUnder(read, "boxes");
        met.before = GuiTest::textsUnder(read, "before");
        met.shown = GuiTest::textsUnder(read, "shown");
        QFile file(report);
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    met.steps << QString::fromUtf8(line);
        return met;
    }

    QStringList reopened()
    {
        QTemporaryDir again;
        std::unique_ptr<Application::Facade> opened = GuiTest::startConsoleFacade(again, profile());
        return numbersShown(*opened);
    }

    QString profile() const { return home.filePath(QStringLiteral("refused-profile")); }

    // Each step of the save refused in turn: made whole and told so, or
    // told failed with everything as it stood.
    void expectSavedOrFailed(const Change &c)
    {
        SCOPED_TRACE(c.name);
        const Met whole = run(c, 0);
        ASSERT_TRUE(whole.ran) << whole.output.toStdString();
        ASSERT_EQ(lines(whole.boxes), lines(c.made)) << "with nothing refused no box but the question to save";
        ASSERT_NE(lines(whole.shown), lines(whole.before)) << "the save changes no number";
        ASSERT_FALSE(whole.steps.isEmpty()) << "the save makes no step in the library";
        EXPECT_EQ(lines(reopened()), lines(whole.shown)) << "the library opened again shows the saved numbers";
        // The save's first steps (what it keeps to put back, its first
        // voice) and its last ones (its last voice, its bank map, its end):
        // the voices between take the same steps as the first.
        const int count = whole.steps.size();
        std::set<int> refused;
        for (int at = 1; at <= count; ++at)
            if (at <= 12 || at > count - 8)
                refused.insert(at);
        int failures = 0;
        for (const int at : refused) {
            const std::string when =
                "step " + std::to_string(at) + " (" + whole.steps[at - 1].toStdString() + ") refused";
            const Met met = run(c, at);
            ASSERT_TRUE(met.ran) << when << "\n" << met.output.toStdString();
            EXPECT_EQ(lines(met.before), lines(whole.before)) << when;
            if (met.boxes == c.made) {
                EXPECT_EQ(lines(met.shown), lines(whole.shown)) << when << ": told as saved";
                EXPECT_EQ(lines(reopened()), lines(whole.shown)) << when << ": told as saved, opened again";
                continue;
            }
            ++failures;
            EXPECT_EQ(lines(met.boxes), lines(c.failed)) << when;
            EXPECT_EQ(lines(met.shown), lines(met.before)) << when << ": the models show the numbers as they stood";
            EXPECT_EQ(lines(reopened()), lines(whole.before)) << when << ": told as failed, opened again";
        }
        EXPECT_GT(failures, 0) << "a save none of whose steps could fail";
    }


    QTemporaryDir home;
    QString previousConverter;
    std::unique_ptr<Application::Facade> facade;
    std::unique_ptr<MainWindow> window;
    static inline GuiTest::FilledProfile *filled = nullptr;
    static inline bool filledWhole = false;
};

TEST_F(MappingWithAStepRefused, ABankSelectLsbMoveIsSavedWholeOrFailsWithItsBox)
{
    if (childRun())
        return childCase();
    ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
    expectSavedOrFailed(saves()[0]);
}

// A suite of its own, to run beside the LSB's.
class ProgramMappingWithAStepRefused : public MappingWithAStepRefused {};

TEST_F(ProgramMappingWithAStepRefused, AProgramChangeSwapIsSavedWholeOrFailsWithItsBox)
{
    if (childRun())
        return childCase();
    ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
    expectSavedOrFailed(saves()[1]);
}

} // namespace MappingRefusedStep

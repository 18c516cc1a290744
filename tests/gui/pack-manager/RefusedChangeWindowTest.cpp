// The pack manager's changes of the library, as the user meets them in the
// window, when the system refuses one step of a change (a rename, hard
// link or removal in the library's folder, as a file system without hard
// links refuses the link that keeps what the change may replace) and when
// the disk is full: a new pack, a pack deleted, renamed, given a picture
// or imported, an item renamed, deleted, imported, created, copied and
// pasted beside itself, cut and pasted into another pack, or moved in its
// pack; a pack or the selected items exported (on a full disk only). A run
// of this test program makes the change with a library preloaded into it
// (tests/kill-at/KillAtStepPreload.cpp or tests/full-disk/FullDiskPreload.cpp),
// every box and dialog answered from the keyboard (Return or Escape sent
// to the focus), and writes down the boxes it met and the rows the screen
// showed before and after.
//
// Whatever step is refused, the user meets one of two ends: the change was
// made (no box but the change's own question, the rows show it, and the
// library opened again holds it), or the box of the failed change, which
// says what failed, and the disk's reason below it where the disk gave one;
// the rows and the library as they stood. No change that failed is passed
// over in silence, and none is told as a taken name.

#include "PackManagerSupport.h"
#include "gui/support/ChildCase.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/FullDiskMoments.h"
#include "gui/support/KeyboardUser.h"
#include "gui/support/PackManagerChild.h"
#include "gui/support/KeyedBoxes.h"
#include "gui/support/PackManagerRows.h"
#include "kill-at/KillAtEnvironment.h"
#include "console/support/FileBytes.h"
#include "full-disk/FullDiskEnvironment.h"

#include "gui/screens/choosers/PackPropertyDialog.h"
#include "gui/screens/framework/UserAnswers.h"

#include "console/Wav.h"

#include "application/converter/UVxConverter.h"
#include "application/pack/DataModelPack.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace RefusedChangeWindow {

using ConsoleTest::changedFiles;
using ConsoleTest::filesUnder;
using GuiTest::boxWritten;
using GuiTest::chooseContent;
using GuiTest::choosePack;
using GuiTest::lines;
using GuiTest::rowsOf;

const GuiTest::ChildCase kChild("OMBREL_TEST_GUI_REFUSED");
// Set: a box that asks nothing is closed with Escape in place of Return.
const char kEscapeVariable[] = "OMBREL_TEST_GUI_REFUSED_ESCAPE";

// The system's reason, and the disk it met: the library's.
const char kNoSpace[] = "No space left on the device (the library's disk).";

// One change: its name, what it does on the screen (given the folder of the
// files it brings in), the name typed into the property dialog, the boxes
// and dialogs it shows when it is made, those it may show when it fails
// (given the disk's reason, empty when the disk refused nothing; one list
// for each way it may fail), and a row the screen or the library shows once
// it is made (none: it takes one away).
struct Change {
    const char *name;
    std::function<void(PackManager &, const QString &files)> make;
    const char *typed;
    QStringList made;
    std::function<std::vector<QStringList>(const QString &reason)> failed;
    const char *madeRow;
    // The screen shows the same pack before and after the change.
    bool samePackShown = true;
    // A failed change leaves the library's files as they were. Not so for
    // a new pack's import that failed once the pack was listed: its folder
    // stays listed, marked unfinished, until the next opening takes it away
    // (the library opened again is judged all the same).
    bool filesAsTheyStood = true;
};

// What one run of a change met.
struct Met : GuiTest::MetInARun {
    QStringList rowsBefore;
    QStringList rowsAfter;
    // The steps (kill-at preload) or the bytes taken after each write
    // (full-disk preload) the run reported.
    QStringList steps;
    std::vector<qint64> writes;
};

// The library as a program opening it again finds it: each pack with its
// bank-select LSB and the size of its picture, then its items.
QString libraryOpened(const QTemporaryDir &home, const QString &profile)
{
    const std::unique_ptr<Application::Facade> facade = GuiTest::startConsoleFacade(home, profile);
    Application::DataModelRoot &root = *facade->data.model.root;
    Application::DataModelPack &pack = *facade->data.model.pack;
    QStringList shown;
    for (std::size_t row = 0; row < root.size(); ++row) {
        const QImage &icon = root.query(row).icon;
        shown << QStringLiteral("%1 @%2%3:")
                     .arg(root.query(row).name)
                     .arg(root.query(row).lsb)
                     .arg(icon.isNull() ? QString() : QStringLiteral(" icon %1x%2").arg(icon.width()).arg(icon.height()));
        pack.command<Application::DataModelPack::Command::Open>()(root.toSource(row));
        for (std::size_t item = 0; item < pack.size(); ++item)
            shown << QStringLiteral("  ") + pack.query(item).name;
    }
    return shown.join(QLatin1Char('\n'));
}

// The folder an export writes into, beside the profile.
QString exportsFolder(const QString &profile)
{
    return QFileInfo(profile).dir().filePath(QStringLiteral("exports"));
}

class PackManagerRefusingSteps : public GuiTest::PackManagerWithAFilledProfile<PackManagerRefusingSteps> {
protected:
    static void SetUpTestSuite()
    {
        if (childRun())
            return;
        filled = new GuiTest::FilledProfile;
        for (const char *name : {"Kick.wav", "Snare.wav"}) {
            QFile file(filled->home.filePath(QString::fromLatin1(name)));
            file.open(QIODevice::WriteOnly);
            file.write(ConsoleTest::makeWav(6000));
        }
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(filled->home.filePath(QStringLiteral("Picture.png"))));
        const QByteArray kick = filled->home.filePath(QStringLiteral("Kick.wav")).toUtf8();
        // A pack file of a pack the library no longer holds, to import.
        const QByteArray source = filled->home.filePath(QStringLiteral("Source.ppf")).toUtf8();
        filled->fill("root-new-pack SOURCE\npack-open SOURCE\npack-create-voice Lead\npack-close\n"
                     "root-export-pack SOURCE " +
                     source + "\nroot-delete-pack SOURCE\n"
                     "root-new-pack OLD\nroot-new-pack OTHER\npack-open OLD\npack-create-voice First\n"
                     "pack-create-drum Kit\npack-import-item " +
                     kick + "\npack-open OTHER\nexit\n");
        filledWhole = !HasFatalFailure();
    }

    static bool childRun() { return kChild.isThisRun(); }

    // In a run that makes a change: the screen on the profile it was given,
    // the pack OLD shown, the change made, what it met written down.
    void makeTheChange(const std::vector<Change> &changes)
    {
        const Change *change = kChild.changeAmong(changes);
        if (!change)
            return;
        PackManager &s = screenOn(kChild);
        choosePack(s, QStringLiteral("OLD"));
        QJsonObject met;
        const QStringList before = rowsOf(s);
        {
            // Each box written down with its detailed text where it has
            // one. "<files>" in the typed text stands for the folder of the
            // files the change brings in.
            GuiTest::KeyboardUser::Ways ways;
            ways.detailed = GuiTest::KeyboardUser::Detailed::WhereGiven;
            ways.escape = qEnvironmentVariableIsSet(kEscapeVariable);
            ways.typed = QString::fromUtf8(change->typed).replace(QStringLiteral("<files>"), kChild.files());
            GuiTest::KeyboardUser user(ways);
            change->make(s, kChild.files());
            met[QStringLiteral("boxes")] = QJsonArray::fromStringList(user.met);
        }
        EXPECT_EQ(int(s.getProcessType()), 53);
        met[QStringLiteral("before")] = QJsonArray::fromStringList(before);
        met[QStringLiteral("after")] = QJsonArray::fromStringList(rowsOf(s));
        kChild.write(met);
    }

    QString profile() const { return dir.filePath(QStringLiteral("refused-profile")); }
    QString packsFolder() const { return QDir(profile()).filePath(QStringLiteral("Packs")); }

    // Runs the change on a fresh copy of the filled profile: with step
    // `refuseAt` of the library refused (none when 0), or, with `room` of 0
    // or more, the library's folder taking at most that many bytes.
    Met run(const Change &change, int refuseAt, qint64 room = -1, bool escape = false,
            const QString &fullFolder = QString())
    {
        Met met;
        const QString out = dir.filePath(QStringLiteral("met.json"));
        const QString report = dir.filePath(QStringLiteral("report.txt"));
        QProcessEnvironment environment = kChild.freshRun(dir.path(), change.name, filled->profile(), profile(), out,
                                                          {report}, filled->home.path());
        if (escape)
            environment.insert(QString::fromLatin1(kEscapeVariable), QStringLiteral("1"));
        const bool full = room >= 0;
        if (full) {
            TestSupport::preloadFullDisk(environment, QStringLiteral(FULL_DISK_PRELOAD),
                                         fullFolder.isEmpty() ? packsFolder() : fullFolder, report, room);
        } else {
            TestSupport::preloadKillAtStep(environment, QStringLiteral(KILL_AT_STEP_PRELOAD), packsFolder(), report,
                                           0, refuseAt);
        }
        const QJsonObject read = GuiTest::runAndRead(met, environment, out);
        met.rowsBefore = GuiTest::textsUnder(read, "before");
        met.rowsAfter = GuiTest::textsUnder(read, "after");
        if (full)
            met.writes = TestSupport::reportedWrites(report);
        else
            met.steps = TestSupport::reportedSteps(report);
        return met;
    }

    // One run judged: the change made as with nothing refused, or failed
    // with its box and everything as it stood.
    void expectMadeOrFailed(const Change &c, const Met &whole, const QString &wholeLibrary, const Met &met,
                            const QString &reason, const std::map<QString, QByteArray> &filesBefore,
                            const QString &libraryBefore, const std::string &when, int &failures)
    {
        ASSERT_TRUE(met.ran) << when << "\n" << met.output.toStdString();
        // The files as the run left them, before an opening stores its own.
        const std::map<QString, QByteArray> after = filesUnder(packsFolder());
        const QString library = libraryOpened(filled->home, profile());
        if (met.boxes == c.made) {
            EXPECT_EQ(lines(met.rowsAfter), lines(whole.rowsAfter)) << when << ": told as made";
            EXPECT_EQ(library.toStdString(), wholeLibrary.toStdString()) << when << ": told as made";
            return;
        }
        ++failures;
        const std::vector<QStringList> ways = c.failed(reason);
        if (std::find(ways.begin(), ways.end(), met.boxes) == ways.end()) {
            std::string wanted;
            for (const QStringList &way : ways)
                wanted += "\n  or:\n" + lines(way);
            ADD_FAILURE() << when << ": the boxes met were\n" << lines(met.boxes) << "\nnot" << wanted;
        }
        if (c.samePackShown) {
            EXPECT_EQ(lines(met.rowsAfter), lines(met.rowsBefore))
                << when << ": the screen shows the library as it stood";
        }
        EXPECT_EQ(library.toStdString(), libraryBefore.toStdString()) << when << ": told as failed";
        if (c.filesAsTheyStood) {
            EXPECT_TRUE(after == filesBefore) << when << ": " << changedFiles(filesBefore, after).toStdString();
        }
    }

    // With nothing refused the change is made. Each step of it refused in
    // turn, and the disk full from its first byte (and, with `everyWrite`,
    // at the start of each write and halfway), it is made all the same or
    // fails with its box, and leaves the library as it stood.
    void expectMadeOrRefused(const Change &c, bool everyWrite)
    {
        SCOPED_TRACE(c.name);
        QDir(profile()).removeRecursively();
        GuiTest::copyProfile(filled->profile(), profile());
        const std::map<QString, QByteArray> filesBefore = filesUnder(packsFolder());
        const QString libraryBefore = libraryOpened(filled->home, profile());
        const Met whole = run(c, 0);
        ASSERT_TRUE(whole.ran) << whole.output.toStdString();
        ASSERT_EQ(lines(whole.boxes), lines(c.made)) << "with nothing refused no box but the change's own question";
        ASSERT_FALSE(whole.steps.isEmpty()) << "the change makes no step in the library";
        const QString wholeLibrary = libraryOpened(filled->home, profile());
        ASSERT_NE(wholeLibrary.toStdString(), libraryBefore.toStdString()) << "the change was made";
        if (*c.madeRow) {
            EXPECT_TRUE(whole.rowsAfter.contains(QString::fromUtf8(c.madeRow)) ||
                        wholeLibrary.contains(QString::fromUtf8(c.madeRow)))
                << c.madeRow << " is not among " << whole.rowsAfter.join(',').toStdString() << "\n"
                << wholeLibrary.toStdString();
        }

        int failures = 0;
        for (int at = 1; at <= whole.steps.size(); ++at) {
            const std::string when = "step " + std::to_string(at) + " (" + whole.steps[at - 1].toStdString() +
                                     ") refused";
            expectMadeOrFailed(c, whole, wholeLibrary, run(c, at), QString(), filesBefore, libraryBefore, when,
                               failures);
        }
        EXPECT_GT(failures, 0) << "a change none of whose steps could fail";

        const Met measured = run(c, 0, 1LL << 40);
        ASSERT_FALSE(measured.writes.empty()) << "the change writes nothing into the library";
        const std::set<qint64> moments = everyWrite ? GuiTest::everyWriteFull(measured.writes) : std::set<qint64>{0};
        int full = 0;
        for (const qint64 room : moments) {
            const std::string when = GuiTest::fullAfter(room, measured.writes);
            expectMadeOrFailed(c, whole, wholeLibrary, run(c, 0, room), QString::fromLatin1(kNoSpace), filesBefore,
                               libraryBefore, when, full);
        }
        EXPECT_GT(full, 0) << "a disk full from the first byte stops the change";
        // Its box closed with Escape in place of Return ends the same.
        expectMadeOrFailed(c, whole, wholeLibrary, run(c, 0, 0, true), QString::fromLatin1(kNoSpace), filesBefore,
                           libraryBefore, "full from the first byte, the box closed with Escape", full);
    }
};

using Failed = std::function<std::vector<QStringList>(const QString &)>;

// A failure told in one box.
Failed oneBox(const char *title, const char *text)
{
    return [title, text](const QString &reason) { return std::vector<QStringList>{{boxWritten(title, text, reason)}}; };
}

// A failure told in one box after the change's question.
Failed afterQuestion(const QString &question, const char *title, const char *text)
{
    return [=](const QString &reason) { return std::vector<QStringList>{{question, boxWritten(title, text, reason)}}; };
}

// A failure told in one box between two runs of the property dialog.
Failed inDialog(const char *title, const char *text)
{
    const QString dialog = QStringLiteral("dialog: ") + QString::fromUtf8(title);
    return [=](const QString &reason) {
        return std::vector<QStringList>{{dialog, boxWritten(title, text, reason), dialog}};
    };
}

// A paste of which nothing arrived: the disk's reason, or why the item
// did not arrive when the disk refused nothing.
Failed nothingPasted(const QStringList &whys)
{
    return [whys](const QString &reason) {
        const char *title = "Paste";
        const char *text = "The content could not be pasted.";
        if (!reason.isEmpty())
            return std::vector<QStringList>{{boxWritten(title, text, reason)}};
        std::vector<QStringList> ways;
        for (const QString &why : whys)
            ways.push_back({boxWritten(title, text, QStringLiteral("\"First\" ") + why)});
        return ways;
    };
}

const std::vector<Change> &packChanges()
{
    static const std::vector<Change> changes = {
        {"new pack", [](PackManager &s, const QString &) { s.onCreatePackTriggered(); }, "", {},
         oneBox("Create Pack", "The pack could not be made."), "pack Pack 001"},
        {"delete pack", [](PackManager &s, const QString &) { s.onDeletePackTriggered(); }, "",
         {boxWritten("Delete Pack", "Delete \"OLD\" ?")},
         afterQuestion(boxWritten("Delete Pack", "Delete \"OLD\" ?"), "Delete Pack",
                       "The library could not be written."),
         ""},
        {"rename pack", [](PackManager &s, const QString &) { s.onRenamePackTriggered(); }, "Renamed",
         {QStringLiteral("dialog: Pack Property")}, inDialog("Pack Property", "The pack could not be changed."),
         "pack Renamed"},
        {"change image", [](PackManager &s, const QString &) { s.onChangeImagePackTriggered(); },
         "<files>/Picture.png", {QStringLiteral("dialog: Pack Property")},
         inDialog("Pack Property", "The pack could not be changed."), "OLD @0 icon"},
        {"import pack",
         [](PackManager &s, const QString &files) {
             // The converter program beside the program, where the program finds it.
             const QString program = Application::UVxConverter::setProgram(
                 QFileInfo(QStringLiteral(OMBREL_EXECUTABLE)).absoluteDir().filePath(QStringLiteral("Vorcast")));
             UserAnswers::setFileAnswer([files](const UserAnswers::FileQuestion &) {
                 return QStringList(QDir(files).filePath(QStringLiteral("Source.ppf")));
             });
             s.onImportPackTriggered();
             UserAnswers::setFileAnswer(nullptr);
             Application::UVxConverter::setProgram(program);
         },
         "", {}, oneBox("Import Pack", "An error occurred and data could not be imported."), "pack SOURCE", true,
         false},
    };
    return changes;
}

// The pack's own changes: each refused step and a full disk at every write.
TEST_F(PackManagerRefusingSteps, APackChangeIsMadeOrFailsWithItsBox)
{
    if (childRun())
        return makeTheChange(packChanges());
    ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
    for (const Change &c : packChanges())
        expectMadeOrRefused(c, true);
}

const std::vector<Change> &itemChanges()
{
    static const std::vector<Change> changes = {
        {"rename item",
         [](PackManager &s, const QString &) {
             chooseContent(s, QStringLiteral("First"));
             s.onRenameContentsTriggered();
         },
         "Renamed", {QStringLiteral("dialog: Content Property")},
         inDialog("Content Property", "The content could not be changed."), "Renamed"},
        {"delete item",
         [](PackManager &s, const QString &) {
             chooseContent(s, QStringLiteral("First"));
             s.onDeleteContentsTriggered();
         },
         "", {boxWritten("Delete Content", "Delete \"First\" ?")},
         afterQuestion(boxWritten("Delete Content", "Delete \"First\" ?"), "Delete Content",
                       "The content could not be deleted."),
         ""},
        {"create voice", [](PackManager &s, const QString &) { s.onCreateNormalVoiceTriggered(); }, "", {},
         oneBox("Create Content", "Voice data cannot be created."), "Normal Voice 001"},
        {"copy pasted", [](PackManager &s, const QString &) {
             chooseContent(s, QStringLiteral("First"));
             s.onCopyContentsTriggered();
             s.onPasteContentsTriggered();
         },
         "", {}, nothingPasted({QStringLiteral("could not be written.")}), ""},
        {"cut pasted into another pack",
         [](PackManager &s, const QString &) {
             chooseContent(s, QStringLiteral("First"));
             s.onCutContentsTriggered();
             choosePack(s, QStringLiteral("OTHER"));
             s.onPasteContentsTriggered();
         },
         "", {},
         nothingPasted({QStringLiteral("could not be written."),
                        QStringLiteral("could not be moved: its pack and this one could not be kept to put them back "
                                       "should the move stop half-way.")}),
         "", false},
        {"moved in the pack",
         [](PackManager &s, const QString &) {
             // The first item dragged onto the last: it goes after it.
             chooseContent(s, QStringLiteral("First"));
             QListWidget &list = *s.form().contentsList;
             const QRect last = list.visualItemRect(list.item(list.count() - 1));
             QMimeData mime;
             const QDropEvent drop(list.viewport()->mapTo(&s, last.center()), Qt::MoveAction, &mime, Qt::LeftButton,
                                   Qt::NoModifier);
             s.moveContentsInnerPack(&drop);
         },
         "", {}, oneBox("Paste", "The content could not be moved."), ""},
        {"import item",
         [](PackManager &s, const QString &files) {
             UserAnswers::setFileAnswer([files](const UserAnswers::FileQuestion &) {
                 return QStringList(QDir(files).filePath(QStringLiteral("Snare.wav")));
             });
             s.onImportContentsTriggered();
             UserAnswers::setFileAnswer(nullptr);
         },
         "", {},
         [](const QString &reason) {
             return std::vector<QStringList>{
                 {boxWritten("Import Content",
                             "An error occurred and data could not be imported.                     ") +
                  QStringLiteral(" | Snare.wav\n [Error]") +
                  (reason.isEmpty() ? QString() : QStringLiteral(":") + reason) +
                  QStringLiteral("\n  \"Snare.wav\"\n---")}};
         },
         "Snare"},
    };
    return changes;
}

// The items' changes, a suite of their own to run beside the packs'.
class PackManagerRefusingItemSteps : public PackManagerRefusingSteps {};

// The items' changes: each refused step and a full disk from the first byte.
TEST_F(PackManagerRefusingItemSteps, AnItemChangeIsMadeOrFailsWithItsBox)
{
    if (childRun())
        return makeTheChange(itemChanges());
    ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
    for (const Change &c : itemChanges())
        expectMadeOrRefused(c, false);
}

// An export: the pack project file chosen in the exports folder, then `act`.
void exportTo(const std::function<void()> &act)
{
    const QString folder = exportsFolder(kChild.profile());
    UserAnswers::setFileAnswer(
        [folder](const UserAnswers::FileQuestion &) { return QStringList(QDir(folder).filePath("Out.ppf")); });
    act();
    UserAnswers::setFileAnswer(nullptr);
}

const char kCannotSave[] =
    "Cannot save the file. Make sure that the memory is not write-protected and there is enough free space.";

const std::vector<Change> &exports()
{
    static const std::vector<Change> changes = {
        {"export pack", [](PackManager &s, const QString &) { exportTo([&s] { s.onExportPackTriggered(); }); },
         "", {}, oneBox("Export Pack", kCannotSave), ""},
        {"export selected",
         [](PackManager &s, const QString &) {
             chooseContent(s, QStringLiteral("First"));
             exportTo([&s] { s.onExportSelectedAsPackTriggered(); });
         },
         "", {}, oneBox("Export Selected Content as Pack", kCannotSave), ""},
    };
    return changes;
}

class PackManagerExportingOnAFullDisk : public PackManagerRefusingSteps {};

// An export on a disk that fills up at its first byte, after its first
// write, halfway and before its last write: the pack project file is
// written whole, or the box says it could not be saved and no file, whole
// or half, is left where it was to go. The library is not touched either
// way.
TEST_F(PackManagerExportingOnAFullDisk, AnExportIsWrittenWholeOrFailsWithItsBox)
{
    if (childRun())
        return makeTheChange(exports());
    ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
    const QString folder = exportsFolder(profile());
    const QString file = QDir(folder).filePath(QStringLiteral("Out.ppf"));
    for (const Change &c : exports()) {
        SCOPED_TRACE(c.name);
        const auto fresh = [&] {
            QDir(folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder));
        };
        fresh();
        const Met whole = run(c, 0, 1LL << 40, false, folder);
        ASSERT_TRUE(whole.ran) << whole.output.toStdString();
        ASSERT_EQ(lines(whole.boxes), lines(c.made));
        ASSERT_TRUE(QFileInfo(file).size() > 0) << "the export wrote its file";
        ASSERT_FALSE(whole.writes.empty());
        const std::map<QString, QByteArray> library = filesUnder(packsFolder());
        // From the first byte, after the first write, halfway, and before
        // the last write.
        std::set<qint64> moments{0, whole.writes.back() / 2};
        if (whole.writes.size() > 1) {
            moments.insert(whole.writes.front());
            moments.insert(whole.writes[whole.writes.size() - 2]);
        }
        int failures = 0;
        for (const qint64 room : moments) {
            const std::string when = GuiTest::fullAfter(room, whole.writes);
            fresh();
            const Met full = run(c, 0, room, room == 0, folder);
            ASSERT_TRUE(full.ran) << when << "\n" << full.output.toStdString();
            if (full.boxes == c.made) {
                EXPECT_TRUE(QFileInfo(file).size() > 0) << when << ": told as written";
                continue;
            }
            ++failures;
            EXPECT_EQ(lines(full.boxes), lines(c.failed(QString())[0])) << when;
            EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
                << when << ": " << QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                                       .join(' ')
                                       .toStdString();
            EXPECT_TRUE(filesUnder(packsFolder()) == library) << when << ": the library was touched";
        }
        EXPECT_GT(failures, 0) << "a disk full from the first byte stops the export";
    }
}

// A library of 128 packs, none under a default name, holds a pack on
// every bank-select LSB: a new pack cannot be made, and the window says
// that no more packs can be added, not that the disk failed.
class PackManagerWithEveryLsbTaken : public GuiTest::PackManagerFixture {};

TEST_F(PackManagerWithEveryLsbTaken, ANewPackIsToldNoMorePacksCanBeAdded)
{
    for (int i = 1; i <= 128; ++i)
        newPack(QStringLiteral("Mine %1").arg(i));
    ASSERT_EQ(root().size(), 128u);
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        GuiTest::KeyedBoxes boxes(key);
        s.onCreatePackTriggered();
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].title.toStdString(), "Create Pack");
        EXPECT_EQ(boxes.seen[0].text.toStdString(), "No more packs can be added.");
        EXPECT_EQ(boxes.seen[0].focusButton, QMessageBox::Ok);
        EXPECT_EQ(root().size(), 128u);
        EXPECT_EQ(tileNames().size(), 128);
        EXPECT_FALSE(tileNames().contains(QStringLiteral("Pack 001")));
        EXPECT_EQ(int(s.getProcessType()), 53);
    }
}

} // namespace RefusedChangeWindow

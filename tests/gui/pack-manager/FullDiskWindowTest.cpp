// The pack manager's changes of the library on a disk that fills up, as the
// user meets them in the window: a voice or a drum kit created (empty or
// from a preset voice), an item or a pack renamed, an item deleted,
// imported or pasted, a user wave renamed, a wave added to a voice or assigned in
// place of its first. The disk is stood in for by a library preloaded into a run of
// this test program (tests/full-disk/FullDiskPreload.cpp) that gives the
// profile's folder the change writes into a room of so many bytes; the run
// builds the screen on a copy of a profile the program filled, makes the
// change with every box and dialog answered from the keyboard, and writes
// down the boxes it met and the rows the screen showed before and after.
//
// Whatever moment the disk fills at, the user meets one of two ends: the
// change was made (the rows show it, and no box but the change's own
// question), or the box of the failed change with the system's reason
// below its text, the rows as they stood, and the folder holding the same
// files with the same bytes as before.

#include "PackManagerSupport.h"
#include "gui/support/ChildCase.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/FullDiskMoments.h"
#include "gui/support/KeyboardUser.h"
#include "gui/support/PackManagerChild.h"
#include "gui/support/PackManagerRows.h"
#include "gui/support/PresetVoices.h"
#include "console/support/FileBytes.h"
#include "full-disk/FullDiskEnvironment.h"

#include "gui/screens/choosers/PackPropertyDialog.h"
#include "gui/screens/choosers/WaveSelection.h"
#include "gui/screens/voice-editor/WaveLocationHost.h"
#include "gui/screens/voice-editor/WaveLocationPanel.h"
#include "gui/screens/framework/UserAnswers.h"

#include "console/Wav.h"

#include "application/voice-model/DataModelVoice.h"
#include "application/voice/VsfStreams.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace FullDiskWindow {

using ConsoleTest::changedFiles;
using ConsoleTest::filesUnder;
using GuiTest::chooseContent;
using GuiTest::lines;
using GuiTest::rowsOf;

// A run of this program that makes one change names it, the profile, the
// folder of the files it brings in and the file it writes what it met into.
const GuiTest::ChildCase kChild("OMBREL_TEST_GUI_FULL");

// The system's reason, and the disk it met: the library's.
const char kNoSpace[] = "No space left on the device (the library's disk).";

// What one run of a change met.
struct Met : GuiTest::MetInARun {
    QStringList rowsBefore;
    QStringList rowsAfter;
    // The bytes the folder had taken after each write into it, in order.
    std::vector<qint64> writes;
};

// One change: its name, the folder of the profile it writes into, what it
// does on the screen (given the folder of the files it brings in), the name
// typed into the property dialog, the boxes and dialogs it shows before it
// writes, those it shows when it fails, and a row it shows when it was made
// (none: it takes one away), and whether the rows show it (an assigned
// wave shows in no row).
struct Change {
    const char *name;
    const char *folder;
    std::function<void(PackManager &, const QString &files)> make;
    const char *typed;
    QStringList made;
    QStringList failed;
    const char *madeRow;
    bool rowsShowIt = true;
};

// Rows a change shows in a dialog of its own, before and after it, added to
// the screen's.
QStringList dialogRowsBefore;
QStringList dialogRowsAfter;

class PackManagerOnFullDisk : public GuiTest::PackManagerWithAFilledProfile<PackManagerOnFullDisk> {
protected:
    static void SetUpTestSuite()
    {
        if (childRun())
            return;
        filled = new GuiTest::FilledProfile;
        const std::pair<const char *, QByteArray> files[] = {
            {"Kick.wav", ConsoleTest::makeWav(6000)},
            {"Snare.wav", ConsoleTest::makeWav(6000)},
            {"Short.wav", ConsoleTest::makeWav(3000)},
            {"Preset.uvf", GuiTest::corvik5PresetVoice<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>(63)},
            {"Drums.uvf", GuiTest::corvik5PresetVoice<VSF::VOICEDATA_DRUM_KIT_EDITABLE>(62)},
        };
        for (const auto &each : files) {
            QFile file(filled->home.filePath(QString::fromLatin1(each.first)));
            file.open(QIODevice::WriteOnly);
            file.write(each.second);
        }
        // An Arvena, with one user wave.
        QSettings instruments(QDir(filled->profile()).filePath(QStringLiteral("Instruments.ini")),
                              QSettings::IniFormat);
        instruments.setValue(QStringLiteral("ARV-1/ID"), QStringLiteral("ARV-1"));
        instruments.setValue(QStringLiteral("ARV-1/ModelName"), QStringLiteral("Arvena"));
        instruments.setValue(QStringLiteral("ARV-1/SerialNumber"), QStringLiteral("S-ARV-1"));
        instruments.setValue(QStringLiteral("ARV-1/VoiceWaveRomSize"), 40);
        instruments.sync();
        const QByteArray kick = filled->home.filePath(QStringLiteral("Kick.wav")).toUtf8();
        filled->fill("root-new-pack OLD\npack-open OLD\npack-create-voice First\npack-create-drum Kit\n"
                     "pack-import-item " +
                     kick + "\nwave-open ARV-1\nwave-import-wave " + kick + "\nvoice-open First\nvoice-add-bank -e 0 " +
                     kick + "\nvoice-save\nvoice-close\nexit\n");
        filledWhole = !HasFatalFailure();
    }

    static bool childRun() { return kChild.isThisRun(); }

    // In a run that makes a change: the screen on the profile it was given,
    // the filled pack shown, the change made, what it met written down.
    void makeTheChange(const std::vector<Change> &changes)
    {
        const Change *change = kChild.changeAmong(changes);
        if (!change)
            return;
        PackManager &s = screenOn(kChild);
        const int row = tileNames().indexOf(QStringLiteral("OLD"));
        ASSERT_GE(row, 0) << tileNames().join(',').toStdString();
        s.on_packList_currentRowChanged(row);
        QJsonObject met;
        const QStringList before = rowsOf(s);
        {
            // Each box written down with its detailed text, empty or not; a
            // box offering to go to the install target answered Later.
            GuiTest::KeyboardUser::Ways ways;
            ways.detailed = GuiTest::KeyboardUser::Detailed::Always;
            ways.later = true;
            ways.typed = QString::fromUtf8(change->typed);
            GuiTest::KeyboardUser user(ways);
            change->make(s, kChild.files());
            met[QStringLiteral("boxes")] = QJsonArray::fromStringList(user.met);
        }
        EXPECT_EQ(int(s.getProcessType()), 53);
        met[QStringLiteral("before")] = QJsonArray::fromStringList(before + dialogRowsBefore);
        met[QStringLiteral("after")] = QJsonArray::fromStringList(rowsOf(s) + dialogRowsAfter);
        kChild.write(met);
    }

    // Runs the change in a run of this program on a fresh copy of the
    // filled profile, its folder of the change taking at most `room` bytes
    // (any number when negative).
    Met runWithRoom(const Change &change, qint64 room)
    {
        Met met;
        const QString out = dir.filePath(QStringLiteral("met.json"));
        const QString report = dir.filePath(QStringLiteral("writes.txt"));
        QProcessEnvironment environment = kChild.freshRun(dir.path(), change.name, filled->profile(), profile(), out,
                                                          {report}, filled->home.path());
        TestSupport::preloadFullDisk(environment, QStringLiteral(FULL_DISK_PRELOAD),
                                     QDir(profile()).filePath(QString::fromLatin1(change.folder)), report, room);
        const QJsonObject read = GuiTest::runAndRead(met, environment, out);
        met.rowsBefore = GuiTest::textsUnder(read, "before");
        met.rowsAfter = GuiTest::textsUnder(read, "after");
        met.writes = TestSupport::reportedWrites(report);
        return met;
    }

    QString profile() const { return dir.filePath(QStringLiteral("full-profile")); }

    // With room enough the change is made; with the disk full at the start
    // of each write the change makes, and halfway through it, the change is
    // made all the same or fails with its box and the reason, and leaves
    // the folder and the rows as they stood. A disk full from the first
    // byte stops it.
    void expectMadeOrRefused(const Change &c)
    {
        SCOPED_TRACE(c.name);
        const QString folder = QString::fromLatin1(c.folder);
        const std::map<QString, QByteArray> before = filesUnder(QDir(filled->profile()).filePath(folder));
        const Met whole = runWithRoom(c, -1);
        ASSERT_TRUE(whole.ran) << whole.output.toStdString();
        ASSERT_EQ(lines(whole.boxes), lines(c.made))
            << "with room enough no box but the change's own question shows";
        ASSERT_FALSE(whole.writes.empty()) << "the change writes nothing into " << c.folder;
        EXPECT_FALSE(filesUnder(QDir(profile()).filePath(folder)) == before) << c.folder << " did not change";
        if (*c.madeRow) {
            EXPECT_TRUE(whole.rowsAfter.contains(QString::fromUtf8(c.madeRow)))
                << c.madeRow << " is not among " << whole.rowsAfter.join(',').toStdString();
        }
        if (c.rowsShowIt) {
            EXPECT_NE(lines(whole.rowsAfter), lines(whole.rowsBefore));
        }

        int failures = 0;
        for (const qint64 room : GuiTest::everyWriteFull(whole.writes)) {
            const std::string when = GuiTest::fullAfter(room, whole.writes);
            const Met full = runWithRoom(c, room);
            ASSERT_TRUE(full.ran) << when << "\n" << full.output.toStdString();
            if (full.boxes == c.made) {
                // Made all the same: the screen shows it as with room enough.
                EXPECT_EQ(lines(full.rowsAfter), lines(whole.rowsAfter)) << when;
                continue;
            }
            ++failures;
            EXPECT_EQ(lines(full.boxes), lines(c.failed)) << when;
            EXPECT_EQ(lines(full.rowsAfter), lines(full.rowsBefore))
                << when << ": the screen shows the library as it stood";
            const std::map<QString, QByteArray> after = filesUnder(QDir(profile()).filePath(folder));
            EXPECT_TRUE(after == before) << when << ": in " << c.folder << ": "
                                         << changedFiles(before, after).toStdString();
        }
        EXPECT_GT(failures, 0) << "a disk full from the first byte stops the change";
    }
};

// A box as the keyboard user writes it down, its detailed text last.
QString box(const char *title, const char *text, const QString &informative = QString(),
            const QString &detailed = QString())
{
    return GuiTest::boxWritten(QString::fromUtf8(title), QString::fromUtf8(text), informative) +
           QStringLiteral(" | ") + detailed;
}

const QStringList kCannotCreate = {box("Create Content", "Voice data cannot be created.", QString::fromLatin1(kNoSpace))};

TEST_F(PackManagerOnFullDisk, AVoiceOrKitIsCreatedOrFailsWithTheReason)
{
    // The preset voices are files beside the profile.
    const auto preset = [](PackManager &s, ProcessType type, const QString &file) {
        s.createVoiceFromPreset(type, file);
    };
    const std::vector<Change> changes = {
        {"voice", "Packs", [](PackManager &s, const QString &) { s.onCreateNormalVoiceTriggered(); }, "", {},
         kCannotCreate, "Normal Voice 001"},
        {"kit", "Packs", [](PackManager &s, const QString &) { s.onCreateDrumVoiceTriggered(); }, "", {},
         kCannotCreate, "Drum Voice 001"},
        {"custom voice", "Packs",
         [&](PackManager &s, const QString &files) {
             preset(s, ProcessType::CreateCustomNormalVoice, QDir(files).filePath(QStringLiteral("Preset.uvf")));
         },
         "", {}, kCannotCreate, "Preset 001"},
        {"custom kit", "Packs",
         [&](PackManager &s, const QString &files) {
             preset(s, ProcessType::CreateCustomDrumVoice, QDir(files).filePath(QStringLiteral("Drums.uvf")));
         },
         "", {}, kCannotCreate, "Drums 001"},
    };
    if (childRun())
        return makeTheChange(changes);
    ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
    for (const Change &c : changes)
        expectMadeOrRefused(c);
}

// A name or an icon that could not be stored is told apart from a name
// already taken; the property dialog then runs again with the user's
// entries, as after a taken name.
TEST_F(PackManagerOnFullDisk, ARenameDeleteOrImportIsMadeOrFailsWithTheReason)
{
    const QString noSpace = QString::fromLatin1(kNoSpace);
    const std::vector<Change> changes = {
        {"rename item", "Packs",
         [](PackManager &s, const QString &) {
             chooseContent(s, QStringLiteral("First"));
             s.onRenameContentsTriggered();
         },
         "Renamed", {QStringLiteral("dialog: Content Property")},
         {QStringLiteral("dialog: Content Property"),
          box("Content Property", "The content could not be changed.", noSpace),
          QStringLiteral("dialog: Content Property")},
         "Renamed"},
        {"rename pack", "Packs", [](PackManager &s, const QString &) { s.onRenamePackTriggered(); }, "Other",
         {QStringLiteral("dialog: Pack Property")},
         {QStringLiteral("dialog: Pack Property"), box("Pack Property", "The pack could not be changed.", noSpace),
          QStringLiteral("dialog: Pack Property")},
         "pack Other"},
        {"delete item", "Packs",
         [](PackManager &s, const QString &) {
             chooseContent(s, QStringLiteral("First"));
             s.onDeleteContentsTriggered();
         },
         "", {box("Delete Content", "Delete \"First\" ?")},
         {box("Delete Content", "Delete \"First\" ?"),
          box("Delete Content", "The content could not be deleted.", noSpace)},
         ""},
        {"import item", "Packs",
         [](PackManager &s, const QString &files) {
             UserAnswers::setFileAnswer([files](const UserAnswers::FileQuestion &) {
                 return QStringList(QDir(files).filePath(QStringLiteral("Snare.wav")));
             });
             s.onImportContentsTriggered();
             UserAnswers::setFileAnswer(nullptr);
         },
         "", {},
         {box("Import Content", "An error occurred and data could not be imported.                     ", QString(),
              QStringLiteral("Snare.wav\n [Error]:") + noSpace + QStringLiteral("\n  \"Snare.wav\"\n---"))},
         "Snare"},
        {"paste item", "Packs",
         [](PackManager &s, const QString &) {
             chooseContent(s, QStringLiteral("First"));
             s.onCopyContentsTriggered();
             s.onPasteContentsTriggered();
         },
         "", {}, {box("Paste", "The content could not be pasted.", noSpace)}, ""},
    };
    if (childRun())
        return makeTheChange(changes);
    ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
    for (const Change &c : changes)
        expectMadeOrRefused(c);
}

// The user-wave dialog of an install target, opened from its button: its
// one wave renamed through the edit menu's Rename, then the dialog closed.
TEST_F(PackManagerOnFullDisk, AUserWaveRenameIsMadeOrFailsWithTheReason)
{
    const auto renameTheWave = [](PackManager &s, const QString &) {
        InstallTargetNavigationItem *target = s.installTargetListSelector().getInstallTargetNavigationItem(0);
        ASSERT_NE(target, nullptr);
        const auto waveNames = [](WaveSelection &dialog) {
            QStringList names;
            for (int row = 0; row < dialog.form().wavesList->count(); ++row)
                names << QStringLiteral("wave ") + dialog.selector().getListItemName(row);
            return names;
        };
        QTimer step;
        step.setInterval(5);
        bool done = false;
        QObject::connect(&step, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<WaveSelection *>(QApplication::activeModalWidget());
            if (done || !dialog || !dialog->isVisible() || dialog->form().wavesList->count() == 0)
                return;
            done = true;
            step.stop();
            dialogRowsBefore = waveNames(*dialog);
            dialog->form().wavesList->item(0)->setSelected(true);
            dialog->selector().setCurrentIndex(0);
            const QList<QAction *> entries = dialog->form().editButton->menu().actions();
            ASSERT_FALSE(entries.isEmpty());
            ASSERT_TRUE(entries.first()->isEnabled()) << "Rename";
            entries.first()->trigger();
            dialogRowsAfter = waveNames(*dialog);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
        });
        step.start();
        s.onAddUserWaveClicked(target);
        EXPECT_TRUE(done) << "the user-wave dialog showed its wave";
    };
    // The wave is not on the instrument yet: closing the dialog says so.
    const QString pending = box("User Waves", "If you want to create a Voice using User Waves, install the desired "
                                              "Wave data on the instrument beforehand by clicking the \"Save as Pack "
                                              "Install File\" or \"Send to Instrument\" button on the Install Target "
                                              "display.");
    const std::vector<Change> changes = {
        {"rename wave", "Waves", renameTheWave, "Soft", {QStringLiteral("dialog: User Wave Property"), pending},
         {QStringLiteral("dialog: User Wave Property"),
          box("User Wave Property", "The user wave could not be renamed.", QString::fromLatin1(kNoSpace)), pending},
         "wave Soft"},
    };
    if (childRun())
        return makeTheChange(changes);
    ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
    for (const Change &c : changes)
        expectMadeOrRefused(c);
}

// The voice editor's wave panel over the filled pack's voice "First" (one
// bank, "Kick"), opened in the voice model, with the screen as the host.
class VoiceWaves : public Screen, public WaveLocationHost {
public:
    explicit VoiceWaves(PackManager &manager) : m_manager(manager)
    {
        setInitizlized(true);
        Application::DataModelPack &pack = *Application::Facade::instance().data.model.pack;
        Application::DataModelVoice &voice = *Application::Facade::instance().data.model.voice;
        for (std::size_t row = 0; row < pack.size(); ++row)
            if (pack.query(row).name == QLatin1String("First")) {
                const auto source = pack.toSource(row);
                Application::DataModelVoice::Command::Open::ArgumentType argument;
                argument.storage = source.first.first;
                argument.packKey = source.first.second;
                argument.itemKey = source.second.key;
                voice.command<Application::DataModelVoice::Command::Open>()(argument);
            }
        EXPECT_TRUE(voice.isOpen());
        connect(&voice, &Application::DataModelVoice::resetElement, this,
                [this](Application::DataModelVoice::IndexType element) { panel.connectParameters(int(element)); });
        Agent::setContentsType(Agent::NormalVoice);
        panel.setVoiceEditor(this);
        panel.setContentsType(Agent::NormalVoice);
        panel.setParent(this);
        resize(1025, 725);
        show();
        panel.resize(1000, 600);
        panel.connectParameters(0);
    }
    ~VoiceWaves() override
    {
        Application::DataModelVoice &voice = *Application::Facade::instance().data.model.voice;
        if (voice.isOpen())
            voice.command<Application::DataModelVoice::Command::Close>()();
    }

    Screen &hostScreen() override { return *this; }
    PackHost *packHost() const override { return &m_manager; }
    bool usingElementOfPresetOrExpansionVoice(int) const override { return false; }
    int drumVoiceNoteName() const override { return 255; }
    void setMinimumHeightElementPageScrollAreaLayout(int) override {}

    // The first element's banks, each with every value it holds.
    static QStringList banks()
    {
        Application::DataModelVoice &voice = *Application::Facade::instance().data.model.voice;
        QStringList rows;
        for (Application::DataModelVoice::IndexType bank = 0; bank < voice.bankNum(0); ++bank) {
            QStringList values;
            for (int type = Application::VsfParameterId::Bank::First; type <= Application::VsfParameterId::Bank::Last;
                 ++type)
                if (Application::IParameterFacade *value =
                        voice.parameter(0, bank, static_cast<Application::VsfParameterId::Bank::Type>(type)))
                    values << QString::number(value->value());
            rows << QStringLiteral("bank %1: %2").arg(bank).arg(values.join(QLatin1Char(',')));
        }
        return rows;
    }

    WaveLocationPanel panel;

private:
    PackManager &m_manager;
};

// A wave file chosen in the panel's file dialog, then `act` on the panel.
void onTheVoiceWaves(PackManager &s, const QString &file, const std::function<void(WaveLocationPanel &)> &act)
{
    // The editor's idle state, as while the voice editor is open.
    Screen::BeginProcess editing(s, ProcessType::Nothing, ProcessType::VoiceEditorIdle);
    VoiceWaves waves(s);
    UserAnswers::setFileAnswer([file](const UserAnswers::FileQuestion &) { return QStringList(file); });
    dialogRowsBefore = VoiceWaves::banks();
    act(waves.panel);
    dialogRowsAfter = VoiceWaves::banks();
    UserAnswers::setFileAnswer(nullptr);
}

TEST_F(PackManagerOnFullDisk, AWaveAddedOrAssignedInTheVoiceEditorIsMadeOrFailsWithTheReason)
{
    const QString noSpace = QString::fromLatin1(kNoSpace);
    const std::vector<Change> changes = {
        {"add wave", "Packs",
         [](PackManager &s, const QString &files) {
             onTheVoiceWaves(s, QDir(files).filePath(QStringLiteral("Snare.wav")), [](WaveLocationPanel &panel) {
                 // The first wave moved to the upper keys, the lowest free
                 // for a new one.
                 Application::DataModelVoice &voice = *Application::Facade::instance().data.model.voice;
                 voice.parameter(0, 0, static_cast<Application::VsfParameterId::Bank::Type>(1))->setValue(64);
                 panel.updateBlockLocation();
                 dialogRowsBefore = VoiceWaves::banks();
                 panel.on_addButton_clicked();
             });
         },
         "", {}, {box("Import Wave", "An error occurred and wave data could not be imported.", noSpace)}, ""},
        {"assign wave", "Packs",
         [](PackManager &s, const QString &files) {
             onTheVoiceWaves(s, QDir(files).filePath(QStringLiteral("Short.wav")),
                             [](WaveLocationPanel &panel) { panel.onBlockMouseDoubleClicked(0); });
         },
         "", {}, {box("Assign Wave", "An error occurred and wave data could not be changed.", noSpace)}, "", false},
    };
    if (childRun())
        return makeTheChange(changes);
    ASSERT_TRUE(filled && filledWhole) << "the program did not fill the profile";
    for (const Change &c : changes)
        expectMadeOrRefused(c);
}

} // namespace FullDiskWindow

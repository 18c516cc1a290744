// The wave location panel over a voice opened in the facade's voice model,
// as the program wires it (codec, voice types, the voice library's log hook),
// a recording engine as the preview and a host editor that rebuilds the panel
// whenever the model resets an element, as the voice editor does.

#include "gui/screens/voice-editor/WaveLocationPanel.h"

#include "gui/voice-editor/WaveLocationSupport.h"
#include "gui/support/BoxOverProgress.h"
#include "application/RecordingEngine.h"
#include "console/Wav.h"
#include "gui/pack-manager/PackManagerSupport.h"
#include "gui/widgets/WaveBlockLocation.h"

#include "application/voice-model/DataModelVoice.h"
#include "application/waves/DataModelWave.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include <functional>
#include <map>

namespace {

using Application::DataModelVoice;
using GuiTest::AnsweredPanel;
using GuiTest::HostEditor;
using GuiTest::MessageAnswers;
using Testing::RecordingEngine;

enum BankValue { NoteHigh = 0, NoteLow = 1, VelocityHigh = 2, VelocityLow = 3 };

class WaveLocationPanelTest : public GuiTest::PackManagerFixture {
protected:
    WaveLocationPanelTest() : m_install(engineLog())
    {
        engineLog().midi.clear();
        qRegisterMetaType<DataModelVoice::IndexType>("IndexType");
        PreferencesRegistry::setNormalVoiceKeyboardScaling(PreferencesRegistry::Small);
    }
    ~WaveLocationPanelTest() override
    {
        host.reset();
        panel.reset();
        if (facade && voice().isOpen())
            voice().command<DataModelVoice::Command::Close>()();
    }

    DataModelVoice &voice() const { return *facade->data.model.voice; }

    // What the preview engines were asked; it outlives every engine, which
    // may live as long as the facade.
    static RecordingEngine::Log &engineLog()
    {
        static RecordingEngine::Log log;
        return log;
    }

    // A pack with one new normal voice (row 0) and one new drum kit (row 1),
    // the voice of `row` open in the voice model, the panel and its host.
    void openVoice(int row, Agent::ContentsType type,
                   const std::function<std::unique_ptr<AnsweredPanel>()> &makePanel = nullptr)
    {
        instrument("ARV-1", "Arvena", 40);
        newPack("Mine");
        PackManager &manager = build();
        manager.on_packList_currentRowChanged(0);
        manager.onCreateNormalVoiceTriggered();
        manager.onCreateDrumVoiceTriggered();
        const auto source = pack().toSource(std::size_t(row));
        DataModelVoice::Command::Open::ArgumentType argument;
        argument.storage = source.first.first;
        argument.packKey = source.first.second;
        argument.itemKey = source.second.key;
        auto &open = voice().command<DataModelVoice::Command::Open>();
        open(argument);
        ASSERT_TRUE(voice().isOpen());
        Agent::setContentsType(type);
        panel = makePanel ? makePanel() : std::make_unique<AnsweredPanel>();
        host = std::make_unique<HostEditor>(&manager, *panel, voice());
        panel->setVoiceEditor(host.get());
        panel->setContentsType(type);
    }

    Application::IParameterFacade &bank(int element, int index, BankValue value) const
    {
        return *voice().parameter(DataModelVoice::IndexType(element), DataModelVoice::IndexType(index),
                                  static_cast<Application::VsfParameterId::Bank::Type>(value));
    }

    // Sets a bank's zone: notes low..high, velocities low..high.
    void setZone(int element, int index, int noteLow, int noteHigh, int velocityLow, int velocityHigh) const
    {
        bank(element, index, NoteLow).setValue(noteLow);
        bank(element, index, NoteHigh).setValue(noteHigh);
        bank(element, index, VelocityLow).setValue(velocityLow);
        bank(element, index, VelocityHigh).setValue(velocityHigh);
    }

    std::vector<int> zone(int element, int index) const
    {
        return {bank(element, index, NoteLow).value(), bank(element, index, NoteHigh).value(),
                bank(element, index, VelocityLow).value(), bank(element, index, VelocityHigh).value()};
    }

    QString wavFile(const QString &name, std::uint32_t frames = 1000) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ConsoleTest::makeWav(frames));
        return path;
    }

    // Adds banks to an element until it has `count`, through the model.
    void addBanks(int element, int count)
    {
        auto &add = voice().command<DataModelVoice::Command::AddBank>();
        for (int made = int(voice().bankNum(DataModelVoice::IndexType(element))); made < count; ++made) {
            add(DataModelVoice::Command::AddBank::ArgumentType(
                DataModelVoice::Command::AddBank::ArgumentType::From::File(), element,
                wavFile(QStringLiteral("w%1.wav").arg(made), 1000 + 10 * made)));
            ASSERT_TRUE(add.result().first);
        }
    }

    WaveBlockLocation &grid() const { return *panel->waveLocation(); }

    std::vector<std::pair<BlockCell, BlockCell>> blocks() const
    {
        std::vector<std::pair<BlockCell, BlockCell>> out;
        for (const Block *block : grid().blockVector())
            out.emplace_back(block->startCell(), block->lastCell());
        return out;
    }

    std::unique_ptr<AnsweredPanel> panel;
    std::unique_ptr<HostEditor> host;

private:
    RecordingEngine::Install m_install;
};

TEST_F(WaveLocationPanelTest, BanksBecomeBlocksAndAResizedBlockWritesItsZoneBack)
{
    openVoice(0, Agent::NormalVoice);
    addBanks(0, 2);
    setZone(0, 0, 36, 47, 1, 127);
    setZone(0, 1, 60, 72, 20, 90);
    panel->connectParameters(0);

    using Cells = std::pair<BlockCell, BlockCell>;
    ASSERT_EQ(blocks(), (std::vector<Cells>{{{36, 1}, {47, 127}}, {{60, 38}, {72, 108}}}));
    EXPECT_EQ(panel->currentWaveIndex(), 1) << "the last bank's block is selected";

    // The user drags the first block's bottom edge up to row 100.
    grid().block(0)->setLastRow(100);
    emit grid().blockChanged(0);
    EXPECT_EQ(zone(0, 0), (std::vector<int>{36, 47, 28, 127}));
    EXPECT_TRUE(panel->isModified());
    EXPECT_EQ(grid().block(0)->toolTip(), "Note: C1(36) - B1(47)\nVelocity: 28 - 127");

    // Moving a block writes both extents.
    grid().block(1)->setValueCells(BlockCell(80, 2), BlockCell(90, 27));
    emit grid().blockChanged(1);
    EXPECT_EQ(zone(0, 1), (std::vector<int>{80, 90, 101, 126}));

    panel->connectParameters(0);
    EXPECT_FALSE(panel->isModified()) << "reconnecting sets a new baseline";
    EXPECT_EQ(blocks(), (std::vector<Cells>{{{36, 1}, {47, 100}}, {{80, 2}, {90, 27}}}));
}

TEST_F(WaveLocationPanelTest, BlockToolTipsNameTheNotesAndVelocities)
{
    openVoice(0, Agent::NormalVoice);
    addBanks(0, 1);
    const struct {
        int low, high, velocityLow, velocityHigh;
        const char *tip;
    } cases[] = {
        {60, 72, 1, 127, "Note: C3(60) - C4(72)\nVelocity: 1 - 127"},
        {60, 60, 1, 127, "Note: C3(60)\nVelocity: 1 - 127"},
        {0, 127, 64, 100, "Note: C-2(0) - G8(127)\nVelocity: 64 - 100"},
        {61, 63, 5, 5, "Note: C#3(61) - Eb3(63)\nVelocity: 5 - 5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tip);
        setZone(0, 0, c.low, c.high, c.velocityLow, c.velocityHigh);
        panel->connectParameters(0);
        ASSERT_EQ(grid().blockVector().size(), 1);
        EXPECT_EQ(grid().block(0)->toolTip(), c.tip);
    }
}

TEST_F(WaveLocationPanelTest, ADrumKeyShowsOneColumnAndMovingChangesOnlyVelocities)
{
    openVoice(1, Agent::DrumVoice);
    host->drumNote = 91;
    addBanks(91, 1);
    setZone(91, 0, 91, 91, 1, 127);
    panel->connectParameters(91);

    EXPECT_EQ(grid().maximumCol(), 0);
    EXPECT_FALSE(panel->form().horizontalAxis->isVisibleTo(panel.get())) << "no keyboard for drum keys";
    using Cells = std::pair<BlockCell, BlockCell>;
    ASSERT_EQ(blocks(), (std::vector<Cells>{{{0, 1}, {0, 127}}}));
    EXPECT_FALSE(grid().block(0)->isEdgeLeftVisible());
    EXPECT_TRUE(grid().block(0)->isEdgeBottomVisible());
    EXPECT_EQ(grid().block(0)->toolTip(), "Note: G5(91)\nVelocity: 1 - 127");

    grid().block(0)->setValueCells(BlockCell(0, 28), BlockCell(0, 100));
    emit grid().blockChanged(0);
    EXPECT_EQ(zone(91, 0), (std::vector<int>{91, 91, 28, 100})) << "the key's notes stay";
}

TEST_F(WaveLocationPanelTest, KeysSoundOnTheEngineAndAReleaseEndsOnlyARecordedNote)
{
    openVoice(0, Agent::NormalVoice);
    RecordingEngine::Log &log = engineLog();
    Keyboard &keys = *panel->keyboard();

    log.midi.clear();
    emit keys.pressingChanged(Keyboard::NoteName(64), 100);
    EXPECT_EQ(panel->soundingNote(), 64);
    emit keys.pressingChanged(Keyboard::NOTE_NAME_UNKNOWN, 100);
    EXPECT_EQ(panel->soundingNote(), 255);
    EXPECT_EQ(log.midi, (std::vector<std::vector<unsigned char>>{{0x90, 0x40, 100}, {0x80, 0x40, 0x40}}));

    // A release with no note started here (the press began elsewhere) sends
    // nothing: no note off for a note that is not sounding, nor a system reset.
    log.midi.clear();
    emit keys.pressingChanged(Keyboard::NOTE_NAME_UNKNOWN, 100);
    EXPECT_TRUE(log.midi.empty());

    EXPECT_EQ(keys.selectedNote(), Keyboard::NOTE_NAME_UNKNOWN) << "the keyboard's selection is cleared";
}

TEST_F(WaveLocationPanelTest, TheKeyboardToolTipNamesTheHoveredNote)
{
    openVoice(0, Agent::NormalVoice);
    Keyboard &keys = *panel->keyboard();
    const std::pair<int, const char *> cases[] = {{60, "C3"}, {0, "C-2"}, {127, "G8"}, {70, "Bb3"}, {255, ""}};
    for (const auto &c : cases) {
        emit keys.hoveringChanged(Keyboard::NoteName(c.first));
        EXPECT_EQ(keys.toolTip(), c.second) << c.first;
    }
    EXPECT_EQ(WaveLocationPanel::noteNameList().size(), 129);
    EXPECT_EQ(WaveLocationPanel::noteName(128), "");
}

TEST_F(WaveLocationPanelTest, EachScaleLaysThePanelOutAndOnlyAChangedScaleIsStored)
{
    openVoice(0, Agent::NormalVoice);
    const struct {
        QPushButton *button;
        const char *stored;
        int scrollWidth, gridWidth, keyboardWidth, pageHeight;
    } cases[] = {
        {panel->form().scaleMediumButton, "Medium", 490, 735, 730, 1220},
        {panel->form().scaleLargeButton, "Large", 490, 1440, 1435, 1220},
        {panel->form().scaleSmallButton, "Small", 488, 486, 480, 1200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        c.button->click();
        EXPECT_EQ(PreferencesRegistry::getTextPreferencesRegistry("KeyboardScaling", "NormalVoiceKeyboard"), c.stored);
        EXPECT_TRUE(c.button->isChecked());
        EXPECT_EQ(panel->form().scrollArea->maximumWidth(), c.scrollWidth);
        EXPECT_EQ(panel->form().waveLocation->minimumWidth(), c.gridWidth);
        EXPECT_EQ(panel->form().keyboard->maximumWidth(), c.keyboardWidth);
        EXPECT_EQ(host->pageHeights.back(), c.pageHeight);
    }
    int checked = 0;
    for (QPushButton *b : {panel->form().scaleSmallButton, panel->form().scaleMediumButton,
                           panel->form().scaleLargeButton})
        checked += b->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);

    // Choosing the scale in use stores nothing, yet lays out again from the
    // stored scale (changed here behind the panel's back).
    PreferencesRegistry::setNormalVoiceKeyboardScaling(PreferencesRegistry::Large);
    const std::size_t layouts = host->pageHeights.size();
    panel->form().scaleSmallButton->click();
    EXPECT_EQ(PreferencesRegistry::getNormalVoiceKeyboardScaling(), PreferencesRegistry::Large);
    EXPECT_EQ(host->pageHeights.size(), layouts + 1);
    EXPECT_TRUE(panel->form().scaleLargeButton->isChecked());

    // A drum kit hides the scale buttons and uses its narrow column.
    Agent::setContentsType(Agent::DrumVoice);
    panel->setContentsType(Agent::DrumVoice);
    EXPECT_FALSE(panel->form().scaleSmallButton->isVisibleTo(panel.get()));
    EXPECT_EQ(panel->form().scrollArea->maximumWidth(), 55);
    EXPECT_EQ(panel->form().waveLocation->maximumWidth(), 50);
    EXPECT_EQ(host->pageHeights.back(), 1150);
}

TEST_F(WaveLocationPanelTest, OnlyMediumAndLargeScrollToTheSelectedBlockAndAWideOneToItsLeftEdge)
{
    openVoice(0, Agent::NormalVoice);
    addBanks(0, 1);
    panel->show();
    QScrollBar &bar = *panel->form().scrollArea->horizontalScrollBar();
    const struct {
        PreferencesRegistry::KeyboardScalingType scale;
        int low, high;
        bool scrolls;
    } cases[] = {
        {PreferencesRegistry::Small, 110, 115, false},
        {PreferencesRegistry::Large, 110, 115, true},
        {PreferencesRegistry::Large, 40, 127, true},
        {PreferencesRegistry::Medium, 100, 127, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.low);
        PreferencesRegistry::setNormalVoiceKeyboardScaling(c.scale);
        panel->setContentsType(Agent::NormalVoice);
        QApplication::processEvents();
        bar.setValue(0);
        setZone(0, 0, c.low, c.high, 1, 127);
        panel->connectParameters(0);
        QApplication::processEvents();
        if (!c.scrolls) {
            EXPECT_EQ(bar.value(), 0);
            continue;
        }
        ASSERT_TRUE(bar.isVisible());
        const QRect left = grid().grid(c.low, 1);
        const QRect right = grid().grid(c.high, 1);
        EXPECT_GE(left.left(), bar.value());
        EXPECT_LT(left.left(), bar.value() + bar.pageStep());
        const bool wide = right.right() - left.left() + 1 > bar.pageStep();
        if (wide)
            EXPECT_GT(right.right(), bar.value() + bar.pageStep()) << "the right edge stays out of view";
        else
            EXPECT_LE(right.right(), bar.value() + bar.pageStep() + 3);
    }
}

TEST_F(WaveLocationPanelTest, ADraggedEdgeIsFollowedAndTheNextJumpBackIsSkipped)
{
    openVoice(0, Agent::NormalVoice);
    addBanks(0, 1);
    panel->show();
    PreferencesRegistry::setNormalVoiceKeyboardScaling(PreferencesRegistry::Large);
    panel->setContentsType(Agent::NormalVoice);
    setZone(0, 0, 10, 20, 1, 127);
    panel->connectParameters(0);
    QApplication::processEvents();
    QScrollBar &bar = *panel->form().scrollArea->horizontalScrollBar();
    bar.setValue(0);

    // The user drags the right edge far to the right: the view follows the
    // edge and the scroll back to the selected block that would follow the
    // move is skipped once.
    Block &block = *grid().block(0);
    const Block preview(BlockCell(10, 1), BlockCell(100, 127), nullptr);
    block.setHoverBlock(&preview);
    panel->onHoverChanged(block);
    const QRect edge = grid().grid(100, 1);
    EXPECT_GT(bar.value(), 0);
    EXPECT_LE(edge.right(), bar.value() + bar.pageStep());
    EXPECT_TRUE(panel->skipViewCurrentItem());
    const int followed = bar.value();
    panel->viewCurrentItem();
    EXPECT_EQ(bar.value(), followed);
    EXPECT_FALSE(panel->skipViewCurrentItem());

    // Without a move in progress nothing scrolls.
    block.setHoverBlock(nullptr);
    bar.setValue(0);
    panel->onHoverChanged(block);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_FALSE(panel->skipViewCurrentItem());
}

TEST_F(WaveLocationPanelTest, AddingAWaveFileAddsABankWithItsBlock)
{
    openVoice(0, Agent::NormalVoice);
    panel->connectParameters(0);
    const int before = int(voice().bankNum(0));
    QSignalSpy banks(panel.get(), &WaveLocationPanel::changeBankNum);
    const QString wav = wavFile("Kick.wav");
    answerFiles({wav});

    panel->form().addButton->click();
    ASSERT_EQ(fileQuestions.size(), 1u);
    EXPECT_EQ(fileQuestions[0].caption, "Import Wave");
    EXPECT_EQ(fileQuestions[0].filter, "Wave (*.wav *.aif *.aiff)");
    EXPECT_EQ(int(voice().bankNum(0)), before + 1);
    EXPECT_EQ(grid().blockVector().size(), before + 1) << "one block per bank";
    EXPECT_EQ(banks.count(), 1);
    EXPECT_EQ(PreferencesRegistry::getImportWavePath(), QFileInfo(wav).absolutePath());
    EXPECT_EQ(int(host->getProcessType()), 23) << "the add runs marked and ends idle";

    // The new bank's zone is its block's.
    const Block &added = *grid().block(before);
    EXPECT_EQ(zone(0, before), (std::vector<int>{added.startCol(), added.lastCol(), 128 - added.lastRow(),
                                                 128 - added.startRow()}));
    // Room for the next blocks.
    for (int index = 0; index <= before; ++index)
        setZone(0, index, 12 * index, 12 * index + 11, 1, 127);
    panel->connectParameters(0);

    // A cancelled file dialog changes nothing; a file that is no wave fails
    // with the message box.
    answerFiles({});
    panel->form().addButton->click();
    EXPECT_EQ(int(voice().bankNum(0)), before + 1);
    MessageAnswers answers({QMessageBox::Ok});
    answerFiles({dir.filePath("missing.wav")});
    panel->form().addButton->click();
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "An error occurred and wave data could not be imported.");
    EXPECT_EQ(int(voice().bankNum(0)), before + 1);
    EXPECT_EQ(banks.count(), 1);
}

TEST_F(WaveLocationPanelTest, AFullGridRefusesAnAddBeforeAnyDialog)
{
    openVoice(0, Agent::NormalVoice);
    addBanks(0, 1);
    setZone(0, 0, 0, 127, 1, 127);
    panel->connectParameters(0);
    MessageAnswers answers({QMessageBox::Ok});
    answerFiles({wavFile("Kick.wav")});
    panel->form().addButton->click();
    EXPECT_TRUE(fileQuestions.empty());
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "No more waves can be added.");
    EXPECT_EQ(voice().bankNum(0), 1u);
}

TEST_F(WaveLocationPanelTest, WithoutAHostAddDeleteAndDoubleClickDoNothing)
{
    openVoice(0, Agent::NormalVoice);
    addBanks(0, 1);
    panel->setVoiceEditor(nullptr);
    panel->connectParameters(0);
    answerFiles({wavFile("Kick.wav")});
    MessageAnswers answers({QMessageBox::Ok});
    grid().block(0)->setSelected(true);
    panel->form().addButton->click();
    panel->form().deleteButton->click();
    emit grid().mouseDoubleClicked(0);
    EXPECT_TRUE(fileQuestions.empty());
    EXPECT_TRUE(answers.texts.empty());
    EXPECT_EQ(voice().bankNum(0), 1u);
}

TEST_F(WaveLocationPanelTest, DeletingTwoSelectedBlocksFindsTheSecondAgainByItsCells)
{
    openVoice(0, Agent::NormalVoice);
    addBanks(0, 3);
    setZone(0, 0, 0, 9, 1, 127);
    setZone(0, 1, 20, 29, 1, 127);
    setZone(0, 2, 40, 49, 1, 127);
    panel->connectParameters(0);
    QSignalSpy banks(panel.get(), &WaveLocationPanel::changeBankNum);

    // Cancel keeps everything.
    {
        MessageAnswers cancel({QMessageBox::Cancel});
        grid().block(0)->setSelected(true);
        grid().block(2)->setSelected(true);
        panel->form().deleteButton->click();
        ASSERT_EQ(cancel.texts.size(), 1u);
        EXPECT_EQ(cancel.texts[0], "Delete the selected data?");
        EXPECT_EQ(voice().bankNum(0), 3u);
        EXPECT_EQ(banks.count(), 0);
    }
    MessageAnswers confirm({QMessageBox::Ok});
    panel->form().deleteButton->click();
    ASSERT_EQ(voice().bankNum(0), 1u);
    EXPECT_EQ(zone(0, 0), (std::vector<int>{20, 29, 1, 127})) << "the unselected bank stays";
    EXPECT_EQ(banks.count(), 1);
    EXPECT_TRUE(panel->isModified());
    using Cells = std::pair<BlockCell, BlockCell>;
    EXPECT_EQ(blocks(), (std::vector<Cells>{{{20, 1}, {29, 127}}}));
    EXPECT_EQ(int(host->getProcessType()), 23);
}

TEST_F(WaveLocationPanelTest, ADragIsAcceptedOnlyWithOneUrlAndADropAddsABank)
{
    openVoice(0, Agent::NormalVoice);
    panel->connectParameters(0);
    const QString wav = wavFile("Snare.wav");
    const struct {
        QList<QUrl> urls;
        bool accepted;
    } cases[] = {
        {{QUrl::fromLocalFile(wav)}, true},
        {{QUrl::fromLocalFile(dir.filePath("notes.txt"))}, true},
        {{QUrl::fromLocalFile(wav), QUrl::fromLocalFile(wav)}, false},
    };
    for (const auto &c : cases) {
        QMimeData data;
        data.setUrls(c.urls);
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        emit grid().queryDragEnterEvent(&event);
        EXPECT_EQ(event.isAccepted(), c.accepted) << c.urls.size();
    }

    const unsigned long before = voice().bankNum(0);
    emit grid().receivedUrlMimeData({QUrl::fromLocalFile(wav)});
    EXPECT_EQ(voice().bankNum(0), before + 1);
    EXPECT_EQ(std::size_t(grid().blockVector().size()), before + 1);
}

// A dropped file is what its bytes are: a WAV named ".dat" becomes a bank;
// text or nothing named ".wav" or ".aif" is refused before the voice is
// touched, and the box says what the bytes are.
TEST_F(WaveLocationPanelTest, ADroppedFileIsJudgedByItsBytes)
{
    openVoice(0, Agent::NormalVoice);
    panel->connectParameters(0);
    const auto write = [this](const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const struct {
        const char *name;
        QByteArray bytes;
        // The box's reason; empty: the file becomes a bank.
        const char *reason;
    } cases[] = {
        {"Snare.dat", ConsoleTest::makeWav(1200), ""},
        {"Notes.wav", "a few words\n", "A text file, not a WAV file."},
        {"Notes.aif", "a few words\n", "A text file, not a WAV file."},
        {"Empty.wav", QByteArray(), "An empty file, not a WAV file."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned long before = voice().bankNum(0);
        MessageAnswers answers({QMessageBox::Ok});
        QString reason;
        answers.onAsk = [&](QMessageBox &box) { reason = box.informativeText(); };
        emit grid().receivedUrlMimeData({QUrl::fromLocalFile(write(QString::fromLatin1(c.name), c.bytes))});
        if (!*c.reason) {
            EXPECT_EQ(voice().bankNum(0), before + 1);
            EXPECT_TRUE(answers.texts.empty());
            continue;
        }
        EXPECT_EQ(voice().bankNum(0), before);
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0], "An error occurred and wave data could not be imported.");
        EXPECT_EQ(reason.toStdString(), c.reason);
    }
}

TEST_F(WaveLocationPanelTest, ADoubleClickGivesTheBankAnotherWave)
{
    openVoice(0, Agent::NormalVoice);
    addBanks(0, 2);
    setZone(0, 0, 0, 9, 1, 127);
    setZone(0, 1, 20, 29, 1, 127);
    panel->connectParameters(0);
    answerFiles({wavFile("Other.wav", 3000)});
    emit grid().mouseDoubleClicked(0);
    ASSERT_EQ(fileQuestions.size(), 1u);
    EXPECT_EQ(fileQuestions[0].caption, "Changing Wave");
    EXPECT_EQ(panel->currentWaveIndex(), 0) << "the changed bank is selected";
    EXPECT_EQ(voice().bankNum(0), 2u);

    MessageAnswers answers({QMessageBox::Ok});
    answerFiles({dir.filePath("missing.wav")});
    emit grid().mouseDoubleClicked(1);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "An error occurred and wave data could not be changed.");
}

TEST_F(WaveLocationPanelTest, APresetBasedVoiceTakesAUserWaveOfTheTargetOrNothingForAPresetWave)
{
    openVoice(0, Agent::PresetNormalVoice);
    panel->connectParameters(0);
    // One user wave of the target the pack manager edits voices for.
    ASSERT_TRUE(screen->openInstallTarget(QStringLiteral("ARV-1")));
    auto &waves = *facade->data.model.wave;
    waves.command<Application::DataModelWave::Command::Open>()(QStringLiteral("ARV-1"));
    waves.command<Application::DataModelWave::Command::ImportWave>()(wavFile("User.wav"));
    ASSERT_EQ(waves.size(), 1u);
    waves.command<Application::DataModelWave::Command::Close>()();

    const unsigned long before = voice().bankNum(0);
    host->presetWave = true;
    panel->form().addButton->click();
    EXPECT_TRUE(panel->askedFor.isEmpty()) << "an element playing a preset wave takes no wave";
    EXPECT_TRUE(fileQuestions.empty());

    host->presetWave = false;
    panel->chosenRow = -1;
    panel->form().addButton->click();
    EXPECT_EQ(panel->askedFor, QStringList({screen->getInstrumentIDBeforeLoadVoice()}));
    EXPECT_EQ(voice().bankNum(0), before) << "a cancelled choice adds nothing";

    panel->chosenRow = 0;
    panel->form().addButton->click();
    EXPECT_TRUE(fileQuestions.empty()) << "no file dialog for a preset-based voice";
    EXPECT_EQ(voice().bankNum(0), before + 1);
}

TEST_F(WaveLocationPanelTest, TheMaskKeepsEditsAndRebuildsFromChangingTheModifiedFlag)
{
    openVoice(0, Agent::NormalVoice);
    addBanks(0, 1);
    panel->connectParameters(0);
    panel->setMaskModified(true);
    emit grid().blockChanged(0);
    EXPECT_FALSE(panel->isModified());
    panel->setMaskModified(false);
    emit grid().blockChanged(0);
    EXPECT_TRUE(panel->isModified());
    panel->setMaskModified(true);
    panel->connectParameters(0);
    EXPECT_TRUE(panel->isModified()) << "a masked rebuild keeps the flag";
    panel->setMaskModified(false);
    panel->resetModified();
    EXPECT_FALSE(panel->isModified());
}

// A panel whose commands run only once their progress dialog has shown, and
// then fail: the failure's box comes the moment the dialog is up.
class CommandHeldPanel : public AnsweredPanel {
public:
    using AnsweredPanel::AnsweredPanel;
    Screen *screen = nullptr;
    std::vector<ProcessType> held;
    bool shown = true;

protected:
    bool runUnderProgress(ProcessType type, const std::function<bool()> &) override
    {
        held.push_back(type);
        shown = shown && screen && GuiTest::holdUntilShown(screen->getProgressDialog());
        return false;
    }
};

// Each change the panel runs under the progress dialog, from the panel's own
// list of them, held until its dialog has shown and then failing: the
// failure's box comes with no progress dialog on the screen, has the
// keyboard and takes its key, and the change ends with the dialog gone.
TEST_F(WaveLocationPanelTest, AFailureBoxComesWithTheProgressDialogClosed)
{
    CommandHeldPanel *held = nullptr;
    openVoice(0, Agent::NormalVoice, [&] {
        auto made = std::make_unique<CommandHeldPanel>();
        held = made.get();
        return std::unique_ptr<AnsweredPanel>(std::move(made));
    });
    ASSERT_NE(held, nullptr);
    held->screen = host.get();
    addBanks(0, 1);
    setZone(0, 0, 64, 127, 1, 127);
    panel->connectParameters(0);
    const QString wav = wavFile("Kick.wav");
    answerFiles({wav});

    // How the user starts each change.
    const std::map<ProcessType, std::function<void()>> starts = {
        {toProcessType(24), [&] { panel->form().addButton->click(); }},
        {toProcessType(26), [&] { emit grid().mouseDoubleClicked(0); }},
        {toProcessType(25),
         [&] {
             grid().block(0)->setSelected(true);
             panel->form().deleteButton->click();
         }},
    };
    for (const WaveLocationPanel::ProgressedChange &change : WaveLocationPanel::progressedChanges()) {
        SCOPED_TRACE(change.label);
        const auto start = starts.find(change.type);
        ASSERT_NE(start, starts.end()) << "no way to start " << change.label;
        held->held.clear();
        held->shown = true;
        GuiTest::BoxesOverProgress boxes;
        start->second();
        ASSERT_FALSE(held->held.empty()) << "the change ran no command";
        EXPECT_TRUE(held->shown) << "the progress dialog showed while the command ran";
        ASSERT_FALSE(boxes.met.empty());
        const GuiTest::BoxMet &failure = boxes.met.back();
        EXPECT_EQ(failure.title, QString::fromLatin1(change.failureTitle));
        EXPECT_TRUE(failure.text.startsWith(QStringLiteral("An error occurred"))) << failure.text.toStdString();
        EXPECT_TRUE(failure.progressAtBox.isEmpty())
            << "the box came over " << failure.progressAtBox.join(',').toStdString();
        EXPECT_TRUE(failure.keyboard) << "the box never had the keyboard";
        EXPECT_TRUE(failure.progressWhileUp.isEmpty());
        EXPECT_EQ(host->getProgressDialog(), nullptr) << "the change ended with its dialog open";
        EXPECT_TRUE(GuiTest::visibleProgressDialogs().isEmpty());
        EXPECT_EQ(int(host->getProcessType()), 23) << "the change ends idle";
        EXPECT_EQ(voice().bankNum(0), 1u) << "a failed change leaves the banks";
    }
}

} // namespace

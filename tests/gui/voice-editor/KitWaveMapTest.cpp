// A wave added through the wave map's add button, as a user adds one, on
// voices the console made: a kit and a voice, on a fresh profile and on one
// with an instrument; the key the editor opens on and others; undone by
// the voice's own undo where the editor has one. A new kit of the 79 drum
// keys edited and saved in the window: every key shows, and Save stores the
// kit's own keys and the one key given a wave.

#include "application/facade/Facade.h"
#include "application/pack/DataModelPack.h"
#include "application/voice-model/DataModelVoice.h"
#include "application/voice/VsfFacade.h"
#include "console/Wav.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/voice-editor/VoiceEditor.h"
#include "gui/screens/voice-editor/WaveLocationPanel.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/KeyedBoxes.h"
#include "gui/support/MainWindowFixture.h"
#include "gui/widgets/Keyboard.h"
#include "gui/widgets/WaveBlockLocation.h"

#include <QFile>
#include <QDir>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

namespace {

using GuiTest::MessageAnswers;

class KitWaveMap : public GuiTest::MainWindowFixture {
protected:
    void openWindow(bool withInstrument)
    {
        if (withInstrument)
            arvena();
        GuiTest::runConsoleBatch(home, profile,
                                 "root-new-pack Demo\npack-open Demo\npack-create-voice Lead\npack-create-drum Kit\n"
                                 "exit\n",
                                 120000);
        showWindowForKeys();
        wav = home.filePath("Kick.wav");
        QFile file(wav);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ConsoleTest::makeWav(1000));
    }

    PackManager &packManager() const { return *window->form().packManager; }
    VoiceEditor &editor() const { return *window->form().voiceEditor; }
    Application::DataModelVoice &model() const { return *facade->data.model.voice; }

    // The item `name` of "Demo" opened by Edit Voice; the notes the opening
    // shows are answered Ok.
    void edit(const QString &name)
    {
        PackManager &s = packManager();
        s.form().packList->setCurrentRow(0);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return s.form().contentsList->count() == 2; }));
        int item = -1;
        for (int row = 0; row < s.form().contentsList->count(); ++row)
            if (s.contentsListSelector().getListItemName(row) == name)
                item = row;
        ASSERT_GE(item, 0) << name.toStdString();
        MessageAnswers answers({QMessageBox::Ok});
        s.contentsListSelector().setCurrentIndex(item);
        s.onEditVoiceTriggered();
        ASSERT_TRUE(GuiTest::spinUntil([this] { return editor().isOpen() && !editor().isTransiting(); }));
        GuiTest::spin(30);
    }

    // The add button pressed with the file dialog answering the test's WAV;
    // the texts of the boxes it showed.
    std::vector<QString> add()
    {
        MessageAnswers answers({QMessageBox::Ok});
        const QString file = wav;
        UserAnswers::setFileAnswer([file](const UserAnswers::FileQuestion &) { return QStringList{file}; });
        QPushButton *button = editor().form().waveAssign_WaveLocation->form().addButton;
        EXPECT_TRUE(button->isEnabled());
        button->click();
        UserAnswers::setFileAnswer(nullptr);
        GuiTest::spin(30);
        return answers.texts;
    }

    // The key chosen as a user chooses it: pressed and released on the
    // keyboard; a note on keys outside the 79 is answered Ok.
    void choose(int key)
    {
        MessageAnswers notes({QMessageBox::Ok});
        editor().on_drumKey_pressingChanged(Keyboard::NoteName(key), 100);
        editor().on_drumKey_pressingChanged(Keyboard::NOTE_NAME_UNKNOWN, 0);
        ASSERT_EQ(editor().form().drumKey->selectedNote(), key);
    }

    // Every key of the keyboard shown and enabled, drawn holding data
    // exactly on `withData`.
    void expectEveryKey(const std::set<int> &withData) const
    {
        const Keyboard &keyboard = *editor().form().drumKey;
        ASSERT_EQ(keyboard.keyCount(), 128);
        for (int note = 0; note < 128; ++note) {
            const Key *key = keyboard.key(note);
            ASSERT_NE(key, nullptr) << note;
            EXPECT_TRUE(key->isEnabled()) << note;
            EXPECT_EQ(keyboard.emptyNote(note), withData.count(note) == 0) << note;
        }
    }

    // The keys of the elements of the stored kit "Kit".
    std::set<int> storedKeys() const
    {
        std::set<int> keys;
        const Application::DataModelPack &pack = *facade->data.model.pack;
        for (unsigned long row = 0; row < pack.size(); ++row) {
            if (pack.query(row).tag.title != "Kit")
                continue;
            const auto item = facade->data.source.pack->query(pack.query(row).key);
            const auto in = item ? item->reader() : nullptr;
            const auto voice = in ? Application::VsfFacade::Uneditable::open(*in) : nullptr;
            EXPECT_TRUE(voice && voice->HasVoiceCommon()) << "the kit reads";
            if (!voice || !voice->HasVoiceCommon())
                continue;
            for (std::int32_t e = voice->BeginVoiceElementNumber(); e >= 0; e = voice->NextVoiceElementNumber(e))
                keys.insert(voice->GetpVcCmn()->GetpVcElm(e)->GetData().noteLimitLo);
        }
        return keys;
    }

    // Save pressed; it greys out once the kit is stored.
    void save()
    {
        const Ui_VoiceEditor &ui = editor().form();
        ASSERT_TRUE(ui.saveButton->isEnabled()) << "the edit made the kit savable";
        ui.saveButton->click();
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !ui.saveButton->isEnabled(); })) << "saved";
    }

    QString wav;
};

} // namespace

// The add button on each kind of key and voice: the file becomes a bank of
// the key shown (no error box), its block shows in the map, the key's own
// parameters can be edited and the key is drawn as holding data; the
// map's Delete takes the bank away again and leaves the key as it was.
TEST_F(KitWaveMap, AddGivesTheKeyItsWaveAndDeleteTakesItBack)
{
    struct Case {
        const char *item;
        bool instrument;
        int key; // -1: the key or element the editor opens on
    };
    // G5 (the key a kit opens on), C3, and a key above G5 hold no waveform
    // in a new kit; C-2 holds an empty one.
    const Case cases[] = {{"Kit", false, -1}, {"Kit", false, 60}, {"Kit", false, 100}, {"Kit", false, 0},
                          {"Kit", true, -1},  {"Lead", false, -1}, {"Lead", true, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.instrument ? " with an instrument" : " on a fresh profile") + ", key " +
                     std::to_string(c.key));
        window.reset();
        facade.reset();
        ASSERT_TRUE(QDir(profile).removeRecursively());
        GuiTest::prepareConsoleHome(home, profile);
        ASSERT_NO_FATAL_FAILURE(openWindow(c.instrument));
        ASSERT_NO_FATAL_FAILURE(edit(c.item));
        const Ui_VoiceEditor &ui = editor().form();
        const bool kit = std::string(c.item) == "Kit";
        if (kit && c.key >= 0) {
            // Keys outside the 79 show their note once: answered Ok.
            MessageAnswers notes({QMessageBox::Ok});
            editor().on_drumKey_pressingChanged(Keyboard::NoteName(c.key), 100);
            editor().on_drumKey_pressingChanged(Keyboard::NOTE_NAME_UNKNOWN, 0);
            ASSERT_EQ(ui.drumKey->selectedNote(), c.key);
        }
        const unsigned long element = kit ? static_cast<unsigned long>(ui.drumKey->selectedNote()) : 0;
        ASSERT_TRUE(ui.waveAssign_WaveLocation->isVisible());
        const unsigned long before = model().bankNum(element);
        ASSERT_EQ(before, 0u) << "a new voice holds no wave";

        const std::vector<QString> boxes = add();
        EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
        EXPECT_EQ(model().bankNum(element), before + 1) << "the wave is a bank of the key";
        WaveBlockLocation &grid = *ui.waveAssign_WaveLocation->waveLocation();
        EXPECT_EQ(grid.blockVector().size(), static_cast<int>(before + 1)) << "its block shows";
        EXPECT_TRUE(model().isElementActive(element)) << "the key plays the wave";
        EXPECT_TRUE(ui.general_Volume->isEnabled()) << "the key's own parameters can be edited";
        if (kit) {
            EXPECT_FALSE(ui.drumKey->emptyNote(static_cast<int>(element))) << "the key is drawn as holding data";
        }

        // The map's Delete, confirmed: the key is as before the add.
        grid.block(grid.blockVector().size() - 1)->setSelected(true);
        {
            MessageAnswers confirm({QMessageBox::Ok});
            ui.waveAssign_WaveLocation->form().deleteButton->click();
            EXPECT_EQ(confirm.texts.size(), 1u);
        }
        EXPECT_EQ(model().bankNum(element), before) << "Delete takes the bank back";
        EXPECT_TRUE(grid.blockVector().isEmpty());
        if (kit) {
            EXPECT_TRUE(ui.drumKey->emptyNote(static_cast<int>(element))) << "the key is drawn empty again";
        }
    }
}

// A new kit of the 79 drum keys: the keyboard shows all 128 keys, each
// enabled and drawn empty; a key of the kit and one outside it are edited on
// their page; Save stores the kit's own keys, then those and the one key
// given a wave; opened again, the kit shows every key as before.
TEST_F(KitWaveMap, EveryKeyShowsAndSaveKeepsTheKitsKeys)
{
    ASSERT_NO_FATAL_FAILURE(openWindow(false));
    std::set<int> kit;
    for (int key = 13; key <= 91; ++key)
        kit.insert(key);
    ASSERT_EQ(storedKeys(), kit) << "a new kit lies on the 79 drum keys";

    ASSERT_NO_FATAL_FAILURE(edit(QStringLiteral("Kit")));
    const Ui_VoiceEditor &ui = editor().form();
    ASSERT_NO_FATAL_FAILURE(expectEveryKey({}));
    // A key of the kit and a key outside it, each edited on its page.
    for (int key : {38, 100}) {
        ASSERT_NO_FATAL_FAILURE(choose(key));
        EXPECT_EQ(ui.page_Stack->currentWidget(), ui.elementPage) << key;
        EXPECT_TRUE(ui.general_Volume->isEnabled()) << key;
        QSlider *volume = ui.general_Volume->slider();
        volume->setValue(volume->value() == 50 ? 60 : 50);
    }
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_EQ(storedKeys(), kit) << "a key edited without a wave is not stored";

    // A wave added on key 100 through the wave map: that key alone joins.
    ASSERT_NO_FATAL_FAILURE(choose(100));
    const std::vector<QString> boxes = add();
    EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
    ASSERT_TRUE(GuiTest::spinUntil([this] { return model().isElementActive(100); })) << "key 100 plays the wave";
    ASSERT_NO_FATAL_FAILURE(save());
    std::set<int> withTom = kit;
    withTom.insert(100);
    EXPECT_EQ(storedKeys(), withTom);

    // Opened again, the keyboard shows every key, the one with the wave
    // drawn holding data.
    {
        GuiTest::KeyedBoxes prompt(Qt::Key_Escape);
        ui.closeButton->click();
    }
    ASSERT_TRUE(GuiTest::spinUntil([&] { return !editor().isOpen() && !editor().isTransiting(); }));
    ASSERT_NO_FATAL_FAILURE(edit(QStringLiteral("Kit")));
    ASSERT_NO_FATAL_FAILURE(expectEveryKey({100}));
    EXPECT_EQ(model().elementNum(), 128u);
}

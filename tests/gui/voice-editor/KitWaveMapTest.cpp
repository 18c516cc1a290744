// A wave added through the wave map's add button, as a user adds one, on
// voices the console made: a kit and a voice, on a fresh profile and on one
// with an instrument; the key the editor opens on and others; undone by
// the voice's own undo where the editor has one.

#include "application/facade/Facade.h"
#include "application/voice-model/DataModelVoice.h"
#include "console/Wav.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/voice-editor/VoiceEditor.h"
#include "gui/screens/voice-editor/WaveLocationPanel.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/MainWindowFixture.h"
#include "gui/widgets/Keyboard.h"
#include "gui/widgets/WaveBlockLocation.h"

#include <QFile>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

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

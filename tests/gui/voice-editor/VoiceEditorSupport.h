#pragma once
// The voice editor beside the pack manager and the device popup in a screen
// stack, as the main window places them, over the facade on a temporary
// profile wired as the program wires it, with a recording audition engine.
// Voices are opened as the user opens them: Edit Voice on the pack manager.

#include "gui/pack-manager/PackManagerSupport.h"
#include "application/RecordingEngine.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/device-setting/DeviceSetting.h"
#include "gui/screens/voice-editor/VoiceEditor.h"

#include "application/voice-model/DataModelVoice.h"

#include <QMessageBox>

#include <functional>

namespace GuiTest {

class VoiceEditorFixture : public PackManagerFixture {
protected:
    using Voice = Application::DataModelVoice;

    VoiceEditorFixture() { VoiceEditor::resetOneTimeNotes(); }
    ~VoiceEditorFixture() override
    {
        if (facade && voice().isOpen())
            voice().command<Voice::Command::Close>()();
        screen.release();
        stack.reset();
    }

    // The stack with its three screens; a pack "Mine" holding a normal voice
    // and a drum voice, selected in the pack manager.
    VoiceEditor &buildEditor()
    {
        if (!facade)
            start();
        network = std::make_unique<Application::NetworkFacade>();
        stack = std::make_unique<StackedScreen>();
        stack->resize(1025, 725);
        screen.reset(new PackManager(nullptr, network.get()));
        screen->setObjectName(QStringLiteral("packManager"));
        stack->addWidget(screen.get());
        editor = makeEditor ? makeEditor() : new VoiceEditor();
        editor->setObjectName(QStringLiteral("voiceEditor"));
        editor->setPackHost(screen.get());
        stack->addWidget(editor);
        popup = new DeviceSetting();
        popup->setObjectName(QStringLiteral("deviceSetting"));
        stack->addWidget(popup);
        newPack(QStringLiteral("Mine"));
        screen->on_packList_currentRowChanged(0);
        screen->onCreateNormalVoiceTriggered();
        screen->onCreateDrumVoiceTriggered();
        return *editor;
    }

    // Edit Voice on a row of the pack; the editor's notes are answered Ok.
    void openRow(int row)
    {
        MessageAnswers answers({QMessageBox::Ok});
        screen->contentsListSelector().setCurrentIndex(row);
        screen->onEditVoiceTriggered();
        notes = answers.texts;
        settle();
    }
    // Lets the screen's slide finish.
    void settle() const
    {
        GuiTest::spinUntil([this] { return !editor->isTransiting(); });
    }
    // The close button, the leave question answered by `replies`; the
    // questions asked are returned.
    std::vector<QString> clickClose(std::vector<int> replies)
    {
        MessageAnswers answers(std::move(replies));
        editor->form().closeButton->click();
        settle();
        return answers.texts;
    }
    void openNormalVoice() { openRow(0); }
    void openDrumVoice() { openRow(1); }

    Voice &voice() const { return *facade->data.model.voice; }
    Application::IParameterFacade &common(int id) const
    {
        return *voice().parameter(Application::VsfParameterId::VoiceCommon::Type(id));
    }
    Application::IParameterFacade &element(int element, int id) const
    {
        return *voice().parameter(Voice::IndexType(element), Application::VsfParameterId::Element::Type(id));
    }
    const Ui_VoiceEditor &form() const { return editor->form(); }

    // MIDI the engine received since the last call.
    std::vector<std::vector<unsigned char>> takeMidi()
    {
        auto midi = std::move(log.midi);
        log.midi.clear();
        return midi;
    }

    // Makes the editor; a plain one when unset.
    std::function<VoiceEditor *()> makeEditor;
    Testing::RecordingEngine::Log log;
    Testing::RecordingEngine::Install install{log};
    std::unique_ptr<StackedScreen> stack;
    VoiceEditor *editor = nullptr;
    DeviceSetting *popup = nullptr;
    std::vector<QString> notes;
};

} // namespace GuiTest

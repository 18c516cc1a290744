// The voice editor on a 128-key drum kit, offscreen: opening the kit from
// the pack manager (loading the voice, laying out the drum keyboard and the
// wave map, binding every panel, taking the baselines) and the rebinding a
// change of drum key runs (the element page and the wave-assign section).
// The pack manager's own rebuilds (PackManagerScreenBench) are the baseline
// the opening adds to.

#include "gui/screens/framework/UserAnswers.h"
#include "gui/screens/device-setting/DeviceSetting.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/voice-editor/VoiceEditor.h"

#include "application/network/NetworkFacade.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfLogger.h"
#include "foundation/core/Log.h"
#include "wave-tools/WaveCodec.h"
#include "application/voice-model/DataModelVoice.h"

#include "PackLibraryBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>

#include <memory>

namespace {

// A pack holding one kit of 128 keys, the pack manager, the editor and the
// device popup in a stack as the main window places them.
struct KitEditor : BenchSupport::PackLibrary {
    KitEditor() : PackLibrary(1)
    {
        UserAnswers::setMessageAnswer([](QMessageBox &) { return int(QMessageBox::Ok); });
        network = std::make_unique<Application::NetworkFacade>();
        stack = std::make_unique<StackedScreen>();
        stack->resize(1100, 800);
        manager = new PackManager(nullptr, network.get());
        manager->setObjectName(QStringLiteral("packManager"));
        stack->addWidget(manager);
        editor = new VoiceEditor();
        editor->setObjectName(QStringLiteral("voiceEditor"));
        stack->addWidget(editor);
        auto *popup = new DeviceSetting();
        popup->setObjectName(QStringLiteral("deviceSetting"));
        stack->addWidget(popup);
        stack->show();
        // A drum voice made by the pack manager is a kit of 128 keys.
        manager->on_packList_currentRowChanged(0);
        manager->onCreateDrumVoiceTriggered();
        manager->contentsListSelector().setCurrentIndex(0);
    }
    ~KitEditor()
    {
        UserAnswers::setMessageAnswer(nullptr);
        stack.reset();
    }

    // Lets the slide finish until the editor is open (or closed).
    void settle(bool open) const
    {
        QElapsedTimer timer;
        timer.start();
        do
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        while ((editor->isTransiting() || editor->isOpen() != open) && timer.elapsed() < 5000);
    }
    void open()
    {
        manager->onEditVoiceTriggered();
    }
    void close()
    {
        editor->form().closeButton->click();
        settle(false);
    }

    std::unique_ptr<Application::NetworkFacade> network;
    std::unique_ptr<StackedScreen> stack;
    PackManager *manager = nullptr;
    VoiceEditor *editor = nullptr;
};

void BM_EditorOpensA128KeyKit(benchmark::State &state)
{
    KitEditor kit;
    for (auto _ : state) {
        kit.open();
        state.PauseTiming();
        kit.settle(true);
        if (!kit.editor->isOpen() || kit.editor->elementIndex() != 91) {
            state.SkipWithError("the kit did not open on key 91");
            break;
        }
        kit.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorOpensA128KeyKit)->Unit(benchmark::kMillisecond);

void BM_EditorRebindsOnAKeyChange(benchmark::State &state)
{
    KitEditor kit;
    kit.open();
    kit.settle(true);
    Keyboard &keys = *kit.editor->form().drumKey;
    int note = 36;
    for (auto _ : state) {
        note = note == 36 ? 38 : 36;
        keys.setSelectedNote(Keyboard::NoteName(note));
    }
    if (kit.editor->elementIndex() != note)
        state.SkipWithError("the element page is not on the chosen key");
    kit.close();
}
BENCHMARK(BM_EditorRebindsOnAKeyChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts: the wave codec and voice types of the voice
    // library, its messages into the process log.
    WaveTools::installWaveCodec();
    Application::VsfFacade::startUp();
    Application::VsfFacade::setLog(Application::Log::processLog());
    return BenchSupport::runGuiBenchmarks(argc, argv);
}

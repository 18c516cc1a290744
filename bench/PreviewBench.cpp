// The preview of an edited voice: compiling the voice image and uploading it
// to an audition engine (a recording engine that only keeps the buffers), as
// after an element edit, for an eight-element voice and a 128-key drum kit;
// and the QX parameter changes sent after each upload. Through the voice
// data model: opening a stored 128-key kit (read, tree built, engine made,
// voice and waves uploaded) and muting one of its keys (image compiled and
// uploaded again, then the QX changes).

#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/voice-model/DataModelVoice.h"
#include "application/waves/WavesDataSource.h"
#include "database/DataSource.h"
#include "database/LocalStorage.h"
#include "database/Manipulator.h"
#include "foundation/core/ContentTraits.h"
#include "application/voice/VsfStreams.h"
#include "application/voice-model/SendQx.h"
#include "application/voice-model/Synth.h"
#include "application/RecordingEngine.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_vcedata.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>
#include <sstream>

namespace {

std::unique_ptr<VSF::VOICEDATA> voice(bool kit)
{
    Application::VsfFacade::startUp();
    auto &streams = Application::VsfParts::StreamFactory::Empty::instance();
    return kit ? VSF::FACTORY::CreateDrumKitVoiceData(128, streams, "Kit")
               : VSF::FACTORY::CreateUniversalVoiceData(streams, "Lead");
}

void upload(benchmark::State &state, bool kit)
{
    Testing::RecordingEngine::Log log;
    Testing::RecordingEngine::Install install(log);
    auto edited = voice(kit);
    Application::Voice::Synth synth(SoftSynth::SOFT_SYNTH, "", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        synth.send(*edited);
        benchmark::DoNotOptimize(log.voice.data());
        log.calls.clear();
        log.midi.clear();
    }
    state.counters["image bytes"] = static_cast<double>(log.voice.size());
}

void BM_UploadElementVoice(benchmark::State &state)
{
    upload(state, false);
}
BENCHMARK(BM_UploadElementVoice)->Unit(benchmark::kMicrosecond);

void BM_UploadDrumKit128(benchmark::State &state)
{
    upload(state, true);
}
BENCHMARK(BM_UploadDrumKit128)->Unit(benchmark::kMicrosecond);

void BM_SendQx(benchmark::State &state)
{
    Testing::RecordingEngine::Log log;
    Testing::RecordingEngine::Install install(log);
    auto edited = voice(false);
    Application::Voice::Synth synth(SoftSynth::SOFT_SYNTH, "", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        Application::Voice::sendQx(*edited, synth);
        benchmark::DoNotOptimize(log.midi.data());
        log.calls.clear();
        log.midi.clear();
    }
}
BENCHMARK(BM_SendQx)->Unit(benchmark::kMicrosecond);

// A stored kit of 128 keys without waves yet, with its information, effect
// set and insertion effect.
void storedKit(std::ostream &out)
{
    Application::VsfFacade::startUp();
    VSF::VOICEDATA_DRUM_KIT kit(Application::VsfFacade::Uneditable::nowaves());
    kit.CreateVoiceCommon();
    kit.CreateInformation();
    kit.EffectSet().reverbSend = 40;
    kit.CreateInsertionEffect();
    for (int key = 0; key < 128; ++key) {
        auto &record = kit.GetpVcCmn()->GetpVcElm(key)->GetData();
        record.noteLimitLo = record.noteLimitHi = key;
    }
    kit.Output(out);
}

// A library in a temporary folder holding one pack with a 128-key kit, and
// a voice data model over it.
class StoredKit {
public:
    StoredKit()
        : m_packs(std::make_shared<Database::PacksStorage>(m_dir.path().toStdString() + "/packs")),
          m_source(m_packs),
          m_waves(std::make_shared<Database::WavesStorage>(m_dir.path().toStdString() + "/waves")),
          m_model(m_waves, m_waves)
    {
        m_source.open();
        const auto pack = m_source.insert("", Database::Tag("P", "", "", ""));
        m_source.commit();
        m_packKey = pack ? pack->key() : std::string();
        std::ostringstream file;
        storedKit(file);
        std::istringstream in(file.str());
        const auto kit = Database::Manipulator::import(m_source, in, Database::Tag("Kit", "uvf.drum.n.user", "", ""),
                                                       m_packKey);
        m_source.commit();
        m_kitKey = kit ? kit->key() : std::string();
    }

    // Whether the kit opened with its 128 keys.
    bool open()
    {
        auto &command = m_model.command<Application::DataModelVoice::Command::Open>();
        command({&m_source, m_packKey, m_kitKey, std::string()});
        return command.result().compatibility == 2 && m_model.elementNum() == 128;
    }
    void close() { m_model.command<Application::DataModelVoice::Command::Close>()(); }
    Application::DataModelVoice &model() { return m_model; }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<Database::PacksStorage> m_packs;
    Application::DataSource m_source;
    Application::Waves::DataSource m_waves;
    Application::DataModelVoice m_model;
    std::string m_packKey;
    std::string m_kitKey;
};

void BM_OpenDrumKit128(benchmark::State &state)
{
    Testing::RecordingEngine::Log log;
    Testing::RecordingEngine::Install install(log);
    StoredKit kit;
    for (auto _ : state) {
        if (!kit.open()) {
            state.SkipWithError("the kit did not open");
            break;
        }
        kit.close();
        log.calls.clear();
        log.midi.clear();
    }
}
BENCHMARK(BM_OpenDrumKit128)->Unit(benchmark::kMillisecond);

void BM_MuteKeyOfDrumKit128(benchmark::State &state)
{
    Testing::RecordingEngine::Log log;
    Testing::RecordingEngine::Install install(log);
    StoredKit kit;
    if (!kit.open()) {
        state.SkipWithError("the kit did not open");
        return;
    }
    Application::IParameterFacade &mute = *kit.model().mute(36);
    int on = 0;
    for (auto _ : state) {
        on = 1 - on;
        mute.setValue(on);
        benchmark::DoNotOptimize(log.voice.data());
        log.calls.clear();
        log.midi.clear();
    }
    state.counters["image bytes"] = static_cast<double>(log.voice.size());
}
BENCHMARK(BM_MuteKeyOfDrumKit128)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

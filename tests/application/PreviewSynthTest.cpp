// The preview wrapper over a recording engine: what reaches the engine on
// each upload, filters on a copy, the compile settings per model, the audio
// output parameter and the null engine.

#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfStreams.h"
#include "application/voice-model/Synth.h"
#include "RecordingEngine.h"
#include "TargetFixture.h"
#include "model-specs/ModelSpec.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_vcedata.h"
#include "vsf/voice-base/vsf_wvfm.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Application;
using Testing::RecordingEngine;
using Bytes = std::vector<unsigned char>;

namespace {

VSF::IOSTREAM_FACTORY &previewSynthNoStreams()
{
    return VsfParts::StreamFactory::Empty::instance();
}

std::unique_ptr<VSF::VOICEDATA> previewSynthUniversalVoice(int msb, int lsb, int program)
{
    auto voice = VSF::FACTORY::CreateUniversalVoiceData(previewSynthNoStreams(), "Lead");
    auto &information = voice->Information();
    information.voiceMsb = std::uint8_t(msb);
    information.voiceLsb = std::uint8_t(lsb);
    information.voicePcNum = std::uint8_t(program);
    return voice;
}

std::vector<Bytes> program(int msb, int lsb, int pc)
{
    return {{0xB0, 0x00, Bytes::value_type(msb)}, {0xB0, 0x20, Bytes::value_type(lsb)}, {0xC0, Bytes::value_type(pc)}};
}

std::vector<std::string> without(std::vector<std::string> calls, const std::string &prefix)
{
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [&](const std::string &c) { return c.compare(0, prefix.size(), prefix) == 0; }),
                calls.end());
    return calls;
}

class PreviewSynth : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }
    RecordingEngine::Log log;
    RecordingEngine::Install install{log};
};

} // namespace

TEST_F(PreviewSynth, EachUploadEndsWithBankSelectAndProgramChange)
{
    auto voice = previewSynthUniversalVoice(63, 5, 17);
    {
        Voice::Synth synth(SoftSynth::SOFT_SYNTH, "", nullptr, nullptr, nullptr);
        synth.send(*voice);
        ASSERT_EQ(log.midi, program(63, 5, 17));
        const auto voiceOnly = log.calls;
        ASSERT_GE(voiceOnly.size(), 4u);
        EXPECT_EQ(voiceOnly[0].rfind("resetVoiceData ", 0), 0u);
        EXPECT_EQ(voiceOnly[1].rfind("resetVoiceData ", 0), 0u);
        EXPECT_EQ(voiceOnly[2], "reflectPlayVoiceData");
        EXPECT_EQ(voiceOnly[3], "start");
        EXPECT_FALSE(log.voice.empty());
        // The image is cut to its size: smaller than the first buffer with its margin.
        EXPECT_LT(std::stoull(voiceOnly[1].substr(15)), std::stoull(voiceOnly[0].substr(15)));
        EXPECT_EQ(std::stoull(voiceOnly[1].substr(15)), log.voice.size());

        log.calls.clear();
        log.midi.clear();
        voice->Information().voicePcNum = 18;
        synth.send(*voice, previewSynthNoStreams());
        EXPECT_EQ(log.midi, program(63, 5, 18));
        const auto calls = without(log.calls, "midi");
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "start");
        // Voice buffer, wave buffer, the image compiled again and cut, the
        // wave data cut to what was written, both taken into use.
        ASSERT_EQ(calls.size(), 7u) << ::testing::PrintToString(calls);
        EXPECT_EQ(calls[1].rfind("resetWaveData ", 0), 0u);
        EXPECT_EQ(calls[4], "resetWaveData " + std::to_string(log.wave.size()));
        EXPECT_FALSE(log.wave.empty());
        EXPECT_EQ(calls[5], "reflectPlayData");

        log.midi.clear();
        synth.send(Bytes{0xF0, 0x43, 0xF7}).send(Bytes{});
        EXPECT_EQ(log.midi, (std::vector<Bytes>{{0xF0, 0x43, 0xF7}}));
        EXPECT_EQ(log.engines, 1);
    }
    EXPECT_EQ(log.engines, 0);   // released through the factory
}

TEST_F(PreviewSynth, FiltersWorkOnACopy)
{
    auto voice = previewSynthUniversalVoice(0, 0, 0);
    Voice::Synth plain(SoftSynth::SOFT_SYNTH, "", nullptr, nullptr, nullptr);
    ASSERT_NE(plain.resetVoiceData(*voice), nullptr);
    plain.send(*voice);
    const Bytes before = log.voice;

    Voice::Synth filtered(SoftSynth::SOFT_SYNTH, "", nullptr, nullptr, nullptr);
    filtered.installFilter([](VSF::VOICEDATA &v) {
        for (std::int32_t e = v.BeginVoiceElementNumber(); e >= 0; e = v.NextVoiceElementNumber(e))
            if (e > 0)
                v.DeleteVoiceElement(e);
    });
    filtered.send(*voice);
    EXPECT_NE(log.voice, before);
    EXPECT_LT(log.voice.size(), before.size());
    // The caller's voice keeps its eight elements.
    int elements = 0;
    for (std::int32_t e = voice->BeginVoiceElementNumber(); e >= 0; e = voice->NextVoiceElementNumber(e))
        ++elements;
    EXPECT_EQ(elements, 8);
}

TEST_F(PreviewSynth, RefusedVoiceLeavesTheEngineBuffersAlone)
{
    auto voice = previewSynthUniversalVoice(1, 2, 3);
    Voice::Synth synth(SoftSynth::SOFT_SYNTH, "", nullptr, nullptr, nullptr);
    synth.send(*voice);
    const Bytes sounding = log.voice;
    // A sample whose size cannot be counted makes the generator refuse the voice.
    auto refused = previewSynthUniversalVoice(1, 2, 3);
    VSF::WAVEFORM *waveform = refused->GetpWvfm(0);
    ASSERT_TRUE(waveform->CreateKeybank(0));
    ASSERT_TRUE(waveform->CreateSample(0, 0));
    waveform->Sample(0, 0).waveFile = "wave/0";
    waveform->Sample(0, 0).sampleSize = -1;
    log.calls.clear();
    EXPECT_EQ(synth.resetVoiceData(*refused), nullptr);
    synth.send(*refused);
    synth.send(*refused, previewSynthNoStreams());
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(log.voice, sounding);   // the previous sound continues
}

TEST_F(PreviewSynth, CompileSettingsPerModel)
{
    struct Case {
        const char *model;
        std::int32_t binType;
        VSF::UVF_BINARY_VERSION version;
        bool endian;
    };
    const Case cases[] = {
        {"", 4, VSF::UVF_BINARY_VERSION::Version1_1(), true},
        {"Arvena", Instrument::ModelSpec::binType("Arvena"), VSF::UVF_BINARY_VERSION::Version0_50(),
         Instrument::ModelSpec::endian("Arvena")},
        {"Corvik5", Instrument::ModelSpec::binType("Corvik5"), Instrument::ModelSpec::uvfVersion("Corvik5"),
         Instrument::ModelSpec::endian("Corvik5")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        Voice::Synth synth(SoftSynth::INSTRUMENT, c.model, nullptr, nullptr, nullptr);
        EXPECT_EQ(synth.getBinType(), c.binType);
        EXPECT_EQ(synth.getUVFVersion(), c.version);
        EXPECT_EQ(synth.getEndian(), c.endian);
    }
    EXPECT_EQ(log.target, SoftSynth::INSTRUMENT);
    // The Arvena's own table answers another version than the preview uses.
    EXPECT_NE(Instrument::ModelSpec::uvfVersion("Arvena"), VSF::UVF_BINARY_VERSION::Version0_50());
}

TEST_F(PreviewSynth, ObserversAreAttachedAndDetached)
{
    struct In : SoftSynth::IMidiInObserver {
        void signal() override {}
    } in;
    struct Out : SoftSynth::IAudioOutObserver {
        void signal(float) override {}
    } out;
    {
        Voice::Synth synth(SoftSynth::SOFT_SYNTH, "", &in, &out, nullptr);
        EXPECT_EQ(log.calls, (std::vector<std::string>{"attachIn", "attachOut"}));
        synth.send(*previewSynthUniversalVoice(0, 0, 0));
        log.calls.clear();
    }
    EXPECT_EQ(log.calls, (std::vector<std::string>{"stop", "detachIn", "detachOut"}));
}

TEST_F(PreviewSynth, OutputDeviceWritesTheSettingAndStartsTheEngine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DataModelProperty store(dir.filePath(QStringLiteral("o.ini")), nullptr);
    auto settings = store.settings(QStringLiteral("SoftSynth"));
    ASSERT_TRUE(settings);
    std::shared_ptr<SoftSynth::ISoftSynth> engine(SoftSynth::SoftSynthFactory::create(SoftSynth::SOFT_SYNTH),
                                                       &SoftSynth::SoftSynthFactory::destroy);
    Voice::Detail::OutputDevice output(engine, settings, QStringLiteral("Audio Out Driver"));
    log.acceptDevice = false;   // the engine refuses the name it already has
    output.set(QStringLiteral("Null: out"));
    EXPECT_EQ(settings->value(QStringLiteral("Audio Out Driver")).toString(), QStringLiteral("Null: out"));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"setAudioOut Null: out", "start"}));
    log.calls.clear();
    output.set(QStringLiteral("Null: out"));   // running: not started again
    EXPECT_EQ(log.calls, (std::vector<std::string>{"setAudioOut Null: out"}));
    log.acceptDevice = true;
    output.set(QStringLiteral("Other"));
    EXPECT_EQ(output.get(), QStringLiteral("Other"));

    Voice::Detail::OutputDevice none(nullptr, nullptr, QString());
    none.set(QStringLiteral("x"));
    EXPECT_EQ(none.get(), QString());
}

TEST_F(PreviewSynth, NoEngineAndTheNullEngine)
{
    SoftSynth::Makers previous = SoftSynth::SoftSynthFactory::install(SoftSynth::Makers{});
    {
        Voice::Synth synth(SoftSynth::SOFT_SYNTH, "", nullptr, nullptr, nullptr);
        auto voice = previewSynthUniversalVoice(0, 0, 0);
        EXPECT_EQ(synth.engine(), nullptr);
        EXPECT_EQ(synth.resetVoiceData(*voice), nullptr);
        synth.startup().send(*voice).send(*voice, previewSynthNoStreams()).send(Bytes{0x90, 60, 100});
        EXPECT_EQ(synth.output().text(), QString());
    }
    SoftSynth::SoftSynthFactory::install(std::move(previous));
    EXPECT_TRUE(log.calls.empty());

    SoftSynth::ISoftSynth &a = Voice::Synth::toRef(static_cast<SoftSynth::ISoftSynth *>(nullptr));
    const SoftSynth::ISoftSynth &b = Voice::Synth::toRef(static_cast<const SoftSynth::ISoftSynth *>(nullptr));
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(&a, &Voice::Detail::EmptySoftSynth::instance());
    EXPECT_FALSE(a.isRunning());
    EXPECT_EQ(a.resetVoiceData(100), nullptr);
    EXPECT_TRUE(a.getAudioOutDeviceNameList().empty());
    EXPECT_EQ(a.getFadeOutWaitTime(), 0u);
}

namespace {

class PreviewSynthSettings : public ApplicationTest::TargetFixture {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }
    RecordingEngine::Log log;
    RecordingEngine::Install install{log};
};

} // namespace

TEST_F(PreviewSynthSettings, StoredOutputAndBufferMarginsComeFromTheProfile)
{
    start();
    auto softSynth = facade->preference.settings(QStringLiteral("SoftSynth"));
    auto custom = facade->preference.settings(QStringLiteral("Custom"));
    ASSERT_TRUE(softSynth && custom);

    // Nothing stored: the engine's output stays unchosen.
    {
        Voice::Synth synth(SoftSynth::SOFT_SYNTH, "", nullptr, nullptr, nullptr);
        synth.startup();
        EXPECT_TRUE(log.calls.empty());
        synth.send(*previewSynthUniversalVoice(0, 0, 0));
        ASSERT_GE(log.calls.size(), 2u);
        EXPECT_EQ(std::stoull(log.calls[0].substr(15)), 0x40000u + log.voice.size());
    }

    softSynth->setValue(QStringLiteral("Audio Out Driver"), QStringLiteral("Null: out"));
    custom->setValue(QStringLiteral("SoftSynth/Buffer/Voice/Margin"), 1000);
    log.calls.clear();
    Voice::Synth synth(SoftSynth::SOFT_SYNTH, "", nullptr, nullptr, nullptr);
    synth.startup();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"setAudioOut Null: out"}));
    log.calls.clear();
    synth.send(*previewSynthUniversalVoice(0, 0, 0));
    ASSERT_GE(log.calls.size(), 2u);
    EXPECT_EQ(std::stoull(log.calls[0].substr(15)), 1000u + log.voice.size());

    // Choosing an output through the parameter stores it.
    synth.output().setText(QStringLiteral("Other"));
    EXPECT_EQ(softSynth->value(QStringLiteral("Audio Out Driver")).toString(), QStringLiteral("Other"));
    EXPECT_EQ(synth.output().text(), QStringLiteral("Other"));
}

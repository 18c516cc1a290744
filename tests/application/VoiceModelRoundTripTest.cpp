// Stored voices of each editable class opened through the voice data model,
// edited, an element muted, and saved: the file holds the edits and the muted
// element's real level, and a save without edits changes only the signature
// stamp (and, the first time, the plain type text into keyword text).
#include "application/voice/VsfFacade.h"
#include "application/voice-model/DataModelVoice.h"
#include "RecordingEngine.h"
#include "support/PackTestSupport.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

using namespace Application;
using Command = DataModelVoice::Command;
using Testing::RecordingEngine;

namespace {

// `elements` elements on waveforms of their own with one key bank each; a
// kit's element e covers key e.
template <class V>
std::string voiceModelRoundTripStoredVoice(int elements, bool drum)
{
    V voice(VsfFacade::Uneditable::nowaves());
    voice.CreateVoiceCommon();
    voice.CreateInformation();
    voice.VoiceSet().volume = 100;
    voice.EffectSet().reverbSend = 40;
    voice.EffectSet().dspCategory = 2;
    voice.EffectSet().dspType = 3;
    voice.CreateInsertionEffect();
    voice.InsertionEffect().typeMsb = 0x42;
    voice.InsertionEffect().typeLsb = 0x11;
    for (int e = 0; e < elements; ++e) {
        const std::uint32_t w = voice.CreateWaveform();
        voice.ElementOscBlock(e).waveformNum = w;
        voice.CreateKeybank(w);
        auto &record = voice.GetpVcCmn()->GetpVcElm(e)->GetData();
        record.name = "E" + std::to_string(e);
        if (drum)
            record.noteLimitLo = record.noteLimitHi = e;
    }
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

struct VoiceModelRoundTripCase {
    const char *name;
    std::function<std::string()> stored;
    ContentId::Type kind;
    int drumCount;
};

class VoiceModelRoundTrip : public PackTest::PackFixture, public ::testing::WithParamInterface<VoiceModelRoundTripCase> {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }

    void SetUp() override
    {
        PackTest::PackFixture::SetUp();
        voiceModel = std::make_unique<DataModelVoice>(waves, waves);
        packKey = newPack("P");
        itemKey = put(packKey, GetParam().name, GetParam().stored(), "uvf");
    }

    Command::Open::ResultType open()
    {
        auto &command = voiceModel->command<Command::Open>();
        command(Command::Open::ArgumentType{source.get(), packKey, itemKey, std::string()});
        return command.result();
    }
    bool save()
    {
        auto &command = voiceModel->command<Command::Save>();
        command();
        return command.result();
    }
    std::string storedText() { return contentOfTitle(packKey, GetParam().name); }
    std::string typeText()
    {
        Database::Tag tag;
        source->query(itemKey)->tag(&tag);
        return tag.type;
    }
    static std::unique_ptr<VSF::VOICEDATA> read(const std::string &text)
    {
        std::istringstream in(text);
        return VsfFacade::Uneditable::open(in);
    }
    static std::string write(VSF::VOICEDATA &voice)
    {
        std::ostringstream out;
        voice.Output(out);
        return out.str();
    }

    RecordingEngine::Log log;
    RecordingEngine::Install install{log};
    std::unique_ptr<DataModelVoice> voiceModel;
    std::string packKey;
    std::string itemKey;
};

TEST_P(VoiceModelRoundTrip, SavesHoldTheEditsAndNothingElse)
{
    const VoiceModelRoundTripCase &c = GetParam();
    const std::string original = storedText();
    const auto result = open();
    ASSERT_EQ(result.contentType, c.kind);
    ASSERT_EQ(result.compatibility, 2);
    EXPECT_EQ(result.drumKitElementCount, c.drumCount);
    ASSERT_TRUE(save());
    const std::string keywords = typeText();
    EXPECT_EQ(keywords.rfind("uvf.", 0), 0u) << keywords;

    // Without edits only the signature stamp differs.
    auto unedited = read(storedText());
    auto before = read(original);
    ASSERT_TRUE(unedited && before);
    unedited->Information() = before->Information();
    EXPECT_EQ(write(*unedited), original);

    // An edit and a muted element: the file holds the edit, the element its
    // real level.
    IParameterFacade *volume = voiceModel->parameter(VsfParameterId::VoiceCommon::Type(0));
    ASSERT_EQ(volume->value(), 100);
    volume->setValue(90);
    voiceModel->mute(1)->setValue(1);
    ASSERT_TRUE(save());
    voiceModel->command<Command::Close>()();
    EXPECT_EQ(typeText(), keywords) << "keyword text is kept";
    auto edited = read(storedText());
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->VoiceSet().volume, 90);
    edited->VoiceSet().volume = 100;
    edited->Information() = before->Information();
    EXPECT_EQ(write(*edited), original);

    // Reopened, the edit is there and the mute is not.
    ASSERT_EQ(open().contentType, c.kind);
    EXPECT_EQ(voiceModel->parameter(VsfParameterId::VoiceCommon::Type(0))->value(), 90);
    EXPECT_EQ(voiceModel->mute(1)->value(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, VoiceModelRoundTrip,
    ::testing::Values(
        VoiceModelRoundTripCase{"Universal", [] { return voiceModelRoundTripStoredVoice<VSF::VOICEDATA_UNIVERSAL>(8, false); }, ContentId::VOICE, 79},
        VoiceModelRoundTripCase{"Legacy", [] { return voiceModelRoundTripStoredVoice<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>(8, false); }, ContentId::PRESETVOICE,
             79},
        VoiceModelRoundTripCase{"Kit128", [] { return voiceModelRoundTripStoredVoice<VSF::VOICEDATA_DRUM_KIT>(128, true); }, ContentId::DRUM, 128}),
    [](const ::testing::TestParamInfo<VoiceModelRoundTripCase> &info) { return std::string(info.param.name); });

} // namespace

// A voice stored in a pack, opened, built into its parameter tree, edited
// through the parameters and written back: the file differs from the stored
// one by the edits alone, the insertion-effect fields included.
#include "application/parameters/Manipulators.h"
#include "application/parameters/QxObservers.h"
#include "application/parameters/traits/ValueTables.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "vsf/voice-base/vsf_efct.h"
#include "vsf/voice-base/vsf_kbnk.h"
#include "vsf/voice-base/vsf_vceset.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

#include "RecordingOpenVoice.h"
#include "application/support/VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

using namespace Application;

namespace {

constexpr auto VoiceEditRoundTripC = [](int id) { return static_cast<VsfParameterId::VoiceCommon::Type>(id); };

// `elements` elements on their own waveforms with one key bank each (a kit's
// element e on key e), a stored insertion effect and effect set.
template <class V>
std::string voiceEditRoundTripStoredVoice(int elements, bool drum)
{
    V voice(VsfFacade::Uneditable::nowaves());
    voice.CreateVoiceCommon();
    voice.Information().voicePcNum = 4;
    voice.VoiceSet().volume = 100;
    voice.EffectSet().reverbSend = 40;
    voice.EffectSet().dspCategory = 2;
    voice.EffectSet().dspType = 3;
    voice.EffectSet().dspDepth = 64;
    voice.CreateInsertionEffect();
    voice.InsertionEffect().typeMsb = 0x42;
    voice.InsertionEffect().typeLsb = 0x11;
    voice.InsertionEffect().prm3 = 17.0;
    for (int e = 0; e < elements; ++e) {
        const std::uint32_t w = voice.CreateWaveform();
        voice.ElementOscBlock(e).waveformNum = w;
        const std::uint32_t k = voice.CreateKeybank(w);
        voice.GetpWvfm(w)->Keybank(k).volume = -6.02;
        auto &record = voice.GetpVcCmn()->GetpVcElm(e)->GetData();
        record.name = "E" + std::to_string(e);
        if (drum)
            record.noteLimitLo = record.noteLimitHi = e;
    }
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

std::unique_ptr<VSF::VOICEDATA> voiceEditRoundTripRead(const std::string &text)
{
    std::istringstream in(text);
    auto voice = VsfFacade::Uneditable::open(in);
    if (voice)
        VsfFacade::loadInsertion(*voice);
    return voice;
}

std::string voiceEditRoundTripWrite(VSF::VOICEDATA &voice)
{
    VsfFacade::saveInsertion(voice);
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

struct Case {
    const char *name;
    std::function<std::string()> stored;
    ContentId::Type kind;
    // The element level the element's "Volume" parameter is bound to.
    std::function<VSF::UVF_DB &(VSF::VOICEDATA &, std::int32_t)> elementLevel;
};

template <class V>
VSF::UVF_DB &recordVolume(VSF::VOICEDATA &voice, std::int32_t element)
{
    return dynamic_cast<V &>(voice).GetpVcCmn()->GetpVcElm(element)->GetData().volume;
}

class VoiceEditRoundTrip : public VoiceTest::StoreFixture, public ::testing::WithParamInterface<Case> {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }
};

TEST_P(VoiceEditRoundTrip, OnlyTheEditsChange)
{
    const Case &c = GetParam();
    const std::string pack = newPack("Test pack")->key();
    const auto item = put(pack, c.name, c.stored());
    ASSERT_TRUE(item);
    const std::string stored = contentOf(item->key());

    // Open, build and edit through the parameters.
    auto edited = voiceEditRoundTripRead(stored);
    ASSERT_TRUE(edited);
    auto manipulator = Voice::makeManipulator(edited.get(), "Corvik5");
    ASSERT_TRUE(manipulator);
    ASSERT_EQ(manipulator->who(), c.kind);
    VoiceTree tree;
    TestSupport::RecordingOpenVoice preview;
    ASSERT_TRUE(manipulator->build(tree, SoftSynth::SOFT_SYNTH));
    EXPECT_EQ(voiceEditRoundTripWrite(*voiceEditRoundTripRead(stored)), voiceEditRoundTripWrite(*edited)) << "building changes nothing";

    tree.parameter(VoiceEditRoundTripC(0)).setValue(90);
    tree.parameter(VoiceEditRoundTripC(18)).setValue(10);
    IParameterFacade &type = tree.parameter(VoiceEditRoundTripC(22));
    type.setValue(type.value() + 1);
    tree.parameter(0, static_cast<VsfParameterId::Element::Type>(0)).setValue(50);
    ASSERT_EQ(tree.bankNum(0), 1u);
    tree.parameter(0, 0, static_cast<VsfParameterId::Bank::Type>(4)).setValue(70);
    const std::string written = voiceEditRoundTripWrite(*edited);
    EXPECT_NE(written, stored);

    // The same edits made on the records directly.
    auto expected = voiceEditRoundTripRead(stored);
    expected->VoiceSet().volume = 90;
    expected->EffectSet().reverbSend = 10;
    expected->EffectSet().dspType = edited->EffectSet().dspType;
    expected->EffectSet().insertionEffectCopy.typeMsb = edited->InsertionEffect().typeMsb;
    expected->EffectSet().insertionEffectCopy.typeLsb = edited->InsertionEffect().typeLsb;
    const std::int32_t n = static_cast<std::int32_t>(tree.root.elements.at(0).tag().number);
    c.elementLevel(*expected, n) = c.elementLevel(*edited, n);
    const std::uint32_t w = static_cast<std::uint32_t>(edited->GetWaveformNumElementOscBlock(n));
    const std::uint32_t k = tree.root.elements.at(0).banks.at(0).tag().number;
    expected->GetpWvfm(w)->Keybank(k).volume = edited->GetpWvfm(w)->Keybank(k).volume;
    EXPECT_EQ(written, voiceEditRoundTripWrite(*expected));

    // What the edits wrote, read back from the file.
    auto reread = voiceEditRoundTripRead(written);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->VoiceSet().volume, 90);
    EXPECT_EQ(reread->EffectSet().reverbSend, 10);
    EXPECT_NE(std::make_pair(reread->InsertionEffect().typeMsb, reread->InsertionEffect().typeLsb),
              std::make_pair(std::uint8_t(0x42), std::uint8_t(0x11)));
    EXPECT_DOUBLE_EQ(reread->InsertionEffect().prm3, 17.0);
    EXPECT_DOUBLE_EQ(reread->GetpWvfm(w)->Keybank(k).volume, VsfParameterTraits::Tables::LevelDb[70]);
    EXPECT_EQ(preview.resends, 2) << "the element and bank edits resend the voice";
    VsfEffectTypeHolder::releaseInstance();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, VoiceEditRoundTrip,
    ::testing::Values(
        Case{"Universal", [] { return voiceEditRoundTripStoredVoice<VSF::VOICEDATA_UNIVERSAL>(8, false); }, ContentId::VOICE,
             [](VSF::VOICEDATA &voice, std::int32_t e) -> VSF::UVF_DB & {
                 return dynamic_cast<VSF::VOICEDATA_UNIVERSAL &>(voice).ElementAmpBlock(e).level;
             }},
        Case{"Legacy", [] { return voiceEditRoundTripStoredVoice<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>(8, false); }, ContentId::PRESETVOICE,
             recordVolume<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>},
        Case{"Kit128", [] { return voiceEditRoundTripStoredVoice<VSF::VOICEDATA_DRUM_KIT>(128, true); }, ContentId::DRUM,
             recordVolume<VSF::VOICEDATA_DRUM_KIT>}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace

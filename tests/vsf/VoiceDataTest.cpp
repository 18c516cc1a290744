// The voice: root reader and writer, sections, element and bank walks,
// waveforms with key banks and samples, and the factory.

#include <gtest/gtest.h>

#include <sstream>

#include "vsf/support/ErrorCodes.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/WithoutBuiltInTypes.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_vcedata_derived.h"
#include "vsf/voice-base/vsf_voice_type_registry.h"
#include "common/DynamicType.h"

using namespace VSF;
using namespace VsfTest;

namespace {

std::string VoiceDataFile(const std::string &body, const std::string &version = "1.10")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><uvf:voiceData xmlns:uvf=\"u\" xmlns:xsi=\"x\" version=\"" +
           version + "\">" + body + "</uvf:voiceData>";
}

const std::string TEST_COMMON = "<voiceCommon xsi:type=\"uvf:VOICE_COMMON_TEST\"><extra>4</extra>"
                                "<voiceElement number=\"0\"><name>e</name></voiceElement></voiceCommon>";

class VoiceData : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestVoiceType(); }

    std::unique_ptr<VOICEDATA> Create(const std::string &text)
    {
        std::istringstream in(text);
        auto voice = FACTORY::CreateVoiceData(in, factory, "label");
        EXPECT_EQ(factory.openCount(), 0u);
        return voice;
    }

    MemoryStreamFactory factory;
    RecordingMessenger messenger;
};

}  // namespace

TEST_F(VoiceData, FactoryPicksTheRegisteredClass)
{
    auto voice = Create(VoiceDataFile(TEST_COMMON));
    ASSERT_NE(voice, nullptr);
    auto *typed = dynamic_cast<VOICEDATA_TEST *>(voice.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->VoiceCommon().extra, 4);
    EXPECT_EQ(voice->Label(), "label");
    EXPECT_EQ(voice->GetData().version, "1.10");

    // Without "voiceCommon": the generic voice, loaded.
    auto generic = Create(VoiceDataFile("<information/>"));
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(TestSupport::dynamicType(*generic), typeid(VOICEDATA));
    EXPECT_TRUE(generic->HasInformation());
}

TEST_F(VoiceData, FactoryRefusals)
{
    EXPECT_EQ(Create("<other/>"), nullptr);
    EXPECT_EQ(Create(VoiceDataFile("<voiceCommon xsi:type=\"uvf:VOICE_COMMON_FM\"/>")), nullptr);
    EXPECT_EQ(Create(VoiceDataFile("<voiceCommon xsi:type=\"uvf:VOICE_COMMON_HB_ORGAN\"/>")), nullptr);
    // An unregistered type gives the generic voice, which cannot read a voice common.
    EXPECT_EQ(Create(VoiceDataFile("<voiceCommon xsi:type=\"uvf:VOICE_COMMON_NOT_THERE\"/>")), nullptr);
}

TEST_F(VoiceData, EditableChoosesTheEditableRegistration)
{
    struct EDITABLE_TEST : VOICEDATA_TEST {
        using VOICEDATA_TEST::VOICEDATA_TEST;
    };
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<EDITABLE_TEST>(VOICE_TYPE_REGISTRY::EDITABLE::YES));
    const std::string editable = "<voiceCommon xsi:type=\"uvf:VOICE_COMMON_TEST\" editable=\"ON\"/>";
    const std::string lower = "<voiceCommon xsi:type=\"uvf:VOICE_COMMON_TEST\" editable=\"on\"/>";
    auto yes = Create(VoiceDataFile(editable));
    auto no = Create(VoiceDataFile(lower));
    VOICE_TYPE_REGISTRY::Unregister(TEST_TYPE_TEXT, VOICE_TYPE_REGISTRY::EDITABLE::YES);
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_NE(dynamic_cast<EDITABLE_TEST *>(yes.get()), nullptr);
    EXPECT_EQ(dynamic_cast<EDITABLE_TEST *>(no.get()), nullptr);
}

TEST_F(VoiceData, StreamIsReadFromItsStart)
{
    std::istringstream in(VoiceDataFile(TEST_COMMON));
    in.seekg(38);  // after the XML declaration
    auto voice = FACTORY::CreateVoiceData(in, factory, "");
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->HasVoiceCommon());
}

TEST_F(VoiceData, TruncatedOrMalformedFilesDoNotLoad)
{
    const std::string full = VoiceDataFile(TEST_COMMON + "<information/>");
    const std::string cut = full.substr(0, full.find("<information/>") + 3);
    EXPECT_EQ(Create(cut), nullptr);
    EXPECT_TRUE(messenger.has(3, 0x10100, "UVF: syntax error."));
    messenger.clear();
    EXPECT_EQ(Create(VoiceDataFile(TEST_COMMON + "<information></voiceSet>")), nullptr);
    EXPECT_TRUE(messenger.has(3, 0x10100, "UVF: syntax error."));
}

TEST_F(VoiceData, RootReader)
{
    VOICEDATA voice(factory);
    std::istringstream none("<a><b/></a>");
    EXPECT_FALSE(voice.Load(none));

    std::istringstream in(VoiceDataFile("<voiceType> DRUM_KIT\n</voiceType><information/><junk><x/></junk>"
                               "<voiceSet/><information/>",
                               "1.3"));
    EXPECT_TRUE(voice.Load(in));
    EXPECT_EQ(voice.GetData().voiceType, VOICE_TYPE_DRUM_KIT);
    EXPECT_TRUE(voice.HasInformation());
    EXPECT_TRUE(voice.HasVoiceSet());
    EXPECT_EQ(voice.GetData().version, "1.10");
    EXPECT_EQ(factory.openCount(), 0u);

    std::istringstream common(VoiceDataFile(TEST_COMMON));
    EXPECT_FALSE(voice.Load(common));  // the generic voice has no voice common

    std::istringstream version(VoiceDataFile("", "1.3"));
    EXPECT_EQ(VOICEDATA::GetUVFVersionOfFile(version, factory), "1.3");
    std::istringstream noVersion("<uvf:voiceData xmlns:uvf=\"u\"/>");
    EXPECT_EQ(VOICEDATA::GetUVFVersionOfFile(noVersion, factory), "");
}

TEST_F(VoiceData, WriterOrdersThePartsAndWaveforms)
{
    VOICEDATA_TEST voice(factory);
    voice.CreateWaveform(7u);
    voice.CreateWaveform(2u);
    voice.CreateEffectSet();
    voice.CreateInformation();
    voice.VoiceCommon();
    const std::string xml = voice.MakeUVF().ToString(1);
    const auto at = [&](const char *text) { return xml.find(text); };
    EXPECT_NE(at("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), std::string::npos) << xml;
    EXPECT_NE(at("version=\"1.10\""), std::string::npos);
    EXPECT_LT(at("<voiceType>"), at("<voiceCommon"));
    EXPECT_LT(at("<voiceCommon"), at("<information"));
    EXPECT_LT(at("<information"), at("<effectSet"));
    EXPECT_LT(at("number=\"2\""), at("number=\"7\""));

    VOICEDATA generic(factory);
    EXPECT_EQ(generic.MakeUVF().ToString(1).find("voiceType"), std::string::npos);
}

TEST_F(VoiceData, SectionsAndTheirFailures)
{
    VOICEDATA voice(factory);
    EXPECT_EQ(CodeOf([&] { static_cast<const VOICEDATA &>(voice).Information(); }), NOT_EXIST);
    EXPECT_TRUE(messenger.has(4, 0x10200, "Not exist."));
    EXPECT_EQ(CodeOf([&] { voice.GetpVcSet(); }), NOT_EXIST);
    EXPECT_TRUE(messenger.has(4, 0x10300, "Not exist."));
    EXPECT_EQ(CodeOf([&] { static_cast<const VOICEDATA &>(voice).InsertionEffect(); }), NOT_EXIST);
    EXPECT_TRUE(messenger.has(4, 0x10400, "Not exist."));
    EXPECT_FALSE(voice.CreateInsertionEffect());
    EXPECT_FALSE(voice.HasInsertionEffect());
    voice.InsertionEffect();  // makes the effect set and the insertion effect
    EXPECT_TRUE(voice.HasEffectSet());
    EXPECT_TRUE(voice.HasInsertionEffect());
    EXPECT_TRUE(voice.CreateInformation());
    EXPECT_FALSE(voice.CreateInformation());
    voice.DeleteInformation();
    EXPECT_FALSE(voice.HasInformation());
    EXPECT_FALSE(voice.CreateVoiceCommon());  // the generic voice makes none
    EXPECT_EQ(CodeOf([&] { voice.VoiceCommon(); }), NOT_EXIST);
    EXPECT_EQ(CodeOf([&] { voice.GetWaveformTypeElementOscBlock(0, ""); }), NOT_EXIST);
}

TEST_F(VoiceData, ElementAndBankWalks)
{
    VOICEDATA_TEST voice(factory);
    EXPECT_EQ(voice.BeginVoiceElementNumber(), -1);
    EXPECT_EQ(voice.NextElementBankNumber(0, 0), -1);
    EXPECT_FALSE(voice.CreateElementPanBlock(0));
    voice.DeleteElementPanBlock(0);
    for (int e : {0, 3, 7})
        voice.VoiceCommon(), voice.GetpVcCmn()->CreateVoiceElement(e);
    EXPECT_EQ(voice.BeginVoiceElementNumber(), 0);
    EXPECT_EQ(voice.EndVoiceElementNumber(), 7);
    EXPECT_EQ(voice.NextVoiceElementNumber(0), 3);
    EXPECT_EQ(voice.NextVoiceElementNumber(7), -1);
    EXPECT_EQ(voice.PrevVoiceElementNumber(7), 3);
    EXPECT_EQ(voice.PrevVoiceElementNumber(0), -1);
    EXPECT_EQ(voice.NextVoiceElementNumber(5), -1);
    EXPECT_EQ(voice.PrevVoiceElementNumber(5), -1);

    voice.GetpVcCmn()->CreateElementBank(3, 2u);
    voice.GetpVcCmn()->CreateElementBank(3, 254u);
    EXPECT_EQ(voice.BeginElementBankNumber(3), 2);
    EXPECT_EQ(voice.EndElementBankNumber(3), 254);
    EXPECT_EQ(voice.NextElementBankNumber(3, static_cast<unsigned>(-1)), 2);
    EXPECT_EQ(voice.NextElementBankNumber(3, 2), 254);
    EXPECT_EQ(voice.NextElementBankNumber(3, 254), -1);
    EXPECT_EQ(voice.PrevElementBankNumber(3, 254), 2);
    EXPECT_EQ(voice.PrevElementBankNumber(3, 2), -1);
    EXPECT_EQ(voice.PrevElementBankNumber(3, 0), -1);
    EXPECT_EQ(voice.BeginElementBankNumber(4), -1);

    EXPECT_FALSE(voice.CreateElementPanBlock(0));
    voice.DeleteElementPanBlock(0);
    EXPECT_TRUE(voice.CreateElementPanBlock(0));
    EXPECT_TRUE(voice.CreateBankPanBlock(3, 2));
    EXPECT_FALSE(voice.CreateBankPanBlock(3, 5));
}

TEST_F(VoiceData, WaveformsKeyBanksAndSamples)
{
    VOICEDATA voice(factory);
    EXPECT_EQ(voice.CreateWaveform(), 0u);
    EXPECT_TRUE(voice.CreateWaveform(2u));
    EXPECT_FALSE(voice.CreateWaveform(2u));
    EXPECT_EQ(voice.CreateWaveform(), 1u);
    EXPECT_EQ(voice.NextWaveformNumber(1), 2u);
    EXPECT_TRUE(voice.CreateWaveform(5u));
    EXPECT_EQ(voice.CreateWaveform(), 3u);  // the first gap, not past the highest
    EXPECT_EQ(voice.CreateWaveform(), 4u);
    EXPECT_EQ(voice.CreateWaveform(), 6u);  // none left below the highest
    voice.DeleteWaveform(6u);
    voice.DeleteWaveform(5u);
    voice.DeleteWaveform(4u);
    voice.DeleteWaveform(3u);
    EXPECT_EQ(voice.NextWaveformNumber(2), 0xFFFFFFFFu);
    EXPECT_EQ(voice.NextWaveformNumber(9), 0xFFFFFFFFu);
    EXPECT_EQ(voice.GetpWvfm(0)->GetData().maxSampleCount, 1);

    EXPECT_EQ(CodeOf([&] { voice.CreateKeybank(9); }), NOT_EXIST);
    EXPECT_TRUE(messenger.has(4, 0x11300, "Not exist."));
    messenger.clear();
    EXPECT_EQ(CodeOf([&] { static_cast<const VOICEDATA &>(voice).GetpWvfm(9); }), NOT_EXIST);
    EXPECT_EQ(CodeOf([&] { voice.CreateSample(9, 0); }), NOT_EXIST);
    EXPECT_TRUE(messenger.has(4, 0x11300, "Not exist."));
    EXPECT_EQ(CodeOf([&] { static_cast<const WAVEFORM &>(*voice.GetpWvfm(0)).GetpKeybank(5u); }), NOT_EXIST);
    EXPECT_TRUE(messenger.has(4, 0x11400, "Not exist."));
    WAVEFORM &waveform = *voice.GetpWvfm(0);
    waveform.CreateKeybank(0u);
    waveform.CreateKeybank(1u);
    waveform.CreateKeybank(3u);
    EXPECT_EQ(voice.CreateKeybank(0), 2u);
    EXPECT_FALSE(waveform.CreateKeybank(16256u));
    EXPECT_EQ(waveform.GetpKeybank(16256u), nullptr);
    EXPECT_FALSE(waveform.HasKeybank(16256u));
    EXPECT_EQ(CodeOf([&] { waveform.Keybank(16256); }), MAX_INDEX_OVER);
    EXPECT_TRUE(messenger.has(4, 0x11400, "Max index over."));
    const UVF_KEYBANK &defaults = waveform.Keybank(2);
    EXPECT_EQ(defaults.number, 2u);
    EXPECT_EQ(defaults.centerNote, 60);
    EXPECT_EQ(defaults.samplingFrequency, 44100.0);

    KEYBANK &keybank = *waveform.GetpKeybank(1u);
    keybank.CreateSample(0);
    keybank.CreateSample(2);
    keybank.CreateSample(3);
    EXPECT_EQ(voice.CreateSample(0, 1), 1);
    EXPECT_EQ(CodeOf([&] { keybank.CreateSample(); }), MAX_COUNT_OVER);
    EXPECT_TRUE(messenger.has(4, 0x11500, "Max count over."));
    EXPECT_EQ(CodeOf([&] { keybank.Sample(4); }), MAX_INDEX_OVER);
    EXPECT_EQ(keybank.Sample(2).waveType, WAVE_TYPE_LINEAR16);
    EXPECT_TRUE(voice.HasSample(0, 1, 2));
    voice.DeleteSample(0, 1, 4);
    voice.DeleteSample(9, 1, 2);
    voice.DeleteSample(0, 1, 2);
    EXPECT_FALSE(voice.HasSample(0, 1, 2));
    EXPECT_EQ(CodeOf([&] { waveform.CreateSample(7); }), NOT_EXIST);

    // A held key bank outlives its removal from the waveform.
    WAVEFORM::KEYBANK_POINTER held = waveform.GetpKeybank(3u);
    voice.DeleteKeybank(0, 3);
    EXPECT_FALSE(waveform.HasKeybank(3));
    EXPECT_EQ(held->GetData().number, 3u);

    VOICEDATA other(factory);
    EXPECT_FALSE(other.CopyWaveform(voice, 5, 0));
    EXPECT_TRUE(other.CopyWaveform(voice, 0, 4));
    EXPECT_TRUE(other.GetpWvfm(4)->HasKeybank(1));
    EXPECT_NE(other.GetpWvfm(4)->GetpKeybank(1u), waveform.GetpKeybank(1u));

    for (std::uint32_t k = 0; k < WAVEFORM::KEYBANK_LIMIT; ++k)
        waveform.CreateKeybank(k);
    messenger.clear();
    EXPECT_EQ(CodeOf([&] { waveform.CreateKeybank(); }), MAX_COUNT_OVER);
    EXPECT_TRUE(messenger.has(4, 0x11400, "Max count over."));
}

TEST_F(VoiceData, RecordComparisons)
{
    UVF_KEYBANK a, b;
    b.number = 9;
    EXPECT_TRUE(a == b);
    b.pan = 0.5;
    EXPECT_FALSE(a == b);
    UVF_VOICE_DATA r, s;
    EXPECT_TRUE(r == s);
    s.voiceType = VOICE_TYPE_UNIVERSAL;
    EXPECT_FALSE(r == s);
}

TEST_F(VoiceData, NewVoicesFromTheFactory)
{
    const WithoutBuiltInTypes withoutBuiltInTypes;
    VOICE_TYPE_REGISTRATION registration = VoiceTypeRegistration<VOICEDATA_TEST>(VOICE_TYPE_REGISTRY::EDITABLE::ANY);
    registration.typeText = FACTORY::UNIVERSAL_TYPE_TEXT;
    VOICE_TYPE_REGISTRY::Register(registration);
    auto universal = FACTORY::CreateUniversalVoiceData(factory, "new");
    VOICE_TYPE_REGISTRY::Unregister(FACTORY::UNIVERSAL_TYPE_TEXT, VOICE_TYPE_REGISTRY::EDITABLE::ANY);
    ASSERT_NE(universal, nullptr);
    EXPECT_TRUE(universal->HasInformation());
    EXPECT_TRUE(universal->HasVoiceSet());
    EXPECT_TRUE(universal->HasInsertionEffect());
    EXPECT_EQ(universal->EndVoiceElementNumber(), 7);
    EXPECT_EQ(universal->Waveforms().size(), 8u);
    EXPECT_EQ(universal->GetWaveformNumElementOscBlock(5), 5);
    EXPECT_EQ(universal->Label(), "new");

    EXPECT_EQ(FACTORY::CreateDrumKitVoiceData(4, factory, ""), nullptr);  // no drum-kit type registered
    EXPECT_EQ(FACTORY::CreateUVFBlock(nullptr, 3, ""), nullptr);
    auto empty = FACTORY::CreateUVFBlock(std::make_unique<VOICEDATA_TEST>(factory), 0, "");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->HasVoiceCommon());
    EXPECT_EQ(empty->BeginVoiceElementNumber(), -1);
    EXPECT_TRUE(empty->Waveforms().empty());

    auto copy = FACTORY::CopyVoiceData(*universal);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->MakeUVF().ToString(1), universal->MakeUVF().ToString(1));
    VOICEDATA generic(factory);
    EXPECT_EQ(FACTORY::CopyVoiceData(generic), nullptr);
}

TEST_F(VoiceData, AssignmentReplacesTheContent)
{
    VOICEDATA_TEST a(factory), b(factory);
    b.CreateInformation();
    b.CreateWaveform(3u);
    b.VoiceCommon();
    b = a;
    EXPECT_FALSE(b.HasInformation());
    EXPECT_FALSE(b.HasVoiceCommon());
    EXPECT_TRUE(b.Waveforms().empty());
    a.VoiceCommon().extra = 6;
    b = a;
    EXPECT_EQ(b.VoiceCommon().extra, 6);
    EXPECT_NE(b.GetpVcCmn(), a.GetpVcCmn());
}

TEST_F(VoiceData, UpdaterStepsAreTheVoiceClasssOwnAndRunInVersionOrder)
{
    struct OTHER_TEST : VOICEDATA_TEST {
        using VOICEDATA_TEST::VOICEDATA_TEST;
    };
    std::vector<std::string> ran;
    bool failStep = false;
    // Registered out of order: the updater runs them in chain order.
    using STEP = UVF_VERSION_UPDATER::STEP;
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<VOICEDATA_TEST>(
        VOICE_TYPE_REGISTRY::EDITABLE::NO,
        {{STEP::TO_1_7, [&](VOICEDATA &) { ran.push_back("1.7"); return true; }},
         {STEP::TO_1_3, [&](VOICEDATA &) { ran.push_back("1.3"); return !failStep; }},
         {STEP::TO_1_4, [&](VOICEDATA &) { ran.push_back("1.4"); return true; }}}));
    // Another class of the same type text (the editable one) has no steps.
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<OTHER_TEST>(VOICE_TYPE_REGISTRY::EDITABLE::YES));
    const std::string editable = "<voiceCommon xsi:type=\"uvf:VOICE_COMMON_TEST\" editable=\"ON\">"
                                 "<voiceElement number=\"0\"/></voiceCommon>";
    struct Case {
        std::string file;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {VoiceDataFile(TEST_COMMON, "1.2"), {"1.3", "1.4", "1.7"}},
        {VoiceDataFile(TEST_COMMON, "1.5"), {"1.7"}},
        {VoiceDataFile(TEST_COMMON, "1.7"), {}},
        {VoiceDataFile(TEST_COMMON, "1.10"), {}},
        {VoiceDataFile(editable, "1.2"), {}},
    };
    for (const Case &c : cases) {
        ran.clear();
        EXPECT_NE(Create(c.file), nullptr);
        EXPECT_EQ(ran, c.steps) << c.file;
    }
    // A failing step fails the load; the steps after it do not run.
    failStep = true;
    ran.clear();
    EXPECT_EQ(Create(VoiceDataFile(TEST_COMMON, "1.2")), nullptr);
    EXPECT_EQ(ran, std::vector<std::string>{"1.3"});

    VOICE_TYPE_REGISTRY::Unregister(TEST_TYPE_TEXT, VOICE_TYPE_REGISTRY::EDITABLE::NO);
    VOICE_TYPE_REGISTRY::Unregister(TEST_TYPE_TEXT, VOICE_TYPE_REGISTRY::EDITABLE::YES);
}

TEST_F(VoiceData, RegistrationCarriesTheTypesWordAndClipboardIdentity)
{
    struct EDITABLE_TEST : VOICEDATA_TEST {
        using VOICEDATA_TEST::VOICEDATA_TEST;
    };
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<EDITABLE_TEST>(VOICE_TYPE_REGISTRY::EDITABLE::YES));
    VOICEDATA_TEST plain(factory), other(factory);
    EDITABLE_TEST editable(factory);
    VOICEDATA generic(factory);
    EXPECT_TRUE(VOICE_TYPE_REGISTRY::SameClipboardIdentity(plain, other));
    EXPECT_FALSE(VOICE_TYPE_REGISTRY::SameClipboardIdentity(plain, editable));  // another class
    EXPECT_FALSE(VOICE_TYPE_REGISTRY::SameClipboardIdentity(generic, generic));  // never pasted
    ASSERT_NE(VOICE_TYPE_REGISTRY::Find(editable), nullptr);
    EXPECT_EQ(VOICE_TYPE_REGISTRY::Find(editable)->typeText, TEST_TYPE_TEXT);
    EXPECT_EQ(VOICE_TYPE_REGISTRY::Find(generic), nullptr);
    VOICE_TYPE_REGISTRY::Unregister(TEST_TYPE_TEXT, VOICE_TYPE_REGISTRY::EDITABLE::YES);

    // The word of the type's traits is what its voices write.
    plain.CreateVoiceCommon();
    plain.GetpVcCmn()->CreateVoiceElement(0);
    std::ostringstream out;
    plain.Output(out);
    EXPECT_NE(out.str().find("<voiceType>" + uvf_ConvertNumToVoiceType(TEST_TRAITS::VOICE_TYPE) + "</voiceType>"),
              std::string::npos);
}

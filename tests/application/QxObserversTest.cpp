// Voice-common changes reach the preview as QX parameter changes and control
// changes: recorded through the open-voice route.
#include "application/parameters/QxObservers.h"
#include "application/parameters/VariationSets.h"

#include "RecordingOpenVoice.h"

#include <gtest/gtest.h>

#include "vsf/voice-base/vsf_efct.h"

using namespace Application;
using Application::Detail::ParameterTraits::LexicalStz;
using Application::Detail::ParameterTraits::LexicalVlz;
using Bytes = std::vector<unsigned char>;

namespace {

using Midi = BasicParameterTraits<VSF::UVF_MIDI_VALUE, 0, 127, 100, LexicalStz<QString, int>, LexicalVlz<VSF::UVF_MIDI_VALUE, int>>;
using Depth = BasicParameterTraits<std::int32_t, 1, 127, 1, LexicalStz<QString, int>, LexicalVlz<std::int32_t, int>>;
using VariationValue = BasicParameterTraits<std::int32_t, 0, 16383, 0, LexicalStz<QString, int>, LexicalVlz<std::int32_t, int>>;
struct OnOff {
    static constexpr const char *A[] = {"Off", "On"};
};
using QxObserversSwitch = BasicParameterTraits<VSF::UVF_FLAG, 0, 1, 0, Detail::VsfParameterTraits::ArrayStz<OnOff>, LexicalVlz<VSF::UVF_FLAG, int>>;

TEST(QxObservers, ObservedValueSendsOneQxChangePerChange)
{
    TestSupport::RecordingOpenVoice voice;
    VSF::UVF_MIDI_VALUE volume = 100;
    auto observer = EffectObserver::createQxParameter1Obs<VSF::UVF_MIDI_VALUE>(0x08, 0x00, 0x0B, nullptr);
    auto facade = VoiceTraits::Factory::ParameterFactory<Midi>("Volume")(volume, &observer);
    facade->setValue(90);
    facade->setValue(90);
    ASSERT_EQ(voice.sent.size(), 1u);
    EXPECT_EQ(voice.sent[0], (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x0B, 0x5A, 0xF7}));
    EXPECT_EQ(voice.resends, 0);

    VSF::UVF_VELOCITY velocity = 64;
    EffectObserver::createQxParameter1Obs<VSF::UVF_VELOCITY>(0x0A, 0x00, 0x05, nullptr)(velocity);
    EXPECT_EQ(voice.sent.back(), (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x0A, 0x00, 0x05, 0x40, 0xF7}));

    const QxConverter empty;
    auto broken = EffectObserver::createQxParameter1Obs<VSF::UVF_MIDI_VALUE>(0x08, 0x00, 0x0B, &empty);
    EXPECT_THROW(broken(volume), std::bad_function_call);
}

TEST(QxObservers, ControlChangeThroughTheConverter)
{
    TestSupport::RecordingOpenVoice voice;
    const QxConverter toFull = [](unsigned char flag) -> unsigned char { return flag ? 127 : 0; };
    auto observer = EffectObserver::ccParameter_ObsF(65, &toFull);
    observer(VSF::UVF_FLAG(1));
    observer(VSF::UVF_FLAG(0));
    ASSERT_EQ(voice.sent.size(), 2u);
    EXPECT_EQ(voice.sent[0], (Bytes{0xB0, 0x41, 0x7F}));
    EXPECT_EQ(voice.sent[1], (Bytes{0xB0, 0x41, 0x00}));
}

TEST(QxObservers, QxBoundParameterMessages)
{
    TestSupport::RecordingOpenVoice voice;
    VSF::UVF_FLAG insertion = 1;
    const QxConverter sw = EffectObserver::insertionSwMidiConverterF();
    auto facade = VoiceTraits::Factory::QxParameterFactory<QxObserversSwitch>("Insertion")(insertion, 0x02, 0x01, 0x5B, 1, &sw);
    facade->setValue(0);
    facade->setValue(0);
    facade->setValue(1);
    ASSERT_EQ(voice.sent.size(), 2u);
    EXPECT_EQ(voice.sent[0], (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5B, 0x0F, 0xF7}));
    EXPECT_EQ(voice.sent[1], (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5B, 0x00, 0xF7}));
    EXPECT_EQ(insertion.value, 1);

    // No data bytes: the message goes out unchanged at each change.
    std::int32_t bare = 5;
    auto plain = VoiceTraits::Factory::QxParameterFactory<Depth>("Bare")(bare, 0x01, 0x02, 0x03, 0);
    plain->setValue(6);
    plain->setValue(7);
    EXPECT_EQ(voice.sent[2], (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x01, 0x02, 0x03, 0xF7}));
    EXPECT_EQ(voice.sent[3], voice.sent[2]);

    // Two data bytes: the value goes into the last one.
    std::int32_t two = 5;
    auto wide = VoiceTraits::Factory::QxParameterFactory<Depth>("Two")(two, 0x02, 0x01, 0x54, 2);
    wide->setValue(0x85); // clamped to 127
    EXPECT_EQ(voice.sent.back(), (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x54, 0x00, 0x7F, 0xF7}));
}

TEST(QxObservers, NothingIsSentWithoutAnOpenVoice)
{
    Voice::IOpenVoice *saved = Voice::setOpenVoice(nullptr);
    VSF::UVF_MIDI_VALUE volume = 100;
    auto observer = EffectObserver::createQxParameter1Obs<VSF::UVF_MIDI_VALUE>(0x08, 0x00, 0x0B, nullptr);
    auto facade = VoiceTraits::Factory::ParameterFactory<Midi>("Volume")(volume, &observer);
    facade->setValue(90);
    EXPECT_EQ(volume, 90);
    Voice::setOpenVoice(saved);
}

struct EffectTypeCase {
    SoftSynth::TARGET target;
    int depth;
};

class EffectTypeObserverTest : public ::testing::TestWithParam<EffectTypeCase> {
};

TEST_P(EffectTypeObserverTest, NewTypeConnectsSendsTheTypeAndTheDepthTwice)
{
    const EffectTypeCase c = GetParam();
    TestSupport::RecordingOpenVoice voice;
    std::int32_t depth = c.depth;
    const QxBytesMaker maker = EffectObserver::insertionDepthBytesMaker(c.target);
    voice.common[20] = VoiceTraits::Factory::QxParameterFactory<Depth>("Depth")(depth, 0x02, 0x01, 0x54, 2, nullptr, &maker);

    VariationEffectTypeObserver::createObserver(c.target)({0x42, 0x11});

    EXPECT_EQ(VsfEffectTypeHolder::getInstance().msb, 0x42);
    EXPECT_EQ(VsfEffectTypeHolder::getInstance().lsb, 0x11);
    std::vector<Bytes> expected;
    if (c.target == SoftSynth::SOFT_SYNTH) {
        expected.push_back({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5A, 0x00, 0xF7});
        expected.push_back({0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, 0x42, 0x11, 0xF7});
    } else {
        expected.push_back({0xF0, 0x43, 0x10, 0x4C, 0x03, 0x04, 0x00, 0x42, 0x11, 0xF7});
    }
    const int neighbour = c.depth == 1 ? 2 : c.depth - 1;
    expected.push_back(makeInsertionDepth(c.target, 0x42, 0x11, static_cast<unsigned char>(neighbour)));
    expected.push_back(makeInsertionDepth(c.target, 0x42, 0x11, static_cast<unsigned char>(c.depth)));
    EXPECT_EQ(voice.sent, expected);
    EXPECT_EQ(depth, c.depth);
    VsfEffectTypeHolder::releaseInstance();
}

INSTANTIATE_TEST_SUITE_P(Targets, EffectTypeObserverTest,
                         ::testing::Values(EffectTypeCase{SoftSynth::SOFT_SYNTH, 1}, EffectTypeCase{SoftSynth::SOFT_SYNTH, 64},
                                           EffectTypeCase{SoftSynth::INSTRUMENT, 1}));

TEST(QxObservers, InsertionDepthAddressFollowsTheTypeWidthForAnInstrument)
{
    EXPECT_EQ(makeInsertionDepth(SoftSynth::SOFT_SYNTH, 0, 0, 9), (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x54, 0x00, 9, 0xF7}));
    bool sawWord = false, sawByte = false;
    for (unsigned msb = 0; msb < 0x80; ++msb)
        for (unsigned lsb = 0; lsb < 64; ++lsb) {
            const bool word = VsfEffectVariationParameterTable::getInsPrmSize(msb, lsb) == 2;
            const Bytes bytes = makeInsertionDepth(SoftSynth::INSTRUMENT, msb, lsb, 9);
            if (word) {
                sawWord = true;
                EXPECT_EQ(bytes, (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x03, 0x04, 0x42, 0x00, 9, 0xF7}));
            } else {
                sawByte = true;
                EXPECT_EQ(bytes, (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x03, 0x04, 0x0B, 9, 0xF7}));
            }
        }
    EXPECT_TRUE(sawWord);
    EXPECT_TRUE(sawByte);
    EXPECT_FALSE(InsertionEffectAddress::wordParam(0x80, 0));
    EXPECT_FALSE(InsertionEffectAddress::wordParam(0, 64));
}

TEST(QxObservers, VariationValueIsClampedToTheTypeMaximumAndSentOnlyWhenOn)
{
    const MsbLsb_VariationParameterSets *set = VsfEffectVariationParameterTable::referVariationParameterTable(0);
    ASSERT_NE(set, nullptr);
    const int max = VsfEffectVariationParameter().getMax(set->msb, set->lsb);
    ASSERT_LT(max, 16383);

    TestSupport::RecordingOpenVoice voice;
    VSF::UVF_EFFECT_SET effects;
    VsfEffectTypeHolder::getInstance().msb = set->msb;
    VsfEffectTypeHolder::getInstance().lsb = set->lsb;
    auto onOff = EffectObserver::dspVariationOnOff_ObsF(effects);
    auto valueObserver = EffectObserver::dspVariationParameter_ObsF(effects);
    voice.common[24] = VoiceTraits::Factory::ParameterFactory<QxObserversSwitch>("Variation")(effects.dspVariationOnOff, &onOff);
    voice.common[25] = VoiceTraits::Factory::ParameterFactory<VariationValue>("Value")(effects.dspVariationParameter, &valueObserver);

    voice.common[25]->setValue(max); // variation off: nothing
    EXPECT_TRUE(voice.sent.empty());
    voice.common[24]->setValue(1); // switching on sends nothing by itself
    EXPECT_TRUE(voice.sent.empty());

    voice.common[25]->setValue(max + 100);
    EXPECT_EQ(effects.dspVariationParameter, max);
    std::vector<Bytes> expected;
    for (const auto &r : VsfEffectVariationParameter().getParameters(set->msb, set->lsb, true, static_cast<std::int16_t>(max)))
        expected.push_back({0xF0, 0x43, 0x10, 0x4C, r[0], r[1], r[2], r[3], r[4], 0xF7});
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(voice.sent, expected);
    VsfEffectTypeHolder::releaseInstance();
}

} // namespace

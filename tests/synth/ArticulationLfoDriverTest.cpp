// The articulation LFO of the XAF and XAV channels through the tone
// generator: depths from the part's controls or the note's LFO curve, the
// amplitude centre and its limits, the free waves of the patterns and the
// pitch centre the pitch driver adds.

#include "SynthHarness.h"
#include "synth/support/DravoImage.h"
#include "synth/support/DravoVoiceKey.h"
#include "synth/support/ImageStart.h"
#include "synth/engine/channel-engine/Channel.h"
#include "synth/tone-generator/control/DrvM.h"
#include "synth/tone-generator/drivers/Ckey.h"
#include "synth/tone-generator/drivers/DrvArtLfo.h"
#include "synth/tone-generator/drivers/DrvXaf.h"
#include "synth/tone-generator/drivers/DrvXav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace synthtest;
using namespace UTG;

namespace {

constexpr uint8_t kXav = 0x69, kXaf = 0x6A;
// Voice bytes: flags, initial count, amplitude and pitch patterns,
// pitch-follow coefficient, external offset.
constexpr int kFlags = 0x0D, kInitCount = 0xAC, kAmpPattern = 0x120, kPitchPattern = 0x121;
// Bank bytes: amplitude slope and offset, pitch slope and offset,
// amplitude sense, maximum pitch depth, external phase and percent.
constexpr int kAmpSlope = 4, kAmpOffset = 5, kPitchSlope = 6, kPitchOffset = 7, kAmpSense = 16, kMaxPitch = 17,
              kExtPhase = 33, kExtPercent = 34;

// One element of the given trigger word on an XAF or XAV voice, keyed
// after the given control changes.
struct ArtLfoNote {
    ArtLfoNote(uint8_t algorithm, uint16_t word, std::initializer_list<std::pair<int, uint8_t>> voice,
               std::map<int, uint8_t> bank, std::vector<std::array<uint8_t, 3>> controls = {})
    {
        VoiceImageBuilder b;
        b.AddWave(WaveSpec{1, {KeyBankSpec{}}, {{12, 0}}});
        b.Add(0, 0, 0, VoiceSetup(algorithm, {}, voice), {DravoElement({word, 0, 0, bank})});
        image = b.Build();
        startOnImage(*utg, image, h.core());
        sendMessage(*utg, {0xC0, 0, 0, 0});
        for (const auto& c : controls)
            sendMessage(*utg, {c[0], c[1], c[2], 0});
        utg->TimerHandler();
        vk = std::make_unique<DRAVO_TEST_VKEY>(utg->GetPartDirect(0), utg.get());
        nk = algorithm == kXaf ? vk->Key<NKXAF_C>(60, 100, word) : vk->Key<NKXAV_C>(60, 100, word);
        CKEY_C* c = nk ? nk->GetCkey(0) : nullptr;
        d = c && c->Drv() && c->Drv()->IsChannelDriver() ? static_cast<DRV_CH_BASE_C*>(c->Drv()) : nullptr;
    }
    DRV_LFO_ART* Lfo() const { return d ? static_cast<DRV_LFO_ART*>(d->LfoC()) : nullptr; }
    VTG_TAG_VR& Vr() const { return d->VtgChnl()->vr; }

    Harness h;
    Bytes image;
    std::unique_ptr<UTG_CONCRETE> utg = std::make_unique<UTG_CONCRETE>();
    std::unique_ptr<DRAVO_TEST_VKEY> vk;
    NKDRAVO_BASE_C* nk = nullptr;
    DRV_CH_BASE_C* d = nullptr;
};

// An engine channel that only notes which registers it is told to re-read.
class RereadLog final : public ksyn::unit::CChIF {
public:
    int32_t SetSampleRate(float) override { return 0; }
    int32_t SetParameter(int kind, int, float value) override
    {
        if (kind == 15)
            registers.push_back(static_cast<int>(value));
        return 0;
    }
    int32_t SetAdditionalData(int, const void*, size_t) override { return 0; }
    int32_t GetStatus(int, int, int, int32_t* out) override
    {
        if (out)
            *out = 0;
        return 0;
    }
    void SetKeyOn() override {}
    void SetKeyOff() override {}
    void SetDamp() override {}
    void ProcessParameter() override {}
    void ProcessPage(int) override {}

    // The XM registers in the order written: 50 offset level, 52 depth.
    std::vector<int> Xm() const
    {
        std::vector<int> out;
        for (int r : registers)
            if (r == 50 || r == 52)
                out.push_back(r);
        return out;
    }
    std::vector<int> registers;
};

} // namespace

TEST(ArticulationLfoDriver, TablesKeepTheirGivenEntries)
{
    const std::pair<int, int> frq[] = {{0, 0}, {1, 10}, {15, 71}, {16, 76}, {64, 400}, {111, 1000}, {127, 1250}};
    for (const auto& f : frq)
        EXPECT_EQ(ART_LFO::tDvLfoFrq[f.first], f.second) << f.first;
    // The engine waves: the sine by its rule, the given points of the others.
    for (int j = 0; j < 128; ++j)
        EXPECT_EQ(ART_LFO::tLfoDptTable[0][j],
                  std::min(4095, int(std::floor(2048 + 2048 * std::sin(2 * M_PI * j / 128) + 0.5))))
            << j;
    const int hard[3][8] = {{2048, 3655, 4095, 3655, 2048, 385, 0, 385},
                            {2048, 3751, 3940, 2448, 1024, 156, 70, 801},
                            {2048, 3937, 3814, 1574, 477, 42, 75, 581}};
    for (int w = 0; w < 3; ++w)
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(ART_LFO::tLfoDptTable[w + 1][16 * k], hard[w][k]) << w + 1 << " " << k;
    // Every engine wave point follows its software pattern within 8.
    for (int w = 1; w < 4; ++w)
        for (int j = 0; j < 128; ++j)
            EXPECT_NEAR(ART_LFO::tLfoDptTable[w][j], std::min(4095, 2048 + 16 * ART_LFO::tSoftLfoDptTable[w][4 * j]), 8)
                << w << " " << j;
    const int soft[3][16] = {{0, 65, 100, 121, 128, 121, 100, 65, 0, -72, -104, -122, -128, -122, -104, -72},
                             {0, 60, 106, 127, 118, 81, 25, -25, -64, -96, -118, -128, -124, -106, -78, -41},
                             {0, 81, 118, 128, 110, 65, -30, -72, -98, -116, -125, -128, -123, -111, -92, -62}};
    for (int p = 0; p < 3; ++p)
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(ART_LFO::tSoftLfoDptTable[p + 1][32 * k], soft[p][k]) << p + 1 << " " << k;
    // Patterns 4-7 are 2 and 3 started 45 and 90 degrees late.
    for (int i = 0; i < 512; ++i) {
        EXPECT_EQ(ART_LFO::tSoftLfoDptTable[4][i], ART_LFO::tSoftLfoDptTable[2][(i + 448) % 512]);
        EXPECT_EQ(ART_LFO::tSoftLfoDptTable[7][i], ART_LFO::tSoftLfoDptTable[3][(i + 384) % 512]);
    }
    EXPECT_EQ(ART_LFO::tExtPitchLfoPhase[0], 0);
    EXPECT_EQ(ART_LFO::tExtPitchLfoPhase[64], 90);
    EXPECT_EQ(ART_LFO::tExtPitchLfoPhase[255], 359);
}

TEST(ArticulationLfoDriver, ChannelsComposeTheHardLfo)
{
    ArtLfoNote xaf(kXaf, 0x4000, {}, {{4, 0}});
    ArtLfoNote xav(kXav, 0x4000, {}, {{4, 0}});
    ASSERT_NE(xaf.d, nullptr);
    ASSERT_NE(xav.d, nullptr);
    EXPECT_EQ(xaf.d->LfoC()->Kind(), 65u);
    EXPECT_EQ(xav.d->LfoC()->Kind(), 67u);
    // One unit plays; the others stay off.
    EXPECT_EQ(xaf.Vr().lfo[0].own, 1);
    EXPECT_EQ(xaf.Vr().lfo[1].own, 0);
    EXPECT_EQ(xaf.Vr().lfo[2].own, 0);
    EXPECT_EQ(xaf.Vr().lfo[0].keySync, 1);
    EXPECT_EQ(xaf.Vr().lfo[0].maxDepth[0], 512);
    EXPECT_EQ(xaf.Vr().lfoDelay, 0);
}

TEST(ArticulationLfoDriver, DepthsFollowThePartControlsOrNone)
{
    // Flag bit 0: the amplitude depth is CC 80 + 1 (0 stays 0); flag bit
    // 4: no depth at all.
    const struct {
        uint8_t flags, cc80;
        uint16_t depth;
    } cases[] = {{0x01, 0, 0}, {0x01, 1, 2}, {0x01, 63, 64}, {0x01, 127, 128}, {0x11, 127, 0}};
    for (const auto& c : cases) {
        ArtLfoNote x(kXaf, 0x4000, {{kFlags, c.flags}}, {{kAmpSense, 128}, {kMaxPitch, 100}},
                     {{0xB0, 80, c.cc80}});
        ASSERT_NE(x.Lfo(), nullptr);
        EXPECT_EQ(x.Lfo()->AmpDepthBeforeLimit(), c.depth) << int(c.flags) << " " << int(c.cc80);
        EXPECT_EQ(x.Lfo()->AmpDepth(), c.depth);
        EXPECT_EQ(x.Vr().xm.depth, c.depth >> 2);
        EXPECT_EQ(x.Vr().xm.offsetLevel, 128);
    }
}

TEST(ArticulationLfoDriver, AmplitudeCentreIsHeldWithinItsRange)
{
    // Depth 64 (CC 80 at 63); centre = slope x 64 / 128 + offset, a stored
    // 127 counting as 128.
    const struct {
        int8_t slope, offset;
        int16_t centre;
        uint16_t depth;
    } cases[] = {
        {24, 127, 128, 52},    // 140: held at 128, the depth 12 less
        {-24, -128, -128, 0},  // -140: held at -128, no depth
        {24, 100, 112, 64},    // within range
        {127, 127, 128, 0},    // 192: the depth used up
        {0, 0, 0, 64},
    };
    for (const auto& c : cases) {
        ArtLfoNote x(kXaf, 0x4000, {{kFlags, 0x01}},
                     {{kAmpSlope, uint8_t(c.slope)}, {kAmpOffset, uint8_t(c.offset)}}, {{0xB0, 80, 63}});
        ASSERT_NE(x.Lfo(), nullptr);
        EXPECT_EQ(x.Lfo()->AmpDepthBeforeLimit(), 64);
        EXPECT_EQ(x.Lfo()->AmpCentre(), c.centre) << int(c.slope) << " " << int(c.offset);
        EXPECT_EQ(x.Lfo()->AmpDepth(), c.depth) << int(c.slope) << " " << int(c.offset);
        EXPECT_EQ(x.Vr().xm.xmSwitch, 1);
        EXPECT_EQ(x.Vr().xm.offsetLevel, c.centre + 128);
        EXPECT_EQ(x.Vr().xm.depth, c.depth >> 2);
    }
}

TEST(ArticulationLfoDriver, OnlyAmplitudeElementsUseTheXmUnit)
{
    // The XM unit needs a trigger word of the crossfade groups; the XAV
    // form needs channel mode 6 as well, the XAF form any mode.
    for (uint8_t algorithm : {kXaf, kXav})
        for (uint16_t word : {uint16_t(0x4000), uint16_t(0x0020)}) {
            ArtLfoNote x(algorithm, word, {}, {{kAmpSlope, 0}});
            ASSERT_NE(x.Lfo(), nullptr);
            const bool group = word == 0x4000;
            if (algorithm == kXav) {
                // A mono element: not the mode the XAV form asks for.
                EXPECT_NE(x.d->GetChMode(), 6u);
            }
            const bool expected = group && (algorithm == kXaf || x.d->GetChMode() == 6);
            EXPECT_EQ(x.Lfo()->XmFlag(), expected ? 1 : 0) << int(algorithm) << " " << word;
            EXPECT_EQ(x.Vr().xm.xmSwitch, expected ? 1 : 0) << int(algorithm) << " " << word;
        }
}

TEST(ArticulationLfoDriver, PatternsTakeTheirFreeWaves)
{
    // Free-wave slots are shared by wave: the sine, pattern 1, patterns 2,
    // 4, 6 and patterns 3, 5, 7 each have one.
    const struct {
        uint8_t pitch, amp, initCount;
        bool pitchFree, ampFree, shared; // shared: both take the same slot
        uint16_t pitchPhase, ampPhase;
    } cases[] = {
        // Both 0: no free wave; the engine's sines.
        {0, 0, 0, false, false, false, 0, 0},
        // Pitch 0 with an amplitude pattern: the sine is registered for pitch.
        {0, 2, 0, true, true, false, 0, 0},
        // Pattern 0 beside another pattern plays the registered sine.
        {1, 0, 0, true, true, false, 0, 0},
        // Patterns 4-7 start 45 and 90 degrees late; bit 7 of the initial
        // count half a cycle in.
        {4, 7, 0, true, true, false, 315, 270},
        {6, 2, 0x80, true, true, true, 90, 180},
        {5, 3, 0, true, true, true, 315, 0},
        // A number of 8 or more is the sine.
        {9, 12, 0, false, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        ArtLfoNote x(kXaf, 0x4000, {{kPitchPattern, c.pitch}, {kAmpPattern, c.amp}, {kInitCount, c.initCount}},
                     {{kAmpSlope, 0}});
        ASSERT_NE(x.Lfo(), nullptr);
        const VTG_VR_LFO_UNIT& u = x.Vr().lfo[0];
        const VTG_VR_XM& xm = x.Vr().xm;
        const std::string what = std::to_string(c.pitch) + "/" + std::to_string(c.amp);
        EXPECT_EQ(u.wave, c.pitchFree ? 16u : 4u) << what;
        if (c.pitchFree) {
            EXPECT_TRUE(x.utg->Drv()->LfoSlotUsed(u.freeWaveSlot)) << what;
        }
        EXPECT_EQ(u.phase, c.pitchPhase) << what;
        if (c.ampFree) {
            ASSERT_LT(xm.wave, 128u) << what;
            EXPECT_TRUE(x.utg->Drv()->LfoSlotUsed(uint8_t(xm.wave))) << what;
            if (c.pitchFree) {
                EXPECT_EQ(xm.wave == u.freeWaveSlot, c.shared) << what;
            }
        } else {
            EXPECT_EQ(xm.wave, 3u) << what;
        }
        EXPECT_EQ(xm.initPhase, c.ampPhase) << what;
        int used = 0;
        for (int slot = 0; slot < 128; ++slot)
            used += x.utg->Drv()->LfoSlotUsed(uint8_t(slot)) ? 1 : 0;
        EXPECT_EQ(used, (c.pitchFree ? 1 : 0) + (c.ampFree && !c.shared ? 1 : 0)) << what;
    }
}

TEST(ArticulationLfoDriver, PitchCentreReachesThePitch)
{
    // Flag bit 0: pitch depth = part LFO depth (64) + 1 = 65. Centre =
    // offset + slope x depth / 128; with the external phase (a 0x2200
    // element) the depth is scaled by the bank's percentage and the voice's
    // external offset added.
    const struct {
        uint16_t word;
        uint8_t percent;
        int8_t extOffset;
        int16_t depth, centre;
    } cases[] = {
        {0x4000, 50, -5, 65, 10 + 64 * 65 / 128},
        {0x2000, 50, -5, 32, -5 + 10 + 64 * 32 / 128},
        {0x2000, 200, 0, 65, 10 + 64 * 65 / 128},
    };
    for (const auto& c : cases) {
        ArtLfoNote x(kXaf, c.word, {{kFlags, 0x01}, {0x128, uint8_t(c.extOffset)}},
                     {{kPitchSlope, 64}, {kPitchOffset, 10}, {kExtPhase, 64}, {kExtPercent, c.percent}});
        ASSERT_NE(x.Lfo(), nullptr);
        EXPECT_EQ(x.Lfo()->PitchDepth(), c.depth) << c.word << " " << int(c.percent);
        EXPECT_EQ(x.Lfo()->PitchCentre(), c.centre) << c.word << " " << int(c.percent);
        EXPECT_EQ(x.Vr().lfo[0].pmDepth, 2 * c.depth);
        // The external phase moves the pitch wave's start: 64 is 90 degrees.
        EXPECT_EQ(x.Vr().lfo[0].phase, c.word == 0x2000 ? 90 : 0);
        const int32_t keyOn = x.Vr().pitch;
        x.utg->TimerHandler();
        EXPECT_EQ(x.Vr().pitch, keyOn + c.centre) << c.word;
        EXPECT_EQ(static_cast<const DRV_PITCH_XAF*>(x.d->PitchC())->LfoPitch(), c.centre);
    }
}

TEST(ArticulationLfoDriver, FrequencyFollowsThePartRate)
{
    // With flag bit 0 the curve's speed is ignored: the part's rate (64)
    // picks the frequency.
    ArtLfoNote x(kXaf, 0x4000, {{kFlags, 0x01}}, {{kAmpSlope, 0}});
    ASSERT_NE(x.Lfo(), nullptr);
    EXPECT_EQ(x.Lfo()->Frequency(), 400);
    EXPECT_EQ(x.Vr().lfo[0].frequency, 400);
}

TEST(ArticulationLfoDriver, AmplitudeDepthChangesWhilePlaying)
{
    // CC 80 moves the amplitude depth of a sounding note: the XM unit and,
    // through the amplitude driver, the dynamics-depth index follow.
    ArtLfoNote x(kXaf, 0x4000, {{kFlags, 0x01}}, {{kAmpSlope, 0}}, {{0xB0, 80, 63}});
    ASSERT_NE(x.Lfo(), nullptr);
    EXPECT_EQ(x.Vr().xm.depth, 16);
    EXPECT_EQ(ArtLfoDepthIndex(x.d, 65), 63u);
    sendMessage(*x.utg, {0xB0, 80, 15, 0});
    x.utg->TimerHandler();
    EXPECT_EQ(x.Lfo()->AmpDepth(), 16);
    EXPECT_EQ(x.Vr().xm.depth, 4);
    EXPECT_EQ(x.Vr().xm.offsetLevel, 128);
    EXPECT_EQ(ArtLfoDepthIndex(x.d, 65), 15u);
    // Another LFO kind gives no index.
    EXPECT_EQ(ArtLfoDepthIndex(x.d, 67), 0u);
}

TEST(ArticulationLfoDriver, ASmallerDepthIsWrittenBeforeTheCentre)
{
    const struct {
        uint8_t from, to;
        std::vector<int> order;
    } cases[] = {{63, 15, {52, 50}}, {15, 63, {50, 52}}, {40, 40, {50, 52}}};
    for (const auto& c : cases) {
        ArtLfoNote x(kXaf, 0x4000, {{kFlags, 0x01}}, {{kAmpSlope, 0}}, {{0xB0, 80, c.from}});
        ASSERT_NE(x.Lfo(), nullptr);
        sendMessage(*x.utg, {0xB0, 80, c.to, 0});
        RereadLog log;
        ksyn::unit::CChIF* engine = x.d->VtgChnl()->channel;
        x.d->VtgChnl()->channel = &log;
        x.Lfo()->SetNtrlArt();
        x.d->VtgChnl()->channel = engine;
        EXPECT_EQ(log.Xm(), c.order) << int(c.from) << " -> " << int(c.to);
        EXPECT_EQ(x.Vr().xm.depth, (c.to + 1) >> 2);
    }
}

TEST(ArticulationLfoDriver, PairChannelsGetNoHardLfoKeyOn)
{
    // The hard forms leave a stereo pair's LFO registers alone; nothing of
    // the key-on is written again.
    for (uint8_t algorithm : {kXaf, kXav}) {
        ArtLfoNote x(algorithm, 0x4000, {{kFlags, 0x01}}, {{kAmpSlope, 0}});
        ASSERT_NE(x.Lfo(), nullptr);
        VTG_VR_LFO_UNIT& u = x.Vr().lfo[0];
        ASSERT_EQ(u.frequency, 400);
        u.frequency = 0;
        u.pmDepth = 0;
        x.Lfo()->SetKeyOnLt();
        x.Lfo()->SetKeyOnRt(x.d);
        EXPECT_EQ(u.frequency, 0) << int(algorithm);
        EXPECT_EQ(u.pmDepth, 0) << int(algorithm);
        // The key-on itself writes them.
        x.Lfo()->SetKeyOn();
        EXPECT_EQ(u.frequency, 400) << int(algorithm);
        EXPECT_EQ(u.pmDepth, 130) << int(algorithm);
    }
}

TEST(ArticulationLfoDriver, FreeWavesMoveTheEnginePitch)
{
    // The engine plays the free wave the hard form registers for the pitch
    // (wave type 16): the sine registered beside an amplitude pattern swings
    // the pitch as the engine's own sine does, and pattern 1 swings it too.
    // Depth: part LFO depth 64 + 1, in steps of the oscillator.
    auto swing = [](uint8_t pitchPattern, uint8_t ampPattern, uint32_t expectWave) {
        ArtLfoNote x(kXaf, 0x4000, {{kFlags, 0x01}, {kPitchPattern, pitchPattern}, {kAmpPattern, ampPattern}},
                     {{kAmpSlope, 0}});
        EXPECT_NE(x.Lfo(), nullptr);
        if (!x.Lfo())
            return std::vector<float>{};
        EXPECT_EQ(x.Vr().lfo[0].wave, expectWave);
        const long index = x.d->VtgChnl() - vtg_GetChnlPtr(0, x.h.core());
        std::vector<float> steps;
        for (int page = 0; page < 700; ++page) { // about a second: four LFO cycles
            x.h.render(64);
            steps.push_back(x.h.object().core().channel(int(index)).osc().currentStep());
        }
        return steps;
    };
    const auto range = [](const std::vector<float>& s) {
        const auto mm = std::minmax_element(s.begin(), s.end());
        return s.empty() ? 0.0 : 1200.0 * std::log2(double(*mm.second) / double(*mm.first));
    };
    const auto engineSine = swing(0, 0, 4), freeSine = swing(0, 2, 16), pattern1 = swing(1, 0, 16);
    // 130 / 2 cents either way: 130 cents from top to bottom.
    EXPECT_NEAR(range(engineSine), 130.0, 3.0);
    EXPECT_NEAR(range(freeSine), 130.0, 3.0);
    EXPECT_NEAR(range(pattern1), 130.0, 3.0);
    // The registered sine follows the engine's page by page; pattern 1 has
    // a shape of its own.
    ASSERT_EQ(freeSine.size(), engineSine.size());
    ASSERT_EQ(pattern1.size(), engineSine.size());
    double sineGap = 0.0, patternGap = 0.0;
    for (size_t i = 0; i < engineSine.size(); ++i) {
        sineGap = std::max(sineGap, std::fabs(1200.0 * std::log2(double(freeSine[i]) / engineSine[i])));
        patternGap = std::max(patternGap, std::fabs(1200.0 * std::log2(double(pattern1[i]) / engineSine[i])));
    }
    EXPECT_LT(sineGap, 1.0);
    EXPECT_GT(patternGap, 10.0);
}

namespace {

// The software base of the XAF form, bound to a channel without a key-on.
struct SoftXaf : DRV_LFO_XAF {
    void BindTo(DRV_CH_BASE_C* ch) { Bind(ch, nullptr); }
};

struct CallbackLog {
    static inline std::vector<std::array<intptr_t, 3>> calls;
    static void Pitch(DRV_CH_C* owner, short value, short depth)
    {
        calls.push_back({reinterpret_cast<intptr_t>(owner), value, depth});
    }
    static void Amp(DRV_CH_C* owner, short value, short depth)
    {
        calls.push_back({reinterpret_cast<intptr_t>(owner), -value, -depth});
    }
};

} // namespace

TEST(ArticulationLfoDriver, SoftwareCallbacksAreKeptPerElement)
{
    ArtLfoNote x(kXaf, 0x4000, {}, {{4, 0}});
    ASSERT_NE(x.d, nullptr);
    SoftXaf lfo;
    lfo.BindTo(x.d);
    EXPECT_FALSE(lfo.CallPeriodicFunc(0, 1, 1));

    lfo.RegistPeriodicFunc(&CallbackLog::Pitch, 0, 3, -7);
    lfo.RegistPeriodicFunc(&CallbackLog::Amp, 1, -2, 40);
    // An element beyond amplitude is not one of the LFO's: nothing moves.
    lfo.RegistPeriodicFunc(&CallbackLog::Pitch, 2, 99, 99);
    EXPECT_EQ(lfo.PeriodicFunc(0), &CallbackLog::Pitch);
    EXPECT_EQ(lfo.PeriodicFunc(1), &CallbackLog::Amp);
    EXPECT_EQ(lfo.PeriodicMultiplier(0), 3);
    EXPECT_EQ(lfo.PeriodicOffset(0), -7);
    EXPECT_EQ(lfo.PeriodicMultiplier(1), -2);
    EXPECT_EQ(lfo.PeriodicOffset(1), 40);

    CallbackLog::calls.clear();
    EXPECT_TRUE(lfo.CallPeriodicFunc(1, 25, 60));
    EXPECT_TRUE(lfo.CallPeriodicFunc(0, -12, 100));
    EXPECT_FALSE(lfo.CallPeriodicFunc(2, 5, 5));
    const auto owner = reinterpret_cast<intptr_t>(static_cast<DRV_CH_C*>(x.d));
    ASSERT_EQ(CallbackLog::calls.size(), 2u);
    EXPECT_EQ(CallbackLog::calls[0], (std::array<intptr_t, 3>{owner, -25, -60}));
    EXPECT_EQ(CallbackLog::calls[1], (std::array<intptr_t, 3>{owner, -12, 100}));

    // Registering again replaces; a null callback unregisters.
    lfo.RegistPeriodicFunc(nullptr, 1, 0, 0);
    EXPECT_FALSE(lfo.CallPeriodicFunc(1, 25, 60));
    EXPECT_EQ(lfo.PeriodicFunc(0), &CallbackLog::Pitch);
}

TEST(ArticulationLfoDriver, HardFormsRegisterNoSoftwareCallback)
{
    ArtLfoNote x(kXaf, 0x4000, {}, {{4, 0}});
    ArtLfoNote v(kXav, 0x4000, {}, {{4, 0}});
    for (ArtLfoNote* n : {&x, &v}) {
        ASSERT_NE(n->d, nullptr);
        auto* lfo = static_cast<DRV_LFO_XA*>(n->d->LfoC());
        lfo->RegistPeriodicFunc(&CallbackLog::Pitch, 0, 3, -7);
        EXPECT_EQ(lfo->PeriodicFunc(0), nullptr);
        EXPECT_EQ(lfo->PeriodicMultiplier(0), 0);
        EXPECT_FALSE(lfo->CallPeriodicFunc(0, 1, 1));
        EXPECT_EQ(lfo->GetInitDpt(&CallbackLog::Pitch), 0);
    }
}

TEST(ArticulationLfoDriver, SoftwarePhaseStepsAndWrapsOnce)
{
    SoftXaf lfo;
    EXPECT_EQ(lfo.Phase(), 0);
    // A quarter cycle in, the sine is at its top; half way, back at 0;
    // three quarters, at its bottom. Pattern 8 and above play the sine;
    // patterns 4 and 6 are pattern 2 an eighth and a quarter cycle late.
    struct Case {
        int32_t phase;
        uint8_t pattern;
        int16_t point;
    };
    for (const Case& c : {Case{0x8000, 0, 128}, Case{0x10000, 0, 0}, Case{0x18000, 0, -128}, Case{0x8000, 9, 128},
                          Case{0x8000, 1, 128}, Case{0x4000, 2, 106}, Case{0x6000, 4, 60}, Case{0xA000, 6, 60}}) {
        lfo.SetPhase(c.phase);
        EXPECT_EQ(lfo.PhasePoint(c.pattern), c.point) << c.phase << " pattern " << int(c.pattern);
    }

    // Stepping: the phase stays within one cycle, wrapping in either direction.
    lfo.SetPhase(0x1FF00);
    lfo.SetIncrement(0x200);
    lfo.StepPhase();
    EXPECT_EQ(lfo.Phase(), 0x100);
    lfo.SetIncrement(-0x300);
    lfo.StepPhase();
    EXPECT_EQ(lfo.Phase(), 0x1FE00);
    lfo.SetPhase(-1);
    EXPECT_EQ(lfo.Phase(), 0x1FFFF);
    lfo.SetPhase(0x20000 * 3 + 5);
    EXPECT_EQ(lfo.Phase(), 5);

    // An increment of a 64th of a cycle comes back to the start after 64 jobs.
    lfo.SetPhase(0x1234);
    lfo.SetIncrement(0x800);
    for (int i = 0; i < 63; ++i) {
        lfo.StepPhase();
        ASSERT_NE(lfo.Phase(), 0x1234) << i;
    }
    lfo.StepPhase();
    EXPECT_EQ(lfo.Phase(), 0x1234);
}

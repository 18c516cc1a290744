// Free LFO waves: the tone generator hands the engine 128-point waves by
// slot, and LFO unit 0 plays the one its registers name (wave type 16) on
// the pitch, the amplitude and the cutoff; the XM unit keeps its own waves.

#include "SynthHarness.h"

#include "synth/engine/element-units/VtgLfo.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

using namespace synthtest;
using ksyn::unit2::CVtgLfoWaveSlots;

namespace {

constexpr int16_t kCentre = 2048, kTop = 4095, kBottom = 0;

// Raised for the first quarter of the cycle, at the centre for the rest: a
// shape no built-in wave has.
std::array<int16_t, 128> raisedQuarter()
{
    std::array<int16_t, 128> w;
    for (int i = 0; i < 128; ++i)
        w[i] = i < 32 ? kTop : kCentre;
    return w;
}

// Cents of a frequency against the test wave's 440 Hz.
double cents(double hz)
{
    return 1200.0 * std::log2(hz / 440.0);
}

// A two-second tone whose pitch LFO (1 Hz) plays wave type `wave` from
// `slot`, with the given depth and start phase.
void playPitchLfo(Harness& h, uint32_t wave, uint8_t slot, int16_t depth, uint16_t phase)
{
    Note n;
    n.lfoFrequency = 100; // 1 Hz
    n.pitchDepth = depth;
    VTG_TAG_CHNL* ch = h.channel(0);
    ch->vr.lfo[0].wave = wave;
    ch->vr.lfo[0].freeWaveSlot = slot;
    ch->vr.lfo[0].phase = phase;
    h.noteOn(n);
    h.render(2 * 44100);
}

// Mean pitch, in cents, over a span (seconds) of the render.
double centsBetween(const Harness& h, double from, double to)
{
    return cents(measureFrequency(h.left, size_t(from * 44100), size_t(to * 44100), 44100.0));
}

} // namespace

TEST(FreeLfoWave, ReadingInterpolatesAndWraps)
{
    std::array<int16_t, 128> w{};
    w.fill(kCentre);
    w[0] = kTop;
    w[1] = kBottom;
    w[127] = 1024;
    const struct {
        int32_t phase;
        float value;
    } cases[] = {
        {0, 2047.0f / 2048.0f},                            // a point itself
        {128, (4095.0f * 0.75f - 2048.0f) / 2048.0f},      // a quarter of the way to the next point
        {256, (2047.5f - 2048.0f) / 2048.0f},              // half-way
        {512, -1.0f},
        {1024, 0.0f},                                      // the centre
        {127 * 512, -0.5f},
        {127 * 512 + 256, (2559.5f - 2048.0f) / 2048.0f}, // the last point leads back to the first
        {65536 + 512, -1.0f},                              // the phase wraps at a cycle
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CVtgLfoWaveSlots::Read(w.data(), c.phase), c.value, 1e-6f) << c.phase;
    // Points outside 0..4095 stay within the wave's range.
    w[5] = 32767;
    w[6] = -32768;
    EXPECT_EQ(CVtgLfoWaveSlots::Read(w.data(), 5 * 512), 1.0f);
    EXPECT_EQ(CVtgLfoWaveSlots::Read(w.data(), 6 * 512), -1.0f);
}

TEST(FreeLfoWave, SlotsKeepThePointerAndRefuseWhatIsNoWave)
{
    CVtgLfoWaveSlots slots;
    const auto a = raisedQuarter(), b = raisedQuarter();
    for (int s : {0, 64, 127})
        EXPECT_EQ(slots.Get(s), nullptr) << s;
    EXPECT_TRUE(slots.Register(0, a.data()));
    EXPECT_TRUE(slots.Register(127, b.data()));
    EXPECT_EQ(slots.Get(0), a.data()); // the caller's points, not a copy
    EXPECT_EQ(slots.Get(127), b.data());
    EXPECT_FALSE(slots.Register(128, b.data()));
    EXPECT_FALSE(slots.Register(-1, b.data()));
    EXPECT_FALSE(slots.Register(0, nullptr));
    EXPECT_EQ(slots.Get(0), a.data()); // a refusal leaves the slot alone
    EXPECT_EQ(slots.Get(128), nullptr);
    EXPECT_TRUE(slots.Register(0, b.data()));
    EXPECT_EQ(slots.Get(0), b.data());
}

TEST(FreeLfoWave, RegistrationRefusalsAreLogged)
{
    Harness h;
    const auto w = raisedQuarter();
    const struct {
        uint16_t slot;
        const int16_t* wave;
        const char* reason;
    } cases[] = {{128, w.data(), "slot out of range"}, {7, nullptr, "no wave"}};
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        vtg_RegisterLfoWaveTable(nullptr, c.slot, c.wave, h.core());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("refused"), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_NE(log.find(std::to_string(c.slot)), std::string::npos) << log;
    }
    testing::internal::CaptureStderr();
    vtg_RegisterLfoWaveTable(nullptr, 7, w.data(), h.core());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(FreeLfoWave, PitchFollowsTheRegisteredWave)
{
    // The raised quarter moves the pitch up by half the depth register (in
    // cents) for a quarter of the LFO cycle, starting where the unit's
    // initial phase puts it; the rest of the cycle sits at the note's pitch.
    const auto w = raisedQuarter();
    const struct {
        int16_t depth;
        uint16_t phase;
        double raisedFrom; // seconds into the 1 Hz cycle
    } cases[] = {{400, 0, 0.0}, {200, 0, 0.0}, {400, 270, 0.25}, {400, 180, 0.5}};
    for (const auto& c : cases) {
        Harness h;
        vtg_RegisterLfoWaveTable(nullptr, 5, w.data(), h.core());
        playPitchLfo(h, 16, 5, c.depth, c.phase);
        const std::string what = std::to_string(c.depth) + " @" + std::to_string(c.phase);
        const double up = c.depth / 2.0 * 2047.0 / 2048.0;
        EXPECT_NEAR(centsBetween(h, c.raisedFrom + 0.03, c.raisedFrom + 0.22), up, 1.5) << what;
        // A quarter later and for the half after that: flat.
        const double rest = c.raisedFrom + 0.28;
        EXPECT_NEAR(centsBetween(h, rest, rest + 0.4), 0.0, 1.0) << what;
    }
}

TEST(FreeLfoWave, EachSlotPlaysItsOwnWave)
{
    // Two slots with mirrored waves: the register's slot picks one.
    std::array<int16_t, 128> up, down;
    up.fill(kTop);
    down.fill(kBottom);
    for (const auto& c : {std::pair<uint8_t, double>{3, 100.0}, {4, -100.0}}) {
        Harness h;
        vtg_RegisterLfoWaveTable(nullptr, 3, up.data(), h.core());
        vtg_RegisterLfoWaveTable(nullptr, 4, down.data(), h.core());
        playPitchLfo(h, 16, c.first, 200, 0);
        EXPECT_NEAR(centsBetween(h, 0.05, 0.95), c.second, 1.5) << int(c.first);
    }
}

TEST(FreeLfoWave, AnUnregisteredSlotPlaysFlat)
{
    // Wave type 16 naming a slot nothing was registered for (while another
    // slot holds a wave), and the same with no registration at all.
    const auto w = raisedQuarter();
    for (bool other : {false, true}) {
        Harness h;
        if (other)
            vtg_RegisterLfoWaveTable(nullptr, 5, w.data(), h.core());
        playPitchLfo(h, 16, 9, 400, 0);
        for (double from : {0.02, 0.3, 0.6})
            EXPECT_NEAR(centsBetween(h, from, from + 0.2), 0.0, 0.5) << other << " " << from;
    }
}

TEST(FreeLfoWave, BuiltInWavesIgnoreTheSlots)
{
    // The sine (wave type 4) plays the same bits whether or not a wave is
    // registered in the slot its register happens to name.
    const auto w = raisedQuarter();
    Harness plain, registered;
    vtg_RegisterLfoWaveTable(nullptr, 0, w.data(), registered.core());
    playPitchLfo(plain, 4, 0, 400, 0);
    playPitchLfo(registered, 4, 0, 400, 0);
    EXPECT_EQ(plain.left, registered.left);
    // The sine does move the pitch: down in the second half of the cycle.
    EXPECT_LT(centsBetween(plain, 0.65, 0.85), -150.0);
}

TEST(FreeLfoWave, XmUnitKeepsItsOwnWaves)
{
    // The XM unit naming a slot as its wave type reads as it always has:
    // the same output with a wave registered in that slot or not.
    std::array<int16_t, 128> up;
    up.fill(kTop);
    for (uint32_t xmWave : {1u, 3u, 5u}) {
        std::vector<float> out[2];
        for (int reg = 0; reg < 2; ++reg) {
            Harness h;
            if (reg)
                vtg_RegisterLfoWaveTable(nullptr, static_cast<uint16_t>(xmWave), up.data(), h.core());
            VTG_TAG_CHNL* ch = h.channel(0);
            ch->vr.xm.xmSwitch = 1;
            ch->vr.xm.wave = xmWave;
            ch->vr.xm.offsetLevel = 128;
            ch->vr.xm.depth = 64;
            Note n;
            n.lfoFrequency = 300;
            h.noteOn(n);
            h.render(22050);
            out[reg] = h.left;
        }
        EXPECT_EQ(out[0], out[1]) << xmWave;
    }
}

TEST(FreeLfoWave, AmplitudeAndCutoffFollowTheRegisteredWave)
{
    // The amplitude and cutoff LFOs play wave type 16 from the slot too:
    // against the same tone whose slot holds nothing (flat), the raised
    // quarter of the 1 Hz cycle changes the level and the rest of the
    // cycle, at the wave's centre, matches it.
    const auto w = raisedQuarter();
    for (const bool amplitude : {true, false}) {
        Harness registered, unregistered;
        vtg_RegisterLfoWaveTable(nullptr, 5, w.data(), registered.core());
        for (Harness* h : {&registered, &unregistered}) {
            Note n;
            n.lfoFrequency = 100; // 1 Hz
            n.filterType = 0;     // a low-pass the cutoff LFO moves
            n.cutoff = 12000;
            if (amplitude)
                n.ampDepth = 127;
            else
                n.cutoffDepth = 4000;
            VTG_TAG_CHNL* ch = h->channel(0);
            ch->vr.lfo[0].wave = 16;
            ch->vr.lfo[0].freeWaveSlot = 5;
            h->noteOn(n);
            h->render(2 * 44100);
        }
        const std::string what = amplitude ? "amplitude" : "cutoff";
        auto level = [](const Harness& h, double from, double to) {
            return rms(h.left, size_t(from * 44100), size_t(to * 44100));
        };
        const double flatRaised = level(unregistered, 0.05, 0.2), flatRest = level(unregistered, 0.35, 0.9);
        ASSERT_GT(flatRaised, 0.0) << what;
        ASSERT_GT(flatRest, 0.0) << what;
        EXPECT_GT(std::fabs(level(registered, 0.05, 0.2) / flatRaised - 1.0), 0.05) << what;
        EXPECT_NEAR(level(registered, 0.35, 0.9) / flatRest, 1.0, 0.02) << what;
    }
}

// What one channel or one synth must not take from another: a sounding note
// keeps the wave data it was keyed on when the host swaps the data, a silent
// channel adds nothing even when its group renders for a neighbour, and every
// synth draws its random values from its own seeded generator.

#include "SynthHarness.h"

#include "synth/engine/channel-engine/Core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace synthtest;

namespace {

// A looped wave of n samples (big-endian) with its record: a slow sweep, so
// that every part of it sounds different.
struct BigWave {
    std::vector<uint8_t> bytes;
    VTG_VR_WAVE record{};
    explicit BigWave(int n, double cycles) : bytes(size_t(n) * 2)
    {
        for (int i = 0; i < n; ++i) {
            const double t = double(i) / n;
            const auto v = static_cast<int16_t>(std::lround(30000.0 * std::sin(6.283185307179586 * cycles * t * t)));
            bytes[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
            bytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF);
        }
        const int last = n - 1;
        record.end = static_cast<uint32_t>(last * 2 / 32);
        record.endOffset = static_cast<uint8_t>((last * 2 % 32) / 2);
    }
};

struct SynthOver {
    SynthOver(const std::vector<uint8_t>& wave)
    {
        synth.reset(ksyn_sutg_lnr_CreateSized(wave.data(), wave.size(), voice, sizeof voice, nullptr));
    }
    ksyn::sutg::TSutg& object() { return *static_cast<ksyn::sutg::TSutg*>(synth.get()); }
    VTG_TAG_CHNL* ch(int n) { return vtg_GetChnlPtr(n, &object().core()); }
    void key(int n, const VTG_VR_WAVE* record, int32_t pitch)
    {
        VTG_TAG_CHNL* c = ch(n);
        c->vr.waveMode = 9;
        c->vr.wave = record;
        c->vr.dcf[0].type = c->vr.dcf[1].type = 4;
        vtg_SetPitch(c, pitch);
        vtg_SetAegReleaseRate(c, 127);
        vtg_SetConnectDevice(c, 0, 0, 0, 255, 255, 255, 255, 255);
        vtg_RegisterKeyOn(c);
        vtg_KeyOn(&object().core());
    }
    // Renders pages of 64 frames; appends the left side.
    void render(int pages)
    {
        float l[64], r[64];
        float* out[2] = {l, r};
        for (int p = 0; p < pages; ++p) {
            synth->Process(nullptr, out, nullptr, 64);
            left.insert(left.end(), l, l + 64);
        }
    }
    bool idle()
    {
        uint32_t v = 0;
        synth->GetAdditionalData(1, &v, 4);
        return v == 1;
    }

    static constexpr uint8_t voice[16] = {};
    std::unique_ptr<CKsyn2IF, SynthDeleter> synth;
    std::vector<float> left;
};

void swapWave(CKsyn2IF* synth, const std::vector<uint8_t>& wave)
{
    uint64_t words[4] = {0, wave.size(), 0, sizeof SynthOver::voice};
    const uint8_t* w = wave.data();
    const uint8_t* v = SynthOver::voice;
    std::memcpy(&words[0], &w, 8);
    std::memcpy(&words[2], &v, 8);
    ASSERT_EQ(synth->SetAdditionalData(ksyn::sutg::kAdditionalDataSizedSwap, words, sizeof words), 0);
}

TEST(WaveSwap, ASoundingNoteKeepsItsDataAndTheNextKeyOnTakesTheNew)
{
    // The note reads far into a large wave; the new data is far smaller, so
    // a reader moved onto it would leave it (and play something else).
    const BigWave large(120000, 800.0);
    const auto small = std::make_unique<BigWave>(600, 20.0);
    SynthOver swapped(large.bytes), reference(large.bytes);
    for (SynthOver* s : {&swapped, &reference}) {
        s->key(0, &large.record, 1200);
        s->render(100); // about 12,800 samples into the wave
    }
    swapWave(swapped.synth.get(), small->bytes);
    swapped.render(200);
    reference.render(200);
    ASSERT_EQ(swapped.left.size(), reference.left.size());
    for (size_t i = 0; i < swapped.left.size(); ++i)
        ASSERT_EQ(swapped.left[i], reference.left[i]) << "sample " << i;

    // Damped and idle (the host may now free the old data), the channel's
    // next note plays the new data: as a synth made over it plays it.
    vtg_Damp(swapped.ch(0), 127);
    for (int p = 0; p < 100 && !swapped.idle(); ++p)
        swapped.render(1);
    ASSERT_TRUE(swapped.idle());
    SynthOver fresh(small->bytes);
    swapped.left.clear();
    swapped.key(0, &small->record, 0);
    fresh.key(0, &small->record, 0);
    swapped.render(40);
    fresh.render(40);
    EXPECT_GT(rms(fresh.left, 0, fresh.left.size()), 0.01);
    for (size_t i = 0; i < fresh.left.size(); ++i)
        ASSERT_EQ(swapped.left[i], fresh.left[i]) << "sample " << i;
}

// Channel 4 shares group 1 with channel 5, and lane 0 with channel 0 of
// group 0. Channels 0 and 5 sound throughout; channel 4 goes through a
// sequence of steps. On the pages where channel 4 is silent (key-on delay,
// released in its delay, idle after a damp) the output must be exactly that
// of a synth where channel 4 never played.
struct SilentStep {
    const char* name;
    int16_t keyOnDelay;   // of channel 4's first note (10 ms units)
    int keyOffAt;         // page of a key-off, or -1
    int dampAt;           // page of a damp, or -1
    int rekeyAt;          // page of a second note (with a 1 s delay), or -1
    int silentFrom, silentTo; // pages where channel 4 must add nothing
};

TEST(SilentChannels, AddNothingWhileTheirGroupRendersForANeighbour)
{
    const SilentStep steps[] = {
        {"key-on delay", 100, -1, -1, -1, 1, 60},
        {"released in its delay", 100, 5, -1, -1, 6, 150},
        {"idle after a damp", 0, -1, 10, -1, 40, 150},
        {"re-keyed with a delay after a damp", 0, -1, 10, 60, 61, 120},
    };
    const int pages = 150;
    for (const SilentStep& step : steps) {
        SCOPED_TRACE(step.name);
        Harness reference, tested;
        for (Harness* h : {&reference, &tested}) {
            Note a;
            a.channel = 0;
            a.pitch = 700;
            h->prepare(a);
            Note b;
            b.channel = 5;
            b.pitch = -500;
            h->prepare(b);
        }
        Note c;
        c.channel = 4;
        c.pitch = 300;
        c.releaseRate = 127;
        tested.prepare(c);
        tested.channel(4)->vr.keyOnDelay = step.keyOnDelay;
        vtg_KeyOn(reference.core());
        vtg_KeyOn(tested.core());
        for (int p = 0; p < pages; ++p) {
            if (p == step.keyOffAt)
                vtg_KeyOff(tested.channel(4), 127, 0);
            if (p == step.dampAt)
                vtg_Damp(tested.channel(4), 127);
            if (p == step.rekeyAt) {
                tested.prepare(c);
                tested.channel(4)->vr.keyOnDelay = 100;
                vtg_KeyOn(tested.core());
            }
            reference.render(64);
            tested.render(64);
        }
        size_t differing = 0;
        for (size_t i = size_t(step.silentFrom) * 64; i < size_t(step.silentTo) * 64; ++i)
            if (tested.left[i] != reference.left[i] || tested.right[i] != reference.right[i])
                ++differing;
        EXPECT_EQ(differing, 0u);
        // Where channel 4 sounded before its silent step, it was heard.
        if (step.keyOnDelay == 0) {
            size_t heard = 0;
            for (size_t i = 64; i < 640; ++i)
                heard += tested.left[i] != reference.left[i] ? 1 : 0;
            EXPECT_GT(heard, 500u);
        }
    }
}

// A note whose pitch LFO is a sample-and-hold wave on a free-running clock:
// both its start phase and its held values come from the random generator.
std::vector<float> randomLfoNote(Harness& h)
{
    Note n;
    n.pitch = 0;
    n.lfoFrequency = 900;
    n.pitchDepth = 300;
    h.prepare(n);
    h.channel(0)->vr.lfo[0].wave = 3;
    h.channel(0)->vr.lfo[0].keySync = 0;
    vtg_KeyOn(h.core());
    h.render(64 * 200);
    return h.left;
}

TEST(RandomGenerator, EachSynthOwnsOneSeededAtItsCreation)
{
    // Two synths made one after the other, on one thread.
    Harness first, second;
    const std::vector<float> a = randomLfoNote(first);
    const std::vector<float> b = randomLfoNote(second);
    EXPECT_TRUE(a == b);

    // Another seed gives other values; the same seed again the same bits.
    Harness reseeded, again;
    reseeded.object().core().SetRandomSeed(12345);
    again.object().core().SetRandomSeed(12345);
    const std::vector<float> c = randomLfoNote(reseeded);
    EXPECT_FALSE(c == a);
    EXPECT_TRUE(c == randomLfoNote(again));
}

} // namespace

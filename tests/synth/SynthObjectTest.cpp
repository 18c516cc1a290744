// The synth object: result codes, page splitting, rate conversion and the
// tone generator's timer.

#include "SynthHarness.h"
#include "synth/support/RecordingToneGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace synthtest;

namespace {

constexpr int32_t kSynthObjectBad = static_cast<int32_t>(0x80000002u);
constexpr int32_t kNotSupported = static_cast<int32_t>(0x80000001u);

using SynthObjectRecorder = synthtest::RecordingToneGenerator;

uint32_t counter(Harness& h)
{
    return vtg_GetDacCounter32(h.core());
}

TEST(SynthObject, CreationNeedsWaveAndVoice)
{
    const uint8_t bytes[64] = {};
    EXPECT_EQ(ksyn_sutg_lnr_Create(nullptr, bytes, nullptr), nullptr);
    EXPECT_EQ(ksyn_sutg_lnr_Create(bytes, nullptr, nullptr), nullptr);
    CKsyn2IF* s = ksyn_sutg_lnr_Create(bytes, bytes, nullptr);
    ASSERT_NE(s, nullptr);
    delete s;
}

TEST(SynthObject, ResultCodes)
{
    Harness h;
    CKsyn2IF* s = h.synth();
    uint32_t a = 9, b = 9, c = 9, d = 9;
    EXPECT_EQ(s->GetVersion(&a, &b, nullptr, &d), kSynthObjectBad);
    EXPECT_EQ(a, 9u);
    EXPECT_EQ(s->GetVersion(&a, &b, &c, &d), 0);
    EXPECT_EQ(a * 1000 + b * 100 + c * 10 + d, 1020u);

    EXPECT_EQ(s->SetParameter(0, 0, 1.0f), kNotSupported);
    float f;
    EXPECT_EQ(s->GetParameter(0, 0, &f), kNotSupported);

    const uint8_t msg[4] = {0x90, 0x3C, 0x64, 0x00};
    EXPECT_EQ(s->SetAdditionalData(0, msg, 3), kSynthObjectBad);
    EXPECT_EQ(s->SetAdditionalData(0, nullptr, 4), kSynthObjectBad);
    EXPECT_EQ(s->SetAdditionalData(0, msg, 4), 0);
    EXPECT_EQ(s->SetAdditionalData(2, msg, 8), kSynthObjectBad);
    EXPECT_EQ(s->SetAdditionalData(9, msg, 4), kSynthObjectBad);

    uint32_t idle = 7;
    EXPECT_EQ(s->GetAdditionalData(1, &idle, 4), 0);
    EXPECT_EQ(idle, 1u);
    EXPECT_EQ(s->GetAdditionalData(1, &idle, 2), kSynthObjectBad);
    EXPECT_EQ(s->GetAdditionalData(0, &idle, 4), kSynthObjectBad);

    float l[8], r[8];
    float* out[2] = {l, r};
    EXPECT_EQ(s->Process(nullptr, nullptr, nullptr, 8), kSynthObjectBad);
    EXPECT_EQ(s->Process(nullptr, out, nullptr, 0), kSynthObjectBad);
    EXPECT_EQ(s->Process(nullptr, out, nullptr, 8), 0);
    EXPECT_EQ(s->ProcessMessage(0, 0, msg, 3), 0);
}

TEST(SynthObject, RefusedRatesChangeNothing)
{
    const float refused[] = {22050.0f, 44099.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (float rate : refused) {
        Harness h(48000.0f);
        EXPECT_EQ(h.synth()->SetSampleRate(rate), kSynthObjectBad) << rate;
        // Still converting to 48 kHz: 480 host frames need 441 engine samples.
        h.render(480, 480);
        EXPECT_EQ(counter(h), 7u * 2048u) << rate;
    }
    Harness h;
    EXPECT_EQ(h.synth()->SetSampleRate(48000.0f), 0);
    EXPECT_EQ(h.synth()->SetSampleRate(44100.0f), 0);
    h.render(128, 128);
    EXPECT_EQ(counter(h), 2u * 2048u); // bypass again
}

TEST(SynthObject, PagesAreSplitToTheHostBlock)
{
    Harness h;
    h.render(1, 1);
    EXPECT_EQ(counter(h), 2048u); // one page rendered, 63 samples carried
    h.render(63, 1);
    EXPECT_EQ(counter(h), 2048u);
    h.render(1, 1);
    EXPECT_EQ(counter(h), 4096u);

    Harness g;
    g.render(100, 100);
    EXPECT_EQ(counter(g), 4096u); // two pages, 28 samples carried
    g.render(28, 28);
    EXPECT_EQ(counter(g), 4096u);
    g.render(1, 1);
    EXPECT_EQ(counter(g), 6144u);
}

TEST(SynthObject, TimerRunsEvery441EngineSamples)
{
    Harness h;
    SynthObjectRecorder rec;
    h.object().SetToneGenerator(&rec);
    std::vector<int> pages;
    for (int page = 1; page <= 76; ++page) {
        const int before = rec.timers;
        h.render(64, 64);
        if (rec.timers != before)
            pages.push_back(page);
    }
    const std::vector<int> expected = {7, 14, 21, 28, 35, 42, 49, 56, 63, 69, 76};
    EXPECT_EQ(pages, expected);
    h.render(44100 - 76 * 64 + 44100, 64 * 9);
    EXPECT_NEAR(rec.timers, 200, 1); // 100 per second of engine samples
}

TEST(SynthObject, AdditionalDataReachesTheToneGeneratorAndEngine)
{
    Harness h;
    SynthObjectRecorder rec;
    h.object().SetToneGenerator(&rec);
    ASSERT_EQ(h.synth()->SetAdditionalData(1, nullptr, 0), 0);
    ASSERT_EQ(rec.messages.size(), 16u);
    for (uint8_t n = 0; n < 16; ++n)
        EXPECT_EQ(rec.messages[n], (std::vector<uint8_t>{0xB0, 0x78, 0x00, n}));

    // A swap: the voice image reaches the tone generator's reload, the wave
    // data the channels (here a wave too short for the note: it stays silent).
    const uint8_t voice[8] = {};
    const uint8_t shortWave[64] = {};
    const uint8_t* swap[2] = {shortWave, voice};
    ASSERT_EQ(h.synth()->Reset(), 0);
    uint64_t sized[4];
    std::memcpy(&sized[0], &swap[0], 8);
    sized[1] = sizeof shortWave;
    std::memcpy(&sized[2], &swap[1], 8);
    sized[3] = sizeof voice;
    ASSERT_EQ(h.synth()->SetAdditionalData(3, sized, sizeof sized), 0);
    EXPECT_EQ(rec.reloaded, voice);
    EXPECT_EQ(rec.reloadedSize, sizeof voice); // the sized swap carries the image size
    h.noteOn(Note{});
    h.render(1024);
    for (float v : h.left)
        ASSERT_EQ(v, 0.0f);

    ASSERT_EQ(h.synth()->SetAdditionalData(2, swap, 16), 0);
    EXPECT_EQ(rec.reloaded, voice);
    EXPECT_EQ(rec.reloadedSize, UTG::kUnknownImageSize);
}

TEST(SynthObject, ArbitraryMessagesAreTakenSafely)
{
    // Seeded random messages of every length class, with and without a
    // plausible status byte: each call answers 0 and the synth keeps
    // rendering finite samples.
    Harness h;
    h.noteOn(Note{});
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<uint8_t>(state >> 16);
    };
    std::vector<uint8_t> msg;
    for (int n = 0; n < 3000; ++n) {
        const size_t length = n % 7 == 0 ? 0 : (next() % 3 == 0 ? next() % 40 : next() % 5);
        msg.resize(length);
        for (uint8_t& b : msg)
            b = next();
        if (length > 0 && n % 3 == 0)
            msg[0] = 0xF0;
        if (length > 2 && n % 5 == 0)
            msg[1] = 0x43;
        ASSERT_EQ(h.synth()->ProcessMessage(0, 0, msg.data(), msg.size()), 0);
        if (length == 4) {
            ASSERT_EQ(h.synth()->SetAdditionalData(0, msg.data(), 4), 0);
        }
        if (n % 100 == 0)
            h.render(64);
    }
    h.render(4096);
    for (float v : h.left)
        ASSERT_TRUE(std::isfinite(v));
}

class EventRecorder : public ksyn::unit2::CEventIF {
public:
    void HandOver(void* synth) override { handedOver = synth; }
    void Prepare(void* event) override { prepared.push_back(event); }
    void Process(int time, void* event) override
    {
        times.push_back(time);
        events.push_back(event);
    }
    void* handedOver = nullptr;
    std::vector<void*> prepared, events;
    std::vector<int> times;
};

TEST(SynthObject, EventInterfaceSeesEveryPage)
{
    TestWave wave;
    const uint8_t voice[4] = {};
    EventRecorder rec;
    std::unique_ptr<CKsyn2IF> s(ksyn_sutg_lnr_CreateSized(wave.bytes.data(), wave.bytes.size(), voice, 4, &rec));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(rec.handedOver, s.get());
    float l[150], r[150];
    float* out[2] = {l, r};
    int token = 0;
    ASSERT_EQ(s->Process(nullptr, out, &token, 150), 0);
    // Prepared once; one call per page at its start, one at the end.
    EXPECT_EQ(rec.prepared, (std::vector<void*>{&token}));
    EXPECT_EQ(rec.times, (std::vector<int>{0, 64, 128, 150}));
    for (void* e : rec.events)
        EXPECT_EQ(e, &token);

    // At 88.2 kHz the page times are host times.
    rec.times.clear();
    ASSERT_EQ(s->SetSampleRate(88200.0f), 0);
    ASSERT_EQ(s->Process(nullptr, out, &token, 150), 0);
    ASSERT_FALSE(rec.times.empty());
    EXPECT_EQ(rec.times.back(), 150);
}

TEST(SynthObject, PackagedImageCounts)
{
    uint8_t image[3 * 4096] = {};
    image[23] = 1; // wave data after one unit
    image[27] = 2; // two units long
    EXPECT_EQ(ksyn_sutg_GetWaveData(image), image + 4096);
    EXPECT_EQ(ksyn_sutg_GetWaveSize(image), 8192u);
    const unsigned char* wave = nullptr;
    uint64_t size = 0;
    EXPECT_TRUE(ksyn_sutg_GetWaveDataChecked(image, sizeof image, &wave, &size));
    EXPECT_EQ(wave, image + 4096);
    image[27] = 3; // runs past the image
    EXPECT_FALSE(ksyn_sutg_GetWaveDataChecked(image, sizeof image, &wave, &size));
    EXPECT_FALSE(ksyn_sutg_GetWaveDataChecked(image, 20, &wave, &size));
}

} // namespace

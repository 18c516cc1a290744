// The channel engine, its channels and the chip shims.

#include "SynthHarness.h"

#include "synth/engine/channel-engine/Core.h"
#include "synth/engine/dsp-util/KlibConvert.h"
#include "synth/engine/element-units/VtgTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using namespace synthtest;
using ksyn::SoftGLS2::TCore;

namespace {

constexpr int32_t kEngineBad = static_cast<int32_t>(0x80000002u);

// An engine on its own, over the test wave, with a bus stock.
struct Engine {
    Engine()
    {
        core->SetConfiguration(&cnfg);
        ok = core->Initialize(wave.bytes.data(), wave.bytes.size(), &stock);
    }
    void page(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            stock.ClearBuffer();
            core->ProcessPage();
        }
    }
    VTG_TAG_CHNL* ch(int n) { return vtg_GetChnlPtr(n, core.get()); }
    void program(int n, int16_t releaseRate = 64)
    {
        VTG_TAG_CHNL* c = ch(n);
        c->vr.waveMode = 9;
        c->vr.wave = &wave.record;
        c->vr.dcf[0].type = c->vr.dcf[1].type = 4;
        vtg_SetAegReleaseRate(c, releaseRate);
        vtg_SetConnectDevice(c, 0, 0, 0, 255, 255, 255, 255, 255);
    }
    float mainPeak()
    {
        float peak = 0.0f;
        for (int i = 0; i < 64; ++i)
            peak = std::max(peak, std::fabs(stock.GetBuffer()[0][i]));
        return peak;
    }

    TestWave wave;
    ksyn::SoftGLS2::SVtgCnfg cnfg{{1, 80, 80, 80, 0, 0, 0, 0, 0, 1, 0, 1, 0, 19200, 4800, 7, 9, 1}};
    ksyn::sutg::CStock stock;
    std::unique_ptr<TCore> core = std::make_unique<TCore>();
    bool ok = false;
};

int32_t engineStatus(Engine& e, int c, int kind)
{
    int32_t v = 0;
    e.core->channel(c).GetStatus(kind, 0, 0, &v);
    return v;
}

TEST(Engine, InterfaceAnswers)
{
    Engine e;
    ASSERT_TRUE(e.ok);
    TCore& core = *e.core;
    uint32_t a, b, c, d;
    EXPECT_EQ(core.GetVersion(&a, &b, &c, nullptr), kEngineBad);
    EXPECT_EQ(core.GetVersion(&a, &b, &c, &d), 0);
    EXPECT_EQ(core.SetSampleRate(48000.0f), static_cast<int32_t>(0x80000001u));
    EXPECT_EQ(core.GetChNums(), 128);
    EXPECT_EQ(e.ch(5), core.GetChIF() + 5);
    EXPECT_EQ(e.ch(5)->channelNumber, 5);
    EXPECT_EQ(vtg_GetChnlPtr(128, &core), nullptr);

    uint32_t idle = 0;
    EXPECT_EQ(core.GetAdditionalData(4, &idle, 4), 0);
    EXPECT_EQ(idle, 1u);
    uint32_t v;
    EXPECT_EQ(core.GetAdditionalData(1, &v, 4), kEngineBad);
    EXPECT_EQ(core.GetAdditionalData(0, &v, 2), kEngineBad);
    EXPECT_EQ(vtg_GetTgLsiTypeOfCh(nullptr, &core), 8);
    EXPECT_EQ(vtg_GetTgLsiNumberOfCh(17, &core), 0);
    EXPECT_EQ(vtg_DoesKeyOffImmediately(nullptr), 1);
    EXPECT_EQ(core.SetParameter(1, 0, 0.0f), kEngineBad);
    EXPECT_EQ(core.SetAdditionalData(5, &v, 4), kEngineBad);

    e.page(10);
    EXPECT_EQ(vtg_GetDacCounter32(&core), 20480u);
    EXPECT_EQ(vtg_GetDacCounter(nullptr, &core), 20480u);

    int32_t out = 1234;
    EXPECT_EQ(core.channel(0).GetStatus(20, 0, 0, &out), kEngineBad);
    EXPECT_EQ(core.channel(0).GetStatus(-1, 0, 0, &out), kEngineBad);
    EXPECT_EQ(out, 1234);
    EXPECT_EQ(vtg_GetCeqCount(e.ch(0)), 3);
    EXPECT_EQ(vtg_GetDcfCount(e.ch(0)), 2);
    EXPECT_EQ(vtg_GetLfoCount(e.ch(0)), 3);
    EXPECT_EQ(vtg_GetFs(e.ch(0)), 2u);
    EXPECT_EQ(vtg_GetWaveAegLevelDetectTime(e.ch(0)), 9);
    uint8_t util[3] = {9, 9, 9};
    EXPECT_EQ(vtg_GetWaveMemoryBusUtilization(0, util, &core), 0);
    EXPECT_EQ(util[0] + util[1] + util[2], 0);
}

TEST(Engine, CommitWaitsUntilEveryChannelIsIdle)
{
    Engine e;
    e.program(5);
    e.program(9);
    // Channel 9 sounds, then is damped (rate 90: a few hundred samples).
    vtg_RegisterKeyOn(e.ch(9));
    vtg_KeyOn(e.core.get());
    e.page(4);
    vtg_Damp(e.ch(9), 90);
    EXPECT_EQ(vtg_GetStatus(e.ch(9)), 3u);

    vtg_RegisterKeyOn(e.ch(5));
    vtg_RegisterKeyOn(e.ch(9));
    vtg_KeyOn(e.core.get());
    EXPECT_TRUE(e.core->deferred());
    EXPECT_EQ(vtg_GetStatus(e.ch(5)), 0u); // pending
    EXPECT_EQ(e.core->channel(5).state(), 5u);
    int pages = 0;
    while (e.core->deferred() && pages < 20000) {
        e.page();
        ++pages;
    }
    EXPECT_GT(pages, 1);
    EXPECT_FALSE(e.core->deferred());
    // Both started on the same page.
    EXPECT_EQ(e.core->channel(5).state(), 1u);
    EXPECT_EQ(e.core->channel(9).state(), 1u);

    // A commit with nothing registered changes nothing but the deferred flag.
    vtg_KeyOn(e.core.get());
    EXPECT_FALSE(e.core->deferred());
    EXPECT_EQ(e.core->channel(5).state(), 1u);
}

TEST(Engine, RegisterRereadsFollowTheChannelState)
{
    Engine e;
    e.program(0);
    // An idle channel keeps the value in its image only.
    EXPECT_EQ(vtg_SetPitch(e.ch(0), 1200), 0);
    EXPECT_EQ(e.ch(0)->vr.pitch, 1200);
    EXPECT_EQ(e.core->channel(0).SetParameter(15, 0, 73.0f), 0); // ignored while idle
    vtg_SetPitch(e.ch(0), 0);
    vtg_RegisterKeyOn(e.ch(0));
    vtg_KeyOn(e.core.get());
    e.page();
    EXPECT_FLOAT_EQ(e.core->channel(0).osc().currentStep(), 1.0f);
    for (float reg : {73.0f, 15.0f, 82.0f, -1.0f})
        EXPECT_EQ(e.core->channel(0).SetParameter(15, 0, reg), kEngineBad) << reg;
    EXPECT_EQ(vtg_SetPitch(e.ch(0), 1200), 0);
    e.page();
    EXPECT_FLOAT_EQ(e.core->channel(0).osc().currentStep(), 2.0f);
    vtg_SetPitchAndDirect(e.ch(0), 0, 16384 / 12); // a twelfth of an octave, in fine steps
    EXPECT_EQ(e.ch(0)->vr.finePitch, 16384 / 12);
    vtg_SetPitch(e.ch(0), 100);
    EXPECT_EQ(e.ch(0)->vr.finePitch, 0);
}

// The rate factor a pitch total gives, worked out in full.
float engineStepOf(float total)
{
    const float g = (2400.0f - total) / 1200.0f;
    const float whole = std::floor(g);
    return 4.0f * ksyn::unit2::g_tblLogLin_Thr[static_cast<int>((g - whole) * 4096.0f)] *
           std::ldexp(1.0f, -static_cast<int>(whole));
}

TEST(Engine, HeldPitchKeepsTheRateFactorOfItsTotal)
{
    // The pitch step keeps the factor while the total holds: after every
    // change, including back to an earlier total, and over held pages, the
    // factor is the one the total gives.
    Engine e;
    e.program(0);
    vtg_SetPitch(e.ch(0), 0);
    vtg_RegisterKeyOn(e.ch(0));
    vtg_KeyOn(e.core.get());
    const int32_t pitches[] = {0, 700, -1900, 700, 0, 2400, 3000, -9600, -12000, 0, 1};
    for (int32_t cents : pitches) {
        vtg_SetPitch(e.ch(0), cents);
        const float total = std::fmin(2400.0f, std::fmax(-9600.0f, static_cast<float>(e.ch(0)->vr.pitch)));
        uint32_t want, got;
        const float expected = engineStepOf(total);
        std::memcpy(&want, &expected, sizeof want);
        for (int page = 0; page < 3; ++page) {
            e.page();
            const float step = e.core->channel(0).osc().currentStep();
            std::memcpy(&got, &step, sizeof got);
            ASSERT_EQ(got, want) << cents << " cents, page " << page;
        }
    }
    // One cent up, within the table's steps of 1/4096 octave.
    EXPECT_NEAR(e.core->channel(0).osc().currentStep(), std::exp2(1.0 / 1200.0), 2e-4);
}

TEST(Engine, KeyOnDelayCountsPages)
{
    Engine e;
    e.program(0);
    e.ch(0)->vr.keyOnDelay = 10; // 100 ms: 68 pages
    vtg_RegisterKeyOn(e.ch(0));
    vtg_KeyOn(e.core.get());
    for (int p = 1; p <= 68; ++p) {
        e.page();
        ASSERT_EQ(e.mainPeak(), 0.0f) << "page " << p;
        ASSERT_EQ(vtg_GetStatus(e.ch(0)), 0u) << "page " << p;
    }
    EXPECT_EQ(vtg_GetKeyOnDelayCurrentDelayTime(e.ch(0)), 9); // 68 pages = 98 ms
    e.page();
    EXPECT_GT(e.mainPeak(), 0.0f);
    EXPECT_EQ(vtg_GetStatus(e.ch(0)), 1u);
}

TEST(Engine, KeyOffAndDampDuringTheDelay)
{
    Engine e;
    e.program(0);
    e.ch(0)->vr.keyOnDelay = 10;
    vtg_RegisterKeyOn(e.ch(0));
    vtg_KeyOn(e.core.get());
    e.page(3);
    vtg_KeyOff(e.ch(0), 126, 255);
    EXPECT_EQ(vtg_GetStatus(e.ch(0)), 2u);
    EXPECT_EQ(vtg_GetAegSegment(e.ch(0)), 5u);
    e.page(100);
    EXPECT_EQ(e.mainPeak(), 0.0f);
    vtg_Damp(e.ch(0), 64);
    e.page(); // the envelope is already off: idle at the next page
    EXPECT_EQ(e.core->channel(0).state(), 5u);

    // A damp on an idle channel drops its pending key-on.
    e.program(1);
    vtg_RegisterKeyOn(e.ch(1));
    e.core->channel(1).SetParameter(1, 0, 0.0f); // committed, not started
    vtg_Damp(e.ch(1), 64);
    vtg_KeyOn(e.core.get());
    e.page();
    EXPECT_EQ(e.core->channel(1).state(), 5u);
}

TEST(Engine, LevelDetectAndAutoSleep)
{
    Engine e;
    e.core->channel(0).SetParameter(14, 0, 12.0f);
    EXPECT_EQ(vtg_GetWaveAegLevelDetectTime(e.ch(0)), 9);
    e.core->channel(0).SetParameter(14, 0, 16.0f);
    EXPECT_EQ(vtg_GetWaveAegLevelDetectTime(e.ch(0)), 148);

    e.program(0);
    vtg_RegisterKeyOn(e.ch(0));
    vtg_KeyOn(e.core.get());
    e.page(2);
    EXPECT_EQ(vtg_GetWaveAegLevel(e.ch(0)), 32); // wave peak at 0.25 of full scale: 2 octaves
    EXPECT_EQ(vtg_GetWaveAegLevel(e.ch(1)), 511); // silent channel

    // Auto-sleep off: an idle group still runs (and adds silence).
    float off = 0.0f;
    EXPECT_EQ(e.core->SetAdditionalData(3, &off, 4), 0);
    vtg_Damp(e.ch(0), 127);
    e.page(20);
    EXPECT_EQ(e.mainPeak(), 0.0f);
}

// Idle channels rest (their parameter steps left out) and take the steps
// they rested through when a call reaches them: an engine whose channels
// rest renders the same bits as one taking every step, through notes
// keyed again on a free-running pitch LFO (whose phase the rest moves on),
// an LFO rate changed and a level detector set while resting, status
// queries, a damp and a key-off of resting channels, and a new note on a
// channel that never sounded.
TEST(Engine, RestingIdleChannelsRenderAsChannelsTakingEveryStep)
{
    Engine resting, stepping;
    Engine* const both[2] = {&resting, &stepping};
    auto page = [&](int n = 1) {
        for (int i = 0; i < n; ++i)
            for (Engine* e : both) {
                ksyn::SoftGLS2::ksyn_sgls2_ChannelsRestWhenIdle(e == &resting);
                e->page();
            }
        ksyn::SoftGLS2::ksyn_sgls2_ChannelsRestWhenIdle(true);
        for (int b = 0; b < ksyn::sutg::CStock::kBuffers; ++b)
            for (int i = 0; i < ksyn::sutg::CStock::kPage; ++i)
                if (klib_FloatBits(resting.stock.GetBuffer()[b][i]) != klib_FloatBits(stepping.stock.GetBuffer()[b][i]))
                    return false;
        return true;
    };
    auto each = [&](auto call) {
        for (Engine* e : both)
            call(*e);
    };
    const int channels[] = {0, 1, 2, 5, 6, 9};
    each([&](Engine& e) {
        for (int c : channels) {
            e.program(c, 90);
            VTG_TAG_CHNL* ch = e.ch(c);
            ch->vr.lfo[0].wave = static_cast<uint32_t>(c % 3);
            ch->vr.lfo[0].keySync = 0; // free-running: the phase runs on while idle
            vtg_SetLfoFrequency(ch, 0, 900 + 120 * c);
            vtg_SetLfoPitchModulationDepth(ch, 0, 90);
            vtg_SetLfoAmplitudeModulationDepth(ch, 0, 40);
            vtg_SetPitch(ch, 100 * c);
            vtg_SetConnectDevice(ch, 0, 0, 0, 40, 60, 255, 255, 255);
            vtg_RegisterKeyOn(ch);
        }
        vtg_KeyOn(e.core.get());
    });
    ASSERT_TRUE(page(40));
    for (int c : channels)
        EXPECT_FALSE(resting.core->channelRests(c)) << c;
    each([&](Engine& e) {
        for (int c : {0, 1, 2, 5})
            vtg_Damp(e.ch(c), 127);
    });
    for (int p = 0; p < 300; ++p)
        ASSERT_TRUE(page()) << "page " << p;
    for (int c : {0, 1, 2, 5})
        EXPECT_TRUE(resting.core->channelRests(c)) << c;
    EXPECT_TRUE(resting.core->channelRests(3)); // never keyed
    EXPECT_FALSE(resting.core->channelRests(6)); // still sounding
    for (int c : {0, 1, 2, 5, 6, 9})
        for (int kind : {2, 4, 8, 14, 15, 16})
            EXPECT_EQ(engineStatus(resting, c, kind), engineStatus(stepping, c, kind)) << c << " " << kind;
    EXPECT_TRUE(resting.core->channelRests(0)); // queries do not wake a channel

    // Changes to resting channels, then notes keyed again on some of them.
    each([&](Engine& e) {
        vtg_SetLfoFrequency(e.ch(1), 0, 1700);
        e.core->channel(2).SetParameter(14, 0, 13.0f);
        vtg_KeyOff(e.ch(5), 126, 255);
        vtg_Damp(e.ch(3), 64);
    });
    ASSERT_TRUE(page(97));
    each([&](Engine& e) {
        for (int c : {0, 1, 2, 3}) {
            if (c == 3)
                e.program(3, 90);
            vtg_RegisterKeyOn(e.ch(c));
        }
        vtg_KeyOn(e.core.get());
    });
    for (int p = 0; p < 160; ++p) {
        ASSERT_TRUE(page()) << "page " << p << " after the second key-on";
        // The level detector's peaks too (its period was changed on a
        // resting channel).
        for (int c : {0, 1, 2, 3})
            ASSERT_EQ(engineStatus(resting, c, 15), engineStatus(stepping, c, 15)) << "page " << p << " channel " << c;
    }
    float peak = 0.0f;
    for (int i = 0; i < ksyn::sutg::CStock::kPage; ++i)
        peak = std::max(peak, std::fabs(resting.stock.GetBuffer()[0][i]));
    EXPECT_GT(peak, 0.0f);
}

// A channel object that records what the shims ask of it.
class RecordingChannel final : public ksyn::unit::CChIF {
public:
    int32_t SetSampleRate(float) override { return 0; }
    int32_t SetParameter(int kind, int index, float value) override
    {
        calls.push_back({kind, index, value});
        return 0;
    }
    int32_t SetAdditionalData(int, const void*, size_t) override { return 0; }
    int32_t GetStatus(int kind, int, int, int32_t* out) override
    {
        statuses.push_back(kind);
        if (out)
            *out = 1000 + kind;
        return 0;
    }
    void SetKeyOn() override {}
    void SetKeyOff() override { ++keyOffs; }
    void SetDamp() override { ++damps; }
    void ProcessParameter() override {}
    void ProcessPage(int) override {}

    struct Call {
        int kind, index;
        float value;
    };
    std::vector<Call> calls;
    std::vector<int> statuses;
    int keyOffs = 0, damps = 0;
};

struct FakeImage {
    FakeImage() { vtg_PowerOnImage(&image, 3, &channel); }
    VTG_TAG_CHNL image;
    RecordingChannel channel;
};

TEST(Shims, SettersStoreThenReread)
{
    FakeImage f;
    VTG_TAG_CHNL* ch = &f.image;
    struct Case {
        int32_t (*set)(VTG_TAG_CHNL*, int16_t);
        const int16_t* field;
        int reg;
    };
    const VTG_TAG_VR& r = ch->vr;
    const Case cases[] = {
        {vtg_SetPortamentoRate, &r.portaRate, 23},   {vtg_SetPegHoldTime, &r.pegHold, 27},
        {vtg_SetPeg3rdLevel, &r.pegLevel[2], 34},    {vtg_SetCegReleaseLevel, &r.cegRlsLevel, 48},
        {vtg_SetXmDepthRate, &r.xm.depthRate, 53},   {vtg_SetVolumeRate, &r.volumeRate, 58},
        {vtg_SetAegDecay3Rate, &r.aegDcyRate[2], 66}, {vtg_SetAegDecay2Level, &r.aegDcy2Level, 69},
        {vtg_SetPanRightLevel, &r.panRight, 71},     {vtg_SetDryLevel, &r.dry, 74},
        {vtg_SetIndividualSend, &r.send[4], 79},     {vtg_SetSubout2Send, &r.subout[1], 81},
    };
    for (const Case& c : cases) {
        f.channel.calls.clear();
        EXPECT_EQ(c.set(ch, 77), 0);
        EXPECT_EQ(*c.field, 77) << c.reg;
        ASSERT_EQ(f.channel.calls.size(), 1u) << c.reg;
        EXPECT_EQ(f.channel.calls[0].kind, 15);
        EXPECT_EQ(f.channel.calls[0].value, static_cast<float>(c.reg));
    }

    f.channel.calls.clear();
    vtg_SetLfoFrequency(ch, 2, 500);
    EXPECT_EQ(r.lfo[0].frequency, 500);
    EXPECT_EQ(r.lfo[2].frequency, 0);
    vtg_SetDcfResonance(ch, 1, -20);
    EXPECT_EQ(r.dcf[1].resonance, -20);
    EXPECT_EQ(f.channel.calls.back().index, 1);
    vtg_WriteVolumePrm(ch, 90, 12);
    ASSERT_GE(f.channel.calls.size(), 2u);
    EXPECT_EQ(f.channel.calls[f.channel.calls.size() - 2].value, 57.0f);
    EXPECT_EQ(f.channel.calls.back().value, 58.0f);

    // The connection re-reads only its device register.
    f.channel.calls.clear();
    vtg_SetConnectDevice(ch, 6, 2, 1, 2, 3, 4, 5, 6);
    ASSERT_EQ(f.channel.calls.size(), 1u);
    EXPECT_EQ(f.channel.calls[0].value, 72.0f);
    EXPECT_EQ(r.device, 6u);
    EXPECT_EQ(r.send[4], 6);
}

TEST(Shims, EqualEqValuesDoNotReachTheChannel)
{
    FakeImage f;
    VTG_TAG_CHNL* ch = &f.image;
    vtg_SetCeqFilter1Gain(ch, 1, 30);
    ASSERT_EQ(f.channel.calls.size(), 1u);
    EXPECT_EQ(f.channel.calls[0].index, 1);
    vtg_SetCeqFilter1Gain(ch, 1, 30);
    vtg_SetCeqResonance(ch, 1, ch->vr.ceq[1].prm.resonance);
    EXPECT_EQ(f.channel.calls.size(), 1u);

    const uint32_t set[5] = {1, 2, 3, 4, 5};
    uint32_t copy[5] = {};
    vtg_RegisterCeqCoef(copy, set);
    EXPECT_EQ(copy[4], 5u);
    EXPECT_EQ(f.channel.calls.size(), 1u);
    vtg_SetCeqCoef(ch, 2, set);
    EXPECT_EQ(ch->vr.ceq[2].coef[3], 4u);
    EXPECT_EQ(f.channel.calls.back().index, 2);

    uint32_t words[5];
    vtg_GetEqCoef(9, 0, 0, 0, 0, 0, 0, words); // unknown types become 2
    EXPECT_EQ(words[0], 0x200000u);
}

TEST(Shims, KeyAndDampCallsAndStatusWidths)
{
    FakeImage a, b;
    vtg_KeyOff(&a.image, 126, 255);
    EXPECT_EQ(a.channel.keyOffs, 1);
    vtg_BulkDamp(nullptr, 0);
    const VTG_DAMP_ENTRY list[2] = {{&a.image, 40, 0}, {&b.image, 50, 0}};
    vtg_BulkDamp(list, 2);
    EXPECT_EQ(a.channel.damps, 1);
    EXPECT_EQ(b.channel.damps, 1);
    ASSERT_FALSE(b.channel.calls.empty());
    EXPECT_EQ(b.channel.calls.back().kind, 13);
    EXPECT_EQ(b.channel.calls.back().value, 50.0f);
    vtg_RegisterKeyOn(&a.image);
    EXPECT_EQ(a.channel.calls.back().kind, 0);

    EXPECT_EQ(vtg_GetAegSegmentElapsedTime(&a.image), 1014u);
    EXPECT_EQ(vtg_GetCeqCount(&a.image), static_cast<uint8_t>(1017));
    EXPECT_EQ(vtg_GetPegLevel(&a.image), 1010);

    VTG_TAG_CHNL img;
    vtg_PowerOnImage(&img, 0, &a.channel);
    vtg_RegisterPitchRegisterTgLsiResolution(&img.vr.pitch, 5);
    EXPECT_EQ(img.vr.pitchResolution, 5);
}

TEST(Shims, PowerOnImage)
{
    VTG_TAG_CHNL img;
    vtg_PowerOnImage(&img, 7, nullptr);
    const VTG_TAG_VR& r = img.vr;
    EXPECT_EQ(img.channelNumber, 7);
    EXPECT_EQ(r.pegHold, 127);
    EXPECT_EQ(r.dcf[0].cutoffRate, 96);
    EXPECT_EQ(r.dcf[1].outLevel, -207);
    EXPECT_EQ(r.lfo[0].maxDepth[2], 19200);
    EXPECT_EQ(r.lfo[1].own, 0);
    EXPECT_EQ(r.lfo[1].maxDepth[1], 255);
    EXPECT_EQ(r.aegDcyRate[2], 0);
    EXPECT_EQ(r.ceq[1].coef[0], 0x200000u);
    EXPECT_EQ(r.send[0], 255);
    EXPECT_EQ(r.route2, -1);
    EXPECT_EQ(r.xm.offsetLevel, 255);
    EXPECT_EQ(r.xm.xegLevel[1], 256);
}

} // namespace

// The per-channel parameter steps skip work whose result is already known:
// held gains are not looked up again, smoothers standing at their targets
// take no step, a settled send mixer and held amplifier gains are not
// stepped, the right filter unit takes only what the left one's step
// changed. Each skip must leave exactly what the full step leaves.

#include "SynthHarness.h"

#include "synth/engine/channel-engine/Amp.h"
#include "synth/engine/channel-engine/Core.h"
#include "synth/engine/channel-engine/Holders.h"
#include "synth/engine/element-units/VtgDcf.h"
#include "synth/engine/element-units/VtgEg.h"
#include "synth/engine/element-units/VtgLfo.h"
#include "synth/engine/element-units/VtgTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

using namespace synthtest;

namespace {

uint32_t paramStepFastPathBitsOf(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kTiny = std::numeric_limits<float>::denorm_min();

TEST(ParamStepHelpers, MinAndMaxGiveTheLibrarysBits)
{
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 1.0f + 1e-7f, 19200.0f, 9600.0f, kTiny, -kTiny, kInf, -kInf, kNaN};
    for (float x : values)
        for (float y : values) {
            EXPECT_EQ(paramStepFastPathBitsOf(ksyn::unit2::ksyn_unit2_MinOf(x, y)), paramStepFastPathBitsOf(std::fmin(x, y))) << x << ", " << y;
            EXPECT_EQ(paramStepFastPathBitsOf(ksyn::unit2::ksyn_unit2_MaxOf(x, y)), paramStepFastPathBitsOf(std::fmax(x, y))) << x << ", " << y;
        }
}

TEST(ParamStepHelpers, StepTowardLeavesWhatSetTargetAndProcessLeave)
{
    // Start values, targets and rates around the cases the shortcut meets:
    // equal bits, equal values of other bits (the two zeros), neighbours
    // within the smoother's epsilon, infinities and NaN.
    const float eps = 1.0f / 65536.0f;
    const float values[] = {0.0f, -0.0f, 1.0f, 1.0f + eps / 2.0f, 1.0f - 2.0f * eps, 12.5f, -223.0f, kInf, -kInf, kNaN};
    const float rates[] = {0.0f, 0.25f, 100.0f};
    int shortcuts = 0;
    for (float start : values)
        for (float oldTarget : values)
            for (float target : values)
                for (float rate : rates)
                    for (bool direct : {false, true})
                        for (bool stopped : {false, true}) {
                            CKlibItpLnr a, b;
                            for (CKlibItpLnr* s : {&a, &b}) {
                                s->SetValue(start);
                                s->SetTarget(oldTarget, false);
                                s->SetRate(rate);
                                s->stopped = stopped;
                            }
                            a.SetTarget(target, direct);
                            const float before = a.current;
                            a.Process();
                            const float returned = ksyn::unit2::ksyn_unit2_StepToward(b, target, direct);
                            if (start == target && paramStepFastPathBitsOf(start) == paramStepFastPathBitsOf(target))
                                ++shortcuts;
                            ASSERT_EQ(paramStepFastPathBitsOf(b.current), paramStepFastPathBitsOf(a.current)) << start << " -> " << target;
                            ASSERT_EQ(paramStepFastPathBitsOf(b.target), paramStepFastPathBitsOf(a.target)) << start << " -> " << target;
                            ASSERT_EQ(b.stopped, a.stopped) << start << " -> " << target;
                            ASSERT_EQ(paramStepFastPathBitsOf(returned), paramStepFastPathBitsOf(before)) << start << " -> " << target;
                        }
    EXPECT_GT(shortcuts, 0); // the table does reach the shortcut
}

TEST(ParamStepHelpers, HeldGainEqualsTheLookUpOverAnySequence)
{
    // Repeats, alternations, the two zeros, values on both sides of the
    // table's ends and NaN (which matches no held level).
    const float levels[] = {0.0f, 0.0f, -0.0f, 0.0f, 3.25f, 3.25f, 3.2500002f, 3.25f, -1.0f, -1.0f, 15.9375f,
                            15.93749f, 15.9375f, kNaN, kNaN, 7.0f, kInf, -kInf, 0.001f, 0.001f, 11.999f, 12.0f};
    ksyn::SoftGLS2::CLogLinMemo memo;
    for (float l : levels)
        EXPECT_EQ(paramStepFastPathBitsOf(memo(l)), paramStepFastPathBitsOf(ksyn::unit2::LogLin(l))) << l;
}

TEST(ParamStepHelpers, SelectedLfoWaveGivesTheTablesBitsAtEveryPhase)
{
    // Every phase of a cycle for the four table waves and for wave numbers
    // on either side of them (silence): the half and quarter cycles, the
    // sine's own value at half a cycle and the signs of its second half.
    ksyn::unit2::ksyn_unit2_EnsureTables();
    for (int32_t wave : {-1, 0, 1, 2, 3, 4, 5, 17})
        for (int32_t p = 0; p < 65536; ++p)
            ASSERT_EQ(paramStepFastPathBitsOf(ksyn::unit2::ksyn_unit2_LfoWaveSelected(wave, p)),
                      paramStepFastPathBitsOf(ksyn::unit2::ksyn_unit2_LfoWave(wave, p)))
                << "wave " << wave << ", phase " << p;
}

// The LFOs' wave values are kept from one step to the next on each thread
// (by wave and phase), so that a channel's three LFOs at one phase work the
// wave out once. A unit stepped among others, of the same wave and phase,
// of the same wave at other phases and of other waves at the same phase,
// must give what it gives stepped alone on a thread of its own.
struct LfoUnitCase {
    char kind; // 'p' pitch, 'a' amplitude, 'c' cutoff
    int32_t wave, phaseDeg;
    bool invert;
};

const LfoUnitCase kLfoUnitCases[] = {
    {'p', 4, 0, false},  {'c', 4, 0, false}, {'a', 4, 0, false},  // one channel: sine, one phase
    {'p', 1, 0, false},  {'c', 1, 0, true},  {'a', 1, 0, false},  // triangle
    {'p', 0, 0, false},  {'a', 0, 0, false},                      // saw
    {'c', 4, 90, false}, {'a', 4, 90, true}, {'p', 4, 180, false}, // sine at other phases
    {'a', 2, 0, false},  {'p', 6, 0, false}, {'c', 9, 0, false},  // square, shifted triangle, inverted saw
    {'p', 4, 0, true},   {'c', 3, 0, false}, {'a', 16, 0, false}, // sample and hold, a free wave slot unset
};

struct LfoUnits {
    ksyn::unit2::CVtgLfoPm pm;
    ksyn::unit2::CVtgLfoAm am;
    ksyn::unit2::CVtgLfoCm cm;
    const LfoUnitCase* c;

    explicit LfoUnits(const LfoUnitCase& unit) : c(&unit)
    {
        am.Initialize(64);
        cm.Initialize(64);
        if (c->kind == 'p')
            pm.SetKeyOn(0, 1.0f, c->wave, c->phaseDeg, c->invert, 300, 0, false, 0, 2400);
        else if (c->kind == 'a')
            am.SetKeyOn(0, 1.0f, c->wave, c->phaseDeg, c->invert, 48, 127, false, 0, 255);
        else
            cm.SetKeyOn(0, 1.0f, c->wave, c->phaseDeg, c->invert, 2400, 0, false, 0, 19200);
    }
    float step(int32_t phase)
    {
        return c->kind == 'p' ? pm.Process(phase, 1.0f) : (c->kind == 'a' ? am.Process(phase, 1.0f) : cm.Process(phase, 1.0f));
    }
};

std::vector<int32_t> lfoTestPhases()
{
    std::vector<int32_t> phases;
    for (int32_t p = 0; p < 65536; p += 251)
        phases.push_back(p);
    for (int32_t p : {0, 16384, 32768, 32767, 49152, 65535, 16384, 16384, 0})
        phases.push_back(p);
    return phases;
}

TEST(ParamStepHelpers, LfoUnitsSharingWaveValuesStepAsEachAlone)
{
    ksyn::unit2::ksyn_unit2_EnsureTables();
    const std::vector<int32_t> phases = lfoTestPhases();
    constexpr size_t kUnits = sizeof kLfoUnitCases / sizeof kLfoUnitCases[0];
    // Each unit alone, on a thread that steps nothing else.
    std::vector<std::vector<uint32_t>> alone(kUnits);
    for (size_t u = 0; u < kUnits; ++u)
        std::thread([&, u] {
            LfoUnits unit(kLfoUnitCases[u]);
            for (int32_t p : phases)
                alone[u].push_back(paramStepFastPathBitsOf(unit.step(p)));
        }).join();
    // All of them in turn at each phase, as the channels step them.
    std::vector<std::unique_ptr<LfoUnits>> units;
    for (const LfoUnitCase& c : kLfoUnitCases)
        units.push_back(std::make_unique<LfoUnits>(c));
    for (size_t i = 0; i < phases.size(); ++i)
        for (size_t u = 0; u < kUnits; ++u)
            ASSERT_EQ(paramStepFastPathBitsOf(units[u]->step(phases[i])), alone[u][i])
                << "unit " << u << " (" << kLfoUnitCases[u].kind << ", wave " << kLfoUnitCases[u].wave << "), phase "
                << phases[i];
}

// The filter holder's right unit takes only what the left unit's step
// changed; the registers the render reads must match the left unit's after
// every step, whatever the settings and their changes.
struct FilterCase {
    const char* name;
    int16_t type[2];
    int16_t cutoff, reso;
    bool softCeg;
    int16_t cmDepth;
    bool cegOn;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

class RightFilterUnit : public ::testing::TestWithParam<FilterCase> {};

TEST_P(RightFilterUnit, HoldsTheLeftUnitsRegistersAfterEveryStep)
{
    const FilterCase& fc = GetParam();
    auto left = std::make_unique<ksyn::unit2::TVtgDcfCmn>();
    auto right = std::make_unique<ksyn::unit2::TVtgDcfCmn>();
    std::vector<float> bufL(ksyn::unit2::kPage * 4), bufR(ksyn::unit2::kPage * 4);
    VTG_TAG_CHNL image{};
    vtg_PowerOnImage(&image, 6, nullptr);
    VTG_TAG_VR& vr = image.vr;
    const int index = 6, group = index / 4, lane = index % 4;
    ksyn::SoftGLS2::CDcf dcf;
    ASSERT_TRUE(dcf.Initialize(left.get(), right.get(), &vr, bufL.data(), bufR.data(), index));
    dcf.SetParameter(8, fc.softCeg ? 1.0f : 0.0f);
    ksyn::unit2::VtgRandom random;
    dcf.SetRandom(&random);

    auto keyOn = [&](int16_t t0, int16_t t1, int16_t cutoff, int16_t reso) {
        vr.dcf[0].type = t0;
        vr.dcf[1].type = t1;
        vr.dcf[0].cutoff = vr.dcf[1].cutoff = cutoff;
        vr.dcf[0].resonance = vr.dcf[1].resonance = reso;
        vr.lfo[0].wave = 0;
        vr.lfo[0].cmDepth = fc.cmDepth;
        vr.lfo[0].maxDepth[2] = 2047;
        vr.cegOn = fc.cegOn ? 1 : 0;
        vr.cegInitLevel = 1200;
        vr.cegLevel[0] = -600;
        vr.cegRate[0] = vr.cegRate[1] = vr.cegRate[2] = 90;
        dcf.SetKeyOn(0, 1.0f);
    };
    auto expectAlike = [&](int page) {
        for (int s = 0; s < 2; ++s)
            for (int k : {2, 3, 4, 5, 6, 7, 8, 10, 11})
                ASSERT_EQ(paramStepFastPathBitsOf(right->stage[s][group][k][lane]), paramStepFastPathBitsOf(left->stage[s][group][k][lane]))
                    << "page " << page << ", stage " << s << ", register " << k;
    };

    keyOn(fc.type[0], fc.type[1], fc.cutoff, fc.reso);
    int32_t phase = 0;
    for (int page = 0; page < 240; ++page) {
        if (page == 60) { // a cutoff sweep and a resonance change of stage 0
            vr.dcf[0].cutoff = static_cast<int16_t>(fc.cutoff - 3000);
            dcf.SetActivate(36, 0);
            vr.dcf[0].resonance = static_cast<int16_t>(fc.reso + 8);
            dcf.SetActivate(38, 0);
        }
        if (page == 100) { // the second stage moves too
            vr.dcf[1].cutoff = 14000;
            dcf.SetActivate(36, 1);
        }
        if (page == 140) // the same note keyed again with the stages swapped
            keyOn(fc.type[1], fc.type[0], fc.cutoff, static_cast<int16_t>(-fc.reso));
        if (page == 190) // self oscillation
            keyOn(fc.type[0], fc.type[1], fc.cutoff, -223);
        dcf.ProcessParameter(phase, 1.0f);
        phase = (phase + 1777) & 0xFFFF;
        expectAlike(page);
    }
}

const FilterCase kFilterCases[] = {
    {"LowPassThenPass", {0, 4}, 12000, 20, false, 500, false},
    {"LowPassThenPassSoftEnvelope", {0, 4}, 12000, 20, true, 500, true},
    {"HighPassThenBandPass", {1, 2}, 9000, 0, false, 0, true},
    {"BandPassBothWarped", {9, 8}, 15000, 30, true, 900, false},
    {"OnePoleThenLowPass", {5, 0}, 16000, -40, false, 300, true},
    {"BothPass", {4, 4}, 19200, 0, false, 500, false},
    // Warped stages at a high cutoff with little resonance headroom: their
    // saturation gain moves with the cutoff.
    {"WarpedHighCutoff", {13, 14}, 18500, -150, false, 700, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, RightFilterUnit, ::testing::ValuesIn(kFilterCases),
                         [](const ::testing::TestParamInfo<FilterCase>& i) { return std::string(i.param.name); });

// An amplitude envelope resting in its sustain skips its steps; one told
// before every step what it already has (a setter, ending the rest) takes
// them in full. Both give the same gains, segments and levels page by page
// through attack, decays and sustain, and after the sustain ends: the third
// decay rate set in the block alone (no setter), a key-off, a damp.
struct SustainEnd {
    const char* name;
    void (*end)(ksyn::SoftGLS2::CAeg&, VTG_TAG_VR&);
};

void PrintTo(const SustainEnd& e, std::ostream* os)
{
    *os << e.name;
}

class RestingSustain : public ::testing::TestWithParam<SustainEnd> {};

TEST_P(RestingSustain, StepsAsTheFullStep)
{
    VTG_TAG_VR block{};
    block.aegAtkRate = 100;
    block.aegInitLevel = 255;
    block.aegAtkLevel = 0;
    block.aegDcyRate[0] = 90;
    block.aegDcy1Level = 16;
    block.aegDcyRate[1] = 85;
    block.aegDcy2Level = 40;
    block.aegDcyRate[2] = 0;
    block.aegRlsRate = 70;
    ksyn::SoftGLS2::CAeg skipping, full;
    for (ksyn::SoftGLS2::CAeg* e : {&skipping, &full}) {
        ASSERT_TRUE(e->Initialize(64, &block));
        e->SetKeyOn();
    }
    int sustained = 0;
    for (int page = 0; page < 900; ++page) {
        if (page == 400)
            for (ksyn::SoftGLS2::CAeg* e : {&skipping, &full})
                GetParam().end(*e, block);
        full.SetActivate(61); // the damper setting it already has
        float s0, e0, s1, e1;
        skipping.ProcessParameter(s0, e0);
        full.ProcessParameter(s1, e1);
        ASSERT_EQ(paramStepFastPathBitsOf(s0), paramStepFastPathBitsOf(s1)) << "page " << page;
        ASSERT_EQ(paramStepFastPathBitsOf(e0), paramStepFastPathBitsOf(e1)) << "page " << page;
        ASSERT_EQ(skipping.internalSegment(), full.internalSegment()) << "page " << page;
        ASSERT_EQ(skipping.GetLevel(), full.GetLevel()) << "page " << page;
        ASSERT_EQ(skipping.IsLevelOff(), full.IsLevelOff()) << "page " << page;
        sustained += page < 400 && full.internalSegment() == 6;
    }
    // The sustain was reached and held for a long stretch before its end,
    // and the end moved the envelope on.
    EXPECT_GT(sustained, 100);
    EXPECT_NE(full.internalSegment(), 6);
}

const SustainEnd kSustainEnds[] = {
    {"ThirdDecayRateInTheBlock", [](ksyn::SoftGLS2::CAeg&, VTG_TAG_VR& b) { b.aegDcyRate[2] = 60; }},
    {"KeyOff", [](ksyn::SoftGLS2::CAeg& e, VTG_TAG_VR&) { e.SetKeyOff(); }},
    {"Damp", [](ksyn::SoftGLS2::CAeg& e, VTG_TAG_VR&) { e.SetDamp(40); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, RestingSustain, ::testing::ValuesIn(kSustainEnds),
                         [](const ::testing::TestParamInfo<SustainEnd>& i) { return std::string(i.param.name); });

// A pitch or filter envelope resting in its sustain (or off) skips its
// steps; one told before every step a level it already has (a setter,
// ending the rest) takes them in full. Both give the same values and
// segments page by page, through the sustain's end by a key-off, a new
// sustain rate or level, a damp.
struct EgEnd {
    const char* name;
    void (*end)(ksyn::unit2::CVtgEg&);
};

void PrintTo(const EgEnd& e, std::ostream* os)
{
    *os << e.name;
}

class RestingRateEnvelope : public ::testing::TestWithParam<EgEnd> {};

TEST_P(RestingRateEnvelope, StepsAsTheFullStep)
{
    ksyn::unit2::CVtgEgPeg skipping, full;
    for (ksyn::unit2::CVtgEg* e : {static_cast<ksyn::unit2::CVtgEg*>(&skipping), static_cast<ksyn::unit2::CVtgEg*>(&full)}) {
        ASSERT_TRUE(e->Initialize(64));
        e->SetSusRate(40);
        e->SetKeyOn(true, false, 3, 100, 90, 80, -1200, 600, -300, 250);
    }
    int sustained = 0;
    for (int page = 0; page < 900; ++page) {
        if (page == 400)
            for (ksyn::unit2::CVtgEg* e : {static_cast<ksyn::unit2::CVtgEg*>(&skipping), static_cast<ksyn::unit2::CVtgEg*>(&full)})
                GetParam().end(*e);
        full.Set1stLevel(600); // the level it already has
        const float a = skipping.Process(), b = full.Process();
        ASSERT_EQ(paramStepFastPathBitsOf(a), paramStepFastPathBitsOf(b)) << "page " << page;
        ASSERT_EQ(skipping.GetSegment(), full.GetSegment()) << "page " << page;
        sustained += page < 400 && full.GetSegment() == ksyn::unit2::CVtgEg::kSustain;
    }
    EXPECT_GT(sustained, 100);
}

const EgEnd kEgEnds[] = {
    {"KeyOff", [](ksyn::unit2::CVtgEg& e) { e.SetKeyOff(70, -600); }},
    {"SustainRate", [](ksyn::unit2::CVtgEg& e) {
         e.SetSusRate(90);
         e.Set3rdLevel(900);
     }},
    {"Damp", [](ksyn::unit2::CVtgEg& e) { e.SetDamp(); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, RestingRateEnvelope, ::testing::ValuesIn(kEgEnds),
                         [](const ::testing::TestParamInfo<EgEnd>& i) { return std::string(i.param.name); });

// A looped wave of n samples (big-endian): a slow sweep.
struct SweepWave {
    std::vector<uint8_t> bytes;
    VTG_VR_WAVE record{};
    explicit SweepWave(int n)
    {
        bytes.resize(size_t(n) * 2);
        for (int i = 0; i < n; ++i) {
            const double t = double(i) / n;
            const auto v = static_cast<int16_t>(std::lround(28000.0 * std::sin(6.283185307179586 * 300.0 * t * t)));
            bytes[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
            bytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF);
        }
        const int last = n - 1;
        record.end = static_cast<uint32_t>(last * 2 / 32);
        record.endOffset = static_cast<uint8_t>((last * 2 % 32) / 2);
    }
};

// Two synths play the same notes. One of them is told, before every page,
// the volume, pan, sends and cross-modulation depth it already has: each
// of these setters ends a rest, so its channels take every step in full.
// The other skips what holds. Both must render the same bits, through
// changes of volume, pan and sends after long holds.
struct Player {
    explicit Player(const SweepWave& wave)
    {
        synth.reset(ksyn_sutg_lnr_CreateSized(wave.bytes.data(), wave.bytes.size(), voice, sizeof voice, nullptr));
    }
    ksyn::sutg::TSutg& object() { return *static_cast<ksyn::sutg::TSutg*>(synth.get()); }
    VTG_TAG_CHNL* ch(int n) { return vtg_GetChnlPtr(n, &object().core()); }
    void render(int pages)
    {
        float l[64], r[64];
        float* out[2] = {l, r};
        for (int p = 0; p < pages; ++p) {
            if (refresh)
                for (int c : kChannels) {
                    VTG_TAG_CHNL* x = ch(c);
                    vtg_SetVolume(x, x->vr.volume);
                    vtg_SetPanLeftLevel(x, x->vr.panLeft);
                    vtg_SetPanRightLevel(x, x->vr.panRight);
                    vtg_SetDryLevel(x, x->vr.dry);
                    vtg_SetReverbSend(x, x->vr.send[0]);
                    vtg_SetChorusSend(x, x->vr.send[1]);
                    vtg_SetXmDepth(x, x->vr.xm.depth);
                }
            synth->Process(nullptr, out, nullptr, 64);
            left.insert(left.end(), l, l + 64);
            right.insert(right.end(), r, r + 64);
        }
    }
    static constexpr int kChannels[6] = {0, 1, 2, 5, 6, 9};
    static constexpr uint8_t voice[16] = {};
    std::unique_ptr<CKsyn2IF, SynthDeleter> synth;
    std::vector<float> left, right;
    bool refresh = false;
};

double rmsOf(const std::vector<float>& v, size_t from, size_t to)
{
    double s = 0.0;
    for (size_t i = from; i < to; ++i)
        s += double(v[i]) * v[i];
    return std::sqrt(s / double(to - from));
}

// The notes both tests play: six channels in three groups, a resonant
// low-pass, up and down pitches, pans and sends; half of them without any
// LFO depth, so that every amplifier gain of theirs holds once the attack
// is over. `Settings` may replace the volume, pan and send levels.
struct Settings {
    int16_t volume = -1, pan = -1, dry = 0, reverb = 40, chorus = 60;
};

void keyNotes(Player& p, const SweepWave& wave, const Settings& set = {})
{
    int k = 0;
    for (int c : Player::kChannels) {
        VTG_TAG_CHNL* x = p.ch(c);
        x->vr.waveMode = 9;
        x->vr.wave = &wave.record;
        x->vr.dcf[0].type = 0;
        x->vr.dcf[1].type = 4;
        vtg_SetDcfCutoff(x, 0, static_cast<int16_t>(12000 + 700 * k));
        vtg_SetDcfResonance(x, 0, static_cast<int16_t>(10 + 3 * k));
        vtg_SetPitch(x, (k % 2 ? 1 : -1) * 100 * (k + 1));
        vtg_SetVolume(x, set.volume >= 0 ? set.volume : static_cast<int16_t>(16 + 4 * k));
        vtg_SetPanLeftLevel(x, set.pan >= 0 ? set.pan : static_cast<int16_t>(k % 3 * 4));
        vtg_SetPanRightLevel(x, static_cast<int16_t>((2 - k % 3) * 4));
        x->vr.lfo[0].wave = static_cast<uint32_t>(k % 3);
        vtg_SetLfoFrequency(x, 0, 300 + 40 * k);
        vtg_SetLfoPitchModulationDepth(x, 0, static_cast<int16_t>(k % 2 ? 0 : 12));
        vtg_SetLfoCutoffModulationDepth(x, 0, static_cast<int16_t>(k % 2 ? 0 : 400));
        vtg_SetLfoAmplitudeModulationDepth(x, 0, static_cast<int16_t>(k % 2 ? 0 : 6));
        vtg_SetConnectDevice(x, 0, 0, set.dry, set.reverb, set.chorus, 255, 255, 255);
        vtg_RegisterKeyOn(x);
        ++k;
    }
    vtg_KeyOn(&p.object().core());
}

TEST(HeldParameterSteps, RenderTheSameBitsAsFullSteps)
{
    const SweepWave wave(60000);
    Player skipping(wave), full(wave);
    full.refresh = true;
    for (Player* p : {&skipping, &full})
        keyNotes(*p, wave);
    auto changeAll = [](Player& p, int16_t volume, int16_t pan, int16_t dry, int16_t reverb) {
        for (int c : Player::kChannels) {
            VTG_TAG_CHNL* x = p.ch(c);
            vtg_SetVolume(x, volume);
            vtg_SetPanLeftLevel(x, pan);
            vtg_SetDryLevel(x, dry);
            vtg_SetReverbSend(x, reverb);
        }
    };
    for (Player* p : {&skipping, &full})
        p->render(300);
    for (Player* p : {&skipping, &full})
        changeAll(*p, 40, 12, 16, 20); // quieter, panned, less dry, more reverb
    for (Player* p : {&skipping, &full})
        p->render(300);
    for (Player* p : {&skipping, &full})
        changeAll(*p, 8, 0, 4, 255); // louder, centred, more dry, no reverb
    for (Player* p : {&skipping, &full})
        p->render(300);

    ASSERT_EQ(skipping.left.size(), full.left.size());
    for (size_t i = 0; i < full.left.size(); ++i) {
        ASSERT_EQ(paramStepFastPathBitsOf(skipping.left[i]), paramStepFastPathBitsOf(full.left[i])) << "left sample " << i;
        ASSERT_EQ(paramStepFastPathBitsOf(skipping.right[i]), paramStepFastPathBitsOf(full.right[i])) << "right sample " << i;
    }
    // The changes are heard: each third of the run has its own level.
    const size_t third = full.left.size() / 3;
    const double a = rmsOf(full.left, third / 2, third), b = rmsOf(full.left, third + third / 2, 2 * third),
                 c = rmsOf(full.left, 2 * third + third / 2, 3 * third);
    EXPECT_GT(a, 1e-4);
    EXPECT_LT(b, 0.7 * a);
    EXPECT_GT(c, 1.5 * a);
}

// A setting changed after a long hold (every skipped step skipping) is
// taken up: once its smoother has arrived, the synth renders the bits of
// one whose notes were keyed with the new setting.
struct HeldChange {
    const char* name;
    Settings fresh;
    void (*change)(VTG_TAG_CHNL*);
};

void PrintTo(const HeldChange& c, std::ostream* os)
{
    *os << c.name;
}

class HeldSettingChange : public ::testing::TestWithParam<HeldChange> {};

TEST_P(HeldSettingChange, IsTakenUpAfterALongHold)
{
    const HeldChange& hc = GetParam();
    const SweepWave wave(60000);
    Player changed(wave), fresh(wave);
    // Reverb and chorus off: they would keep the old setting's tail.
    const Settings base{-1, -1, 0, 255, 255};
    keyNotes(changed, wave, base);
    keyNotes(fresh, wave, hc.fresh);
    changed.render(300);
    fresh.render(300);
    for (int c : Player::kChannels)
        hc.change(changed.ch(c));
    changed.render(700);
    fresh.render(700);
    // The old and the new setting sound different before the change...
    bool differs = false;
    for (size_t i = 0; i < 300 * 64 && !differs; ++i)
        differs = paramStepFastPathBitsOf(changed.left[i]) != paramStepFastPathBitsOf(fresh.left[i]) || paramStepFastPathBitsOf(changed.right[i]) != paramStepFastPathBitsOf(fresh.right[i]);
    EXPECT_TRUE(differs);
    // ...and alike once the change has arrived (the last 200 pages).
    for (size_t i = 800 * 64; i < changed.left.size(); ++i) {
        ASSERT_EQ(paramStepFastPathBitsOf(changed.left[i]), paramStepFastPathBitsOf(fresh.left[i])) << "left sample " << i;
        ASSERT_EQ(paramStepFastPathBitsOf(changed.right[i]), paramStepFastPathBitsOf(fresh.right[i])) << "right sample " << i;
    }
}

const HeldChange kHeldChanges[] = {
    {"Volume", {30, -1, 0, 255, 255}, [](VTG_TAG_CHNL* x) { vtg_SetVolume(x, 30); }},
    {"PanLeft", {-1, 20, 0, 255, 255}, [](VTG_TAG_CHNL* x) { vtg_SetPanLeftLevel(x, 20); }},
    {"DrySend", {-1, -1, 24, 255, 255}, [](VTG_TAG_CHNL* x) { vtg_SetDryLevel(x, 24); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, HeldSettingChange, ::testing::ValuesIn(kHeldChanges),
                         [](const ::testing::TestParamInfo<HeldChange>& i) { return std::string(i.param.name); });

} // namespace

// The filter stages' sixteen-lane loops where they leave operations out,
// held against the baseline loops bit for bit (outputs and state
// registers): the saturations taken in one instruction while every
// register a frame reads is bounded (and the two-instruction form when one
// is not), and the plain low-pass frame, whose products by 0 and 1 are
// worked out from signs. The inputs go through signed zeros, values that
// flush to zero, infinities and NaN, with denormals flushed and read as
// zero, neither, or (where the processor has the two switches) only one.

#include "SynthHarness.h"
#include "synth/support/LaneWidthBits.h"

#include "synth/engine/channel-engine/Holders.h"
#include "synth/engine/dsp-util/KlibConvert.h"
#include "synth/engine/element-units/VtgDcf.h"
#include "synth/engine/element-units/VtgLfo.h"
#include "synth/engine/element-units/VtgTables.h"

#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace ksyn::unit2;

namespace {

const bool s_filterStageTablesBuilt = (ksyn_unit2_EnsureTables(), true);

constexpr int kStageGroups = 8;
constexpr int kStageChannels = 4 * kStageGroups;

class FilterStageFastPath : public synthtest::LaneWidthTest {};

// How denormals are taken while a run lasts: flushed and read as zero (as
// the engine renders), neither, only flushed (results flushed, inputs read
// as they are) or only read as zero.
enum class Denormals { FlushedAndZero, Kept, FlushedOnly, ReadAsZeroOnly };

class DenormalMode {
public:
    explicit DenormalMode(Denormals d) : both_(d == Denormals::FlushedAndZero)
    {
#if defined(__x86_64__)
        if (d == Denormals::FlushedOnly || d == Denormals::ReadAsZeroOnly)
            _mm_setcsr((_mm_getcsr() & ~0x8040u) | (d == Denormals::FlushedOnly ? 0x8000u : 0x0040u));
#endif
    }

private:
    KlibFtzDaz both_;
};

const char* denormalsName(Denormals d)
{
    switch (d) {
    case Denormals::FlushedAndZero: return "flushed and read as zero";
    case Denormals::Kept: return "kept";
    case Denormals::FlushedOnly: return "only flushed";
    default: return "only read as zero";
    }
}

// Fills a page of four lanes; the kind of page goes round: ordinary
// values (some beyond the clamps), values from 2^-108 down into the
// denormal range with zeros of both signs (on lane 3 all negative), zeros
// only (the states die away through the denormal range), and ordinary
// values with infinities and a NaN.
void fillPage(float* buf, int page, std::mt19937& rng)
{
    std::uniform_real_distribution<float> d(-1.6f, 1.6f);
    for (int i = 0; i < ksyn::unit2::kPage * 4; ++i) {
        switch (page % 4) {
        case 0: buf[i] = d(rng); break;
        case 1: buf[i] = i % 5 == 0 ? (i % 2 ? -0.0f : 0.0f) : std::ldexp(d(rng), -108 - i % 22); break;
        case 2: buf[i] = i % 3 ? -0.0f : 0.0f; break;
        default: buf[i] = d(rng); break;
        }
    }
    if (page % 4 == 1) {
        // Denormals made from their bits (arithmetic could flush them):
        // some frames, and the last one, kept as a state.
        std::uniform_int_distribution<uint32_t> mantissa(1, 0x7FFFFF);
        for (int i = 0; i < ksyn::unit2::kPage * 4; ++i)
            if (i % 7 == 3 || i >= (ksyn::unit2::kPage - 1) * 4) {
                const uint32_t b = (i % 2 ? 0x80000000u : 0u) | mantissa(rng);
                std::memcpy(&buf[i], &b, sizeof b);
            }
        // Lane 3 negative throughout: its states die away to -0 (where
        // results are flushed) under inputs that are read as -0.
        for (int i = 3; i < ksyn::unit2::kPage * 4; i += 4)
            buf[i] = -std::fabs(buf[i]);
    }
    if (page % 4 == 3) {
        buf[7 * 4 + 1] = std::numeric_limits<float>::infinity();
        buf[20 * 4 + 2] = -std::numeric_limits<float>::infinity();
        buf[33 * 4 + 0] = std::numeric_limits<float>::quiet_NaN();
    }
}

// The units' input and output levels: other than unity on some channels,
// unity on all, unity but for the second stages' output levels of 0 (in
// serial routing neither the input nor the first stage's output then
// reaches the unit's output but through the second stage) on all channels,
// or on some.
enum class Levels { Mixed, Unit, SecondMuted, SomeSecondMuted };

// Fills a page's input buffer of a group.
using PageFill = void (*)(float* buf, int page, std::mt19937& rng);
// Sets the first stages' states before a page is rendered.
using PageStart = void (*)(TVtgDcfCmn& cmn, int page);

// Filter units of eight mono groups whose second stages pass, rendered
// eight groups at once (or as two sets of four), first stages of the given
// types per channel, serial or parallel, with the given levels (the inputs
// from `fill`, the states set by `start` where given).
std::vector<uint32_t> renderUnits(int width, bool eight, Denormals denormals, const int (&type)[kStageChannels],
                                  bool parallel, Levels levels, PageFill fill = fillPage, PageStart start = nullptr)
{
    const bool unitLevels = levels != Levels::Mixed;
    ksyn_unit2_FilterLimitWidth(width);
    DenormalMode mode(denormals);
    auto cmnL = std::make_unique<TVtgDcfCmn>();
    auto cmnR = std::make_unique<TVtgDcfCmn>();
    static float bufL[kStageGroups][ksyn::unit2::kPage * 4], bufR[kStageGroups][ksyn::unit2::kPage * 4];
    CVtgDcf left[kStageChannels], right[kStageChannels];
    for (int c = 0; c < kStageChannels; ++c) {
        const int g = c / 4;
        EXPECT_TRUE(left[c].Initialize(cmnL.get(), bufL[g], bufL[g], c));
        EXPECT_TRUE(right[c].Initialize(cmnR.get(), bufR[g], bufR[g], c));
        T_VtgDcfUnitPrm prm{};
        for (int s = 0; s < 2; ++s) {
            T_VtgDcfUnitPrm::Stage& st = prm.stage[s];
            st.type = s == 0 ? type[c] : 0;
            st.cutoff = 9000 + 330 * c;
            st.cutoffRate = 95 + c;
            st.reso = c % 6 == 0 ? 32 : -30 + 2 * c; // some self-oscillating
            st.inLevel = !unitLevels && c % 4 == 1 ? 3 : 0;
            const bool muted = s == 1 && (levels == Levels::SecondMuted ||
                                          (levels == Levels::SomeSecondMuted && c % 7 == 3));
            st.outLevel = muted ? -256 : (unitLevels ? 0 : (c % 5 == 2 ? 40 : 48));
            st.cegEnable = true;
            st.cmEnable = true;
        }
        for (CVtgDcf* u : {&left[c], &right[c]})
            u->SetKeyOn(c % 2, parallel ? 1 : 0, prm);
    }
    std::mt19937 rng(71);
    std::vector<uint32_t> bits;
    for (int page = 0; page < 46; ++page) { // ending on a page whose last frame is denormal
        for (int c = 0; c < kStageChannels; ++c) {
            left[c].ProcessParameter(-350.0f * float(page % 5), 60.0f * float((page + c) % 7), 0.0f);
            right[c].ProcessParameterLike(left[c]);
        }
        for (auto& b : bufL)
            fill(b, page, rng);
        if (start)
            start(*cmnL, page);
        CVtgDcf* l[kStageGroups];
        CVtgDcf* r[kStageGroups];
        for (int g = 0; g < kStageGroups; ++g) {
            l[g] = &left[4 * g];
            r[g] = &right[4 * g];
        }
        if (eight) {
            CVtgDcf::ProcessPageMonoEight(l, r);
        } else {
            CVtgDcf::ProcessPageMonoFour(l, r);
            CVtgDcf::ProcessPageMonoFour(l + 4, r + 4);
        }
        for (auto& b : bufL)
            synthtest::keepBits(bits, b, ksyn::unit2::kPage * 4);
    }
    synthtest::keepStageBits(bits, *cmnL);
    synthtest::keepStageBits(bits, *cmnR);
    ksyn_unit2_FilterLimitWidth(2);
    return bits;
}

TEST_P(FilterStageFastPath, LowPassAndMixedUnitsEqualTheBaseline)
{
    // Every first stage a low-pass (the plain low-pass frame in serial
    // routing, with or without the gains of 1 left out; the general one in
    // parallel), and low-passes with one other type in each set (the
    // general frame with the gains of 1 left out), each also with the
    // second stages muted (the zero routing), and with the second stages
    // muted and one first stage passing in each set.
    int lowPass[kStageChannels], oneOther[kStageChannels], onePassing[kStageChannels];
    for (int c = 0; c < kStageChannels; ++c) {
        lowPass[c] = 1; // the unit's type 1: the two-pole low-pass
        oneOther[c] = c % 16 == 5 ? 3 : 1;
        onePassing[c] = c % 16 == 9 ? 0 : 1; // type 0: the stage passes on that lane
    }
    struct {
        const char* name;
        const int (*type)[kStageChannels];
        bool parallel;
        Levels levels;
    } cases[] = {{"low-pass, serial", &lowPass, false, Levels::Mixed},
                 {"low-pass, serial, unit levels", &lowPass, false, Levels::Unit},
                 {"low-pass, serial, second stages muted", &lowPass, false, Levels::SecondMuted},
                 {"low-pass, serial, some second stages muted", &lowPass, false, Levels::SomeSecondMuted},
                 {"low-pass, parallel", &lowPass, true, Levels::Mixed},
                 {"low-pass, parallel, second stages muted", &lowPass, true, Levels::SecondMuted},
                 {"one high-pass a set, serial", &oneOther, false, Levels::Unit},
                 {"one high-pass a set, serial, second stages muted", &oneOther, false, Levels::SecondMuted},
                 {"one passing lane a set, serial, second stages muted", &onePassing, false, Levels::SecondMuted}};
    for (const auto& k : cases)
        for (Denormals dn :
             {Denormals::FlushedAndZero, Denormals::Kept, Denormals::FlushedOnly, Denormals::ReadAsZeroOnly})
            for (bool eight : {true, false}) {
                const std::string what = std::string(k.name) + ", denormals " + denormalsName(dn) +
                                         (eight ? ", eight groups" : ", two sets of four");
                const std::vector<uint32_t> base = renderUnits(0, eight, dn, *k.type, k.parallel, k.levels);
                synthtest::expectSameBits(
                    base, renderUnits(GetParam(), eight, dn, *k.type, k.parallel, k.levels), what);
            }
}

// Pages of small values just above the denormals, most of them negative
// (and every sixth page ordinary values of both signs), on first stages
// whose band and low states start each small page as negative denormals
// (or -0): where denormals are read as zero or flushed, the low-pass
// frame's output is then -0 on frames whose input is negative and not a
// zero (its product into the band state underflows, the low state stays
// a negative zero), as it is +0 where the input is positive.
void fillSmall(float* buf, int page, std::mt19937& rng)
{
    std::uniform_real_distribution<float> d(1.0f, 2.0f);
    for (int i = 0; i < ksyn::unit2::kPage * 4; ++i) {
        const float sign = i % 9 == 4 ? 1.0f : -1.0f;
        buf[i] = page % 6 == 5 ? sign * (d(rng) - 1.0f) : sign * std::ldexp(d(rng), -126 + (i / 4) % 3);
    }
}

void startDying(TVtgDcfCmn& cmn, int page)
{
    if (page % 6 == 5)
        return;
    for (int g = 0; g < kStageGroups; ++g)
        for (int l = 0; l < 4; ++l) {
            const uint32_t tiny = 0x80000000u | (page % 2 ? 0u : uint32_t(1 + 37 * (g * 4 + l)));
            std::memcpy(&cmn.stage[0][g][0][l], &tiny, sizeof tiny); // band
            std::memcpy(&cmn.stage[0][g][1][l], &tiny, sizeof tiny); // low
        }
}

TEST_P(FilterStageFastPath, LowPassWithMutedSecondStagesOnDyingSignalsEqualsTheBaseline)
{
    int lowPass[kStageChannels];
    for (int& t : lowPass)
        t = 1;
    for (Levels levels : {Levels::SecondMuted, Levels::Unit})
        for (Denormals dn :
             {Denormals::FlushedAndZero, Denormals::Kept, Denormals::FlushedOnly, Denormals::ReadAsZeroOnly}) {
            const std::string what = std::string(levels == Levels::SecondMuted ? "second stages muted" : "unit levels") +
                                     ", denormals " + denormalsName(dn);
            const std::vector<uint32_t> base =
                renderUnits(0, true, dn, lowPass, false, levels, fillSmall, startDying);
            synthtest::expectSameBits(
                base, renderUnits(GetParam(), true, dn, lowPass, false, levels, fillSmall, startDying), what);
        }
}

// Four stages rendered together, one lane with an infinite cutoff factor
// and one with a NaN output gain (the page then keeps the two-instruction
// saturations, which turn every NaN into -1), against the baseline loops.
std::vector<uint32_t> renderStages(int width, bool unbounded)
{
    ksyn_unit2_FilterLimitWidth(width);
    static float regs[4][20][4];
    static float in[4][ksyn::unit2::kPage * 4], out[4][ksyn::unit2::kPage * 4];
    CDcfOvf2M stage[4][4];
    for (int g = 0; g < 4; ++g)
        for (int l = 0; l < 4; ++l) {
            EXPECT_TRUE(stage[g][l].Initialize(&regs[g], l, in[g], out[g]));
            stage[g][l].Reset();
            stage[g][l].SetParameter(0, float((g * 4 + l) % 5));
            stage[g][l].SetParameter(1, unbounded && g == 1 && l == 2 ? 1.0e6f : 10500.0f + 700.0f * float(l + g));
            stage[g][l].SetParameter(2, float(l) * 6.0f - 9.0f);
            stage[g][l].SetParameter(6, 1.5f);
            stage[g][l].SetParameter(7, unbounded && g == 3 && l == 0 ? std::numeric_limits<float>::quiet_NaN() : 1.0f);
        }
    std::mt19937 rng(83);
    std::vector<uint32_t> bits;
    for (int page = 0; page < 12; ++page) {
        for (auto& b : in)
            fillPage(b, page + 2, rng); // silence first: 0 times the infinite factor
        CDcfOvf2M::ProcessPageFour(stage[0][0], stage[1][0], stage[2][0], stage[3][0]);
        for (auto& b : out)
            synthtest::keepBits(bits, b, ksyn::unit2::kPage * 4);
    }
    for (auto& r : regs)
        synthtest::keepBits(bits, &r[0][0], 20 * 4);
    ksyn_unit2_FilterLimitWidth(2);
    return bits;
}

TEST_P(FilterStageFastPath, StagesWithUnboundedRegistersEqualTheBaseline)
{
    for (bool unbounded : {false, true})
        synthtest::expectSameBits(renderStages(0, unbounded), renderStages(GetParam(), unbounded),
                                  unbounded ? "unbounded registers" : "bounded registers");
}

INSTANTIATE_TEST_SUITE_P(Widths, FilterStageFastPath, ::testing::Values(1, 2), synthtest::laneWidthParamName);

} // namespace

namespace {

TEST(FilterUnitTwin, UnitTakingTheTwinsStepsHoldsItsOwnStepsRegisters)
{
    // A unit taking its twin's parameter steps takes only what moved since
    // its last take: its registers and output must stay those of a unit
    // taking its own steps, bit for bit, through moving and settled
    // cutoffs, a key-on that makes the second stage pass and a setter.
    struct Unit {
        std::unique_ptr<TVtgDcfCmn> cmn = std::make_unique<TVtgDcfCmn>();
        float buf[ksyn::unit2::kPage * 4] = {};
        CVtgDcf unit;
    } twin, own, taking;
    T_VtgDcfUnitPrm first{}, second{};
    first.stage[0] = {1, 12500, 80, 20, 0, 0, true, true};
    first.stage[1] = {3, 14000, 70, -30, -1, 0, true, true};
    second.stage[0] = {1, 11000, 100, 28, 0, 0, true, true};
    second.stage[1] = {0, 15000, 60, 0, 0, 0, true, true}; // passes
    for (Unit* u : {&twin, &own, &taking}) {
        ASSERT_TRUE(u->unit.Initialize(u->cmn.get(), u->buf, u->buf, 0));
        u->unit.SetKeyOn(0, 0, first);
    }
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> d(-0.8f, 0.8f);
    for (int page = 0; page < 100; ++page) {
        if (page == 40)
            for (Unit* u : {&twin, &own, &taking})
                u->unit.SetKeyOn(0, 0, second);
        if (page == 80)
            for (Unit* u : {&twin, &own, &taking})
                u->unit.SetCutoff(0, 9000);
        // Modulation for twenty pages, then twenty settled ones.
        const bool moving = page / 20 % 2 == 0;
        const float ceg = moving ? 500.0f * std::sin(page * 0.4f) : 0.0f;
        const float lfo = moving ? -250.0f * std::cos(page * 0.6f) : 0.0f;
        twin.unit.ProcessParameter(ceg, lfo, 120.0f);
        own.unit.ProcessParameter(ceg, lfo, 120.0f);
        taking.unit.ProcessParameterLike(twin.unit);
        for (int i = 0; i < ksyn::unit2::kPage * 4; ++i)
            own.buf[i] = taking.buf[i] = i % 4 == 0 ? d(rng) : 0.0f;
        own.unit.ProcessPage();
        taking.unit.ProcessPage();
        std::vector<uint32_t> a, b;
        synthtest::keepBits(a, own.buf, ksyn::unit2::kPage * 4);
        synthtest::keepStageBits(a, *own.cmn);
        synthtest::keepBits(b, taking.buf, ksyn::unit2::kPage * 4);
        synthtest::keepStageBits(b, *taking.cmn);
        synthtest::expectSameBits(a, b, "page " + std::to_string(page));
    }
}

// The holder's step of both units at once (each stage's results handed to
// the right unit as they are made) against the left unit's step and then
// the right unit's take: the registers of all four units, bit for bit,
// page by page, through the stage types' coefficient forms (two-pole,
// one-pole, warped, passing), self oscillation, the soft envelope routing,
// moving and settled modulation, a key-on and setters.
struct PairStepCase {
    const char* name;
    int32_t type[2];
    int32_t reso[2];
    bool softCeg;
};

void PrintTo(const PairStepCase& c, std::ostream* os)
{
    *os << c.name;
}

class FilterUnitPairStep : public ::testing::TestWithParam<PairStepCase> {};

TEST_P(FilterUnitPairStep, EqualsTheLeftStepThenTheRightTake)
{
    const PairStepCase& pc = GetParam();
    struct Units {
        std::unique_ptr<TVtgDcfCmn> left = std::make_unique<TVtgDcfCmn>();
        std::unique_ptr<TVtgDcfCmn> right = std::make_unique<TVtgDcfCmn>();
        float buf[2][ksyn::unit2::kPage * 4] = {};
        CVtgDcf unit[2];
    } paired, separate;
    T_VtgDcfUnitPrm prm{};
    for (int i = 0; i < 2; ++i)
        prm.stage[i] = {pc.type[i], 12500 - 2000 * i, 90, pc.reso[i], 0, 0, true, i == 0};
    T_VtgDcfUnitPrm swapped = prm;
    std::swap(swapped.stage[0], swapped.stage[1]);
    for (Units* u : {&paired, &separate}) {
        ASSERT_TRUE(u->unit[0].Initialize(u->left.get(), u->buf[0], u->buf[0], 5));
        ASSERT_TRUE(u->unit[1].Initialize(u->right.get(), u->buf[1], u->buf[1], 5));
        for (CVtgDcf& unit : u->unit) {
            unit.SetSoftCeg(pc.softCeg);
            unit.SetKeyOn(0, 0, prm);
        }
    }
    for (int page = 0; page < 120; ++page) {
        for (Units* u : {&paired, &separate})
            for (CVtgDcf& unit : u->unit) {
                if (page == 50)
                    unit.SetKeyOn(1, 1, swapped);
                if (page == 90) {
                    unit.SetCutoff(0, 8000);
                    unit.SetReso(1, -223);
                }
            }
        // Modulation for twenty pages, then twenty settled ones.
        const bool moving = page / 20 % 2 == 0;
        const float ceg = moving ? 700.0f * std::sin(page * 0.3f) : 0.0f;
        const float lfo = moving ? -400.0f * std::cos(page * 0.7f) : 0.0f;
        const float offset = moving ? 150.0f + 20.0f * page : 0.0f;
        CVtgDcf::ProcessParameterPair(paired.unit[0], paired.unit[1], ceg, lfo, offset);
        separate.unit[0].ProcessParameter(ceg, lfo, offset);
        separate.unit[1].ProcessParameterLike(separate.unit[0]);
        std::vector<uint32_t> a, b;
        synthtest::keepStageBits(a, *paired.left);
        synthtest::keepStageBits(a, *paired.right);
        synthtest::keepStageBits(b, *separate.left);
        synthtest::keepStageBits(b, *separate.right);
        synthtest::expectSameBits(a, b, std::string(pc.name) + ", page " + std::to_string(page));
    }
}

const PairStepCase kPairStepCases[] = {
    {"LowPassThenPass", {1, 0}, {20, 0}, false},
    {"HighPassThenBandPass", {3, 2}, {-40, 10}, false},
    {"BandRejectThenOnePole", {4, 6}, {30, 0}, true},
    {"WarpedBoth", {8, 10}, {-100, 25}, false},
    {"OnePoleWarpedThenSelfOscillating", {12, 1}, {0, -223}, true},
    {"BothPass", {0, 0}, {0, 0}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, FilterUnitPairStep, ::testing::ValuesIn(kPairStepCases),
                         [](const ::testing::TestParamInfo<PairStepCase>& i) { return std::string(i.param.name); });

} // namespace

// The filter holder's parameter step writes the right unit's registers at
// once but leaves the rest of the right unit's take of the left one's step
// (its stages' copies of the coefficients and held values) to the next
// setter. A group of four holders stepped so must render the same bits and
// leave the same registers, page by page, as one whose right units take
// every step at once, through mono and stereo pages, moving and settled
// modulation, stages that pass and stop passing at a key-on, setters of
// the cutoff, its rate and the resonance, the soft envelope routing and a
// change of the sample rate.

namespace {

constexpr int kTwinTakeGroup = 3; // channels 12 ... 15

struct TwinTakeCase {
    const char* name;
    int16_t type[2][4]; // register types of stages 0 and 1, per lane
    int16_t keyOnType[2][4]; // the same after the key-on in the middle
    bool softCeg;
    int cmDepth;
};

void PrintTo(const TwinTakeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Four holders on the lanes of one group, their buffers and registers.
struct TwinTakeGroup {
    std::unique_ptr<ksyn::unit2::TVtgDcfCmn> cmn[2] = {std::make_unique<ksyn::unit2::TVtgDcfCmn>(),
                                                       std::make_unique<ksyn::unit2::TVtgDcfCmn>()};
    std::vector<float> buf[2] = {std::vector<float>(ksyn::unit2::kPage * 4), std::vector<float>(ksyn::unit2::kPage * 4)};
    VTG_TAG_CHNL image[4] = {};
    ksyn::SoftGLS2::CDcf dcf[4];
    ksyn::unit2::VtgRandom random;

    void initialize(const TwinTakeCase& tc)
    {
        for (int l = 0; l < 4; ++l) {
            const int index = 4 * kTwinTakeGroup + l;
            vtg_PowerOnImage(&image[l], static_cast<uint16_t>(index), nullptr);
            ASSERT_TRUE(dcf[l].Initialize(cmn[0].get(), cmn[1].get(), &image[l].vr, buf[0].data(), buf[1].data(),
                                          index));
            dcf[l].SetParameter(8, tc.softCeg ? 1.0f : 0.0f);
            dcf[l].SetRandom(&random);
        }
    }

    void keyOn(int l, const int16_t (&type)[2][4], int16_t cutoff, int16_t reso, int cmDepth)
    {
        VTG_TAG_VR& vr = image[l].vr;
        for (int s = 0; s < 2; ++s) {
            vr.dcf[s].type = type[s][l];
            vr.dcf[s].cutoff = static_cast<int16_t>(cutoff - 1500 * s);
            vr.dcf[s].resonance = static_cast<int16_t>(reso + 6 * s);
            vr.dcf[s].cutoffRate = static_cast<int16_t>(100 + 5 * l);
        }
        vr.lfo[0].wave = static_cast<uint32_t>(l % 3);
        vr.lfo[0].cmDepth = static_cast<int16_t>(cmDepth);
        vr.lfo[0].maxDepth[2] = 2047;
        vr.cegOn = 1;
        vr.cegInitLevel = 1200;
        vr.cegLevel[0] = -600;
        vr.cegRate[0] = vr.cegRate[1] = vr.cegRate[2] = 90;
        dcf[l].SetKeyOn(0, 1.0f);
    }
};

class FilterTwinTake : public ::testing::TestWithParam<TwinTakeCase> {};

TEST_P(FilterTwinTake, RendersAndHoldsTheRegistersOfTakingEveryStep)
{
    const TwinTakeCase& tc = GetParam();
    TwinTakeGroup later, atOnce;
    for (TwinTakeGroup* g : {&later, &atOnce}) {
        g->initialize(tc);
        for (int l = 0; l < 4; ++l)
            g->keyOn(l, tc.type, static_cast<int16_t>(11000 + 900 * l), static_cast<int16_t>(4 + 7 * l), tc.cmDepth);
    }
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> d(-0.9f, 0.9f);
    int32_t phase = 0;
    int stereoPages = 0;
    for (int page = 0; page < 260; ++page) {
        for (TwinTakeGroup* g : {&later, &atOnce}) {
            if (page == 50) { // a cutoff sweep, its rate and a resonance change on two lanes
                for (int l : {0, 2}) {
                    VTG_TAG_VR& vr = g->image[l].vr;
                    vr.dcf[0].cutoff = 7000;
                    g->dcf[l].SetActivate(36, 0);
                    vr.dcf[0].cutoffRate = 60;
                    g->dcf[l].SetActivate(37, 0);
                    vr.dcf[1].resonance = 24;
                    g->dcf[l].SetActivate(38, 1);
                }
            }
            if (page == 110) // the same notes keyed again: passing stages stop passing and others start
                for (int l = 0; l < 4; ++l)
                    g->keyOn(l, tc.keyOnType, static_cast<int16_t>(12500 - 700 * l), static_cast<int16_t>(-10 + 5 * l),
                             tc.cmDepth);
            if (page == 170)
                for (int l = 0; l < 4; ++l)
                    g->dcf[l].SetSampleRate(48000.0f);
            if (page == 200) // self oscillation on one lane, then the soft routing switched
                g->keyOn(1, tc.type, 9000, -223, tc.cmDepth);
            if (page == 230)
                for (int l = 0; l < 4; ++l)
                    g->dcf[l].SetParameter(8, tc.softCeg ? 0.0f : 1.0f);
        }
        // Settled stretches between the moving ones (the envelopes rest, the
        // LFO's phase holds).
        if (page / 30 % 2 == 0)
            phase = (phase + 1777) & 0xFFFF;
        for (TwinTakeGroup* g : {&later, &atOnce})
            for (int l = 0; l < 4; ++l) {
                g->dcf[l].ProcessParameter(phase, 1.0f);
                if (g == &atOnce)
                    g->dcf[l].unit(1); // the right unit takes the step now
            }
        std::vector<uint32_t> a, b;
        synthtest::keepStageBits(a, *later.cmn[0]);
        synthtest::keepStageBits(a, *later.cmn[1]);
        synthtest::keepStageBits(b, *atOnce.cmn[0]);
        synthtest::keepStageBits(b, *atOnce.cmn[1]);
        synthtest::expectSameBits(a, b, std::string(tc.name) + ", registers after the step of page " +
                                            std::to_string(page));
        // Mono and stereo pages in runs of uneven lengths.
        const bool mono = page % 7 < 3 || page % 11 == 0;
        stereoPages += mono ? 0 : 1;
        for (int i = 0; i < ksyn::unit2::kPage * 4; ++i) {
            const float x = d(rng);
            later.buf[0][i] = atOnce.buf[0][i] = x;
            later.buf[1][i] = atOnce.buf[1][i] = mono ? x : d(rng);
        }
        later.dcf[0].ProcessPage(mono);
        atOnce.dcf[0].ProcessPage(mono);
        a.clear();
        b.clear();
        for (int s = 0; s < (mono ? 1 : 2); ++s) {
            synthtest::keepBits(a, later.buf[s].data(), later.buf[s].size());
            synthtest::keepBits(b, atOnce.buf[s].data(), atOnce.buf[s].size());
        }
        synthtest::keepStageBits(a, *later.cmn[1]);
        synthtest::keepStageBits(b, *atOnce.cmn[1]);
        synthtest::expectSameBits(a, b, std::string(tc.name) + (mono ? ", mono" : ", stereo") + " page " +
                                            std::to_string(page));
    }
    EXPECT_GT(stereoPages, 100);
}

// Register types (ksyn_sgls2_ConvertDcfType): 4 passes, 0 a low-pass, 1 a
// high-pass, 2 a band-pass, 9 and 14 warped, 8 a one-pole.
const TwinTakeCase kTwinTakeCases[] = {
    {"LowPassThenPassingThenBoth", {{0, 0, 0, 0}, {4, 4, 4, 4}}, {{0, 1, 0, 2}, {0, 2, 1, 0}}, false, 500},
    {"MixedLanesSoftEnvelope", {{0, 1, 4, 9}, {4, 2, 0, 4}}, {{4, 4, 4, 4}, {0, 9, 14, 8}}, true, 800},
    {"AllPassingThenWarped", {{4, 4, 4, 4}, {4, 4, 4, 4}}, {{9, 14, 9, 14}, {8, 4, 0, 4}}, false, 300},
    {"NoModulation", {{0, 2, 0, 1}, {4, 4, 0, 0}}, {{1, 0, 2, 0}, {4, 0, 4, 0}}, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, FilterTwinTake, ::testing::ValuesIn(kTwinTakeCases),
                         [](const ::testing::TestParamInfo<TwinTakeCase>& i) { return std::string(i.param.name); });

} // namespace

// The holder's step (ProcessParameterMirrored) counts the steps of a stage
// whose group passes its input and takes them when something reads what
// they leave. Four lanes of one group, each a left unit with its right
// twin, stepped so must leave every register of both sides, page by page
// and after every setter, as units taking each step in full: through
// smoothers ramping while their stage passes (a cutoff and its rate, a
// resonance), another lane keyed so that the group's stage stops passing
// (the counted steps then taken by the next step, no setter between),
// pages whose offset moves (each one taken before the next is counted)
// and pages where it holds, the soft envelope routing, a change of the
// sample rate and key-ons that end the passing (their type setter works
// out the values held back).
namespace {

struct CountedStepCase {
    const char* name;
    int32_t type[2]; // unit stage types (0 passes)
    bool softCeg;
    bool cmEnable, cegEnable;
    int32_t cutoffRate; // of the second stage
};

void PrintTo(const CountedStepCase& c, std::ostream* os)
{
    *os << c.name;
}

struct CountedStepGroup {
    std::unique_ptr<TVtgDcfCmn> cmn[2] = {std::make_unique<TVtgDcfCmn>(), std::make_unique<TVtgDcfCmn>()};
    float buf[2][ksyn::unit2::kPage * 4] = {};
    CVtgDcf unit[4][2];
    bool counting = false; // ProcessParameterMirrored, or every step in full

    // Every setter reaches both units of a lane; the right unit takes the
    // left one's steps first (as the holder does).
    template <typename F>
    void set(int l, F&& f)
    {
        unit[l][1].ProcessParameterLike(unit[l][0]);
        f(unit[l][0]);
        f(unit[l][1]);
    }

    void step(float ceg, float lfo, float offset)
    {
        for (int l = 0; l < 4; ++l) {
            if (counting) {
                unit[l][0].ProcessParameterMirrored(ceg + 37.0f * l, lfo - 11.0f * l, offset);
            } else {
                unit[l][0].ProcessParameter(ceg + 37.0f * l, lfo - 11.0f * l, offset);
                unit[l][1].ProcessParameterLike(unit[l][0]);
            }
        }
    }

    std::vector<uint32_t> bits() const
    {
        std::vector<uint32_t> b;
        synthtest::keepStageBits(b, *cmn[0]);
        synthtest::keepStageBits(b, *cmn[1]);
        return b;
    }
};

class FilterCountedSteps : public ::testing::TestWithParam<CountedStepCase> {};

TEST_P(FilterCountedSteps, LeaveTheRegistersOfFullSteps)
{
    const CountedStepCase& cc = GetParam();
    CountedStepGroup counted, full;
    counted.counting = true;
    T_VtgDcfUnitPrm prm{};
    for (int i = 0; i < 2; ++i)
        prm.stage[i] = {cc.type[i], 13000 - 1500 * i, 110, 16 + 6 * i, 0, 0, cc.cegEnable, cc.cmEnable};
    prm.stage[1].cutoffRate = cc.cutoffRate;
    T_VtgDcfUnitPrm filtering = prm; // the second stage a band-pass
    filtering.stage[1].type = 3;
    for (CountedStepGroup* g : {&counted, &full})
        for (int l = 0; l < 4; ++l) {
            for (int s = 0; s < 2; ++s) {
                ASSERT_TRUE(g->unit[l][s].Initialize(g->cmn[s].get(), g->buf[s], g->buf[s], 8 + l));
                g->unit[l][s].SetSoftCeg(cc.softCeg);
                g->unit[l][s].SetKeyOn(0, 0, prm);
            }
            g->unit[l][0].SetTwin(g->unit[l][1]);
        }
    bool counts = false;
    for (int page = 0; page < 260; ++page) {
        for (CountedStepGroup* g : {&counted, &full}) {
            if (page == 20) // the passing stages' cutoffs sweep, one at another rate
                for (int l = 0; l < 3; ++l)
                    g->set(l, [&](CVtgDcf& u) {
                        u.SetCutoff(1, 7000 + 2500 * l);
                        if (l == 2)
                            u.SetCutoffRate(1, cc.cutoffRate + 12);
                    });
            if (page == 35)
                g->set(1, [](CVtgDcf& u) { u.SetReso(1, -60); });
            if (page == 50) // another lane keyed: the group's stage stops passing
                g->set(3, [&](CVtgDcf& u) { u.SetKeyOn(0, 0, filtering); });
            if (page == 80) { // passing again, and sweeping
                g->set(3, [&](CVtgDcf& u) { u.SetKeyOn(0, 0, prm); });
                for (int l = 0; l < 4; ++l)
                    g->set(l, [&](CVtgDcf& u) { u.SetCutoff(1, 15000 - 1800 * l); });
            }
            if (page == 140)
                for (int l = 0; l < 4; ++l)
                    g->set(l, [](CVtgDcf& u) { u.SetSampleRate(48000.0f); });
            if (page == 160)
                for (int l = 0; l < 4; ++l)
                    g->set(l, [&](CVtgDcf& u) {
                        u.SetSoftCeg(!cc.softCeg);
                        u.SetCutoff(1, 6000 + 900 * l);
                        u.SetReso(1, 30 - 20 * l);
                    });
            if (page == 200) // every lane keyed so that the stage stops passing
                for (int l = 0; l < 4; ++l)
                    g->set(l, [&](CVtgDcf& u) { u.SetKeyOn(0, 0, filtering); });
            if (page == 230)
                for (int l = 0; l < 4; ++l)
                    g->set(l, [&](CVtgDcf& u) { u.SetKeyOn(0, 0, prm); });
        }
        synthtest::expectSameBits(counted.bits(), full.bits(),
                                  std::string(cc.name) + ", registers before the step of page " + std::to_string(page));
        // Modulation and offsets moving in some stretches, held in others.
        const bool moving = page / 25 % 2 == 0;
        const float ceg = 400.0f * std::sin(page * 0.37f);
        const float lfo = moving ? -300.0f * std::cos(page * 0.55f) : 40.0f;
        const float offset = page / 15 % 3 == 0 ? 90.0f + 13.0f * page : 250.0f;
        counted.step(ceg, lfo, offset);
        full.step(ceg, lfo, offset);
        for (int l = 0; l < 4; ++l)
            counts = counts || counted.unit[l][0].countsSteps(1);
        synthtest::expectSameBits(counted.bits(), full.bits(),
                                  std::string(cc.name) + ", registers after the step of page " + std::to_string(page));
    }
    EXPECT_TRUE(counts);
}

// A long held note whose passing stage's cutoff sweeps slowly with the
// offset held: the count is taken at its bound, several times over, and
// every page's registers are those of full steps.
TEST(FilterCountedStepsHeld, ALongSlowSweepTakesItsCountAtTheBound)
{
    CountedStepGroup counted, full;
    counted.counting = true;
    T_VtgDcfUnitPrm prm{};
    prm.stage[0] = {1, 9000, 110, 12, 0, 0, true, true};
    prm.stage[1] = {0, 11000, 0, 20, 0, 0, true, true}; // the slowest rate
    for (CountedStepGroup* g : {&counted, &full})
        for (int l = 0; l < 4; ++l) {
            for (int s = 0; s < 2; ++s) {
                ASSERT_TRUE(g->unit[l][s].Initialize(g->cmn[s].get(), g->buf[s], g->buf[s], 4 + l));
                g->unit[l][s].SetKeyOn(0, 0, prm);
            }
            g->unit[l][0].SetTwin(g->unit[l][1]);
        }
    bool counts = false;
    for (int page = 0; page < 900; ++page) {
        // After the first (direct) step the cutoffs sweep; now and then the
        // stage filters for two pages, which shows where its smoothers have
        // come to.
        for (CountedStepGroup* g : {&counted, &full}) {
            if (page == 2)
                for (int l = 0; l < 4; ++l)
                    g->set(l, [&](CVtgDcf& u) { u.SetCutoff(1, 1500 + 400 * l); });
            if (page % 300 == 299 || page % 300 == 1)
                for (int l = 0; l < 4; ++l)
                    g->set(l, [&](CVtgDcf& u) { u.SetType(1, page % 300 == 1 ? 0 : 4); });
            // A setter called on the left unit before the right one takes
            // its steps: the unit takes its own counted steps first.
            if (page == 450)
                for (int l = 0; l < 4; ++l) {
                    g->unit[l][0].SetSampleRate(48000.0f);
                    g->unit[l][1].ProcessParameterLike(g->unit[l][0]);
                    g->unit[l][1].SetSampleRate(48000.0f);
                }
        }
        const float ceg = 200.0f * std::sin(page * 0.21f);
        counted.step(ceg, -50.0f, 120.0f);
        full.step(ceg, -50.0f, 120.0f);
        counts = counts || counted.unit[0][0].countsSteps(1);
        synthtest::expectSameBits(counted.bits(), full.bits(), "registers after page " + std::to_string(page));
    }
    EXPECT_TRUE(counts);
}

const CountedStepCase kCountedStepCases[] = {
    {"LowPassThenPass", {1, 0}, false, true, true, 70},
    {"LowPassThenPassSoftEnvelope", {1, 0}, true, true, true, 70},
    {"BandPassThenPassNoModulation", {3, 0}, false, false, false, 20},
    {"BothPassSoftEnvelope", {0, 0}, true, true, false, 50},
    {"WarpedThenPassSlowRamp", {8, 0}, false, true, true, 30},
};

INSTANTIATE_TEST_SUITE_P(Cases, FilterCountedSteps, ::testing::ValuesIn(kCountedStepCases),
                         [](const ::testing::TestParamInfo<CountedStepCase>& i) { return std::string(i.param.name); });

} // namespace

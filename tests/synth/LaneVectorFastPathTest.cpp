// The lane-vector page loops in their wider forms (AVX2: two groups per
// vector; AVX-512: four groups per vector, the equaliser's clamp and stages
// in one loop, two frames of a pair of groups per vector in the amplifier)
// held against the baseline loops on the same inputs: every output and
// every state register bit for bit. A form the processor lacks is skipped,
// and the test says so.

#include "SynthHarness.h"
#include "synth/support/EqStageShapes.h"
#include "synth/support/LaneWidthBits.h"

#include "synth/engine/channel-engine/Amp.h"

#include "synth/engine/element-units/VtgCeq.h"
#include "synth/engine/element-units/VtgDcf.h"
#include "synth/engine/element-units/VtgMix.h"
#include "synth/engine/element-units/VtgTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ksyn::unit2;

namespace {

const bool s_laneVectorFastPathTablesBuilt = (ksyn_unit2_EnsureTables(), true);

constexpr int kGroupsTogether = 4;

// Runs the given width and restores the widest afterwards.
class Width {
public:
    explicit Width(int w) { ksyn_unit2_FilterLimitWidth(w); }
    ~Width() { ksyn_unit2_FilterLimitWidth(2); }
};

class LaneVectorFastPath : public synthtest::LaneWidthTest {};

// Filter units of four mono groups (the right units take the left ones'
// states), as the engine renders them.
struct LaneVectorFastPathFilterScene {
    // Stage types per channel: 0 passes, 1 ... 13 filter.
    int firstType[16];
    int secondType[16];
    bool parallel[16];
};

std::vector<uint32_t> laneVectorFastPathRenderFilters(int width, const LaneVectorFastPathFilterScene& scene)
{
    Width limit(width);
    auto cmnL = std::make_unique<TVtgDcfCmn>();
    auto cmnR = std::make_unique<TVtgDcfCmn>();
    static float bufL[kGroupsTogether][kPage * 4], bufR[kGroupsTogether][kPage * 4];
    CVtgDcf left[16], right[16];
    for (int c = 0; c < 16; ++c) {
        const int g = c / 4;
        EXPECT_TRUE(left[c].Initialize(cmnL.get(), bufL[g], bufL[g], c));
        EXPECT_TRUE(right[c].Initialize(cmnR.get(), bufR[g], bufR[g], c));
        T_VtgDcfUnitPrm prm{};
        for (int s = 0; s < 2; ++s) {
            T_VtgDcfUnitPrm::Stage& st = prm.stage[s];
            st.type = s == 0 ? scene.firstType[c] : scene.secondType[c];
            st.cutoff = 11000 + 450 * c + 2000 * s;
            st.cutoffRate = 100 + c;
            st.reso = c % 3 == 0 ? 30 : -20 + 3 * c; // some self-oscillating
            st.inLevel = c % 4 == 1 ? 3 : 0;
            st.outLevel = c % 5 == 2 ? 40 : 48;
            st.cegEnable = true;
            st.cmEnable = true;
        }
        for (CVtgDcf* u : {&left[c], &right[c]})
            u->SetKeyOn(c % 2, scene.parallel[c] ? 1 : 0, prm);
    }
    std::mt19937 rng(31);
    std::vector<uint32_t> bits;
    for (int page = 0; page < 40; ++page) {
        for (int c = 0; c < 16; ++c) {
            // Cutoff sweeps, so the coefficients move between pages.
            left[c].ProcessParameter(-300.0f * float(page % 7), 90.0f * float((page + c) % 5), 0.0f);
            right[c].ProcessParameterLike(left[c]);
        }
        for (int g = 0; g < kGroupsTogether; ++g) {
            std::uniform_real_distribution<float> d(-1.6f, 1.6f); // some beyond the clamps
            for (float& x : bufL[g])
                x = d(rng);
        }
        CVtgDcf* const l[4] = {&left[0], &left[4], &left[8], &left[12]};
        CVtgDcf* const r[4] = {&right[0], &right[4], &right[8], &right[12]};
        CVtgDcf::ProcessPageMonoFour(l, r);
        for (auto& b : bufL)
            synthtest::keepBits(bits, b, kPage * 4);
    }
    synthtest::keepStageBits(bits, *cmnL);
    synthtest::keepStageBits(bits, *cmnR);
    return bits;
}

TEST_P(LaneVectorFastPath, FilterUnitsOfFourMonoGroupsEqualTheBaseline)
{
    // Three scenes: every second stage passes (the routed loop), some
    // second stages filter (two passes of the four-group loop), and one
    // group's first stage passes (the pairs take over).
    LaneVectorFastPathFilterScene routed{}, serial{}, onePasses{};
    for (int c = 0; c < 16; ++c) {
        routed.firstType[c] = 1 + c % 13;
        routed.secondType[c] = 0;
        routed.parallel[c] = c % 3 == 1;
        serial.firstType[c] = 1 + (c * 5) % 13;
        serial.secondType[c] = c % 2 ? 1 + c % 13 : 0;
        serial.parallel[c] = c % 2 == 0;
        onePasses.firstType[c] = c / 4 == 2 ? 0 : 1 + (c * 7) % 13;
        onePasses.secondType[c] = 0;
        onePasses.parallel[c] = false;
    }
    struct {
        const char* name;
        const LaneVectorFastPathFilterScene* scene;
    } cases[] = {{"routed", &routed}, {"serial", &serial}, {"one group passes", &onePasses}};
    for (const auto& c : cases) {
        const std::vector<uint32_t> base = laneVectorFastPathRenderFilters(0, *c.scene);
        synthtest::expectSameBits(base, laneVectorFastPathRenderFilters(GetParam(), *c.scene), c.name);
    }
}

std::vector<uint32_t> laneVectorFastPathRenderEqs(int width)
{
    Width limit(width);
    const synthtest::EqStageShapes eq;
    auto cmnL = std::make_unique<TVtgCeqCmn>();
    auto cmnR = std::make_unique<TVtgCeqCmn>();
    static float bufL[kGroupsTogether][kPage * 4], bufR[kGroupsTogether][kPage * 4];
    CVtgCeq left[16], right[16];
    // Stage 1: groups 0 and 1 shape, group 2 is an identity, group 3 has
    // one identity lane among shaping ones. Stage 2: identities everywhere.
    // Stage 3: every group shapes.
    for (int c = 0; c < 16; ++c) {
        const int g = c / 4;
        EXPECT_TRUE(left[c].Initialize(cmnL.get(), bufL[g], bufL[g], c));
        EXPECT_TRUE(right[c].Initialize(cmnR.get(), bufR[g], bufR[g], c));
        const uint32_t* first = g == 2 || c == 12 ? eq.identity : (c % 2 ? eq.peak : eq.shelf);
        const uint32_t* third = c % 3 ? eq.cut : eq.peak;
        for (CVtgCeq* u : {&left[c], &right[c]})
            u->SetKeyOn(c % 4 == 3 ? 1 : 0, first, eq.identity, third);
    }
    std::mt19937 rng(47);
    std::vector<uint32_t> bits;
    for (int page = 0; page < 36; ++page) {
        if (page == 12)
            for (int c = 4; c < 8; ++c) {
                // Group 1's second stage starts shaping; group 0's third
                // becomes an identity.
                left[c].SetCoef(1, eq.shelf);
                right[c].SetCoef(1, eq.shelf);
                left[c - 4].SetCoef(2, eq.identity);
                right[c - 4].SetCoef(2, eq.identity);
            }
        if (page == 24)
            for (int c = 0; c < 16; ++c) {
                // Every stage an identity: the page passes whole.
                for (int s = 0; s < 3; ++s) {
                    left[c].SetCoef(s, eq.identity);
                    right[c].SetCoef(s, eq.identity);
                }
            }
        if (page == 30)
            for (int c = 0; c < 16; ++c) {
                left[c].SetCoef(0, c % 2 ? eq.peak : eq.cut);
                right[c].SetCoef(0, c % 2 ? eq.peak : eq.cut);
            }
        for (int g = 0; g < kGroupsTogether; ++g) {
            std::uniform_real_distribution<float> d(-1.5f, 1.5f);
            for (float& x : bufL[g])
                x = d(rng);
        }
        // Signed zeros, infinities and a NaN (in a lane that passes the
        // first stage, shaped by the third) go through as the baseline
        // takes them.
        bufL[0][5 * 4 + 1] = -0.0f;
        bufL[2][7 * 4 + 2] = -0.0f;
        bufL[3][9 * 4 + 0] = std::numeric_limits<float>::infinity();
        bufL[1][11 * 4 + 3] = -std::numeric_limits<float>::infinity();
        if (page == 33)
            bufL[2][3 * 4 + 1] = std::numeric_limits<float>::quiet_NaN();
        CVtgCeq* const l[4] = {&left[0], &left[4], &left[8], &left[12]};
        CVtgCeq* const r[4] = {&right[0], &right[4], &right[8], &right[12]};
        CVtgCeq::ProcessPageMonoFour(l, r);
        for (auto& b : bufL)
            synthtest::keepBits(bits, b, kPage * 4);
    }
    synthtest::keepStageBits(bits, *cmnL);
    synthtest::keepStageBits(bits, *cmnR);
    return bits;
}

TEST_P(LaneVectorFastPath, EqualisersOfFourMonoGroupsEqualTheBaseline)
{
    synthtest::expectSameBits(laneVectorFastPathRenderEqs(0), laneVectorFastPathRenderEqs(GetParam()), "equalisers");
}

TEST_P(LaneVectorFastPath, EngineRenderEqualsTheBaseline)
{
    // The whole engine through its real wiring, every lane-vector loop at
    // the width under test: sixteen groups of mono channels with resonant
    // filters (second stages passing), EQ on some groups and on a few
    // channels of others, notes released.
    std::vector<float> outputs[2];
    for (int run = 0; run < 2; ++run) {
        Width limit(run == 0 ? 0 : GetParam());
        ksyn_unit2_MixLimitWidth(run == 0 ? 0 : GetParam());
        ksyn::SoftGLS2::ksyn_sgls2_AmpLimitWidth(run == 0 ? 0 : GetParam());
        synthtest::Harness h;
        uint32_t eq[5];
        vtg_GetEqCoef(1, 30000, 90, 0, 0, 20, 0, eq);
        for (int c = 0; c < 64; ++c) {
            synthtest::Note n;
            n.channel = c;
            n.pitch = -1200 + 170 * (c % 17);
            n.filterType = static_cast<int16_t>(c % 6 == 5 ? 9 : c % 3);
            n.cutoff = static_cast<int16_t>(11000 + 300 * (c % 13));
            n.resonance = static_cast<int16_t>(5 + c % 24);
            n.lfoFrequency = static_cast<int16_t>(200 + 25 * c);
            n.cutoffDepth = 500;
            n.ampDepth = c % 4 == 0 ? 300 : 0;
            n.volume = 30;
            n.eq = (c / 4) % 3 == 0 || c % 7 == 0 ? eq : nullptr;
            h.prepare(n);
        }
        vtg_KeyOn(h.core());
        h.render(64 * 40);
        vtg_KeyOff(h.channel(9), 64, 0);
        vtg_KeyOff(h.channel(40), 64, 0);
        h.render(64 * 40);
        outputs[run] = h.left;
        outputs[run].insert(outputs[run].end(), h.right.begin(), h.right.end());
    }
    ksyn_unit2_MixLimitWidth(2);
    ksyn::SoftGLS2::ksyn_sgls2_AmpLimitWidth(2);
    ASSERT_EQ(outputs[0].size(), outputs[1].size());
    for (size_t i = 0; i < outputs[0].size(); ++i)
        ASSERT_EQ(std::memcmp(&outputs[0][i], &outputs[1][i], sizeof(float)), 0) << "sample " << i;
    double energy = 0.0;
    for (float v : outputs[0])
        energy += double(v) * v;
    EXPECT_GT(energy / double(outputs[0].size()), 1e-4); // it sounds
}

std::vector<uint32_t> renderMixer(int width)
{
    ksyn_unit2_MixLimitWidth(width);
    auto cmn = std::make_unique<TVtgMixCmn>();
    ksyn::sutg::CStock stock;
    std::vector<float> inL(kPage * 4), inR(kPage * 4);
    CVtgMix mix[4];
    for (int l = 0; l < 4; ++l) {
        EXPECT_TRUE(mix[l].Initialize(cmn.get(), &stock, inL.data(), inR.data(), 9, l - 1, l));
        const int32_t levels[8] = {3 * l, 10 + l, 40, 255, 255, 255, 255, 255};
        // Lane 3 sends its third destination elsewhere (the lanes part).
        mix[l].SetKeyOn(l == 3 ? 6 : 0, 0, -1, -1, levels);
    }
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<uint32_t> bits;
    for (int page = 0; page < 50; ++page) {
        if (page == 20)
            mix[2].SetSendLevel(1, 70); // a glide of several pages, then held again
        if (page == 35) {
            // Every lane on the same buses, then one sending to none.
            const int32_t levels[8] = {0, 16, 40, 255, 255, 255, 255, 255};
            mix[3].SetKeyOn(0, 0, -1, -1, levels);
        }
        if (page == 42) {
            const int32_t levels[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            mix[1].SetKeyOn(2, 0, -1, -1, levels);
        }
        for (CVtgMix& m : mix)
            m.ProcessParameter();
        for (size_t i = 0; i < inL.size(); ++i) {
            inL[i] = d(rng);
            inR[i] = 0.5f * d(rng);
        }
        inL[13] = -0.0f;
        stock.ClearBuffer();
        // Something already on the buses, as earlier groups leave it.
        for (int bus = 0; bus < ksyn::sutg::CStock::kBuffers; ++bus)
            for (int j = 0; j < kPage; ++j)
                stock.GetBuffer()[bus][j] = 0.25f * d(rng);
        mix[0].ProcessPage();
        for (int bus = 0; bus < ksyn::sutg::CStock::kBuffers; ++bus)
            synthtest::keepBits(bits, stock.GetBuffer()[bus], kPage);
    }
    ksyn_unit2_MixLimitWidth(2);
    return bits;
}

TEST_P(LaneVectorFastPath, MixerSumsEqualTheBaseline)
{
    if (ksyn_unit2_MixWidthAvailable() < GetParam())
        GTEST_SKIP() << "this processor has no " << synthtest::laneWidthName(GetParam()) << " for the mixer";
    synthtest::expectSameBits(renderMixer(0), renderMixer(GetParam()), "buses");
}

// Two groups' amplifiers rendered as a pair, with the given sides mono.
// heldRamps: on each page some of the gain ramps (the cross-modulation and
// volume-pan ones, the amplitude LFO's, the envelope's; a different set
// every page) take zero steps, +0 in some lanes and -0 in others, and a
// lane's start may be -0 (which a +0 step moves to +0 once).
// plainGains (with heldRamps): on each page the cross-modulation gains and
// term and the post gains take one of the cases below, among them the
// plain ones (gains 1 held, term +0 in every lane, post gains 1) and ones a
// lane or a sign away from them, over inputs with zeros of either sign.
std::vector<uint32_t> renderAmps(int width, bool monoA, bool monoB, bool heldRamps = false, bool plainGains = false)
{
    static const struct {
        float left, right, cross; // the cross-modulation gains' starts, the term
        int apart;                // a lane whose value differs (-1: none)
        float apartLeft, apartCross;
        bool walked;              // the gains take a nonzero step
        float postA, postB;
    } kPlainCases[] = {
        {1.0f, 1.0f, 0.0f, -1, 1.0f, 0.0f, false, 1.0f, 1.0f},
        {1.0f, 1.0f, 0.0f, -1, 1.0f, 0.0f, false, 0.75f, 1.5f},
        {1.0f, 1.0f, 0.0f, -1, 1.0f, 0.0f, false, 1.0f, 1.5f},
        {1.0f, 1.0f, 0.0f, 2, 1.0f, -0.0f, false, 1.0f, 1.0f},
        {1.0f, 1.0f, 0.0f, 1, 1.0f, 0.25f, false, 1.0f, 1.0f},
        {1.0f, 1.0f, 0.0f, 3, -1.0f, 0.0f, false, 1.0f, 1.0f},
        {1.0f, 1.0f, 0.0f, 0, 0.5f, 0.0f, false, 1.0f, 1.0f},
        {-1.0f, -1.0f, 0.0f, -1, -1.0f, 0.0f, false, 1.0f, 1.0f},
        {1.0f, 1.0f, 0.0f, -1, 1.0f, 0.0f, true, 1.0f, 1.0f},
    };
    constexpr int kPlainCount = sizeof kPlainCases / sizeof kPlainCases[0];
    ksyn::SoftGLS2::ksyn_sgls2_AmpLimitWidth(width);
    static float regs[2][16][4];
    static float buf[2][4][kPage * 4];
    static VTG_TAG_VR block[2][4];
    ksyn::SoftGLS2::CAmp amp[2][4];
    std::mt19937 rng(59);
    std::uniform_real_distribution<float> d(-1.3f, 1.3f), level(0.0f, 1.0f), step(-0.004f, 0.004f);
    for (int g = 0; g < 2; ++g)
        for (int l = 0; l < 4; ++l) {
            block[g][l] = VTG_TAG_VR{};
            EXPECT_TRUE(amp[g][l].Initialize(&regs[g][0][l], &block[g][l], buf[g][0], buf[g][1], buf[g][2],
                                             buf[g][3], 0));
        }
    std::vector<uint32_t> bits;
    const int pages = plainGains ? 4 * kPlainCount : (heldRamps ? 24 : 12);
    for (int page = 0; page < pages; ++page) {
        for (int g = 0; g < 2; ++g) {
            // The page's starting gains, steps and cross-modulation as the
            // parameter step leaves them; the level detection carries on.
            for (int k = 1; k <= 14; ++k)
                for (int l = 0; l < 4; ++l)
                    if (k != 10)
                        regs[g][k][l] = k == 5 ? (l == 2 ? 1.0f : 0.0f)
                                               : (k == 3 || k == 4 || k == 7 || k == 9 || k >= 13 ? step(rng)
                                                                                                  : level(rng));
            for (int b = 0; b < 4; ++b)
                for (float& x : buf[g][b])
                    x = d(rng);
            buf[g][0][17] = -0.0f;
            if (heldRamps) {
                // Starts and steps of the ramps that hold this page (bit 0:
                // registers 1, 2, 11, 12; bit 1: 6; bit 2: 8): both groups
                // the same sets on pages 0-7 and 16-23 (where a lane may
                // start at -0), different ones on pages 8-15.
                const int held = (page + (g == 1 && page >= 8 && page < 16 ? page / 2 : 0)) % 8;
                const int starts[6] = {1, 2, 11, 12, 6, 8};
                for (int i = 0; i < 6; ++i) {
                    const bool holds = i < 4 ? (held & 1) : (i == 4 ? (held & 2) : (held & 4));
                    if (!holds)
                        continue;
                    const int k = starts[i];
                    const int dk = k <= 2 ? k + 2 : (k >= 11 ? k + 2 : k + 1);
                    for (int l = 0; l < 4; ++l)
                        regs[g][dk][l] = l % 2 ? -0.0f : 0.0f;
                    if (page >= 16 && page % 2 == 0 && !plainGains)
                        regs[g][k][page / 2 % 4] = -0.0f;
                }
            }
            if (plainGains) {
                // The case's gains and term, with the volume-pan gains held
                // (each case on pages where the others hold or walk too).
                const auto& c = kPlainCases[page % kPlainCount];
                for (int l = 0; l < 4; ++l) {
                    regs[g][1][l] = l == c.apart ? c.apartLeft : c.left;
                    regs[g][2][l] = c.right;
                    regs[g][5][l] = l == c.apart ? c.apartCross : c.cross;
                    for (int dk : {3, 4, 13, 14})
                        regs[g][dk][l] = c.walked && dk <= 4 ? 0.001f * (l + 1) : (l % 2 ? -0.0f : 0.0f);
                }
                for (int i = 0; i < 8; ++i)
                    buf[g][2][5 + 9 * i] = i % 2 ? -0.0f : 0.0f;
            }
        }
        const auto& c = kPlainCases[page % kPlainCount];
        ksyn::SoftGLS2::CAmp::ProcessPageTwo(amp[0][0], plainGains ? c.postA : 0.75f, amp[1][0],
                                             plainGains ? c.postB : 1.5f, monoA, monoB);
        for (int g = 0; g < 2; ++g) {
            synthtest::keepBits(bits, buf[g][2], kPage * 4);
            synthtest::keepBits(bits, buf[g][3], kPage * 4);
            synthtest::keepBits(bits, regs[g][10], 4);
        }
    }
    ksyn::SoftGLS2::ksyn_sgls2_AmpLimitWidth(2);
    return bits;
}

// Whether this processor gives the amplifier that width.
bool ampHasWidth(int width)
{
    ksyn::SoftGLS2::ksyn_sgls2_AmpLimitWidth(width);
    const int available = ksyn::SoftGLS2::ksyn_sgls2_AmpWidth();
    ksyn::SoftGLS2::ksyn_sgls2_AmpLimitWidth(2);
    return available >= width;
}

// The paired loop of that width against each group's own loop, for stereo
// and mono groups in every combination: outputs and level detection.
void expectAmpPairsAsGroups(int width, bool heldRamps, bool plainGains, const std::string& scene)
{
    for (int mono = 0; mono < 4; ++mono) {
        const bool monoA = mono & 1, monoB = mono & 2;
        synthtest::expectSameBits(renderAmps(0, monoA, monoB, heldRamps, plainGains),
                                  renderAmps(width, monoA, monoB, heldRamps, plainGains),
                                  scene + "mono " + (monoA ? "A" : "-") + (monoB ? "B" : "-"));
    }
}

TEST_P(LaneVectorFastPath, AmplifierPairsEqualOneGroupAfterTheOther)
{
    if (!ampHasWidth(GetParam()))
        GTEST_SKIP() << "this processor has no " << synthtest::laneWidthName(GetParam()) << " for the amplifier";
    expectAmpPairsAsGroups(GetParam(), false, false, "");
}

TEST_P(LaneVectorFastPath, AmplifierPairsWithHeldRampsEqualOneGroupAfterTheOther)
{
    // Ramps that hold for the page (zero steps of either sign, a -0 start)
    // in every combination.
    if (!ampHasWidth(GetParam()))
        GTEST_SKIP() << "this processor has no " << synthtest::laneWidthName(GetParam()) << " for the amplifier";
    expectAmpPairsAsGroups(GetParam(), true, false, "held ramps, ");
}

TEST_P(LaneVectorFastPath, AmplifierPairsWithPlainGainsEqualOneGroupAfterTheOther)
{
    // Cross-modulation gains of 1 with a +0 term and post gains of 1 (which
    // the paired loop leaves out), and cases a lane or a sign away from
    // them.
    if (!ampHasWidth(GetParam()))
        GTEST_SKIP() << "this processor has no " << synthtest::laneWidthName(GetParam()) << " for the amplifier";
    expectAmpPairsAsGroups(GetParam(), true, true, "plain gains, ");
}

INSTANTIATE_TEST_SUITE_P(Widths, LaneVectorFastPath, ::testing::Values(1, 2),
                         synthtest::laneWidthParamName);

} // namespace

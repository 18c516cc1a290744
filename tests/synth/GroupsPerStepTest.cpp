// Eight groups per render step (two sets of four groups whose filter and EQ
// loops run together) held against the two sets one after the other, bit
// for bit, at every loop width the processor has: the filter units and the
// equalisers on their own, and the whole engine through its real wiring
// (odd numbers of sounding groups, silent sets, mono and stereo groups).
// A width the processor lacks is skipped, and the test says so.

#include "SynthHarness.h"
#include "synth/support/EqStageShapes.h"
#include "synth/support/LaneWidthBits.h"

#include "synth/engine/channel-engine/Amp.h"
#include "synth/engine/channel-engine/Core.h"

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

const bool s_tablesBuilt = (ksyn_unit2_EnsureTables(), true);

constexpr int kGroups8 = 8;
constexpr int kChannels8 = 4 * kGroups8;

// Every lane-vector loop at the given width; the widest again afterwards.
class AllWidths {
public:
    explicit AllWidths(int w)
    {
        ksyn_unit2_FilterLimitWidth(w);
        ksyn_unit2_MixLimitWidth(w);
        ksyn::SoftGLS2::ksyn_sgls2_AmpLimitWidth(w);
    }
    ~AllWidths()
    {
        ksyn_unit2_FilterLimitWidth(2);
        ksyn_unit2_MixLimitWidth(2);
        ksyn::SoftGLS2::ksyn_sgls2_AmpLimitWidth(2);
        ksyn::SoftGLS2::ksyn_sgls2_GroupsPerStep(8);
    }
};

class GroupsPerStep : public synthtest::LaneWidthTest {};

// Filter units of eight mono groups. firstType/secondType per channel: 0
// passes, 1 ... 13 filter.
struct FilterScene {
    int firstType[kChannels8];
    int secondType[kChannels8];
    bool parallel[kChannels8];
};

// Renders 40 pages either eight groups at once or as two sets of four.
std::vector<uint32_t> renderFilters(int width, bool eight, const FilterScene& scene)
{
    AllWidths limit(width);
    auto cmnL = std::make_unique<TVtgDcfCmn>();
    auto cmnR = std::make_unique<TVtgDcfCmn>();
    static float bufL[kGroups8][kPage * 4], bufR[kGroups8][kPage * 4];
    CVtgDcf left[kChannels8], right[kChannels8];
    for (int c = 0; c < kChannels8; ++c) {
        const int g = c / 4;
        EXPECT_TRUE(left[c].Initialize(cmnL.get(), bufL[g], bufL[g], c));
        EXPECT_TRUE(right[c].Initialize(cmnR.get(), bufR[g], bufR[g], c));
        T_VtgDcfUnitPrm prm{};
        for (int s = 0; s < 2; ++s) {
            T_VtgDcfUnitPrm::Stage& st = prm.stage[s];
            st.type = s == 0 ? scene.firstType[c] : scene.secondType[c];
            st.cutoff = 10000 + 310 * c + 1800 * s;
            st.cutoffRate = 90 + c;
            st.reso = c % 5 == 0 ? 31 : -18 + c; // some self-oscillating
            st.inLevel = c % 4 == 2 ? 3 : 0;
            st.outLevel = c % 7 == 3 ? 40 : 48;
            st.cegEnable = true;
            st.cmEnable = true;
        }
        for (CVtgDcf* u : {&left[c], &right[c]})
            u->SetKeyOn(c % 2, scene.parallel[c] ? 1 : 0, prm);
    }
    std::mt19937 rng(57);
    std::vector<uint32_t> bits;
    for (int page = 0; page < 40; ++page) {
        for (int c = 0; c < kChannels8; ++c) {
            left[c].ProcessParameter(-280.0f * float(page % 9), 70.0f * float((page + c) % 6), 0.0f);
            right[c].ProcessParameterLike(left[c]);
        }
        std::uniform_real_distribution<float> d(-1.7f, 1.7f); // some beyond the clamps
        for (auto& b : bufL)
            for (float& x : b)
                x = d(rng);
        CVtgDcf* l[kGroups8];
        CVtgDcf* r[kGroups8];
        for (int g = 0; g < kGroups8; ++g) {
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
            synthtest::keepBits(bits, b, kPage * 4);
    }
    synthtest::keepStageBits(bits, *cmnL);
    synthtest::keepStageBits(bits, *cmnR);
    return bits;
}

TEST_P(GroupsPerStep, FilterUnitsOfEightMonoGroupsEqualTwoSetsOfFour)
{
    // Every second stage passing (the two routed loops together), second
    // stages filtering in the second set only, and a first stage passing
    // in one group of the first set.
    FilterScene routed{}, serialInB{}, onePassesInA{};
    for (int c = 0; c < kChannels8; ++c) {
        routed.firstType[c] = 1 + c % 13;
        routed.secondType[c] = 0;
        routed.parallel[c] = c % 3 == 1;
        serialInB.firstType[c] = 1 + (c * 5) % 13;
        serialInB.secondType[c] = c >= 16 && c % 2 ? 1 + c % 13 : 0;
        serialInB.parallel[c] = c % 2 == 0;
        onePassesInA.firstType[c] = c / 4 == 1 ? 0 : 1 + (c * 7) % 13;
        onePassesInA.secondType[c] = 0;
        onePassesInA.parallel[c] = c % 5 == 0;
    }
    const struct {
        const char* name;
        const FilterScene* scene;
    } cases[] = {{"routed", &routed}, {"second set serial", &serialInB}, {"a first stage passes", &onePassesInA}};
    for (const auto& c : cases) {
        const std::vector<uint32_t> apart = renderFilters(GetParam(), false, *c.scene);
        synthtest::expectSameBits(apart, renderFilters(GetParam(), true, *c.scene), c.name);
        // And both as the baseline renders them.
        synthtest::expectSameBits(renderFilters(0, false, *c.scene), apart, std::string(c.name) + " (baseline)");
    }
}

// Equalisers of eight mono groups; stagesAlike: both sets have the same
// stages that are identities in all their groups (the loop that runs them
// together), else not (each set on its own).
std::vector<uint32_t> renderEqs(int width, bool eight, bool stagesAlike)
{
    AllWidths limit(width);
    const synthtest::EqStageShapes eq;
    auto cmnL = std::make_unique<TVtgCeqCmn>();
    auto cmnR = std::make_unique<TVtgCeqCmn>();
    static float bufL[kGroups8][kPage * 4], bufR[kGroups8][kPage * 4];
    CVtgCeq left[kChannels8], right[kChannels8];
    // Stage 1 shapes (one group an identity, one with an identity lane),
    // stage 2 is an identity everywhere (or, sets unalike, shapes in the
    // second set's last group), stage 3 shapes.
    for (int c = 0; c < kChannels8; ++c) {
        const int g = c / 4;
        EXPECT_TRUE(left[c].Initialize(cmnL.get(), bufL[g], bufL[g], c));
        EXPECT_TRUE(right[c].Initialize(cmnR.get(), bufR[g], bufR[g], c));
        const uint32_t* first = g == 2 || c == 21 ? eq.identity : (c % 2 ? eq.peak : eq.shelf);
        const uint32_t* second = !stagesAlike && g == 7 ? eq.shelf : eq.identity;
        const uint32_t* third = c % 3 ? eq.cut : eq.peak;
        for (CVtgCeq* u : {&left[c], &right[c]})
            u->SetKeyOn(c % 4 == 3 ? 1 : 0, first, second, third);
    }
    std::mt19937 rng(61);
    std::vector<uint32_t> bits;
    for (int page = 0; page < 36; ++page) {
        if (page == 12)
            for (int c = 0; c < kChannels8; ++c) {
                // Every group's second stage starts shaping.
                left[c].SetCoef(1, c % 2 ? eq.shelf : eq.cut);
                right[c].SetCoef(1, c % 2 ? eq.shelf : eq.cut);
            }
        if (page == 20)
            for (int c = 0; c < kChannels8; ++c)
                for (int s = 0; s < 3; ++s) {
                    // Every stage an identity: the page passes whole.
                    left[c].SetCoef(s, eq.identity);
                    right[c].SetCoef(s, eq.identity);
                }
        if (page == 26)
            for (int c = 0; c < kChannels8; ++c) {
                left[c].SetCoef(0, c % 2 ? eq.peak : eq.cut);
                right[c].SetCoef(0, c % 2 ? eq.peak : eq.cut);
            }
        std::uniform_real_distribution<float> d(-1.5f, 1.5f);
        for (auto& b : bufL)
            for (float& x : b)
                x = d(rng);
        // Signed zeros, infinities and a NaN go through as the loops take them.
        bufL[1][5 * 4 + 1] = -0.0f;
        bufL[6][7 * 4 + 2] = -0.0f;
        bufL[4][9 * 4 + 0] = std::numeric_limits<float>::infinity();
        bufL[3][11 * 4 + 3] = -std::numeric_limits<float>::infinity();
        if (page == 31)
            bufL[5][3 * 4 + 1] = std::numeric_limits<float>::quiet_NaN();
        CVtgCeq* l[kGroups8];
        CVtgCeq* r[kGroups8];
        for (int g = 0; g < kGroups8; ++g) {
            l[g] = &left[4 * g];
            r[g] = &right[4 * g];
        }
        if (eight) {
            CVtgCeq::ProcessPageMonoEight(l, r);
        } else {
            CVtgCeq::ProcessPageMonoFour(l, r);
            CVtgCeq::ProcessPageMonoFour(l + 4, r + 4);
        }
        for (auto& b : bufL)
            synthtest::keepBits(bits, b, kPage * 4);
    }
    synthtest::keepStageBits(bits, *cmnL);
    synthtest::keepStageBits(bits, *cmnR);
    return bits;
}

TEST_P(GroupsPerStep, EqualisersOfEightMonoGroupsEqualTwoSetsOfFour)
{
    for (bool alike : {true, false}) {
        const std::string what = alike ? "sets alike" : "sets unalike";
        const std::vector<uint32_t> apart = renderEqs(GetParam(), false, alike);
        synthtest::expectSameBits(apart, renderEqs(GetParam(), true, alike), what);
        synthtest::expectSameBits(renderEqs(0, false, alike), apart, what + " (baseline)");
    }
}

// The whole engine, eight or four groups per render step, every loop at
// the given width. sounding: how many channels from 0 get a note; stereo:
// channel -> whether its wave is stereo.
struct EngineScene {
    const char* name;
    int sounding;
    bool (*stereo)(int channel);
    bool (*hasEq)(int channel);
    int releaseFirst; // channels 0 ... releaseFirst - 1 released halfway (auto-sleep silences their groups)
    bool secondStages; // whether the filters' second stages filter too (else they pass)
};

std::vector<float> renderEngine(int width, int groupsPerStep, const EngineScene& scene)
{
    AllWidths limit(width);
    ksyn::SoftGLS2::ksyn_sgls2_GroupsPerStep(groupsPerStep);
    synthtest::Harness h;
    VTG_VR_WAVE stereoWave[2] = {h.wave.record, h.wave.record};
    stereoWave[1].startOffset = 300; // the right side differs from the left
    uint32_t eq[5];
    vtg_GetEqCoef(1, 28000, 70, 0, 0, 12, 0, eq);
    for (int c = 0; c < scene.sounding; ++c) {
        synthtest::Note n;
        n.channel = c;
        n.pitch = -1100 + 190 * (c % 15);
        n.filterType = static_cast<int16_t>(c % 7 == 6 ? 9 : c % 3);
        n.cutoff = static_cast<int16_t>(10500 + 330 * (c % 11));
        n.resonance = static_cast<int16_t>(4 + c % 23);
        n.lfoFrequency = static_cast<int16_t>(180 + 29 * c);
        n.cutoffDepth = 450;
        n.ampDepth = c % 5 == 0 ? 250 : 0;
        n.volume = 28;
        n.releaseRate = 127;
        n.eq = scene.hasEq(c) ? eq : nullptr;
        h.prepare(n);
        if (!scene.secondStages)
            h.channel(c)->vr.dcf[1].type = 4;
        if (scene.stereo(c)) {
            h.channel(c)->vr.waveMode = 10;
            h.channel(c)->vr.wave = stereoWave;
        }
    }
    vtg_KeyOn(h.core());
    h.render(64 * 30);
    for (int c = 0; c < scene.releaseFirst; ++c)
        vtg_KeyOff(h.channel(c), 127, 0);
    h.render(64 * 60);
    std::vector<float> out = h.left;
    out.insert(out.end(), h.right.begin(), h.right.end());
    return out;
}

TEST_P(GroupsPerStep, EngineRenderEqualsFourGroupsPerStep)
{
    const EngineScene scenes[] = {
        // Five groups sounding: one full set, one with three silent groups.
        {"five mono groups", 20, [](int) { return false; }, [](int c) { return c % 8 < 4; }, 0, false},
        // Thirteen groups, stereo groups and a stereo channel in a mono group.
        {"thirteen groups, some stereo", 52, [](int c) { return c / 4 == 3 || c / 4 == 10 || c == 41; },
         [](int c) { return (c / 4) % 3 == 0 || c % 9 == 0; }, 0, false},
        // Every channel sounding, EQ everywhere, a stereo channel in the
        // second set, the first eight groups released: that set falls
        // silent while the others go on; with filtering second stages too.
        {"all groups, a set falls silent", 128, [](int c) { return c == 33; }, [](int) { return true; }, 32, false},
        {"all groups, second stages filter", 128, [](int c) { return c == 70; }, [](int c) { return c % 3 != 0; },
         0, true},
    };
    for (const EngineScene& s : scenes) {
        const std::vector<float> four = renderEngine(GetParam(), 4, s);
        const std::vector<float> eight = renderEngine(GetParam(), 8, s);
        ASSERT_EQ(four.size(), eight.size()) << s.name;
        for (size_t i = 0; i < four.size(); ++i)
            ASSERT_EQ(std::memcmp(&four[i], &eight[i], sizeof(float)), 0) << s.name << ": sample " << i;
        double energy = 0.0;
        for (float v : four)
            energy += double(v) * v;
        EXPECT_GT(energy / double(four.size()), 1e-5) << s.name << ": it sounds";
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, GroupsPerStep, ::testing::Values(0, 1, 2), synthtest::laneWidthParamName);

} // namespace

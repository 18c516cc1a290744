// The engine with its second render thread against the engine on one
// thread, bit for bit, through the synth object: notes in every block of
// groups, mono and stereo, sample-and-hold LFOs (their values come from the
// engine's one generator, in channel order), a one-shot wave that ends, a
// group falling silent, host blocks that split pages, the thread started
// and stopped between blocks, eight and four groups per render step.

#include "SynthHarness.h"

#include "synth/engine/channel-engine/Core.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct ThreadRun {
    int groupsPerStep;
    // The threads for each of the three stretches of the render.
    int threads[3];
};

std::vector<float> renderThreadsRender(const ThreadRun& run)
{
    ksyn::SoftGLS2::ksyn_sgls2_GroupsPerStep(run.groupsPerStep);
    synthtest::Harness h;
    ksyn::SoftGLS2::TCore& core = h.object().core();
    VTG_VR_WAVE stereoWave[2] = {h.wave.record, h.wave.record};
    stereoWave[1].startOffset = 300; // the right side differs from the left
    VTG_VR_WAVE oneShot = h.wave.record;
    oneShot.oneShot = 1;
    oneShot.end = 900 * 2 / 32; // ends after about 900 samples
    oneShot.endOffset = 0;
    // Every block of eight groups gets notes; the last group of the third
    // block stays empty.
    for (int c = 0; c < 128; ++c) {
        if (c >= 92 && c < 96)
            continue;
        synthtest::Note n;
        n.channel = c;
        n.pitch = -1200 + 170 * (c % 17);
        n.filterType = static_cast<int16_t>(c % 3);
        n.cutoff = static_cast<int16_t>(11000 + 290 * (c % 13));
        n.resonance = static_cast<int16_t>(3 + c % 19);
        n.lfoFrequency = static_cast<int16_t>(220 + 31 * c);
        n.pitchDepth = 15;
        n.cutoffDepth = 400;
        n.ampDepth = c % 4 == 0 ? 200 : 0;
        n.volume = 40;
        n.releaseRate = 127;
        n.reverbSend = static_cast<int16_t>(c % 2 ? 30 : 255);
        n.chorusSend = static_cast<int16_t>(c % 3 ? 255 : 40);
        h.prepare(n);
        VTG_TAG_CHNL* ch = h.channel(c);
        if (c % 5 == 0)
            ch->vr.lfo[0].wave = 3; // sample and hold
        if (c % 11 == 4) {
            ch->vr.waveMode = 10;
            ch->vr.wave = stereoWave;
        }
        if (c == 38 || c == 102) // mono channels
            ch->vr.wave = &oneShot;
    }
    vtg_KeyOn(h.core());
    EXPECT_TRUE(core.SetRenderThreads(run.threads[0]));
    h.render(64 * 20, 100);
    // The second block of groups is released and falls silent.
    for (int c = 32; c < 64; ++c)
        vtg_KeyOff(h.channel(c), 127, 0);
    EXPECT_TRUE(core.SetRenderThreads(run.threads[1]));
    h.render(64 * 30, 256);
    EXPECT_TRUE(core.SetRenderThreads(run.threads[2]));
    EXPECT_EQ(core.renderThreads(), run.threads[2]);
    h.render(64 * 20, 37);
    std::vector<float> out = h.left;
    out.insert(out.end(), h.right.begin(), h.right.end());
    ksyn::SoftGLS2::ksyn_sgls2_GroupsPerStep(8);
    return out;
}

TEST(RenderThreads, SecondThreadRendersTheSameBits)
{
    const ThreadRun one{8, {1, 1, 1}};
    const std::vector<float> base = renderThreadsRender(one);
    double energy = 0.0;
    for (float v : base)
        energy += double(v) * v;
    ASSERT_GT(energy / double(base.size()), 1e-5) << "it sounds";
    const ThreadRun runs[] = {{8, {2, 2, 2}}, {8, {2, 1, 2}}, {4, {2, 2, 2}}, {4, {1, 1, 1}}};
    for (const ThreadRun& run : runs) {
        const std::string name = std::to_string(run.groupsPerStep) + " groups a step, threads " +
                                 std::to_string(run.threads[0]) + std::to_string(run.threads[1]) +
                                 std::to_string(run.threads[2]);
        const std::vector<float> got = renderThreadsRender(run);
        ASSERT_EQ(got.size(), base.size()) << name;
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(std::memcmp(&got[i], &base[i], sizeof(float)), 0) << name << ": sample " << i;
    }
}

TEST(RenderThreads, SecondThreadTakesPages)
{
    // The second thread claims pages as the host renders them (else the
    // host renders them alone, and the tests above prove less).
    synthtest::Harness h;
    synthtest::Note n;
    for (int c = 0; c < 128; c += 5) {
        n.channel = c;
        h.prepare(n);
    }
    vtg_KeyOn(h.core());
    ksyn::SoftGLS2::TCore& core = h.object().core();
    ASSERT_TRUE(core.SetRenderThreads(2));
    for (int block = 0; block < 20000 && core.secondThreadPages() == 0; ++block)
        h.render(256, 256);
    EXPECT_GT(core.secondThreadPages(), 0u);
    ASSERT_TRUE(core.SetRenderThreads(1));
    EXPECT_EQ(core.secondThreadPages(), 0u); // no second thread any more
}

TEST(RenderThreads, RepeatedRunsOnTwoThreadsAgree)
{
    // The hand-over's timing differs from run to run; the bits do not.
    const ThreadRun two{8, {2, 2, 2}};
    const std::vector<float> first = renderThreadsRender(two);
    for (int i = 0; i < 3; ++i) {
        const std::vector<float> again = renderThreadsRender(two);
        ASSERT_EQ(again.size(), first.size());
        EXPECT_EQ(std::memcmp(again.data(), first.data(), first.size() * sizeof(float)), 0) << "run " << i;
    }
}

} // namespace

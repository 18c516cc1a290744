// The cut a host makes before it frees the buffers the synth reads: every
// note ends at once, whatever its stage, and nothing reads the wave data it
// played from afterwards.

#include "SynthHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using synthtest::Harness;
using synthtest::Note;

double peakOf(const std::vector<float>& x, std::size_t from)
{
    double peak = 0.0;
    for (std::size_t i = from; i < x.size(); ++i)
        peak = std::max(peak, double(std::fabs(x[i])));
    return peak;
}

uint32_t idleOf(CKsyn2IF& synth)
{
    uint32_t idle = 0;
    EXPECT_EQ(synth.GetAdditionalData(1, &idle, 4), 0);
    return idle;
}

// Hands the synth `wave` (the voice image stays the harness's).
void handWave(Harness& h, const std::vector<uint8_t>& wave)
{
    static const uint8_t voice[16] = {};
    const uint64_t sized[4] = {reinterpret_cast<uint64_t>(wave.data()), wave.size(),
                               reinterpret_cast<uint64_t>(voice), sizeof voice};
    ASSERT_EQ(h.synth()->SetAdditionalData(ksyn::sutg::kAdditionalDataSizedSwap, sized, sizeof sized), 0);
}

TEST(Cut, EveryNoteEndsAtOnceAndTheWaveItPlayedIsNoLongerRead)
{
    enum class Stage { Held, Released, Damped, Waiting };
    const struct {
        const char* name;
        Stage stage;
    } cases[] = {
        {"a held note", Stage::Held},
        {"a note in its release", Stage::Released},
        {"a note being damped", Stage::Damped},
        {"a key-on waiting for its channel", Stage::Waiting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        // The wave in a buffer of its own, as a host holds it.
        auto wave = std::make_unique<std::vector<uint8_t>>(h.wave.bytes);
        handWave(h, *wave);
        Note slow;
        slow.releaseRate = 1; // a release of many seconds
        h.noteOn(slow);
        h.render(2048);
        ASSERT_GT(peakOf(h.left, 1024), 0.5) << "the note sounds";
        VTG_TAG_CHNL* ch = h.channel(0);
        if (c.stage == Stage::Released)
            vtg_KeyOff(ch, 1, 0);
        if (c.stage == Stage::Damped)
            vtg_Damp(ch, 1);
        if (c.stage == Stage::Waiting) {
            // A second note registered on the sounding channel waits for
            // it to fall silent.
            vtg_RegisterKeyOn(ch);
            vtg_KeyOn(h.core());
        }
        h.render(256);
        ASSERT_GT(peakOf(h.left, h.left.size() - 64), 0.01) << "still sounding before the cut";
        ASSERT_EQ(idleOf(*h.synth()), 0u);

        ASSERT_EQ(h.synth()->SetAdditionalData(ksyn::sutg::kAdditionalDataCut, nullptr, 0), 0);
        EXPECT_EQ(idleOf(*h.synth()), 1u) << "idle at once";
        // The host now hands other data and frees its own: scribbled first,
        // so that a read of it would sound even where it is not caught.
        handWave(h, h.wave.bytes);
        std::fill(wave->begin(), wave->end(), uint8_t(0x7F));
        wave.reset();
        const std::size_t from = h.left.size();
        h.render(4096);
        EXPECT_EQ(peakOf(h.left, from), 0.0) << "nothing sounds after the cut";
        EXPECT_EQ(idleOf(*h.synth()), 1u) << "and no waiting key-on started";

        // The synth plays on: the next note sounds from the new data.
        h.noteOn(Note{});
        const std::size_t next = h.left.size();
        h.render(2048);
        EXPECT_GT(peakOf(h.left, next + 1024), 0.5) << "a note after the cut sounds";
    }
}

} // namespace

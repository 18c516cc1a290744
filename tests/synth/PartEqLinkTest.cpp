// Part EQ retention and part linking, through the tone generator's parts.

#include "SynthHarness.h"
#include "synth/support/ImageStart.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/UtgConcrete.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include "synth/tone-generator/control/PartPrmIndex.h"

using namespace synthtest;
using namespace UTG;

namespace {

struct PartEqLinkTg {
    PartEqLinkTg()
    {
        VoiceImageBuilder b;
        const uint16_t w = b.AddWave();
        AddPlainVoice(b, w, 0, 0, 0);
        AddPlainVoice(b, w, 0, 0, 5);
        image = b.Build();
        startOnImage(*utg, image, h.core());
    }
    void send(std::initializer_list<uint8_t> bytes) { sendMessage(*utg, bytes); }
    PART_C* part(int i) { return utg->GetPartDirect(i); }
    void link(uint8_t part, uint8_t to) { send({0x78, 0x0E, to, part}); }
    int notes(int i)
    {
        int n = 0;
        for (NKEY_C* k = part(i)->Composite().Front()->GetTopNkey(); k; k = k->GetNextNkey())
            ++n;
        return n;
    }
    Harness h;
    Bytes image;
    std::unique_ptr<UTG_CONCRETE> utg = std::make_unique<UTG_CONCRETE>();
};

std::vector<uint32_t> Coef(uint32_t type, int32_t f1, int16_t g1, int32_t f2, int16_t g2, int16_t q)
{
    uint32_t out[5];
    vtg_GetEqCoef(type, static_cast<uint32_t>(f1), g1, static_cast<uint32_t>(f2), g2, q, -60, out);
    return std::vector<uint32_t>(out, out + 5);
}
std::vector<uint32_t> Set(const uint32_t* c)
{
    return std::vector<uint32_t>(c, c + 5);
}

} // namespace

TEST(PartEq, TablesOfGainFrequencyAndQ)
{
    const std::pair<uint8_t, int> gains[] = {{64, 0}, {0, -120}, {127, 120}, {59, 0}, {69, 0}, {70, 10}, {126, 110}};
    for (auto g : gains)
        EXPECT_EQ(EQ_RETENTION_C::Gain(g.first), g.second) << int(g.first);
    const std::pair<int, int> freqs[] = {{12, 800}, {54, 100000}, {34, 10000}, {46, 40000}, {58, 160000}, {4, 320}};
    for (auto f : freqs)
        EXPECT_EQ(EQ_RETENTION_C::tFreqHz[f.first], f.second) << f.first;
    EXPECT_EQ(EQ_RETENTION_C::tFreqHz[63], 160000);
    EXPECT_EQ(EQ_RETENTION_C::tResonance[0], 1);
    EXPECT_EQ(EQ_RETENTION_C::tResonance[7], 7);
    EXPECT_EQ(EQ_RETENTION_C::tResonance[120], 120);
    EXPECT_EQ(EQ_RETENTION_C::tResonance[127], 120);
}

TEST(PartEq, CoefficientsFollowTheParameters)
{
    PartEqLinkTg tg;
    const EQ_RETENTION_C& eq = tg.part(0)->Eq();
    EXPECT_EQ(Set(eq.BassTreble()), Coef(0, 800, 0, 100000, 0, 0));
    EXPECT_EQ(Set(eq.MidBass()), Coef(1, 10000, 0, 0, 0, 7));
    EXPECT_EQ(Set(eq.MidTreble()), Coef(1, 40000, 0, 0, 0, 7));
    const std::vector<uint32_t> mid = Set(eq.MidBass());
    tg.send({0x08, 0x72, 0, 0});  // bass gain -12 dB
    tg.send({0x08, 0x76, 4, 0});  // bass frequency 32 Hz
    EXPECT_EQ(Set(eq.BassTreble()), Coef(0, 320, -120, 100000, 0, 0));
    EXPECT_EQ(Set(eq.MidBass()), mid);
    tg.send({0x08, 0x74, 127, 0}); // mid-bass gain +12 dB
    tg.send({0x08, 0x7C, 30, 0});  // mid-bass Q
    EXPECT_EQ(Set(eq.MidBass()), Coef(1, 10000, 120, 0, 0, 30));
    // NRPN EQ treble frequency reaches the same byte.
    tg.send({0xB0, 99, 1, 0});
    tg.send({0xB0, 98, 0x35, 0});
    tg.send({0xB0, 6, 58, 0});
    EXPECT_EQ(Set(eq.BassTreble()), Coef(0, 320, -120, 160000, 0, 0));
}

TEST(PartLink, ChainsOfUpToThreeParts)
{
    PartEqLinkTg tg;
    tg.send({0xB0, 7, 50, 0});
    tg.send({0xC0, 0, 5, 0});
    tg.link(1, 0); // part 1 follows part 0
    EXPECT_EQ(tg.part(1)->Link().Parent(), tg.part(0));
    EXPECT_EQ(tg.part(1)->GetPartPrm(UTG::PartPrmIndex::kVolumeMulti), 50);
    EXPECT_EQ(tg.part(1)->GetPartPrm(UTG::PartPrmIndex::kProgram), 5);
    EXPECT_EQ(tg.part(1)->Link().GetRootPart(), tg.part(0));
    // The follower ignores its own volume and takes the root's.
    tg.send({0xB0, 7, 90, 1});
    EXPECT_EQ(tg.part(1)->GetPartPrm(UTG::PartPrmIndex::kVolume), 50);
    tg.send({0xB0, 7, 70, 0});
    EXPECT_EQ(tg.part(1)->GetPartPrm(UTG::PartPrmIndex::kVolume), 70);
    tg.send({0x08, 0x0E, 20, 0}); // pan
    EXPECT_EQ(tg.part(1)->GetPartPrm(UTG::PartPrmIndex::kPanMulti), 20);
    // A third part joins behind the second; a fourth cannot.
    tg.link(2, 1);
    EXPECT_EQ(tg.part(2)->Link().GetRootPart(), tg.part(0));
    EXPECT_EQ(tg.part(2)->GetPartPrm(UTG::PartPrmIndex::kPanMulti), 20);
    tg.send({0xB0, 7, 33, 0});
    EXPECT_EQ(tg.part(2)->GetPartPrm(UTG::PartPrmIndex::kVolume), 33);
    tg.link(3, 2);
    EXPECT_EQ(tg.part(3)->Link().Parent(), nullptr);
    tg.link(3, 3); // naming itself: unlink (nothing to undo)
    EXPECT_EQ(tg.part(3)->Link().Parent(), nullptr);
    // Unlinking the second silences it and the third, not the root.
    tg.send({0x90, 60, 100, 0});
    tg.send({0x90, 61, 100, 1});
    tg.send({0x90, 62, 100, 2});
    tg.link(1, 1);
    EXPECT_EQ(tg.part(1)->Link().Parent(), nullptr);
    EXPECT_EQ(tg.notes(0), 1);
    EXPECT_EQ(tg.notes(1), 0);
    EXPECT_EQ(tg.notes(2), 0);
    EXPECT_EQ(tg.part(2)->Link().Parent(), tg.part(1));
}

// Channel assignment, voice stealing and channel keys, with the stand-in
// element-channel drivers and a note key of the test's own that gives its
// channels up as a note key does.

#include "SynthHarness.h"
#include "synth/support/RecordingDriver.h"
#include "synth/tone-generator/control/PartPrm.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/drivers/AsgnTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include "synth/tone-generator/control/PartPrmIndex.h"

using namespace synthtest;
using namespace UTG;

namespace {

class TestPart : public APART_C {};

class TestNoteKey : public NKEY_C {
public:
    void RlsCkey(CKEY_C* ckey, uint8_t rlsMode) override
    {
        released.push_back({ckey->ChNum(), rlsMode});
        ckey->Damp(rlsMode, kDampAndSend);
    }
    uint16_t GetAtrbFlg() const override { return atrb; }
    uint8_t GetSoundingChNum() const override { return 1; }
    APART_C* GetPart() const override { return part; }
    // Not used by the assigner or the channel keys.
    int KeyOn(KEY_ON_INFO*) override { return -1; }
    int LogKeyOn(KEY_ON_INFO*) override { return -1; }
    void KeyOff() override {}
    void LogKeyOff() override {}
    void Damp(uint8_t) override {}
    void RcvHold(uint8_t) override {}
    void SetSost(bool) override {}
    void RlsCkeyAll(uint8_t) override {}
    VKEY_C* GetParentVkey() const override { return nullptr; }
    NKEY_C* GetPrevNkey() const override { return nullptr; }
    NKEY_C* GetNextNkey() const override { return nullptr; }
    void SetPrevNkey(NKEY_C*) override {}
    void SetNextNkey(NKEY_C*) override {}
    uint8_t GetNote() const override { return 0; }
    uint8_t GetLogNote() const override { return 0; }

    struct Release {
        uint16_t channel;
        uint8_t mode;
        bool operator==(const Release& o) const { return channel == o.channel && mode == o.mode; }
    };
    std::vector<Release> released;
    uint16_t atrb = 0;
    APART_C* part = nullptr;
};

struct AssignerFixture {
    AssignerFixture()
    {
        part.InitAll(0, 0);
        nk.part = &part;
        UTG::UTG_INIT_PRM prm;
        prm.core = h.core();
        utg->InitWithPrm(&prm);
        voice[0] = 0x10;
        info.vceCmn = voice;
    }
    ASGN_CONCRETE& asgn() { return *utg->Asgn(); }
    ASGN_GROUP& group() { return *asgn().Group(0); }
    // Takes n free channels for the part as a note key does.
    std::vector<CKEY_C*> take(int n, int32_t partNumber = 0)
    {
        CKEY_C* keys[128];
        PICKED_OUT_CHKEYS picked{keys, 128, 0};
        asgn().GetUsableChKeys(&picked, 0, static_cast<uint8_t>(n));
        std::vector<CKEY_C*> got(keys, keys + picked.count);
        for (CKEY_C* ck : got) {
            DRV_CH_C* drv = ck->CreateDrvCh(&info, &nk);
            drv->KeyOn(nullptr, &nk, &info);
            asgn().UseChKey(ck, partNumber);
        }
        return got;
    }
    RECORDING_DRV_CH* drv(int channel) { return static_cast<RECORDING_DRV_CH*>(utg->GetCkey(channel)->Drv()); }
    MANAGED_CH& ch(int channel) { return group().Ch(static_cast<uint16_t>(channel)); }
    std::vector<uint16_t> usedOrder()
    {
        std::vector<uint16_t> order;
        for (const MANAGED_CH* m = group().UsedHead(); m; m = m->next)
            order.push_back(m->ckey->ChNum());
        return order;
    }

    RecordingDrivers recording;
    Harness h;
    TestPart part;
    TestNoteKey nk;
    uint8_t voice[12] = {};
    KEY_ON_INFO info;
    std::unique_ptr<UTG_CONCRETE> utg = std::make_unique<UTG_CONCRETE>();
};

} // namespace

TEST(Assigner, OneGroupOfAllChannels)
{
    AssignerFixture f;
    EXPECT_EQ(f.asgn().GroupCount(), 1);
    EXPECT_EQ(f.group().Usable(), 128);
    EXPECT_EQ(f.asgn().Group(1), nullptr);
    EXPECT_EQ(f.asgn().GetChLevel(5), 0xFFFF);
    for (int c = 0; c < 128; ++c)
        EXPECT_EQ(f.ch(c).ckey, f.utg->GetCkey(c));
}

TEST(Assigner, FreedChannelsGoToTheTailOfTheFreeList)
{
    AssignerFixture f;
    f.take(3);
    f.utg->GetCkey(1)->ReleaseDrvCh();
    const std::vector<CKEY_C*> next = f.take(126);
    ASSERT_EQ(next.size(), 126u);
    EXPECT_EQ(next.front()->ChNum(), 3);
    EXPECT_EQ(next.back()->ChNum(), 1);
    EXPECT_EQ(f.asgn().GetPolyCount(0), 128);
    EXPECT_EQ(f.asgn().Truncate().PolyCountOfPart(0), 128);
    EXPECT_TRUE(f.take(1).empty());
}

TEST(Assigner, StealOrder)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> levels;   // per channel 0..n-1, in order of taking
        std::vector<bool> keyedOff;     // driver keyed off
        std::vector<uint16_t> expected; // channels stolen by iterations 0, 1, ...
    };
    const Case cases[] = {
        {"greatest level", {20, 300, 40}, {}, {1}},
        {"equal levels: longest in use", {300, 300, 40}, {}, {0}},
        {"just taken: the oldest", {1, 1, 1}, {}, {0}},
        {"keyed off before louder held", {300, 10, 50}, {false, true, false}, {1}},
        {"key-off stage skipped after it found nothing", {300, 10, 50}, {}, {0, 0}},
        {"keyed-off ones first, then the rest", {300, 10, 50}, {false, true, true}, {2, 2}},
    };
    for (const Case& c : cases) {
        AssignerFixture f;
        f.take(static_cast<int>(c.levels.size()));
        for (size_t i = 0; i < c.levels.size(); ++i) {
            f.ch(static_cast<int>(i)).level = c.levels[i];
            if (i < c.keyedOff.size() && c.keyedOff[i])
                f.drv(static_cast<int>(i))->KeyOff();
        }
        std::vector<uint16_t> stolen;
        for (size_t it = 0; it < c.expected.size(); ++it) {
            CKEY_C* ck = f.asgn().GetChKeyToTruncate(static_cast<uint8_t>(it), 0);
            ASSERT_NE(ck, nullptr) << c.name;
            stolen.push_back(ck->ChNum());
        }
        EXPECT_EQ(stolen, c.expected) << c.name;
    }
}

TEST(Assigner, HeldBackKeyOffCountsAsKeyedOff)
{
    AssignerFixture f;
    TestNoteKey other;
    other.part = &f.part;
    f.take(2);
    f.ch(0).level = 500;
    f.ch(1).level = 5;
    f.drv(1)->KeyOn(nullptr, &other, &f.info);
    other.atrb = 0xC000; // note-off received, key-off held by the damper
    EXPECT_EQ(f.asgn().GetChKeyToTruncate(0, 0)->ChNum(), 1);
    other.atrb = 0x8000;
    EXPECT_EQ(f.asgn().GetChKeyToTruncate(0, 0)->ChNum(), 0);
    // A logical key-off alone (0x88) is not a key-off for stealing.
    f.drv(0)->LogKeyOff();
    f.ch(0).level = 1;
    EXPECT_EQ(f.asgn().GetChKeyToTruncate(0, 0)->ChNum(), 1);
}

TEST(Assigner, NoStealOnAnEmptyUsedList)
{
    AssignerFixture f;
    EXPECT_EQ(f.asgn().GetChKeyToTruncate(0, 0), nullptr);
    EXPECT_EQ(f.asgn().GetChKeyToTruncate(0, 9), nullptr);
    f.asgn().ReleaseChForSpareTruncate(200, 0); // nothing to steal: nothing happens
    EXPECT_EQ(f.group().Used(), 0);
}

TEST(Assigner, SpareChannelsAreStolenAhead)
{
    AssignerFixture f;
    f.take(126);
    f.ch(7).level = 400;
    f.ch(9).level = 300;
    f.asgn().ReleaseChForSpareTruncate(4, 0); // 2 free: steal 2
    EXPECT_EQ(f.nk.released, (std::vector<TestNoteKey::Release>{{7, kRlsSteal}, {9, kRlsSteal}}));
    EXPECT_EQ(f.group().Used(), 124);
    // Stealing damps nothing: the new owner queues the damp itself.
    EXPECT_EQ(f.utg->Drv()->DampCount(), 0);
    EXPECT_EQ(f.utg->GetCkey(7)->Drv(), nullptr);
}

TEST(Assigner, ReleaseThreshold)
{
    struct Case {
        int parts;
        uint16_t used, usable, threshold;
    };
    const Case cases[] = {
        {1, 0, 128, 384}, {1, 128, 128, 242}, {4, 128, 128, 121}, {9, 128, 128, 121},
        {2, 64, 128, 242}, {4, 10, 128, 343}, {1, 10, 0, 0},      {1, 129, 128, 0},
    };
    for (const Case& c : cases) {
        ASGN_TRUNCATE t;
        t.Init();
        for (int p = 0; p < c.parts; ++p)
            t.IncPolyCountOfPart(p);
        EXPECT_EQ(t.GetThresholdLevelOfRelease(c.used, c.usable), c.threshold)
            << c.parts << " " << c.used << "/" << c.usable;
    }
}

TEST(Assigner, StealingLevelOfAChannel)
{
    struct Case {
        const char* name;
        RECORDING_DRV_CH::Level level;
        uint16_t atrb;
        uint8_t partVolume;
        uint16_t threshold;
        uint16_t low, high;
    };
    const Case cases[] = {
        {"velocity only", {0, 0, 0, true, 10, 0}, 0, 127, 384, 10, 10},
        {"plus 32", {0, 0, 0, true, 10, 0}, 0x02, 127, 384, 42, 42},
        {"negative velocity level", {0, 0, 0, true, -5, 0}, 0, 127, 384, 1, 1},
        {"part volume 64", {0, 0, 0, true, 10, 0}, 0, 64, 384, 10, 42},
        {"part volume 0 counts as 1", {0, 0, 0, true, 10, 0}, 0, 0, 384, 10, 10 + 206},
        {"wave envelope", {2, 0, 100, true, 10, 0}, 0, 127, 384, 110, 110},
        {"amplitude envelope above 254", {3, 300, 100, true, 10, 0}, 0x01, 127, 600, 521, 521},
        {"positive adjustment", {2, 0, 100, true, 10, 8}, 0, 127, 384, 74, 74},
        {"negative adjustment", {2, 0, 100, true, 10, -64}, 0, 127, 384, 146, 146},
        {"may still rise: held at the threshold", {2, 0, 300, false, 10, 0}, 0, 127, 200, 200, 200},
        {"segment 1: envelope not read", {1, 0, 300, false, 10, 0}, 0, 127, 200, 10, 10},
    };
    for (const Case& c : cases) {
        AssignerFixture f;
        f.take(1);
        f.part.ReceivePartPrm(UTG::PartPrmIndex::kVolumeMulti, c.partVolume);
        f.drv(0)->level = c.level;
        f.drv(0)->SetAtrbFlg(c.atrb);
        const uint32_t r = f.asgn().Truncate().GetChLevel(f.utg->GetCkey(0), c.threshold);
        EXPECT_EQ(r & 0xFFFF, c.low) << c.name;
        EXPECT_EQ(r >> 16, c.high) << c.name;
    }
    EXPECT_EQ(ASGN_TRUNCATE::GetLevelOfPartVolume(127), 0);
    EXPECT_EQ(tCnvSquareDB()[0], 257);
    EXPECT_EQ(tCnvSquareDB()[255], 0);
    EXPECT_EQ(tCnvSquareDB()[127], 32);
    EXPECT_EQ(tCnvSquareDB()[2], 206);
}

TEST(Assigner, PeriodicJobFreesInaudibleChannels)
{
    AssignerFixture f;
    f.take(128);
    // One part at full volume, the group full: threshold 242.
    f.part.ReceivePartPrm(UTG::PartPrmIndex::kVolumeMulti, 127);
    f.drv(3)->level.velocity = 243;
    f.drv(4)->level.velocity = 100;
    f.drv(4)->SetAtrbFlg(DRV_CH_C::kAtrbDrum);
    f.drv(5)->level.velocity = 96;
    f.drv(5)->SetAtrbFlg(DRV_CH_C::kAtrbDrum);
    for (int t = 0; t < 9; ++t)
        f.utg->TimerHandler();
    EXPECT_TRUE(f.nk.released.empty()); // every 10 ticks
    EXPECT_EQ(f.ch(3).level, 1);
    f.utg->TimerHandler();
    EXPECT_EQ(f.nk.released, (std::vector<TestNoteKey::Release>{{3, kRlsInaudible}}));
    EXPECT_EQ(f.group().Used(), 127);
    EXPECT_EQ(f.drv(4)->calls.lvlKeyOff, 1);
    EXPECT_EQ(f.drv(4)->GetAtrbFlg() & 0x84, 0x84);
    EXPECT_TRUE(f.ch(4).inUse);
    EXPECT_EQ(f.drv(5)->calls.lvlKeyOff, 0);
    EXPECT_EQ(f.ch(4).level, 100);
    EXPECT_EQ(f.ch(0).level, 1 + 0); // full part volume adds nothing
}

TEST(Assigner, PolyphonyCountsAndLimits)
{
    AssignerFixture f;
    f.take(5, 2);
    f.take(3, 7);
    EXPECT_EQ(f.asgn().Truncate().SoundingParts(), 2);
    EXPECT_EQ(f.asgn().GetPolyCount(8), 8);
    EXPECT_EQ(f.asgn().GetPolyCount(9), 0);
    EXPECT_EQ(f.asgn().GetPolyCount(12), 0);
    f.utg->GetCkey(0)->Damp(kRlsSteal, kDampNone);
    const uint8_t poly[5] = {0x78, 4, 0, 0, 0};
    const uint8_t max[5] = {0x78, 5, 0, 0, 0};
    EXPECT_EQ(f.utg->GetTgParameter(poly), 7);
    EXPECT_EQ(f.utg->GetTgParameter(max), 8);
    const uint8_t reset[4] = {0x78, 0x06, 0x00, 0x00};
    f.utg->MessageHandler(reset, 4);
    EXPECT_EQ(f.utg->GetTgParameter(max), 0);
    EXPECT_EQ(f.asgn().Truncate().PolyCountOfPart(2), 4);

    // Part numbers outside 0-15 are not counted.
    f.asgn().UseChKey(f.utg->GetCkey(100), 40);
    EXPECT_EQ(f.asgn().Truncate().SoundingParts(), 2);

    // Limits: larger than the group changes nothing; 7F 02 n limits.
    f.asgn().LimitMaxUsableCh(0, 200);
    EXPECT_EQ(f.group().Usable(), 128);
    const uint8_t limit[4] = {0x7F, 0x02, 32, 0};
    f.utg->MessageHandler(limit, 4);
    EXPECT_EQ(f.group().Usable(), 32);
    EXPECT_EQ(f.group().Used(), 0);
    EXPECT_EQ(f.asgn().Truncate().SoundingParts(), 0);
    EXPECT_EQ(f.take(40).size(), 32u);
    const uint8_t zero[4] = {0x7F, 0x02, 0, 0};
    f.utg->MessageHandler(zero, 4); // 0 is no limit
    EXPECT_EQ(f.group().Usable(), 32);
}

TEST(ChannelKey, DriverKindsByAlgorithm)
{
    const std::pair<uint8_t, uint32_t> cases[] = {
        {0x00, 6}, {0x08, 2}, {0x09, 4}, {0x10, 2}, {0x20, 3},  {0x21, 5},  {0x22, 3},  {0x23, 5},
        {0x60, 8}, {0x61, 8}, {0x64, 7}, {0x66, 9}, {0x68, 10}, {0x69, 11}, {0x6A, 12}, {0x6B, 2}, {0xFF, 2},
    };
    AssignerFixture f;
    CKEY_C* ck = f.utg->GetCkey(0);
    for (auto c : cases) {
        f.voice[0] = c.first;
        DRV_CH_C* drv = ck->CreateDrvCh(&f.info, &f.nk);
        EXPECT_EQ(drv->Kind(), c.second) << int(c.first);
        EXPECT_EQ(drv->GetVceAlgorithm(), c.first);
        EXPECT_EQ(ck->Drv(), drv);
    }
    EXPECT_EQ(ck->KeyOnCount(), sizeof cases / sizeof cases[0]);
    EXPECT_EQ(ck->Part(), &f.part);
}

TEST(ChannelKey, DampModes)
{
    struct Case {
        uint8_t rls, damp;
        uint16_t queuedAfter; // entries left in the damp list
        bool freed;
        int16_t rate;
    };
    const Case cases[] = {
        {5, 0, 0, true, 0},    // stealing: no damp, nothing sent
        {3, 1, 1, true, 112},  // queued, not sent
        {3, 0, 0, true, 112},  // queued and sent
        {7, 2, 0, true, 0},    // no damp
        {3, 9, 0, false, 0},   // unknown damp mode: untouched
    };
    for (const Case& c : cases) {
        AssignerFixture f;
        f.h.noteOn(Note{}); // channel 0 sounds
        const std::vector<CKEY_C*> got = f.take(1);
        CKEY_C* ck = got[0];
        ASSERT_NE(ck->GetChStatus(), 3u);
        RECORDING_DRV_CH* drv = f.drv(0);
        ck->Damp(c.rls, c.damp);
        EXPECT_EQ(f.utg->Drv()->DampCount(), c.queuedAfter) << int(c.rls) << "/" << int(c.damp);
        if (c.queuedAfter) {
            EXPECT_EQ(f.utg->Drv()->DampList()[0].rate, c.rate);
        }
        EXPECT_EQ(ck->Drv() == nullptr, c.freed);
        EXPECT_EQ(f.group().Used(), c.freed ? 0 : 1);
        EXPECT_EQ(drv->calls.release, c.freed ? 1 : 0);
    }
    // TgDamp queues rate 126 and keeps the channel and its driver.
    AssignerFixture f;
    f.h.noteOn(Note{});
    CKEY_C* ck = f.take(1)[0];
    ck->TgDamp(kRlsSteal);
    EXPECT_EQ(f.utg->Drv()->DampCount(), 1);
    EXPECT_EQ(f.utg->Drv()->DampList()[0].rate, 126);
    EXPECT_NE(ck->Drv(), nullptr);
    EXPECT_EQ(f.group().Used(), 1);
}

TEST(ChannelKey, SilentChannelsAreNotDamped)
{
    AssignerFixture f;
    // An idle channel is silent with nothing left to damp.
    ASSERT_EQ(f.utg->GetCkey(6)->GetChStatus(), 3u);
    f.utg->GetCkey(6)->TgDamp(3);
    EXPECT_EQ(f.utg->Drv()->DampCount(), 0);
    Note n;
    n.channel = 5;
    f.h.noteOn(n);
    f.h.render(640);
    ASSERT_NE(f.utg->GetCkey(5)->GetChStatus(), 3u);
    f.utg->GetCkey(5)->TgDamp(3);
    EXPECT_EQ(f.utg->Drv()->DampCount(), 1);
    EXPECT_EQ(f.utg->Drv()->DampList()[0].ch, f.h.channel(5));
    f.utg->Drv()->DampTrigger();
    f.h.render(4410);
    EXPECT_EQ(f.utg->GetCkey(5)->GetChStatus(), 3u); // the damp reached the engine
}

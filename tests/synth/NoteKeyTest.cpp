// Note keys: elements to channels, obtaining and stealing channels, starting
// the stand-in drivers with their key-on records, key-off with hold and
// sostenuto, release and damping, and the note-key pool.

#include "SynthHarness.h"
#include "synth/support/RecordingDriver.h"
#include "synth/support/ImageStart.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/control/Vkey.h"

#include <gtest/gtest.h>

#include <memory>

using namespace synthtest;
using namespace UTG;

namespace {

// A voice key of the test's own: one view, the note-key list, release by
// damping.
class TestVoiceKey : public VKEY_C {
public:
    TestVoiceKey(UTG_CONCRETE* tg, PART_C* part, const VD_C* view) : tg_(tg), part_(part), view_(view) {}
    // The voice-key operations the note keys do not use.
    void InitVce(const uint8_t*, uint16_t) override {}
    void MoveToBehind(bool) override {}
    void KeyOn(KEYC_KON_PRM*) override {}
    void KeyOff(KEYC_KON_PRM*) override {}
    void AllKof(uint8_t) override {}
    void AllDmp() override {}
    void PrtmCtrl(uint8_t, uint8_t) override {}
    void ResetPrtmCtrl() override {}
    void Hold() override {}
    void Sost(bool) override {}
    void GetOthrEvt(int) override {}
    const uint8_t* VcePtr() const override { return nullptr; }
    int GetNote(KEYC_KON_PRM*) const override { return 0; }
    void SetKofVceVol(int16_t) override {}
    VKEY_TYPE GetVkeyType() const override { return kVkeyNormal; }
    bool IsFrontVoice() const override { return true; }
    PART_C* Part() const override { return part_; }
    const VD_C* Vdc() const override { return view_; }
    UTG_CONCRETE* Ifm() const override { return tg_; }
    uint8_t GetNkInfo() const override { return nkInfo; }
    int16_t GetKofVceVol() const override { return kofVol; }
    NKEY_C* GetTopNkey() const override { return top; }
    void SetTopNkey(NKEY_C* nk) override { top = nk; }
    NKEY_C* GetEndNkey() const override { return end; }
    void SetEndNkey(NKEY_C* nk) override { end = nk; }
    void RlsNkey(NKEY_C* nk, uint8_t mode) override
    {
        released.push_back(mode);
        nk->Damp(mode);
    }
    int Count() const
    {
        int n = 0;
        for (NKEY_C* k = top; k; k = k->GetNextNkey())
            ++n;
        return n;
    }

    uint8_t nkInfo = VKEY_C::kNkActive;
    int16_t kofVol = 0;
    NKEY_C* top = nullptr;
    NKEY_C* end = nullptr;
    std::vector<uint8_t> released;

private:
    UTG_CONCRETE* tg_;
    PART_C* part_;
    const VD_C* view_;
};

struct NoteKeyFixture {
    explicit NoteKeyFixture(const VoiceImageBuilder& b) : image(b.Build())
    {
        startOnImage(*utg, image, h.core());
    }
    const VD_C* view(uint8_t program)
    {
        views.push_back(std::make_unique<VD_STORAGE>());
        utg->Vd()->CreateVce(*views.back(), 0, 0, program);
        return views.back()->View();
    }
    TestVoiceKey& vkey(uint8_t program)
    {
        vkeys.push_back(std::make_unique<TestVoiceKey>(utg.get(), utg->GetPartDirect(0), view(program)));
        return *vkeys.back();
    }
    KEY_ON_INFO record(uint8_t note, uint8_t velocity = 100)
    {
        KEY_ON_INFO r;
        r.note = r.elementNote = r.logicalNote = note;
        r.velocity = r.originalVelocity = velocity;
        r.logicalVelocity = r.originalLogicalVelocity = velocity;
        return r;
    }
    NKEY_BASE_C* start(TestVoiceKey& v, uint8_t note, int* result = nullptr)
    {
        NKEY_SLOT* slot = utg->Asgn()->GetNewNkey();
        NKEY_BASE_C* nk = slot->MakeNormal(&v);
        KEY_ON_INFO r = record(note);
        const int got = nk->KeyOn(&r);
        if (result)
            *result = got;
        return nk;
    }
    RECORDING_DRV_CH* drv(const NKEY_BASE_C* nk, int slot)
    {
        CKEY_C* ck = nk->GetCkey(slot);
        return ck ? static_cast<RECORDING_DRV_CH*>(ck->Drv()) : nullptr;
    }
    uint16_t used() { return utg->Asgn()->Group(0)->Used(); }

    RecordingDrivers recording;
    Harness h;
    Bytes image;
    std::unique_ptr<UTG_CONCRETE> utg = std::make_unique<UTG_CONCRETE>();
    std::vector<std::unique_ptr<VD_STORAGE>> views;
    std::vector<std::unique_ptr<TestVoiceKey>> vkeys;
};

Bytes Element(uint16_t wave, uint8_t trgByte3 = 0)
{
    ElementSpec e;
    e.blocks[synthtest::kOsc] = OscBlock(wave);
    e.blocks[synthtest::kTrg] = {0, 0, 0, trgByte3};
    return e.Build();
}

// Program 0: mono + stereo pair element; 1: 17 mono elements; 2: 9 elements
// of two channels each; 3: three mono elements.
VoiceImageBuilder Voices()
{
    VoiceImageBuilder b;
    const uint16_t mono = b.AddWave();
    const uint16_t split = b.AddWave(WaveSpec{2, {KeyBankSpec{}}, {{13, 0}, {13, 1}}}); // different chips
    b.Add(0, 0, 0, Common(0x10), {Element(mono), Element(split)});
    b.Add(0, 0, 1, Common(0x10), std::vector<Bytes>(17, Element(mono)));
    b.Add(0, 0, 2, Common(0x10), std::vector<Bytes>(9, Element(split)));
    b.Add(0, 0, 3, Common(0x10), std::vector<Bytes>(3, Element(mono)));
    return b;
}

} // namespace

TEST(NoteKey, ChannelTypesOfElements)
{
    struct Case {
        const char* name;
        WaveSpec wave;
        int32_t type;
        int channels;
    };
    const Case cases[] = {
        {"mono", WaveSpec{1, {KeyBankSpec{}}}, kChMono, 1},
        {"stereo pair on one channel", WaveSpec{2, {KeyBankSpec{}}, {{13, 0}, {13, 0}}}, kChStereoOne, 1},
        {"stereo halves on different chips", WaveSpec{2, {KeyBankSpec{}}, {{14, 0}, {14, 2}}}, kChStereoPair, 2},
        {"mixed codes", WaveSpec{2, {KeyBankSpec{}}, {{13, 0}, {14, 0}}}, kChStereoPair, 2},
        {"two intact pairs", WaveSpec{4, {KeyBankSpec{}}, {{13, 0}, {13, 0}, {14, 1}, {14, 1}}}, kChTwoPairs, 2},
        {"second pair broken", WaveSpec{4, {KeyBankSpec{}}, {{13, 0}, {13, 0}, {14, 1}, {13, 1}}}, kChStereoPair, 2},
    };
    for (const Case& c : cases) {
        VoiceImageBuilder b;
        const uint16_t w = b.AddWave(c.wave);
        b.Add(0, 0, 0, Common(0x10), {Element(w)});
        NoteKeyFixture f(b);
        TestVoiceKey& v = f.vkey(0);
        int result = 0;
        NKEY_BASE_C* nk = f.start(v, 60, &result);
        ASSERT_EQ(result, 0) << c.name;
        EXPECT_EQ(nk->Element(0).type, c.type) << c.name;
        EXPECT_EQ(nk->GetMaxChNum(), c.channels) << c.name;
        EXPECT_EQ(f.used(), c.channels) << c.name;
        // The channel modes the drivers were started with.
        const uint32_t modes[5][2] = {{0, 7}, {3, 7}, {6, 7}, {1, 2}, {4, 5}};
        EXPECT_EQ(f.drv(nk, 0)->record.channelMode, modes[c.type][0]) << c.name;
        if (c.channels == 2) {
            EXPECT_EQ(f.drv(nk, 1)->record.channelMode, modes[c.type][1]) << c.name;
            EXPECT_EQ(f.drv(nk, 1)->Partner(), c.type == kChStereoPair ? f.drv(nk, 0) : nullptr) << c.name;
        }
    }
}

TEST(NoteKey, ANoteTakesItsChannelsAndStartsItsDrivers)
{
    NoteKeyFixture f(Voices());
    TestVoiceKey& v = f.vkey(0);
    int result = -1;
    NKEY_BASE_C* nk = f.start(v, 60, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(nk->GetElementCount(), 2);
    EXPECT_EQ(nk->GetMaxChNum(), 3);
    EXPECT_EQ(nk->GetSoundingChNum(), 3);
    EXPECT_EQ(f.used(), 3);
    EXPECT_EQ(f.utg->Asgn()->Truncate().PolyCountOfPart(0), 3);
    EXPECT_EQ(f.utg->Drv()->DampCount(), 0); // the fresh channels' damps were sent
    EXPECT_EQ(v.top, nk);
    EXPECT_EQ(v.end, nk);
    for (int s = 0; s < 3; ++s) {
        RECORDING_DRV_CH* d = f.drv(nk, s);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->calls.keyOn, 1);
        EXPECT_EQ(d->Nk(), nk);
        EXPECT_EQ(d->record.note, 60);
        EXPECT_EQ(d->Kind(), 2u); // the normal voice's driver class
    }
    EXPECT_EQ(f.drv(nk, 0)->record.elementIndex, 0);
    EXPECT_EQ(f.drv(nk, 2)->record.elementIndex, 1);
    EXPECT_EQ(nk->GetScaleTuneValue(), 64);

    // Damping gives every channel back and leaves the list.
    v.RlsNkey(nk, 0);
    EXPECT_EQ(f.used(), 0);
    EXPECT_TRUE(nk->Idle());
    EXPECT_EQ(v.top, nullptr);
    EXPECT_EQ(f.utg->Asgn()->Truncate().PolyCountOfPart(0), 0);
}

TEST(NoteKey, NotesBeyondSixteenRecordsOrChannelsAreRefused)
{
    NoteKeyFixture f(Voices());
    for (uint8_t program : {1, 2}) {
        TestVoiceKey& v = f.vkey(program);
        int result = 0;
        NKEY_BASE_C* nk = f.start(v, 60, &result);
        EXPECT_EQ(result, -1) << int(program);
        EXPECT_TRUE(nk->Idle()) << int(program);
        EXPECT_EQ(f.used(), 0) << int(program);
        EXPECT_EQ(v.top, nullptr);
    }
    // A note without elements fails too.
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave(WaveSpec{1, {KeyBankSpec{50, 40, 127, 0}}});
    b.Add(0, 0, 0, Common(0x10), {Element(w)});
    NoteKeyFixture g(b);
    int result = 0;
    NKEY_BASE_C* nk = g.start(g.vkey(0), 60, &result);
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(nk->Idle());
}

TEST(NoteKey, ShortfallTakesNothingAndFails)
{
    NoteKeyFixture f(Voices());
    const uint8_t limit[4] = {0x7F, 0x02, 2, 0};
    f.utg->MessageHandler(limit, 4);
    TestVoiceKey& v = f.vkey(3); // three channels
    int result = 0;
    NKEY_BASE_C* nk = f.start(v, 60, &result);
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(nk->Idle());
    EXPECT_EQ(f.used(), 0);
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(nk->GetCkey(s), nullptr);
}

TEST(NoteKey, StealingTakesChannelsFromOlderNotes)
{
    NoteKeyFixture f(Voices());
    const uint8_t limit[4] = {0x7F, 0x02, 4, 0};
    f.utg->MessageHandler(limit, 4);
    TestVoiceKey& v = f.vkey(3);
    NKEY_BASE_C* a = f.start(v, 60);
    ASSERT_EQ(a->GetSoundingChNum(), 3);
    int result = -1;
    NKEY_BASE_C* b = f.start(v, 62, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(b->GetSoundingChNum(), 3);
    EXPECT_EQ(a->GetSoundingChNum(), 1);
    EXPECT_EQ(f.used(), 4);
    // The stolen channels' damps (rate 126) went out before the key-on.
    EXPECT_EQ(f.utg->Drv()->DampCount(), 0);
    // A third note steals a's last channel: a has nothing left but stays
    // in the list until its note-off.
    NKEY_BASE_C* c = f.start(v, 64, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(c->GetSoundingChNum(), 3);
    EXPECT_EQ(a->GetSoundingChNum(), 0);
    EXPECT_EQ(v.Count(), 3);
    EXPECT_EQ(f.used(), 4);
    a->KeyOff();
    EXPECT_TRUE(a->Idle());
    EXPECT_EQ(v.Count(), 2);
}

TEST(NoteKey, KeyOffWithHoldAndSostenuto)
{
    NoteKeyFixture f(Voices());
    TestVoiceKey& v = f.vkey(3);
    v.nkInfo |= VKEY_C::kNkHoldDefers;
    PART_C* part = f.utg->GetPartDirect(0);
    part->OperatePartPrmWithTyp(kKindControl, 64, 127);
    NKEY_BASE_C* nk = f.start(v, 60);
    nk->KeyOff();
    EXPECT_EQ(nk->GetAtrbFlg() & 0xC000, 0xC000);
    EXPECT_EQ(f.drv(nk, 0)->calls.keyOff, 0);
    nk->RcvHold(64);
    EXPECT_EQ(f.drv(nk, 0)->calls.keyOff, 0);
    part->OperatePartPrmWithTyp(kKindControl, 64, 63); // the pedal comes up
    nk->RcvHold(63);
    EXPECT_EQ(f.drv(nk, 0)->calls.keyOff, 1);
    EXPECT_EQ(nk->GetAtrbFlg() & 0x4000, 0);

    part->OperatePartPrmWithTyp(kKindControl, 64, 0);
    NKEY_BASE_C* held = f.start(v, 62);
    held->SetSost(true);
    held->KeyOff();
    EXPECT_EQ(f.drv(held, 0)->calls.keyOff, 0);
    held->SetSost(false);
    EXPECT_EQ(f.drv(held, 0)->calls.keyOff, 1);
}

TEST(NoteKey, ReleasingChannels)
{
    NoteKeyFixture f(Voices());
    TestVoiceKey& v = f.vkey(3);
    NKEY_BASE_C* nk = f.start(v, 60);
    // A channel key that is not among the slots still lowers the count.
    nk->RlsCkey(f.utg->GetCkey(100), 7);
    EXPECT_EQ(nk->GetSoundingChNum(), 2);
    EXPECT_EQ(f.used(), 3);
    // The last channels end: after a key-off the note key leaves its voice key.
    nk->KeyOff();
    nk->RlsCkey(nk->GetCkey(0), 7);
    EXPECT_FALSE(nk->Idle());
    nk->RlsCkey(nk->GetCkey(1), 7);
    EXPECT_TRUE(nk->Idle());
    EXPECT_EQ(v.released, std::vector<uint8_t>{8});
    EXPECT_EQ(f.used(), 1); // release mode 8 damps nothing: slot 2's channel is still taken
    // Release-all with mode 6 keys off but keeps the channels.
    NKEY_BASE_C* k2 = f.start(v, 61);
    k2->RlsCkeyAll(6);
    EXPECT_EQ(f.drv(k2, 0)->calls.keyOff, 1);
    EXPECT_NE(k2->GetCkey(0), nullptr);
    k2->KeyOff(); // ignored after a release-all keyed everything off
    EXPECT_EQ(f.drv(k2, 0)->calls.keyOff, 1);
    k2->RlsCkeyAll(1);
    EXPECT_EQ(k2->GetCkey(0), nullptr);
    EXPECT_EQ(k2->GetSoundingChNum(), 0);
}

TEST(NoteKey, ChangePitchAndElementVolumes)
{
    NoteKeyFixture f(Voices());
    TestVoiceKey& v = f.vkey(3);
    NKEY_SLOT* slot = f.utg->Asgn()->GetNewNkey();
    NKEY_BASE_C* nk = slot->MakeNormal(&v);
    KEY_ON_INFO r = f.record(60);
    r.portamentoType = 7;
    EXPECT_EQ(nk->KeyOn(&r), -1); // no source
    EXPECT_TRUE(nk->Idle());

    NKEY_BASE_C* src = f.start(v, 60);
    NKEY_BASE_C* dst = f.utg->Asgn()->GetNewNkey()->MakeNormal(&v);
    KEY_ON_INFO g = f.record(67);
    g.portamentoType = 7;
    g.portamentoSource = src;
    g.portamentoSpeed = 1;
    ASSERT_EQ(dst->KeyOn(&g), 0);
    EXPECT_EQ(dst->GetSoundingChNum(), 3);
    EXPECT_EQ(src->GetSoundingChNum(), 0);
    EXPECT_EQ(f.drv(dst, 0)->glideNote, 67);
    EXPECT_EQ(f.drv(dst, 0)->Nk(), dst);
    EXPECT_EQ(f.used(), 3);

    // Element volumes are limited to -255…255.
    dst->ChgVolSpEle(300, 0xFFFF);
    EXPECT_EQ(f.drv(dst, 0)->volume, 0);
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    b.Add(0, 0, 0, Common(0x10), {Element(w, 0x80)});
    NoteKeyFixture k(b);
    TestVoiceKey& kv = k.vkey(0);
    kv.kofVol = -400;
    NKEY_BASE_C* off = k.utg->Asgn()->GetNewNkey()->MakeNormal(&kv);
    KEY_ON_INFO kr = k.record(60);
    kr.conditions.bits = 1; // the key-off element plays
    ASSERT_EQ(off->KeyOn(&kr), 0);
    EXPECT_EQ(k.drv(off, 0)->record.elementVolume, -255);
}

TEST(NoteKey, PoolHandsOutFreeSlotsThenTakesEndedNotes)
{
    NoteKeyFixture f(Voices());
    TestVoiceKey& v = f.vkey(3);
    NKEY_SLOT* first = f.utg->Asgn()->GetNewNkey();
    EXPECT_EQ(first->Key(), f.utg->GetNkey(0));
    // Fill the pool with logical notes (no channels): the next request takes
    // the first one whose note-off came, else the first without channels.
    std::vector<NKEY_BASE_C*> keys;
    for (int i = 0; i < 256; ++i) {
        NKEY_BASE_C* nk = f.utg->Asgn()->GetNewNkey()->MakeNormal(&v);
        KEY_ON_INFO r = f.record(static_cast<uint8_t>(i & 127));
        nk->LogKeyOn(&r);
        keys.push_back(nk);
    }
    keys[5]->SetAtrbFlg(NKEY_BASE_C::kKeyOffReceived);
    NKEY_SLOT* s = f.utg->Asgn()->GetNewNkey();
    EXPECT_EQ(s->Key(), f.utg->GetNkey(5));
    EXPECT_TRUE(s->Key()->Idle());
    EXPECT_EQ(v.released.back(), kRlsSteal);
    s->MakeNormal(&v)->LogKeyOn(&*std::make_unique<KEY_ON_INFO>(f.record(1)));
    NKEY_SLOT* t = f.utg->Asgn()->GetNewNkey();
    EXPECT_EQ(t->Key(), f.utg->GetNkey(0));
}

// The natural piano's extra sounds through the whole synth: the pedal noise
// of a pedal press and its release noise, the key-off sound of a damped
// string (staccato or not), the string resonance of held strings when a key
// is struck, and the channels these and the damper resonance mark to be
// stolen first.

#include "synth/support/PianoRig.h"
#include "synth/tone-generator/drivers/Ckey.h"

#include <gtest/gtest.h>

#include <vector>

using namespace synthtest;
using namespace UTG;

namespace {

// Conditions of the piano's elements (trigger byte 2).
constexpr uint8_t kNormal = 0x04, kPianoExtraSoundsKeyOff = 0x02, kStringReso = 0x08, kDmpReso = 0x10, kStaccato = 0x20,
                  kNoise = 0x80;
// Table numbers after the two damper tables.
constexpr uint16_t kTblSrOffset = 2, kTblSrLevel = 3, kTblSrZero = 4;

// A piano with one element per condition and string-resonance tables that
// make each held string resonate at its own note, level 40.
PianoSettings Extras()
{
    PianoSettings p;
    p.trigger = kNormal;
    p.extraTriggers = {kDmpReso, kNoise, kPianoExtraSoundsKeyOff, kStaccato, kStringReso};
    p.edit = [](Bytes& common, std::vector<Bytes>& tables) {
        Put16(common, 12, kTblSrOffset);
        Put16(common, 14, kTblSrLevel);
        Put16(common, 16, kTblSrZero);
        Put16(common, 18, kTblSrZero);
        tables.resize(2);
        tables.push_back(ValueTable(64, -1)); // offset: struck - held + 64 -> back to the held note
        tables.push_back(ValueTable(40));
        tables.push_back(ValueTable(0));
        common[35] = 50; // staccato below half a second
    };
    return p;
}

std::vector<NKEY_BASE_C*> Chain(VKEY_C& vk, bool activeOnly = true)
{
    std::vector<NKEY_BASE_C*> out;
    for (NKEY_C* k = vk.GetTopNkey(); k; k = k->GetNextNkey())
        if (!activeOnly || !(k->GetAtrbFlg() & NKEY_BASE_C::kKeyOffReceived))
            out.push_back(static_cast<NKEY_BASE_C*>(k));
    return out;
}

// The channel drivers of a note key with the conditions of their elements.
struct Channel {
    uint8_t conditions;
    uint16_t atrb;
};
std::vector<Channel> Channels(const NKEY_BASE_C* nk)
{
    std::vector<Channel> out;
    for (int s = 0; s < NKEY_BASE_C::kSlots; ++s) {
        CKEY_C* ck = nk->GetCkey(s);
        if (!ck || !ck->Drv() || !ck->Drv()->IsChannelDriver())
            continue;
        auto* d = static_cast<DRV_CH_BASE_C*>(ck->Drv());
        out.push_back({d->GetTrgBlk() ? d->GetTrgBlk()[2] : uint8_t(0), d->GetAtrbFlg()});
    }
    return out;
}

void Depth(PianoSynth& s, int kind, uint8_t value)
{
    s.utg().GetPartDirect(0)->Composite().RcvPfPrm(static_cast<uint8_t>(kind), value);
}

} // namespace

// A pedal press plays the noise (note 0, the noise elements only) with a
// velocity by the press time; the pedal coming back to rest keys it off and
// plays the release noise as a key-off sound of note 0 at that velocity.
// With the damper-resonance depth off there is no noise.
TEST(PianoPedalNoise, PressAndRelease)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> first;
        int ticks;
        int last;
        int velocity; // of the noise, or -1 for none
        bool depthOff;
    };
    const Case cases[] = {
        {"straight down", {127}, 0, -1, 127, false},
        {"pressed in 1 tick", {40}, 1, 120, 120, false},
        {"pressed in 14 ticks", {40}, 14, 120, 16, false},
        {"pressed in 20 ticks", {40}, 20, 110, 8, false},
        {"stalled at 64 or more", {40, 90}, 31, -1, 8, false},
        {"stalled below 64", {40}, 31, -1, -1, false},
        {"back to rest", {40, 15}, 0, -1, -1, false},
        {"depth off", {127}, 0, -1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PianoSynth s(Extras());
        if (c.depthOff)
            Depth(s, VKPC_C::kDepthDmpReso, 0);
        for (uint8_t v : c.first)
            s.pedal(v);
        s.ticks(c.ticks);
        if (c.last >= 0)
            s.pedal(static_cast<uint8_t>(c.last));
        NKPF_C* noise = s.key(0);
        if (c.velocity < 0) {
            EXPECT_EQ(noise, nullptr);
            continue;
        }
        ASSERT_NE(noise, nullptr);
        EXPECT_EQ(noise->GetVel(), c.velocity);
        EXPECT_EQ(noise->GetOwner(), 0);
        const auto channels = Channels(noise);
        ASSERT_EQ(channels.size(), 1u) << "the noise element alone";
        EXPECT_EQ(channels[0].conditions, kNoise);
        EXPECT_TRUE(channels[0].atrb & DRV_CH_C::kAtrbAdd32) << "stolen first";

        s.pedal(0);
        EXPECT_EQ(s.key(0), nullptr) << "the noise is keyed off";
        const auto release = Chain(s.piano()->Kof());
        ASSERT_EQ(release.size(), 1u);
        EXPECT_EQ(release[0]->GetNote(), 0);
        EXPECT_EQ(release[0]->GetVel(), c.velocity);
        ASSERT_FALSE(Channels(release[0]).empty());
        for (const Channel& ch : Channels(release[0]))
            EXPECT_TRUE(ch.atrb & DRV_CH_C::kAtrbAdd32);
    }
}

// A string damped after its key was held plays the key-off sound at the
// string's loudest velocity: the staccato elements below the voice's
// threshold, the key-off elements from it on; the sound is keyed off after
// two ticks. The key-off sound volume off plays nothing.
TEST(PianoKeyOffSound, DampedStringPlaysIt)
{
    struct Case {
        int held; // ticks
        bool volumeOff;
        int conditions; // of the sound's element, or -1 for none
    };
    const Case cases[] = {{10, false, kStaccato}, {49, false, kStaccato}, {50, false, kPianoExtraSoundsKeyOff},
                          {200, false, kPianoExtraSoundsKeyOff},  {10, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.held << " ticks" << (c.volumeOff ? ", volume off" : ""));
        PianoSynth s(Extras());
        if (c.volumeOff)
            Depth(s, VKPC_C::kDepthKofVolume, 0);
        s.on(60, 90);
        s.ticks(c.held);
        s.off(60);
        const auto sounds = Chain(s.piano()->Kof());
        if (c.conditions < 0) {
            EXPECT_TRUE(sounds.empty());
            continue;
        }
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0]->GetNote(), 60);
        EXPECT_EQ(sounds[0]->GetVel(), 90);
        const auto channels = Channels(sounds[0]);
        ASSERT_EQ(channels.size(), 1u);
        EXPECT_EQ(channels[0].conditions, c.conditions);
        EXPECT_TRUE(channels[0].atrb & DRV_CH_C::kAtrbAdd32);
        s.ticks(1);
        EXPECT_EQ(Chain(s.piano()->Kof()).size(), 1u);
        s.ticks(1);
        EXPECT_TRUE(Chain(s.piano()->Kof()).empty()) << "a one-shot: keyed off at the second tick";
    }
}

// Held strings resonate when another key is struck: each at its own note
// (these tables), level 40, fed by its string alone; nine held strings
// resonate, ten give none; nothing with the pedal down or the
// string-resonance depth off. Damping a feeding string ends its resonance.
TEST(PianoStringResonance, HeldStringsResonate)
{
    struct Case {
        int held;
        bool pedal;
        bool depthOff;
        size_t resonances;
    };
    const Case cases[] = {{1, false, false, 1}, {9, false, false, 9}, {10, false, false, 0},
                          {3, true, false, 0},  {3, false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.held << " held" << (c.pedal ? ", pedal" : "")
                                          << (c.depthOff ? ", depth off" : ""));
        PianoSynth s(Extras());
        // The strings are held without resonance of their own.
        Depth(s, VKPC_C::kDepthStringReso, 0);
        for (int i = 0; i < c.held; ++i)
            s.on(static_cast<uint8_t>(40 + i));
        ASSERT_TRUE(Chain(s.piano()->Sreso()).empty());
        if (!c.depthOff)
            Depth(s, VKPC_C::kDepthStringReso, 64);
        if (c.pedal)
            s.pedal(127);
        s.on(72, 100);
        const auto reso = Chain(s.piano()->Sreso());
        ASSERT_EQ(reso.size(), c.resonances);
        for (size_t i = 0; i < reso.size(); ++i) {
            const auto* nk = static_cast<NKPF_C*>(reso[i]);
            EXPECT_EQ(nk->GetNote(), 40 + i);
            EXPECT_EQ(nk->GetVel(), 40);
            EXPECT_EQ(nk->Sources()[0], 40 + i);
            EXPECT_EQ(nk->Sources()[1], 255);
            const auto channels = Channels(nk);
            ASSERT_EQ(channels.size(), 1u);
            EXPECT_EQ(channels[0].conditions, kStringReso);
            EXPECT_TRUE(channels[0].atrb & DRV_CH_C::kAtrbAdd32);
        }
        if (c.resonances > 0) {
            s.off(40);
            const auto after = Chain(s.piano()->Sreso());
            EXPECT_EQ(after.size(), c.resonances - 1) << "the damped string's resonance ends";
            for (NKEY_BASE_C* nk : after)
                EXPECT_NE(nk->GetNote(), 40);
        }
    }
}

// The channels of a note's damper-resonance elements are stolen first, its
// normal ones are not; of a note struck many times (same-note multi) the
// quietest released strike is marked once four are sounding.
TEST(PianoStealingMarks, DamperResonanceAndRepeatedNotes)
{
    {
        PianoSynth s(Extras());
        s.on(60);
        ASSERT_NE(s.key(60), nullptr);
        bool normal = false, reso = false;
        for (const Channel& ch : Channels(s.key(60))) {
            if (ch.conditions == kNormal) {
                normal = true;
                EXPECT_FALSE(ch.atrb & DRV_CH_C::kAtrbAdd32);
            } else if (ch.conditions == kDmpReso) {
                reso = true;
                EXPECT_TRUE(ch.atrb & DRV_CH_C::kAtrbAdd32);
            }
        }
        EXPECT_TRUE(normal);
        EXPECT_TRUE(reso);
    }
    {
        PianoSettings p;
        p.trigger = kNormal;
        p.edit = [](Bytes& common, std::vector<Bytes>&) { common[35] = 0; };
        PianoSynth s(p); // same-note assignment multi by default
        auto marked = [&] {
            int n = 0;
            for (NKEY_BASE_C* nk : Chain(*s.piano(), false))
                for (const Channel& ch : Channels(nk))
                    if (ch.atrb & DRV_CH_C::kAtrbAdd32)
                        ++n;
            return n;
        };
        for (int strike = 1; strike <= 4; ++strike) {
            s.on(60);
            s.off(60);
        }
        ASSERT_EQ(Chain(*s.piano(), false).size(), 4u) << "released strikes still sound";
        EXPECT_EQ(marked(), 0);
        s.on(60);
        EXPECT_EQ(marked(), 1);
    }
}

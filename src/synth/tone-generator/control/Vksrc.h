#pragma once
// String (sympathetic) resonance of the natural piano: when a key is struck
// while other strings are free, the strings it excites and how loud, and
// the companion voice key of the piano voice key that plays them (each
// resonance note a piano note key that remembers the held strings feeding
// it, ended when they are all damped).

#include "Vf.h"
#include "VkpcCompanion.h"

#include <cstdint>

namespace UTG {

// One resonance candidate: the held note it came from, the note that
// resonates (255: none), its level and the held notes feeding it.
struct CALC_SR_C {
    uint8_t held = 0;
    uint8_t note = 255;
    uint8_t level = 0;
    uint8_t count = 0;
    uint8_t src[10] = {};
};

class NKPF_C;

class VKSRC_C final : public VKPC_COMPANION_C {
public:
    // Held strings at most: a tenth one means no resonance at all.
    static constexpr int kMaxHeld = 9;
    // Bytes of the natural-piano voice common: the four resonance tables.
    static constexpr int kRefTables[4] = {12, 14, 16, 18};
    // The elements a resonance note selects.
    static constexpr uint16_t kCond = 8;
    // Active resonance note keys: above 47 none start; from 32 the oldest
    // are keyed off to make room.
    static constexpr uint32_t kMostActive = 47;
    static constexpr uint32_t kRoomAt = 32;
    static constexpr uint32_t kBusyChannels = 96;

    VKSRC_C(VKPC_C* owner, PART_C* part, const VD_C* view, UTG_CONCRETE* tg);

    // Only the owner keys this voice key.
    void KeyOn(KEYC_KON_PRM*) override {}
    void KeyOff(KEYC_KON_PRM*) override {}
    // The resonance of held strings for the note the owner's record starts.
    void KeyOn(const KEY_ON_INFO* record);
    // String `note` was damped: the resonance it alone fed ends, and it
    // leaves the sources of the others.
    void KeyOff(uint8_t note);
    // Active (not keyed-off) note keys of the chain.
    uint32_t GetNkeyNum() const;
    // Keys off the resonance note keys none of whose sources still sounds
    // on the owner.
    void TidySrNote();
    // Whether a source list is exactly `note` (0) or holds it (0), else -1.
    static int ChkSresoNote(const NKPF_C* nk, uint8_t note);
    static int ChkSresoNoteX(const NKPF_C* nk, uint8_t note);
    static void DelSresoNote(NKPF_C* nk, uint8_t note);

    // The voice's four resonance tables, in the order a table source is
    // asked for them.
    enum SR_TABLE : int { kNoteOffset = 0, kLevel = 1, kByVelocity = 2, kByNote = 3 };

    // The free strings other than the struck one (key down or held by
    // sostenuto), lowest first, into out[i].held; their count, or -1 when
    // there are ten or more (no resonance).
    static int SResoGetKonNt(const VF_C& damper, uint8_t struck, CALC_SR_C* out);

    // The resonance notes of a struck note over count held strings (out[i].held
    // on entry): each string within 63 semitones gives the note
    // struck + offset[i] at level[i] - byVelocity[velocity] - byNote[struck]
    // (i = struck - held + 64), kept when the level is not negative and the
    // note lies in 0..127; candidates of one note merge into the first (the
    // larger level, sources appended). Nothing unless all four tables exist.
    // The valid candidates are packed to the front; their count.
    // Tables: an object with bool Has(SR_TABLE) and int8_t Get(SR_TABLE, index).
    template <class Tables>
    static int GetSrNt(const Tables& t, uint8_t struck, uint8_t velocity, int count, CALC_SR_C* out)
    {
        if (count <= 0 || struck > 127)
            return 0;
        if (count > kMaxHeld)
            count = kMaxHeld;
        if (!t.Has(kNoteOffset) || !t.Has(kLevel) || !t.Has(kByVelocity) || !t.Has(kByNote))
            return 0;
        const int byVel = t.Get(kByVelocity, velocity & 127);
        const int byNote = t.Get(kByNote, struck);
        int valid = 0;
        for (int k = 0; k < count; ++k) {
            const uint8_t h = out[k].held;
            const int interval = int(struck) - int(h);
            if (h > 127 || interval < -63 || interval > 63)
                continue;
            const unsigned i = static_cast<unsigned>(interval + 64);
            const int note = int(struck) + t.Get(kNoteOffset, i);
            const int level = int(t.Get(kLevel, i)) - byVel - byNote;
            if (level < 0 || note < 0 || note > 127)
                continue;
            const uint8_t lv = static_cast<uint8_t>(level > 255 ? 255 : level);
            int same = -1;
            for (int j = 0; j < valid; ++j)
                if (out[j].note == note)
                    same = j;
            if (same >= 0) {
                CALC_SR_C& e = out[same];
                if (lv > e.level)
                    e.level = lv;
                if (e.count < 10)
                    e.src[e.count++] = h;
                continue;
            }
            // k >= valid: the entry written is one already read.
            CALC_SR_C& e = out[valid++];
            e.held = h;
            e.note = static_cast<uint8_t>(note);
            e.level = lv;
            e.count = 1;
            e.src[0] = h;
        }
        for (int j = valid; j < count; ++j)
            out[j].note = 255;
        return valid;
    }
};

} // namespace UTG

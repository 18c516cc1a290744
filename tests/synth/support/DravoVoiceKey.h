#pragma once
// A rig for the tests of the articulation note keys on their own: it keys
// one note key of the family asked for, on the part's current voice, with
// exactly the condition word and articulation state record a test gives
// (which the real voice key would work out itself), and answers the note
// keys' questions (tail number, expression, wheel, aftertouch, curve
// player) with values the test sets.

#include "synth/tone-generator/control/Nkxa.h"
#include "synth/tone-generator/control/Part.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/control/VkeyBase.h"
#include "synth/tone-generator/drivers/Asgn.h"

#include <cstdint>

namespace UTG {

class DRAVO_TEST_VKEY final : public VKEY_BASE_C, public VKDRAVO_IF {
public:
    DRAVO_TEST_VKEY(PART_C* part, UTG_CONCRETE* tg) : VKEY_BASE_C(part, part->View(), tg)
    {
        type_ = kVkeyNone;
        voice_ = part->View()->Voice();
        nkInfo_ = kNkActive;
        player.PwrOn(this);
        player.Init();
    }
    ~DRAVO_TEST_VKEY() override
    {
        AllDmp();
        player.End();
    }
    bool IsFrontVoice() const override { return true; }

    // Keys a note key of class NK; null when it did not start.
    template <class NK>
    NKDRAVO_BASE_C* Key(uint8_t note, uint8_t logicalVelocity, uint16_t condition, const KAS_TYPE& kas = KAS_TYPE{})
    {
        KEY_ON_INFO r;
        r.note = note;
        r.velocity = r.originalVelocity = logicalVelocity;
        r.logicalVelocity = r.originalLogicalVelocity = logicalVelocity;
        r.elementNote = r.logicalNote = note;
        r.owner = 0;
        r.vceCmn = voice_;
        r.conditions.bits = condition;
        NKEY_SLOT* slot = tg_->Asgn()->GetNewNkey();
        if (!slot)
            return nullptr;
        NK* nk = slot->Make<NK>(static_cast<VKEY_C*>(this), static_cast<VKDRAVO_IF*>(this), &kas);
        return nk->KeyOn(&r) == 0 ? nk : nullptr;
    }

    uint8_t GetTailNum(NKDRAVO_BASE_C*) override { return tail; }
    uint8_t GetCrntDynNoArtic() const override { return dynNoArtic; }
    uint8_t GetCrntExp() const override { return expression; }
    uint8_t GetCrntMw() const override { return wheel; }
    uint8_t GetCrntCat() const override { return aftertouch; }
    uint8_t GetCat() const override { return aftertouch; }
    NTRL_ARTC* GetNtrlArticPtr() override { return &player; }
    uint8_t CalcVel(uint8_t velocity) const override { return VKEY_BASE_C::CalcVel(velocity); }

    uint8_t tail = 255;
    uint8_t dynNoArtic = 0;
    uint8_t expression = 127;
    uint8_t wheel = 0;
    uint8_t aftertouch = 0;
    NTRL_ARTC player;
};

} // namespace UTG

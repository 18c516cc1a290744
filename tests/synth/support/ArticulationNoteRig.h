#pragma once
// A rig for the articulation-element channel drivers through the tone
// generator: one voice on part 0 with the given setup, elements and tables
// over one plain wave, keyed through the test voice key with note keys of
// class NK; the channel drivers (CH) of the note's elements found by their
// trigger word, with their level drivers (AMP) and crossfade registers; the
// periodic list and the timer.

#include "synth/SynthHarness.h"
#include "synth/support/DravoImage.h"
#include "synth/support/DravoVoiceKey.h"
#include "synth/support/ImageStart.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/DrvM.h"
#include "synth/tone-generator/drivers/Ckey.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace synthtest {

template <class NK, class CH, class AMP>
struct ArticulationNoteRig {
    ArticulationNoteRig(std::vector<Bytes> elements, const Bytes& setup, std::vector<Bytes> tables = {})
    {
        VoiceImageBuilder b;
        b.AddWave(WaveSpec{1, {KeyBankSpec{}}, {{12, 0}}});
        b.Add(0, 0, 0, setup, std::move(elements), std::move(tables));
        image = b.Build();
        startOnImage(*utg, image, h.core());
        sendMessage(*utg, {0xC0, 0, 0, 0});
        vk = std::make_unique<UTG::DRAVO_TEST_VKEY>(utg->GetPartDirect(0), utg.get());
    }
    UTG::NKDRAVO_BASE_C* Key(uint16_t condition, uint8_t note = 60)
    {
        nk = vk->Key<NK>(note, 100, condition);
        return nk;
    }
    // The channel driver of the note's element with trigger word `word`.
    CH* Channel(uint16_t word) const
    {
        for (int k = 0; nk && k < nk->GetElementCount(); ++k) {
            const UTG::ELEMENT_CH_INFO& e = nk->Element(k);
            UTG::CKEY_C* c = e.mask == word ? nk->GetCkey(e.left) : nullptr;
            if (c && c->Drv() && c->Drv()->IsChannelDriver())
                return CH::Of(static_cast<UTG::DRV_CH_BASE_C*>(c->Drv()));
        }
        return nullptr;
    }
    AMP* Amp(uint16_t word) const
    {
        CH* d = Channel(word);
        return d ? static_cast<AMP*>(d->AmpC()) : nullptr;
    }
    const VTG_VR_XM& Xm(uint16_t word) const
    {
        static const VTG_VR_XM none{};
        CH* d = Channel(word);
        return d ? d->VtgChnl()->vr.xm : none;
    }
    bool Listed(const UTG::DRV_CH_C* d) const
    {
        for (const UTG::TAG_DRV_CYCLE_CH* l = utg->Drv()->Cycle().Head(); l; l = l->next)
            if (l->channel == d)
                return true;
        return false;
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            utg->TimerHandler();
    }

    // The channel's state sets read the voice's setup and its element's bank.
    static void ExpectStatesOnTheirRecords(const CH* d)
    {
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(d->VceState()->DVS()), d->GetVceCmn());
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(d->BnkState()->DVS()), d->GetBnkCmn());
    }
    // Damped, the channel leaves the periodic list, which is then empty.
    void ExpectDampedOffTheList(const UTG::DRV_CH_C* d)
    {
        vk->AllDmp();
        EXPECT_FALSE(Listed(d));
        EXPECT_EQ(utg->Drv()->Cycle().Head(), nullptr);
    }
    // While the key is held the envelope (of class AEG) sits at full level
    // in its last decay, and 20 ticks later it has neither released nor
    // started to fall.
    template <class AEG>
    void ExpectEnvelopeHeldAtFullLevel(CH* d)
    {
        const VTG_TAG_VR& r = d->VtgChnl()->vr;
        EXPECT_EQ(r.aegAtkRate, 127);
        EXPECT_EQ(r.aegDcyRate[0], 127);
        EXPECT_EQ(r.aegDcyRate[1], 127);
        EXPECT_EQ(r.aegDcyRate[2], 0);
        EXPECT_EQ(r.aegInitLevel, 0);
        EXPECT_EQ(r.aegDcy2Level, 0);
        const auto* aeg = static_cast<const AEG*>(d->AegC());
        tick(20);
        EXPECT_EQ(aeg->RlsStage(), 0);
        bool falling = true;
        aeg->CalcAegLvl(&falling);
        EXPECT_FALSE(falling);
    }
    // The pitch driver (of class PITCH) adds the note's articulation pitch,
    // `cents` once the dynamics have reached the pitch after three ticks, to
    // the controllers' pitch of key-on.
    template <class PITCH>
    void ExpectPitchAddsArticulationPitch(CH* d, int cents)
    {
        const int32_t keyOn = d->VtgChnl()->vr.pitch;
        const auto* pitch = static_cast<const PITCH*>(d->PitchC());
        EXPECT_EQ(pitch->ControllerPitch(), keyOn);
        EXPECT_EQ(pitch->ArticulationPitch(), 0);
        tick(3);
        EXPECT_EQ(pitch->ArticulationPitch(), cents);
        EXPECT_EQ(d->VtgChnl()->vr.pitch, keyOn + cents);
    }

    Harness h;
    Bytes image;
    std::unique_ptr<UTG::UTG_CONCRETE> utg = std::make_unique<UTG::UTG_CONCRETE>();
    std::unique_ptr<UTG::DRAVO_TEST_VKEY> vk;
    UTG::NKDRAVO_BASE_C* nk = nullptr;
};

} // namespace synthtest

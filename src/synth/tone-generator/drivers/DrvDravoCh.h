#pragma once
// The DRAVO articulation-element channel: like the XAF and XAV channels it
// keeps the voice's and the element bank's articulation state sets and
// runs its drivers' jobs every tick while it plays. Its envelope is held
// at full level and released in three timed stages; its pitch envelope is
// fixed; its LFO is the engine's sine for pitch and the XM unit for
// amplitude; its level crossfades the 0x0C00 and 0xC000 groups by the
// note's dynamics through the crossfade envelope.

#include "DrvArtCh.h"
#include "DrvArtLfo.h"
#include "DrvChTypes.h"
#include "DrvDravo.h"
#include "DrvPeg.h"
#include "DrvXaf.h"

#include <cstdint>

namespace UTG {

// The envelope: released from stage 1 with the first rate of the normal
// or the alternative set, rate 2 after time 2 (stage 2), rate 3 after
// time 2 + time 3 (stage 3).
class DRV_AEG_DRAVO final : public DRV_AEG_XAF {
public:
    DRV_AEG_DRAVO() : DRV_AEG_XAF(1) {}

    // A later rate through the shim, 0 taken as 1.
    void SetRlsRate(int16_t rate) override;
};

// The fixed pitch envelope: from 0 cents at the first rate of the legato
// rate table, level throughout, released at the same rate.
class DRV_PEG_DRAVO final : public DRV_PEG {
public:
    // The first row of the legato rate table (start value 0).
    static const uint8_t tPegRateRow0[10];

    void SetKeyOn() override;
    void SetKeyOnRt(DRV_CH_BASE_C*) override { SetKeyOn(); }
    void SetKeyOnPrtm(DRV_CH_BASE_C*) override { DRV_PEG::SetKeyOn(); }
    void SetKeyOff() override;
    void ChgRealTimePegAtk() override {}
    void ChgRealTimeRls() override {}
    int16_t GetStartCent() const { return 0; }
};

// The pitch: the controllers' pitch, the LFO's pitch centre and the note's
// articulation pitch.
class DRV_PITCH_DRAVO final : public DRV_PITCH_XAF {
public:
    void ChgRealTimePitch() override;

protected:
    int32_t LfoCentre() const override;
};

// The level: the articulation amplitude block; the head crossfade hands
// over to the 0xCC00 elements, whose fraction follows the dynamics.
class DRV_AMP_DRAVO final : public DRV_AMP_ART_XFD {
public:
    void SetKeyOn(const UTG_D_CNCTN& c) override;
    void SetKeyOnRt(const UTG_D_CNCTN&, DRV_CH_BASE_C*) override {}
    void ChgRealTimeAmp(const UTG_D_CNCTN& c) override;
    void Periodic(UTG_D_CNCTN* c) override;
    void SetNtrlArt() override;

    void StartHeadXfade(uint32_t time);
    void SetDvXfade(uint32_t time);
    int16_t ReturnXfdLvl_withDvNum(int16_t x) const;
    void SetXegKeyOn();
};

struct DRV_ALGCMP_DRAVO
    : DRV_ALGCMP_T<DRV_CEQ, DRV_KDLY, DRV_SND, DRV_PRTM, DRV_AEG_DRAVO, DRV_CEG,
                   DRV_DCF, DRV_LFO_SOFT, DRV_PEG_DRAVO, DRV_PITCH_DRAVO, DRV_AMP_DRAVO, DRV_PAN_DRAVO,
                   DRV_WAVE, DRV_MIXER> {
    static constexpr ALGCMP_KINDS kKinds{47, 55, 101, 99, 23, 42, 50, 63, 94, 84, 35, 75, 103, 70};
};

class DRV_CH_DRAVO final
    : public DRV_CH_ART_T<DRV_ALGCMP_DRAVO, VDVS_VCE_DRAVO, VDVS_BNK_DRAVO, 10, DRV_CH_DRAVO> {
public:
    static constexpr bool kFreesLfoAtRelease = false;
};

} // namespace UTG

#pragma once
// The XAF articulation-element channel: like the XAV channel it keeps the
// voice's and the element bank's articulation state sets, joins the periodic
// list while it plays and runs its drivers' jobs every tick. Its envelope
// is held at full level and released from the second stage on; its level
// crossfades the note's elements through the crossfade envelope, each
// crossfade level scaled by two amplitudes from the dynamics-depth tables,
// and elements with their own crossfade timing start it from the bank.

#include "synth/tone-generator/control/Vdvs.h"
#include "DrvArtCh.h"
#include "DrvArtLfo.h"
#include "DrvChTypes.h"
#include "DrvDravo.h"
#include "DrvDravoPeg.h"

#include <cstdint>

namespace UTG {

class NKDRAVO_BASE_C;
class CKEY_C;

// The envelope: held at full level in decay 2; at key-off the release of
// the chosen set starts at stage 2 with its first rate, moves to rate 2
// after time 2 (stage 3) and to rate 3 after time 2 + time 3 (stage 4).
class DRV_AEG_XAF : public DRV_AEG_ART {
public:
    // No extended first stage: the release starts at stage 2.
    DRV_AEG_XAF() : DRV_AEG_ART(2, false) {}

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint16_t detectTime) override;
    // The amplitude's note offset; none in the composed form.
    virtual int16_t CalcNoteOffsetOfL(int16_t) { return 0; }
    uint8_t ExtRlsTime() const { return extRlsTime_; }

protected:
    // A form whose release starts at another stage.
    explicit DRV_AEG_XAF(uint8_t firstStage) : DRV_AEG_ART(firstStage, false) {}

    uint8_t extRlsTime_ = 0;
};

class DRV_AEG_XAF_HARD final : public DRV_AEG_XAF {
};

// The pitch, with the centre of the XAF articulation LFO.
class DRV_PITCH_XAF : public DRV_PITCH_ART {
public:
    DRV_PITCH_XAF() : DRV_PITCH_ART(65) {}
};

class DRV_PITCH_XAF_HARD final : public DRV_PITCH_XAF {
};

// The crossfades of an XAF note through the crossfade envelope: the head
// element fades out when its time comes while the 0xCC00 elements fade in;
// 0x2200 elements start their own timed crossfade from the bank; every
// crossfade level is the dynamics fraction scaled by two amplitudes from
// the dynamics-depth tables.
class DRV_AMP_XAF_HARD final : public DRV_AMP_ART_XFD {
public:
    static constexpr int kDepthTblCc = 0x12A, kDepthTbl22 = 0x12C, kDepthTbl44 = 0x12E;
    // Bytes of the note key's bank record: the 0x2200 elements' crossfade.
    static constexpr int kExtStart = 30, kExtTime = 31;

    static const uint16_t tDbToAmpTbl[256];
    static const int16_t tAmpDepthEleTbl[3][128];

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override;
    void SetKeyOn(const UTG_D_CNCTN& c) override;
    void SetKeyOnRt(const UTG_D_CNCTN&, DRV_CH_BASE_C*) override {}
    void ChgRealTimeAmp(const UTG_D_CNCTN& c) override;
    void Periodic(UTG_D_CNCTN* c) override;
    void SetNtrlArt() override;

    void StartHeadXfade(uint32_t time);
    void SetDvXfade(uint32_t time);
    void CalcXfdAttenuate(int16_t* a) const;
    int16_t ReturnXfdLvl_withDvNum(int16_t x) const;
    void SetXegKeyOn();
    void ChgDvAmp() { SetNtrlArt(); }
    int16_t SetXegKeyOn_Ext();
    int16_t CalcNoteOffsetOfL(int16_t d) const;
    // A dynamics-depth value (0.75 dB a unit) as an amplitude, 256 full.
    static uint16_t DepthToAmp(int b);

    int16_t XfdAttenuate(int i) const { return xfdAttenuate_[i & 1]; }

private:
    int16_t DepthTable(int at, unsigned d, int row) const;
    uint32_t AdjustFactor(const VDVS_BNK_DRAVO_BASE* bank) const;
    void WriteLevels(int16_t f, uint32_t time, bool withTime);

    int16_t volumeTarget_ = 0;
    int16_t xfdAttenuate_[2] = {0, 0};
};

// The composition of an XAF channel.
struct DRV_ALGCMP_XAF_HARD
    : DRV_ALGCMP_T<DRV_CEQ, DRV_KDLY, DRV_SND, DRV_PRTM, DRV_AEG_XAF_HARD, DRV_CEG,
                   DRV_DCF, DRV_LFO_XAF_HARD, DRV_PEG_XAF, DRV_PITCH_XAF_HARD, DRV_AMP_XAF_HARD, DRV_PAN_DRAVO,
                   DRV_WAVE, DRV_MIXER> {
    static constexpr ALGCMP_KINDS kKinds{47, 55, 101, 99, 27, 42, 50, 65, 96, 86, 37, 75, 103, 70};
};

class DRV_CH_XAF final
    : public DRV_CH_ART_T<DRV_ALGCMP_XAF_HARD, VDVS_VCE_XAF, VDVS_BNK_XAF, 12, DRV_CH_XAF> {
public:
    static constexpr bool kFreesLfoAtRelease = true;
};

} // namespace UTG

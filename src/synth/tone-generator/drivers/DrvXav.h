#pragma once
// The XAV articulation-element channel: its driver keeps the voice's and
// the element bank's articulation state sets, joins the periodic list for
// as long as it plays and runs its drivers' jobs every tick. Its envelope
// stays at full level while the note is held and releases in three timed
// stages; its pitch adds the note key's articulation pitch every tick.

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

// The envelope: released from stage 1 (stages 1-3), with the second set
// for a wide-interval release without a tail.
class DRV_AEG_XAV : public DRV_AEG_ART {
public:
    DRV_AEG_XAV() : DRV_AEG_ART(1, true) {}
};

class DRV_AEG_XAV_HARD final : public DRV_AEG_XAV {
};

// The pitch, with the centre of the XAV articulation LFO.
class DRV_PITCH_XAV : public DRV_PITCH_ART {
public:
    DRV_PITCH_XAV() : DRV_PITCH_ART(67) {}
};

class DRV_PITCH_XAV_HARD final : public DRV_PITCH_XAV {
};

// The dynamics crossfade: a head element fades out once its crossfade
// time has come while the note's crossfade elements fade in; every other
// crossfade element follows the note's dynamics through the channel's
// crossfade envelope, and its depth-dependent attenuation through the
// volume.
class DRV_AMP_XAV_HARD final : public DRV_AMP_ART_XFD {
public:
    // Setup bytes: dynamics-depth tables.
    static constexpr int kDepthTblCc = 0x12A, kDepthTbl22 = 0x12C;
    // Bank bytes of the head crossfade.
    static constexpr int kHeadStart = 8, kHeadTime = 9, kHeadCentre = 10;

    static const int16_t tDynItp[256];
    static const uint16_t tAdjustTimeTbl[49];
    static const int16_t tTimeToRateTbl[1024];

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override;
    void SetKeyOn(const UTG_D_CNCTN& c) override;
    void SetKeyOnRt(const UTG_D_CNCTN&, DRV_CH_BASE_C*) override {}
    void ChgRealTimeAmp(const UTG_D_CNCTN& c) override;
    void Periodic(UTG_D_CNCTN* c) override;
    void SetNtrlArt() override;

    void StartHeadXfade(uint32_t time);
    int16_t ReturnXfdLvl_withDvNum(int16_t x) const;
    void SetXegKeyOn();
    void ReflectDvVolume(int16_t a, int16_t b);
    void ChgDvAmp();
    int16_t CalcXfdAttenuate() const;
    void SetDvXfade(uint32_t time);

    int16_t XfdAttenuate() const { return xfdAttenuate_; }
    int16_t BaseVolume() const { return baseVolume_; }

private:
    void VolumeUpdate(int16_t w);

    int16_t volumeTarget_ = 0;
    int16_t xfdAttenuate_ = 0;
    int16_t baseVolume_ = 0;
};

// The composition of an XAV channel.
struct DRV_ALGCMP_XAV_HARD
    : DRV_ALGCMP_T<DRV_CEQ, DRV_KDLY, DRV_SND, DRV_PRTM, DRV_AEG_XAV_HARD, DRV_CEG,
                   DRV_DCF, DRV_LFO_XAV_HARD, DRV_PEG_XAV, DRV_PITCH_XAV_HARD, DRV_AMP_XAV_HARD, DRV_PAN_DRAVO,
                   DRV_WAVE, DRV_MIXER> {
    static constexpr ALGCMP_KINDS kKinds{47, 55, 101, 99, 25, 42, 50, 67, 95, 88, 39, 75, 103, 70};
};

class DRV_CH_XAV final
    : public DRV_CH_ART_T<DRV_ALGCMP_XAV_HARD, VDVS_VCE_XAV, VDVS_BNK_XAV, 11, DRV_CH_XAV> {
public:
    static constexpr bool kFreesLfoAtRelease = true;
    // The channel's articulation note key (null for another note key).
    NKDRAVO_BASE_C* ArticulationNk() const;
};

} // namespace UTG

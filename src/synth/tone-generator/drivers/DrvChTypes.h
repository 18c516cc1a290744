#pragma once
// The element-channel driver classes per voice type and the algorithm
// components they compose: which element driver plays each role, with its
// object kind. The channel key chooses the class from the voice algorithm
// byte. Nothing here allocates: a component is built in place inside its
// channel driver, which lives in the channel key's storage.

#include "DrvAeg.h"
#include "DrvAmp.h"
#include "DrvCeg.h"
#include "DrvCeq.h"
#include "DrvChBase.h"
#include "DrvDcf.h"
#include "DrvKdly.h"
#include "DrvLfo.h"
#include "DrvNtrl.h"
#include "DrvOgfl.h"
#include "DrvPan.h"
#include "DrvPeg.h"
#include "DrvPitch.h"
#include "DrvPrtm.h"
#include "DrvSnd.h"
#include "DrvWave.h"

#include <new>

namespace UTG {

// Object kinds of the element drivers, in the order of the roles below.
struct ALGCMP_KINDS {
    uint32_t ceq, kdly, snd, prtm, aeg, ceg, dcf, lfo, peg, pitch, amp, pan, wave, mixer;
};

// One element driver of each role, built together.
template <class CEQ, class KDLY, class SND, class PRTM, class AEG, class CEG, class DCF, class LFO, class PEG,
          class PITCH, class AMP, class PAN, class WAVE, class MIXER>
class DRV_ALGCMP_T : public DRV_ALGCMP {
public:
    DRV_CEQ_IF* CeqBlk() override { return &ceq_; }
    DRV_WAVE_IF* WaveBlk() override { return &wave_; }
    DRV_KDLY_IF* KodBlk() override { return &kdly_; }
    DRV_SND_IF* SndBlk() override { return &snd_; }
    DRV_PITCH_IF* PitchBlk() override { return &pitch_; }
    DRV_PEG_IF* PegBlk() override { return &peg_; }
    DRV_PRTM_IF* PrtmBlk() override { return &prtm_; }
    DRV_DCF_IF* DcfBlk() override { return &dcf_; }
    DRV_CEG_IF* CegBlk() override { return &ceg_; }
    DRV_LFO_IF* LfoBlk() override { return &lfo_; }
    DRV_AMP_IF* AmpBlk() override { return &amp_; }
    DRV_AEG_IF* AegBlk() override { return &aeg_; }
    DRV_PAN_IF* PanBlk() override { return &pan_; }
    DRV_MIXER_IF* MixerBlk() override { return &mixer_; }

    void SetKinds(const ALGCMP_KINDS& k)
    {
        ceq_.SetKind(k.ceq);
        kdly_.SetKind(k.kdly);
        snd_.SetKind(k.snd);
        prtm_.SetKind(k.prtm);
        aeg_.SetKind(k.aeg);
        ceg_.SetKind(k.ceg);
        dcf_.SetKind(k.dcf);
        lfo_.SetKind(k.lfo);
        peg_.SetKind(k.peg);
        pitch_.SetKind(k.pitch);
        amp_.SetKind(k.amp);
        pan_.SetKind(k.pan);
        wave_.SetKind(k.wave);
        mixer_.SetKind(k.mixer);
    }

private:
    CEQ ceq_;
    KDLY kdly_;
    SND snd_;
    PRTM prtm_;
    AEG aeg_;
    CEG ceg_;
    DCF dcf_;
    LFO lfo_;
    PEG peg_;
    PITCH pitch_;
    AMP amp_;
    PAN pan_;
    WAVE wave_;
    MIXER mixer_;
};

// A channel driver holding its component; ALG names the component class
// and its kinds (ALG::kKinds).
template <class ALG>
class DRV_CH_T : public DRV_CH_BASE_C {
public:
    void MakeAlgoComp() override
    {
        ALG* alg = new (algStorage_) ALG;
        alg->SetKinds(ALG::kKinds);
        SetAlgCmp(alg);
    }

private:
    alignas(ALG) unsigned char algStorage_[sizeof(ALG)];
};

// ---- The compositions.

struct DRV_ALGCMP_NRM
    : DRV_ALGCMP_T<DRV_CEQ, DRV_KDLY, DRV_SND, DRV_PRTM_XF, DRV_AEG, DRV_CEG,
                   DRV_DCF, DRV_LFO, DRV_PEG, DRV_PITCH, DRV_AMP, DRV_PAN,
                   DRV_WAVE, DRV_MIXER> {
    static constexpr ALGCMP_KINDS kKinds{47, 55, 101, 100, 16, 42, 50, 59, 91, 78, 30, 72, 103, 70};
};

struct DRV_ALGCMP_KIT
    : DRV_ALGCMP_T<DRV_CEQ_KIT, DRV_KDLY_KIT, DRV_SND_KIT, DRV_PRTM, DRV_AEG_KIT, DRV_CEG,
                   DRV_DCF_KIT, DRV_LFO, DRV_PEG_KIT, DRV_PITCH_KIT, DRV_AMP_KIT, DRV_PAN_KIT,
                   DRV_WAVE, DRV_MIXER> {
    static constexpr ALGCMP_KINDS kKinds{48, 56, 102, 99, 17, 42, 51, 59, 92, 79, 31, 73, 103, 70};
};

struct DRV_ALGCMP_GS
    : DRV_ALGCMP_T<DRV_CEQ, DRV_KDLY, DRV_SND, DRV_PRTM, DRV_AEG_GS, DRV_CEG_GS,
                   DRV_DCF, DRV_LFO_GS, DRV_PEG, DRV_PITCH_GS, DRV_AMP, DRV_PAN,
                   DRV_WAVE, DRV_MIXER> {
    static constexpr ALGCMP_KINDS kKinds{47, 55, 101, 99, 18, 43, 50, 60, 91, 80, 30, 72, 103, 70};
};

struct DRV_ALGCMP_GSKIT
    : DRV_ALGCMP_T<DRV_CEQ_KIT, DRV_KDLY, DRV_SND_KIT, DRV_PRTM, DRV_AEG_GSKIT, DRV_CEG_GS,
                   DRV_DCF, DRV_LFO_GSKIT, DRV_PEG_KIT, DRV_PITCH_GSKIT, DRV_AMP_KIT, DRV_PAN_KIT,
                   DRV_WAVE, DRV_MIXER> {
    static constexpr ALGCMP_KINDS kKinds{48, 55, 102, 99, 19, 43, 50, 61, 92, 81, 31, 73, 103, 70};
};

struct DRV_ALGCMP_UNV
    : DRV_ALGCMP_T<DRV_CEQ, DRV_KDLY, DRV_SND, DRV_PRTM_XF, DRV_AEG_UNV, DRV_CEG_UNV,
                   DRV_DCF_UNV, DRV_LFO_UNV, DRV_PEG_UNV, DRV_PITCH_UNV, DRV_AMP_UNV, DRV_PAN_UNV,
                   DRV_WAVE, DRV_MIXER> {
    static constexpr ALGCMP_KINDS kKinds{47, 55, 101, 100, 22, 44, 52, 62, 93, 82, 34, 74, 103, 70};
};

// The drawbar organ: no crossfade glide, its own envelope and level.
struct DRV_ALGCMP_OF
    : DRV_ALGCMP_T<DRV_CEQ, DRV_KDLY, DRV_SND, DRV_PRTM, DRV_AEG_OGFL, DRV_CEG,
                   DRV_DCF, DRV_LFO, DRV_PEG, DRV_PITCH, DRV_AMP_OGFL, DRV_PAN,
                   DRV_WAVE, DRV_MIXER> {
    static constexpr ALGCMP_KINDS kKinds{47, 55, 101, 99, 21, 42, 50, 59, 91, 78, 33, 72, 103, 70};
};

// The natural piano: plain glide, its own envelope (by each string's
// felt), pitch (direct word) and level.
struct DRV_ALGCMP_NTRL
    : DRV_ALGCMP_T<DRV_CEQ, DRV_KDLY, DRV_SND, DRV_PRTM, DRV_AEG_NTRL, DRV_CEG,
                   DRV_DCF, DRV_LFO, DRV_PEG, DRV_PITCH_NTRL, DRV_AMP_NTRL, DRV_PAN,
                   DRV_WAVE, DRV_MIXER> {
    static constexpr ALGCMP_KINDS kKinds{47, 55, 101, 99, 20, 42, 50, 59, 91, 83, 32, 72, 103, 70};
};

// The normal composition under the articulation voice's kind.
struct DRV_ALGCMP_XA : DRV_ALGCMP_NRM {
};

class DRV_CH_NORM final : public DRV_CH_T<DRV_ALGCMP_NRM> {
};
class DRV_CH_GS final : public DRV_CH_T<DRV_ALGCMP_GS> {
};
class DRV_CH_UNV final : public DRV_CH_T<DRV_ALGCMP_UNV> {
};
class DRV_CH_XA final : public DRV_CH_T<DRV_ALGCMP_XA> {
};

// Drum kits read their blocks and tables per key from the kit view.
template <class ALG>
class DRV_CH_KIT_T : public DRV_CH_T<ALG> {
public:
    void SetEachBlockOfVoiceData(const VD_C* view, uint8_t note, const uint8_t* ele, const uint8_t* bnk) override;
    int8_t GetTableDataDrv(unsigned index, uint16_t reference) const override;
};
class DRV_CH_KIT final : public DRV_CH_KIT_T<DRV_ALGCMP_KIT> {
};
class DRV_CH_GSKIT final : public DRV_CH_KIT_T<DRV_ALGCMP_GSKIT> {
};

class DRV_CH_OGFL final : public DRV_CH_T<DRV_ALGCMP_OF> {
};
class DRV_CH_NTRL final : public DRV_CH_T<DRV_ALGCMP_NTRL> {
};
// The articulation-element channels have drivers of their own:
// DrvDravoCh.h, DrvXav.h and DrvXaf.h.

// Builds the driver class of a channel-driver kind (2-12) in storage of
// kDrvChStorageSize bytes; a kind no class has builds the normal driver.
DRV_CH_BASE_C* MakeDrvChOfKind(uint32_t kind, void* storage);

} // namespace UTG

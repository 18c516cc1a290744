#pragma once
// The element-channel driver: programs one engine channel for one element
// of one note. It copies what it needs from the key-on record, composes
// its voice type's element drivers (an algorithm component built in place
// inside the driver), fixes the note's logical pitch, keys the element
// drivers on in a fixed order, answers the getters through which they read
// voice data and part values, and forwards key-off and every real-time
// change to the element drivers concerned.

#include "DrvCh.h"
#include "DrvCycle.h"
#include "DrvEle.h"

#include <cstdint>

namespace UTG {

class UTG_C;
class CKEY_C;
class DRV_M;
class APART_C;
class PART_C;
class CTRLR_C;
class EQ_RETENTION_C;
class VD_C;
class INT_SETUP;
struct KEY_ON_INFO;

// A logical note and its tune fine in cents (0-99).
struct NOTE_AND_TUNE {
    uint8_t note = 0;
    uint8_t fine = 0;
};

// The element drivers of one voice type, one object per role.
class DRV_ALGCMP {
public:
    virtual DRV_CEQ_IF* CeqBlk() = 0;
    virtual DRV_WAVE_IF* WaveBlk() = 0;
    virtual DRV_KDLY_IF* KodBlk() = 0;
    virtual DRV_SND_IF* SndBlk() = 0;
    virtual DRV_PITCH_IF* PitchBlk() = 0;
    virtual DRV_PEG_IF* PegBlk() = 0;
    virtual DRV_PRTM_IF* PrtmBlk() = 0;
    virtual DRV_DCF_IF* DcfBlk() = 0;
    virtual DRV_CEG_IF* CegBlk() = 0;
    virtual DRV_LFO_IF* LfoBlk() = 0;
    virtual DRV_AMP_IF* AmpBlk() = 0;
    virtual DRV_AEG_IF* AegBlk() = 0;
    virtual DRV_PAN_IF* PanBlk() = 0;
    virtual DRV_MIXER_IF* MixerBlk() = 0;
    virtual ~DRV_ALGCMP() = default;
};

class DRV_CH_BASE_C : public DRV_CH_C {
public:
    // Pitch-scaling factors by code, in percent of a semitone per key.
    static const uint8_t tbl_PitchScaling[6];
    // A 7-bit two's-complement value as a signed 8-bit one.
    static const int8_t tCnvt7to8bit2comp[128];

    // DRV_CH_C
    void Init(UTG_C* tg, CKEY_C* ckey) override;
    void KeyOn(DRV_CH_C* partner, NKEY_C* nk, KEY_ON_INFO* info) override;
    void KeyOff() override;
    void Release() override;
    void ChgVol(int16_t volume) override;
    void ChangePitchForPortamento(NKEY_C* nk, uint8_t note, uint8_t velocity, uint8_t logicalVelocity,
                                  uint32_t speed) override;
    void SetParentNkey(NKEY_C* nk) override { nk_ = nk; }
    NKEY_C* Nk() const override { return nk_; }
    uint16_t GetAtrbFlg() const override { return atrb_; }
    void SetAtrbFlg(uint16_t bits) override { atrb_ = static_cast<uint16_t>(atrb_ | bits); }
    uint8_t GetNote() const override { return note_; }
    int16_t GetChAegLvl(bool* falling) const override;
    int16_t GetChWaveAegLvl(bool* falling) const override;
    uint32_t GetChAegSegment() const override;
    int16_t GetChVelocityAmplitudeLevel() const override;
    int16_t GetChAmpLvlAdjust() const override;
    uint8_t GetPartValue(int index) const override;

    void ChgChCat() override;
    void ChgChAegSustain() override;
    void ChgChAegAttack() override;
    void ChgChAegDecay() override;
    void ChgChAegRelease() override;
    void ChgChAmplitude() override;
    void ChgChPan() override;
    void ChgChDryLevel() override;
    void ChgChReverbSend() override;
    void ChgChChorusSend() override;
    void ChgChVariationSend() override;
    void ChgChMultiPartEq() override;
    void ChgChDrumSetupEq() override;
    void ChgChCutoffFrequency() override;
    void ChgChResonance() override;
    void ChgChVcePmd() override;
    void ChgChVceAmd() override;
    void ChgChVceCmd() override;
    void ChgChLfoFrequency() override;
    void ChgChPmd() override;
    void ChgChAmd() override;
    void ChgChCmd() override;
    void ChgChLfoVibratoDelay() override;
    void ChgChEffectConnection() override;
    void ChgChPitch() override;
    void ChgChPegAttack() override;
    void ChgChPegRelease() override;
    void ChgChPortamentoTime() override;
    void SetXfPrtmSourceCh(NKEY_C* nk, int8_t distance) override;

    // What element drivers read.
    APART_C* GetPart() const { return part_; }
    APART_C* Part() const { return part_; }
    // The MIDI part (null when the note's part is not one).
    PART_C* MidiPart() const { return midiPart_; }
    void* Vk() const { return vk_; }
    CKEY_C* Ck() const { return ckey_; }
    UTG_C* Ifm() const { return tg_; }
    DRV_M* Drv() const { return drvM_; }
    uint8_t GetLogNoteNum() const { return logNote_; }
    uint8_t GetLogVelocity() const { return logVel_; }
    uint8_t GetOriginalLogicalVelocity() const { return origLogVel_; }
    uint8_t GetOriginalVelocity() const { return origVel_; }
    uint8_t GetStNoteNum() const { return stNote_; }
    int16_t GetChVol() const { return chVol_; }
    int32_t GetKeyOnTime() const { return keyOnTime_; }
    const uint8_t* GetVceCmn() const { return vceCmn_; }
    const uint8_t* GetEleCmn() const { return eleCmn_; }
    const uint8_t* GetBnkCmn() const { return bnkCmn_; }
    const uint8_t* BankCommon() const override { return bnkCmn_; }
    const uint8_t* GetKbnk() const { return kbnk_; }
    // How many sample records follow the key bank (0 without one).
    uint32_t GetSmplCount() const { return kbnk_ ? smplCount_ : 0; }
    const uint8_t* GetOscBlk() const { return osc_; }
    const uint8_t* GetTrgBlk() const { return trg_; }
    const uint8_t* GetPanBlk() const { return pan_; }
    const uint8_t* GetLfoBlk() const { return lfo_; }
    const uint8_t* GetPitBlk() const { return pit_; }
    const uint8_t* GetAmpBlk() const { return amp_; }
    const uint8_t* GetFltBlk() const { return flt_; }
    const uint8_t* GetEqBlk() const { return eq_; }
    INT_SETUP* GetIntSetup() const { return intSetup_; }
    const uint8_t* GetSetup() const { return setup_; }
    // Value n of the note's drum setup (255 without one).
    uint8_t GetDrumMessage(uint8_t n) const;
    uint32_t GetChMode() const { return chMode_; }
    uint8_t GetTuneFine() const { return tuneFine_; }
    uint8_t GetKeyOnNote() const { return konNote_; }
    uint8_t GetKeyOnFine() const { return konFine_; }
    uint8_t GetPrtmSrcLgNoteNum() const { return prtmSrcNote_; }
    uint8_t GetPrtmSrcTuneFine() const { return prtmSrcFine_; }
    uint8_t GetPrtmSrcKeyNote() const { return prtmSrcKey_; }
    uint32_t GetPrtmMode() const { return prtmMode_; }
    uint8_t GetChipNumber() const { return chip_; }
    // The controllers and the EQ of the voice the channel plays in: the
    // front voice's, or the behind voice's copy.
    CTRLR_C* GetPartCtrlr() const;
    const EQ_RETENTION_C* GetPartEq() const;
    bool UsedInFrontVoice() const;
    // The register image of the channel (null without an engine).
    VTG_TAG_CHNL* VtgChnl() const;
    // The voice-data view of the note's voice (null without one).
    const VD_C* View() const;

    DRV_WAVE_IF* WaveC() const { return alg_->WaveBlk(); }
    DRV_KDLY_IF* KodC() const { return alg_->KodBlk(); }
    DRV_CEQ_IF* Ceq() const { return alg_->CeqBlk(); }
    DRV_SND_IF* SndC() const { return alg_->SndBlk(); }
    DRV_PITCH_IF* PitchC() const { return alg_->PitchBlk(); }
    DRV_PEG_IF* PegC() const { return alg_->PegBlk(); }
    DRV_PRTM_IF* PrtmC() const { return alg_->PrtmBlk(); }
    DRV_DCF_IF* DcfC() const { return alg_->DcfBlk(); }
    DRV_CEG_IF* CegC() const { return alg_->CegBlk(); }
    DRV_LFO_IF* LfoC() const { return alg_->LfoBlk(); }
    DRV_AMP_IF* AmpC() const { return alg_->AmpBlk(); }
    DRV_AEG_IF* AegC() const { return alg_->AegBlk(); }
    DRV_PAN_IF* PanC() const { return alg_->PanBlk(); }
    DRV_MIXER_IF* MixerC() const { return alg_->MixerBlk(); }
    DRV_ALGCMP* AlgCmp() const { return alg_; }

    // A voice table value through the note's view (the kit view reads the
    // note-indexed form).
    // Entry `index` (a note or a velocity) of the voice table `reference`.
    virtual int8_t GetTableDataDrv(unsigned index, uint16_t reference) const;
    uint8_t GetNoteNum() const { return note_; }
    virtual void InitAlgorithm(KEY_ON_INFO*) {}
    virtual void SetEachBlockOfVoiceData(const VD_C* view, uint8_t note, const uint8_t* ele, const uint8_t* bnk);
    // Sets the voice type's algorithm component up in place.
    virtual void MakeAlgoComp() = 0;
    virtual void RlsAlgorithm() {}
    void WaitUntilBecomingPossibleToKeyOff(uint32_t milliseconds);
    virtual void FixChLogicalNoteAndTune(KEY_ON_INFO* info, uint8_t note, DRV_CH_BASE_C*& source);

    // Pitch scaling of a note as this channel's element and pitch block
    // give it, and the element's note shift.
    NOTE_AND_TUNE ReflectPitchScaling(uint8_t note) const;
    uint8_t CnvtNt(uint8_t note) const;
    // The same-element driver of a note key's channels (portamento source).
    DRV_CH_BASE_C* SearchPrtmCkey(NKEY_C* nk) const;
    DRV_CH_BASE_C* SearchPrtmCkeyOfSimilarElement(NKEY_C* nk) const;

    TAG_DRV_CYCLE_CH& CycleLink() { return cycle_; }

protected:
    void SetAlgCmp(DRV_ALGCMP* alg) { alg_ = alg; }
    void PrepareKeyOnMono(KEY_ON_INFO* info);
    void PrepareKeyOnStereoL(KEY_ON_INFO* info);
    void PrepareKeyOnStereoR(DRV_CH_BASE_C* partner, KEY_ON_INFO* info);
    void CallConstructor();
    void InitVtgMiscFunc();
    void SetUpTarget(uint8_t note);
    void SetUpSrc(const KEY_ON_INFO* info);
    void SetUpSrcUsingSrcCkey(const DRV_CH_BASE_C* source);
    void SetDownSrc(uint8_t note);
    void SetDownTarget(const KEY_ON_INFO* info);
    void FixChLogicalNoteAndTune_forNormalPrtm(KEY_ON_INFO* info, uint8_t note, DRV_CH_BASE_C*& source);
    void FixChLogicalNoteAndTune_forXfPrtm(KEY_ON_INFO* info, uint8_t note, DRV_CH_BASE_C*& source);
    UTG_D_CNCTN Cnct() const { return alg_->MixerBlk()->GetCnctInfo(); }

    NKEY_C* nk_ = nullptr;
    CKEY_C* ckey_ = nullptr;
    APART_C* part_ = nullptr;
    PART_C* midiPart_ = nullptr;
    void* vk_ = nullptr;
    UTG_C* tg_ = nullptr;
    DRV_M* drvM_ = nullptr;
    uint32_t chMode_ = 0;
    uint16_t atrb_ = 0;
    uint8_t note_ = 0;
    uint8_t logNote_ = 0;
    uint8_t logVel_ = 0, origLogVel_ = 0, origVel_ = 0;
    uint8_t stNote_ = 0;
    int16_t chVol_ = 0;
    int32_t keyOnTime_ = 0;
    const uint8_t* vceCmn_ = nullptr;
    const uint8_t* eleCmn_ = nullptr;
    const uint8_t* bnkCmn_ = nullptr;
    const uint8_t* kbnk_ = nullptr;
    uint32_t smplCount_ = 0;
    const uint8_t* osc_ = nullptr;
    const uint8_t* trg_ = nullptr;
    const uint8_t* pan_ = nullptr;
    const uint8_t* lfo_ = nullptr;
    const uint8_t* pit_ = nullptr;
    const uint8_t* amp_ = nullptr;
    const uint8_t* flt_ = nullptr;
    const uint8_t* eq_ = nullptr;
    INT_SETUP* intSetup_ = nullptr;
    const uint8_t* setup_ = nullptr;
    uint8_t konNote_ = 0, konFine_ = 0;
    uint8_t tuneFine_ = 0;
    uint32_t prtmMode_ = 0;
    uint8_t prtmSrcNote_ = 0, prtmSrcFine_ = 0, prtmSrcKey_ = 0;
    uint8_t xfSource_ = 0;
    uint8_t chip_ = 0;
    TAG_DRV_CYCLE_CH cycle_;
    DRV_ALGCMP* alg_ = nullptr;
    // The portamento source channel found at key-on (none after it).
    DRV_CH_BASE_C* source_ = nullptr;
};

// Storage a channel key gives its driver: room for the largest composition
// (checked where the compositions are made).
constexpr unsigned kDrvChStorageSize = 2048;

} // namespace UTG

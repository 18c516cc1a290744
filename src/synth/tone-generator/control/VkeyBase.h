#pragma once
// What every voice key shares: note and velocity limits, logical velocity
// and note, same-note assignment, mono and poly, portamento and portamento
// control, crossfade portamento, hold and sostenuto, and the list of its
// note keys. The normal and universal voice keys are this behaviour.

#include "Vkey.h"

#include <cstdint>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

class VKEY_BASE_C : public VKEY_C {
public:
    enum MONO_POLY_TYPE : uint8_t { kMono = 0, kPoly = 1 };

    VKEY_BASE_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg);
    ~VKEY_BASE_C() override;

    void InitVce(const uint8_t* voice, uint16_t attribute) override;
    void MoveToBehind(bool) override {}
    void KeyOn(KEYC_KON_PRM* key) override;
    void KeyOff(KEYC_KON_PRM* key) override;
    void AllKof(uint8_t owner) override;
    void AllDmp() override;
    void PrtmCtrl(uint8_t note, uint8_t owner) override;
    void ResetPrtmCtrl() override { PrtmCtrl(0x80, 255); }
    void Hold() override;
    void Sost(bool on) override;
    void RlsNkey(NKEY_C* nk, uint8_t rlsMode) override;
    void GetOthrEvt(int event) override;
    const uint8_t* VcePtr() const override { return voice_; }
    int GetNote(KEYC_KON_PRM* records) const override;
    bool IsFrontVoice() const override;
    UTG_CONCRETE* Ifm() const override { return tg_; }
    PART_C* Part() const override { return part_; }
    const VD_C* Vdc() const override { return view_; }
    uint8_t GetNkInfo() const override { return nkInfo_; }
    void SetKofVceVol(int16_t v) override { kofVol_ = v; }
    int16_t GetKofVceVol() const override { return kofVol_; }
    NKEY_C* GetTopNkey() const override { return top_; }
    void SetTopNkey(NKEY_C* nk) override { top_ = nk; }
    NKEY_C* GetEndNkey() const override { return end_; }
    void SetEndNkey(NKEY_C* nk) override { end_ = nk; }
    VKEY_TYPE GetVkeyType() const override { return type_; }
    virtual bool KeyOffIsDeferrableBySameNote() const { return true; }

    // Helpers the voice types share.
    int ChkKeyOnforQx(uint8_t note, uint8_t velocity) const;
    uint8_t LimitVelocity(uint8_t velocity) const;
    uint8_t CalcVel(uint8_t velocity) const;
    uint8_t CalcLogicalNote(uint8_t note) const;
    bool ChkSostOn(uint8_t note, int8_t octave) const;
    NKEY_BASE_C* SearchNkey(uint8_t note, uint8_t owner) const;
    NKEY_BASE_C* SearchKonNkey(uint8_t note, int8_t octave, uint8_t owner) const;
    NKEY_BASE_C* GetLastKonNkey(uint8_t owner) const;
    NKEY_BASE_C* GetHighestKonNkey(const NKEY_C* except) const;
    NKEY_BASE_C* GetLastNkey(uint8_t owner) const;
    static bool IsOn(const NKEY_C* nk);
    static bool IsKeyOnState(const NKEY_C* nk);
    static bool SustainModeIsNoteOffPended(uint8_t byte2) { return (byte2 & 0xF0) == 0x30; }
    void SetPortamentoMonoLegatoType();
    uint32_t NoteKeyCount() const { return count_; }
    bool TrillWindow() const { return trill_; }
    uint8_t LastLogicalNote() const { return lastNote_; }
    const XFPRTM_C& Xf() const { return xf_; }
    uint8_t PartValue(int index) const;

protected:
    // Releases every note key with the given release mode and empties the
    // list.
    void ReleaseAll(uint8_t rlsMode);
    MONO_POLY_TYPE MonoPoly() const { return PartValue(PartPrmIndex::kMonoPoly) == 0 ? kMono : kPoly; }
    void GetPrtmSrcKey(KEY_ON_INFO* record, uint8_t n, MONO_POLY_TYPE m, bool& logicalOnly);
    virtual bool GetPrtmCtrlSrcInfo(KEY_ON_INFO* record, uint8_t n, MONO_POLY_TYPE m);
    void GetPrtmSrcInfo(KEY_ON_INFO* record, uint8_t n, NKEY_BASE_C* source, MONO_POLY_TYPE m);
    void JudgeTypeOfMonoPortamento(KEY_ON_INFO* record, uint8_t n, NKEY_BASE_C* source);
    NKEY_BASE_C* SearchPrtmCtrlSrcNote(KEY_ON_INFO* record, MONO_POLY_TYPE m);
    void ClrPrtmCtrlSrcNote(uint8_t note, uint8_t owner);
    void RlsSrcNote(KEY_ON_INFO* record, MONO_POLY_TYPE m, NKEY_BASE_C* nk);
    bool KeyOnForMonoMode_andGetLogicalKeyOffFlag(NKEY_BASE_C* nk);
    void SendHoldOffToDeferredNote(uint8_t note, NKEY_C* except);
    void ClearActiveIfNothingOn(uint8_t exceptOwner);
    static void TrillEnd(void* self) { static_cast<VKEY_BASE_C*>(self)->trill_ = false; }

    const uint8_t* voice_ = nullptr;
    UTG_CONCRETE* tg_ = nullptr;
    PART_C* part_ = nullptr;
    const VD_C* view_ = nullptr;
    uint8_t nkInfo_ = 0;
    NKEY_C* top_ = nullptr;
    NKEY_C* end_ = nullptr;
    int16_t kofVol_ = 0;
    uint8_t pedal_ = 0;
    uint8_t prtm_ = 0;
    uint16_t ctrlCount_[4] = {};
    uint8_t ctrlNotes_[4][16] = {};
    uint8_t lastNote_ = 0;
    uint8_t lastNoteOwner_[4] = {};
    VKEY_TYPE type_ = kVkeyNone;
    uint32_t count_ = 0;
    XFPRTM_C xf_;
    TMR_C trillTimer_;
    bool trill_ = false;
};

class VKEYN_C final : public VKEY_BASE_C {
public:
    VKEYN_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg);
};

// The drum kit's voice key: no portamento, no note shift; the drum setup of
// each note decides reception and assignment, alternate groups silence each
// other, notes can be choked, and wave cycles pick one of several sounds.
class VKEYD_C final : public VKEY_BASE_C {
public:
    VKEYD_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg);
    ~VKEYD_C() override;
    void InitVce(const uint8_t* voice, uint16_t attribute) override;
    void KeyOn(KEYC_KON_PRM* key) override;
    void KeyOff(KEYC_KON_PRM* key) override;
    void AllKof(uint8_t owner) override;
    void AllDampByChoke();
    void DampOtherNkey_forAlternateGroup(uint8_t group, uint8_t owner);
    void SetWaveCycleNumber(KEY_ON_INFO* record, uint8_t note);
    void WaveCyclePeriodic() { ++clock_; }
    uint8_t WaveCycleIndex(uint8_t note) const { return cycle_[note & 127].index; }
    uint32_t Clock() const { return clock_; }

private:
    static void WaveCycleJob(void* self) { static_cast<VKEYD_C*>(self)->WaveCyclePeriodic(); }
    // How many note keys hold the note, and the oldest of them.
    uint8_t SearchNkeyNum(NKEY_BASE_C** first, uint8_t note) const;

    struct Cycle {
        uint8_t index = 255;
        uint32_t time = 0;
    } cycle_[128];
    TMR_C waveTimer_;
    uint32_t clock_ = 0;
};

class VKEY_UNV_C final : public VKEY_BASE_C {
public:
    VKEY_UNV_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg);
    void InitVce(const uint8_t* voice, uint16_t attribute) override;
};

} // namespace UTG

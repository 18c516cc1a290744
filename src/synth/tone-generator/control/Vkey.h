#pragma once
// Voice keys: one voice layer of a part. A voice key accepts or refuses a
// note, works out its velocity, pitch and glide, ends the notes it
// replaces, starts a note key for it and keeps the list of its note keys.

#include "KeyOnInfo.h"
#include "Tmr.h"

#include <cstdint>

namespace UTG {

class NKEY_C;
class NKEY_BASE_C;
class PART_C;
class VD_C;
class UTG_CONCRETE;
class VKEY_C;

// The key record of a note-on or note-off.
struct KEYC_KON_PRM {
    uint8_t note = 0;
    uint8_t velocity = 0; // 0x80 in a note-off
    int8_t octave = 0;    // -128 matches any in searches
    uint8_t owner = 255;  // 255 matches any in searches
};

enum VKEY_TYPE : uint32_t {
    kVkeyNormal = 0,
    kVkeyDrum = 1,
    kVkeyUniversal = 2,
    kVkeyPiano = 3,
    kVkeyOrganFlute = 4,
    kVkeyArticulation = 5,
    kVkeyDravo = 6,
    kVkeyXav = 7,
    kVkeyXaf = 8,
    kVkeyNone = 14,
};

// Crossfade portamento of a voice key: the new note glides in while the old
// one glides on, then the two crossfade and the old one ends.
class XFPRTM_C {
public:
    static const uint32_t tPrtmTimeOfSemiNote_x10[128];

    void Init(VKEY_C* owner, UTG_C* tg);
    void Stop();
    bool IsAvailable(const uint8_t* voice) const;
    bool ShouldDoPortamento(uint8_t velocity, uint8_t from, uint8_t to, uint32_t speed) const;
    uint8_t CalcPortamentoTime(uint8_t velocity, uint8_t distance, uint32_t speed) const;
    uint8_t CalcPortamentoAndXfadeTime(uint8_t velocity, int16_t distance, uint32_t speed);
    void StartXfPrtm(NKEY_C* source, NKEY_C* target, uint32_t speed);
    void Periodic();
    void KeyOffForXfPrtm(int mode);
    void ReleaseNoteObj(const NKEY_C* nk);
    void ReleaseAllNoteObj();
    bool NkeyCorrespondsToSourceNoteObj(const NKEY_C* nk) const;
    int32_t State() const { return state_; }
    NKEY_C* Target() const { return target_; }
    uint32_t StartTick() const { return startTick_; }
    uint32_t ReleaseTick() const { return releaseTick_; }
    uint32_t EndTick() const { return endTick_; }
    int32_t XfadeTime() const { return xfadeTime_; }
    static int32_t AdjustXfadeTime(int64_t ms);

private:
    static void PeriodicForRegistration(void* self) { static_cast<XFPRTM_C*>(self)->Periodic(); }
    uint8_t PartValue(int index) const;

    VKEY_C* owner_ = nullptr;
    int32_t state_ = 0;
    uint32_t ticks_ = 0;
    TMR_C timer_;
    uint32_t startTick_ = 0, releaseTick_ = 0;
    int32_t xfadeTime_ = 0;
    NKEY_C* source_[3] = {};
    NKEY_C* target_ = nullptr;
    uint32_t endTick_ = 0;
    bool used_ = false;
};

class VKEY_C {
public:
    // Note-key information bits.
    static constexpr uint8_t kNkKeyOffSound = 0x80;
    static constexpr uint8_t kNkHoldDefers = 0x20;
    static constexpr uint8_t kNkActive = 0x08;

    virtual ~VKEY_C() = default;
    virtual void InitVce(const uint8_t* voice, uint16_t attribute) = 0;
    virtual void MoveToBehind(bool keep) = 0;
    virtual void KeyOn(KEYC_KON_PRM* key) = 0;
    virtual void KeyOff(KEYC_KON_PRM* key) = 0;
    virtual void AllKof(uint8_t owner) = 0;
    virtual void AllDmp() = 0;
    virtual void PrtmCtrl(uint8_t note, uint8_t owner) = 0;
    virtual void ResetPrtmCtrl() = 0;
    virtual void Hold() = 0;
    virtual void Sost(bool on) = 0;
    virtual void RlsNkey(NKEY_C* nk, uint8_t rlsMode) = 0;
    virtual void GetOthrEvt(int event) = 0;
    virtual const uint8_t* VcePtr() const = 0;
    virtual int GetNote(KEYC_KON_PRM* records) const = 0;
    virtual bool IsFrontVoice() const = 0;
    virtual UTG_CONCRETE* Ifm() const = 0;
    virtual PART_C* Part() const = 0;
    virtual const VD_C* Vdc() const = 0;
    virtual uint8_t GetNkInfo() const = 0;
    virtual void SetKofVceVol(int16_t volume) = 0;
    virtual int16_t GetKofVceVol() const = 0;
    virtual NKEY_C* GetTopNkey() const = 0;
    virtual void SetTopNkey(NKEY_C* nk) = 0;
    virtual NKEY_C* GetEndNkey() const = 0;
    virtual void SetEndNkey(NKEY_C* nk) = 0;
    virtual VKEY_TYPE GetVkeyType() const = 0;
};

// The inert voice key of a part without a voice, or of a voice whose class
// byte names no voice type: it ignores every event.
class VKEY_NONE_C final : public VKEY_C {
public:
    VKEY_NONE_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg) : part_(part), view_(view), tg_(tg) {}
    void InitVce(const uint8_t*, uint16_t) override {}
    void MoveToBehind(bool) override {}
    void KeyOn(KEYC_KON_PRM*) override {}
    void KeyOff(KEYC_KON_PRM*) override {}
    void AllKof(uint8_t) override {}
    void AllDmp() override {}
    void PrtmCtrl(uint8_t, uint8_t) override {}
    void ResetPrtmCtrl() override {}
    void Hold() override {}
    void Sost(bool) override {}
    void RlsNkey(NKEY_C*, uint8_t) override {}
    void GetOthrEvt(int) override {}
    const uint8_t* VcePtr() const override { return nullptr; }
    int GetNote(KEYC_KON_PRM*) const override { return 0; }
    bool IsFrontVoice() const override { return true; }
    UTG_CONCRETE* Ifm() const override { return tg_; }
    PART_C* Part() const override { return part_; }
    const VD_C* Vdc() const override { return view_; }
    uint8_t GetNkInfo() const override { return 0; }
    void SetKofVceVol(int16_t) override {}
    int16_t GetKofVceVol() const override { return 0; }
    NKEY_C* GetTopNkey() const override { return nullptr; }
    void SetTopNkey(NKEY_C*) override {}
    NKEY_C* GetEndNkey() const override { return nullptr; }
    void SetEndNkey(NKEY_C*) override {}
    VKEY_TYPE GetVkeyType() const override { return kVkeyNone; }

private:
    PART_C* part_;
    const VD_C* view_;
    UTG_CONCRETE* tg_;
};

} // namespace UTG

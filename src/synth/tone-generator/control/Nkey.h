#pragma once
// A note key: one sounding note of one voice layer. It asks the voice's view
// which elements play, obtains (and if need be steals) one engine channel
// per mono element and two per stereo pair, starts an element-channel
// driver on each, and passes key-off, hold, sostenuto, damping and release
// on to its channels.

#include "KeyOnInfo.h"
#include "Tmr.h"
#include "synth/tone-generator/drivers/DrvCh.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace UTG {

class CKEY_C;
class PART_C;
class UTG_CONCRETE;
class INT_SETUP;

// How an element's samples take channels.
enum ELEMENT_CH_TYPE : int32_t {
    kChMono = 0,
    kChStereoOne = 1,
    kChLayered = 2,
    kChStereoPair = 3,
    kChTwoPairs = 4,
};

struct ELEMENT_CH_INFO {
    int32_t type = kChMono;
    uint16_t mask = 0;
    uint8_t left = 255;
    uint8_t right = 255;
    int32_t keyOffTime = -1;
};

class NKEY_BASE_C : public NKEY_C {
public:
    static constexpr int kSlots = 16;
    // Attribute bits.
    static constexpr uint16_t kDrumNoteOff = 0x0080;
    static constexpr uint16_t kAllKeyedOff = 0x0100;
    static constexpr uint16_t kFollowsHold = 0x0200;
    static constexpr uint16_t kKeyOffSound = 0x0400;
    static constexpr uint16_t kAllReleased = 0x0800;
    static constexpr uint16_t kSostenuto = 0x2000;
    static constexpr uint16_t kHoldDeferred = 0x4000;
    static constexpr uint16_t kKeyOffReceived = 0x8000;

    NKEY_BASE_C() = default;
    NKEY_BASE_C(VKEY_C* parent, uint8_t type);

    int KeyOn(KEY_ON_INFO* info) override;
    int LogKeyOn(KEY_ON_INFO* info) override;
    void KeyOff() override;
    void LogKeyOff() override;
    void Damp(uint8_t rlsMode) override;
    void RcvHold(uint8_t value) override;
    void SetSost(bool on) override;
    void RlsCkeyAll(uint8_t rlsMode) override;
    void RlsCkey(CKEY_C* ckey, uint8_t rlsMode) override;
    uint16_t GetAtrbFlg() const override { return atrb_; }
    uint8_t GetSoundingChNum() const override { return sounding_; }
    APART_C* GetPart() const override;
    VKEY_C* GetParentVkey() const override { return parent_; }
    NKEY_C* GetPrevNkey() const override { return prev_; }
    NKEY_C* GetNextNkey() const override { return next_; }
    void SetPrevNkey(NKEY_C* nk) override { prev_ = nk; }
    void SetNextNkey(NKEY_C* nk) override { next_ = nk; }
    uint8_t GetNote() const override { return note_; }
    uint8_t GetLogNote() const override { return logNote_; }

    virtual bool ShouldReleaseSelf() const;
    void ChgVolSpEle(int16_t volume, uint16_t mask);
    // This note key takes over the source's channels (change-pitch glide).
    virtual void PrtmChgPit(NKEY_BASE_C* source, uint32_t speed);
    // Releases this key's channels and takes over other's.
    void ReleaseAndReplaceChannel(NKEY_BASE_C* other);
    void SetNoteAsSustainedBySameNote(bool on) { sustainedBySame_ = on; }
    bool IsNoteSustainedBySameNote() const { return sustainedBySame_; }
    int8_t GetXfPrtmNoteDistance() const { return 127; }
    uint8_t GetCurrentNoteNumRoughly() const { return logNote_; }
    void SetAtrbFlg(uint16_t bits) { atrb_ |= bits; }
    void ClrAtrbFlg(uint16_t bits) { atrb_ = static_cast<uint16_t>(atrb_ & ~bits); }

    uint8_t GetType() const { return type_; }
    CKEY_C* GetCkey(int i) const { return i >= 0 && i < kSlots ? ckey_[i] : nullptr; }
    uint8_t GetMaxChNum() const { return channels_; }
    uint8_t GetElementCount() const { return elements_; }
    const ELEMENT_CH_INFO& Element(int i) const { return info_[i & (kSlots - 1)]; }
    uint8_t GetVel() const { return vel_; }
    uint8_t GetOriginalVelocity() const { return origVel_; }
    uint8_t GetLogVel() const { return logVel_; }
    uint8_t GetOriginalLogicalVelocity() const { return origLogVel_; }
    int8_t GetOct() const { return oct_; }
    uint8_t GetOwner() const { return owner_; }
    uint8_t GetChangePitchNote() const { return changePitchNote_; }
    uint8_t GetScaleTuneValue() const { return scaleTune_; }
    bool Idle() const { return parent_ == nullptr; }
    INT_SETUP* GetIntSetup() const { return static_cast<INT_SETUP*>(intSetup_); }
    const uint8_t* GetSetup() const { return setup_; }

    // Element registration: channel types, slots and chips of n elements of
    // the list; the number of channels they take, or -1 when they would
    // take more than the 16 slots from s0 on.
    virtual int RegisterPolyElementInfo(uint8_t r0, uint8_t s0, uint8_t n, uint16_t condition, const GET_ELE* list);
    static int ChannelsOf(const GET_ELE& element, int32_t* type);

protected:
    // The elements of the note from the voice's view; how many play.
    virtual int ChooseElements(KEY_ON_INFO* info);
    // Whether the part's scale tuning applies to the note.
    virtual bool UsesScaleTune() const { return true; }
    // Obtains count channel keys into the slots from first on, stealing for
    // a shortfall; false (and nothing kept) when the group cannot give them.
    bool ObtainCkey(uint8_t first, uint8_t count);
    // Registers the `found` chosen elements, obtains their channel keys and
    // joins the voice key's list; false, with the records reset and the
    // note key idle, when either step fails.
    bool TakeElementChannels(KEY_ON_INFO* info, int found);
    void Ckey_KeyOn(KEY_ON_INFO* info, uint8_t r0, uint8_t n);
    virtual void ChkVol(uint16_t mask, KEY_ON_INFO* info) const;
    void CopyFrom(const KEY_ON_INFO* info, bool withSetup);
    void AppendToVoiceKey();
    void TakeChannelsOf(NKEY_BASE_C* other);
    void KeyOffAllCkey();
    void ResetRecords();
    uint8_t PartValue(int index) const;
    UTG_CONCRETE* Tg() const;

    uint8_t type_ = 0;
    VKEY_C* parent_ = nullptr;
    NKEY_C* prev_ = nullptr;
    NKEY_C* next_ = nullptr;
    void* intSetup_ = nullptr;
    const uint8_t* setup_ = nullptr;
    CKEY_C* ckey_[kSlots] = {};
    int32_t chip_[kSlots] = {};
    uint8_t elements_ = 0;
    uint8_t channels_ = 0;
    uint8_t sounding_ = 0;
    uint16_t atrb_ = 0;
    uint8_t singleChip_ = 1;
    const uint8_t* voice_ = nullptr;
    uint8_t vel_ = 0, origVel_ = 0, logVel_ = 0, origLogVel_ = 0;
    uint8_t note_ = 0, logNote_ = 0;
    int8_t oct_ = 0;
    uint8_t owner_ = 255;
    uint8_t changePitchNote_ = 255;
    NKEY_C* source_ = nullptr;
    uint8_t scaleTune_ = 64;
    ELEMENT_CH_INFO info_[kSlots];
    bool sustainedBySame_ = false;
};

class NKEYN_C final : public NKEY_BASE_C {
public:
    NKEYN_C() = default;
    explicit NKEYN_C(VKEY_C* parent) : NKEY_BASE_C(parent, 0) {}
    bool ShouldReleaseSelf() const override;
};

// A note key whose voice can sound extra elements when the key is released,
// and that counts how long the key has been held.
class NKOF_C : public NKEY_BASE_C {
public:
    explicit NKOF_C(VKEY_C* parent, uint8_t type = 2);
    int KeyOn(KEY_ON_INFO* info) override;
    void KeyOff() override;
    void Damp(uint8_t rlsMode) override;
    void PrtmChgPit(NKEY_BASE_C* source, uint32_t speed) override;
    bool ShouldReleaseSelf() const override;
    virtual void GetKeyOffTime_ofKeyOffSound(const GET_ELE* list, uint8_t first, uint8_t count);
    virtual bool Has_KeyOffSound() const;
    virtual void KeyOn_KeyOffSound();
    virtual bool ElementTypeIsKeyOffSound(uint16_t mask) const { return (mask & 0x0001) != 0; }
    void KeyOff_KeyOffSound();
    void Periodic();
    int32_t KeyOnTime() const { return keyOnTime_; }

protected:
    static void IntervalForKeyOnTime(void* self) { static_cast<NKOF_C*>(self)->Periodic(); }
    void StartTimer();
    // Starts the key-off elements the conditions choose.
    void StartKeyOffElements(KEY_ON_INFO* record, int found);

    TMR_C timer_;
    int32_t keyOnTime_ = 0;
};

// The drum instrument's note key.
class NKOF_DRUM_C final : public NKOF_C {
public:
    explicit NKOF_DRUM_C(VKEY_C* parent) : NKOF_C(parent, 1) {}
    int KeyOn(KEY_ON_INFO* info) override;
    bool ShouldReleaseSelf() const override;
    void GetKeyOffTime_ofKeyOffSound(const GET_ELE* list, uint8_t first, uint8_t count) override;
    void KeyOn_KeyOffSound() override;
    bool ElementTypeIsKeyOffSound(uint16_t mask) const override { return (mask & 0x0080) != 0; }
    bool HasKeyOffSoundElement() const { return hasKof_; }

protected:
    int ChooseElements(KEY_ON_INFO* info) override;
    bool UsesScaleTune() const override { return false; }

private:
    bool hasKof_ = false;
};

// A note-key slot of the pool: storage for the largest note-key class.
class NKEY_SLOT {
public:
    NKEY_SLOT();
    // An idle note key again.
    void Reset();
    NKEY_BASE_C* Key() { return key_; }
    const NKEY_BASE_C* Key() const { return key_; }
    // Builds a normal note key for the voice key in the slot.
    NKEY_BASE_C* MakeNormal(VKEY_C* parent);
    NKOF_C* MakeKeyOffSound(VKEY_C* parent);
    NKOF_DRUM_C* MakeDrum(VKEY_C* parent);
    // A note key of the natural-piano voice (damper-resonance bytes).
    NKEY_BASE_C* MakePiano(VKEY_C* parent);
    // Any other note-key class that fits the slot.
    template <class NK, class... Args>
    NK* Make(Args... args)
    {
        static_assert(sizeof(NK) <= kSize && alignof(NK) <= alignof(std::max_align_t), "a note key fits its slot");
        NK* k = new (bytes_) NK(args...);
        key_ = k;
        return k;
    }
    // Room for the articulation-element note keys, the largest classes.
    static constexpr size_t kArticulationBytes = 704;

private:
    static constexpr size_t kPlainSize = sizeof(NKOF_DRUM_C) > sizeof(NKEYN_C) ? sizeof(NKOF_DRUM_C) : sizeof(NKEYN_C);
    static constexpr size_t kSize = kPlainSize > kArticulationBytes ? kPlainSize : kArticulationBytes;
    alignas(alignof(std::max_align_t)) unsigned char bytes_[kSize];
    NKEY_BASE_C* key_ = nullptr;
};

} // namespace UTG

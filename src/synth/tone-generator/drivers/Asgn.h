#pragma once
// The channel assigner: hands the 128 engine channels to note keys per
// tone-generator group, counts polyphony, chooses the channel to steal
// (keyed-off channels first, then the quietest, the longest in use among
// equals) and every 100 ms frees channels that have become inaudible.

#include "synth/tone-generator/control/Tmr.h"

#include <cstdint>

namespace ksyn {
namespace unit2 {
class CCoreIF;
}
} // namespace ksyn

namespace UTG {

class UTG_C;
class CKEY_C;
class NKEY_SLOT;

// What an operation acts on: 0-3 type 0 chips 0-3, 4-7 type 1 chips 0-3,
// 8 and 9 all chips of type 0 or 1 (counts, maxima and resets only).
using SELECT_TG = uint8_t;

struct MANAGED_CH {
    CKEY_C* ckey = nullptr;
    uint16_t level = 0xFFFF; // larger = quieter; 0xFFFF free, 1 just taken
    MANAGED_CH* prev = nullptr;
    MANAGED_CH* next = nullptr;
    uint8_t inUse = 0;
    int32_t part = 0x7FFF;
};

// The caller's array of channel keys and how many were delivered.
struct PICKED_OUT_CHKEYS {
    CKEY_C** keys = nullptr;
    uint8_t capacity = 0;
    uint8_t count = 0;
};

class ASGN_TRUNCATE {
public:
    static constexpr int kParts = 16;

    void Init();
    // The channel to steal; iteration 0 starts a new request.
    CKEY_C* SearchForChKeyToTruncate(uint8_t iteration, const MANAGED_CH* usedHead);
    CKEY_C* SearchForChWithMinLevel(const MANAGED_CH* usedHead, bool (*rule)(const CKEY_C*)) const;
    void IncPolyCountOfPart(int32_t part);
    void DecPolyCountOfPart(int32_t part);
    uint16_t GetThresholdLevelOfRelease(uint16_t used, uint16_t usable) const;
    // Low half: the channel's own attenuation; high half: plus the part volume's.
    virtual uint32_t GetChLevel(const CKEY_C* ckey, uint16_t threshold) const;
    virtual void MarkLowLevelDrum_KeyOff(CKEY_C* ckey, uint16_t level) const;
    virtual ~ASGN_TRUNCATE() = default;

    static bool NoPriority(const CKEY_C*) { return true; }
    static bool HighPriorityOnKeyOffedNote(const CKEY_C* ckey);
    static int32_t CalcSpecialAdjustLevel(int32_t level, int32_t adjust);
    static uint16_t GetLevelOfPartVolume(uint8_t partVolume);

    uint16_t PolyCountOfPart(int part) const { return part >= 0 && part < kParts ? poly_[part] : 0; }
    uint16_t SoundingParts() const { return sounding_; }
    uint8_t Stage() const { return stage_; }

private:
    uint8_t lowestNote_[kParts] = {};
    uint16_t poly_[kParts] = {};
    uint16_t sounding_ = 0;
    uint8_t stage_ = 0;
};

class ASGN_GROUP {
public:
    static constexpr int kChannels = 128;

    void Init(uint16_t count, ASGN_TRUNCATE* truncate);
    void LimitMaxUsableCh(uint16_t count);
    void GetUsableChKeys(PICKED_OUT_CHKEYS* out, uint8_t count) const;
    CKEY_C* GetChKeyToTruncate(uint8_t iteration);
    void UseChKey(uint16_t index, int32_t part);
    void FinishUsingChKey(uint16_t index);
    void ReleaseChForSpareTruncate(uint16_t count);
    void PeriodicUpdate();

    MANAGED_CH& Ch(uint16_t index) { return ch_[index & 127]; }
    const MANAGED_CH& Ch(uint16_t index) const { return ch_[index & 127]; }
    uint16_t Usable() const { return usable_; }
    uint16_t Count() const { return count_; }
    uint16_t Used() const { return used_; }
    const MANAGED_CH* FreeHead() const { return freeHead_; }
    const MANAGED_CH* UsedHead() const { return usedHead_; }

private:
    static void Unlink(MANAGED_CH*& head, MANAGED_CH*& tail, MANAGED_CH* m);
    static void Append(MANAGED_CH*& head, MANAGED_CH*& tail, MANAGED_CH* m);

    MANAGED_CH ch_[kChannels];
    uint16_t usable_ = 0;
    uint16_t count_ = 0;
    uint16_t used_ = 0;
    MANAGED_CH* freeHead_ = nullptr;
    MANAGED_CH* freeTail_ = nullptr;
    MANAGED_CH* usedHead_ = nullptr;
    MANAGED_CH* usedTail_ = nullptr;
    ASGN_TRUNCATE* truncate_ = nullptr;
};

class ASGN_M {
public:
    virtual void Init(UTG_C* tg, ksyn::unit2::CCoreIF* core) = 0;
    virtual void LinkChKeyToAssigner(uint16_t channel, CKEY_C* ckey) = 0;
    virtual uint32_t GetChipNumOfCh(uint16_t channel) const = 0;
    virtual uint16_t GetChLevel(uint16_t channel) const = 0;
    virtual void GetUsableChKeys(PICKED_OUT_CHKEYS* out, SELECT_TG sel, uint8_t count) const = 0;
    virtual CKEY_C* GetChKeyToTruncate(uint8_t iteration, SELECT_TG sel) = 0;
    virtual void UseChKey(const CKEY_C* ckey, int32_t part) = 0;
    virtual void FinishUsingChKey(const CKEY_C* ckey) = 0;
    virtual void ReleaseChForSpareTruncate(uint16_t count, SELECT_TG sel) = 0;
    virtual void LimitMaxUsableCh(SELECT_TG sel, uint16_t count) = 0;
    virtual uint16_t GetPolyCount(SELECT_TG sel) = 0;
    virtual uint16_t GetPolyMax(SELECT_TG sel) const = 0;
    virtual void ResetPolyMax(SELECT_TG sel) = 0;
    virtual uint8_t GetWaveBusUtilization(SELECT_TG sel) const = 0;

protected:
    ~ASGN_M() = default;
};

class ASGN_CONCRETE final : public ASGN_M {
public:
    static constexpr int kChannels = 128;

    void Init(UTG_C* tg, ksyn::unit2::CCoreIF* core) override;
    void LinkChKeyToAssigner(uint16_t channel, CKEY_C* ckey) override;
    uint32_t GetChipNumOfCh(uint16_t channel) const override;
    uint16_t GetChLevel(uint16_t channel) const override;
    void GetUsableChKeys(PICKED_OUT_CHKEYS* out, SELECT_TG sel, uint8_t count) const override;
    CKEY_C* GetChKeyToTruncate(uint8_t iteration, SELECT_TG sel) override;
    void UseChKey(const CKEY_C* ckey, int32_t part) override;
    void FinishUsingChKey(const CKEY_C* ckey) override;
    void ReleaseChForSpareTruncate(uint16_t count, SELECT_TG sel) override;
    void LimitMaxUsableCh(SELECT_TG sel, uint16_t count) override;
    uint16_t GetPolyCount(SELECT_TG sel) override;
    uint16_t GetPolyMax(SELECT_TG sel) const override;
    void ResetPolyMax(SELECT_TG sel) override;
    uint8_t GetWaveBusUtilization(SELECT_TG sel) const override;

    // A note-key slot of the pool for a new note: a free one, else the
    // first whose note-off came and whose channels ended, else the first
    // whose channels ended, else slot 0; a taken slot's note is released.
    NKEY_SLOT* GetNewNkey();
    void SetNkeyPool(NKEY_SLOT* pool, int count)
    {
        pool_ = pool;
        poolSize_ = count;
    }
    // The body of the job that runs every 10 ticks.
    void Periodic();
    ASGN_GROUP* Group(SELECT_TG sel);
    ASGN_TRUNCATE& Truncate() { return truncate_; }
    uint8_t GroupCount() const { return groups_; }

private:
    struct LogCh {
        uint32_t type = 0;
        uint32_t chip = 0;
        uint16_t index = 0;
    };
    uint8_t GroupOfChannel(uint16_t channel) const;
    static void Job(void* self) { static_cast<ASGN_CONCRETE*>(self)->Periodic(); }

    uint8_t groupOfSlot_[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    LogCh log_[kChannels];
    ASGN_GROUP group_[8];
    uint8_t groups_ = 0;
    uint16_t polyMax_[8] = {};
    uint8_t busUtil_[8] = {};
    TMR_C timer_;
    ASGN_TRUNCATE truncate_;
    UTG_C* tg_ = nullptr;
    ksyn::unit2::CCoreIF* core_ = nullptr;
    NKEY_SLOT* pool_ = nullptr;
    int poolSize_ = 0;
};

} // namespace UTG

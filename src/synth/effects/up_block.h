#pragma once
// The effect-unit block: holds a block's type, connection mode and 32 user,
// 32 hidden and 32 control parameters, turns each change into a call of the
// family's effect program, and applies type, mode and rate changes as one
// reset that re-initialises the program and rewrites every register. The
// signal processor behind it is abstract here (see sef_block.h).

#include "up_types.h"

#include <cstdint>

namespace keff {

class CKeffUpBlockIF {
public:
    virtual ~CKeffUpBlockIF() = default;
    virtual void SetSampleRate(float rate) = 0;
    virtual void SetMode(uint8_t mode) = 0;
    virtual void SetType(UP_BASE_EFFECT_TYPE_ID id, const uint16_t* user, const uint16_t* hidden) = 0;
    virtual void SetUprm(uint8_t index, uint16_t value) = 0;
    virtual uint16_t GetUprm(uint8_t index) = 0;
    virtual uint16_t GetUmax(uint8_t index) = 0;
    virtual uint16_t GetUmin(uint8_t index) = 0;
    virtual void SetHprm(uint8_t index, uint16_t value) = 0;
    virtual uint16_t GetHprm(uint8_t index) = 0;
    virtual uint16_t GetHmax(uint8_t index) = 0;
    virtual uint16_t GetHmin(uint8_t index) = 0;
    virtual void SetCprm(uint8_t index, int16_t offset) = 0;
    virtual int16_t GetCprm(uint8_t index) = 0;
    virtual bool Process(float** inputs, float** outputs, int count) = 0;
    virtual bool Initialize() = 0;
};

namespace dmi {
namespace up {

// Where a block looks up what a base effect type id stands for.
class CSefUpBaseEffTypBase {
public:
    virtual ~CSefUpBaseEffTypBase() = default;
    virtual bool GetTypeExists(UP_BASE_EFFECT_TYPE_ID id) const = 0;
    virtual const UP_EffectDataList_s* GetEffectDataList(UP_BASE_EFFECT_TYPE_ID id) const = 0;
    virtual uint16_t GetLocalEffectTypeID(UP_BASE_EFFECT_TYPE_ID id) const = 0;
};

// The base effect-type table of the program.
class CSefUpBaseEffTyp : public CSefUpBaseEffTypBase {
public:
    CSefUpBaseEffTyp();
    bool GetTypeExists(UP_BASE_EFFECT_TYPE_ID id) const override;
    const UP_EffectDataList_s* GetEffectDataList(UP_BASE_EFFECT_TYPE_ID id) const override;
    uint16_t GetLocalEffectTypeID(UP_BASE_EFFECT_TYPE_ID id) const override;
};

extern const CSefUpBaseEffTyp s_base;

class Block : public CKeffUpBlockIF {
public:
    Block(uint8_t mode, uint8_t configuration, uint16_t blockIndex);
    ~Block() override;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    void SetSampleRate(float rate) override;
    void SetMode(uint8_t mode) override;
    void SetType(UP_BASE_EFFECT_TYPE_ID id, const uint16_t* user, const uint16_t* hidden) override;
    void SetUprm(uint8_t index, uint16_t value) override;
    uint16_t GetUprm(uint8_t index) override { return pending_.Uprm[index & 31]; }
    uint16_t GetUmax(uint8_t index) override { return limit(0, index); }
    uint16_t GetUmin(uint8_t index) override { return limit(1, index); }
    void SetHprm(uint8_t index, uint16_t value) override;
    uint16_t GetHprm(uint8_t index) override { return pending_.Hprm[index & 31]; }
    uint16_t GetHmax(uint8_t index) override { return limit(2, index); }
    uint16_t GetHmin(uint8_t index) override { return limit(3, index); }
    void SetCprm(uint8_t index, int16_t offset) override;
    int16_t GetCprm(uint8_t index) override { return control_[index & 31]; }
    bool Initialize() override;

    // The signal processor's side.
    virtual uint32_t GetMemSize() = 0;
    virtual void SendHalt(uint8_t state) = 0;
    virtual void SendMcode16bitData(uint16_t step, uint8_t word, uint16_t data) = 0;
    virtual void SendCoef(uint16_t count, const int16_t* values, const uint16_t* registers);
    virtual void SendAdrs(uint16_t count, const uint32_t* values, const uint16_t* registers);
    virtual void SendBlockTbl(uint32_t start, uint32_t count, const uint16_t* words) = 0;
    virtual void SendLfo(uint8_t flags, uint16_t count, const uint8_t* channels);
    virtual void SendLfoReset();
    virtual void SendBlockIpr(uint8_t state) = 0;
    virtual void SetSampleRateSpc(float rate) = 0;
    virtual void SetModeSpc(uint8_t mode) = 0;
    virtual void SetTypeSpc(UP_BASE_EFFECT_TYPE_ID id, const uint16_t* user, const uint16_t* hidden) = 0;
    virtual void ResetTimer() = 0;
    virtual void ResetSpc() = 0;
    virtual void SetCoef(int16_t value, uint16_t reg) = 0;
    virtual void SetAdrs(uint32_t value, uint16_t reg) = 0;
    virtual void WriteRegister(uint16_t kind, uint16_t index, uint16_t value) = 0;

    // Recomputes one working parameter from its pending value without
    // calling the program.
    void SetUprmInternal(uint8_t index);
    void SetHprmInternal(uint8_t index);

    // Applies a pending type, mode or rate change; does nothing otherwise.
    void ResetInternal();

    // Where the block looks up base effect type ids (the program's table
    // unless a caller such as a test supplies another).
    void SetTypeSource(const CSefUpBaseEffTypBase* source) { types_ = source ? source : &s_base; }

    UP_CBlock_s& working() { return working_; }
    const UP_CBlock_s& pending() const { return pending_; }
    bool resetPending() const { return resetPending_; }
    bool typePending() const { return typePending_; }
    bool modePending() const { return modePending_; }
    UP_Timer_s** timerHead() { return &timerHead_; }

protected:
    UP_CBlock_s working_;
    UP_Timer_s* timerHead_ = nullptr;
    UP_Timer_s* timerTail_ = nullptr;
    UP_CBlock_s pending_;
    bool resetPending_ = true;
    bool modePending_ = true;
    bool typePending_ = true;
    int16_t control_[32] = {};

private:
    uint16_t limit(int32_t kind, uint8_t index);
    uint16_t effectiveUser(uint8_t index);
    const CSefUpBaseEffTypBase* types_ = &s_base;
};

} // namespace up
} // namespace dmi
} // namespace keff

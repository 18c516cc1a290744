#pragma once
// The records shared by the effect blocks and the effect-unit programs: the
// block context a program sees, the effect family record, the constant and
// parameter-identifier records.

#include "up_timer.h"

#include <cstdint>

struct UP_CBlock_s;

using UP_BASE_EFFECT_TYPE_ID = uint32_t;

struct UP_ConstCoef_s {
    uint16_t reg;
    int16_t value;
};

struct UP_ConstAdrs_s {
    uint32_t reg;
    uint32_t value;
};

#pragma pack(push, 1)
struct UP_ConstLfo_s {
    uint16_t lfo;
    uint32_t word;
};
#pragma pack(pop)
static_assert(sizeof(UP_ConstLfo_s) == 6, "an LFO constant is 6 bytes");

struct UP_ConstPrm_s {
    uint16_t coefCount = 0;
    const UP_ConstCoef_s* coefs = nullptr;
    uint16_t adrsCount = 0;
    const UP_ConstAdrs_s* adrs = nullptr;
    uint16_t lfoCount = 0;
    const UP_ConstLfo_s* lfos = nullptr;
    uint16_t extraCount = 0;
    const void* extra = nullptr;
};

struct UP_PrmInfo_s {
    uint16_t count = 0;
    const uint16_t* ids = nullptr;
};

struct UP_EffectDataList_s {
    uint64_t typeCount;
    const uint16_t* microcode; // 96 steps of six words
    void (*GetConstPrm)(UP_CBlock_s* ctx, UP_ConstPrm_s* out);
    void (*PrmInfo)(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out);
    uint16_t (*VarPrmInfo)(UP_CBlock_s* ctx, int32_t kind, uint8_t index);
    uint16_t (*TypInfo)(UP_CBlock_s* ctx, int32_t kind);
    void (*entry)(UP_CBlock_s* ctx, uint8_t mode, uint8_t index);
    const uint16_t* inputStep;
    uint64_t inputStepCount;
};

// The holder of the repeating timer: the first word belongs to the programs.
struct UP_RepeatTimerHolder_s {
    uint64_t programWord = 0;
    UP_Timer_s timer;
};

// The context of one effect block as the effect programs see it.
struct UP_CBlock_s {
    uint16_t dspVariant = 0;
    uint8_t blockKind = 0;    // connection: 1 system, 2 insertion
    uint8_t blockVariant = 0; // configuration
    uint16_t blockId = 0;     // 0 reverb, 1 chorus, 2 variation
    uint8_t iprRate = 0;      // run state: last value passed to uS_SendBlockIpr
    uint32_t tableBase = 0;
    UP_Timer_s timers[3];     // timers[1] is the programs' one-shot timer
    UP_BASE_EFFECT_TYPE_ID baseTypeId = 0;
    uint8_t typeIndex = 0;
    uint16_t Uprm[32] = {};
    uint16_t Hprm[32] = {};

    uint32_t (*uS_GetMemSize)(UP_CBlock_s*) = nullptr;
    void (*uS_SendHalt)(UP_CBlock_s*, uint8_t) = nullptr;
    void (*uS_SendMcode16bitData)(UP_CBlock_s*, uint16_t, uint8_t, uint16_t) = nullptr;
    uint16_t (*readMcodeWord)(UP_CBlock_s*, uint16_t, uint8_t, uint8_t) = nullptr;
    void (*uS_SendCoef)(UP_CBlock_s*, uint16_t, const int16_t*, const uint16_t*) = nullptr;
    void (*uS_SendAdrs)(UP_CBlock_s*, uint16_t, const uint32_t*, const uint16_t*) = nullptr;
    void (*uS_SendBlockTbl)(UP_CBlock_s*, uint32_t, uint32_t, const uint16_t*) = nullptr;
    void (*uS_SendLfo)(UP_CBlock_s*, uint8_t, uint16_t, const uint8_t*) = nullptr;
    void (*uS_SendLfoReset)(UP_CBlock_s*) = nullptr;
    void (*uS_SendBlockIpr)(UP_CBlock_s*, uint8_t) = nullptr;
    uint32_t (*readRegister)(UP_CBlock_s*, uint16_t) = nullptr;

    uint16_t coefSlotCount = 0;
    uint16_t lfoSlotCount = 0;
    uint32_t blockTableSize = 0;
    int16_t* coefImage = nullptr;
    uint32_t* adrsImage = nullptr;
    uint32_t* lfoImage = nullptr;
    UP_RepeatTimerHolder_s* repeatTimerHolder = nullptr;
    const UP_EffectDataList_s* familyRecord = nullptr;
    uint32_t sampleRate = 44100;
    uint16_t tempo = 1200;
    uint8_t driveRef = 64;
    uint8_t batchFlag = 0;    // write suppress
    uint8_t sendModeFlag = 0; // the programs' own flag
    void (*postInitHook)(UP_CBlock_s*) = nullptr;
    void (*dataQueryHook)(UP_CBlock_s*, void*) = nullptr;
    void* owner = nullptr;
};

// A chip-information record: its send-table operation receives the fixed
// tables of the common table.
struct UP_CChipInfo_s {
    void* user = nullptr;
    void (*sendTable)(UP_CChipInfo_s*, uint32_t start, uint32_t count, const uint16_t* words) = nullptr;
};

void up_MakeConstPrm(UP_ConstPrm_s* out, uint16_t coefBytes, const UP_ConstCoef_s* coefs, uint16_t adrsBytes,
                     const UP_ConstAdrs_s* adrs, uint16_t lfoBytes, const UP_ConstLfo_s* lfos, uint16_t extraBytes,
                     const void* extra);

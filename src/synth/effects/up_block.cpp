#include "up_block.h"

#include "up_base_type.h"

#include <cmath>
#include <cstring>

void up_MakeConstPrm(UP_ConstPrm_s* out, uint16_t coefBytes, const UP_ConstCoef_s* coefs, uint16_t adrsBytes,
                     const UP_ConstAdrs_s* adrs, uint16_t lfoBytes, const UP_ConstLfo_s* lfos, uint16_t extraBytes,
                     const void* extra)
{
    out->coefCount = static_cast<uint16_t>(coefBytes / 4);
    out->coefs = coefs;
    out->adrsCount = static_cast<uint16_t>(adrsBytes / 8);
    out->adrs = adrs;
    out->lfoCount = static_cast<uint16_t>(lfoBytes / 6);
    out->lfos = lfos;
    out->extraCount = static_cast<uint16_t>(extraBytes / 8);
    out->extra = extra;
}

namespace keff {
namespace dmi {
namespace up {

CSefUpBaseEffTyp::CSefUpBaseEffTyp()
{
    up_BaseEffectType_Initialize();
}

bool CSefUpBaseEffTyp::GetTypeExists(UP_BASE_EFFECT_TYPE_ID id) const
{
    return up_BaseEffectType_GetTypeExists(id) == 1;
}

const UP_EffectDataList_s* CSefUpBaseEffTyp::GetEffectDataList(UP_BASE_EFFECT_TYPE_ID id) const
{
    return up_BaseEffectType_GetEffectDataList(id);
}

uint16_t CSefUpBaseEffTyp::GetLocalEffectTypeID(UP_BASE_EFFECT_TYPE_ID id) const
{
    return up_BaseEffectType_GetLocalEffectTypeID(id);
}

const CSefUpBaseEffTyp s_base;

namespace {

Block* owner(UP_CBlock_s* ctx)
{
    return static_cast<Block*>(ctx->owner);
}

uint32_t uS_GetMemSize(UP_CBlock_s* ctx)
{
    return owner(ctx)->GetMemSize();
}

void uS_SendHalt(UP_CBlock_s* ctx, uint8_t state)
{
    owner(ctx)->SendHalt(state);
}

void uS_SendMcode16bitData(UP_CBlock_s* ctx, uint16_t step, uint8_t word, uint16_t data)
{
    owner(ctx)->SendMcode16bitData(step, word, data);
}

void uS_SendCoef(UP_CBlock_s* ctx, uint16_t n, const int16_t* values, const uint16_t* registers)
{
    owner(ctx)->SendCoef(n, values, registers);
}

void uS_SendAdrs(UP_CBlock_s* ctx, uint16_t n, const uint32_t* values, const uint16_t* registers)
{
    owner(ctx)->SendAdrs(n, values, registers);
}

void uS_SendBlockTbl(UP_CBlock_s* ctx, uint32_t start, uint32_t count, const uint16_t* words)
{
    owner(ctx)->SendBlockTbl(start, count, words);
}

void uS_SendLfo(UP_CBlock_s* ctx, uint8_t flags, uint16_t n, const uint8_t* channels)
{
    owner(ctx)->SendLfo(flags, n, channels);
}

void uS_SendLfoReset(UP_CBlock_s* ctx)
{
    owner(ctx)->SendLfoReset();
}

void uS_SendBlockIpr(UP_CBlock_s* ctx, uint8_t state)
{
    ctx->iprRate = state;
    owner(ctx)->SendBlockIpr(state);
}

uint16_t clampUnsigned(uint16_t v, uint16_t lo, uint16_t hi)
{
    uint16_t r = v < hi ? v : hi;
    return r > lo ? r : lo;
}

} // namespace

Block::Block(uint8_t mode, uint8_t configuration, uint16_t blockIndex)
{
    working_.blockKind = mode;
    working_.blockVariant = configuration;
    working_.blockId = blockIndex;
    working_.uS_GetMemSize = uS_GetMemSize;
    working_.uS_SendHalt = uS_SendHalt;
    working_.uS_SendMcode16bitData = uS_SendMcode16bitData;
    working_.uS_SendCoef = uS_SendCoef;
    working_.uS_SendAdrs = uS_SendAdrs;
    working_.uS_SendBlockTbl = uS_SendBlockTbl;
    working_.uS_SendLfo = uS_SendLfo;
    working_.uS_SendLfoReset = uS_SendLfoReset;
    working_.uS_SendBlockIpr = uS_SendBlockIpr;
    working_.sampleRate = 44100;
    working_.tempo = 1200;
    working_.driveRef = 64;
    working_.batchFlag = 0;
    working_.owner = this;
    up_Timer_List_Initialize(&timerHead_, &timerTail_);
    for (UP_Timer_s& t : working_.timers)
        up_Timer_List_Construct(&t, &timerHead_, &timerTail_);
}

Block::~Block() = default;

bool Block::Initialize()
{
    pending_ = working_;
    return true;
}

uint16_t Block::limit(int32_t kind, uint8_t index)
{
    const UP_EffectDataList_s* family = pending_.familyRecord;
    if (!family || !family->VarPrmInfo)
        return 0;
    return family->VarPrmInfo(&pending_, kind, index);
}

uint16_t Block::effectiveUser(uint8_t index)
{
    const uint16_t p = pending_.Uprm[index];
    const int32_t c = control_[index];
    if (c == 0)
        return p;
    const int64_t max = GetUmax(index), min = GetUmin(index);
    int64_t v = int64_t(p) + ((max - min + 1) * c) / 128;
    v = v < max ? v : max;
    v = v > min ? v : min;
    return static_cast<uint16_t>(v);
}

void Block::SetSampleRate(float rate)
{
    if (!(rate > 0.0f) || std::isinf(rate))
        return;
    resetPending_ = true;
    working_.sampleRate = rate >= 4294967040.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(rate);
    SetSampleRateSpc(rate);
    ResetInternal();
}

void Block::SetMode(uint8_t mode)
{
    resetPending_ = true;
    modePending_ = true;
    pending_.blockKind = mode;
    SetModeSpc(mode);
}

void Block::SetType(UP_BASE_EFFECT_TYPE_ID id, const uint16_t* user, const uint16_t* hidden)
{
    if (!user || !hidden || !types_->GetTypeExists(id))
        return;
    resetPending_ = true;
    typePending_ = true;
    pending_.baseTypeId = id;
    pending_.familyRecord = types_->GetEffectDataList(id);
    pending_.typeIndex = static_cast<uint8_t>(types_->GetLocalEffectTypeID(id));
    for (uint8_t i = 0; i < 32; ++i)
        SetUprm(i, user[i]);
    for (uint8_t i = 0; i < 32; ++i)
        SetHprm(i, hidden[i]);
    std::memset(control_, 0, sizeof control_);
    SetTypeSpc(id, user, hidden);
}

void Block::SetUprm(uint8_t index, uint16_t value)
{
    index &= 31;
    pending_.Uprm[index] = clampUnsigned(value, GetUmin(index), GetUmax(index));
    if (typePending_)
        return;
    working_.Uprm[index] = effectiveUser(index);
    if (working_.familyRecord && working_.familyRecord->entry)
        working_.familyRecord->entry(&working_, 1, index);
}

void Block::SetHprm(uint8_t index, uint16_t value)
{
    index &= 31;
    pending_.Hprm[index] = clampUnsigned(value, GetHmin(index), GetHmax(index));
    if (typePending_)
        return;
    working_.Hprm[index] = pending_.Hprm[index];
    if (working_.familyRecord && working_.familyRecord->entry)
        working_.familyRecord->entry(&working_, 2, index);
}

void Block::SetCprm(uint8_t index, int16_t offset)
{
    index &= 31;
    control_[index] = offset;
    if (typePending_)
        return;
    working_.Uprm[index] = effectiveUser(index);
    if (working_.familyRecord && working_.familyRecord->entry)
        working_.familyRecord->entry(&working_, 1, index);
}

void Block::SetUprmInternal(uint8_t index)
{
    index &= 31;
    working_.Uprm[index] = effectiveUser(index);
}

void Block::SetHprmInternal(uint8_t index)
{
    index &= 31;
    working_.Hprm[index] = pending_.Hprm[index];
}

void Block::SendCoef(uint16_t count, const int16_t* values, const uint16_t* registers)
{
    for (uint16_t k = 0; k < count; ++k)
        if (registers[k] < working_.coefSlotCount)
            working_.coefImage[registers[k]] = values[k];
    if (working_.batchFlag == 1)
        return;
    for (uint16_t k = 0; k < count; ++k)
        SetCoef(values[k], registers[k]);
}

void Block::SendAdrs(uint16_t count, const uint32_t* values, const uint16_t* registers)
{
    for (uint16_t k = 0; k < count; ++k)
        if (registers[k] / 3 < working_.coefSlotCount / 3)
            working_.adrsImage[registers[k] / 3] = values[k];
    if (working_.batchFlag == 1)
        return;
    for (uint16_t k = 0; k < count; ++k)
        SetAdrs(values[k], registers[k]);
}

void Block::SendLfo(uint8_t flags, uint16_t count, const uint8_t* channels)
{
    if (working_.batchFlag == 1)
        return;
    const uint16_t n = count < 8 ? count : 8;
    if (flags & 1u)
        for (uint16_t k = 0; k < n; ++k)
            if (channels[k] < working_.lfoSlotCount)
                WriteRegister(5, channels[k], static_cast<uint16_t>(working_.lfoImage[channels[k]] & 0xFFFFu));
    if (flags & 2u)
        for (uint16_t k = 0; k < n; ++k)
            if (channels[k] < working_.lfoSlotCount)
                WriteRegister(6, channels[k], static_cast<uint16_t>(working_.lfoImage[channels[k]] >> 16));
}

void Block::SendLfoReset()
{
    uint16_t w[4] = {0, 0, 0, 0};
    for (uint32_t c = 0; c < working_.lfoSlotCount && c < 64; ++c)
        w[c / 16] = static_cast<uint16_t>(w[c / 16] | (1u << (c % 16)));
    WriteRegister(0, 0, w[3]);
    WriteRegister(1, 0, w[2]);
    WriteRegister(2, 0, w[1]);
    WriteRegister(3, 0, w[0]);
    WriteRegister(4, 0, 2);
}

void Block::ResetInternal()
{
    if (!resetPending_)
        return;
    bool applyType = typePending_;
    if (modePending_) {
        working_.blockKind = pending_.blockKind;
        modePending_ = false;
        typePending_ = true;
        applyType = true;
    }
    if (applyType) {
        working_.baseTypeId = pending_.baseTypeId;
        working_.familyRecord = pending_.familyRecord;
        working_.typeIndex = pending_.typeIndex;
        for (uint8_t i = 0; i < 32; ++i)
            working_.Uprm[i] = effectiveUser(i);
        std::memcpy(working_.Hprm, pending_.Hprm, sizeof working_.Hprm);
        typePending_ = false;
    }
    ResetTimer();
    ResetSpc();

    const uint16_t n = working_.coefSlotCount, m = working_.lfoSlotCount;
    if (working_.coefImage)
        std::memset(working_.coefImage, 0, sizeof(int16_t) * n);
    if (n >= 3 && working_.adrsImage)
        std::memset(working_.adrsImage, 0, sizeof(uint32_t) * (n / 3));
    if (working_.lfoImage)
        std::memset(working_.lfoImage, 0, sizeof(uint32_t) * m);

    const UP_EffectDataList_s* family = working_.familyRecord;
    if (family && family->GetConstPrm) {
        UP_ConstPrm_s constants;
        family->GetConstPrm(&working_, &constants);
        for (uint16_t k = 0; k < constants.coefCount; ++k)
            if (constants.coefs[k].reg < n)
                working_.coefImage[constants.coefs[k].reg] = constants.coefs[k].value;
        for (uint16_t k = 0; k < constants.adrsCount; ++k)
            if (constants.adrs[k].reg / 3 < uint32_t(n / 3))
                working_.adrsImage[constants.adrs[k].reg / 3] = constants.adrs[k].value;
        for (uint16_t k = 0; k < constants.lfoCount; ++k) {
            const UP_ConstLfo_s entry = constants.lfos[k];
            if (entry.lfo < m)
                working_.lfoImage[entry.lfo] = entry.word;
        }
    }
    working_.postInitHook = nullptr;
    if (family && family->entry)
        family->entry(&working_, 0, 0);
    if (working_.postInitHook)
        working_.postInitHook(&working_);

    const uint8_t runState = working_.iprRate;
    working_.uS_SendBlockIpr(&working_, 0);
    for (uint16_t j = 0; j < n; ++j)
        SetCoef(working_.coefImage[j], j);
    if (n >= 3)
        for (uint16_t j = 0; j < n / 3; ++j)
            SetAdrs(working_.adrsImage[j], static_cast<uint16_t>(3 * j));
    for (uint16_t j = 0; j < m; ++j) {
        WriteRegister(5, j, static_cast<uint16_t>(working_.lfoImage[j] & 0xFFFFu));
        WriteRegister(6, j, static_cast<uint16_t>(working_.lfoImage[j] >> 16));
    }
    SendLfoReset();
    working_.uS_SendBlockIpr(&working_, runState);
    resetPending_ = false;
}

} // namespace up
} // namespace dmi
} // namespace keff

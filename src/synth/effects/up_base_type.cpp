#include "up_base_type.h"

namespace up {

namespace {

constexpr uint32_t kIdCount = 350;

struct Index {
    uint16_t typeMap[kIdCount];
    uint16_t defaultParameterMap[kIdCount];
    Index()
    {
        for (uint32_t i = 0; i < kIdCount; ++i)
            typeMap[i] = defaultParameterMap[i] = 0xFFFF;
        for (uint32_t r = 0; r < BaseEffectTypeManager::TYPE::TABLE_SIZE; ++r) {
            const UP_BASE_EFFECT_TYPE_ID id = BaseEffectTypeManager::TYPE::TABLE[r].id;
            if (id < kIdCount)
                typeMap[id] = static_cast<uint16_t>(r);
        }
    }
};

const Index& index()
{
    static const Index built;
    return built;
}

} // namespace

void BaseEffectTypeManager::Initialize()
{
    index();
}

const BaseEffectTypeManager::TYPE* BaseEffectTypeManager::GetType(UP_BASE_EFFECT_TYPE_ID id)
{
    if (id >= kIdCount)
        id = 0;
    const uint16_t row = index().typeMap[id];
    return row == 0xFFFF ? nullptr : &TYPE::TABLE[row];
}

bool BaseEffectTypeManager::GetTypeExists(UP_BASE_EFFECT_TYPE_ID id)
{
    return GetType(id) != nullptr;
}

const UP_EffectDataList_s* BaseEffectTypeManager::GetEffectDataList(UP_BASE_EFFECT_TYPE_ID id)
{
    const TYPE* t = GetType(id);
    return t ? t->family : nullptr;
}

uint16_t BaseEffectTypeManager::GetLocalEffectTypeID(UP_BASE_EFFECT_TYPE_ID id)
{
    const TYPE* t = GetType(id);
    return t ? t->localType : 0xFFFF;
}

uint16_t BaseEffectTypeManager::GetRequiredStepSize(UP_BASE_EFFECT_TYPE_ID id)
{
    const TYPE* t = GetType(id);
    return t ? t->requiredStepSize : 0xFFFF;
}

uint16_t BaseEffectTypeManager::GetDefaultUserParameter(UP_BASE_EFFECT_TYPE_ID, uint32_t)
{
    return 0;
}

uint16_t BaseEffectTypeManager::GetDefaultHiddenParameter(UP_BASE_EFFECT_TYPE_ID, uint32_t)
{
    return 0;
}

} // namespace up

void up_BaseEffectType_Initialize()
{
    up::BaseEffectTypeManager::Initialize();
}

int up_BaseEffectType_GetTypeExists(UP_BASE_EFFECT_TYPE_ID id)
{
    return up::BaseEffectTypeManager::GetTypeExists(id) ? 1 : 0;
}

const UP_EffectDataList_s* up_BaseEffectType_GetEffectDataList(UP_BASE_EFFECT_TYPE_ID id)
{
    return up::BaseEffectTypeManager::GetEffectDataList(id);
}

uint16_t up_BaseEffectType_GetLocalEffectTypeID(UP_BASE_EFFECT_TYPE_ID id)
{
    return up::BaseEffectTypeManager::GetLocalEffectTypeID(id);
}

uint16_t up_BaseEffectType_GetRequiredStepSize(UP_BASE_EFFECT_TYPE_ID id)
{
    return up::BaseEffectTypeManager::GetRequiredStepSize(id);
}

uint16_t up_BaseEffectType_GetDefaultUserParameter(UP_BASE_EFFECT_TYPE_ID id, uint32_t index)
{
    return up::BaseEffectTypeManager::GetDefaultUserParameter(id, index);
}

uint16_t up_BaseEffectType_GetDefaultHiddenParameter(UP_BASE_EFFECT_TYPE_ID id, uint32_t index)
{
    return up::BaseEffectTypeManager::GetDefaultHiddenParameter(id, index);
}

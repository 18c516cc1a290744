#pragma once
// The base effect-type table: which family record and local type implement
// each base effect type id (ids below 350).

#include "up_types.h"

#include <cstdint>

namespace up {

class BaseEffectTypeManager {
public:
    struct TYPE {
        UP_BASE_EFFECT_TYPE_ID id;
        uint32_t reserved0;
        const UP_EffectDataList_s* family;
        uint16_t localType;
        uint16_t requiredStepSize;
        uint32_t reserved1;
        static const TYPE TABLE[];
        static const uint32_t TABLE_SIZE;
    };

    static void Initialize();
    static bool GetTypeExists(UP_BASE_EFFECT_TYPE_ID id);
    static const TYPE* GetType(UP_BASE_EFFECT_TYPE_ID id);
    static const UP_EffectDataList_s* GetEffectDataList(UP_BASE_EFFECT_TYPE_ID id);
    static uint16_t GetLocalEffectTypeID(UP_BASE_EFFECT_TYPE_ID id);
    static uint16_t GetRequiredStepSize(UP_BASE_EFFECT_TYPE_ID id);
    static uint16_t GetDefaultUserParameter(UP_BASE_EFFECT_TYPE_ID id, uint32_t index);
    static uint16_t GetDefaultHiddenParameter(UP_BASE_EFFECT_TYPE_ID id, uint32_t index);
};

} // namespace up

void up_BaseEffectType_Initialize();
int up_BaseEffectType_GetTypeExists(UP_BASE_EFFECT_TYPE_ID id);
const UP_EffectDataList_s* up_BaseEffectType_GetEffectDataList(UP_BASE_EFFECT_TYPE_ID id);
uint16_t up_BaseEffectType_GetLocalEffectTypeID(UP_BASE_EFFECT_TYPE_ID id);
uint16_t up_BaseEffectType_GetRequiredStepSize(UP_BASE_EFFECT_TYPE_ID id);
uint16_t up_BaseEffectType_GetDefaultUserParameter(UP_BASE_EFFECT_TYPE_ID id, uint32_t index);
uint16_t up_BaseEffectType_GetDefaultHiddenParameter(UP_BASE_EFFECT_TYPE_ID id, uint32_t index);

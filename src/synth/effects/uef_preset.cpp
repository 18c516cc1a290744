#include "uef_preset.h"

#include <cstring>

namespace uef {

namespace {

const PresetEffectTypeManager::BLOCK* blockOf(UEF_EFF_BLK_TYP block)
{
    if (block == 1 || block > 5)
        return nullptr;
    for (uint32_t i = 0; i < PresetEffectTypeManager::BLOCK::TABLE_SIZE; ++i)
        if (PresetEffectTypeManager::BLOCK::TABLE[i].blockType == block)
            return &PresetEffectTypeManager::BLOCK::TABLE[i];
    return nullptr;
}

template <typename Row>
const Row* search(const Row* rows, uint32_t count, uint32_t key)
{
    if (!rows || count == 0)
        return nullptr;
    int64_t lo = 0, hi = int64_t(count) - 1;
    while (lo <= hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (rows[mid].key == key)
            return &rows[mid];
        if (key > rows[mid].key)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

uint32_t keyOf(uint16_t msb, uint16_t lsb)
{
    return (uint32_t(msb) << 8) | lsb;
}

} // namespace

const PresetEffectTypeManager::PRESET* PresetEffectTypeManager::GetPresetEffectType(UEF_EFF_BLK_TYP block,
                                                                                    uint16_t msb, uint16_t lsb)
{
    const BLOCK* b = blockOf(block);
    return b ? search(b->presets, b->presetCount, keyOf(msb, lsb)) : nullptr;
}

const PresetEffectTypeManager::CONTROL* PresetEffectTypeManager::GetControlParameter(UEF_EFF_BLK_TYP block,
                                                                                     uint16_t msb, uint16_t lsb)
{
    if (block != 4)
        return nullptr;
    const BLOCK* b = blockOf(block);
    return b ? search(b->controls, b->controlCount, keyOf(msb, lsb)) : nullptr;
}

uint32_t PresetEffectTypeManager::GetBaseEffectTypeID(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb)
{
    const PRESET* p = GetPresetEffectType(block, msb, lsb);
    return p ? p->baseTypeId : 0;
}

void PresetEffectTypeManager::GetDefaultUserParameterList(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb,
                                                          uint16_t* out)
{
    const PRESET* p = GetPresetEffectType(block, msb, lsb);
    if (p)
        std::memcpy(out, p->user, sizeof p->user);
    else
        std::memset(out, 0, sizeof(uint16_t) * 32);
}

void PresetEffectTypeManager::GetDefaultHiddenParameterList(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb,
                                                            uint16_t* out)
{
    const PRESET* p = GetPresetEffectType(block, msb, lsb);
    if (p)
        std::memcpy(out, p->hidden, sizeof p->hidden);
    else
        std::memset(out, 0, sizeof(uint16_t) * 32);
}

uint16_t PresetEffectTypeManager::GetDefaultUserParameter(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb,
                                                          uint32_t index)
{
    const PRESET* p = GetPresetEffectType(block, msb, lsb);
    return (p && index < 32) ? p->user[index] : 0xFFFF;
}

void PresetEffectTypeManager::GetControlParameterList(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb,
                                                      uint8_t* out)
{
    const CONTROL* c = GetControlParameter(block, msb, lsb);
    if (c)
        std::memcpy(out, c->flags, sizeof c->flags);
    else
        std::memset(out, 0, 32);
}

uint8_t PresetEffectTypeManager::GetControlParameterListExists(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb)
{
    return GetControlParameter(block, msb, lsb) ? 127 : 0;
}

} // namespace uef

uint32_t uef_GetBaseEffectTypeID(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb)
{
    return uef::PresetEffectTypeManager::GetBaseEffectTypeID(block, msb, lsb);
}

void uef_GetDefaultUserParameterList(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb, uint16_t* out)
{
    uef::PresetEffectTypeManager::GetDefaultUserParameterList(block, msb, lsb, out);
}

void uef_GetDefaultHiddenParameterList(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb, uint16_t* out)
{
    uef::PresetEffectTypeManager::GetDefaultHiddenParameterList(block, msb, lsb, out);
}

uint16_t uef_GetDefaultUserParameter(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb, uint32_t index)
{
    return uef::PresetEffectTypeManager::GetDefaultUserParameter(block, msb, lsb, index);
}

void uef_GetControlParameterList(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb, uint8_t* out)
{
    uef::PresetEffectTypeManager::GetControlParameterList(block, msb, lsb, out);
}

uint8_t uef_GetControlParameterListExists(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb)
{
    return uef::PresetEffectTypeManager::GetControlParameterListExists(block, msb, lsb);
}

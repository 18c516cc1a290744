#pragma once
// The preset effect-type tables: for each effect block type, QX effect type
// numbers (MSB, LSB) -> base effect type id and default parameters, and the
// variation block's controllable parameters.

#include <cstdint>

// Effect block types: 0 master effect, 2 reverb, 3 chorus, 4 variation,
// 5 insertion (1 has no table).
using UEF_EFF_BLK_TYP = uint32_t;

namespace uef {

class PresetEffectTypeManager {
public:
    // Where a row's values come from: the instrument's own row, or a
    // stand-in (the given row of another type of the same base type, or
    // values placed in the middle of each parameter's range).
    enum Origin : uint8_t { kGiven = 0, kStandInSameBase = 1, kStandInMidRange = 2 };
    struct PRESET {
        uint32_t key; // MSB * 256 + LSB
        uint32_t baseTypeId;
        uint16_t user[32];
        uint16_t hidden[32];
        Origin origin = kGiven;
    };
    struct CONTROL {
        uint32_t key;
        uint8_t flags[32];
    };
    struct BLOCK {
        uint32_t blockType;
        const PRESET* presets;
        uint32_t presetCount;
        const CONTROL* controls;
        uint32_t controlCount;
        static const BLOCK TABLE[];
        static const uint32_t TABLE_SIZE;
    };

    static const PRESET* GetPresetEffectType(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb);
    static const CONTROL* GetControlParameter(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb);
    static uint32_t GetBaseEffectTypeID(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb);
    static void GetDefaultUserParameterList(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb, uint16_t* out);
    static void GetDefaultHiddenParameterList(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb, uint16_t* out);
    static uint16_t GetDefaultUserParameter(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb, uint32_t index);
    static void GetControlParameterList(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb, uint8_t* out);
    static uint8_t GetControlParameterListExists(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb);
};

} // namespace uef

uint32_t uef_GetBaseEffectTypeID(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb);
void uef_GetDefaultUserParameterList(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb, uint16_t* out);
void uef_GetDefaultHiddenParameterList(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb, uint16_t* out);
uint16_t uef_GetDefaultUserParameter(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb, uint32_t index);
void uef_GetControlParameterList(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb, uint8_t* out);
uint8_t uef_GetControlParameterListExists(UEF_EFF_BLK_TYP block, uint16_t msb, uint16_t lsb);

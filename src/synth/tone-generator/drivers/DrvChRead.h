#pragma once
// What the element drivers read from their channel driver, with the values
// a driver takes without a channel (or when the channel lacks the block).

#include "DrvChBase.h"

#include <cstdint>

namespace UTG {

// Zeros standing in for a parameter block the channel lacks; as long as the
// longest block the drivers read.
inline constexpr uint8_t kChZeroBlock[80] = {};

using CH_BLOCK_GETTER = const uint8_t* (DRV_CH_BASE_C::*)() const;

// The channel's block `get` returns, or zeros.
inline const uint8_t* ChBlock(const DRV_CH_BASE_C* ch, CH_BLOCK_GETTER get)
{
    const uint8_t* p = ch ? (ch->*get)() : nullptr;
    return p ? p : kChZeroBlock;
}

// The part value `index`, or `none` without a channel.
inline uint8_t ChPart(const DRV_CH_BASE_C* ch, int index, uint8_t none)
{
    return ch ? ch->GetPartValue(index) : none;
}

// Voice table `table` at `index` (limited to 127); 0 for no table (0xFFFF)
// or without a channel.
inline int8_t ChTable(const DRV_CH_BASE_C* ch, uint16_t table, unsigned index)
{
    if (table == 0xFFFF || !ch)
        return 0;
    return ch->GetTableDataDrv(index > 127 ? 127 : index, table);
}

// The velocity as a table index: velocity 1 reads row 0 (velocity 1
// without a channel).
inline unsigned ChVelocityIndex(const DRV_CH_BASE_C* ch)
{
    const uint8_t v = ch ? ch->GetLogVelocity() : 1;
    return v == 0 ? 0u : v - 1u;
}

} // namespace UTG

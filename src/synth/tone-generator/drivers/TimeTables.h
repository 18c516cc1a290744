#pragma once
// Time tables shared by the envelope and portamento drivers
// (TimeTables.cpp): the hold count of a hold time, and a time in ticks as a
// table index. The kept rows are data; the rows between them are filled by
// the rule named with each table.

#include <cstdint>

namespace UTG {

struct TIME_TABLE_ANCHOR {
    uint16_t index;
    uint16_t value;
};

// Hold time 0-127 to a hold count. Kept: 0 -> 0, 1-9 -> 2, 10-16 -> 3,
// 32 -> 8, 48 -> 19, 60 -> 35, 64 -> 43, 80 -> 99, 96 -> 227, 112-127 as
// listed; the rows between are filled geometrically between their
// neighbouring kept rows.
extern const TIME_TABLE_ANCHOR kEgHoldCntAnchors[];
extern const int kEgHoldCntAnchorCount;
const uint16_t* tEG_HOLD_CNT_TBL();

// A time in ticks (0-1999) to a table index 0-127: every index's first
// time is kept, so each row is the index whose first time it has reached.
extern const TIME_TABLE_ANCHOR kTimeToTableIndexAnchors[];
extern const int kTimeToTableIndexAnchorCount;
const uint8_t* tCnvTimeToTableIndex();
// Times beyond the table read its last row.
inline uint8_t CnvTimeToTableIndex(uint32_t ticks)
{
    return tCnvTimeToTableIndex()[ticks > 1999 ? 1999 : ticks];
}

} // namespace UTG

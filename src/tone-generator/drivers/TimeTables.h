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

// Hold time 0-127 to a hold count. Kept: 0 -> 0, 1-9 -> 2, 10 -> 3,
// 60 -> 35, 127 -> 1145; rows 11-59 and 61-126 are filled geometrically
// between their neighbouring kept rows.
extern const TIME_TABLE_ANCHOR kEgHoldCntAnchors[];
extern const int kEgHoldCntAnchorCount;
const uint16_t* tEG_HOLD_CNT_TBL();

// A time in ticks (0-1999) to a table index 0-127. Kept: 0 -> 0,
// 100 -> 33, 500 -> 76, 1000 -> 100, 1999 -> 127; the rows between are
// filled on the straight line between their neighbouring kept rows.
extern const TIME_TABLE_ANCHOR kTimeToTableIndexAnchors[];
extern const int kTimeToTableIndexAnchorCount;
const uint8_t* tCnvTimeToTableIndex();
// Times beyond the table read its last row.
inline uint8_t CnvTimeToTableIndex(uint32_t ticks)
{
    return tCnvTimeToTableIndex()[ticks > 1999 ? 1999 : ticks];
}

} // namespace UTG

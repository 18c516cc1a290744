#pragma once
// The constant tables behind the unit conversions (vsf_convert.h). Every
// column is non-decreasing in its index.

#include <cstddef>
#include <cstdint>

namespace VSF {
namespace UNIT_TABLES {

constexpr std::size_t EG_TIME_ROWS = 1001;  // row i: normalised time i / 1000
constexpr std::size_t RATE_ROWS = 1001;     // entry i: normalised rate i / 1000
constexpr std::size_t LFO_REGISTERS = 94;

struct EG_TIME_ROW {
    double time;
    std::uint8_t normalCode;  // an envelope time other than an amplitude attack or a hold time
    std::uint8_t attackCode;  // an amplitude attack time
    std::uint8_t holdCode;    // a hold time
    double normalTime13;      // the normal column on the scale of voice files 1.3
    double attackTime13;
    double holdTime13;
    // True when a value of the row lies on a straight line between the
    // telling rows: a stand-in for tuning data that is not known. The
    // telling rows and the rows given by a rule are not marked.
    bool interpolated;
};

extern const EG_TIME_ROW EG_TIME_TABLE[EG_TIME_ROWS];
extern const std::uint8_t tableOfRateCentDBToNormalRate[RATE_ROWS];  // 0..128
extern const std::uint8_t tableOfRateCentDBToAttackRate[RATE_ROWS];  // 0..127
extern const std::uint16_t tableOfQXRegTO10mHz[LFO_REGISTERS];       // 10 mHz units

}  // namespace UNIT_TABLES
}  // namespace VSF

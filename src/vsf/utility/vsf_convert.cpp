#include "vsf/utility/vsf_convert.h"

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_unit_tables.h"

#include <algorithm>
#include <cmath>

namespace VSF {

using namespace UNIT_TABLES;

namespace {

constexpr double BASE_HZ = 0.1071;
constexpr double LN2 = 0.6931471805599453;

// rint(x * 1000) held to 0..1000; NaN and infinities land on an end.
std::size_t Row(double x)
{
    const std::int64_t row = LIB::rint(x * 1000.0);
    if (x > 0.0 && row == std::numeric_limits<std::int64_t>::min())
        return 1000;  // +infinity or beyond the 64-bit range
    return static_cast<std::size_t>(std::clamp<std::int64_t>(row, 0, 1000));
}

std::uint8_t ConvertNormalRate(double rate)
{
    return tableOfRateCentDBToNormalRate[Row(rate)];
}

std::uint8_t ConvertAttackRate(double rate)
{
    return tableOfRateCentDBToAttackRate[Row(rate)];
}

}  // namespace

std::uint8_t CONVERT_TO_BIN::ConvertNormalTime(UVF_EGTIME time) { return EG_TIME_TABLE[Row(time)].normalCode; }
std::uint8_t CONVERT_TO_BIN::ConvertAttackTime(UVF_EGTIME time) { return EG_TIME_TABLE[Row(time)].attackCode; }
std::uint8_t CONVERT_TO_BIN::ConvertHoldTime(UVF_EGTIME time) { return EG_TIME_TABLE[Row(time)].holdCode; }

UVF_EGTIME CONVERT_TO_UVF_VERSION1_3::ConvertNormalTime(UVF_EGTIME time) { return EG_TIME_TABLE[Row(time)].normalTime13; }
UVF_EGTIME CONVERT_TO_UVF_VERSION1_3::ConvertAttackTime(UVF_EGTIME time) { return EG_TIME_TABLE[Row(time)].attackTime13; }
UVF_EGTIME CONVERT_TO_UVF_VERSION1_3::ConvertHoldTime(UVF_EGTIME time) { return EG_TIME_TABLE[Row(time)].holdTime13; }

std::uint8_t CONVERT_UVF_TO_TGM2::ConvertNormalRate(UVF_RATE_CENT rate) { return VSF::ConvertNormalRate(rate); }
std::uint8_t CONVERT_UVF_TO_TGM2::ConvertNormalRate(UVF_RATE_DB rate) { return VSF::ConvertNormalRate(rate); }
std::uint8_t CONVERT_UVF_TO_TGM2::ConvertAttackRate(UVF_RATE_CENT rate) { return VSF::ConvertAttackRate(rate); }
std::uint8_t CONVERT_UVF_TO_TGM2::ConvertAttackRate(UVF_RATE_DB rate) { return VSF::ConvertAttackRate(rate); }

std::uint16_t CONVERT_UVF_TO_TGM2::ConvertVoiceLfoHz(UVF_HZ hz, bool registerMode)
{
    double f = hz;
    if (!(f > 0.0))
        f = 0.0;
    if (registerMode) {
        const double a = f * 100.0;
        for (std::size_t k = 0; k + 1 < LFO_REGISTERS; ++k) {
            const double lo = tableOfQXRegTO10mHz[k];
            const double hi = tableOfQXRegTO10mHz[k + 1];
            if (lo <= a && a <= hi)
                return static_cast<std::uint16_t>(a - lo < hi - a ? k : k + 1);
        }
        return static_cast<std::uint16_t>(LFO_REGISTERS - 1);
    }
    if (f < BASE_HZ)
        return 0;
    const double cents = GetCent(std::min(f, 2000.0));
    const std::int64_t code = LIB::rint(cents * 16.0 / 75.0);
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(code, 0, 0xFFFF));
}

UVF_CENT CONVERT_UVF_TO_TGM2::GetCent(UVF_HZ hz)
{
    return std::log(hz / BASE_HZ) * 1200.0 / LN2;
}

UVF_HZ CONVERT_UVF_TO_TGM2::GetTGMHz(UVF_CENT cent)
{
    return BASE_HZ * std::pow(2.0, cent / 1200.0);
}

}  // namespace VSF

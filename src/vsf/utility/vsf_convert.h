#pragma once
// Conversions from the voice file's units to the codes of the tone-generator
// chips: envelope times and rates (normalised 0..1), LFO speeds (Hz) and
// frequencies in cents; and the rescaling of envelope times to the scale of
// voice files 1.3 that the version updater uses.
//
// Time and rate lookups: row = rint(x * 1000) held to 0..1000 (NaN reads row
// 0, 7 reads row 1000). Nothing here reports or throws; every function may be
// called from any thread.

#include "vsf/utility/vsf_types.h"

#include <cstdint>

namespace VSF {

class CONVERT_TO_BIN {
public:
    static std::uint8_t ConvertNormalTime(UVF_EGTIME time);  // 0..119
    static std::uint8_t ConvertAttackTime(UVF_EGTIME time);  // 0..127
    static std::uint8_t ConvertHoldTime(UVF_EGTIME time);    // 0..127
};

class CONVERT_TO_UVF_VERSION1_3 {
public:
    static UVF_EGTIME ConvertNormalTime(UVF_EGTIME time);
    static UVF_EGTIME ConvertAttackTime(UVF_EGTIME time);
    static UVF_EGTIME ConvertHoldTime(UVF_EGTIME time);
};

class CONVERT_UVF_TO_TGM2 {
public:
    static std::uint8_t ConvertNormalTime(UVF_EGTIME time) { return CONVERT_TO_BIN::ConvertNormalTime(time); }
    static std::uint8_t ConvertAttackTime(UVF_EGTIME time) { return CONVERT_TO_BIN::ConvertAttackTime(time); }
    static std::uint8_t ConvertHoldTime(UVF_EGTIME time) { return CONVERT_TO_BIN::ConvertHoldTime(time); }

    // 0..128 (only a rate of exactly 1.0 gives 128).
    static std::uint8_t ConvertNormalRate(UVF_RATE_CENT rate);
    static std::uint8_t ConvertNormalRate(UVF_RATE_DB rate);
    // 0..127.
    static std::uint8_t ConvertAttackRate(UVF_RATE_CENT rate);
    static std::uint8_t ConvertAttackRate(UVF_RATE_DB rate);

    // Register mode (what every record writer uses): the register value
    // 0..93 whose LFO speed is nearest to `hz` (the higher one on a tie; 93
    // above 10.16 Hz). Cent mode: 0 below 0.1071 Hz, else
    // rint(GetCent(min(hz, 2000)) * 16 / 75) (at most 3632). Negative and
    // NaN frequencies count as 0.
    static std::uint16_t ConvertVoiceLfoHz(UVF_HZ hz, bool registerMode);

    // 1200 * log2(hz / 0.1071), unrounded (0 Hz gives minus infinity).
    static UVF_CENT GetCent(UVF_HZ hz);
    // 0.1071 * 2^(cent / 1200).
    static UVF_HZ GetTGMHz(UVF_CENT cent);
};

}  // namespace VSF

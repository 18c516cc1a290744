// The tables of the voice common's two-band EQ: the stored byte of each
// gain step, the gain step each stored byte reads as (toward 0 dB), and the
// texts of the frequency steps. Data only.

#include "ValueTables.h"

namespace Application {
namespace VsfParameterTraits {
namespace Tables {

// Gain -12..+12 dB at index gain + 12.
const unsigned char swm_btCnvEqGain24To127[25] = {
    0, 5, 10, 16, 21, 26, 32, 37, 42, 48, 53, 58, 64,
    70, 75, 80, 86, 91, 96, 102, 107, 112, 118, 123, 127,
};

// Stored byte 0..127 to gain: the gain of largest magnitude whose own byte
// lies between 64 and the stored byte.
const signed char rsm_ve_sbtCnvEqGain127To24[128] = {
    -12, -11, -11, -11, -11, -11, -10, -10, -10, -10, -10, -9, -9, -9, -9, -9,
    -9, -8, -8, -8, -8, -8, -7, -7, -7, -7, -7, -6, -6, -6, -6, -6,
    -6, -5, -5, -5, -5, -5, -4, -4, -4, -4, -4, -3, -3, -3, -3, -3,
    -3, -2, -2, -2, -2, -2, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2,
    3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5,
    6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8,
    9, 9, 9, 9, 9, 9, 10, 10, 10, 10, 10, 11, 11, 11, 11, 12,
};

// In Hz without the unit; a trailing k means kHz.
const char *const EqFrequencyTexts[61] = {
    "THRU(20)", "22", "25", "28", "32", "36", "40", "45", "50", "56",
    "63", "70", "80", "90", "100", "110", "125", "140", "160", "180",
    "200", "225", "250", "280", "315", "355", "400", "450", "500", "560",
    "630", "700", "800", "900", "1.0k", "1.1k", "1.2k", "1.4k", "1.6k", "1.8k",
    "2.0k", "2.2k", "2.5k", "2.8k", "3.2k", "3.6k", "4.0k", "4.5k", "5.0k", "5.6k",
    "6.3k", "7.0k", "8.0k", "9.0k", "10k", "11k", "12k", "14k", "16k", "18k",
    "THRU(20k)",
};

}  // namespace Tables
}  // namespace VsfParameterTraits
}  // namespace Application

#pragma once
// Constant tables the parameter traits of the voice editor read: element
// levels, filter gain, cutoff and resonance (101 ascending entries each,
// index 0..100), the voice common's EQ tables and the note names.

namespace Application {
namespace VsfParameterTraits {
namespace Tables {

// Level in dB: index 0 is -96.0; index i >= 1 is 40 * log10(i / 100),
// rounded to two decimals.
extern const double LevelDb[101];
// Filter gain in dB: index 0 is -77.625; 1..49 is 40 * log10(i / 50) and
// 50..100 is 0.36 * (i - 50), each rounded to two decimals.
extern const double FilterGainDb[101];
// Cutoff in Hz: 13.7088 * 2^(i / 10) to ten significant digits.
extern const double CutoffHz[101];
// Resonance in dB: -3.0 + 0.2325 * i in double precision.
extern const double ResonanceDb[101];

// EQ gain: the stored byte of gain -12..+12 (at gain + 12), and the gain
// each stored byte 0..127 reads as.
extern const unsigned char swm_btCnvEqGain24To127[25];
extern const signed char rsm_ve_sbtCnvEqGain127To24[128];
// The 61 EQ frequency steps.
extern const char *const EqFrequencyTexts[61];

// Note names "C-2" .. "G8" of the note numbers 0..127.
extern const char *const NoteNames[128];

}  // namespace Tables
}  // namespace VsfParameterTraits
}  // namespace Application

#pragma once
// A REX loop turned into the files the converter program packs: one wave
// file per slice and channel, drum kits (79 slices each) and normal voices
// (128 slices each) playing them, and for each voice kind a style and a
// multi pad that replay the loop in its own rhythm. The loop is decoded only
// through the REX library's eight calls (rex_library.h).

#include "importers/rex_library.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Importers {

// Each callback may be left empty; an empty callback is not called.
struct rex_Callbacks {
    // A voice about to be written: answers 0 and stores the voice's program
    // number and bank-select LSB; non-zero is logged, the file written anyway.
    std::function<long long(const std::string &name, const std::string &sameName, std::uint16_t wanted, char drum,
                            std::uint8_t &program, std::uint8_t &lsb)>
        voice;
    std::function<long long(const std::string &passName, const std::string &sameName, long long result,
                            std::uint16_t unused)>
        voiceResult;
    // Non-zero: this channel's wave file and those of the slice's other
    // channels are not written.
    std::function<long long(const std::string &waveFile, const std::string &sameName)> wave;
    // Non-zero: the conversion stops with that value.
    std::function<long long(const std::string &styleName, const std::string &sameName)> style;
    std::function<long long(const std::string &padName, const std::string &sameName)> multiPad;
    std::function<long long(const std::string &waveFile, const std::string &sameName)> progress;
    // Told once the loop is decoded and its slices rendered, before any
    // voice, style or pad is made; non-zero stops the conversion with that
    // value.
    std::function<long long(const rex_Info &info, std::uint32_t slices)> decoded;
    // Asked before each slice is rendered and before each voice, style and
    // multi pad is written; true ends the conversion there with -1 (what
    // was written stays in the folder).
    std::function<bool()> stop;
};

struct rex_Event {
    std::uint32_t time;  // ticks, 1920 to a quarter note
    std::uint8_t status, data1, data2;
};

// Which voices play in which style section.
struct rex_Part {
    std::string section;
    std::uint8_t channel = 0;
    std::uint8_t msb = 0;  // 63 normal voices (128 slices each), else drum kits (79)
    std::uint8_t lsb = 0;
    std::array<std::uint8_t, 13> programs{};
    std::string source;  // base name and a four-character extension
};

constexpr std::uint32_t rex_PulsesPerQuarter = 15360;
constexpr std::uint32_t rex_TicksPerQuarter = 1920;
constexpr std::uint32_t rex_MaxSlices = 500;
constexpr std::size_t rex_MaxEvents = 128000;
constexpr std::uint32_t rex_MaxBars = 255;
// The longest base name kept; a longer input file name is refused.
constexpr std::size_t rex_MaxBaseName = 255;
// The input is handed to the library with a 32-bit size.
constexpr std::uint64_t rex_MaxInputBytes = 0x7FFFFFFFull;
// The most frames rendered for one slice (per channel), about 25 minutes.
constexpr std::uint64_t rex_MaxSliceFrames = 1ull << 26;

// The state of one conversion.
struct rex_Context {
    std::FILE *log = nullptr;
    std::string folder, input;
    std::string waveExtension, voiceExtension;  // empty: no extension
    std::string baseName, styleName, padName;
    rex_Callbacks callbacks;
    std::uint8_t lsb = 0;
    std::uint32_t voiceIndex = 0;
    std::array<std::uint8_t, 8> programs{};
    bool drum = true;
    std::uint32_t firstSlice = 0, endSlice = 0;
    rex_Info info{};
    std::vector<rex_SliceInfo> slices;  // the first 500
    std::int32_t tempo = 500000;        // microseconds per quarter note
    // The style's events, reused for every section (no allocation while
    // merging), and the sections' length in bars. Their room (rex_MaxEvents)
    // is taken when the first style or pad is made: a loop that is refused
    // before needs none.
    std::vector<rex_Event> events;
    std::size_t eventCount = 0;
    std::uint32_t bars = 0;
};

// The name cleaned for a file name: bytes above 0x7E and the characters
// " * / : < > ? \ | become '_', control bytes 0x01-0x1E a blank, and a
// leading '.' or blank '_'.
std::string rex_CleanName(const std::string &name);
// "C-2" for 0 up to "G8" for 127.
std::string rex_NoteName(int note);
// "<base>-Slice<nnn>-<L|R|M>[.<extension>]", slice counted from 1.
std::string rex_WaveName(const rex_Context &c, std::uint32_t slice, int channel);
// A rendered sample as a 16-bit frame.
std::int16_t rex_Frame(float sample);
// Whole bars of the loop: quarter notes rounded up, then bars rounded up.
std::uint32_t rex_BarCount(std::uint32_t loopLength, std::int32_t numerator, std::int32_t denominator);
// Ticks in one bar of the time signature.
std::uint32_t rex_TicksPerBar(std::int32_t numerator, std::int32_t denominator);

// The voice file's text for the slices firstSlice..endSlice of the current
// pass (drum kit or normal voice); the progress callback is told each wave
// file named.
std::string rex_VoiceText(const rex_Context &c);

// The events of section `section` (index into the section order) merged
// from the parts' timing files and sorted by time.
void rex_MergeSeqData(rex_Context &c, int section, const rex_Part *parts, int count);
void rex_QuickSort(rex_Event *events, long left, long right);
// "<folder>/<style name>.STY": 0, -1 when it cannot be written, or the style
// callback's refusal.
long long rex_MakeStyle(rex_Context &c, const rex_Part *parts, int count);
// "<folder>/<pad name>.PAD" for the part (channel 0): 0, -1 when it cannot
// be written, or the multi-pad callback's refusal.
long long rex_MakeMultiPad(rex_Context &c, const rex_Part &part);
// A style from given parts whose timing files lie in the folder already.
long long rex_CreateStyle(const std::string &styleName, const std::string &folder, std::uint8_t tempo,
                          std::uint8_t numerator, std::uint8_t denominator, std::uint8_t bars, const rex_Part *parts,
                          int count);

long long rex_Init();
// Answers 2: the library goes on decoding.
std::int32_t rex_MyCallback(std::int32_t percent);
// 0 success; -1 a file could not be opened, the library not initialised,
// the name refused, the loop length not positive or the stop callback
// answered true; -2 no slices; -3 the
// input unreadable or a library call failed; -4 time signature, channels,
// tempo or bar count out of range; -5 more than 500 slices; else the style
// or multi-pad callback's refusal.
long long rex_Convert(const rex_Library *library, const std::string &input, const std::string &folder,
                      const std::string &logPath, const std::string &waveExtension,
                      const std::string &voiceExtension, const rex_Callbacks &callbacks);

}  // namespace Importers

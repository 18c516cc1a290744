// The text tables of the voice-file enumerations (data).
//
// Filter types 6, 7, 8, 12, 13, 17 and 18 have no established text; the texts
// below are this library's own, fixed once for every voice type: each is
// unique in the table and reads back to its own number. 6..8 and 17..18 are
// named after the filter family their chip codes match (low-, band- and
// high-pass); 12 and 13 carry their number.

#include "vsf/utility/vsf_enum_text.h"

namespace VSF {
namespace {

const UVF_TEXT_ENTRY kVoiceType[] = {
    {"UNIVERSAL", 0},
    {"EKB_LEGACY", 1},
    {"EKB_NORMAL", 2},
    {"DRUM_KIT", 3},
    {"NATURAL_PIANO", 4},
    {"ORGAN_FLUTE", 5},
    {"XA_PHRASE", 6},
    {"DRAVO", 7},
    {"OX_ABSOLUTE_VOICE", 8},
    {"PERC", 9},
    {"FM", 10},
    {"AN", 11},
    {"WG_WP", 12},
};

const UVF_TEXT_ENTRY kSustainMode[] = {
    {"SUSTAIN_RATE", 0},
    {"ATTACK_MASKED", 1},
    {"PF_DAMPER", 2},
    {"NOTE_OFF_PENDED", 3},
};

const UVF_TEXT_ENTRY kLfoWaveType[] = {
    {"SAW", 0},
    {"TRI", 1},
    {"SQU", 2},
    {"RND", 3},
    {"SINE", 4},
    {"SAMPLE_WAVE", 5},
    {"SAW(KZ1)", 6},
    {"TRI(KZ1)", 7},
    {"SQU(KZ1)", 8},
    {"RND(KZ1)", 9},
};

const UVF_TEXT_ENTRY kFilterType[] = {
    {"THRU", 0},
    {"LPF", 1},
    {"LPF6", 2},
    {"HPF", 3},
    {"HPF6", 4},
    {"BPF", 5},
    {"LPF(KZ1)", 6},
    {"BPF(KZ1)", 7},
    {"HPF(KZ1)", 8},
    {"BEF(KZ2)", 9},
    {"PEAK_DIP(KZ2)", 10},
    {"BPF_PEAKLVL0(KZ2)", 11},
    {"FILTER12(KZ2)", 12},
    {"FILTER13(KZ2)", 13},
    {"LPF_6DBOCT(KZ2)", 14},
    {"HPF_6DBOCT(KZ2)", 15},
    {"HPF_QX(KZ2)", 16},
    {"LPF(KZ3)", 17},
    {"HPF(KZ3)", 18},
    {"BPF(KZ3)", 19},
    {"LPF_6DBOCT(KZ3)", 20},
    {"HPF_6DBOCT(KZ3)", 21},
};

const UVF_TEXT_ENTRY kNANDFlashType[] = {
    {"NOT_USE", 0},
    {"DOWNLOAD", 1},
    {"STREAM", 2},
};

const UVF_TEXT_ENTRY kPositionType[] = {
    {"MONO", 0},
    {"LEFT", 1},
    {"RIGHT", 2},
    {"CENTER", 3},
    {"REAR", 4},
};

const UVF_TEXT_ENTRY kWavePlacement[] = {
    {"ABSOLUTE_ADDRESS", 0},
    {"OFFSET_ADDRESS", 1},
};

const UVF_TEXT_ENTRY kWaveType[] = {
    {"LINEAR8", 0},
    {"LINEAR16", 1},
    {"LINEAR24", 2},
    {"LINEAR32", 3},
    {"WXC", 4},
    {"LPC", 5},
    {"LINEAR16_FRAME", 6},
};

const UVF_TEXT_ENTRY kChipType[] = {
    {"NO_RESTRICTION", 0},
    {"TGM2_FAMILY", 1},
    {"TGL2", 2},
    {"TGL4", 3},
    {"TGM3", 4},
};

const UVF_TEXT_ENTRY kNote[] = {
    {"C-2", 0}, {"C#-2", 1}, {"D-2", 2}, {"D#-2", 3}, {"E-2", 4}, {"F-2", 5}, {"F#-2", 6}, {"G-2", 7},
    {"G#-2", 8}, {"A-2", 9}, {"A#-2", 10}, {"B-2", 11}, {"C-1", 12}, {"C#-1", 13}, {"D-1", 14}, {"D#-1", 15},
    {"E-1", 16}, {"F-1", 17}, {"F#-1", 18}, {"G-1", 19}, {"G#-1", 20}, {"A-1", 21}, {"A#-1", 22}, {"B-1", 23},
    {"C0", 24}, {"C#0", 25}, {"D0", 26}, {"D#0", 27}, {"E0", 28}, {"F0", 29}, {"F#0", 30}, {"G0", 31},
    {"G#0", 32}, {"A0", 33}, {"A#0", 34}, {"B0", 35}, {"C1", 36}, {"C#1", 37}, {"D1", 38}, {"D#1", 39},
    {"E1", 40}, {"F1", 41}, {"F#1", 42}, {"G1", 43}, {"G#1", 44}, {"A1", 45}, {"A#1", 46}, {"B1", 47},
    {"C2", 48}, {"C#2", 49}, {"D2", 50}, {"D#2", 51}, {"E2", 52}, {"F2", 53}, {"F#2", 54}, {"G2", 55},
    {"G#2", 56}, {"A2", 57}, {"A#2", 58}, {"B2", 59}, {"C3", 60}, {"C#3", 61}, {"D3", 62}, {"D#3", 63},
    {"E3", 64}, {"F3", 65}, {"F#3", 66}, {"G3", 67}, {"G#3", 68}, {"A3", 69}, {"A#3", 70}, {"B3", 71},
    {"C4", 72}, {"C#4", 73}, {"D4", 74}, {"D#4", 75}, {"E4", 76}, {"F4", 77}, {"F#4", 78}, {"G4", 79},
    {"G#4", 80}, {"A4", 81}, {"A#4", 82}, {"B4", 83}, {"C5", 84}, {"C#5", 85}, {"D5", 86}, {"D#5", 87},
    {"E5", 88}, {"F5", 89}, {"F#5", 90}, {"G5", 91}, {"G#5", 92}, {"A5", 93}, {"A#5", 94}, {"B5", 95},
    {"C6", 96}, {"C#6", 97}, {"D6", 98}, {"D#6", 99}, {"E6", 100}, {"F6", 101}, {"F#6", 102}, {"G6", 103},
    {"G#6", 104}, {"A6", 105}, {"A#6", 106}, {"B6", 107}, {"C7", 108}, {"C#7", 109}, {"D7", 110}, {"D#7", 111},
    {"E7", 112}, {"F7", 113}, {"F#7", 114}, {"G7", 115}, {"G#7", 116}, {"A7", 117}, {"A#7", 118}, {"B7", 119},
    {"C8", 120}, {"C#8", 121}, {"D8", 122}, {"D#8", 123}, {"E8", 124}, {"F8", 125}, {"F#8", 126}, {"G8", 127},
};

template <const UVF_TEXT_ENTRY *Entries, std::size_t N>
const std::string *Texts()
{
    static const std::string *texts = [] {
        auto *strings = new std::string[N];  // lives until the program ends
        for (std::size_t i = 0; i < N; ++i)
            strings[i] = Entries[i].text;
        return strings;
    }();
    return texts;
}

}  // namespace

#define VSF_TEXT_TABLE(Name) \
    const UVF_TEXT_TABLE t##Name(k##Name, sizeof k##Name / sizeof k##Name[0], \
                                 &Texts<k##Name, sizeof k##Name / sizeof k##Name[0]>);

VSF_TEXT_TABLE(VoiceType)
VSF_TEXT_TABLE(SustainMode)
VSF_TEXT_TABLE(LfoWaveType)
VSF_TEXT_TABLE(FilterType)
VSF_TEXT_TABLE(NANDFlashType)
VSF_TEXT_TABLE(PositionType)
VSF_TEXT_TABLE(WavePlacement)
VSF_TEXT_TABLE(WaveType)
VSF_TEXT_TABLE(ChipType)
VSF_TEXT_TABLE(Note)

#undef VSF_TEXT_TABLE

}  // namespace VSF

#pragma once
// The preset voice catalogues of the flagship models as plain constant arrays,
// generated from the text files under data/ by scripts/gen-preset-tables.py
// (one source file per table). PresetCatalogue turns a catalogue into the
// records, address map and folder tree that the lookups hand out.

#include <cstddef>
#include <cstdint>
#include <limits>

namespace Instrument {
namespace ModelSpec {
namespace data {

// Which fields of a preset voice are stand-ins, where the model's data does not
// give them. A record never passes a stand-in off as a fact: a screen marks
// these fields, and the tests check them against the data files.
constexpr std::uint8_t kPresetStandInFolder = 1;     // category folder not known: listed in no folder;
                                                     // the path holds only the folders that are known
constexpr std::uint8_t kPresetStandInName = 2;       // name not known: labelled from the address
constexpr std::uint8_t kPresetStandInElements = 4;   // element labels not known in full (key ranges,
                                                     // drum sound names)
constexpr std::uint8_t kPresetStandInKitKeys = 8;    // which keys the kit holds not known in full
constexpr std::uint8_t kPresetStandInOrder = 16;     // place in its folder's order not known

// One preset voice: its address (MSB << 16 | LSB << 8 | program), name, file
// path and its element labels, labels[firstLabel] onwards; the element index
// of each label is its position in the voice. standIns: kPresetStandIn... flags.
struct PresetVoiceRow {
    std::uint32_t address;
    const char *name;
    const char *path;
    std::uint32_t firstLabel;
    std::uint32_t labelCount;
    std::uint8_t standIns;
};

// One folder, in building order (every folder after the folders it holds):
// its entry name, its sub-folders children[firstChild...] and its voices
// voices[firstVoice...], both as indexes (of folders and of voice rows).
struct PresetFolderRow {
    const char *name;
    std::uint32_t firstChild;
    std::uint32_t childCount;
    std::uint32_t firstVoice;
    std::uint32_t voiceCount;
};

struct PresetCatalogueData {
    const PresetVoiceRow *voices;
    std::size_t voiceCount;
    const char *const *labels;
    std::size_t labelCount;
    const PresetFolderRow *folders;
    std::size_t folderCount;
    const std::uint16_t *children;
    const std::uint16_t *folderVoices;
    std::size_t normalRoot;   // folder "EKB_LEGACY"
    std::size_t drumRoot;     // folder "DRUM_KIT"
};

extern const PresetCatalogueData arvenaCatalogue;
extern const PresetCatalogueData corvik5Catalogue;

// The preset element search of the Corvik5, held as a table: one row per
// preset element, by waveform number. A row's tests hold the value that its
// path through the search tree compares for each of the key's fields after
// the waveform number, or kPresetElementUntested where the path does not test
// the field.
constexpr std::int32_t kPresetElementUntested = std::numeric_limits<std::int32_t>::min();
constexpr int kPresetElementTestedFields = 13;
constexpr int kPresetWaveformCount = 4044;

struct PresetElementRow {
    std::int32_t waveform;
    std::int32_t tests[kPresetElementTestedFields];
    std::uint8_t msb;
    std::uint8_t lsb;
    std::uint8_t program;
    std::int32_t element;
};

extern const PresetElementRow corvik5PresetElements[];
extern const std::size_t corvik5PresetElementCount;
// corvik5PresetElementFirst[w] is the first row of waveform w; [w + 1] ends it.
extern const std::uint16_t corvik5PresetElementFirst[kPresetWaveformCount + 1];

} // namespace data
} // namespace ModelSpec
} // namespace Instrument

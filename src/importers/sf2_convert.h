#pragma once
// A SoundFont 2 bank turned into a folder of voice files (one per usable
// preset: a universal voice of up to 8 elements, or a drum kit of 79 keys)
// and the wave files they name, with a plain-text conversion log.

#include "importers/sf2_reader.h"
#include "importers/voice_text.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Importers {

struct sf2_Callbacks {
    // The cleaned bank name, empty without one.
    std::function<void(const std::string &bankName)> bank;
    // 0 converts the preset with the program number and LSB put in place;
    // anything else skips it.
    std::function<int(const std::string &voiceFile, const std::string &presetName, std::uint16_t preset,
                      std::uint16_t bank, bool drum, std::uint8_t &program, std::uint8_t &lsb)>
        voiceFile;
    // The preset's zone placements: how many were met and how many of them
    // did not become keybanks, and why ("2 with no usable sample"; empty
    // when every zone became one).
    std::function<void(const std::string &voiceFile, const std::string &presetName, int result,
                       std::uint32_t notConverted, std::uint32_t totalZones, const std::string &why)>
        voiceResult;
    // Something of the bank left out or changed, named and why: a sample
    // refused, a preset given a name of its own.
    std::function<void(const std::string &text)> warning;
    // A preset left out, named and why (one the voice-file callback did not
    // refuse).
    std::function<void(const std::string &text)> presetSkipped;
    // Why the conversion stops, where the bank names a culprit.
    std::function<void(const std::string &reason)> failure;
    // 0 writes the wave file; anything else ends the voice's zone walk.
    std::function<int(const std::string &waveFile, const std::string &sampleName)> waveFile;
    // Called for every keybank sample; anything but 0 stops the conversion
    // (the user cancelled it).
    std::function<int(const std::string &presetName, const std::string &sampleName)> progress;
};

// One usable zone of a preset: a preset zone over one zone of its
// instrument that names a sample and whose final key and velocity ranges are
// not empty. Bags are indexes into the bank's "pbag" and "ibag" records.
struct sf2_Placement {
    std::uint32_t presetBag = 0, instrumentBag = 0;
    std::uint32_t instrumentGlobalBag = UINT32_MAX;  // none
    std::uint16_t sampleID = 0;
    std::uint8_t keyLo = 0, keyHi = 0, velLo = 0, velHi = 0;
};

// Most presets a bank may hold, most wave indexes (sample headers and cut
// waves together) a conversion may number.
constexpr std::uint32_t SF2_MAX_PRESETS = 32768;
constexpr std::uint32_t SF2_MAX_WAVES = 65535;
// Most zone placements (preset zone over instrument zone) one preset may
// make: a bank crafted to make billions would otherwise take all memory.
constexpr std::uint32_t SF2_MAX_PLACEMENTS = 1u << 24;

struct sf2_Context;
class sf2_Files;

// The outside effects of building one voice, in the order the build meets
// them: log lines, wave indexes for cut waves, wave files and progress
// calls. A conversion on one thread performs them as they come; voices
// built ahead on other threads record them, and the calling thread
// performs them in the bank's order, so that files, log and callbacks are
// the same.
class sf2_Effects {
public:
    virtual ~sf2_Effects() = default;
    virtual void log(sf2_Context &c, const std::string &text) = 0;
    // The next wave index, for a wave cut by address offsets; false when
    // none is left.
    virtual bool cutIndex(sf2_Context &c, std::uint32_t &index) = 0;
    // The wave file of `index`: written when `always`, else only when the
    // folder does not hold it yet. 0, or the failure value of
    // sf2_MakeOneWaveFile.
    virtual int wave(sf2_Context &c, std::uint32_t index, sf2_SampleHeader &header, bool looped, bool always) = 0;
    // The progress callback for the sample of a keybank (its cleaned name);
    // anything but 0 stops the conversion.
    virtual int progress(sf2_Context &c, const char *sampleName) = 0;
};

// One conversion's state.
struct sf2_Context {
    sf2_Bank *bank = nullptr;
    std::FILE *log = nullptr;
    std::string folder, waveExtension, voiceExtension;
    sf2_Callbacks callbacks;
    // Where the voice and wave files go; null: the disk.
    sf2_Files *files = nullptr;
    // Where the build's effects go; null performs them at once.
    sf2_Effects *effects = nullptr;

    std::uint32_t nextWaveIndex = 0;
    bool outOfWaveIndexes = false;  // stops the conversion
    bool cancelled = false;         // the progress callback asked to stop
    bool tooManyPlacements = false; // stops the conversion
    bool stereo = false;
    std::vector<sf2_PresetEntry> presets;
    // One flag per sample header: set for a sample refused (no usable
    // sample rate), which no keybank plays. Null: none is refused.
    const std::vector<char> *refusedSamples = nullptr;
    // One flag per sample header: set once a wave file of its frames (whole
    // or cut) is in the folder for a voice. A sample neither refused nor
    // stored is named when the conversion ends.
    std::vector<char> storedSamples;

    // The voices in the layout the voice library stores (VoiceText::Library)
    // rather than the converter's own, for an import that stores them as
    // they are; a voice that plays no wave, or whose values that layout
    // cannot show as the library would, stays in the converter's layout.
    bool libraryLayout = false;

    // Texts made for each wave file and keybank sample, kept so that each
    // uses their memory again (a bank has thousands, each longer than a
    // string holds without memory of its own): the wave file's name, its
    // path and its sample's name for the wave-file step; the file a
    // keybank's sample names.
    std::string waveName, wavePath, sampleName, sampleWaveFile;

    // Per preset.
    std::string text;  // the voice file being written
    // In the library's layout: the waveforms, written after the rest (and
    // the voice's end after them, until the conversion writes the voice
    // file or sf2_MakeOneVoiceFile puts them in c.text); the samples they
    // name; and whether this voice went back to the converter's layout.
    std::string waveforms;
    std::uint32_t samples = 0;
    bool ownLayout = false;
    bool drum = false;
    std::uint32_t notConverted = 0, totalZones = 0, stereoKeybanks = 0;
    // Of the zones not converted, those that play no usable sample.
    std::uint32_t unsampledZones = 0;
    // The stereo sides the voice plays on their own, as mono keybanks, and
    // why: the preset plays the sample they link to, but their final pans do
    // not mirror (`Pans`) or other values differ (`Values`); or no sample the
    // preset plays on their keys is their other side (`Alone`: a normal
    // voice's link names a sample the preset does not play, or none; a drum
    // key's link names no other side that links back, and no zone of the key
    // plays one). `sample` is the side's sample, `link` the sample its
    // header links to.
    struct UnpairedSide {
        enum Why : std::uint8_t { Pans, Values, Alone };
        std::uint8_t keyLo = 0, keyHi = 0;
        Why why = Values;
        std::uint16_t sample = 0, link = 0;
    };
    std::vector<UnpairedSide> unpairedSides;
    // A drum voice's zones over keys beyond the kit's 79 (MIDI notes 13 to
    // 91), which no element plays: how many lie wholly outside, how many in
    // part, and the keys they would play there.
    std::uint32_t zonesOutsideKit = 0, zonesPartlyOutsideKit = 0;
    std::array<bool, 128> keysOutsideKit{};
    sf2_Zone defaults;
    sf2_Levels sets[2];
    char presetName[21] = {};
    std::uint32_t presetIndex = 0;
    std::uint8_t lsb = 0, program = 0;

    // The bank's instrument zones, translated once per conversion (or those
    // of another context, read only, when sharedZones is set); the preset's
    // own zones, its global zone and its usable zones in order.
    std::vector<sf2_Zone> instrumentZones;
    const std::vector<sf2_Zone> *sharedZones = nullptr;
    std::vector<sf2_Zone> presetZones;
    sf2_Zone presetGlobal;
    std::uint32_t firstPresetBag = 0;
    std::vector<sf2_Placement> placements;
    std::unordered_map<std::uint16_t, std::vector<std::uint32_t>> bySample;  // placements by sample, in order

    // Normal voices.
    int elementsUsed = 0;
    std::array<sf2_Zone, 8> elementValues;
    // The last normal voice's elements, and which of them are the default
    // elements of an unused one.
    std::vector<VoiceText::UniversalElement> universalElements;
    std::array<bool, 8> defaultElements{};
    std::int16_t voiceReverb = 0, voiceChorus = 0;

    // Drum voices.
    int drumKeysUsed = 0;
    std::array<bool, 79> keyUsed{};
    std::array<sf2_Zone, 79> keyValues;
    // The element values of the keys by sf2_DrumValuesKey (their number and
    // note aside): the keys of a kit, and the kits of a bank, share them.
    std::unordered_map<std::string, VoiceText::DrumElement> drumValues;
    // The last drum voice's elements, each with the entry of drumValues it
    // holds the values of (null for none), so that a key of the same values
    // as the last kit's is not made again.
    std::vector<VoiceText::DrumElement> drumElements;
    std::array<const VoiceText::DrumElement *, 79> drumElementValues{};
};

// Captured values before any capture.
sf2_Zone sf2_InitialCapture();

// 0 converted (presets may have been skipped, zones left out), -1 when the
// conversion stopped. `log` may be empty (no log).
//
// The voices are built, and their wave files written under names of their
// own, on a few threads (sf2_WorkerCount, or `threads` when not 0) ahead of
// the calling thread, which writes the voices and the log, makes every
// callback and puts each wave file in place (or writes it) in the bank's
// order: the files, the log and the callbacks are the same whatever the
// number of threads. The files go to `files` when given (the log to the
// disk all the same), else into the folder on the disk. With
// `libraryLayout`, the voices are written as sf2_Context::libraryLayout
// says.
int sf2_Convert(const std::string &bankPath, const std::string &folder, const std::string &logPath,
                const std::string &waveExtension, const std::string &voiceExtension, const sf2_Callbacks &callbacks,
                unsigned threads = 0, sf2_Files *files = nullptr, bool libraryLayout = false);

// Writes the wave file of one sample header (already normalised and
// checked against the sample data); 0, the wave-file callback's refusal, or
// -1 when the file cannot be written.
int sf2_MakeOneWaveFile(sf2_Context &c, std::uint32_t waveIndex, sf2_SampleHeader &header, bool looped);

// The voice of preset header `index` into c.text: 0 when every zone was
// converted, -1 when some were not, or a wave file's failure value.
int sf2_MakeOneVoiceFile(sf2_Context &c, std::uint32_t index);

}  // namespace Importers

#pragma once
// The SoundFont 2 bank as the converter reads it: the RIFF tree is walked
// once when the bank is opened (every size checked against what is left in
// its parent), the chunk positions are kept, the records of the "pdta" list
// are loaded and served by checked index, and the sample frames are streamed
// from the "smpl" chunk when a wave file is written. Zone tables, the
// combination of a zone's four levels, names, sample headers and the preset
// sort live here too.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "importers/sf2_files.h"

namespace Importers {

// Generator operators the converter names.
enum sf2_Gen : int {
    GEN_startAddrsOffset = 0,
    GEN_endAddrsOffset = 1,
    GEN_startloopAddrsOffset = 2,
    GEN_endloopAddrsOffset = 3,
    GEN_startAddrsCoarseOffset = 4,
    GEN_modLfoToPitch = 5,
    GEN_vibLfoToPitch = 6,
    GEN_modEnvToPitch = 7,
    GEN_initialFilterFc = 8,
    GEN_initialFilterQ = 9,
    GEN_modLfoToFilterFc = 10,
    GEN_modEnvToFilterFc = 11,
    GEN_endAddrsCoarseOffset = 12,
    GEN_modLfoToVolume = 13,
    GEN_chorusEffectsSend = 15,
    GEN_reverbEffectsSend = 16,
    GEN_pan = 17,
    GEN_delayModLFO = 21,
    GEN_freqModLFO = 22,
    GEN_delayVibLFO = 23,
    GEN_freqVibLFO = 24,
    GEN_delayModEnv = 25,
    GEN_attackModEnv = 26,
    GEN_holdModEnv = 27,
    GEN_decayModEnv = 28,
    GEN_sustainModEnv = 29,
    GEN_releaseModEnv = 30,
    GEN_keynumToModEnvHold = 31,
    GEN_keynumToModEnvDecay = 32,
    GEN_delayVolEnv = 33,
    GEN_attackVolEnv = 34,
    GEN_holdVolEnv = 35,
    GEN_decayVolEnv = 36,
    GEN_sustainVolEnv = 37,
    GEN_releaseVolEnv = 38,
    GEN_keynumToVolEnvHold = 39,
    GEN_keynumToVolEnvDecay = 40,
    GEN_instrument = 41,
    GEN_keyRange = 43,
    GEN_velRange = 44,
    GEN_startloopAddrsCoarseOffset = 45,
    GEN_keynum = 46,
    GEN_velocity = 47,
    GEN_initialAttenuation = 48,
    GEN_endloopAddrsCoarseOffset = 50,
    GEN_coarseTune = 51,
    GEN_fineTune = 52,
    GEN_sampleID = 53,
    GEN_sampleModes = 54,
    GEN_scaleTuning = 56,
    GEN_exclusiveClass = 57,
    GEN_overridingRootKey = 58,
    GEN_COUNT = 61
};

constexpr std::int16_t SF2_NOT_SET = 0x7FFF;
constexpr std::uint8_t SF2_RANGE_NOT_SET = 255;

// One zone's generators: a signed 16-bit amount per operator; the key and
// velocity ranges hold their low limit in the low byte and their high limit
// in the high byte.
struct sf2_Zone {
    std::int16_t gen[GEN_COUNT];

    std::uint8_t lo(int slot) const { return std::uint8_t(std::uint16_t(gen[slot]) & 0xFF); }
    std::uint8_t hi(int slot) const { return std::uint8_t(std::uint16_t(gen[slot]) >> 8); }
    void setRange(int slot, std::uint8_t low, std::uint8_t high)
    {
        gen[slot] = std::int16_t(std::uint16_t(low | (high << 8)));
    }
    bool isSet(int slot) const { return gen[slot] != SF2_NOT_SET; }
};

// A fresh table: nothing set.
sf2_Zone sf2_EmptyZone();
// The defaults every instrument value falls back to.
sf2_Zone sf2_DefaultZone();

// The four levels of a zone and the final values made from them.
struct sf2_Levels {
    sf2_Zone presetGlobal;
    sf2_Zone preset;
    sf2_Zone instrumentGlobal;
    sf2_Zone instrument;
    sf2_Zone final;
};

struct sf2_PresetHeader {
    char name[21];
    std::uint16_t preset;
    std::uint16_t bank;
    std::uint16_t bagIndex;
    std::uint32_t library, genre, morphology;
};

struct sf2_Bag {
    std::uint16_t genIndex;
    std::uint16_t modIndex;
};

struct sf2_GenRecord {
    std::uint16_t oper;
    std::uint16_t amount;
};

struct sf2_ModRecord {
    std::uint16_t src, dst;
    std::uint16_t amount;
    std::uint16_t amtSrc, trans;
};

struct sf2_Instrument {
    char name[21];
    std::uint16_t bagIndex;
};

// Positions are frames into the "smpl" data, kept in 64 bits so that
// address offsets can move them anywhere without wrapping.
struct sf2_SampleHeader {
    char name[21];
    std::uint32_t index;  // its record's index in the "shdr" chunk
    std::int64_t start, end, loopStart, loopEnd;
    std::uint32_t sampleRate;
    std::uint8_t originalPitch;
    std::int8_t pitchCorrection;
    std::uint16_t sampleLink;
    std::uint16_t sampleType;
};

// The record chunks of the "pdta" list.
enum sf2_Records { PHDR, PBAG, PMOD, PGEN, INST, IBAG, IMOD, IGEN, SHDR, RECORD_KINDS };

// Prepares the reader; 0 (it needs nothing).
int sf2_Init();

// The record size of a chunk, 1 for any name but the nine record chunks.
std::uint32_t sf2_GetCkDataSize(const char *name);

class sf2_Bank {
public:
    // Opens and walks `path`; `isOpen()` tells whether the file could be read.
    explicit sf2_Bank(const std::string &path);
    ~sf2_Bank();
    sf2_Bank(const sf2_Bank &) = delete;
    sf2_Bank &operator=(const sf2_Bank &) = delete;

    bool isOpen() const { return file_ != nullptr; }
    std::uint64_t fileSize() const { return size_; }

    // The position just after the identifier of the first chunk named `name`
    // (for a list, just after its form type); false when the walk did not
    // meet it.
    bool search(const char *name, std::uint64_t &position) const;

    // The thirteen chunks in order, at least one preset and one sample, the
    // records loaded, and every bag, generator and instrument index within
    // its chunk (a sample's link is not one: a side whose link names no
    // sample plays alone). False when the bank cannot be converted; then
    // damage() says what in the bank is wrong.
    bool checkStructure();
    // What checkStructure() found wrong: the chunk and its fault ("the
    // \"pmod\" chunk is missing"); empty while it found nothing.
    const std::string &damage() const { return damage_; }

    // Record counts, the terminal record included.
    std::uint32_t count(sf2_Records kind) const { return std::uint32_t(records_[kind].size() / recordSize(kind)); }
    // The bytes of the "smpl" chunk as the walk over the file found it
    // (0 when it found none), before any check of the structure.
    std::uint64_t sampleChunkBytes() const;
    std::uint32_t sampleFrames() const { return std::uint32_t(std::min<std::uint64_t>(smplSize_ / 2, 0xFFFFFFFFu)); }
    // What the bank's "sm24" chunk, the low bytes of 24-bit samples, makes
    // of its samples (read after checkStructure()). Its bytes are used only
    // in a bank of version 2.04 or later, and only when it holds one byte
    // for each frame of "smpl" (half its size, rounded up, or that rounded
    // up to an even size); otherwise the samples are 16-bit.
    struct LowBytes {
        enum State { None, Used, TooEarly, WrongLength };
        State state = None;
        std::uint64_t bytes = 0;   // the chunk's size
        std::uint64_t needed = 0;  // one byte for each frame of "smpl"
        int major = -1, minor = -1;  // the bank's version ("ifil"); -1: none given
    };
    LowBytes lowBytes() const;
    std::uint64_t sampleDataStart() const { return smplData_; }

    // Records by index. An index at or past its chunk's count answers a
    // zeroed record and marks the bank failed.
    sf2_PresetHeader presetHeader(std::uint32_t index);
    sf2_Bag presetBag(std::uint32_t index) { return bag(PBAG, index); }
    sf2_Bag instrumentBag(std::uint32_t index) { return bag(IBAG, index); }
    sf2_GenRecord presetGen(std::uint32_t index) { return gen(PGEN, index); }
    sf2_GenRecord instrumentGen(std::uint32_t index) { return gen(IGEN, index); }
    sf2_ModRecord modulator(sf2_Records kind, std::uint32_t index);
    sf2_Instrument instrument(std::uint32_t index);
    sf2_SampleHeader sampleHeader(std::uint32_t index);
    bool failed() const { return failed_; }
    void markFailed() { failed_ = true; }
    void clearFailure() { failed_ = false; }

    // A bank over the same records, for a thread of its own: it marks only
    // itself failed. Without `withFile` its sample data cannot be copied;
    // with it, the bank's file is opened again (when that fails, copying
    // fails).
    std::unique_ptr<sf2_Bank> recordsCopy(bool withFile = false) const;

    // The bank name of the "INAM" chunk: false when there is none; `ok`
    // false when it is there but cannot be read.
    bool bankName(std::string &name, bool &ok);

    // Whether frames [start, end) lie in the sample data and can be read.
    bool holdsFrames(std::int64_t start, std::int64_t end) const;
    // Copies frames [start, end) of the sample data to `out` byte-swapped
    // to big-endian. False on a read or write failure or a range outside
    // the data.
    bool copyFrames(std::int64_t start, std::int64_t end, std::FILE *out);
    // The same frames into `to`, which holds 2 * (end - start) bytes.
    bool copyFrames(std::int64_t start, std::int64_t end, std::uint8_t *to);
    // The same frames left in the bank's file, to be read as they are
    // written out (the bank's file stays open for them, this bank and its
    // copies sharing one descriptor); false when they lie outside the data
    // or the file cannot be shared.
    bool framesTail(std::int64_t start, std::int64_t end, sf2_Tail &tail);

    static std::uint32_t recordSize(sf2_Records kind);

private:
    sf2_Bank() = default;
    friend int sf2_Dump(const std::string &bankPath, const std::string &folder);
    struct Chunk {
        char id[5];
        std::uint64_t position;  // after the identifier (after the form type for a list)
        std::uint64_t size;      // the body size (a list's less its form type)
        bool list;
    };
    void walk();
    const Chunk *find(const char *name) const;
    bool load(sf2_Records kind);
    sf2_Bag bag(sf2_Records kind, std::uint32_t index);
    sf2_GenRecord gen(sf2_Records kind, std::uint32_t index);
    const std::uint8_t *record(sf2_Records kind, std::uint32_t index);

    std::FILE *file_ = nullptr;
    // The descriptor tails read the sample data through, made when the
    // first is asked for; shared with the copies made after it.
    std::shared_ptr<const sf2_Tail::Source> framesSource_;
    std::string path_;
    std::uint64_t size_ = 0;
    std::vector<Chunk> chunks_;
    std::vector<std::uint8_t> records_[RECORD_KINDS];
    std::uint64_t smplData_ = 0;
    std::uint64_t smplSize_ = 0;
    bool failed_ = false;
    // Why the walk stopped before the end of the file (empty when it did
    // not): what it did not reach is missing for the structure check.
    std::string walkStop_;
    std::string damage_;
    bool refuse(std::string why);
};

// Applies one generator record to `zone`; at preset level the operators
// allowed only in instruments are ignored. With `dump` open, the line of the
// diagnostic dump is written.
void sf2_TranslateGen(sf2_Zone &zone, sf2_GenRecord record, bool presetLevel, std::FILE *dump = nullptr);

// Fills levels.final from the four levels and `defaults`; 0 when the zone
// is usable, -1 when its key or velocity range is empty.
int sf2_CalcFinalZoneValue(sf2_Levels &levels, const sf2_Zone &defaults);
// The final key range (limits[0], limits[1]) and velocity range (limits[2],
// limits[3]) alone, as sf2_CalcFinalZoneValue makes them; false when one is
// empty.
bool sf2_FinalRanges(const sf2_Zone &presetGlobal, const sf2_Zone &preset, const sf2_Zone &instrumentGlobal,
                     const sf2_Zone &instrument, const sf2_Zone &defaults, std::uint8_t (&limits)[4]);
// The two halves of it: one level's ranges (the zone's, else its global
// zone's, else the defaults' when given, else 0), and the final ranges of an
// instrument level's and a preset level's.
void sf2_RangeLimits(const sf2_Zone &global, const sf2_Zone &zone, const sf2_Zone *defaults,
                     std::uint8_t (&limits)[4]);
bool sf2_CombineRanges(const std::uint8_t (&instrument)[4], const std::uint8_t (&preset)[4], std::uint8_t (&limits)[4]);

// Names: trailing spaces trimmed (the first character stays); then
// characters that cannot be in file names replaced.
void sf2_CutEndSpaceStr(char *name);
void sf2_CleanName(char *name);

// Normalises a sample header's loop, pitch and type in place.
void sf2_FixSampleHeader(sf2_SampleHeader &header);

struct sf2_PresetEntry {
    std::uint16_t key;
    std::uint16_t index;
};
// Ascending by key, entries first to last inclusive.
void sf2_quickSort(sf2_PresetEntry *entries, int first, int last);

// The diagnostic dump "<folder>/_dump.txt" of every record; 0, or -1 when
// the bank or the file cannot be opened.
int sf2_Dump(const std::string &bankPath, const std::string &folder);

// "C-2" for 0 to "G8" for 127.
std::string sf2_note(int note);

}  // namespace Importers

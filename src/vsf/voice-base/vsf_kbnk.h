#pragma once
// A key bank of a waveform: one note and velocity zone with its level, pan,
// tuning, sampling frequency, play flags and NAND-flash use, and up to four
// samples in slots 0 (mono or left), 1 (right), 2 (centre) and 3 (rear).
// Read from and written to the voice file as the element `keybank`; written
// to the instrument records as a 12-byte record followed by its samples'
// records, after the checks of its sample combination.

#include "vsf_field_table.h"
#include "vsf_smpl.h"
#include "vsf_uvf_serializer.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <typeinfo>

namespace VSF {

class UVF_KEYBANK {
public:
    virtual ~UVF_KEYBANK() = default;
    // False for a record of another (derived) class.
    virtual bool operator==(const UVF_KEYBANK &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    // Every field but the number (doubles by ordinary equality, flags as
    // on/off).
    virtual bool compare(const UVF_KEYBANK &other) const { return Fields().Equal(*this, other); }

    // The voice-file fields, in the order they are written.
    static const UVF_FIELD_TABLE<UVF_KEYBANK> &Fields();

    std::uint32_t number = 0;
    UVF_NOTE noteLimitHi = 127;
    UVF_NOTE noteLimitLo = 0;
    UVF_VELOCITY velocityLimitHi = 127;
    UVF_VELOCITY velocityLimitLo = 1;
    UVF_DB volume = 0.0;
    UVF_PAN pan = 0.0;
    UVF_NOTE centerNote = 60;
    UVF_SHIFT tuneCoarse = 0;
    UVF_CENT tuneFine = 0.0;
    UVF_SHIFT tuneLoop = 0;
    double samplingFrequency = 44100.0;
    UVF_FLAG fixedPitch = 0;
    UVF_FLAG oneShot = 0;
    UVF_NAND_FLASH useNANDFlash = NAND_FLASH_NOT_USE;
};

class KEYBANK : public UVF_SERIALIZER {
public:
    static constexpr unsigned SAMPLE_SLOTS = 4;
    static constexpr unsigned RECORD_SIZE = 12;
    // Sync entries of the key bank's samples, by slot.
    using SYNC_MAP = std::map<unsigned int, SAMPLE_SYNC_INFO>;

    KEYBANK() : record_(std::make_unique<UVF_KEYBANK>()) {}
    // An independent copy: record (number included), throw switch and a copy
    // of every sample; the document starts empty.
    KEYBANK(const KEYBANK &other);
    KEYBANK &operator=(const KEYBANK &) = delete;
    ~KEYBANK() override;

    UVF_KEYBANK &GetData() { return *record_; }
    const UVF_KEYBANK &GetData() const { return *record_; }

    // ---- sample slots ----
    // Fills the lowest empty slot and answers it; "Max count over." (4098,
    // code 0x11500) when all four are used.
    std::uint8_t CreateSample();
    // False for a slot above 3 or an occupied one.
    bool CreateSample(std::uint8_t slot);
    // The record of slot `slot`, a default sample made first; "Max index
    // over." (4096, code 0x11500) for 4 and more.
    UVF_SAMPLE &Sample(std::uint8_t slot);
    void DeleteSample(std::uint8_t slot);
    bool HasSample(std::uint8_t slot) const { return slot < SAMPLE_SLOTS && samples_[slot]; }
    // The sample in `slot`, or null.
    SAMPLE *GetpSample(std::uint8_t slot) { return slot < SAMPLE_SLOTS ? samples_[slot].get() : nullptr; }
    const SAMPLE *GetpSample(std::uint8_t slot) const { return slot < SAMPLE_SLOTS ? samples_[slot].get() : nullptr; }
    // Occupied slots, 0 to 4.
    int SampleCount() const;

    // ---- voice file ----
    // The `keybank` element (without its `number` attribute, which the
    // waveform sets): fourteen value children, then one `sample` per sample
    // in slot order with its `position`. A negative sampling frequency is
    // first replaced by 44100 in the record.
    DOM_DOCUMENT MakeUVF() override;
    // `keybank` takes its `number` attribute as written, never cut (the
    // waveform refuses one beyond its key banks); false only when a sample
    // could not be read.
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;
    // Reads the `sample` element into a new sample placed by its position.
    bool LoadSample(const UVF_VERSION &version, XML_STREAM_READER *reader);

    // ---- instrument records ----
    // With the stereo request off, the sample mode equal to the samples
    // present and no sync information.
    unsigned int MakeBin(std::ostream &os, const UVF_BINARY_SETTING &setting) override;
    // The 12-byte record and each sample's record. An invalid position
    // combination throws its logged text (std::string); an invalid stereo
    // combination does so with the throw switch set and is written mono
    // otherwise; a failed sample write throws std::domain_error.
    unsigned int MakeBin(std::ostream &os, const UVF_BINARY_SETTING &setting, bool stereo, int sampleMode,
                         const SYNC_MAP *sync);
    // 12, plus 36 per sample (72 for a lone sample in sample mode 2).
    unsigned int GetBinByteSize(const UVF_BINARY_SETTING &setting, int sampleMode) const;
    // Whether the key bank can be written; logs every problem, never throws.
    bool IsConvertible(BIN_TYPE bin, bool stereo, int sampleMode) const;

    void SetEnableToThrowExceptionWhenSampleCombinationIsInvalid(bool enable) { throwOnInvalid_ = enable; }
    bool IsEnableToThrowExceptionWhenSampleCombinationIsInvalid() const { return throwOnInvalid_; }

private:
    std::unique_ptr<UVF_KEYBANK> record_;
    std::array<std::unique_ptr<SAMPLE>, SAMPLE_SLOTS> samples_;
    bool throwOnInvalid_ = false;
};

// For the NAND-flash target: reports stereo sets that mix download waves
// (no preload index) and stream waves.
class PAIRED_SAMPLE_INTEGRITY_CHECKER {
public:
    struct INFO {
        std::string waveFilePath;
        int kind = 0;  // 2 stream, 0 download
    };

    explicit PAIRED_SAMPLE_INTEGRITY_CHECKER(BIN_TYPE bin) : bin_(bin) {}
    // Collects the sample (only for binary type 5).
    void AddData(const UVF_SAMPLE &sample);
    // Some entry differs in kind from the first.
    bool IsMixed() const;
    // "Download/Stream waveforms are mixed in stereo L/R." and one line per
    // entry (level 3, code 0x11500).
    void LogOutput() const;
    const std::vector<INFO> &Entries() const { return entries_; }

private:
    BIN_TYPE bin_;
    std::vector<INFO> entries_;
};

}  // namespace VSF

#pragma once
// Waveforms of a voice, their key banks (0..16255, held by shared handles)
// and the key banks' four sample slots: numbering, creation, lookup and
// deletion, with the records the container fills at creation.
//
// The voice-file forms and instrument records of waveforms, key banks and
// samples belong to those classes' own units; here a waveform reads and
// writes only its name.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "vsf/voice_base/vsf_uvf_serializer.h"

namespace VSF {

class UVF_SAMPLE {
public:
    virtual ~UVF_SAMPLE() = default;
    bool operator==(const UVF_SAMPLE &other) const { return typeid(*this) == typeid(other) && compare(other); }
    virtual bool compare(const UVF_SAMPLE &other) const;

    std::string waveFile;                          // opaque key of the stream factory
    UVF_WAVE_TYPE waveType = WAVE_TYPE_LINEAR16;
};

class UVF_KEYBANK {
public:
    virtual ~UVF_KEYBANK() = default;
    bool operator==(const UVF_KEYBANK &other) const { return typeid(*this) == typeid(other) && compare(other); }
    // Every value but the number.
    virtual bool compare(const UVF_KEYBANK &other) const;

    std::uint32_t number = 0;
    UVF_NOTE noteLimitHi = 127;
    UVF_NOTE noteLimitLo = 0;
    UVF_VELOCITY velocityLimitHi = 127;
    UVF_VELOCITY velocityLimitLo = 1;
    double volume = 0.0;
    double pan = 0.0;
    UVF_NOTE centerNote = 60;
    std::int32_t tuneCoarse = 0;
    double tuneFine = 0.0;
    std::int32_t tuneLoop = 0;
    double samplingFrequency = 44100.0;
    UVF_FLAG fixedPitch = 0;
    UVF_FLAG oneShot = 0;
    UVF_NAND_FLASH useNANDFlash = NAND_FLASH_NOT_USE;
};

class UVF_WAVEFORM {
public:
    virtual ~UVF_WAVEFORM() = default;
    bool operator==(const UVF_WAVEFORM &other) const { return typeid(*this) == typeid(other) && compare(other); }
    // name, maxSampleCount, useStereoCh (not the number).
    virtual bool compare(const UVF_WAVEFORM &other) const;

    std::uint32_t number = 0;
    std::string name;
    std::int32_t maxSampleCount = 1;
    UVF_FLAG useStereoCh = 0;
};

class SAMPLE : public UVF_SERIALIZER {
public:
    UVF_SAMPLE &GetData() { return record_; }
    const UVF_SAMPLE &GetData() const { return record_; }
    unsigned MakeBin(std::ostream &, const UVF_BINARY_SETTING &) override { return 0; }
    DOM_DOCUMENT MakeUVF() override;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

private:
    UVF_SAMPLE record_;
};

class KEYBANK : public UVF_SERIALIZER {
public:
    static constexpr unsigned SAMPLE_SLOTS = 4;

    KEYBANK() = default;
    KEYBANK(const KEYBANK &other);

    UVF_KEYBANK &GetData() { return record_; }
    const UVF_KEYBANK &GetData() const { return record_; }

    // Fills the first empty slot and answers it; "Max count over." (4098,
    // code 0x11500) when all four are used.
    std::uint8_t CreateSample();
    // False for a slot above 3 or an occupied one.
    bool CreateSample(std::uint8_t index);
    // The record of slot `index`, the sample made first; "Max index over."
    // (4096) for 4 and more.
    UVF_SAMPLE &Sample(std::uint8_t index);
    void DeleteSample(std::uint8_t index);
    bool HasSample(std::uint8_t index) const { return index < SAMPLE_SLOTS && samples_[index]; }

    void SetEnableToThrowExceptionWhenSampleCombinationIsInvalid(bool enable) { throwOnInvalid_ = enable; }
    bool IsEnableToThrowExceptionWhenSampleCombinationIsInvalid() const { return throwOnInvalid_; }

    unsigned MakeBin(std::ostream &, const UVF_BINARY_SETTING &) override { return 0; }
    DOM_DOCUMENT MakeUVF() override;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

private:
    UVF_KEYBANK record_;
    std::array<std::unique_ptr<SAMPLE>, SAMPLE_SLOTS> samples_;
    bool throwOnInvalid_ = false;
};

class WAVEFORM : public UVF_SERIALIZER {
public:
    using KEYBANK_POINTER = std::shared_ptr<KEYBANK>;
    static constexpr std::uint32_t KEYBANK_LIMIT = 16256;  // numbers 0..16255

    WAVEFORM() = default;
    // A deep copy: key banks and samples are copied, not shared.
    WAVEFORM(const WAVEFORM &other);

    UVF_WAVEFORM &GetData() { return record_; }
    const UVF_WAVEFORM &GetData() const { return record_; }

    // The lowest free key-bank number; "Max count over." (4098, code
    // 0x11400) when all are used.
    std::uint32_t CreateKeybank();
    // False for 16256 and above or a number in use; the new key bank has the
    // container's defaults.
    bool CreateKeybank(std::uint32_t number);
    // Key bank `number`, added first when absent (nothing is added above
    // 16255: the answer is then empty).
    KEYBANK_POINTER GetpKeybank(std::uint32_t number);
    // Key bank `number`; "Not exist." (4097) when absent.
    KEYBANK_POINTER GetpKeybank(std::uint32_t number) const;
    bool HasKeybank(std::uint32_t number) const { return keybanks_.count(number) != 0; }
    void DeleteKeybank(std::uint32_t number) { keybanks_.erase(number); }
    const std::map<std::uint32_t, KEYBANK_POINTER> &Keybanks() const { return keybanks_; }
    // The record of key bank `number`, added first; "Max index over." (4096)
    // above 16255.
    UVF_KEYBANK &Keybank(std::uint32_t number);
    // Key bank `number` must exist ("Max index over." above 16255, "Not
    // exist." when absent); fills its first free slot.
    std::uint8_t CreateSample(std::uint32_t number);
    // The record of sample `index` of key bank `number`, both added first.
    UVF_SAMPLE &Sample(std::uint32_t number, std::uint8_t index);
    void DeleteSample(std::uint32_t number, std::uint8_t index);

    void SetEnableToThrowExceptionWhenSampleCombinationIsInvalid(bool enable) { throwOnInvalid_ = enable; }
    bool IsEnableToThrowExceptionWhenSampleCombinationIsInvalid() const { return throwOnInvalid_; }

    unsigned MakeBin(std::ostream &, const UVF_BINARY_SETTING &) override { return 0; }
    DOM_DOCUMENT MakeUVF() override;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

private:
    UVF_WAVEFORM record_;
    std::map<std::uint32_t, KEYBANK_POINTER> keybanks_;
    bool throwOnInvalid_ = false;
};

}  // namespace VSF

#pragma once
// A waveform of a voice: a named set of numbered key banks (0..16255, held
// by shared handles), each with up to four samples. Read from and written to
// the voice file as the element `waveform`; written to the instrument
// records as a 4-byte header followed by its key banks' records; and laid
// out, over all waveforms of a voice, as the waveform part of a voice ROM.

#include "vsf_field_table.h"
#include "vsf_kbnk.h"
#include "vsf_uvf_serializer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

namespace VSF {

class UVF_WAVEFORM {
public:
    virtual ~UVF_WAVEFORM() = default;
    // False for a record of another (derived) class.
    virtual bool operator==(const UVF_WAVEFORM &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    // name, maxSampleCount and useStereoCh (as on/off); not the number.
    virtual bool compare(const UVF_WAVEFORM &other) const { return Fields().Equal(*this, other); }

    // The voice-file children, in the order they are written.
    static const UVF_FIELD_TABLE<UVF_WAVEFORM> &Fields();

    std::uint32_t number = 0;  // as read; the voice's collection key counts
    std::string name;
    std::int32_t maxSampleCount = 1;
    UVF_FLAG useStereoCh = 0;
};

class WAVEFORM : public UVF_SERIALIZER {
public:
    using KEYBANK_POINTER = std::shared_ptr<KEYBANK>;
    static constexpr std::uint32_t KEYBANK_LIMIT = 16256;  // numbers 0..16255
    // The largest waveform number: what the oscillator record's 15-bit
    // waveform-number field can carry. Larger numbers are refused wherever a
    // waveform gets a number.
    static constexpr std::uint32_t MAX_NUMBER = 0x7FFF;
    static constexpr const char *NUMBER_OUT_OF_RANGE = "number: Out of range.";
    static constexpr unsigned HEADER_SIZE = 4;
    // Sync entries by key-bank number, then by slot.
    using SYNC_MAP = std::map<unsigned int, KEYBANK::SYNC_MAP>;

    WAVEFORM() = default;
    // A deep copy: record, throw switch and a copy of every key bank.
    WAVEFORM(const WAVEFORM &other);
    WAVEFORM &operator=(const WAVEFORM &) = delete;
    ~WAVEFORM() override = default;

    UVF_WAVEFORM &GetData() { return record_; }
    const UVF_WAVEFORM &GetData() const { return record_; }

    // ---- key banks ----
    // The lowest free key-bank number; "Max count over." (4098, code
    // 0x11400) when all are used.
    std::uint32_t CreateKeybank();
    // False for 16256 and above or a number in use.
    bool CreateKeybank(std::uint32_t number);
    // Key bank `number`, added first when absent (none above 16255).
    KEYBANK_POINTER GetpKeybank(std::uint32_t number);
    // Key bank `number`; "Not exist." (4097, code 0x11400) when absent.
    KEYBANK_POINTER GetpKeybank(std::uint32_t number) const;
    bool HasKeybank(std::uint32_t number) const { return keybanks_.count(number) != 0; }
    void DeleteKeybank(std::uint32_t number) { keybanks_.erase(number); }
    const std::map<std::uint32_t, KEYBANK_POINTER> &Keybanks() const { return keybanks_; }
    // The record of key bank `number`, added first; "Max index over."
    // (4096, code 0x11400) above 16255.
    UVF_KEYBANK &Keybank(std::uint32_t number);
    // Key bank `number` must exist; fills its first free slot.
    std::uint8_t CreateSample(std::uint32_t number);
    // An empty sample in slot `slot` of an existing key bank; false when the
    // key bank is absent or the slot is above 3 or taken.
    bool CreateSample(std::uint32_t keybank, std::uint8_t slot);
    // The record of sample `slot` of key bank `number`, both added first.
    UVF_SAMPLE &Sample(std::uint32_t number, std::uint8_t slot);
    void DeleteSample(std::uint32_t number, std::uint8_t slot);
    // Occupied slots of the key bank, or -1 without it.
    int GetSampleCount(std::uint32_t keybank) const;
    // The sample in `slot` takes the loaded wave file's properties; false when
    // the key bank or sample is missing or the sample refuses the file.
    bool SetWavefile(std::uint32_t keybank, std::uint8_t slot, const WAVE_FILE &file);
    // Replaces key bank `to` by a copy of key bank `from` (of this waveform or
    // of `source`); false when `from` is missing or `to` is above 16255.
    bool CopyKeybank(std::uint32_t from, std::uint32_t to);
    bool CopyKeybank(const WAVEFORM &source, std::uint32_t from, std::uint32_t to);

    // ---- voice file ----
    // The `waveform` element (without its `number` attribute, which the
    // voice sets): name, maxSampleCount, useStereoCh, then every key bank in
    // ascending number with its `number`.
    DOM_DOCUMENT MakeUVF() override;
    // `waveform` takes its `number` attribute (a missing one leaves it,
    // "number: Empty."); false, with "number: Out of range.", for a number
    // above MAX_NUMBER, and when a key bank cannot be read.
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;
    // Reads one `keybank` element; false when it cannot be read or its
    // number is above 16255.
    bool LoadKeybank(const UVF_VERSION &version, XML_STREAM_READER *reader);

    // ---- instrument records ----
    unsigned int MakeBin(std::ostream &os, const UVF_BINARY_SETTING &setting) override
    {
        return MakeBin(os, setting, nullptr);
    }
    // The header and every key bank's record. Invalid data throws its logged
    // text (std::string) before anything is written; a failed key-bank write
    // throws (std::string or std::domain_error) with what was written left
    // in the stream.
    unsigned int MakeBin(std::ostream &os, const UVF_BINARY_SETTING &setting, const SYNC_MAP *sync);
    unsigned int GetBinByteSize(const UVF_BINARY_SETTING &setting) const;
    // Whether the waveform can be written for `bin`; logs what is wrong.
    bool IsConvertible(BIN_TYPE bin) const;
    // A key bank's sample count suits maxSampleCount.
    bool Matches(const KEYBANK &keybank) const;

    void SetEnableToThrowExceptionWhenSampleCombinationIsInvalid(bool enable) { throwOnInvalid_ = enable; }
    bool IsEnableToThrowExceptionWhenSampleCombinationIsInvalid() const { return throwOnInvalid_; }

private:
    UVF_WAVEFORM record_;
    std::map<std::uint32_t, KEYBANK_POINTER> keybanks_;
    bool throwOnInvalid_ = false;
};

// The waveforms of one voice, by number: the voice's side of the waveform
// records (the voice forwards to these).
using WAVEFORM_MAP = std::map<std::uint32_t, std::unique_ptr<WAVEFORM>>;
// Sync entries by waveform number, key-bank number and slot.
using WAVEFORM_SYNC_MAP = std::map<unsigned int, WAVEFORM::SYNC_MAP>;

namespace WAVEFORM_PART {

// The waveform part of a voice ROM: a table of 4-byte stream positions for
// the numbers 0..N (0xFFFFFFFF for a missing number), then the records;
// the stream is left after the last record. 0, writing nothing, without
// waveforms or on a stream that has failed. A waveform numbered above
// WAVEFORM::MAX_NUMBER, or a part whose positions would not fit 32 bits,
// is refused before anything is written. Every failure leaves as a logged
// text (std::string); sizes are computed in 64 bits.
unsigned int MakeBin(const WAVEFORM_MAP &waveforms, std::ostream &os, const UVF_BINARY_SETTING &setting,
                     const WAVEFORM_SYNC_MAP *sync);
unsigned int GetBinByteSize(const WAVEFORM_MAP &waveforms, const UVF_BINARY_SETTING &setting);
// Sets the throw switch of every waveform to `enable`, asking each whether
// it converts; false at the first that does not.
bool IsConvertible(const WAVEFORM_MAP &waveforms, BIN_TYPE bin, bool enable);
// Sets the switch of the listed waveforms and clears it on the others.
void SetThrowList(const WAVEFORM_MAP &waveforms, const std::set<std::int32_t> &numbers);

}  // namespace WAVEFORM_PART

}  // namespace VSF

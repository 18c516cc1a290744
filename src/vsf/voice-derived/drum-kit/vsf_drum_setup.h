#pragma once
// The per-key drum setup of a drum-kit element: seventeen one-byte values
// read from and written to the element's "drumSetup" child and encoded as
// bytes 12 to 35 of the element's 36-byte record.
//
// The values are the instrument's own 7-bit codes: the record keeps whatever
// byte was read (the low 8 bits of the number), the voice file gets it back
// unchanged, and only the record drops bit 7.

#include <cstdint>
#include <ostream>
#include <string>
#include <typeinfo>

#include "vsf/utility/vsf_bin_sink.h"
#include "vsf/utility/vsf_endian.h"
#include "vsf/voice-base/vsf_field_table.h"
#include "vsf/voice-base/vsf_uvf_serializer.h"

namespace VSF {

class UVF_DRUM_SETUP {
public:
    virtual ~UVF_DRUM_SETUP();
    UVF_DRUM_SETUP() = default;
    UVF_DRUM_SETUP(const UVF_DRUM_SETUP &) = default;
    UVF_DRUM_SETUP &operator=(const UVF_DRUM_SETUP &) = default;

    bool operator==(const UVF_DRUM_SETUP &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    bool operator!=(const UVF_DRUM_SETUP &other) const { return !(*this == other); }
    virtual bool compare(const UVF_DRUM_SETUP &other) const;

    std::uint8_t pitchCoarse = 64;
    std::uint8_t pitchFine = 64;
    std::uint8_t level = 127;
    std::uint8_t alternateGroup = 0;
    std::uint8_t pan = 64;
    std::uint8_t reverbSend = 0;
    std::uint8_t chorusSend = 0;
    std::uint8_t keyAssign = 1;
    std::uint8_t rcvNoteOff = 0;
    std::uint8_t rcvNoteOn = 1;
    std::uint8_t filterCutoffFrequency = 64;
    std::uint8_t filterResonance = 64;
    std::uint8_t egAttack = 64;
    std::uint8_t egDecay1 = 64;
    std::uint8_t egDecay2 = 64;
    std::uint8_t velocitySensPitch = 64;
    std::uint8_t velocitySensCutoff = 64;

    static const UVF_FIELD_TABLE<UVF_DRUM_SETUP> &Table();

    // Bytes 12 to 35 of the element record: the values without bit 7, with
    // the fixed bytes the instrument expects between them.
    static constexpr unsigned RECORD_SIZE = 24;
    void Encode(BIN_SINK &sink) const;
};

// The "drumSetup" section of a drum-kit element over the element's record:
// reads the section's children, writes the section back, and writes its 24
// record bytes.
class DRUM_SETUP_SECTION : public UVF_SERIALIZER {
public:
    static constexpr const char *ELEMENT = "drumSetup";

    explicit DRUM_SETUP_SECTION(UVF_DRUM_SETUP &setup) : setup_(setup) {}
    ~DRUM_SETUP_SECTION() override;

    // Reads the section from its start element. A section without any child
    // element reads nothing and fails.
    bool Load(XML_STREAM_READER *reader, const UVF_VERSION &version) override;

    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

    DOM_DOCUMENT MakeUVF() override;

    unsigned int MakeBin(std::ostream &os, const UVF_BINARY_SETTING &setting) override;

private:
    UVF_DRUM_SETUP &setup_;
    unsigned children_ = 0;
    bool inside_ = false;
};

}  // namespace VSF

#pragma once
// The voice set of a voice: its panel-level settings (volume, touch
// sensitivity, part octaves, mono/poly and portamento, the velocity limiter,
// what the modulation wheel, after-touch and AC1 do, panel sustain, a
// two-band EQ, brightness and resonance, envelope and vibrato offsets and
// the harmony settings). No range is enforced: what the file says is stored,
// cut to the field's width, and what the record holds is written. It writes
// no instrument record.

#include "vsf_field_table.h"
#include "vsf_uvf_serializer.h"

#include <cstdint>
#include <memory>
#include <typeinfo>

namespace VSF {

class UVF_VOICE_SET {
public:
    virtual ~UVF_VOICE_SET() = default;
    // False for a record of another (derived) class.
    virtual bool operator==(const UVF_VOICE_SET &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    // The 53 fields in order; the portamento switch as on/off.
    virtual bool compare(const UVF_VOICE_SET &other) const { return Fields().Equal(*this, other); }

    // The voice-file fields, in the order they are written, with the older
    // spellings the reader also accepts.
    static const UVF_FIELD_TABLE<UVF_VOICE_SET> &Fields();

    std::uint8_t volume = 100;
    std::uint8_t touchSensDepth = 64;
    std::uint8_t touchSensOffset = 64;
    std::int32_t partOctaveLeft = 0;
    std::int32_t partOctaveRight = 0;
    std::uint8_t monoPoly = 1;
    std::uint8_t monoLegato = 0;
    UVF_FLAG portamentoSw = 0;
    std::uint8_t portamentoTime = 0;
    std::uint8_t portamentoTimeMode = 0;
    std::uint8_t velocityToPortamentoTimeSens = 64;
    std::uint8_t velocityToPortamentoTimeReferenceVelocity = 64;
    std::uint8_t portamentoVelocityOverride = 0;
    std::uint8_t portamentoMinimumTimeLimiter = 0;
    std::uint8_t portamentoTrillThreshold = 0;
    std::uint8_t portamentoTrillTime = 0;
    std::uint8_t inputVelocityLimiterLo = 1;
    std::uint8_t inputVelocityLimiterHi = 127;
    std::uint8_t mwLpfControl = 64;
    std::uint8_t mwAmpControl = 64;
    std::uint8_t mwPmodDepth = 0;
    std::uint8_t mwFmodDepth = 0;
    std::uint8_t mwAmodDepth = 0;
    std::uint8_t catLpfControl = 64;
    std::uint8_t catAmpControl = 64;
    std::uint8_t catPmodDepth = 0;
    std::uint8_t catFmodDepth = 0;
    std::uint8_t catAmodDepth = 0;
    std::uint8_t ac1LpfControl = 64;
    std::uint8_t ac1AmpControl = 64;
    std::uint8_t ac1PmodDepth = 0;
    std::uint8_t ac1FmodDepth = 0;
    std::uint8_t ac1AmodDepth = 0;
    std::uint8_t panelSustain = 64;
    std::uint8_t eqLowFreq = 12;
    std::uint8_t eqLowGain = 64;
    std::uint8_t eqHiFreq = 54;
    std::uint8_t eqHiGain = 64;
    std::uint8_t brightness = 64;
    std::uint8_t resonance = 64;
    std::uint8_t egAttack = 64;
    std::uint8_t egDecay = 64;
    std::uint8_t egRelease = 64;
    std::uint8_t vibratoDepth = 64;
    std::uint8_t vibratoSpeed = 64;
    std::uint8_t vibratoDelay = 64;
    std::uint8_t harmonyMsb = 0;
    std::uint8_t harmonyLsb = 0;
    std::uint8_t harmonyType = 64;
    std::uint8_t harmonyVolume = 64;
    std::uint8_t harmonyAssignPart = 64;
    std::uint8_t harmonyChordNote = 64;
    std::uint8_t harmonyTouchLimit = 64;
};

class VOICE_SET : public UVF_SERIALIZER {
public:
    VOICE_SET() : record_(std::make_unique<UVF_VOICE_SET>()) {}
    // The record is copied; the copy's document starts empty.
    VOICE_SET(const VOICE_SET &other)
        : UVF_SERIALIZER(other), record_(std::make_unique<UVF_VOICE_SET>())
    {
        UVF_VOICE_SET::Fields().Copy(*record_, *other.record_);
    }
    VOICE_SET &operator=(const VOICE_SET &) = delete;
    ~VOICE_SET() override = default;

    unsigned int MakeBin(std::ostream &, const UVF_BINARY_SETTING &) override { return 0; }
    // The `voiceSet` element with all 53 children.
    DOM_DOCUMENT MakeUVF() override;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

    // Two sections are equal when their records are.
    bool operator==(const VOICE_SET &other) const { return *record_ == *other.record_; }

    const UVF_VOICE_SET &GetData() const { return *record_; }
    UVF_VOICE_SET &GetData() { return *record_; }

private:
    std::unique_ptr<UVF_VOICE_SET> record_;
};

}  // namespace VSF

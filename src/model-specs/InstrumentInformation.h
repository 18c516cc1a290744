#pragma once
// What a model specification may read and correct in the information record
// that an instrument reports about itself.
//
// The record itself (Network::InstrumentInformationBuffer) belongs to the
// instrument link, a layer that builds on the model specifications, so the
// specifications see it through this interface; the instrument link hands
// normalize() an adapter over its record.

#include <cstdint>

namespace Instrument {
namespace ModelSpec {

class IInstrumentInformation {
public:
    // The voice wave-ROM size, a count of MiB.
    virtual std::uint32_t getVoiceWaveRomSize() const = 0;
    virtual void setVoiceWaveRomSize(std::uint32_t mib) = 0;

protected:
    ~IInstrumentInformation() = default;
};

} // namespace ModelSpec
} // namespace Instrument

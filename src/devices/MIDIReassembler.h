#pragma once
// Cuts the byte packets a MIDI input delivers into whole messages: a message
// ends at the next status byte or when complete by its kind, and a
// system-exclusive message may span packets. Real-time bytes (F8 to FF) are
// passed on alone the moment they arrive and never cut the message around
// them. An unfinished message is carried up to 64 KiB; beyond that it is
// dropped (and logged) and bytes are skipped up to the next status byte.

#include "foundation/soft-synth/MIDIPorts.h"

#include <cstddef>
#include <vector>

namespace SoftSynth {

class MIDIReassembler {
public:
    static constexpr std::size_t kCarryLimit = 64 * 1024;

    MIDIReassembler();
    // Feeds one packet; every message it completes goes to `receiver`.
    void feed(const unsigned char *bytes, std::size_t size, IMIDIRx &receiver);
    std::size_t carried() const { return m_carry.size(); }

    // Whether a message of these bytes is complete by its first byte.
    static bool isComplete(const unsigned char *bytes, std::size_t size);

private:
    std::vector<unsigned char> m_carry;
    bool m_discarding = false;
};

} // namespace SoftSynth

#pragma once
// The small Standard MIDI File that every voice of an installation file
// carries: it selects the voice by bank select and program change and then
// sets, on MIDI channel 1, the part parameters of the voice set, the effect
// sends, type and depth and the harmony settings, followed by the extra
// events a model asks for. Its two chunks, "MThd" and "MTrk", share the
// framing of the chunked container and are appended to one.
//
// Every event starts with the delta time 5; no running status is used.

#include "foundation/io/Chunk.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Application {
namespace IO {
namespace Detail {
namespace SMF {

using Bytes = std::vector<std::uint8_t>;

// The events of the track, each after its delta byte, on channel 1.
template <typename Vector = Bytes>
class EventGenerator {
public:
    explicit EventGenerator(Vector &bytes) : m_bytes(bytes) {}
    // The low 8 bits of every integer of the range.
    template <typename Iterator>
    EventGenerator &append(Iterator first, Iterator last)
    {
        m_bytes.push_back(kDelta);
        for (; first != last; ++first)
            m_bytes.push_back(static_cast<std::uint8_t>(*first & 0xFF));
        return *this;
    }
    EventGenerator &append(std::initializer_list<int> values) { return append(values.begin(), values.end()); }
    EventGenerator &c0(int program)
    {
        return append({0xC0 | kChannel, program >= 0 && program < 128 ? program : 0});
    }

    static constexpr std::uint8_t kDelta = 5;
    static constexpr std::uint8_t kChannel = 0;

private:
    Vector &m_bytes;
};

struct Event {
    static Bytes &b0(Bytes &out, std::uint8_t delta, std::uint8_t channel, int controller, int value);
    static Bytes &f043(Bytes &out, std::uint8_t delta, int a, int b, int c, int v);
    static Bytes &f043(Bytes &out, std::uint8_t delta, int a, int b, int c, int d1, int d2);
    static Bytes &f07350(Bytes &out, std::uint8_t delta, int a, int b, int c, int v);
    static Bytes &f07351(Bytes &out, std::uint8_t delta, int a, int b, int c, int d1, int d2);
};

struct Translator {
    // The 7-bit groups of the value, most significant first, without
    // continuation bits; nothing for 0 (or a negative value).
    static std::deque<std::uint8_t> &serialize(std::int64_t value, std::deque<std::uint8_t> &bytes);
};

// The harmony pair of a voice set (d1, d2).
std::pair<std::uint8_t, std::uint8_t> harmonyType(std::uint8_t msb, std::uint8_t lsb, std::uint8_t type);
// The code of the harmony's assigned part.
std::uint8_t harmonyAssignPart(std::uint8_t part);
// An octave shift as sent: (value + 64) & 7F, limited to 62..66.
std::uint8_t partOctave(std::int32_t value);
// True for the insertion-effect types whose depth is sent as two bytes.
bool hasWideDepth(std::uint8_t typeMsb);

} // namespace SMF
} // namespace Detail

// Appends "MThd" and "MTrk" of the voice's setup file to the container.
template <typename VoiceSet, typename EffectSet, typename InsertionEffect>
ChunkContainer &toSmf(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program, const VoiceSet &voiceSet,
                      const EffectSet &effectSet, const InsertionEffect &insertion,
                      const std::vector<std::vector<int>> &extraEvents, ChunkContainer &container);

} // namespace IO
} // namespace Application

#include "SetupMidiFile.tpp"

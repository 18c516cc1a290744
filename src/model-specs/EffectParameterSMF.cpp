// The MIDI messages that set the sixteen insertion-effect parameters of a
// voice, stored with the voice as system-exclusive events of a Standard MIDI
// File (F0, length as a variable-length quantity, body, F7).

#include "model-specs/EffectParameterValue.h"
#include "model-specs/ModelSpec.h"

namespace Instrument {
namespace ModelSpec {

namespace {

// One parameter change: F0, length, 43 10 4C, the data values, F7.
std::vector<int> createQXParam(const std::vector<int> &data)
{
    static const std::vector<int> start = {0xF0};
    static const std::vector<int> qx = {0x43, 0x10, 0x4C};
    static const std::vector<int> end = {0xF7};

    const int n = static_cast<int>(qx.size() + data.size() + end.size());
    std::vector<int> event(start);
    // Variable-length quantity, most significant group first, leading zero groups left out.
    bool leading = true;
    for (const int shift : {21, 14, 7}) {
        const int group = ((n >> shift) & 0x7F) | 0x80;
        if (leading && group == 0x80)
            continue;
        leading = false;
        event.push_back(group);
    }
    event.push_back(n & 0x7F);
    event.insert(event.end(), qx.begin(), qx.end());
    event.insert(event.end(), data.begin(), data.end());
    event.insert(event.end(), end.begin(), end.end());
    return event;
}

bool listsNeedsInsertionEffect(const std::string &specList)
{
    static const std::string item = "needsInsertionEffect";
    std::size_t position = 0;
    for (;;) {
        const std::size_t comma = specList.find(',', position);
        const std::string current =
            position >= specList.size() ? std::string() : specList.substr(position, comma == std::string::npos ? std::string::npos : comma - position);
        if (current == item)
            return true;
        if (comma == std::string::npos)
            return false;
        position = comma + 1;
    }
}

bool usesTwoByteParameters(unsigned typeMsb)
{
    switch (typeMsb) {
    case 0x05: case 0x06: case 0x07: case 0x08:
    case 0x5F: case 0x60: case 0x61: case 0x62: case 0x68: case 0x76: case 0x7C:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace detail {

int effectParameterValue(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

} // namespace detail

MidiMessages SPEC::expandEffectParameterSMF(const UvfEffectSet &set, const UvfInsertionEffect &effect)
{
    MidiMessages events;
    if (!listsNeedsInsertionEffect(specListOf(set)))
        return events;

    const bool twoBytes = usesTwoByteParameters(insertionTypeMsbOf(effect));
    events.reserve(16);
    for (int n = 1; n <= 16; ++n) {
        const int v = detail::effectParameterValue(insertionParameterOf(effect, n));
        if (n <= 10) {
            if (twoBytes)
                events.push_back(createQXParam({0x03, 0x00, 0x30 + 2 * (n - 1), (v / 256) & 0xFF, v & 0xFF}));
            else
                events.push_back(createQXParam({0x03, 0x00, 0x02 + (n - 1), v & 0x7F}));
        } else {
            const int address = 0x20 + (n - 11);
            events.push_back(createQXParam({0x03, 0x00, address, twoBytes ? (v & 0xFF) : (v & 0x7F)}));
        }
    }
    return events;
}

} // namespace ModelSpec
} // namespace Instrument

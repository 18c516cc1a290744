#include "SetupMidiFile.h"

#include <algorithm>

namespace Application {
namespace IO {
namespace Detail {
namespace SMF {

namespace {
std::uint8_t low(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}
} // namespace

Bytes &Event::b0(Bytes &out, std::uint8_t delta, std::uint8_t channel, int controller, int value)
{
    auto seven = [](int v) { return v >= 0 && v < 128 ? static_cast<std::uint8_t>(v) : std::uint8_t(0); };
    out.insert(out.end(), {delta, static_cast<std::uint8_t>(0xB0 | (channel & 0x0F)), seven(controller), seven(value)});
    return out;
}

Bytes &Event::f043(Bytes &out, std::uint8_t delta, int a, int b, int c, int v)
{
    out.insert(out.end(), {delta, 0xF0, 0x08, 0x43, 0x10, 0x4C, low(a), low(b), low(c), low(v), 0xF7});
    return out;
}

Bytes &Event::f043(Bytes &out, std::uint8_t delta, int a, int b, int c, int d1, int d2)
{
    out.insert(out.end(), {delta, 0xF0, 0x09, 0x43, 0x10, 0x4C, low(a), low(b), low(c), low(d1), low(d2), 0xF7});
    return out;
}

Bytes &Event::f07350(Bytes &out, std::uint8_t delta, int a, int b, int c, int v)
{
    out.insert(out.end(), {delta, 0xF0, 0x09, 0x43, 0x73, 0x01, 0x50, low(a), low(b), low(c), low(v), 0xF7});
    return out;
}

Bytes &Event::f07351(Bytes &out, std::uint8_t delta, int a, int b, int c, int d1, int d2)
{
    out.insert(out.end(),
               {delta, 0xF0, 0x0B, 0x43, 0x73, 0x01, 0x51, low(a), low(b), low(c), 0x02, low(d1), low(d2), 0xF7});
    return out;
}

std::deque<std::uint8_t> &Translator::serialize(std::int64_t value, std::deque<std::uint8_t> &bytes)
{
    std::deque<std::uint8_t> groups;
    for (; value > 0; value >>= 7)
        groups.push_front(static_cast<std::uint8_t>(value & 0x7F));
    bytes.insert(bytes.end(), groups.begin(), groups.end());
    return bytes;
}

std::pair<std::uint8_t, std::uint8_t> harmonyType(std::uint8_t msb, std::uint8_t lsb, std::uint8_t type)
{
    if (msb != 0 || lsb != 0)
        return {static_cast<std::uint8_t>(msb & 0x7F), static_cast<std::uint8_t>(lsb & 0x7F)};
    static const std::uint8_t table[25][2] = {
        {0x01, 0x00}, {0x02, 0x00}, {0x00, 0x01}, {0x00, 0x02}, {0x01, 0x02}, {0x03, 0x00}, {0x04, 0x00},
        {0x04, 0x01}, {0x05, 0x00}, {0x06, 0x00}, {0x07, 0x00}, {0x08, 0x00}, {0x09, 0x00}, {0x0A, 0x00},
        {0x0A, 0x01}, {0x0A, 0x02}, {0x0A, 0x03}, {0x0B, 0x00}, {0x0B, 0x01}, {0x0B, 0x02}, {0x0B, 0x03},
        {0x0C, 0x00}, {0x0C, 0x01}, {0x0C, 0x02}, {0x0C, 0x03},
    };
    if (type < 1 || type > 25)
        return {0, 0};
    return {table[type - 1][0], table[type - 1][1]};
}

std::uint8_t harmonyAssignPart(std::uint8_t part)
{
    switch (part) {
    case 1:
        return 0x11;
    case 2:
        return 0x00;
    case 3:
        return 0x01;
    case 4:
        return 0x02;
    default:
        return 0x10;
    }
}

std::uint8_t partOctave(std::int32_t value)
{
    const int sent = static_cast<int>((static_cast<std::uint32_t>(value) + 64u) & 0x7Fu);
    return static_cast<std::uint8_t>(std::min(std::max(sent, 62), 66));
}

bool hasWideDepth(std::uint8_t typeMsb)
{
    static const std::uint8_t wide[] = {5, 6, 7, 8, 95, 96, 97, 98, 104, 118, 124};
    return std::find(std::begin(wide), std::end(wide), typeMsb) != std::end(wide);
}

} // namespace SMF
} // namespace Detail
} // namespace IO
} // namespace Application

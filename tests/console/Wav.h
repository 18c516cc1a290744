#pragma once
// Mono 16-bit PCM WAVE files at 44.1 kHz made by the tests themselves: a
// short rising ramp, or the samples given.

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace ConsoleTest {

inline QByteArray makeWav(const std::vector<std::int16_t> &samples)
{
    auto u32 = [](std::uint32_t v) {
        const char bytes[] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                              static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
        return QByteArray(bytes, 4);
    };
    auto u16 = [](std::uint16_t v) {
        const char bytes[] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
        return QByteArray(bytes, 2);
    };
    QByteArray data;
    for (std::int16_t sample : samples)
        data += u16(static_cast<std::uint16_t>(sample));
    const QByteArray fmt = u16(1) + u16(1) + u32(44100) + u32(44100 * 2) + u16(2) + u16(16);
    const QByteArray body = "WAVEfmt " + u32(static_cast<std::uint32_t>(fmt.size())) + fmt + "data" +
                            u32(static_cast<std::uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

inline QByteArray makeWav(std::uint32_t frames)
{
    std::vector<std::int16_t> ramp(frames);
    for (std::uint32_t i = 0; i < frames; ++i)
        ramp[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(i * 37));
    return makeWav(ramp);
}

} // namespace ConsoleTest

#pragma once
// A mono 16-bit PCM WAVE file of a short rising ramp at 44.1 kHz, made by
// the tests themselves.

#include <QByteArray>

#include <cstdint>

namespace ConsoleTest {

inline QByteArray makeWav(std::uint32_t frames)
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
    for (std::uint32_t i = 0; i < frames; ++i)
        data += u16(static_cast<std::uint16_t>(i * 37));
    const QByteArray fmt = u16(1) + u16(1) + u32(44100) + u32(44100 * 2) + u16(2) + u16(16);
    const QByteArray body = "WAVEfmt " + u32(static_cast<std::uint32_t>(fmt.size())) + fmt + "data" +
                            u32(static_cast<std::uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

} // namespace ConsoleTest

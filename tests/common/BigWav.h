#pragma once
// A large stereo 16-bit PCM WAVE file at 44.1 kHz written by a test itself,
// block by block: real bytes on the disk (not a sparse file), so that every
// road that brings it in reads all of it. Each channel's samples follow a
// rule of their own, so that what a store made of a channel can be checked
// against it anywhere.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace TestSupport {

struct BigWav {
    static constexpr std::uint32_t kRate = 44100;

    // Sample `frame` of channel `channel` (0 left, 1 right).
    static std::int16_t sample(std::uint64_t frame, unsigned channel)
    {
        const std::uint64_t step = channel == 0 ? 37 : 91;
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(frame * step + channel * 1000));
    }

    // Writes a file whose sample data is `megabytes` MiB (two channels of
    // 16 bits: megabytes × 2^18 frames); false when it could not be written
    // whole.
    static bool write(const QString &path, std::uint64_t megabytes)
    {
        const std::uint64_t dataBytes = megabytes << 20;
        const std::uint64_t frames = dataBytes / 4;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        auto u32 = [](std::uint32_t v) {
            const char bytes[] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
            return QByteArray(bytes, 4);
        };
        auto u16 = [](std::uint16_t v) {
            const char bytes[] = {char(v & 0xFF), char(v >> 8)};
            return QByteArray(bytes, 2);
        };
        const QByteArray fmt = u16(1) + u16(2) + u32(kRate) + u32(kRate * 4) + u16(4) + u16(16);
        const QByteArray head = "RIFF" + u32(std::uint32_t(4 + 8 + fmt.size() + 8 + dataBytes)) + "WAVEfmt " +
                                u32(std::uint32_t(fmt.size())) + fmt + "data" + u32(std::uint32_t(dataBytes));
        if (file.write(head) != head.size())
            return false;
        constexpr std::uint64_t kBlockFrames = 1 << 18;
        std::vector<char> block(kBlockFrames * 4);
        for (std::uint64_t at = 0; at < frames; at += kBlockFrames) {
            const std::uint64_t n = std::min(kBlockFrames, frames - at);
            for (std::uint64_t i = 0; i < n; ++i)
                for (unsigned c = 0; c < 2; ++c) {
                    const auto v = static_cast<std::uint16_t>(sample(at + i, c));
                    block[4 * i + 2 * c] = char(v & 0xFF);
                    block[4 * i + 2 * c + 1] = char(v >> 8);
                }
            const qint64 bytes = qint64(n * 4);
            if (file.write(block.data(), bytes) != bytes)
                return false;
        }
        return file.flush();
    }

    static std::uint64_t framesOf(std::uint64_t megabytes) { return (megabytes << 20) / 4; }
};

// The SHA-1 of a file's bytes in hexadecimal, read as it lies on the disk;
// empty when it cannot be read.
inline QByteArray sha1Of(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QByteArray();
    return hash.result().toHex();
}

} // namespace TestSupport

#include "devices/WVDDefault.h"

#include <cstdint>
#include <cstring>

namespace SoftSynth {

namespace {

void put32(std::vector<unsigned char> &image, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        image[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

std::vector<unsigned char> makeVoice()
{
    constexpr std::size_t kBankTable = 48, kBankTableSize = 16384;
    constexpr std::size_t kVoiceIndex = kBankTable + kBankTableSize; // 16,432
    constexpr std::size_t kOffsetTable = kVoiceIndex + 256;          // 16,688
    constexpr std::size_t kWaveTable = WVDDefault::kVoiceRecordOffset + WVDDefault::kVoiceRecordSize; // 17,960

    std::vector<unsigned char> image(WVDDefault::kVoiceSize, 0);
    const char header[] = "UTG VPRM 21 01 20 17 48 A     0 ";
    std::memcpy(image.data(), header, 32);
    put32(image, 32, kWaveTable);
    put32(image, 36, kBankTable);
    put32(image, 40, kVoiceIndex);
    put32(image, 44, kOffsetTable);

    std::memset(image.data() + kBankTable, 0xFF, kBankTableSize);
    image[kBankTable + 63 * 128 + 4] = 0; // internal bank 0
    std::memset(image.data() + kVoiceIndex, 0xFF, 256);
    image[kVoiceIndex] = 0; // program 0: voice 0
    image[kVoiceIndex + 1] = 0;
    put32(image, kOffsetTable, WVDDefault::kVoiceRecordOffset);
    for (std::size_t i = 0; i < 8; ++i) {
        const std::size_t entry = kWaveTable + 32 + 4 * i;
        put32(image, kWaveTable + 4 * i, static_cast<std::uint32_t>(entry));
        image[entry + 2] = 0x01;
    }
    return image;
}

} // namespace

const std::vector<unsigned char> &WVDDefault::voice()
{
    static const std::vector<unsigned char> image = makeVoice();
    return image;
}

const std::vector<unsigned char> &WVDDefault::wave()
{
    static const std::vector<unsigned char> data = {'V', 'W', 'S', 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return data;
}

void WVDDefault::allocateWV(std::vector<unsigned char> &wave, std::vector<unsigned char> &voiceImage)
{
    wave = WVDDefault::wave();
    voiceImage = WVDDefault::voice();
}

bool findWaveStart(const unsigned char *data, std::size_t size, std::size_t &offset)
{
    if (!data)
        return false;
    std::size_t at = 0;
    std::size_t remaining = size;
    while (remaining > 7) {
        if (std::memcmp(data + at, "VWST", 4) == 0) {
            offset = at + 8;
            return true;
        }
        const std::uint64_t length = std::uint64_t(data[at + 4]) << 24 | std::uint64_t(data[at + 5]) << 16 |
                                     std::uint64_t(data[at + 6]) << 8 | std::uint64_t(data[at + 7]);
        if (remaining < length + 8)
            return false;
        at += static_cast<std::size_t>(length + 8);
        remaining -= static_cast<std::size_t>(length + 8);
    }
    return false;
}

} // namespace SoftSynth

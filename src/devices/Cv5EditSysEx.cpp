#include "devices/Cv5EditSysEx.h"

#include <algorithm>
#include <cstring>

namespace SoftSynth {

const unsigned char SYSEX_ZOV[5] = {0xF0, 0x43, 0x73, 0x01, 0x33};
const unsigned char SYSEX_PX[4] = {0xF0, 0x43, 0x73, 0x01};

namespace {

constexpr std::size_t kPrefix = sizeof SYSEX_ZOV;

Cv5EditSysEx::Bytes start(unsigned char command)
{
    Cv5EditSysEx::Bytes message(SYSEX_ZOV, SYSEX_ZOV + kPrefix);
    message.push_back(command);
    return message;
}

} // namespace

Cv5EditSysEx::Cv5EditSysEx()
{
    const std::size_t left = 249 - kPrefix;
    m_blockSize = 7 * (left / 8) + left % 8 - (left % 8 ? 1 : 0);
}

void Cv5EditSysEx::put5(Bytes &out, std::uint32_t value)
{
    out.push_back(static_cast<unsigned char>((value >> 28) & 0x0F));
    out.push_back(static_cast<unsigned char>((value >> 21) & 0x7F));
    out.push_back(static_cast<unsigned char>((value >> 14) & 0x7F));
    out.push_back(static_cast<unsigned char>((value >> 7) & 0x7F));
    out.push_back(static_cast<unsigned char>(value & 0x7F));
}

std::uint32_t Cv5EditSysEx::get5(const unsigned char *bytes)
{
    return std::uint32_t(bytes[0] & 0x0F) << 28 | std::uint32_t(bytes[1] & 0x7F) << 21 |
           std::uint32_t(bytes[2] & 0x7F) << 14 | std::uint32_t(bytes[3] & 0x7F) << 7 | std::uint32_t(bytes[4] & 0x7F);
}

Cv5EditSysEx::Bytes Cv5EditSysEx::sysexMake_Activate(std::uint32_t size)
{
    Bytes message = start(0x40);
    put5(message, size);
    message.push_back(0xF7);
    return message;
}

Cv5EditSysEx::Bytes Cv5EditSysEx::sysexMake_requestReload(bool flag)
{
    Bytes message = start(0x46);
    message.push_back(flag ? 0x01 : 0x00);
    message.push_back(0xF7);
    return message;
}

Cv5EditSysEx::Bytes Cv5EditSysEx::sysexMake_requestExit()
{
    Bytes message = start(0x4F);
    message.push_back(0xF7);
    return message;
}

Cv5EditSysEx::Bytes Cv5EditSysEx::pack(const unsigned char *bytes, std::size_t size)
{
    Bytes packed;
    packed.reserve(8 * (size / 7) + size % 7 + (size % 7 ? 1 : 0));
    for (std::size_t at = 0; at < size; at += 7) {
        const std::size_t members = std::min<std::size_t>(7, size - at);
        unsigned char header = 0;
        for (std::size_t j = 0; j < members; ++j)
            if (bytes[at + j] & 0x80)
                header |= static_cast<unsigned char>(1u << (6 - j));
        packed.push_back(header);
        for (std::size_t j = 0; j < members; ++j)
            packed.push_back(bytes[at + j] & 0x7F);
    }
    return packed;
}

Cv5EditSysEx::Bytes Cv5EditSysEx::unpack(const unsigned char *bytes, std::size_t size)
{
    Bytes out;
    for (std::size_t at = 0; at < size; at += 8) {
        const unsigned char header = bytes[at];
        for (std::size_t j = 0; j < 7 && at + 1 + j < size; ++j)
            out.push_back(static_cast<unsigned char>((bytes[at + 1 + j] & 0x7F) | ((header >> (6 - j)) & 1) << 7));
    }
    return out;
}

Cv5EditSysEx::Bytes Cv5EditSysEx::sysexTx_VPrmBlock(std::uint32_t address, const unsigned char *bytes,
                                                    std::size_t size)
{
    Bytes message = start(0x44);
    put5(message, address);
    const Bytes packed = pack(bytes, size);
    message.insert(message.end(), packed.begin(), packed.end());
    message.push_back(0xF7);
    return message;
}

bool Cv5EditSysEx::parseExpVceEditMsg(const unsigned char *bytes, std::size_t length,
                                      const std::function<void(PROC_ACTIVATERESULT_TYPE)> &activated,
                                      const std::function<void(std::uint32_t, std::uint32_t)> &blockReceived,
                                      const std::function<void()> &exited)
{
    if (!bytes || length < kPrefix + 2 || bytes[0] != 0xF0 || bytes[length - 1] != 0xF7 ||
        std::memcmp(bytes, SYSEX_ZOV, kPrefix) != 0)
        return false;
    switch (bytes[kPrefix]) {
    case 0x41:
        if (length != 13)
            return false;
        activated(bytes[6]);
        return true;
    case 0x45:
        if (length != 17)
            return false;
        blockReceived(get5(bytes + 6), get5(bytes + 11));
        return true;
    case 0x4F:
        if (length != 7)
            return false;
        exited();
        return true;
    default:
        return false;
    }
}

std::deque<Cv5EditSysEx::VoiceDiff> Cv5EditSysEx::sysex_VoiceDiff(const Bytes &image, const Bytes &cache) const
{
    std::deque<VoiceDiff> blocks;
    auto add = [&](std::size_t from, std::size_t to) {
        VoiceDiff diff;
        diff.address = from;
        diff.bytes.assign(image.begin() + static_cast<std::ptrdiff_t>(from),
                          image.begin() + static_cast<std::ptrdiff_t>(to));
        diff.message = sysexTx_VPrmBlock(static_cast<std::uint32_t>(from), diff.bytes.data(), diff.bytes.size());
        blocks.push_back(std::move(diff));
    };
    const std::size_t common = std::min(image.size(), cache.size());
    for (std::size_t w = 0; w < common; w += m_blockSize) {
        std::size_t p = w;
        std::size_t e = std::min(w + m_blockSize, common);
        while (p < e && image[p] == cache[p])
            ++p;
        while (p < e && image[e - 1] == cache[e - 1])
            --e;
        if (p < e)
            add(p, e);
    }
    for (std::size_t q = cache.size(); q < image.size(); q += m_blockSize)
        add(q, std::min(q + m_blockSize, image.size()));
    return blocks;
}

} // namespace SoftSynth

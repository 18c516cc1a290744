#pragma once
// Reads a voice image the way the tone generator does: the 48-byte header,
// the bank table, the voice index, the voice offsets and the waveform
// records with their key banks and samples. Every read is checked against
// the image's length; a reader that meets an offset outside the image
// records it in `errors` instead of reading past the end.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VsfTest {

class RomImageReader {
public:
    struct SAMPLE {
        std::uint32_t start = 0, startOffset = 0, loopStart = 0, end = 0;
        std::uint8_t format = 0, chip = 0, endSample = 0, loopSample = 0;
        std::uint16_t loopStartData = 0, preload = 0;
    };
    struct KEYBANK {
        std::uint8_t bytes[12] = {};
        std::vector<SAMPLE> samples;
    };
    struct WAVEFORM {
        std::uint16_t keybankCount = 0;
        std::uint8_t samplesPerKeybank = 0;
        std::vector<KEYBANK> keybanks;
    };

    RomImageReader(const std::string &image, bool little) : image_(image), little_(little)
    {
        if (image_.size() < 48 || image_.compare(0, 8, "UTG VPRM") != 0) {
            errors.push_back("no header");
            return;
        }
        waveformTable = u32(32);
        bankTable = u32(36);
        voiceIndex = u32(40);
        voiceOffsets = u32(44);
        wide = image_[30] == '1';
        for (std::uint32_t at : {bankTable, voiceIndex, voiceOffsets})
            inside(at, 1);
        if (waveformTable != 0)
            inside(waveformTable, 4);
    }

    bool inside(std::uint64_t at, std::uint64_t length)
    {
        if (at + length > image_.size()) {
            errors.push_back("outside: " + std::to_string(at));
            return false;
        }
        return true;
    }
    std::uint32_t u8(std::uint64_t at) { return inside(at, 1) ? static_cast<unsigned char>(image_[at]) : 0; }
    std::uint32_t u16(std::uint64_t at)
    {
        if (!inside(at, 2))
            return 0;
        const std::uint32_t a = static_cast<unsigned char>(image_[at]), b = static_cast<unsigned char>(image_[at + 1]);
        return little_ ? (a | b << 8) : (a << 8 | b);
    }
    std::uint32_t u32(std::uint64_t at)
    {
        const std::uint32_t a = u16(at), b = u16(at + 2);
        return little_ ? (a | b << 16) : (a << 16 | b);
    }

    // The record offset of the voice at msb/lsb/program, or none.
    std::optional<std::uint32_t> voice(unsigned msb, unsigned lsb, unsigned program)
    {
        const std::uint32_t bank = wide ? u16(bankTable + (msb * 128 + lsb) * 2) : u8(bankTable + msb * 128 + lsb);
        if (bank == (wide ? 0xFFFFu : 0xFFu))
            return std::nullopt;
        const std::uint32_t number = u16(voiceIndex + bank * 256 + program * 2);
        if (number == 0xFFFF)
            return std::nullopt;
        const std::uint32_t offset = u32(voiceOffsets + 4 * number);
        if (!inside(offset, 1))
            return std::nullopt;
        return offset;
    }

    std::optional<WAVEFORM> waveform(std::uint32_t number)
    {
        if (waveformTable == 0)
            return std::nullopt;
        const std::uint32_t at = u32(waveformTable + 4 * number);
        if (at == 0xFFFFFFFF || !inside(at, 4))
            return std::nullopt;
        WAVEFORM w;
        w.keybankCount = static_cast<std::uint16_t>(u16(at));
        w.samplesPerKeybank = static_cast<std::uint8_t>(u8(at + 2));
        std::uint64_t p = at + 4;
        for (unsigned k = 0; k < w.keybankCount; ++k) {
            KEYBANK kb;
            if (!inside(p, 12))
                return std::nullopt;
            for (int i = 0; i < 12; ++i)
                kb.bytes[i] = static_cast<std::uint8_t>(u8(p + i));
            p += 12;
            for (unsigned s = 0; s < w.samplesPerKeybank; ++s) {
                if (!inside(p, 36))
                    return std::nullopt;
                SAMPLE smp;
                smp.start = u32(p);
                smp.startOffset = u32(p + 4);
                smp.loopStart = u32(p + 8);
                smp.end = u32(p + 12);
                smp.format = static_cast<std::uint8_t>(u8(p + 16));
                smp.chip = static_cast<std::uint8_t>(u8(p + 17) & 0x0F);
                smp.endSample = static_cast<std::uint8_t>(u8(p + 18) & 0x03);
                smp.loopSample = static_cast<std::uint8_t>(u8(p + 19) & 0x7F);
                smp.loopStartData = static_cast<std::uint16_t>(u16(p + 32));
                smp.preload = static_cast<std::uint16_t>(u16(p + 34));
                kb.samples.push_back(smp);
                p += 36;
            }
            w.keybanks.push_back(kb);
        }
        return w;
    }

    std::uint32_t waveformTable = 0, bankTable = 0, voiceIndex = 0, voiceOffsets = 0;
    bool wide = false;
    std::vector<std::string> errors;

private:
    std::string image_;
    bool little_;
};

// The payload of the first "VWST" chunk (offset), walking chunks of a
// 4-byte identifier and a 32-bit big-endian length; none when absent.
inline std::optional<std::size_t> findStreamPayload(const std::string &waves)
{
    std::size_t at = 0, remaining = waves.size();
    while (remaining > 7) {
        if (waves.compare(at, 4, "VWST") == 0)
            return at + 8;
        std::uint64_t n = 0;
        for (int i = 4; i < 8; ++i)
            n = n << 8 | static_cast<unsigned char>(waves[at + i]);
        if (remaining < n + 8)
            break;
        at += n + 8;
        remaining -= n + 8;
    }
    return std::nullopt;
}

// The chunks of a wave image: identifier and payload.
inline std::vector<std::pair<std::string, std::string>> chunks(const std::string &waves)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t at = 0;
    while (at + 8 <= waves.size()) {
        std::uint64_t n = 0;
        for (int i = 4; i < 8; ++i)
            n = n << 8 | static_cast<unsigned char>(waves[at + i]);
        if (at + 8 + n > waves.size()) {
            out.emplace_back("<cut>", "");
            break;
        }
        out.emplace_back(waves.substr(at, 4), waves.substr(at + 8, n));
        at += 8 + n;
    }
    if (at != waves.size())
        out.emplace_back("<trailing>", "");
    return out;
}

}  // namespace VsfTest

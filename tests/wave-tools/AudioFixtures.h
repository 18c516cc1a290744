#pragma once
// Audio files made by the tests: by hand, byte for byte (AIFF, KTWV, WAVE
// and the compressed container's chunks), and through libsndfile's writer as
// a second producer.

#include "wave-tools/Extended.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace WaveTest {

inline std::string be16(std::uint32_t v)
{
    return {static_cast<char>(v >> 8), static_cast<char>(v)};
}
inline std::string be32(std::uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
inline std::string le16(std::uint32_t v)
{
    return {static_cast<char>(v), static_cast<char>(v >> 8)};
}
inline std::string le32(std::uint32_t v)
{
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// An IFF chunk (big-endian length, padded to even).
inline std::string iffChunk(const std::string &id, const std::string &payload)
{
    std::string c = id + be32(static_cast<std::uint32_t>(payload.size())) + payload;
    if (payload.size() % 2)
        c += '\0';
    return c;
}
inline std::string riffChunk(const std::string &id, const std::string &payload)
{
    std::string c = id + le32(static_cast<std::uint32_t>(payload.size())) + payload;
    if (payload.size() % 2)
        c += '\0';
    return c;
}

inline std::string extended(double rate)
{
    const WaveTools::Extended e = WaveTools::toExtended(rate);
    return std::string(reinterpret_cast<const char *>(e.data()), e.size());
}

// A sample of `bits` bits (held in an int32, already in range) as the
// big-endian signed bytes of an IFF file.
inline std::string iffSample(std::int32_t v, unsigned bits)
{
    const unsigned bytes = (bits + 7) / 8;
    const auto u = static_cast<std::uint32_t>(v) << (32 - 8 * bytes);
    std::string s;
    for (unsigned i = 0; i < bytes; ++i)
        s += static_cast<char>(u >> (24 - 8 * i));
    return s;
}

struct IffLoop {
    std::uint16_t mode = 1;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint16_t beginId = 1;
    std::uint16_t endId = 2;
};

struct Iff {
    std::string form = "AIFF";
    unsigned channels = 1;
    unsigned bits = 16;
    double rate = 44100.0;
    std::vector<std::int32_t> samples;  // interleaved
    std::optional<std::uint32_t> declaredFrames;
    bool inst = false;
    std::uint8_t baseNote = 60;
    std::optional<IffLoop> loop;  // written as MARK + INST
    bool ssnd = true;
    std::string inside;    // further chunks inside the form
    std::string trailing;  // chunks after the form

    std::string bytes() const
    {
        const auto frames = static_cast<std::uint32_t>(samples.size() / channels);
        std::string body = form;
        body += iffChunk("COMM", be16(channels) + be32(declaredFrames.value_or(frames)) + be16(bits) + extended(rate));
        if (loop) {
            body += iffChunk("MARK", be16(2) + be16(1) + be32(loop->start) + std::string("\x03" "beg", 4) + be16(2) +
                                         be32(loop->end) + std::string("\x03" "end", 4));
        }
        if (inst || loop) {
            std::string i(1, static_cast<char>(baseNote));
            i += std::string(7, '\0');
            i += be16(loop ? loop->mode : 0) + be16(loop ? loop->beginId : 0) + be16(loop ? loop->endId : 0);
            i += std::string(6, '\0');
            body += iffChunk("INST", i);
        }
        body += inside;
        if (ssnd) {
            std::string data = be32(0) + be32(0);
            for (std::int32_t s : samples)
                data += iffSample(s, bits);
            body += iffChunk("SSND", data);
        }
        return "FORM" + be32(static_cast<std::uint32_t>(body.size())) + body + trailing;
    }
};

// The compressed container's chunks.
inline std::string apcp(std::uint8_t coef, std::uint8_t variant, std::uint8_t beginLoop, std::uint8_t form)
{
    return iffChunk("APCp", std::string{static_cast<char>(coef), static_cast<char>(variant),
                                        static_cast<char>(beginLoop), static_cast<char>(form)});
}
inline std::string decs(const std::uint16_t (&w)[6])
{
    std::string p;
    for (std::uint16_t v : w)
        p += be16(v);
    return iffChunk("DecS", p);
}

struct Wav {
    unsigned channels = 1;
    unsigned bits = 16;
    std::uint32_t rate = 44100;
    bool floating = false;
    bool extensible = false;
    std::vector<std::int32_t> samples;  // interleaved integers
    std::vector<float> floats;          // interleaved, for floating data
    std::optional<std::uint32_t> unityNote;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> loop;  // start, inclusive end
    // The extensible form's valid bits, when fewer than `bits` carry the
    // signal (`bits` is then the container's width).
    std::optional<unsigned> validBits;

    std::string bytes() const
    {
        const unsigned width = (bits + 7) / 8;
        std::string fmt = le16(extensible ? 0xFFFE : floating ? 3 : 1) + le16(channels) + le32(rate) +
                          le32(rate * channels * width) + le16(channels * width) + le16(bits);
        if (extensible)
            fmt += le16(22) + le16(validBits.value_or(bits)) + le32(0) + le32(floating ? 3 : 1) +
                   std::string("\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 12);
        std::string data;
        if (floating) {
            for (float f : floats) {
                std::uint32_t u;
                std::memcpy(&u, &f, 4);
                data += le32(u);
            }
        } else {
            for (std::int32_t s : samples) {
                const std::uint32_t u = bits == 8 ? static_cast<std::uint32_t>(s + 128) : static_cast<std::uint32_t>(s);
                for (unsigned i = 0; i < width; ++i)
                    data += static_cast<char>(u >> (8 * i));
            }
        }
        std::string body = "WAVE" + riffChunk("fmt ", fmt);
        if (unityNote || loop) {
            std::string s = le32(0) + le32(0) + le32(22675) + le32(unityNote.value_or(60)) + le32(0) + le32(0) +
                            le32(0) + le32(loop ? 1 : 0) + le32(0);
            if (loop)
                s += le32(0) + le32(0) + le32(loop->first) + le32(loop->second) + le32(0) + le32(0);
            body += riffChunk("smpl", s);
        }
        body += riffChunk("data", data);
        return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
    }
};

// A file written by libsndfile into memory.
class SndfileWriter {
public:
    // `format` as libsndfile's format word; `samples` interleaved, as ints
    // scaled to full 32-bit range (libsndfile narrows them to the format).
    static std::string write(int format, int channels, int rate, const std::vector<int> &samples,
                             const SF_INSTRUMENT *instrument = nullptr)
    {
        Memory m;
        SF_VIRTUAL_IO io{length, seek, read, write, tell};
        SF_INFO info{};
        info.channels = channels;
        info.samplerate = rate;
        info.format = format;
        SNDFILE *f = sf_open_virtual(&io, SFM_WRITE, &info, &m);
        if (!f)
            return {};
        if (instrument)
            sf_command(f, SFC_SET_INSTRUMENT, const_cast<SF_INSTRUMENT *>(instrument), sizeof(SF_INSTRUMENT));
        sf_writef_int(f, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
        sf_close(f);
        return m.bytes;
    }

private:
    struct Memory {
        std::string bytes;
        sf_count_t position = 0;
    };
    static sf_count_t length(void *u) { return static_cast<sf_count_t>(static_cast<Memory *>(u)->bytes.size()); }
    static sf_count_t seek(sf_count_t offset, int whence, void *u)
    {
        auto *m = static_cast<Memory *>(u);
        const sf_count_t base = whence == SEEK_CUR ? m->position : whence == SEEK_END ? length(u) : 0;
        m->position = base + offset;
        return m->position;
    }
    static sf_count_t read(void *ptr, sf_count_t count, void *u)
    {
        auto *m = static_cast<Memory *>(u);
        const sf_count_t n = std::max<sf_count_t>(0, std::min(count, length(u) - m->position));
        std::memcpy(ptr, m->bytes.data() + m->position, static_cast<std::size_t>(n));
        m->position += n;
        return n;
    }
    static sf_count_t write(const void *ptr, sf_count_t count, void *u)
    {
        auto *m = static_cast<Memory *>(u);
        const auto end = static_cast<std::size_t>(m->position + count);
        if (m->bytes.size() < end)
            m->bytes.resize(end);
        std::memcpy(&m->bytes[static_cast<std::size_t>(m->position)], ptr, static_cast<std::size_t>(count));
        m->position += count;
        return count;
    }
    static sf_count_t tell(void *u) { return static_cast<Memory *>(u)->position; }
};

// Reads a big-endian value of a written file.
inline std::uint32_t readBe32(const std::string &b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}
inline std::uint16_t readBe16(const std::string &b, std::size_t at)
{
    return static_cast<std::uint16_t>(std::uint8_t(b[at]) << 8 | std::uint8_t(b[at + 1]));
}
// The frames of a KTWV file written by the converters (from byte 124).
inline std::vector<std::int16_t> ktwvFrames(const std::string &b)
{
    std::vector<std::int16_t> out;
    for (std::size_t at = 124; at + 1 < b.size(); at += 2)
        out.push_back(static_cast<std::int16_t>(readBe16(b, at)));
    return out;
}

}  // namespace WaveTest

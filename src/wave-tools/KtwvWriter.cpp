#include "wave-tools/KtwvWriter.h"

#include "wave-tools/ByteOrder.h"
#include "wave-tools/Extended.h"

#include <algorithm>
#include <cstring>

namespace WaveTools {

std::array<std::uint8_t, KtwvWriter::HEADER_BYTES> KtwvWriter::header(std::uint32_t n, const KtwvSettings &settings)
{
    std::array<std::uint8_t, HEADER_BYTES> h{};
    std::uint8_t *p = h.data();
    auto tag = [&](std::size_t at, const char *id) { std::memcpy(p + at, id, 4); };

    tag(0, "FORM");
    writeU32BE(p + 4, 116 + 2 * n);
    tag(8, "KTWV");

    tag(12, "COMM");
    writeU32BE(p + 16, 18);
    writeU16BE(p + 20, 1);
    writeU32BE(p + 22, n & 0x7FFFFFFFu);
    writeU16BE(p + 26, 16);
    const Extended rate = toExtended(settings.sampleRate);
    std::copy(rate.begin(), rate.end(), p + 28);

    tag(38, "MARK");
    writeU32BE(p + 42, 34);
    writeU16BE(p + 46, 2);
    writeU16BE(p + 48, 1);
    writeU32BE(p + 50, settings.marker1);
    p[54] = 8;
    std::memcpy(p + 55, "beg loop", 8);
    writeU16BE(p + 64, 2);
    writeU32BE(p + 66, settings.marker2);
    p[70] = 8;
    std::memcpy(p + 71, "end loop", 8);

    tag(80, "INST");
    writeU32BE(p + 84, 20);
    p[88] = settings.baseNote;
    writeU16BE(p + 96, settings.sustainMode);
    writeU16BE(p + 98, 1);
    writeU16BE(p + 100, 2);

    tag(108, "SSND");
    writeU32BE(p + 112, 8 + 2 * n);
    return h;
}

std::vector<std::uint8_t> KtwvWriter::build(const std::int16_t *samples, std::size_t count,
                                            const KtwvSettings &settings)
{
    if (count > MAX_FRAMES)
        return {};
    const auto n = static_cast<std::uint32_t>(count);
    std::vector<std::uint8_t> f(HEADER_BYTES + 2 * std::size_t(n));
    const std::array<std::uint8_t, HEADER_BYTES> h = header(n, settings);
    std::copy(h.begin(), h.end(), f.begin());
    std::uint8_t *p = f.data();
    std::uint8_t *frames = p + HEADER_BYTES;
    for (std::uint32_t i = 0; i < n; ++i)
        writeU16BE(frames + 2 * std::size_t(i), static_cast<std::uint16_t>(samples[i]));
    return f;
}

unsigned KtwvWriter::write(std::ostream &out, const std::int16_t *samples, std::size_t count,
                           const KtwvSettings &settings)
{
    return write(out, count, settings, [samples](std::uint64_t from, std::size_t n, std::int16_t *to) {
        std::copy_n(samples + from, n, to);
        return true;
    });
}

unsigned KtwvWriter::write(std::ostream &out, std::uint64_t frames, const KtwvSettings &settings,
                           const FrameSource &source)
{
    if (frames == 0 || frames > MAX_FRAMES || !out)
        return 0;
    const std::array<std::uint8_t, HEADER_BYTES> h = header(static_cast<std::uint32_t>(frames), settings);
    out.write(reinterpret_cast<const char *>(h.data()), static_cast<std::streamsize>(h.size()));
    constexpr std::size_t kBlock = 1 << 15;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, frames)));
    std::vector<std::uint8_t> bytes(2 * samples.size());
    for (std::uint64_t done = 0; done < frames && out;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, frames - done));
        if (!source(done, n, samples.data()))
            return 0;
        for (std::size_t i = 0; i < n; ++i)
            writeU16BE(bytes.data() + 2 * i, static_cast<std::uint16_t>(samples[i]));
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(2 * n));
        done += n;
    }
    return out ? static_cast<unsigned>(frames) : 0;
}
}  // namespace WaveTools

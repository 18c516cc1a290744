#include "wave-tools/SampleDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace WaveTools {

namespace {

struct MemoryFile {
    const std::uint8_t *data;
    sf_count_t size;
    sf_count_t position;
};

sf_count_t lengthOf(void *user)
{
    return static_cast<MemoryFile *>(user)->size;
}

sf_count_t seekIn(sf_count_t offset, int whence, void *user)
{
    auto *f = static_cast<MemoryFile *>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = f->position;
    else if (whence == SEEK_END)
        base = f->size;
    const sf_count_t target = base + offset;
    if (target < 0 || target > f->size)
        return -1;
    f->position = target;
    return target;
}

sf_count_t readFrom(void *ptr, sf_count_t count, void *user)
{
    auto *f = static_cast<MemoryFile *>(user);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, f->size - f->position));
    if (n > 0)
        std::memcpy(ptr, f->data + f->position, static_cast<std::size_t>(n));
    f->position += n;
    return n;
}

sf_count_t writeNothing(const void *, sf_count_t, void *)
{
    return 0;
}

sf_count_t tellOf(void *user)
{
    return static_cast<MemoryFile *>(user)->position;
}

struct Closer {
    void operator()(SNDFILE *f) const { sf_close(f); }
};

}  // namespace

std::int16_t floatToSample(double value)
{
    if (std::isnan(value))
        return 0;
    const double scaled = std::round(std::clamp(value, -1.0, 1.0) * 32768.0);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

bool decodeChannel(const std::uint8_t *data, std::size_t size, const AudioInfo &info, unsigned channel,
                   std::vector<std::int16_t> &out)
{
    out.clear();
    if (channel == 0 || channel > info.channels)
        return false;
    SF_VIRTUAL_IO io{lengthOf, seekIn, readFrom, writeNothing, tellOf};
    MemoryFile file{data, static_cast<sf_count_t>(size), 0};
    SF_INFO sfInfo{};
    std::unique_ptr<SNDFILE, Closer> sf(sf_open_virtual(&io, SFM_READ, &sfInfo, &file));
    if (!sf || sfInfo.channels != static_cast<int>(info.channels))
        return false;

    // The frame count is the file's own claim: memory follows what the
    // decoder finds behind the header, never the claim alone.
    if (sfInfo.frames < 0 || static_cast<std::uint64_t>(sfInfo.frames) < info.frames)
        return false;
    const std::size_t channels = info.channels;
    const std::size_t blockFrames = 4096;
    out.reserve(std::min<std::size_t>(info.frames, size / channels));
    std::vector<int> ints;
    std::vector<double> doubles;
    if (info.floatingPoint)
        doubles.resize(blockFrames * channels);
    else
        ints.resize(blockFrames * channels);
    std::size_t done = 0;
    while (done < info.frames) {
        const std::size_t want = std::min<std::size_t>(blockFrames, info.frames - done);
        sf_count_t got = 0;
        if (info.floatingPoint)
            got = sf_readf_double(sf.get(), doubles.data(), static_cast<sf_count_t>(want));
        else
            got = sf_readf_int(sf.get(), ints.data(), static_cast<sf_count_t>(want));
        if (got <= 0)
            break;
        for (sf_count_t i = 0; i < got; ++i) {
            const std::size_t at = static_cast<std::size_t>(i) * channels + (channel - 1);
            // libsndfile gives integers left-justified in 32 bits: the high
            // half is the 16-bit sample.
            out.push_back(info.floatingPoint ? floatToSample(doubles[at]) : static_cast<std::int16_t>(ints[at] >> 16));
        }
        done += static_cast<std::size_t>(got);
    }
    if (done != info.frames) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace WaveTools

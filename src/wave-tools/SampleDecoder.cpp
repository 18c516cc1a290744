#include "wave-tools/SampleDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace WaveTools {

namespace {

struct Cursor {
    const ByteSource *source;
    sf_count_t size;
    sf_count_t position;
};

sf_count_t lengthOf(void *user)
{
    return static_cast<Cursor *>(user)->size;
}

sf_count_t seekIn(sf_count_t offset, int whence, void *user)
{
    auto *c = static_cast<Cursor *>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = c->position;
    else if (whence == SEEK_END)
        base = c->size;
    const sf_count_t target = base + offset;
    if (target < 0 || target > c->size)
        return -1;
    c->position = target;
    return target;
}

sf_count_t readFrom(void *ptr, sf_count_t count, void *user)
{
    auto *c = static_cast<Cursor *>(user);
    const sf_count_t wanted = std::max<sf_count_t>(0, std::min(count, c->size - c->position));
    if (wanted == 0)
        return 0;
    const auto got = static_cast<sf_count_t>(
        c->source->read(static_cast<std::uint64_t>(c->position), ptr, static_cast<std::size_t>(wanted)));
    c->position += got;
    return got;
}

sf_count_t writeNothing(const void *, sf_count_t, void *)
{
    return 0;
}

sf_count_t tellOf(void *user)
{
    return static_cast<Cursor *>(user)->position;
}

struct Closer {
    void operator()(SNDFILE *f) const { sf_close(f); }
};

// Frames decoded per call to libsndfile.
constexpr std::size_t kBlockFrames = 4096;

}  // namespace

struct FrameDecoder::State {
    Cursor cursor{};
    std::unique_ptr<SNDFILE, Closer> file;
    AudioInfo info;
    sf_count_t position = 0;  // the frame the decoder reads next
    std::vector<int> ints;
    std::vector<double> doubles;
};

FrameDecoder::FrameDecoder() = default;
FrameDecoder::~FrameDecoder() = default;

std::int16_t floatToSample(double value)
{
    if (std::isnan(value))
        return 0;
    const double scaled = std::round(std::clamp(value, -1.0, 1.0) * 32768.0);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

bool FrameDecoder::open(const ByteSource &source, const AudioInfo &info)
{
    auto state = std::make_unique<State>();
    state->cursor = Cursor{&source, static_cast<sf_count_t>(source.size()), 0};
    state->info = info;
    SF_VIRTUAL_IO io{lengthOf, seekIn, readFrom, writeNothing, tellOf};
    SF_INFO sfInfo{};
    state->file.reset(sf_open_virtual(&io, SFM_READ, &sfInfo, &state->cursor));
    if (!state->file || sfInfo.channels != static_cast<int>(info.channels) || info.channels == 0)
        return false;
    if (sfInfo.frames < 0 || static_cast<std::uint64_t>(sfInfo.frames) < info.frames)
        return false;
    if (info.floatingPoint)
        state->doubles.resize(kBlockFrames * info.channels);
    else
        state->ints.resize(kBlockFrames * info.channels);
    state_ = std::move(state);
    return true;
}

bool FrameDecoder::read(unsigned channel, std::uint64_t from, std::size_t count, std::int16_t *to)
{
    if (!state_ || channel == 0 || channel > state_->info.channels || from > state_->info.frames ||
        count > state_->info.frames - from)
        return false;
    State &s = *state_;
    if (s.position != static_cast<sf_count_t>(from)) {
        if (sf_seek(s.file.get(), static_cast<sf_count_t>(from), SEEK_SET) != static_cast<sf_count_t>(from))
            return false;
        s.position = static_cast<sf_count_t>(from);
    }
    const std::size_t channels = s.info.channels;
    std::size_t done = 0;
    while (done < count) {
        const std::size_t want = std::min(kBlockFrames, count - done);
        sf_count_t got = 0;
        if (s.info.floatingPoint)
            got = sf_readf_double(s.file.get(), s.doubles.data(), static_cast<sf_count_t>(want));
        else
            got = sf_readf_int(s.file.get(), s.ints.data(), static_cast<sf_count_t>(want));
        if (got <= 0)
            break;
        s.position += got;
        for (sf_count_t i = 0; i < got; ++i) {
            const std::size_t at = static_cast<std::size_t>(i) * channels + (channel - 1);
            // libsndfile gives integers left-justified in 32 bits: the high
            // half is the 16-bit sample.
            to[done + static_cast<std::size_t>(i)] = s.info.floatingPoint ? floatToSample(s.doubles[at])
                                                                          : static_cast<std::int16_t>(s.ints[at] >> 16);
        }
        done += static_cast<std::size_t>(got);
    }
    return done == count;
}

}  // namespace WaveTools

#include "wave-tools/KtwvStream.h"

#include "wave-tools/ByteOrder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <streambuf>
#include <vector>

namespace WaveTools {

KtwvSettings ktwvSettingsOf(const AudioInfo &info)
{
    KtwvSettings s;
    s.sampleRate = 44100.0;
    s.baseNote = info.baseNote;
    if (info.sustainLoop) {
        s.marker1 = info.sustainLoop->start;
        s.marker2 = info.sustainLoop->end;
        s.sustainMode = 1;
    } else {
        // Markers at the ends and no play mode: the copy stays one-shot.
        s.marker1 = 0;
        s.marker2 = info.frames;
        s.sustainMode = 0;
    }
    return s;
}

namespace {

// Frames decoded at a time.
constexpr std::size_t kBlockFrames = 1 << 15;

class KtwvChannelBuf : public std::streambuf {
public:
    KtwvChannelBuf(std::shared_ptr<std::istream> source, std::unique_ptr<AudioFile> file,
                   std::unique_ptr<ChannelReader> reader)
        : source_(std::move(source)), file_(std::move(file)), reader_(std::move(reader)),
          header_(KtwvWriter::header(reader_->frames(), ktwvSettingsOf(file_->info()))),
          size_(KtwvWriter::HEADER_BYTES + 2 * std::uint64_t(reader_->frames()))
    {
    }

protected:
    int_type underflow() override
    {
        const std::uint64_t at = position();
        if (gptr() && gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        return fill(at) ? traits_type::to_int_type(*gptr()) : traits_type::eof();
    }

    std::streamsize showmanyc() override
    {
        const std::uint64_t at = position();
        return at < size_ ? static_cast<std::streamsize>(size_ - at) : -1;
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override
    {
        if (!(which & std::ios_base::in))
            return pos_type(off_type(-1));
        const std::int64_t base = way == std::ios_base::beg   ? 0
                                  : way == std::ios_base::cur ? static_cast<std::int64_t>(position())
                                                              : static_cast<std::int64_t>(size_);
        return seekpos(pos_type(off_type(base + offset)), which);
    }

    pos_type seekpos(pos_type target, std::ios_base::openmode which) override
    {
        const off_type to = off_type(target);
        if (!(which & std::ios_base::in) || to < 0 || std::uint64_t(to) > size_)
            return pos_type(off_type(-1));
        const std::uint64_t at = std::uint64_t(to);
        if (eback() && at >= bufferAt_ && at < bufferAt_ + std::uint64_t(egptr() - eback())) {
            setg(eback(), eback() + (at - bufferAt_), egptr());
        } else {
            setg(nullptr, nullptr, nullptr);
            bufferAt_ = at;
        }
        return target;
    }

private:
    std::uint64_t position() const { return bufferAt_ + std::uint64_t(gptr() - eback()); }

    // Makes the bytes from `at` on the get area; false at the end, or when
    // the frames do not decode.
    bool fill(std::uint64_t at)
    {
        setg(nullptr, nullptr, nullptr);
        bufferAt_ = at;
        if (at >= size_)
            return false;
        if (at < KtwvWriter::HEADER_BYTES) {
            bytes_.assign(header_.begin(), header_.end());
            bufferAt_ = 0;
        } else {
            const std::uint64_t frame = (at - KtwvWriter::HEADER_BYTES) / 2;
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockFrames, reader_->frames() - frame));
            samples_.resize(n);
            if (!reader_->read(frame, n, samples_.data()))
                return false;
            bytes_.resize(2 * n);
            for (std::size_t i = 0; i < n; ++i)
                writeU16BE(reinterpret_cast<std::uint8_t *>(bytes_.data()) + 2 * i,
                           static_cast<std::uint16_t>(samples_[i]));
            bufferAt_ = KtwvWriter::HEADER_BYTES + 2 * frame;
        }
        char *begin = bytes_.data();
        setg(begin, begin + (at - bufferAt_), begin + bytes_.size());
        return true;
    }

    std::shared_ptr<std::istream> source_;
    std::unique_ptr<AudioFile> file_;
    std::unique_ptr<ChannelReader> reader_;
    std::array<std::uint8_t, KtwvWriter::HEADER_BYTES> header_;
    std::uint64_t size_;
    // The file position of the get area's first byte.
    std::uint64_t bufferAt_ = 0;
    std::vector<char> bytes_;
    std::vector<std::int16_t> samples_;
};

class KtwvChannelStream : public std::istream {
public:
    explicit KtwvChannelStream(std::unique_ptr<KtwvChannelBuf> buf) : std::istream(buf.get()), buf_(std::move(buf)) {}

private:
    std::unique_ptr<KtwvChannelBuf> buf_;
};

}  // namespace

std::unique_ptr<std::istream> openKtwvChannel(std::shared_ptr<std::istream> source, unsigned channel)
{
    if (!source)
        return nullptr;
    auto file = std::make_unique<AudioFile>();
    if (!file->load(*source))
        return nullptr;
    auto reader = std::make_unique<ChannelReader>(*file, channel);
    if (!reader->ok() || reader->frames() == 0 || reader->frames() > KtwvWriter::MAX_FRAMES)
        return nullptr;
    auto buf = std::make_unique<KtwvChannelBuf>(std::move(source), std::move(file), std::move(reader));
    return std::make_unique<KtwvChannelStream>(std::move(buf));
}

}  // namespace WaveTools

#include "wave-tools/AudioFile.h"

#include "wave-tools/Extended.h"
#include "wave-tools/SampleDecoder.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace WaveTools {

namespace {

constexpr ByteOrder BE = ByteOrder::Big;
constexpr ByteOrder LE = ByteOrder::Little;

// An IFF or RIFF size field covers at most 4 GiB; anything longer than that
// plus the chunks that may follow a form is not an audio file.
constexpr std::uint64_t MAX_FILE_BYTES = (std::uint64_t(1) << 32) + (std::uint64_t(1) << 24);

unsigned bytesPerSample(unsigned bits)
{
    return (bits + 7) / 8;
}

// The width a WAVE file's samples are read at: their container's. Fewer
// valid bits (20 in 24-bit samples) sit at the top of the container with the
// rest zero, so the container's width reads them whole.
unsigned containerBits(unsigned bits)
{
    return 8 * bytesPerSample(bits);
}

// The markers of a "MARK" chunk by id; none when the chunk is malformed.
std::optional<std::map<std::uint16_t, std::uint32_t>> readMarkers(const std::uint8_t *p, std::size_t size)
{
    std::map<std::uint16_t, std::uint32_t> markers;
    if (size < 2)
        return std::nullopt;
    const unsigned count = readU16(p, BE);
    std::size_t at = 2;
    for (unsigned i = 0; i < count; ++i) {
        // id, position, then a counted name padded to an even length.
        if (size - at < 7)
            return std::nullopt;
        const std::uint16_t id = readU16(p + at, BE);
        const std::uint32_t position = readU32(p + at + 2, BE);
        const std::size_t nameBytes = 1 + std::size_t(p[at + 6]);
        const std::size_t padded = nameBytes + nameBytes % 2;
        at += 6;
        if (size - at < nameBytes)
            return std::nullopt;
        at += std::min(padded, size - at);
        markers.emplace(id, position);
    }
    return markers;
}

std::uint8_t baseNoteOr60(std::uint32_t note)
{
    return note <= 127 ? static_cast<std::uint8_t>(note) : 60;
}

// The facts of an audio file without its samples: the chunks as the file
// has them, except that a chunk larger than kKeptChunk that no parser reads
// (the sample data, a compressed payload, anything unknown) keeps only its
// first bytes (the sample data chunk its first 8: the AIFF sound data's
// offset and block size) and says so in its size, the form's size made to
// agree. `passed` is the sample data chunk's size in the file when its bytes
// were passed over; `spans` tells where each chunk's body lies in the file.
// False for a file of another kind, a chunk that claims more than the file
// holds, or more facts than an audio file carries.
constexpr std::uint64_t kKeptChunk = 1 << 16;
constexpr std::uint64_t kMostFacts = std::uint64_t(8) << 20;

// The chunks whose whole body a parser reads, whatever their size.
bool isReadWhole(const std::string &id)
{
    for (const char *read : {"COMM", "MARK", "INST", "fmt ", "smpl", "APCp", "DecS"})
        if (id == read)
            return true;
    return false;
}

// Where a chunk's body lies in the facts and in the file.
struct Span {
    std::uint64_t factsAt = 0;
    std::uint64_t fileAt = 0;
    std::uint64_t fileSize = 0;
};

// The span of the body that starts at `factsAt` in the facts; none when no
// chunk's body starts there.
const Span *spanAt(const std::vector<Span> &spans, std::uint64_t factsAt)
{
    for (const Span &span : spans)
        if (span.factsAt == factsAt)
            return &span;
    return nullptr;
}

bool readFacts(std::istream &in, std::istream::pos_type start, std::uint64_t total, std::vector<std::uint8_t> &facts,
               std::vector<Span> &spans, std::optional<std::uint64_t> &passed)
{
    const auto readAt = [&](std::uint64_t at, std::size_t count, std::vector<std::uint8_t> &out) {
        const std::size_t was = out.size();
        out.resize(was + count);
        in.clear();
        in.seekg(start + std::istream::off_type(at));
        in.read(reinterpret_cast<char *>(out.data() + was), std::streamsize(count));
        return std::size_t(in.gcount()) == count;
    };
    const auto writeU32 = [](std::uint8_t *p, std::uint32_t value, ByteOrder order) {
        for (int i = 0; i < 4; ++i)
            p[order == BE ? i : 3 - i] = std::uint8_t(value >> (8 * (3 - i)));
    };
    facts.clear();
    spans.clear();
    if (total < 12 || !readAt(0, 12, facts))
        return false;
    const std::string outer(reinterpret_cast<const char *>(facts.data()), 4);
    if (outer != "FORM" && outer != "RIFF")
        return false;
    const ByteOrder order = outer == "RIFF" ? LE : BE;
    const char *const dataId = outer == "RIFF" ? "data" : "SSND";
    const std::uint64_t formEnd = std::min<std::uint64_t>(total, 8 + std::uint64_t(readU32(facts.data() + 4, order)));
    std::uint64_t removed = 0;
    for (std::uint64_t at = 12; total - at >= 8;) {
        const std::size_t head = facts.size();
        if (!readAt(at, 8, facts))
            return false;
        const std::string id(reinterpret_cast<const char *>(facts.data() + head), 4);
        const std::uint64_t size = readU32(facts.data() + head + 4, order);
        const std::uint64_t padded = size + (size & 1);
        const std::uint64_t left = total - at - 8;
        spans.push_back(Span{head + 8, at + 8, std::min(size, left)});
        if (size <= kKeptChunk || isReadWhole(id)) {
            if (size > kMostFacts || !readAt(at + 8, std::size_t(std::min(padded, left)), facts))
                return false;
        } else {
            // A chunk that starts inside the form runs past its end: the
            // whole file's read refuses it, and what the facts keep of it
            // would no longer show it.
            if (size > left || (at < formEnd && at + 8 + size > formEnd))
                return false;
            const std::uint64_t kept = id == dataId ? 8 : 0;
            if (id == dataId)
                passed = size;
            writeU32(facts.data() + head + 4, std::uint32_t(kept), order);
            if (!readAt(at + 8, std::size_t(kept), facts))
                return false;
            if (at < formEnd)
                removed += padded - kept;
        }
        if (facts.size() > kMostFacts)
            return false;
        at += 8 + std::min(padded, left);
    }
    writeU32(facts.data() + 4, std::uint32_t(readU32(facts.data() + 4, order) - removed), order);
    return true;
}

// The bytes of a stream from its position to its end; none when the stream
// fails or holds more than an audio file can.
std::optional<std::vector<std::uint8_t>> readWhole(std::istream &in)
{
    std::vector<std::uint8_t> bytes;
    if (!in)
        return std::nullopt;
    char block[1 << 16];
    while (true) {
        in.read(block, static_cast<std::streamsize>(sizeof block));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (bytes.size() + got > MAX_FILE_BYTES)
            return std::nullopt;
        bytes.insert(bytes.end(), block, block + got);
        if (got < sizeof block)
            break;
    }
    if (in.bad())
        return std::nullopt;
    bytes.shrink_to_fit();
    return bytes;
}

}  // namespace

void AudioFile::clear()
{
    bytes_.clear();
    bytes_.shrink_to_fit();
    stream_ = nullptr;
    start_ = 0;
    size_ = 0;
    info_ = AudioInfo();
    passedData_.reset();
    dataChunk_ = dataOffset_ = dataSize_ = 0;
}

bool AudioFile::load(std::istream &in)
{
    clear();
    if (!in)
        return false;
    const std::istream::pos_type start = in.tellg();
    if (start < 0 || !in.seekg(0, std::ios_base::end)) {
        // A stream that cannot be positioned is read as it comes.
        in.clear();
        auto bytes = readWhole(in);
        return bytes ? load(std::move(*bytes)) : false;
    }
    const std::istream::pos_type end = in.tellg();
    if (end < start)
        return false;
    const std::uint64_t total = std::uint64_t(end - start);
    std::vector<std::uint8_t> facts;
    std::vector<Span> spans;
    std::optional<std::uint64_t> passed;
    const bool read = readFacts(in, start, total, facts, spans, passed);
    in.clear();
    in.seekg(start);
    if (!read)
        return false;
    bytes_ = std::move(facts);
    size_ = bytes_.size();
    passedData_ = passed;
    const bool ok = parse();
    passedData_.reset();
    if (!ok) {
        clear();
        return false;
    }
    // Where the parsed facts point, in the file itself.
    std::uint64_t dataAt = 0;
    if (dataSize_ > 0) {
        const Span *data = spanAt(spans, dataChunk_);
        if (!data) {
            clear();
            return false;
        }
        dataAt = data->fileAt + (dataOffset_ - dataChunk_);
    }
    CompressedInfo &c = info_.compressed;
    if (c.hasPayload) {
        const Span *payload = spanAt(spans, c.payloadOffset);
        if (!payload) {
            clear();
            return false;
        }
        c.payloadOffset = static_cast<std::size_t>(payload->fileAt);
        c.payloadSize = static_cast<std::size_t>(payload->fileSize);
    }
    const AudioInfo info = info_;
    const std::uint64_t dataSize = dataSize_;
    clear();
    info_ = info;
    dataOffset_ = dataAt;
    dataSize_ = dataSize;
    stream_ = &in;
    start_ = start;
    size_ = total;
    return true;
}

bool AudioFile::loadFacts(std::istream &in)
{
    const bool ok = load(in);
    // Nothing of the stream is read after this.
    bytes_.clear();
    bytes_.shrink_to_fit();
    stream_ = nullptr;
    size_ = 0;
    dataOffset_ = dataSize_ = 0;
    return ok;
}

bool AudioFile::load(std::vector<std::uint8_t> bytes)
{
    clear();
    bytes_ = std::move(bytes);
    size_ = bytes_.size();
    if (!parse()) {
        clear();
        return false;
    }
    return true;
}

bool AudioFile::parse()
{
    if (bytes_.size() < 12)
        return false;
    const std::string outer(reinterpret_cast<const char *>(bytes_.data()), 4);
    return outer == "FORM" ? parseIff() : outer == "RIFF" ? parseWave() : false;
}

std::size_t AudioFile::readAt(std::uint64_t at, void *to, std::size_t count) const
{
    if (at >= size_)
        return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - at));
    if (!stream_) {
        if (at >= bytes_.size())
            return 0;
        count = std::min<std::size_t>(count, bytes_.size() - static_cast<std::size_t>(at));
        std::memcpy(to, bytes_.data() + at, count);
        return count;
    }
    stream_->clear();
    if (!stream_->seekg(start_ + std::istream::off_type(at)))
        return 0;
    stream_->read(static_cast<char *>(to), static_cast<std::streamsize>(count));
    const auto got = static_cast<std::size_t>(stream_->gcount());
    stream_->clear();
    return got;
}

bool AudioFile::parseIff()
{
    const std::uint8_t *data = bytes_.data();
    const auto container = readContainer(data, bytes_.size(), "FORM");
    if (!container)
        return false;
    if (container->formType == "AIFF")
        info_.format = AudioFormat::Aiff;
    else if (container->formType == "KTWV")
        info_.format = AudioFormat::Ktwv;
    else
        return false;
    for (const char *id : {"COMM", "SSND", "MARK", "INST"})
        if (container->count(id) > 1)
            return false;

    const Chunk *comm = container->find("COMM");
    if (!comm || comm->size < 18)
        return false;
    const std::uint8_t *c = data + comm->offset;
    info_.channels = readU16(c, BE);
    info_.declaredFrames = readU32(c + 2, BE);
    info_.sampleSize = readU16(c + 6, BE);
    info_.sampleRate = fromExtended(c + 8);
    if (info_.channels == 0 || info_.sampleSize == 0 || info_.sampleSize > 32)
        return false;

    const auto compressed = readCompressed(*container, data);
    if (!compressed)
        return false;
    info_.compressed = *compressed;

    if (const Chunk *ssnd = container->find("SSND")) {
        if (ssnd->size < 8)
            return false;
        const std::uint64_t size = passedData_ ? *passedData_ : ssnd->size;
        const std::uint32_t offset = readU32(data + ssnd->offset, BE);
        if (offset > size - 8)
            return false;
        dataChunk_ = ssnd->offset;
        dataOffset_ = ssnd->offset + 8 + offset;
        dataSize_ = size - 8 - offset;
    }
    if (info_.compressed.any()) {
        // A compressed wave carries its frames in the payload, not in SSND.
        info_.frames = info_.declaredFrames;
    } else {
        const std::size_t frameBytes = std::size_t(info_.channels) * bytesPerSample(info_.sampleSize);
        info_.frames = static_cast<std::uint32_t>(std::min<std::uint64_t>(info_.declaredFrames, dataSize_ / frameBytes));
    }

    std::map<std::uint16_t, std::uint32_t> markers;
    if (const Chunk *mark = container->find("MARK")) {
        auto read = readMarkers(data + mark->offset, mark->size);
        if (!read)
            return false;
        markers = std::move(*read);
    }
    if (const Chunk *inst = container->find("INST")) {
        if (inst->size < 20)
            return false;
        const std::uint8_t *p = data + inst->offset;
        info_.baseNote = baseNoteOr60(p[0]);
        const std::uint16_t mode = readU16(p + 8, BE);
        const auto begin = markers.find(readU16(p + 10, BE));
        const auto end = markers.find(readU16(p + 12, BE));
        if (mode != 0 && begin != markers.end() && end != markers.end() && begin->second < end->second &&
            end->second <= info_.frames)
            info_.sustainLoop = Loop{begin->second, end->second};
    }
    return true;
}

bool AudioFile::parseWave()
{
    const std::uint8_t *data = bytes_.data();
    const auto container = readContainer(data, bytes_.size(), "RIFF");
    if (!container || container->formType != "WAVE")
        return false;
    info_.format = AudioFormat::Wave;
    for (const char *id : {"fmt ", "data", "smpl"})
        if (container->count(id) > 1)
            return false;

    const Chunk *fmt = container->find("fmt ");
    const Chunk *dataChunk = container->find("data");
    if (!fmt || fmt->size < 16 || !dataChunk)
        return false;
    const std::uint8_t *f = data + fmt->offset;
    std::uint16_t tag = readU16(f, LE);
    info_.channels = readU16(f + 2, LE);
    info_.sampleRate = readU32(f + 4, LE);
    const std::uint16_t blockAlign = readU16(f + 12, LE);
    const std::uint16_t bits = readU16(f + 14, LE);
    // An extensible file's valid bits (at f + 18) are read at the width of
    // their container, as a plain file's bits are.
    info_.sampleSize = containerBits(bits);
    if (tag == 0xFFFE) {
        if (fmt->size < 40)
            return false;
        tag = readU16(f + 24, LE);
    }
    if (tag == 3)
        info_.floatingPoint = true;
    else if (tag != 1)
        return false;
    if (info_.channels == 0 || bits == 0 || bits > 64 ||
        blockAlign != std::size_t(info_.channels) * bytesPerSample(bits) ||
        (info_.floatingPoint && bits != 32 && bits != 64))
        return false;

    dataChunk_ = dataOffset_ = dataChunk->offset;
    dataSize_ = passedData_ ? *passedData_ : dataChunk->size;
    info_.frames = info_.declaredFrames = static_cast<std::uint32_t>(dataSize_ / blockAlign);

    if (const Chunk *smpl = container->find("smpl")) {
        if (smpl->size < 36)
            return false;
        const std::uint8_t *p = data + smpl->offset;
        info_.baseNote = baseNoteOr60(readU32(p + 12, LE));
        const std::uint32_t loops = readU32(p + 28, LE);
        if (loops > 0 && smpl->size >= 36 + 24) {
            const std::uint64_t start = readU32(p + 36 + 8, LE);
            // The file's loop end is the last frame played; ours is the
            // frame after it.
            const std::uint64_t end = std::uint64_t(readU32(p + 36 + 12, LE)) + 1;
            const Loop loop{static_cast<std::uint32_t>(std::min<std::uint64_t>(start, 0xFFFFFFFFu)),
                            static_cast<std::uint32_t>(std::min<std::uint64_t>(end, 0xFFFFFFFFu))};
            if (start < end && end <= info_.frames)
                info_.sustainLoop = loop;
            else
                info_.droppedLoop = loop;
        }
    }
    return true;
}

// A loaded file as a decoder's byte source.
class AudioFile::Source : public ByteSource {
public:
    explicit Source(const AudioFile &file) : file_(file) {}
    std::uint64_t size() const override { return file_.size_; }
    std::size_t read(std::uint64_t at, void *to, std::size_t count) const override
    {
        return file_.readAt(at, to, count);
    }

private:
    const AudioFile &file_;
};

struct ChannelReader::Decoder {
    explicit Decoder(const AudioFile &file) : source(file) {}
    AudioFile::Source source;
    // Through libsndfile; unopened for the KTWV form, read as it lies.
    FrameDecoder frames;
    bool raw = false;
    std::vector<std::uint8_t> scratch;
};

ChannelReader::ChannelReader(const AudioFile &file, unsigned channel) : file_(file), channel_(channel)
{
    const AudioInfo &info = file.info();
    if ((!file.stream_ && file.bytes_.empty()) || info.format == AudioFormat::None || channel == 0 ||
        channel > info.channels)
        return;
    auto decoder = std::make_unique<Decoder>(file);
    if (info.format == AudioFormat::Ktwv) {
        const unsigned width = bytesPerSample(info.sampleSize);
        if (width == 0 || width > 4 ||
            std::uint64_t(info.frames) * width * info.channels > file.dataSize_)
            return;
        decoder->raw = true;
    } else if (info.compressed.any()) {
        // Compressed samples are carried as stored, never decoded here.
        return;
    } else if (!decoder->frames.open(decoder->source, info)) {
        return;
    }
    decoder_ = std::move(decoder);
    ok_ = true;
}

ChannelReader::~ChannelReader() = default;

bool ChannelReader::read(std::uint64_t from, std::size_t count, std::int16_t *to)
{
    const AudioInfo &info = file_.info();
    if (!ok_ || from > info.frames || count > info.frames - from)
        return false;
    if (!decoder_->raw)
        return decoder_->frames.read(channel_, from, count, to);
    // Big-endian, signed; the top two bytes are the 16-bit sample.
    const unsigned width = bytesPerSample(info.sampleSize);
    const std::size_t frameBytes = std::size_t(width) * info.channels;
    constexpr std::size_t kBlock = 1 << 14;
    std::vector<std::uint8_t> &scratch = decoder_->scratch;
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(kBlock, count - done);
        scratch.resize(n * frameBytes);
        const std::uint64_t at = file_.dataOffset_ + (from + done) * frameBytes;
        if (file_.readAt(at, scratch.data(), scratch.size()) != scratch.size())
            return false;
        const std::uint8_t *p = scratch.data() + std::size_t(channel_ - 1) * width;
        for (std::size_t i = 0; i < n; ++i, p += frameBytes) {
            const std::uint16_t high = width == 1 ? static_cast<std::uint16_t>(p[0] << 8)
                                                  : static_cast<std::uint16_t>(p[0] << 8 | p[1]);
            to[done + i] = static_cast<std::int16_t>(high);
        }
        done += n;
    }
    return true;
}

bool AudioFile::readChannel(unsigned channel, std::vector<std::int16_t> &out) const
{
    out.clear();
    ChannelReader reader(*this, channel);
    if (!reader.ok())
        return false;
    out.resize(info_.frames);
    if (!reader.read(0, out.size(), out.data())) {
        out.clear();
        return false;
    }
    return true;
}

std::vector<std::uint8_t> AudioFile::payload() const
{
    const CompressedInfo &c = info_.compressed;
    if (!c.hasPayload || (!stream_ && bytes_.empty()))
        return {};
    std::vector<std::uint8_t> bytes(c.payloadSize);
    if (readAt(c.payloadOffset, bytes.data(), bytes.size()) != bytes.size())
        return {};
    return bytes;
}

}  // namespace WaveTools

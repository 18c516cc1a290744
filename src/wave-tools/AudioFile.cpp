#include "wave-tools/AudioFile.h"

#include "wave-tools/Extended.h"
#include "wave-tools/SampleDecoder.h"

#include <algorithm>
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
// has them, except that a chunk larger than kKeptChunk keeps only its first
// bytes (the sample data chunk its first 8: the AIFF sound data's offset
// and block size) and says so in its size, the form's size made to agree.
// `passed` is the sample data chunk's size in the file when its bytes were
// passed over. False for a stream that cannot be positioned, a file of
// another kind, a chunk that claims more than the file holds, or more
// facts than an audio file carries.
constexpr std::uint64_t kKeptChunk = 1 << 16;
constexpr std::uint64_t kMostFacts = std::uint64_t(8) << 20;

bool readFacts(std::istream &in, std::vector<std::uint8_t> &facts, std::optional<std::uint64_t> &passed)
{
    const std::istream::pos_type start = in.tellg();
    if (!in || start < 0 || !in.seekg(0, std::ios_base::end))
        return false;
    const std::uint64_t total = std::uint64_t(in.tellg() - start);
    if (!in.seekg(start))
        return false;
    const auto readAt = [&](std::uint64_t at, std::size_t count, std::vector<std::uint8_t> &out) {
        const std::size_t was = out.size();
        out.resize(was + count);
        in.seekg(start + std::istream::off_type(at));
        in.read(reinterpret_cast<char *>(out.data() + was), std::streamsize(count));
        return std::size_t(in.gcount()) == count;
    };
    const auto writeU32 = [](std::uint8_t *p, std::uint32_t value, ByteOrder order) {
        for (int i = 0; i < 4; ++i)
            p[order == BE ? i : 3 - i] = std::uint8_t(value >> (8 * (3 - i)));
    };
    facts.clear();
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
        if (size <= kKeptChunk) {
            if (!readAt(at + 8, std::size_t(std::min(padded, left)), facts))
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

}  // namespace

bool AudioFile::loadFacts(std::istream &in)
{
    std::vector<std::uint8_t> facts;
    std::optional<std::uint64_t> passed;
    if (!readFacts(in, facts, passed)) {
        load(std::vector<std::uint8_t>());
        return false;
    }
    passedData_ = passed;
    const bool ok = load(std::move(facts));
    passedData_.reset();
    bytes_.clear();
    bytes_.shrink_to_fit();
    dataOffset_ = dataSize_ = 0;
    return ok;
}

std::optional<std::vector<std::uint8_t>> readWhole(std::istream &in)
{
    std::vector<std::uint8_t> bytes;
    if (!in)
        return std::nullopt;
    // Read through a small block and append: a file of a few hundred bytes
    // costs no megabyte cleared and given back (a damaged-file sweep reads
    // thousands of them).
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

bool AudioFile::load(std::istream &in)
{
    auto bytes = readWhole(in);
    if (!bytes) {
        load(std::vector<std::uint8_t>());
        return false;
    }
    return load(std::move(*bytes));
}

bool AudioFile::load(std::vector<std::uint8_t> bytes)
{
    bytes_ = std::move(bytes);
    info_ = AudioInfo();
    dataOffset_ = dataSize_ = 0;
    bool ok = false;
    if (bytes_.size() >= 12) {
        const std::string outer(reinterpret_cast<const char *>(bytes_.data()), 4);
        ok = outer == "FORM" ? parseIff() : outer == "RIFF" ? parseWave() : false;
    }
    if (!ok) {
        bytes_.clear();
        info_ = AudioInfo();
        dataOffset_ = dataSize_ = 0;
    }
    return ok;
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
        dataOffset_ = ssnd->offset + 8 + offset;
        dataSize_ = std::size_t(size - 8 - offset);
    }
    if (info_.compressed.any()) {
        // A compressed wave carries its frames in the payload, not in SSND.
        info_.frames = info_.declaredFrames;
    } else {
        const std::size_t frameBytes = std::size_t(info_.channels) * bytesPerSample(info_.sampleSize);
        info_.frames = static_cast<std::uint32_t>(std::min<std::size_t>(info_.declaredFrames, dataSize_ / frameBytes));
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

    dataOffset_ = dataChunk->offset;
    dataSize_ = passedData_ ? std::size_t(*passedData_) : dataChunk->size;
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

bool AudioFile::readChannel(unsigned channel, std::vector<std::int16_t> &out) const
{
    out.clear();
    if (bytes_.empty() || info_.format == AudioFormat::None || channel == 0 || channel > info_.channels)
        return false;
    if (info_.format == AudioFormat::Ktwv)
        return readIffChannel(channel, out);
    // Compressed samples are carried as stored, never decoded here.
    if (info_.compressed.any())
        return false;
    return decodeChannel(bytes_.data(), bytes_.size(), info_, channel, out);
}

bool AudioFile::readIffChannel(unsigned channel, std::vector<std::int16_t> &out) const
{
    const unsigned width = bytesPerSample(info_.sampleSize);
    if (width == 0 || width > 4)
        return false;
    const std::size_t frameBytes = std::size_t(width) * info_.channels;
    if (std::uint64_t(info_.frames) * frameBytes > dataSize_)
        return false;
    out.resize(info_.frames);
    const std::uint8_t *p = bytes_.data() + dataOffset_ + std::size_t(channel - 1) * width;
    for (std::uint32_t i = 0; i < info_.frames; ++i, p += frameBytes) {
        // Big-endian, signed; the top two bytes are the 16-bit sample.
        const std::uint16_t high = width == 1 ? static_cast<std::uint16_t>(p[0] << 8)
                                              : static_cast<std::uint16_t>(p[0] << 8 | p[1]);
        out[i] = static_cast<std::int16_t>(high);
    }
    return true;
}

std::vector<std::uint8_t> AudioFile::payload() const
{
    const CompressedInfo &c = info_.compressed;
    if (!c.hasPayload || bytes_.empty())
        return {};
    return std::vector<std::uint8_t>(bytes_.begin() + static_cast<std::ptrdiff_t>(c.payloadOffset),
                                     bytes_.begin() + static_cast<std::ptrdiff_t>(c.payloadOffset + c.payloadSize));
}

}  // namespace WaveTools

// A valid pack file, damaged in fixed ways (cut short, lengths and counts
// changed, identifiers broken, chunks repeated), read by the pack parser the
// way a whole pack reads it: the tag, the index, every item stream, and every
// item chunk opened on its own. Each case must end with a failure result or
// plausible data: no exception, no read past the file, no unbounded reading.

#include "foundation/io/ChunkReader.h"
#include "foundation/io/ChunkWriter.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/PackForms.h"
#include "foundation/io/PackParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

using namespace Application::IO;
using Database::Tag;

namespace {

// A seekable read-only buffer over a copy of the file that hands out at most
// 64 bytes per refill, counts what it hands out and refuses (and counts)
// seeks outside the file. Past its budget it reports the end of the data, so
// a reader that loops over the file ends and the test sees it.
class WatchedBuf : public std::streambuf
{
public:
    WatchedBuf(std::string bytes, std::size_t budget) : m_bytes(std::move(bytes)), m_budget(budget) {}

    std::size_t served = 0;
    int seeksOutside = 0;
    bool overBudget = false;

protected:
    int_type underflow() override
    {
        const std::size_t at = position();
        if (at >= m_bytes.size())
            return traits_type::eof();
        if (served >= m_budget) {
            overBudget = true;
            return traits_type::eof();
        }
        const std::size_t take = std::min<std::size_t>(64, m_bytes.size() - at);
        char *base = &m_bytes[0];
        setg(base + at, base + at, base + at + take);
        served += take;
        return traits_type::to_int_type(*gptr());
    }
    pos_type seekoff(off_type off, std::ios_base::seekdir way, std::ios_base::openmode) override
    {
        off_type from = 0;
        if (way == std::ios_base::cur)
            from = static_cast<off_type>(position());
        else if (way == std::ios_base::end)
            from = static_cast<off_type>(m_bytes.size());
        return moveTo(from + off);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override { return moveTo(off_type(pos)); }
    std::streamsize showmanyc() override
    {
        return static_cast<std::streamsize>(m_bytes.size() - position());
    }

private:
    std::size_t position() const { return gptr() ? static_cast<std::size_t>(gptr() - m_bytes.data()) : m_at; }
    pos_type moveTo(off_type target)
    {
        if (target < 0 || target > static_cast<off_type>(m_bytes.size())) {
            ++seeksOutside;
            return pos_type(off_type(-1));
        }
        m_at = static_cast<std::size_t>(target);
        setg(nullptr, nullptr, nullptr);
        return pos_type(target);
    }

    std::string m_bytes;
    std::size_t m_budget;
    std::size_t m_at = 0;
};

// A stream that owns its watched buffer.
class WatchedStream : public std::istream
{
public:
    WatchedStream(const std::string &bytes, std::size_t budget) : std::istream(nullptr), buf(bytes, budget)
    {
        rdbuf(&buf);
    }
    WatchedBuf buf;
};

Tag makeTag(const std::string &title, const std::string &type, const std::string &icon = "")
{
    Tag tag(title, type, "", "");
    tag.icon = icon;
    return tag;
}

Chunk blobOf(const std::string &key, const Tag &tag, const std::string &bytes)
{
    ChunkContainer entries;
    toEuid(key, entries);
    toEntry(PPF::encode(tag.title), PPF::encode(tag.icon), PPF::encode(tag.type), entries);
    Chunk blob;
    toBlob(entries, Chunk::make(Id::FBIN, bytes), blob);
    return blob;
}

// A pack as the pack-file writer lays it out: header, key, entries, icon
// image, three items; one item is longer than a read refill.
std::string validPack()
{
    ChunkContainer file;
    file.push_back(ChunkContainer().toChunk(PackParser::kHeader, Aligner{1}));
    toEuid("{pack}", file);
    toEntry(PPF::encode("Pack One"), PPF::encode("P001"), PPF::encode("ppf"), file);
    file.push_back(Chunk::make(Id::EICQ, std::string("PNGDATA")));
    file.push_back(blobOf("{pack}/a", makeTag("Grand", "vce", "S001"), "grand bytes"));
    file.push_back(blobOf("{pack}/b", makeTag("Strings", "wav"), std::string(150, 's')));
    file.push_back(blobOf("{pack}/c", makeTag("Drums", "drm", "D002"), "drum"));
    std::ostringstream out;
    ChunkWriter(out, Aligner{4})(file);
    return out.str();
}

// Where a chunk header sits in the file, found by walking the valid file.
struct HeaderAt {
    std::size_t offset = 0;
    std::uint32_t identifier = 0;
    std::uint32_t length = 0;
    bool topLevel = false;
};

std::uint32_t readU32(const std::string &bytes, std::size_t at)
{
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

void writeU32(std::string &bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

void walk(const std::string &bytes, std::size_t from, std::size_t to, bool topLevel, std::vector<HeaderAt> &out)
{
    std::size_t at = from;
    while (at + 8 <= to) {
        HeaderAt header;
        header.offset = at;
        header.identifier = readU32(bytes, at);
        header.length = readU32(bytes, at + 4);
        header.topLevel = topLevel;
        out.push_back(header);
        const std::size_t body = at + 8;
        if (header.identifier == Id::BLOB || header.identifier == Id::PACK)
            walk(bytes, body, body + header.length, false, out);
        at = (body + header.length + 3) / 4 * 4;
    }
}

struct Mutation {
    std::string name;
    std::string bytes;
};

std::vector<Mutation> mutationsOf(const std::string &valid)
{
    std::vector<Mutation> out;
    std::vector<HeaderAt> headers;
    walk(valid, 0, valid.size(), true, headers);

    out.push_back({"empty file", std::string()});
    out.push_back({"header only", valid.substr(0, 8)});
    // Cut short at every 5th byte, and one byte before the end.
    for (std::size_t n = 1; n < valid.size(); n += 5)
        out.push_back({"cut at " + std::to_string(n), valid.substr(0, n)});
    out.push_back({"cut at end - 1", valid.substr(0, valid.size() - 1)});

    const std::uint32_t lengths[] = {0, 1, 0x7FFFFFFF, 0xFFFFFFFF, 0xFFFFFFF8};
    for (const HeaderAt &h : headers) {
        const std::string where = Chunk::toText(h.identifier) + "@" + std::to_string(h.offset);
        for (std::uint32_t value : lengths) {
            std::string bytes = valid;
            writeU32(bytes, h.offset + 4, value);
            out.push_back({where + " length " + std::to_string(value), bytes});
        }
        for (std::int64_t delta : {-1, 1, 8, 4096}) {
            std::string bytes = valid;
            writeU32(bytes, h.offset + 4, static_cast<std::uint32_t>(std::int64_t(h.length) + delta));
            out.push_back({where + " length " + std::to_string(delta), bytes});
        }
        // Each length byte flipped in turn (the top byte makes it huge).
        for (std::size_t b = 0; b < 4; ++b) {
            std::string bytes = valid;
            bytes[h.offset + 4 + b] = static_cast<char>(bytes[h.offset + 4 + b] ^ 0xFF);
            out.push_back({where + " length byte " + std::to_string(b) + " flipped", bytes});
        }
        std::string renamed = valid;
        writeU32(renamed, h.offset, Chunk::id("ZZZZ"));
        out.push_back({where + " renamed", renamed});
    }

    // Repeated chunks: each top-level chunk twice in a row, and the last item
    // repeated many times (more chunks than the file first held).
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const HeaderAt &h = headers[i];
        if (!h.topLevel)
            continue;
        const std::size_t end = std::min(valid.size(), (h.offset + 8 + h.length + 3) / 4 * 4);
        const std::string copy = valid.substr(h.offset, end - h.offset);
        std::string bytes = valid;
        bytes.insert(end, copy);
        out.push_back({Chunk::toText(h.identifier) + "@" + std::to_string(h.offset) + " repeated", bytes});
    }
    {
        const HeaderAt &last = *std::find_if(headers.rbegin(), headers.rend(),
                                             [](const HeaderAt &h) { return h.topLevel; });
        std::string padded = valid;
        padded.resize((padded.size() + 3) / 4 * 4, '\0');
        const std::string copy = padded.substr(last.offset);
        for (int n = 0; n < 40; ++n)
            padded += copy;
        out.push_back({"last item 41 times", padded});
    }

    // Zero bytes everywhere behind the header, and random bytes overwritten
    // with a fixed seed (raw generator output, the same on every library).
    {
        std::string bytes = valid;
        std::fill(bytes.begin() + 8, bytes.end(), '\0');
        out.push_back({"zeroed behind header", bytes});
    }
    std::mt19937 random(20261216u);
    for (int n = 0; n < 48; ++n) {
        std::string bytes = valid;
        for (int k = 0; k < 1 + n % 4; ++k) {
            const std::size_t at = random() % bytes.size();
            bytes[at] = static_cast<char>(random() & 0xFF);
        }
        out.push_back({"random " + std::to_string(n), bytes});
    }
    return out;
}

// What reading one file gave.
struct Reading {
    ReadResult tagResult = -1;
    ReadResult indexResult = -1;
    Tag tag;
    PackParser::Tags tags;
    std::vector<std::string> items;
};

std::string readAll(std::istream &in)
{
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Reads everything the file offers, every access on a fresh stream over the
// same bytes (as a whole pack reopens its archive), one parser throughout.
Reading readEverything(const std::string &bytes, const std::function<void(const WatchedBuf &)> &check)
{
    // Generous: every access may walk the whole file a few times over.
    const std::size_t budget = 16 * (bytes.size() + 64);
    auto open = [&] { return std::make_shared<WatchedStream>(bytes, budget); };
    auto done = [&](const std::shared_ptr<WatchedStream> &stream) { check(stream->buf); };

    Reading reading;
    PackParser parser;
    {
        const auto stream = open();
        reading.tagResult = parser.toTag(stream, reading.tag);
        done(stream);
    }
    {
        const auto stream = open();
        reading.indexResult = parser.toIndex(stream, reading.tags);
        done(stream);
    }
    // Every index entry and one beyond, asked in reverse and then in order,
    // so that both the walk and the positions seen before are used.
    const std::size_t count = reading.tags.size();
    std::vector<std::size_t> order;
    for (std::size_t n = count + 1; n-- > 0;)
        order.push_back(n);
    for (std::size_t n = 0; n <= count; ++n)
        order.push_back(n);
    reading.items.assign(count + 1, std::string());
    for (std::size_t n : order) {
        const auto stream = open();
        const Tag tag = n < count ? reading.tags[n] : Tag();
        if (const auto item = parser.toStream(stream, n, tag)) {
            const std::string read = readAll(*item);
            EXPECT_LE(read.size(), bytes.size()) << "item " << n;
            reading.items[n] = read;
        }
        done(stream);
    }
    // Every top-level chunk read as a container and every BLOB opened alone.
    {
        const auto stream = open();
        ChunkContainer chunks;
        ChunkReader reader(*stream, Aligner{4});
        reader.setup();
        reader(chunks);
        EXPECT_LE(chunks.size(), bytes.size() / 8 + 1);
        for (const Chunk &chunk : chunks) {
            EXPECT_LE(chunk.length, bytes.size());
            Database::KeyType key;
            Tag tag;
            Chunk fbin;
            if (fromBlob(key, tag, fbin, chunk)) {
                std::ostringstream out;
                fbin.body(out);
                EXPECT_LE(out.str().size(), bytes.size());
            }
        }
        done(stream);
    }
    return reading;
}

bool isResult(ReadResult result)
{
    return result == PackParser::Success || result == PackParser::Failure || result == PackParser::NotPackFile ||
           result == PackParser::Corrupt;
}

} // namespace

TEST(PackFileCorruptionTest, ValidFileReadsWholly)
{
    const std::string valid = validPack();
    const Reading reading = readEverything(valid, [](const WatchedBuf &buf) {
        EXPECT_EQ(0, buf.seeksOutside);
        EXPECT_FALSE(buf.overBudget);
    });
    EXPECT_EQ(PackParser::Success, reading.tagResult);
    EXPECT_EQ("Pack One", reading.tag.title);
    ASSERT_EQ(PackParser::Success, reading.indexResult);
    // Key, three entry chunks, icon image, three items.
    ASSERT_EQ(8u, reading.tags.size());
    EXPECT_EQ("Grand", reading.tags[5].title);
    EXPECT_EQ("grand bytes", reading.items[5]);
    EXPECT_EQ(std::string(150, 's'), reading.items[6]);
    EXPECT_EQ("drum", reading.items[7]);
    EXPECT_EQ("", reading.items[8]);
}

TEST(PackFileCorruptionTest, DamagedFilesFailOrReadWithinTheFile)
{
    const std::string valid = validPack();
    const std::vector<Mutation> cases = mutationsOf(valid);
    int refused = 0;
    for (const Mutation &mutation : cases) {
        SCOPED_TRACE(mutation.name);
        Reading reading;
        try {
            reading = readEverything(mutation.bytes, [](const WatchedBuf &buf) {
                EXPECT_EQ(0, buf.seeksOutside);
                EXPECT_FALSE(buf.overBudget);
            });
        } catch (const std::exception &error) {
            ADD_FAILURE() << "exception: " << error.what();
            continue;
        } catch (...) {
            ADD_FAILURE() << "unknown exception";
            continue;
        }
        EXPECT_TRUE(isResult(reading.tagResult)) << reading.tagResult;
        EXPECT_TRUE(isResult(reading.indexResult)) << reading.indexResult;
        if (reading.indexResult == PackParser::Success) {
            // Every index entry stands for a chunk of at least eight bytes.
            EXPECT_LE(reading.tags.size(), mutation.bytes.size() / 8);
        } else {
            EXPECT_TRUE(reading.tags.empty());
            ++refused;
        }
    }
    // Most damage is noticed: every cut inside a chunk, every length too long.
    EXPECT_GT(refused, static_cast<int>(cases.size()) / 4);
}

TEST(PackFileCorruptionTest, LengthsPastTheEndAreRefusedAsCorrupt)
{
    const std::string valid = validPack();
    std::vector<HeaderAt> headers;
    walk(valid, 0, valid.size(), true, headers);
    for (const HeaderAt &h : headers) {
        if (!h.topLevel || h.identifier == PackParser::kHeader)
            continue;
        for (std::uint32_t value : {0xFFFFFFFFu, static_cast<std::uint32_t>(valid.size())}) {
            SCOPED_TRACE(Chunk::toText(h.identifier) + "@" + std::to_string(h.offset) + " length " +
                         std::to_string(value));
            std::string bytes = valid;
            writeU32(bytes, h.offset + 4, value);
            PackParser parser;
            PackParser::Tags tags;
            EXPECT_EQ(PackParser::Corrupt, parser.toIndex(std::make_shared<std::istringstream>(bytes), tags));
            EXPECT_TRUE(tags.empty());
        }
    }
}

TEST(PackFileCorruptionTest, EveryCutInsideAChunkIsRefusedAsCorrupt)
{
    const std::string valid = validPack();
    std::vector<HeaderAt> headers;
    walk(valid, 0, valid.size(), true, headers);
    // A cut behind a chunk's body or in the padding behind it leaves a
    // shorter pack file; any other cut, inside a header too, is damage.
    std::vector<bool> clean(valid.size() + 1, false);
    for (const HeaderAt &h : headers) {
        if (!h.topLevel)
            continue;
        const std::size_t bodyEnd = h.offset + 8 + h.length;
        for (std::size_t n = bodyEnd; n <= std::min(valid.size(), (bodyEnd + 3) / 4 * 4); ++n)
            clean[n] = true;
    }
    for (std::size_t n = 1; n < valid.size(); ++n) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        PackParser parser;
        PackParser::Tags tags;
        const ReadResult result = parser.toIndex(std::make_shared<std::istringstream>(valid.substr(0, n)), tags);
        if (n < 8)
            EXPECT_EQ(PackParser::NotPackFile, result);
        else if (n == 8)
            EXPECT_EQ(PackParser::Failure, result);
        else if (clean[n])
            EXPECT_EQ(PackParser::Success, result);
        else
            EXPECT_EQ(PackParser::Corrupt, result);
    }
}

#include "importers/sf2_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define OMBREL_SF2_WIDE_SWAP 1
#endif

namespace Importers {

namespace {

const char *const kRecordNames[RECORD_KINDS] = {"phdr", "pbag", "pmod", "pgen", "inst",
                                                "ibag", "imod", "igen", "shdr"};
const std::uint32_t kRecordSizes[RECORD_KINDS] = {38, 4, 10, 4, 22, 4, 10, 4, 46};

std::uint16_t u16(const std::uint8_t *p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// A 20-byte name into a zeroed 21-byte one.
void name20(char (&out)[21], const std::uint8_t *p)
{
    std::memcpy(out, p, 20);
    out[20] = 0;
}

bool seekTo(std::FILE *file, std::uint64_t position)
{
    return position <= std::uint64_t(INT64_MAX) && fseeko(file, off_t(position), SEEK_SET) == 0;
}

bool readAt(std::FILE *file, std::uint64_t position, void *buffer, std::size_t bytes)
{
    return seekTo(file, position) && std::fread(buffer, 1, bytes, file) == bytes;
}

}  // namespace

sf2_Zone sf2_EmptyZone()
{
    sf2_Zone zone;
    for (auto &g : zone.gen)
        g = SF2_NOT_SET;
    zone.setRange(GEN_keyRange, SF2_RANGE_NOT_SET, SF2_RANGE_NOT_SET);
    zone.setRange(GEN_velRange, SF2_RANGE_NOT_SET, SF2_RANGE_NOT_SET);
    return zone;
}

sf2_Zone sf2_DefaultZone()
{
    sf2_Zone zone;
    for (auto &g : zone.gen)
        g = 0;
    zone.gen[GEN_initialFilterFc] = 13500;
    for (int g : {GEN_delayModLFO, GEN_delayVibLFO, GEN_delayModEnv, GEN_attackModEnv, GEN_holdModEnv, GEN_decayModEnv,
                  GEN_releaseModEnv, GEN_delayVolEnv, GEN_attackVolEnv, GEN_holdVolEnv, GEN_decayVolEnv,
                  GEN_releaseVolEnv})
        zone.gen[g] = -12000;
    for (int g : {GEN_instrument, GEN_sampleID, GEN_overridingRootKey, GEN_keynum, GEN_velocity})
        zone.gen[g] = SF2_NOT_SET;
    zone.setRange(GEN_keyRange, 0, 127);
    zone.setRange(GEN_velRange, 1, 127);
    zone.gen[GEN_scaleTuning] = 100;
    return zone;
}

int sf2_Init() { return 0; }

std::uint32_t sf2_GetCkDataSize(const char *name)
{
    for (int k = 0; k < RECORD_KINDS; ++k)
        if (std::strcmp(name, kRecordNames[k]) == 0)
            return kRecordSizes[k];
    return 1;
}

std::uint32_t sf2_Bank::recordSize(sf2_Records kind) { return kRecordSizes[kind]; }

sf2_Bank::sf2_Bank(const std::string &path) : path_(path)
{
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_)
        return;
    if (fseeko(file_, 0, SEEK_END) != 0) {
        std::fclose(file_);
        file_ = nullptr;
        return;
    }
    const off_t end = ftello(file_);
    size_ = end > 0 ? std::uint64_t(end) : 0;
    walk();
}

std::unique_ptr<sf2_Bank> sf2_Bank::recordsCopy(bool withFile) const
{
    std::unique_ptr<sf2_Bank> copy(new sf2_Bank());
    copy->path_ = path_;
    if (withFile && !path_.empty())
        copy->file_ = std::fopen(path_.c_str(), "rb");
    copy->size_ = size_;
    copy->chunks_ = chunks_;
    for (int kind = 0; kind < RECORD_KINDS; ++kind)
        copy->records_[kind] = records_[kind];
    copy->smplData_ = smplData_;
    copy->smplSize_ = smplSize_;
    copy->failed_ = failed_;
    copy->framesSource_ = framesSource_;
    return copy;
}

sf2_Bank::~sf2_Bank()
{
    if (file_)
        std::fclose(file_);
}

namespace {

// A four-letter identifier as a reason shows it, quoted; a byte that is no
// printable character shows as "?".
std::string idText(const void *id)
{
    std::string out = "\"";
    for (int i = 0; i < 4; ++i) {
        const unsigned char ch = static_cast<const unsigned char *>(id)[i];
        out += ch >= 0x20 && ch < 0x7F ? char(ch) : '?';
    }
    return out + "\"";
}

// Whether an identifier is four printable characters.
bool printable(const void *id)
{
    for (int i = 0; i < 4; ++i) {
        const unsigned char ch = static_cast<const unsigned char *>(id)[i];
        if (ch < 0x20 || ch >= 0x7F)
            return false;
    }
    return true;
}

std::string byteCount(std::uint64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

std::string records(std::uint32_t n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

}  // namespace

// One pass over the tree. A chunk whose size runs past its parent, a short
// header, or a RIFF or LIST of a form this reader does not descend into ends
// the walk: what lies after it is never found. Why it ended is kept.
void sf2_Bank::walk()
{
    std::vector<std::uint64_t> ends{size_};
    std::vector<std::string> parents{"the file"};
    std::uint64_t pos = 0;
    for (;;) {
        while (ends.size() > 1 && pos >= ends.back()) {
            ends.pop_back();
            parents.pop_back();
        }
        const std::uint64_t end = ends.back();
        if (pos >= end || end - pos < 8) {
            if (ends.size() == 1)
                return;
            pos = end;  // a few bytes left over at the end of a list
            continue;
        }
        std::uint8_t head[12];
        if (!readAt(file_, pos, head, 8)) {
            walkStop_ = "the file cannot be read at byte " + std::to_string(pos);
            return;
        }
        // A header of no identifier is told by the last real one before it.
        std::string at = "the " + idText(head) + " chunk at byte " + std::to_string(pos);
        if (!printable(head)) {
            auto real = std::find_if(chunks_.rbegin(), chunks_.rend(), [](const Chunk &c) { return printable(c.id); });
            if (real != chunks_.rend())
                at += (real->list ? ", in the " + idText(real->id) + " list"
                                  : ", after the " + idText(real->id) + " chunk") + ",";
        }
        const std::uint64_t size = u32(head + 4);
        if (size > end - pos - 8) {
            walkStop_ = at + " claims " + byteCount(size) + ", but " + parents.back() + " holds only " +
                        std::to_string(end - pos - 8) + " after its header";
            return;
        }
        Chunk chunk{};
        std::memcpy(chunk.id, head, 4);
        chunk.position = pos + 4;
        chunk.size = size;
        chunks_.push_back(chunk);
        const bool riff = std::memcmp(head, "RIFF", 4) == 0;
        const bool list = std::memcmp(head, "LIST", 4) == 0;
        if (!riff && !list) {
            pos += 8 + size + (size & 1);
            continue;
        }
        if (size < 4) {
            walkStop_ = at + " claims " + byteCount(size) + ", too few to hold its form type";
            return;
        }
        if (!readAt(file_, pos + 8, head + 8, 4)) {
            walkStop_ = "the file cannot be read at byte " + std::to_string(pos + 8);
            return;
        }
        const char *form = reinterpret_cast<const char *>(head + 8);
        const bool known = riff ? std::memcmp(form, "sfbk", 4) == 0
                                : (std::memcmp(form, "INFO", 4) == 0 || std::memcmp(form, "sdta", 4) == 0 ||
                                   std::memcmp(form, "pdta", 4) == 0);
        if (!known) {
            walkStop_ = riff ? at + " is of the form " + idText(form) + ", not \"sfbk\""
                             : at + " is a list of the form " + idText(form) +
                                   ", none of \"INFO\", \"sdta\" and \"pdta\"";
            return;
        }
        Chunk body{};
        std::memcpy(body.id, form, 4);
        body.position = pos + 12;
        body.size = size - 4;
        body.list = true;
        chunks_.push_back(body);
        ends.push_back(pos + 8 + size);
        parents.push_back("the " + idText(form) + (riff ? " form" : " list"));
        pos += 12;
    }
}

const sf2_Bank::Chunk *sf2_Bank::find(const char *name) const
{
    for (const Chunk &chunk : chunks_)
        if (std::strncmp(chunk.id, name, 4) == 0 && std::strlen(name) == 4)
            return &chunk;
    return nullptr;
}

bool sf2_Bank::search(const char *name, std::uint64_t &position) const
{
    position = 0;
    const Chunk *chunk = find(name);
    if (!chunk)
        return false;
    position = chunk->position;
    return true;
}

bool sf2_Bank::load(sf2_Records kind)
{
    const Chunk *chunk = find(kRecordNames[kind]);
    if (!chunk || chunk->list)
        return false;
    const std::uint64_t bytes = chunk->size / kRecordSizes[kind] * kRecordSizes[kind];
    records_[kind].resize(bytes);
    return bytes == 0 || readAt(file_, chunk->position + 4, records_[kind].data(), bytes);
}

std::uint64_t sf2_Bank::sampleChunkBytes() const
{
    const Chunk *smpl = find("smpl");
    return smpl && !smpl->list ? smpl->size : 0;
}

sf2_Bank::LowBytes sf2_Bank::lowBytes() const
{
    LowBytes low;
    const Chunk *version = find("ifil");
    std::uint8_t v[4];
    if (version && !version->list && version->size >= 4 && readAt(file_, version->position + 4, v, 4)) {
        low.major = u16(v);
        low.minor = u16(v + 2);
    }
    const Chunk *chunk = find("sm24");
    if (!chunk || chunk->list)
        return low;
    low.bytes = chunk->size;
    low.needed = (smplSize_ + 1) / 2;
    if (low.major < 2 || (low.major == 2 && low.minor < 4))
        low.state = LowBytes::TooEarly;
    else if (low.bytes != low.needed && low.bytes != low.needed + (low.needed & 1))
        low.state = LowBytes::WrongLength;
    else
        low.state = LowBytes::Used;
    return low;
}

bool sf2_Bank::refuse(std::string why)
{
    damage_ = std::move(why);
    return false;
}

bool sf2_Bank::checkStructure()
{
    damage_.clear();
    if (!file_)
        return refuse("the file cannot be read");
    static const char *const order[] = {"INFO", "sdta", "smpl", "pdta", "phdr", "pbag", "pmod",
                                        "pgen", "inst", "ibag", "imod", "igen", "shdr"};
    auto what = [](const char *name) {
        const bool list = std::strcmp(name, "INFO") == 0 || std::strcmp(name, "sdta") == 0 ||
                          std::strcmp(name, "pdta") == 0;
        return "the " + idText(name) + (list ? " list" : " chunk");
    };
    std::uint64_t last = 0;
    const char *previous = nullptr;
    // A chunk the walk did not reach is missing because of what stopped it.
    for (const char *name : order) {
        std::uint64_t position = 0;
        if (!search(name, position))
            return refuse(walkStop_.empty() ? what(name) + " is missing" : walkStop_);
        if (previous && position <= last)
            return refuse(what(name) + " is not after " + what(previous));
        last = position;
        previous = name;
    }
    const Chunk *smpl = find("smpl");
    smplData_ = smpl->position + 4;
    smplSize_ = smpl->size;
    for (int k = 0; k < RECORD_KINDS; ++k)
        if (!load(sf2_Records(k)))
            return refuse(what(kRecordNames[k]) + " cannot be read");
    for (sf2_Records kind : {PHDR, SHDR})
        if (count(kind) < 2)
            return refuse(what(kRecordNames[kind]) + " holds " + records(count(kind)) + ": a bank needs one " +
                          (kind == PHDR ? "preset" : "sample") + " and the closing record at least");
    for (sf2_Records kind : {PBAG, PGEN, INST, IBAG, IGEN})
        if (count(kind) < 1)
            return refuse(what(kRecordNames[kind]) + " holds no whole record of " +
                          std::to_string(kRecordSizes[kind]) + " bytes");

    // Each list's first indexes run forward and stay inside the list they
    // index, so that every entry's range [own, next) can be read.
    auto forward = [this, &what](sf2_Records kind, std::uint32_t offset, sf2_Records target) {
        const std::uint32_t n = count(kind);
        std::uint32_t before = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t index = u16(records_[kind].data() + std::size_t(i) * kRecordSizes[kind] + offset);
            // Named only for a record that fails: a bank has thousands.
            const auto where = [&] {
                return "record " + std::to_string(i) + " of " + what(kRecordNames[kind]) + " points at record " +
                       std::to_string(index) + " of " + what(kRecordNames[target]);
            };
            if (index < before)
                return refuse(where() + ", before record " + std::to_string(before) +
                              " that the record ahead of it points at");
            if (index >= count(target))
                return refuse(where() + ", which holds " + records(count(target)));
            before = index;
        }
        return true;
    };
    if (!forward(PHDR, 24, PBAG) || !forward(PBAG, 0, PGEN) || !forward(INST, 20, IBAG) || !forward(IBAG, 0, IGEN))
        return false;
    // Instruments named by presets are real ones (not the terminal record).
    for (std::uint32_t i = 0; i < count(PGEN); ++i) {
        const std::uint8_t *g = records_[PGEN].data() + std::size_t(i) * 4;
        if (u16(g) == GEN_instrument && u16(g + 2) >= count(INST) - 1)
            return refuse("generator " + std::to_string(i) + " of " + what("pgen") + " names instrument " +
                          std::to_string(u16(g + 2)) + ", but " + what("inst") + " holds " +
                          std::to_string(count(INST) - 1) + " instruments and the closing record");
    }
    // A stereo sample's link may name no sample: that side plays alone.
    return true;
}

const std::uint8_t *sf2_Bank::record(sf2_Records kind, std::uint32_t index)
{
    if (index >= count(kind)) {
        failed_ = true;
        return nullptr;
    }
    return records_[kind].data() + std::size_t(index) * kRecordSizes[kind];
}

sf2_PresetHeader sf2_Bank::presetHeader(std::uint32_t index)
{
    sf2_PresetHeader h{};
    if (const std::uint8_t *p = record(PHDR, index)) {
        name20(h.name, p);
        h.preset = u16(p + 20);
        h.bank = u16(p + 22);
        h.bagIndex = u16(p + 24);
        h.library = u32(p + 26);
        h.genre = u32(p + 30);
        h.morphology = u32(p + 34);
    }
    return h;
}

sf2_Bag sf2_Bank::bag(sf2_Records kind, std::uint32_t index)
{
    sf2_Bag b{};
    if (const std::uint8_t *p = record(kind, index)) {
        b.genIndex = u16(p);
        b.modIndex = u16(p + 2);
    }
    return b;
}

sf2_GenRecord sf2_Bank::gen(sf2_Records kind, std::uint32_t index)
{
    sf2_GenRecord g{};
    if (const std::uint8_t *p = record(kind, index)) {
        g.oper = u16(p);
        g.amount = u16(p + 2);
    }
    return g;
}

sf2_ModRecord sf2_Bank::modulator(sf2_Records kind, std::uint32_t index)
{
    sf2_ModRecord m{};
    if (const std::uint8_t *p = record(kind, index)) {
        m.src = u16(p);
        m.dst = u16(p + 2);
        m.amount = u16(p + 4);
        m.amtSrc = u16(p + 6);
        m.trans = u16(p + 8);
    }
    return m;
}

sf2_Instrument sf2_Bank::instrument(std::uint32_t index)
{
    sf2_Instrument i{};
    if (const std::uint8_t *p = record(INST, index)) {
        name20(i.name, p);
        i.bagIndex = u16(p + 20);
    }
    return i;
}

sf2_SampleHeader sf2_Bank::sampleHeader(std::uint32_t index)
{
    sf2_SampleHeader s{};
    s.index = index;
    if (const std::uint8_t *p = record(SHDR, index)) {
        name20(s.name, p);
        s.start = u32(p + 20);
        s.end = u32(p + 24);
        s.loopStart = u32(p + 28);
        s.loopEnd = u32(p + 32);
        s.sampleRate = u32(p + 36);
        s.originalPitch = p[40];
        s.pitchCorrection = std::int8_t(p[41]);
        s.sampleLink = u16(p + 42);
        s.sampleType = u16(p + 44);
    }
    return s;
}

bool sf2_Bank::bankName(std::string &name, bool &ok)
{
    ok = true;
    name.clear();
    const Chunk *chunk = find("INAM");
    if (!chunk)
        return false;
    char text[257] = {};
    const std::size_t bytes = std::size_t(std::min<std::uint64_t>(chunk->size, 256));
    if (bytes && !readAt(file_, chunk->position + 4, text, bytes)) {
        ok = false;
        return true;
    }
    sf2_CleanName(text);
    name = text;
    return true;
}

namespace {

// A bank's sample data is most of its bytes: it is read in large blocks.
constexpr std::size_t kFrameBlock = std::size_t(1) << 16;

// Reads `bytes` at `position` of the file whole (short reads continued);
// false on an error or the file's end. The stream's own position and
// buffer stay as they are.
bool readWhole(std::FILE *file, std::uint64_t position, std::uint8_t *to, std::size_t bytes)
{
    return sf2_ReadWhole(fileno(file), position, to, bytes);
}

}  // namespace

bool sf2_ReadWhole(int fd, std::uint64_t position, std::uint8_t *to, std::size_t bytes)
{
    while (bytes) {
        if (position > std::uint64_t(INT64_MAX))
            return false;
        const ssize_t got = ::pread(fd, to, bytes, off_t(position));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        to += got;
        bytes -= std::size_t(got);
        position += std::uint64_t(got);
    }
    return true;
}

namespace {

#ifdef OMBREL_SF2_WIDE_SWAP
// Thirty-two bytes at a time with one shuffle, where the processor has it.
__attribute__((target("avx2"))) std::size_t swapFramesWide(std::uint8_t *to, const std::uint8_t *from,
                                                           std::size_t bytes)
{
    const __m256i order = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2, 5, 4, 7,
                                           6, 9, 8, 11, 10, 13, 12, 15, 14);
    std::size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + i + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + i), _mm256_shuffle_epi8(a, order));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + i + 32), _mm256_shuffle_epi8(b, order));
    }
    for (; i + 32 <= bytes; i += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + i),
                            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + i)), order));
    return i;
}

bool hasWideShuffle()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Sixteen bytes at a time where the processor has the instructions, else
// eight; `to` may be `from`.
void swapFrames(std::uint8_t *to, const std::uint8_t *from, std::size_t bytes)
{
#ifdef OMBREL_SF2_WIDE_SWAP
    std::size_t i = hasWideShuffle() ? swapFramesWide(to, from, bytes) : 0;
#else
    std::size_t i = 0;
#endif
#ifdef __SSE2__
    for (; i + 16 <= bytes; i += 16) {
        const __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i),
                         _mm_or_si128(_mm_slli_epi16(word, 8), _mm_srli_epi16(word, 8)));
    }
#endif
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, from + i, 8);
        word = ((word & 0x00FF00FF00FF00FFull) << 8) | ((word >> 8) & 0x00FF00FF00FF00FFull);
        std::memcpy(to + i, &word, 8);
    }
    for (; i + 1 < bytes; i += 2) {
        const std::uint8_t first = from[i];
        to[i] = from[i + 1];
        to[i + 1] = first;
    }
}

} // namespace

void sf2_SwapFrames(std::uint8_t *frames, std::size_t bytes) { swapFrames(frames, frames, bytes); }

bool sf2_Bank::holdsFrames(std::int64_t start, std::int64_t end) const
{
    return file_ && start >= 0 && end > start && std::uint64_t(end) <= smplSize_ / 2;
}

bool sf2_Bank::copyFrames(std::int64_t start, std::int64_t end, std::uint8_t *to)
{
    if (!holdsFrames(start, end))
        return false;
    std::uint64_t at = smplData_ + 2 * std::uint64_t(start);
    std::uint64_t left = 2 * std::uint64_t(end - start);
    // Each block swapped where it was read, while the processor's cache
    // still holds it.
    while (left) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(left, kFrameBlock));
        if (!readWhole(file_, at, to, n))
            return false;
        sf2_SwapFrames(to, n);
        to += n;
        at += n;
        left -= n;
    }
    return true;
}

bool sf2_Bank::framesTail(std::int64_t start, std::int64_t end, sf2_Tail &tail)
{
    if (!holdsFrames(start, end))
        return false;
    if (!framesSource_) {
        const int fd = ::fcntl(fileno(file_), F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return false;
        framesSource_ = std::make_shared<const sf2_Tail::Source>(fd);
    }
    tail.source = framesSource_;
    tail.at = smplData_ + 2 * std::uint64_t(start);
    tail.size = 2 * std::uint64_t(end - start);
    return true;
}

bool sf2_Bank::copyFrames(std::int64_t start, std::int64_t end, std::FILE *out)
{
    if (!holdsFrames(start, end))
        return false;
    std::uint64_t at = smplData_ + 2 * std::uint64_t(start);
    std::uint64_t left = 2 * std::uint64_t(end - start);
    // Every byte of the block is read before it is written: no need to
    // clear it first.
    const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[std::size_t(std::min<std::uint64_t>(left, kFrameBlock))]);
    while (left) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(left, kFrameBlock));
        if (!readWhole(file_, at, block.get(), n))
            return false;
        sf2_SwapFrames(block.get(), n);
        if (std::fwrite(block.get(), 1, n, out) != n)
            return false;
        at += n;
        left -= n;
    }
    return true;
}

// Generator names of the dump.
static const char *const kGenNames[GEN_COUNT] = {
    "startAddrsOffset", "endAddrsOffset", "startloopAddrsOffset", "endloopAddrsOffset",
    "startAddrsCoarseOffset", "modLfoToPitch", "vibLfoToPitch", "modEnvToPitch", "initialFilterFc",
    "initialFilterQ", "modLfoToFilterFc", "modEnvToFilterFc", "endAddrsCoarseOffset", "modLfoToVolume",
    "unused1", "chorusEffectsSend", "reverbEffectsSend", "pan", "unused2", "unused3", "unused4", "delayModLFO",
    "freqModLFO", "delayVibLFO", "freqVibLFO", "delayModEnv", "attackModEnv", "holdModEnv", "decayModEnv",
    "sustainModEnv", "releaseModEnv", "keynumToModEnvHold", "keynumToModEnvDecay", "delayVolEnv", "attackVolEnv",
    "holdVolEnv", "decayVolEnv", "sustainVolEnv", "releaseVolEnv", "keynumToVolEnvHold", "keynumToVolEnvDecay",
    "INST", "unused5", "keyRange", "velRange", "startloopAddrsCoarseOffset", "keynum", "velocity",
    "initialAttenuation", "unused6", "endloopAddrsCoarseOffset", "coarseTune", "fineTune", "SAMPLE", "sampleMode",
    "unused7", "scaleTuning", "exclusiveClass", "overridingRootKey", "unused8", "endOperation"};

void sf2_TranslateGen(sf2_Zone &zone, sf2_GenRecord record, bool presetLevel, std::FILE *dump)
{
    const int op = record.oper;
    if (op > 60)
        return;
    if (dump)
        std::fprintf(dump, "(%03d)", op);
    if (presetLevel) {
        switch (op) {
        case 0: case 1: case 2: case 3: case 4: case 12: case 45: case 46: case 47: case 50: case 54: case 57:
        case 58:
            return;
        default:
            break;
        }
    }
    if (op == GEN_keyRange || op == GEN_velRange) {
        const std::uint8_t low = std::uint8_t(record.amount & 0xFF);
        const std::uint8_t high = std::uint8_t(record.amount >> 8);
        zone.setRange(op, low, high);
        if (dump)
            std::fprintf(dump, "%s=%03d-%03d\n", kGenNames[op], low, high);
        return;
    }
    zone.gen[op] = std::int16_t(record.amount);
    if (dump)
        std::fprintf(dump, "%s=%03d\n", kGenNames[op], int(std::int16_t(record.amount)));
}

namespace {

struct Clamp {
    int low, high;
};

bool clampOf(int op, Clamp &c)
{
    switch (op) {
    case 5: case 6: case 7: case 10: case 11: c = {-12000, 12000}; return true;
    case 8: c = {1500, 13500}; return true;
    case 9: c = {0, 960}; return true;
    case 13: c = {-960, 960}; return true;
    case 15: case 16: case 29: c = {0, 1000}; return true;
    case 17: c = {-500, 500}; return true;
    case 21: case 23: case 25: case 27: case 33: case 35: c = {-12000, 5000}; return true;
    case 22: case 24: c = {-16000, 4500}; return true;
    case 26: case 28: case 30: case 34: case 36: case 38: c = {-12000, 8000}; return true;
    case 31: case 32: case 39: case 40: c = {-1200, 1200}; return true;
    case 37: case 48: c = {0, 1440}; return true;
    case 46: case 57: c = {0, 127}; return true;
    case 47: c = {1, 127}; return true;
    case 51: c = {-120, 120}; return true;
    case 52: c = {-99, 99}; return true;
    case 56: c = {0, 1200}; return true;
    default: return false;
    }
}

// Every generator's limits, looked up once, as two rows: a generator
// without any takes the whole range of its 16 bits.
struct Limits {
    std::int16_t low[GEN_COUNT], high[GEN_COUNT];
};

const Limits &generatorLimits()
{
    static const Limits table = [] {
        Limits made{};
        for (int op = 0; op < GEN_COUNT; ++op) {
            Clamp c{INT16_MIN, INT16_MAX};
            clampOf(op, c);
            made.low[op] = std::int16_t(c.low);
            made.high[op] = std::int16_t(c.high);
        }
        return made;
    }();
    return table;
}

// The final value of generator `op`: the instrument level's (its zone's,
// else its global zone's, else the default) plus the preset level's (its
// zone's, else its global zone's, else 0), in 16 bits, within its limits.
std::int16_t finalValue(const sf2_Levels &l, const sf2_Zone &defaults, const Limits &limit, int op)
{
    const int inst = l.instrument.isSet(op)         ? l.instrument.gen[op]
                     : l.instrumentGlobal.isSet(op) ? l.instrumentGlobal.gen[op]
                                                    : defaults.gen[op];
    const int pre = l.preset.isSet(op) ? l.preset.gen[op] : l.presetGlobal.isSet(op) ? l.presetGlobal.gen[op] : 0;
    const int value = std::int16_t(std::uint16_t(inst + pre));
    return std::int16_t(std::min(std::max(value, int(limit.low[op])), int(limit.high[op])));
}

}  // namespace

int sf2_CalcFinalZoneValue(sf2_Levels &l, const sf2_Zone &defaults)
{
    const Limits &limit = generatorLimits();
    // Every generator, the ranges too (their final values are set below):
    // eight at a time where the processor can, as finalValue() makes each.
    int op = 0;
#ifdef __SSE2__
    const auto load = [](const std::int16_t *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); };
    const __m128i notSet = _mm_set1_epi16(SF2_NOT_SET);
    // `a` where it is set, else `b`.
    const auto setOr = [&notSet](__m128i a, __m128i b) {
        const __m128i unset = _mm_cmpeq_epi16(a, notSet);
        return _mm_or_si128(_mm_andnot_si128(unset, a), _mm_and_si128(unset, b));
    };
    for (; op + 8 <= GEN_COUNT; op += 8) {
        const __m128i inst =
            setOr(load(l.instrument.gen + op), setOr(load(l.instrumentGlobal.gen + op), load(defaults.gen + op)));
        const __m128i pre = setOr(load(l.preset.gen + op), setOr(load(l.presetGlobal.gen + op), _mm_setzero_si128()));
        const __m128i value = _mm_add_epi16(inst, pre);
        const __m128i within = _mm_min_epi16(_mm_max_epi16(value, load(limit.low + op)), load(limit.high + op));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(l.final.gen + op), within);
    }
#endif
    for (; op < GEN_COUNT; ++op)
        l.final.gen[op] = finalValue(l, defaults, limit, op);
    // The sample mode has no limits of its own: looped or not.
    l.final.gen[GEN_sampleModes] = (l.final.gen[GEN_sampleModes] & ~2) != 0 ? 1 : 0;
    std::uint8_t limits[4];
    const bool usable = sf2_FinalRanges(l.presetGlobal, l.preset, l.instrumentGlobal, l.instrument, defaults, limits);
    l.final.setRange(GEN_keyRange, limits[0], limits[1]);
    l.final.setRange(GEN_velRange, limits[2], limits[3]);
    return usable ? 0 : -1;
}

void sf2_RangeLimits(const sf2_Zone &global, const sf2_Zone &zone, const sf2_Zone *defaults,
                     std::uint8_t (&limits)[4])
{
    for (int r = 0; r < 2; ++r) {
        const int slot = r == 0 ? GEN_keyRange : GEN_velRange;
        const int a = zone.lo(slot), b = global.lo(slot), c = zone.hi(slot), d = global.hi(slot);
        const int fallbackLo = defaults ? defaults->lo(slot) : 0, fallbackHi = defaults ? defaults->hi(slot) : 0;
        limits[2 * r] = std::uint8_t(a != SF2_RANGE_NOT_SET ? a : b != SF2_RANGE_NOT_SET ? b : fallbackLo);
        limits[2 * r + 1] = std::uint8_t(c != SF2_RANGE_NOT_SET ? c : d != SF2_RANGE_NOT_SET ? d : fallbackHi);
    }
}

bool sf2_CombineRanges(const std::uint8_t (&instrument)[4], const std::uint8_t (&preset)[4], std::uint8_t (&limits)[4])
{
    bool usable = true;
    for (int r = 0; r < 2; ++r) {
        const int instLo = instrument[2 * r], instHi = instrument[2 * r + 1];
        const int preLo = preset[2 * r], preHi = preset[2 * r + 1];
        int high = preHi == 0 ? instHi : std::min(instHi, preHi);
        high = std::min(high, 127);
        int low = std::min(std::max(instLo, preLo), 127);
        if (r == 1 && low == 0)
            low = 1;
        limits[2 * r] = std::uint8_t(low);
        limits[2 * r + 1] = std::uint8_t(high);
        usable = usable && low <= high;
    }
    return usable;
}

bool sf2_FinalRanges(const sf2_Zone &presetGlobal, const sf2_Zone &preset, const sf2_Zone &instrumentGlobal,
                     const sf2_Zone &instrument, const sf2_Zone &defaults, std::uint8_t (&limits)[4])
{
    std::uint8_t inst[4], pre[4];
    sf2_RangeLimits(instrumentGlobal, instrument, &defaults, inst);
    sf2_RangeLimits(presetGlobal, preset, nullptr, pre);
    return sf2_CombineRanges(inst, pre, limits);
}

void sf2_CutEndSpaceStr(char *name)
{
    std::size_t n = 0;
    while (n < 20 && name[n])
        ++n;
    std::size_t cut = n;
    while (cut > 1 && name[cut - 1] == ' ')
        --cut;
    if (cut < n)
        name[cut] = 0;
}

void sf2_CleanName(char *name)
{
    // What each byte becomes, looked up once: a name is cleaned for every
    // keybank and wave file.
    static const std::array<char, 256> cleaned = [] {
        std::array<char, 256> made{};
        for (int c = 0; c < 256; ++c)
            made[std::size_t(c)] = (c != 0 && std::strchr("\"*/:<>?\\|", c)) || c >= 0x7F ? '_'
                                   : c >= 0x01 && c <= 0x1E                          ? ' '
                                                                                     : char(c);
        return made;
    }();
    sf2_CutEndSpaceStr(name);
    for (int i = 0; i < 20 && name[i]; ++i)
        name[i] = cleaned[static_cast<unsigned char>(name[i])];
    if (name[0] == '.' || name[0] == ' ')
        name[0] = '_';
}

void sf2_FixSampleHeader(sf2_SampleHeader &h)
{
    if (h.loopStart < h.start)
        h.loopStart = h.start;
    if (h.loopStart > h.loopEnd) {
        h.loopStart = h.start;
        h.loopEnd = h.end;
    } else if (h.loopEnd > h.end) {
        h.loopEnd = h.end;
    }
    if (h.loopEnd == h.start)
        h.loopEnd = h.end;
    if (h.originalPitch >= 128)
        h.originalPitch = 60;
    if (h.sampleType == 0)
        h.sampleType = 1;
}

void sf2_quickSort(sf2_PresetEntry *entries, int first, int last)
{
    while (first < last) {
        const std::uint16_t pivot = entries[first + (last - first) / 2].key;
        int i = first, j = last;
        while (i <= j) {
            while (entries[i].key < pivot)
                ++i;
            while (entries[j].key > pivot)
                --j;
            if (i <= j) {
                std::swap(entries[i], entries[j]);
                ++i;
                --j;
            }
        }
        if (first < j)
            sf2_quickSort(entries, first, j);
        first = i;
    }
}

namespace {

std::string noteName(int note)
{
    static const char *const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return std::string(names[note % 12]) + std::to_string(note / 12 - 2);
}

}  // namespace

std::string sf2_note(int note)
{
    // The MIDI notes' names made once: every keybank names three notes.
    static const std::array<std::string, 128> names = [] {
        std::array<std::string, 128> made;
        for (int n = 0; n < 128; ++n)
            made[std::size_t(n)] = noteName(n);
        return made;
    }();
    return note >= 0 && note < 128 ? names[std::size_t(note)] : noteName(note);
}

int sf2_Dump(const std::string &bankPath, const std::string &folder)
{
    auto bank = std::make_unique<sf2_Bank>(bankPath);
    if (!bank->isOpen())
        return -1;
    std::FILE *out = std::fopen((folder + "/_dump.txt").c_str(), "wb");
    if (!out)
        return -1;
    const std::string stars(106, '*');
    for (int k = 0; k < RECORD_KINDS; ++k) {
        const sf2_Records kind = sf2_Records(k);
        if (bank->load(kind)) {
            const std::uint32_t n = bank->count(kind);
            for (std::uint32_t i = 0; i < n; ++i) {
                switch (kind) {
                case PHDR: {
                    const sf2_PresetHeader h = bank->presetHeader(i);
                    std::fprintf(out, "PRESET[%03u] %-20.20s pc=%03u bank=%03u pzone=%03u lib=%03u gen=%03u mor=%03u\n",
                                 i, h.name, unsigned(h.preset), unsigned(h.bank), unsigned(h.bagIndex), h.library,
                                 h.genre, h.morphology);
                    break;
                }
                case PBAG:
                case IBAG: {
                    const sf2_Bag b = bank->bag(kind, i);
                    std::fprintf(out, "%s[%03u] gen=%03u mod=%03u\n", kind == PBAG ? "PZONE" : "IZONE", i,
                                 unsigned(b.genIndex), unsigned(b.modIndex));
                    break;
                }
                case PMOD:
                case IMOD: {
                    const sf2_ModRecord m = bank->modulator(kind, i);
                    std::fprintf(out, "%s[%03u] src=%03u dst=%03u amt=%03u amtsrc=%03u trns=%03u\n",
                                 kind == PMOD ? "PMOD" : "IMOD", i, unsigned(m.src), unsigned(m.dst),
                                 unsigned(m.amount), unsigned(m.amtSrc), unsigned(m.trans));
                    break;
                }
                case PGEN:
                case IGEN: {
                    std::fprintf(out, "%s[%03u] ", kind == PGEN ? "PGEN" : "IGEN", i);
                    sf2_Zone scratch = sf2_EmptyZone();
                    sf2_TranslateGen(scratch, bank->gen(kind, i), false, out);
                    break;
                }
                case INST: {
                    const sf2_Instrument in = bank->instrument(i);
                    std::fprintf(out, "INST[%03u] %-20.20s izone=%03u\n", i, in.name, unsigned(in.bagIndex));
                    break;
                }
                case SHDR: {
                    const sf2_SampleHeader s = bank->sampleHeader(i);
                    std::fprintf(out,
                                 "SAMPLE[%03u] %-20.20s st=%03u end=%03u stlp=%03u endlp=%03u rate=%d org=%03u "
                                 "crr=%03u lnk=%03u typ=%03u\n",
                                 i, s.name, unsigned(s.start), unsigned(s.end), unsigned(s.loopStart),
                                 unsigned(s.loopEnd), int(s.sampleRate), unsigned(s.originalPitch),
                                 unsigned(std::uint8_t(s.pitchCorrection)), unsigned(s.sampleLink),
                                 unsigned(s.sampleType));
                    break;
                }
                default:
                    break;
                }
            }
        }
        if (k < 8)
            std::fprintf(out, "%s\n", stars.c_str());
    }
    std::fclose(out);
    return 0;
}

}  // namespace Importers

#include "importers/sf2_convert.h"
#include "importers/sf2_files.h"

#include "importers/sf2_voice_values.h"
#include "importers/sf2_workers.h"
#include "importers/voice_text.h"
#include "wave-tools/KtwvWriter.h"

#include <algorithm>
#include <condition_variable>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

namespace Importers {

namespace {

void logf(sf2_Context &c, const char *format, ...)
{
    if (!c.log)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(c.log, format, args);
    va_end(args);
}

// A wave file's name without its extension: "sample" and the ten digits
// of 2 * index + looped (which 32 bits always fill).
constexpr std::size_t kWaveNameLength = 16;

void spellWaveName(char (&name)[kWaveNameLength], std::uint32_t waveIndex, bool looped)
{
    std::memcpy(name, "sample", 6);
    std::uint32_t number = 2 * waveIndex + (looped ? 1 : 0);
    for (std::size_t at = kWaveNameLength; at > 6; number /= 10)
        name[--at] = char('0' + number % 10);
}

std::string withExtension(const std::string &name, const std::string &extension)
{
    return extension.empty() ? name : name + "." + extension;
}

// The wave file's name with the conversion's extension appended to `out`.
void appendWaveFile(const sf2_Context &c, std::uint32_t waveIndex, bool looped, std::string &out)
{
    char name[kWaveNameLength];
    spellWaveName(name, waveIndex, looped);
    out.append(name, sizeof name);
    if (!c.waveExtension.empty())
        out.append(1, '.').append(c.waveExtension);
}

// The wave-file callback's answer for the wave of `waveIndex`.
int waveFileCallback(sf2_Context &c, std::uint32_t waveIndex, bool looped, const sf2_SampleHeader &h)
{
    char name[kWaveNameLength];
    spellWaveName(name, waveIndex, looped);
    c.waveName.assign(name, sizeof name);
    c.sampleName.assign(h.name);
    return c.callbacks.waveFile(c.waveName, c.sampleName);
}

// The wave file's path in the conversion's folder, made in c.wavePath (the
// next call makes another there).
const std::string &wavePath(sf2_Context &c, std::uint32_t waveIndex, bool looped)
{
    c.wavePath.assign(c.folder).append(1, '/');
    appendWaveFile(c, waveIndex, looped, c.wavePath);
    return c.wavePath;
}

sf2_Files &filesOf(const sf2_Context &c)
{
    return c.files ? *c.files : sf2_DiskFiles();
}

const std::vector<sf2_Zone> &zonesOf(const sf2_Context &c)
{
    return c.sharedZones ? *c.sharedZones : c.instrumentZones;
}

// Whether sample header `index` was refused (see sf2_Context::refusedSamples).
bool refused(const sf2_Context &c, std::uint32_t index)
{
    return c.refusedSamples && index < c.refusedSamples->size() && (*c.refusedSamples)[index];
}

// A wave of the sample's frames is in the folder: the sample is stored.
int stored(sf2_Context &c, const sf2_SampleHeader &header, int written)
{
    if (written == 0 && header.index < c.storedSamples.size())
        c.storedSamples[header.index] = 1;
    return written;
}

// Effects performed as they come: the conversion on one thread, and the
// calling thread performing recorded ones.
class LiveEffects final : public sf2_Effects {
public:
    void log(sf2_Context &c, const std::string &text) override { logf(c, "%s", text.c_str()); }
    bool cutIndex(sf2_Context &c, std::uint32_t &index) override
    {
        if (c.nextWaveIndex >= SF2_MAX_WAVES)
            return false;
        index = c.nextWaveIndex++;
        return true;
    }
    int wave(sf2_Context &c, std::uint32_t index, sf2_SampleHeader &header, bool looped, bool always) override
    {
        if (!always && filesOf(c).exists(wavePath(c, index, looped)))
            return stored(c, header, 0);
        return stored(c, header, sf2_MakeOneWaveFile(c, index, header, looped));
    }
    int progress(sf2_Context &c, const char *sampleName) override
    {
        return c.callbacks.progress ? c.callbacks.progress(c.presetName, sampleName) : 0;
    }
};

LiveEffects liveEffects;

sf2_Effects &effectsOf(sf2_Context &c)
{
    return c.effects ? *c.effects : liveEffects;
}

// The translated generators of every instrument zone of the bank, made once
// per conversion: each preset then reads them instead of the records.
void translateInstrumentZones(sf2_Context &c)
{
    if (c.sharedZones)
        return;
    sf2_Bank &bank = *c.bank;
    const std::uint32_t bags = bank.count(IBAG) > 0 ? bank.count(IBAG) - 1 : 0;
    if (c.instrumentZones.size() == bags)
        return;
    c.instrumentZones.assign(bags, sf2_EmptyZone());
    for (std::uint32_t i = 0; i < bags && !bank.failed(); ++i) {
        const std::uint32_t g0 = bank.instrumentBag(i).genIndex, g1 = bank.instrumentBag(i + 1).genIndex;
        for (std::uint32_t g = g0; g < g1; ++g)
            sf2_TranslateGen(c.instrumentZones[i], bank.instrumentGen(g), false);
    }
}

// The four levels of placement `p` with its final values in l.final.
void finalOf(sf2_Context &c, const sf2_Placement &p, sf2_Levels &l)
{
    l.presetGlobal = c.presetGlobal;
    l.preset = c.presetZones[p.presetBag - c.firstPresetBag];
    const std::vector<sf2_Zone> &zones = zonesOf(c);
    l.instrumentGlobal = p.instrumentGlobalBag == UINT32_MAX ? sf2_EmptyZone() : zones[p.instrumentGlobalBag];
    l.instrument = zones[p.instrumentBag];
    sf2_CalcFinalZoneValue(l, c.defaults);
}

// The usable zones of preset `p` in the bank's order (its preset zones, in
// each the zones of its instrument that name a sample), each read once: a
// zone whose final key or velocity range is empty is left out here, as every
// later step would pass it over.
void collectPlacements(sf2_Context &c, std::uint32_t p)
{
    sf2_Bank &bank = *c.bank;
    translateInstrumentZones(c);
    const std::vector<sf2_Zone> &instrumentZones = zonesOf(c);
    c.placements.clear();
    c.presetZones.clear();
    c.presetGlobal = sf2_EmptyZone();
    const std::uint32_t first = bank.presetHeader(p).bagIndex;
    const std::uint32_t end = bank.presetHeader(p + 1).bagIndex;
    c.firstPresetBag = first;
    for (std::uint32_t b = first; b < end && !bank.failed(); ++b) {
        sf2_Zone zone = sf2_EmptyZone();
        const std::uint32_t g0 = bank.presetBag(b).genIndex, g1 = bank.presetBag(b + 1).genIndex;
        for (std::uint32_t g = g0; g < g1; ++g)
            sf2_TranslateGen(zone, bank.presetGen(g), true);
        c.presetZones.push_back(zone);
    }
    const sf2_Zone empty = sf2_EmptyZone();
    // Each instrument zone's own ranges, read once per preset: the preset's
    // zones may name the same instrument many times.
    std::unordered_map<std::uint32_t, std::vector<std::array<std::uint8_t, 4>>> instrumentRanges;
    std::size_t expected = 0;
    for (const sf2_Zone &zone : c.presetZones)
        if (zone.isSet(GEN_instrument)) {
            const std::uint32_t inst = std::uint16_t(zone.gen[GEN_instrument]);
            const std::uint32_t i0 = bank.instrument(inst).bagIndex, i1 = bank.instrument(inst + 1).bagIndex;
            expected += i1 > i0 ? i1 - i0 : 0;
        }
    if (expected > SF2_MAX_PLACEMENTS) {
        c.tooManyPlacements = true;
        return;
    }
    c.placements.reserve(expected);
    for (std::uint32_t b = first; b < first + c.presetZones.size() && !bank.failed(); ++b) {
        const sf2_Zone &zone = c.presetZones[b - first];
        if (!zone.isSet(GEN_instrument)) {
            if (b == first)
                c.presetGlobal = zone;
            continue;
        }
        std::uint8_t preset[4];
        sf2_RangeLimits(c.presetGlobal, zone, nullptr, preset);
        const std::uint32_t inst = std::uint16_t(zone.gen[GEN_instrument]);
        const std::uint32_t i0 = bank.instrument(inst).bagIndex, i1 = bank.instrument(inst + 1).bagIndex;
        std::vector<std::array<std::uint8_t, 4>> &ranges = instrumentRanges[inst];
        const bool known = !ranges.empty() || i1 <= i0;
        if (!known)
            ranges.resize(i1 - i0);
        std::uint32_t global = UINT32_MAX;
        for (std::uint32_t i = i0; i < i1 && !bank.failed(); ++i) {
            if (i >= instrumentZones.size()) {
                bank.instrumentBag(i + 1);  // marks the bank failed
                break;
            }
            const sf2_Zone &izone = instrumentZones[i];
            if (!izone.isSet(GEN_sampleID)) {
                if (i == i0)
                    global = i;
                continue;
            }
            std::array<std::uint8_t, 4> &own = ranges[i - i0];
            if (!known) {
                std::uint8_t limits[4];
                sf2_RangeLimits(global == UINT32_MAX ? empty : instrumentZones[global], izone, &c.defaults, limits);
                std::copy(std::begin(limits), std::end(limits), own.begin());
            }
            std::uint8_t instrument[4] = {own[0], own[1], own[2], own[3]};
            std::uint8_t limits[4];
            if (!sf2_CombineRanges(instrument, preset, limits))
                continue;
            sf2_Placement placement;
            placement.presetBag = b;
            placement.instrumentBag = i;
            placement.instrumentGlobalBag = global;
            placement.sampleID = std::uint16_t(izone.gen[GEN_sampleID]);
            placement.keyLo = limits[0];
            placement.keyHi = limits[1];
            placement.velLo = limits[2];
            placement.velHi = limits[3];
            c.placements.push_back(placement);
        }
    }
}

// Velocities 0 to 127 of one key as two words of flags.
struct Velocities {
    std::uint64_t word[2] = {0, 0};

    static Velocities range(int lo, int hi)
    {
        Velocities v;
        for (int w = 0; w < 2; ++w) {
            const int from = std::max(lo, 64 * w), to = std::min(hi, 64 * w + 63);
            if (from > to)
                continue;
            const int n = to - from + 1;
            const std::uint64_t ones = n == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << n) - 1);
            v.word[w] = ones << (from - 64 * w);
        }
        return v;
    }
    bool meets(const Velocities &o) const { return (word[0] & o.word[0]) != 0 || (word[1] & o.word[1]) != 0; }
    bool covers(const Velocities &o) const
    {
        return (word[0] & o.word[0]) == o.word[0] && (word[1] & o.word[1]) == o.word[1];
    }
    bool has(int v) const { return (word[v >> 6] >> (v & 63)) & 1; }
    void add(const Velocities &o)
    {
        word[0] |= o.word[0];
        word[1] |= o.word[1];
    }
};

// Which keys and velocities the keybanks of one element hold.
class Coverage {
public:
    bool overlaps(int klo, int khi, const Velocities &v) const
    {
        for (int k = klo; k <= khi; ++k)
            if (keys_[k].meets(v))
                return true;
        return false;
    }
    // Adds a rectangle that overlaps nothing held.
    void add(int klo, int khi, int vlo, int vhi, const Velocities &v)
    {
        for (int k = klo; k <= khi; ++k)
            keys_[k].add(v);
        cells_ += (khi - klo + 1) * (vhi - vlo + 1);
    }
    // Every key at every velocity from 1 (no final range reaches 0).
    bool full() const { return cells_ >= 128 * 127; }

private:
    Velocities keys_[128];
    int cells_ = 0;
};

// A keybank's samples: which sample each position takes, its header after
// the zone's address offsets, and whether it is a wave of its own.
struct Position {
    std::uint32_t sample = 0;
    sf2_SampleHeader header{};
    bool cut = false;
};

bool hasOffsets(const sf2_Zone &f)
{
    for (int g : {0, 1, 2, 3, 4, 12, 45, 50})
        if (f.gen[g] != 0)
            return true;
    return false;
}

bool inside(const sf2_Bank &bank, const sf2_SampleHeader &h)
{
    const std::int64_t frames = bank.sampleFrames();
    return 0 <= h.start && h.start < h.end && h.end <= frames && h.start <= h.loopStart && h.loopStart <= h.loopEnd &&
           h.loopEnd <= h.end;
}

bool inside(const sf2_Context &c, const sf2_SampleHeader &h) { return inside(*c.bank, h); }

struct FileCloser {
    void operator()(std::FILE *f) const
    {
        if (f)
            std::fclose(f);
    }
};

// The wave file of a sample header (checked against the sample data) at
// `path`, opened with `mode`: 0, or -1 (nothing left at `path`) when it
// cannot be written.
int writeWave(sf2_Files &files, sf2_Bank &bank, const std::string &path, const sf2_SampleHeader &h, bool looped,
              bool exclusive)
{
    if (!inside(bank, h))
        return -1;
    const auto frames = std::uint32_t(h.end - h.start);
    WaveTools::KtwvSettings settings;
    settings.sampleRate = h.sampleRate;
    settings.baseNote = h.originalPitch;
    settings.marker1 = looped ? std::uint32_t(h.loopStart - h.start) : 0;
    settings.marker2 = looped ? std::uint32_t(h.loopEnd - h.start) : frames;
    settings.sustainMode = 1;
    const auto header = WaveTools::KtwvWriter::header(frames, settings);
    // Files that keep tails leave the frames in the bank until the file is
    // written out: such a file is made in one step where its files can.
    sf2_Tail tail;
    const bool tailed = bank.framesTail(h.start, h.end, tail);
    if (tailed && files.putWithTail(path, exclusive, reinterpret_cast<const char *>(header.data()), header.size(), tail))
        return 0;
    std::FILE *out = files.create(path, exclusive);
    if (!out)
        return -1;
    const std::size_t bytes = 2 * std::size_t(frames);
    // Otherwise the tail is kept through the stream's file, or the frames go
    // where the file holds them when it can lend that room, else through
    // the stream.
    const bool deferred = tailed && files.endWith(out, tail);
    files.expect(out, header.size() + (deferred ? 0 : bytes));
    bool copied = std::fwrite(header.data(), 1, header.size(), out) == header.size();
    if (copied && !deferred) {
        if (char *room = files.extend(out, bytes))
            copied = bank.copyFrames(h.start, h.end, reinterpret_cast<std::uint8_t *>(room));
        else
            copied = bank.copyFrames(h.start, h.end, out);
    }
    if (!files.close(path, out) || !copied) {
        files.remove(path);
        return -1;
    }
    return 0;
}

// The positions of a keybank of the zone `f` over sample `own`; false when
// a sample lies outside the sample data (the zone is then not converted).
bool positionsOf(sf2_Context &c, const sf2_Zone &f, std::uint32_t own, const sf2_SampleHeader &ownHeader,
                 bool stereo, Position (&pos)[2], int &count, std::int64_t other = -1)
{
    count = c.stereo ? 2 : 1;
    const bool offsets = hasOffsets(f);
    for (int j = 0; j < count; ++j) {
        if (!stereo && j == 1) {
            pos[1] = pos[0];
            break;
        }
        std::uint32_t index = own;
        if (stereo) {
            const bool takesOwn = (j == 0 && ownHeader.sampleType == 4) || (j == 1 && ownHeader.sampleType == 2);
            index = takesOwn ? own : other >= 0 ? std::uint32_t(other) : ownHeader.sampleLink;
        }
        if (index + 1 >= c.bank->count(SHDR) || refused(c, index))
            return false;
        sf2_SampleHeader h = c.bank->sampleHeader(index);
        if (offsets) {
            h.start += f.gen[0] + 32768LL * f.gen[4];
            h.end += f.gen[1] + 32768LL * f.gen[12];
            h.loopStart += f.gen[2] + 32768LL * f.gen[45];
            h.loopEnd += f.gen[3] + 32768LL * f.gen[50];
        }
        sf2_FixSampleHeader(h);
        if (!inside(c, h))
            return false;
        pos[j].sample = index;
        pos[j].header = h;
        pos[j].cut = offsets;
    }
    return true;
}

void writeWaveformHeader(sf2_Context &c, VoiceText::Writer &w, int number)
{
    if (c.libraryLayout)
        VoiceText::Library::openWaveform(w, number, c.stereo);
    else
        VoiceText::openWaveform(w, number, c.stereo);
}

void writeEmptyWaveform(sf2_Context &c, VoiceText::Writer &w, int number)
{
    if (c.libraryLayout)
        VoiceText::Library::emptyWaveform(w, number);
    else
        VoiceText::emptyWaveform(w, number);
}

// One keybank of the final zone `f`; 0 or a wave file's failure value.
int makeKeybank(sf2_Context &c, VoiceText::Writer &w, int number, const sf2_Zone &f,
                const sf2_SampleHeader &ownHeader, bool stereo, int drumKey, Position (&pos)[2], int count)
{
    using VoiceText::integer;
    using VoiceText::real;
    VoiceText::Keybank k;
    k.number = number;
    k.noteLimitHi = drumKey ? "G8" : sf2_note(f.hi(GEN_keyRange));
    k.noteLimitLo = drumKey ? "C-2" : sf2_note(f.lo(GEN_keyRange));
    k.velocityLimitHi = integer(f.hi(GEN_velRange));
    k.velocityLimitLo = integer(f.lo(GEN_velRange));
    const int a = f.gen[GEN_initialAttenuation];
    k.volume = real(0.4 * a > 960 ? -96.0 : a != 0 ? -0.04 * a : 0.0);
    k.pan = real(stereo ? 0.0 : f.gen[GEN_pan] / 500.0);
    int root = f.isSet(GEN_overridingRootKey) ? f.gen[GEN_overridingRootKey] : ownHeader.originalPitch;
    if (drumKey)
        root = root - drumKey + 60;
    if (std::uint16_t(root) >= 128) {
        effectsOf(c).log(c, " centerNote limited.\n");
        root = 60;
    }
    k.centerNote = sf2_note(root);
    int fine = ownHeader.pitchCorrection + f.gen[GEN_fineTune];
    int coarse = f.gen[GEN_coarseTune];
    if (fine < -50) {
        fine += 100;
        coarse -= 1;
    }
    if (fine > 50) {
        fine -= 100;
        coarse += 1;
    }
    if (coarse + 64 < 0 || coarse + 64 > 127) {
        effectsOf(c).log(c, " tuneCoarse limited.\n");
        coarse = 0;
    }
    k.tuneCoarse = integer(coarse);
    k.tuneFine = integer(fine);
    k.samplingFrequency = integer(ownHeader.sampleRate);
    k.fixedPitch = f.gen[GEN_scaleTuning] == 0 ? "ON" : "OFF";
    k.oneShot = f.gen[GEN_sampleModes] == 0 ? "ON" : "OFF";
    if (c.libraryLayout)
        VoiceText::Library::openKeybank(w, k);
    else
        VoiceText::openKeybank(w, k);
    const bool looped = f.gen[GEN_sampleModes] != 0;
    std::uint32_t waveIndex = 0;
    for (int j = 0; j < count; ++j) {
        const bool repeat = !stereo && j == 1;
        Position &p = pos[j];
        if (!repeat) {
            waveIndex = p.sample;
            if (p.cut) {
                if (!effectsOf(c).cutIndex(c, waveIndex)) {
                    c.outOfWaveIndexes = true;
                    return -1;
                }
                const int written = effectsOf(c).wave(c, waveIndex, p.header, looped, true);
                if (written != 0)
                    return written;
            }
            char name[21];
            std::memcpy(name, p.header.name, sizeof name);
            sf2_CleanName(name);
            if (effectsOf(c).progress(c, name) != 0) {
                c.cancelled = true;
                return -1;
            }
        }
        VoiceText::Sample s;
        s.position = !c.stereo ? "MONO" : j == 0 ? "LEFT" : "RIGHT";
        c.sampleWaveFile.clear();
        appendWaveFile(c, waveIndex, looped, c.sampleWaveFile);
        s.waveFile = c.sampleWaveFile;
        if (c.libraryLayout)
            VoiceText::Library::openSample(w, s);
        else
            VoiceText::openSample(w, s);
        ++c.samples;
        if (!repeat) {
            const int written = effectsOf(c).wave(c, waveIndex, p.header, looped, false);
            if (written != 0)
                return written;
        }
        const sf2_SampleHeader &h = p.header;
        if (looped) {
            s.sampleSize = integer(h.loopEnd - h.start + 4);
            s.loopStartPoint = integer(h.loopStart - h.start);
            s.loopEndPoint = integer(h.loopEnd - h.start);
        } else {
            s.sampleSize = integer(h.end - h.start + 4);
            s.loopStartPoint = "0";
            s.loopEndPoint = integer(h.end - h.start);
        }
        if (c.libraryLayout)
            VoiceText::Library::closeSample(w, s);
        else
            VoiceText::closeSample(w, s);
    }
    w.close();
    return 0;
}

// The sample a final zone names, normalised; false when it names none.
bool zoneSample(sf2_Context &c, const sf2_Zone &f, std::uint32_t &index, sf2_SampleHeader &header)
{
    index = std::uint16_t(f.gen[GEN_sampleID]);
    if (index + 1 >= c.bank->count(SHDR) || refused(c, index))
        return false;
    header = c.bank->sampleHeader(index);
    sf2_FixSampleHeader(header);
    return true;
}

// A drum sample's stereo link is followed only to a true partner: a sample
// that exists, has the other side's type (right for a left, left for a
// right) and links back. Without one the key's zones are searched for the
// other side (drumPartner); a zone with neither plays its own sample alone.
bool drumStereo(sf2_Context &c, std::uint32_t own, const sf2_SampleHeader &header)
{
    if (header.sampleType != 2 && header.sampleType != 4)
        return false;
    const std::uint32_t link = header.sampleLink;
    if (link == own || link + 1 >= c.bank->count(SHDR) || refused(c, link))
        return false;
    const sf2_SampleHeader partner = c.bank->sampleHeader(link);
    return partner.sampleType == (header.sampleType == 4 ? 2 : 4) && partner.sampleLink == own;
}

// The other side of drum zone `z` on key `n` when its sample's link names no
// true partner (banks that leave every link 0 are common): the first later
// zone over the key with the same key and velocity ranges that plays a
// sample of the other side with the mirrored pan. Its sample index, or -1
// when there is none. A drum key has one key bank for a velocity, so the
// other side can sound only in this zone's key bank, tuned and levelled as
// this zone; its own zone then finds its velocities taken, as a linked
// partner's does.
std::int64_t drumPartner(sf2_Context &c, std::size_t z, int n, const sf2_SampleHeader &header)
{
    if (header.sampleType != 2 && header.sampleType != 4)
        return -1;
    const std::uint16_t side = header.sampleType == 4 ? 2 : 4;
    const sf2_Zone current = c.sets[0].final;
    sf2_Levels &l = c.sets[1];
    for (std::size_t k = z + 1; k < c.placements.size(); ++k) {
        const sf2_Placement &p = c.placements[k];
        if (n < p.keyLo || p.keyHi < n)
            continue;
        finalOf(c, p, l);
        std::uint32_t index = 0;
        sf2_SampleHeader h{};
        if (zoneSample(c, l.final, index, h) && h.sampleType == side &&
            l.final.gen[GEN_pan] + current.gen[GEN_pan] == 0 &&
            l.final.gen[GEN_keyRange] == current.gen[GEN_keyRange] &&
            l.final.gen[GEN_velRange] == current.gen[GEN_velRange])
            return std::int64_t(index);
    }
    return -1;
}

// The kit's keys: MIDI notes 13 to 91.
constexpr int kFirstKitKey = 13, kLastKitKey = 91;

// The drum zones over keys beyond the kit's, which no element plays.
void noteKeysOutsideKit(sf2_Context &c)
{
    for (const sf2_Placement &p : c.placements) {
        if (p.keyLo >= kFirstKitKey && p.keyHi <= kLastKitKey)
            continue;
        ++(p.keyHi < kFirstKitKey || p.keyLo > kLastKitKey ? c.zonesOutsideKit : c.zonesPartlyOutsideKit);
        for (int key = p.keyLo; key <= p.keyHi; ++key)
            if (key < kFirstKitKey || key > kLastKitKey)
                c.keysOutsideKit[std::size_t(key)] = true;
    }
}

int makeDrumVoice(sf2_Context &c, VoiceText::Writer &w)
{
    sf2_Levels &l = c.sets[0];
    const std::vector<sf2_Placement> &zones = c.placements;
    // Whether each zone can make a keybank: 0 not asked yet, 1 yes, 2 no.
    std::vector<std::uint8_t> usable(zones.size(), 0);
    // Whether a zone's stereo side was noted playing alone.
    std::vector<char> alone(zones.size(), 0);
    int failure = 0;
    bool anyLeft = false;
    noteKeysOutsideKit(c);
    for (int k = 0; k < 79 && !failure; ++k) {
        const int n = k + kFirstKitKey;
        Velocities flags;
        int keybanks = 0;
        bool captured = false;
        for (std::size_t z = 0; z < zones.size() && !failure; ++z) {
            const sf2_Placement &p = zones[z];
            if (n < p.keyLo || p.keyHi < n)
                continue;
            ++c.totalZones;
            const Velocities wanted = Velocities::range(p.velLo, p.velHi);
            if (flags.covers(wanted)) {
                ++c.notConverted;
                anyLeft = true;
                continue;
            }
            if (usable[z] == 2) {
                ++c.notConverted;
                ++c.unsampledZones;
                anyLeft = true;
                continue;
            }
            finalOf(c, p, l);
            sf2_Zone f = l.final;
            std::uint32_t own = 0;
            sf2_SampleHeader header{};
            Position pos[2];
            int count = 0;
            bool stereo = false;
            std::int64_t other = -1;
            const bool sampled = zoneSample(c, f, own, header);
            if (sampled) {
                stereo = drumStereo(c, own, header);
                if (!stereo) {
                    other = drumPartner(c, z, n, header);
                    stereo = other >= 0;
                }
            }
            if (usable[z] == 0)
                usable[z] = sampled && positionsOf(c, f, own, header, stereo, pos, count, other) ? 1 : 2;
            else if (usable[z] == 1)
                positionsOf(c, f, own, header, stereo, pos, count, other);
            if (usable[z] != 1) {
                ++c.notConverted;
                ++c.unsampledZones;
                anyLeft = true;
                continue;
            }
            if (!stereo && header.sampleType != 1 && !alone[z]) {
                alone[z] = 1;
                c.unpairedSides.push_back({std::uint8_t(n), std::uint8_t(n), sf2_Context::UnpairedSide::Alone,
                                           std::uint16_t(own), header.sampleLink});
            }
            const int lo = p.velLo, hi = p.velHi;
            if (!captured && lo <= 100 && hi >= 100) {
                c.keyValues[k] = f;
                captured = true;
            }
            for (int v = lo; v <= hi; ++v) {
                if (flags.has(v))
                    continue;
                int runEnd = v;
                while (runEnd + 1 <= hi && !flags.has(runEnd + 1))
                    ++runEnd;
                flags.add(Velocities::range(v, runEnd));
                f.setRange(GEN_velRange, std::uint8_t(v), std::uint8_t(runEnd));
                if (keybanks == 0)
                    writeWaveformHeader(c, w, k);
                const int made = makeKeybank(c, w, keybanks, f, header, stereo, n, pos, count);
                if (made != 0) {
                    failure = made;
                    break;
                }
                if (stereo)
                    ++c.stereoKeybanks;
                c.keyUsed[k] = true;
                ++keybanks;
                v = runEnd;
            }
        }
        if (failure)
            break;
        if (keybanks) {
            w.close();
            ++c.drumKeysUsed;
        } else {
            writeEmptyWaveform(c, w, k);
        }
    }
    if (failure)
        return failure;
    return anyLeft ? -1 : 0;
}

// The generators whose final values two stereo partners share.
constexpr int kPartnerGenerators[] = {0, 1, 2, 3, 4, 12, 8, 9, 15, 16, 33, 34, 35, 36,
                                      37, 38, 43, 44, 45, 48, 50, 51, 52, 54, 56, 57, 58};

bool sameValues(const sf2_Zone &a, const sf2_Zone &b)
{
    for (int g : kPartnerGenerators)
        if (a.gen[g] != b.gen[g])
            return false;
    return true;
}

// The placements of the preset that play sample `id`, in order; null for
// none.
const std::vector<std::uint32_t> *placementsOf(sf2_Context &c, std::uint16_t id)
{
    if (c.bySample.empty() && !c.placements.empty())
        for (std::size_t k = 0; k < c.placements.size(); ++k)
            c.bySample[c.placements[k].sampleID].push_back(std::uint32_t(k));
    const auto found = c.bySample.find(id);
    return found == c.bySample.end() ? nullptr : &found->second;
}

// The stereo partner of zone `z` of a normal voice: the first zone after it
// that plays the linked sample with the mirrored pan and the same values of
// the compared generators; -1 when there is none. A candidate whose pan does
// not mirror ends the search in its preset zone.
std::int64_t findPartner(sf2_Context &c, std::size_t z, std::uint16_t link)
{
    if (refused(c, link))
        return -1;
    const std::vector<std::uint32_t> *found = placementsOf(c, link);
    if (!found)
        return -1;
    const std::vector<std::uint32_t> &candidates = *found;
    const sf2_Zone current = c.sets[0].final;
    sf2_Levels &l = c.sets[1];
    std::uint32_t passedBag = UINT32_MAX;
    for (auto it = std::upper_bound(candidates.begin(), candidates.end(), std::uint32_t(z)); it != candidates.end();
         ++it) {
        const sf2_Placement &p = c.placements[*it];
        if (p.presetBag == passedBag)
            continue;
        finalOf(c, p, l);
        if (l.final.gen[GEN_pan] + current.gen[GEN_pan] != 0) {
            passedBag = p.presetBag;
            continue;
        }
        if (sameValues(l.final, current))
            return std::int64_t(*it);
    }
    return -1;
}

// A zone of a normal voice: its stereo partner and the element that holds
// it.
struct NormalZone {
    std::int32_t partner = -1;
    std::int8_t element = -1;
};

// The stereo sides placed on their own (no partner found, none found them):
// alone when the preset plays no sample they link to; else the pair was
// turned down, for its pans when some zone of the other side has the same
// values.
void noteUnpairedSides(sf2_Context &c, const std::vector<NormalZone> &zones)
{
    using Side = sf2_Context::UnpairedSide;
    std::vector<char> found(zones.size(), 0);
    for (const NormalZone &zone : zones)
        if (zone.partner >= 0)
            found[std::size_t(zone.partner)] = 1;
    sf2_Levels &l = c.sets[0];
    for (std::size_t z = 0; z < zones.size(); ++z) {
        if (zones[z].element < 0 || zones[z].partner >= 0 || found[z])
            continue;
        const sf2_Placement &p = c.placements[z];
        finalOf(c, p, l);
        std::uint32_t own = 0;
        sf2_SampleHeader header{};
        if (!zoneSample(c, l.final, own, header) || header.sampleType == 1)
            continue;
        const std::vector<std::uint32_t> *others =
            refused(c, header.sampleLink) ? nullptr : placementsOf(c, header.sampleLink);
        if (!others) {
            c.unpairedSides.push_back({p.keyLo, p.keyHi, Side::Alone, std::uint16_t(own), header.sampleLink});
            continue;
        }
        const sf2_Zone current = l.final;
        bool pans = false;
        for (const std::uint32_t k : *others) {
            finalOf(c, c.placements[k], c.sets[1]);
            pans = pans || (sameValues(c.sets[1].final, current) &&
                            c.sets[1].final.gen[GEN_pan] + current.gen[GEN_pan] != 0);
        }
        c.unpairedSides.push_back(
            {p.keyLo, p.keyHi, pans ? Side::Pans : Side::Values, std::uint16_t(own), header.sampleLink});
    }
}

int makeNormalVoice(sf2_Context &c, VoiceText::Writer &w)
{
    sf2_Levels &l = c.sets[0];
    const std::vector<sf2_Placement> &zones = c.placements;
    c.totalZones = std::uint32_t(zones.size());
    const bool noZones = c.presetZones.empty();

    // Each zone once: whether it can make a keybank, and its partner.
    std::vector<NormalZone> state(zones.size());
    std::vector<std::uint32_t> remaining;
    // A mono zone's sample and address offsets come from its instrument's
    // levels alone (the preset level cannot set offsets): whether it can make
    // a keybank is known once per instrument zone, unless the preset sets a
    // sample number of its own.
    std::vector<std::int8_t> monoUsable(zonesOf(c).size(), -1);
    const bool presetSetsSample = c.presetGlobal.isSet(GEN_sampleID);
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const sf2_Placement &p = zones[z];
        const bool memo = !presetSetsSample && !c.presetZones[p.presetBag - c.firstPresetBag].isSet(GEN_sampleID);
        if (memo && monoUsable[p.instrumentBag] >= 0) {
            if (monoUsable[p.instrumentBag] == 1)
                remaining.push_back(std::uint32_t(z));
            continue;
        }
        finalOf(c, p, l);
        std::uint32_t own;
        sf2_SampleHeader header;
        if (!zoneSample(c, l.final, own, header)) {
            if (memo)
                monoUsable[p.instrumentBag] = 0;
            continue;
        }
        if (header.sampleType != 1)
            state[z].partner = std::int32_t(findPartner(c, z, header.sampleLink));
        Position pos[2];
        int count = 0;
        const bool usable = positionsOf(c, l.final, own, header, state[z].partner >= 0, pos, count);
        if (memo && header.sampleType == 1)
            monoUsable[p.instrumentBag] = usable ? 1 : 0;
        if (usable)
            remaining.push_back(std::uint32_t(z));
    }
    c.unsampledZones = std::uint32_t(zones.size() - remaining.size());

    std::uint32_t converted = 0;
    bool done = false;
    int failure = 0;
    for (int e = 0; e < 8; ++e) {
        if (done || failure) {
            writeEmptyWaveform(c, w, e);
            continue;
        }
        if (e > 0)
            c.elementValues[e] = c.elementValues[e - 1];
        if (noZones) {
            done = true;
            writeEmptyWaveform(c, w, e);
            continue;
        }
        done = true;
        bool captured = false;
        int keybanks = 0;
        Coverage coverage;
        for (const std::uint32_t z : remaining) {
            if (coverage.full()) {
                // Every zone still to come overlaps what the element holds.
                done = false;
                break;
            }
            const sf2_Placement &p = zones[z];
            const Velocities velocities = Velocities::range(p.velLo, p.velHi);
            if (state[z].element >= 0 || coverage.overlaps(p.keyLo, p.keyHi, velocities)) {
                // Placed in this element as a partner, or overlapping.
                done = false;
                continue;
            }
            finalOf(c, p, l);
            const sf2_Zone f = l.final;
            std::uint32_t own;
            sf2_SampleHeader header;
            zoneSample(c, f, own, header);
            const std::int64_t partner = state[z].partner;
            const bool stereo = partner >= 0;
            Position pos[2];
            int count = 0;
            positionsOf(c, f, own, header, stereo, pos, count);
            if (!captured && p.keyLo <= 60 && 60 <= p.keyHi && p.velLo <= 100 && 100 <= p.velHi) {
                c.elementValues[e] = f;
                if (e == 0) {
                    c.voiceReverb = f.gen[GEN_reverbEffectsSend];
                    c.voiceChorus = f.gen[GEN_chorusEffectsSend];
                }
                captured = true;
            }
            coverage.add(p.keyLo, p.keyHi, p.velLo, p.velHi, velocities);
            state[z].element = e;
            if (stereo)
                state[std::size_t(partner)].element = e;
            if (keybanks == 0)
                writeWaveformHeader(c, w, e);
            const int made = makeKeybank(c, w, keybanks, f, header, stereo, 0, pos, count);
            if (made != 0) {
                failure = made;
                break;
            }
            ++keybanks;
            converted += stereo ? 2 : 1;
            if (stereo)
                ++c.stereoKeybanks;
        }
        if (failure)
            return failure;
        if (keybanks) {
            w.close();
            ++c.elementsUsed;
        } else {
            writeEmptyWaveform(c, w, e);
        }
        // The zones placed so far never come again.
        remaining.erase(std::remove_if(remaining.begin(), remaining.end(),
                                       [&](std::uint32_t z) { return state[z].element >= 0; }),
                        remaining.end());
    }
    noteUnpairedSides(c, state);
    c.notConverted = c.totalZones > converted ? c.totalZones - converted : 0;
    return c.notConverted ? -1 : 0;
}

// The drum element of key `k` into c.drumElements: its values as
// sf2_DrumElement makes them, made once for each key of values met (at
// most kKeptDrumValues kept), and copied only when the element there holds
// others.
void drumElementOf(sf2_Context &c, int k)
{
    constexpr std::size_t kKeptDrumValues = 4096;
    const bool used = c.keyUsed[std::size_t(k)];
    const sf2_Zone &z = c.keyValues[std::size_t(k)];
    std::string key = sf2_DrumValuesKey(used, z);
    auto found = c.drumValues.find(key);
    if (found == c.drumValues.end()) {
        if (c.drumValues.size() >= kKeptDrumValues) {
            c.drumValues.clear();
            c.drumElementValues.fill(nullptr);
        }
        found = c.drumValues.emplace(std::move(key), sf2_DrumElement(0, used, z)).first;
    }
    const VoiceText::DrumElement *values = &found->second;
    VoiceText::DrumElement &e = c.drumElements[std::size_t(k)];
    if (c.drumElementValues[std::size_t(k)] == values)
        return;
    e = *values;
    e.number = k;
    e.note = sf2_note(k + 13);
    c.drumElementValues[std::size_t(k)] = values;
}

// The voice's common part, after its waveforms in the converter's layout,
// before them in the library's.
void voiceCommon(sf2_Context &c, VoiceText::Writer &w, bool library)
{
    if (c.drum) {
        c.drumElements.resize(79);
        for (int k = 0; k < 79; ++k)
            drumElementOf(c, k);
        if (library)
            VoiceText::Library::voiceCommon(w, c.drumElements);
        else
            VoiceText::voiceCommon(w, c.drumElements);
    } else {
        // The elements of the voice before, kept: an element unused then
        // and now is the same default element of its number.
        std::vector<VoiceText::UniversalElement> &elements = c.universalElements;
        elements.resize(8);
        for (int e = 0; e < 8; ++e) {
            const bool used = e < c.elementsUsed;
            if (used || !c.defaultElements[std::size_t(e)])
                elements[std::size_t(e)] = sf2_UniversalElement(e, used, c.elementValues[std::size_t(e)]);
            c.defaultElements[std::size_t(e)] = !used;
        }
        if (library)
            VoiceText::Library::voiceCommon(w, elements);
        else
            VoiceText::voiceCommon(w, elements);
    }
}

// The voice up to its common part into c.text: all that depends on the
// bank alone (its information, with the program number given by the
// calling thread, follows in finishVoice). In the library's layout the
// waveforms go to c.waveforms, and a voice that plays no wave (its
// waveforms all empty) is written in the converter's layout after all:
// the import stores such a voice as the converter wrote it.
int buildVoice(sf2_Context &c, std::uint32_t index)
{
    c.presetIndex = index;
    c.text.clear();
    c.waveforms.clear();
    c.samples = 0;
    c.ownLayout = false;
    const bool wanted = c.libraryLayout && VoiceText::Library::showsName(c.presetName);
    struct Layout {
        sf2_Context &c;
        bool was;
        ~Layout() { c.libraryLayout = was; }
    } layout{c, c.libraryLayout};
    c.libraryLayout = wanted;
    VoiceText::Writer w(c.text);
    if (wanted)
        VoiceText::Library::openVoice(w, c.drum);
    else
        VoiceText::openVoice(w, c.drum);
    VoiceText::Writer waves(c.waveforms, w.depth());
    VoiceText::Writer &out = wanted ? waves : w;
    collectPlacements(c, index);
    c.bySample.clear();
    const int result = c.drum ? makeDrumVoice(c, out) : makeNormalVoice(c, out);
    // After a wave file's failure the open keybank and waveform are closed
    // here, so that the voice file stays well formed.
    while (out.depth() > 1)
        out.close();
    if (wanted && c.samples == 0) {
        c.libraryLayout = false;
        c.text.clear();
        c.waveforms.clear();
        VoiceText::Writer own(c.text);
        VoiceText::openVoice(own, c.drum);
        for (int number = 0; number < (c.drum ? 79 : 8); ++number)
            VoiceText::emptyWaveform(own, number);
        voiceCommon(c, own, false);
        c.ownLayout = true;
        return result;
    }
    c.ownLayout = !wanted;
    voiceCommon(c, w, wanted);
    return result;
}

// The information, voice set and effects of the voice added to c.text, and
// its end: in the library's layout after the waveforms, in c.waveforms,
// which follow c.text in the voice file (the copy of them into c.text is
// left to those who want the voice whole, see sf2_MakeOneVoiceFile); in the
// converter's, in c.text (c.waveforms is then empty).
void finishVoice(sf2_Context &c)
{
    using VoiceText::integer;
    const bool library = c.libraryLayout && !c.ownLayout;
    VoiceText::Writer w(c.text, 1);
    VoiceText::Information info;
    info.voiceName = c.presetName;
    info.voiceMsb = c.drum ? "62" : "63";
    info.voiceLsb = integer(c.lsb);
    info.voicePcNum = integer(c.program);
    info.originalFormat = "SoundFont";
    info.icon = c.drum ? "T009" : "T010";
    info.voicePrefixID = c.drum ? "1" : "0";
    VoiceText::EffectSet effects;
    if (!c.drum) {
        effects.reverbSend = integer(sf2_Send(c.voiceReverb));
        effects.chorusSend = integer(sf2_Send(c.voiceChorus));
    }
    if (library) {
        VoiceText::Library::information(w, info);
        VoiceText::Library::voiceSetSection(w, c.drum);
        VoiceText::Library::effectSet(w, effects);
        c.waveforms += "</uvf:voiceData>\n";
    } else {
        VoiceText::information(w, info);
        VoiceText::voiceSetSection(w, VoiceText::voiceSet(c.drum));
        VoiceText::effectSet(w, effects);
        c.text += "</uvf:voiceData>\n";
    }
}

// The voice built and finished: its text in c.text, then c.waveforms.
int buildAndFinishVoice(sf2_Context &c, std::uint32_t index)
{
    const int result = buildVoice(c, index);
    finishVoice(c);
    return result;
}

}  // namespace

sf2_Zone sf2_InitialCapture()
{
    sf2_Zone z;
    for (auto &g : z.gen)
        g = 0;
    for (int g : {GEN_delayModLFO, GEN_delayModEnv, GEN_attackModEnv, GEN_holdModEnv, GEN_decayModEnv,
                  GEN_releaseModEnv, GEN_delayVolEnv, GEN_attackVolEnv, GEN_holdVolEnv, GEN_decayVolEnv,
                  GEN_releaseVolEnv})
        z.gen[g] = -12000;
    z.gen[GEN_initialFilterFc] = 13500;
    return z;
}

int sf2_MakeOneWaveFile(sf2_Context &c, std::uint32_t waveIndex, sf2_SampleHeader &h, bool looped)
{
    sf2_CleanName(h.name);
    if (c.callbacks.waveFile) {
        const int answer = waveFileCallback(c, waveIndex, looped, h);
        if (answer != 0)
            return answer;
    }
    return writeWave(filesOf(c), *c.bank, wavePath(c, waveIndex, looped), h, looped, false);
}

int sf2_MakeOneVoiceFile(sf2_Context &c, std::uint32_t index)
{
    const int result = buildAndFinishVoice(c, index);
    c.text += c.waveforms;
    // Its room kept for the next voice.
    c.waveforms.clear();
    return result;
}

namespace {

// The preset's cleaned name; one of no visible character becomes
// "Preset <bank>:<program>", cleaned as any name is (true then).
bool namePreset(const sf2_PresetHeader &h, char (&name)[21])
{
    // Spaces and control characters (which clean to spaces) name nothing.
    bool blank = true;
    for (std::size_t i = 0; i < 20 && h.name[i] && blank; ++i)
        blank = static_cast<unsigned char>(h.name[i]) <= ' ';
    std::memcpy(name, h.name, sizeof name);
    sf2_CleanName(name);
    if (!blank)
        return false;
    std::snprintf(name, sizeof name, "Preset %u:%u", unsigned(h.bank), unsigned(h.preset));
    sf2_CleanName(name);
    return true;
}

void resetPreset(sf2_Context &c)
{
    c.drum = false;
    c.notConverted = c.totalZones = c.stereoKeybanks = c.unsampledZones = 0;
    c.defaults = sf2_DefaultZone();
    for (auto &set : c.sets)
        set = sf2_Levels{sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone()};
    std::memset(c.presetName, 0, sizeof c.presetName);
    c.lsb = c.program = 0;
    c.elementsUsed = 0;
    c.elementValues.fill(sf2_InitialCapture());
    c.voiceReverb = c.voiceChorus = 0;
    c.drumKeysUsed = 0;
    c.keyUsed.fill(false);
    c.keyValues.fill(sf2_InitialCapture());
    c.placements.clear();
    c.bySample.clear();
    c.unpairedSides.clear();
    c.zonesOutsideKit = c.zonesPartlyOutsideKit = 0;
    c.keysOutsideKit.fill(false);
}

int stop(sf2_Context &c, const char *message)
{
    if (message)
        logf(c, "%s", message);
    return -1;
}

// Voices built ahead on other threads: their effects are recorded, and the
// calling thread performs them in the bank's order when it writes the voice.

struct Event {
    enum Kind : std::uint8_t { Log, Cut, Wave, Progress };
    Kind kind = Log;
    bool looped = false;
    bool always = false;
    bool bankFailed = false;  // the build's bank was marked failed by then
    std::uint32_t index = 0;  // a wave index, or kLocalWave and a cut wave's number
    std::int64_t prepared = -1;  // the wave file written ahead for it (PreparedWaves)
    sf2_SampleHeader header{};
    std::string text;  // the log text, or the sample's name
};

// Cut waves take their indexes only when their voice is written; until then
// they are numbered from here. Their names keep their length ("sample" and
// ten digits: 2 * index + 1 stays below 2^32), so that the calling thread
// puts the real numbers in their place.
constexpr std::uint32_t kLocalWave = 0x40000000;

class RecordedEffects final : public sf2_Effects {
public:
    void log(sf2_Context &c, const std::string &text) override { add(c, Event::Log).text = text; }
    bool cutIndex(sf2_Context &c, std::uint32_t &index) override
    {
        index = kLocalWave + cuts_++;
        add(c, Event::Cut).index = index;
        return true;
    }
    int wave(sf2_Context &c, std::uint32_t index, sf2_SampleHeader &header, bool looped, bool always) override
    {
        Event &e = add(c, Event::Wave);
        e.index = index;
        e.header = header;
        e.looped = looped;
        e.always = always;
        return 0;
    }
    int progress(sf2_Context &c, const char *sampleName) override
    {
        add(c, Event::Progress).text = sampleName;
        return 0;
    }

    std::vector<Event> events;

private:
    Event &add(sf2_Context &c, Event::Kind kind)
    {
        events.emplace_back();
        Event &e = events.back();
        e.kind = kind;
        e.bankFailed = c.bank->failed();
        return e;
    }
    std::uint32_t cuts_ = 0;
};

// A build done again on the calling thread because a recorded effect went
// otherwise there (a wave file failed): its first `done` effects have
// happened already, the last of them with the answer `last`; the rest
// happen now.
class ResumedEffects final : public sf2_Effects {
public:
    ResumedEffects(std::size_t done, int last) : done_(done), last_(last) {}
    void log(sf2_Context &c, const std::string &text) override
    {
        if (seen_++ >= done_)
            liveEffects.log(c, text);
    }
    bool cutIndex(sf2_Context &c, std::uint32_t &index) override
    {
        // Given again from the voice's first index: the same ones.
        ++seen_;
        return liveEffects.cutIndex(c, index);
    }
    int wave(sf2_Context &c, std::uint32_t index, sf2_SampleHeader &header, bool looped, bool always) override
    {
        if (seen_++ >= done_)
            return liveEffects.wave(c, index, header, looped, always);
        return seen_ == done_ ? last_ : 0;
    }
    int progress(sf2_Context &c, const char *sampleName) override
    {
        if (seen_++ >= done_)
            return liveEffects.progress(c, sampleName);
        return 0;
    }

private:
    std::size_t done_;
    int last_;
    std::size_t seen_ = 0;
};

// Wave files written ahead by the building threads under names of their
// own; the calling thread puts one in place (one rename) when a voice's
// effects ask for it, after its callback, exactly where it would have
// written the file itself. A wave not written ahead, or not in place, is
// written there as before, so that every answer comes from a real attempt.
// What is left is removed at the end.
class PreparedWaves {
public:
    PreparedWaves(std::string folder, sf2_Files &files) : folder_(std::move(folder)), files_(files) {}
    ~PreparedWaves()
    {
        for (std::size_t id = 0; id < states_.size(); ++id)
            if (states_[id] == Ready)
                files_.remove(pathOf(id));
    }
    sf2_Files &files() const { return files_; }
    PreparedWaves(const PreparedWaves &) = delete;
    PreparedWaves &operator=(const PreparedWaves &) = delete;

    // The number of the file for a whole sample's wave (`key`: 2 * index +
    // looped), or for a cut wave (no key: always new); `mine` when the
    // caller writes it, else another thread does.
    std::size_t claim(std::uint64_t key, bool keyed, bool &mine)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (keyed) {
            const auto found = byKey_.find(key);
            if (found != byKey_.end()) {
                mine = false;
                return found->second;
            }
        }
        states_.push_back(Pending);
        if (keyed)
            byKey_.emplace(key, states_.size() - 1);
        mine = true;
        return states_.size() - 1;
    }
    std::string pathOf(std::size_t id) const { return folder_ + "/.sf2-ahead-" + std::to_string(id) + ".tmp"; }
    void done(std::size_t id, bool written)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            states_[id] = written ? Ready : Failed;
        }
        ready_.notify_all();
    }
    // Renames the file to `path`, waiting while it is being written; false
    // when it is not there to put.
    bool place(std::size_t id, const std::string &path)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return states_[id] != Pending; });
        if (states_[id] != Ready)
            return false;
        if (!files_.rename(pathOf(id), path))
            return false;
        states_[id] = Placed;
        return true;
    }

private:
    enum State : std::uint8_t { Pending, Ready, Failed, Placed };
    std::string folder_;
    sf2_Files &files_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<State> states_;
    std::map<std::uint64_t, std::size_t> byKey_;
};

// Writes ahead the wave files a voice built ahead asks for (see
// PreparedWaves); `bank` has a file of its own.
void prepareWaves(std::vector<Event> &events, PreparedWaves &prepared, sf2_Bank &bank)
{
    std::vector<std::size_t> pending;
    // A claim is always answered, even when writing throws.
    struct Answer {
        PreparedWaves &prepared;
        std::vector<std::size_t> &pending;
        ~Answer()
        {
            for (std::size_t id : pending)
                prepared.done(id, false);
        }
    } answer{prepared, pending};
    std::map<std::uint32_t, std::size_t> cut;  // by the voice's own numbers
    for (Event &e : events) {
        if (e.kind != Event::Wave)
            continue;
        if (e.index >= kLocalWave) {
            const auto found = cut.find(e.index);
            if (found != cut.end()) {
                e.prepared = std::int64_t(found->second);
                continue;
            }
        }
        const bool keyed = e.index < kLocalWave;
        bool mine = false;
        const std::size_t id = prepared.claim(2 * std::uint64_t(e.index) + (e.looped ? 1 : 0), keyed, mine);
        e.prepared = std::int64_t(id);
        if (!keyed)
            cut.emplace(e.index, id);
        if (mine)
            pending.push_back(id);
    }
    for (const Event &e : events) {
        if (e.prepared < 0 || pending.empty() || pending.front() != std::size_t(e.prepared))
            continue;
        const std::size_t id = pending.front();
        const bool written = writeWave(prepared.files(), bank, prepared.pathOf(id), e.header, e.looped, true) == 0;
        pending.erase(pending.begin());
        prepared.done(id, written);
    }
}

struct Built {
    sf2_Context c;
    RecordedEffects effects;
    int result = 0;
    bool bankFailed = false;
};

// What a build ahead reads of the conversion; the calling thread changes
// none of it while they run.
struct AheadShared {
    std::string waveExtension;
    bool stereo = false;
    bool libraryLayout = false;
    const std::vector<sf2_Zone> *zones = nullptr;
    const std::vector<char> *refusedSamples = nullptr;
    PreparedWaves *prepared = nullptr;
};

std::unique_ptr<Built> buildAhead(const AheadShared &shared, sf2_Bank &bank, std::uint32_t presetIndex)
{
    auto b = std::make_unique<Built>();
    sf2_Context &t = b->c;
    t.bank = &bank;
    t.waveExtension = shared.waveExtension;
    t.stereo = shared.stereo;
    t.libraryLayout = shared.libraryLayout;
    t.sharedZones = shared.zones;
    t.refusedSamples = shared.refusedSamples;
    t.effects = &b->effects;
    resetPreset(t);
    const sf2_PresetHeader h = bank.presetHeader(presetIndex);
    namePreset(h, t.presetName);
    t.drum = h.bank == 127 || h.bank == 128;
    bank.clearFailure();
    b->result = buildVoice(t, presetIndex);
    b->bankFailed = bank.failed();
    if (shared.prepared)
        prepareWaves(b->effects.events, *shared.prepared, bank);
    t.bank = nullptr;
    t.effects = nullptr;
    return b;
}

// The real numbers of the cut waves in the names of the voice text.
void nameCutWaves(std::string &text, const std::vector<std::uint32_t> &indexes)
{
    if (indexes.empty())
        return;
    for (const std::string &tag :
         {std::string("<waveFile>sample"), std::string(VoiceText::Library::kWaveFileTag) + "sample"}) {
        for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
            const std::size_t digits = at + tag.size();
            if (digits + 10 > text.size())
                break;
            const unsigned long long value = std::strtoull(text.substr(digits, 10).c_str(), nullptr, 10);
            if (value < 2ull * kLocalWave)
                continue;
            const std::size_t local = std::size_t((value - 2ull * kLocalWave) / 2);
            if (local >= indexes.size())
                continue;
            char name[16];
            std::snprintf(name, sizeof name, "%010u", unsigned(2 * indexes[local] + (value & 1)));
            text.replace(digits, 10, name, 10);
        }
    }
}

// The build of preset header `index` done again on the calling thread, its
// first `done` effects skipped (see ResumedEffects).
int resume(sf2_Context &c, std::uint32_t index, std::uint32_t firstWave, std::size_t done, int last)
{
    char name[sizeof c.presetName];
    std::memcpy(name, c.presetName, sizeof name);
    const bool drum = c.drum;
    const std::uint8_t program = c.program, lsb = c.lsb;
    resetPreset(c);
    std::memcpy(c.presetName, name, sizeof name);
    c.drum = drum;
    c.program = program;
    c.lsb = lsb;
    c.nextWaveIndex = firstWave;
    ResumedEffects effects(done, last);
    struct Restore {
        sf2_Context &c;
        ~Restore() { c.effects = nullptr; }
    } restore{c};
    c.effects = &effects;
    return sf2_MakeOneVoiceFile(c, index);
}

// The wave file of a recorded effect as the calling thread's own step would
// make it (see LiveEffects::wave and sf2_MakeOneWaveFile), the file written
// ahead put in place rather than written again when it is there.
int placeWave(sf2_Context &c, std::uint32_t waveIndex, Event &e, PreparedWaves &prepared)
{
    if (!e.always && filesOf(c).exists(wavePath(c, waveIndex, e.looped)))
        return 0;
    sf2_SampleHeader &h = e.header;
    sf2_CleanName(h.name);
    if (c.callbacks.waveFile) {
        const int answer = waveFileCallback(c, waveIndex, e.looped, h);
        if (answer != 0)
            return answer;
    }
    const std::string &path = wavePath(c, waveIndex, e.looped);
    if (inside(c, h) && prepared.place(std::size_t(e.prepared), path))
        return 0;
    return writeWave(filesOf(c), *c.bank, path, h, e.looped, false);
}

// The voice of preset header `index` built ahead: its effects performed in
// order on the calling thread's context, whose preset fields are set as for
// a build of its own, and its text taken. Answers as buildAndFinishVoice,
// with the context as that build would have left it.
int takeBuilt(sf2_Context &c, Built &b, std::uint32_t index, PreparedWaves *prepared)
{
    c.tooManyPlacements = b.c.tooManyPlacements;
    const std::uint32_t firstWave = c.nextWaveIndex;
    std::vector<std::uint32_t> cutIndexes;
    std::size_t done = 0;
    for (Event &e : b.effects.events) {
        ++done;
        switch (e.kind) {
        case Event::Log:
            liveEffects.log(c, e.text);
            break;
        case Event::Cut: {
            std::uint32_t real = 0;
            if (!liveEffects.cutIndex(c, real)) {
                // The build stops here, as it would have on this thread.
                c.outOfWaveIndexes = true;
                if (e.bankFailed)
                    c.bank->markFailed();
                return -1;
            }
            cutIndexes.push_back(real);
            break;
        }
        case Event::Wave: {
            const std::uint32_t real = e.index >= kLocalWave ? cutIndexes.at(e.index - kLocalWave) : e.index;
            const int written = e.prepared >= 0 && prepared
                                    ? stored(c, e.header, placeWave(c, real, e, *prepared))
                                    : liveEffects.wave(c, real, e.header, e.looped, e.always);
            if (written != 0)
                return resume(c, index, firstWave, done, written);
            break;
        }
        case Event::Progress:
            if (liveEffects.progress(c, e.text.c_str()) != 0) {
                c.cancelled = true;
                if (e.bankFailed)
                    c.bank->markFailed();
                return -1;
            }
            break;
        }
    }
    c.presetIndex = index;
    c.text = std::move(b.c.text);
    c.waveforms = std::move(b.c.waveforms);
    c.samples = b.c.samples;
    c.ownLayout = b.c.ownLayout;
    nameCutWaves(c.libraryLayout && !c.ownLayout ? c.waveforms : c.text, cutIndexes);
    c.notConverted = b.c.notConverted;
    c.unsampledZones = b.c.unsampledZones;
    c.unpairedSides = std::move(b.c.unpairedSides);
    c.zonesOutsideKit = b.c.zonesOutsideKit;
    c.zonesPartlyOutsideKit = b.c.zonesPartlyOutsideKit;
    c.keysOutsideKit = b.c.keysOutsideKit;
    c.totalZones = b.c.totalZones;
    c.stereoKeybanks = b.c.stereoKeybanks;
    c.elementsUsed = b.c.elementsUsed;
    c.drumKeysUsed = b.c.drumKeysUsed;
    c.voiceReverb = b.c.voiceReverb;
    c.voiceChorus = b.c.voiceChorus;
    if (b.bankFailed)
        c.bank->markFailed();
    finishVoice(c);
    return b.result;
}

// Whether a name cleaned once is left as it is by cleaning it again, for
// every sample: then a build ahead, which cannot tell whether the calling
// thread's wave file step has cleaned a name it reads, meets the same names.
bool stableSampleNames(sf2_Bank &bank, std::uint32_t samples)
{
    for (std::uint32_t s = 0; s < samples; ++s) {
        sf2_SampleHeader h = bank.sampleHeader(s);
        char once[sizeof h.name], twice[sizeof h.name];
        std::memcpy(once, h.name, sizeof once);
        sf2_CleanName(once);
        std::memcpy(twice, once, sizeof twice);
        sf2_CleanName(twice);
        if (std::memcmp(once, twice, sizeof once) != 0)
            return false;
    }
    return true;
}

// The instrument zones translated now rather than by the first voice, on a
// copy of the bank: false (nothing changed) when that marks it failed.
bool translateNow(sf2_Context &c)
{
    const std::unique_ptr<sf2_Bank> probe = c.bank->recordsCopy();
    const auto t = std::make_unique<sf2_Context>();
    t->bank = probe.get();
    translateInstrumentZones(*t);
    if (probe->failed())
        return false;
    c.instrumentZones = std::move(t->instrumentZones);
    return true;
}

// The sample's cleaned name and number, as the warnings name it.
std::string sampleName(const sf2_SampleHeader &h, std::uint32_t index)
{
    char name[sizeof h.name];
    std::memcpy(name, h.name, sizeof name);
    sf2_CleanName(name);
    return "\"" + std::string(name) + "\" (#" + std::to_string(index) + ")";
}

std::string sampleLabel(const sf2_SampleHeader &h, std::uint32_t index)
{
    return "sample " + sampleName(h, index);
}

// A name field as the bank holds it (up to its first zero), each byte
// beyond printable ASCII shown as "\xHH".
std::string bankText(const char *field, std::size_t size)
{
    std::string out;
    for (std::size_t i = 0; i < size && field[i]; ++i) {
        const unsigned char b = static_cast<unsigned char>(field[i]);
        if (b >= 0x20 && b < 0x7F) {
            out += char(b);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(b));
            out += hex;
        }
    }
    return out;
}

// What cleaning changed of a preset's name, and why, for its warning;
// empty when the bank's name is the cleaned one.
std::string nameCleaning(const char (&bankName)[21], const char *cleaned)
{
    const std::string raw(bankName, strnlen(bankName, 20));
    if (raw == cleaned)
        return std::string();
    std::string forbidden;
    bool beyond = false, control = false;
    for (const char ch : raw) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (std::strchr("\"*/:<>?\\|", ch) && forbidden.find(ch) == std::string::npos)
            forbidden += ch;
        beyond = beyond || b >= 0x7F;
        control = control || (b >= 0x01 && b <= 0x1E);
    }
    std::vector<std::string> why;
    if (!forbidden.empty()) {
        std::string listed;
        for (std::size_t i = 0; i < forbidden.size(); ++i)
            listed += std::string(i == 0 ? "" : i + 1 == forbidden.size() ? " and " : ", ") + "\"" + forbidden[i] +
                      "\"";
        why.push_back(listed + (forbidden.size() == 1 ? " becomes" : " become") + " \"_\"");
    }
    if (beyond)
        why.push_back("bytes beyond ASCII become \"_\"");
    if (control)
        why.push_back("control characters become spaces");
    if (raw.size() > 1 && raw.back() == ' ')
        why.push_back("the spaces at its end are cut");
    const unsigned char first = static_cast<unsigned char>(raw[0]);
    if (first == '.' || (first >= 0x01 && first <= ' '))
        why.push_back("a name begins with neither \".\" nor a space");
    std::string text;
    for (const std::string &w : why)
        text += (text.empty() ? "" : "; ") + w;
    return text;
}

std::string presetLabel(const char *name, const sf2_PresetHeader &h)
{
    return "preset \"" + std::string(name) + "\" (bank " + std::to_string(h.bank) + ", program " +
           std::to_string(h.preset) + ")";
}

void warn(sf2_Context &c, const std::string &text)
{
    logf(c, " %s\n", text.c_str());
    if (c.callbacks.warning)
        c.callbacks.warning(text);
}

// The reason for a bank whose bytes are damaged: what is wrong, and where.
std::string damagedBank(const std::string &what) { return "a damaged SoundFont bank: " + what; }

// Stops the conversion of a damaged bank: the caller is told the damage, the
// log keeps the one line it gives such a stop.
int refuseDamaged(sf2_Context &c, const std::string &what, const char *message)
{
    if (c.callbacks.failure)
        c.callbacks.failure(damagedBank(what));
    return stop(c, message);
}

// Stops the conversion for a reason that names what in the bank stops it.
int refuse(sf2_Context &c, const std::string &reason, const char *message)
{
    logf(c, "%s\n", reason.c_str());
    if (c.callbacks.failure)
        c.callbacks.failure(reason);
    return stop(c, message);
}

// The log file, when one is asked for: false when it cannot be made.
bool openLog(sf2_Context &c, const std::string &logPath, std::unique_ptr<std::FILE, FileCloser> &log)
{
    if (logPath.empty())
        return true;
    log.reset(std::fopen(logPath.c_str(), "wb"));
    c.log = log.get();
    return c.log != nullptr;
}

// The bank's name logged and handed to the bank callback; -1 when its
// chunk cannot be read.
int nameBank(sf2_Context &c)
{
    std::string bankName;
    bool nameRead = true;
    if (c.bank->bankName(bankName, nameRead)) {
        if (!nameRead)
            return refuseDamaged(c, "the \"INAM\" chunk cannot be read", "sf2_MakeWaveFile error.\n");
        logf(c, "Bank Name: %s\n", bankName.c_str());
    }
    if (c.callbacks.bank)
        c.callbacks.bank(bankName);
    return 0;
}

// The bank's version as "ifil" gives it: "2.04".
std::string versionText(int major, int minor)
{
    return std::to_string(major) + "." + (minor < 10 ? "0" : "") + std::to_string(minor);
}

// A bank of 24-bit samples ("sm24" holds their low bytes) is stored at the
// instruments' 16 bits: one line names its samples and what is kept. The
// same line, with why, where the chunk is not used.
void warnLowBytes(sf2_Context &c, std::uint32_t samples)
{
    using Low = sf2_Bank::LowBytes;
    const Low low = c.bank->lowBytes();
    if (low.state == Low::None || samples == 0)
        return;
    constexpr std::uint32_t kNamed = 3;
    std::string named;
    for (std::uint32_t s = 0; s < samples && s < kNamed; ++s)
        named += std::string(s == 0 ? "" : ", ") + sampleName(c.bank->sampleHeader(s), s);
    if (samples > kNamed)
        named += ", and " + std::to_string(samples - kNamed) + " more";
    const std::string stored = std::to_string(samples) + (samples == 1 ? " sample (" : " samples (") + named +
                               (samples == 1 ? ") is" : ") are") +
                               " stored at 16 bits, the upper 16 bits of each frame kept";
    switch (low.state) {
    case Low::Used:
        warn(c, "the bank's samples are 24-bit: its " + stored);
        break;
    case Low::TooEarly:
        warn(c, "the bank's \"sm24\" chunk is not read: the bank is of version " +
                    (low.major < 0 ? std::string("none given") : versionText(low.major, low.minor)) +
                    ", and 24-bit samples begin with 2.04; its " + stored);
        break;
    case Low::WrongLength:
        warn(c, "the bank's \"sm24\" chunk holds " + std::to_string(low.bytes) + " bytes, not the " +
                    std::to_string(low.needed) + " its samples' frames need: it is not read, and its " + stored);
        break;
    case Low::None:
        break;
    }
}

// Every sample header checked: mono, right, left and linked samples pass
// (the last three make the conversion stereo); a ROM sample, or one of a
// type that names no kind, stops the conversion; a sample without a sample
// rate is refused, with a warning, and no keybank plays it.
int checkSamples(sf2_Context &c, std::vector<char> &refusedSamples)
{
    sf2_Bank &bank = *c.bank;
    const std::uint32_t samples = bank.count(SHDR) - 1;
    if (samples > SF2_MAX_WAVES) {
        logf(c, "Too many samples: %u, at most %u.\n", unsigned(samples), unsigned(SF2_MAX_WAVES));
        if (c.callbacks.failure)
            c.callbacks.failure("the bank holds " + std::to_string(samples) + " samples: at most " +
                                std::to_string(SF2_MAX_WAVES) + " can be imported");
        return stop(c, "sf2_MakeWaveFile error.\n");
    }
    refusedSamples.assign(samples, 0);
    for (std::uint32_t s = 0; s < samples; ++s) {
        sf2_SampleHeader h = bank.sampleHeader(s);
        sf2_FixSampleHeader(h);
        if (h.sampleType & 0x8000)
            return refuse(c, sampleLabel(h, s) + " is a ROM sample: its frames are in an instrument, not in the bank",
                          "sf2_MakeWaveFile error.\n");
        if (h.sampleType == 2 || h.sampleType == 4 || h.sampleType == 8)
            c.stereo = true;
        else if (h.sampleType != 1)
            return refuse(c, sampleLabel(h, s) + " has the sample type " + std::to_string(h.sampleType) +
                                 ", which is none of mono, right, left or linked",
                          "sf2_MakeWaveFile error.\n");
        const char *unusable = h.sampleRate == 0 ? "has a sample rate of 0"
                               : !inside(bank, h) ? "holds no frames of the bank's sample data"
                                                  : nullptr;
        if (unusable) {
            refusedSamples[s] = 1;
            warn(c, sampleLabel(h, s) + " " + unusable + ": it is left out, with the zones that play it");
        }
    }
    c.nextWaveIndex = samples;
    c.refusedSamples = &refusedSamples;
    c.storedSamples.assign(samples, 0);
    warnLowBytes(c, samples);
    return 0;
}

// The samples that no wave of a voice holds, each named (those refused are
// named already).
void warnUnstoredSamples(sf2_Context &c)
{
    for (std::uint32_t s = 0; s < c.storedSamples.size(); ++s)
        if (!c.storedSamples[s] && !refused(c, s))
            warn(c, sampleLabel(c.bank->sampleHeader(s), s) +
                        " is played by no voice the import stored: it is left out");
}

// The presets to convert, in order of bank and program number; one whose
// bank or program number no voice can take is left out, named.
int listPresets(sf2_Context &c)
{
    sf2_Bank &bank = *c.bank;
    const std::uint32_t presetCount = bank.count(PHDR) - 1;
    if (presetCount == 0)
        return stop(c, "sf2_MakeVoiceFile error.\n");
    for (std::uint32_t p = 0; p < presetCount; ++p) {
        const sf2_PresetHeader h = bank.presetHeader(p);
        if (h.bank < 256 && h.preset < 128) {
            if (c.presets.size() >= SF2_MAX_PRESETS) {
                logf(c, "Too many presets: more than %u.\n", unsigned(SF2_MAX_PRESETS));
                return stop(c, "sf2_MakeVoiceFile error.\n");
            }
            c.presets.push_back({std::uint16_t(h.bank * 256 + h.preset), std::uint16_t(p)});
        } else {
            char name[sizeof h.name];
            namePreset(h, name);
            const std::string text = presetLabel(name, h) + " was skipped: " +
                                     (h.preset >= 128 ? "no voice takes a program number above 127"
                                                      : "no voice takes a bank number above 255");
            logf(c, " %s\n", text.c_str());
            if (c.callbacks.presetSkipped)
                c.callbacks.presetSkipped(text);
        }
    }
    if (c.presets.empty())
        return stop(c, "sf2_MakeVoiceFile error.\n");
    if (c.presets.size() >= 2)
        sf2_quickSort(c.presets.data(), 0, int(c.presets.size()) - 1);
    return 0;
}

// The voices built ahead on other threads, when there are some: the
// workers go first (and last) of what they read.
class Ahead {
public:
    // Starts the workers; none (active() false) on one thread, with one
    // preset, or where a build ahead could not meet what the calling thread
    // would.
    Ahead(sf2_Context &c, unsigned threads)
    {
        sf2_Bank &bank = *c.bank;
        const unsigned workers = threads ? threads : sf2_WorkerCount();
        if (workers <= 1 || c.presets.size() <= 1 || !stableSampleNames(bank, bank.count(SHDR) - 1) ||
            !translateNow(c))
            return;
        built_.resize(c.presets.size());
        // Each thread reads a copy of the bank's records, which it alone
        // marks failed; the calling thread one too, when it builds ahead
        // while it waits.
        for (unsigned t = 0; t <= workers; ++t)
            spare_.push_back(bank.recordsCopy(true));
        prepared_ = std::make_unique<PreparedWaves>(c.folder, filesOf(c));
        const AheadShared shared{c.waveExtension, c.stereo,           c.libraryLayout,
                                 &c.instrumentZones, c.refusedSamples, prepared_.get()};
        const std::vector<sf2_PresetEntry> &presets = c.presets;
        workers_ = std::make_unique<sf2_Workers>(
            presets.size(), workers,
            [this, shared, &presets](std::size_t i) {
                std::unique_ptr<sf2_Bank> own;
                {
                    // As many copies as threads: one is always left.
                    std::lock_guard<std::mutex> lock(spareMutex_);
                    own = std::move(spare_.back());
                    spare_.pop_back();
                }
                built_[i] = buildAhead(shared, *own, presets[i].index);
                std::lock_guard<std::mutex> lock(spareMutex_);
                spare_.push_back(std::move(own));
            },
            4 * std::size_t(workers));
    }
    bool active() const { return workers_ != nullptr; }
    // A skipped preset's build dropped.
    void skip(std::size_t i)
    {
        if (workers_ && workers_->wait(i))
            built_[i].reset();
    }
    // The preset's voice taken from its build ahead (see takeBuilt).
    int take(sf2_Context &c, std::size_t i, std::uint32_t index)
    {
        workers_->wait(i);
        const int result = takeBuilt(c, *built_[i], index, prepared_.get());
        built_[i].reset();
        return result;
    }

private:
    std::unique_ptr<PreparedWaves> prepared_;
    std::vector<std::unique_ptr<Built>> built_;
    std::mutex spareMutex_;
    std::vector<std::unique_ptr<sf2_Bank>> spare_;
    // Last: its threads end before what they use goes.
    std::unique_ptr<sf2_Workers> workers_;
};

// The voice file being written, closed (and removed unless kept) however
// the voice ends.
struct VoiceFile {
    sf2_Files &files;
    const std::string &path;
    std::FILE *file;
    bool keep = false;
    bool close()
    {
        std::FILE *f = file;
        file = nullptr;
        return f && files.close(path, f);
    }
    ~VoiceFile()
    {
        if (file)
            files.close(path, file);
        if (!keep)
            files.remove(path);
    }
};

// The voice's text and the rest of it into its file: into the room the file
// lends at its end when it lends some (its pages taken at once: a bank's
// voices are a hundred megabytes of pages never touched before, and one
// call maps them for less than a fault each), else through the stream.
bool writeText(sf2_Files &files, std::FILE *file, const std::string &text, const std::string &rest)
{
    const std::size_t size = text.size() + rest.size();
    if (size == 0)
        return true;
    char *room = files.extend(file, size);
    if (!room)
        return std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
               std::fwrite(rest.data(), 1, rest.size(), file) == rest.size();
#ifdef MADV_POPULATE_WRITE
    // Whole pages inside the room only; where the system cannot, the copy
    // takes them as it goes.
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (std::uintptr_t(room) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (std::uintptr_t(room) + size) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#endif
    std::memcpy(room, text.data(), text.size());
    std::memcpy(room + text.size(), rest.data(), rest.size());
    return true;
}

// Why a preset's zones were not all converted, for its voice-result
// callback: empty when all were.
std::string zonesLeftOut(const sf2_Context &c)
{
    if (c.notConverted == 0)
        return std::string();
    const std::uint32_t unsampled = std::min(c.unsampledZones, c.notConverted);
    const std::uint32_t others = c.notConverted - unsampled;
    std::string why;
    if (unsampled)
        why = std::to_string(unsampled) + " with no usable sample";
    if (others)
        why += std::string(why.empty() ? "" : ", ") + std::to_string(others) +
               (c.drum ? " over velocities an earlier zone of their key plays"
                       : " overlapping beyond the 8 elements a voice holds");
    return why;
}

// Keys as the warnings name them: "C1", "C1 to B2".
std::string keyRange(int lo, int hi)
{
    return sf2_note(lo) + (hi != lo ? " to " + sf2_note(hi) : std::string());
}

// The stereo sides that play alone, counted, with the first few of their
// samples named and what each links to.
std::string aloneSides(const sf2_Context &c)
{
    constexpr std::size_t kNamed = 3;
    std::uint32_t zones = 0;
    std::vector<std::uint16_t> samples;
    std::string named;
    for (const sf2_Context::UnpairedSide &side : c.unpairedSides) {
        if (side.why != sf2_Context::UnpairedSide::Alone)
            continue;
        ++zones;
        if (std::find(samples.begin(), samples.end(), side.sample) != samples.end())
            continue;
        samples.push_back(side.sample);
        if (samples.size() > kNamed)
            continue;
        named += std::string(samples.size() == 1 ? "" : ", ") +
                 sampleName(c.bank->sampleHeader(side.sample), side.sample) +
                 (samples.size() == 1 ? " links to #" : " to #") + std::to_string(side.link);
    }
    if (zones == 0)
        return std::string();
    if (samples.size() > kNamed)
        named += ", and " + std::to_string(samples.size() - kNamed) + " more samples";
    return std::to_string(zones) + (zones == 1 ? " zone plays its" : " zones play their") +
           " stereo side alone, as a mono keybank: " +
           (c.drum ? "no sample the kit plays on its key is the other side, nor does the link name one that links "
                     "back"
                   : "the preset plays no sample the side links to") +
           " (" + named + ")";
}

// One warning per reason for the stereo sides of the preset that play on
// their own: the pairs turned down naming their keys, the sides alone
// counted.
void warnUnpairedSides(sf2_Context &c)
{
    using Side = sf2_Context::UnpairedSide;
    for (const Side::Why why : {Side::Pans, Side::Values}) {
        std::string keys;
        std::vector<std::pair<int, int>> named;
        for (const Side &side : c.unpairedSides) {
            const std::pair<int, int> range(side.keyLo, side.keyHi);
            if (side.why != why || std::find(named.begin(), named.end(), range) != named.end())
                continue;
            named.push_back(range);
            keys += std::string(keys.empty() ? "" : ", ") + keyRange(side.keyLo, side.keyHi);
        }
        if (!named.empty())
            warn(c, "preset \"" + std::string(c.presetName) + "\": the left and right sides on keys " + keys +
                        " play as two mono keybanks: " +
                        (why == Side::Pans ? "their pans do not mirror each other" : "their other values differ"));
    }
    const std::string alone = aloneSides(c);
    if (!alone.empty())
        warn(c, "preset \"" + std::string(c.presetName) + "\": " + alone);
}

// The drum zones over keys beyond the kit's, and the keys left out.
void warnKeysOutsideKit(sf2_Context &c)
{
    const std::uint32_t zones = c.zonesOutsideKit + c.zonesPartlyOutsideKit;
    if (zones == 0)
        return;
    std::string keys;
    for (int key = 0; key < 128; ++key) {
        if (!c.keysOutsideKit[std::size_t(key)] || (key > 0 && c.keysOutsideKit[std::size_t(key - 1)]))
            continue;
        int last = key;
        while (last + 1 < 128 && c.keysOutsideKit[std::size_t(last + 1)])
            ++last;
        keys += std::string(keys.empty() ? "" : ", ") + keyRange(key, last);
    }
    std::string text = "preset \"" + std::string(c.presetName) + "\": " + std::to_string(zones) +
                       (zones == 1 ? " zone plays" : " zones play") + " keys beyond the kit's " +
                       keyRange(kFirstKitKey, kLastKitKey);
    if (c.zonesPartlyOutsideKit)
        text += " (" + std::to_string(c.zonesPartlyOutsideKit) + (zones == 1 ? " on" : " of them on") +
                " kit keys too)";
    warn(c, text + ": keys " + keys + " are left out");
}

// The preset's zone line in the log.
void logZones(sf2_Context &c)
{
    const std::uint32_t done = c.totalZones >= c.notConverted ? c.totalZones - c.notConverted : 0;
    if (c.stereoKeybanks > 0)
        logf(c, " %s: %d, zone: %u/%u, stereo sample: %u\n", c.drum ? "key" : "element",
             c.drum ? c.drumKeysUsed : c.elementsUsed, unsigned(done), unsigned(c.totalZones),
             unsigned(c.stereoKeybanks));
    else
        logf(c, " %s: %d, zone: %u/%u\n", c.drum ? "key" : "element", c.drum ? c.drumKeysUsed : c.elementsUsed,
             unsigned(done), unsigned(c.totalZones));
    if (c.notConverted)
        logf(c, " Some zones were not converted.\n");
}

// Why the conversion stops after a voice, or 0 when it goes on.
int stopAfterVoice(sf2_Context &c)
{
    if (!(c.bank->failed() || c.outOfWaveIndexes || c.cancelled || c.tooManyPlacements))
        return 0;
    if (c.cancelled)
        return stop(c, "Cancelled.\n");
    if (c.tooManyPlacements) {
        logf(c, "Too many zones: more than %u.\n", unsigned(SF2_MAX_PLACEMENTS));
        return stop(c, "sf2_MakeVoiceFile error.\n");
    }
    if (c.outOfWaveIndexes)
        logf(c, "Too many waves: more than %u.\n", unsigned(SF2_MAX_WAVES));
    if (c.bank->failed())
        return refuseDamaged(c, "a preset's records name a record past the end of its chunk",
                      "sf2_CheckStructure error.\n");
    return stop(c, "sf2_MakeWaveFile error.\n");
}

// Preset `i` of the sorted list: asked for its program number, built (or
// taken from its build ahead), written as its voice file and reported.
// 0, also for a preset skipped; -1 when the conversion stops.
int convertPreset(sf2_Context &c, std::size_t i, Ahead &ahead)
{
    const sf2_PresetEntry &entry = c.presets[i];
    const sf2_PresetHeader h = c.bank->presetHeader(entry.index);
    resetPreset(c);
    const bool named = namePreset(h, c.presetName);
    char voiceName[32];
    std::snprintf(voiceName, sizeof voiceName, "voice%010u", unsigned(entry.index));
    c.drum = h.bank == 127 || h.bank == 128;
    logf(c, "%s(%s): %s\n", voiceName, c.drum ? "Drum" : "Normal", c.presetName);
    if (c.callbacks.voiceFile &&
        c.callbacks.voiceFile(voiceName, c.presetName, h.preset, h.bank, c.drum, c.program, c.lsb) != 0) {
        logf(c, " Skipped.\n");
        ahead.skip(i);
        return 0;
    }
    if (named) {
        warn(c, "preset #" + std::to_string(entry.index) + " (bank " + std::to_string(h.bank) + ", program " +
                    std::to_string(h.preset) + ") has no name: it is imported as \"" + c.presetName + "\"");
    } else {
        const std::string why = nameCleaning(h.name, c.presetName);
        if (!why.empty())
            warn(c, presetLabel(bankText(h.name, 20).c_str(), h) + " is named \"" + c.presetName + "\": " + why);
    }
    const std::string path = c.folder + "/" + withExtension(voiceName, c.voiceExtension);
    sf2_Files &out = filesOf(c);
    VoiceFile voice{out, path, out.create(path, false)};
    if (!voice.file)
        return stop(c, "sf2_MakeVoiceFile error.\n");
    const int result = ahead.active() ? ahead.take(c, i, entry.index) : buildAndFinishVoice(c, entry.index);
    if (stopAfterVoice(c) != 0)
        return -1;
    const bool wrote = writeText(out, voice.file, c.text, c.waveforms);
    if (!voice.close() || !wrote)
        return stop(c, "sf2_MakeVoiceFile error.\n");
    voice.keep = true;
    if (c.callbacks.voiceResult)
        c.callbacks.voiceResult(voiceName, c.presetName, result, c.notConverted, c.totalZones, zonesLeftOut(c));
    warnUnpairedSides(c);
    warnKeysOutsideKit(c);
    logZones(c);
    return 0;
}

}  // namespace

int sf2_Convert(const std::string &bankPath, const std::string &folder, const std::string &logPath,
                const std::string &waveExtension, const std::string &voiceExtension, const sf2_Callbacks &callbacks,
                unsigned threads, sf2_Files *files, bool libraryLayout)
{
    auto context = std::make_unique<sf2_Context>();
    sf2_Context &c = *context;
    std::unique_ptr<std::FILE, FileCloser> log;
    if (!openLog(c, logPath, log))
        return -1;
    sf2_Bank bank(bankPath);
    if (!bank.isOpen())
        return -1;
    c.bank = &bank;
    c.folder = folder;
    c.waveExtension = waveExtension;
    c.voiceExtension = voiceExtension;
    c.callbacks = callbacks;
    c.files = files;
    c.libraryLayout = libraryLayout;

    if (!bank.checkStructure())
        return refuseDamaged(c, bank.damage(), "sf2_CheckStructure error.\n");
    std::vector<char> refusedSamples;
    if (nameBank(c) != 0 || checkSamples(c, refusedSamples) != 0 || listPresets(c) != 0)
        return -1;
    Ahead ahead(c, threads);
    for (std::size_t i = 0; i < c.presets.size(); ++i)
        if (convertPreset(c, i, ahead) != 0)
            return -1;
    warnUnstoredSamples(c);
    logf(c, "Convert completed.\n\n");
    return 0;
}

}  // namespace Importers

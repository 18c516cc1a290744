#pragma once
// Builds packaged voice images for the tone generator's tests: the header,
// the bank table, the voice index and offset table, voice records laid out
// as the tone generator reads them, and waveform records. For layouts that
// no voice type of the voice library writes yet.

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace synthtest {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}
inline void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = v >> (8 * i) & 0xFF;
}

// Block sizes in stored order: oscillator, trigger, pan, LFO, pitch,
// amplitude, filter, EQ.
using BlockSizes = std::array<int, 8>;
constexpr BlockSizes kNormalBlocks = {4, 8, 4, 28, 32, 32, 80, 0};
constexpr BlockSizes kOrganBlocks = {4, 8, 4, 16, 32, 32, 80, 0};
constexpr BlockSizes kKit12Blocks = {4, 12, 4, 28, 32, 32, 80, 0};
constexpr BlockSizes kShortTriggerBlocks = {4, 4, 4, 28, 32, 32, 80, 0};
constexpr BlockSizes kDravoBlocks = {4, 12, 4, 0, 8, 16, 80, 0};
enum Block { kOsc, kTrg, kPan, kLfo, kPit, kAmp, kFlt, kEq };

// Leading bytes of blocks; the rest of each block is zero.
using BlockBytes = std::map<int, Bytes>;

inline Bytes OscBlock(uint16_t waveform, uint8_t flags = 0)
{
    return {uint8_t(waveform & 0xFF), uint8_t(waveform >> 8), flags, 0};
}

struct BankSpec {
    uint8_t noteHigh = 127, noteLow = 0, velHigh = 127, velLow = 0;
    BlockBytes blocks;
    int headerSize = 4;
};

struct ElementSpec {
    int headerSize = 12;
    BlockSizes sizes = kNormalBlocks;
    uint8_t noteHigh = 127, noteLow = 0, velHigh = 127, velLow = 0;
    uint8_t noteShift = 0;
    uint8_t flags = 0; // set: the block is stored in every bank
    Bytes extraHeader;  // header bytes from byte 9 on
    BlockBytes blocks;  // blocks stored in the element
    std::vector<BankSpec> banks;

    Bytes Build() const
    {
        Bytes e(headerSize, 0);
        e[2] = noteShift;
        e[4] = noteHigh;
        e[5] = noteLow;
        e[6] = velHigh;
        e[7] = velLow;
        e[8] = flags;
        for (size_t i = 0; i < extraHeader.size() && 9 + i < e.size(); ++i)
            e[9 + i] = extraHeader[i];
        e[11] = static_cast<uint8_t>(banks.size());
        auto blocksOf = [this](Bytes& out, const BlockBytes& given, bool inBank) {
            for (int b = 0; b < 8; ++b) {
                const bool stored = (flags & (0x80 >> b)) != 0;
                if (stored != inBank)
                    continue;
                Bytes block(sizes[b], 0);
                auto it = given.find(b);
                if (it != given.end())
                    for (size_t i = 0; i < it->second.size() && i < block.size(); ++i)
                        block[i] = it->second[i];
                out.insert(out.end(), block.begin(), block.end());
            }
        };
        blocksOf(e, blocks, false);
        for (const BankSpec& bank : banks) {
            Bytes h(bank.headerSize, 0);
            h[0] = bank.noteHigh;
            h[1] = bank.noteLow;
            h[2] = bank.velHigh;
            h[3] = bank.velLow;
            e.insert(e.end(), h.begin(), h.end());
            blocksOf(e, bank.blocks, true);
        }
        return e;
    }
};

// A universal element: a 16-byte header and its blocks at fixed places.
inline Bytes UniversalElement(uint8_t noteLow, uint8_t noteHigh, uint16_t waveform, uint8_t noteShift = 0)
{
    Bytes e(16 + 116, 0);
    e[2] = noteShift;
    e[4] = noteHigh;
    e[5] = noteLow;
    e[6] = 127;
    Bytes osc = OscBlock(waveform);
    std::copy(osc.begin(), osc.end(), e.begin() + 16);
    return e;
}

struct VoiceSpec {
    uint8_t msb = 0, lsb = 0, program = 0;
    Bytes common;                // the common block, its size by voice type
    std::vector<Bytes> elements; // built elements
    std::vector<Bytes> tables;   // table records, numbered from 0
    bool raw = false;            // `common` is the whole record (no list)
};

struct KeyBankSpec {
    uint8_t noteHigh = 127, noteLow = 0, velHigh = 127, velLow = 0;
    uint8_t originalKey = 60;
    // Key-bank bytes 5-11 (coarse, fine, fine level, level, pan, flags,
    // address kind).
    std::array<uint8_t, 7> tail = {};
    // Each sample's start, start offset, loop start and end (32-byte frames).
    std::array<uint32_t, 4> address = {};
};

struct WaveSpec {
    uint8_t samples = 1;
    std::vector<KeyBankSpec> banks;
    // Per sample record: the sample format (13, 14 stereo halves) and the
    // chip number; unset records are mono frame-linear on chip 0.
    std::vector<std::array<uint8_t, 2>> formats = {};
};

// A common block of the voice type's size; no velocity-convert table.
inline Bytes Common(uint8_t algorithm, size_t size = 12)
{
    Bytes c(size, 0);
    c[0] = algorithm;
    c[6] = c[7] = 0xFF;
    return c;
}

// A table of kind 8: 128 signed values.
inline Bytes ValueTable(int8_t first, int8_t step = 0)
{
    Bytes t(4 + 128, 0);
    t[0] = 8;
    for (int i = 0; i < 128; ++i)
        t[4 + i] = static_cast<uint8_t>(static_cast<int8_t>(first + step * i));
    return t;
}

class VoiceImageBuilder {
public:
    uint8_t countForm = '1'; // '1': 16-bit element counts
    uint8_t bankFormat = 0x30;
    uint8_t sharedTables = 0;
    bool withWaves = true;
    std::string magic = "UTG VPRM";

    std::vector<VoiceSpec> voices;
    std::vector<WaveSpec> waves;

    VoiceSpec& Add(uint8_t msb, uint8_t lsb, uint8_t program, Bytes common, std::vector<Bytes> elements = {},
                   std::vector<Bytes> tables = {})
    {
        voices.push_back(VoiceSpec{msb, lsb, program, std::move(common), std::move(elements), std::move(tables)});
        return voices.back();
    }
    uint16_t AddWave(WaveSpec w)
    {
        waves.push_back(std::move(w));
        return static_cast<uint16_t>(waves.size() - 1);
    }
    // A waveform with one key bank over every note and velocity.
    uint16_t AddWave() { return AddWave(WaveSpec{1, {KeyBankSpec{}}}); }

    Bytes Build() const
    {
        Bytes img(48, 0);
        std::memcpy(img.data(), magic.data(), magic.size() < 8 ? magic.size() : 8);
        img[29] = countForm;
        img[30] = bankFormat;
        img[31] = sharedTables;

        // Internal banks in order of first use.
        std::map<std::pair<int, int>, int> banks;
        for (const VoiceSpec& v : voices)
            banks.emplace(std::make_pair(v.msb, v.lsb), 0);
        int n = 0;
        for (auto& b : banks)
            b.second = n++;

        const bool wide = bankFormat == 0x31;
        const size_t bankTable = img.size();
        img.resize(img.size() + (wide ? 32768 : 16384), 0xFF);
        for (auto& b : banks) {
            if (wide)
                Put16(img, bankTable + b.first.first * 256 + b.first.second * 2, static_cast<uint16_t>(b.second));
            else
                img[bankTable + b.first.first * 128 + b.first.second] = static_cast<uint8_t>(b.second);
        }
        const size_t index = img.size();
        img.resize(img.size() + 256 * (banks.empty() ? 1 : banks.size()), 0xFF);
        const size_t offsets = img.size();
        img.resize(img.size() + 4 * voices.size(), 0);
        for (size_t i = 0; i < voices.size(); ++i) {
            const VoiceSpec& v = voices[i];
            Put16(img, index + banks.at({v.msb, v.lsb}) * 256 + v.program * 2, static_cast<uint16_t>(i));
            Put32(img, offsets + 4 * i, static_cast<uint32_t>(img.size()));
            AppendVoice(img, v);
        }
        Put32(img, 36, static_cast<uint32_t>(bankTable));
        Put32(img, 40, static_cast<uint32_t>(index));
        Put32(img, 44, static_cast<uint32_t>(offsets));

        if (withWaves && !waves.empty()) {
            const size_t table = img.size();
            img.resize(img.size() + 4 * waves.size(), 0);
            for (size_t i = 0; i < waves.size(); ++i) {
                Put32(img, table + 4 * i, static_cast<uint32_t>(img.size()));
                const WaveSpec& w = waves[i];
                Bytes rec(4, 0);
                rec[0] = w.banks.size() & 0xFF;
                rec[1] = w.banks.size() >> 8;
                rec[2] = w.samples;
                for (const KeyBankSpec& kb : w.banks) {
                    Bytes b(12 + 36 * w.samples, 0);
                    b[0] = kb.noteHigh;
                    b[1] = kb.noteLow;
                    b[2] = kb.velHigh;
                    b[3] = kb.velLow;
                    b[4] = kb.originalKey;
                    for (int i = 0; i < 7; ++i)
                        b[5 + i] = kb.tail[i];
                    for (int smp = 0; smp < w.samples; ++smp) {
                        for (int a = 0; a < 4; ++a)
                            Put32(b, 12 + 36 * smp + 4 * a, kb.address[a]);
                        const bool given = smp < static_cast<int>(w.formats.size());
                        b[12 + 36 * smp + 16] = given ? w.formats[smp][0] : 11;
                        b[12 + 36 * smp + 17] = given ? w.formats[smp][1] : 0;
                    }
                    rec.insert(rec.end(), b.begin(), b.end());
                }
                img.insert(img.end(), rec.begin(), rec.end());
            }
            Put32(img, 32, static_cast<uint32_t>(table));
        }
        return img;
    }

private:
    void AppendVoice(Bytes& img, const VoiceSpec& v) const
    {
        const size_t start = img.size();
        img.insert(img.end(), v.common.begin(), v.common.end());
        if (v.raw)
            return;
        const size_t count = v.elements.size();
        if (countForm == '1')
            Put16(img, start + 10, static_cast<uint16_t>(count));
        else
            img[start + 11] = static_cast<uint8_t>(count);
        const size_t list = img.size();
        img.resize(img.size() + 4 + 4 * count, 0);
        for (size_t i = 0; i < count; ++i) {
            Put32(img, list + 4 + 4 * i, static_cast<uint32_t>(img.size()));
            img.insert(img.end(), v.elements[i].begin(), v.elements[i].end());
        }
        const size_t area = img.size();
        Put32(img, list, static_cast<uint32_t>(area));
        img.resize(img.size() + 4 * v.tables.size(), 0);
        for (size_t t = 0; t < v.tables.size(); ++t) {
            Put32(img, area + 4 * t, static_cast<uint32_t>(img.size()));
            img.insert(img.end(), v.tables[t].begin(), v.tables[t].end());
        }
    }
};

// Adds a plain voice at (msb, lsb, program): one element with nothing but
// its oscillator, playing `wave`.
inline void AddPlainVoice(VoiceImageBuilder& b, uint16_t wave, uint8_t msb, uint8_t lsb, uint8_t program)
{
    ElementSpec e;
    e.blocks[kOsc] = OscBlock(wave);
    b.Add(msb, lsb, program, Common(0x10), {e.Build()});
}

} // namespace synthtest

#pragma once
// Small SoundFont 2 banks written by the tests themselves: presets,
// instruments, zones of generators and samples over a few frames, laid out
// as the standard's RIFF tree; and helpers that damage the bytes.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace ImportersTest {

struct Gen {
    std::uint16_t op;
    std::uint16_t amount;
};

inline Gen range(std::uint16_t op, int low, int high) { return {op, std::uint16_t(low | (high << 8))}; }

struct Zone {
    std::vector<Gen> gens;
};

struct Preset {
    std::string name;
    std::uint16_t preset = 0, bank = 0;
    std::vector<Zone> zones;
};

struct Instrument {
    std::string name;
    std::vector<Zone> zones;
};

struct Sample {
    std::string name = "Sample";
    std::uint32_t start = 0, end = 100, loopStart = 10, loopEnd = 90;
    std::uint32_t rate = 44100;
    std::uint8_t pitch = 60;
    std::int8_t correction = 0;
    std::uint16_t link = 0, type = 1;
};

class Bank {
public:
    std::vector<Preset> presets;
    std::vector<Instrument> instruments;
    std::vector<Sample> samples;
    std::vector<std::int16_t> frames = std::vector<std::int16_t>(1000, 0);
    std::string name = "Test Bank";
    bool withName = true;
    // The version the "ifil" chunk gives.
    std::uint16_t versionMajor = 2, versionMinor = 1;
    // The "sm24" chunk's bytes (the low bytes of 24-bit samples), written
    // after "smpl" when not empty.
    std::string sm24;
    // Chunks to leave out, by identifier ("pmod", "imod", ...).
    std::vector<std::string> leaveOut;
    std::string riffForm = "sfbk";
    // A LIST of this form type put before "pdta" when not empty.
    std::string foreignList;

    // One preset of one instrument zone over sample 0 with the generators.
    static Bank simple(std::vector<Gen> instrumentGens = {}, std::vector<Gen> presetGens = {})
    {
        Bank b;
        b.samples.push_back(Sample());
        Zone iz;
        iz.gens = instrumentGens;
        iz.gens.push_back({53, 0});
        b.instruments.push_back({"Inst", {iz}});
        Zone pz;
        pz.gens = presetGens;
        pz.gens.push_back({41, 0});
        b.presets.push_back({"Preset", 0, 0, {pz}});
        return b;
    }

    // The waves and instruments that meet every effect of a conversion:
    // waves shared and cut by address offsets, a stereo pair, drum zones.
    // 0: a split over the piano wave, the upper half cut by an offset and
    // looped; 1: a stereo pair; 2: drum zones, one cut, one with a root key
    // out of range. The drum wave is sampled at `drumRate`.
    void addMixedParts(std::uint32_t drumRate = Sample().rate)
    {
        frames.resize(4000);
        for (std::size_t i = 0; i < frames.size(); ++i)
            frames[i] = std::int16_t((i * 37) % 2000 - 1000);
        Sample piano;
        piano.name = "Piano";
        Sample left;
        left.name = "Str L";
        left.start = 1000;
        left.end = 1500;
        left.loopStart = 1100;
        left.loopEnd = 1400;
        left.type = 4;
        left.link = 2;
        Sample right = left;
        right.name = "Str R";
        right.start = 2000;
        right.end = 2500;
        right.loopStart = 2100;
        right.loopEnd = 2400;
        right.type = 2;
        right.link = 1;
        Sample drum;
        drum.name = "Drum";
        drum.start = 3000;
        drum.end = 3900;
        drum.loopStart = 3000;
        drum.loopEnd = 3900;
        drum.rate = drumRate;
        samples = {piano, left, right, drum};
        instruments.push_back(
            {"Split", {Zone{{range(43, 0, 59), {53, 0}}}, Zone{{range(43, 60, 127), {0, 20}, {54, 1}, {53, 0}}}}});
        instruments.push_back({"Pair", {Zone{{{17, std::uint16_t(-500)}, {53, 1}}}, Zone{{{17, 500}, {53, 2}}}}});
        instruments.push_back({"Kit",
                               {Zone{{range(43, 35, 40), {53, 3}}}, Zone{{range(43, 41, 41), {1, std::uint16_t(-100)}, {53, 3}}},
                                Zone{{range(43, 42, 50), {58, 127}, {53, 0}}}}});
    }

    std::string bytes() const
    {
        std::string info = chunk("ifil", le16(versionMajor) + le16(versionMinor));
        if (withName)
            info += chunk("INAM", padName(name));
        std::string smplBody;
        for (std::int16_t f : frames)
            smplBody += le16(std::uint16_t(f));
        const std::string sdta = list("sdta", chunk("smpl", smplBody) + (sm24.empty() ? "" : chunk("sm24", sm24)));

        std::string phdr, pbag, pgen, inst, ibag, igen, shdr;
        std::uint16_t bagCount = 0, genCount = 0;
        for (const Preset &p : presets) {
            phdr += fixedName(p.name) + le16(p.preset) + le16(p.bank) + le16(bagCount) + le32(0) + le32(0) + le32(0);
            for (const Zone &z : p.zones) {
                pbag += le16(genCount) + le16(0);
                ++bagCount;
                for (const Gen &g : z.gens) {
                    pgen += le16(g.op) + le16(g.amount);
                    ++genCount;
                }
            }
        }
        phdr += fixedName("EOP") + le16(0) + le16(0) + le16(bagCount) + le32(0) + le32(0) + le32(0);
        pbag += le16(genCount) + le16(0);
        pgen += le16(0) + le16(0);
        bagCount = genCount = 0;
        for (const Instrument &in : instruments) {
            inst += fixedName(in.name) + le16(bagCount);
            for (const Zone &z : in.zones) {
                ibag += le16(genCount) + le16(0);
                ++bagCount;
                for (const Gen &g : z.gens) {
                    igen += le16(g.op) + le16(g.amount);
                    ++genCount;
                }
            }
        }
        inst += fixedName("EOI") + le16(bagCount);
        ibag += le16(genCount) + le16(0);
        igen += le16(0) + le16(0);
        for (const Sample &s : samples)
            shdr += fixedName(s.name) + le32(s.start) + le32(s.end) + le32(s.loopStart) + le32(s.loopEnd) +
                    le32(s.rate) + std::string(1, char(s.pitch)) + std::string(1, char(s.correction)) + le16(s.link) +
                    le16(s.type);
        shdr += fixedName("EOS") + std::string(26, '\0');
        const std::string mod(10, '\0');
        std::string pdta = chunk("phdr", phdr) + chunk("pbag", pbag) + chunk("pmod", mod) + chunk("pgen", pgen) +
                           chunk("inst", inst) + chunk("ibag", ibag) + chunk("imod", mod) + chunk("igen", igen) +
                           chunk("shdr", shdr);
        std::string body = riffForm + list("INFO", info) + sdta;
        if (!foreignList.empty())
            body += list(foreignList, chunk("abcd", "xy"));
        body += list("pdta", pdta);
        return "RIFF" + le32(std::uint32_t(body.size())) + body;
    }

    void write(const std::string &path) const
    {
        std::ofstream out(path, std::ios::binary);
        const std::string b = bytes();
        out.write(b.data(), std::streamsize(b.size()));
    }

    static std::string le16(std::uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
    static std::string le32(std::uint32_t v) { return le16(std::uint16_t(v)) + le16(std::uint16_t(v >> 16)); }

private:
    bool left(const std::string &id) const
    {
        for (const std::string &l : leaveOut)
            if (l == id)
                return true;
        return false;
    }
    std::string chunk(const std::string &id, const std::string &body) const
    {
        if (left(id))
            return std::string();
        std::string out = id + le32(std::uint32_t(body.size())) + body;
        if (body.size() & 1)
            out += '\0';
        return out;
    }
    static std::string list(const std::string &form, const std::string &body)
    {
        return "LIST" + le32(std::uint32_t(body.size() + 4)) + form + body;
    }
    static std::string fixedName(const std::string &name)
    {
        std::string out = name.substr(0, 20);
        out.resize(20, '\0');
        return out;
    }
    static std::string padName(const std::string &name)
    {
        std::string out = name + '\0';
        if (out.size() & 1)
            out += '\0';
        return out;
    }
};

// The offset of the first occurrence of a four-letter identifier.
inline std::size_t offsetOf(const std::string &bytes, const std::string &id) { return bytes.find(id); }

inline void patch32(std::string &bytes, std::size_t at, std::uint32_t value)
{
    const std::string v = Bank::le32(value);
    bytes.replace(at, 4, v);
}

inline void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace ImportersTest

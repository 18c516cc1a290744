#pragma once
// A large SoundFont bank written straight to a file, its sample data made
// block by block and never held whole: `presets` General MIDI presets, each
// its own instrument over a looped wave of its own (a sine of the preset's
// own pitch), `frames` frames each. Every preset plays its wave up to its
// own pitch (from two octaves below to the root key, 60); with
// `pitchedUp`, odd presets play from an octave below to 30 semitones above,
// past the two octaves a chip plays a wave above its pitch, so that their
// waves are pitched up when compiled. What a compile of hundreds of
// megabytes of waves is measured on.

#include "importers/support/BankWriter.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace ConsoleTest {

// Writes the bank; false when the file could not be written whole.
inline bool writeLargeBank(const std::string &path, int presets, std::uint32_t frames, bool pitchedUp)
{
    // The zero frames the format puts behind every sample.
    constexpr std::uint32_t kGuard = 46;
    const std::uint64_t spacing = std::uint64_t(frames) + kGuard;
    ImportersTest::Bank bank;
    bank.name = "Large Bank";
    bank.frames.assign(1, 0); // the sample data are written below
    for (int p = 0; p < presets; ++p) {
        ImportersTest::Sample sample;
        sample.name = "Wave " + std::to_string(p);
        sample.start = static_cast<std::uint32_t>(p * spacing);
        sample.end = sample.start + frames;
        sample.loopStart = sample.start + frames / 4;
        sample.loopEnd = sample.end - frames / 4;
        bank.samples.push_back(sample);
        ImportersTest::Zone instrumentZone;
        instrumentZone.gens.push_back(pitchedUp && p % 2 == 1 ? ImportersTest::range(43, 48, 90)
                                                              : ImportersTest::range(43, 36, 60));
        instrumentZone.gens.push_back({53, std::uint16_t(p)});
        bank.instruments.push_back({"Instrument " + std::to_string(p), {instrumentZone}});
        ImportersTest::Zone presetZone;
        presetZone.gens.push_back({41, std::uint16_t(p)});
        bank.presets.push_back({"Preset " + std::to_string(p), std::uint16_t(p), 0, {presetZone}});
    }
    // The writer's own bank, whose "sdta" list is replaced: the lists
    // around it are taken as they are.
    const std::string small = bank.bytes();
    std::string info, pdta;
    for (std::size_t at = 12; at + 12 <= small.size();) {
        const std::uint32_t size = std::uint8_t(small[at + 4]) | (std::uint8_t(small[at + 5]) << 8) |
                                   (std::uint8_t(small[at + 6]) << 16) | (std::uint32_t(std::uint8_t(small[at + 7])) << 24);
        const std::string form = small.substr(at + 8, 4);
        const std::string whole = small.substr(at, 8 + size + (size & 1));
        if (form == "INFO")
            info = whole;
        else if (form == "pdta")
            pdta = whole;
        at += whole.size();
    }
    if (info.empty() || pdta.empty())
        return false;
    const std::uint64_t data = std::uint64_t(presets) * spacing * 2;
    const std::uint64_t sdta = 4 + 8 + data;
    const std::uint64_t riff = 4 + info.size() + 8 + sdta + pdta.size();
    if (riff > 0xFFFFFFFFu)
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "RIFF" << ImportersTest::Bank::le32(std::uint32_t(riff)) << "sfbk" << info;
    out << "LIST" << ImportersTest::Bank::le32(std::uint32_t(sdta)) << "sdta"
        << "smpl" << ImportersTest::Bank::le32(std::uint32_t(data));
    std::vector<char> block(spacing * 2);
    for (int p = 0; p < presets; ++p) {
        const double step = 2 * 3.14159265358979 * 55.0 * std::pow(2.0, p / 24.0) / 44100.0;
        for (std::uint64_t f = 0; f < spacing; ++f) {
            const auto v = f < frames ? std::uint16_t(std::int16_t(12000.0 * std::sin(step * double(f)))) : 0;
            block[2 * f] = char(v & 0xFF);
            block[2 * f + 1] = char(v >> 8);
        }
        out.write(block.data(), std::streamsize(block.size()));
    }
    out << pdta;
    out.close();
    return bool(out);
}

} // namespace ConsoleTest

#pragma once
// A SoundFont bank of presets that each play a short sine of their own, so
// that every wave is stored once per preset: the import the kill and cancel
// tests interrupt.

#include "importers/support/BankWriter.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace ConsoleTest {

inline ImportersTest::Bank sineBank(const std::string &name, int presets)
{
    ImportersTest::Bank bank;
    bank.name = name;
    constexpr std::uint32_t spacing = 256, length = 150;
    bank.frames.assign(presets * spacing, 0);
    for (int p = 0; p < presets; ++p) {
        for (std::uint32_t f = 0; f < length; ++f)
            bank.frames[p * spacing + f] = std::int16_t(8000.0 * std::sin(0.05 * (p + 1) * f));
        ImportersTest::Sample sample;
        sample.name = "Wave " + std::to_string(p);
        sample.start = p * spacing;
        sample.end = sample.start + length;
        sample.loopStart = sample.start + 10;
        sample.loopEnd = sample.start + 140;
        bank.samples.push_back(sample);
        ImportersTest::Zone instrumentZone;
        instrumentZone.gens.push_back({53, std::uint16_t(p)});
        bank.instruments.push_back({"Instrument " + std::to_string(p), {instrumentZone}});
        ImportersTest::Zone presetZone;
        presetZone.gens.push_back({41, std::uint16_t(p)});
        bank.presets.push_back({"Preset " + std::to_string(p), std::uint16_t(p), 0, {presetZone}});
    }
    return bank;
}

} // namespace ConsoleTest

#pragma once
// Articulation-element voices for the tests: a 420-byte voice setup with no
// tables unless given, and elements with the trigger word and sub-ID of the
// family's trigger block, optionally with one bank whose header a test sets.

#include "synth/support/VoiceImageBuilder.h"

#include <cstddef>
#include <initializer_list>
#include <map>
#include <utility>

namespace synthtest {

// Bytes of the articulation-element voice setup.
inline constexpr int kDynInit = 0x54, kDynTarget = 0x56, kDynAt = 0x58, kDynMw = 0x5A, kDynDecay = 0x5C, kDynAtRate = 0x5E,
              kDynDelay = 0x5F, kDynFlg = 0x60, kDynToVol = 0x7C, kLfoDepthTbl = 0xA8, kLfoSpeedTbl = 0xAA,
              kDynToPit = 0xCA;
// Element groups: a head group, one of the wide groups, the tail.
inline constexpr uint16_t kHead = 0x0020, kWide = 0x2000, kLegato = 0x0800, kTail = 0x0001;

// A setup with no tables; the given words and bytes on top.
inline Bytes VoiceSetup(uint8_t algorithm, std::initializer_list<std::pair<int, uint16_t>> words,
            std::initializer_list<std::pair<int, uint8_t>> bytes = {})
{
    Bytes c = Common(algorithm, 420);
    for (int at : {kDynInit, kDynTarget, kDynAt, kDynMw, kDynDecay, kDynToVol, kLfoDepthTbl, kLfoSpeedTbl, kDynToPit,
                   0x12A, 0x12C, 0x12E, 0x190, 0x192})
        Put16(c, at, 0xFFFF);
    for (const auto& w : words)
        Put16(c, w.first, w.second);
    for (const auto& b : bytes)
        c[b.first] = b.second;
    return c;
}

struct ElementDef {
    uint16_t word;
    uint16_t subId = 0;
    uint16_t wave = 0;
    std::map<int, uint8_t> bank = {}; // bytes of the element's one bank header; none: no bank
};

inline Bytes DravoElement(const ElementDef& d)
{
    ElementSpec e;
    e.sizes = kDravoBlocks;
    e.blocks[synthtest::kOsc] = OscBlock(d.wave);
    Bytes trg(12, 0);
    Put16(trg, 8, d.word);
    Put16(trg, 10, d.subId);
    e.blocks[synthtest::kTrg] = trg;
    if (d.bank.empty())
        return e.Build();
    // One bank, after every block of the element.
    BankSpec bank;
    bank.headerSize = 36;
    e.banks = {bank};
    Bytes built = e.Build();
    size_t header = 12;
    for (int size : kDravoBlocks)
        header += size;
    for (const auto& b : d.bank)
        if (b.first >= 4 && b.first < 36)
            built[header + b.first] = b.second;
    return built;
}

} // namespace synthtest

#include "importers/sf2_conversion.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace Importers {
namespace Sf2Conversion {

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

namespace {

// Each instrument zone's own key and velocity ranges by instrument, read
// once per preset: the preset's zones may name the same instrument many
// times.
using InstrumentRanges = std::unordered_map<std::uint32_t, std::vector<std::array<std::uint8_t, 4>>>;

// The preset's zones of header `p`, translated, into c.presetZones.
void readPresetZones(sf2_Context &c, std::uint32_t p)
{
    sf2_Bank &bank = *c.bank;
    c.presetZones.clear();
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
}

// How many placements the preset's zones can make at most: the zones of
// every instrument they name.
std::size_t placementsExpected(sf2_Context &c)
{
    sf2_Bank &bank = *c.bank;
    std::size_t expected = 0;
    for (const sf2_Zone &zone : c.presetZones)
        if (zone.isSet(GEN_instrument)) {
            const std::uint32_t inst = std::uint16_t(zone.gen[GEN_instrument]);
            const std::uint32_t i0 = bank.instrument(inst).bagIndex, i1 = bank.instrument(inst + 1).bagIndex;
            expected += i1 > i0 ? i1 - i0 : 0;
        }
    return expected;
}

// The placements of preset zone `zone` (bag `b`) over the zones of its
// instrument that name a sample, each whose ranges meet the preset zone's.
void placeInstrumentZones(sf2_Context &c, std::uint32_t b, const sf2_Zone &zone, InstrumentRanges &instrumentRanges)
{
    sf2_Bank &bank = *c.bank;
    const std::vector<sf2_Zone> &instrumentZones = zonesOf(c);
    const sf2_Zone empty = sf2_EmptyZone();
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

}  // namespace

// The usable zones of preset `p` in the bank's order (its preset zones, in
// each the zones of its instrument that name a sample), each read once: a
// zone whose final key or velocity range is empty is left out here, as every
// later step would pass it over.
void collectPlacements(sf2_Context &c, std::uint32_t p)
{
    translateInstrumentZones(c);
    c.placements.clear();
    c.presetGlobal = sf2_EmptyZone();
    readPresetZones(c, p);
    const std::size_t expected = placementsExpected(c);
    if (expected > SF2_MAX_PLACEMENTS) {
        c.tooManyPlacements = true;
        return;
    }
    c.placements.reserve(expected);
    InstrumentRanges instrumentRanges;
    const std::uint32_t first = c.firstPresetBag;
    for (std::uint32_t b = first; b < first + c.presetZones.size() && !c.bank->failed(); ++b) {
        const sf2_Zone &zone = c.presetZones[b - first];
        if (!zone.isSet(GEN_instrument)) {
            if (b == first)
                c.presetGlobal = zone;
            continue;
        }
        placeInstrumentZones(c, b, zone, instrumentRanges);
    }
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

}  // namespace Sf2Conversion
}  // namespace Importers

#include "importers/sf2_conversion.h"

#include <algorithm>
#include <vector>

namespace Importers {
namespace Sf2Conversion {

namespace {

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

// Each zone of a normal voice judged once: its stereo partner, and whether
// it can make a keybank. The zones that can, in the bank's order.
std::vector<std::uint32_t> usableZones(sf2_Context &c, std::vector<NormalZone> &state)
{
    sf2_Levels &l = c.sets[0];
    const std::vector<sf2_Placement> &zones = c.placements;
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
    return remaining;
}

// Zone `z` (with its partner, when it has one) as the next keybank of
// element `e`, which holds `keybanks` so far; the element takes the values
// of its first zone over middle C at velocity 100 (the first element's
// sends are the voice's). 0, or the keybank's failure value.
int placeNormalZone(sf2_Context &c, VoiceText::Writer &w, int e, std::uint32_t z, std::vector<NormalZone> &state,
                    int keybanks, bool &captured, std::uint32_t &converted)
{
    const sf2_Placement &p = c.placements[z];
    sf2_Levels &l = c.sets[0];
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
    state[z].element = e;
    if (stereo)
        state[std::size_t(partner)].element = e;
    if (keybanks == 0)
        writeWaveformHeader(c, w, e);
    const int made = makeKeybank(c, w, keybanks, f, header, stereo, 0, pos, count);
    if (made != 0)
        return made;
    converted += stereo ? 2 : 1;
    if (stereo)
        ++c.stereoKeybanks;
    return 0;
}

// Element `e` of a normal voice: each zone still to place, in order, that
// overlaps nothing the element holds yet, with its partner beside it; then
// its waveform closed, or an empty one written. `done` when no zone is left
// for a later element; the zones placed leave `remaining`. 0, or a
// keybank's failure value.
int makeElement(sf2_Context &c, VoiceText::Writer &w, int e, std::vector<NormalZone> &state,
                std::vector<std::uint32_t> &remaining, std::uint32_t &converted, bool &done)
{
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
        const sf2_Placement &p = c.placements[z];
        const Velocities velocities = Velocities::range(p.velLo, p.velHi);
        if (state[z].element >= 0 || coverage.overlaps(p.keyLo, p.keyHi, velocities)) {
            // Placed in this element as a partner, or overlapping.
            done = false;
            continue;
        }
        coverage.add(p.keyLo, p.keyHi, p.velLo, p.velHi, velocities);
        const int made = placeNormalZone(c, w, e, z, state, keybanks, captured, converted);
        if (made != 0)
            return made;
        ++keybanks;
    }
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
    return 0;
}

}  // namespace

// A normal voice's 8 elements in order, each holding the zones the ones
// before could not; -1 when some zone was not converted, or a keybank's
// failure value.
int makeNormalVoice(sf2_Context &c, VoiceText::Writer &w)
{
    c.totalZones = std::uint32_t(c.placements.size());
    const bool noZones = c.presetZones.empty();
    std::vector<NormalZone> state(c.placements.size());
    std::vector<std::uint32_t> remaining = usableZones(c, state);
    c.unsampledZones = std::uint32_t(c.placements.size() - remaining.size());
    std::uint32_t converted = 0;
    bool done = false;
    for (int e = 0; e < 8; ++e) {
        if (done) {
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
        const int failure = makeElement(c, w, e, state, remaining, converted, done);
        if (failure != 0)
            return failure;
    }
    noteUnpairedSides(c, state);
    c.notConverted = c.totalZones > converted ? c.totalZones - converted : 0;
    return c.notConverted ? -1 : 0;
}

}  // namespace Sf2Conversion
}  // namespace Importers

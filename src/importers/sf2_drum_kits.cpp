#include "importers/sf2_conversion.h"
#include "importers/sf2_voice_values.h"

#include <string>
#include <vector>

namespace Importers {
namespace Sf2Conversion {

namespace {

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

}  // namespace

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

}  // namespace Sf2Conversion
}  // namespace Importers

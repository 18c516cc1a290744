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

// What a kit's walk keeps of each zone across its keys: whether it can
// make a keybank (0 not asked yet, 1 yes, 2 no) and whether its stereo side
// was noted playing alone; and whether some zone was left out.
struct KitZones {
    explicit KitZones(std::size_t zones) : usable(zones, 0), alone(zones, 0) {}
    std::vector<std::uint8_t> usable;
    std::vector<char> alone;
    bool anyLeft = false;
};

// One key of the kit as its zones are placed: its element's number, its
// note, the velocities its keybanks hold, how many it has and whether the
// element's values were taken.
struct KitKey {
    int k = 0, n = 0;
    Velocities flags;
    int keybanks = 0;
    bool captured = false;
};

// A drum zone made ready for its keybanks: its final values, its sample,
// the positions it plays and whether it plays them in stereo.
struct DrumZone {
    sf2_Zone f;
    std::uint32_t own = 0;
    sf2_SampleHeader header{};
    Position pos[2];
    int count = 0;
    bool stereo = false;
};

// Zone `z` over note `n` made ready from its final values in c.sets[0]:
// false when it can make no keybank, as is then known for every later key
// it lies over.
bool readyDrumZone(sf2_Context &c, std::size_t z, int n, KitZones &kit, DrumZone &d)
{
    d.f = c.sets[0].final;
    std::int64_t other = -1;
    const bool sampled = zoneSample(c, d.f, d.own, d.header);
    if (sampled) {
        d.stereo = drumStereo(c, d.own, d.header);
        if (!d.stereo) {
            other = drumPartner(c, z, n, d.header);
            d.stereo = other >= 0;
        }
    }
    if (kit.usable[z] == 0)
        kit.usable[z] = sampled && positionsOf(c, d.f, d.own, d.header, d.stereo, d.pos, d.count, other) ? 1 : 2;
    else if (kit.usable[z] == 1)
        positionsOf(c, d.f, d.own, d.header, d.stereo, d.pos, d.count, other);
    return kit.usable[z] == 1;
}

// The keybanks of a ready zone on its key: one for each run of its
// velocities from `lo` to `hi` that no earlier zone of the key plays. 0, or
// a keybank's failure value.
int makeVelocityRuns(sf2_Context &c, VoiceText::Writer &w, KitKey &key, DrumZone &d, int lo, int hi)
{
    for (int v = lo; v <= hi; ++v) {
        if (key.flags.has(v))
            continue;
        int runEnd = v;
        while (runEnd + 1 <= hi && !key.flags.has(runEnd + 1))
            ++runEnd;
        key.flags.add(Velocities::range(v, runEnd));
        d.f.setRange(GEN_velRange, std::uint8_t(v), std::uint8_t(runEnd));
        if (key.keybanks == 0)
            writeWaveformHeader(c, w, key.k);
        const int made = makeKeybank(c, w, key.keybanks, d.f, d.header, d.stereo, key.n, d.pos, d.count);
        if (made != 0)
            return made;
        if (d.stereo)
            ++c.stereoKeybanks;
        c.keyUsed[std::size_t(key.k)] = true;
        ++key.keybanks;
        v = runEnd;
    }
    return 0;
}

// Zone `z` placed on its key: counted as not converted when the key's
// keybanks play all its velocities already or it plays no usable sample,
// else made ready and given its keybanks; the key's element takes the
// values of its first zone at velocity 100. 0, or a keybank's failure
// value.
int placeDrumZone(sf2_Context &c, VoiceText::Writer &w, std::size_t z, KitKey &key, KitZones &kit)
{
    const sf2_Placement &p = c.placements[z];
    ++c.totalZones;
    const Velocities wanted = Velocities::range(p.velLo, p.velHi);
    if (key.flags.covers(wanted)) {
        ++c.notConverted;
        kit.anyLeft = true;
        return 0;
    }
    DrumZone d;
    bool ready = false;
    if (kit.usable[z] != 2) {
        finalOf(c, p, c.sets[0]);
        ready = readyDrumZone(c, z, key.n, kit, d);
    }
    if (!ready) {
        ++c.notConverted;
        ++c.unsampledZones;
        kit.anyLeft = true;
        return 0;
    }
    if (!d.stereo && d.header.sampleType != 1 && !kit.alone[z]) {
        kit.alone[z] = 1;
        c.unpairedSides.push_back({std::uint8_t(key.n), std::uint8_t(key.n), sf2_Context::UnpairedSide::Alone,
                                   std::uint16_t(d.own), d.header.sampleLink});
    }
    if (!key.captured && p.velLo <= 100 && p.velHi >= 100) {
        c.keyValues[std::size_t(key.k)] = d.f;
        key.captured = true;
    }
    return makeVelocityRuns(c, w, key, d, p.velLo, p.velHi);
}

// Key `k` of the kit: its zones placed in the bank's order, then its
// waveform closed, or an empty one written when no zone plays the key. 0,
// or a keybank's failure value.
int makeDrumKey(sf2_Context &c, VoiceText::Writer &w, int k, KitZones &kit)
{
    KitKey key;
    key.k = k;
    key.n = k + kFirstKitKey;
    for (std::size_t z = 0; z < c.placements.size(); ++z) {
        const sf2_Placement &p = c.placements[z];
        if (key.n < p.keyLo || p.keyHi < key.n)
            continue;
        const int failure = placeDrumZone(c, w, z, key, kit);
        if (failure != 0)
            return failure;
    }
    if (key.keybanks) {
        w.close();
        ++c.drumKeysUsed;
    } else {
        writeEmptyWaveform(c, w, k);
    }
    return 0;
}

}  // namespace

// A drum kit's 79 keys in order; -1 when some zone was not converted, or a
// keybank's failure value.
int makeDrumVoice(sf2_Context &c, VoiceText::Writer &w)
{
    KitZones kit(c.placements.size());
    noteKeysOutsideKit(c);
    for (int k = 0; k < 79; ++k) {
        const int failure = makeDrumKey(c, w, k, kit);
        if (failure != 0)
            return failure;
    }
    return kit.anyLeft ? -1 : 0;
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

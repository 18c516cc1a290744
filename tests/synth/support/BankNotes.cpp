#include "BankNotes.h"

#include "importers/sf2_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace banknotes {

namespace {

using namespace Importers;

constexpr int kRate = 44100;
constexpr int kVelocity = 100;

// One level's zones: the global zone (empty when there is none) and the
// others, each made from its generator records.
struct Zones {
    sf2_Zone global = sf2_EmptyZone();
    std::vector<sf2_Zone> zones;
};

Zones zonesOf(sf2_Bank& bank, bool presetLevel, std::uint32_t firstBag, std::uint32_t lastBag)
{
    Zones out;
    const int terminal = presetLevel ? GEN_instrument : GEN_sampleID;
    for (std::uint32_t b = firstBag; b < lastBag; ++b) {
        const std::uint32_t from = presetLevel ? bank.presetBag(b).genIndex : bank.instrumentBag(b).genIndex;
        const std::uint32_t to = presetLevel ? bank.presetBag(b + 1).genIndex : bank.instrumentBag(b + 1).genIndex;
        sf2_Zone z = sf2_EmptyZone();
        for (std::uint32_t g = from; g < to; ++g)
            sf2_TranslateGen(z, presetLevel ? bank.presetGen(g) : bank.instrumentGen(g), presetLevel);
        if (b == firstBag && !z.isSet(terminal))
            out.global = z;
        else if (z.isSet(terminal))
            out.zones.push_back(z);
    }
    return out;
}

double timecents(int tc) { return std::pow(2.0, tc / 1200.0); }

// Adds one zone, its generators final, to `out`; false when its sample
// data cannot be read.
bool playZone(sf2_Bank& bank, const sf2_Zone& g, int key, std::vector<float>& out)
{
    const sf2_SampleHeader h = bank.sampleHeader(std::uint16_t(g.gen[GEN_sampleID]));
    const std::int64_t start = h.start + g.gen[GEN_startAddrsOffset] + 32768 * g.gen[GEN_startAddrsCoarseOffset];
    const std::int64_t end = h.end + g.gen[GEN_endAddrsOffset] + 32768 * g.gen[GEN_endAddrsCoarseOffset];
    const std::int64_t ls = h.loopStart + g.gen[GEN_startloopAddrsOffset] + 32768 * g.gen[GEN_startloopAddrsCoarseOffset];
    const std::int64_t le = h.loopEnd + g.gen[GEN_endloopAddrsOffset] + 32768 * g.gen[GEN_endloopAddrsCoarseOffset];
    if (!bank.holdsFrames(start, end) || h.sampleRate == 0)
        return false;
    std::vector<std::uint8_t> bytes(std::size_t(2 * (end - start)));
    if (!bank.copyFrames(start, end, bytes.data()))
        return false;
    std::vector<float> data(std::size_t(end - start));
    for (std::size_t i = 0; i < data.size(); ++i) // big-endian frames
        data[i] = float(std::int16_t(std::uint16_t((bytes[2 * i] << 8) | bytes[2 * i + 1]))) / 32768.0f;
    const bool looped = (g.gen[GEN_sampleModes] & 1) && start <= ls && ls < le && le <= end;
    const int overriding = g.gen[GEN_overridingRootKey];
    const int root = overriding >= 0 && overriding <= 127 ? overriding : h.originalPitch;
    const double cents = (key - root) * g.gen[GEN_scaleTuning] + 100.0 * g.gen[GEN_coarseTune] + g.gen[GEN_fineTune] +
                         h.pitchCorrection;
    const double step = std::pow(2.0, cents / 1200.0) * h.sampleRate / kRate;
    const double gain = std::pow(10.0, -g.gen[GEN_initialAttenuation] / 200.0);
    const double delay = timecents(g.gen[GEN_delayVolEnv]);
    const double attack = timecents(g.gen[GEN_attackVolEnv]);
    const double hold = timecents(g.gen[GEN_holdVolEnv] + g.gen[GEN_keynumToVolEnvHold] * (60 - key));
    const double decay = timecents(g.gen[GEN_decayVolEnv] + g.gen[GEN_keynumToVolEnvDecay] * (60 - key));
    const double sustainDb = g.gen[GEN_sustainVolEnv] / 10.0;
    const std::int64_t loopLength = le - ls, loopEnd = le - start;
    double pos = 0.0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        double t = double(n) / kRate;
        if (t < delay)
            continue;
        t -= delay;
        const double env = t < attack          ? t / attack
                           : t < attack + hold ? 1.0
                                               : std::pow(10.0, -std::min(96.0 * (t - attack - hold) / decay, sustainDb) / 20.0);
        if (looped)
            while (std::int64_t(pos) >= loopEnd)
                pos -= double(loopLength);
        const std::int64_t i = std::int64_t(pos);
        if (i + 1 >= std::int64_t(data.size()))
            break;
        const double f = pos - double(i);
        out[n] += float(gain * env * (data[std::size_t(i)] + (data[std::size_t(i + 1)] - data[std::size_t(i)]) * f));
        pos += step;
    }
    return true;
}

bool answers(const sf2_Zone& presetGlobal, const sf2_Zone& preset, const sf2_Zone& instrumentGlobal,
             const sf2_Zone& instrument, int key)
{
    std::uint8_t limits[4];
    return sf2_FinalRanges(presetGlobal, preset, instrumentGlobal, instrument, sf2_DefaultZone(), limits) &&
           key >= limits[0] && key <= limits[1] && kVelocity >= limits[2] && kVelocity <= limits[3];
}

} // namespace

Cut cutNote(const std::string& path, int program, int key)
{
    Cut cut;
    sf2_Bank bank(path);
    if (!bank.isOpen() || !bank.checkStructure()) {
        cut.why = path + " cannot be read as a SoundFont 2 bank";
        return cut;
    }
    std::uint32_t found = 0xFFFFFFFFu;
    for (std::uint32_t i = 0; i + 1 < bank.count(PHDR); ++i) {
        const sf2_PresetHeader p = bank.presetHeader(i);
        if (p.preset == program && p.bank == 0)
            found = i;
    }
    if (found == 0xFFFFFFFFu) {
        cut.why = path + " has no preset " + std::to_string(program) + " in bank 0";
        return cut;
    }
    const sf2_PresetHeader header = bank.presetHeader(found);
    const Zones presets = zonesOf(bank, true, header.bagIndex, bank.presetHeader(found + 1).bagIndex);
    const sf2_Zone defaults = sf2_DefaultZone();
    std::vector<float> out(std::size_t(2 * kRate), 0.0f);
    int played = 0;
    for (const sf2_Zone& pz : presets.zones) {
        const std::uint16_t inst = std::uint16_t(pz.gen[GEN_instrument]);
        if (inst + 1u >= bank.count(INST))
            continue;
        const Zones instruments =
            zonesOf(bank, false, bank.instrument(inst).bagIndex, bank.instrument(inst + 1u).bagIndex);
        for (const sf2_Zone& iz : instruments.zones) {
            if (!answers(presets.global, pz, instruments.global, iz, key))
                continue;
            sf2_Levels levels{presets.global, pz, instruments.global, iz, sf2_EmptyZone()};
            if (sf2_CalcFinalZoneValue(levels, defaults) != 0)
                continue;
            if (!playZone(bank, levels.final, key, out)) {
                cut.why = path + ": a zone's sample data cannot be read";
                return cut;
            }
            ++played;
        }
    }
    float peak = 0.0f;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    if (!played || peak <= 0.0f || bank.failed()) {
        cut.why = path + ": preset " + std::to_string(program) + " sounds no zone at key " + std::to_string(key);
        return cut;
    }
    for (float& v : out)
        v /= peak;
    cut.samples = std::move(out);
    cut.why = header.name;
    return cut;
}

} // namespace banknotes

// A SoundFont bank imported as a pack, its voices opened and played as a
// user previews them: through the console over a real facade, wired as the
// program wires itself, with the engine's output rendered offline block by
// block. What is heard is held against what the bank itself says, read with
// the program's own SoundFont reader: the pitch of each key from the zone's
// root key, scale tuning, tuning and the sample's pitch correction; the
// level from the zone's attenuation and the velocity; the release after the
// key is let go; the loop of a held organ; the two sides of a stereo zone.
//
// The banks are a few presets of Debian's two General MIDI banks, copied
// with their generators and samples as they stand (from FluidR3 a piano, two
// organs, strings, a guitar and the standard drum kit; from TimGM6mb, whose
// samples are all mono, a piano, an organ, a guitar and its kit), so that the
// imports stay short; a bank that is not installed skips its voices.

#include "application/facade/Facade.h"
#include "console/Dispatcher.h"
#include "application/converter/UVxConverter.h"
#include "application/support/ProgramWiring.h"
#include "support/RealMakers.h"
#include "devices/Devices.h"
#include "devices/support/FakeAudioPlatform.h"
#include "foundation/soft-synth/ISoftSynth.h"
#include "foundation/soft-synth/MIDIPortFactory.h"
#include "importers/sf2_reader.h"
#include "importers/support/BankWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Importers;

// The banks the voices come from: Debian's two General MIDI banks, FluidR3
// (stereo samples among its mono ones) and TimGM6mb (mono samples only).
struct Source {
    const char *path;
    const char *pack;  // the pack its excerpt is imported as
    const char *package;
};
const Source kSources[] = {
    {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "fluid", "fluid-soundfont-gm"},
    {"/usr/share/sounds/sf2/TimGM6mb.sf2", "timgm", "timgm6mb-soundfont"},
};
constexpr int kFluid = 0, kTimGM = 1;
constexpr double kRate = 44100.0;

// ---------------------------------------------------------------------------
// The bank as the SoundFont says it.

// A zone that sounds for a key and a velocity: its final values and the
// sample header it plays (with the address offsets applied).
struct Zone {
    sf2_Zone final{};
    sf2_SampleHeader sample{};
    std::uint16_t sampleIndex = 0;
};

// What a key sounds: one zone, or a pair of zones panned apart (a stereo
// pair of samples, or two mono samples panned hard to the two sides), the
// left one first; and whether the pair makes one stereo key bank (its
// samples link each other), which plays both sides from the centre.
struct Sounding {
    Zone left, right;
    bool pair = false;
    bool stereoKeybank = false;
    Zone first;  // the pair's zone met first: a stereo key bank's tuning and level
};

bool contains(const sf2_Zone &z, int slot, int value) { return z.lo(slot) <= value && value <= z.hi(slot); }

// The sample header a zone plays: the bank's, moved by the zone's address
// offsets and normalised as the converter does.
sf2_SampleHeader playedHeader(sf2_Bank &bank, std::uint16_t index, const sf2_Zone &f)
{
    sf2_SampleHeader h = bank.sampleHeader(index);
    h.start += f.gen[GEN_startAddrsOffset] + 32768LL * f.gen[GEN_startAddrsCoarseOffset];
    h.end += f.gen[GEN_endAddrsOffset] + 32768LL * f.gen[GEN_endAddrsCoarseOffset];
    h.loopStart += f.gen[GEN_startloopAddrsOffset] + 32768LL * f.gen[GEN_startloopAddrsCoarseOffset];
    h.loopEnd += f.gen[GEN_endloopAddrsOffset] + 32768LL * f.gen[GEN_endloopAddrsCoarseOffset];
    sf2_FixSampleHeader(h);
    return h;
}

// Every usable zone of preset `p`, in the order the preset lists them.
std::vector<Zone> allZonesOf(sf2_Bank &bank, std::uint32_t p)
{
    std::vector<Zone> found;
    const sf2_Zone defaults = sf2_DefaultZone();
    const sf2_PresetHeader header = bank.presetHeader(p), next = bank.presetHeader(p + 1);
    sf2_Zone presetGlobal = sf2_EmptyZone();
    for (std::uint32_t b = header.bagIndex; b < next.bagIndex; ++b) {
        sf2_Zone preset = sf2_EmptyZone();
        for (std::uint32_t g = bank.presetBag(b).genIndex; g < bank.presetBag(b + 1).genIndex; ++g)
            sf2_TranslateGen(preset, bank.presetGen(g), true);
        if (!preset.isSet(GEN_instrument)) {
            if (b == header.bagIndex)
                presetGlobal = preset;
            continue;
        }
        const std::uint32_t i = std::uint16_t(preset.gen[GEN_instrument]);
        const sf2_Instrument instrument = bank.instrument(i), nextInstrument = bank.instrument(i + 1);
        sf2_Zone instrumentGlobal = sf2_EmptyZone();
        for (std::uint32_t ib = instrument.bagIndex; ib < nextInstrument.bagIndex; ++ib) {
            sf2_Zone zone = sf2_EmptyZone();
            for (std::uint32_t g = bank.instrumentBag(ib).genIndex; g < bank.instrumentBag(ib + 1).genIndex; ++g)
                sf2_TranslateGen(zone, bank.instrumentGen(g), false);
            if (!zone.isSet(GEN_sampleID)) {
                if (ib == instrument.bagIndex)
                    instrumentGlobal = zone;
                continue;
            }
            sf2_Levels levels{presetGlobal, preset, instrumentGlobal, zone, sf2_EmptyZone()};
            if (sf2_CalcFinalZoneValue(levels, defaults) != 0)
                continue;
            Zone z;
            z.final = levels.final;
            z.sampleIndex = std::uint16_t(zone.gen[GEN_sampleID]);
            z.sample = playedHeader(bank, z.sampleIndex, z.final);
            found.push_back(z);
        }
    }
    return found;
}

bool sounds(const Zone &z, int key, int velocity)
{
    return contains(z.final, GEN_keyRange, key) && contains(z.final, GEN_velRange, velocity);
}

// The zones of `all` that sound for the key and velocity.
std::vector<Zone> zonesOf(const std::vector<Zone> &all, int key, int velocity)
{
    std::vector<Zone> found;
    for (const Zone &z : all)
        if (sounds(z, key, velocity))
            found.push_back(z);
    return found;
}

// The zone whose envelope and filter values the converted voice gives the
// zone `of` (an index into `all`): a voice keeps these per element (drum
// key), not per zone. A drum key takes them from its first zone over
// velocity 100. A normal voice places its zones, in order, in the first of
// its eight elements where their keys and velocities are free (a stereo
// partner, the later zone that plays the linked sample with the mirrored
// pan and the same values, goes with its zone); an element takes the values
// of its first zone over key 60 and velocity 100, else those of the element
// before it. -1: the values before any zone's (the element took none).
int capturedOf(const std::vector<Zone> &all, bool drum, int key, std::size_t of)
{
    if (drum) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (contains(all[i].final, GEN_keyRange, key) && contains(all[i].final, GEN_velRange, 100))
                return int(i);
        return -1;
    }
    static const int compared[] = {0, 1, 2, 3, 4, 12, 8, 9, 15, 16, 33, 34, 35, 36,
                                   37, 38, 43, 44, 45, 48, 50, 51, 52, 54, 56, 57, 58};
    if (of >= all.size())
        return -1;
    std::vector<int> element(all.size(), -1);
    int captured = -1;
    for (int e = 0; e < 8; ++e) {
        std::vector<char> taken(128 * 128, 0);
        int own = -1;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (element[i] >= 0)
                continue;
            const sf2_Zone &f = all[i].final;
            bool free = true;
            for (int k = f.lo(GEN_keyRange); k <= f.hi(GEN_keyRange) && free; ++k)
                for (int v = f.lo(GEN_velRange); v <= f.hi(GEN_velRange) && free; ++v)
                    free = !taken[k * 128 + v];
            if (!free)
                continue;
            for (int k = f.lo(GEN_keyRange); k <= f.hi(GEN_keyRange); ++k)
                for (int v = f.lo(GEN_velRange); v <= f.hi(GEN_velRange); ++v)
                    taken[k * 128 + v] = 1;
            element[i] = e;
            if (all[i].sample.sampleType != 1)
                for (std::size_t j = i + 1; j < all.size(); ++j) {
                    const sf2_Zone &g = all[j].final;
                    if (element[j] >= 0 || all[j].sampleIndex != all[i].sample.sampleLink ||
                        g.gen[GEN_pan] + f.gen[GEN_pan] != 0)
                        continue;
                    bool same = true;
                    for (int slot : compared)
                        same = same && g.gen[slot] == f.gen[slot];
                    if (same) {
                        element[j] = e;
                        break;
                    }
                }
            if (own < 0 && contains(f, GEN_keyRange, 60) && contains(f, GEN_velRange, 100))
                own = int(i);
        }
        if (own >= 0)
            captured = own;
        if (element[of] == e)
            return captured;
    }
    return -1;
}

// What the key sounds, when it is one zone or one pair; false otherwise. A
// drum kit plays the two sides of a pair of samples from one key bank
// whether or not their samples link each other (a drum key has one key
// bank for a velocity); a normal voice only when they do, and otherwise the
// two zones apart, each panned as it says.
bool soundingOf(const std::vector<Zone> &zones, bool drum, Sounding &out)
{
    if (zones.size() == 1) {
        out.left = out.right = zones[0];
        return true;
    }
    if (zones.size() != 2)
        return false;
    const Zone &a = zones[0], &b = zones[1];
    const bool mirrored = a.final.gen[GEN_pan] != 0 && a.final.gen[GEN_pan] + b.final.gen[GEN_pan] == 0;
    const bool sameRanges = a.final.gen[GEN_keyRange] == b.final.gen[GEN_keyRange] &&
                            a.final.gen[GEN_velRange] == b.final.gen[GEN_velRange];
    if (!mirrored || !sameRanges)
        return false;
    out.pair = true;
    out.first = a;
    const bool aLeft = a.final.gen[GEN_pan] < 0;
    out.left = aLeft ? a : b;
    out.right = aLeft ? b : a;
    const bool sides = out.left.sample.sampleType == 4 && out.right.sample.sampleType == 2;
    const bool linked = out.left.sample.sampleLink == out.right.sampleIndex &&
                        out.right.sample.sampleLink == out.left.sampleIndex;
    out.stereoKeybank = sides && (linked || drum);
    return true;
}

// The root key the zone plays its sample at.
int rootOf(const Zone &z)
{
    return z.final.isSet(GEN_overridingRootKey) ? z.final.gen[GEN_overridingRootKey] : z.sample.originalPitch;
}

// How far, in cents, the key plays the zone's sample from the sample's own
// pitch: the scale tuning per key from the root, the coarse and fine tune
// and the sample's pitch correction.
double centsOf(const Zone &z, int key)
{
    return (key - rootOf(z)) * double(z.final.gen[GEN_scaleTuning]) + 100.0 * z.final.gen[GEN_coarseTune] +
           z.final.gen[GEN_fineTune] + z.sample.pitchCorrection;
}

bool loopedOf(const Zone &z) { return z.final.gen[GEN_sampleModes] != 0; }

// ---------------------------------------------------------------------------
// The level rules the conversion and the tone generator give, in 0.375 dB
// steps of attenuation.

// The square of a level 0..255 as an attenuation.
int squareDb(int i) { return i == 0 ? 257 : int(std::lround(40.0 * std::log10(256.0 / (i + 1)) / 0.375)); }

// A converted voice's velocity response: sensitivity 50 (a factor of one),
// offset 0, curve 3.
int velocitySteps(int velocity)
{
    const int r = std::clamp(128 - velocity, 0, 127);
    return std::min(255, squareDb(254 - 2 * r));
}

// The zone's attenuation (centibels) as the key bank's volume, in steps.
int attenuationSteps(const sf2_Zone &f)
{
    const int a = f.gen[GEN_initialAttenuation];
    const double volume = 0.4 * a > 960 ? -96.0 : a != 0 ? -0.04 * a : 0.0;
    return std::clamp(int(std::lround(volume / -0.375)), 0, 255);
}

// The equal-power pan law: the attenuation of the left side at position p
// (1..127, 64 centre); the right side takes 128 - p.
int panSteps(int p)
{
    if (p >= 127)
        return 255;
    if (p < 1)
        p = 1;
    return int(std::lround(-20.0 * std::log10(std::cos((p - 1) / 126.0 * M_PI / 2)) / 0.375));
}

// The key bank's pan position of a mono zone.
int panPosition(const sf2_Zone &f)
{
    return std::clamp(int(std::lround((f.gen[GEN_pan] / 500.0 + 1) * 63 + 1)), 1, 127);
}

// Timecents as seconds.
double seconds(int timecents) { return std::pow(2.0, timecents / 1200.0); }

// ---------------------------------------------------------------------------
// Measuring sound.

struct Stereo {
    std::vector<float> left, right;
};

// The root mean square of x[from, from + n), 0 outside.
double rms(const std::vector<float> &x, std::size_t from, std::size_t n)
{
    if (from + n > x.size() || n == 0)
        return 0.0;
    double sum = 0;
    for (std::size_t i = from; i < from + n; ++i)
        sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(n));
}

double dB(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-12)); }

// The first frame louder than `threshold`, or the size.
std::size_t onsetOf(const std::vector<float> &x, float threshold = 1e-4f)
{
    std::size_t i = 0;
    while (i < x.size() && std::fabs(x[i]) < threshold)
        ++i;
    return i;
}

// The fundamental of x[from, from + n) sampled at `rate`, by the
// difference function: the first lag whose normalised difference dips
// clearly, then that lag taken at as many periods as the stretch holds, each
// refined between samples. 0 when no period is found.
double fundamentalOf(const std::vector<float> &x, std::size_t from, std::size_t n, double rate, double lowest = 25.0)
{
    if (from + n > x.size())
        return 0.0;
    const float *s = x.data() + from;
    const std::size_t maxLag = std::min<std::size_t>(std::size_t(rate / lowest), n / 3);
    const std::size_t window = n - maxLag;
    std::vector<double> d(maxLag + 1, 0.0);
    for (std::size_t lag = 1; lag <= maxLag; ++lag) {
        double sum = 0;
        for (std::size_t i = 0; i < window; ++i) {
            const double e = double(s[i]) - s[i + lag];
            sum += e * e;
        }
        d[lag] = sum;
    }
    double running = 0;
    std::size_t best = 0;
    std::vector<double> normal(maxLag + 1, 1.0);
    for (std::size_t lag = 1; lag <= maxLag; ++lag) {
        running += d[lag];
        normal[lag] = running > 0 ? d[lag] * double(lag) / running : 1.0;
    }
    const std::size_t minLag = std::size_t(rate / 5000.0);
    for (std::size_t lag = std::max<std::size_t>(minLag, 2); lag < maxLag; ++lag)
        if (normal[lag] < 0.15) {
            while (lag + 1 < maxLag && normal[lag + 1] < normal[lag])
                ++lag;
            best = lag;
            break;
        }
    if (best == 0) {
        double lowestValue = 1e300;
        for (std::size_t lag = std::max<std::size_t>(minLag, 2); lag < maxLag; ++lag)
            if (normal[lag] < lowestValue) {
                lowestValue = normal[lag];
                best = lag;
            }
        if (lowestValue > 0.5)
            return 0.0;
    }
    // The period refined over more and more periods: the difference near
    // k times the period found so far, its minimum between samples.
    const auto difference = [&](std::size_t lag, std::size_t span) {
        double sum = 0;
        for (std::size_t i = 0; i < span; ++i) {
            const double e = double(s[i]) - s[i + lag];
            sum += e * e;
        }
        return sum;
    };
    const std::size_t span = std::max<std::size_t>(2 * best, std::size_t(0.01 * rate));
    double period = double(best);
    for (std::size_t k = 1; double(k) * period + span + 3 < double(n); k *= 2) {
        const std::size_t centre = std::size_t(std::lround(double(k) * period));
        std::size_t at = centre;
        double low = difference(at, span);
        for (std::size_t lag = centre > 2 ? centre - 2 : 1; lag <= centre + 2; ++lag) {
            const double v = difference(lag, span);
            if (v < low) {
                low = v;
                at = lag;
            }
        }
        double refined = double(at);
        const double a = difference(at - 1, span), c = difference(at + 1, span);
        const double denominator = a - 2 * low + c;
        if (denominator > 0)
            refined += 0.5 * (a - c) / denominator;
        period = refined / double(k);
    }
    return rate / period;
}

// The signal through a low-pass of two second-order sections at `cutoff`:
// what is left is near the fundamental, so that the period is that of the
// fundamental whatever the upper partials do.
std::vector<float> lowPassed(const std::vector<float> &x, double cutoff, double rate)
{
    const double w = 2 * M_PI * std::min(cutoff, 0.45 * rate) / rate, alpha = std::sin(w) / (2 * 0.7071);
    const double a0 = 1 + alpha;
    const double b0 = (1 - std::cos(w)) / 2 / a0, b1 = (1 - std::cos(w)) / a0, b2 = b0;
    const double a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    std::vector<float> y(x);
    for (int pass = 0; pass < 2; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float &v : y) {
            const double in = v, out = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = in;
            y2 = y1;
            y1 = out;
            v = float(out);
        }
    }
    return y;
}

double centsBetween(double f, double reference) { return 1200.0 * std::log2(f / reference); }

// The pace at which a heard stretch plays a sample, in cents against
// `step` (sample frames per heard frame, the sample taken from the heard
// sound's first frame): the pace, and a lag of a few frames, at which the
// sample, read between its frames, best matches the stretch. The match
// (the normalised correlation, 1 at best) is handed back.
double paceOf(const std::vector<float> &heard, std::size_t from, std::size_t n, const std::vector<float> &sample,
              double step, double *match)
{
    const auto at = [&](double position) {
        if (position < 0)
            return 0.0;
        const std::size_t i = std::size_t(position);
        if (i + 1 >= sample.size())
            return 0.0;
        const double t = position - double(i);
        return (1 - t) * sample[i] + t * sample[i + 1];
    };
    double heardEnergy = 0;
    for (std::size_t i = from; i < from + n && i < heard.size(); ++i)
        heardEnergy += double(heard[i]) * heard[i];
    const auto score = [&](double cents, double lag) {
        const double pace = step * std::pow(2.0, cents / 1200.0);
        double xy = 0, yy = 0;
        for (std::size_t i = from; i < from + n && i < heard.size(); ++i) {
            const double y = at((double(i) + lag) * pace);
            xy += heard[i] * y;
            yy += y * y;
        }
        return yy > 0 && heardEnergy > 0 ? xy / std::sqrt(yy * heardEnergy) : -1.0;
    };
    double bestCents = 0, bestLag = 0, best = -2;
    for (double cents = -60; cents <= 60; cents += 2)
        for (double lag = -8; lag <= 8; lag += 1) {
            const double v = score(cents, lag);
            if (v > best) {
                best = v;
                bestCents = cents;
                bestLag = lag;
            }
        }
    for (double width : {1.0, 0.25}) {
        const double cents0 = bestCents, lag0 = bestLag;
        for (double cents = cents0 - 4 * width; cents <= cents0 + 4 * width; cents += width)
            for (double lag = lag0 - 2 * width; lag <= lag0 + 2 * width; lag += width / 2) {
                const double v = score(cents, lag);
                if (v > best) {
                    best = v;
                    bestCents = cents;
                    bestLag = lag;
                }
            }
    }
    if (match)
        *match = best;
    return bestCents;
}

// What the engine plays of a sample, at the sample's own rate: the frames
// from its start, the loop repeated when the zone loops, `frames` long or
// up to the sample's end.
std::vector<float> playedFrames(sf2_Bank &bank, const sf2_SampleHeader &h, bool looped, std::size_t frames)
{
    const auto read = [&](std::int64_t from, std::int64_t to) {
        std::vector<std::uint8_t> bytes(std::size_t(2 * (to - from)));
        std::vector<float> out;
        if (to <= from || !bank.copyFrames(from, to, bytes.data()))
            return out;
        out.resize(std::size_t(to - from));
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = float(std::int16_t(std::uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]))) / 32768.0f;
        return out;
    };
    if (!looped)
        return read(h.start, std::min<std::int64_t>(h.end, h.start + std::int64_t(frames)));
    std::vector<float> out = read(h.start, h.loopEnd);
    const std::vector<float> loop = read(h.loopStart, h.loopEnd);
    while (!loop.empty() && out.size() < frames)
        out.insert(out.end(), loop.begin(), loop.end());
    if (out.size() > frames)
        out.resize(frames);
    return out;
}

// ---------------------------------------------------------------------------
// The bank the test imports: presets of the FluidR3 bank copied whole, with
// the instruments and samples they use (and the partners of their stereo
// samples), the frames renumbered into a bank of their own.

ImportersTest::Bank excerpt(sf2_Bank &bank, const std::vector<std::pair<int, int>> &wanted)
{
    ImportersTest::Bank out;
    out.name = "Excerpt";
    out.frames.clear();
    std::map<std::uint32_t, std::uint16_t> instruments, samples;
    std::vector<std::uint32_t> sampleOrder;
    const auto addSample = [&](std::uint32_t index) {
        if (samples.count(index) == 0) {
            samples[index] = std::uint16_t(sampleOrder.size());
            sampleOrder.push_back(index);
        }
        return samples[index];
    };
    const auto gensOf = [&](bool preset, std::uint32_t bag) {
        std::vector<ImportersTest::Gen> gens;
        const std::uint32_t from = preset ? bank.presetBag(bag).genIndex : bank.instrumentBag(bag).genIndex;
        const std::uint32_t to = preset ? bank.presetBag(bag + 1).genIndex : bank.instrumentBag(bag + 1).genIndex;
        for (std::uint32_t g = from; g < to; ++g) {
            const sf2_GenRecord r = preset ? bank.presetGen(g) : bank.instrumentGen(g);
            gens.push_back({r.oper, r.amount});
        }
        return gens;
    };
    for (std::uint32_t p = 0; p + 1 < bank.count(PHDR); ++p) {
        const sf2_PresetHeader header = bank.presetHeader(p), next = bank.presetHeader(p + 1);
        if (std::find(wanted.begin(), wanted.end(), std::make_pair(int(header.bank), int(header.preset))) ==
            wanted.end())
            continue;
        ImportersTest::Preset preset;
        preset.name = header.name;
        preset.preset = header.preset;
        preset.bank = header.bank;
        for (std::uint32_t b = header.bagIndex; b < next.bagIndex; ++b) {
            ImportersTest::Zone zone{gensOf(true, b)};
            for (ImportersTest::Gen &g : zone.gens) {
                if (g.op != GEN_instrument)
                    continue;
                const std::uint32_t i = g.amount;
                if (instruments.count(i) == 0) {
                    const sf2_Instrument instrument = bank.instrument(i), nextInstrument = bank.instrument(i + 1);
                    ImportersTest::Instrument copy;
                    copy.name = instrument.name;
                    for (std::uint32_t ib = instrument.bagIndex; ib < nextInstrument.bagIndex; ++ib) {
                        ImportersTest::Zone izone{gensOf(false, ib)};
                        for (ImportersTest::Gen &ig : izone.gens)
                            if (ig.op == GEN_sampleID) {
                                ig.amount = addSample(ig.amount);
                                const sf2_SampleHeader h = bank.sampleHeader(sampleOrder[ig.amount]);
                                if (h.sampleType != 1)
                                    addSample(h.sampleLink);
                            }
                        copy.zones.push_back(izone);
                    }
                    instruments[i] = std::uint16_t(out.instruments.size());
                    out.instruments.push_back(copy);
                }
                g.amount = instruments[i];
            }
            preset.zones.push_back(zone);
        }
        out.presets.push_back(preset);
    }
    for (std::uint32_t index : sampleOrder) {
        const sf2_SampleHeader h = bank.sampleHeader(index);
        const std::int64_t base = std::int64_t(out.frames.size());
        std::vector<std::uint8_t> bytes(std::size_t(2 * (h.end - h.start)));
        if (h.end > h.start && bank.copyFrames(h.start, h.end, bytes.data()))
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
                out.frames.push_back(std::int16_t(std::uint16_t(bytes[i] << 8 | bytes[i + 1])));
        // The standard's 46 zero frames after every sample. Links are kept
        // as the bank has them (the FluidR3 bank leaves its stereo samples'
        // links at 0, naming its first sample).
        out.frames.insert(out.frames.end(), 46, 0);
        ImportersTest::Sample s;
        s.name = h.name;
        s.start = std::uint32_t(base);
        s.end = std::uint32_t(base + (h.end - h.start));
        s.loopStart = std::uint32_t(base + (h.loopStart - h.start));
        s.loopEnd = std::uint32_t(base + (h.loopEnd - h.start));
        s.rate = h.sampleRate;
        s.pitch = h.originalPitch;
        s.correction = h.pitchCorrection;
        s.type = h.sampleType;
        s.link = h.sampleType != 1 && samples.count(h.sampleLink) ? samples[h.sampleLink] : 0;
        out.samples.push_back(s);
    }
    return out;
}

// ---------------------------------------------------------------------------
// The program.

using ConsoleTest::RealMakers;

// A facade over the shared profile and a console over it.
class Program {
public:
    explicit Program(const QString &profile)
        : facade(environment(profile), nullptr), dispatcher(facade, output, "Ombrel test")
    {
        facade.initialize();
    }
    std::string run(const std::string &line)
    {
        output.str(std::string());
        dispatcher(line.c_str());
        return output.str();
    }

    Application::Facade facade;
    std::ostringstream output;
    CLI::Dispatcher dispatcher;

private:
    static Application::Environment environment(const QString &profile)
    {
        Application::Environment e;
        e.profileLocation = profile;
        QDir().mkpath(profile);
        return e;
    }
};

// One voice of the table: a preset of the bank, the keys and velocities it
// is played at, how long each key is held.
struct Case {
    const char *name;
    int source;  // of kSources
    int bank, program;
    bool drum;
    bool tonal;  // one clear fundamental to measure
    std::vector<int> keys;
    std::vector<int> velocities;
    double hold;  // seconds
};

std::ostream &operator<<(std::ostream &out, const Case &c) { return out << c.name; }

const std::vector<Case> &cases()
{
    static const std::vector<Case> table = {
        {"Piano", kFluid, 0, 0, false, true, {45, 60, 96}, {127, 80, 40}, 0.5},
        {"DrawbarOrgan", kFluid, 0, 16, false, true, {43, 67, 91}, {127, 64}, 1.0},
        {"ChurchOrgan", kFluid, 0, 19, false, false, {41, 65}, {127, 64}, 1.0},
        {"Strings", kFluid, 0, 48, false, false, {50, 74}, {127, 64}, 0.6},
        {"NylonGuitar", kFluid, 0, 24, false, true, {40, 64, 84}, {127, 64}, 0.5},
        {"StandardKit", kFluid, 128, 0, true, false, {38, 42, 46, 49}, {127, 64}, 0.3},
        {"MonoPiano", kTimGM, 0, 0, false, true, {48, 72}, {127, 64}, 0.5},
        {"MonoOrgan", kTimGM, 0, 16, false, true, {60}, {127, 64}, 1.0},
        {"MonoGuitar", kTimGM, 0, 24, false, true, {52, 76}, {127, 64}, 0.5},
        {"MonoKit", kTimGM, 128, 0, true, false, {38, 42}, {127, 64}, 0.3},
    };
    return table;
}

// What one played key gave: both sides as rendered, the frame at which the
// key was let go.
struct Note {
    Stereo sound;
    std::size_t keyOff = 0;
    bool silent = false;  // the output fell silent after the key was let go
};

class ImportedVoiceSound : public ::testing::TestWithParam<Case> {
protected:
    // One source's excerpt and what its import printed.
    struct Imported {
        bool installed = false;
        std::unique_ptr<sf2_Bank> excerpt;
        std::string imported, listing;
        int presets = 0;
    };

    // Each installed bank's presets of the table copied into a bank of its
    // own and imported as a pack, once for the suite.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ApplicationTest::ProgramWiring wiring;
        const QString converter = Application::UVxConverter::setProgram(
            QFileInfo(QStringLiteral(OMBREL_EXECUTABLE)).absoluteDir().filePath(QStringLiteral("Vorcast")));
        for (int source = 0; source < 2; ++source) {
            Imported &into = s_sources[source];
            if (!QFileInfo::exists(QString::fromLatin1(kSources[source].path)))
                continue;
            into.installed = true;
            sf2_Bank bank(kSources[source].path);
            if (!bank.isOpen() || !bank.checkStructure())
                continue;
            std::vector<std::pair<int, int>> wanted;
            for (const Case &c : cases())
                if (c.source == source)
                    wanted.emplace_back(c.bank, c.program);
            into.presets = int(wanted.size());
            const QString path = s_dir->filePath(QString::fromLatin1(kSources[source].pack) + QStringLiteral(".sf2"));
            excerpt(bank, wanted).write(path.toStdString());
            into.excerpt = std::make_unique<sf2_Bank>(path.toStdString());
            if (!into.excerpt->checkStructure()) {
                into.excerpt.reset();
                continue;
            }
            Program program(profile());
            into.imported = program.run("root-import-pack " + path.toStdString());
            into.listing = program.run(std::string("pack-open ") + kSources[source].pack);
            into.listing += program.run("pack-view");
        }
        Application::UVxConverter::setProgram(converter);
    }
    static void TearDownTestSuite()
    {
        for (Imported &source : s_sources)
            source = Imported();
        delete s_dir;
        s_dir = nullptr;
    }
    static QString profile() { return s_dir->filePath(QStringLiteral("profile")); }

    void SetUp() override
    {
        const Source &source = kSources[GetParam().source];
        const Imported &from = s_sources[GetParam().source];
        if (!from.installed)
            GTEST_SKIP() << source.path << " is not installed (Debian package " << source.package << ")";
        ASSERT_NE(from.excerpt, nullptr) << source.path << " could not be read";
        ASSERT_NE(from.imported.find("\ndone:root-import-pack " + std::string(source.pack) +
                                     " voices=" + std::to_string(from.presets) + " skipped=0 "),
                  std::string::npos)
            << from.imported;
        excerptBank = from.excerpt.get();
        listing = from.listing;
        wiring = std::make_unique<ApplicationTest::ProgramWiring>();
        makers = std::make_unique<RealMakers>();
        audio = std::make_unique<DevicesTest::ScopedAudioPlatform>(std::vector<std::string>{"Out"});
        program = std::make_unique<Program>(profile());
        ASSERT_EQ(program->run(std::string("pack-open ") + source.pack), std::string("done:pack-open ") + source.pack + "\n");
    }
    void TearDown() override
    {
        if (program)
            program->run("voice-close");
        program.reset();
        audio.reset();
        makers.reset();
        wiring.reset();
    }

    // The preset of the case in the excerpt, -1 when there is none.
    std::int64_t presetIndex(const Case &c) const
    {
        for (std::uint32_t p = 0; p + 1 < excerptBank->count(PHDR); ++p) {
            const sf2_PresetHeader h = excerptBank->presetHeader(p);
            if (h.bank == c.bank && h.preset == c.program)
                return p;
        }
        return -1;
    }

    // The pack's row of the preset (the pack lists its items by name).
    std::string rowOf(const std::string &name) const
    {
        std::istringstream in(listing);
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] != '#')
                continue;
            const std::size_t tab = line.find('\t');
            std::string field = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
            if (field.size() >= 2 && field.front() == '"')
                field = field.substr(1, field.size() - 2);
            if (field == name)
                return line.substr(0, tab);
        }
        return std::string();
    }

    // Renders frames of the engine's output, both sides.
    void pull(Stereo &into, std::size_t frames)
    {
        constexpr unsigned block = 512;
        for (std::size_t done = 0; done < frames; done += block) {
            const std::vector<float> stereo = audio->platform->renderStereo(block);
            for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
                into.left.push_back(stereo[i]);
                into.right.push_back(stereo[i + 1]);
            }
        }
    }

    // Plays the key: held for `hold` seconds of rendered sound, then let go
    // and rendered on until the output has been silent for 50 ms (at most
    // `most` seconds after the key was let go).
    Note play(int key, int velocity, double hold, double most)
    {
        Note note;
        EXPECT_EQ(program->run("voice-midi -N " + std::to_string(key) + " " + std::to_string(velocity)),
                  "done:voice-midi 90 " + hex(key) + " " + hex(velocity) + "\n");
        pull(note.sound, std::size_t(hold * kRate));
        note.keyOff = note.sound.left.size();
        program->run("voice-midi -n " + std::to_string(key) + " 0");
        const std::size_t quiet = std::size_t(0.05 * kRate);
        while (note.sound.left.size() < note.keyOff + std::size_t(most * kRate)) {
            pull(note.sound, 2048);
            const std::size_t n = note.sound.left.size();
            if (n > note.keyOff + quiet && peakOf(note.sound, n - quiet, n) < 1e-5) {
                note.silent = true;
                break;
            }
        }
        return note;
    }

    static double peakOf(const Stereo &s, std::size_t from, std::size_t to)
    {
        double peak = 0;
        for (std::size_t i = from; i < to && i < s.left.size(); ++i)
            peak = std::max({peak, double(std::fabs(s.left[i])), double(std::fabs(s.right[i]))});
        return peak;
    }

    static std::string hex(int byte)
    {
        static const char digits[] = "0123456789ABCDEF";
        return std::string{digits[(byte >> 4) & 0xF], digits[byte & 0xF]};
    }

    static QTemporaryDir *s_dir;
    static Imported s_sources[2];

    sf2_Bank *excerptBank = nullptr;  // the excerpt the case's voice was imported from
    std::string listing;              // its pack's items
    std::unique_ptr<ApplicationTest::ProgramWiring> wiring;
    std::unique_ptr<RealMakers> makers;
    std::unique_ptr<DevicesTest::ScopedAudioPlatform> audio;
    std::unique_ptr<Program> program;
};

QTemporaryDir *ImportedVoiceSound::s_dir = nullptr;
ImportedVoiceSound::Imported ImportedVoiceSound::s_sources[2];

// The stretch of a note the checks measure: past the attack, while held.
struct Stretch {
    std::size_t from = 0, frames = 0;
};

TEST_P(ImportedVoiceSound, KeysSoundAtTheirPitchAndLevelAndDieAway)
{
    const Case &c = GetParam();
    const std::int64_t p = presetIndex(c);
    ASSERT_GE(p, 0) << "the excerpt holds the preset";
    char presetName[21];
    std::memcpy(presetName, excerptBank->presetHeader(std::uint32_t(p)).name, sizeof presetName);
    sf2_CleanName(presetName);
    const std::string row = rowOf(presetName);
    ASSERT_FALSE(row.empty()) << presetName << " in\n" << listing;
    ASSERT_EQ(program->run("voice-open " + row).rfind("done:voice-open ", 0), 0u);
    ASSERT_EQ(program->run("voice-output #0"), "done:voice-output Out\n");
    ASSERT_TRUE(audio->platform->isOpen());
    // With OMBREL_SOUND_DUMP set, what each key measured is printed.
    const bool dump = std::getenv("OMBREL_SOUND_DUMP") != nullptr;
    const std::vector<Zone> all = allZonesOf(*excerptBank, std::uint32_t(p));
    const auto indexOf = [&](const Zone &z) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].sampleIndex == z.sampleIndex && all[i].final.gen[GEN_keyRange] == z.final.gen[GEN_keyRange] &&
                all[i].final.gen[GEN_velRange] == z.final.gen[GEN_velRange] &&
                all[i].final.gen[GEN_pan] == z.final.gen[GEN_pan])
                return i;
        return all.size();
    };

    std::vector<double> voiceResiduals;
    for (int key : c.keys) {
        // The level of each velocity, less what the zone and the velocity
        // take from it: the same for every velocity of the key.
        std::vector<double> residuals, levels;
        for (int velocity : c.velocities) {
            SCOPED_TRACE(std::string(c.name) + " key " + std::to_string(key) + " velocity " + std::to_string(velocity));
            const std::vector<Zone> zones = zonesOf(all, key, velocity);
            Sounding sounding;
            ASSERT_TRUE(soundingOf(zones, c.drum, sounding))
                << "one zone, or one pair of zones panned apart, sounds for the key";
            const Zone &z = sounding.left;
            const bool looped = loopedOf(z);
            // The release the voice gives the key: its element's (drum key's).
            const int captured = capturedOf(all, c.drum, key, indexOf(z));
            const int releaseCents = captured < 0 ? -12000 : all[std::size_t(captured)].final.gen[GEN_releaseVolEnv];
            const double release = std::max(seconds(releaseCents), 0.0063);
            const Note note = play(key, velocity, c.hold, 3 * release + 4.0);
            const std::vector<float> &left = note.sound.left, &right = note.sound.right;
            ASSERT_GT(note.keyOff, std::size_t(0.2 * kRate));
            EXPECT_LT(onsetOf(left), std::size_t(0.02 * kRate)) << "the key sounds at once";

            // The engine starts the sample with the key: output frame i
            // plays frame i x step of the sample (source frames per output
            // frame, from the zone's tuning and the sample's rate).
            // A stereo key bank tunes and levels both sides as the zone it
            // was made from; the sample of each side keeps its own pitch.
            const auto centsFor = [&](const Zone &side) {
                return centsOf(sounding.stereoKeybank ? sounding.first : side, key);
            };
            const auto stepFor = [&](const Zone &side) {
                return std::pow(2.0, centsFor(side) / 1200.0) * side.sample.sampleRate / kRate;
            };
            // The stretch: 150 ms from 30 ms after the key, or as much of it
            // as a short unlooped sample lasts (the rest of the sample).
            Stretch held{std::size_t(0.03 * kRate), std::size_t(0.15 * kRate)};
            if (!loopedOf(sounding.left)) {
                const double lasts = double(sounding.left.sample.end - sounding.left.sample.start) / stepFor(sounding.left);
                if (lasts < double(held.from + held.frames))
                    held.frames = std::size_t(std::max(0.0, lasts - double(held.from) - 64));
            }
            ASSERT_GE(held.frames, std::size_t(0.02 * kRate)) << "the sample lasts 50 ms at least";
            const auto sourceOf = [&](const Zone &side) {
                return playedFrames(*excerptBank, side.sample, loopedOf(side),
                                    std::size_t((held.from + held.frames) * stepFor(side)) + 4096);
            };
            const std::vector<float> sourceLeft = sourceOf(sounding.left), sourceRight = sourceOf(sounding.right);
            const auto fromOf = [&](const Zone &side) { return std::size_t(held.from * stepFor(side)); };
            const auto framesOf = [&](const Zone &side) { return std::size_t(held.frames * stepFor(side)); };
            const double step = stepFor(z);
            const std::size_t sourceFrom = fromOf(z), sourceFrames = framesOf(z);
            ASSERT_GE(sourceLeft.size(), sourceFrom + sourceFrames) << "the sample lasts the stretch";

            // Pitch: each side plays its sample at the pace the zone gives
            // for the key (root key, scale tuning, tuning, the sample's
            // pitch correction and rate), found by matching the heard sound
            // with the sample read at a pace near it; and, where the sound
            // has one clear fundamental, that fundamental against the
            // sample's own, moved by the same cents (both through a
            // low-pass above the key's nominal fundamental, so that the
            // upper partials do not decide the period).
            const double nominal = 440.0 * std::pow(2.0, (key - 69) / 12.0);
            const auto pitchOf = [&](const std::vector<float> &heardSide, const std::vector<float> &source,
                                     const Zone &side, const char *name) {
                const double cents = centsFor(side), rate = side.sample.sampleRate;
                double match = 0;
                const double pace = paceOf(heardSide, held.from, held.frames, source, stepFor(side), &match);
                if (dump)
                    std::printf("%s key %d vel %d %s: root %d, %.1f cents (correction %d, fine %d, coarse %d, "
                                "scale %d, rate %.0f): pace %.2f cents off, match %.3f\n",
                                c.name, key, velocity, name, rootOf(side), cents, side.sample.pitchCorrection,
                                side.final.gen[GEN_fineTune], side.final.gen[GEN_coarseTune],
                                side.final.gen[GEN_scaleTuning], rate, pace, match);
                EXPECT_GT(match, 0.8) << name << ": the heard sound is the zone's sample";
                EXPECT_NEAR(pace, 0.0, 3.0) << name << ": the sample plays " << pace << " cents off the "
                                            << cents << " cents the zone gives from its root key " << rootOf(side);
                if (!c.tonal)
                    return;
                const double ownNominal = nominal / std::pow(2.0, cents / 1200.0);
                const double own =
                    fundamentalOf(lowPassed(source, 1.5 * ownNominal, rate), fromOf(side), framesOf(side), rate);
                const double heard =
                    fundamentalOf(lowPassed(heardSide, 1.5 * nominal, kRate), held.from, held.frames, kRate);
                ASSERT_GT(own, 0.0) << "the sample has a pitch";
                const double expected = own * std::pow(2.0, cents / 1200.0);
                if (dump)
                    std::printf("  fundamental: sample %.3f Hz, heard %.3f Hz, off %.2f cents\n", own, heard,
                                centsBetween(heard, expected));
                EXPECT_NEAR(centsBetween(heard, expected), 0.0, 5.0)
                    << name << " heard " << heard << " Hz, the zone gives " << expected << " Hz (root "
                    << rootOf(side) << ", " << cents << " cents from the sample's " << own << " Hz)";
            };
            pitchOf(left, sourceLeft, sounding.left, "left");
            if (sounding.pair)
                pitchOf(right, sourceRight, sounding.right, "right");

            // Level against the sample's own over the same stretch, less
            // what the zone's attenuation, the velocity and the pan take.
            const double ownLevel = rms(sourceLeft, sourceFrom, sourceFrames);
            const double heardLevel = rms(left, held.from, held.frames);
            ASSERT_GT(ownLevel, 0.0);
            ASSERT_GT(heardLevel, 0.0) << "the key sounds";
            const int pan = sounding.stereoKeybank ? 64 : panPosition(z.final);
            const double velocityDb = c.drum ? 0.0 : 0.375 * velocitySteps(velocity);
            const sf2_Zone &levelled = sounding.stereoKeybank ? sounding.first.final : z.final;
            const double residual =
                dB(heardLevel / ownLevel) + 0.375 * (attenuationSteps(levelled) + panSteps(pan)) + velocityDb;
            if (dump)
                std::printf("  level: sample %.4f, heard %.4f, attenuation %d, velocity %.2f dB, pan %d: "
                            "residual %.2f dB\n",
                            ownLevel, heardLevel, attenuationSteps(z.final), velocityDb, pan, residual);
            residuals.push_back(residual);
            voiceResiduals.push_back(residual);
            levels.push_back(dB(heardLevel));

            // The other side: a pair's right zone at its own level on the
            // right, and nothing of the left zone there unless both play
            // from the centre; a mono zone by the pan law.
            const double rightLevel = rms(right, held.from, held.frames);
            if (sounding.pair) {
                const Zone &r = sounding.right;
                const double rightOwn = rms(sourceRight, fromOf(r), framesOf(r));
                const int rightPan = sounding.stereoKeybank ? 64 : panPosition(r.final);
                const sf2_Zone &levelled = sounding.stereoKeybank ? sounding.first.final : r.final;
                const double rightResidual =
                    dB(rightLevel / rightOwn) + 0.375 * (attenuationSteps(levelled) + panSteps(128 - rightPan)) +
                    velocityDb;
                if (dump)
                    std::printf("  right: sample %.4f, heard %.4f, residual %.2f dB\n", rightOwn, rightLevel,
                                rightResidual);
                EXPECT_NEAR(rightResidual, residual, 1.0) << "each side at its own sample's level";
                // The sides differ as much as the two samples do: not one
                // sample on both sides.
                const auto spread = [&](const std::vector<float> &l, std::size_t lFrom, const std::vector<float> &r,
                                        std::size_t rFrom, std::size_t n, double lGain, double rGain) {
                    double apart = 0, together = 0;
                    for (std::size_t i = 0; i < n && lFrom + i < l.size() && rFrom + i < r.size(); ++i) {
                        const double x = lGain * l[lFrom + i], y = rGain * r[rFrom + i];
                        apart += (x - y) * (x - y);
                        together += (x + y) * (x + y);
                    }
                    return together > 0 ? apart / together : 0.0;
                };
                const double heardSpread = spread(left, held.from, right, held.from, held.frames, 1.0, 1.0);
                const double ownSpread = spread(sourceLeft, fromOf(z), sourceRight, fromOf(r), framesOf(z),
                                                heardLevel / ownLevel, rightLevel / rightOwn);
                if (dump)
                    std::printf("  spread: heard %.4f, samples %.4f\n", heardSpread, ownSpread);
                EXPECT_GT(heardSpread, 0.5 * ownSpread) << "the two sides pan apart as their samples differ";
            } else {
                EXPECT_NEAR(dB(heardLevel / rightLevel), 0.375 * (panSteps(128 - pan) - panSteps(pan)), 0.5)
                    << "the zone's pan between the sides";
            }

            // One note at full velocity stays inside the output's full scale.
            EXPECT_LT(peakOf(note.sound, 0, left.size()), 1.0 - 1.0 / 32768) << "the note clips";

            // Release: from its level at the key's release the note falls
            // 20 dB within a factor of three of the time the zone's release
            // takes for it (its release time is that of a fall of 100 dB),
            // a held loop not at once; and the output falls silent, the
            // effects' tails included.
            const std::size_t tenMs = std::size_t(0.01 * kRate);
            const double atKeyOff = rms(left, note.keyOff - tenMs, tenMs);
            std::size_t fallen = note.keyOff;
            while (fallen + tenMs < left.size() && rms(left, fallen, tenMs) > atKeyOff * 0.1)
                fallen += tenMs / 4;
            const double twentyDb = double(fallen - note.keyOff) / kRate;
            if (dump)
                std::printf("  release %.4f s: 20 dB in %.4f s, silent %d after %.3f s\n", release, twentyDb,
                            int(note.silent), double(left.size() - note.keyOff) / kRate);
            EXPECT_TRUE(note.silent) << "the output falls silent after the key's release";
            // (A short sample that ended while the key was held has nothing
            // left to release.)
            const bool playing = looped || double(z.sample.end - z.sample.start) / step > double(note.keyOff);
            if (playing) {
                EXPECT_LT(twentyDb, 3 * 0.2 * release + 0.01) << "the note dies away within its release";
            }
            if (looped) {
                EXPECT_GT(twentyDb, 0.2 * release / 3 - 0.01) << "a held loop dies away by its release, not at once";
            }

            // A looped sound keeps sounding while held, and its loop turns
            // without a click: from where the sample has reached its loop, no
            // step from one heard frame to the next much over the largest
            // the loop itself makes (its turn included), at the heard gain
            // and pace.
            if (looped) {
                const double late = rms(left, note.keyOff - std::size_t(0.1 * kRate), std::size_t(0.1 * kRate));
                const int sustainCb = captured < 0 ? 0 : all[std::size_t(captured)].final.gen[GEN_sustainVolEnv];
                const double sustain = std::min(sustainCb, 960) / 10.0;
                EXPECT_GT(dB(late / heardLevel), -sustain - 6.0) << "the loop keeps sounding while the key is held";
                const std::size_t loopFrom = std::size_t(z.sample.loopStart - z.sample.start);
                const std::size_t loopLength = std::size_t(z.sample.loopEnd - z.sample.loopStart);
                const std::vector<float> turning =
                    playedFrames(*excerptBank, z.sample, true, loopFrom + 2 * loopLength + 1);
                const std::size_t looping = std::size_t(double(loopFrom) / step) + 64;
                if (looping + std::size_t(0.05 * kRate) < note.keyOff) {
                    double ownStep = 0, heardStep = 0;
                    for (std::size_t i = loopFrom; i + 1 < turning.size(); ++i)
                        ownStep = std::max(ownStep, double(std::fabs(turning[i + 1] - turning[i])));
                    for (std::size_t i = looping; i + 1 < note.keyOff; ++i)
                        heardStep = std::max(heardStep, double(std::fabs(left[i + 1] - left[i])));
                    const double gain = rms(left, looping, note.keyOff - looping) /
                                        rms(turning, loopFrom, turning.size() - loopFrom);
                    const double scaled = ownStep * gain * std::max(1.0, step);
                    if (dump)
                        std::printf("  loop from %.3f s: largest step %.4f, the loop's scaled %.4f\n",
                                    double(looping) / kRate, heardStep, scaled);
                    EXPECT_LT(heardStep, 2.0 * scaled) << "a click where the loop turns";
                } else if (dump) {
                    std::printf("  loop not reached while held\n");
                }
            }
        }
        // Louder with velocity, by what the velocity curve gives.
        for (std::size_t i = 1; i < levels.size(); ++i) {
            EXPECT_LT(levels[i], levels[i - 1]) << c.name << " key " << key << ": softer with a lower velocity";
            if (!c.drum) {
                EXPECT_NEAR(residuals[i], residuals[0], 1.0)
                    << c.name << " key " << key << " velocity " << c.velocities[i] << ": level against the zone's";
            }
        }
    }
    // Across its keys too the voice sounds its zones at their levels: what
    // stays of each after its attenuation, velocity and pan is the same.
    // (A drum key's own filter and velocity table are left out of it.)
    if (!c.drum && !voiceResiduals.empty()) {
        const double mean =
            std::accumulate(voiceResiduals.begin(), voiceResiduals.end(), 0.0) / double(voiceResiduals.size());
        for (double residual : voiceResiduals)
            EXPECT_NEAR(residual, mean, 1.0) << c.name << ": a key's level against its zone's";
    }
}

INSTANTIATE_TEST_SUITE_P(GeneralMidi, ImportedVoiceSound, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// The largest magnitude of a rendered block.
double peakOfBlock(const std::vector<float> &block)
{
    double peak = 0;
    for (float v : block)
        peak = std::max(peak, double(std::fabs(v)));
    return peak;
}

// A zone's tuning, each way the bank can give it, on a drum key and on a
// normal voice alike: a sine of 110 Hz recorded at key 45, imported as its
// own bank and played at the zone's root and four keys above it. The
// fundamental is what the zone's root key, scale tuning, coarse and fine
// tune, the sample's pitch correction and its rate give, within 2 cents
// (the key bank keeps its fine tune in 128ths of a semitone).
struct Tuning {
    const char *name;
    bool drum;
    int scale, coarse, fine, correction;
    std::uint32_t rate;
};

std::ostream &operator<<(std::ostream &out, const Tuning &t) { return out << t.name; }

class ImportedTuning : public ::testing::TestWithParam<Tuning> {};

TEST_P(ImportedTuning, TheKeySoundsAtThePitchTheZoneGives)
{
    const Tuning &t = GetParam();
    QTemporaryDir dir;
    ImportersTest::Bank bank;
    bank.name = "Sine";
    bank.frames.clear();
    // A second of whole periods, looped, so that the loop turns without a step.
    const double period = double(t.rate) / 110.0;
    const std::uint32_t frames = std::uint32_t(std::lround(period * std::floor(t.rate / period)));
    for (std::uint32_t i = 0; i < frames; ++i)
        bank.frames.push_back(std::int16_t(std::lround(12000 * std::sin(2 * M_PI * 110.0 * i / t.rate))));
    bank.frames.insert(bank.frames.end(), 46, 0);
    ImportersTest::Sample sample;
    sample.name = "Sine";
    sample.start = 0;
    sample.end = frames;
    sample.loopStart = 0;
    sample.loopEnd = frames;
    sample.pitch = 45;
    sample.correction = std::int8_t(t.correction);
    sample.rate = t.rate;
    bank.samples.push_back(sample);
    ImportersTest::Zone zone;
    zone.gens = {ImportersTest::range(GEN_keyRange, 40, 60),
                 {GEN_scaleTuning, std::uint16_t(t.scale)},
                 {GEN_coarseTune, std::uint16_t(std::int16_t(t.coarse))},
                 {GEN_fineTune, std::uint16_t(std::int16_t(t.fine))},
                 {GEN_sampleModes, 1},
                 {GEN_sampleID, 0}};
    bank.instruments.push_back({"Sine", {zone}});
    ImportersTest::Zone presetZone;
    presetZone.gens = {{GEN_instrument, 0}};
    bank.presets.push_back({"Sine", 0, std::uint16_t(t.drum ? 128 : 0), {presetZone}});
    const QString path = dir.filePath(QStringLiteral("sine.sf2"));
    bank.write(path.toStdString());

    ApplicationTest::ProgramWiring wiring;
    RealMakers makers;
    DevicesTest::ScopedAudioPlatform audio{{"Out"}};
    Program program(dir.filePath(QStringLiteral("profile")));
    ASSERT_NE(program.run("root-import-pack " + path.toStdString()).find("done:root-import-pack sine voices=1 "),
              std::string::npos);
    ASSERT_EQ(program.run("pack-open #0"), "done:pack-open sine\n");
    ASSERT_EQ(program.run("voice-open Sine"), "done:voice-open Sine\n");
    ASSERT_EQ(program.run("voice-output #0"), "done:voice-output Out\n");
    for (int key : {45, 49}) {
        SCOPED_TRACE("key " + std::to_string(key));
        EXPECT_EQ(program.run("voice-midi -N " + std::to_string(key) + " 127").rfind("done:voice-midi ", 0), 0u);
        std::vector<float> left;
        for (int block = 0; block < 40; ++block) {
            const std::vector<float> stereo = audio->renderStereo(512);
            for (std::size_t i = 0; i < stereo.size(); i += 2)
                left.push_back(stereo[i]);
        }
        program.run("voice-midi -n " + std::to_string(key) + " 0");
        // Let the key die away before the next one.
        for (int block = 0; block < 200 && peakOfBlock(audio->renderStereo(512)) > 1e-5; ++block) {
        }
        const double cents = (key - 45) * t.scale + 100.0 * t.coarse + t.fine + t.correction;
        const double expected = 110.0 * std::pow(2.0, cents / 1200.0);
        const double heard = fundamentalOf(left, 2205, 11025, kRate);
        EXPECT_NEAR(centsBetween(heard, expected), 0.0, 2.0)
            << "heard " << heard << " Hz, the zone gives " << expected << " Hz (" << cents << " cents)";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sine, ImportedTuning,
    ::testing::Values(Tuning{"Plain", false, 100, 0, 0, 0, 44100}, Tuning{"FineDown", false, 100, 0, -5, 0, 44100},
                      Tuning{"FineAndCorrection", false, 100, 0, -30, -40, 44100},
                      Tuning{"CoarseUp", false, 100, 7, 12, 0, 44100},
                      Tuning{"HalfRate", false, 100, 0, 20, 0, 22050},
                      Tuning{"OddRate", false, 100, -3, 0, 15, 32000},
                      Tuning{"FixedPitch", false, 0, 0, 0, 0, 44100},
                      Tuning{"DrumPlain", true, 100, 0, 0, 0, 44100},
                      Tuning{"DrumFineAndCorrection", true, 100, 0, -30, -40, 44100},
                      Tuning{"DrumCoarseAndRate", true, 100, -5, 8, 0, 22050},
                      Tuning{"DrumFixedPitch", true, 0, 0, 0, 0, 44100}),
    [](const ::testing::TestParamInfo<Tuning> &info) { return std::string(info.param.name); });

} // namespace

// The block values of a converted voice, computed from the zone values
// captured per element or per drum key.
#include "importers/sf2_voice_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Importers {

namespace {

using VoiceText::integer;
using VoiceText::real;

double limit(double v, double low, double high) { return std::min(std::max(v, low), high); }

// Timecents as milliseconds.
double t(int v) { return 1000.0 * std::pow(2.0, v / 1200.0); }

long long delay(int v, double cap) { return v == -12000 ? 0 : static_cast<long long>(std::min(t(v), cap)); }

double timeOf(int v) { return v == -12000 ? 0.0 : limit(std::log10(10.0 * t(v)) / 6.0, 0.0, 1.0); }

double rate(int v, int delta)
{
    if (v == -12000)
        return 1.0;
    const double x = delta == 0 ? 1.25 * t(v) : 600.0 * t(v) / std::abs(delta);
    return limit(1.0 - std::log10(x) / 6.0, 0.0, 1.0);
}

long long depth(int v, int cap) { return v == 0 ? 0 : std::min(2 * std::abs(v), cap); }

long long amplitudeDepth(int v) { return v == 0 ? 0 : -std::min(std::abs(v) / 5, 96); }

struct Levels {
    int l0, l1, l2, l3;
};

Levels levels(int d, int sustain)
{
    Levels l;
    l.l0 = d != 0 ? 1 : 0;
    l.l1 = d;
    l.l2 = d > 0 ? d - 1 : d < 0 ? d + 1 : 0;
    l.l3 = std::int16_t(static_cast<int>((1000 - sustain) / 1000.0 * d));
    return l;
}

double lfoFrequency(int v, double cap) { return std::min(8.176 * std::pow(2.0, v / 1200.0), cap); }

double resonance(int q) { return limit(q / 20.0, -6.0, 42.0); }

VoiceText::UniversalEg universalEg(const sf2_Zone &z, int d)
{
    VoiceText::UniversalEg eg;
    const Levels l = levels(d, z.gen[GEN_sustainModEnv]);
    eg.holdTime = real(timeOf(z.gen[GEN_delayModEnv]));
    eg.attackTime = real(timeOf(z.gen[GEN_attackModEnv]));
    eg.decay1Time = real(timeOf(z.gen[GEN_holdModEnv]));
    eg.decay2Time = real(timeOf(z.gen[GEN_decayModEnv]));
    eg.releaseTime = real(timeOf(z.gen[GEN_releaseModEnv]));
    eg.attackLevel = integer(l.l1);
    eg.decay1Level = integer(l.l2);
    eg.decay2Level = integer(l.l3);
    return eg;
}

VoiceText::DrumEg drumEg(const sf2_Zone &z, int d)
{
    VoiceText::DrumEg eg;
    const Levels l = levels(d, z.gen[GEN_sustainModEnv]);
    eg.holdTime = real(rate(z.gen[GEN_delayModEnv], l.l0));
    eg.rate1 = real(rate(z.gen[GEN_attackModEnv], l.l1 - l.l0));
    eg.rate2 = real(rate(z.gen[GEN_holdModEnv], l.l2 - l.l1));
    eg.rate3 = real(rate(z.gen[GEN_decayModEnv], l.l3 - l.l2));
    eg.releaseRate = real(rate(z.gen[GEN_releaseModEnv], l.l3));
    eg.level1 = integer(l.l1);
    eg.level2 = integer(l.l2);
    eg.level3 = integer(l.l3);
    return eg;
}

}  // namespace

int sf2_Cutoff(int initialFilterFc) { return static_cast<int>(8.176 * std::pow(2.0, initialFilterFc / 1200.0)); }

int sf2_Send(int value) { return std::min(value * 127 / 1000, 127); }

VoiceText::UniversalElement sf2_UniversalElement(int number, bool exists, const sf2_Zone &z)
{
    VoiceText::UniversalElement e;
    e.number = number;
    if (!exists)
        return e;
    e.keyOnDelayTime = integer(delay(z.gen[GEN_delayVolEnv], 20000));
    e.lfoFrequency = real(lfoFrequency(z.gen[GEN_freqModLFO], 20));
    e.lfoDelayTime = integer(delay(z.gen[GEN_delayModLFO], 5000));
    e.pitchModulationDepth = integer(depth(z.gen[GEN_modLfoToPitch], 400));
    e.filterModulationDepth = integer(depth(z.gen[GEN_modLfoToFilterFc], 4800));
    e.amplitudeModulationDepth = integer(amplitudeDepth(z.gen[GEN_modLfoToVolume]));
    e.pitch = universalEg(z, std::min(std::max<int>(z.gen[GEN_modEnvToPitch], -2400), 2400));
    e.filter = universalEg(z, std::min(std::max<int>(z.gen[GEN_modEnvToFilterFc], -9600), 9600));
    e.ampAttackTime = real(timeOf(z.gen[GEN_attackVolEnv]));
    e.ampDecay1Time = real(timeOf(z.gen[GEN_holdVolEnv]));
    e.ampDecay2Time = real(timeOf(z.gen[GEN_decayVolEnv]));
    e.ampReleaseTime = real(std::max(0.3, timeOf(z.gen[GEN_releaseVolEnv])));
    e.ampDecay1Level = real(-0.375);
    const int s = z.gen[GEN_sustainVolEnv];
    e.ampDecay2Level = real(s > 960 ? -96.0 : s == 0 ? 0.0 : s / -10.0);
    const int c = sf2_Cutoff(z.gen[GEN_initialFilterFc]);
    e.cutoffFrequency = integer(c < 13500 ? c : 14000);
    e.resonance = real(resonance(z.gen[GEN_initialFilterQ]));
    return e;
}

std::string sf2_DrumValuesKey(bool used, const sf2_Zone &z)
{
    // The generators sf2_DrumElement (and drumEg) read, every one.
    static const int kRead[] = {GEN_exclusiveClass, GEN_reverbEffectsSend, GEN_chorusEffectsSend, GEN_delayVolEnv,
                                GEN_freqModLFO,     GEN_delayModLFO,       GEN_modLfoToPitch,     GEN_modLfoToVolume,
                                GEN_modLfoToFilterFc, GEN_modEnvToPitch,   GEN_modEnvToFilterFc,  GEN_sustainModEnv,
                                GEN_delayModEnv,    GEN_attackModEnv,      GEN_holdModEnv,        GEN_decayModEnv,
                                GEN_releaseModEnv,  GEN_attackVolEnv,      GEN_holdVolEnv,        GEN_sustainVolEnv,
                                GEN_decayVolEnv,    GEN_releaseVolEnv,     GEN_initialFilterQ,    GEN_initialFilterFc};
    std::string key(1 + 2 * (sizeof kRead / sizeof kRead[0]), '\0');
    key[0] = used ? '\1' : '\0';
    std::size_t at = 1;
    for (const int g : kRead) {
        const auto v = std::uint16_t(z.gen[g]);
        key[at++] = char(v & 0xFF);
        key[at++] = char(v >> 8);
    }
    return key;
}

VoiceText::DrumElement sf2_DrumElement(int key, bool used, const sf2_Zone &z)
{
    VoiceText::DrumElement e;
    e.number = key;
    e.note = sf2_note(key + 13);
    e.alternateGroup = integer(z.gen[GEN_exclusiveClass]);
    e.reverbSend = integer(sf2_Send(z.gen[GEN_reverbEffectsSend]));
    e.chorusSend = integer(sf2_Send(z.gen[GEN_chorusEffectsSend]));
    if (!used)
        return e;
    e.keyOnDelayTime = integer(delay(z.gen[GEN_delayVolEnv], 20000));
    e.lfoFrequency = real(lfoFrequency(z.gen[GEN_freqModLFO], 2000));
    e.lfoDelayTime = integer(delay(z.gen[GEN_delayModLFO], 20000));
    e.pmDepth = integer(depth(z.gen[GEN_modLfoToPitch], 2400));
    e.amDepth = integer(amplitudeDepth(z.gen[GEN_modLfoToVolume]));
    e.fmDepth = integer(depth(z.gen[GEN_modLfoToFilterFc], 19200));
    e.pitch = drumEg(z, std::min(std::max<int>(z.gen[GEN_modEnvToPitch], -2400), 2400));
    e.filter = drumEg(z, std::min(std::max<int>(z.gen[GEN_modEnvToFilterFc], -9600), 9600));
    const int attack = z.gen[GEN_attackVolEnv];
    e.attackRate = real(attack == -12000 ? 1.0 : limit(1.0 - std::log10(0.625 * t(attack)) / 6.0, 0.0, 1.0));
    const int hold = z.gen[GEN_holdVolEnv];
    e.decay1Rate = real(hold == -12000 ? 1.0 : limit(1.0 - std::log10(1600.0 * t(hold)) / 6.0, 0.0, 1.0));
    const int s = z.gen[GEN_sustainVolEnv];
    e.decay2Rate = real(rate(z.gen[GEN_decayVolEnv], s));
    e.releaseRate = real(std::min(rate(z.gen[GEN_releaseVolEnv], s + 960), 0.9));
    e.decay1Level = real(-0.375);
    e.decay2Level = real(s <= 960 ? s / -10.0 : -96.0);
    e.dcfResonance = real(resonance(z.gen[GEN_initialFilterQ]));
    const int c = std::min(sf2_Cutoff(z.gen[GEN_initialFilterFc]), 14000);
    e.dcfCutoff = integer(c <= 6999 ? c : 7019);
    return e;
}

}  // namespace Importers

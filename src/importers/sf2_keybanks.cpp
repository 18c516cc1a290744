#include "importers/sf2_conversion.h"

#include <cstring>

namespace Importers {
namespace Sf2Conversion {

namespace {

bool hasOffsets(const sf2_Zone &f)
{
    for (int g : {0, 1, 2, 3, 4, 12, 45, 50})
        if (f.gen[g] != 0)
            return true;
    return false;
}

}  // namespace

// The positions of a keybank of the zone `f` over sample `own`; false when
// a sample lies outside the sample data (the zone is then not converted).
bool positionsOf(sf2_Context &c, const sf2_Zone &f, std::uint32_t own, const sf2_SampleHeader &ownHeader,
                 bool stereo, Position (&pos)[2], int &count, std::int64_t other)
{
    count = c.stereo ? 2 : 1;
    const bool offsets = hasOffsets(f);
    for (int j = 0; j < count; ++j) {
        if (!stereo && j == 1) {
            pos[1] = pos[0];
            break;
        }
        std::uint32_t index = own;
        if (stereo) {
            const bool takesOwn = (j == 0 && ownHeader.sampleType == 4) || (j == 1 && ownHeader.sampleType == 2);
            index = takesOwn ? own : other >= 0 ? std::uint32_t(other) : ownHeader.sampleLink;
        }
        if (index + 1 >= c.bank->count(SHDR) || refused(c, index))
            return false;
        sf2_SampleHeader h = c.bank->sampleHeader(index);
        if (offsets) {
            h.start += f.gen[0] + 32768LL * f.gen[4];
            h.end += f.gen[1] + 32768LL * f.gen[12];
            h.loopStart += f.gen[2] + 32768LL * f.gen[45];
            h.loopEnd += f.gen[3] + 32768LL * f.gen[50];
        }
        sf2_FixSampleHeader(h);
        if (!inside(c, h))
            return false;
        pos[j].sample = index;
        pos[j].header = h;
        pos[j].cut = offsets;
    }
    return true;
}

void writeWaveformHeader(sf2_Context &c, VoiceText::Writer &w, int number)
{
    if (c.libraryLayout)
        VoiceText::Library::openWaveform(w, number, c.stereo);
    else
        VoiceText::openWaveform(w, number, c.stereo);
}

void writeEmptyWaveform(sf2_Context &c, VoiceText::Writer &w, int number)
{
    if (c.libraryLayout)
        VoiceText::Library::emptyWaveform(w, number);
    else
        VoiceText::emptyWaveform(w, number);
}

namespace {

// A keybank's centre note and tuning: the zone's root key (a drum key's
// moved so that the key plays it at the pitch of middle C) and the fine
// tuning with its sample's pitch correction, a whole semitone of it carried
// into the coarse; each limited to what a keybank holds, named in the log.
void tuneKeybank(sf2_Context &c, VoiceText::Keybank &k, const sf2_Zone &f, const sf2_SampleHeader &ownHeader,
                 int drumKey)
{
    using VoiceText::integer;
    int root = f.isSet(GEN_overridingRootKey) ? f.gen[GEN_overridingRootKey] : ownHeader.originalPitch;
    if (drumKey)
        root = root - drumKey + 60;
    if (std::uint16_t(root) >= 128) {
        effectsOf(c).log(c, " centerNote limited.\n");
        root = 60;
    }
    k.centerNote = sf2_note(root);
    int fine = ownHeader.pitchCorrection + f.gen[GEN_fineTune];
    int coarse = f.gen[GEN_coarseTune];
    if (fine < -50) {
        fine += 100;
        coarse -= 1;
    }
    if (fine > 50) {
        fine -= 100;
        coarse += 1;
    }
    if (coarse + 64 < 0 || coarse + 64 > 127) {
        effectsOf(c).log(c, " tuneCoarse limited.\n");
        coarse = 0;
    }
    k.tuneCoarse = integer(coarse);
    k.tuneFine = integer(fine);
}

// The values of keybank `number` of the final zone `f`: its keys (a drum
// key's keybank spans them all), velocities, level, pan (a stereo pair's
// sides are panned by their positions), tuning and playing modes.
void keybankValues(sf2_Context &c, VoiceText::Keybank &k, int number, const sf2_Zone &f,
                   const sf2_SampleHeader &ownHeader, bool stereo, int drumKey)
{
    using VoiceText::integer;
    using VoiceText::real;
    k.number = number;
    k.noteLimitHi = drumKey ? "G8" : sf2_note(f.hi(GEN_keyRange));
    k.noteLimitLo = drumKey ? "C-2" : sf2_note(f.lo(GEN_keyRange));
    k.velocityLimitHi = integer(f.hi(GEN_velRange));
    k.velocityLimitLo = integer(f.lo(GEN_velRange));
    const int a = f.gen[GEN_initialAttenuation];
    k.volume = real(0.4 * a > 960 ? -96.0 : a != 0 ? -0.04 * a : 0.0);
    k.pan = real(stereo ? 0.0 : f.gen[GEN_pan] / 500.0);
    tuneKeybank(c, k, f, ownHeader, drumKey);
    k.samplingFrequency = integer(ownHeader.sampleRate);
    k.fixedPitch = f.gen[GEN_scaleTuning] == 0 ? "ON" : "OFF";
    k.oneShot = f.gen[GEN_sampleModes] == 0 ? "ON" : "OFF";
}

// The wave a position's sample plays, into `waveIndex`: its sample's own,
// or for a wave the zone's address offsets cut, a new index and its file
// written at once; the progress callback is told the sample. 0, -1 when the
// conversion stops (no index left, or the user cancelled), or a wave file's
// failure value.
int takeWave(sf2_Context &c, Position &p, bool looped, std::uint32_t &waveIndex)
{
    waveIndex = p.sample;
    if (p.cut) {
        if (!effectsOf(c).cutIndex(c, waveIndex)) {
            c.outOfWaveIndexes = true;
            return -1;
        }
        const int written = effectsOf(c).wave(c, waveIndex, p.header, looped, true);
        if (written != 0)
            return written;
    }
    char name[21];
    std::memcpy(name, p.header.name, sizeof name);
    sf2_CleanName(name);
    if (effectsOf(c).progress(c, name) != 0) {
        c.cancelled = true;
        return -1;
    }
    return 0;
}

// The keybank's sample at position `j` (mono, or the left or right side)
// playing wave `waveIndex`, whose file is written unless the sample repeats
// the first (a mono zone in a stereo conversion plays its sample on both
// sides); 0 or the wave file's failure value.
int makeSample(sf2_Context &c, VoiceText::Writer &w, Position &p, int j, bool repeat, bool looped,
               std::uint32_t waveIndex)
{
    using VoiceText::integer;
    VoiceText::Sample s;
    s.position = !c.stereo ? "MONO" : j == 0 ? "LEFT" : "RIGHT";
    c.sampleWaveFile.clear();
    appendWaveFile(c, waveIndex, looped, c.sampleWaveFile);
    s.waveFile = c.sampleWaveFile;
    if (c.libraryLayout)
        VoiceText::Library::openSample(w, s);
    else
        VoiceText::openSample(w, s);
    ++c.samples;
    if (!repeat) {
        const int written = effectsOf(c).wave(c, waveIndex, p.header, looped, false);
        if (written != 0)
            return written;
    }
    const sf2_SampleHeader &h = p.header;
    if (looped) {
        s.sampleSize = integer(h.loopEnd - h.start + 4);
        s.loopStartPoint = integer(h.loopStart - h.start);
        s.loopEndPoint = integer(h.loopEnd - h.start);
    } else {
        s.sampleSize = integer(h.end - h.start + 4);
        s.loopStartPoint = "0";
        s.loopEndPoint = integer(h.end - h.start);
    }
    if (c.libraryLayout)
        VoiceText::Library::closeSample(w, s);
    else
        VoiceText::closeSample(w, s);
    return 0;
}

}  // namespace

// One keybank of the final zone `f`; 0 or a wave file's failure value.
int makeKeybank(sf2_Context &c, VoiceText::Writer &w, int number, const sf2_Zone &f,
                const sf2_SampleHeader &ownHeader, bool stereo, int drumKey, Position (&pos)[2], int count)
{
    VoiceText::Keybank k;
    keybankValues(c, k, number, f, ownHeader, stereo, drumKey);
    if (c.libraryLayout)
        VoiceText::Library::openKeybank(w, k);
    else
        VoiceText::openKeybank(w, k);
    const bool looped = f.gen[GEN_sampleModes] != 0;
    std::uint32_t waveIndex = 0;
    for (int j = 0; j < count; ++j) {
        const bool repeat = !stereo && j == 1;
        if (!repeat) {
            const int taken = takeWave(c, pos[j], looped, waveIndex);
            if (taken != 0)
                return taken;
        }
        const int made = makeSample(c, w, pos[j], j, repeat, looped, waveIndex);
        if (made != 0)
            return made;
    }
    w.close();
    return 0;
}

}  // namespace Sf2Conversion
}  // namespace Importers

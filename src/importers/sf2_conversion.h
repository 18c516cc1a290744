#pragma once
// The parts of a SoundFont conversion (sf2_Convert), each in the file of
// what it makes, and what they share; only the conversion's own files
// include this.
//   sf2_convert.cpp        the bank's walk: its checks, its presets in order,
//                          each voice's file, what the import says
//   sf2_placements.cpp     a preset's usable zones and their final values
//   sf2_normal_voices.cpp  a normal voice's elements, its stereo pairs
//   sf2_drum_kits.cpp      a drum kit's keys, its stereo sides
//   sf2_keybanks.cpp       a keybank and its samples
//   sf2_waves.cpp          the wave files: their names and bytes, and the
//                          effects of a build performed as they come
//   sf2_voices.cpp         a voice whole, in the order of its layout
//   sf2_ahead.cpp          voices built ahead on other threads (sf2_ahead.h)

#include "importers/sf2_convert.h"
#include "importers/sf2_files.h"
#include "importers/voice_text.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Importers {
namespace Sf2Conversion {

// sf2_convert.cpp
void logf(sf2_Context &c, const char *format, ...);

inline sf2_Files &filesOf(const sf2_Context &c)
{
    return c.files ? *c.files : sf2_DiskFiles();
}

inline const std::vector<sf2_Zone> &zonesOf(const sf2_Context &c)
{
    return c.sharedZones ? *c.sharedZones : c.instrumentZones;
}

// Whether sample header `index` was refused (see sf2_Context::refusedSamples).
inline bool refused(const sf2_Context &c, std::uint32_t index)
{
    return c.refusedSamples && index < c.refusedSamples->size() && (*c.refusedSamples)[index];
}

// Velocities 0 to 127 of one key as two words of flags.
struct Velocities {
    std::uint64_t word[2] = {0, 0};

    static Velocities range(int lo, int hi)
    {
        Velocities v;
        for (int w = 0; w < 2; ++w) {
            const int from = std::max(lo, 64 * w), to = std::min(hi, 64 * w + 63);
            if (from > to)
                continue;
            const int n = to - from + 1;
            const std::uint64_t ones = n == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << n) - 1);
            v.word[w] = ones << (from - 64 * w);
        }
        return v;
    }
    bool meets(const Velocities &o) const { return (word[0] & o.word[0]) != 0 || (word[1] & o.word[1]) != 0; }
    bool covers(const Velocities &o) const
    {
        return (word[0] & o.word[0]) == o.word[0] && (word[1] & o.word[1]) == o.word[1];
    }
    bool has(int v) const { return (word[v >> 6] >> (v & 63)) & 1; }
    void add(const Velocities &o)
    {
        word[0] |= o.word[0];
        word[1] |= o.word[1];
    }
};

// A keybank's samples: which sample each position takes, its header after
// the zone's address offsets, and whether it is a wave of its own.
struct Position {
    std::uint32_t sample = 0;
    sf2_SampleHeader header{};
    bool cut = false;
};

// The kit's keys: MIDI notes 13 to 91.
constexpr int kFirstKitKey = 13, kLastKitKey = 91;

// sf2_waves.cpp
void appendWaveFile(const sf2_Context &c, std::uint32_t waveIndex, bool looped, std::string &out);
int waveFileCallback(sf2_Context &c, std::uint32_t waveIndex, bool looped, const sf2_SampleHeader &h);
const std::string &wavePath(sf2_Context &c, std::uint32_t waveIndex, bool looped);
int stored(sf2_Context &c, const sf2_SampleHeader &header, int written);
bool inside(const sf2_Bank &bank, const sf2_SampleHeader &h);
bool inside(const sf2_Context &c, const sf2_SampleHeader &h);
int writeWave(sf2_Files &files, sf2_Bank &bank, const std::string &path, const sf2_SampleHeader &h, bool looped,
              bool exclusive);

// Effects performed as they come: the conversion on one thread, and the
// calling thread performing recorded ones.
class LiveEffects final : public sf2_Effects {
public:
    void log(sf2_Context &c, const std::string &text) override { logf(c, "%s", text.c_str()); }
    bool cutIndex(sf2_Context &c, std::uint32_t &index) override
    {
        if (c.nextWaveIndex >= SF2_MAX_WAVES)
            return false;
        index = c.nextWaveIndex++;
        return true;
    }
    int wave(sf2_Context &c, std::uint32_t index, sf2_SampleHeader &header, bool looped, bool always) override
    {
        if (!always && filesOf(c).exists(wavePath(c, index, looped)))
            return stored(c, header, 0);
        return stored(c, header, sf2_MakeOneWaveFile(c, index, header, looped));
    }
    int progress(sf2_Context &c, const char *sampleName) override
    {
        return c.callbacks.progress ? c.callbacks.progress(c.presetName, sampleName) : 0;
    }
};

extern LiveEffects liveEffects;
sf2_Effects &effectsOf(sf2_Context &c);

// sf2_placements.cpp
void translateInstrumentZones(sf2_Context &c);
void finalOf(sf2_Context &c, const sf2_Placement &p, sf2_Levels &l);
void collectPlacements(sf2_Context &c, std::uint32_t p);
bool zoneSample(sf2_Context &c, const sf2_Zone &f, std::uint32_t &index, sf2_SampleHeader &header);

// sf2_keybanks.cpp
bool positionsOf(sf2_Context &c, const sf2_Zone &f, std::uint32_t own, const sf2_SampleHeader &ownHeader,
                 bool stereo, Position (&pos)[2], int &count, std::int64_t other = -1);
void writeWaveformHeader(sf2_Context &c, VoiceText::Writer &w, int number);
void writeEmptyWaveform(sf2_Context &c, VoiceText::Writer &w, int number);
int makeKeybank(sf2_Context &c, VoiceText::Writer &w, int number, const sf2_Zone &f,
                const sf2_SampleHeader &ownHeader, bool stereo, int drumKey, Position (&pos)[2], int count);

// sf2_normal_voices.cpp
int makeNormalVoice(sf2_Context &c, VoiceText::Writer &w);

// sf2_drum_kits.cpp
int makeDrumVoice(sf2_Context &c, VoiceText::Writer &w);
void drumElementOf(sf2_Context &c, int k);

// sf2_voices.cpp
bool namePreset(const sf2_PresetHeader &h, char (&name)[21]);
void resetPreset(sf2_Context &c);
int buildVoice(sf2_Context &c, std::uint32_t index);
void finishVoice(sf2_Context &c);
int buildAndFinishVoice(sf2_Context &c, std::uint32_t index);

}  // namespace Sf2Conversion
}  // namespace Importers

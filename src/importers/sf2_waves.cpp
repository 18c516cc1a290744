#include "importers/sf2_conversion.h"
#include "wave-tools/KtwvWriter.h"

#include <cstdio>
#include <cstring>

namespace Importers {
namespace Sf2Conversion {

namespace {

// A wave file's name without its extension: "sample" and the ten digits
// of 2 * index + looped (which 32 bits always fill).
constexpr std::size_t kWaveNameLength = 16;

void spellWaveName(char (&name)[kWaveNameLength], std::uint32_t waveIndex, bool looped)
{
    std::memcpy(name, "sample", 6);
    std::uint32_t number = 2 * waveIndex + (looped ? 1 : 0);
    for (std::size_t at = kWaveNameLength; at > 6; number /= 10)
        name[--at] = char('0' + number % 10);
}

}  // namespace

// The wave file's name with the conversion's extension appended to `out`.
void appendWaveFile(const sf2_Context &c, std::uint32_t waveIndex, bool looped, std::string &out)
{
    char name[kWaveNameLength];
    spellWaveName(name, waveIndex, looped);
    out.append(name, sizeof name);
    if (!c.waveExtension.empty())
        out.append(1, '.').append(c.waveExtension);
}

// The wave-file callback's answer for the wave of `waveIndex`.
int waveFileCallback(sf2_Context &c, std::uint32_t waveIndex, bool looped, const sf2_SampleHeader &h)
{
    char name[kWaveNameLength];
    spellWaveName(name, waveIndex, looped);
    c.waveName.assign(name, sizeof name);
    c.sampleName.assign(h.name);
    return c.callbacks.waveFile(c.waveName, c.sampleName);
}

// The wave file's path in the conversion's folder, made in c.wavePath (the
// next call makes another there).
const std::string &wavePath(sf2_Context &c, std::uint32_t waveIndex, bool looped)
{
    c.wavePath.assign(c.folder).append(1, '/');
    appendWaveFile(c, waveIndex, looped, c.wavePath);
    return c.wavePath;
}

// A wave of the sample's frames is in the folder: the sample is stored.
int stored(sf2_Context &c, const sf2_SampleHeader &header, int written)
{
    if (written == 0 && header.index < c.storedSamples.size())
        c.storedSamples[header.index] = 1;
    return written;
}

LiveEffects liveEffects;

sf2_Effects &effectsOf(sf2_Context &c)
{
    return c.effects ? *c.effects : liveEffects;
}

bool inside(const sf2_Bank &bank, const sf2_SampleHeader &h)
{
    const std::int64_t frames = bank.sampleFrames();
    return 0 <= h.start && h.start < h.end && h.end <= frames && h.start <= h.loopStart && h.loopStart <= h.loopEnd &&
           h.loopEnd <= h.end;
}

bool inside(const sf2_Context &c, const sf2_SampleHeader &h) { return inside(*c.bank, h); }

// The wave file of a sample header (checked against the sample data) at
// `path`, opened with `mode`: 0, or -1 (nothing left at `path`) when it
// cannot be written.
int writeWave(sf2_Files &files, sf2_Bank &bank, const std::string &path, const sf2_SampleHeader &h, bool looped,
              bool exclusive)
{
    if (!inside(bank, h))
        return -1;
    const auto frames = std::uint32_t(h.end - h.start);
    WaveTools::KtwvSettings settings;
    settings.sampleRate = h.sampleRate;
    settings.baseNote = h.originalPitch;
    settings.marker1 = looped ? std::uint32_t(h.loopStart - h.start) : 0;
    settings.marker2 = looped ? std::uint32_t(h.loopEnd - h.start) : frames;
    settings.sustainMode = 1;
    const auto header = WaveTools::KtwvWriter::header(frames, settings);
    // Files that keep tails leave the frames in the bank until the file is
    // written out: such a file is made in one step where its files can.
    sf2_Tail tail;
    const bool tailed = bank.framesTail(h.start, h.end, tail);
    if (tailed && files.putWithTail(path, exclusive, reinterpret_cast<const char *>(header.data()), header.size(), tail))
        return 0;
    std::FILE *out = files.create(path, exclusive);
    if (!out)
        return -1;
    const std::size_t bytes = 2 * std::size_t(frames);
    // Otherwise the tail is kept through the stream's file, or the frames go
    // where the file holds them when it can lend that room, else through
    // the stream.
    const bool deferred = tailed && files.endWith(out, tail);
    files.expect(out, header.size() + (deferred ? 0 : bytes));
    bool copied = std::fwrite(header.data(), 1, header.size(), out) == header.size();
    if (copied && !deferred) {
        if (char *room = files.extend(out, bytes))
            copied = bank.copyFrames(h.start, h.end, reinterpret_cast<std::uint8_t *>(room));
        else
            copied = bank.copyFrames(h.start, h.end, out);
    }
    if (!files.close(path, out) || !copied) {
        files.remove(path);
        return -1;
    }
    return 0;
}

}  // namespace Sf2Conversion

using namespace Sf2Conversion;

int sf2_MakeOneWaveFile(sf2_Context &c, std::uint32_t waveIndex, sf2_SampleHeader &h, bool looped)
{
    sf2_CleanName(h.name);
    if (c.callbacks.waveFile) {
        const int answer = waveFileCallback(c, waveIndex, looped, h);
        if (answer != 0)
            return answer;
    }
    return writeWave(filesOf(c), *c.bank, wavePath(c, waveIndex, looped), h, looped, false);
}

}  // namespace Importers

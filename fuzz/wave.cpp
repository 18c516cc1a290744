// WAVE, AIFF and the library's own wave form, read whole from bytes and
// every channel decoded.

#include "FuzzTarget.h"

#include "wave-tools/AudioFile.h"
#include "wave-tools/AudioFixtures.h"

#include <vector>

namespace Fuzz {

namespace {

std::string wave(unsigned channels, unsigned bits, unsigned frames, std::uint16_t format = 1)
{
    using namespace WaveTest;
    const unsigned block = channels * ((bits + 7) / 8);
    std::string data;
    for (unsigned i = 0; i < frames * block; ++i)
        data += static_cast<char>(i * 37);
    const std::string fmt = le16(format) + le16(channels) + le32(44100) + le32(44100 * block) + le16(block) + le16(bits);
    return riffChunk("RIFF", "WAVE" + riffChunk("fmt ", fmt) + riffChunk("data", data));
}

std::string aiff(unsigned channels, unsigned bits, bool loop, const std::string &form = "AIFF")
{
    WaveTest::Iff iff;
    iff.form = form;
    iff.channels = channels;
    iff.bits = bits;
    for (int i = 0; i < 24 * static_cast<int>(channels); ++i)
        iff.samples.push_back((i * 1117) % 20000 - 10000);
    if (loop)
        iff.loop = WaveTest::IffLoop{1, 4, 20, 1, 2};
    return iff.bytes();
}

} // namespace

std::vector<Seed> seeds()
{
    return {
        {"mono16.wav", wave(1, 16, 16)},     {"stereo24.wav", wave(2, 24, 8)},
        {"unsigned8.wav", wave(1, 8, 16)},   {"float32.wav", wave(1, 32, 8, 3)},
        {"mono16.aiff", aiff(1, 16, false)}, {"looped24.aiff", aiff(2, 24, true)},
        {"form.ktwv", aiff(1, 16, true, "KTWV")},
    };
}

} // namespace Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    WaveTools::AudioFile file;
    if (!file.load(std::vector<std::uint8_t>(data, data + size)))
        return 0;
    std::vector<std::int16_t> samples;
    for (unsigned channel = 1; channel <= file.info().channels && channel <= 8; ++channel)
        file.readChannel(channel, samples);
    (void)file.payload();
    return 0;
}

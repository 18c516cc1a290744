#include "importers/rex_convert.h"

#include <cmath>
#include <cstring>

namespace Importers {

std::string rex_CleanName(const std::string &name)
{
    std::string out = name;
    for (char &ch : out) {
        const auto b = static_cast<unsigned char>(ch);
        if (b > 0x7E || std::strchr("\"*/:<>?\\|", ch) != nullptr)
            ch = '_';
        else if (b >= 0x01 && b <= 0x1E)
            ch = ' ';
    }
    if (!out.empty() && (out[0] == '.' || out[0] == ' '))
        out[0] = '_';
    return out;
}

std::string rex_NoteName(int note)
{
    static const char *const letters[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return std::string(letters[note % 12]) + std::to_string(note / 12 - 2);
}

std::string rex_WaveName(const rex_Context &c, std::uint32_t slice, int channel)
{
    char number[16];
    std::snprintf(number, sizeof number, "%03u", unsigned(slice + 1));
    const char *letter = c.info.channels == 2 ? (channel == 0 ? "L" : "R") : "M";
    std::string name = c.baseName + "-Slice" + number + "-" + letter;
    if (!c.waveExtension.empty())
        name += "." + c.waveExtension;
    return name;
}

std::int16_t rex_Frame(float sample)
{
    if (sample >= 1.0f)
        return 32767;
    if (sample <= -1.0f)
        return -32768;
    if (std::isnan(sample))
        return 0;
    return static_cast<std::int16_t>(double(sample) * 32767.0);
}

std::uint32_t rex_BarCount(std::uint32_t loopLength, std::int32_t numerator, std::int32_t denominator)
{
    const std::uint32_t quarters = (loopLength + rex_PulsesPerQuarter - 1) / rex_PulsesPerQuarter;
    const float quartersPerBar = float(numerator) / (float(denominator) * 0.25f);
    return static_cast<std::uint32_t>(std::ceil(float(quarters) / quartersPerBar));
}

std::uint32_t rex_TicksPerBar(std::int32_t numerator, std::int32_t denominator)
{
    return static_cast<std::uint32_t>((4.0f / float(denominator)) * float(numerator * 1920));
}

}  // namespace Importers

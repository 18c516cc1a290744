#pragma once
// Voice files as the REX import writes them, from its own writer: a mono
// loop of `slices` slices of 800 frames ("Loop-Slice001-M.wav" ...).

#include "importers/rex_convert.h"

#include <string>

namespace VsfTest {

inline std::string RexVoiceFile(bool drum, int slices)
{
    Importers::rex_Context c;
    c.drum = drum;
    c.baseName = "Loop";
    c.waveExtension = "wav";
    c.info.channels = 1;
    for (int s = 0; s < slices; ++s)
        c.slices.push_back({std::uint32_t(s) * 1000u, 800u});
    c.firstSlice = 0;
    c.endSlice = std::uint32_t(slices);
    return c.drum || slices <= 128 ? Importers::rex_VoiceText(c) : std::string();
}

}  // namespace VsfTest

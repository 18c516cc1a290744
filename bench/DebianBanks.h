#pragma once
// The SoundFont banks Debian's packages install, each with its package:
// six General MIDI banks, then two drum kits. The benchmarks that run every
// bank name a bank that is not installed by its package.

namespace BenchSupport {

struct DebianBank {
    const char *file;
    const char *package;
};

const DebianBank kDebianBanks[] = {
    {"FluidR3_GM.sf2", "fluid-soundfont-gm"},
    {"FluidR3_GS.sf2", "fluid-soundfont-gs"},
    {"TimGM6mb.sf2", "timgm6mb-soundfont"},
    {"sf_GMbank.sf2", "csound-soundfont"},
    {"OPL-3_FM_128M.sf2", "opl3-soundfont"},
    {"MuseScore_General_Full.sf2", "musescore-general-soundfont-lossless"},
    {"Black_Pearl_4_LV2.sf2", "avldrums.lv2-soundfont"},
    {"Red_Zeppelin_4_LV2.sf2", "avldrums.lv2-soundfont"},
};

// Where they are installed.
const char kBankFolder[] = "/usr/share/sounds/sf2";

} // namespace BenchSupport

#include "DrumSetupDefault.h"

namespace UTG {

// Positions of a drum-instrument setup record and their defaults.
const uint8_t tDrumSupDefault[kEachSetupSize] = {
    64,  // 0 pitch coarse (64 = 0)
    64,  // 1 pitch fine (64 = 0)
    127, // 2 level
    0,   // 3 alternate group
    64,  // 4 pan
    127, // 5 reverb send
    0,   // 6 chorus send
    127, // 7 variation send
    1,   // 8 key assign
    0,   // 9 receive note off
    1,   // 10 receive note on
    64,  // 11 filter cutoff
    64,  // 12 filter resonance
    64,  // 13 envelope attack
    64,  // 14 envelope decay 1
    64,  // 15 envelope decay 2
    0,   0, 0, 0, // 16-19 no parameter
    0,   // 20 parameter at address 0x40
    64,  // 21 high-pass cutoff
    64,  64,     // 22, 23 parameters at addresses 0x60, 0x61
    64,  64, 64, 64, // 24-27 EQ gains
    12,  54, 34, 46, // 28-31 EQ frequencies
    7,   7,  7,  7,  // 32-35 EQ Q
    0,   0,      // 36, 37 EQ switches
    0,   64,     // 38, 39 no parameter
    64,  // 40 parameter at address 0x51
    127, 0,  0,  // 41-43 source kit: bank MSB, LSB, program
    0,   // 44 source note
};

} // namespace UTG

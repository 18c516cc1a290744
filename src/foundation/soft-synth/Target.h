#pragma once
// The kind of audition engine a voice is heard through.

namespace SoftSynth {

// 1 is a connected instrument, every other value the built-in tone generator.
enum TARGET : int {
    SOFT_SYNTH = 0,
    INSTRUMENT = 1,
};

} // namespace SoftSynth

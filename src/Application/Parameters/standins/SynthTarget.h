#pragma once
// Stand-in (see README.md here): the kind of preview engine a voice is opened
// with, which the audition engines will define.

namespace SoftSynth {

enum TARGET : int {
    SOFT_SYNTH = 0, // the built-in tone generator
    INSTRUMENT = 1, // a connected instrument
};

} // namespace SoftSynth

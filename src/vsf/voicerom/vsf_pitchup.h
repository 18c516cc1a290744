#pragma once
// Pitch-up of user waves: a tone-generator chip plays a wave at most a
// limited ratio above its recorded pitch. Where a voice would play one of its
// own waves higher, the wave is replaced by a copy recorded that many
// semitones higher, and the key bank plays the copy correspondingly lower.

#include "vsf/utility/vsf_version.h"
#include "vsf/voice-base/vsf_xml_stream.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace VSF {

class VOICEDATA;
class UVF_SAMPLE;

namespace PITCHUP {

// Waveform number -> key-bank number -> semitones to pitch up (only points
// that need it).
using LIMITS = std::map<unsigned, std::map<unsigned, int>>;

// A pitched-up copy already made: the name the factory gave it and the ratio
// the resampling applied.
struct COPY {
    std::string name;
    double ratio = 1.0;
};
// (source wave key, semitones) -> copy.
using PitchupWaveMap = std::map<std::pair<std::string, int>, COPY>;

// The highest ratio the chip plays a sample above its recorded pitch: 6 for
// a WXC wave with its pitch-up limit on the TGM2 chip, 4 otherwise.
double LimitRatio(const UVF_SAMPLE &sample, BIN_TYPE bin);

// Where the voice's elements would play their own waves above the limit.
// Throws NOT_UNIVERSAL_VOICE (4102) for a voice type that gives no pitch
// reading (VOICEDATA::GetPitchupElements).
LIMITS calcPitchupLimits(const VOICEDATA &voice, BIN_TYPE bin);

// For every point and sample: the wave read through `factory`, pitched up
// through the wave codec, written through `factory` and bound to the sample;
// the key bank's sampling frequency divided by the ratio applied. With
// `reuse` a copy already in `copies` is bound again instead of being made
// anew. True with nothing changed for no points; false on a failure (the
// voice may then be partly rewired).
bool pitchupVoiceAndMakeWaves(VOICEDATA &voice, IOSTREAM_FACTORY &factory, PitchupWaveMap &copies,
                              const LIMITS &limits, bool reuse);

}  // namespace PITCHUP
}  // namespace VSF

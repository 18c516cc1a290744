#pragma once
// The voice-set and effect-set settings of a voice, which the compiled voice
// image does not carry, sent to the preview as QX parameter changes after
// every upload of a whole voice.

#include "Application/Parameters/QxObservers.h"

#include <vector>

namespace VSF {
class VOICEDATA;
}

namespace Application {

namespace InsertionEffectAddress {
// Every insertion block of a connected instrument but the previewed voice's
// own (block 04) is set to no part; nothing for the built-in tone generator.
std::vector<QxBytes> disconnects(SoftSynth::TARGET target);
} // namespace InsertionEffectAddress

namespace Voice {

class Synth;

// F0 43 10 4C hh mm ll dd F7, the data byte limited to 0..127.
QxBytes qxMessage(unsigned char hh, unsigned char mm, unsigned char ll, int data);

// Sends the settings through `synth`, one message per call. Parameters of the
// open voice's tree that mirror them are set, so that their observers send
// their own messages (the mono/poly and variation switches are set to their
// opposite first, so they send even when unchanged); the effect type is told
// to its observer as stored, so nothing is written into the effect set.
void sendQx(const VSF::VOICEDATA &voice, Synth &synth);

} // namespace Voice
} // namespace Application

#pragma once
// The voice-set and effect-set settings of a voice, which the compiled voice
// image does not carry, sent to the preview as QX parameter changes after
// every upload of a whole voice.

#include "application/parameters/QxObservers.h"
#include "vsf/voice-base/vsf_efct.h"
#include "vsf/voice-base/vsf_vceset.h"

#include <optional>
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

// Puts the voice's voice set, effect set and insertion effect back as they
// were when it was made: parameters set only to make their observers send
// (and the observers' own clamping) never change the stored voice.
class KeepSettings {
public:
    explicit KeepSettings(VSF::VOICEDATA &voice);
    ~KeepSettings();
    KeepSettings(const KeepSettings &) = delete;
    KeepSettings &operator=(const KeepSettings &) = delete;

private:
    VSF::VOICEDATA &m_voice;
    std::optional<VSF::UVF_VOICE_SET> m_voiceSet;
    std::optional<VSF::UVF_EFFECT_SET> m_effectSet;
    std::optional<VSF::UVF_INSERTION_EFFECT> m_insertion;
};

// F0 43 10 4C hh mm ll dd F7, the data byte limited to 0..127.
QxBytes qxMessage(unsigned char hh, unsigned char mm, unsigned char ll, int data);

// Sends the settings through `synth`, one message per call. Parameters of the
// open voice's tree that mirror them are set, so that their observers send
// their own messages (the mono/poly and variation switches are set to their
// opposite first, so they send even when unchanged); the effect type is told
// to its observer as stored. Every value sent is the voice's as sending
// began. The observers may write what they are set to back into the voice;
// the voice set, effect set and insertion effect are put back as they were
// afterwards, so sending never changes the voice. The passing values of the
// switches, and the insertion depth that the type's observer sets aside and
// back, are not announced to the parameters' listeners.
void sendQx(VSF::VOICEDATA &voice, Synth &synth);

} // namespace Voice
} // namespace Application

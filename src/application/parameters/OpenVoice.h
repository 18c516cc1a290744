#pragma once
// The one way parameters and their observers reach the voice being edited:
// its preview (raw MIDI bytes, or the whole voice sent again) and its
// voice-common parameters by identifier. The voice data model implements it
// and registers itself as the route while it lives; with no route, or with a
// route that has no open voice, nothing is sent and every parameter asked for
// is the empty one.

#include "VsfParameterId.h"

#include <vector>

namespace Application {

class IParameterFacade;

namespace Voice {

class IOpenVoice {
public:
    virtual ~IOpenVoice() = default;
    // Hands one MIDI message (a QX parameter change or a control change) to
    // the open voice's preview synth; nothing without one.
    virtual void send(const std::vector<unsigned char> &message) = 0;
    // Sends the whole edited voice to the preview synth again.
    virtual void resend() = 0;
    // The voice-common parameter of the open voice; the empty parameter when
    // no voice is open or the cell is null. An identifier beyond the cells
    // throws std::out_of_range.
    virtual IParameterFacade &commonParameter(VsfParameterId::VoiceCommon::Type id) = 0;
};

// The registered route; null when none is registered.
IOpenVoice *openVoice();
// Registers the route (null clears it) and returns the one it replaced.
IOpenVoice *setOpenVoice(IOpenVoice *route);

// The three requests over the registered route, each doing nothing (or
// answering the empty parameter) without one.
void sendToOpenVoice(const std::vector<unsigned char> &message);
void resendOpenVoice();
IParameterFacade &openVoiceCommonParameter(VsfParameterId::VoiceCommon::Type id);

} // namespace Voice
} // namespace Application

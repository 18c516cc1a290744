#pragma once
// The element parameters of the two drum kinds the voice editor edits: the
// plain drum kit and the editable drum kit (elements over preset elements
// with an edit layer). One element is one key.

#include "VoiceTree.h"
#include "foundation/core/ParameterFacade.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VSF {
class VOICEDATA_DRUM_KIT;
class VOICEDATA_DRUM_KIT_EDITABLE;
}  // namespace VSF

namespace Application {
namespace VoiceTraits {
namespace Drum {

// Fills `node` with the parameters of a drum element: 54 for an element that
// plays a user wave, 50 for one that plays a preset wave. When the element
// sets its filter per bank, its filter type is first settled to the generic
// type most of its banks use. `node` when built; null for a null voice or
// node, a voice without voice common or a missing element, which change
// nothing. An identifier beyond the node's cells throws std::out_of_range.
VoiceTree::Element *buildElement(VSF::VOICEDATA_DRUM_KIT *voice, std::uint32_t element, VoiceTree::Element *node,
                                 const std::string &text);
VoiceTree::Element *buildElement(VSF::VOICEDATA_DRUM_KIT_EDITABLE *voice, std::uint32_t element,
                                 VoiceTree::Element *node, const std::string &text);

}  // namespace Drum

namespace Factory {

// "Wave": one index written into the amplitude, pitch and filter LFO waves
// of `lfo` (showing the amplitude LFO's); the voice is sent again once when
// any of the three changed.
template <class LfoRecord>
std::shared_ptr<Application::ParameterFacade> makeLfoWave(LfoRecord &lfo);

}  // namespace Factory
}  // namespace VoiceTraits
}  // namespace Application

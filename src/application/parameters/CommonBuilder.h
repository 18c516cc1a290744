#pragma once
// Fills the voice-common level of the parameter tree: 49 parameters over the
// voice set and the effect set of the open voice, each with its preview
// reaction (a QX parameter change, a control change, the effect observers,
// or nothing at all).

#include "VoiceTree.h"
#include "foundation/soft-synth/Target.h"
#include "foundation/core/ContentId.h"

#include <string>

namespace VSF {
class UVF_VOICE_SET;
class UVF_EFFECT_SET;
} // namespace VSF

namespace Application {
namespace VoiceTraits {
namespace Factory {

// Makes the 49 voice-common parameters into `root`'s cells (a root without
// its cells throws std::out_of_range at the first missing one) and returns
// `root`. `contentType` is the editable kind (17, 18, 0 or 1), `target` the
// preview engine, `modelName` the install target's product name, and
// `keyboardVoice` false for the drum kits (which get no mono/poly and
// portamento time). The stored effect category, type and type pair are left
// as they were.
VoiceTree::Root *buildCommon(VSF::UVF_VOICE_SET &voiceSet, VSF::UVF_EFFECT_SET &effectSet, VoiceTree::Root *root,
                             ContentId::Type contentType, SoftSynth::TARGET target, const std::string &modelName,
                             bool keyboardVoice);

} // namespace Factory
} // namespace VoiceTraits
} // namespace Application

#pragma once
// The element parameters of the two keyboard kinds the voice editor edits:
// the universal voice (time-based) and the editable keyboard-legacy voice
// (elements over preset elements with an edit layer), and the range texts of
// bank names.

#include "VoiceTree.h"
#include "foundation/utility/detail/LexicalCast.h"

#include <QString>

#include <cstdint>
#include <string>

namespace VSF {
class VOICEDATA_UNIVERSAL;
class VOICEDATA_EKB_LEGACY_EDITABLE;
}  // namespace VSF

namespace Application {
namespace VoiceTraits {

using ElementNumber = std::uint32_t;

namespace Factory {

// open, first, separator, second, close: "[C-2 - G8]".
template <typename Text>
std::string toRangeString(const Text &first, const Text &second, const char *open, const char *close,
                          const char *separator)
{
    using Utility::Detail::LexicalCast::TagThrow;
    using Utility::Detail::LexicalCast::lexical_cast;
    return std::string(open) + lexical_cast<std::string>(first, TagThrow()) + separator +
           lexical_cast<std::string>(second, TagThrow()) + close;
}

}  // namespace Factory

namespace Normal {

// Fills `node` with the 53 parameters of a universal element (creating the
// element's missing trigger, pan, LFO, pitch, amplitude and filter blocks).
// `node` when built; null for a null voice or node, a voice without voice
// common or a missing element, which change nothing. An identifier beyond
// the node's cells throws std::out_of_range.
VoiceTree::Element *buildUniversalElement(VSF::VOICEDATA_UNIVERSAL *voice, ElementNumber element, VoiceTree::Element *node,
                                          const std::string &text);

// Fills `node` with the parameters of an editable keyboard-legacy element:
// 51 for an element that plays a user wave, 46 for one that plays a preset
// wave. When the element sets its filter per bank, the edit filter type is
// first settled to the generic type most of its banks use. Results as above.
VoiceTree::Element *buildLegacyEditableElement(VSF::VOICEDATA_EKB_LEGACY_EDITABLE *voice, ElementNumber element,
                                               VoiceTree::Element *node, const std::string &text);

}  // namespace Normal
}  // namespace VoiceTraits
}  // namespace Application

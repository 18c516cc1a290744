#pragma once
// ELEMENTEDIT: the element clipboard. One element of a voice is copied out
// as clipboard text, pasted from such text into an element of a voice of the
// same class, or cleared.
//
// Clipboard text is an ordinary voice file holding the voice common with
// exactly one element and, when that element plays a waveform of its own
// voice, exactly that waveform; no information, voice-set, effect-set or
// insertion-effect section. Everything the element owns (record, banks,
// blocks, tables, an editable element's edits) travels because the element
// is written and read as a voice file.
//
// The clipboard names no voice type: paste copies the element through the
// voice's own CopyVoiceElement, and text is pasted only into a voice of the
// very class it reads as (a keyboard-legacy voice and an editable one are
// different classes).
//
// Waveforms: a pasted element that plays a waveform of its own gets a copy
// of the clipboard's waveform. The replaced (or cleared) element's own
// waveform is deleted, and its number reused, only when no other oscillator
// of the voice (another element's or any bank's) still plays it; otherwise
// the new waveform takes the lowest free number and the shared one stays.
//
// Nothing keeps state between calls. Text that does not read as a voice
// gives false from CanPaste and Paste with the target unchanged; errors of
// the target's own operations pass on ("Not exist." 4097 when the target has
// no voice common, "Max count over." 4098 when no waveform number is free).

#include <cstdint>
#include <iosfwd>
#include <string>

namespace VSF {

class VOICEDATA;

class ELEMENTEDIT {
public:
    // Writes element `element` of `voice` as clipboard text. False, with
    // nothing written, when the voice has no such element or the element
    // plays a waveform of its own voice that the voice does not hold.
    static bool Copy(std::ostream &out, const VOICEDATA &voice, std::int32_t element);

    // Whether the (first) element of `clip` can be pasted into element
    // `element` of `target` for `product` (the instrument product whose
    // preset waveforms the target may use; empty accepts any product).
    static bool CanPaste(const VOICEDATA &clip, const VOICEDATA &target, std::int32_t element,
                         const std::string &product);
    // The same for clipboard text, read over `target`'s stream factory.
    static bool CanPaste(std::istream &text, const VOICEDATA &target, std::int32_t element,
                         const std::string &product);

    // Replaces element `element` of `target` by the clipboard text's
    // element (and its waveform); false when nothing was changed.
    static bool Paste(std::istream &text, VOICEDATA &target, std::int32_t element, const std::string &product);

    // Clears element `element`: an empty element of the voice's own element
    // class under the same number, playing an empty waveform of its own.
    // False, with no change, when the voice has no such element.
    static bool Delete(VOICEDATA &voice, std::int32_t element);
};

}  // namespace VSF

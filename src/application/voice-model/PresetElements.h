#pragma once
// Elements of an editable voice that play a preset waveform are traced back to
// the preset voice element they most likely come from: the reference (product,
// bank select, program, element index) is stored in the element, and the
// element is named "<preset voice>:<element label>" after it.

#include <map>
#include <optional>
#include <string>

namespace VSF {
class VOICEDATA;
}

namespace Application {

// Records the preset reference of every element that plays a preset waveform
// of `product` (any product when empty) and has none yet (or every such
// element with `force`). Answers how many references were set.
long setPresetElementOriginalInfo(VSF::VOICEDATA *voice, std::string product, bool force);

// Names every element that plays a preset waveform of `product` and has no
// name yet (or every such element with `force`) after the preset element its
// reference names. Answers the names given, by element number.
std::map<int, std::string> setPresetElementName(VSF::VOICEDATA *voice, std::string product, bool force);

namespace detail {

// One voice class at a time: nothing unless `voice` is a T.
template <class T>
bool setPresetElementOriginalInfoImpl(VSF::VOICEDATA *voice, int element, const std::string &product, bool force);
template <class T>
std::optional<std::string> setPresetElementNameImpl(VSF::VOICEDATA *voice, int element, const std::string &product);
// The first class's answer, else the second's.
template <class T, class U>
std::optional<std::string> setPresetElementNameImpl(VSF::VOICEDATA *voice, int element, const std::string &product);

// "<first>:<second>".
std::string joinPresetElementName(const std::string &voiceName, const std::string &label);

} // namespace detail
} // namespace Application

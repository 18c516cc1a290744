#pragma once
// Voice manipulators: one per editable content kind, each carrying out the
// structural edits of an open voice on both the voice data and the parameter
// tree (build, element rebuilds, banks, waves, element clipboard), lending
// the preview a temporary mute and giving Save the voice to store.
//
// Build gives every position of the editor an element: a drum kit's key, or
// one of a normal voice's eight, that the voice left empty gets an element
// with an empty waveform of its own, so that the editor can show it and the
// user can give it a wave or paste an element into it. Such an element is
// the editor's, not the voice's: it is stored only once it plays something,
// so that opening and saving a voice leaves its set of elements (a kit's
// keys) as it was.

#include "CommonBuilder.h"
#include "ElementBuilders.h"
#include "VoiceTree.h"
#include "foundation/soft-synth/Target.h"
#include "vsf/utility/vsf_types.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VSF {
class VOICEDATA;
}

namespace Application {
namespace Voice {

// The saved levels of a temporary mute: each muted element's level and the
// value it had. Releasing the token writes the values back.
using TemporalMute = std::shared_ptr<std::vector<std::pair<VSF::UVF_DB &, VSF::UVF_DB>>>;

class IManipulator {
public:
    virtual ~IManipulator() = default;

    virtual ContentId::Type who() const = 0;
    virtual bool build(VoiceTree &tree, SoftSynth::TARGET target) = 0;
    virtual bool rebuildElement(VoiceTree &tree, unsigned long element) = 0;
    virtual bool addBank(VoiceTree &tree, unsigned long element) = 0;
    virtual bool removeBank(VoiceTree &tree, unsigned long element, unsigned long bank) = 0;
    // `proceed` is asked once the wave's channels are stored, before the
    // bank takes them: false leaves the bank as it was.
    virtual bool importWave(VoiceTree &tree, unsigned long element, unsigned long bank, std::istream &wave,
                            const std::function<bool()> &proceed) = 0;
    virtual bool assignWave(VoiceTree &tree, unsigned long element, unsigned long bank, const std::vector<std::string> &waves,
                            bool oneShot) = 0;
    virtual bool deleteElement(VoiceTree &tree, unsigned long element) = 0;
    virtual bool copyElement(VoiceTree &tree, unsigned long element, std::ostream &out) = 0;
    virtual bool pasteElement(VoiceTree &tree, unsigned long element, std::istream &in) = 0;
    virtual bool isElementActive(const VoiceTree &tree, unsigned long element) const = 0;
    virtual bool isElementPreset(const VoiceTree &tree, unsigned long element) const = 0;
    virtual TemporalMute makeTemporalMute(VoiceTree &tree) = 0;
    // The voice as Save stores it: the open voice less the elements build
    // added that still play nothing (neither a preset waveform nor a key
    // bank of a waveform of their own), with the empty waveforms they
    // brought. The open voice itself when there is none to leave out; a copy
    // otherwise, the open voice untouched; null when no copy can be made.
    virtual std::shared_ptr<VSF::VOICEDATA> storedVoice() const = 0;
};

namespace Detail {

// A copy of `voice` without the elements numbered in `elements`: each goes
// with the waveform of its own when that holds no key bank and no other
// oscillator of the voice plays it. Null when the voice gives no copy.
std::shared_ptr<VSF::VOICEDATA> withoutElements(const VSF::VOICEDATA &voice, const std::vector<std::int32_t> &elements);

} // namespace Detail

// The manipulator of the voice's kind (tried in the order 17, 18, 0, 1), or
// null when the voice is of none of them. `product` is the install target's
// preset-waveform product (empty without a target).
std::unique_ptr<IManipulator> makeManipulator(VSF::VOICEDATA *voice, const std::string &product);

// The one of kind K, or null when the voice is not of K's class.
template <ContentId::Type K>
std::unique_ptr<IManipulator> makeManipulatorIf(VSF::VOICEDATA *voice, const std::string &product);

} // namespace Voice
} // namespace Application

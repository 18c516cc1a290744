#pragma once
// Which engine previews a voice opened for editing: a connected instrument
// that can preview live and already holds every wave the voice (and the
// target's selection) needs, or else the built-in tone generator, which
// cannot play preset waveforms and so gets the voice without the elements
// that play one.

#include "Synth.h"
#include "foundation/core/ContentId.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Database {
class IStorage;
}

namespace Application {
namespace Target {
class Proxy;
}

namespace Voice {
namespace EngineSelection {

// What the engine reports to: the voice data model, or nothing.
struct Observers {
    SoftSynth::IMidiInObserver *input = nullptr;
    SoftSynth::IAudioOutObserver *level = nullptr;
};

// Whether an element of the voice plays a preset waveform of any product.
bool isExistPreset(const VSF::VOICEDATA &voice);
// Empties every element that plays a preset waveform.
void clearPreset(VSF::VOICEDATA &voice);
// Gives keyboard-legacy elements the trigger bank that `model` needs.
std::function<void(VSF::VOICEDATA &)> createCareAboutProductFunction(const std::string &model);

// The wave keys of every sample of the voice: waveforms ascending, their key
// banks, their samples in slot order.
std::vector<std::string> sampleWaveKeys(VSF::VOICEDATA &voice);

// The built-in tone generator, preset-waveform elements filtered out.
std::unique_ptr<Synth> buildSynthInternal(const Observers &observers, const VSF::VOICEDATA &voice);
// The connected instrument when it may preview the voice; null otherwise.
std::unique_ptr<Synth> buildSynthExternalInstrument(const Observers &observers, const Database::IStorage *waves,
                                                    const Target::Proxy *target, ContentId::Type kind,
                                                    VSF::VOICEDATA &voice);

} // namespace EngineSelection
} // namespace Voice
} // namespace Application

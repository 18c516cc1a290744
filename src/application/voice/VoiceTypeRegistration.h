#pragma once
// Tells the application's voice side about every voice type the voice
// library registers: the voice type and content kind of each voice class,
// where each type's oscillator record keeps its preset-waveform reference,
// and what a model that takes a voice of a type sets on it.

namespace Application {
namespace VsfFacade {

// Idempotent; called once at start-up, before any voice is read.
void registerVoiceTypes();

}  // namespace VsfFacade
}  // namespace Application

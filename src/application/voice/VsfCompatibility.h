#pragma once
// Whether an instrument model can take a voice, and the adaptations made
// before a voice is compiled for one: drum-kit size, preset-waveform
// numbering, trigger banks; and the instrument wave-file header test.
//
// A voice type's oscillator record tells where it keeps its preset-waveform
// reference by registering an accessor here, so a later type adds itself.

#include "model-specs/ModelSpec.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace Application {
namespace VsfFacade {

// The preset-waveform reference of an oscillator record of one class, or
// null when that record carries none.
using PresetReference = std::function<VSF::UVF_TEXT_AND_NUMBER *(VSF::UVF_OSCILLATOR_BLOCK &)>;
void registerPresetReference(const std::type_info &oscillatorRecord, PresetReference reference);
void unregisterPresetReference(const std::type_info &oscillatorRecord);

// What a voice class sets on a voice a model has taken (the universal
// voice: fingered portamento); run as the last step of compatibleToModel.
using ModelFit = std::function<void(VSF::VOICEDATA &)>;
void registerModelFit(const std::type_info &voiceClass, ModelFit fit);
void unregisterModelFit(const std::type_info &voiceClass);

// Hands the reference of every oscillator block (elements' own blocks, then
// the element banks' blocks) to `visit` until it answers false; the
// reference is null for a record that carries none.
void forEachPresetWaveformProduct(VSF::VOICEDATA &voice, const std::function<bool(VSF::UVF_TEXT_AND_NUMBER *)> &visit);

bool compatibleToModel(VSF::VOICEDATA &voice, const std::string &model);
void careAboutPresetWaveform(VSF::VOICEDATA &voice, const std::string &model);
std::set<std::string> getWaveformProducts(VSF::VOICEDATA &voice);

// The drum keys of a kit of 79 elements: MIDI notes 13 (C#-1) to 91 (G5).
constexpr int kFirstDrumKey79 = 13;
constexpr int kLastDrumKey79 = 91;

int getDrumKitElementCount(const VSF::VOICEDATA &voice);
bool is128DrumElement(int note);
VSF::VOICEDATA &filterDrumElementIfNeeded(VSF::VOICEDATA &voice, Instrument::ModelSpec::DrumKitElementCount count);
void cleanUpWaveformToCreateBinary(VSF::VOICEDATA &voice, int element);
void careAboutTriggerBank(VSF::VOICEDATA &voice, const std::string &model);

bool compatibleWaveBinary(const std::vector<unsigned char> &bytes);

namespace Detail {
// The wave-type groups of the stereo rule of chip class 1.
bool isWXC(VSF::UVF_WAVE_TYPE type);
bool isLinear(VSF::UVF_WAVE_TYPE type);
}  // namespace Detail

}  // namespace VsfFacade
}  // namespace Application

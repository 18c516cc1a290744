// The voice files of a REX loop, written from the voice-text templates with
// the fixed values every REX voice carries.
#include "importers/rex_convert.h"
#include "importers/voice_text.h"

namespace Importers {

namespace {

using namespace VoiceText;

constexpr int kDrumWaveforms = 79;
constexpr int kNormalWaveforms = 8;
constexpr int kNormalKeybanks = 128;
constexpr int kFirstDrumNote = 13;

void sample(Writer &w, const rex_Context &c, std::uint32_t slice, int channel)
{
    const char *position = c.info.channels == 2 ? (channel == 0 ? "LEFT" : "RIGHT") : "MONO";
    const std::uint32_t frames = c.slices[slice].length;
    const std::string wave = rex_WaveName(c, slice, channel);
    w.open("sample", std::string("position=\"") + position + "\"");
    w.value("waveFile", escaped(wave));
    if (c.callbacks.progress)
        c.callbacks.progress(wave, wave);
    const Values values = {{"waveType", "LINEAR16"},
                           {"waveStartAddress", "0"},
                           {"sampleSize", integer((long long)frames + 4)},
                           {"startPoint", "0"},
                           {"loopStartPoint", "0"},
                           {"loopEndPoint", integer(frames)},
                           {"wavePlacement", "ABSOLUTE_ADDRESS"},
                           {"chipType", "NO_RESTRICTION"},
                           {"chipNumber", "0"},
                           {"waveStartFrame", "0"},
                           {"startFrame", "0"},
                           {"loopStartFrame", "0"},
                           {"loopEndFrame", "0"},
                           {"lpcCoef", "00"},
                           {"pitchUpLimit", "0"},
                           {"beginLoopIndex", "00"},
                           {"beginLoopAddress", "00"},
                           {"z1", "00"},
                           {"z2", "00"},
                           {"z3", "00"},
                           {"coef1", "00"},
                           {"coef2", "00"},
                           {"coef3", "00"},
                           {"loopStartData", "00"}};
    for (const auto &v : values)
        w.value(v.first, v.second);
    w.close();
}

void keybank(Writer &w, const rex_Context &c, int number, std::uint32_t slice)
{
    // A kit's key spans the keyboard on its own element; a normal voice's
    // keybank k sits on note k.
    const std::string note = c.drum ? std::string() : rex_NoteName(number);
    w.open("keybank", "number=\"" + integer(number) + "\"");
    const Values values = {{"noteLimitHi", c.drum ? "G8" : note},
                           {"noteLimitLo", c.drum ? "C-2" : note},
                           {"velocityLimitHi", "127"},
                           {"velocityLimitLo", "1"},
                           {"volume", "0.000000"},
                           {"pan", "0.000000"},
                           {"centerNote", c.drum ? "C3" : note},
                           {"tuneCoarse", "0"},
                           {"tuneFine", "0"},
                           {"tuneLoop", "0"},
                           {"samplingFrequency", "44100"},
                           {"fixedPitch", "OFF"},
                           {"oneShot", "ON"}};
    for (const auto &v : values)
        w.value(v.first, v.second);
    for (int channel = 0; channel < c.info.channels; ++channel)
        sample(w, c, slice, channel);
    w.close();
}

void waveforms(Writer &w, const rex_Context &c)
{
    const std::uint32_t count = c.endSlice - c.firstSlice;
    const bool stereo = c.info.channels == 2;
    const int waveformCount = c.drum ? kDrumWaveforms : kNormalWaveforms;
    for (int n = 0; n < waveformCount; ++n) {
        const bool used = c.drum ? std::uint32_t(n) < count : n == 0;
        w.open("waveform", "number=\"" + integer(n) + "\"");
        w.value("name", "");
        w.value("maxSampleCount", used && stereo ? "2" : "1");
        w.value("useStereoCh", used && stereo ? "ON" : "OFF");
        if (used) {
            if (c.drum) {
                keybank(w, c, 0, c.firstSlice + n);
            } else {
                const std::uint32_t keybanks = std::min<std::uint32_t>(kNormalKeybanks, count);
                for (std::uint32_t k = 0; k < keybanks; ++k)
                    keybank(w, c, int(k), c.firstSlice + k);
            }
        }
        w.close();
    }
}

std::vector<UniversalElement> normalElements()
{
    std::vector<UniversalElement> elements(kNormalWaveforms);
    for (int n = 0; n < kNormalWaveforms; ++n) {
        UniversalElement &e = elements[n];
        e.number = n;
        e.lfoFrequency = "5";
        for (UniversalEg *eg : {&e.pitch, &e.filter}) {
            eg->holdTime = "0";
            eg->attackTime = eg->decay1Time = eg->decay2Time = eg->releaseTime = "0.8";
        }
        e.ampAttackTime = "0";
        e.ampDecay1Time = "0.8";
        e.ampDecay2Time = "0.8";
        e.ampReleaseTime = "0.5";
        e.ampDecay1Level = "0";
        e.ampDecay2Level = "0";
        e.cutoffFrequency = "14000";
        e.resonance = "0.0";
    }
    return elements;
}

std::vector<DrumElement> drumElements()
{
    std::vector<DrumElement> elements(kDrumWaveforms);
    for (int n = 0; n < kDrumWaveforms; ++n) {
        DrumElement &e = elements[n];
        e.number = n;
        e.note = rex_NoteName(kFirstDrumNote + n);
        e.lfoFrequency = "5";
        e.pitch.holdTime = "0";
        e.filter.holdTime = "0";
        e.attackRate = "1.000000";
        e.decay1Rate = "0.000000";
        e.decay2Rate = "0.360000";
        e.releaseRate = "0.900000";
        e.decay1Level = "0.000000";
        e.decay2Level = "-96.000000";
        e.dcfResonance = "0.0";
        e.dcfCutoff = "7019";
        e.alternateGroup = "0";
        e.reverbSend = "127";
        e.chorusSend = "127";
    }
    return elements;
}

}  // namespace

std::string rex_VoiceText(const rex_Context &c)
{
    std::string text;
    Writer w(text);
    openVoice(w, c.drum);
    waveforms(w, c);
    if (c.drum)
        voiceCommon(w, drumElements());
    else
        voiceCommon(w, normalElements());
    Information info;
    info.voiceName = c.baseName;
    info.voiceMsb = c.drum ? "62" : "63";
    info.voiceLsb = integer(c.lsb);
    info.voicePcNum = integer(c.programs[c.voiceIndex % c.programs.size()]);
    info.originalFormat = "REX";
    info.icon = c.drum ? "T009" : "T010";
    info.voicePrefixID = c.drum ? "1" : "0";
    information(w, info);
    voiceSetSection(w, voiceSet(c.drum));
    EffectSet effects;
    effects.reverbSend = "0";
    effects.chorusSend = "0";
    effectSet(w, effects);
    closeVoice(w);
    return text;
}

}  // namespace Importers

#include "importers/sf2_conversion.h"
#include "importers/sf2_voice_values.h"

#include <cstdio>
#include <cstring>

namespace Importers {
namespace Sf2Conversion {

namespace {

// The voice's common part, after its waveforms in the converter's layout,
// before them in the library's.
void voiceCommon(sf2_Context &c, VoiceText::Writer &w, bool library)
{
    if (c.drum) {
        c.drumElements.resize(79);
        for (int k = 0; k < 79; ++k)
            drumElementOf(c, k);
        if (library)
            VoiceText::Library::voiceCommon(w, c.drumElements);
        else
            VoiceText::voiceCommon(w, c.drumElements);
    } else {
        // The elements of the voice before, kept: an element unused then
        // and now is the same default element of its number.
        std::vector<VoiceText::UniversalElement> &elements = c.universalElements;
        elements.resize(8);
        for (int e = 0; e < 8; ++e) {
            const bool used = e < c.elementsUsed;
            if (used || !c.defaultElements[std::size_t(e)])
                elements[std::size_t(e)] = sf2_UniversalElement(e, used, c.elementValues[std::size_t(e)]);
            c.defaultElements[std::size_t(e)] = !used;
        }
        if (library)
            VoiceText::Library::voiceCommon(w, elements);
        else
            VoiceText::voiceCommon(w, elements);
    }
}

}  // namespace

// The preset's cleaned name; one of no visible character becomes
// "Preset <bank>:<program>", cleaned as any name is (true then).
bool namePreset(const sf2_PresetHeader &h, char (&name)[21])
{
    // Spaces and control characters (which clean to spaces) name nothing.
    bool blank = true;
    for (std::size_t i = 0; i < 20 && h.name[i] && blank; ++i)
        blank = static_cast<unsigned char>(h.name[i]) <= ' ';
    std::memcpy(name, h.name, sizeof name);
    sf2_CleanName(name);
    if (!blank)
        return false;
    std::snprintf(name, sizeof name, "Preset %u:%u", unsigned(h.bank), unsigned(h.preset));
    sf2_CleanName(name);
    return true;
}

void resetPreset(sf2_Context &c)
{
    c.drum = false;
    c.notConverted = c.totalZones = c.stereoKeybanks = c.unsampledZones = 0;
    c.defaults = sf2_DefaultZone();
    for (auto &set : c.sets)
        set = sf2_Levels{sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone()};
    std::memset(c.presetName, 0, sizeof c.presetName);
    c.lsb = c.program = 0;
    c.elementsUsed = 0;
    c.elementValues.fill(sf2_InitialCapture());
    c.voiceReverb = c.voiceChorus = 0;
    c.drumKeysUsed = 0;
    c.keyUsed.fill(false);
    c.keyValues.fill(sf2_InitialCapture());
    c.placements.clear();
    c.bySample.clear();
    c.unpairedSides.clear();
    c.zonesOutsideKit = c.zonesPartlyOutsideKit = 0;
    c.keysOutsideKit.fill(false);
}

// The voice up to its common part into c.text: all that depends on the
// bank alone (its information, with the program number given by the
// calling thread, follows in finishVoice). In the library's layout the
// waveforms go to c.waveforms, and a voice that plays no wave (its
// waveforms all empty) is written in the converter's layout after all:
// the import stores such a voice as the converter wrote it.
int buildVoice(sf2_Context &c, std::uint32_t index)
{
    c.presetIndex = index;
    c.text.clear();
    c.waveforms.clear();
    c.samples = 0;
    c.ownLayout = false;
    const bool wanted = c.libraryLayout && VoiceText::Library::showsName(c.presetName);
    struct Layout {
        sf2_Context &c;
        bool was;
        ~Layout() { c.libraryLayout = was; }
    } layout{c, c.libraryLayout};
    c.libraryLayout = wanted;
    VoiceText::Writer w(c.text);
    if (wanted)
        VoiceText::Library::openVoice(w, c.drum);
    else
        VoiceText::openVoice(w, c.drum);
    VoiceText::Writer waves(c.waveforms, w.depth());
    VoiceText::Writer &out = wanted ? waves : w;
    collectPlacements(c, index);
    c.bySample.clear();
    const int result = c.drum ? makeDrumVoice(c, out) : makeNormalVoice(c, out);
    // After a wave file's failure the open keybank and waveform are closed
    // here, so that the voice file stays well formed.
    while (out.depth() > 1)
        out.close();
    if (wanted && c.samples == 0) {
        c.libraryLayout = false;
        c.text.clear();
        c.waveforms.clear();
        VoiceText::Writer own(c.text);
        VoiceText::openVoice(own, c.drum);
        for (int number = 0; number < (c.drum ? 79 : 8); ++number)
            VoiceText::emptyWaveform(own, number);
        voiceCommon(c, own, false);
        c.ownLayout = true;
        return result;
    }
    c.ownLayout = !wanted;
    voiceCommon(c, w, wanted);
    return result;
}

// The information, voice set and effects of the voice added to c.text, and
// its end: in the library's layout after the waveforms, in c.waveforms,
// which follow c.text in the voice file (the copy of them into c.text is
// left to those who want the voice whole, see sf2_MakeOneVoiceFile); in the
// converter's, in c.text (c.waveforms is then empty).
void finishVoice(sf2_Context &c)
{
    using VoiceText::integer;
    const bool library = c.libraryLayout && !c.ownLayout;
    VoiceText::Writer w(c.text, 1);
    VoiceText::Information info;
    info.voiceName = c.presetName;
    info.voiceMsb = c.drum ? "62" : "63";
    info.voiceLsb = integer(c.lsb);
    info.voicePcNum = integer(c.program);
    info.originalFormat = "SoundFont";
    info.icon = c.drum ? "T009" : "T010";
    info.voicePrefixID = c.drum ? "1" : "0";
    VoiceText::EffectSet effects;
    if (!c.drum) {
        effects.reverbSend = integer(sf2_Send(c.voiceReverb));
        effects.chorusSend = integer(sf2_Send(c.voiceChorus));
    }
    if (library) {
        VoiceText::Library::information(w, info);
        VoiceText::Library::voiceSetSection(w, c.drum);
        VoiceText::Library::effectSet(w, effects);
        c.waveforms += "</uvf:voiceData>\n";
    } else {
        VoiceText::information(w, info);
        VoiceText::voiceSetSection(w, VoiceText::voiceSet(c.drum));
        VoiceText::effectSet(w, effects);
        c.text += "</uvf:voiceData>\n";
    }
}

// The voice built and finished: its text in c.text, then c.waveforms.
int buildAndFinishVoice(sf2_Context &c, std::uint32_t index)
{
    const int result = buildVoice(c, index);
    finishVoice(c);
    return result;
}

}  // namespace Sf2Conversion

using namespace Sf2Conversion;

sf2_Zone sf2_InitialCapture()
{
    sf2_Zone z;
    for (auto &g : z.gen)
        g = 0;
    for (int g : {GEN_delayModLFO, GEN_delayModEnv, GEN_attackModEnv, GEN_holdModEnv, GEN_decayModEnv,
                  GEN_releaseModEnv, GEN_delayVolEnv, GEN_attackVolEnv, GEN_holdVolEnv, GEN_decayVolEnv,
                  GEN_releaseVolEnv})
        z.gen[g] = -12000;
    z.gen[GEN_initialFilterFc] = 13500;
    return z;
}

int sf2_MakeOneVoiceFile(sf2_Context &c, std::uint32_t index)
{
    const int result = buildAndFinishVoice(c, index);
    c.text += c.waveforms;
    // Its room kept for the next voice.
    c.waveforms.clear();
    return result;
}

}  // namespace Importers

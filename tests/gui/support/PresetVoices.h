#pragma once
// Voices made for the Corvik5 from its presets, as the tests of the window
// give them to the voice creation.

#include "application/voice/VsfStreams.h"
#include "vsf/voice-base/vsf_uvf_table.h"

#include <QByteArray>

#include <cstdint>
#include <sstream>

namespace GuiTest {

// A voice of the Corvik5's presets, its one element playing the Corvik5's
// preset waveform 1: an editable legacy voice (MSB 63), or an editable kit
// (MSB 62) with that element on key 36.
template <class Voice>
QByteArray corvik5PresetVoice(int msb)
{
    Voice voice(Application::VsfParts::StreamFactory::Empty::instance());
    voice.Information().voiceMsb = static_cast<std::uint8_t>(msb);
    voice.Information().voiceLsb = 0;
    voice.CreateVoiceCommon();
    VSF::UVF_TEXT_AND_NUMBER &reference = voice.ElementOscBlock(0).presetWaveformProduct;
    reference.text = "Corvik5";
    reference.number = 1;
    reference.present = true;
    if (msb == 62) {
        auto &record = voice.GetpVcCmn()->GetpVcElm(0)->GetData();
        record.noteLimitLo = record.noteLimitHi = 36;
    }
    std::ostringstream out;
    voice.Output(out);
    return QByteArray::fromStdString(out.str());
}

} // namespace GuiTest

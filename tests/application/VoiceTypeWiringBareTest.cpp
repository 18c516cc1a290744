// The bare values the voice editor gives a keyboard-legacy or drum-kit
// element and its blocks: the named fields change, fields not named keep their constructor
// values, and no record of the type meets the "Unknown Block" warning.

#include "application/voice/VsfFacade.h"
#include "application/support/WiringVoices.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Application;

namespace {

template <class R>
R bare()
{
    R record;
    VsfFacade::Bare::init(record);
    return record;
}

// The pitch block's bare depth and rates, alike in both voice types.
template <class PITCH>
void expectBarePitch()
{
    const auto pitch = bare<PITCH>();
    EXPECT_EQ(pitch.EGDepth, 100);
    for (double rate : {pitch.peg1stRate, pitch.peg2ndRate, pitch.peg3rdRate, pitch.pegReleaseRate})
        EXPECT_EQ(rate, 0.2);
}

// The amplitude block's bare touch curve, alike in both voice types.
template <class AMPLITUDE>
void expectBareTouchCurve(const AMPLITUDE &amplitude)
{
    EXPECT_EQ(amplitude.touchCurveTable.kind, VSF::UVF_TABLE::KIND_DATA);
    EXPECT_EQ(amplitude.touchCurveTable.sens, 100);
    for (int i = 0; i < VSF::UVF_TABLE::DATA_SIZE; ++i)
        EXPECT_EQ(amplitude.touchCurveTable.Data(i), VsfFacade::Bare::tTchCrvA[i]) << i;
}

TEST(VoiceTypeWiringBare, KeyboardLegacyRecordsTakeTheirBareValues)
{
    const VoiceTest::QtMessages messages;

    EXPECT_TRUE(bare<VSF::UVF_TRIGGER_BLOCK_EKB_LEGACY>() == VSF::UVF_TRIGGER_BLOCK_EKB_LEGACY());
    EXPECT_TRUE(bare<VSF::UVF_PAN_BLOCK_EKB_LEGACY>() == VSF::UVF_PAN_BLOCK_EKB_LEGACY());

    VSF::UVF_VOICE_ELEMENT_EKB_LEGACY element;
    element.triggerBankEnable = 1;
    VsfFacade::Bare::init(element);
    EXPECT_EQ(element.triggerBankEnable, 0);
    element.triggerBankEnable = 1;
    VSF::UVF_VOICE_ELEMENT &generic = element;  // as the editor's element reset reaches it
    VsfFacade::Bare::init(generic);
    EXPECT_EQ(element.triggerBankEnable, 0);

    EXPECT_EQ(bare<VSF::UVF_OSCILLATOR_BLOCK_EKB_LEGACY>().releaseOnlyAEG, 1);

    const auto lfo = bare<VSF::UVF_LFO_BLOCK_EKB_LEGACY>();
    EXPECT_EQ(lfo.waveType, VSF::LFO_WAVE_TRI);
    EXPECT_EQ(lfo.frequency, 5.0);

    expectBarePitch<VSF::UVF_PITCH_BLOCK_EKB_LEGACY>();

    const VSF::UVF_AMPLITUDE_BLOCK_EKB_LEGACY plainAmplitude;
    const auto amplitude = bare<VSF::UVF_AMPLITUDE_BLOCK_EKB_LEGACY>();
    EXPECT_EQ(amplitude.decay1Rate, 0.22);
    EXPECT_EQ(amplitude.decay2Rate, 0.36);
    EXPECT_EQ(amplitude.sustainRate, 0.3);
    EXPECT_EQ(amplitude.decay1Level, -1.26);
    EXPECT_EQ(amplitude.decay2Level, -96.0);
    expectBareTouchCurve(amplitude);
    EXPECT_EQ(amplitude.volume, plainAmplitude.volume) << "not named, kept";
    EXPECT_TRUE(amplitude.levelScalingTable == plainAmplitude.levelScalingTable);

    const VSF::UVF_FILTER_BLOCK_EKB_LEGACY plainFilter;
    const auto filter = bare<VSF::UVF_FILTER_BLOCK_EKB_LEGACY>();
    EXPECT_EQ(static_cast<int>(filter.dcfFilterType), 1);
    EXPECT_EQ(filter.dcfCutoff, 7019.0);
    EXPECT_EQ(filter.ceg3rdRate, 0.2);
    EXPECT_EQ(filter.dcfCegEnable, 1);
    EXPECT_EQ(static_cast<int>(filter.dcf2FilterType), 16);
    EXPECT_EQ(filter.dcf2Cutoff, 27.0);
    EXPECT_EQ(filter.dcf2OutputLevel, -77.25);
    const VSF::UVF_TABLE_SENS touch = VsfParameterTraits::TouchFilterSens::Vlz::toValue(0);
    for (const VSF::UVF_TABLE_SENS *table : {&filter.dcfVelToCutoffTable, &filter.dcfVelToResonanceTable}) {
        EXPECT_EQ(table->kind, VSF::UVF_TABLE::KIND_DATA);
        EXPECT_EQ(table->sens, touch.sens);
        EXPECT_EQ(table->name, touch.name);
        for (int i = 0; i < VSF::UVF_TABLE::DATA_SIZE; ++i)
            EXPECT_EQ(table->Data(i), touch.Data(i)) << i;
    }
    for (double kept : {filter.cegSustainRate - plainFilter.cegSustainRate, filter.cegSustainLevel - plainFilter.cegSustainLevel,
                        filter.dcfGain - plainFilter.dcfGain, filter.dcf2Resonance - plainFilter.dcf2Resonance})
        EXPECT_EQ(kept, 0.0) << "not named, kept";

    EXPECT_EQ(VoiceTest::texts(messages), std::vector<std::string>{}) << "no record meets the warning";
}

TEST(VoiceTypeWiringBare, DrumKitRecordsTakeTheirBareValues)
{
    const VoiceTest::QtMessages messages;

    EXPECT_TRUE(bare<VSF::UVF_TRIGGER_BLOCK_DRUM_KIT>() == VSF::UVF_TRIGGER_BLOCK_DRUM_KIT());
    EXPECT_TRUE(bare<VSF::UVF_PAN_BLOCK_DRUM_KIT>() == VSF::UVF_PAN_BLOCK_DRUM_KIT());
    EXPECT_EQ(bare<VSF::UVF_OSCILLATOR_BLOCK_DRUM_KIT>().releaseOnlyAEG, 1);

    // The element's sends are its drum setup's; nothing else of it changes.
    VSF::UVF_VOICE_ELEMENT_DRUM_KIT element;
    element.drumSetup.level = 90;
    VSF::UVF_VOICE_ELEMENT &generic = element;  // as the editor's element reset reaches it
    VsfFacade::Bare::init(generic);
    EXPECT_EQ(element.drumSetup.reverbSend, 127);
    EXPECT_EQ(element.drumSetup.chorusSend, 127);
    EXPECT_EQ(element.drumSetup.level, 90);
    EXPECT_EQ(element.noteLimitLo, VSF::UVF_VOICE_ELEMENT_DRUM_KIT().noteLimitLo);

    VSF::UVF_LFO_BLOCK_DRUM_KIT lfo;
    lfo.pmWaveType = lfo.amWaveType = lfo.fmWaveType = static_cast<VSF::UVF_LFO_WAVE_TYPE>(0);
    lfo.fmEGEnable = 0;
    VsfFacade::Bare::init(lfo);
    EXPECT_EQ(lfo.frequency, 5.0);
    for (VSF::UVF_LFO_WAVE_TYPE wave : {lfo.pmWaveType, lfo.amWaveType, lfo.fmWaveType})
        EXPECT_EQ(wave, VSF::LFO_WAVE_TRI);
    EXPECT_EQ(lfo.fmEGEnable, 1);

    expectBarePitch<VSF::UVF_PITCH_BLOCK_DRUM_KIT>();

    const VSF::UVF_AMPLITUDE_BLOCK_DRUM_KIT plainAmplitude;
    VSF::UVF_AMPLITUDE_BLOCK_DRUM_KIT amplitude;
    amplitude.initialHoldTime = 40;
    VsfFacade::Bare::init(amplitude);
    EXPECT_EQ(amplitude.initialHoldTime, 0);
    EXPECT_EQ(amplitude.attackRate, 1.0);
    EXPECT_EQ(amplitude.decay1Rate, 0.22);
    EXPECT_EQ(amplitude.decay2Rate, 0.36);
    EXPECT_EQ(amplitude.decay3Rate, 0.0);
    EXPECT_EQ(amplitude.releaseRate, 0.9);
    EXPECT_EQ(amplitude.initialLevel, -96.0);
    EXPECT_EQ(amplitude.decay1Level, -1.26);
    EXPECT_EQ(amplitude.decay2Level, -96.0);
    EXPECT_EQ(amplitude.sustainRate, plainAmplitude.sustainRate) << "a kit has no sustain rate to set";
    expectBareTouchCurve(amplitude);

    const auto filter = bare<VSF::UVF_FILTER_BLOCK_DRUM_KIT>();
    EXPECT_EQ(static_cast<int>(filter.dcfFilterType), 1);
    EXPECT_EQ(filter.dcfCutoff, 7019.0);
    EXPECT_EQ(filter.EGDepth, 100);
    EXPECT_EQ(filter.cegReleaseRate, 0.2);
    EXPECT_EQ(filter.dcfCutoffModulationEnable, 1);
    EXPECT_EQ(static_cast<int>(filter.dcf2FilterType), 16);
    EXPECT_EQ(filter.dcf2OutputLevel, -77.25);
    const VSF::UVF_TABLE_SENS touch = VsfParameterTraits::TouchFilterSens::Vlz::toValue(0);
    EXPECT_EQ(filter.dcfVelToCutoffTable.sens, touch.sens);
    EXPECT_EQ(filter.dcfVelToCutoffTable.kind, VSF::UVF_TABLE::KIND_DATA);
    EXPECT_EQ(filter.dcfVelToResonanceTable.kind, VSF::UVF_TABLE::KIND_DATA);
    EXPECT_EQ(filter.dcfVelToResonanceTable.Data(127), touch.Data(127));

    EXPECT_EQ(VoiceTest::texts(messages), std::vector<std::string>{}) << "no record meets the warning";
}

}  // namespace

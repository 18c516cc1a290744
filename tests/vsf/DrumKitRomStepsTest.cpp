// What the voice ROM asks of a drum kit before it writes one: each key's
// wave-cycle maximum, the pitch reading that decides which of its user waves
// are pitched up, and the waveform numbers of its banks' oscillators.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/RomSupport.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voicerom/vsf_pitchup.h"
#include "vsf/voicerom/vsf_romgen.h"

using namespace VSF;
using namespace VsfTest;

namespace {

struct CYCLES {
    bool c1, c2, c3, c4;
};

void SetCycles(UVF_TRIGGER_BLOCK_DRUM_KIT &trigger, CYCLES cycles)
{
    trigger.waveCycle1 = cycles.c1;
    trigger.waveCycle2 = cycles.c2;
    trigger.waveCycle3 = cycles.c3;
    trigger.waveCycle4 = cycles.c4;
}

UVF_TRIGGER_BLOCK_DRUM_KIT &BankTrigger(VOICE_ELEMENT_DRUM_KIT &element, unsigned bank)
{
    element.GetpElmBnk(bank)->CreateTrgBlock();
    return element.GetpElmBnk(bank)->Composition().BlockRecord<UVF_TRIGGER_BLOCK_DRUM_KIT>(BLOCK_KIND::TRG);
}

}  // namespace

TEST(DrumKitRomSteps, WaveCycleCountOfOneElement)
{
    struct CASE {
        const char *what;
        CYCLES cycles;
        int count;
    };
    const CASE cases[] = {
        {"none", {false, false, false, false}, 0}, {"first", {true, false, false, false}, 1},
        {"second only", {false, true, false, false}, 2}, {"third over the first", {true, false, true, false}, 3},
        {"fourth over all", {true, true, true, true}, 4},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        VOICE_ELEMENT_DRUM_KIT element;
        SetCycles(element.EditTrgBlock(), c.cycles);
        EXPECT_EQ(VOICEDATA_DRUM_KIT::WaveCycleCount(element), c.count);
        // The same trigger in an enabled bank counts only when banks supply the trigger.
        VOICE_ELEMENT_DRUM_KIT banked;
        SetCycles(BankTrigger(banked, 2), c.cycles);
        EXPECT_EQ(VOICEDATA_DRUM_KIT::WaveCycleCount(banked), 0);
        banked.GetData().triggerBankEnable = 1;
        EXPECT_EQ(VOICEDATA_DRUM_KIT::WaveCycleCount(banked), c.count);
        banked.GetpElmBnk(2)->GetData().bankEnable = 0;
        EXPECT_EQ(VOICEDATA_DRUM_KIT::WaveCycleCount(banked), 0);
    }
    VOICE_ELEMENT_DRUM_KIT without;
    without.DeleteTrgBlock();
    EXPECT_EQ(VOICEDATA_DRUM_KIT::WaveCycleCount(without), 0);
}

TEST(DrumKitRomSteps, EveryElementTakesTheLargestCountOfItsKey)
{
    MemoryStreamFactory factory;
    VOICEDATA_DRUM_KIT kit(factory);
    struct ELEMENT {
        std::int32_t number, key;
        CYCLES cycles;
        bool enabled;
        int expected;  // waveCycleMaxNumber after the step
    };
    const ELEMENT elements[] = {
        {0, 36, {false, true, false, false}, true, 4},  {1, 36, {false, false, false, true}, true, 4},
        {2, 38, {true, false, false, false}, true, 3},  {4, 40, {true, true, true, true}, false, 0},
        {5, 40, {false, false, false, false}, true, 0}, {6, 41, {true, false, false, false}, true, 1},
    };
    for (const ELEMENT &e : elements) {
        SetCycles(kit.ElementTrgBlock(e.number), e.cycles);
        UVF_VOICE_ELEMENT_DRUM_KIT &r = kit.GetpVcCmn()->GetpVcElm(e.number)->GetData();
        r.noteLimitHi = r.noteLimitLo = e.key;
        r.elementEnable = e.enabled;
        r.waveCycleMaxNumber = 9;  // whatever was there goes
    }
    // Element 3 plays key 38 through its banks: the enabled bank's third
    // cycle counts, the disabled bank's fourth does not.
    VOICE_ELEMENT_DRUM_KIT &banked = *kit.GetpVcCmn()->GetpVcElm(3);
    banked.GetData().noteLimitHi = banked.GetData().noteLimitLo = 38;
    banked.GetData().triggerBankEnable = 1;
    SetCycles(BankTrigger(banked, 0), {false, false, true, false});
    SetCycles(BankTrigger(banked, 1), {false, false, false, true});
    banked.GetpElmBnk(1)->GetData().bankEnable = 0;
    // Element 6 spans two keys: it is reported and counted under its highest.
    kit.GetpVcCmn()->GetpVcElm(6)->GetData().noteLimitLo = 40;

    RecordingMessenger messenger;
    kit.SetWaveCycleMaxNumber();
    EXPECT_EQ(messenger.texts(), std::vector<std::string>{VOICEDATA_DRUM_KIT::NOTE_RANGE_WARNING});
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, MSGCODE_VOICEROM, VOICEDATA_DRUM_KIT::NOTE_RANGE_WARNING));
    for (const ELEMENT &e : elements)
        EXPECT_EQ(kit.GetpVcCmn()->GetpVcElm(e.number)->GetData().waveCycleMaxNumber, e.expected) << e.number;
    EXPECT_EQ(banked.GetData().waveCycleMaxNumber, 3);

    // The count reaches byte 10 of the element records from binary 1.0 on.
    banked.GetData().waveCycleMode = 2;
    std::ostringstream out;
    UVF_BINARY_SETTING setting = Setting(false, UVF_BINARY_VERSION::Version1_0());
    ASSERT_GT(banked.MakeBin(out, setting), 36u);
    EXPECT_EQ(static_cast<unsigned char>(out.str()[10]), 0x23);

    // A kit without voice common has nothing to do.
    VOICEDATA_DRUM_KIT empty(factory);
    empty.SetWaveCycleMaxNumber();
    EXPECT_FALSE(empty.HasVoiceCommon());
}

TEST(DrumKitRomSteps, PitchReadingOfElementsAndBanks)
{
    MemoryStreamFactory factory;
    VOICEDATA_DRUM_KIT kit(factory);
    // Element 0: its own oscillator and pitch.
    kit.ElementOscBlock(0).waveformNum = 4;
    UVF_PITCH_BLOCK_DRUM_KIT &pitch = kit.ElementPitBlock(0);
    pitch.tuneCoarse = 12;
    pitch.tuneFine = 30.0;
    pitch.EGDepth = 50;  // 32 of 64 steps
    pitch.peg1stLevel = 1201.0;
    pitch.pegReleaseLevel = -300.0;
    UVF_VOICE_ELEMENT_DRUM_KIT &first = kit.GetpVcCmn()->GetpVcElm(0)->GetData();
    first.noteLimitHi = first.noteLimitLo = 36;
    // Element 1: banks supply the oscillator; the element's pitch holds.
    kit.ElementPitBlock(1).tuneCoarse = -3;
    VOICE_ELEMENT_DRUM_KIT &second = *kit.GetpVcCmn()->GetpVcElm(1);
    second.GetData().oscillatorBankEnable = 1;
    second.GetData().noteLimitHi = second.GetData().noteLimitLo = 38;
    for (unsigned bank : {0u, 1u, 2u}) {
        second.GetpElmBnk(bank)->CreateOscBlock();
        second.GetpElmBnk(bank)->Composition().BlockRecord<UVF_OSCILLATOR_BLOCK_DRUM_KIT>(BLOCK_KIND::OSC).waveformNum =
            static_cast<std::int32_t>(10 + bank);
    }
    second.GetpElmBnk(0)->GetData().velocityLimitHi = 60;
    second.GetpElmBnk(1)->GetData().velocityLimitLo = 61;
    second.GetpElmBnk(2)->GetData().bankEnable = 0;
    // Element 2 plays a preset wave, element 3 no wave, element 4 is off: none is read.
    auto &preset = kit.ElementOscBlock(2).presetWaveformProduct;
    preset.text = "R60";
    preset.present = true;
    kit.ElementOscBlock(2).waveformNum = 1;
    kit.ElementOscBlock(3).waveformNum = -1;
    kit.ElementOscBlock(4).waveformNum = 2;
    kit.GetpVcCmn()->GetpVcElm(4)->GetData().elementEnable = 0;

    std::vector<PITCHUP_ELEMENT> read;
    ASSERT_TRUE(kit.GetPitchupElements(read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].waveform, 4u);
    EXPECT_EQ(read[0].noteLimitLo, 36);
    EXPECT_EQ(read[0].noteLimitHi, 36);
    EXPECT_EQ(read[0].tuneCoarse, 12);
    EXPECT_DOUBLE_EQ(read[0].tuneFine, 30.0);
    EXPECT_DOUBLE_EQ(read[0].pitchEgHighest, 600.0);  // 1201 x 32 / 64, truncated
    EXPECT_DOUBLE_EQ(read[0].keyFollow, 1.0);
    EXPECT_EQ(read[1].waveform, 10u);
    EXPECT_EQ(read[1].velocityLimitLo, 1);
    EXPECT_EQ(read[1].velocityLimitHi, 60);
    EXPECT_EQ(read[1].tuneCoarse, -3);
    EXPECT_EQ(read[2].waveform, 11u);
    EXPECT_EQ(read[2].velocityLimitLo, 61);
    EXPECT_EQ(read[2].noteLimitHi, 38);

    // Banks that also supply the pitch are read with their own.
    second.GetData().pitchBankEnable = 1;
    second.GetpElmBnk(1)->CreatePitBlock();
    second.GetpElmBnk(1)->Composition().BlockRecord<UVF_PITCH_BLOCK_DRUM_KIT>(BLOCK_KIND::PIT).tuneCoarse = 7;
    ASSERT_TRUE(kit.GetPitchupElements(read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].tuneCoarse, 0);  // bank 0 has no pitch block: the record's defaults
    EXPECT_EQ(read[2].tuneCoarse, 7);
}

TEST(DrumKitRomSteps, PitchUpLimitsOfAKit)
{
    MemoryStreamFactory factory;
    VOICEDATA_DRUM_KIT kit(factory);
    kit.CreateWaveform(0);
    WAVEFORM &waveform = *kit.GetpWvfm(0);
    waveform.Keybank(0).samplingFrequency = 44100;
    waveform.Sample(0, 0).waveFile = "kick";
    kit.ElementOscBlock(0).waveformNum = 0;
    UVF_VOICE_ELEMENT_DRUM_KIT &r = kit.GetpVcCmn()->GetpVcElm(0)->GetData();
    r.noteLimitHi = r.noteLimitLo = 60;  // the key bank's centre
    struct CASE {
        int tuneCoarse, egDepth;
        double level;
        int semitones;  // 0: none
    };
    // Two octaves above the recorded pitch is the limit.
    for (const CASE &c : {CASE{24, 0, 0.0, 0}, CASE{27, 0, 0.0, 3}, CASE{20, 100, 650.0, 3}, CASE{20, -100, 650.0, 0}}) {
        kit.ElementPitBlock(0).tuneCoarse = c.tuneCoarse;
        kit.ElementPitBlock(0).EGDepth = c.egDepth;
        kit.ElementPitBlock(0).peg1stLevel = c.level;
        const PITCHUP::LIMITS limits = PITCHUP::calcPitchupLimits(kit, BIN_TYPE_TGM3_NAND);
        if (c.semitones == 0)
            EXPECT_TRUE(limits.empty()) << c.tuneCoarse;
        else
            EXPECT_EQ(limits, (PITCHUP::LIMITS{{0, {{0, c.semitones}}}})) << c.tuneCoarse;
    }
}

TEST(DrumKitRomSteps, BankOscillatorWaveformNumbers)
{
    MemoryStreamFactory factory;
    VOICEDATA_DRUM_KIT kit(factory);
    EXPECT_EQ(kit.GetWaveformNumBankOscBlock(0, 0), -1);
    EXPECT_FALSE(kit.SetWaveformNumBankOscBlock(0, 0, 5));
    kit.ElementOscBlock(0);
    EXPECT_FALSE(kit.SetWaveformNumBankOscBlock(0, 0, 5));  // no bank
    kit.GetpVcCmn()->CreateElementBank(0, 0);
    EXPECT_FALSE(kit.SetWaveformNumBankOscBlock(0, 0, 5));  // a bank without oscillator
    EXPECT_FALSE(kit.GetpVcCmn()->GetpVcElm(0)->GetpElmBnk(0)->Composition().HasBlock(BLOCK_KIND::OSC));
    kit.GetpVcCmn()->GetpVcElm(0)->GetpElmBnk(0)->CreateOscBlock();
    EXPECT_TRUE(kit.SetWaveformNumBankOscBlock(0, 0, 5));
    EXPECT_EQ(kit.GetWaveformNumBankOscBlock(0, 0), 5);
    EXPECT_EQ(kit.GetWaveformNumBankOscBlock(1, 0), -1);
    EXPECT_EQ(kit.GetWaveformNumBankOscBlock(0, 255), -1);
}

TEST(DrumKitRomSteps, TheVoiceRomWritesEachKeysWaveCycleMaximum)
{
    MemoryStreamFactory waves;
    MemoryStreamFactory none;
    VOICEDATA_DRUM_KIT kit(waves);
    kit.Information().voiceMsb = 62;
    kit.Information().voiceLsb = 1;
    kit.Information().voicePcNum = 5;
    for (std::int32_t e = 0; e < 2; ++e) {
        kit.CreateWaveform(static_cast<std::uint32_t>(e));
        kit.ElementOscBlock(e).waveformNum = e;
        UVF_VOICE_ELEMENT_DRUM_KIT &r = kit.GetpVcCmn()->GetpVcElm(e)->GetData();
        r.noteLimitHi = r.noteLimitLo = 36;
        r.waveCycleMode = 1;
    }
    kit.ElementTrgBlock(1).waveCycle3 = 1;

    VSF_ROMGENERATOR generator(none, 4, 0, UVF_BINARY_VERSION::Version1_1(), "");
    ASSERT_TRUE(generator.Add(&kit));
    std::ostringstream out;
    ASSERT_TRUE(generator.MakeVoiceRom(out, false));
    const std::string image = out.str();
    // The kit itself is left as it was; the image carries the maximum of
    // key 36 in byte 10 of both element records.
    EXPECT_EQ(kit.GetpVcCmn()->GetpVcElm(0)->GetData().waveCycleMaxNumber, 0);
    // The only voice's record lies where the first voice offset says
    // (little-endian), its positions counted from the image start.
    ASSERT_GE(image.size(), 48u);
    const auto word = [&image](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(image.at(at + static_cast<std::size_t>(i)));
        return v;
    };
    const std::size_t place = word(word(44));
    std::unique_ptr<VOICEDATA> expected(kit.Clone());
    expected->SetWaveCycleMaxNumber();
    const std::string bytes = recordAt(*expected, generator.Setting(), place);
    ASSERT_GT(bytes.size(), 24u + 36u);
    const std::size_t firstElement = 12 + 4 + 2 * 4;
    EXPECT_EQ(static_cast<unsigned char>(bytes[firstElement + 10]), 0x13);
    EXPECT_EQ(image.substr(place, bytes.size()), bytes);
    const std::string plain = recordAt(kit, generator.Setting(), place);
    EXPECT_NE(image.substr(place, plain.size()), plain);
}

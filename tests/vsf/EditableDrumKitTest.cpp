// Editable drum kits: the kit's scaled parameters with their bounds, edits
// carried into a key's record only (the voice file keeps the banks' own
// values), the "editable" attribute deciding the class on read, copies that
// stay editable, and banks deleted or replaced after set-up.
#include "vsf/voice-derived/drum-kit/vsf_drum_kit_scaler_tables.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"

#include "vsf/support/EditableAttributeCases.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/NodeXml.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceTypeChecks.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_voice_type_registry.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace VSF;
using namespace VsfTest;

namespace {

// --- the scaled parameters ----------------------------------------------------------

// One parameter a kit block's scaler must carry: its type and bounds as the
// kit's editing rules give them. `access` only reads and writes the member.
template <class R>
struct EXPECTED_PARAMETER {
    const char *name;
    PRESETEDIT::SCALED_FIELD<R> access;
    bool integer;
    double min;
    double max;
};

#define KIT_PARAMETER(R, member, integer, lo, hi) \
    EXPECTED_PARAMETER<R> { #member, PRESETEDIT::ScaledField<&R::member, R>(0, 0), integer, lo, hi }

// Every parameter of the table, one at a time over two banks: bounds, the
// mean (integers rounded half away from zero), an offset carried whole, the
// silent clamp at both bounds, and Restore.
template <class R>
void ExpectScaledParameters(const std::vector<EXPECTED_PARAMETER<R>> &expected)
{
    {
        std::vector<R> probe(1);
        PRESETEDIT::BlockScaler<R> scaler;
        ASSERT_TRUE(scaler.Reset({&probe[0]}));
        ASSERT_EQ(scaler.Parameters().size(), expected.size()) << "no parameter more, none less";
    }
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const EXPECTED_PARAMETER<R> &p = expected[k];
        SCOPED_TRACE(p.name);
        const double width = p.max - p.min;
        double first = p.min + width / 4;
        if (p.integer)
            first = std::round(first);
        const double second = p.integer ? first + 1 : first + width / 4;
        const double mean = p.integer ? std::round((first + second) / 2) : (first + second) / 2;

        std::vector<R> banks(2);
        p.access.set(banks[0], first);
        p.access.set(banks[1], second);
        PRESETEDIT::BlockScaler<R> scaler;
        ASSERT_TRUE(scaler.Reset({&banks[0], &banks[1]}));
        const auto &parameter = scaler.Parameters()[k];
        EXPECT_EQ(parameter.min, p.min);
        EXPECT_EQ(parameter.max, p.max);
        EXPECT_EQ(parameter.mean, mean);

        R edit;
        scaler.FillMeans(edit);
        EXPECT_EQ(p.access.get(edit), mean);

        struct STEP {
            double editValue;
            double expectFirst;
            double expectSecond;
        };
        const double offset = p.integer ? 3 : width / 16;
        const STEP steps[] = {
            {mean, first, second},
            {mean + offset, first + offset, second + offset},
            {mean + 2 * width, p.max, p.max},
            {mean - 2 * width, p.min, p.min},
        };
        for (const STEP &step : steps) {
            p.access.set(edit, step.editValue);
            scaler.ApplyScaledValue(edit);
            EXPECT_DOUBLE_EQ(p.access.get(banks[0]), step.expectFirst) << "edit " << step.editValue;
            EXPECT_DOUBLE_EQ(p.access.get(banks[1]), step.expectSecond) << "edit " << step.editValue;
            scaler.Restore();
            EXPECT_EQ(p.access.get(banks[0]), first);
            EXPECT_EQ(p.access.get(banks[1]), second);
        }
    }
}

using TRG = UVF_TRIGGER_BLOCK_DRUM_KIT;
using PAN = UVF_PAN_BLOCK_DRUM_KIT;
using LFO = UVF_LFO_BLOCK_DRUM_KIT;
using PIT = UVF_PITCH_BLOCK_DRUM_KIT;
using AMP = UVF_AMPLITUDE_BLOCK_DRUM_KIT;
using FLT = UVF_FILTER_BLOCK_DRUM_KIT;

}  // namespace

TEST(EditableDrumKitScaler, TriggerAndPan)
{
    ExpectScaledParameters<TRG>({KIT_PARAMETER(TRG, keyOnDelayTime, true, 0, 20000)});
    ExpectScaledParameters<PAN>({KIT_PARAMETER(PAN, pan, false, -1, 1)});
}

TEST(EditableDrumKitScaler, LfoHasADepthAndPhasePerWave)
{
    ExpectScaledParameters<LFO>({
        KIT_PARAMETER(LFO, frequency, false, 0, 2000),
        KIT_PARAMETER(LFO, delayTime, true, 0, 20000),
        KIT_PARAMETER(LFO, fadeInTime, true, 0, 20000),
        KIT_PARAMETER(LFO, pmDepth, false, 0, 2400),
        KIT_PARAMETER(LFO, pmInitialPhase, true, 0, 360),
        KIT_PARAMETER(LFO, amDepth, false, -96, 0),
        KIT_PARAMETER(LFO, amInitialPhase, true, 0, 360),
        KIT_PARAMETER(LFO, fmDepth, false, 0, 19200),
        KIT_PARAMETER(LFO, fmInitialPhase, true, 0, 360),
    });
}

TEST(EditableDrumKitScaler, PitchWithoutPitchScaling)
{
    ExpectScaledParameters<PIT>({
        KIT_PARAMETER(PIT, tuneFine, false, -100, 100),
        KIT_PARAMETER(PIT, tuneCoarse, true, -64, 64),
        KIT_PARAMETER(PIT, EGDepth, true, -100, 100),
        KIT_PARAMETER(PIT, holdTime, true, 0, 20000),
        KIT_PARAMETER(PIT, peg1stRate, false, 0, 1),
        KIT_PARAMETER(PIT, peg2ndRate, false, 0, 1),
        KIT_PARAMETER(PIT, peg3rdRate, false, 0, 1),
        KIT_PARAMETER(PIT, pegReleaseRate, false, 0, 1),
        KIT_PARAMETER(PIT, pegInitialLevel, false, -2400, 2400),
        KIT_PARAMETER(PIT, peg1stLevel, false, -2400, 2400),
        KIT_PARAMETER(PIT, peg2ndLevel, false, -2400, 2400),
        KIT_PARAMETER(PIT, peg3rdLevel, false, -2400, 2400),
        KIT_PARAMETER(PIT, pegReleaseLevel, false, -2400, 2400),
        KIT_PARAMETER(PIT, rateScalingSens, true, -100, 100),
        KIT_PARAMETER(PIT, velToRateSens, true, -100, 100),
    });
}

TEST(EditableDrumKitScaler, AmplitudeWithInitialHoldTime)
{
    ExpectScaledParameters<AMP>({
        KIT_PARAMETER(AMP, volume, false, -96, 0),
        KIT_PARAMETER(AMP, initialHoldTime, true, 0, 70000),
        KIT_PARAMETER(AMP, attackRate, false, 0, 1),
        KIT_PARAMETER(AMP, decay1Rate, false, 0, 1),
        KIT_PARAMETER(AMP, decay2Rate, false, 0, 1),
        KIT_PARAMETER(AMP, decay3Rate, false, 0, 1),
        KIT_PARAMETER(AMP, releaseRate, false, 0, 1),
        KIT_PARAMETER(AMP, initialLevel, false, -96, 0),
        KIT_PARAMETER(AMP, attackLevel, false, -96, 0),
        KIT_PARAMETER(AMP, decay1Level, false, -96, 0),
        KIT_PARAMETER(AMP, decay2Level, false, -96, 0),
    });
}

TEST(EditableDrumKitScaler, FilterWithoutEnvelopeSustain)
{
    ExpectScaledParameters<FLT>({
        KIT_PARAMETER(FLT, dcfResonance, false, -6, 42),
        KIT_PARAMETER(FLT, dcfCutoff, false, 0, 120000),
        KIT_PARAMETER(FLT, EGDepth, true, -100, 100),
        KIT_PARAMETER(FLT, cegHoldTime, true, 0, 20000),
        KIT_PARAMETER(FLT, ceg1stRate, false, 0, 1),
        KIT_PARAMETER(FLT, ceg2ndRate, false, 0, 1),
        KIT_PARAMETER(FLT, ceg3rdRate, false, 0, 1),
        KIT_PARAMETER(FLT, cegReleaseRate, false, 0, 1),
        KIT_PARAMETER(FLT, cegInitialLevel, false, -9600, 9600),
        KIT_PARAMETER(FLT, ceg1stLevel, false, -9600, 9600),
        KIT_PARAMETER(FLT, ceg2ndLevel, false, -9600, 9600),
        KIT_PARAMETER(FLT, ceg3rdLevel, false, -9600, 9600),
        KIT_PARAMETER(FLT, cegReleaseLevel, false, -9600, 9600),
        KIT_PARAMETER(FLT, dcfGain, false, -96, 18),
        KIT_PARAMETER(FLT, dcfInputLevel, false, -24, 18),
        KIT_PARAMETER(FLT, dcfOutputLevel, false, -77.25, 18),
        KIT_PARAMETER(FLT, dcf2Resonance, false, -6, 42),
        KIT_PARAMETER(FLT, dcf2Cutoff, false, 0, 120000),
        KIT_PARAMETER(FLT, dcf2Gain, false, -96, 18),
        KIT_PARAMETER(FLT, dcf2InputLevel, false, -24, 18),
        KIT_PARAMETER(FLT, dcf2OutputLevel, false, -77.25, 18),
    });
}

// The kit's trigger carries wave cycles, a volume table and a key-off sound;
// no edit reaches them, nor any other unscaled value of the kit's blocks.
TEST(EditableDrumKitScaler, UnscaledKitValuesStayUntouched)
{
    std::vector<TRG> triggers(2);
    triggers[0].waveCycle2 = 1;
    triggers[0].keyOffSound = 1;
    triggers[0].keyOffSoundKeyOffTime = 70;
    triggers[1].elementVolumeControlTable = DataTable(5);
    triggers[1].keyOffTimeToLevelTable.sens = 42;
    std::vector<TRG> expected = triggers;
    expected[0].keyOnDelayTime = 500;
    expected[1].keyOnDelayTime = 500;
    PRESETEDIT::TRIGGER_SCALER_DRUM_KIT triggerScaler;
    ASSERT_TRUE(triggerScaler.Reset({&triggers[0], &triggers[1]}));
    TRG triggerEdit;
    triggerEdit.keyOnDelayTime = 500;
    triggerEdit.waveCycle4 = 1;
    triggerEdit.keyOffSound = 0;
    triggerEdit.keyOffSoundKeyOffTime = 3;
    triggerEdit.elementVolumeControlTable = DataTable(9);
    triggerScaler.ApplyScaledValue(triggerEdit);
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        EXPECT_TRUE(triggers[i] == expected[i]) << i;
        EXPECT_EQ(triggers[i].waveCycle4, 0);
        EXPECT_EQ(triggers[i].keyOffSoundKeyOffTime, expected[i].keyOffSoundKeyOffTime);
        EXPECT_EQ(triggers[i].keyOffTimeToLevelTable.sens, expected[i].keyOffTimeToLevelTable.sens);
    }

    std::vector<LFO> lfos(1);
    lfos[0].amInvert = 1;
    PRESETEDIT::LFO_SCALER_DRUM_KIT lfoScaler;
    ASSERT_TRUE(lfoScaler.Reset({&lfos[0]}));
    LFO lfoEdit;
    lfoScaler.FillMeans(lfoEdit);
    lfoEdit.amInvert = 0;
    lfoEdit.keyOnSync = 0;
    lfoEdit.fmEGEnable = 0;
    lfoEdit.fmDepth = 100.0;
    lfoScaler.ApplyScaledValue(lfoEdit);
    EXPECT_EQ(lfos[0].amInvert, 1);
    EXPECT_EQ(lfos[0].keyOnSync, 1);
    EXPECT_EQ(lfos[0].fmEGEnable, 1);
    EXPECT_EQ(lfos[0].fmDepth.value, 100.0);

    std::vector<PIT> pitches(1);
    pitches[0].EGRateScalingCenterNote = 40;
    PRESETEDIT::PITCH_SCALER_DRUM_KIT pitchScaler;
    ASSERT_TRUE(pitchScaler.Reset({&pitches[0]}));
    PIT pitchEdit;
    pitchScaler.FillMeans(pitchEdit);
    pitchEdit.EGRateScalingCenterNote = 90;
    pitchEdit.velToLevelTable = DataTable(3);
    pitchScaler.ApplyScaledValue(pitchEdit);
    PIT pitchExpected;
    pitchExpected.EGRateScalingCenterNote = 40;
    EXPECT_TRUE(pitches[0] == pitchExpected);
}

// --- the editable element -------------------------------------------------------------

namespace {

using EDITABLE_KEY = VOICE_ELEMENT_DRUM_KIT_EDITABLE;

// What one bank holds of the kinds the tests edit.
struct BANK_VALUES {
    int delay;      // trigger keyOnDelayTime
    int coarse;     // pitch tuneCoarse
    double volume;  // amplitude volume
    double fm;      // LFO fmDepth
};

template <class E>
TRG &EditableDrumKitBankTrigger(E &key, unsigned slot)
{
    return key.GetpElmBnk(slot)->Composition().template BlockRecord<TRG>(BLOCK_KIND::TRG);
}

template <class E>
PIT &BankPitch(E &key, unsigned slot)
{
    return key.GetpElmBnk(slot)->Composition().template BlockRecord<PIT>(BLOCK_KIND::PIT);
}

// A drum key (note 36) with trigger, pitch, amplitude and LFO banked over
// enabled banks at slots 0 and 1 holding `values`.
template <class E>
void MakeKey(E &key, const std::vector<BANK_VALUES> &values)
{
    auto &r = static_cast<UVF_VOICE_ELEMENT_DRUM_KIT &>(key.GetData());
    r.noteLimitHi = 36;
    r.noteLimitLo = 36;
    r.drumSetup.level = 100;
    for (BLOCK_KIND kind : {BLOCK_KIND::TRG, BLOCK_KIND::PIT, BLOCK_KIND::AMP, BLOCK_KIND::LFO})
        r.BankEnable(kind) = 1;
    for (unsigned slot = 0; slot < values.size(); ++slot) {
        ASSERT_TRUE(key.CreateElementBank(slot));
        ELEMENT_BANK &bank = *key.GetpElmBnk(slot);
        bank.GetData().bankEnable = 1;
        bank.GetData().velocityLimitLo = static_cast<UVF_VELOCITY>(1 + 64 * slot);
        bank.GetData().velocityLimitHi = static_cast<UVF_VELOCITY>(64 + 63 * slot);
        for (BLOCK_KIND kind : {BLOCK_KIND::TRG, BLOCK_KIND::PIT, BLOCK_KIND::AMP, BLOCK_KIND::LFO})
            bank.CreateBlock(kind);
        BLOCK_COMPOSITION &c = bank.Composition();
        c.BlockRecord<TRG>(BLOCK_KIND::TRG).keyOnDelayTime = values[slot].delay;
        c.BlockRecord<PIT>(BLOCK_KIND::PIT).tuneCoarse = values[slot].coarse;
        c.BlockRecord<AMP>(BLOCK_KIND::AMP).volume = values[slot].volume;
        c.BlockRecord<LFO>(BLOCK_KIND::LFO).fmDepth = values[slot].fm;
    }
}

// An editable key set up as when read from a file without edit blocks.
void MakeEditableKey(EDITABLE_KEY &key, const std::vector<BANK_VALUES> &values)
{
    MakeKey(key, values);
    key.Clear();
    key.InitializeEditBlock();
}

std::string EditableDrumKitRecord(VOICE_ELEMENT &key, bool little = false)
{
    std::ostringstream out;
    const unsigned size = key.GetBinByteSize(Setting(little));
    EXPECT_EQ(key.MakeBin(out, Setting(little)), size);
    EXPECT_EQ(out.str().size(), size);
    return out.str();
}

const std::vector<BANK_VALUES> TWO_BANKS = {{100, -60, -10.0, 100.0}, {300, 10, -20.0, 300.0}};

}  // namespace

// The coarse tuning's bounds are the record's: banks at the top (+64) write
// +64 with no edit applied and after an edit that leaves them at the top.
TEST(EditableDrumKitElement, CoarseTuneAtTheRecordsTopIsKept)
{
    for (const std::vector<BANK_VALUES> &banks :
         {std::vector<BANK_VALUES>{{100, 64, -10.0, 100.0}, {300, 64, -20.0, 300.0}},
          std::vector<BANK_VALUES>{{100, 64, -10.0, 100.0}, {300, 0, -20.0, 300.0}},
          std::vector<BANK_VALUES>{{100, -64, -10.0, 100.0}, {300, 64, -20.0, 300.0}}}) {
        EDITABLE_KEY key;
        MakeEditableKey(key, banks);
        VOICE_ELEMENT_DRUM_KIT plain;
        MakeKey(plain, banks);
        EXPECT_EQ(Hex(EditableDrumKitRecord(key)), Hex(EditableDrumKitRecord(plain))) << banks[0].coarse << " " << banks[1].coarse;
    }
    // An edit that lifts every bank past the top leaves them at +64.
    EDITABLE_KEY key;
    MakeEditableKey(key, {{100, 60, -10.0, 100.0}, {300, 62, -20.0, 300.0}});
    key.EditPitBlock().tuneCoarse = 71;  // the mean is 61
    VOICE_ELEMENT_DRUM_KIT plain;
    MakeKey(plain, {{100, 64, -10.0, 100.0}, {300, 64, -20.0, 300.0}});
    EXPECT_EQ(Hex(EditableDrumKitRecord(key)), Hex(EditableDrumKitRecord(plain)));
}

// The record of an edited key is the record of a plain key whose banks hold
// base + (edit - mean), clamped; the banks themselves keep their values.
TEST(EditableDrumKitElement, EditsReachTheRecordOnlyAndTheFileKeepsTheBanks)
{
    EDITABLE_KEY key;
    MakeEditableKey(key, TWO_BANKS);
    EXPECT_EQ(key.EditTrgBlock().keyOnDelayTime, 200);
    EXPECT_EQ(key.EditPitBlock().tuneCoarse, -25);
    EXPECT_EQ(key.EditAmpBlock().volume.value, -15.0);
    EXPECT_EQ(key.EditLfoBlock().fmDepth.value, 200.0);
    // A kind that is not banked is edited on the key's own block.
    EXPECT_EQ(&key.EditPanBlock(), &key.Composition().BlockRecord<PAN>(BLOCK_KIND::PAN));
    EXPECT_EQ(&key.EditOscBlock(), &key.Composition().BlockRecord<UVF_OSCILLATOR_BLOCK_DRUM_KIT>(BLOCK_KIND::OSC));

    key.EditTrgBlock().keyOnDelayTime = 250;
    key.EditPitBlock().tuneCoarse = -35;
    key.EditAmpBlock().volume = -20.0;
    key.EditLfoBlock().fmDepth = 19100.0;

    VOICE_ELEMENT_DRUM_KIT plain;
    MakeKey(plain, {{150, -64, -15.0, 19000.0}, {350, 0, -25.0, 19200.0}});
    for (bool little : {false, true}) {
        SCOPED_TRACE(little ? "little endian" : "big endian");
        const std::string first = EditableDrumKitRecord(key, little);
        EXPECT_EQ(Hex(first), Hex(EditableDrumKitRecord(plain, little)));
        EXPECT_EQ(first, EditableDrumKitRecord(key, little));  // two records in a row are identical
    }
    EXPECT_FALSE(key.Applied());
    EXPECT_EQ(EditableDrumKitBankTrigger(key, 0).keyOnDelayTime, 100);
    EXPECT_EQ(BankPitch(key, 0).tuneCoarse, -60);
    EXPECT_EQ(EditableDrumKitBankTrigger(key, 1).keyOnDelayTime, 300);

    // Written while applied, the file still holds the banks' own values.
    key.ApplyEditBlock();
    EXPECT_EQ(EditableDrumKitBankTrigger(key, 1).keyOnDelayTime, 350);
    const std::string file = WriteNode(key);
    EXPECT_EQ(EditableDrumKitBankTrigger(key, 1).keyOnDelayTime, 300);

    EDITABLE_KEY read;
    ASSERT_TRUE(ReadNode(read, file, "voiceElement"));
    EXPECT_EQ(EditableDrumKitBankTrigger(read, 0).keyOnDelayTime, 100);
    EXPECT_EQ(EditableDrumKitBankTrigger(read, 1).keyOnDelayTime, 300);
    EXPECT_EQ(BankPitch(read, 0).tuneCoarse, -60);
    EXPECT_EQ(read.EditTrgBlock().keyOnDelayTime, 250);
    EXPECT_EQ(read.EditPitBlock().tuneCoarse, -35);
    EXPECT_EQ(read.EditLfoBlock().fmDepth.value, 19100.0);
    EXPECT_EQ(static_cast<const UVF_VOICE_ELEMENT_DRUM_KIT &>(read.GetData()).drumSetup.level, 100);
    EXPECT_EQ(EditableDrumKitRecord(read), EditableDrumKitRecord(key));
}

TEST(EditableDrumKitElement, ElementEditableFollowsTheDrumSetupAndNoteShiftIsSkipped)
{
    EDITABLE_KEY key;
    MakeEditableKey(key, TWO_BANKS);
    key.OriginalInfo().originalProduct = "Model K";
    key.OriginalInfo().originalPcNum = 25;
    key.OriginalInfo().originalElementNum = 36;
    DOM_DOCUMENT document = key.MakeUVF();
    const auto children = childrenOf(document.FirstChildElement());
    ASSERT_GE(children.size(), 2u);
    EXPECT_EQ(children[children.size() - 2].first, "drumSetup");
    EXPECT_EQ(children.back().first, "elementEditable");
    for (const auto &child : children)
        EXPECT_NE(child.first, "noteShift");

    // A plain kit's key read as an editable one: edit blocks from the banks'
    // means; a note shift in the file is read over.
    VOICE_ELEMENT_DRUM_KIT plain;
    MakeKey(plain, TWO_BANKS);
    std::string text = WriteNode(plain);
    const std::string close = "</voiceElement>";
    text.insert(text.rfind(close), "<noteShift>12</noteShift>");
    EDITABLE_KEY read;
    ASSERT_TRUE(ReadNode(read, text, "voiceElement"));
    EXPECT_EQ(read.EditTrgBlock().keyOnDelayTime, 200);
    EXPECT_EQ(read.EditAmpBlock().volume.value, -15.0);
    EXPECT_TRUE(read.OriginalInfo() == UVF_ELEMENT_EDITABLE());
    EXPECT_EQ(EditableDrumKitRecord(read), EditableDrumKitRecord(plain));  // edit blocks at the means change nothing

    // The origin reads back.
    EDITABLE_KEY again;
    ASSERT_TRUE(ReadNode(again, WriteNode(key), "voiceElement"));
    EXPECT_TRUE(again.OriginalInfo() == key.OriginalInfo());
}

// Banks deleted, replaced or made anew after set-up are never written
// through the old set-up; the banks still in place keep their offsets.
TEST(EditableDrumKitElement, StaleBanksAreLeftAlone)
{
    EDITABLE_KEY key;
    MakeEditableKey(key, {{100, 0, -10.0, 0.0}, {300, 0, -10.0, 0.0}, {500, 0, -10.0, 0.0}, {700, 0, -10.0, 0.0}});
    key.EditTrgBlock().keyOnDelayTime = 450;  // mean 400, offset +50

    key.DeleteElementBank(1);                // bank gone
    key.DeleteBankTrgBlock(2);               // block replaced
    key.CreateBankTrgBlock(2);
    EditableDrumKitBankTrigger(key, 2).keyOnDelayTime = 7;
    key.DeleteElementBank(3);                // bank made anew in the same slot
    ASSERT_TRUE(key.CreateElementBank(3));
    key.CreateBankTrgBlock(3);
    EditableDrumKitBankTrigger(key, 3).keyOnDelayTime = 9;

    key.ApplyEditBlock();
    EXPECT_EQ(EditableDrumKitBankTrigger(key, 0).keyOnDelayTime, 150);
    EXPECT_EQ(EditableDrumKitBankTrigger(key, 2).keyOnDelayTime, 7);
    EXPECT_EQ(EditableDrumKitBankTrigger(key, 3).keyOnDelayTime, 9);
    key.Restore();
    EXPECT_EQ(EditableDrumKitBankTrigger(key, 0).keyOnDelayTime, 100);
    EXPECT_EQ(EditableDrumKitBankTrigger(key, 2).keyOnDelayTime, 7);

    const std::string record = EditableDrumKitRecord(key);
    EXPECT_EQ(record, EditableDrumKitRecord(key));
    EXPECT_EQ(EditableDrumKitBankTrigger(key, 0).keyOnDelayTime, 100);

    // Set up again (here by a copy), the new banks take part.
    std::unique_ptr<EDITABLE_KEY> copy(key.Clone());
    copy->ApplyEditBlock();
    EXPECT_NE(EditableDrumKitBankTrigger(*copy, 3).keyOnDelayTime, 9);
    copy->Restore();
    EXPECT_EQ(EditableDrumKitBankTrigger(*copy, 3).keyOnDelayTime, 9);
}

// --- the editable kit as a voice ------------------------------------------------------

namespace {

// An editable kit with one edited key (note 36) and one plain default key.
void MakeEditedKit(VOICEDATA_DRUM_KIT_EDITABLE &kit)
{
    ASSERT_TRUE(kit.CreateVoiceCommon());
    auto *key = dynamic_cast<EDITABLE_KEY *>(kit.GetpVcCmn()->GetpVcElm(0));
    ASSERT_NE(key, nullptr);
    MakeEditableKey(*key, TWO_BANKS);
    key->EditTrgBlock().keyOnDelayTime = 250;
    key->EditPitBlock().tuneCoarse = -35;
    key->OriginalInfo().originalProduct = "Model K";
    key->OriginalInfo().originalMsb = 127;
    kit.GetpVcCmn()->GetpVcElm(1);
    kit.VoiceCommon().gs = 1;
}

std::string FileOf(VOICEDATA &voice)
{
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

}  // namespace

TEST(EditableDrumKitVoice, RegisteredAsTheKitTypeWithoutUpdaterSteps)
{
    RegisterVoiceTypes();
    MemoryStreamFactory factory;
    VOICEDATA_DRUM_KIT_EDITABLE kit(factory);
    const VOICE_TYPE_REGISTRATION *registration = VOICE_TYPE_REGISTRY::Find(kit);
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->typeText, "uvf:VOICE_COMMON_DRUM_KIT");
    EXPECT_EQ(registration->editable, VOICE_TYPE_REGISTRY::EDITABLE::YES);
    EXPECT_EQ(registration->voiceType, VOICE_TYPE_DRUM_KIT);
    EXPECT_TRUE(registration->updaterSteps.empty());
    ASSERT_TRUE(registration->creator);
    EXPECT_NE(dynamic_cast<VOICEDATA_DRUM_KIT_EDITABLE *>(registration->creator(factory).get()), nullptr);
    // A plain kit and an editable kit are not one clipboard identity.
    VOICEDATA_DRUM_KIT plain(factory);
    EXPECT_FALSE(VOICE_TYPE_REGISTRY::SameClipboardIdentity(kit, plain));
}

// Only "editable" written exactly "ON" reads as the editable kit; anything
// else, or no attribute, reads as a plain kit.
TEST(EditableDrumKitVoice, OnlyEditableOnReadsAsTheEditableKit)
{
    RegisterVoiceTypes();
    MemoryStreamFactory factory;
    VOICEDATA_DRUM_KIT_EDITABLE kit(factory);
    MakeEditedKit(kit);
    const std::string file = FileOf(kit);
    const std::string on = "editable=\"ON\"";
    const std::size_t at = file.find(on);
    ASSERT_NE(at, std::string::npos) << file;
    EXPECT_EQ(file.find(on, at + 1), std::string::npos);
    EXPECT_NE(file.find(">DRUM_KIT<"), std::string::npos) << file;

    ASSERT_NO_FATAL_FAILURE(ReadWithEachEditableAttribute(file, factory, [](VOICEDATA &read, bool editable) {
        ASSERT_NE(dynamic_cast<const VOICEDATA_DRUM_KIT *>(&read), nullptr);
        EXPECT_EQ(dynamic_cast<const VOICEDATA_DRUM_KIT_EDITABLE *>(&read) != nullptr, editable);
        VOICE_ELEMENT *key = read.GetpVcCmn()->GetpVcElm(0);
        EXPECT_EQ(dynamic_cast<const EDITABLE_KEY *>(key) != nullptr, editable);
        // Either way the banks are the file's own.
        EXPECT_EQ(EditableDrumKitBankTrigger(*key, 1).keyOnDelayTime, 300);
    }));
}

TEST(EditableDrumKitVoice, RoundTripKeepsEditsAndClassAndCopiesStayEditable)
{
    RegisterVoiceTypes();
    MemoryStreamFactory factory;
    VOICEDATA_DRUM_KIT_EDITABLE kit(factory);
    MakeEditedKit(kit);
    ExpectRoundTrip(kit, factory);

    std::istringstream in(FileOf(kit));
    const std::unique_ptr<VOICEDATA> read = FACTORY::CreateVoiceData(in, factory, "");
    ASSERT_NE(read, nullptr);
    auto *key = dynamic_cast<EDITABLE_KEY *>(read->GetpVcCmn()->GetpVcElm(0));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->EditTrgBlock().keyOnDelayTime, 250);
    EXPECT_EQ(key->OriginalInfo().originalMsb, 127);
    EXPECT_EQ(key->OriginalInfo().originalProduct, "Model K");

    std::unique_ptr<VOICEDATA> copy(kit.Clone());
    ASSERT_NE(dynamic_cast<VOICEDATA_DRUM_KIT_EDITABLE *>(copy.get()), nullptr);
    EXPECT_NE(dynamic_cast<const VOICE_COMMON_DRUM_KIT_EDITABLE *>(copy->GetpVcCmn()), nullptr);
    for (const auto &entry : copy->GetpVcCmn()->VoiceElements())
        EXPECT_NE(dynamic_cast<const EDITABLE_KEY *>(entry.second.get()), nullptr) << entry.first;
    EXPECT_EQ(FileOf(*copy), FileOf(kit));
    EXPECT_EQ(ExpectRecordSizeMatchesBytes(*copy, Setting()), ExpectRecordSizeMatchesBytes(kit, Setting()));

    // The copy's edits work on the copy's own banks.
    auto *copiedKey = dynamic_cast<EDITABLE_KEY *>(copy->GetpVcCmn()->GetpVcElm(0));
    ASSERT_NE(copiedKey, nullptr);
    copiedKey->ApplyEditBlock();
    EXPECT_EQ(EditableDrumKitBankTrigger(*copiedKey, 0).keyOnDelayTime, 150);
    auto *originalKey = dynamic_cast<EDITABLE_KEY *>(kit.GetpVcCmn()->GetpVcElm(0));
    EXPECT_EQ(EditableDrumKitBankTrigger(*originalKey, 0).keyOnDelayTime, 100);
    copiedKey->Restore();

    // A key copied within the kit stays editable and keeps its edits.
    ASSERT_TRUE(kit.CopyVoiceElement(kit, 0, 5));
    auto *moved = dynamic_cast<EDITABLE_KEY *>(kit.GetpVcCmn()->GetpVcElm(5));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetData().number, 5);
    EXPECT_EQ(moved->EditTrgBlock().keyOnDelayTime, 250);
    EXPECT_EQ(EditableDrumKitRecord(*moved), EditableDrumKitRecord(*originalKey));
}

namespace {

// Kit values, then an editable key's set-up and random edits.
void EditableKitValues(VOICE_ELEMENT &element, std::mt19937 &random)
{
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto &r = static_cast<UVF_VOICE_ELEMENT_DRUM_KIT &>(element.GetData());
    r.primaryElement = static_cast<std::uint8_t>(pick(0, 1));
    r.waveCycleMode = pick(0, 3);
    r.drumSetup.level = static_cast<std::uint8_t>(pick(0, 127));
    r.drumSetup.pan = static_cast<std::uint8_t>(pick(0, 127));
    auto &key = dynamic_cast<EDITABLE_KEY &>(element);
    key.Clear();
    key.InitializeEditBlock();
    key.EditTrgBlock().keyOnDelayTime = pick(0, 30000);
    key.EditPanBlock().pan = pick(-100, 100) / 64.0;
    key.EditLfoBlock().fmDepth = pick(-100, 20000);
    key.EditPitBlock().tuneCoarse = pick(-80, 80);
    key.EditAmpBlock().volume = -pick(0, 100);
    key.EditFltBlock().dcfCutoff = pick(0, 130000);
    key.OriginalInfo().originalElementNum = pick(-3, 3);
}

class EditableDrumKitRandomTrees : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { RegisterVoiceTypes(); }
    MemoryStreamFactory factory;
};

}  // namespace

TEST_P(EditableDrumKitRandomTrees, SizesMatchBytesAndTheFileRoundTrips)
{
    std::mt19937 random(GetParam());
    VOICEDATA_DRUM_KIT_EDITABLE kit(factory);
    GENERIC_ELEMENT_VALUES carried = GENERIC_ELEMENT_VALUES::DrumKit();
    carried.bankEnableFlags = true;
    carried.banks = true;
    BuildRandomTree(kit, random, EditableKitValues, 6, carried);
    RecordingMessenger quiet;
    ExpectKitRecordsAtEverySetting(kit, [&kit](const UVF_BINARY_SETTING &setting, const std::string &first) {
        EXPECT_EQ(first, ExpectRecordSizeMatchesBytes(kit, setting)) << setting.binType;
    });
    ExpectRoundTrip(kit, factory);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditableDrumKitRandomTrees, ::testing::Range(1u, 13u));

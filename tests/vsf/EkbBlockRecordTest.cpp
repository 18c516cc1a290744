// The instrument records of the keyboard types' blocks: default records
// byte for byte in both byte orders, conversions and clamps with their
// messages, filter codes per binary type, and the order in which tables are
// numbered against the order of the table area.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <type_traits>

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy.h"
#include "vsf/voice-derived/ekb-normal/vsf_vcedata_ekb_normal.h"

using namespace VSF;
using namespace VsfTest;

namespace {

template <class BLOCK>
std::string EkbBlockRecordRecord(BLOCK &block, const UVF_BINARY_SETTING &setting)
{
    std::ostringstream out;
    const unsigned written = block.MakeBin(out, setting);
    EXPECT_EQ(written, out.str().size());
    return Hex(out.str());
}

class EkbBlockRecord : public ::testing::Test {
protected:
    RecordingMessenger messenger;
};

}  // namespace

TEST_F(EkbBlockRecord, DefaultRecordsInBothByteOrders)
{
    struct CASE {
        bool little;
        const char *lfoLegacy;
    };
    for (const CASE &c : {CASE{false, "41 00 00 00 00 00 00 00 E0 00 00 00 FF FF F7 00"},
                          CASE{true, "41 00 00 00 00 00 00 00 00 E0 00 00 FF FF F7 00"}}) {
        SCOPED_TRACE(c.little);
        const UVF_BINARY_SETTING setting = Setting(c.little);
        AMPLITUDE_BLOCK_EKB_NORMAL amp;
        EXPECT_EQ(EkbBlockRecordRecord(amp, setting), "00 80 80 80 80 80 80 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF FF "
                                        "FF FF FF FF FF FF FF");
        AMPLITUDE_BLOCK_EKB_LEGACY ampLegacy;
        EXPECT_EQ(EkbBlockRecordRecord(ampLegacy, setting), EkbBlockRecordRecord(amp, setting));
        PITCH_BLOCK_EKB_NORMAL pitch;
        EXPECT_EQ(EkbBlockRecordRecord(pitch, setting), "00 00 FF FF 3C 00 3C 00 00 00 80 80 80 80 00 00 00 00 00 00 00 00 00 00 "
                                          "FF FF 0F 00 00 00 00 00");
        LFO_BLOCK_EKB_NORMAL lfo;
        EXPECT_EQ(EkbBlockRecordRecord(lfo, setting), "00 8F FF FF 00 00 00 00 00 00 61 00 00 00 FF FF 61 00 00 00 FF FF 61 00 "
                                        "00 00 FF FF");
        LFO_BLOCK_EKB_LEGACY lfoLegacy;
        EXPECT_EQ(EkbBlockRecordRecord(lfoLegacy, setting), c.lfoLegacy);
        PAN_BLOCK_EKB_NORMAL pan;
        EXPECT_EQ(EkbBlockRecordRecord(pan, setting), "40 F0 FF FF");
        TRIGGER_BLOCK_EKB_NORMAL trigger;
        EXPECT_EQ(EkbBlockRecordRecord(trigger, setting), "00 00 00 00 01 F0 FF FF");
        FILTER_BLOCK_EKB_NORMAL filter;
        const std::string cutoff = c.little ? "C0 5D" : "5D C0";
        const std::string stage = "10 20 " + cutoff + " 30 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF";
        EXPECT_EQ(EkbBlockRecordRecord(filter, setting), "00 00 00 00 80 80 80 80 80 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF "
                                           "FF FF FF FF FF FF FF FF 0F FF FF 00 FF FF 00 F0 " +
                                               stage + " " + stage);
    }
    // The default oscillator (waveformNum -1) writes waveform 0 with the message
    // the application recognises.
    OSCILLATOR_BLOCK_EKB_NORMAL osc;
    messenger.clear();
    EXPECT_EQ(EkbBlockRecordRecord(osc, Setting()), "00 00 00 00");
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10B00, "waveformNum: Rounded to the range. (0..32767)"));
}

namespace {

// Bytes `offset` .. `offset + length - 1` of a block's record, after `set`
// changed its record.
template <class BLOCK>
std::function<std::string()> EkbBlockRecordBytes(std::function<void(typename BLOCK::DATA &)> set, int offset, int length,
                                   bool little = false, BIN_TYPE binType = BIN_TYPE_TGM2)
{
    return [=]() {
        BLOCK block;
        if constexpr (std::is_same_v<BLOCK, FILTER_BLOCK_EKB_NORMAL>) {
            // Cutoffs the record can hold, so that only the case's own value clamps.
            block.GetData().dcfCutoff = 1000.0;
            block.GetData().dcf2Cutoff = 1000.0;
        }
        set(block.GetData());
        UVF_BINARY_SETTING setting = Setting(little);
        setting.binType = binType;
        std::ostringstream out;
        block.MakeBin(out, setting);
        return Hex(out.str().substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
    };
}

struct CONVERSION {
    const char *what;
    std::function<std::string()> bytes;
    const char *expected;
    const char *message;  // the level-2 rounding message, or null for none
};

}  // namespace

// One row per conversion the records make: the bytes it writes and the clamp
// message it gives (or that it gives none).
TEST_F(EkbBlockRecord, ConversionsAndClamps)
{
    using AMP = AMPLITUDE_BLOCK_EKB_NORMAL;
    using FLT = FILTER_BLOCK_EKB_NORMAL;
    using PIT = PITCH_BLOCK_EKB_LEGACY;
    using LFO = LFO_BLOCK_EKB_NORMAL;
    using LFOL = LFO_BLOCK_EKB_LEGACY;
    using TRG = TRIGGER_BLOCK_EKB_NORMAL;
    using PAN = PAN_BLOCK_EKB_LEGACY;
    using OSC = OSCILLATOR_BLOCK_EKB_NORMAL;
    const char *rounded = nullptr;
    const std::vector<CONVERSION> cases = {
        // amplitude
        {"volume +3 dB", EkbBlockRecordBytes<AMP>([](auto &r) { r.volume = 3.0; }, 0, 1), "00", "volume: Rounded to the range. (0..255)"},
        {"volume -100 dB", EkbBlockRecordBytes<AMP>([](auto &r) { r.volume = -100.0; }, 0, 1), "FF", "volume: Rounded to the range. (0..255)"},
        {"volume -0.1875 dB", EkbBlockRecordBytes<AMP>([](auto &r) { r.volume = -0.1875; }, 0, 1), "01", rounded},
        {"attackRate 0.9995", EkbBlockRecordBytes<AMP>([](auto &r) { r.attackRate = 0.9995; }, 1, 1), "7F", rounded},
        {"decay1Rate 0.158", EkbBlockRecordBytes<AMP>([](auto &r) { r.decay1Rate = 0.158; }, 2, 1), "00", rounded},
        {"decay1Rate 0.159", EkbBlockRecordBytes<AMP>([](auto &r) { r.decay1Rate = 0.159; }, 2, 1), "01", rounded},
        {"sens 50 / 6", EkbBlockRecordBytes<AMP>([](auto &r) { r.levelScalingTable.sens = 50; r.rateScalingTable.sens = 6; }, 28, 1), "70", rounded},
        {"sens 10 / 150", EkbBlockRecordBytes<AMP>([](auto &r) { r.touchCurveTable.sens = 10; r.velToAttackRateTable.sens = 150; }, 29, 1), "1F", rounded},
        {"preset table 5, little", EkbBlockRecordBytes<AMP>([](auto &r) { r.levelScalingTable.SetPresetNumber(5); }, 12, 2, true), "05 80", rounded},
        // filter
        {"dcfOutputLevel -77.3", EkbBlockRecordBytes<FLT>([](auto &r) { r.dcfOutputLevel = -77.3; }, 46, 2), "01 31", rounded},
        {"dcfOutputLevel -77.25, little", EkbBlockRecordBytes<FLT>([](auto &r) { r.dcfOutputLevel = -77.25; }, 46, 2, true), "32 01", rounded},
        {"dcfOutputLevel +20", EkbBlockRecordBytes<FLT>([](auto &r) { r.dcfOutputLevel = 20.0; }, 46, 2), "00 30", "dcfOutputLevel: Rounded to the range. (-206..48)"},
        {"dcfInputLevel -3", EkbBlockRecordBytes<FLT>([](auto &r) { r.dcfInputLevel = -3.0; }, 45, 1), "07", rounded},
        {"dcfInputLevel -24", EkbBlockRecordBytes<FLT>([](auto &r) { r.dcfInputLevel = -24.0; }, 45, 1), "04", rounded},
        {"dcfInputLevel +20 (3.33 rounds into the range)", EkbBlockRecordBytes<FLT>([](auto &r) { r.dcfInputLevel = 20.0; }, 45, 1), "03", rounded},
        {"dcfInputLevel +30", EkbBlockRecordBytes<FLT>([](auto &r) { r.dcfInputLevel = 30.0; }, 45, 1), "03", "dcfInputLevel: Rounded to the range. (-4..3)"},
        {"dcfResonance 42", EkbBlockRecordBytes<FLT>([](auto &r) { r.dcfResonance = 42.0; }, 41, 1), "FF", "dcfResonance: Rounded to the range. (0..255)"},
        {"dcfGain 20", EkbBlockRecordBytes<FLT>([](auto &r) { r.dcfGain = 20.0; }, 44, 1), "00", "dcfGain: Rounded to the range. (0..255)"},
        {"dcfCutoff 1000 Hz", EkbBlockRecordBytes<FLT>([](auto &r) { r.dcfCutoff = 1000.0; }, 42, 2), "3D D3", rounded},
        {"dcfCutoff 0 Hz", EkbBlockRecordBytes<FLT>([](auto &r) { r.dcfCutoff = 0.0; }, 42, 2), "00 00", "dcfCutoff: Rounded to the range. (0..24000)"},
        {"EGDepth 50", EkbBlockRecordBytes<FLT>([](auto &r) { r.EGDepth = 50; }, 0, 1), "20", rounded},
        {"EGDepth -150", EkbBlockRecordBytes<FLT>([](auto &r) { r.EGDepth = -150; }, 0, 1), "C0", "EGDepth: Rounded to the range. (-64..64)"},
        {"cegHoldTime 25", EkbBlockRecordBytes<FLT>([](auto &r) { r.cegHoldTime = 25; }, 2, 2), "00 03", rounded},
        {"cegHoldTime 30000", EkbBlockRecordBytes<FLT>([](auto &r) { r.cegHoldTime = 30000; }, 2, 2), "07 D0", "cegHoldTime: Rounded to the range. (0..2000)"},
        {"LPF6 on TGM3", EkbBlockRecordBytes<FLT>([](auto &r) { r.dcfFilterType = UVF_FILTER_TYPE(2); }, 40, 1, false, BIN_TYPE_TGM3), "0E", rounded},
        {"LPF6 on TGL4", EkbBlockRecordBytes<FLT>([](auto &r) { r.dcfFilterType = UVF_FILTER_TYPE(2); }, 40, 1, false, BIN_TYPE_TGL4), "08", rounded},
        {"HPF on TGL4", EkbBlockRecordBytes<FLT>([](auto &r) { r.dcfFilterType = UVF_FILTER_TYPE(3); }, 40, 1, false, BIN_TYPE_TGL4), "10", rounded},
        {"THRU on the soft synth, switches", EkbBlockRecordBytes<FLT>([](auto &r) { r.dcf2CutoffModulationEnable = 1; r.dcf2CegEnable = 1; }, 60, 1, false, BIN_TYPE_SOFT_SYNTH), "C0", rounded},
        // pitch
        {"rateScalingSens -100", EkbBlockRecordBytes<PIT>([](auto &r) { r.rateScalingSens = -100; }, 27, 1), "30", rounded},
        {"rateScalingSens 150", EkbBlockRecordBytes<PIT>([](auto &r) { r.rateScalingSens = 150; }, 27, 1), "10", "rateScalingSens: Rounded to the range. (-16..16)"},
        {"tuneCoarse 70", EkbBlockRecordBytes<PIT>([](auto &r) { r.tuneCoarse = 70; }, 0, 1), "3F", "tuneCoarse: Rounded to the range. (-64..63)"},
        {"tuneFine 100.5", EkbBlockRecordBytes<PIT>([](auto &r) { r.tuneFine = 100.5; }, 1, 1), "64", "tuneFine: Rounded to the range. (-100..100)"},
        {"tuneFine -0.5", EkbBlockRecordBytes<PIT>([](auto &r) { r.tuneFine = -0.5; }, 1, 1), "FF", rounded},
        {"pegInitialLevel -3000, little", EkbBlockRecordBytes<PIT>([](auto &r) { r.pegInitialLevel = -3000.0; }, 14, 2, true), "A0 F6", "pegInitialLevel: Rounded to the range. (-2400..2400)"},
        {"centre note -1", EkbBlockRecordBytes<PIT>([](auto &r) { r.pitchScalingCenterNote = -1; }, 4, 1), "00", "pitchScalingCenterNote: Rounded to the range. (0..127)"},
        {"holdTime 15", EkbBlockRecordBytes<PIT>([](auto &r) { r.holdTime = 15; }, 8, 2), "00 02", rounded},
        // LFO
        {"frequency 2.5 Hz", EkbBlockRecordBytes<LFO>([](auto &r) { r.frequency = 2.5; }, 0, 1), "42", rounded},
        {"frequency 20 Hz", EkbBlockRecordBytes<LFO>([](auto &r) { r.frequency = 20.0; }, 0, 1), "5D", rounded},
        {"phases 45 / -90 / 725", EkbBlockRecordBytes<LFO>([](auto &r) { r.pmInitialPhase = 45; r.amInitialPhase = -90; r.fmInitialPhase = 725; }, 11, 1), "05", rounded},
        {"phase -90", EkbBlockRecordBytes<LFO>([](auto &r) { r.amInitialPhase = -90; }, 17, 1), "1B", rounded},
        {"phase 355", EkbBlockRecordBytes<LFO>([](auto &r) { r.fmInitialPhase = 355; }, 23, 1), "00", rounded},
        {"amDepth -3 dB", EkbBlockRecordBytes<LFO>([](auto &r) { r.amDepth = -3.0; }, 19, 1), "08", rounded},
        {"amDepth +1 dB", EkbBlockRecordBytes<LFO>([](auto &r) { r.amDepth = 1.0; }, 19, 1), "00", "amDepth: Rounded to the range. (0..255)"},
        {"fmDepth 20000", EkbBlockRecordBytes<LFO>([](auto &r) { r.fmDepth = 20000.0; }, 24, 2), "4B 00", "fmDepth: Rounded to the range. (0..19200)"},
        {"SAMPLE_WAVE code", EkbBlockRecordBytes<LFO>([](auto &r) { r.pmWaveType = LFO_WAVE_SAMPLE_WAVE; r.pmInvert = 1; }, 10, 1), "E9", rounded},
        {"legacy delay 20000", EkbBlockRecordBytes<LFOL>([](auto &r) { r.delayTime = 20000; }, 8, 2), "E7 D0", rounded},
        {"legacy delay 30000", EkbBlockRecordBytes<LFOL>([](auto &r) { r.delayTime = 30000; }, 8, 2), "E7 D0", "delayTime: Rounded to the range. (0..2000)"},
        // trigger
        {"keyOnDelayTime 15", EkbBlockRecordBytes<TRG>([](auto &r) { r.keyOnDelayTime = 15; }, 0, 2), "00 02", rounded},
        {"keyOnDelayTime 20004", EkbBlockRecordBytes<TRG>([](auto &r) { r.keyOnDelayTime = 20004; }, 0, 2), "07 D0", rounded},
        {"keyOnDelayTime 20005", EkbBlockRecordBytes<TRG>([](auto &r) { r.keyOnDelayTime = 20005; }, 0, 2), "07 D0", "keyOnDelayTime: Rounded to the range. (0..2000)"},
        {"keyOnDelayTime 300, little", EkbBlockRecordBytes<TRG>([](auto &r) { r.keyOnDelayTime = 300; }, 0, 2, true), "1E 00", rounded},
        {"key-off time -3", EkbBlockRecordBytes<TRG>([](auto &r) { r.keyOffSoundKeyOffTime = -3; }, 4, 1), "00", rounded},
        {"key-off time 4", EkbBlockRecordBytes<TRG>([](auto &r) { r.keyOffSoundKeyOffTime = 4; }, 4, 1), "01", "keyOffSoundKeyOffTime: Rounded to the range. (1..255)"},
        {"key-off sound", EkbBlockRecordBytes<TRG>([](auto &r) { r.keyOffSound = 1; }, 3, 1), "80", rounded},
        // pan
        {"pan -0.5", EkbBlockRecordBytes<PAN>([](auto &r) { r.pan = -0.5; }, 0, 1), "21", rounded},
        {"pan +0.5", EkbBlockRecordBytes<PAN>([](auto &r) { r.pan = 0.5; }, 0, 1), "60", rounded},
        {"pan 1.2", EkbBlockRecordBytes<PAN>([](auto &r) { r.pan = 1.2; }, 0, 1), "7F", "pan: Rounded to the range. (1..127)"},
        {"pan sens 10", EkbBlockRecordBytes<PAN>([](auto &r) { r.panScalingTable.sens = 10; }, 1, 1), "10", rounded},
        // oscillator
        {"waveformNum 5, little", EkbBlockRecordBytes<OSC>([](auto &r) { r.waveformNum = 5; }, 0, 4, true), "05 00 00 00", rounded},
        {"waveformNum 40000", EkbBlockRecordBytes<OSC>([](auto &r) { r.waveformNum = 40000; }, 0, 2), "7F FF", "waveformNum: Rounded to the range. (0..32767)"},
        {"preset 300, release only", EkbBlockRecordBytes<OSC>([](auto &r) { r.presetWaveformProduct = {}; r.presetWaveformProduct.present = true; r.presetWaveformProduct.number = 300; r.releaseOnlyAEG = 1; }, 0, 4), "01 2C C0 00", rounded},
        {"preset -5", EkbBlockRecordBytes<OSC>([](auto &r) { r.presetWaveformProduct.present = true; r.presetWaveformProduct.number = -5; r.waveformNum = 3; }, 0, 2), "00 00", "presetWaveformProduct: Rounded to the range. (0..32767)"},
    };
    for (const CONVERSION &c : cases) {
        SCOPED_TRACE(c.what);
        messenger.clear();
        EXPECT_EQ(c.bytes(), c.expected);
        if (c.message) {
            EXPECT_EQ(messenger.texts(), std::vector<std::string>{c.message});
            for (const VMSG &message : messenger.messages())
                EXPECT_EQ(message.level, VMSG::LEVEL_WARNING);
        } else {
            EXPECT_TRUE(messenger.texts().empty()) << messenger.texts().front();
        }
    }
}

namespace {

UVF_TABLE_SENS BreakPoints()
{
    UVF_TABLE_SENS table;
    table.kind = UVF_TABLE::KIND_BREAK_POINT;
    table.SetBreakPoint(0, {0, 10});
    table.bpNum = 1;
    return table;
}

// The references a block draws from running number `start`, the running
// number after the size pass and after the writing pass, and the tables it
// hands to the table area (by address).
template <class BLOCK>
struct NUMBERING {
    std::string bytes;
    unsigned afterSize = 0, afterWrite = 0;
    std::vector<const void *> tables;
};

template <class BLOCK>
NUMBERING<BLOCK> Number(BLOCK &block, unsigned start, bool little = false)
{
    NUMBERING<BLOCK> result;
    const UVF_BINARY_SETTING setting = Setting(little);
    block.SetPackagedTableNumber(start);
    EXPECT_EQ(block.GetBinByteSize(setting), BLOCK::RECORD_SIZE);
    result.afterSize = block.GetAssignedPackagedTableNumber();
    block.SetPackagedTableNumber(start);
    std::ostringstream out;
    EXPECT_EQ(block.MakeBin(out, setting), BLOCK::RECORD_SIZE);
    result.afterWrite = block.GetAssignedPackagedTableNumber();
    result.bytes = Hex(out.str());
    const UVF_COMPLEX_SERIALIZER &node = block;
    std::vector<const UVF_TABLE *> tables;
    node.SetValidTableTo(tables, setting);
    std::vector<const UVF_CNTN_DATA *> data;
    node.SetValidTableTo(data, setting);
    for (const UVF_CNTN_DATA *d : data)
        result.tables.push_back(d);
    for (const UVF_TABLE *t : tables)
        result.tables.push_back(t);
    return result;
}

}  // namespace

// Tables are numbered in the order of their references in the record, and
// handed to the table area in the record's member order; both passes draw
// the same numbers.
TEST_F(EkbBlockRecord, TableNumberingAgainstTableAreaOrder)
{
    {
        AMPLITUDE_BLOCK_EKB_LEGACY amp;
        amp.GetData().touchCurveTable = BreakPoints();
        amp.GetData().levelScalingTable = DataTable(3);
        const auto n = Number(amp, 7);
        EXPECT_EQ(n.bytes.substr(12 * 3, 2 * 3 - 1), "00 07");  // levelScalingTable
        EXPECT_EQ(n.bytes.substr(16 * 3, 2 * 3 - 1), "00 08");  // touchCurveTable
        EXPECT_EQ(n.afterSize, 9u);
        EXPECT_EQ(n.afterWrite, 9u);
        EXPECT_EQ(n.tables, (std::vector<const void *>{&amp.GetData().touchCurveTable, &amp.GetData().levelScalingTable}));
    }
    {
        FILTER_BLOCK_EKB_NORMAL filter;
        filter.GetData().velToHoldTimeTable = BreakPoints();
        filter.GetData().dcf2VelToResonanceTable = DataTable(-1);
        const auto n = Number(filter, 2, true);
        EXPECT_EQ(n.bytes.substr(26 * 3, 2 * 3 - 1), "02 00");
        EXPECT_EQ(n.bytes.substr(76 * 3, 2 * 3 - 1), "03 00");
        EXPECT_EQ(n.afterWrite, 4u);
        EXPECT_EQ(n.tables, (std::vector<const void *>{&filter.GetData().velToHoldTimeTable,
                                                        &filter.GetData().dcf2VelToResonanceTable}));
    }
    {
        // Sample waves come first in the record and share the running number.
        LFO_BLOCK_EKB_NORMAL lfo;
        lfo.GetData().amSampleWave.data = {1, 2, 3};
        lfo.GetData().lfoDepthScalingTable = DataTable(1);
        const auto n = Number(lfo, 5);
        EXPECT_EQ(n.bytes.substr(2 * 3, 2 * 3 - 1), "00 06");   // the depth table
        EXPECT_EQ(n.bytes.substr(14 * 3, 2 * 3 - 1), "FF FF");  // pm: no data
        EXPECT_EQ(n.bytes.substr(20 * 3, 2 * 3 - 1), "00 05");  // am
        EXPECT_EQ(n.bytes.substr(26 * 3, 2 * 3 - 1), "FF FF");  // fm: no data
        EXPECT_EQ(n.afterSize, 7u);
        EXPECT_EQ(n.tables, (std::vector<const void *>{&lfo.GetData().amSampleWave, &lfo.GetData().lfoDepthScalingTable}));
    }
    {
        TRIGGER_BLOCK_EKB_LEGACY trigger;
        trigger.GetData().keyOffTimeToLevelTable = BreakPoints();
        const auto n = Number(trigger, 3);
        EXPECT_EQ(n.bytes.substr(6 * 3), "00 03");
        EXPECT_EQ(n.afterWrite, 4u);
        EXPECT_EQ(n.tables.size(), 1u);
        // A preset table takes no number and is not handed over.
        PITCH_BLOCK_EKB_NORMAL pitch;
        pitch.GetData().velToLevelTable.SetPresetNumber(5);
        const auto p = Number(pitch, 3);
        EXPECT_EQ(p.bytes.substr(24 * 3, 2 * 3 - 1), "80 05");
        EXPECT_EQ(p.afterWrite, 3u);
        EXPECT_TRUE(p.tables.empty());
    }
}

// A keyboard-legacy TGL4 target cannot play the wider LFO waves: the record
// keeps the code and warns once.
TEST_F(EkbBlockRecord, LegacyLfoWarnsForTgl4Waves)
{
    struct CASE {
        UVF_LFO_WAVE_TYPE wave;
        BIN_TYPE target;
        bool warned;
    };
    for (const CASE &c : {CASE{LFO_WAVE_SQU, BIN_TYPE_TGL4, true}, CASE{UVF_LFO_WAVE_TYPE(-1), BIN_TYPE_TGL4, true},
                          CASE{LFO_WAVE_TRI, BIN_TYPE_TGL4, false}, CASE{LFO_WAVE_SQU, BIN_TYPE_TGM2, false}}) {
        SCOPED_TRACE(static_cast<int>(c.wave));
        messenger.clear();
        LFO_BLOCK_EKB_LEGACY lfo;
        lfo.GetData().waveType = c.wave;
        UVF_BINARY_SETTING setting = Setting();
        setting.binType = c.target;
        std::ostringstream out;
        lfo.MakeBin(out, setting);
        EXPECT_EQ(static_cast<std::uint8_t>(out.str()[0]) & 0x0F, lfo.MakeBinPrmOfLfoWaveType(c.wave));
        EXPECT_EQ(messenger.texts().size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10E00, "waveType: Unsupported type with TGL4. (treated as SAW)"));
        }
    }
}

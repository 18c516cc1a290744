// The instrument records of the keyboard types' blocks: default records
// byte for byte in both byte orders, conversions and clamps with their
// messages, filter codes per binary type, and the order in which tables are
// numbered against the order of the table area.

#include <gtest/gtest.h>

#include <sstream>

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/voice_derived/ekb_legacy/vsf_vcedata_ekb_legacy.h"
#include "vsf/voice_derived/ekb_normal/vsf_vcedata_ekb_normal.h"

using namespace VSF;
using namespace VsfTest;

namespace {

template <class BLOCK>
std::string Record(BLOCK &block, const UVF_BINARY_SETTING &setting)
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
        EXPECT_EQ(Record(amp, setting), "00 80 80 80 80 80 80 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF FF "
                                        "FF FF FF FF FF FF FF");
        AMPLITUDE_BLOCK_EKB_LEGACY ampLegacy;
        EXPECT_EQ(Record(ampLegacy, setting), Record(amp, setting));
        PITCH_BLOCK_EKB_NORMAL pitch;
        EXPECT_EQ(Record(pitch, setting), "00 00 FF FF 3C 00 3C 00 00 00 80 80 80 80 00 00 00 00 00 00 00 00 00 00 "
                                          "FF FF 0F 00 00 00 00 00");
        LFO_BLOCK_EKB_NORMAL lfo;
        EXPECT_EQ(Record(lfo, setting), "00 8F FF FF 00 00 00 00 00 00 61 00 00 00 FF FF 61 00 00 00 FF FF 61 00 "
                                        "00 00 FF FF");
        LFO_BLOCK_EKB_LEGACY lfoLegacy;
        EXPECT_EQ(Record(lfoLegacy, setting), c.lfoLegacy);
        PAN_BLOCK_EKB_NORMAL pan;
        EXPECT_EQ(Record(pan, setting), "40 F0 FF FF");
        TRIGGER_BLOCK_EKB_NORMAL trigger;
        EXPECT_EQ(Record(trigger, setting), "00 00 00 00 01 F0 FF FF");
        FILTER_BLOCK_EKB_NORMAL filter;
        const std::string cutoff = c.little ? "C0 5D" : "5D C0";
        const std::string stage = "10 20 " + cutoff + " 30 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF";
        EXPECT_EQ(Record(filter, setting), "00 00 00 00 80 80 80 80 80 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF "
                                           "FF FF FF FF FF FF FF FF 0F FF FF 00 FF FF 00 F0 " +
                                               stage + " " + stage);
    }
    // The default oscillator (waveformNum -1) writes waveform 0 with the message
    // the application recognises.
    OSCILLATOR_BLOCK_EKB_NORMAL osc;
    messenger.clear();
    EXPECT_EQ(Record(osc, Setting()), "00 00 00 00");
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10B00, "waveformNum: Rounded to the range. (0..32767)"));
}

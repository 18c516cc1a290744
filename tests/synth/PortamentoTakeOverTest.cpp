// Which envelopes of a gliding note continue its source's: a rising note of
// a mono part (portamento type 5) takes the amplitude, filter and pitch
// envelopes over from the note it glides from; a rising note of a poly part
// gliding from a held note (type 3) keys its amplitude envelope on afresh
// and takes only the filter and pitch envelopes over.

#include "synth/support/DriverVoice.h"
#include "synth/tone-generator/drivers/DrvAeg.h"
#include "synth/tone-generator/drivers/DrvCeg.h"
#include "synth/tone-generator/drivers/DrvPeg.h"
#include "synth/engine/channel-engine/vtg_shims.h"

#include <gtest/gtest.h>

using namespace synthtest;
using namespace UTG;

namespace {

// The sine voice with filter and pitch envelopes that run at once to a
// sustain level far from their initial level.
VoiceSettings EnvelopedVoice()
{
    VoiceSettings v;
    v.edit = [](ElementSpec& e, KeyBankSpec&) {
        Bytes& flt = e.blocks[synthtest::kFlt];
        flt[0] = 64; // depth x 1
        Put16(flt, 2, 0);
        flt[4] = flt[5] = flt[6] = 127;
        Put16(flt, 10, 0);
        Put16(flt, 12, 1200);
        Put16(flt, 14, 2400);
        Put16(flt, 16, static_cast<uint16_t>(-2400));
        Bytes& pit = e.blocks[synthtest::kPit];
        Put16(pit, 8, 0);
        pit[10] = pit[11] = pit[12] = 127;
        Put16(pit, 14, 1200);
        Put16(pit, 16, 600);
        Put16(pit, 18, 300);
        Put16(pit, 20, static_cast<uint16_t>(-300));
    };
    return v;
}

DRV_CH_BASE_C* DriverOfNote(VoiceSynth& s, int note)
{
    for (DRV_CH_BASE_C* d : s.Drivers())
        if (d->GetLogNoteNum() == note)
            return d;
    return nullptr;
}

TEST(PortamentoTakeOver, TypeFiveContinuesTheAmplitudeEnvelopeTypeThreeOnlyFilterAndPitch)
{
    struct Case {
        const char* what;
        Messages mode;
        uint32_t type;
        bool amplitudeTakenOver;
    };
    const Case cases[] = {
        {"mono, rising: type 5", {{0xB0, 126, 1}}, 5, true},
        {"poly, rising from a held note: type 3", {{0xB0, 127, 0}}, 3, false},
    };
    for (const Case& c : cases) {
        VoiceSynth s(EnvelopedVoice());
        ASSERT_TRUE(s.Ready()) << c.what;
        s.send(c.mode);
        s.send({{0xB0, 65, 127}, {0xB0, 5, 64}});
        s.send({{0x90, 60, 100}});
        DRV_CH_BASE_C* first = DriverOfNote(s, 60);
        ASSERT_NE(first, nullptr) << c.what;
        // What a fresh key-on of this voice writes.
        const VTG_TAG_VR fresh = first->VtgChnl()->vr;
        ASSERT_EQ(fresh.pegOn, 1) << c.what;
        ASSERT_EQ(fresh.pegInitLevel, 1200) << c.what;
        ASSERT_EQ(fresh.cegInitLevel, 0) << c.what;
        // The first note reaches its sustain levels.
        s.render(44100 / 2);
        VTG_TAG_CHNL* source = first->VtgChnl();
        const int16_t pegNow = vtg_GetPegLevel(source);
        const int16_t cegNow = vtg_GetCegLevel(source);
        ASSERT_NE(pegNow, fresh.pegInitLevel) << c.what;
        ASSERT_NE(cegNow, fresh.cegInitLevel) << c.what;

        s.send({{0x90, 64, 100}});
        DRV_CH_BASE_C* d = DriverOfNote(s, 64);
        ASSERT_NE(d, nullptr) << c.what;
        EXPECT_EQ(d->GetPrtmMode(), c.type) << c.what;
        const VTG_TAG_VR& r = d->VtgChnl()->vr;

        // Filter and pitch envelopes start where the source's are.
        EXPECT_NE(DRV_CEG::Of(d)->LockFlags(), 0) << c.what;
        EXPECT_EQ(r.cegInitLevel, cegNow) << c.what;
        EXPECT_EQ(r.pegOn, 1) << c.what;
        EXPECT_EQ(r.pegInitLevel, pegNow) << c.what;
        EXPECT_EQ(r.pegRate[0], 127) << c.what;

        // The amplitude envelope continues the source's only for type 5.
        const DRV_AEG* aeg = DRV_AEG::Of(d);
        ASSERT_NE(aeg, nullptr) << c.what;
        if (c.amplitudeTakenOver) {
            EXPECT_NE(aeg->PrtmLockFlags(), 0) << c.what;
        } else {
            EXPECT_EQ(aeg->PrtmLockFlags(), 0) << c.what;
            EXPECT_EQ(r.aegInitLevel, fresh.aegInitLevel) << c.what;
            EXPECT_EQ(r.aegAtkRate, fresh.aegAtkRate) << c.what;
            EXPECT_EQ(r.aegAtkLevel, fresh.aegAtkLevel) << c.what;
            EXPECT_EQ(r.aegDcyRate[0], fresh.aegDcyRate[0]) << c.what;
        }
    }
}

} // namespace

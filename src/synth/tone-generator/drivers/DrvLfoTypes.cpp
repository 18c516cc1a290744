// The LFO drivers of GS voices, GS drum kits and universal voices.

#include "synth/engine/channel-engine/vtg_shims.h"
#include "DrvChBase.h"
#include "DrvLfo.h"

namespace UTG {

namespace {

template <typename T>
T clampTo(T v, T lo, T hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

uint16_t le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Below 64 the control caps the value at the limit, above it raises the
// value to the limit; at 64 it leaves the value.
template <typename T>
T follow(uint8_t c, T value, T limit)
{
    if (c == 64)
        return value;
    if (c < 64)
        return value < limit ? value : limit;
    return value > limit ? value : limit;
}

int32_t positive(int32_t v)
{
    return v > 0 ? v : 0;
}

} // namespace

// GS voices: the part's LFO controls follow the GS response tables chosen
// by the program, and the modulation controllers set a total depth.

uint8_t DRV_LFO_GS::DelayCurve()
{
    return tGsPcDelayType[PartValue(kPrmProgram) & 0x7F];
}

int16_t DRV_LFO_GS::ReflectCtrlrEgDelayTime(int16_t delay)
{
    const uint8_t c = PartValue(kPrmLfoDelay) & 0x7F;
    const uint8_t curve = DelayCurve();
    return follow<int16_t>(c, delay, tGsCnvtVibDelayMuToUtg[curve < 3 ? curve : 0][c]);
}

int16_t DRV_LFO_GS::ReflectCtrlrEgPmd(int16_t depth)
{
    const uint8_t c = PartValue(kPrmLfoDepth) & 0x7F;
    if (c == 64)
        return depth;
    const uint8_t wave = PitchWaveCode();
    const bool random = wave == 3 || wave == 8;
    const int16_t d = random && tGsCnvtVibDelayLfoRnd[c] < depth ? tGsCnvtVibDelayLfoRnd[c] : tGsCnvtVibDepthMuToUtg[c];
    return follow<int16_t>(c, depth, d);
}

int32_t DRV_LFO_GS::ReflectCtrlrFreq(int32_t frequency)
{
    const uint8_t c = PartValue(kPrmLfoRate) & 0x7F;
    const int offset = tGsPcLfoSpeed[PartValue(kPrmProgram) & 0x7F];
    return follow<int32_t>(c, frequency, tGsCnvtLfoFreqMuToUtg[offset + c]);
}

int16_t DRV_LFO_GS::ReflectCtrlrPmd(int16_t depth)
{
    return static_cast<int16_t>(clampTo<int32_t>(positive(Modulation(3) - depth), 0, 32767));
}

int16_t DRV_LFO_GS::ReflectCtrlrAmd(int16_t)
{
    return static_cast<int16_t>(clampTo<int32_t>(positive(Modulation(5) - BlkEgAmd()), 0, 32767));
}

int32_t DRV_LFO_GS::ReflectCtrlrCmd(int32_t)
{
    return positive(Modulation(4) - BlkEgCmd());
}

// Universal voices: their own block, the LFO-EG always on, one wave for all
// three units.

void DRV_LFO_UNV::Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t lfoCount)
{
    DRV_LFO::Init(ch, tg, lfoCount);
    const Values kept = v_;
    v_ = Values{};
    v_.activeUnits = kept.activeUnits;
    v_.unitCount = kept.unitCount;
    v_.threeLfo = kept.threeLfo;
    u_ = UnvValues{};
}

void DRV_LFO_UNV::CopyValuesFrom(const DRV_LFO& left)
{
    DRV_LFO::CopyValuesFrom(left);
    u_ = static_cast<const DRV_LFO_UNV&>(left).u_;
}

void DRV_LFO_UNV::StepFreqUnv()
{
    u_.freq = clampTo<int32_t>(ReflectCtrlrFreq(Blk()[1] * 10), 0, 2000);
}

void DRV_LFO_UNV::StepPitchUnv()
{
    u_.egPmd = clampTo<int16_t>(ReflectCtrlrEgPmd(static_cast<int16_t>(le16(Blk() + 2))), 0, 400);
    u_.pmd = static_cast<int16_t>(clampTo<int32_t>(Modulation(3), 0, 1280));
}

void DRV_LFO_UNV::StepCutoffUnv()
{
    u_.egCmd = clampTo<int16_t>(static_cast<int16_t>(le16(Blk() + 4)), 0, 4800);
    u_.cmd = static_cast<int16_t>(clampTo<int32_t>(Modulation(4), 0, 4800));
}

void DRV_LFO_UNV::StepAmpUnv()
{
    const uint8_t a = Blk()[6];
    u_.egAmd = a >= 128 ? 128 : a;
    u_.amd = static_cast<int16_t>(clampTo<int32_t>(Modulation(5), 0, 64));
}

void DRV_LFO_UNV::SetKeyOn()
{
    const uint8_t* b = Blk();
    const uint16_t delay = le16(b + 8);
    u_.delay = clampTo<int16_t>(ReflectCtrlrEgDelayTime(static_cast<int16_t>(delay > 500 ? 500 : delay)), 0, 500);
    u_.fadeIn = static_cast<int16_t>(le16(b + 10));
    StepFreqUnv();
    u_.wave = tCnvLfoWaveType[b[0] & 0x0F];
    u_.keySync = (b[0] >> 6) & 1;
    u_.pitchInvert = 0;
    StepPitchUnv();
    StepCutoffUnv();
    StepAmpUnv();

    VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr;
    if (!t)
        return;
    VTG_TAG_VR& vr = t->vr;
    vr.lfoDelay = u_.delay;
    vr.lfoFadeIn = u_.fadeIn;
    for (int i = 0; i < 3; ++i) {
        vr.lfo[i].own = 1;
        vr.lfo[i].wave = static_cast<uint32_t>(u_.wave);
        vr.lfo[i].phase = 0;
    }
    VTG_VR_LFO_UNIT& u = vr.lfo[0];
    u.frequency = u_.freq;
    u.keySync = u_.keySync;
    u.invert[0] = u.invert[1] = u.invert[2] = 0;
    u.pmDepth = u_.pmd;
    u.amDepth = u_.amd;
    u.cmDepth = u_.cmd;
    u.amDepthRate = 96;
    u.legSwitch[0] = u.legSwitch[1] = u.legSwitch[2] = 1;
    u.legDepth[0] = u_.egPmd;
    u.legDepth[1] = u_.egAmd;
    u.legDepth[2] = u_.egCmd;
    u.maxDepth[0] = 1200;
    u.maxDepth[1] = 255;
    u.maxDepth[2] = 4800;
}

void DRV_LFO_UNV::SetKeyOnRt(DRV_CH_BASE_C* left)
{
    CopyFromLeft(left);
}

void DRV_LFO_UNV::ChgRealTimeFrq()
{
    StepFreqUnv();
    if (VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr)
        vtg_SetLfoFrequency(t, 0, u_.freq);
}

void DRV_LFO_UNV::ChgRealTimePmd()
{
    StepPitchUnv();
    if (VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr) {
        vtg_SetLfoPitchModulationDepth(t, 0, u_.pmd);
        vtg_SetLfoEgPitchModulationDepth(t, 0, u_.egPmd);
    }
}

void DRV_LFO_UNV::ChgRealTimeAmd()
{
    StepAmpUnv();
    if (VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr) {
        vtg_SetLfoAmplitudeModulationDepth(t, 0, u_.amd);
        vtg_SetLfoEgAmplitudeModulationDepth(t, 0, u_.egAmd);
    }
}

void DRV_LFO_UNV::ChgRealTimeCmd()
{
    StepCutoffUnv();
    if (VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr) {
        vtg_SetLfoCutoffModulationDepth(t, 0, u_.cmd);
        vtg_SetLfoEgCutoffModulationDepth(t, 0, u_.egCmd);
    }
}

} // namespace UTG

// The LFO driver.

#include "DrvLfo.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/Ctrlr.h"
#include "DrvChBase.h"

#include <cstring>

namespace UTG {

namespace {

// A voice without an LFO block reads as one of zeros (the larger form).
constexpr uint8_t kZeroBlock[28] = {};

template <typename T>
T clampTo(T v, T lo, T hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

uint16_t le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// A 7-bit offset around 64 (127 counts as +64).
int pm64(uint8_t c)
{
    return c >= 127 ? 64 : static_cast<int>(c) - 64;
}

// The three-LFO block's wave groups and initial phases.
constexpr int kPitchGroup = 10;
constexpr int kAmpGroup = 16;
constexpr int kCutoffGroup = 22;
constexpr uint8_t kGroupScaling = 0x20;
constexpr uint8_t kGroupEg = 0x40;

} // namespace

void DRV_LFO::Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t lfoCount)
{
    Bind(ch, tg);
    v_ = Values{};
    v_.unitCount = lfoCount;
    v_.activeUnits = lfoCount < 3 ? lfoCount : 3;
    const uint8_t algorithm = ch ? ch->GetVceAlgorithm() : 0;
    v_.threeLfo = (algorithm == 0x08 || algorithm == 0x09) ? 0 : 1;
}

const uint8_t* DRV_LFO::Blk() const
{
    const uint8_t* b = ch_ ? ch_->GetLfoBlk() : nullptr;
    return b ? b : kZeroBlock;
}

uint8_t DRV_LFO::PartValue(int index) const
{
    return ch_ ? ch_->GetPartValue(index) : 64;
}

int32_t DRV_LFO::Modulation(uint8_t id) const
{
    CTRLR_C* c = ch_ ? ch_->GetPartCtrlr() : nullptr;
    return c ? c->GetPartValue_Modulation(id, ch_->GetNote()) : 0;
}

VTG_VR_LFO_UNIT* DRV_LFO::Unit(int i) const
{
    VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr;
    return t ? &t->vr.lfo[i] : nullptr;
}

uint8_t DRV_LFO::KeyOnSync() const
{
    return ThreeLfo() ? Blk()[1] >> 7 : (Blk()[0] >> 6) & 1;
}

uint8_t DRV_LFO::InvEnaPmd() const
{
    return ThreeLfo() ? Blk()[kPitchGroup] >> 7 : (Blk()[15] >> 7) & 1;
}

uint8_t DRV_LFO::InvEnaAmd() const
{
    return ThreeLfo() ? Blk()[kAmpGroup] >> 7 : (Blk()[15] >> 6) & 1;
}

uint8_t DRV_LFO::InvEnaCmd() const
{
    return ThreeLfo() ? Blk()[kCutoffGroup] >> 7 : (Blk()[15] >> 5) & 1;
}

uint8_t DRV_LFO::EgEnaPmd() const
{
    return ThreeLfo() ? (Blk()[kPitchGroup] >> 6) & 1 : (le16(Blk() + 8) >> 15) & 1;
}

uint8_t DRV_LFO::EgEnaAmd() const
{
    return ThreeLfo() ? (Blk()[kAmpGroup] >> 6) & 1 : (le16(Blk() + 8) >> 14) & 1;
}

uint8_t DRV_LFO::EgEnaCmd() const
{
    return ThreeLfo() ? (Blk()[kCutoffGroup] >> 6) & 1 : (le16(Blk() + 8) >> 13) & 1;
}

int16_t DRV_LFO::BlkEgPmd() const
{
    return static_cast<int16_t>(le16(Blk() + (ThreeLfo() ? 12 : 4)));
}

uint8_t DRV_LFO::BlkEgAmd() const
{
    return Blk()[ThreeLfo() ? 19 : 3];
}

uint16_t DRV_LFO::BlkEgCmd() const
{
    return le16(Blk() + (ThreeLfo() ? 24 : 6));
}

uint8_t DRV_LFO::PitchWaveCode() const
{
    return Blk()[ThreeLfo() ? kPitchGroup : 0] & 0x0F;
}

int16_t DRV_LFO::CalcLfoModDepthScaling() const
{
    if (!ThreeLfo())
        return 0;
    const uint8_t* b = Blk();
    const uint8_t groups = b[kPitchGroup] | b[kAmpGroup] | b[kCutoffGroup];
    const uint16_t table = le16(b + 2);
    if ((groups & (kGroupScaling | kGroupEg)) != (kGroupScaling | kGroupEg) || table == 0xFFFF || !ch_)
        return 0;
    const int v = ch_->GetTableDataDrv(ch_->GetStNoteNum(), table);
    const int sensitivity = b[1] & 0x0F;
    return static_cast<int16_t>((sensitivity + 1) * (v == 127 ? 128 : v) / 16);
}

int16_t DRV_LFO::CalcVceFixedEgDelayTime()
{
    return static_cast<int16_t>(le16(Blk() + (ThreeLfo() ? 4 : 8)) & 0x7FF);
}

int16_t DRV_LFO::ReflectCtrlrEgDelayTime(int16_t delay)
{
    const uint8_t c = PartValue(kPrmLfoDelay);
    if (c == 64)
        return delay;
    const int16_t limit = tCnvPartLfoDelayFadeInTime[c & 0x7F];
    return c > 63 ? (delay > limit ? delay : limit) : (delay < limit ? delay : limit);
}

int16_t DRV_LFO::CalcVceFixedEgFadeInTime()
{
    return static_cast<int16_t>(le16(Blk() + (ThreeLfo() ? 6 : 10)) & 0x7FF);
}

int16_t DRV_LFO::CalcVceFixedEgPmd(int scaling)
{
    if (!ThreeLfo() || !(Blk()[kPitchGroup] & kGroupScaling))
        return 0;
    return static_cast<int16_t>(static_cast<int16_t>(scaling * 25) / 4);
}

int16_t DRV_LFO::ReflectVceVariableEgPmd(int16_t fixed)
{
    return static_cast<int16_t>(fixed + clampTo<int16_t>(BlkEgPmd(), 0, 400));
}

int16_t DRV_LFO::ReflectCtrlrEgPmd(int16_t depth)
{
    const uint8_t c = PartValue(kPrmLfoDepth);
    if (c == 64)
        return depth;
    return static_cast<int16_t>(depth + pm64(c) * 25 / 4);
}

int16_t DRV_LFO::CalcVceFixedEgAmd(int scaling)
{
    if (!ThreeLfo() || !(Blk()[kAmpGroup] & kGroupScaling))
        return 0;
    return static_cast<int16_t>(static_cast<int16_t>(scaling * 25) / 4);
}

int16_t DRV_LFO::ReflectVceVariableEgAmd(int16_t fixed)
{
    const uint8_t a = BlkEgAmd();
    return static_cast<int16_t>(fixed + (a >= 128 ? 128 : a));
}

int32_t DRV_LFO::CalcVceFixedEgCmd(int scaling)
{
    if (!ThreeLfo() || !(Blk()[kCutoffGroup] & kGroupScaling))
        return 0;
    return static_cast<int16_t>(scaling * 75) / 2;
}

int32_t DRV_LFO::ReflectVceVariableEgCmd(int32_t fixed)
{
    const uint16_t d = BlkEgCmd();
    return fixed + (d > 4800 ? 4800 : d);
}

int32_t DRV_LFO::ReflectVceVariableFreq(int32_t fixed)
{
    const uint8_t index = Blk()[ThreeLfo() ? 0 : 1];
    return fixed + tCnvVceLfoFrequency[clampTo<uint8_t>(index, 2, 93)];
}

int32_t DRV_LFO::ReflectCtrlrFreq(int32_t frequency)
{
    const uint8_t c = PartValue(kPrmLfoRate);
    if (c == 64)
        return frequency;
    const int32_t limit = tCnvPartLfoFrequency[c & 0x7F];
    return c > 63 ? (frequency > limit ? frequency : limit) : (frequency < limit ? frequency : limit);
}

int16_t DRV_LFO::ReflectCtrlrPmd(int16_t depth)
{
    return static_cast<int16_t>(clampTo<int32_t>(depth + Modulation(3), -32768, 32767));
}

int16_t DRV_LFO::ReflectCtrlrAmd(int16_t depth)
{
    return static_cast<int16_t>(clampTo<int32_t>(depth + Modulation(5), -32768, 32767));
}

int32_t DRV_LFO::ReflectCtrlrCmd(int32_t depth)
{
    return depth + Modulation(4);
}

int16_t DRV_LFO::StepEgPmd()
{
    const int16_t depth = clampTo<int16_t>(ReflectVceVariableEgPmd(v_.egPmd), 0, 400);
    v_.egPmdReg = clampTo<int16_t>(ReflectCtrlrEgPmd(depth), 0, 400);
    return v_.egPmdReg;
}

int16_t DRV_LFO::StepEgAmd()
{
    const int16_t depth = clampTo<int16_t>(ReflectVceVariableEgAmd(v_.egAmd), 0, 128);
    v_.egAmdReg = clampTo<int16_t>(ReflectCtrlrEgAmd(depth), 0, 128);
    return v_.egAmdReg;
}

int32_t DRV_LFO::StepEgCmd()
{
    const int32_t depth = clampTo<int32_t>(ReflectVceVariableEgCmd(v_.egCmd), 0, 4800);
    v_.egCmdReg = clampTo<int32_t>(ReflectCtrlrEgCmd(depth), 0, 4800);
    return v_.egCmdReg;
}

int32_t DRV_LFO::StepFreq()
{
    const int32_t value = ReflectVceVariableFreq(v_.freq);
    v_.freqReg = clampTo<int32_t>(ReflectCtrlrFreq(value), 6, 1016);
    return v_.freqReg;
}

int16_t DRV_LFO::StepPmd()
{
    v_.pmdReg = clampTo<int16_t>(ReflectCtrlrPmd(ReflectVceVariablePmd(v_.pmd)), 0, 1280);
    return v_.pmdReg;
}

int16_t DRV_LFO::StepAmd()
{
    v_.amdReg = clampTo<int16_t>(ReflectCtrlrAmd(ReflectVceVariableAmd(v_.amd)), 0, 64);
    return v_.amdReg;
}

int32_t DRV_LFO::StepCmd()
{
    v_.cmdReg = clampTo<int32_t>(ReflectCtrlrCmd(ReflectVceVariableCmd(v_.cmd)), 0, 4800);
    return v_.cmdReg;
}

void DRV_LFO::SetKeyOn()
{
    const uint8_t* b = Blk();
    v_.depthScaling = CalcLfoModDepthScaling();

    v_.delay = clampTo<int16_t>(CalcVceFixedEgDelayTime(), 0, 500);
    v_.delayReg = clampTo<int16_t>(ReflectCtrlrEgDelayTime(v_.delay), 0, 500);
    v_.fadeIn = clampTo<int16_t>(CalcVceFixedEgFadeInTime(), 0, 500);
    v_.fadeInReg = ReflectCtrlrEgFadeInTime(v_.fadeIn);

    v_.egPmd = CalcVceFixedEgPmd(v_.depthScaling);
    StepEgPmd();
    v_.egAmd = CalcVceFixedEgAmd(v_.depthScaling);
    StepEgAmd();
    v_.egCmd = CalcVceFixedEgCmd(v_.depthScaling);
    StepEgCmd();
    v_.freq = CalcVceFixedFreq();
    StepFreq();
    v_.pmd = CalcVceFixedPmd();
    StepPmd();
    v_.amd = CalcVceFixedAmd();
    StepAmd();
    v_.cmd = CalcVceFixedCmd();
    StepCmd();

    VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr;
    if (!t)
        return;
    VTG_TAG_VR& vr = t->vr;
    vr.lfoDelay = v_.delayReg;
    vr.lfoFadeIn = v_.fadeInReg;
    VTG_VR_LFO_UNIT& u = vr.lfo[0];
    u.own = 1;
    u.keySync = KeyOnSync();
    u.invert[0] = InvEnaPmd();
    u.invert[1] = InvEnaAmd();
    u.invert[2] = InvEnaCmd();
    u.legSwitch[0] = EgEnaPmd();
    u.legSwitch[1] = EgEnaAmd();
    u.legSwitch[2] = EgEnaCmd();
    u.frequency = v_.freqReg;
    u.pmDepth = v_.pmdReg;
    u.amDepth = v_.amdReg;
    u.cmDepth = static_cast<int16_t>(v_.cmdReg);
    u.amDepthRate = 80;
    u.legDepth[0] = v_.egPmdReg;
    u.legDepth[1] = v_.egAmdReg;
    u.legDepth[2] = static_cast<int16_t>(v_.egCmdReg);
    u.maxDepth[0] = 400;
    u.maxDepth[1] = 128;
    u.maxDepth[2] = 4800;

    // Unit 0 follows the pitch group, unit 1 the cutoff group and unit 2 the
    // amplitude group; the single form drives all three with its one wave.
    static constexpr int kGroupOfUnit[3] = {kPitchGroup, kCutoffGroup, kAmpGroup};
    for (int i = 0; i < v_.activeUnits; ++i) {
        VTG_VR_LFO_UNIT& unit = vr.lfo[i];
        const uint8_t wave = ThreeLfo() ? b[kGroupOfUnit[i]] & 0x0F : b[0] & 0x0F;
        const uint8_t phase = ThreeLfo() ? b[kGroupOfUnit[i] + 1] : b[2];
        if (i > 0)
            unit.own = 1;
        unit.wave = tCnvLfoWaveType[wave];
        unit.phase = static_cast<uint16_t>(phase * 10);
    }
}

void DRV_LFO::CopyFromLeft(DRV_CH_BASE_C* left)
{
    if (!left || !ch_)
        return;
    DRV_LFO_IF* other = left->LfoC();
    if (other && IsLfoFamily(other->Kind()) && other->Kind() == Kind())
        CopyValuesFrom(*static_cast<DRV_LFO*>(other));
    VTG_TAG_CHNL* mine = ch_->VtgChnl();
    VTG_TAG_CHNL* theirs = left->VtgChnl();
    if (!mine || !theirs)
        return;
    mine->vr.lfoDelay = theirs->vr.lfoDelay;
    mine->vr.lfoFadeIn = theirs->vr.lfoFadeIn;
    std::memcpy(mine->vr.lfo, theirs->vr.lfo, sizeof mine->vr.lfo);
}

void DRV_LFO::SetKeyOnRt(DRV_CH_BASE_C* left)
{
    CopyFromLeft(left);
}

void DRV_LFO::ChgRealTimeEgPmd()
{
    StepEgPmd();
    if (VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr)
        vtg_SetLfoEgPitchModulationDepth(t, 0, v_.egPmdReg);
}

void DRV_LFO::ChgRealTimeEgAmd()
{
    StepEgAmd();
    if (VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr)
        vtg_SetLfoEgAmplitudeModulationDepth(t, 0, v_.egAmdReg);
}

void DRV_LFO::ChgRealTimeEgCmd()
{
    StepEgCmd();
    if (VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr)
        vtg_SetLfoEgCutoffModulationDepth(t, 0, static_cast<int16_t>(v_.egCmdReg));
}

void DRV_LFO::ChgRealTimeFrq()
{
    StepFreq();
    if (VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr)
        vtg_SetLfoFrequency(t, 0, v_.freqReg);
}

void DRV_LFO::ChgRealTimePmd()
{
    StepPmd();
    if (VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr)
        vtg_SetLfoPitchModulationDepth(t, 0, v_.pmdReg);
}

void DRV_LFO::ChgRealTimeAmd()
{
    StepAmd();
    if (VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr)
        vtg_SetLfoAmplitudeModulationDepth(t, 0, v_.amdReg);
}

void DRV_LFO::ChgRealTimeCmd()
{
    StepCmd();
    if (VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr)
        vtg_SetLfoCutoffModulationDepth(t, 0, static_cast<int16_t>(v_.cmdReg));
}

} // namespace UTG

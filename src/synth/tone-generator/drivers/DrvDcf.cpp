#include "DrvDcf.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/Ctrlr.h"
#include "synth/tone-generator/control/VdConcrete.h"
#include "DrvAegTables.h"
#include "DrvCeg.h"
#include "DrvChBase.h"
#include "DrvChRead.h"
#include "DrvDcfTables.h"

#include <cstdlib>

namespace UTG {

namespace {

uint16_t rd16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

int32_t clampL(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Filter block offsets: the shared part, then each stage's from its base.
enum : unsigned {
    kFltSoftScalingTbl = 36,
    kFltConnect = 38,
    kFltSoftSens = 39,
    kFltStage0 = 40,
    kFltStageSize = 20,
    kStCode = 0,
    kStResonance = 1,
    kStCutoff = 2,
    kStInLevel = 5,
    kStOutLevel = 6,
    kStScalingTbl = 10,
    kStVelCutoffTbl = 12,
    kStSoftVelTbl = 14,
    kStVelResoTbl = 16,
    kStSens18 = 18,
    kStSens19 = 19,
};

// The universal filter block.
enum : unsigned {
    kUnvCode = 0,
    kUnvGain = 1,
    kUnvCutoff = 2,
    kUnvResonance = 4,
    kUnvVelCutoff = 9,
    kUnvVelReso = 10,
    kUnvScalingSens = 28,
    kUnvScalingCentre = 30,
    kUnvBreakPointTbl = 34,
};

const uint8_t* stageOf(const uint8_t* flt, uint8_t stage)
{
    return flt + kFltStage0 + kFltStageSize * (stage & 1);
}

// A drum setup value as an offset from 64; one the setup does not have
// changes nothing.
int16_t drumOffset(const DRV_CH_BASE_C* ch, uint8_t n)
{
    const uint8_t v = ch ? ch->GetDrumMessage(n) : 64;
    return v > 127 ? 0 : tCnv0_127ToPm64(v);
}

} // namespace

DRV_DCF* DRV_DCF::Of(DRV_CH_BASE_C* ch)
{
    if (!ch || !ch->AlgCmp())
        return nullptr;
    DRV_DCF_IF* dcf = ch->DcfC();
    return dcf && dcf->Kind() >= 50 && dcf->Kind() <= 52 ? static_cast<DRV_DCF*>(dcf) : nullptr;
}

int32_t DRV_DCF::CnvDcfFilterType(uint32_t code)
{
    // Codes the table does not cover pass the signal through.
    return code < 19 ? tCnvDcfFilterType[code] : 4;
}

int32_t DRV_DCF::ScaleCutoff(int8_t value, uint8_t sensitivity)
{
    if (value == 0)
        return 0;
    const int32_t w = value == 127 ? 9600 : 75 * value;
    return ((sensitivity & 15) + 1) * w / 16;
}

void DRV_DCF::Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t dcfCount)
{
    Bind(ch, tg);
    units_ = dcfCount;
    active_ = dcfCount < 2 ? dcfCount : 2;
}

const uint8_t* DRV_DCF::Flt() const
{
    return ChBlock(ch_, &DRV_CH_BASE_C::GetFltBlk);
}

uint8_t DRV_DCF::Part(int index) const
{
    return ChPart(ch_, index, 64);
}

int8_t DRV_DCF::Table(uint16_t table, unsigned index) const
{
    return ChTable(ch_, table, index);
}

unsigned DRV_DCF::VelocityIndex() const
{
    return ChVelocityIndex(ch_);
}

int16_t DRV_DCF::CalcSoftPedalCutoffScaling()
{
    const uint8_t* flt = Flt();
    const uint8_t note = ch_ ? ch_->GetStNoteNum() : 0;
    return static_cast<int16_t>(ScaleCutoff(Table(rd16(flt + kFltSoftScalingTbl), note), flt[kFltSoftSens] >> 4));
}

int32_t DRV_DCF::CalcVceFixedCutoff(uint8_t stage)
{
    const uint8_t* st = stageOf(Flt(), stage);
    const uint8_t note = ch_ ? ch_->GetStNoteNum() : 0;
    int32_t c = ScaleCutoff(Table(rd16(st + kStScalingTbl), note), st[kStSens18] >> 4);
    c += ScaleCutoff(Table(rd16(st + kStVelCutoffTbl), VelocityIndex()), st[kStSens18] & 15);
    if (Part(kPartSoftPedal) >= 64)
        c += stage_[stage & 1].softPedalScaling +
             ScaleCutoff(Table(rd16(st + kStSoftVelTbl), VelocityIndex()), st[kStSens19] >> 4);
    return c;
}

int32_t DRV_DCF::ReflectVceVariableCutoff(int32_t fixed, const uint8_t* flt, uint8_t stage)
{
    return fixed + clampL(rd16(stageOf(flt, stage) + kStCutoff), 9600, 19200);
}

int16_t DRV_DCF::ReflectVceVariableResonance(int16_t, const uint8_t* flt, uint8_t stage)
{
    const uint8_t* st = stageOf(flt, stage);
    if ((st[kStCode] & 0x1F) == 10)
        return 32;
    int32_t r = clampL(st[kStResonance], 16, 140);
    const int8_t v = Table(rd16(st + kStVelResoTbl), VelocityIndex());
    if (v != 0)
        r += (v == 127 ? 15872 : 124 * v) * ((st[kStSens19] & 15) + 1) / 2048;
    return static_cast<int16_t>(r);
}

int32_t DRV_DCF::ReflectPartCutoff(uint8_t code, int32_t cutoff) const
{
    if (HighPass(code)) {
        const uint8_t v = Part(kPartHpfCutoff);
        if (v != 64)
            cutoff += tCnv0_127ToPm64(v) * 150;
    }
    if (Controlled(code)) {
        CTRLR_C* ctrlr = ch_ ? ch_->GetPartCtrlr() : nullptr;
        if (ctrlr)
            cutoff += static_cast<int16_t>(ctrlr->GetPartValue_Filter(ch_->GetNote()));
    }
    if (code == 10) {
        // The high-pass code takes a cutoff below its range as the bottom.
        if (cutoff > 19200)
            return 19200;
        return cutoff < 9601 ? -1 : cutoff;
    }
    return clampL(cutoff, 4800, 19200);
}

int16_t DRV_DCF::ReflectPartResonance(uint8_t code, int16_t resonance) const
{
    int32_t r = resonance;
    const uint8_t v = Part(kPartResonance);
    if (Controlled(code) && v != 64) {
        const int p = tCnv0_127ToPm64(v);
        const int d = p * 124 / 64;
        if (p < 0)
            r += d;
        else if (r < d + 16)
            r = d + 16; // a positive offset raises a floor and never adds
    } else if (r < 16) {
        r = 16;
    }
    return static_cast<int16_t>(clampL(r, 16, 140));
}

void DRV_DCF::SetKeyOn()
{
    VTG_TAG_CHNL* vtg = Vtg();
    const uint8_t* flt = Flt();
    if (vtg) {
        vtg->vr.dcfRange = 0;
        vtg->vr.dcfConnect = flt[kFltConnect] >> 7;
    }
    const int16_t softPedal = CalcSoftPedalCutoffScaling();
    for (uint8_t s = 0; s < active_; ++s) {
        const uint8_t* st = stageOf(flt, s);
        DCF_STAGE& d = stage_[s];
        d.filterCode = st[kStCode] & 0x1F;
        d.softPedalScaling = softPedal;
        d.fixedCutoff = CalcVceFixedCutoff(s);
        d.cutoff = clampL(ReflectVceVariableCutoff(d.fixedCutoff, flt, s), 4800, 19200);
        d.fixedResonance = 0;
        d.resonance = static_cast<int16_t>(clampL(ReflectVceVariableResonance(0, flt, s), 16, 140));
        if (!vtg)
            continue;
        VTG_VR_DCF_UNIT& u = vtg->vr.dcf[s];
        u.type = CnvDcfFilterType(d.filterCode);
        u.cutoff = static_cast<int16_t>(ReflectPartCutoff(d.filterCode, d.cutoff));
        u.cutoffRate = kCutoffRate;
        u.resonance = static_cast<int16_t>(32 - ReflectPartResonance(d.filterCode, d.resonance));
        const uint8_t in = st[kStInLevel] & 7;
        u.inLevel = static_cast<int8_t>(in & 4 ? in - 8 : in);
        const int out9 = rd16(st + kStOutLevel) & 0x1FF;
        u.outLevel = static_cast<int16_t>(clampL(out9 & 0x100 ? out9 - 512 : out9, -255, 48));
        const bool hpf = d.filterCode == 10;
        u.cegEnable = hpf ? 0 : (st[kStCode] >> 6) & 1;
        u.cmEnable = hpf ? 0 : st[kStCode] >> 7;
    }
    // Units the voice does not program pass the signal through.
    const uint8_t units = units_ < 2 ? units_ : 2;
    for (uint8_t s = active_; s < units; ++s) {
        DCF_STAGE& d = stage_[s];
        d.softPedalScaling = softPedal;
        d.fixedCutoff = d.cutoff = 19200;
        d.fixedResonance = d.resonance = 0;
        if (!vtg)
            continue;
        VTG_VR_DCF_UNIT& u = vtg->vr.dcf[s];
        u.type = 0;
        u.cutoff = 19200;
        u.cutoffRate = kCutoffRate;
        u.resonance = 0;
        u.inLevel = 0;
        u.outLevel = 0;
        u.cegEnable = u.cmEnable = 0;
    }
}

void DRV_DCF::SetKeyOnRt(DRV_CH_BASE_C* partner)
{
    DRV_DCF* left = Of(partner);
    if (!left) {
        SetKeyOn();
        return;
    }
    stage_[0] = left->stage_[0];
    stage_[1] = left->stage_[1];
    VTG_TAG_CHNL* vtg = Vtg();
    const VTG_TAG_CHNL* from = partner->VtgChnl();
    if (vtg && from) {
        vtg->vr.dcfRange = from->vr.dcfRange;
        vtg->vr.dcfConnect = from->vr.dcfConnect;
        vtg->vr.dcf[0] = from->vr.dcf[0];
        vtg->vr.dcf[1] = from->vr.dcf[1];
    }
}

void DRV_DCF::ChgRealTimeCutoff()
{
    VTG_TAG_CHNL* vtg = Vtg();
    const uint8_t* flt = Flt();
    for (uint8_t s = 0; s < active_; ++s) {
        DCF_STAGE& d = stage_[s];
        d.cutoff = clampL(ReflectVceVariableCutoff(d.fixedCutoff, flt, s), 4800, 19200);
        const int32_t value = ReflectPartCutoff(d.filterCode, d.cutoff);
        if (vtg)
            vtg_SetDcfCutoff(vtg, s, static_cast<int16_t>(value));
    }
}

void DRV_DCF::ChgRealTimeResonance()
{
    VTG_TAG_CHNL* vtg = Vtg();
    const uint8_t* flt = Flt();
    for (uint8_t s = 0; s < active_; ++s) {
        DCF_STAGE& d = stage_[s];
        d.resonance = static_cast<int16_t>(clampL(ReflectVceVariableResonance(d.fixedResonance, flt, s), 16, 140));
        const int16_t value = ReflectPartResonance(d.filterCode, d.resonance);
        if (vtg)
            vtg_SetDcfResonance(vtg, s, static_cast<int16_t>(32 - value));
    }
}

// ---- Drum kits.

int32_t DRV_DCF_KIT::ReflectVceVariableCutoff(int32_t fixed, const uint8_t* flt, uint8_t stage)
{
    const uint8_t code = stageOf(flt, stage)[kStCode] & 0x1F;
    int32_t c = fixed + clampL(rd16(stageOf(flt, stage) + kStCutoff), 9600, 19200);
    if (HighPass(code))
        c += drumOffset(ch_, 31) * 150;
    if (Controlled(code)) {
        c += drumOffset(ch_, 11) * 75;
        const int32_t sens = drumOffset(ch_, 34);
        if (sens != 0) {
            const int32_t vel = ch_ ? ch_->GetLogVelocity() : 100;
            c += sens * c * (vel - 100) / 1792;
        }
    }
    return c;
}

int16_t DRV_DCF_KIT::ReflectVceVariableResonance(int16_t fixed, const uint8_t* flt, uint8_t stage)
{
    int16_t r = DRV_DCF::ReflectVceVariableResonance(fixed, flt, stage);
    if (Controlled(stageOf(flt, stage)[kStCode] & 0x1F))
        r = static_cast<int16_t>(r + drumOffset(ch_, 12) * 124 / 128);
    return r;
}

// ---- Universal voices.

DRV_DCF_UNV* DRV_DCF_UNV::Of(DRV_CH_BASE_C* ch)
{
    DRV_DCF* dcf = DRV_DCF::Of(ch);
    return dcf && dcf->Kind() == 52 ? static_cast<DRV_DCF_UNV*>(dcf) : nullptr;
}

void DRV_DCF_UNV::Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t dcfCount)
{
    DRV_DCF::Init(ch, tg, dcfCount);
    stage_[0] = stage_[1] = DCF_STAGE{};
    keyOnOffset_ = softPedalOffset_ = velResoOffset_ = 0;
    engineType_ = 0;
    cutoff_ = 0;
    resoRegister_ = 0;
    rate_ = 0;
    active_ = 1;
}

int16_t DRV_DCF_UNV::VelocityCutoffOffset() const
{
    const uint8_t* flt = Flt();
    const int a = CnvPm100ToPm64(static_cast<int8_t>(flt[kUnvVelCutoff]));
    const int vel = ch_ ? ch_->GetLogVelocity() : 1;
    int16_t b;
    if (a >= 0) {
        b = static_cast<int16_t>(a * tExpCnvTbl[vel > 128 ? 128 : vel]);
    } else {
        // At velocity 1 the mirrored index would pass the table's end: its
        // last row stands for it.
        const int index = 130 - vel;
        b = static_cast<int16_t>(-(a * tExpCnvTbl[index > 128 ? 128 : index < 0 ? 0 : index]));
    }
    return static_cast<int16_t>(b * 75 / 64);
}

void DRV_DCF_UNV::ReflectRlTmEfctCmpntOfCutoffAndReso()
{
    const uint8_t* flt = Flt();
    int32_t r = flt[kUnvResonance];
    const uint8_t v = Part(kPartResonance);
    if ((engineType_ == 0 || engineType_ == 11) && v != 64) {
        const int p = tCnv0_127ToPm64(v);
        const int d = p * 124 / 64;
        if (p < 0)
            r += d;
        else if (r < d + 16)
            r = d + 16;
    } else if (r < 16) {
        r = 16;
    }
    r = clampL(r + velResoOffset_, 16, 140);
    resoRegister_ = static_cast<int16_t>(32 - r);

    const uint8_t code = flt[kUnvCode];
    int32_t c = rd16(flt + kUnvCutoff);
    if (HighPass(code)) {
        const uint8_t hp = Part(kPartHpfCutoff);
        if (hp != 64)
            c += tCnv0_127ToPm64(hp) * 150;
    } else if (Controlled(code)) {
        CTRLR_C* ctrlr = ch_ ? ch_->GetPartCtrlr() : nullptr;
        if (ctrlr)
            c += static_cast<int16_t>(ctrlr->GetPartValue_Filter(ch_->GetNote()));
    }
    c = clampL(c + keyOnOffset_, 1200, 20400);
    cutoff_ = static_cast<uint16_t>(clampL(c + softPedalOffset_, 1200, 20400));
}

void DRV_DCF_UNV::KeyOn(bool twoUnits)
{
    const uint8_t* flt = Flt();
    engineType_ = CnvDcfFilterType(flt[kUnvCode]);
    const int16_t vel = VelocityCutoffOffset();
    const uint8_t note = ch_ ? ch_->GetNote() : 0;
    const int32_t m = (note - flt[kUnvScalingCentre]) * static_cast<int16_t>(rd16(flt + kUnvScalingSens));
    const int32_t keys = m < -4800 ? -9600 : m > 4800 ? 9600 : 2 * m;
    const uint16_t table = rd16(flt + kUnvBreakPointTbl);
    const int32_t bp = table == 0xFFFF ? 0 : Table(table, note & 0x7F) * 75 / 2;
    keyOnOffset_ = static_cast<int16_t>(clampL(static_cast<int16_t>(vel + keys + bp), -9600, 9600));
    softPedalOffset_ = Part(kPartSoftPedal) >= 64 ? int16_t(-2400) : int16_t(0);
    const int a = CnvPm100ToPm64(static_cast<int8_t>(flt[kUnvVelReso]));
    const int v = ch_ ? ch_->GetLogVelocity() : 1;
    velResoOffset_ = static_cast<int16_t>(static_cast<int16_t>(a < 0 ? a * v : -a * (130 - v)) / 64);
    ReflectRlTmEfctCmpntOfCutoffAndReso();
    rate_ = kUnvCutoffRate;

    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg)
        return;
    VTG_TAG_VR& r = vtg->vr;
    r.dcfRange = 1;
    VTG_VR_DCF_UNIT& u = r.dcf[0];
    u.type = engineType_;
    u.cutoff = static_cast<int16_t>(cutoff_);
    u.cutoffRate = kUnvCutoffRate;
    u.resonance = resoRegister_;
    u.inLevel = 0;
    u.cegEnable = 1;
    u.cmEnable = 1;
    if (twoUnits) {
        r.dcfConnect = 0;
        u.outLevel = static_cast<int16_t>(48 - flt[kUnvGain]);
        VTG_VR_DCF_UNIT& n = r.dcf[1];
        n.type = 0;
        n.cutoff = 19200;
        n.cutoffRate = kCutoffRate;
        n.resonance = 0;
        n.inLevel = 0;
        n.outLevel = -207;
        n.cegEnable = n.cmEnable = 0;
    } else {
        u.outLevel = 0;
    }
}

void DRV_DCF_UNV::SetKeyOn()
{
    KeyOn(units_ == 2);
}

void DRV_DCF_UNV::SetKeyOnRt(DRV_CH_BASE_C* partner)
{
    DRV_DCF_UNV* left = Of(partner);
    if (!left) {
        SetKeyOn();
        return;
    }
    keyOnOffset_ = left->keyOnOffset_;
    softPedalOffset_ = left->softPedalOffset_;
    velResoOffset_ = left->velResoOffset_;
    engineType_ = left->engineType_;
    cutoff_ = left->cutoff_;
    resoRegister_ = left->resoRegister_;
    rate_ = left->rate_;
    VTG_TAG_CHNL* vtg = Vtg();
    const VTG_TAG_CHNL* from = partner->VtgChnl();
    if (vtg && from) {
        vtg->vr.dcfRange = from->vr.dcfRange;
        vtg->vr.dcfConnect = from->vr.dcfConnect;
        vtg->vr.dcf[0] = from->vr.dcf[0];
        vtg->vr.dcf[1] = from->vr.dcf[1];
    }
}

void DRV_DCF_UNV::RealTime()
{
    const int32_t previous = cutoff_;
    ReflectRlTmEfctCmpntOfCutoffAndReso();
    const int32_t jump = std::abs(int32_t(cutoff_) - previous);
    const int index = jump > 19199 ? 255 : jump / 75;
    int floor = 0;
    if (DRV_CEG* ceg = DRV_CEG::Of(ch_)) {
        const uint32_t seg = ceg->CalcSegment();
        const VTG_TAG_CHNL* vtg = Vtg();
        if (vtg && seg >= 2 && seg <= 4)
            floor = vtg->vr.cegRate[seg - 2] / 16;
    }
    const int rate = tCutoffDiffToRate[index > 255 ? 255 : index];
    rate_ = static_cast<uint8_t>(rate > floor ? rate : floor);
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg_SetDcfResonance(vtg, 0, resoRegister_);
        vtg_SetDcfCutoff(vtg, 0, static_cast<int16_t>(cutoff_));
        vtg_SetDcfCutoffRate(vtg, 0, rate_);
    }
}

void DRV_DCF_UNV::ChgRealTimeCutoff()
{
    RealTime();
}

void DRV_DCF_UNV::ChgRealTimeResonance()
{
    // With two units a resonance change waits for the next cutoff change.
    if (units_ != 2)
        RealTime();
}

} // namespace UTG

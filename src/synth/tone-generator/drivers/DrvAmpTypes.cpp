// The per-voice-type amplitude drivers: drum kits and universal voices.

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/CtrlrTables.h"
#include "synth/tone-generator/control/VdConcrete.h"
#include "synth/tone-generator/control/VdView.h"
#include "AsgnTables.h"
#include "DrvAmp.h"
#include "DrvAmpTables.h"
#include "DrvChBase.h"
#include "TimeTables.h"

#include <cstdlib>

namespace UTG {

namespace {

uint16_t rd16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

int clampI(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Offsets in the universal amplitude block and element header.
enum : unsigned {
    kUnvLevel = 0,
    kUnvLevelVelSens = 3,
    kUnvVelCurve = 4,
    kUnvVelOffset = 5,
    kUnvScalingSens = 16,
    kUnvScalingCentre = 18,
    kUnvScalingTbl = 22,
    kEleVelHigh = 6,
    kEleVelLow = 7,
    kEleXfadeWidth = 13,
    kEleMute = 15,
};

} // namespace

// ---- Drum kits.

int16_t DRV_AMP_KIT::ReflectElementVolCtrlTblLvl(int16_t amp)
{
    const uint16_t table = rd16(Trg() + 6);
    if (table == 0xFFFF || !ch_)
        return amp;
    const int t = ch_->GetTableDataDrv(Part(kPartElementVolume) & 0x7F, table);
    if (t == 0)
        return amp;
    return static_cast<int16_t>(amp - (t == 127 ? 256 : 2 * t));
}

int16_t DRV_AMP_KIT::ReflectDrumSetupLvl(int16_t amp)
{
    const uint8_t level = ch_ ? ch_->GetDrumMessage(2) : 127;
    return static_cast<int16_t>(amp + tCnvSquareDB()[tCnv127To255(level > 127 ? 127 : level)]);
}

int16_t DRV_AMP_KIT::CalcVceFixedAmp(int16_t* velocityLevel, const UTG_D_CNCTN&)
{
    int16_t s = ReflectLvlScaling(static_cast<int16_t>(KbnkLevel() + Amp()[0]));
    const int16_t v = CalcVelocityToLvl();
    s = ReflectElementVolCtrlTblLvl(static_cast<int16_t>(s + v));
    if (velocityLevel)
        *velocityLevel = v;
    return ReflectKeyOnTimeToLvl(s);
}

int16_t DRV_AMP_KIT::ReflectVceVariableAmp(int16_t amp, const UTG_D_CNCTN& c)
{
    const int16_t chVol = ch_ ? ch_->GetChVol() : 0;
    const int16_t a = ReflectDrumSetupLvl(static_cast<int16_t>(amp + VceCmn()[1] + EleCmn()[0] + chVol));
    return ReflectInsInputVol(a, c);
}

int16_t DRV_AMP_KIT::ReflectKeyOnTimeToLvl(int16_t amp)
{
    const uint8_t* t = Trg();
    const uint16_t table = rd16(t + 10);
    if (!ch_ || table == 0xFFFF || !(t[3] & 0x80))
        return amp;
    const VD_C* view = ch_->View();
    if (!view || view->GetAttr() != 0x2000)
        return amp;
    const uint8_t algorithm = static_cast<const VD_KIT_C*>(view)->GetVoiceAlgorithm(ch_->GetNote());
    if (algorithm != 0x22 && algorithm != 0x23)
        return amp;
    const int32_t time = ch_->GetKeyOnTime();
    const uint8_t index = CnvTimeToTableIndex(time < 0 ? 0u : static_cast<uint32_t>(time));
    return static_cast<int16_t>(amp - Term(table, index, t[9] >> 4));
}

// ---- Universal voices.

void DRV_AMP_UNV::Init(DRV_CH_BASE_C* ch, UTG_C* tg)
{
    DRV_AMP::Init(ch, tg);
    levelScalingIndex_ = 0;
    velCurveLevel_ = 0;
    elementLevel_ = 0;
    curVolume_ = 0;
    volumeRate_ = 0;
}

int16_t DRV_AMP_UNV::CalcLevelScaling()
{
    const uint8_t* a = Amp();
    const uint16_t table = rd16(a + kUnvScalingTbl);
    const uint8_t note = ch_ ? ch_->GetNote() : 0;
    const int t = (table == 0xFFFF || !ch_) ? 0 : ch_->GetTableDataDrv(note & 0x7F, table);
    const int16_t product =
        static_cast<int16_t>((note - a[kUnvScalingCentre]) * static_cast<int16_t>(rd16(a + kUnvScalingSens)));
    return static_cast<int16_t>(clampI(t + product / 200, -128, 128));
}

int16_t DRV_AMP_UNV::GetVelCrsFadeLvl()
{
    const uint8_t* e = EleCmn();
    if (e[kEleMute] & 0x80)
        return 257;
    const int h = e[kEleVelHigh], l = e[kEleVelLow];
    const int w = e[kEleXfadeWidth] ? e[kEleXfadeWidth] : 1;
    const int vel = ch_ ? ch_->GetLogVelocity() : 1;
    const int u = vel - 1;
    int a = 256; // full
    if (l <= h) {
        if (u < l)
            a = 256 - ((l - u) * 256) / w;
        else if (u > h)
            a = 256 - ((u - h) * 256) / w;
    } else {
        // The element sounds outside the gap between the two limits.
        const int m = (l + h) / 2;
        if (vel > l)
            a = 256;
        else if (vel > m)
            a = 256 - ((l - u) * 256) / w;
        else if (u > h)
            a = 256 - ((u - h) * 256) / w;
    }
    const int index = a >= 256 ? 255 : a < 0 ? 0 : a;
    return tCnvSquareDB()[index];
}

int16_t DRV_AMP_UNV::ReflectRlTmEfctCmpntOfAmp(const UTG_D_CNCTN& c, UTG_D_EVENT e)
{
    const uint8_t* a = Amp();
    const int index = levelScalingIndex_ > 255 ? 255 : levelScalingIndex_ < 0 ? 0 : levelScalingIndex_;
    const int16_t p = ReflectCtrlrAmp(static_cast<int16_t>(a[kUnvLevel] + tCnvSquareDB()[index]), c, e);
    curVolume_ = static_cast<int16_t>(clampI(p + elementLevel_ + VceCmn()[1] + velCurveLevel_, 0, 255));
    return curVolume_;
}

void DRV_AMP_UNV::SetKeyOn(const UTG_D_CNCTN& c)
{
    const uint8_t* a = Amp();
    // Velocity reduction by the signed sensitivity and its offset.
    const int v = ch_ ? ch_->GetLogVelocity() : 1;
    const int s = CnvPm100ToPm64(static_cast<int8_t>(a[kUnvLevelVelSens]));
    const int o = a[kUnvVelOffset];
    int t, k;
    if (s >= 0) {
        t = 127 - clampI(v - 1 + o, 0, 127);
        k = tExpSensTable[s > 64 ? 64 : s];
    } else {
        t = clampI(v - 1 - o, 0, 127) - 1;
        k = tExpSensTable[-s > 64 ? 64 : -s];
    }
    const int r = clampI((t * k) / 128, 0, 127);
    switch (a[kUnvVelCurve]) {
    case 0: velCurveLevel_ = tLvlPrmtoDbWithPsConvBp[127 - r]; break;
    case 1: velCurveLevel_ = tLvlPrmToDbWithLnr[127 - r]; break;
    case 2: velCurveLevel_ = tLvlPrmtoDbWithPsLnr[127 - r]; break;
    case 3: velCurveLevel_ = tCnvSquareDB8bit()[254 - 2 * r]; break;
    case 4: velCurveLevel_ = tLvlPrmtoDbWithPsConcBp[127 - r]; break;
    default: velCurveLevel_ = 0; break;
    }
    velocityLevel_ = velCurveLevel_;
    levelScalingIndex_ = static_cast<int16_t>(CalcLevelScaling() + 128);
    const uint8_t* k8 = ch_ ? ch_->GetKbnk() : nullptr;
    elementLevel_ = static_cast<uint8_t>(clampI((k8 ? k8[8] : 0) + GetVelCrsFadeLvl(), 0, 255));
    ReflectRlTmEfctCmpntOfAmp(c, 0);
    volumeRate_ = CalcRateAmp();
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.volume = curVolume_;
        vtg->vr.volumeRate = volumeRate_;
    }
}

void DRV_AMP_UNV::SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C* partner)
{
    DRV_AMP* base = Of(partner);
    if (!base || base->Kind() != 34) {
        SetKeyOn(c);
        return;
    }
    const DRV_AMP_UNV* left = static_cast<const DRV_AMP_UNV*>(base);
    levelScalingIndex_ = left->levelScalingIndex_;
    velCurveLevel_ = left->velCurveLevel_;
    elementLevel_ = left->elementLevel_;
    curVolume_ = left->curVolume_;
    volumeRate_ = left->volumeRate_;
    VTG_TAG_CHNL* vtg = Vtg();
    const VTG_TAG_CHNL* from = partner->VtgChnl();
    if (vtg && from) {
        vtg->vr.volume = from->vr.volume;
        vtg->vr.volumeRate = from->vr.volumeRate;
    }
}

void DRV_AMP_UNV::ChgRealTimeAmp(const UTG_D_CNCTN& c)
{
    ReflectRlTmEfctCmpntOfAmp(c, 1);
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg_SetVolume(vtg, curVolume_);
        vtg_SetVolumeRate(vtg, volumeRate_);
    }
}

uint8_t DRV_AMP_UNV::CalcAmpRate(int16_t target) const
{
    const int d = std::abs(curVolume_ - target);
    return static_cast<uint8_t>(8 * tLvlDiffToRate[d > 255 ? 255 : d]);
}

} // namespace UTG

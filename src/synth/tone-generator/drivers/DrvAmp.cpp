#include "DrvAmp.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/Ctrlr.h"
#include "DrvAegTables.h"
#include "DrvChBase.h"
#include "DrvChRead.h"
#include "TimeTables.h"

namespace UTG {

namespace {

// Offsets in the amplitude block of the rate-based voice types.
enum : unsigned {
    kAmpLevel = 0,
    kAmpLevelScalingTbl = 12,
    kAmpVelLevelTbl = 16,
    kAmpSoftScalingTbl = 24,
    kAmpSoftVelTbl = 26,
    kAmpDepth28 = 28,
    kAmpDepth29 = 29,
    kAmpDepth31 = 31,
};

uint16_t rd16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

int16_t clampS(int v, int lo, int hi)
{
    return static_cast<int16_t>(v < lo ? lo : v > hi ? hi : v);
}

} // namespace

DRV_AMP* DRV_AMP::Of(DRV_CH_BASE_C* ch)
{
    if (!ch || !ch->AlgCmp())
        return nullptr;
    DRV_AMP_IF* amp = ch->AmpC();
    return amp && amp->Kind() >= 30 && amp->Kind() <= 39 ? static_cast<DRV_AMP*>(amp) : nullptr;
}

void DRV_AMP::Init(DRV_CH_BASE_C* ch, UTG_C* tg)
{
    Bind(ch, tg);
    fixedAmp_ = amp_ = velocityLevel_ = levelAdjust_ = 0;
}

const uint8_t* DRV_AMP::Amp() const
{
    return ChBlock(ch_, &DRV_CH_BASE_C::GetAmpBlk);
}

const uint8_t* DRV_AMP::Trg() const
{
    return ChBlock(ch_, &DRV_CH_BASE_C::GetTrgBlk);
}

const uint8_t* DRV_AMP::VceCmn() const
{
    return ChBlock(ch_, &DRV_CH_BASE_C::GetVceCmn);
}

const uint8_t* DRV_AMP::EleCmn() const
{
    return ChBlock(ch_, &DRV_CH_BASE_C::GetEleCmn);
}

uint8_t DRV_AMP::KbnkLevel() const
{
    const uint8_t* k = ch_ ? ch_->GetKbnk() : nullptr;
    return k ? k[8] : 0;
}

uint8_t DRV_AMP::Part(int index) const
{
    return ChPart(ch_, index, 0);
}

unsigned DRV_AMP::VelocityIndex() const
{
    const uint8_t v = ch_ ? ch_->GetLogVelocity() : 1;
    return v == 0 ? 0u : v > 128 ? 127u : v - 1u;
}

int16_t DRV_AMP::Term(uint16_t table, unsigned index, uint8_t depth) const
{
    const int t = ChTable(ch_, table, index);
    if (t == 0)
        return 0;
    const int16_t product = static_cast<int16_t>((t == 127 ? 128 : t) * ((depth & 15) + 1));
    return static_cast<int16_t>(product / 8);
}

int16_t DRV_AMP::ReflectLvlScaling(int16_t amp)
{
    const uint8_t* a = Amp();
    return static_cast<int16_t>(amp - Term(rd16(a + kAmpLevelScalingTbl), ch_ ? ch_->GetStNoteNum() : 0,
                                           a[kAmpDepth28] >> 4));
}

int16_t DRV_AMP::CalcVelocityToLvl()
{
    const uint8_t* a = Amp();
    return static_cast<int16_t>(-Term(rd16(a + kAmpVelLevelTbl), VelocityIndex(), a[kAmpDepth29] >> 4));
}

int16_t DRV_AMP::CalcSoftPedalLevelScaling()
{
    const uint8_t* a = Amp();
    return static_cast<int16_t>(
        -Term(rd16(a + kAmpSoftScalingTbl), ch_ ? ch_->GetStNoteNum() : 0, a[kAmpDepth31] >> 4));
}

int16_t DRV_AMP::CalcSoftPedalVelocityToLevel()
{
    const uint8_t* a = Amp();
    return static_cast<int16_t>(-Term(rd16(a + kAmpSoftVelTbl), VelocityIndex(), a[kAmpDepth31] & 15));
}

int16_t DRV_AMP::ReflectKeyOnTimeToLvl(int16_t amp)
{
    const uint8_t* t = Trg();
    const int32_t time = ch_ ? ch_->GetKeyOnTime() : 0;
    const uint8_t index = CnvTimeToTableIndex(time < 0 ? 0u : static_cast<uint32_t>(time));
    return static_cast<int16_t>(amp - Term(rd16(t + 6), index, t[5] >> 4));
}

int16_t DRV_AMP::CalcVceFixedAmp(int16_t* velocityLevel, const UTG_D_CNCTN&)
{
    int16_t s = ReflectLvlScaling(static_cast<int16_t>(KbnkLevel() + Amp()[kAmpLevel]));
    int16_t v = CalcVelocityToLvl();
    s = static_cast<int16_t>(s + v);
    if (Part(kPartSoftPedal) >= 64) {
        const int16_t p = CalcSoftPedalLevelScaling();
        const int16_t q = CalcSoftPedalVelocityToLevel();
        s = static_cast<int16_t>(s + p + q);
        v = static_cast<int16_t>(v + q);
    }
    if (velocityLevel)
        *velocityLevel = v;
    return ReflectKeyOnTimeToLvl(s);
}

int16_t DRV_AMP::ReflectSoftPedalAmp(int16_t amp, int16_t* velocityLevel, const UTG_D_CNCTN&)
{
    if (Part(kPartSoftPedal) < 64)
        return amp;
    const int16_t p = CalcSoftPedalLevelScaling();
    const int16_t q = CalcSoftPedalVelocityToLevel();
    if (velocityLevel)
        *velocityLevel = static_cast<int16_t>(*velocityLevel + q);
    return static_cast<int16_t>(amp + p + q);
}

int16_t DRV_AMP::ReflectSoftPedalAmpWithSoftPedalDepth(int16_t amp, int16_t* velocityLevel, const UTG_D_CNCTN&)
{
    if (Part(kPartSoftPedal) < 64)
        return amp;
    const int16_t p = CalcSoftPedalLevelScaling();
    int16_t q = CalcSoftPedalVelocityToLevel();
    int16_t pq = static_cast<int16_t>(p + q);
    const int16_t k = tCnv0_127ToPm64(Part(kPartSoftPedalDepth));
    if (k != 0) {
        pq = static_cast<int16_t>(pq + static_cast<int16_t>(pq * k) / 64);
        q = static_cast<int16_t>(q + static_cast<int16_t>(q * k) / 64);
    }
    if (velocityLevel)
        *velocityLevel = static_cast<int16_t>(*velocityLevel + q);
    return static_cast<int16_t>(amp + pq);
}

int16_t DRV_AMP::ReflectInsInputVol(int16_t amp, const UTG_D_CNCTN& c)
{
    return InsertionRoute(c) ? static_cast<int16_t>(amp + static_cast<int8_t>(VceCmn()[4])) : amp;
}

int16_t DRV_AMP::ReflectVceVariableAmp(int16_t amp, const UTG_D_CNCTN& c)
{
    const int16_t chVol = ch_ ? ch_->GetChVol() : 0;
    return ReflectInsInputVol(static_cast<int16_t>(amp + VceCmn()[1] + EleCmn()[0] + chVol), c);
}

int16_t DRV_AMP::ReflectPartAmp(int16_t amp, const UTG_D_CNCTN& c, UTG_D_EVENT)
{
    CTRLR_C* ctrlr = ch_ ? ch_->GetPartCtrlr() : nullptr;
    if (!ctrlr)
        return amp;
    return static_cast<int16_t>(amp + ctrlr->GetPartValue_Volume(0, c.type, ch_->GetNote()));
}

void DRV_AMP::SetKeyOn(const UTG_D_CNCTN& c)
{
    fixedAmp_ = CalcVceFixedAmp(&velocityLevel_, c);
    amp_ = clampS(ReflectVceVariableAmp(fixedAmp_, c), 0, 255);
    const int16_t volume = clampS(ReflectCtrlrAmp(amp_, c, 0), 0, 255);
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.volume = volume;
        vtg->vr.volumeRate = CalcRateAmp();
    }
}

void DRV_AMP::SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C* partner)
{
    DRV_AMP* left = Of(partner);
    if (!left) {
        SetKeyOn(c);
        return;
    }
    fixedAmp_ = left->fixedAmp_;
    amp_ = left->amp_;
    velocityLevel_ = left->velocityLevel_;
    VTG_TAG_CHNL* vtg = Vtg();
    const VTG_TAG_CHNL* from = partner->VtgChnl();
    if (vtg && from) {
        vtg->vr.volume = from->vr.volume;
        vtg->vr.volumeRate = from->vr.volumeRate;
    }
}

void DRV_AMP::ChgRealTimeAmp(const UTG_D_CNCTN& c)
{
    amp_ = clampS(ReflectVceVariableAmp(fixedAmp_, c), 0, 255);
    const int16_t volume = clampS(ReflectCtrlrAmp(amp_, c, 1), 0, 255);
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetVolume(vtg, volume);
}

} // namespace UTG

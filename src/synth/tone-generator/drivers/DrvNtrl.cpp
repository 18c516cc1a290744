#include "DrvNtrl.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/Nkey.h"
#include "synth/tone-generator/control/Vkey.h"
#include "DrvChBase.h"
#include "DrvChRead.h"
#include "TimeTables.h"

namespace UTG {

namespace {

uint16_t rd16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

int16_t clampS(int32_t v, int32_t lo, int32_t hi)
{
    return static_cast<int16_t>(v < lo ? lo : v > hi ? hi : v);
}

// Trigger byte 2 bit 1: the element's key-off-sound duration applies.
constexpr uint8_t kTrgKeyOffDuration = 0x02;

} // namespace

const DRV_NTRL_VKEY_IF* NtrlVkeyOf(const DRV_CH_BASE_C* ch)
{
    const NKEY_C* nk = ch ? ch->Nk() : nullptr;
    const VKEY_C* vk = nk ? nk->GetParentVkey() : nullptr;
    if (!vk || vk->GetVkeyType() != kVkeyPiano)
        return nullptr;
    return dynamic_cast<const DRV_NTRL_VKEY_IF*>(vk);
}

// ---------------------------------------------------------------- envelope

uint8_t DRV_AEG_NTRL::Felt(const DRV_NTRL_VKEY_IF* vk) const
{
    return vk->NtrlFelt(ch_ ? ch_->GetNote() : 0);
}

uint32_t DRV_AEG_NTRL::NtrlCalcAegKeyOffMode(uint8_t felt) const
{
    return sustainMode_ == 1 ? 1u : sustainMode_ == 2 ? (felt > kFreeFelt ? 1u : 0u) : 0u;
}

uint8_t DRV_AEG_NTRL::NtrlCalcAegPianoDamperMode(uint8_t felt) const
{
    return sustainMode_ == 2 && felt > kFreeFelt ? 1 : 0;
}

void DRV_AEG_NTRL::SetKeyOn()
{
    const DRV_NTRL_VKEY_IF* vk = NtrlVkeyOf(ch_);
    if (!vk)
        return;
    // The base's rates, levels and initial level; the modes follow the
    // string's felt, not the part's pedal.
    DRV_AEG::SetKeyOn();
    const uint8_t felt = Felt(vk);
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.aegKeyOffMode = (Trg()[2] & kTrgKeyOffDuration) ? 2u : NtrlCalcAegKeyOffMode(felt);
        vtg->vr.aegPianoDamper = NtrlCalcAegPianoDamperMode(felt);
    }
}

void DRV_AEG_NTRL::ChgRealTimePianoDamperMode()
{
    const DRV_NTRL_VKEY_IF* vk = NtrlVkeyOf(ch_);
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vk || !vtg)
        return;
    const uint8_t felt = Felt(vk);
    vtg_SetAegKeyOffMode(vtg, NtrlCalcAegKeyOffMode(felt));
    vtg_SetAegPianoDamperMode(vtg, NtrlCalcAegPianoDamperMode(felt));
}

int16_t DRV_AEG_NTRL::ReflectVceVariableReleaseRate(int16_t rate)
{
    // Trigger byte 2 bits 1 and 3: the release with the pedal up.
    if (Trg()[2] & 0x0A)
        return CalcVceRlsRateSusOff();
    const DRV_NTRL_VKEY_IF* vk = NtrlVkeyOf(ch_);
    if (!vk)
        return rate;
    const uint8_t felt = Felt(vk);
    if (felt >= 127)
        return CalcVceRlsRateSusOn();
    if (felt > 0)
        return CalcVceRlsRateSusHalf(felt);
    const NKEY_C* nk = ch_ ? ch_->Nk() : nullptr;
    if (!nk)
        return rate;
    const uint8_t staccato = vk->NtrlStaccato(nk);
    return static_cast<int16_t>(CalcVceRlsRateSusOff() + (staccato ? (staccato >> 5) + 1 : 0));
}

// ---------------------------------------------------------------- pitch

int16_t DRV_PITCH_NTRL::CalcDirect() const
{
    int32_t direct = 0;
    if (const DRV_NTRL_VKEY_IF* vk = NtrlVkeyOf(ch_))
        direct += vk->NtrlKeyTune(ch_->GetLogNoteNum());
    const uint8_t* vce = ch_ ? ch_->GetVceCmn() : nullptr;
    if (vce) {
        const uint16_t table = rd16(vce + kPianoPitchTable);
        if (table != 0xFFFF)
            direct += ch_->GetTableDataDrv(ch_->GetStNoteNum(), table);
    }
    return clampS(direct, -32768, 32767);
}

void DRV_PITCH_NTRL::SetKeyOn()
{
    DRV_PITCH::SetKeyOn();
    direct_ = CalcDirect();
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg->vr.finePitch = direct_;
}

void DRV_PITCH_NTRL::SetKeyOnRt(DRV_CH_BASE_C* partner)
{
    // The pair's left channel has the same class: the base copies its
    // words, direct word included.
    DRV_PITCH::SetKeyOnRt(partner);
    DRV_PITCH_IF* left = partner ? partner->PitchC() : nullptr;
    if (left && left->Kind() == Kind())
        direct_ = static_cast<DRV_PITCH_NTRL*>(left)->direct_;
    else
        direct_ = CalcDirect();
}

void DRV_PITCH_NTRL::ChgPitch()
{
    fixed_ = CalcVceFixedPitch();
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPitchAndDirect(vtg, Compute(), direct_);
}

void DRV_PITCH_NTRL::ChgRealTimePitch()
{
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPitchAndDirect(vtg, Compute(), direct_);
}

// ---------------------------------------------------------------- amplitude

int16_t DRV_AMP_NTRL::ReflectKeyOffSoundDurationToLvl(int16_t amp)
{
    const uint8_t* vce = VceCmn();
    const uint8_t* t = Trg();
    if (vce[0] != 0x61 || !(t[2] & kTrgKeyOffDuration))
        return amp;
    const uint16_t table = rd16(t + 6);
    if (table == 0xFFFF)
        return amp;
    const int32_t time = ch_ ? ch_->GetKeyOnTime() : 0;
    const uint8_t index = CnvTimeToTableIndex(time < 0 ? 0u : static_cast<uint32_t>(time));
    return static_cast<int16_t>(amp - Term(table, index, t[5] >> 4));
}

int16_t DRV_AMP_NTRL::CalcVceFixedAmp(int16_t* velocityLevel, const UTG_D_CNCTN& c)
{
    int16_t v = CalcVelocityToLvl();
    int16_t s = static_cast<int16_t>(ReflectLvlScaling(static_cast<int16_t>(KbnkLevel() + Amp()[0])) + v);
    s = ReflectSoftPedalAmp(s, &v, c);
    s = ReflectKeyOffSoundDurationToLvl(s);
    if (const DRV_NTRL_VKEY_IF* vk = NtrlVkeyOf(ch_))
        s = static_cast<int16_t>(s + vk->NtrlKeyLevel(ch_->GetLogNoteNum()));
    if (velocityLevel)
        *velocityLevel = v;
    return s;
}

void DRV_AMP_NTRL::SetKeyOn(const UTG_D_CNCTN& c)
{
    DRV_AMP::SetKeyOn(c);
    velocityLevel_ = static_cast<int16_t>(EleCmn()[0] + velocityLevel_);
    // The level stealing weighs: the voice's adjustments by logical velocity
    // (1-127) and by scaling note.
    const uint8_t* vce = VceCmn();
    const uint8_t velocity = ch_ ? ch_->GetLogVelocity() : 1;
    const int a = ChTable(ch_, rd16(vce + kVelocityAdjustTable), velocity > 127 ? 127u : velocity);
    const int b = ChTable(ch_, rd16(vce + kNoteAdjustTable), ch_ ? ch_->GetStNoteNum() : 0);
    levelAdjust_ = static_cast<int16_t>(a + b);
}

void DRV_AMP_NTRL::SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C* partner)
{
    DRV_AMP::SetKeyOnRt(c, partner);
    if (DRV_AMP* left = Of(partner))
        levelAdjust_ = left->GetLevelAdjust();
}

} // namespace UTG

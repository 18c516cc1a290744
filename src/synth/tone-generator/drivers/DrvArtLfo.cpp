#include "DrvArtLfo.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/Ctrlr.h"
#include "synth/tone-generator/control/DrvM.h"
#include "synth/tone-generator/control/Nkxa.h"
#include "synth/tone-generator/control/WdC.h"
#include "DrvChBase.h"
#include "DrvDravoCh.h"
#include "DrvXaf.h"
#include "DrvXav.h"

namespace UTG {

namespace {

int ClampInt(int v, int low, int high)
{
    return v < low ? low : v > high ? high : v;
}

constexpr uint32_t kEngineSine = 4, kXmSine = 3, kFreeWave = 16;

} // namespace

const DRV_CH_ART_IF* ArtChOf(const DRV_CH_BASE_C* ch)
{
    if (!ch)
        return nullptr;
    switch (ch->Kind()) {
    case DRV_CH_DRAVO::kKind:
        return static_cast<const DRV_CH_DRAVO*>(ch);
    case DRV_CH_XAF::kKind:
        return static_cast<const DRV_CH_XAF*>(ch);
    case DRV_CH_XAV::kKind:
        return static_cast<const DRV_CH_XAV*>(ch);
    default:
        return nullptr;
    }
}

unsigned ArtLfoDepthIndex(const DRV_CH_BASE_C* ch, uint32_t lfoKind)
{
    const DRV_LFO_IF* lfo = ch ? ch->LfoC() : nullptr;
    if (!lfo || lfo->Kind() != lfoKind)
        return 0;
    const unsigned v = static_cast<const DRV_LFO_ART*>(lfo)->AmpDepthBeforeLimit();
    return v < 2 ? 0 : v - 1 > 127 ? 127 : v - 1;
}

// ---------------------------------------------------------------- inputs

const VDVS_VCE_DRAVO_BASE* DRV_LFO_ART::Vce() const
{
    const DRV_CH_ART_IF* a = ArtChOf(ch_);
    const VDVS_VCE_DRAVO_BASE* v = a ? a->VceState() : nullptr;
    return v && v->DVS() ? v : nullptr;
}

const VDVS_BNK_DRAVO_BASE* DRV_LFO_ART::Bnk() const
{
    const DRV_CH_ART_IF* a = ArtChOf(ch_);
    const VDVS_BNK_DRAVO_BASE* b = a ? a->BnkState() : nullptr;
    return b && b->DVS() ? b : nullptr;
}

uint8_t DRV_LFO_ART::VoiceByte(int at) const
{
    const VDVS_VCE_DRAVO_BASE* v = Vce();
    return v ? reinterpret_cast<const uint8_t*>(v->DVS())[at] : 0;
}

uint8_t DRV_LFO_ART::BankByte(int at) const
{
    const VDVS_BNK_DRAVO_BASE* b = Bnk();
    return b ? reinterpret_cast<const uint8_t*>(b->DVS())[at] : 0;
}

uint8_t DRV_LFO_ART::Flags() const
{
    const VDVS_VCE_DRAVO_BASE* v = Vce();
    return v ? v->GetVceNoFlg() : 0;
}

uint8_t DRV_LFO_ART::TriggerByte9() const
{
    const uint8_t* t = ch_ ? ch_->GetTrgBlk() : nullptr;
    return t ? t[9] : 0;
}

void DRV_LFO_ART::ReadNtrlArt()
{
    NKDRAVO_BASE_C* nk = ch_ ? AsDravo(ch_->Nk()) : nullptr;
    GET_NTRL_ART art;
    if (nk)
        nk->GetNtrlArt(kNtrlArtLfo, &art);
    depth_ = art.depth;
    speed_ = art.speed;
}

void DRV_LFO_ART::InitInputs(uint8_t xmMask, bool xmNeedsMode6)
{
    ReadNtrlArt();
    xmFlag_ = 0;
    ampSlope_ = ampOffset_ = 0;
    pitchSlope_ = pitchOffset_ = 0;
    freq_ = 0;
    pitchDepth_ = pitchCentre_ = 0;
    ampDepthRaw_ = ampDepth_ = 0;
    ampCentre_ = 0;
    pitchFollowOfs_ = 0;
    const VDVS_BNK_DRAVO_BASE* b = Bnk();
    if (TriggerByte9() & xmMask) {
        if (!xmNeedsMode6 || (ch_ && ch_->GetChMode() == 6))
            xmFlag_ = 1;
        if (b) {
            ampSlope_ = ART_LFO::Signed128(b->GetLfoAmpSlope());
            ampOffset_ = ART_LFO::Signed128(b->GetLfoAmpOffset());
        }
    }
    if (b) {
        pitchSlope_ = ART_LFO::Signed128(b->GetLfoPitchSlope());
        pitchOffset_ = ART_LFO::Signed128(b->GetLfoPitchOffset());
    }
}

int16_t DRV_LFO_ART::GetLfoDpt(int element) const
{
    const uint8_t flags = Flags();
    if (flags & ART_LFO::kFlagNoDepth)
        return 0;
    if (flags & ART_LFO::kFlagPartDepths) {
        const int p = PartValue(element == 0 ? ART_LFO::kPrmPitchDepth : ART_LFO::kPrmAmpDepth);
        return static_cast<int16_t>(p == 0 ? 0 : p + 1);
    }
    const int c = depth_ < 1 ? 0 : depth_ + 1;
    const VDVS_BNK_DRAVO_BASE* b = Bnk();
    if (element == 0)
        return static_cast<int16_t>(c * (b ? b->GetLfoMaxPitDepth() : 0) / 128);
    const int s = b ? b->GetLfoAmpSense() : 0;
    if (s > 128)
        return static_cast<int16_t>(ClampInt(c * 128 / (256 - s), 0, 128));
    return static_cast<int16_t>(c * s / 128);
}

int32_t DRV_LFO_ART::CalcFrequency() const
{
    int r = PartValue(ART_LFO::kPrmRate);
    if (!(Flags() & ART_LFO::kFlagPartDepths))
        r += speed_ - 64;
    return ART_LFO::tDvLfoFrq[ClampInt(r, 0, 127)];
}

void DRV_LFO_ART::ChgAmpDpt(int16_t follow)
{
    const int a = GetLfoDpt(1);
    ampDepthRaw_ = static_cast<uint16_t>(a);
    const int centre = ampSlope_ * a / 128 + follow + ampOffset_;
    if (centre < -128) {
        ampCentre_ = -128;
        ampDepth_ = 0;
    } else if (centre > 128) {
        const int d = a - (centre - 128);
        ampDepth_ = static_cast<uint16_t>(d < 0 ? 0 : d);
        ampCentre_ = 128;
    } else {
        ampCentre_ = static_cast<int16_t>(centre);
        ampDepth_ = static_cast<uint16_t>(a);
    }
}

VTG_VR_LFO_UNIT* DRV_LFO_ART::KeyOnUnit0()
{
    VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr;
    if (!t)
        return nullptr;
    VTG_TAG_VR& vr = t->vr;
    vr.lfo[1].own = 0;
    vr.lfo[2].own = 0;
    vr.lfoDelay = 0;
    vr.lfoFadeIn = 0;
    VTG_VR_LFO_UNIT& u = vr.lfo[0];
    u.own = 1;
    u.keySync = 1;
    u.invert[0] = u.invert[1] = u.invert[2] = 0;
    u.amDepth = 0;
    u.cmDepth = 0;
    u.amDepthRate = 80;
    for (int i = 0; i < 3; ++i) {
        u.legSwitch[i] = 0;
        u.legDepth[i] = 0;
    }
    u.maxDepth[1] = 128;
    u.maxDepth[2] = 4800;
    return &u;
}

void DRV_LFO_ART::WriteXmKeyOn(uint32_t wave, int16_t phase)
{
    VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr;
    if (!t)
        return;
    VTG_VR_XM& xm = t->vr.xm;
    xm.xmSwitch = 1;
    xm.wave = wave;
    xm.polarity = 0;
    xm.initPhase = static_cast<uint16_t>(phase);
    xm.invert = 1;
    xm.offsetLevel = static_cast<int16_t>(ampCentre_ + 128);
    xm.offsetRate = 1;
    xm.depth = static_cast<int16_t>(ampDepth_ >> 2);
    xm.depthRate = 1;
}

void DRV_LFO_ART::WriteXm(uint16_t oldDepth)
{
    VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr;
    if (!t)
        return;
    // Writing the smaller change first keeps the sum of centre and depth
    // from overshooting between the two writes.
    if (ampDepth_ < oldDepth) {
        vtg_SetXmDepth(t, static_cast<int16_t>(ampDepth_ >> 2));
        vtg_SetXmOffsetLevel(t, static_cast<int16_t>(ampCentre_ + 128));
    } else {
        vtg_SetXmOffsetLevel(t, static_cast<int16_t>(ampCentre_ + 128));
        vtg_SetXmDepth(t, static_cast<int16_t>(ampDepth_ >> 2));
    }
}

// ---------------------------------------------------------------- XA base

void DRV_LFO_XA::SetLfoMvPitchCoef()
{
    followCoef_ = VoiceByte(ART_LFO::kPitchFollowCoef);
    followFactor_ = followCoef_ ? 0x80000 / followCoef_ : 0;
}

void DRV_LFO_XA::SetLfoMvPitchOfs(int element)
{
    int16_t v = 0;
    if ((element & 1) == 1 && followCoef_ != 0) {
        CTRLR_C* c = ch_ ? ch_->GetPartCtrlr() : nullptr;
        const int64_t p = c ? c->GetPartValue_Pitch(0, ch_->GetNote()) : 0;
        v = static_cast<int16_t>(ClampInt(static_cast<int>(p * followFactor_ / 4096), -512, 512));
    }
    followOfs_[element & 1] = v;
}

void DRV_LFO_XA::SetExtPrm()
{
    extPhase_ = ART_LFO::tExtPitchLfoPhase[BankByte(ART_LFO::kExtPhase)];
    const uint8_t percent = BankByte(ART_LFO::kExtPercent);
    extPercent_ = percent > 100 ? 100 : percent;
    extOffset_ = static_cast<int8_t>(VoiceByte(ART_LFO::kExtOffset));
}

void DRV_LFO_XA::RegistPeriodicFunc(ART_LFO_CALLBACK callback, int element, int16_t multiplier, int16_t offset)
{
    if (element != 0 && element != 1)
        return;
    callback_[element] = callback;
    multiplier_[element] = multiplier;
    offset_[element] = offset;
}

bool DRV_LFO_XA::CallPeriodicFunc(int element, int16_t value, int16_t depth) const
{
    if (element != 0 && element != 1)
        return false;
    ART_LFO_CALLBACK f = callback_[element];
    if (!f)
        return false;
    f(ch_, value, depth);
    return true;
}

// ---------------------------------------------------------------- hard forms

template <class BASE, uint32_t CH, uint32_t AMP, bool MODE6>
void DRV_LFO_XA_HARD_T<BASE, CH, AMP, MODE6>::Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t lfoCount)
{
    DRV_LFO::Init(ch, tg, lfoCount);
    this->v_.activeUnits = 1;
    this->v_.unitCount = lfoCount;
    this->extFlag_ = 0;
    this->extPhase_ = 0;
    this->extPercent_ = 100;
    this->extOffset_ = 0;
    this->extLimit_ = 255;
    this->lastDepth_[0] = this->lastDepth_[1] = 0;
    this->followOfs_[0] = this->followOfs_[1] = 0;
    this->callback_[0] = this->callback_[1] = nullptr;
    this->InitInputs(0xEE, MODE6);
    this->SetLfoMvPitchCoef();
    if (this->TriggerByte9() & 0x22) {
        this->extFlag_ = 1;
        this->SetExtPrm();
    }
}

template <class BASE, uint32_t CH, uint32_t AMP, bool MODE6>
void DRV_LFO_XA_HARD_T<BASE, CH, AMP, MODE6>::SetExtPrm()
{
    DRV_LFO_XA::SetExtPrm();
}

template <class BASE, uint32_t CH, uint32_t AMP, bool MODE6>
typename DRV_LFO_XA_HARD_T<BASE, CH, AMP, MODE6>::WAVE_INFO
DRV_LFO_XA_HARD_T<BASE, CH, AMP, MODE6>::SetFreeLfoWavePattern(uint8_t pattern)
{
    static constexpr struct {
        uint8_t wave;
        uint32_t identifier;
        int16_t phase;
    } kPatterns[8] = {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {2, 3, 315}, {3, 4, 315}, {2, 3, 270}, {3, 4, 270}};
    WAVE_INFO out;
    const uint8_t p = ART_LFO::Pattern(pattern);
    if (p == 0) {
        const VDVS_VCE_DRAVO_BASE* v = this->Vce();
        const bool any = v && (ART_LFO::Pattern(v->GetLfoPitchWavePtnNo()) != 0 ||
                               ART_LFO::Pattern(v->GetLfoAmpWavePtnNo()) != 0);
        if (!any)
            return out;
    }
    DRV_M* m = this->ch_ ? this->ch_->Drv() : nullptr;
    if (!m)
        return out;
    out.wave = m->SetFreeLfoWave(this->ch_->GetChipNumber(), ART_LFO::tLfoDptTable[kPatterns[p].wave],
                                 kPatterns[p].identifier);
    out.phase = kPatterns[p].phase;
    return out;
}

template <class BASE, uint32_t CH, uint32_t AMP, bool MODE6>
void DRV_LFO_XA_HARD_T<BASE, CH, AMP, MODE6>::ChgAmpDptHard()
{
    this->SetLfoMvPitchOfs(1);
    this->pitchFollowOfs_ = this->followOfs_[1];
    this->ChgAmpDpt(this->pitchFollowOfs_);
}

template <class BASE, uint32_t CH, uint32_t AMP, bool MODE6>
void DRV_LFO_XA_HARD_T<BASE, CH, AMP, MODE6>::ChgPitchDpt()
{
    int a = this->GetLfoDpt(0);
    int b = 0;
    if (this->extFlag_) {
        a = a * this->extPercent_ / 100;
        b = this->extOffset_;
    }
    this->pitchDepth_ = static_cast<int16_t>(a);
    this->pitchCentre_ = static_cast<int16_t>(b + this->pitchOffset_ + this->pitchSlope_ * a / 128);
}

template <class BASE, uint32_t CH, uint32_t AMP, bool MODE6>
void DRV_LFO_XA_HARD_T<BASE, CH, AMP, MODE6>::SetKeyOn()
{
    VTG_VR_LFO_UNIT* u = this->KeyOnUnit0();
    const VDVS_VCE_DRAVO_BASE* v = this->Vce();
    const uint8_t pitchPattern = v ? v->GetLfoPitchWavePtnNo() : 0;
    const uint8_t ampPattern = v ? v->GetLfoAmpWavePtnNo() : 0;
    const int h = v && (v->GetLfoInitCount() & 0x80) ? 180 : 0;
    const WAVE_INFO pw = SetFreeLfoWavePattern(pitchPattern);
    int s = pw.phase;
    if (this->extFlag_)
        s += this->extPhase_;
    if (u) {
        if (pw.wave != DRV_M::kNoSlot) {
            u->wave = kFreeWave;
            u->freeWaveSlot = pw.wave;
        } else {
            u->wave = kEngineSine;
        }
        u->phase = static_cast<uint16_t>((h + s) % 360);
    }
    this->freq_ = this->CalcFrequency();
    if (u)
        u->frequency = this->freq_;
    ChgAmpDptHard();
    if (this->xmFlag_) {
        const WAVE_INFO aw = SetFreeLfoWavePattern(ampPattern);
        this->WriteXmKeyOn(aw.wave != DRV_M::kNoSlot ? aw.wave : kXmSine, static_cast<int16_t>((h + aw.phase) % 360));
    }
    ChgPitchDpt();
    if (u) {
        u->pmDepth = static_cast<int16_t>(this->pitchDepth_ * 2);
        u->maxDepth[0] = 512;
    }
}

template <class BASE, uint32_t CH, uint32_t AMP, bool MODE6>
void DRV_LFO_XA_HARD_T<BASE, CH, AMP, MODE6>::TellAmp()
{
    DRV_AMP_IF* amp = this->ch_ ? this->ch_->AmpC() : nullptr;
    if (!amp || amp->Kind() != AMP)
        return;
    if constexpr (AMP == 37)
        static_cast<DRV_AMP_XAF_HARD*>(amp)->ChgDvAmp();
    else
        static_cast<DRV_AMP_XAV_HARD*>(amp)->ChgDvAmp();
}

template <class BASE, uint32_t CH, uint32_t AMP, bool MODE6>
void DRV_LFO_XA_HARD_T<BASE, CH, AMP, MODE6>::SetNtrlArt()
{
    VTG_TAG_CHNL* t = this->ch_ ? this->ch_->VtgChnl() : nullptr;
    this->ReadNtrlArt();
    this->freq_ = this->CalcFrequency();
    if (t)
        vtg_SetLfoFrequency(t, 0, this->freq_);
    const uint16_t old = this->ampDepth_;
    ChgAmpDptHard();
    if (this->xmFlag_)
        this->WriteXm(old);
    TellAmp();
    ChgPitchDpt();
    if (t)
        vtg_SetLfoPitchModulationDepth(t, 0, static_cast<int16_t>(this->pitchDepth_ * 2));
}

template <class BASE, uint32_t CH, uint32_t AMP, bool MODE6>
void DRV_LFO_XA_HARD_T<BASE, CH, AMP, MODE6>::ChgRealTimeFrq()
{
    this->freq_ = this->CalcFrequency();
    if (VTG_TAG_CHNL* t = this->ch_ ? this->ch_->VtgChnl() : nullptr)
        vtg_SetLfoFrequency(t, 0, this->freq_);
}

template <class BASE, uint32_t CH, uint32_t AMP, bool MODE6>
void DRV_LFO_XA_HARD_T<BASE, CH, AMP, MODE6>::ChgRealTimePmd()
{
    const int16_t old = this->pitchDepth_;
    ChgPitchDpt();
    if (this->pitchDepth_ != old)
        if (VTG_TAG_CHNL* t = this->ch_ ? this->ch_->VtgChnl() : nullptr)
            vtg_SetLfoPitchModulationDepth(t, 0, static_cast<int16_t>(this->pitchDepth_ * 2));
}

template <class BASE, uint32_t CH, uint32_t AMP, bool MODE6>
void DRV_LFO_XA_HARD_T<BASE, CH, AMP, MODE6>::ChgRealTimeAmd()
{
    const uint16_t oldDepth = this->ampDepth_;
    const int16_t oldCentre = this->ampCentre_;
    ChgAmpDptHard();
    if (this->ampDepth_ == oldDepth && this->ampCentre_ == oldCentre)
        return;
    if (this->xmFlag_)
        this->WriteXm(oldDepth);
    TellAmp();
}

template class DRV_LFO_XA_HARD_T<DRV_LFO_XAF, 12, 37, false>;
template class DRV_LFO_XA_HARD_T<DRV_LFO_XAV, 11, 39, true>;

// ---------------------------------------------------------------- DRAVO

void DRV_LFO_SOFT::Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t lfoCount)
{
    DRV_LFO::Init(ch, tg, lfoCount);
    v_.activeUnits = 1;
    v_.unitCount = lfoCount;
    InitInputs(0xCC, true);
}

void DRV_LFO_SOFT::ChgPitchDpt()
{
    const int a = GetLfoDpt(0);
    pitchDepth_ = static_cast<int16_t>(a);
    pitchCentre_ = static_cast<int16_t>(pitchSlope_ * a / 128 + pitchOffset_);
}

void DRV_LFO_SOFT::SetKeyOn()
{
    VTG_VR_LFO_UNIT* u = KeyOnUnit0();
    const VDVS_VCE_DRAVO_BASE* v = Vce();
    const int h = v && (v->GetLfoInitCount() & 0x80) ? 180 : 0;
    freq_ = CalcFrequency();
    if (u) {
        u->wave = kEngineSine;
        u->phase = static_cast<uint16_t>(h);
        u->frequency = freq_;
    }
    ChgAmpDpt(0);
    if (xmFlag_)
        WriteXmKeyOn(kXmSine, static_cast<int16_t>(h));
    ChgPitchDpt();
    if (u) {
        u->pmDepth = static_cast<int16_t>(pitchDepth_ * 2);
        u->maxDepth[0] = 512;
    }
}

void DRV_LFO_SOFT::SetNtrlArt()
{
    VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr;
    ReadNtrlArt();
    freq_ = CalcFrequency();
    if (t)
        vtg_SetLfoFrequency(t, 0, freq_);
    const uint16_t old = ampDepth_;
    ChgAmpDpt(0);
    if (xmFlag_)
        WriteXm(old);
    ChgPitchDpt();
    if (t)
        vtg_SetLfoPitchModulationDepth(t, 0, static_cast<int16_t>(pitchDepth_ * 2));
}

void DRV_LFO_SOFT::ChgRealTimeFrq()
{
    freq_ = CalcFrequency();
    if (VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr)
        vtg_SetLfoFrequency(t, 0, freq_);
}

void DRV_LFO_SOFT::ChgRealTimePmd()
{
    const int16_t old = pitchDepth_;
    ChgPitchDpt();
    if (pitchDepth_ != old)
        if (VTG_TAG_CHNL* t = ch_ ? ch_->VtgChnl() : nullptr)
            vtg_SetLfoPitchModulationDepth(t, 0, static_cast<int16_t>(pitchDepth_ * 2));
}

void DRV_LFO_SOFT::ChgRealTimeAmd()
{
    const uint16_t old = ampDepth_;
    ChgAmpDpt(0);
    if (ampDepth_ != old && xmFlag_)
        WriteXm(old);
}

} // namespace UTG

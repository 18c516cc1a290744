#include "DrvChBase.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/Drums.h"
#include "synth/tone-generator/control/DrvM.h"
#include "synth/tone-generator/control/KeyOnInfo.h"
#include "synth/tone-generator/control/Nkey.h"
#include "synth/tone-generator/control/Part.h"
#include "synth/tone-generator/control/Vkey.h"
#include "Asgn.h"
#include "Ckey.h"

namespace UTG {

const uint8_t DRV_CH_BASE_C::tbl_PitchScaling[6] = {100, 50, 20, 10, 5, 0};

const int8_t DRV_CH_BASE_C::tCnvt7to8bit2comp[128] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,
    22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,
    44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  -64, -63,
    -62, -61, -60, -59, -58, -57, -56, -55, -54, -53, -52, -51, -50, -49, -48, -47, -46, -45, -44, -43, -42, -41,
    -40, -39, -38, -37, -36, -35, -34, -33, -32, -31, -30, -29, -28, -27, -26, -25, -24, -23, -22, -21, -20, -19,
    -18, -17, -16, -15, -14, -13, -12, -11, -10, -9,  -8,  -7,  -6,  -5,  -4,  -3,  -2,  -1,
};

VTG_TAG_CHNL* DRV_ELE_C::Vtg() const
{
    return ch_ ? ch_->VtgChnl() : nullptr;
}

void DRV_CH_BASE_C::Init(UTG_C* tg, CKEY_C* ckey)
{
    part_ = nullptr;
    midiPart_ = nullptr;
    nk_ = nullptr;
    vk_ = nullptr;
    chVol_ = 0;
    atrb_ = 0;
    note_ = 0;
    logNote_ = 0;
    tuneFine_ = 0;
    stNote_ = 0;
    prtmSrcNote_ = 0;
    prtmSrcFine_ = 0;
    prtmSrcKey_ = 0;
    xfSource_ = 0;
    konNote_ = 0;
    konFine_ = 0;
    alg_ = nullptr;
    source_ = nullptr;
    cycle_ = TAG_DRV_CYCLE_CH{};
    tg_ = tg;
    ckey_ = ckey;
    drvM_ = ckey ? ckey->DrvM() : nullptr;
    chip_ = 0;
    if (ckey && ckey->Asgn())
        chip_ = static_cast<uint8_t>(ckey->Asgn()->GetChipNumOfCh(ckey->ChNum()));
}

VTG_TAG_CHNL* DRV_CH_BASE_C::VtgChnl() const
{
    return ckey_ ? ckey_->Image() : nullptr;
}

const VD_C* DRV_CH_BASE_C::View() const
{
    const NKEY_C* nk = nk_;
    const VKEY_C* vk = nk ? nk->GetParentVkey() : nullptr;
    return vk ? vk->Vdc() : nullptr;
}

void DRV_CH_BASE_C::InitVtgMiscFunc()
{
    VTG_TAG_CHNL* ch = VtgChnl();
    if (!ch)
        return;
    // The three routing words: no routing.
    ch->vr.route2 = -1;
    ch->vr.route3 = -1;
    ch->vr.deviceOption = 0;
}

void DRV_CH_BASE_C::KeyOn(DRV_CH_C* partner, NKEY_C* nk, KEY_ON_INFO* info)
{
    if (!info)
        return;
    const uint8_t e = info->elementIndex < kMaxElementsPerNote ? info->elementIndex : 0;
    nk_ = nk;
    VKEY_C* vk = nk ? nk->GetParentVkey() : nullptr;
    midiPart_ = vk ? vk->Part() : nullptr;
    part_ = nk ? nk->GetPart() : nullptr;
    if (!part_)
        part_ = midiPart_;

    const GET_ELE& ele = info->elements[e];
    note_ = info->note;
    chVol_ = info->elementVolume;
    eleCmn_ = ele.ele;
    bnkCmn_ = ele.bnk;
    kbnk_ = ele.kbnk;
    smplCount_ = ele.smplCount;
    chMode_ = info->channelMode;
    intSetup_ = info->intSetup;
    setup_ = info->setup;
    vceCmn_ = info->vceCmn;
    logVel_ = info->logicalVelocity;
    origLogVel_ = info->originalLogicalVelocity;
    origVel_ = info->originalVelocity;
    keyOnTime_ = info->keyOnTime;
    prtmMode_ = info->portamentoType;
    vk_ = info->voiceKey ? info->voiceKey : static_cast<void*>(vk);

    InitVtgMiscFunc();
    MakeAlgoComp();
    SetEachBlockOfVoiceData(View(), ele.note, eleCmn_, bnkCmn_);

    if (keyOnTime_ != 0)
        SetAtrbFlg(0x88);
    if (osc_ && (osc_[2] & 0x80))
        SetAtrbFlg(kAtrbAegLevel);

    DRV_CH_BASE_C* source = nullptr;
    FixChLogicalNoteAndTune(info, ele.note, source);
    source_ = source;

    DRV_CH_BASE_C* left = nullptr;
    if (partner && partner->IsChannelDriver())
        left = static_cast<DRV_CH_BASE_C*>(partner);
    switch (chMode_) {
    case 1:
        PrepareKeyOnStereoL(info);
        break;
    case 2:
        if (left) {
            PrepareKeyOnStereoR(left, info);
            break;
        }
        PrepareKeyOnMono(info);
        break;
    case 0:
    case 3:
    case 4:
    case 5:
    case 6:
        PrepareKeyOnMono(info);
        break;
    default:
        break;
    }
}

void DRV_CH_BASE_C::SetEachBlockOfVoiceData(const VD_C* view, uint8_t, const uint8_t* ele, const uint8_t* bnk)
{
    osc_ = trg_ = pan_ = lfo_ = pit_ = amp_ = flt_ = eq_ = nullptr;
    if (!view || !ele)
        return;
    osc_ = view->GetOsc(ele, bnk);
    trg_ = view->GetTrg(ele, bnk);
    pan_ = view->GetPan(ele, bnk);
    lfo_ = view->GetLfo(ele, bnk);
    pit_ = view->GetPit(ele, bnk);
    amp_ = view->GetAmp(ele, bnk);
    flt_ = view->GetFlt(ele, bnk);
    eq_ = view->GetEq(ele, bnk);
}

int8_t DRV_CH_BASE_C::GetTableDataDrv(unsigned index, uint16_t reference) const
{
    const VD_C* view = View();
    return view ? view->GetTableData(index, reference) : 0;
}

void DRV_CH_BASE_C::CallConstructor()
{
    CKEY_C* ck = ckey_;
    const uint8_t lfoCount = ck ? ck->LfoCount() : 3;
    const uint8_t ceqCount = ck ? ck->CeqCount() : 3;
    const uint8_t dcfCount = ck ? ck->DcfCount() : 2;
    const uint32_t fs = ck ? ck->FsCode() : 0;
    const uint16_t detect = ck ? ck->DetectTime() : 0;
    alg_->WaveBlk()->Init(this, tg_, chip_);
    alg_->LfoBlk()->Init(this, tg_, lfoCount);
    alg_->CeqBlk()->Init(this, fs, ceqCount);
    alg_->KodBlk()->Init(this);
    alg_->SndBlk()->Init(this);
    alg_->PrtmBlk()->Init(this);
    alg_->AegBlk()->Init(this, tg_, detect);
    alg_->CegBlk()->Init(this, tg_);
    alg_->DcfBlk()->Init(this, tg_, dcfCount);
    alg_->PegBlk()->Init(this, tg_);
    alg_->PitchBlk()->Init(this, tg_);
    alg_->MixerBlk()->Init(this, tg_);
    alg_->AmpBlk()->Init(this, tg_);
    alg_->PanBlk()->Init(this, tg_, drvM_ ? &drvM_->Rnd() : nullptr);
}

namespace {

// The three forms of the element drivers' key-on: mono, the left channel
// of a stereo pair, and the right channel copying the left one's drivers.
// `Eg` takes the portamento source channel, or null to start afresh.
struct KEY_ON_MONO {
    bool stereoCh;
    void Wave(DRV_WAVE_IF* d) const
    {
        if (stereoCh)
            d->SetKeyOnStereoCh();
        else
            d->SetKeyOn(0);
    }
    template <class D>
    void Plain(D* d) const
    {
        d->SetKeyOn();
    }
    void Glide(DRV_PRTM_IF* d, DRV_CH_BASE_C* source, PORTAMENTO_SPEED speed) const { d->SetKeyOnPrtm(source, speed); }
    void Eg(DRV_EG_IF* d, DRV_CH_BASE_C* source) const
    {
        if (source)
            d->SetKeyOnPrtm(source);
        else
            d->SetKeyOn();
    }
    template <class D>
    void Out(D* d, const UTG_D_CNCTN& c) const
    {
        d->SetKeyOn(c);
    }
    void Ceq(DRV_CEQ_IF* d) const { d->SetKeyOnMono(); }
};

struct KEY_ON_LEFT {
    void Wave(DRV_WAVE_IF* d) const { d->SetKeyOn(0); }
    template <class D>
    void Plain(D* d) const
    {
        d->SetKeyOnLt();
    }
    void Glide(DRV_PRTM_IF* d, DRV_CH_BASE_C* source, PORTAMENTO_SPEED speed) const
    {
        d->SetKeyOnLtPrtm(source, speed);
    }
    void Eg(DRV_EG_IF* d, DRV_CH_BASE_C* source) const
    {
        if (source)
            d->SetKeyOnLtPrtm(source);
        else
            d->SetKeyOnLt();
    }
    template <class D>
    void Out(D* d, const UTG_D_CNCTN& c) const
    {
        d->SetKeyOnLt(c);
    }
    void Ceq(DRV_CEQ_IF* d) const { d->SetKeyOnLt(); }
};

struct KEY_ON_RIGHT {
    DRV_CH_BASE_C* partner;
    uint8_t sample;
    void Wave(DRV_WAVE_IF* d) const { d->SetKeyOn(sample); }
    template <class D>
    void Plain(D* d) const
    {
        d->SetKeyOnRt(partner);
    }
    void Glide(DRV_PRTM_IF* d, DRV_CH_BASE_C* source, PORTAMENTO_SPEED) const { d->SetKeyOnRtPrtm(source, partner); }
    void Eg(DRV_EG_IF* d, DRV_CH_BASE_C* source) const
    {
        if (source)
            d->SetKeyOnRtPrtm(partner);
        else
            d->SetKeyOnRt(partner);
    }
    template <class D>
    void Out(D* d, const UTG_D_CNCTN& c) const
    {
        d->SetKeyOnRt(c, partner);
    }
    void Ceq(DRV_CEQ_IF* d) const { d->SetKeyOnRt(partner); }
};

// The element drivers' key-on in the channel's fixed order. `mode` is the
// portamento mode and `src` the portamento source channel (null: none);
// without a source channel the glide starts from the note key's similar
// element, when it has one.
template <class FORM>
void KeyOnInOrder(const DRV_CH_BASE_C& ch, DRV_ALGCMP& a, const FORM& f, uint32_t mode, DRV_CH_BASE_C* src,
                  KEY_ON_INFO* info)
{
    f.Wave(a.WaveBlk());
    if (mode == 0) {
        f.Plain(a.PrtmBlk());
    } else {
        DRV_CH_BASE_C* s = src;
        if (!s && info->portamentoSource)
            s = ch.SearchPrtmCkeyOfSimilarElement(info->portamentoSource);
        f.Glide(a.PrtmBlk(), s, info->portamentoSpeed);
    }
    f.Plain(a.KodBlk());
    f.Eg(a.AegBlk(), (mode == 5 || mode == 6) ? src : nullptr);
    f.Eg(a.CegBlk(), mode > 2 ? src : nullptr);
    f.Plain(a.DcfBlk());
    f.Plain(a.LfoBlk());
    f.Eg(a.PegBlk(), mode > 2 ? src : nullptr);
    f.Plain(a.PitchBlk());
    f.Plain(a.MixerBlk());
    const UTG_D_CNCTN c = a.MixerBlk()->GetCnctInfo();
    f.Out(a.AmpBlk(), c);
    f.Out(a.PanBlk(), c);
    f.Out(a.SndBlk(), c);
    f.Ceq(a.CeqBlk());
}

} // namespace

void DRV_CH_BASE_C::PrepareKeyOnMono(KEY_ON_INFO* info)
{
    DRV_CH_BASE_C* src = source_;
    const uint32_t mode = prtmMode_;
    InitAlgorithm(info);
    CallConstructor();
    KeyOnInOrder(*this, *alg_, KEY_ON_MONO{chMode_ != 0}, mode, src, info);
    if (VTG_TAG_CHNL* ch = VtgChnl())
        vtg_RegisterKeyOn(ch);
}

void DRV_CH_BASE_C::PrepareKeyOnStereoL(KEY_ON_INFO* info)
{
    DRV_CH_BASE_C* src = source_;
    const uint32_t mode = prtmMode_;
    InitAlgorithm(info);
    CallConstructor();
    KeyOnInOrder(*this, *alg_, KEY_ON_LEFT{}, mode, src, info);
    if (VTG_TAG_CHNL* ch = VtgChnl())
        vtg_RegisterKeyOn(ch);
}

void DRV_CH_BASE_C::PrepareKeyOnStereoR(DRV_CH_BASE_C* partner, KEY_ON_INFO* info)
{
    DRV_CH_BASE_C* src = source_;
    const uint32_t mode = prtmMode_;
    InitAlgorithm(info);
    CallConstructor();
    KeyOnInOrder(*this, *alg_, KEY_ON_RIGHT{partner, uint8_t(chMode_ == 2 ? 1 : 0)}, mode, src, info);
    if (VTG_TAG_CHNL* ch = VtgChnl())
        vtg_RegisterKeyOn(ch);
}

// ---- Logical note and tune.

uint8_t DRV_CH_BASE_C::CnvtNt(uint8_t note) const
{
    const int shift = eleCmn_ ? tCnvt7to8bit2comp[eleCmn_[2] & 0x7F] : 0;
    const int n = int(note) + shift;
    return static_cast<uint8_t>(n < 0 ? 0 : n > 127 ? 127 : n);
}

NOTE_AND_TUNE DRV_CH_BASE_C::ReflectPitchScaling(uint8_t note) const
{
    const uint8_t algorithm = vceCmn_ ? vceCmn_[0] : GetVceAlgorithm();
    if (algorithm == 0 || !pit_)
        return {note, 0};
    uint8_t code = pit_[5] & 7;
    // Codes 6 and 7 have no factor: they scale as code 0 does (100 %).
    if (code == 0 || code > 5)
        return {note, 0};
    const int centre = pit_[4] & 0x7F;
    if (code == 5)
        return {static_cast<uint8_t>(centre), 0};
    const int d = int(note) - centre;
    const int c = d * tbl_PitchScaling[code];
    int n;
    int f;
    if (d >= 0) {
        n = centre + c / 100;
        f = c % 100;
    } else {
        const int q = (-c) / 100;
        const int r = (-c) % 100;
        if (r == 0) {
            n = centre - q;
            f = 0;
        } else {
            n = centre - q - 1;
            f = 100 - r;
        }
    }
    if (n < 0) {
        n = 0;
        f = 0;
    } else if (n > 127) {
        n = 127;
        f = 0;
    }
    return {static_cast<uint8_t>(n), static_cast<uint8_t>(f)};
}

void DRV_CH_BASE_C::SetUpTarget(uint8_t note)
{
    stNote_ = note;
    const NOTE_AND_TUNE t = ReflectPitchScaling(note);
    logNote_ = konNote_ = t.note;
    tuneFine_ = konFine_ = t.fine;
}

void DRV_CH_BASE_C::SetUpSrc(const KEY_ON_INFO* info)
{
    const NOTE_AND_TUNE s = ReflectPitchScaling(CnvtNt(info->sourceNote));
    prtmSrcNote_ = s.note;
    prtmSrcFine_ = s.fine;
    prtmSrcKey_ = CnvtNt(info->sourceNote);
}

void DRV_CH_BASE_C::SetUpSrcUsingSrcCkey(const DRV_CH_BASE_C* source)
{
    prtmSrcNote_ = source->konNote_;
    prtmSrcFine_ = source->konFine_;
    prtmSrcKey_ = source->stNote_;
}

void DRV_CH_BASE_C::SetDownSrc(uint8_t note)
{
    const NOTE_AND_TUNE s = ReflectPitchScaling(note);
    prtmSrcNote_ = s.note;
    prtmSrcFine_ = s.fine;
    prtmSrcKey_ = note;
}

void DRV_CH_BASE_C::SetDownTarget(const KEY_ON_INFO* info)
{
    SetUpTarget(CnvtNt(info->logicalNote));
}

void DRV_CH_BASE_C::FixChLogicalNoteAndTune(KEY_ON_INFO* info, uint8_t note, DRV_CH_BASE_C*& source)
{
    source = nullptr;
    if (info->intSetup) {
        stNote_ = note;
        SetAtrbFlg(kAtrbDrum);
        logNote_ = konNote_ = info->logicalNote;
        tuneFine_ = konFine_ = 0;
        return;
    }
    const uint32_t t = info->portamentoType;
    if (t == 8) {
        FixChLogicalNoteAndTune_forXfPrtm(info, note, source);
        return;
    }
    if (t >= 1 && t <= 6) {
        FixChLogicalNoteAndTune_forNormalPrtm(info, note, source);
        return;
    }
    if (t == 0)
        SetUpTarget(note);
    // Type 7: a change-pitch glide takes over the source's channels instead.
}

void DRV_CH_BASE_C::FixChLogicalNoteAndTune_forNormalPrtm(KEY_ON_INFO* info, uint8_t note, DRV_CH_BASE_C*& source)
{
    const uint32_t t = info->portamentoType;
    switch (t) {
    case 1:
        SetUpSrc(info);
        SetUpTarget(note);
        break;
    case 2:
        SetDownSrc(note);
        SetDownTarget(info);
        break;
    case 3:
    case 5:
        FixChLogicalNoteAndTune_forXfPrtm(info, note, source);
        break;
    case 4:
    case 6:
        SetDownSrc(note);
        SetDownTarget(info);
        source = info->portamentoSource ? SearchPrtmCkey(info->portamentoSource) : nullptr;
        break;
    default:
        break;
    }
}

void DRV_CH_BASE_C::FixChLogicalNoteAndTune_forXfPrtm(KEY_ON_INFO* info, uint8_t note, DRV_CH_BASE_C*& source)
{
    source = info->portamentoSource ? SearchPrtmCkey(info->portamentoSource) : nullptr;
    if (source)
        SetUpSrcUsingSrcCkey(source);
    else
        SetUpSrc(info);
    SetUpTarget(note);
}

DRV_CH_BASE_C* DRV_CH_BASE_C::SearchPrtmCkey(NKEY_C* nk) const
{
    auto* base = static_cast<NKEY_BASE_C*>(nk);
    if (!base)
        return nullptr;
    for (int i = 0; i < base->GetMaxChNum(); ++i) {
        CKEY_C* ck = base->GetCkey(i);
        DRV_CH_C* d = ck ? ck->Drv() : nullptr;
        if (!d || !d->IsChannelDriver() || d == this)
            continue;
        auto* other = static_cast<DRV_CH_BASE_C*>(d);
        if (other->eleCmn_ == eleCmn_ && other->chMode_ == chMode_)
            return other;
    }
    return nullptr;
}

DRV_CH_BASE_C* DRV_CH_BASE_C::SearchPrtmCkeyOfSimilarElement(NKEY_C* nk) const
{
    auto* base = static_cast<NKEY_BASE_C*>(nk);
    if (!base)
        return nullptr;
    const uint8_t algorithm = vceCmn_ ? vceCmn_[0] : GetVceAlgorithm();
    const auto coarse = [algorithm](const DRV_CH_BASE_C* d) -> int {
        if (!d->pit_)
            return 0;
        return algorithm == 0 ? int(static_cast<int8_t>(d->pit_[0])) : int(d->pit_[0] & 0x7F);
    };
    const auto scaling = [algorithm](const DRV_CH_BASE_C* d) -> int {
        if (!d->pit_)
            return 0;
        if (algorithm == 0)
            return (d->pit_[4] | d->pit_[5] << 8) == 100 ? 0 : 1 + (d->pit_[5] & 7) * 128 + (d->pit_[4] & 0x7F);
        const int code = d->pit_[5] & 7;
        return code == 0 ? 0 : code * 128 + (d->pit_[4] & 0x7F);
    };
    const int myShift = eleCmn_ ? eleCmn_[2] & 0x7F : 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < base->GetMaxChNum(); ++i) {
            CKEY_C* ck = base->GetCkey(i);
            DRV_CH_C* d = ck ? ck->Drv() : nullptr;
            if (!d || !d->IsChannelDriver() || d == this)
                continue;
            auto* other = static_cast<DRV_CH_BASE_C*>(d);
            if (pass == 0 && other->chMode_ != chMode_)
                continue;
            const int shift = other->eleCmn_ ? other->eleCmn_[2] & 0x7F : 0;
            if (shift == myShift && coarse(other) == coarse(this) && scaling(other) == scaling(this))
                return other;
        }
    }
    return nullptr;
}

// ---- Key-off, release and changes.

void DRV_CH_BASE_C::KeyOff()
{
    SetAtrbFlg(kAtrbKeyOff);
    if (!alg_)
        return;
    alg_->AegBlk()->SetKeyOff();
    alg_->CegBlk()->SetKeyOff();
    alg_->PegBlk()->SetKeyOff();
    VTG_TAG_CHNL* ch = VtgChnl();
    if (!ch)
        return;
    if (!vtg_DoesKeyOffImmediately(ch))
        WaitUntilBecomingPossibleToKeyOff(15);
    vtg_KeyOff(ch, 126, 255);
}

void DRV_CH_BASE_C::WaitUntilBecomingPossibleToKeyOff(uint32_t milliseconds)
{
    VTG_TAG_CHNL* ch = VtgChnl();
    if (!ch)
        return;
    // The engine of this program can always key off at once; a bound keeps
    // the loop finite whatever the shim answers.
    for (uint32_t i = 0; i < milliseconds * 32 && !vtg_DoesKeyOffImmediately(ch); ++i) {
    }
}

void DRV_CH_BASE_C::Release()
{
    RlsAlgorithm();
    nk_ = nullptr;
    part_ = nullptr;
    midiPart_ = nullptr;
}

void DRV_CH_BASE_C::ChgVol(int16_t volume)
{
    if (volume == chVol_)
        return;
    chVol_ = volume;
    if (alg_)
        alg_->AmpBlk()->ChgRealTimeAmp(Cnct());
}

void DRV_CH_BASE_C::ChangePitchForPortamento(NKEY_C* nk, uint8_t note, uint8_t velocity, uint8_t logicalVelocity,
                                             uint32_t speed)
{
    const NOTE_AND_TUNE t = ReflectPitchScaling(CnvtNt(note));
    nk_ = nk;
    note_ = nk ? nk->GetNote() : note;
    prtmSrcNote_ = logNote_;
    logNote_ = t.note;
    tuneFine_ = t.fine;
    origVel_ = velocity;
    origLogVel_ = logicalVelocity;
    if (!alg_)
        return;
    alg_->PitchBlk()->ChgPitch();
    alg_->PrtmBlk()->ChgPrtm(speed);
}

void DRV_CH_BASE_C::SetXfPrtmSourceCh(NKEY_C* nk, int8_t distance)
{
    if (!xfSource_) {
        prtmSrcNote_ = logNote_;
        prtmSrcFine_ = tuneFine_;
        prtmSrcKey_ = stNote_;
        xfSource_ = 1;
    }
    if (!nk)
        return;
    stNote_ = CnvtNt(nk->GetLogNote());
    const NOTE_AND_TUNE t = ReflectPitchScaling(stNote_);
    logNote_ = t.note;
    tuneFine_ = t.fine;
    auto* base = static_cast<NKEY_BASE_C*>(nk);
    origLogVel_ = base->GetOriginalLogicalVelocity();
    origVel_ = base->GetOriginalVelocity();
    if (alg_ && alg_->PrtmBlk()->Kind() == 100)
        alg_->PrtmBlk()->StartPortamentoAsSourceNote(distance, nk);
}

int16_t DRV_CH_BASE_C::GetChAegLvl(bool* falling) const
{
    if (!alg_) {
        if (falling)
            *falling = true;
        return 255;
    }
    return alg_->AegBlk()->CalcAegLvl(falling);
}

int16_t DRV_CH_BASE_C::GetChWaveAegLvl(bool* falling) const
{
    if (!alg_) {
        if (falling)
            *falling = true;
        return 255;
    }
    return alg_->AegBlk()->CalcWaveAegLvl(falling);
}

uint32_t DRV_CH_BASE_C::GetChAegSegment() const
{
    return alg_ ? alg_->AegBlk()->CalcSegment() : 6;
}

int16_t DRV_CH_BASE_C::GetChVelocityAmplitudeLevel() const
{
    return alg_ ? alg_->AmpBlk()->GetVelocityLevel() : 0;
}

int16_t DRV_CH_BASE_C::GetChAmpLvlAdjust() const
{
    return alg_ ? alg_->AmpBlk()->GetLevelAdjust() : 0;
}

bool DRV_CH_BASE_C::UsedInFrontVoice() const
{
    return ckey_ ? ckey_->PartLink().frontVoice != 0 : true;
}

uint8_t DRV_CH_BASE_C::GetPartValue(int index) const
{
    if (!part_)
        return index == 21 ? 127 : 0;
    return UsedInFrontVoice() ? part_->GetPartPrm(index) : part_->GetPartPrmOfBehindVoice(index);
}

CTRLR_C* DRV_CH_BASE_C::GetPartCtrlr() const
{
    if (!midiPart_)
        return nullptr;
    return UsedInFrontVoice() ? &midiPart_->Ctrlr() : &midiPart_->BehindCtrlr();
}

const EQ_RETENTION_C* DRV_CH_BASE_C::GetPartEq() const
{
    if (!midiPart_)
        return nullptr;
    return UsedInFrontVoice() ? &midiPart_->Eq() : &midiPart_->BehindEq();
}

uint8_t DRV_CH_BASE_C::GetDrumMessage(uint8_t n) const
{
    return intSetup_ ? intSetup_->GetMessage(n, setup_) : 255;
}

void DRV_CH_BASE_C::ChgChCat()
{
    if (!alg_)
        return;
    alg_->AmpBlk()->ChgRealTimeAmpCat(Cnct());
    alg_->DcfBlk()->ChgRealTimeDcfCat();
    alg_->LfoBlk()->ChgRealTimeLfoCat();
}

void DRV_CH_BASE_C::ChgChAegSustain()
{
    if (!alg_)
        return;
    alg_->AegBlk()->ChgRealTimePianoDamperMode();
    alg_->AegBlk()->ChgRealTimeRls();
}

void DRV_CH_BASE_C::ChgChAegAttack()
{
    if (!alg_)
        return;
    alg_->AegBlk()->ChgRealTimeAtk();
    alg_->CegBlk()->ChgRealTimeAtk();
}

void DRV_CH_BASE_C::ChgChAegDecay()
{
    if (!alg_)
        return;
    alg_->AegBlk()->ChgRealTimeDcy();
    alg_->CegBlk()->ChgRealTimeDcy();
}

void DRV_CH_BASE_C::ChgChAegRelease()
{
    if (!alg_)
        return;
    alg_->AegBlk()->ChgRealTimeRls();
    alg_->CegBlk()->ChgRealTimeRls();
}

void DRV_CH_BASE_C::ChgChAmplitude()
{
    if (alg_)
        alg_->AmpBlk()->ChgRealTimeAmp(Cnct());
}

void DRV_CH_BASE_C::ChgChPan()
{
    if (alg_)
        alg_->PanBlk()->ChgRealTimePan(Cnct());
}

void DRV_CH_BASE_C::ChgChDryLevel()
{
    if (alg_)
        alg_->SndBlk()->ChgRealTimeDryLvl(Cnct());
}

void DRV_CH_BASE_C::ChgChReverbSend()
{
    if (alg_)
        alg_->SndBlk()->ChgRealTimeRevSnd(Cnct());
}

void DRV_CH_BASE_C::ChgChChorusSend()
{
    if (alg_)
        alg_->SndBlk()->ChgRealTimeChoSnd(Cnct());
}

void DRV_CH_BASE_C::ChgChVariationSend()
{
    if (alg_)
        alg_->SndBlk()->ChgRealTimeVarSnd(Cnct());
}

void DRV_CH_BASE_C::ChgChMultiPartEq()
{
    if (alg_)
        alg_->CeqBlk()->ChgRealTimePtEq();
}

void DRV_CH_BASE_C::ChgChDrumSetupEq()
{
    if (alg_)
        alg_->CeqBlk()->ChgRealTimeSetupInstEq();
}

void DRV_CH_BASE_C::ChgChCutoffFrequency()
{
    if (alg_)
        alg_->DcfBlk()->ChgRealTimeCutoff();
}

void DRV_CH_BASE_C::ChgChResonance()
{
    if (alg_)
        alg_->DcfBlk()->ChgRealTimeResonance();
}

void DRV_CH_BASE_C::ChgChVcePmd()
{
    if (alg_)
        alg_->LfoBlk()->ChgRealTimeEgPmd();
}

void DRV_CH_BASE_C::ChgChVceAmd()
{
    if (alg_)
        alg_->LfoBlk()->ChgRealTimeEgAmd();
}

void DRV_CH_BASE_C::ChgChVceCmd()
{
    if (alg_)
        alg_->LfoBlk()->ChgRealTimeEgCmd();
}

void DRV_CH_BASE_C::ChgChLfoFrequency()
{
    if (alg_)
        alg_->LfoBlk()->ChgRealTimeFrq();
}

void DRV_CH_BASE_C::ChgChPmd()
{
    if (alg_)
        alg_->LfoBlk()->ChgRealTimePmd();
}

void DRV_CH_BASE_C::ChgChAmd()
{
    if (alg_)
        alg_->LfoBlk()->ChgRealTimeAmd();
}

void DRV_CH_BASE_C::ChgChCmd()
{
    if (alg_)
        alg_->LfoBlk()->ChgRealTimeCmd();
}

void DRV_CH_BASE_C::ChgChLfoVibratoDelay()
{
    if (alg_)
        alg_->LfoBlk()->ChgRealTimeVibDelay();
}

void DRV_CH_BASE_C::ChgChEffectConnection()
{
    if (alg_)
        alg_->MixerBlk()->ChgRealTimeCnct();
}

void DRV_CH_BASE_C::ChgChPitch()
{
    if (alg_)
        alg_->PitchBlk()->ChgRealTimePitch();
}

void DRV_CH_BASE_C::ChgChPegAttack()
{
    if (alg_)
        alg_->PegBlk()->ChgRealTimePegAtk();
}

void DRV_CH_BASE_C::ChgChPegRelease()
{
    if (alg_)
        alg_->PegBlk()->ChgRealTimeRls();
}

void DRV_CH_BASE_C::ChgChPortamentoTime()
{
    if (alg_)
        alg_->PrtmBlk()->ChgRealTimePrtmRate();
}

} // namespace UTG

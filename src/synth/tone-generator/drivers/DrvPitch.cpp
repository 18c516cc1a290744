#include "DrvPitch.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/Ctrlr.h"
#include "synth/tone-generator/control/Nkey.h"
#include "DrvChBase.h"
#include "DrvTables.h"

#include <cmath>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {

constexpr int kPartDetuneMsb = PartPrmIndex::kDetuneMsb, kPartDetuneLsb = PartPrmIndex::kDetuneLsb;

uint16_t Rd16le(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

int16_t Low16(int32_t v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF));
}

bool IsPitchDriver(const DRV_PITCH_IF* d)
{
    return d && d->Kind() >= 78 && d->Kind() <= 88;
}

} // namespace

const int8_t DRV_PITCH::tCnvDetuneCent[256] = {
    -50, -50, -49, -49, -49, -48, -48, -48, -47, -47, -46, -46, -46, -45, -45, -44, //
    -44, -44, -43, -43, -42, -42, -42, -41, -41, -40, -40, -40, -39, -39, -38, -38, //
    -38, -37, -37, -36, -36, -36, -35, -35, -34, -34, -34, -33, -33, -32, -32, -32, //
    -31, -31, -30, -30, -30, -29, -29, -28, -28, -28, -27, -27, -26, -26, -26, -25, //
    -25, -24, -24, -24, -23, -23, -23, -22, -22, -21, -21, -21, -20, -20, -19, -19, //
    -19, -18, -18, -17, -17, -17, -16, -16, -15, -15, -15, -14, -14, -13, -13, -13, //
    -12, -12, -11, -11, -11, -10, -10, -9,  -9,  -9,  -8,  -8,  -7,  -7,  -7,  -6,  //
    -6,  -5,  -5,  -5,  -4,  -4,  -3,  -3,  -3,  -2,  -2,  -1,  -1,  -1,  0,   0,   //
    0,   0,   0,   1,   1,   1,   2,   2,   3,   3,   3,   4,   4,   5,   5,   5,   //
    6,   6,   7,   7,   7,   8,   8,   8,   9,   9,   10,  10,  10,  11,  11,  12,  //
    12,  12,  13,  13,  14,  14,  14,  15,  15,  15,  16,  16,  17,  17,  17,  18,  //
    18,  19,  19,  19,  20,  20,  21,  21,  21,  22,  22,  22,  23,  23,  24,  24,  //
    24,  25,  25,  26,  26,  26,  27,  27,  28,  28,  28,  29,  29,  29,  30,  30,  //
    31,  31,  31,  32,  32,  33,  33,  33,  34,  34,  35,  35,  35,  36,  36,  36,  //
    37,  37,  38,  38,  38,  39,  39,  40,  40,  40,  41,  41,  42,  42,  42,  43,  //
    43,  43,  44,  44,  45,  45,  45,  46,  46,  47,  47,  47,  48,  48,  49,  49,  //
};

const DRV_PITCH::FIXED_FS DRV_PITCH::FIXED_FS_TBL[13] = {
    {44100, 0, 0},    {32000, -6, 57},  {48000, 1, 59},   {24000, -11, 59}, {12000, -23, 59},
    {6000, -35, 59},  {22050, -12, 0},  {11025, -24, 0},  {5513, -36, 0},   {5512, -36, -1},
    {16000, -18, 57}, {8000, -30, 57},  {4000, -42, 57},
};

void DRV_PITCH::Init(DRV_CH_BASE_C* ch, UTG_C* tg)
{
    Bind(ch, tg);
    waveFixed_ = 0;
    fixed_ = 0;
    variable_ = 0;
}

void DRV_PITCH::ReflectPitchResolution()
{
    const uint8_t* vce = ch_ ? ch_->GetVceCmn() : nullptr;
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vce || !vtg)
        return;
    static const uint8_t kCode[3] = {0, 3, 2};
    const uint8_t c = vce[3] & 3;
    if (c < 3)
        vtg_RegisterPitchRegisterTgLsiResolution(&vtg->vr.pitch, kCode[c]);
}

void DRV_PITCH::RegisterPitch(int32_t pitch)
{
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.pitch = pitch;
        vtg->vr.finePitch = 0;
    }
}

void DRV_PITCH::SetPitch(int32_t pitch)
{
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPitchAndDirect(vtg, pitch, 0);
}

uint32_t DRV_PITCH::GetWaveFixedPitch() const
{
    const uint8_t* kbnk = ch_ ? ch_->GetKbnk() : nullptr;
    return kbnk ? kbnk[10] & 1 : 0;
}

int16_t DRV_PITCH::CalcWavePitch() const
{
    const uint8_t* kbnk = ch_ ? ch_->GetKbnk() : nullptr;
    if (!kbnk)
        return 0;
    return static_cast<int16_t>(Signed7(kbnk[5]) * 100 + Signed7(kbnk[6]) * 25 / 32);
}

uint8_t DRV_PITCH::DetuneIndex() const
{
    if (!ch_)
        return 128;
    return static_cast<uint8_t>((ch_->GetPartValue(kPartDetuneMsb) & 15) * 16 + (ch_->GetPartValue(kPartDetuneLsb) & 15));
}

int8_t DRV_PITCH::CalcPartDetune() const
{
    return tCnvDetuneCent[DetuneIndex()];
}

int32_t DRV_PITCH::PartPitch(uint8_t kind) const
{
    CTRLR_C* c = ch_ ? ch_->GetPartCtrlr() : nullptr;
    return c ? c->GetPartValue_Pitch(kind, ch_->GetNote()) : 0;
}

int DRV_PITCH::ScaleTune() const
{
    const NKEY_C* nk = ch_ ? ch_->Nk() : nullptr;
    return nk ? static_cast<const NKEY_BASE_C*>(nk)->GetScaleTuneValue() - 64 : 0;
}

int32_t DRV_PITCH::NotePitch()
{
    waveFixed_ = GetWaveFixedPitch();
    int32_t pitch;
    if (waveFixed_) {
        pitch = CalcWavePitch();
    } else {
        const uint8_t* kbnk = ch_ ? ch_->GetKbnk() : nullptr;
        const uint8_t* pit = ch_ ? ch_->GetPitBlk() : nullptr;
        pitch = (int(ch_ ? ch_->GetLogNoteNum() : 0) - (kbnk ? kbnk[4] & 0x7F : 60)) * 100 +
                (ch_ ? ch_->GetTuneFine() : 0);
        if (pit) {
            const uint16_t follow = Rd16le(pit + 2);
            if (follow != 0xFFFF)
                pitch += ch_->GetTableDataDrv(ch_->GetStNoteNum(), follow);
            const int coarse = Signed7(pit[0]);
            if (coarse != 0)
                pitch += coarse * 100;
            pitch += static_cast<int8_t>(pit[1]);
        }
        pitch += CalcWavePitch();
    }
    return pitch;
}

int32_t DRV_PITCH::CalcVceFixedPitch()
{
    return NotePitch() + ScaleTune();
}

int32_t DRV_PITCH::ReflectCtrlrPitch(int32_t pitch) const
{
    return pitch + CalcPartDetune() + PartPitch(0);
}

int32_t DRV_PITCH::Compute()
{
    variable_ = Clamp(ReflectVceVariablePitch(fixed_));
    return Clamp(ReflectCtrlrPitch(variable_));
}

void DRV_PITCH::SetKeyOn()
{
    ReflectPitchResolution();
    fixed_ = CalcVceFixedPitch();
    RegisterPitch(Compute());
}

void DRV_PITCH::SetKeyOnRt(DRV_CH_BASE_C* partner)
{
    DRV_PITCH_IF* left = partner ? partner->PitchC() : nullptr;
    if (!IsPitchDriver(left)) {
        SetKeyOn();
        return;
    }
    const auto* l = static_cast<DRV_PITCH*>(left);
    waveFixed_ = l->waveFixed_;
    fixed_ = l->fixed_;
    variable_ = l->variable_;
    VTG_TAG_CHNL* vtg = Vtg();
    VTG_TAG_CHNL* lv = partner->VtgChnl();
    if (vtg && lv) {
        vtg->vr.pitch = lv->vr.pitch;
        vtg->vr.finePitch = lv->vr.finePitch;
        vtg->vr.pitchResolution = lv->vr.pitchResolution;
    }
}

void DRV_PITCH::ChgPitch()
{
    fixed_ = CalcVceFixedPitch();
    SetPitch(Compute());
}

void DRV_PITCH::ChgRealTimePitch()
{
    SetPitch(Compute());
}

bool DRV_PITCH::CheckFixedFs(double rate, int* coarse, int* fine)
{
    for (const FIXED_FS& f : FIXED_FS_TBL) {
        if (rate == f.rate) {
            *coarse = f.coarse;
            *fine = f.fine;
            return true;
        }
    }
    return false;
}

int DRV_PITCH::ConvFsToTune(double rate, int* coarse, int* fine)
{
    int c = 0, f = 0;
    if (!(rate > 0) || !std::isfinite(rate)) {
        *coarse = *fine = 0;
        return 0;
    }
    if (!CheckFixedFs(rate, &c, &f)) {
        const double s = 12.0 * std::log2(rate / 44100.0);
        double whole = std::trunc(s);
        double frac = s - whole;
        if (frac >= 0.5) {
            whole += 1;
            frac -= 1;
        } else if (frac < -0.5) {
            whole -= 1;
            frac += 1;
        }
        c = static_cast<int>(whole);
        f = static_cast<int>(std::trunc(frac * 128));
    }
    *coarse = c;
    *fine = f;
    return f;
}

// ---- Drum kits.

uint8_t DRV_PITCH_KIT::Drum(uint8_t code, uint8_t none) const
{
    const uint8_t v = ch_ ? ch_->GetDrumMessage(code) : 255;
    return v > 127 ? none : v;
}

int32_t DRV_PITCH_KIT::CalcVceFixedPitch()
{
    int32_t pitch = NotePitch();
    const uint8_t sens = Drum(33, 64);
    if (sens != 64) {
        const int pm64 = sens >= 127 ? 64 : int(sens) - 64;
        const int velocity = ch_ ? ch_->GetLogVelocity() : 0;
        pitch += ((velocity * 100 - 10000) * pm64) / 448;
    }
    return pitch;
}

int32_t DRV_PITCH_KIT::ReflectVceVariablePitch(int32_t pitch) const
{
    return pitch + (int(Drum(0, 64)) - 64) * 100 + (int(Drum(1, 64)) - 64);
}

int32_t DRV_PITCH_KIT::ReflectCtrlrPitch(int32_t pitch) const
{
    return pitch + CalcPartDetune() + PartPitch(1);
}

void DRV_PITCH_KIT::ChgRealTimePitch()
{
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPitch(vtg, Compute());
}

// ---- GS.

int32_t DRV_PITCH_GS::GsDetune(uint8_t d, uint8_t note)
{
    const int index = (d < 128 ? 128 : 0) + (note & 0x7F);
    return ((int(d) - 128) * int(tGSCnvtNoteToPitchPlusHz[index])) / 4096;
}

int32_t DRV_PITCH_GS::CalcPartDetuneGs(uint8_t note) const
{
    return GsDetune(DetuneIndex(), note);
}

int32_t DRV_PITCH_GS::ReflectCtrlrPitch(int32_t pitch) const
{
    return pitch + CalcPartDetuneGs(ch_ ? ch_->GetNote() : 60) + PartPitch(0);
}

int32_t DRV_PITCH_GSKIT::ReflectVceVariablePitch(int32_t pitch) const
{
    const int logical = ch_ ? ch_->GetLogNoteNum() : 60;
    return pitch + (int(Drum(0, static_cast<uint8_t>(logical))) - logical) * 100 + int(Drum(1, 64)) - 64;
}

int32_t DRV_PITCH_GSKIT::CalcPartDetuneGs() const
{
    return DRV_PITCH_GS::GsDetune(DetuneIndex(), Drum(0, ch_ ? ch_->GetLogNoteNum() : 60));
}

int32_t DRV_PITCH_GSKIT::ReflectCtrlrPitch(int32_t pitch) const
{
    return pitch + CalcPartDetuneGs() + PartPitch(1);
}

// ---- Universal voices.

void DRV_PITCH_UNV::KeyFollow(int* note, int* r) const
{
    const uint8_t* pit = ch_ ? ch_->GetPitBlk() : nullptr;
    const int n = ch_ ? ch_->GetLogNoteNum() : 60;
    const int k = pit ? pit[27] & 0x7F : 60;
    const int f = pit ? static_cast<int16_t>(Rd16le(pit + 24)) : 100;
    const int l = (n - k) * f;
    const int q = l / 100;
    int rr = l - 100 * q;
    int nn = k + q;
    nn = nn < 0 ? 0 : nn > 127 ? 127 : nn;
    if (l < 0) {
        if (nn > 0) {
            nn -= 1;
            rr += 100;
        } else {
            nn = 0;
            rr = 0;
        }
    }
    *note = nn;
    *r = rr;
}

int32_t DRV_PITCH_UNV::CalcSyVceFixedPitch()
{
    waveFixed_ = GetWaveFixedPitch();
    const uint8_t* kbnk = ch_ ? ch_->GetKbnk() : nullptr;
    const uint8_t* pit = ch_ ? ch_->GetPitBlk() : nullptr;
    int32_t b;
    if (waveFixed_) {
        b = CalcWavePitch();
    } else {
        int note = 0, r = 0;
        KeyFollow(&note, &r);
        b = (note - (kbnk ? kbnk[4] & 0x7F : 60)) * 100 + r + ScaleTune() + CalcWavePitch();
    }
    if (pit) {
        const int fine = static_cast<int8_t>(pit[1]);
        const int coarse = static_cast<int8_t>(pit[0]);
        const int scaling = static_cast<int8_t>(pit[2]);
        const int played = ch_->GetNote();
        b += fine + coarse * 100 + Low16((fine * scaling * (played - 60)) / 6400);
        const int s = static_cast<int8_t>(pit[7]);
        if (s != 0)
            b += Low16((s * int(ch_->GetLogVelocity()) * 75) / 800);
    }
    unvFixed_ = b;
    return b;
}

int32_t DRV_PITCH_UNV::GetSyLgclPit() const
{
    int note = 0, r = 0;
    KeyFollow(&note, &r);
    return r + note * 100 + ScaleTune();
}

int32_t DRV_PITCH_UNV::ReflectRlTmEfctCmpntOfPitch()
{
    unvCtrlr_ = DRV_PITCH::ReflectCtrlrPitch(unvFixed_);
    return unvCtrlr_;
}

void DRV_PITCH_UNV::SetKeyOn()
{
    ReflectPitchResolution();
    CalcSyVceFixedPitch();
    RegisterPitch(Low16(ReflectRlTmEfctCmpntOfPitch()));
}

void DRV_PITCH_UNV::ChgPitch()
{
    CalcSyVceFixedPitch();
    SetPitch(Low16(ReflectRlTmEfctCmpntOfPitch()));
}

void DRV_PITCH_UNV::ChgRealTimePitch()
{
    SetPitch(Low16(ReflectRlTmEfctCmpntOfPitch()));
}

} // namespace UTG

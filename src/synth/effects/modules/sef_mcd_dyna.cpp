#include "sef_mcd_dyna.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {
const DynaFront::ShapeRegs kFlgShape = {38, 40, 42, 41};
const DynaFront::ShapeRegs kFltShape = {38, 40, 42, 41};
const DynaFront::ShapeRegs kPhaShape = {38, 39, 41, 40};

// The coefficient registers the programs write, by number. The dynamic
// flanger's: the control's scale and offset, the delay depths, the feedback
// taps and gains, and the levels.
enum FlgReg : unsigned short {
    kFlgCtlOffset = 34, kFlgFbBL = 52, kFlgFbAL = 53, kFlgFbGainL = 54, kFlgFbBR = 58, kFlgFbAR = 59,
    kFlgFbGainR = 60, kFlgCtlScale = 63, kFlgDepthL = 64, kFlgDepthR = 76,
    kFlgWetL = 88, kFlgDryL = 89, kFlgFilL = 90, kFlgOutL = 91, kFlgWetR = 92, kFlgDryR = 93, kFlgFilR = 94,
    kFlgOutR = 95,
};

// The dynamic filter's: the control's scale and offset, the resonance and
// drive shaping, and the levels (each band output has two, A and C).
enum FltReg : unsigned short {
    kFltCtlOffset = 29, kFltQOffset = 34, kFltCtlScale = 57, kFltQScale = 58, kFltQGain = 66, kFltTilt = 69,
    kFltDrive = 84,
    kFltBand2CL = 46, kFltBand1CL = 47, kFltBand2AL = 48, kFltBand1AL = 49, kFltBand0CL = 50, kFltBand0AL = 51,
    kFltFilL = 52, kFltBand2CR = 59, kFltBand1CR = 60, kFltBand2AR = 61, kFltBand1AR = 62, kFltBand0CR = 63,
    kFltBand0AR = 64, kFltFilR = 65, kFltOutL = 68, kFltOutR = 71, kFltDryL = 75, kFltDryR = 85,
};

// The dynamic phaser's: the stage taps of either chain, the control's scale
// and offset, the feedbacks and the levels.
enum PhaReg : unsigned short {
    kPhaCtlOffset = 34, kPhaTapsL = 43, kPhaTapsLEnd = 51, kPhaCtlScale = 54, kPhaTapsR = 55, kPhaTapsREnd = 63,
    kPhaFeedbackL = 72, kPhaFeedbackR = 84,
    kPhaWetL = 64, kPhaDryL = 65, kPhaFilL = 66, kPhaOutL = 67, kPhaWetR = 68, kPhaDryR = 69, kPhaFilR = 70,
    kPhaOutR = 71,
};

} // namespace

// ---- Dynamic flanger ----

McdU5mDFlg::McdU5mDFlg(float* work, float* delay, int32_t delaySize)
    : McdModule(work), mem_(delay), mask_(static_cast<uint32_t>(delaySize - 1)), front_(kFlgShape)
{
}

void McdU5mDFlg::Reset()
{
    p_ = 0;
    z_[0] = z_[1] = zPrev_[0] = zPrev_[1] = 0.0f;
    front_.Reset();
    for (KlibItpLvl* r : {&flgL_, &flgR_, &dryL_, &dryR_, &filL_, &filR_})
        r->Reset();
}

void McdU5mDFlg::SetSampleRate(float rate)
{
    front_.SetSampleRate(rate);
    for (KlibItpLvl* r : {&flgL_, &flgR_, &dryL_, &dryR_, &filL_, &filR_})
        r->SetSampleRate(rate);
}

void McdU5mDFlg::updateTargets()
{
    const float* r = r_;
    flgL_.targetLevel[0] = 16.0f * r[kFlgWetL] * r[kFlgOutL];
    dryL_.targetLevel[0] = 16.0f * r[kFlgDryL] * r[kFlgOutL];
    filL_.targetLevel[0] = 16.0f * r[kFlgFilL] * r[kFlgOutL];
    flgR_.targetLevel[0] = 16.0f * r[kFlgWetR] * r[kFlgOutR];
    dryR_.targetLevel[0] = 16.0f * r[kFlgDryR] * r[kFlgOutR];
    filR_.targetLevel[0] = 16.0f * r[kFlgFilR] * r[kFlgOutR];
}

void McdU5mDFlg::SetCoef(short value, unsigned short reg)
{
    if (reg > 95)
        return;
    const float v = static_cast<float>(value) * s_fNrm16;
    if (front_.SetCoef(reg, value, v))
        return;
    switch (reg) {
    case kFlgCtlScale: case kFlgCtlOffset: case kFlgDepthL: case kFlgDepthR: case kFlgFbAL: case kFlgFbBL:
    case kFlgFbAR: case kFlgFbBR: case kFlgFbGainL: case kFlgFbGainR:
        r_[reg] = v;
        break;
    case kFlgWetL: case kFlgDryL: case kFlgFilL: case kFlgOutL: case kFlgWetR: case kFlgDryR: case kFlgFilR:
    case kFlgOutR:
        r_[reg] = v;
        updateTargets();
        break;
    default: break;
    }
}

void McdU5mDFlg::SetAdrs(unsigned int value, unsigned short reg)
{
    switch (reg) {
    case 54: write_[0] = value; break;
    case 66: read1_[0] = value; break;
    case 69: read2_[0] = value + 1u; break;
    case 60: write_[1] = value; break;
    case 78: read1_[1] = value; break;
    case 81: read2_[1] = value + 1u; break;
    default: break;
    }
}

bool McdU5mDFlg::ProcessPage(float** inputs, float** outputs, int n)
{
    if (!clampPage(n))
        return true;
    float* w[2] = {scratch(0), scratch(1)};
    float* e[2] = {scratch(2), scratch(3)};
    float* c = scratch(4);
    float* m[2] = {scratch(5), scratch(6)};
    float* z[2] = {scratch(7), scratch(8)};
    float* outL = outputs[0];
    float* outR = outputs[1];

    front_.Input(inputs, w[0], w[1], n);
    dryL_.ProcessMulRep(inputs[0], outL, n);
    dryR_.ProcessMulRep(inputs[1], outR, n);
    front_.Sections(w[0], w[1], n);
    filL_.ProcessMulAdd(w[0], outL, n);
    filR_.ProcessMulAdd(w[1], outR, n);
    front_.Control(w[0], w[1], e[0], e[1], c, n);

    const float depth[2] = {r_[kFlgDepthL], r_[kFlgDepthR]};
    for (int i = 0; i < n; ++i) {
        const float cc = c[i] * r_[kFlgCtlScale] + r_[kFlgCtlOffset];
        m[0][i] = sef_clamp(cc * depth[0]);
        m[1][i] = sef_clamp(cc * depth[1]);
    }
    const float fbA[2] = {r_[kFlgFbAL], r_[kFlgFbAR]}, fbB[2] = {r_[kFlgFbBL], r_[kFlgFbBR]};
    const float fbG[2] = {r_[kFlgFbGainL], r_[kFlgFbGainR]};
    for (int i = 0; i < n; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            const float fb = sef_clamp((fbA[ch] * z_[ch] + fbB[ch] * zPrev_[ch]) * fbG[ch] + w[ch][i]);
            zPrev_[ch] = z_[ch];
            mem_[(p_ + write_[ch]) & mask_] = fb;
        }
        for (int ch = 0; ch < 2; ++ch) {
            const float d = m[ch][i] * s_fX16F;
            const int32_t ip = static_cast<int32_t>(d);
            const float f = d - static_cast<float>(ip);
            const uint32_t base = p_ + static_cast<uint32_t>(ip);
            const float x1 = mem_[(base + read1_[ch]) & mask_];
            const float x2 = mem_[(base + read2_[ch]) & mask_];
            z_[ch] = x1 + (x2 - x1) * f;
            z[ch][i] = z_[ch];
        }
        p_ = (p_ - 1u) & mask_;
    }
    flgL_.ProcessMulAdd(z[0], outL, n);
    flgR_.ProcessMulAdd(z[1], outR, n);
    return true;
}

// ---- Dynamic filter ----

McdU5mDFlt::McdU5mDFlt(float* work) : McdModule(work), front_(kFltShape) {}

void McdU5mDFlt::Reset()
{
    front_.Reset();
    fltL_.Reset();
    fltR_.Reset();
    notch_.Reset();
    for (KlibItpLvl* r : {&dryL_, &dryR_, &filL_, &filR_, &outL_[0], &outL_[1], &outL_[2], &outR_[0], &outR_[1],
                          &outR_[2]})
        r->Reset();
}

void McdU5mDFlt::SetSampleRate(float rate)
{
    front_.SetSampleRate(rate);
    for (KlibItpLvl* r : {&dryL_, &dryR_, &filL_, &filR_, &outL_[0], &outL_[1], &outL_[2], &outR_[0], &outR_[1],
                          &outR_[2]})
        r->SetSampleRate(rate);
}

void McdU5mDFlt::updateTargets()
{
    const float* r = r_;
    dryL_.targetLevel[0] = 16.0f * r[kFltDryL] * r[kFltOutL];
    dryR_.targetLevel[0] = 16.0f * r[kFltDryR] * r[kFltOutR];
    filL_.targetLevel[0] = 16.0f * r[kFltFilL] * r[kFltOutL];
    filR_.targetLevel[0] = 16.0f * r[kFltFilR] * r[kFltOutR];
    const int left[6] = {kFltBand0AL, kFltBand0CL, kFltBand1AL, kFltBand1CL, kFltBand2AL, kFltBand2CL};
    const int right[6] = {kFltBand0AR, kFltBand0CR, kFltBand1AR, kFltBand1CR, kFltBand2AR, kFltBand2CR};
    for (int k = 0; k < 3; ++k) {
        outL_[k].targetLevel[0] = 16.0f * r[left[2 * k]] * r[kFltOutL];
        outL_[k].targetLevel[2] = 16.0f * r[left[2 * k + 1]] * r[kFltOutL];
        outR_[k].targetLevel[0] = 16.0f * r[right[2 * k]] * r[kFltOutR];
        outR_[k].targetLevel[2] = 16.0f * r[right[2 * k + 1]] * r[kFltOutR];
    }
}

void McdU5mDFlt::SetCoef(short value, unsigned short reg)
{
    if (reg > 85)
        return;
    const float v = static_cast<float>(value) * s_fNrm16;
    if (front_.SetCoef(reg, value, v))
        return;
    switch (reg) {
    case kFltCtlScale: case kFltCtlOffset: case kFltQOffset: case kFltQScale: case kFltQGain: case kFltTilt:
    case kFltDrive: case 67:
        r_[reg] = v;
        break;
    case 39:
        notch_.l.SetNTC(v);
        notch_.r.SetNTC(v);
        break;
    case kFltBand2CL: case kFltBand1CL: case kFltBand2AL: case kFltBand1AL: case kFltBand0CL: case kFltBand0AL:
    case kFltFilL: case kFltBand2CR: case kFltBand1CR: case kFltBand2AR: case kFltBand1AR: case kFltBand0CR:
    case kFltBand0AR: case kFltFilR:
    case kFltOutL: case kFltOutR: case kFltDryL: case kFltDryR:
        r_[reg] = v;
        updateTargets();
        break;
    default: break;
    }
}

bool McdU5mDFlt::ProcessPage(float** inputs, float** outputs, int n)
{
    if (!clampPage(n))
        return true;
    float* wL = scratch(0);
    float* wR = scratch(1);
    float* eL = scratch(2);
    float* eR = scratch(3);
    float* F = scratch(4);
    float* Q = scratch(5);
    float* G = scratch(6);
    float* T = scratch(7);
    float* o[6] = {scratch(8), scratch(9), scratch(10), eL, eR, T};
    float* outL = outputs[0];
    float* outR = outputs[1];

    front_.Input(inputs, wL, wR, n);
    dryL_.ProcessMulRep(inputs[0], outL, n);
    dryR_.ProcessMulRep(inputs[1], outR, n);
    front_.Sections(wL, wR, n);
    filL_.ProcessMulAdd(wL, outL, n);
    filR_.ProcessMulAdd(wR, outR, n);
    float* c = G;
    front_.Control(wL, wR, eL, eR, c, n);

    const float* r = r_;
    for (int i = 0; i < n; ++i) {
        float f = c[i] * r[kFltCtlScale] + r[kFltCtlOffset];
        float q = sef_clamp(-r[kFltQOffset] + r[kFltQScale] * f);
        q = sef_clamp(q * r[kFltQGain] + r[kFltQOffset]);
        float t = sef_clamp(q * -2.0f);
        t = sef_clamp(t * r[kFltTilt]);
        const float s = sef_clamp(f * f);
        const float g = sef_min(sef_max(4.0f * f + 4.0f * r[kFltDrive] * s, 0.0f), s_fOVmax);
        f = sef_min(sef_max(f + t * s, 0.0f), s_fOVmax);
        q = sef_clamp(sef_clamp(q - f) + f);
        F[i] = f;
        Q[i] = q;
        G[i] = g;
    }
    notch_.Process(wL, wR, wL, wR, n);

    fltL_.ProcessDFlt(wL, F, Q, G, o[0], o[1], o[2], o[3], o[4], o[5], n);
    for (int k = 0; k < 3; ++k)
        outL_[k].ProcessMixAdd(o[2 * k], o[2 * k + 1], outL, n);
    fltR_.ProcessDFlt(wR, F, Q, G, o[0], o[1], o[2], o[3], o[4], o[5], n);
    for (int k = 0; k < 3; ++k)
        outR_[k].ProcessMixAdd(o[2 * k], o[2 * k + 1], outR, n);
    return true;
}

// ---- Dynamic phaser ----

McdU5mDPha::McdU5mDPha(float* work) : McdModule(work), front_(kPhaShape)
{
    front_.env.SetOutC(1.0f);
    front_.env.SetOutL(-1.0f);
}

void McdU5mDPha::Reset()
{
    for (auto& ch : chain_)
        for (float& s : ch)
            s = 0.0f;
    front_.Reset();
    for (KlibItpLvl* r : {&dryL_, &dryR_, &filL_, &filR_, &wetL_, &wetR_})
        r->Reset();
}

void McdU5mDPha::SetSampleRate(float rate)
{
    front_.SetSampleRate(rate);
    for (KlibItpLvl* r : {&dryL_, &dryR_, &filL_, &filR_, &wetL_, &wetR_})
        r->SetSampleRate(rate);
}

void McdU5mDPha::updateTargets()
{
    const float* r = r_;
    dryL_.targetLevel[0] = 16.0f * r[kPhaDryL] * r[kPhaOutL];
    filL_.targetLevel[0] = 16.0f * r[kPhaFilL] * r[kPhaOutL];
    wetL_.targetLevel[0] = 16.0f * r[kPhaWetL] * r[kPhaOutL];
    dryR_.targetLevel[0] = 16.0f * r[kPhaDryR] * r[kPhaOutR];
    filR_.targetLevel[0] = 16.0f * r[kPhaFilR] * r[kPhaOutR];
    wetR_.targetLevel[0] = 16.0f * r[kPhaWetR] * r[kPhaOutR];
}

void McdU5mDPha::SetCoef(short value, unsigned short reg)
{
    if (reg > 84)
        return;
    const float v = static_cast<float>(value) * s_fNrm16;
    if (front_.SetCoef(reg, value, v))
        return;
    if (reg >= kPhaTapsL && reg <= kPhaTapsLEnd) {
        tap_[0][reg - kPhaTapsL + 2] = v * s_fS1;
        return;
    }
    if (reg >= kPhaTapsR && reg <= kPhaTapsREnd) {
        tap_[1][reg - kPhaTapsR + 2] = v * s_fS1;
        return;
    }
    switch (reg) {
    case kPhaCtlScale: case kPhaCtlOffset: r_[reg] = v; break;
    case kPhaFeedbackL: feedback_[0] = v; break;
    case kPhaFeedbackR: feedback_[1] = v; break;
    case kPhaWetL: case kPhaDryL: case kPhaFilL: case kPhaOutL: case kPhaWetR: case kPhaDryR: case kPhaFilR:
    case kPhaOutR:
        r_[reg] = v;
        updateTargets();
        break;
    default: break;
    }
}

void McdU5mDPha::ProcessPagePhaser(float* wL, float* wR, const float* c, int n)
{
    float* w[2] = {wL, wR};
    for (int i = 0; i < n; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            float* s = chain_[ch];
            float wet = 0.0f;
            for (int k = 2; k <= 10; ++k)
                wet += tap_[ch][k] * s[k];
            float prevIn = s[0];
            s[0] = sef_clamp(feedback_[ch] * wet + w[ch][i]);
            for (int k = 1; k <= 10; ++k) {
                const float oldOut = s[k];
                s[k] = prevIn + c[i] * (oldOut - s[k - 1]);
                prevIn = oldOut;
            }
            w[ch][i] = wet;
        }
    }
}

bool McdU5mDPha::ProcessPage(float** inputs, float** outputs, int n)
{
    if (!clampPage(n))
        return true;
    float* wL = scratch(0);
    float* wR = scratch(1);
    float* eL = scratch(2);
    float* eR = scratch(3);
    float* c = scratch(4);
    float* outL = outputs[0];
    float* outR = outputs[1];

    front_.Input(inputs, wL, wR, n);
    dryL_.ProcessMulRep(inputs[0], outL, n);
    dryR_.ProcessMulRep(inputs[1], outR, n);
    front_.Sections(wL, wR, n);
    filL_.ProcessMulAdd(wL, outL, n);
    filR_.ProcessMulAdd(wR, outR, n);
    front_.Control(wL, wR, eL, eR, c, n);
    for (int i = 0; i < n; ++i)
        c[i] = c[i] * r_[kPhaCtlScale] + r_[kPhaCtlOffset];
    ProcessPagePhaser(wL, wR, c, n);
    wetL_.ProcessMulAdd(wL, outL, n);
    wetR_.ProcessMulAdd(wR, outR, n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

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
    flgL_.targetLevel[0] = 16.0f * r[88] * r[91];
    dryL_.targetLevel[0] = 16.0f * r[89] * r[91];
    filL_.targetLevel[0] = 16.0f * r[90] * r[91];
    flgR_.targetLevel[0] = 16.0f * r[92] * r[95];
    dryR_.targetLevel[0] = 16.0f * r[93] * r[95];
    filR_.targetLevel[0] = 16.0f * r[94] * r[95];
}

void McdU5mDFlg::SetCoef(short value, unsigned short reg)
{
    if (reg > 95)
        return;
    const float v = static_cast<float>(value) * s_fNrm16;
    if (front_.SetCoef(reg, value, v))
        return;
    switch (reg) {
    case 63: case 34: case 64: case 76: case 53: case 52: case 59: case 58: case 54: case 60:
        r_[reg] = v;
        break;
    case 88: case 89: case 90: case 91: case 92: case 93: case 94: case 95:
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

    const float depth[2] = {r_[64], r_[76]};
    for (int i = 0; i < n; ++i) {
        const float cc = c[i] * r_[63] + r_[34];
        m[0][i] = sef_clamp(cc * depth[0]);
        m[1][i] = sef_clamp(cc * depth[1]);
    }
    const float fbA[2] = {r_[53], r_[59]}, fbB[2] = {r_[52], r_[58]}, fbG[2] = {r_[54], r_[60]};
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
    dryL_.targetLevel[0] = 16.0f * r[75] * r[68];
    dryR_.targetLevel[0] = 16.0f * r[85] * r[71];
    filL_.targetLevel[0] = 16.0f * r[52] * r[68];
    filR_.targetLevel[0] = 16.0f * r[65] * r[71];
    const int left[6] = {51, 50, 49, 47, 48, 46};
    const int right[6] = {64, 63, 62, 60, 61, 59};
    for (int k = 0; k < 3; ++k) {
        outL_[k].targetLevel[0] = 16.0f * r[left[2 * k]] * r[68];
        outL_[k].targetLevel[2] = 16.0f * r[left[2 * k + 1]] * r[68];
        outR_[k].targetLevel[0] = 16.0f * r[right[2 * k]] * r[71];
        outR_[k].targetLevel[2] = 16.0f * r[right[2 * k + 1]] * r[71];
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
    case 57: case 29: case 34: case 58: case 66: case 69: case 84: case 67:
        r_[reg] = v;
        break;
    case 39:
        notch_.l.SetNTC(v);
        notch_.r.SetNTC(v);
        break;
    case 46: case 47: case 48: case 49: case 50: case 51: case 52:
    case 59: case 60: case 61: case 62: case 63: case 64: case 65:
    case 68: case 71: case 75: case 85:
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
        float f = c[i] * r[57] + r[29];
        float q = sef_clamp(-r[34] + r[58] * f);
        q = sef_clamp(q * r[66] + r[34]);
        float t = sef_clamp(q * -2.0f);
        t = sef_clamp(t * r[69]);
        const float s = sef_clamp(f * f);
        const float g = sef_min(sef_max(4.0f * f + 4.0f * r[84] * s, 0.0f), s_fOVmax);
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
    dryL_.targetLevel[0] = 16.0f * r[65] * r[67];
    filL_.targetLevel[0] = 16.0f * r[66] * r[67];
    wetL_.targetLevel[0] = 16.0f * r[64] * r[67];
    dryR_.targetLevel[0] = 16.0f * r[69] * r[71];
    filR_.targetLevel[0] = 16.0f * r[70] * r[71];
    wetR_.targetLevel[0] = 16.0f * r[68] * r[71];
}

void McdU5mDPha::SetCoef(short value, unsigned short reg)
{
    if (reg > 84)
        return;
    const float v = static_cast<float>(value) * s_fNrm16;
    if (front_.SetCoef(reg, value, v))
        return;
    if (reg >= 43 && reg <= 51) {
        tap_[0][reg - 43 + 2] = v * s_fS1;
        return;
    }
    if (reg >= 55 && reg <= 63) {
        tap_[1][reg - 55 + 2] = v * s_fS1;
        return;
    }
    switch (reg) {
    case 54: case 34: r_[reg] = v; break;
    case 72: feedback_[0] = v; break;
    case 84: feedback_[1] = v; break;
    case 64: case 65: case 66: case 67: case 68: case 69: case 70: case 71:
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
        c[i] = c[i] * r_[54] + r_[34];
    ProcessPagePhaser(wL, wR, c, n);
    wetL_.ProcessMulAdd(wL, outL, n);
    wetR_.ProcessMulAdd(wR, outR, n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

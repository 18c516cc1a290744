#include "sef_mcd_apan.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// 0: ignored.
int scaleOf(unsigned reg)
{
    if (reg > 66 || reg == 17 || reg == 35 || reg == 36 || reg == 41 || reg == 42 || (reg >= 51 && reg <= 53) ||
        reg == 64 || reg == 65)
        return 0;
    // The input gains (1, 19) take their x4 in their ramps' range, once.
    if ((reg >= 7 && reg <= 11) || (reg >= 25 && reg <= 29))
        return 4;
    if ((reg >= 2 && reg <= 6) || (reg >= 20 && reg <= 24) || reg == 43 || reg == 45)
        return 2;
    if ((reg >= 12 && reg <= 16) || (reg >= 30 && reg <= 34) || (reg >= 47 && reg <= 50))
        return 16;
    return 1;
}

} // namespace

McdU5mAPan::McdU5mAPan(float* work, float* memory, uint32_t size) : McdModule(work), mem_(memory), mask_(size - 1) {}

void McdU5mAPan::Reset()
{
    wp_ = 0;
    bq1_.Reset();
    bq2_.Reset();
    bq3_.Reset();
    for (KlibItpLvl* l : {&inL_, &inR_, &matrix_, &wetL_, &wetR_, &dryL_, &dryR_, &eqL_, &eqR_})
        l->Reset();
}

void McdU5mAPan::SetSampleRate(float rate)
{
    for (KlibItpLvl* l : {&inL_, &inR_, &matrix_, &wetL_, &wetR_, &dryL_, &dryR_, &eqL_, &eqR_})
        l->SetSampleRate(rate);
}

void McdU5mAPan::SetCoef(short value, unsigned short reg)
{
    const int s = scaleOf(reg);
    if (s == 0)
        return;
    const float v = coefValue(value, s);
    r_[reg] = v;
    switch (reg) {
    case 6: bq1_.SetA0L(v); break;
    case 2: bq1_.SetA1L(v); break;
    case 3: bq1_.SetA2L(v); break;
    case 4: bq1_.SetB1L(v); break;
    case 5: bq1_.SetB2L(v); break;
    case 11: bq2_.SetA0L(v); break;
    case 7: bq2_.SetA1L(v); break;
    case 8: bq2_.SetA2L(v); break;
    case 9: bq2_.SetB1L(v); break;
    case 10: bq2_.SetB2L(v); break;
    case 16: bq3_.SetA0L(v); break;
    case 12: bq3_.SetA1L(v); break;
    case 13: bq3_.SetA2L(v); break;
    case 14: bq3_.SetB1L(v); break;
    case 15: bq3_.SetB2L(v); break;
    case 24: bq1_.SetA0R(v); break;
    case 20: bq1_.SetA1R(v); break;
    case 21: bq1_.SetA2R(v); break;
    case 22: bq1_.SetB1R(v); break;
    case 23: bq1_.SetB2R(v); break;
    case 29: bq2_.SetA0R(v); break;
    case 25: bq2_.SetA1R(v); break;
    case 26: bq2_.SetA2R(v); break;
    case 27: bq2_.SetB1R(v); break;
    case 28: bq2_.SetB2R(v); break;
    case 34: bq3_.SetA0R(v); break;
    case 30: bq3_.SetA1R(v); break;
    case 31: bq3_.SetA2R(v); break;
    case 32: bq3_.SetB1R(v); break;
    case 33: bq3_.SetB2R(v); break;
    case 1: case 19: case 54: case 55: case 56: case 57: case 58: case 59: case 60: case 61: case 62: case 63:
    case 66:
        updateTargets();
        break;
    default: break;
    }
}

void McdU5mAPan::updateTargets()
{
    const float* r = r_;
    inL_.targetLevel[0] = 4.0f * r[1];
    inR_.targetLevel[0] = 4.0f * r[19];
    matrix_.targetLevel[0] = r[62];
    matrix_.targetLevel[1] = 0.0f;
    matrix_.targetLevel[2] = r[66];
    matrix_.targetLevel[3] = r[63];
    wetL_.targetLevel[0] = 16.0f * r[56] * r[57];
    wetR_.targetLevel[0] = 16.0f * r[60] * r[61];
    dryL_.targetLevel[0] = 16.0f * r[54] * r[57];
    dryR_.targetLevel[0] = 16.0f * r[58] * r[61];
    eqL_.targetLevel[0] = 16.0f * r[55] * r[57];
    eqR_.targetLevel[0] = 16.0f * r[59] * r[61];
}

void McdU5mAPan::SetAdrs(unsigned int value, unsigned short reg)
{
    switch (reg) {
    case 63: writeL_ = value; break;
    case 3: readL1_ = value; break;
    case 6: readL2_ = value + 1; break;
    case 66: writeR_ = value; break;
    case 21: readR1_ = value; break;
    case 24: readR2_ = value + 1; break;
    default: break;
    }
}

bool McdU5mAPan::ProcessPage(float** inputs, float** outputs, int n)
{
    float* const wL = work_ + kLfoPages;
    float* const wR = wL + kPage;
    float* const yL = wR + kPage;
    float* const yR = yL + kPage;
    const float* r = r_;

    inL_.ProcessMulRep(inputs[0], wL, n);
    inR_.ProcessMulRep(inputs[1], wR, n);
    dryL_.ProcessMulRep(inputs[0], outputs[0], n);
    dryR_.ProcessMulRep(inputs[1], outputs[1], n);
    bq1_.Process2(wL, wR, wL, wR, n);
    bq2_.Process2(wL, wR, wL, wR, n);
    bq3_.Process2(wL, wR, wL, wR, n);
    eqL_.ProcessMulAdd(wL, outputs[0], n);
    eqR_.ProcessMulAdd(wR, outputs[1], n);
    matrix_.ProcessXfdRep(wL, wR, wL, wR, n);

    const float a0 = r[39] * r[43], a1 = r[43] * r[40], b0 = r[39] * r[45], b1 = r[45] * r[40];
    float* const m = mem_;
    const uint32_t mask = mask_;
    uint32_t p = wp_;
    for (int i = 0; i < n; ++i) {
        float mL = lfo_[0][i] * a0 + lfo_[1][i] * a1;
        float mR = lfo_[2][i] * b0 + lfo_[3][i] * b1;
        mL = mcdLimit(mcdLimit(mcdLimit(mcdLimit(mL, -1.0f) + r[44], 0.0f) * r[47], 0.0f) * r[49], 0.0f);
        mR = mcdLimit(mcdLimit(mcdLimit(mcdLimit(mR, -1.0f) + r[46], 0.0f) * r[48], 0.0f) * r[50], 0.0f);
        const float dL = r[0] * mL * s_fX16F, dR = r[18] * mR * s_fX16F;
        const int32_t iL = sef_trunc32(dL), iR = sef_trunc32(dR);
        const float fL = dL - static_cast<float>(iL), fR = dR - static_cast<float>(iR);
        const uint32_t uL = static_cast<uint32_t>(iL), uR = static_cast<uint32_t>(iR);
        const float tL1 = m[(p + uL + readL1_) & mask], tL2 = m[(p + uL + readL2_) & mask];
        const float tR1 = m[(p + uR + readR1_) & mask], tR2 = m[(p + uR + readR2_) & mask];
        m[(p + writeL_) & mask] = wL[i];
        m[(p + writeR_) & mask] = wR[i];
        p = (p - 1) & mask;
        yL[i] = (tL1 + (tL2 - tL1) * fL) * (1.0f + r[37] * mL);
        yR[i] = (tR1 + (tR2 - tR1) * fR) * (1.0f + r[38] * mR);
    }
    wp_ = p;
    wetL_.ProcessMulAdd(yL, outputs[0], n);
    wetR_.ProcessMulAdd(yR, outputs[1], n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

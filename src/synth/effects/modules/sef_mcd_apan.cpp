#include "sef_mcd_apan.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The coefficient registers the program writes, by number.
enum Reg : unsigned {
    kDelayL = 0, kInGainL = 1,
    // The equalisers of either side, named by their first register (the
    // usual run of five).
    kEq1L = 2, kEq2L = 7, kEq3L = 12,
    kDelayR = 18, kInGainR = 19,
    kEq1R = 20, kEq2R = 25, kEq3R = 30,
    kAmpModL = 37, kAmpModR = 38, kLfoA = 39, kLfoB = 40, kLfoDepthL = 43, kOffsetL = 44, kLfoDepthR = 45,
    kOffsetR = 46, kRangeL1 = 47, kRangeR1 = 48, kRangeL2 = 49, kRangeR2 = 50,
    kDryL = 54, kEqL = 55, kWetL = 56, kLevelL = 57, kDryR = 58, kEqR = 59, kWetR = 60, kLevelR = 61,
    kMatrixA = 62, kMatrixD = 63, kMatrixC = 66,
    kRegCount = 67,
};

// 0: ignored.
int scaleOf(unsigned reg)
{
    if (reg >= kRegCount || reg == 17 || reg == 35 || reg == 36 || reg == 41 || reg == 42 || (reg >= 51 && reg <= 53) ||
        reg == 64 || reg == 65)
        return 0;
    // The input gains take their x4 in their ramps' range, once.
    if (inBiquad(reg, kEq2L) || inBiquad(reg, kEq2R))
        return 4;
    if (inBiquad(reg, kEq1L) || inBiquad(reg, kEq1R) || reg == kLfoDepthL || reg == kLfoDepthR)
        return 2;
    if (inBiquad(reg, kEq3L) || inBiquad(reg, kEq3R) || (reg >= kRangeL1 && reg <= kRangeR2))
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
    if (setStereoBiquadCoef(bq1_, reg, biquadFrom(kEq1L), biquadFrom(kEq1R), v) ||
        setStereoBiquadCoef(bq2_, reg, biquadFrom(kEq2L), biquadFrom(kEq2R), v) ||
        setStereoBiquadCoef(bq3_, reg, biquadFrom(kEq3L), biquadFrom(kEq3R), v))
        return;
    switch (reg) {
    case kInGainL: case kInGainR: case kDryL: case kEqL: case kWetL: case kLevelL: case kDryR: case kEqR: case kWetR:
    case kLevelR: case kMatrixA: case kMatrixD: case kMatrixC:
        updateTargets();
        break;
    default: break;
    }
}

void McdU5mAPan::updateTargets()
{
    const float* r = r_;
    inL_.targetLevel[0] = 4.0f * r[kInGainL];
    inR_.targetLevel[0] = 4.0f * r[kInGainR];
    matrix_.targetLevel[0] = r[kMatrixA];
    matrix_.targetLevel[1] = 0.0f;
    matrix_.targetLevel[2] = r[kMatrixC];
    matrix_.targetLevel[3] = r[kMatrixD];
    wetL_.targetLevel[0] = 16.0f * r[kWetL] * r[kLevelL];
    wetR_.targetLevel[0] = 16.0f * r[kWetR] * r[kLevelR];
    dryL_.targetLevel[0] = 16.0f * r[kDryL] * r[kLevelL];
    dryR_.targetLevel[0] = 16.0f * r[kDryR] * r[kLevelR];
    eqL_.targetLevel[0] = 16.0f * r[kEqL] * r[kLevelL];
    eqR_.targetLevel[0] = 16.0f * r[kEqR] * r[kLevelR];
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

    const float a0 = r[kLfoA] * r[kLfoDepthL], a1 = r[kLfoDepthL] * r[kLfoB];
    const float b0 = r[kLfoA] * r[kLfoDepthR], b1 = r[kLfoDepthR] * r[kLfoB];
    float* const m = mem_;
    const uint32_t mask = mask_;
    uint32_t p = wp_;
    for (int i = 0; i < n; ++i) {
        float mL = lfo_[0][i] * a0 + lfo_[1][i] * a1;
        float mR = lfo_[2][i] * b0 + lfo_[3][i] * b1;
        mL = mcdLimit(mcdLimit(mcdLimit(mcdLimit(mL, -1.0f) + r[kOffsetL], 0.0f) * r[kRangeL1], 0.0f) * r[kRangeL2],
                      0.0f);
        mR = mcdLimit(mcdLimit(mcdLimit(mcdLimit(mR, -1.0f) + r[kOffsetR], 0.0f) * r[kRangeR1], 0.0f) * r[kRangeR2],
                      0.0f);
        const float dL = r[kDelayL] * mL * s_fX16F, dR = r[kDelayR] * mR * s_fX16F;
        const int32_t iL = sef_trunc32(dL), iR = sef_trunc32(dR);
        const float fL = dL - static_cast<float>(iL), fR = dR - static_cast<float>(iR);
        const uint32_t uL = static_cast<uint32_t>(iL), uR = static_cast<uint32_t>(iR);
        const float tL1 = m[(p + uL + readL1_) & mask], tL2 = m[(p + uL + readL2_) & mask];
        const float tR1 = m[(p + uR + readR1_) & mask], tR2 = m[(p + uR + readR2_) & mask];
        m[(p + writeL_) & mask] = wL[i];
        m[(p + writeR_) & mask] = wR[i];
        p = (p - 1) & mask;
        yL[i] = (tL1 + (tL2 - tL1) * fL) * (1.0f + r[kAmpModL] * mL);
        yR[i] = (tR1 + (tR2 - tR1) * fR) * (1.0f + r[kAmpModR] * mR);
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

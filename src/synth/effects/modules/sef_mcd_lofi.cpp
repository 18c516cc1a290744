#include "sef_mcd_lofi.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// 0: ignored.
int scaleOf(unsigned reg)
{
    switch (reg) {
    case 0: case 1: case 2: case 4: case 7: case 16: case 82: case 85: case 86: case 87: case 88: case 89: case 90:
    case 91:
        return 1;
    case 42: case 48: case 49: case 51: return 16;
    default: break;
    }
    if ((reg >= 8 && reg <= 10) || (reg >= 17 && reg <= 19) || (reg >= 55 && reg <= 65) || (reg >= 70 && reg <= 80))
        return 4;
    if ((reg >= 11 && reg <= 15) || (reg >= 20 && reg <= 24) || (reg >= 52 && reg <= 54) || (reg >= 67 && reg <= 69))
        return 2;
    return 0;
}

} // namespace

McdU5mLofi::McdU5mLofi(float* work) : McdModule(work) {}

void McdU5mLofi::Reset()
{
    counter_ = 0;
    heldL_ = heldR_ = outL_ = outR_ = 0.0f;
    for (IirD1S* s : {&eq0_, &eq1_, &eq4_, &eq5_, &eq6_, &eq7_})
        s->Reset();
    for (KlibItpLvl* l : {&in_, &dryL_, &dryR_, &out_})
        l->Reset();
}

void McdU5mLofi::SetSampleRate(float rate)
{
    for (KlibItpLvl* l : {&in_, &dryL_, &dryR_, &out_})
        l->SetSampleRate(rate);
}

void McdU5mLofi::SetCoef(short value, unsigned short reg)
{
    if (reg == 3) {
        holdStep_ = value;
        return;
    }
    if (reg == 5) {
        holdThreshold_ = value;
        return;
    }
    const int s = scaleOf(reg);
    if (s == 0)
        return;
    const float v = coefValue(value, s);
    r_[reg] = v;
    switch (reg) {
    case 10: eq0_.SetA0L(v); break;
    case 8: eq0_.SetA1L(v); break;
    case 9: eq0_.SetB1L(v); break;
    case 19: eq0_.SetA0R(v); break;
    case 17: eq0_.SetA1R(v); break;
    case 18: eq0_.SetB1R(v); break;
    case 15: eq1_.SetA0L(v); break;
    case 11: eq1_.SetA1L(v); break;
    case 12: eq1_.SetA2L(v); break;
    case 13: eq1_.SetB1L(v); break;
    case 14: eq1_.SetB2L(v); break;
    case 24: eq1_.SetA0R(v); break;
    case 20: eq1_.SetA1R(v); break;
    case 21: eq1_.SetA2R(v); break;
    case 22: eq1_.SetB1R(v); break;
    case 23: eq1_.SetB2R(v); break;
    case 54: eq4_.SetA0L(v); break;
    case 52: eq4_.SetA1L(v); break;
    case 53: eq4_.SetB1L(v); break;
    case 69: eq4_.SetA0R(v); break;
    case 67: eq4_.SetA1R(v); break;
    case 68: eq4_.SetB1R(v); break;
    case 59: eq5_.SetA0L(v); break;
    case 55: eq5_.SetA1L(v); break;
    case 56: eq5_.SetA2L(v); break;
    case 57: eq5_.SetB1L(v); break;
    case 58: eq5_.SetB2L(v); break;
    case 74: eq5_.SetA0R(v); break;
    case 70: eq5_.SetA1R(v); break;
    case 71: eq5_.SetA2R(v); break;
    case 72: eq5_.SetB1R(v); break;
    case 73: eq5_.SetB2R(v); break;
    case 62: eq6_.SetA0L(v); break;
    case 60: eq6_.SetA1L(v); break;
    case 61: eq6_.SetB1L(v); break;
    case 77: eq6_.SetA0R(v); break;
    case 75: eq6_.SetA1R(v); break;
    case 76: eq6_.SetB1R(v); break;
    case 65: eq7_.SetA0L(v); break;
    case 63: eq7_.SetA1L(v); break;
    case 64: eq7_.SetB1L(v); break;
    case 80: eq7_.SetA0R(v); break;
    case 78: eq7_.SetA1R(v); break;
    case 79: eq7_.SetB1R(v); break;
    case 0: case 1: case 2: case 7: case 16: case 82: case 85: case 86: case 87: case 88: case 89: case 90: case 91:
        updateTargets();
        break;
    default: break;
    }
}

void McdU5mLofi::SetVIE_LV2()
{
    in_.targetLevel[2] = 4.0f * r_[16] * (r_[1] != 0.0f ? 2.0f * r_[1] : r_[2]);
}

void McdU5mLofi::updateTargets()
{
    const float* r = r_;
    in_.targetLevel[0] = 4.0f * r[0] * r[7];
    in_.targetLevel[1] = 0.0f;
    in_.targetLevel[3] = 4.0f * r[1] * r[7];
    SetVIE_LV2();
    dryL_.targetLevel[0] = 16.0f * r[85] * r[87];
    dryR_.targetLevel[0] = 16.0f * r[88] * r[91];
    out_.targetLevel[0] = 64.0f * r[82] * r[86] * r[87];
    out_.targetLevel[1] = 64.0f * r[82] * r[90] * r[91];
    out_.targetLevel[2] = 64.0f * r[82] * r[89] * r[91];
    out_.targetLevel[3] = 0.0f;
}

void McdU5mLofi::ProcessPageLoFi(float* left, float* right, int n)
{
    const float slew = r_[4];
    for (int i = 0; i < n; ++i) {
        counter_ += holdStep_;
        if (counter_ > holdThreshold_) {
            heldL_ = left[i];
            heldR_ = right[i];
            counter_ = 0;
        }
        float dl = mcdLimit(heldL_ - outL_), dr = mcdLimit(heldR_ - outR_);
        dl = dl < -slew ? -slew : (dl > slew ? slew : dl);
        dr = dr < -slew ? -slew : (dr > slew ? slew : dr);
        outL_ = mcdLimit(outL_ + dl);
        outR_ = mcdLimit(outR_ + dr);
        left[i] = outL_;
        right[i] = outR_;
    }
}

bool McdU5mLofi::ProcessPage(float** inputs, float** outputs, int n)
{
    float* const L = work_ + kLfoPages;
    float* const R = L + kPage;
    in_.ProcessXfdRep(inputs[0], inputs[1], L, R, n);
    dryL_.ProcessMulRep(inputs[0], outputs[0], n);
    dryR_.ProcessMulRep(inputs[1], outputs[1], n);
    eq0_.Process1(L, R, L, R, n);
    eq1_.Process2(L, R, L, R, n);
    ProcessPageLoFi(L, R, n);
    const float g1 = r_[42], g2L = r_[48], g2R = r_[49], g3 = r_[51];
    for (int i = 0; i < n; ++i) {
        L[i] = mcdLimit(mcdLimit(mcdLimit(L[i] * g1) * g2L) * g3);
        R[i] = mcdLimit(mcdLimit(mcdLimit(R[i] * g1) * g2R) * g3);
    }
    eq4_.Process1(L, R, L, R, n);
    eq5_.Process2(L, R, L, R, n);
    eq6_.Process1(L, R, L, R, n);
    eq7_.Process1(L, R, L, R, n);
    out_.ProcessXfdAdd(L, R, outputs[0], outputs[1], n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

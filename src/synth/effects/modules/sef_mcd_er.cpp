#include "sef_mcd_er.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

int scaleOf(unsigned reg)
{
    if (reg > 95 || reg == 32 || reg == 35 || (reg >= 38 && reg <= 41))
        return 0;
    if (reg >= 14 && reg <= 18)
        return 4;
    if ((reg >= 4 && reg <= 13) || (reg >= 19 && reg <= 29) || reg == 30 || reg == 31 || reg == 33 || reg == 34 ||
        (reg >= 64 && reg <= 71))
        return 2;
    return 1;
}

// Tap offsets: taps 1-9, then taps 10-18.
const int kTapReg[18] = {6, 9, 12, 15, 18, 21, 30, 39, 42, 51, 54, 57, 60, 69, 72, 75, 78, 81};

bool usedAdrs(unsigned reg)
{
    for (int r : kTapReg)
        if (static_cast<unsigned>(r) == reg)
            return true;
    switch (reg) {
    case 0: case 24: case 3: case 27: case 63: case 87: case 36: case 90: case 33: case 93: case 45: case 66: case 48:
    case 84: return true;
    default: return false;
    }
}

} // namespace

McdU5mEr::McdU5mEr(float* work, float* memory, uint32_t size) : McdRoom(work, memory, size) {}

void McdU5mEr::Reset()
{
    y3_ = x3_ = x3b_ = 0.0f;
    for (float& s : S_)
        s = 0.0f;
    cL_ = cR_ = 0.0f;
    f0_.Reset();
    f1_.Reset();
    f2_.Reset();
    resetFrame();
}

void McdU5mEr::SetCoef(short value, unsigned short reg)
{
    const int s = scaleOf(reg);
    if (s == 0)
        return;
    const float v = coefValue(value, s);
    r_[reg] = v;
    switch (reg) {
    case 6: f0_.SetA0(v); break;
    case 4: f0_.SetA1(v); break;
    case 5: f0_.SetA2(v); break;
    case 7: f0_.SetB1(v); break;
    case 8: f0_.SetB2(v); break;
    case 11: f1_.SetA0(v); break;
    case 9: f1_.SetA1(v); break;
    case 10: f1_.SetA2(v); break;
    case 12: f1_.SetB1(v); break;
    case 13: f1_.SetB2(v); break;
    case 16: f2_.SetA0(v); break;
    case 14: f2_.SetA1(v); break;
    case 15: f2_.SetA2(v); break;
    case 17: f2_.SetB1(v); break;
    case 18: f2_.SetB2(v); break;
    case 0: case 1: case 2: case 3: case 72: case 73: case 74: case 75: case 76: case 77: updateTargets(72, 73, 74, 75, 76, 77); break;
    default: break;
    }
}

bool McdU5mEr::usesAdrs(unsigned reg) const
{
    return usedAdrs(reg);
}

void McdU5mEr::ProcessPageDelay(const float* in, float* wetL, float* wetR, int n)
{
    float* const m = mem_;
    const uint32_t mask = mask_;
    const float* r = r_;
    auto A = [this](int reg) { return a_[reg / 3]; };
    uint32_t tap[18];
    for (int k = 0; k < 18; ++k)
        tap[k] = A(kTapReg[k]);
    const uint32_t ap1R = A(0), ap1W = A(24), ap2R = A(3), ap2W = A(27), lineW = A(63), fbTap = A(87);
    const uint32_t cLW = A(36), cLR = A(90), cRW = A(33), cRR = A(93);
    const uint32_t oLR = A(45), oLW = A(66), oRR = A(48), oRW = A(84);
    uint32_t w = wp_;
    for (int i = 0; i < n; ++i) {
        const float x = in[i];
        const float a = m[(ap1R + w) & mask];
        m[(ap1W + w) & mask] = r[21] * a + r[22] * x;
        const float d1 = r[19] * a + r[20] * x;
        const float b = m[(ap2R + w) & mask];
        m[(ap2W + w) & mask] = r[25] * b + r[26] * d1;
        const float d2 = r[23] * b + r[24] * d1;
        const float L = r[30] * S_[0] + r[31] * S_[1];
        const float R = r[33] * S_[2] + r[34] * S_[3];
        float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
        for (int k = 0; k < 9; ++k) {
            const float t1 = m[(tap[k] + w) & mask];
            const float t2 = m[(tap[9 + k] + w) & mask];
            s0 += r[42 + k] * t1;
            s1 += r[51 + k] * t1;
            s2 += r[87 + k] * t2;
            s3 += r[78 + k] * t2;
        }
        S_[0] = s0;
        S_[1] = s1;
        S_[2] = s2;
        S_[3] = s3;
        y3_ = r[27] * x3_ + r[28] * x3b_ + r[29] * y3_;
        x3b_ = x3_;
        x3_ = m[(fbTap + w) & mask];
        m[(lineW + w) & mask] = sef_clamp(r[36] * d2 + r[37] * y3_);
        const float uL = r[60] * L + r[61] * cL_;
        cL_ = m[(cLR + w) & mask];
        m[(cLW + w) & mask] = R;
        const float eL = m[(oLR + w) & mask];
        m[(oLW + w) & mask] = r[65] * eL + r[64] * uL;
        wetL[i] = r[67] * eL + r[66] * uL;
        const float uR = r[62] * R + r[63] * cR_;
        cR_ = m[(cRR + w) & mask];
        m[(cRW + w) & mask] = L;
        const float eR = m[(oRR + w) & mask];
        m[(oRW + w) & mask] = r[69] * eR + r[68] * uR;
        wetR[i] = r[71] * eR + r[70] * uR;
        w = (w - 1) & mask;
    }
    wp_ = w;
}

void McdU5mEr::wet(float* mono, float* wetL, float* wetR, int n)
{
    f0_.Process2(mono, mono, n);
    f1_.Process2(mono, mono, n);
    f2_.Process2(mono, mono, n);
    ProcessPageDelay(mono, wetL, wetR, n);
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

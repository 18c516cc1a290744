#include "sef_mcd_er.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The coefficient registers the program writes, by number: the three input
// filters first.
enum Reg : unsigned {
    kF0A1 = 4, kF0A2 = 5, kF0A0 = 6, kF0B1 = 7, kF0B2 = 8,
    kF1A1 = 9, kF1A2 = 10, kF1A0 = 11, kF1B1 = 12, kF1B2 = 13,
    kF2A1 = 14, kF2A2 = 15, kF2A0 = 16, kF2B1 = 17, kF2B2 = 18,
    // The two input all-passes: the delayed and the direct sample to the
    // output (Out, Direct) and into the delay (Fb, In).
    kAp1Out = 19, kAp1Direct = 20, kAp1Fb = 21, kAp1In = 22, kAp2Out = 23, kAp2Direct = 24, kAp2Fb = 25, kAp2In = 26,
    // The feedback line's filter and its input gains.
    kFbA0 = 27, kFbA1 = 28, kFbB1 = 29, kLineIn = 36, kLineFb = 37,
    // The tap sums and their cross mixes.
    kCrossL0 = 30, kCrossL1 = 31, kCrossR0 = 33, kCrossR1 = 34,
    kTapsA = 42, kTapsB = 51, kTapsD = 78, kTapsC = 87,
    // Each side's mix of its tap sum and the other's, and its output all-pass.
    kMixLSum = 60, kMixLCross = 61, kMixRSum = 62, kMixRCross = 63,
    kOutLApIn = 64, kOutLApFb = 65, kOutLApDirect = 66, kOutLApOut = 67,
    kOutRApIn = 68, kOutRApFb = 69, kOutRApDirect = 70, kOutRApOut = 71,
    // The levels.
    kDryL = 72, kWetL = 73, kDryR = 74, kWetR = 75, kOutL = 76, kOutR = 77,
    kRegCount = 96,
};

// The address registers of the delay lines (each tap's are in kTapReg).
enum Adrs : unsigned {
    kAp1Read = 0, kAp2Read = 3, kAp1Write = 24, kAp2Write = 27, kCrossRWrite = 33, kCrossLWrite = 36,
    kOutLRead = 45, kOutRRead = 48, kLineWrite = 63, kOutLWrite = 66, kOutRWrite = 84, kFbRead = 87,
    kCrossLRead = 90, kCrossRRead = 93,
};

int scaleOf(unsigned reg)
{
    if (reg >= kRegCount || reg == 32 || reg == 35 || (reg >= 38 && reg <= 41))
        return 0;
    if (reg >= kF2A1 && reg <= kF2B2)
        return 4;
    if ((reg >= kF0A1 && reg <= kF1B2) || (reg >= kAp1Out && reg <= kFbB1) || reg == kCrossL0 || reg == kCrossL1 ||
        reg == kCrossR0 || reg == kCrossR1 || (reg >= kOutLApIn && reg <= kOutRApOut))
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
    case kAp1Read: case kAp1Write: case kAp2Read: case kAp2Write: case kLineWrite: case kFbRead: case kCrossLWrite:
    case kCrossLRead: case kCrossRWrite: case kCrossRRead: case kOutLRead: case kOutLWrite: case kOutRRead:
    case kOutRWrite: return true;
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
    if (setBiquadCoef(f0_, reg, {kF0A0, kF0A1, kF0A2, kF0B1, kF0B2}, v) ||
        setBiquadCoef(f1_, reg, {kF1A0, kF1A1, kF1A2, kF1B1, kF1B2}, v) ||
        setBiquadCoef(f2_, reg, {kF2A0, kF2A1, kF2A2, kF2B1, kF2B2}, v))
        return;
    switch (reg) {
    case kInL: case kInR: case kMixL: case kMixR: case kDryL: case kWetL: case kDryR: case kWetR: case kOutL:
    case kOutR:
        updateTargets(kDryL, kWetL, kDryR, kWetR, kOutL, kOutR);
        break;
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
    const uint32_t ap1R = A(kAp1Read), ap1W = A(kAp1Write), ap2R = A(kAp2Read), ap2W = A(kAp2Write);
    const uint32_t lineW = A(kLineWrite), fbTap = A(kFbRead);
    const uint32_t cLW = A(kCrossLWrite), cLR = A(kCrossLRead), cRW = A(kCrossRWrite), cRR = A(kCrossRRead);
    const uint32_t oLR = A(kOutLRead), oLW = A(kOutLWrite), oRR = A(kOutRRead), oRW = A(kOutRWrite);
    uint32_t w = wp_;
    for (int i = 0; i < n; ++i) {
        const float x = in[i];
        const float a = m[(ap1R + w) & mask];
        m[(ap1W + w) & mask] = r[kAp1Fb] * a + r[kAp1In] * x;
        const float d1 = r[kAp1Out] * a + r[kAp1Direct] * x;
        const float b = m[(ap2R + w) & mask];
        m[(ap2W + w) & mask] = r[kAp2Fb] * b + r[kAp2In] * d1;
        const float d2 = r[kAp2Out] * b + r[kAp2Direct] * d1;
        const float L = r[kCrossL0] * S_[0] + r[kCrossL1] * S_[1];
        const float R = r[kCrossR0] * S_[2] + r[kCrossR1] * S_[3];
        float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
        for (int k = 0; k < 9; ++k) {
            const float t1 = m[(tap[k] + w) & mask];
            const float t2 = m[(tap[9 + k] + w) & mask];
            s0 += r[kTapsA + k] * t1;
            s1 += r[kTapsB + k] * t1;
            s2 += r[kTapsC + k] * t2;
            s3 += r[kTapsD + k] * t2;
        }
        S_[0] = s0;
        S_[1] = s1;
        S_[2] = s2;
        S_[3] = s3;
        y3_ = r[kFbA0] * x3_ + r[kFbA1] * x3b_ + r[kFbB1] * y3_;
        x3b_ = x3_;
        x3_ = m[(fbTap + w) & mask];
        m[(lineW + w) & mask] = sef_clamp(r[kLineIn] * d2 + r[kLineFb] * y3_);
        const float uL = r[kMixLSum] * L + r[kMixLCross] * cL_;
        cL_ = m[(cLR + w) & mask];
        m[(cLW + w) & mask] = R;
        const float eL = m[(oLR + w) & mask];
        m[(oLW + w) & mask] = r[kOutLApFb] * eL + r[kOutLApIn] * uL;
        wetL[i] = r[kOutLApOut] * eL + r[kOutLApDirect] * uL;
        const float uR = r[kMixRSum] * R + r[kMixRCross] * cR_;
        cR_ = m[(cRR + w) & mask];
        m[(cRW + w) & mask] = L;
        const float eR = m[(oRR + w) & mask];
        m[(oRW + w) & mask] = r[kOutRApFb] * eR + r[kOutRApIn] * uR;
        wetR[i] = r[kOutRApOut] * eR + r[kOutRApDirect] * uR;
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

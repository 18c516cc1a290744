#include "sef_mcd_dlrot.h"

#include <cstring>
#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The level registers: each is a factor of one or more ramp targets. The
// taps' levels: rotor A's taps U0-U3 and rotor B's V0-V3, to the left (L)
// or right (R) output; V2 and V3 change sides when the rotors are swapped.
enum LevelReg : unsigned short {
    kInMixR = 14, kInMixL = 15, kRotorInL = 31, kRotorInR = 69,
    kU0L = 81, kU1L = 82, kU2L = 83, kV0L = 84, kV1L = 85, kV2L = 86, kOutL = 87,
    kU0R = 88, kU1R = 89, kU3R = 90, kV0R = 91, kV1R = 92, kV3R = 93, kOutR = 94,
};

// The rotors' registers: each tap's depth, its span and its amplitude
// modulation (rotor A's taps 0-3, rotor B's 0-3; tap 1 also takes a scale and
// an offset); then the three equalisers of either side, named by their first
// register (the usual run of five).
enum Reg : unsigned short {
    kDepthA0 = 0, kSpanA0 = 1, kAmpA0 = 2, kScaleA1 = 3, kOffsetA1 = 4, kDepthA1 = 5, kSpanA1 = 6, kAmpA1 = 7,
    kDepthA2 = 8, kSpanA2 = 9, kAmpA2 = 10, kAmpA3 = 11, kDepthA3 = 12, kSpanA3 = 13,
    kDepthB0 = 38, kSpanB0 = 39, kAmpB0 = 40, kScaleB1 = 41, kOffsetB1 = 42, kDepthB1 = 43, kSpanB1 = 44,
    kAmpB1 = 45, kDepthB2 = 48, kSpanB2 = 49, kAmpB2 = 50, kAmpB3 = 51, kDepthB3 = 52, kSpanB3 = 53,
    kEq1L = 16, kEq2L = 21, kEq3L = 26, kEq1R = 54, kEq2R = 59, kEq3R = 64,
    kRegCount = 95,
};

// 0: ignored.
float scaleOf(unsigned reg)
{
    if (reg >= kRegCount || (reg >= 32 && reg <= 37) || reg == 46 || reg == 47 || (reg >= 70 && reg <= 80))
        return 0.0f;
    switch (reg) {
    // The input mix and the rotor inputs take their x4 and x2 in their
    // ramps' ranges, once.
    case kInMixL: case kInMixR: case kRotorInL: case kRotorInR: return 1.0f;
    case kSpanA0: case kSpanA1: case kSpanA2: case kSpanA3: case kSpanB0: case kSpanB1: case kSpanB2: case kSpanB3:
        return 32768.0f;
    default: break;
    }
    if (inBiquad(reg, kEq1L) || inBiquad(reg, kEq2L) || inBiquad(reg, kEq1R) || inBiquad(reg, kEq2R))
        return 2.0f;
    if (inBiquad(reg, kEq3L) || inBiquad(reg, kEq3R))
        return 16.0f;
    return 1.0f;
}

} // namespace

void RotorGroup::tap(const float* mem, uint32_t mask, uint32_t p, const float* u, float* out) const
{
    for (int k = 0; k < 4; ++k) {
        float x = u[k] * s[k] + o[k];
        x = mcdLimit(x);
        const float m = x * d[k];
        const int32_t i = sef_trunc32(m);
        const float f = m - static_cast<float>(i);
        const float t1 = mem[(p + static_cast<uint32_t>(i) + R1[k]) & mask];
        const float t2 = mem[(p + static_cast<uint32_t>(i) + R2[k]) & mask];
        out[k] = (t1 + (t2 - t1) * f) * (1.0f + w[k] * x);
    }
}

McdU5mDlrot::McdU5mDlrot(float* work, float* memory, uint32_t size) : McdModule(work), mem_(memory), mask_(size - 1)
{
}

void McdU5mDlrot::Reset()
{
    wp_ = 0;
    swap_ = false;
    bq1_.Reset();
    bq2_.Reset();
    bq3_.Reset();
    for (KlibItpLvl* l : {&inMix_, &rotorInL_, &rotorInR_, &taps0_, &taps1_, &u2_, &u3_, &vL_, &vR_})
        l->Reset();
}

void McdU5mDlrot::SetSampleRate(float rate)
{
    for (KlibItpLvl* l : {&inMix_, &rotorInL_, &rotorInR_, &taps0_, &taps1_, &u2_, &u3_, &vL_, &vR_})
        l->SetSampleRate(rate);
}

void McdU5mDlrot::SendMcode16bitData(unsigned short step, unsigned char word, unsigned short)
{
    if ((step == 86 || step == 92) && word == 0)
        swap_ = true;
}

void McdU5mDlrot::SetCoef(short value, unsigned short reg)
{
    const float s = scaleOf(reg);
    if (s == 0.0f)
        return;
    const float v = static_cast<float>(value) * s_fNrm16 * s;
    r_[reg] = v;
    if (setStereoBiquadCoef(bq1_, reg, biquadFrom(kEq1L), biquadFrom(kEq1R), v) ||
        setStereoBiquadCoef(bq2_, reg, biquadFrom(kEq2L), biquadFrom(kEq2R), v) ||
        setStereoBiquadCoef(bq3_, reg, biquadFrom(kEq3L), biquadFrom(kEq3R), v))
        return;
    switch (reg) {
    default:
        if ((reg <= kSpanA3) || (reg >= kDepthB0 && reg <= kSpanB3))
            rebuild(reg);
        else
            updateTargets();
        break;
    }
}

void McdU5mDlrot::rebuild(unsigned reg)
{
    const float* r = r_;
    switch (reg) {
    case kScaleA1: case kOffsetA1:
        a_.s[0] = a_.s[2] = a_.s[3] = 1.0f;
        a_.s[1] = r[kScaleA1];
        a_.o[1] = r[kOffsetA1];
        break;
    case kScaleB1: case kOffsetB1:
        b_.s[0] = b_.s[2] = b_.s[3] = 1.0f;
        b_.s[1] = r[kScaleB1];
        b_.o[1] = r[kOffsetB1];
        break;
    case kAmpA0: case kAmpA1: case kAmpA2: case kAmpA3:
        a_.w[0] = r[kAmpA0], a_.w[1] = r[kAmpA1], a_.w[2] = r[kAmpA2], a_.w[3] = r[kAmpA3];
        break;
    case kAmpB0: case kAmpB1: case kAmpB2: case kAmpB3:
        b_.w[0] = r[kAmpB0], b_.w[1] = r[kAmpB1], b_.w[2] = r[kAmpB2], b_.w[3] = r[kAmpB3];
        break;
    case kDepthA0: case kSpanA0: case kDepthA1: case kSpanA1: case kDepthA2: case kSpanA2: case kDepthA3: case kSpanA3:
        a_.d[0] = r[kDepthA0] * r[kSpanA0], a_.d[1] = r[kDepthA1] * r[kSpanA1];
        a_.d[2] = r[kDepthA2] * r[kSpanA2], a_.d[3] = r[kDepthA3] * r[kSpanA3];
        break;
    case kDepthB0: case kSpanB0: case kDepthB1: case kSpanB1: case kDepthB2: case kSpanB2: case kDepthB3: case kSpanB3:
        b_.d[0] = r[kDepthB0] * r[kSpanB0], b_.d[1] = r[kDepthB1] * r[kSpanB1];
        b_.d[2] = r[kDepthB2] * r[kSpanB2], b_.d[3] = r[kDepthB3] * r[kSpanB3];
        break;
    default: break;
    }
}

void McdU5mDlrot::updateTargets()
{
    const float* r = r_;
    inMix_.targetLevel[0] = 4.0f * r[kInMixL];
    inMix_.targetLevel[2] = 4.0f * r[kInMixR];
    rotorInL_.targetLevel[0] = 2.0f * r[kRotorInL];
    rotorInR_.targetLevel[0] = 2.0f * r[kRotorInR];
    taps0_.targetLevel[0] = 8.0f * r[kU0L] * r[kOutL];
    taps0_.targetLevel[1] = 8.0f * r[kU0R] * r[kOutR];
    taps0_.targetLevel[2] = 8.0f * r[kV0R] * r[kOutR];
    taps0_.targetLevel[3] = 8.0f * r[kV0L] * r[kOutL];
    taps1_.targetLevel[0] = 8.0f * r[kU1L] * r[kOutL];
    taps1_.targetLevel[1] = 8.0f * r[kU1R] * r[kOutR];
    taps1_.targetLevel[2] = 8.0f * r[kV1R] * r[kOutR];
    taps1_.targetLevel[3] = 8.0f * r[kV1L] * r[kOutL];
    u2_.targetLevel[0] = 8.0f * r[kU2L] * r[kOutL];
    u3_.targetLevel[0] = 8.0f * r[kU3R] * r[kOutR];
    vL_.targetLevel[0] = 8.0f * r[kV2L] * r[kOutL];
    vR_.targetLevel[0] = 8.0f * r[kV3R] * r[kOutR];
}

void McdU5mDlrot::SetAdrs(unsigned int value, unsigned short reg)
{
    switch (reg) {
    case 3: a_.R1[0] = value; break;
    case 9: a_.R1[1] = value; break;
    case 15: a_.R1[2] = value; break;
    case 36: a_.R1[3] = value; break;
    case 6: a_.R2[0] = value + 1; break;
    case 12: a_.R2[1] = value + 1; break;
    case 18: a_.R2[2] = value + 1; break;
    case 39: a_.R2[3] = value + 1; break;
    case 42: b_.R1[0] = value; break;
    case 48: b_.R1[1] = value; break;
    case 54: b_.R1[2] = value; break;
    case 72: b_.R1[3] = value; break;
    case 45: b_.R2[0] = value + 1; break;
    case 51: b_.R2[1] = value + 1; break;
    case 57: b_.R2[2] = value + 1; break;
    case 75: b_.R2[3] = value + 1; break;
    case 33: writeL_ = value; break;
    case 69: writeR_ = value; break;
    default: break;
    }
}

bool McdU5mDlrot::ProcessPage(float** inputs, float** outputs, int n)
{
    float* const mL = work_ + kLfoPages;
    float* const mR = mL + kPage;
    float* U[4], *V[4];
    for (int k = 0; k < 4; ++k) {
        U[k] = mR + kPage * (1 + k);
        V[k] = mR + kPage * (5 + k);
    }
    inMix_.ProcessMixRep(inputs[0], inputs[1], mL, n);
    std::memcpy(mR, mL, sizeof(float) * static_cast<size_t>(n));
    bq1_.Process2(mL, mR, mL, mR, n);
    bq2_.Process2(mL, mR, mL, mR, n);
    bq3_.Process2(mL, mR, mL, mR, n);
    rotorInL_.ProcessMulRep(mL, mL, n);
    rotorInR_.ProcessMulRep(mR, mR, n);

    float* const m = mem_;
    const uint32_t mask = mask_;
    uint32_t p = wp_;
    const float* const L = lfo_[0];
    for (int i = 0; i < n; ++i) {
        const float ua[4] = {L[i], L[i], lfo_[1][i], lfo_[2][i]};
        const float ub[4] = {lfo_[3][i], lfo_[3][i], lfo_[4][i], lfo_[5][i]};
        float ta[4], tb[4];
        a_.tap(m, mask, p, ua, ta);
        b_.tap(m, mask, p, ub, tb);
        for (int k = 0; k < 4; ++k) {
            U[k][i] = ta[k];
            V[k][i] = tb[k];
        }
        m[(p + writeL_) & mask] = mL[i];
        m[(p + writeR_) & mask] = mR[i];
        p = (p - 1) & mask;
    }
    wp_ = p;

    taps0_.ProcessXfdRep(U[0], V[0], outputs[0], outputs[1], n);
    taps1_.ProcessXfdAdd(U[1], V[1], outputs[0], outputs[1], n);
    u2_.ProcessMulAdd(U[2], outputs[0], n);
    u3_.ProcessMulAdd(U[3], outputs[1], n);
    vL_.ProcessMulAdd(swap_ ? V[3] : V[2], outputs[0], n);
    vR_.ProcessMulAdd(swap_ ? V[2] : V[3], outputs[1], n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

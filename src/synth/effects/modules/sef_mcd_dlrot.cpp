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

// 0: ignored.
float scaleOf(unsigned reg)
{
    if (reg > 94 || (reg >= 32 && reg <= 37) || reg == 46 || reg == 47 || (reg >= 70 && reg <= 80))
        return 0.0f;
    switch (reg) {
    // The input mix (14, 15) and the rotor inputs (31, 69) take their x4
    // and x2 in their ramps' ranges, once.
    case kInMixL: case kInMixR: case kRotorInL: case kRotorInR: return 1.0f;
    case 1: case 6: case 9: case 13: case 39: case 44: case 49: case 53: return 32768.0f;
    default: break;
    }
    if ((reg >= 16 && reg <= 25) || (reg >= 54 && reg <= 63))
        return 2.0f;
    if ((reg >= 26 && reg <= 30) || (reg >= 64 && reg <= 68))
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
    switch (reg) {
    case 20: bq1_.SetA0L(v); break;
    case 16: bq1_.SetA1L(v); break;
    case 17: bq1_.SetA2L(v); break;
    case 18: bq1_.SetB1L(v); break;
    case 19: bq1_.SetB2L(v); break;
    case 25: bq2_.SetA0L(v); break;
    case 21: bq2_.SetA1L(v); break;
    case 22: bq2_.SetA2L(v); break;
    case 23: bq2_.SetB1L(v); break;
    case 24: bq2_.SetB2L(v); break;
    case 30: bq3_.SetA0L(v); break;
    case 26: bq3_.SetA1L(v); break;
    case 27: bq3_.SetA2L(v); break;
    case 28: bq3_.SetB1L(v); break;
    case 29: bq3_.SetB2L(v); break;
    case 58: bq1_.SetA0R(v); break;
    case 54: bq1_.SetA1R(v); break;
    case 55: bq1_.SetA2R(v); break;
    case 56: bq1_.SetB1R(v); break;
    case 57: bq1_.SetB2R(v); break;
    case 63: bq2_.SetA0R(v); break;
    case 59: bq2_.SetA1R(v); break;
    case 60: bq2_.SetA2R(v); break;
    case 61: bq2_.SetB1R(v); break;
    case 62: bq2_.SetB2R(v); break;
    case 68: bq3_.SetA0R(v); break;
    case 64: bq3_.SetA1R(v); break;
    case 65: bq3_.SetA2R(v); break;
    case 66: bq3_.SetB1R(v); break;
    case 67: bq3_.SetB2R(v); break;
    default:
        if ((reg <= 13) || (reg >= 38 && reg <= 53))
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
    case 3: case 4:
        a_.s[0] = a_.s[2] = a_.s[3] = 1.0f;
        a_.s[1] = r[3];
        a_.o[1] = r[4];
        break;
    case 41: case 42:
        b_.s[0] = b_.s[2] = b_.s[3] = 1.0f;
        b_.s[1] = r[41];
        b_.o[1] = r[42];
        break;
    case 2: case 7: case 10: case 11:
        a_.w[0] = r[2], a_.w[1] = r[7], a_.w[2] = r[10], a_.w[3] = r[11];
        break;
    case 40: case 45: case 50: case 51:
        b_.w[0] = r[40], b_.w[1] = r[45], b_.w[2] = r[50], b_.w[3] = r[51];
        break;
    case 0: case 1: case 5: case 6: case 8: case 9: case 12: case 13:
        a_.d[0] = r[0] * r[1], a_.d[1] = r[5] * r[6], a_.d[2] = r[8] * r[9], a_.d[3] = r[12] * r[13];
        break;
    case 38: case 39: case 43: case 44: case 48: case 49: case 52: case 53:
        b_.d[0] = r[38] * r[39], b_.d[1] = r[43] * r[44], b_.d[2] = r[48] * r[49], b_.d[3] = r[52] * r[53];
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

#include "sef_mcd_drot.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The level registers: each is a factor of one or more ramp targets.
enum LevelReg : unsigned short {
    kInL = 2, kInR = 3, kMixL = 4, kMixR = 5, kDriveToEqL = 53, kDryToEqL = 54, kDriveToEqR = 69,
    kDryToEqR = 70, kEqRToDelay2 = 81, kEqLToDelay1 = 82, kEqRToDelay1 = 83, kLane0L = 86, kLane2L = 87,
    kLane3L = 88, kDirectL = 89, kOutL = 90, kLane1R = 91, kLane3R = 92, kLane2R = 93, kDirectR = 94,
    kOutR = 95,
};

// The scale of a coefficient register; 0: ignored.
int scaleOf(unsigned reg)
{
    if (reg > 95 || (reg >= 49 && reg <= 52) || reg == 67 || reg == 68 || reg == 84 || reg == 85)
        return 0;
    switch (reg) {
    case 0: case 17: case 47: case 65: return 2048;
    case 20: return 256;
    case 19: return 16;
    default: break;
    }
    if ((reg >= 6 && reg <= 16) || (reg >= 32 && reg <= 41) || (reg >= 55 && reg <= 59) || (reg >= 71 && reg <= 75))
        return 2;
    if ((reg >= 21 && reg <= 25) || (reg >= 42 && reg <= 46) || (reg >= 60 && reg <= 64) || (reg >= 76 && reg <= 80))
        return 16;
    return 1;
}

int laneOf(unsigned reg, const unsigned (&regs)[4])
{
    for (int k = 0; k < 4; ++k)
        if (regs[k] == reg)
            return k;
    return -1;
}

const unsigned kDepthRegs[4] = {0, 17, 47, 65};
const unsigned kAmpRegs[4] = {1, 18, 48, 66};
const unsigned kTap1Regs[4] = {3, 21, 51, 69};
const unsigned kTap2Regs[4] = {6, 24, 54, 72};

} // namespace

McdU5mDrot::McdU5mDrot(float* work, float* memory, uint32_t size) : McdModule(work), mem_(memory), mask_(size - 1) {}

void McdU5mDrot::Reset()
{
    wp_ = 0;
    for (IirD1M* f : {&f0_, &f1_, &f2_, &f3_, &f4_, &f5_})
        f->Reset();
    eq1_.Reset();
    eq2_.Reset();
    for (KlibItpLvl* l : {&inMix_, &dryL_, &dryR_, &delayIn_, &directL_, &directR_, &tap0_, &tap1_, &taps23_})
        l->Reset();
}

void McdU5mDrot::SetSampleRate(float rate)
{
    for (KlibItpLvl* l : {&inMix_, &dryL_, &dryR_, &delayIn_, &directL_, &directR_, &tap0_, &tap1_, &taps23_})
        l->SetSampleRate(rate);
}

void McdU5mDrot::updateTargets()
{
    const float* r = r_;
    inMix_.targetLevel[0] = 8.0f * r[kInL] * r[kMixL];
    inMix_.targetLevel[2] = 8.0f * r[kInR] * r[kMixR];
    dryL_.targetLevel[0] = 4.0f * r[kInL] * r[kDryToEqL];
    dryL_.targetLevel[2] = 4.0f * r[kDriveToEqL];
    dryR_.targetLevel[0] = 4.0f * r[kInR] * r[kDryToEqR];
    dryR_.targetLevel[2] = 4.0f * r[kDriveToEqR];
    delayIn_.targetLevel[0] = r[kEqLToDelay1];
    delayIn_.targetLevel[1] = 0.0f;
    delayIn_.targetLevel[2] = r[kEqRToDelay2];
    delayIn_.targetLevel[3] = r[kEqRToDelay1];
    directL_.targetLevel[0] = 16.0f * r[kDirectL] * r[kOutL];
    directR_.targetLevel[0] = 16.0f * r[kDirectR] * r[kOutR];
    tap0_.targetLevel[0] = 16.0f * r[kLane0L] * r[kOutL];
    tap1_.targetLevel[0] = 16.0f * r[kLane1R] * r[kOutR];
    taps23_.targetLevel[0] = 16.0f * r[kLane2L] * r[kOutL];
    taps23_.targetLevel[1] = 16.0f * r[kLane2R] * r[kOutR];
    taps23_.targetLevel[2] = 16.0f * r[kLane3R] * r[kOutR];
    taps23_.targetLevel[3] = 16.0f * r[kLane3L] * r[kOutL];
}

void McdU5mDrot::SetCoef(short value, unsigned short reg)
{
    const int s = scaleOf(reg);
    if (s == 0)
        return;
    const float v = coefValue(value, s);
    r_[reg] = v;
    int lane = laneOf(reg, kDepthRegs);
    if (lane >= 0) {
        d_[lane] = v;
        return;
    }
    lane = laneOf(reg, kAmpRegs);
    if (lane >= 0) {
        w_[lane] = v;
        return;
    }
    switch (reg) {
    case 8: f0_.SetA0(v); break;
    case 6: f0_.SetA1(v); break;
    case 7: f0_.SetB1(v); break;
    case 11: f1_.SetA0(v); break;
    case 9: f1_.SetA1(v); break;
    case 10: f1_.SetB1(v); break;
    case 16: f2_.SetA0(v); break;
    case 12: f2_.SetA1(v); break;
    case 13: f2_.SetA2(v); break;
    case 14: f2_.SetB1(v); break;
    case 15: f2_.SetB2(v); break;
    case 19: clip_.SetUP0(v / s_fClipRoomRotary); break;
    case 20: clip_.SetUP1(v); break;
    case 21: clip_.SetSC0(v); break;
    case 22: clip_.SetSC1(v); break;
    case 23: clip_.SetSC2(v); break;
    case 24: clip_.SetSC3(v); break;
    case 25: clip_.SetSC4(v); break;
    case 30: clip_.SetMX0(v); break;
    case 29: clip_.SetMX1(v); break;
    case 28: clip_.SetMX2(v); break;
    case 27: clip_.SetMX3(v); break;
    case 26: clip_.SetMX4(v); break;
    case 31: clip_.SetDWN(v * s_fClipRoomRotary); break;
    case 36: f3_.SetA0(v); break;
    case 32: f3_.SetA1(v); break;
    case 33: f3_.SetA2(v); break;
    case 34: f3_.SetB1(v); break;
    case 35: f3_.SetB2(v); break;
    case 41: f4_.SetA0(v); break;
    case 37: f4_.SetA1(v); break;
    case 38: f4_.SetA2(v); break;
    case 39: f4_.SetB1(v); break;
    case 40: f4_.SetB2(v); break;
    case 46: f5_.SetA0(v); break;
    case 42: f5_.SetA1(v); break;
    case 43: f5_.SetA2(v); break;
    case 44: f5_.SetB1(v); break;
    case 45: f5_.SetB2(v); break;
    case 59: eq1_.SetA0L(v); break;
    case 55: eq1_.SetA1L(v); break;
    case 56: eq1_.SetA2L(v); break;
    case 57: eq1_.SetB1L(v); break;
    case 58: eq1_.SetB2L(v); break;
    case 75: eq1_.SetA0R(v); break;
    case 71: eq1_.SetA1R(v); break;
    case 72: eq1_.SetA2R(v); break;
    case 73: eq1_.SetB1R(v); break;
    case 74: eq1_.SetB2R(v); break;
    case 64: eq2_.SetA0L(v); break;
    case 60: eq2_.SetA1L(v); break;
    case 61: eq2_.SetA2L(v); break;
    case 62: eq2_.SetB1L(v); break;
    case 63: eq2_.SetB2L(v); break;
    case 80: eq2_.SetA0R(v); break;
    case 76: eq2_.SetA1R(v); break;
    case 77: eq2_.SetA2R(v); break;
    case 78: eq2_.SetB1R(v); break;
    case 79: eq2_.SetB2R(v); break;
    default: updateTargets(); break;
    }
}

void McdU5mDrot::SetAdrs(unsigned int value, unsigned short reg)
{
    int lane = laneOf(reg, kTap1Regs);
    if (lane >= 0) {
        R1_[lane] = value;
        return;
    }
    lane = laneOf(reg, kTap2Regs);
    if (lane >= 0) {
        R2_[lane] = value + 1u;
        return;
    }
    if (reg == 84)
        write1_ = value;
    else if (reg == 81)
        write2_ = value;
}

void McdU5mDrot::lanes(uint32_t p, const float* u, float* out) const
{
    for (int k = 0; k < 4; ++k) {
        const float x = u[k] * d_[k];
        const int32_t i = sef_trunc32(x);
        const float f = x - static_cast<float>(i);
        const uint32_t base = p + static_cast<uint32_t>(i);
        const float t1 = mem_[(base + R1_[k]) & mask_];
        const float t2 = mem_[(base + R2_[k]) & mask_];
        out[k] = (t1 + (t2 - t1) * f) * (1.0f + w_[k] * u[k]);
    }
}

bool McdU5mDrot::ProcessPage(float** inputs, float** outputs, int n)
{
    if (!clampPage(n))
        return true;
    float* m = scratch(0);
    float* w1 = scratch(1);
    float* w2 = scratch(2);
    float* T[4] = {scratch(3), scratch(4), scratch(5), scratch(6)};
    float* outL = outputs[0];
    float* outR = outputs[1];

    // The drive path from the mono mix.
    inMix_.ProcessMixRep(inputs[0], inputs[1], m, n);
    f0_.Process1(m, m, n);
    f1_.Process1(m, m, n);
    f2_.Process2(m, m, n);
    clip_.Process(m, m, n);
    f3_.Process2(m, m, n);
    f4_.Process2(m, m, n);
    f5_.Process2(m, m, n);

    // Dry and driven signals into the output equalisers, then the rotor's
    // inputs and the direct paths.
    dryL_.ProcessMixRep(inputs[0], m, outL, n);
    dryR_.ProcessMixRep(inputs[1], m, outR, n);
    eq1_.Process2(outL, outR, outL, outR, n);
    eq2_.Process2(outL, outR, outL, outR, n);
    delayIn_.ProcessXfdRep(outL, outR, w1, w2, n);
    directL_.ProcessMulRep(outL, outL, n);
    directR_.ProcessMulRep(outR, outR, n);

    // The rotor: every lane reads before the sample's writes.
    for (int i = 0; i < n; ++i) {
        const float u[4] = {lfo_[0][i], lfo_[1][i], lfo_[2][i], lfo_[3][i]};
        float t[4];
        lanes(wp_, u, t);
        for (int k = 0; k < 4; ++k)
            T[k][i] = t[k];
        mem_[(wp_ + write1_) & mask_] = w1[i];
        mem_[(wp_ + write2_) & mask_] = w2[i];
        wp_ = (wp_ - 1u) & mask_;
    }
    tap0_.ProcessMulAdd(T[0], outL, n);
    tap1_.ProcessMulAdd(T[1], outR, n);
    taps23_.ProcessXfdAdd(T[2], T[3], outL, outR, n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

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

// The other coefficient registers: the rotor lanes' depths and amplitude
// modulations, the drive path's filters (F0-F5) and clipper, and the output
// equalisers. The second-order sections are named by their first register
// (the usual run of five).
enum Reg : unsigned short {
    kDepth0 = 0, kDepth1 = 17, kDepth2 = 47, kDepth3 = 65, kAmp0 = 1, kAmp1 = 18, kAmp2 = 48, kAmp3 = 66,
    kF0A1 = 6, kF0B1 = 7, kF0A0 = 8, kF1A1 = 9, kF1B1 = 10, kF1A0 = 11,
    kF2 = 12,
    kClipUp0 = 19, kClipUp1 = 20, kClipSc0 = 21, kClipSc1 = 22, kClipSc2 = 23, kClipSc3 = 24, kClipSc4 = 25,
    kClipMx4 = 26, kClipMx3 = 27, kClipMx2 = 28, kClipMx1 = 29, kClipMx0 = 30, kClipDwn = 31,
    kF3 = 32, kF4 = 37, kF5 = 42, kEq1L = 55, kEq2L = 60, kEq1R = 71, kEq2R = 76,
    kRegCount = 96,
};

// The scale of a coefficient register; 0: ignored.
int scaleOf(unsigned reg)
{
    if (reg >= kRegCount || (reg >= 49 && reg <= 52) || reg == 67 || reg == 68 || reg == 84 || reg == 85)
        return 0;
    switch (reg) {
    case kDepth0: case kDepth1: case kDepth2: case kDepth3: return 2048;
    case kClipUp1: return 256;
    case kClipUp0: return 16;
    default: break;
    }
    if ((reg >= kF0A1 && reg <= kF1A0) || inBiquad(reg, kF2) || inBiquad(reg, kF3) || inBiquad(reg, kF4) ||
        inBiquad(reg, kEq1L) || inBiquad(reg, kEq1R))
        return 2;
    if ((reg >= kClipSc0 && reg <= kClipSc4) || inBiquad(reg, kF5) || inBiquad(reg, kEq2L) || inBiquad(reg, kEq2R))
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

const unsigned kDepthRegs[4] = {kDepth0, kDepth1, kDepth2, kDepth3};
const unsigned kAmpRegs[4] = {kAmp0, kAmp1, kAmp2, kAmp3};
const unsigned kTap1Regs[4] = {3, 21, 51, 69};
const unsigned kTap2Regs[4] = {6, 24, 54, 72};

} // namespace

McdU5mDrot::McdU5mDrot(float* work, float* memory, uint32_t size) : McdModule(work), mem_(memory), mask_(size - 1) {}

void McdU5mDrot::Reset()
{
    wp_ = 0;
    for (IirD1M* f : {&f0_, &f1_, &f2_, &f3_, &f4_, &f5_})
        f->Reset();
    clipDc_.Reset();
    eq1_.Reset();
    eq2_.Reset();
    for (KlibItpLvl* l : {&inMix_, &dryL_, &dryR_, &delayIn_, &directL_, &directR_, &tap0_, &tap1_, &taps23_})
        l->Reset();
}

void McdU5mDrot::SetSampleRate(float rate)
{
    clipDc_.SetSampleRate(rate);
    for (KlibItpLvl* l : {&inMix_, &dryL_, &dryR_, &delayIn_, &directL_, &directR_, &tap0_, &tap1_, &taps23_})
        l->SetSampleRate(rate);
}

void McdU5mDrot::updateTargets()
{
    const float* r = r_;
    inMix_.targetLevel[0] = 8.0f * r[kInL] * r[kMixL];
    inMix_.targetLevel[2] = 8.0f * r[kInR] * r[kMixR];
    // The range of 4 makes the input's side 4 r2 r54 = r54 (r2 is 8192, the
    // shift-2 unity). The drive signal's word carries no input level: both
    // constant sets give it 16384, the shift-1 unity, which the range would
    // double; it is read at its own scale, 16384 as unity.
    dryL_.targetLevel[0] = 4.0f * r[kInL] * r[kDryToEqL];
    dryL_.targetLevel[2] = 2.0f * r[kDriveToEqL];
    dryR_.targetLevel[0] = 4.0f * r[kInR] * r[kDryToEqR];
    dryR_.targetLevel[2] = 2.0f * r[kDriveToEqR];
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
    if (setBiquadCoef(f0_, reg, firstOrder(kF0A0, kF0A1, kF0B1), v) ||
        setBiquadCoef(f1_, reg, firstOrder(kF1A0, kF1A1, kF1B1), v) || setBiquadCoef(f2_, reg, biquadFrom(kF2), v) ||
        setBiquadCoef(f3_, reg, biquadFrom(kF3), v) || setBiquadCoef(f4_, reg, biquadFrom(kF4), v) ||
        setBiquadCoef(f5_, reg, biquadFrom(kF5), v) ||
        setStereoBiquadCoef(eq1_, reg, biquadFrom(kEq1L), biquadFrom(kEq1R), v) ||
        setStereoBiquadCoef(eq2_, reg, biquadFrom(kEq2L), biquadFrom(kEq2R), v))
        return;
    switch (reg) {
    case kClipUp0: clip_.SetUP0(v); break;
    case kClipUp1: clip_.SetUP1(v); break;
    case kClipSc0: clip_.SetSC0(v); break;
    case kClipSc1: clip_.SetSC1(v); break;
    case kClipSc2: clip_.SetSC2(v); break;
    case kClipSc3: clip_.SetSC3(v); break;
    case kClipSc4: clip_.SetSC4(v); break;
    case kClipMx0: clip_.SetMX0(v); break;
    case kClipMx1: clip_.SetMX1(v); break;
    case kClipMx2: clip_.SetMX2(v); break;
    case kClipMx3: clip_.SetMX3(v); break;
    case kClipMx4: clip_.SetMX4(v); break;
    case kClipDwn: clip_.SetDWN(v); break;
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
    clipDc_.Process(m, m, n);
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

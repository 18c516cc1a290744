#include "sef_mcd_lofi.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The coefficient registers the program writes, by number.
enum Reg : unsigned {
    // The input mix's slots (A, D; C from InC and InD, or InDAlt when InD is 0)
    // and its gain.
    kInA = 0, kInD = 1, kInDAlt = 2, kInGain = 7, kInC = 16,
    // The sample hold and its slew limit.
    kHoldStep = 3, kSlew = 4, kHoldThreshold = 5,
    // The equalisers: the first-order ones by each register, the second-order
    // ones by their first register (the usual run of five).
    kEq0LA1 = 8, kEq0LB1 = 9, kEq0LA0 = 10, kEq0RA1 = 17, kEq0RB1 = 18, kEq0RA0 = 19,
    kEq1L = 11, kEq1R = 20,
    // The gain stages after the hold.
    kGain1 = 42, kGain2L = 48, kGain2R = 49, kGain3 = 51,
    kEq4LA1 = 52, kEq4LB1 = 53, kEq4LA0 = 54, kEq4RA1 = 67, kEq4RB1 = 68, kEq4RA0 = 69,
    kEq5L = 55, kEq5R = 70,
    kEq6LA1 = 60, kEq6LB1 = 61, kEq6LA0 = 62, kEq6RA1 = 75, kEq6RB1 = 76, kEq6RA0 = 77,
    kEq7LA1 = 63, kEq7LB1 = 64, kEq7LA0 = 65, kEq7RA1 = 78, kEq7RB1 = 79, kEq7RA0 = 80,
    // The levels (the output mix's slots A to C).
    kWet = 82, kDryL = 85, kOutMixA = 86, kLevelL = 87, kDryR = 88, kOutMixC = 89, kOutMixB = 90, kLevelR = 91,
};

// The first-order equalisers' registers, by side.
constexpr BiquadRegs kFirstOrder0L = firstOrder(kEq0LA0, kEq0LA1, kEq0LB1);
constexpr BiquadRegs kFirstOrder0R = firstOrder(kEq0RA0, kEq0RA1, kEq0RB1);
constexpr BiquadRegs kFirstOrder4L = firstOrder(kEq4LA0, kEq4LA1, kEq4LB1);
constexpr BiquadRegs kFirstOrder4R = firstOrder(kEq4RA0, kEq4RA1, kEq4RB1);
constexpr BiquadRegs kFirstOrder6L = firstOrder(kEq6LA0, kEq6LA1, kEq6LB1);
constexpr BiquadRegs kFirstOrder6R = firstOrder(kEq6RA0, kEq6RA1, kEq6RB1);
constexpr BiquadRegs kFirstOrder7L = firstOrder(kEq7LA0, kEq7LA1, kEq7LB1);
constexpr BiquadRegs kFirstOrder7R = firstOrder(kEq7RA0, kEq7RA1, kEq7RB1);

// 0: ignored.
int scaleOf(unsigned reg)
{
    switch (reg) {
    case kInA: case kInD: case kInDAlt: case kSlew: case kInGain: case kInC: case kWet: case kDryL: case kOutMixA:
    case kLevelL: case kDryR: case kOutMixC: case kOutMixB: case kLevelR:
        return 1;
    case kGain1: case kGain2L: case kGain2R: case kGain3: return 16;
    default: break;
    }
    if ((reg >= kEq0LA1 && reg <= kEq0LA0) || (reg >= kEq0RA1 && reg <= kEq0RA0) ||
        (reg >= kEq5L && reg <= kEq7LA0) || (reg >= kEq5R && reg <= kEq7RA0))
        return 4;
    if (inBiquad(reg, kEq1L) || inBiquad(reg, kEq1R) ||
        (reg >= kEq4LA1 && reg <= kEq4LA0) || (reg >= kEq4RA1 && reg <= kEq4RA0))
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
    if (reg == kHoldStep) {
        holdStep_ = value;
        return;
    }
    if (reg == kHoldThreshold) {
        holdThreshold_ = value;
        return;
    }
    const int s = scaleOf(reg);
    if (s == 0)
        return;
    const float v = coefValue(value, s);
    r_[reg] = v;
    if (setStereoBiquadCoef(eq0_, reg, kFirstOrder0L, kFirstOrder0R, v) ||
        setStereoBiquadCoef(eq1_, reg, biquadFrom(kEq1L), biquadFrom(kEq1R), v) ||
        setStereoBiquadCoef(eq4_, reg, kFirstOrder4L, kFirstOrder4R, v) ||
        setStereoBiquadCoef(eq5_, reg, biquadFrom(kEq5L), biquadFrom(kEq5R), v) ||
        setStereoBiquadCoef(eq6_, reg, kFirstOrder6L, kFirstOrder6R, v) ||
        setStereoBiquadCoef(eq7_, reg, kFirstOrder7L, kFirstOrder7R, v))
        return;
    switch (reg) {
    case kInA: case kInD: case kInDAlt: case kInGain: case kInC: case kWet: case kDryL: case kOutMixA: case kLevelL:
    case kDryR: case kOutMixC: case kOutMixB: case kLevelR:
        updateTargets();
        break;
    default: break;
    }
}

void McdU5mLofi::SetVIE_LV2()
{
    in_.targetLevel[2] = 4.0f * r_[kInC] * (r_[kInD] != 0.0f ? 2.0f * r_[kInD] : r_[kInDAlt]);
}

void McdU5mLofi::updateTargets()
{
    const float* r = r_;
    in_.targetLevel[0] = 4.0f * r[kInA] * r[kInGain];
    in_.targetLevel[1] = 0.0f;
    in_.targetLevel[3] = 4.0f * r[kInD] * r[kInGain];
    SetVIE_LV2();
    dryL_.targetLevel[0] = 16.0f * r[kDryL] * r[kLevelL];
    dryR_.targetLevel[0] = 16.0f * r[kDryR] * r[kLevelR];
    out_.targetLevel[0] = 64.0f * r[kWet] * r[kOutMixA] * r[kLevelL];
    out_.targetLevel[1] = 64.0f * r[kWet] * r[kOutMixB] * r[kLevelR];
    out_.targetLevel[2] = 64.0f * r[kWet] * r[kOutMixC] * r[kLevelR];
    out_.targetLevel[3] = 0.0f;
}

void McdU5mLofi::ProcessPageLoFi(float* left, float* right, int n)
{
    const float slew = r_[kSlew];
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
    const float g1 = r_[kGain1], g2L = r_[kGain2L], g2R = r_[kGain2R], g3 = r_[kGain3];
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

#include "sef_mcd_cdd.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The level registers: each is a factor of one or more ramp targets.
enum LevelReg : unsigned short {
    kInL = 2, kInR = 3, kMixL = 4, kMixR = 5, kTap3L = 79, kTap2L = 80, kTap1R = 81, kTap2R = 82,
    kDryL = 83, kEffL = 84, kDlyL = 85, kDryR = 86, kEffR = 87, kDlyR = 88, kOutL = 93, kOutR = 94,
};

// The envelope's release step, low word and high word.
enum : unsigned short { kRldLow = 16, kRldHigh = 17 };

} // namespace

McdU5mCdd::McdU5mCdd(float* work, float* delay, int32_t delaySize) : McdModule(work), dly_(delay, delaySize) {}

void McdU5mCdd::Reset()
{
    dly_.Reset();
    env_.Reset();
    for (IirD1M* e : {&eq0_, &eq1_, &eq2_, &eq3_, &eq4_, &eq5_, &eq7_})
        e->Reset();
    clipDc_.Reset();
    for (KlibItpLvl* r :
         {&inMix_, &driveIn_, &dryL_, &dryR_, &effL_, &effR_, &dlyL_, &dlyR_, &side_, &effToDly_, &inToDly_})
        r->Reset();
}

void McdU5mCdd::SetSampleRate(float rate)
{
    clipDc_.SetSampleRate(rate);
    for (KlibItpLvl* r :
         {&inMix_, &driveIn_, &dryL_, &dryR_, &effL_, &effR_, &dlyL_, &dlyR_, &side_, &effToDly_, &inToDly_})
        r->SetSampleRate(rate);
}

void McdU5mCdd::updateTargets()
{
    const float* r = r_;
    inMix_.targetLevel[0] = 8.0f * r[kInL] * r[kMixL];
    inMix_.targetLevel[2] = 8.0f * r[kInR] * r[kMixR];
    dryL_.targetLevel[0] = 64.0f * r[kInL] * r[kDryL] * r[kOutL];
    dryR_.targetLevel[0] = 64.0f * r[kInR] * r[kDryR] * r[kOutR];
    effL_.targetLevel[0] = 16.0f * r[kEffL] * r[kOutL];
    effR_.targetLevel[0] = 16.0f * r[kEffR] * r[kOutR];
    dlyL_.targetLevel[0] = 16.0f * r[kTap3L] * r[kDlyL] * r[kOutL];
    dlyL_.targetLevel[2] = 16.0f * r[kTap2L] * r[kDlyL] * r[kOutL];
    dlyR_.targetLevel[0] = 16.0f * r[kTap2R] * r[kDlyR] * r[kOutR];
    dlyR_.targetLevel[2] = 16.0f * r[kTap1R] * r[kDlyR] * r[kOutR];
}

void McdU5mCdd::SetCoef(short value, unsigned short reg)
{
    if (reg < 2 || reg > 94)
        return;
    const float v = static_cast<float>(value) * s_fNrm16;
    switch (reg) {
    case kInL: case kInR: case kMixL: case kMixR:
    case kTap3L: case kTap2L: case kTap1R: case kTap2R: case kDryL: case kEffL: case kDlyL:
    case kDryR: case kEffR: case kDlyR: case kOutL: case kOutR:
        r_[reg] = v;
        updateTargets();
        break;
    case 10: eq0_.SetA0(v * s_fS1); break;
    case 6: eq0_.SetA1(v * s_fS1); break;
    case 7: eq0_.SetA2(v * s_fS1); break;
    case 8: eq0_.SetB1(v * s_fS1); break;
    case 9: eq0_.SetB2(v * s_fS1); break;
    case 11: driveIn_.targetLevel[0] = v * s_fS1; break;
    case 12: side_.targetLevel[0] = v * s_fS4; break;
    case 13: env_.SetRL(v); break;
    case kRldLow:
    case kRldHigh: {
        rld_[reg - kRldLow] = static_cast<uint16_t>(value);
        const double h = static_cast<int16_t>(rld_[1]);
        const double l = rld_[0] & 0x7FFF;
        env_.SetRLD(static_cast<float>((h * 65536.0 + l * 2.0) / 2147483648.0));
        break;
    }
    case 19: env_.SetAD(v); break;
    case 21: tbl_.G1 = v; break;
    case 27: tbl_.G2 = v * s_fS8; break;
    case 28: tbl_.G3 = v; break;
    case 23: gain_.SetDL(v * s_fS4); break;
    case 24: gain_.SetEL(v * s_fS4); break;
    case 25: gain_.SetCL(v * s_fS4); break;
    case 29: eq1_.SetA0(v * s_fS1); break;
    case 30: eq1_.SetA1(v * s_fS1); break;
    case 31: eq1_.SetB1(v * s_fS1); break;
    case 38: eq2_.SetA0(v * s_fS1); break;
    case 34: eq2_.SetA1(v * s_fS1); break;
    case 35: eq2_.SetA2(v * s_fS1); break;
    case 36: eq2_.SetB1(v * s_fS1); break;
    case 37: eq2_.SetB2(v * s_fS1); break;
    case 43: eq7_.SetA0(v); break;
    case 41: eq7_.SetA1(v); break;
    case 42: eq7_.SetB1(v); break;
    case 44: clip_.SetUP0(v * s_fS4); break;
    case 45: clip_.SetUP1(v * s_fS8); break;
    case 46: clip_.SetSC0(v * s_fS4); break;
    case 47: clip_.SetSC1(v * s_fS4); break;
    case 48: clip_.SetSC2(v * s_fS4); break;
    case 49: clip_.SetSC3(v * s_fS4); break;
    case 50: clip_.SetSC4(v * s_fS4); break;
    case 51: clip_.SetMX0(v); break;
    case 52: clip_.SetMX1(v); break;
    case 53: clip_.SetMX2(v); break;
    case 54: clip_.SetMX3(v); break;
    case 55: clip_.SetMX4(v); break;
    case 57: clip_.SetDWN(v); break;
    case 62: eq3_.SetA0(v * s_fS1); break;
    case 58: eq3_.SetA1(v * s_fS1); break;
    case 59: eq3_.SetA2(v * s_fS1); break;
    case 60: eq3_.SetB1(v * s_fS1); break;
    case 61: eq3_.SetB2(v * s_fS1); break;
    case 67: eq4_.SetA0(v * s_fS2); break;
    case 63: eq4_.SetA1(v * s_fS2); break;
    case 64: eq4_.SetA2(v * s_fS2); break;
    case 65: eq4_.SetB1(v * s_fS2); break;
    case 66: eq4_.SetB2(v * s_fS2); break;
    case 72: eq5_.SetA0(v * s_fS4); break;
    case 68: eq5_.SetA1(v * s_fS4); break;
    case 69: eq5_.SetA2(v * s_fS4); break;
    case 70: eq5_.SetB1(v * s_fS4); break;
    case 71: eq5_.SetB2(v * s_fS4); break;
    case 73: dly_.SetA0(v * s_fS1); break;
    case 75: dly_.SetA1(v * s_fS1); break;
    case 74: dly_.SetB1(v * s_fS1); break;
    case 76: dly_.SetFB(v * s_fS1); break;
    case 77: effToDly_.targetLevel[0] = v * s_fS1; break;
    case 78: inToDly_.targetLevel[0] = v * s_fS1; break;
    default: break;
    }
}

void McdU5mCdd::SetAdrs(unsigned int value, unsigned short reg)
{
    const int32_t a = static_cast<int32_t>(value);
    switch (reg) {
    case 30: tbl_.A = value; break;
    case 33: tbl_.B = a; break;
    case 81: dly_.SetWA(a); break;
    case 60: dly_.SetRA0(a); break;
    case 69: dly_.SetRA1(a); break;
    case 66: dly_.SetRA2(a); break;
    case 63: dly_.SetRA3(a); break;
    default: break;
    }
}

bool McdU5mCdd::ProcessPage(float** inputs, float** outputs, int n)
{
    if (!clampPage(n))
        return true;
    float* m = scratch(0);
    float* d = scratch(1);
    float* s = scratch(2);
    float* t2 = scratch(3);
    float* t3 = scratch(4);
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];

    inMix_.ProcessMixRep(inL, inR, m, n);
    for (int i = 0; i < n; ++i)
        m[i] = sef_clamp(m[i]);
    inToDly_.ProcessMulRep(m, d, n);
    dryL_.ProcessMulRep(inL, outL, n);
    dryR_.ProcessMulRep(inR, outR, n);

    eq0_.Process2(m, m, n);
    driveIn_.ProcessMulRep(m, m, n);

    side_.ProcessMulRep(m, s, n);
    env_.Process(s, s, n);
    tbl_.ProcessMsat(s, s, n);
    eq7_.Process1(s, s, n);

    gain_.Process(m, s, m, n);
    eq1_.Process1(m, m, n);
    eq2_.Process2(m, m, n);
    clip_.Process(m, m, n);
    clipDc_.Process(m, m, n);
    eq3_.Process2(m, m, n);
    eq4_.Process2(m, m, n);
    eq5_.Process2(m, m, n);

    effToDly_.ProcessMulAdd(m, d, n);
    effL_.ProcessMulAdd(m, outL, n);
    effR_.ProcessMulAdd(m, outR, n);

    float* t1 = s;
    dly_.Process(d, t1, t2, t3, n);
    dlyL_.ProcessMixAdd(t3, t2, outL, n);
    dlyR_.ProcessMixAdd(t2, t1, outR, n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

#include "sef_mcd_asim.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The level registers: each is a factor of one or more ramp targets.
enum LevelReg : unsigned short {
    kInL = 0, kInR = 1, kMixL = 2, kMixR = 3, kAmpA = 48, kAmpB = 49, kAmpToDly = 54, kTap1L = 56, kTap2L = 57,
    kTap3R = 58, kTap2R = 59, kDryL = 60, kAmpL = 61, kDlyL = 62, kDryR = 63, kAmpR = 64, kDlyR = 65, kOutL = 66,
    kOutR = 67,
};

} // namespace

McdU5mAsim::McdU5mAsim(float* work, float* delay, int32_t delaySize) : McdModule(work), dly_(delay, delaySize) {}

void McdU5mAsim::Reset()
{
    clip_.Reset();
    dly_.Reset();
    for (IirD1M* e : {&eq0_, &eq1_, &eq2_, &eq3_, &eq4_, &eq5_})
        e->Reset();
    clipDc_.Reset();
    for (KlibItpLvl* r : {&inMix_, &dryL_, &dryR_, &ampL_, &ampR_, &dlyL_, &dlyR_, &ampToDly_, &inToDly_})
        r->Reset();
}

void McdU5mAsim::SetSampleRate(float rate)
{
    for (KlibItpLvl* r : {&inMix_, &dryL_, &dryR_, &ampL_, &ampR_, &dlyL_, &dlyR_, &ampToDly_, &inToDly_})
        r->SetSampleRate(rate);
    clipDc_.SetSampleRate(rate);
}

void McdU5mAsim::updateTargets()
{
    const float* r = r_;
    inMix_.targetLevel[0] = 8.0f * r[kInL] * r[kMixL];
    inMix_.targetLevel[2] = 8.0f * r[kInR] * r[kMixR];
    dryL_.targetLevel[0] = 64.0f * r[kInL] * r[kDryL] * r[kOutL];
    dryR_.targetLevel[0] = 64.0f * r[kInR] * r[kDryR] * r[kOutR];
    ampL_.targetLevel[0] = 128.0f * r[kAmpA] * r[kAmpB] * r[kAmpL] * r[kOutL];
    ampR_.targetLevel[0] = 128.0f * r[kAmpA] * r[kAmpB] * r[kAmpR] * r[kOutR];
    dlyL_.targetLevel[0] = 16.0f * r[kTap1L] * r[kDlyL] * r[kOutL];
    dlyL_.targetLevel[2] = 16.0f * r[kTap2L] * r[kDlyL] * r[kOutL];
    dlyR_.targetLevel[0] = 16.0f * r[kTap2R] * r[kDlyR] * r[kOutR];
    dlyR_.targetLevel[2] = 16.0f * r[kTap3R] * r[kDlyR] * r[kOutR];
    ampToDly_.targetLevel[0] = 16.0f * r[kAmpA] * r[kAmpB] * r[kAmpToDly];
}

void McdU5mAsim::SetCoef(short value, unsigned short reg)
{
    if (reg > 67)
        return;
    const float v = static_cast<float>(value) * s_fNrm16;
    switch (reg) {
    case kInL: case kInR: case kMixL: case kMixR: case kAmpA: case kAmpB: case kAmpToDly:
    case kTap1L: case kTap2L: case kTap3R: case kTap2R: case kDryL: case kAmpL: case kDlyL: case kDryR: case kAmpR:
    case kDlyR: case kOutL: case kOutR:
        r_[reg] = v;
        updateTargets();
        break;
    case 8: eq0_.SetA0(v * s_fS2); break;
    case 4: eq0_.SetA1(v * s_fS2); break;
    case 5: eq0_.SetA2(v * s_fS2); break;
    case 6: eq0_.SetB1(v * s_fS2); break;
    case 7: eq0_.SetB2(v * s_fS2); break;
    case 11: eq1_.SetA0(v * s_fS1); break;
    case 9: eq1_.SetA1(v * s_fS1); break;
    case 10: eq1_.SetB1(v * s_fS1); break;
    case 12: clip_.SetOVDR1(v * s_fS12); break;
    case 21: clip_.SetOVDR2(v * s_fS4); break;
    case 29: clip_.SetOUTG(v * s_fS1); break;
    case 14: clip_.SetSQOFST(v); break;
    case 16: clip_.SetHPFC_0(v); break;
    case 17: clip_.SetHPFC_1(v); break;
    case 19: clip_.SetSQMIX_0(v); break;
    case 20: clip_.SetSQMIX_1(v); break;
    case 22: clip_.SetSHF(v); break;
    case 23: clip_.SetOFST(v); break;
    case 26: clip_.SetAA2(v * s_fS1); break;
    case 27: clip_.SetBB2(v * s_fS1); break;
    case 28: clip_.SetCC2(v * s_fS1); break;
    case 32: eq2_.SetA0(v * s_fS2); break;
    case 30: eq2_.SetA1(v * s_fS2); break;
    case 31: eq2_.SetB1(v * s_fS2); break;
    case 37: eq3_.SetA0(v * s_fS1); break;
    case 33: eq3_.SetA1(v * s_fS1); break;
    case 34: eq3_.SetA2(v * s_fS1); break;
    case 35: eq3_.SetB1(v * s_fS1); break;
    case 36: eq3_.SetB2(v * s_fS1); break;
    case 42: eq4_.SetA0(v * s_fS2); break;
    case 38: eq4_.SetA1(v * s_fS2); break;
    case 39: eq4_.SetA2(v * s_fS2); break;
    case 40: eq4_.SetB1(v * s_fS2); break;
    case 41: eq4_.SetB2(v * s_fS2); break;
    case 47: eq5_.SetA0(v * s_fS4); break;
    case 43: eq5_.SetA1(v * s_fS4); break;
    case 44: eq5_.SetA2(v * s_fS4); break;
    case 45: eq5_.SetB1(v * s_fS4); break;
    case 46: eq5_.SetB2(v * s_fS4); break;
    case 52: dly_.SetA0(v * s_fS1); break;
    case 50: dly_.SetA1(v * s_fS1); break;
    case 51: dly_.SetB1(v * s_fS1); break;
    case 53: dly_.SetFB(v); break;
    case 55: inToDly_.targetLevel[0] = v * s_fS1; break;
    default: break;
    }
}

void McdU5mAsim::SetAdrs(unsigned int value, unsigned short reg)
{
    const int32_t a = static_cast<int32_t>(value);
    switch (reg) {
    case 60: dly_.SetWA(a); break;
    case 30: dly_.SetRA0(a); break;
    case 33: dly_.SetRA1(a); break;
    case 36: dly_.SetRA2(a); break;
    case 39: dly_.SetRA3(a); break;
    default: break;
    }
}

bool McdU5mAsim::ProcessPage(float** inputs, float** outputs, int n)
{
    if (!clampPage(n))
        return true;
    float* m = scratch(0);
    float* d = scratch(1);
    float* t1 = scratch(2);
    float* t2 = scratch(3);
    float* t3 = scratch(4);
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];

    inMix_.ProcessMixRep(inL, inR, m, n);
    inToDly_.ProcessMulRep(m, d, n);
    dryL_.ProcessMulRep(inL, outL, n);
    dryR_.ProcessMulRep(inR, outR, n);

    eq0_.Process2(m, m, n);
    eq1_.Process1(m, m, n);
    clip_.ProcessAsim(m, m, n);
    clipDc_.Process(m, m, n);
    eq2_.Process1(m, m, n);
    eq3_.Process2(m, m, n);
    eq4_.Process2(m, m, n);
    eq5_.Process2(m, m, n);

    ampToDly_.ProcessMulAdd(m, d, n);
    ampL_.ProcessMulAdd(m, outL, n);
    ampR_.ProcessMulAdd(m, outR, n);

    dly_.Process(d, t1, t2, t3, n);
    dlyL_.ProcessMixAdd(t1, t2, outL, n);
    dlyR_.ProcessMixAdd(t2, t3, outR, n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

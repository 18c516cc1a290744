#include "sef_mcd_vdst.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The level registers: each is a factor of one or more ramp targets.
enum LevelReg : unsigned short {
    kInL = 0, kInR = 1, kDstInL = 2, kDstInR = 3, kDist = 63, kDistL = 68, kDryL = 69, kDistR = 70, kDryR = 71,
    kDlyInL = 76, kDlyInR = 77, kTapL0 = 78, kTapL1 = 79, kTapR1 = 80, kTapR0 = 81, kTapsL = 91, kTapsR = 92,
    kOutL = 93, kOutR = 94,
};

// The first post filter's A1, the sum of two registers.
enum : unsigned short { kPost1A1Part0 = 33, kPost1A1Part1 = 35 };

} // namespace

McdU5mVdst::McdU5mVdst(float* work, float* delay, int32_t delaySize) : McdModule(work), dly_(delay, delaySize) {}

void McdU5mVdst::Reset()
{
    clip_.Reset();
    dly_.Reset();
    for (IirD1M* f : {&in1_, &inBq_, &in2_, &post1_, &post2_, &post3_, &post4_, &post5_, &post6_, &post7_, &post8_})
        f->Reset();
    for (KlibItpLvl* r : {&dstIn_, &dlyIn_, &dryL_, &dryR_, &dstL_, &dstR_, &dstToDly_, &tapsL_, &tapsR_})
        r->Reset();
}

void McdU5mVdst::SetSampleRate(float rate)
{
    for (KlibItpLvl* r : {&dstIn_, &dlyIn_, &dryL_, &dryR_, &dstL_, &dstR_, &dstToDly_, &tapsL_, &tapsR_})
        r->SetSampleRate(rate);
}

void McdU5mVdst::updateTargets()
{
    const float* r = r_;
    dstIn_.targetLevel[0] = 4.0f * r[kInL] * r[kDstInL];
    dstIn_.targetLevel[2] = 4.0f * r[kInR] * r[kDstInR];
    dryL_.targetLevel[0] = 64.0f * r[kInL] * r[kDryL] * r[kOutL];
    dryR_.targetLevel[0] = 64.0f * r[kInR] * r[kDryR] * r[kOutR];
    dstL_.targetLevel[0] = 256.0f * r[kDist] * r[kDistL] * r[kOutL];
    dstR_.targetLevel[0] = 256.0f * r[kDist] * r[kDistR] * r[kOutR];
    dlyIn_.targetLevel[0] = 32.0f * r[kInL] * r[kDryL] * r[kDlyInL];
    dlyIn_.targetLevel[2] = 32.0f * r[kInR] * r[kDryR] * r[kDlyInR];
    dstToDly_.targetLevel[0] = 128.0f * r[kDist] * (r[kDistL] * r[kDlyInL] + r[kDistR] * r[kDlyInR]);
    tapsL_.targetLevel[0] = 4.0f * r[kTapL0] * r[kTapsL] * r[kOutL];
    tapsL_.targetLevel[2] = 4.0f * r[kTapL1] * r[kTapsL] * r[kOutL];
    tapsR_.targetLevel[0] = 4.0f * r[kTapR0] * r[kTapsR] * r[kOutR];
    tapsR_.targetLevel[2] = 4.0f * r[kTapR1] * r[kTapsR] * r[kOutR];
}

void McdU5mVdst::SetCoef(short value, unsigned short reg)
{
    if (reg > 94)
        return;
    const float v = static_cast<float>(value) * s_fNrm16;
    const float v2 = v * s_fS1, v4 = v * s_fS2, v16 = v * s_fS4;
    switch (reg) {
    case kInL: case kInR: case kDstInL: case kDstInR: case kDist: case kDistL: case kDryL: case kDistR: case kDryR:
    case kDlyInL: case kDlyInR: case kTapL0: case kTapL1: case kTapR1: case kTapR0: case kTapsL: case kTapsR:
    case kOutL: case kOutR:
        r_[reg] = v;
        updateTargets();
        break;
    case 6: in1_.SetA0(v2); break;
    case 4: in1_.SetA1(v2); break;
    case 5: in1_.SetB1(v2); break;
    case 11: inBq_.SetA0(v4); break;
    case 7: inBq_.SetA1(v4); break;
    case 8: inBq_.SetA2(v4); break;
    case 9: inBq_.SetB1(v4); break;
    case 10: inBq_.SetB2(v4); break;
    case 14: in2_.SetA0(v2); break;
    case 12: in2_.SetA1(v2); break;
    case 13: in2_.SetB1(v2); break;
    case 15: clip_.SetOVDR1(v * s_fS12); break;
    case 24: clip_.SetOVDR2(v16); break;
    case 32: clip_.SetOUTG(v); break;
    case 17: clip_.SetSQOFST(v); break;
    case 19: clip_.SetHPFC_0(v); break;
    case 22: clip_.SetSQMIX_0(v); break;
    case 20: clip_.SetHPFC_1(v); break;
    case 23: clip_.SetSQMIX_1(v); break;
    case 25: clip_.SetSHF(v); break;
    case 26: clip_.SetOFST(v); break;
    case 29: clip_.SetAA2(v2); break;
    case 30: clip_.SetBB2(v2); break;
    case 31: clip_.SetCC2(v2); break;
    case 37: post1_.SetA0(v); break;
    case kPost1A1Part0:
    case kPost1A1Part1:
        post1A1_[reg == kPost1A1Part0 ? 0 : 1] = reg == kPost1A1Part0 ? v2 : v;
        post1_.SetA1(post1A1_[0] + post1A1_[1]);
        break;
    case 34: post1_.SetB1(v2); break;
    case 36: post1_.SetB2(v); break;
    case 42: post2_.SetA0(v4); break;
    case 38: post2_.SetA1(v4); break;
    case 39: post2_.SetA2(v4); break;
    case 40: post2_.SetB1(v4); break;
    case 41: post2_.SetB2(v4); break;
    case 45: post3_.SetA0(v2); break;
    case 43: post3_.SetA1(v2); break;
    case 44: post3_.SetB1(v2); break;
    case 48: post4_.SetA0(v4); break;
    case 46: post4_.SetA1(v4); break;
    case 47: post4_.SetB1(v4); break;
    case 50: post5_.SetA0(v16); break;
    case 49: post5_.SetA1(v16); break;
    case 51: post5_.SetB1(v); break;
    case 54: post6_.SetA0(v4); break;
    case 52: post6_.SetA1(v4); break;
    case 53: post6_.SetB1(v4); break;
    case 59: post7_.SetA0(v4); break;
    case 55: post7_.SetA1(v4); break;
    case 56: post7_.SetA2(v4); break;
    case 57: post7_.SetB1(v4); break;
    case 58: post7_.SetB2(v4); break;
    case 62: post8_.SetA0(v4); break;
    case 60: post8_.SetA1(v4); break;
    case 61: post8_.SetB1(v4); break;
    case 75: dly_.SetFB(v2); break;
    case 73: dly_.SetA0(v2); break;
    case 74: dly_.SetA1(v2); break;
    case 72: dly_.SetB1(v2); break;
    default: break;
    }
}

void McdU5mVdst::SetAdrs(unsigned int value, unsigned short reg)
{
    const int32_t a = static_cast<int32_t>(value);
    switch (reg) {
    case 60: dly_.SetRA0(a); break;
    case 63: dly_.SetRA1(a); break;
    case 66: dly_.SetRA2(a); break;
    case 69: dly_.SetRA3(a); break;
    case 81: dly_.SetWA(a); break;
    default: break;
    }
}

bool McdU5mVdst::ProcessPage(float** inputs, float** outputs, int n)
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

    dstIn_.ProcessMixRep(inL, inR, m, n);
    dlyIn_.ProcessMixRep(inL, inR, d, n);
    dryL_.ProcessMulRep(inL, outL, n);
    dryR_.ProcessMulRep(inR, outR, n);

    in1_.Process1(m, m, n);
    inBq_.Process2(m, m, n);
    in2_.Process1(m, m, n);
    clip_.ProcessVdst(m, m, n);
    post1_.Process2(m, m, n);
    post2_.Process2(m, m, n);
    post3_.Process1(m, m, n);
    post4_.Process1(m, m, n);
    post5_.Process1(m, m, n);
    post6_.Process1(m, m, n);
    post7_.Process2(m, m, n);
    post8_.Process1(m, m, n);

    dstL_.ProcessMulAdd(m, outL, n);
    dstR_.ProcessMulAdd(m, outR, n);
    dstToDly_.ProcessMulAdd(m, d, n);

    dly_.Process(d, t1, t2, t3, n);
    tapsL_.ProcessMixAdd(t1, t2, outL, n);
    tapsR_.ProcessMixAdd(t2, t3, outR, n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

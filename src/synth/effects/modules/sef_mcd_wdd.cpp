#include "sef_mcd_wdd.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The level registers: each is a factor of one or more ramp targets.
enum LevelReg : unsigned short {
    kInL = 0, kInR = 10, kMonoL = 17, kMonoR = 18, kPostWah = 25, kDlyInProcessed = 82, kDlyInMono = 83,
    kTap1L = 84, kTap2L = 85, kTap3R = 86, kTap2R = 87, kWahDstL = 88, kReturnL = 89, kDryL = 90,
    kWahDstR = 91, kReturnR = 92, kDryR = 93, kOutL = 94, kOutR = 95,
};

} // namespace

// No LFO scale register: the LFO enters raw.
const WahRegs McdU5mWdd::kRegs = {21, 19, 20, 22, 23, 63, 64, 66, 70, 68, 69, 0xFFFF, 71, 72, 73, 76};

McdU5mWdd::McdU5mWdd(float* work, float* delay, int32_t delaySize)
    : McdModule(work), ctl_(kRegs, true), dly_(delay, delaySize)
{
}

void McdU5mWdd::Reset()
{
    wah_.Reset();
    ctl_.Reset();
    for (IirD1M* f : {&inL1_, &inL2_, &inR1_, &inR2_, &dst1_, &dst2_, &post1_, &post2_, &post3_})
        f->Reset();
    clipDc_.Reset();
    for (KlibItpLvl* r : {&inL_, &inR_, &mono_, &postWah_, &dlyIn_, &dryL_, &dryR_, &wdL_, &wdR_, &tapsL_, &tapsR_})
        r->Reset();
}

void McdU5mWdd::SetSampleRate(float rate)
{
    clipDc_.SetSampleRate(rate);
    ctl_.SetSampleRate(rate);
    for (KlibItpLvl* r : {&inL_, &inR_, &mono_, &postWah_, &dlyIn_, &dryL_, &dryR_, &wdL_, &wdR_, &tapsL_, &tapsR_})
        r->SetSampleRate(rate);
}

void McdU5mWdd::updateTargets()
{
    const float* r = r_;
    inL_.targetLevel[0] = 4.0f * r[kInL];
    inR_.targetLevel[0] = 4.0f * r[kInR];
    mono_.targetLevel[0] = 2.0f * r[kMonoL];
    mono_.targetLevel[2] = 2.0f * r[kMonoR];
    postWah_.targetLevel[0] = 4.0f * r[kPostWah];
    dlyIn_.targetLevel[0] = 2.0f * r[kDlyInProcessed];
    dlyIn_.targetLevel[2] = 2.0f * r[kDlyInMono];
    tapsL_.targetLevel[0] = 16.0f * r[kTap1L] * r[kReturnL] * r[kOutL];
    tapsL_.targetLevel[2] = 16.0f * r[kTap2L] * r[kReturnL] * r[kOutL];
    tapsR_.targetLevel[0] = 16.0f * r[kTap2R] * r[kReturnR] * r[kOutR];
    tapsR_.targetLevel[2] = 16.0f * r[kTap3R] * r[kReturnR] * r[kOutR];
    dryL_.targetLevel[0] = 16.0f * r[kDryL] * r[kOutL];
    dryR_.targetLevel[0] = 16.0f * r[kDryR] * r[kOutR];
    wdL_.targetLevel[0] = 16.0f * r[kWahDstL] * r[kOutL];
    wdR_.targetLevel[0] = 16.0f * r[kWahDstR] * r[kOutR];
}

void McdU5mWdd::SetCoef(short value, unsigned short reg)
{
    if (reg > 95)
        return;
    const float v = static_cast<float>(value) * s_fNrm16;
    if (ctl_.SetCoef(reg, value, v))
        return;
    const float v2 = v * s_fS1, v4 = v * s_fS2, v16 = v * s_fS4;
    switch (reg) {
    case kInL: case kInR: case kMonoL: case kMonoR: case kPostWah: case kDlyInProcessed: case kDlyInMono:
    case kTap1L: case kTap2L: case kTap3R: case kTap2R: case kWahDstL: case kReturnL: case kDryL:
    case kWahDstR: case kReturnR: case kDryR: case kOutL: case kOutR:
        r_[reg] = v;
        updateTargets();
        break;
    case 3: inL1_.SetA0(v2); break;
    case 1: inL1_.SetA1(v2); break;
    case 2: inL1_.SetB1(v2); break;
    case 6: inL2_.SetA0(v4); break;
    case 4: inL2_.SetA1(v4); break;
    case 5: inL2_.SetB1(v4); break;
    case 13: inR1_.SetA0(v2); break;
    case 11: inR1_.SetA1(v2); break;
    case 12: inR1_.SetB1(v2); break;
    case 16: inR2_.SetA0(v4); break;
    case 14: inR2_.SetA1(v4); break;
    case 15: inR2_.SetB1(v4); break;
    case 78: wah_.SetQ(v); break;
    case 28: dst1_.SetA0(v2); break;
    case 26: dst1_.SetA1(v2); break;
    case 27: dst1_.SetB1(v2); break;
    case 31: dst2_.SetA0(v2); break;
    case 29: dst2_.SetA1(v2); break;
    case 30: dst2_.SetB1(v2); break;
    case 33: clip_.SetUP0(v16); break;
    case 34: clip_.SetUP1(v * s_fS8); break;
    case 35: clip_.SetSC0(v16); break;
    case 36: clip_.SetSC1(v16); break;
    case 37: clip_.SetSC2(v16); break;
    case 38: clip_.SetSC3(v16); break;
    case 39: clip_.SetSC4(v16); break;
    case 40: clip_.SetMX0(v); break;
    case 41: clip_.SetMX1(v); break;
    case 42: clip_.SetMX2(v); break;
    case 43: clip_.SetMX3(v); break;
    case 44: clip_.SetMX4(v); break;
    case 45: clip_.SetDWN(v); break;
    case 50: post1_.SetA0(v2); break;
    case 46: post1_.SetA1(v2); break;
    case 47: post1_.SetA2(v2); break;
    case 48: post1_.SetB1(v2); break;
    case 49: post1_.SetB2(v2); break;
    case 55: post2_.SetA0(v2); break;
    case 51: post2_.SetA1(v2); break;
    case 52: post2_.SetA2(v2); break;
    case 53: post2_.SetB1(v2); break;
    case 54: post2_.SetB2(v2); break;
    case 60: post3_.SetA0(v16); break;
    case 56: post3_.SetA1(v16); break;
    case 57: post3_.SetA2(v16); break;
    case 58: post3_.SetB1(v16); break;
    case 59: post3_.SetB2(v16); break;
    case 7: dly_.SetA0(v2); break;
    case 8: dly_.SetA1(v2); break;
    case 81: dly_.SetFB(v2); break;
    default: break;
    }
}

void McdU5mWdd::SetAdrs(unsigned int value, unsigned short reg)
{
    const int32_t a = static_cast<int32_t>(value);
    switch (reg) {
    case 84: dly_.SetWA(a); break;
    case 3: dly_.SetRA0(a); break;
    case 69: dly_.SetRA1(a); break;
    case 72: dly_.SetRA2(a); break;
    case 75: dly_.SetRA3(a); break;
    default: break;
    }
}

void McdU5mWdd::SendMcode16bitData(unsigned short step, unsigned char word, unsigned short data)
{
    if ((step == 88 || step == 91) && word == 0)
        distortion_ = (data >> 8) != 0x28;
}

bool McdU5mWdd::ProcessPage(float** inputs, float** outputs, int n)
{
    if (!clampPage(n))
        return true;
    float* l = scratch(0);
    float* r = scratch(1);
    float* m = scratch(2);
    float* w = scratch(3);
    float* g = scratch(4);
    float* x = scratch(5);
    float* t1 = scratch(6);
    float* t2 = scratch(7);
    float* t3 = scratch(8);
    float* outL = outputs[0];
    float* outR = outputs[1];

    inL_.ProcessMulRep(inputs[0], l, n);
    inR_.ProcessMulRep(inputs[1], r, n);
    inL1_.Process1(l, l, n);
    inL2_.Process1(l, l, n);
    inR1_.Process1(r, r, n);
    inR2_.Process1(r, r, n);
    dryL_.ProcessMulRep(l, outL, n);
    dryR_.ProcessMulRep(r, outR, n);
    mono_.ProcessMixRep(l, r, m, n);
    for (int i = 0; i < n; ++i)
        w[i] = m[i];

    ctl_.Process(m, lfo_[0], g, n);
    wah_.ProcessWah(w, g, x, n);
    postWah_.ProcessMulRep(x, x, n);
    if (distortion_) {
        dst1_.Process1(x, x, n);
        dst2_.Process1(x, x, n);
        clip_.Process(x, x, n);
        clipDc_.Process(x, x, n);
        post1_.Process2(x, x, n);
        post2_.Process2(x, x, n);
        post3_.Process2(x, x, n);
    }
    wdL_.ProcessMulAdd(x, outL, n);
    wdR_.ProcessMulAdd(x, outR, n);

    float* d = m;
    dlyIn_.ProcessMixRep(x, w, d, n);
    dly_.Process(d, t1, t2, t3, n);
    tapsL_.ProcessMixAdd(t1, t2, outL, n);
    tapsR_.ProcessMixAdd(t2, t3, outR, n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

#include "sef_mcd_wdst.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The level registers: each is a factor of one or more ramp targets.
enum LevelReg : unsigned short {
    kInL = 0, kInR = 7, kDetMixL = 14, kDetMixR = 15, kDstMixL = 30, kDstMixR = 31, kDstDirect = 32,
    kWahL = 88, kDstL = 89, kDryL = 90, kWahR = 91, kDstR = 92, kDryR = 93, kOutL = 94, kOutR = 95,
};

} // namespace

// ---- The wah control chain ----

void WahControl::Reset()
{
    in.Reset();
    smooth.Reset();
    env.Reset();
    input.Reset();
}

bool WahControl::SetCoef(unsigned short reg, short value, float v)
{
    const WahRegs& m = regs_;
    if (setBiquadCoef(in, reg, firstOrder(m.inA0, m.inA1, m.inB1), v * s_fS1) ||
        setBiquadCoef(smooth, reg, firstOrder(m.smA0, m.smA1, m.smB1), v))
        return true;
    if (reg == m.gain)
        input.targetLevel[0] = 16.0f * v;
    else if (reg == m.rl)
        env.SetRL(v);
    else if (reg == m.rldLow || reg == m.rldHigh) {
        rld[reg == m.rldLow ? 0 : 1] = static_cast<uint16_t>(value);
        const int64_t h = static_cast<int16_t>(rld[1]);
        const int64_t word = h * 65536 + ((2 * static_cast<int64_t>(rld[0])) & 0xFFFF);
        env.SetRLD(static_cast<float>(static_cast<double>(word) / 2147483648.0));
    } else if (reg == m.envGain)
        env.SetAD(v);
    else if (reg == m.lfoScale)
        lfoScale = v * s_fS1;
    else if (reg == m.envScale)
        envScale = v;
    else if (reg == m.lfoAmount)
        lfoAmount = v;
    else if (reg == m.offset)
        offset = v;
    else if (reg == m.finalOffset)
        finalOffset = v;
    else
        return false;
    return true;
}

void WahControl::Process(float* s, const float* lfo, float* g, int n)
{
    in.Process1(s, s, n);
    input.ProcessMulRep(s, s, n);
    env.Process(s, s, n);
    smooth.Process1(s, s, n);
    for (int i = 0; i < n; ++i) {
        const float l = rawLfo_ ? lfo[i] : sef_clamp(lfo[i] * lfoScale);
        float c = sef_clamp(s[i] * envScale + l * lfoAmount + offset);
        c = sef_clamp(c * c);
        c = sef_clamp(c * c);
        g[i] = sef_clamp(c + finalOffset);
    }
}

// ---- The module ----

const WahRegs McdU5mWdst::kRegs = {18, 16, 17, 19, 20, 22, 23, 25, 28, 27, 29, 34, 35, 36, 37, 40};

McdU5mWdst::McdU5mWdst(float* work) : McdModule(work), ctl_(kRegs, false) {}

void McdU5mWdst::Reset()
{
    wahL_.Reset();
    wahR_.Reset();
    ctl_.Reset();
    for (IirD1M* f : {&inL1_, &inL2_, &inR1_, &inR2_, &dst1_, &dst2_, &dstBq_, &post1_, &post2_, &post3_})
        f->Reset();
    clipDc_.Reset();
    for (KlibItpLvl* r : {&inL_, &inR_, &detMix_, &dstMix_, &dstDirect_, &dryL_, &dryR_, &wahOutL_, &wahOutR_, &dstL_,
                          &dstR_})
        r->Reset();
}

void McdU5mWdst::SetSampleRate(float rate)
{
    clipDc_.SetSampleRate(rate);
    ctl_.SetSampleRate(rate);
    for (KlibItpLvl* r : {&inL_, &inR_, &detMix_, &dstMix_, &dstDirect_, &dryL_, &dryR_, &wahOutL_, &wahOutR_, &dstL_,
                          &dstR_})
        r->SetSampleRate(rate);
}

void McdU5mWdst::updateTargets()
{
    const float* r = r_;
    inL_.targetLevel[0] = 4.0f * r[kInL];
    inR_.targetLevel[0] = 4.0f * r[kInR];
    detMix_.targetLevel[0] = 2.0f * r[kDetMixL];
    detMix_.targetLevel[2] = 2.0f * r[kDetMixR];
    dstMix_.targetLevel[0] = 16.0f * r[kDstMixL];
    dstMix_.targetLevel[2] = 16.0f * r[kDstMixR];
    dstDirect_.targetLevel[0] = 16.0f * r[kDstDirect];
    dryL_.targetLevel[0] = 16.0f * r[kDryL] * r[kOutL];
    dryR_.targetLevel[0] = 16.0f * r[kDryR] * r[kOutR];
    wahOutL_.targetLevel[0] = 16.0f * r[kWahL] * r[kOutL];
    wahOutR_.targetLevel[0] = 16.0f * r[kWahR] * r[kOutR];
    dstL_.targetLevel[0] = 16.0f * r[kDstL] * r[kOutL];
    dstR_.targetLevel[0] = 16.0f * r[kDstR] * r[kOutR];
}

void McdU5mWdst::SetCoef(short value, unsigned short reg)
{
    if (reg > 95)
        return;
    const float v = static_cast<float>(value) * s_fNrm16;
    if (ctl_.SetCoef(reg, value, v))
        return;
    const float v2 = v * s_fS1, v4 = v * s_fS2, v16 = v * s_fS4;
    switch (reg) {
    case kInL: case kInR: case kDetMixL: case kDetMixR: case kDstMixL: case kDstMixR: case kDstDirect:
    case kWahL: case kDstL: case kDryL: case kWahR: case kDstR: case kDryR: case kOutL: case kOutR:
        r_[reg] = v;
        updateTargets();
        break;
    case 3: inL1_.SetA0(v2); break;
    case 1: inL1_.SetA1(v2); break;
    case 2: inL1_.SetB1(v2); break;
    case 6: inL2_.SetA0(v4); break;
    case 4: inL2_.SetA1(v4); break;
    case 5: inL2_.SetB1(v4); break;
    case 10: inR1_.SetA0(v2); break;
    case 8: inR1_.SetA1(v2); break;
    case 9: inR1_.SetB1(v2); break;
    case 13: inR2_.SetA0(v4); break;
    case 11: inR2_.SetA1(v4); break;
    case 12: inR2_.SetB1(v4); break;
    case 53: wahL_.SetQ(v); break;
    case 57: wahR_.SetQ(v); break;
    case 41: dst1_.SetA0(v2); break;
    case 42: dst1_.SetA1(v2); break;
    case 43: dst1_.SetB1(v2); break;
    case 46: dst2_.SetA0(v2); break;
    case 44: dst2_.SetA1(v2); break;
    case 45: dst2_.SetB1(v2); break;
    case 51: dstBq_.SetA0(v2); break;
    case 47: dstBq_.SetA1(v2); break;
    case 48: dstBq_.SetA2(v2); break;
    case 49: dstBq_.SetB1(v2); break;
    case 50: dstBq_.SetB2(v2); break;
    case 60: clip_.SetUP0(v16); break;
    case 61: clip_.SetUP1(v * s_fS8); break;
    case 62: clip_.SetSC0(v16); break;
    case 63: clip_.SetSC1(v16); break;
    case 64: clip_.SetSC2(v16); break;
    case 65: clip_.SetSC3(v16); break;
    case 66: clip_.SetSC4(v16); break;
    case 67: clip_.SetMX0(v); break;
    case 68: clip_.SetMX1(v); break;
    case 69: clip_.SetMX2(v); break;
    case 70: clip_.SetMX3(v); break;
    case 71: clip_.SetMX4(v); break;
    case 72: clip_.SetDWN(v); break;
    case 77: post1_.SetA0(v2); break;
    case 73: post1_.SetA1(v2); break;
    case 74: post1_.SetA2(v2); break;
    case 75: post1_.SetB1(v2); break;
    case 76: post1_.SetB2(v2); break;
    case 82: post2_.SetA0(v2); break;
    case 78: post2_.SetA1(v2); break;
    case 79: post2_.SetA2(v2); break;
    case 80: post2_.SetB1(v2); break;
    case 81: post2_.SetB2(v2); break;
    case 87: post3_.SetA0(v16); break;
    case 83: post3_.SetA1(v16); break;
    case 84: post3_.SetA2(v16); break;
    case 85: post3_.SetB1(v16); break;
    case 86: post3_.SetB2(v16); break;
    default: break;
    }
}

bool McdU5mWdst::ProcessPage(float** inputs, float** outputs, int n)
{
    if (!clampPage(n))
        return true;
    float* l = scratch(0);
    float* r = scratch(1);
    float* s = scratch(2);
    float* g = scratch(3);
    float* d = scratch(4);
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
    detMix_.ProcessMixRep(l, r, s, n);
    dstDirect_.ProcessMulRep(s, d, n);

    ctl_.Process(s, lfo_[0], g, n);
    wahL_.ProcessWah(l, g, l, n);
    wahR_.ProcessWah(r, g, r, n);
    wahOutL_.ProcessMulAdd(l, outL, n);
    wahOutR_.ProcessMulAdd(r, outR, n);
    dstMix_.ProcessMixAdd(l, r, d, n);

    dst1_.Process1(d, d, n);
    dst2_.Process1(d, d, n);
    dstBq_.Process2(d, d, n);
    clip_.Process(d, d, n);
    clipDc_.Process(d, d, n);
    post1_.Process2(d, d, n);
    post2_.Process2(d, d, n);
    post3_.Process2(d, d, n);
    dstL_.ProcessMulAdd(d, outL, n);
    dstR_.ProcessMulAdd(d, outR, n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

#include "sef_mcd_sdst.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The level registers: each is a factor of one or more ramp targets.
enum LevelReg : unsigned short {
    kInL = 0, kSendL = 43, kInR = 44, kSendR = 87, kDelayedL = 88, kDistL = 89, kDryL = 90,
    kDelayedR = 91, kDistR = 92, kDryR = 93, kOutL = 94, kOutR = 95,
};

// Each channel's own registers: the left channel's from 0, the right
// channel's the same plus kChannelRegs.
constexpr int kChannelRegs = 44;

// Of a channel's registers: the first cabinet section's A0, the sum of two.
enum CabReg : int { kCab1A0Part1 = 25, kCab1A0Part0 = 28 };

} // namespace

McdU5mSdst::McdU5mSdst(float* work, float* delay, int32_t delaySize)
    : McdModule(work), mem_(delay), mask_(static_cast<uint32_t>(delaySize - 1))
{
    for (int c = 0; c < 2; ++c) {
        ch_[c].x = scratch(2 * c);
        ch_[c].d = scratch(2 * c + 1);
    }
}

void McdU5mSdst::Reset()
{
    w_ = 0;
    for (Channel& c : ch_) {
        for (IirD1M* f : {&c.in1, &c.in2, &c.inBq, &c.cab1, &c.cab2, &c.cab3})
            f->Reset();
        c.clipDc.Reset();
        for (KlibItpLvl* r : {&c.input, &c.dry, &c.dist, &c.delayed, &c.send})
            r->Reset();
    }
}

void McdU5mSdst::SetSampleRate(float rate)
{
    for (Channel& c : ch_) {
        c.clipDc.SetSampleRate(rate);
        for (KlibItpLvl* r : {&c.input, &c.dry, &c.dist, &c.delayed, &c.send})
            r->SetSampleRate(rate);
    }
}

void McdU5mSdst::updateTargets()
{
    const float* r = r_;
    Channel& L = ch_[0];
    Channel& R = ch_[1];
    L.input.targetLevel[0] = 4.0f * r[kInL];
    R.input.targetLevel[0] = 4.0f * r[kInR];
    L.dry.targetLevel[0] = 64.0f * r[kInL] * r[kDryL] * r[kOutL];
    R.dry.targetLevel[0] = 64.0f * r[kInR] * r[kDryR] * r[kOutR];
    L.dist.targetLevel[0] = 16.0f * r[kDistL] * r[kOutL];
    R.dist.targetLevel[0] = 16.0f * r[kDistR] * r[kOutR];
    L.delayed.targetLevel[0] = 16.0f * r[kDelayedL] * r[kOutL];
    R.delayed.targetLevel[0] = 16.0f * r[kDelayedR] * r[kOutR];
    L.send.targetLevel[0] = 2.0f * r[kSendL];
    R.send.targetLevel[0] = 2.0f * r[kSendR];
}

// A channel's own register (the right channel's less kChannelRegs).
void McdU5mSdst::setChannelCoef(Channel& c, int reg, float v)
{
    const float v2 = v * s_fS1, v4 = v * s_fS2, v16 = v * s_fS4;
    switch (reg) {
    case 3: c.in1.SetA0(v2); break;
    case 1: c.in1.SetA1(v2); break;
    case 2: c.in1.SetB1(v2); break;
    case 6: c.in2.SetA0(v2); break;
    case 4: c.in2.SetA1(v2); break;
    case 5: c.in2.SetB1(v2); break;
    case 11: c.inBq.SetA0(v2); break;
    case 7: c.inBq.SetA1(v2); break;
    case 8: c.inBq.SetA2(v2); break;
    case 9: c.inBq.SetB1(v2); break;
    case 10: c.inBq.SetB2(v2); break;
    case 12: c.clip.SetUP0(v16); break;
    case 13: c.clip.SetUP1(v * s_fS8); break;
    case 14: c.clip.SetSC0(v16); break;
    case 15: c.clip.SetSC1(v16); break;
    case 16: c.clip.SetSC2(v16); break;
    case 17: c.clip.SetSC3(v16); break;
    case 18: c.clip.SetSC4(v16); break;
    case 19: c.clip.SetMX0(v); break;
    case 20: c.clip.SetMX1(v); break;
    case 21: c.clip.SetMX2(v); break;
    case 22: c.clip.SetMX3(v); break;
    case 23: c.clip.SetMX4(v); break;
    case 24: c.clip.SetDWN(v); break;
    case kCab1A0Part0:
    case kCab1A0Part1:
        c.cab1A0[reg == kCab1A0Part0 ? 0 : 1] = v2;
        c.cab1.SetA0(c.cab1A0[0] + c.cab1A0[1]);
        break;
    case 26: c.cab1.SetA1(v2); break;
    case 27: c.cab1.SetB1(v2); break;
    case 29: c.cab1.SetB2(v2); break;
    case 34: c.cab2.SetA0(v4); break;
    case 30: c.cab2.SetA1(v4); break;
    case 31: c.cab2.SetA2(v4); break;
    case 32: c.cab2.SetB1(v4); break;
    case 33: c.cab2.SetB2(v4); break;
    case 39: c.cab3.SetA0(v16); break;
    case 35: c.cab3.SetA1(v16); break;
    case 36: c.cab3.SetA2(v16); break;
    case 37: c.cab3.SetB1(v16); break;
    case 38: c.cab3.SetB2(v16); break;
    case 40: c.tapGain[0] = v2; break;
    case 41: c.tapGain[1] = v2; break;
    case 42: c.feedback = v2; break;
    default: break;
    }
}

void McdU5mSdst::SetCoef(short value, unsigned short reg)
{
    if (reg > 95)
        return;
    const float v = static_cast<float>(value) * s_fNrm16;
    switch (reg) {
    case kInL: case kInR: case kSendL: case kSendR:
    case kDelayedL: case kDistL: case kDryL: case kDelayedR: case kDistR: case kDryR: case kOutL: case kOutR:
        r_[reg] = v;
        updateTargets();
        return;
    default: break;
    }
    if (reg < kChannelRegs)
        setChannelCoef(ch_[0], reg, v);
    else if (reg < 2 * kChannelRegs)
        setChannelCoef(ch_[1], reg - kChannelRegs, v);
}

void McdU5mSdst::SetAdrs(unsigned int value, unsigned short reg)
{
    switch (reg) {
    case 33: ch_[0].tap[0] = value; break;
    case 36: ch_[0].tap[1] = value; break;
    case 45: ch_[0].write = value; break;
    case 84: ch_[0].out = value; break;
    case 78: ch_[1].tap[0] = value; break;
    case 81: ch_[1].tap[1] = value; break;
    case 90: ch_[1].write = value; break;
    case 87: ch_[1].out = value; break;
    default: break;
    }
}

void McdU5mSdst::ProcessPageDelay(int n)
{
    float g[2][2];
    for (int c = 0; c < 2; ++c) {
        g[c][0] = ch_[c].tapGain[0] * ch_[c].feedback;
        g[c][1] = ch_[c].feedback * ch_[c].tapGain[1];
    }
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 2; ++c) {
            Channel& k = ch_[c];
            const float t1 = mem_[(k.tap[0] + w_) & mask_];
            const float t2 = mem_[(k.tap[1] + w_) & mask_];
            k.d[i] = mem_[(k.out + w_) & mask_];
            mem_[(k.write + w_) & mask_] = (t1 * g[c][0] + k.x[i]) + t2 * g[c][1];
        }
        w_ = (w_ - 1u) & mask_;
    }
}

bool McdU5mSdst::ProcessPage(float** inputs, float** outputs, int n)
{
    if (!clampPage(n))
        return true;
    for (int c = 0; c < 2; ++c) {
        Channel& k = ch_[c];
        const float* in = inputs[c];
        k.input.ProcessMulRep(in, k.x, n);
        k.dry.ProcessMulRep(in, outputs[c], n);
        k.in1.Process1(k.x, k.x, n);
        k.in2.Process1(k.x, k.x, n);
        k.inBq.Process2(k.x, k.x, n);
        k.clip.Process(k.x, k.x, n);
        k.clipDc.Process(k.x, k.x, n);
        k.cab1.Process2(k.x, k.x, n);
        k.cab2.Process2(k.x, k.x, n);
        k.cab3.Process2(k.x, k.x, n);
        k.dist.ProcessMulAdd(k.x, outputs[c], n);
        k.send.ProcessMulRep(k.x, k.x, n);
    }
    ProcessPageDelay(n);
    for (int c = 0; c < 2; ++c)
        ch_[c].delayed.ProcessMulAdd(ch_[c].d, outputs[c], n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

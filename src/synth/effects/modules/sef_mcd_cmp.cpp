#include "sef_mcd_cmp.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The level registers: each is a factor of one or more ramp targets (the mixes' letters are
// their ramps' slots, A to D).
enum LevelReg : unsigned short {
    kInL = 2, kInR = 3, kMixC = 4, kMixD = 11, kMixA = 12, kDryL = 89, kOutMixA = 90, kOutMixB = 91, kDryR = 92,
    kOutMixC = 93, kOutL = 94, kOutR = 95,
};

// The envelope's release step, low word and high word.
enum : unsigned short { kRldLow = 25, kRldHigh = 26 };

} // namespace

McdU5mCmp::McdU5mCmp(float* work) : McdModule(work) {}

void McdU5mCmp::Reset()
{
    env_.Reset();
    inEq_.Reset();
    outEq_.Reset();
    side_.Reset();
    for (KlibItpLvl* r : {&inMix_, &dryL_, &dryR_, &outMix_, &gainRampL_, &gainRampR_, &sideMix_})
        r->Reset();
}

void McdU5mCmp::SetSampleRate(float rate)
{
    rate_ = rate;
    SetIR15();
    for (KlibItpLvl* r : {&inMix_, &dryL_, &dryR_, &outMix_, &gainRampL_, &gainRampR_, &sideMix_})
        r->SetSampleRate(rate);
}

void McdU5mCmp::SendBlockIpr(unsigned char state)
{
    ipr_ = state;
    SetIR15();
}

void McdU5mCmp::SetIR15()
{
    dcf_.SetIR(itp_GetRateCoef(ipr_, rate_));
}

void McdU5mCmp::updateTargets()
{
    const float* r = r_;
    inMix_.targetLevel[0] = 8.0f * r[kInL] * r[kMixA];
    inMix_.targetLevel[1] = 0.0f;
    inMix_.targetLevel[2] = 8.0f * r[kInR] * r[kMixC];
    inMix_.targetLevel[3] = 8.0f * r[kInR] * r[kMixD];
    dryL_.targetLevel[0] = 64.0f * r[kInL] * r[kDryL] * r[kOutL];
    dryR_.targetLevel[0] = 64.0f * r[kInR] * r[kDryR] * r[kOutR];
    outMix_.targetLevel[0] = 16.0f * r[kOutMixA] * r[kOutL];
    outMix_.targetLevel[1] = 16.0f * r[kOutMixB] * r[kOutR];
    outMix_.targetLevel[2] = 16.0f * r[kOutMixC] * r[kOutR];
    outMix_.targetLevel[3] = 0.0f;
}

void McdU5mCmp::SetCoef(short value, unsigned short reg)
{
    if (reg < 2 || reg > 95)
        return;
    const float v = static_cast<float>(value) * s_fNrm16;
    switch (reg) {
    case kInL: case kInR: case kMixC: case kMixD: case kMixA:
    case kDryL: case kOutMixA: case kOutMixB: case kDryR: case kOutMixC: case kOutL: case kOutR:
        r_[reg] = v;
        updateTargets();
        break;
    case 17: inEq_.SetA0L(v * s_fS1); break;
    case 13: inEq_.SetA1L(v * s_fS1); break;
    case 14: inEq_.SetA2L(v * s_fS1); break;
    case 15: inEq_.SetB1L(v * s_fS1); break;
    case 16: inEq_.SetB2L(v * s_fS1); break;
    case 9: inEq_.SetA0R(v * s_fS1); break;
    case 5: inEq_.SetA1R(v * s_fS1); break;
    case 6: inEq_.SetA2R(v * s_fS1); break;
    case 7: inEq_.SetB1R(v * s_fS1); break;
    case 8: inEq_.SetB2R(v * s_fS1); break;
    case 18: gainRampL_.targetLevel[0] = v * s_fS1; break;
    case 10: gainRampR_.targetLevel[0] = v * s_fS1; break;
    case 87: sideConst_ = v * s_fS4; break;
    case 19: sideMix_.targetLevel[0] = v * s_fS4; break;
    case 20: sideMix_.targetLevel[2] = v * s_fS4; break;
    case 23: env_.SetRL(v); break;
    case kRldLow:
    case kRldHigh: {
        rld_[reg - kRldLow] = static_cast<uint16_t>(value);
        const double h = static_cast<int16_t>(rld_[1]);
        const double l = rld_[0] & 0x7FFF;
        env_.SetRLD(static_cast<float>((h * 65536.0 + l * 2.0) / 2147483648.0));
        break;
    }
    case 28: env_.SetAD(v); break;
    case 30: tbl_.G1 = v; break;
    case 41: tbl_.G2 = v * s_fS8; break;
    case 42: tbl_.G3 = v; break;
    case 53: dcf_.SetCoef(v); break;
    case 56: side_.SetA0(v); break;
    case 54: side_.SetA1(v); break;
    case 55: side_.SetB1(v); break;
    case 35: gainL_.SetDL(v * s_fS4); break;
    case 34: gainL_.SetEL(v * s_fS4); break;
    case 33: gainL_.SetCL(v * s_fS4); break;
    case 39: gainR_.SetDL(v * s_fS4); break;
    case 38: gainR_.SetEL(v * s_fS4); break;
    case 37: gainR_.SetCL(v * s_fS4); break;
    case 43: outEq_.SetA0L(v * s_fS1); break;
    case 44: outEq_.SetA1L(v * s_fS1); break;
    case 45: outEq_.SetB1L(v * s_fS1); break;
    case 46: outEq_.SetA0R(v * s_fS1); break;
    case 47: outEq_.SetA1R(v * s_fS1); break;
    case 48: outEq_.SetB1R(v * s_fS1); break;
    default: break;
    }
}

void McdU5mCmp::SetAdrs(unsigned int value, unsigned short reg)
{
    if (reg == 45)
        tbl_.A = value;
    else if (reg == 48)
        tbl_.B = static_cast<int32_t>(value);
}

bool McdU5mCmp::ProcessPage(float** inputs, float** outputs, int n)
{
    if (!clampPage(n))
        return true;
    float* cL = scratch(0);
    float* cR = scratch(1);
    float* s = scratch(2);
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];

    inMix_.ProcessXfdRep(inL, inR, cL, cR, n);
    dryL_.ProcessMulRep(inL, outL, n);
    dryR_.ProcessMulRep(inR, outR, n);

    inEq_.Process2(cL, cR, cL, cR, n);
    gainRampL_.ProcessMulRep(cL, cL, n);
    gainRampR_.ProcessMulRep(cR, cR, n);

    for (int i = 0; i < n; ++i)
        s[i] = sideConst_;
    sideMix_.ProcessMixAdd(cL, cR, s, n);
    env_.Process(s, s, n);
    tbl_.ProcessMsat(s, s, n);
    dcf_.ProcessAdd(s, n);
    for (int i = 0; i < n; ++i)
        s[i] = sef_clamp(s[i]);
    side_.Process1(s, s, n);

    gainL_.Process(cL, s, cL, n);
    gainR_.Process(cR, s, cR, n);
    outEq_.Process1(cL, cR, cL, cR, n);
    outMix_.ProcessXfdAdd(cL, cR, outL, outR, n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

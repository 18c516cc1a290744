#include "sef_mcd_mcmp.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The level registers: each is a factor of one or more ramp targets (the
// bands' levels, low to high, from kBandL and kBandR).
enum LevelReg : unsigned short {
    kInGainL = 0, kInGainR = 4, kBandL = 74, kBandR = 77, kWetL = 81, kDryL = 82, kLevelL = 83, kWetR = 85,
    kDryR = 86, kLevelR = 87,
};

} // namespace

McdU5mMCmp::McdU5mMCmp(float* work) : McdModule(work)
{
    // Every coefficient starts as its register: 0.
    for (Dcf1M* x : {&xo1L_, &xo1R_, &xo2L_, &xo2R_})
        x->SetK(0.0f);
    for (int b = 0; b < 3; ++b) {
        env_[b].SetSW(false); // the rate factor is quantised, not the difference
        curve_[b].G2 = 1.0f;
    }
}

void McdU5mMCmp::Reset()
{
    for (Dcf1M* x : {&xo1L_, &xo1R_, &xo2L_, &xo2R_})
        x->Reset();
    for (EnvDynaCpp& e : env_)
        e.Reset();
    inL_.Reset();
    inR_.Reset();
    for (KlibItpLvl* r : {&inGainL_, &inGainR_, &dryL_, &dryR_, &wetL_, &wetR_, &bandL_[0], &bandL_[1], &bandL_[2],
                          &bandR_[0], &bandR_[1], &bandR_[2]})
        r->Reset();
}

void McdU5mMCmp::SetSampleRate(float rate)
{
    for (KlibItpLvl* r : {&inGainL_, &inGainR_, &dryL_, &dryR_, &wetL_, &wetR_, &bandL_[0], &bandL_[1], &bandL_[2],
                          &bandR_[0], &bandR_[1], &bandR_[2]})
        r->SetSampleRate(rate);
}

void McdU5mMCmp::updateTargets()
{
    const float* r = r_;
    inGainL_.targetLevel[0] = 4.0f * r[kInGainL];
    inGainR_.targetLevel[0] = 4.0f * r[kInGainR];
    for (int b = 0; b < 3; ++b) {
        bandL_[b].targetLevel[0] = 16.0f * r[kBandL + b];
        bandR_[b].targetLevel[0] = 16.0f * r[kBandR + b];
    }
    dryL_.targetLevel[0] = 16.0f * r[kDryL] * r[kLevelL];
    wetL_.targetLevel[0] = 16.0f * r[kWetL] * r[kLevelL];
    dryR_.targetLevel[0] = 16.0f * r[kDryR] * r[kLevelR];
    wetR_.targetLevel[0] = 16.0f * r[kWetR] * r[kLevelR];
}

void McdU5mMCmp::SetCoef(short value, unsigned short reg)
{
    if (reg > 87)
        return;
    const float v = static_cast<float>(value) * s_fNrm16;
    const float v2 = v * s_fS1, v16 = v * s_fS4;
    switch (reg) {
    case kInGainL: case kInGainR: case kBandL: case kBandL + 1: case kBandL + 2: case kBandR: case kBandR + 1:
    case kBandR + 2: case kWetL: case kDryL: case kLevelL: case kWetR: case kDryR: case kLevelR:
        r_[reg] = v;
        updateTargets();
        break;
    case 3: inL_.SetA0(v2); break;
    case 1: inL_.SetA1(v2); break;
    case 2: inL_.SetB1(v2); break;
    case 7: inR_.SetA0(v2); break;
    case 5: inR_.SetA1(v2); break;
    case 6: inR_.SetB1(v2); break;
    case 56: xo1L_.SetK(v); break;
    case 60: xo1R_.SetK(v); break;
    case 67: xo2L_.SetK(v); break;
    case 70: xo2R_.SetK(v); break;
    case 14: env_[0].SetCL(v16); break;
    case 15: env_[1].SetCL(v16); break;
    case 16: env_[2].SetCL(v16); break;
    case 9: env_[0].SetCR(v16); break;
    case 11: env_[1].SetCR(v16); break;
    case 18: env_[2].SetCR(v16); break;
    case 19: env_[0].SetTS_0(v); break;
    case 32: env_[1].SetTS_0(v); break;
    case 40: env_[2].SetTS_0(v); break;
    case 20: env_[0].SetTS_1(v); break;
    case 33: env_[1].SetTS_1(v); break;
    case 41: env_[2].SetTS_1(v); break;
    case 27: env_[0].SetAT(v); break;
    case 39: env_[1].SetAT(v); break;
    case 49: env_[2].SetAT(v); break;
    case 24: env_[0].SetRR(v); break;
    case 37: env_[1].SetRR(v); break;
    case 45: env_[2].SetRR(v); break;
    case 23: env_[0].SetRT(v); break;
    case 36: env_[1].SetRT(v); break;
    case 44: env_[2].SetRT(v); break;
    case 17:
        for (EnvDynaCpp& e : env_)
            e.SetGR(v);
        break;
    case 28: curve_[0].G1 = v; break;
    case 42: curve_[1].G1 = v; break;
    case 50: curve_[2].G1 = v; break;
    case 31: curve_[0].G3 = v; break;
    case 47: curve_[1].G3 = v; break;
    case 53: curve_[2].G3 = v; break;
    default: break;
    }
}

void McdU5mMCmp::SetAdrs(unsigned int value, unsigned short reg)
{
    switch (reg) {
    case 33: curve_[0].A = value; break;
    case 36: curve_[0].B = static_cast<int32_t>(value); break;
    case 51: curve_[1].A = value; break;
    case 54: curve_[1].B = static_cast<int32_t>(value); break;
    case 57: curve_[2].A = value; break;
    case 60: curve_[2].B = static_cast<int32_t>(value); break;
    default: break;
    }
}

// One band's compression: the linked envelope of both sides, its curve gain
// applied to both.
void McdU5mMCmp::band(int b, float* l, float* r, int n)
{
    float* g = scratch(8);
    env_[b].ProcessMCmp(l, r, g, n);
    curve_[b].ProcessMsat(g, g, n);
    for (int i = 0; i < n; ++i) {
        l[i] *= g[i];
        r[i] *= g[i];
    }
}

bool McdU5mMCmp::ProcessPage(float** inputs, float** outputs, int n)
{
    if (!clampPage(n))
        return true;
    float* l = scratch(0);
    float* r = scratch(1);
    float* lowL = scratch(2);
    float* lowR = scratch(3);
    float* highL = scratch(4);
    float* highR = scratch(5);
    float* midL = scratch(6);
    float* midR = scratch(7);
    float* outL = outputs[0];
    float* outR = outputs[1];

    inGainL_.ProcessMulRep(inputs[0], l, n);
    inGainR_.ProcessMulRep(inputs[1], r, n);
    dryL_.ProcessMulRep(inputs[0], outL, n);
    dryR_.ProcessMulRep(inputs[1], outR, n);
    inL_.Process1(l, l, n);
    inR_.Process1(r, r, n);

    xo1L_.ProcessMCmp(l, highL, lowL, n);
    xo1R_.ProcessMCmp(r, highR, lowR, n);
    band(0, lowL, lowR, n);
    bandL_[0].ProcessMulRep(lowL, l, n);
    bandR_[0].ProcessMulRep(lowR, r, n);

    xo2L_.ProcessMCmp(highL, highL, midL, n);
    xo2R_.ProcessMCmp(highR, highR, midR, n);
    band(1, midL, midR, n);
    bandL_[1].ProcessMulAdd(midL, l, n);
    bandR_[1].ProcessMulAdd(midR, r, n);
    band(2, highL, highR, n);
    bandL_[2].ProcessMulAdd(highL, l, n);
    bandR_[2].ProcessMulAdd(highR, r, n);

    for (int i = 0; i < n; ++i) {
        l[i] = sef_clamp(l[i] - 0.5f * l[i] * sef_abs(l[i]));
        r[i] = sef_clamp(r[i] - 0.5f * r[i] * sef_abs(r[i]));
    }
    wetL_.ProcessMulAdd(l, outL, n);
    wetR_.ProcessMulAdd(r, outR, n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

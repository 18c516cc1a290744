#include "sef_mcd_pha.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

constexpr float kEps = 1.0f / 32768.0f;
constexpr float kTop = 1.0f - kEps;

// 0: ignored.
int scaleOf(unsigned reg)
{
    if (reg > 84 || (reg >= 6 && reg <= 8) || reg == 10 || (reg >= 71 && reg <= 81))
        return 0;
    if (reg == 16 || reg == 17 || reg == 23 || reg == 24 || (reg >= 46 && reg <= 50) || (reg >= 59 && reg <= 63))
        return 4;
    if (reg == 13 || reg == 14 || reg == 20 || reg == 21 || (reg >= 26 && reg <= 45))
        return 2;
    return 1;
}

// Through 32-bit fixed point and back: values past the range wrap around.
inline float wrapAdd(float x, float offset)
{
    const uint32_t s = static_cast<uint32_t>(sef_trunc32(x * s_fScl32)) +
                       static_cast<uint32_t>(sef_trunc32(offset * s_fScl32));
    return static_cast<float>(static_cast<int32_t>(s)) * s_fNrm32;
}

} // namespace

McdU5mPha::McdU5mPha(float* work) : McdModule(work) {}

void McdU5mPha::Reset()
{
    for (int k = 0; k < 12; ++k)
        sL_[k] = sR_[k] = 0.0f;
    for (IirD1M* f : {&inL1_, &inL2_, &inR1_, &inR2_, &outL_, &outR_})
        f->Reset();
    for (KlibItpLvl* l :
         {&inGainL_, &inGainR_, &chainMix_, &wetMix_, &tapMix_, &tap10_, &dryL_, &wetL_, &dryR_, &wetR_})
        l->Reset();
}

void McdU5mPha::SetSampleRate(float rate)
{
    for (KlibItpLvl* l :
         {&inGainL_, &inGainR_, &chainMix_, &wetMix_, &tapMix_, &tap10_, &dryL_, &wetL_, &dryR_, &wetR_})
        l->SetSampleRate(rate);
}

void McdU5mPha::SetCoef(short value, unsigned short reg)
{
    const int s = scaleOf(reg);
    if (s == 0)
        return;
    const float v = coefValue(value, s);
    r_[reg] = v;
    switch (reg) {
    case 14: inL1_.SetA0(v); break;
    case 13: inL1_.SetA1(v); break;
    case 15: inL1_.SetB1(v); break;
    case 17: inL2_.SetA0(v); break;
    case 16: inL2_.SetA1(v); break;
    case 18: inL2_.SetB1(v); break;
    case 21: inR1_.SetA0(v); break;
    case 20: inR1_.SetA1(v); break;
    case 22: inR1_.SetB1(v); break;
    case 24: inR2_.SetA0(v); break;
    case 23: inR2_.SetA1(v); break;
    case 25: inR2_.SetB1(v); break;
    case 48: outR_.SetA0(v); break;
    case 46: outR_.SetA1(v); break;
    case 47: outR_.SetA2(v); break;
    case 49: outR_.SetB1(v); break;
    case 50: outR_.SetB2(v); break;
    case 61: outL_.SetA0(v); break;
    case 59: outL_.SetA1(v); break;
    case 60: outL_.SetA2(v); break;
    case 62: outL_.SetB1(v); break;
    case 63: outL_.SetB2(v); break;
    case 12: case 19: case 51: case 52: case 53: case 54: case 55: case 56: case 57: case 58: case 64: case 65:
    case 66: case 67: case 68: case 82: updateTargets(); break;
    default: break;
    }
}

void McdU5mPha::updateTargets()
{
    inGainL_.targetLevel[0] = 4.0f * r_[12];
    inGainR_.targetLevel[0] = 4.0f * r_[19];
    wetMix_.targetLevel[0] = 2.0f * r_[54];
    wetMix_.targetLevel[2] = 2.0f * r_[55];
    tapMix_.targetLevel[0] = 2.0f * r_[56];
    tapMix_.targetLevel[2] = 2.0f * r_[57];
    tap10_.targetLevel[0] = 2.0f * r_[58];
    dryL_.targetLevel[0] = 16.0f * r_[65] * r_[66];
    wetL_.targetLevel[0] = 16.0f * r_[64] * r_[66];
    dryR_.targetLevel[0] = 16.0f * r_[52] * r_[53];
    wetR_.targetLevel[0] = 16.0f * r_[51] * r_[53];
    chainMix_.targetLevel[0] = 2.0f * r_[67];
    chainMix_.targetLevel[1] = 0.0f;
    chainMix_.targetLevel[2] = 2.0f * r_[82];
    chainMix_.targetLevel[3] = 2.0f * r_[68];
}

float McdU5mPha::sweep(float lfo, float phase, float depth, float offset, float base)
{
    float p = wrapAdd(lfo, phase) * depth;
    p = sef_abs(p);
    if (p > kTop)
        p = kTop;
    p = mcdLimit(p + offset);
    p = mcdLimit(p * p);
    p = p * p;
    p = wrapAdd(p, 0.0f);
    return mcdLimit(base - p);
}

void McdU5mPha::runChains(const float* a, const float* b, const float* cL, const float* cR, float* sumL,
                          float* sumR, float* r1, float* r8, float* r10, int n)
{
    const float* const r = r_;
    for (int i = 0; i < n; ++i) {
        float SL = 0.0f, SR = 0.0f;
        for (int k = 2; k <= 11; ++k) {
            SL += r[24 + k] * sL_[k];
            SR += r[34 + k] * sR_[k];
        }
        sumL[i] = SL;
        sumR[i] = SR;
        r1[i] = sR_[1];
        r8[i] = sR_[8];
        r10[i] = sR_[10];
        const float uL = mcdLimit(a[i] + r[69] * SL + r[70] * SR);
        const float uR = mcdLimit(b[i] + r[83] * SR + r[84] * SL);
        float prevL = sL_[0], prevR = sR_[0];
        sL_[0] = uL;
        sR_[0] = uR;
        const float c1 = cL[i], c2 = cR[i];
        for (int k = 1; k <= 11; ++k) {
            const float oldL = sL_[k], oldR = sR_[k];
            sL_[k] = prevL + c1 * (oldL - sL_[k - 1]);
            sR_[k] = prevR + c2 * (oldR - sR_[k - 1]);
            prevL = oldL;
            prevR = oldR;
        }
    }
}

bool McdU5mPha::ProcessPage(float** inputs, float** outputs, int n)
{
    float* const a = work_ + kLfoPages;
    float* const b = a + kPage;
    float* const cL = b + kPage;
    float* const cR = cL + kPage;
    float* const sumL = cR + kPage;
    float* const sumR = sumL + kPage;
    float* const r1 = sumR + kPage;
    float* const r8 = r1 + kPage;
    float* const r10 = r8 + kPage;
    float* const w = r10 + kPage;
    const float* const L = lfo_[0];

    inGainL_.ProcessMulRep(inputs[0], a, n);
    inGainR_.ProcessMulRep(inputs[1], b, n);
    inL1_.Process1(a, a, n);
    inL2_.Process1(a, a, n);
    inR1_.Process1(b, b, n);
    inR2_.Process1(b, b, n);
    dryL_.ProcessMulRep(a, outputs[0], n);
    dryR_.ProcessMulRep(b, outputs[1], n);
    chainMix_.ProcessXfdRep(a, b, a, b, n);
    for (int i = 0; i < n; ++i) {
        cL[i] = sweep(L[i], r_[0], r_[1], r_[2], r_[9]);
        cR[i] = sweep(L[i], r_[3], r_[4], r_[5], r_[11]);
    }
    runChains(a, b, cL, cR, sumL, sumR, r1, r8, r10, n);
    wetMix_.ProcessMixRep(sumL, sumR, w, n);
    tapMix_.ProcessMixAdd(r1, r8, w, n);
    tap10_.ProcessMulAdd(r10, w, n);
    outL_.Process2(w, w, n);
    outR_.Process2(sumR, sumR, n);
    wetL_.ProcessMulAdd(w, outputs[0], n);
    wetR_.ProcessMulAdd(sumR, outputs[1], n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

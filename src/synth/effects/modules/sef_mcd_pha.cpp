#include "sef_mcd_pha.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

constexpr float kEps = 1.0f / 32768.0f;
constexpr float kTop = 1.0f - kEps;

// The coefficient registers the program writes, by number.
enum Reg : unsigned {
    kPhaseL = 0, kDepthL = 1, kOffsetL = 2, kPhaseR = 3, kDepthR = 4, kOffsetR = 5,
    kBaseL = 9, kBaseR = 11,
    kInGainL = 12, kInL1A1 = 13, kInL1A0 = 14, kInL1B1 = 15, kInL2A1 = 16, kInL2A0 = 17, kInL2B1 = 18,
    kInGainR = 19, kInR1A1 = 20, kInR1A0 = 21, kInR1B1 = 22, kInR2A1 = 23, kInR2A0 = 24, kInR2B1 = 25,
    kTapsL = 26, kTapsR = 36, kTapsEnd = 45, // ten stage taps per chain
    kOutRA1 = 46, kOutRA2 = 47, kOutRA0 = 48, kOutRB1 = 49, kOutRB2 = 50,
    kWetR = 51, kDryR = 52, kLevelR = 53, kWetMixA = 54, kWetMixB = 55, kTapMixA = 56, kTapMixB = 57, kTap10 = 58,
    kOutLA1 = 59, kOutLA2 = 60, kOutLA0 = 61, kOutLB1 = 62, kOutLB2 = 63,
    kWetL = 64, kDryL = 65, kLevelL = 66, kChainMixA = 67, kChainMixD = 68,
    kFeedbackLL = 69, kFeedbackLR = 70, kChainMixC = 82, kFeedbackRR = 83, kFeedbackRL = 84,
    kRegCount = 85,
};

// 0: ignored.
int scaleOf(unsigned reg)
{
    if (reg >= kRegCount || (reg >= 6 && reg <= 8) || reg == 10 || (reg >= 71 && reg <= 81))
        return 0;
    if (reg == kInL2A1 || reg == kInL2A0 || reg == kInR2A1 || reg == kInR2A0 || (reg >= kOutRA1 && reg <= kOutRB2) ||
        (reg >= kOutLA1 && reg <= kOutLB2))
        return 4;
    if (reg == kInL1A1 || reg == kInL1A0 || reg == kInR1A1 || reg == kInR1A0 || (reg >= kTapsL && reg <= kTapsEnd))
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
    if (setBiquadCoef(inL1_, reg, firstOrder(kInL1A0, kInL1A1, kInL1B1), v) ||
        setBiquadCoef(inL2_, reg, firstOrder(kInL2A0, kInL2A1, kInL2B1), v) ||
        setBiquadCoef(inR1_, reg, firstOrder(kInR1A0, kInR1A1, kInR1B1), v) ||
        setBiquadCoef(inR2_, reg, firstOrder(kInR2A0, kInR2A1, kInR2B1), v) ||
        setBiquadCoef(outR_, reg, {kOutRA0, kOutRA1, kOutRA2, kOutRB1, kOutRB2}, v) ||
        setBiquadCoef(outL_, reg, {kOutLA0, kOutLA1, kOutLA2, kOutLB1, kOutLB2}, v))
        return;
    switch (reg) {
    case kInGainL: case kInGainR: case kWetR: case kDryR: case kLevelR: case kWetMixA: case kWetMixB:
    case kTapMixA: case kTapMixB: case kTap10: case kWetL: case kDryL: case kLevelL: case kChainMixA:
    case kChainMixD: case kChainMixC: updateTargets(); break;
    default: break;
    }
}

void McdU5mPha::updateTargets()
{
    inGainL_.targetLevel[0] = 4.0f * r_[kInGainL];
    inGainR_.targetLevel[0] = 4.0f * r_[kInGainR];
    wetMix_.targetLevel[0] = 2.0f * r_[kWetMixA];
    wetMix_.targetLevel[2] = 2.0f * r_[kWetMixB];
    tapMix_.targetLevel[0] = 2.0f * r_[kTapMixA];
    tapMix_.targetLevel[2] = 2.0f * r_[kTapMixB];
    tap10_.targetLevel[0] = 2.0f * r_[kTap10];
    dryL_.targetLevel[0] = 16.0f * r_[kDryL] * r_[kLevelL];
    wetL_.targetLevel[0] = 16.0f * r_[kWetL] * r_[kLevelL];
    dryR_.targetLevel[0] = 16.0f * r_[kDryR] * r_[kLevelR];
    wetR_.targetLevel[0] = 16.0f * r_[kWetR] * r_[kLevelR];
    chainMix_.targetLevel[0] = 2.0f * r_[kChainMixA];
    chainMix_.targetLevel[1] = 0.0f;
    chainMix_.targetLevel[2] = 2.0f * r_[kChainMixC];
    chainMix_.targetLevel[3] = 2.0f * r_[kChainMixD];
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
            SL += r[kTapsL - 2 + k] * sL_[k];
            SR += r[kTapsR - 2 + k] * sR_[k];
        }
        sumL[i] = SL;
        sumR[i] = SR;
        r1[i] = sR_[1];
        r8[i] = sR_[8];
        r10[i] = sR_[10];
        const float uL = mcdLimit(a[i] + r[kFeedbackLL] * SL + r[kFeedbackLR] * SR);
        const float uR = mcdLimit(b[i] + r[kFeedbackRR] * SR + r[kFeedbackRL] * SL);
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
        cL[i] = sweep(L[i], r_[kPhaseL], r_[kDepthL], r_[kOffsetL], r_[kBaseL]);
        cR[i] = sweep(L[i], r_[kPhaseR], r_[kDepthR], r_[kOffsetR], r_[kBaseR]);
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

#include "sef_mcd_isol.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The coefficient registers the program writes, by number.
enum Reg : unsigned {
    kDelay = 0, kDelayL = 15, kDelayR = 35,
    // The two band splitters.
    kSplit1KL = 1, kSplit1Tx0L = 3, kSplit1KR = 4, kSplit1Tx0R = 6, kSplit1CL = 13, kSplit1CR = 14, kSplit1DvL = 16,
    kSplit1Tx1L = 22, kSplit1DvR = 23, kSplit1Tx1R = 29, kSplit1Tx2L = 34, kSplit1Tx2R = 43,
    kSplit2KL = 7, kSplit2Tx0L = 9, kSplit2KR = 10, kSplit2Tx0R = 12, kSplit2CL = 31, kSplit2CR = 32, kSplit2DvL = 52,
    kSplit2DvR = 58, kSplit2Tx1L = 64, kSplit2Tx1R = 65, kSplit2Tx2L = 70, kSplit2Tx2R = 74,
    // The band equalisers: the first three named by their first register
    // (the usual run of five), the last by each of its five.
    kEq0L = 17, kEq0R = 24, kEq1L = 38, kEq1R = 47, kEq2L = 53, kEq2R = 59,
    kEq3LA0 = 78, kEq3LA3 = 79, kEq3LA4 = 80, kEq3LA1 = 81, kEq3LA2 = 82,
    kEq3RA0 = 83, kEq3RA3 = 84, kEq3RA4 = 85, kEq3RA1 = 86, kEq3RA2 = 87,
    // The levels.
    kDryL = 44, kDryR = 71, kLowL = 88, kMidL = 89, kHighL = 90, kLevelL = 91,
    kLowR = 92, kMidR = 93, kHighR = 94, kLevelR = 95,
};

// 0: ignored.
int scaleOf(unsigned reg)
{
    switch (reg) {
    case kSplit1DvL: case kSplit1Tx0L: case kSplit1Tx1L: case kSplit1Tx2L:
    case kSplit1DvR: case kSplit1Tx0R: case kSplit1Tx1R: case kSplit1Tx2R:
    case kSplit2DvL: case kSplit2Tx0L: case kSplit2Tx1L: case kSplit2Tx2L:
    case kSplit2DvR: case kSplit2Tx0R: case kSplit2Tx1R: case kSplit2Tx2R:
    case kEq3LA1: case kEq3LA2: case kEq3RA1: case kEq3RA2: case kDelay: case kDelayL: case kDelayR:
    case kDryL: case kDryR: case kLowL: case kMidL: case kHighL: case kLevelL: case kLowR: case kMidR: case kHighR:
    case kLevelR:
        return 1;
    case kSplit1KL: case kSplit1CL: case kSplit1KR: case kSplit1CR: case kSplit2KL: case kSplit2CL: case kSplit2KR:
    case kSplit2CR: case kEq3LA0: case kEq3LA3: case kEq3LA4: case kEq3RA0: case kEq3RA3: case kEq3RA4:
        return 2;
    default:
        if (inBiquad(reg, kEq0L) || inBiquad(reg, kEq0R) || inBiquad(reg, kEq1L) || inBiquad(reg, kEq1R) ||
            inBiquad(reg, kEq2L) || inBiquad(reg, kEq2R))
            return 2;
        return 0;
    }
}

} // namespace

McdU5mIsol::McdU5mIsol(float* work, float* memory, uint32_t size) : McdModule(work), mem_(memory), mask_(size - 1) {}

void McdU5mIsol::Reset()
{
    wp_ = 0;
    split1_.Reset();
    split2_.Reset();
    eq0_.Reset();
    eq1_.Reset();
    eq2_.Reset();
    eq3_.Reset();
    for (KlibItpLvl* l : {&dryL_, &dryR_, &highL_, &highR_, &bandsL_, &bandsR_})
        l->Reset();
}

void McdU5mIsol::SetSampleRate(float rate)
{
    for (KlibItpLvl* l : {&dryL_, &dryR_, &highL_, &highR_, &bandsL_, &bandsR_})
        l->SetSampleRate(rate);
}

void McdU5mIsol::SetCoef(short value, unsigned short reg)
{
    const int s = scaleOf(reg);
    if (s == 0)
        return;
    const float v = coefValue(value, s);
    r_[reg] = v;
    if (setStereoBiquadCoef(eq0_, reg, biquadFrom(kEq0L), biquadFrom(kEq0R), v) ||
        setStereoBiquadCoef(eq1_, reg, biquadFrom(kEq1L), biquadFrom(kEq1R), v) ||
        setStereoBiquadCoef(eq2_, reg, biquadFrom(kEq2L), biquadFrom(kEq2R), v))
        return;
    switch (reg) {
    case kSplit1DvL: split1_.SetDVL(v); break;
    case kSplit1Tx0L: split1_.SetTX0L(v); break;
    case kSplit1Tx1L: split1_.SetTX1L(v); break;
    case kSplit1Tx2L: split1_.SetTX2L(v); break;
    case kSplit1KL: split1_.SetKL(v); break;
    case kSplit1CL: split1_.SetCL(v); break;
    case kSplit1DvR: split1_.SetDVR(v); break;
    case kSplit1Tx0R: split1_.SetTX0R(v); break;
    case kSplit1Tx1R: split1_.SetTX1R(v); break;
    case kSplit1Tx2R: split1_.SetTX2R(v); break;
    case kSplit1KR: split1_.SetKR(v); break;
    case kSplit1CR: split1_.SetCR(v); break;
    case kSplit2DvL: split2_.SetDVL(v); break;
    case kSplit2Tx0L: split2_.SetTX0L(v); break;
    case kSplit2Tx1L: split2_.SetTX1L(v); break;
    case kSplit2Tx2L: split2_.SetTX2L(v); break;
    case kSplit2KL: split2_.SetKL(v); break;
    case kSplit2CL: split2_.SetCL(v); break;
    case kSplit2DvR: split2_.SetDVR(v); break;
    case kSplit2Tx0R: split2_.SetTX0R(v); break;
    case kSplit2Tx1R: split2_.SetTX1R(v); break;
    case kSplit2Tx2R: split2_.SetTX2R(v); break;
    case kSplit2KR: split2_.SetKR(v); break;
    case kSplit2CR: split2_.SetCR(v); break;
    case kEq3LA0: eq3_.SetA0L(v); break;
    case kEq3LA1: eq3_.SetA1L(v); break;
    case kEq3LA2: eq3_.SetA2L(v); break;
    case kEq3LA3: eq3_.SetA3L(v); break;
    case kEq3LA4: eq3_.SetA4L(v); break;
    case kEq3RA0: eq3_.SetA0R(v); break;
    case kEq3RA1: eq3_.SetA1R(v); break;
    case kEq3RA2: eq3_.SetA2R(v); break;
    case kEq3RA3: eq3_.SetA3R(v); break;
    case kEq3RA4: eq3_.SetA4R(v); break;
    case kDryL: case kDryR: case kLowL: case kMidL: case kHighL: case kLevelL: case kLowR: case kMidR: case kHighR:
    case kLevelR:
        updateTargets();
        break;
    default: break;
    }
}

void McdU5mIsol::updateTargets()
{
    dryL_.targetLevel[0] = 128.0f * r_[kDryL] * r_[kLevelL];
    dryR_.targetLevel[0] = 128.0f * r_[kDryR] * r_[kLevelR];
    highL_.targetLevel[0] = 64.0f * r_[kHighL] * r_[kLevelL];
    highR_.targetLevel[0] = 64.0f * r_[kHighR] * r_[kLevelR];
    bandsL_.targetLevel[0] = 128.0f * r_[kMidL] * r_[kLevelL];
    bandsL_.targetLevel[2] = 128.0f * r_[kLowL] * r_[kLevelL];
    bandsR_.targetLevel[0] = 128.0f * r_[kMidR] * r_[kLevelR];
    bandsR_.targetLevel[2] = 128.0f * r_[kLowR] * r_[kLevelR];
}

void McdU5mIsol::SetAdrs(unsigned int value, unsigned short reg)
{
    switch (reg) {
    case 18: a18_ = value; break;
    case 21: a21_ = value; break;
    case 39: a39_ = value; break;
    case 42: a42_ = value; break;
    case 45: a45_ = value; break;
    case 54: a54_ = value; break;
    default: break;
    }
}

void McdU5mIsol::delayLowBands(float* lowL, float* lowR, int n)
{
    // The delay amounts hold for the whole page.
    const float dL = r_[kDelay] * r_[kDelayL] * 32768.0f;
    const float dR = r_[kDelay] * r_[kDelayR] * 32768.0f;
    const int32_t iL = sef_trunc32(dL), iR = sef_trunc32(dR);
    const float fL = dL - static_cast<float>(iL), fR = dR - static_cast<float>(iR);
    float* const m = mem_;
    const uint32_t mask = mask_;
    const uint32_t rL1 = a18_ + static_cast<uint32_t>(iL), rL2 = a21_ + 1 + static_cast<uint32_t>(iL);
    const uint32_t rR1 = a39_ + static_cast<uint32_t>(iR), rR2 = a42_ + 1 + static_cast<uint32_t>(iR);
    uint32_t p = wp_;
    for (int i = 0; i < n; ++i) {
        const float tL1 = m[(rL1 + p) & mask], tL2 = m[(rL2 + p) & mask];
        const float tR1 = m[(rR1 + p) & mask], tR2 = m[(rR2 + p) & mask];
        m[(a45_ + p) & mask] = lowL[i];
        m[(a54_ + p) & mask] = lowR[i];
        lowL[i] = tL1 + (tL2 - tL1) * fL;
        lowR[i] = tR1 + (tR2 - tR1) * fR;
        p = (p - 1) & mask;
    }
    wp_ = p;
}

bool McdU5mIsol::ProcessPage(float** inputs, float** outputs, int n)
{
    float* const hL = work_ + kLfoPages;
    float* const hR = hL + kPage;
    float* const lowL = hR + kPage;
    float* const lowR = lowL + kPage;
    float* const highL = lowR + kPage;
    float* const highR = highL + kPage;
    float* const midL = highR + kPage;
    float* const midR = midL + kPage;
    split1_.Process(inputs[0], inputs[1], hL, hR, lowL, lowR, n);
    dryL_.ProcessMulRep(inputs[0], outputs[0], n);
    dryR_.ProcessMulRep(inputs[1], outputs[1], n);
    eq0_.Process2(hL, hR, hL, hR, n);
    eq1_.Process2(lowL, lowR, lowL, lowR, n);
    split2_.Process(hL, hR, highL, highR, midL, midR, n);
    eq2_.Process2(highL, highR, highL, highR, n);
    eq3_.Process2(midL, midR, midL, midR, n);
    highL_.ProcessMulAdd(highL, outputs[0], n);
    highR_.ProcessMulAdd(highR, outputs[1], n);
    delayLowBands(lowL, lowR, n);
    bandsL_.ProcessMixAdd(midL, lowL, outputs[0], n);
    bandsR_.ProcessMixAdd(midR, lowR, outputs[1], n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

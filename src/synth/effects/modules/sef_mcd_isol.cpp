#include "sef_mcd_isol.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// 0: ignored.
int scaleOf(unsigned reg)
{
    switch (reg) {
    case 16: case 3: case 22: case 34: case 23: case 6: case 29: case 43: case 52: case 9: case 64: case 70: case 58:
    case 12: case 65: case 74: case 81: case 82: case 86: case 87: case 0: case 15: case 35: case 44: case 71:
    case 88: case 89: case 90: case 91: case 92: case 93: case 94: case 95:
        return 1;
    case 1: case 13: case 4: case 14: case 7: case 31: case 10: case 32: case 78: case 79: case 80: case 83:
    case 84: case 85:
        return 2;
    default:
        if ((reg >= 17 && reg <= 21) || (reg >= 24 && reg <= 28) || (reg >= 38 && reg <= 42) ||
            (reg >= 47 && reg <= 51) || (reg >= 53 && reg <= 57) || (reg >= 59 && reg <= 63))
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
    switch (reg) {
    case 16: split1_.SetDVL(v); break;
    case 3: split1_.SetTX0L(v); break;
    case 22: split1_.SetTX1L(v); break;
    case 34: split1_.SetTX2L(v); break;
    case 1: split1_.SetKL(v); break;
    case 13: split1_.SetCL(v); break;
    case 23: split1_.SetDVR(v); break;
    case 6: split1_.SetTX0R(v); break;
    case 29: split1_.SetTX1R(v); break;
    case 43: split1_.SetTX2R(v); break;
    case 4: split1_.SetKR(v); break;
    case 14: split1_.SetCR(v); break;
    case 52: split2_.SetDVL(v); break;
    case 9: split2_.SetTX0L(v); break;
    case 64: split2_.SetTX1L(v); break;
    case 70: split2_.SetTX2L(v); break;
    case 7: split2_.SetKL(v); break;
    case 31: split2_.SetCL(v); break;
    case 58: split2_.SetDVR(v); break;
    case 12: split2_.SetTX0R(v); break;
    case 65: split2_.SetTX1R(v); break;
    case 74: split2_.SetTX2R(v); break;
    case 10: split2_.SetKR(v); break;
    case 32: split2_.SetCR(v); break;
    case 21: eq0_.SetA0L(v); break;
    case 17: eq0_.SetA1L(v); break;
    case 18: eq0_.SetA2L(v); break;
    case 19: eq0_.SetB1L(v); break;
    case 20: eq0_.SetB2L(v); break;
    case 28: eq0_.SetA0R(v); break;
    case 24: eq0_.SetA1R(v); break;
    case 25: eq0_.SetA2R(v); break;
    case 26: eq0_.SetB1R(v); break;
    case 27: eq0_.SetB2R(v); break;
    case 42: eq1_.SetA0L(v); break;
    case 38: eq1_.SetA1L(v); break;
    case 39: eq1_.SetA2L(v); break;
    case 40: eq1_.SetB1L(v); break;
    case 41: eq1_.SetB2L(v); break;
    case 51: eq1_.SetA0R(v); break;
    case 47: eq1_.SetA1R(v); break;
    case 48: eq1_.SetA2R(v); break;
    case 49: eq1_.SetB1R(v); break;
    case 50: eq1_.SetB2R(v); break;
    case 57: eq2_.SetA0L(v); break;
    case 53: eq2_.SetA1L(v); break;
    case 54: eq2_.SetA2L(v); break;
    case 55: eq2_.SetB1L(v); break;
    case 56: eq2_.SetB2L(v); break;
    case 63: eq2_.SetA0R(v); break;
    case 59: eq2_.SetA1R(v); break;
    case 60: eq2_.SetA2R(v); break;
    case 61: eq2_.SetB1R(v); break;
    case 62: eq2_.SetB2R(v); break;
    case 78: eq3_.SetA0L(v); break;
    case 81: eq3_.SetA1L(v); break;
    case 82: eq3_.SetA2L(v); break;
    case 79: eq3_.SetA3L(v); break;
    case 80: eq3_.SetA4L(v); break;
    case 83: eq3_.SetA0R(v); break;
    case 86: eq3_.SetA1R(v); break;
    case 87: eq3_.SetA2R(v); break;
    case 84: eq3_.SetA3R(v); break;
    case 85: eq3_.SetA4R(v); break;
    case 44: case 71: case 88: case 89: case 90: case 91: case 92: case 93: case 94: case 95: updateTargets(); break;
    default: break;
    }
}

void McdU5mIsol::updateTargets()
{
    dryL_.targetLevel[0] = 128.0f * r_[44] * r_[91];
    dryR_.targetLevel[0] = 128.0f * r_[71] * r_[95];
    highL_.targetLevel[0] = 64.0f * r_[90] * r_[91];
    highR_.targetLevel[0] = 64.0f * r_[94] * r_[95];
    bandsL_.targetLevel[0] = 128.0f * r_[89] * r_[91];
    bandsL_.targetLevel[2] = 128.0f * r_[88] * r_[91];
    bandsR_.targetLevel[0] = 128.0f * r_[93] * r_[95];
    bandsR_.targetLevel[2] = 128.0f * r_[92] * r_[95];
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
    const float dL = r_[0] * r_[15] * 32768.0f;
    const float dR = r_[0] * r_[35] * 32768.0f;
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

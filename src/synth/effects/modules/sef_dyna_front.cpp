#include "sef_dyna_front.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The follower's attack and release rates, each in two words: low, then high.
enum RateReg : unsigned short { kAttackLow = 22, kAttackHigh = 23, kReleaseLow = 31, kReleaseHigh = 32 };

} // namespace

void DynaFront::Reset()
{
    env.Reset();
    for (IirD1M* f : {&l1_, &l2_, &r1_, &r2_})
        f->Reset();
    for (KlibItpLvl* r : {&inL_, &inR_, &detL_, &detR_})
        r->Reset();
}

void DynaFront::SetSampleRate(float rate)
{
    for (KlibItpLvl* r : {&inL_, &inR_, &detL_, &detR_})
        r->SetSampleRate(rate);
}

// AT from the attack words, RR from the release words.
void DynaFront::setRate(int which)
{
    const double h = static_cast<int16_t>(raw_[2 * which + 1]);
    const double l = raw_[2 * which] & 0x7FFF;
    const float x = static_cast<float>((h * 65536.0 + l * 2.0) / 2147483648.0);
    if (which == 0)
        env.SetAT(x);
    else
        env.SetRR(x);
}

bool DynaFront::SetCoef(unsigned short reg, short value, float v)
{
    const float v2 = v * s_fS1, v4 = v * s_fS2;
    if (reg == shape_.loft) {
        env.SetLOFT(v);
        return true;
    }
    if (reg == shape_.one1) {
        env.SetONE_1(v);
        return true;
    }
    if (reg == shape_.dir0) {
        env.SetDIR0(v);
        return true;
    }
    if (reg == shape_.dir1) {
        env.SetDIR1(v);
        return true;
    }
    switch (reg) {
    case 0: inL_.targetLevel[0] = v4; return true;
    case 8: inR_.targetLevel[0] = v4; return true;
    case 7: detL_.targetLevel[0] = v4; return true;
    case 15: detR_.targetLevel[0] = v4; return true;
    case 3: l1_.SetA0(v2); return true;
    case 1: l1_.SetA1(v2); return true;
    case 2: l1_.SetB1(v2); return true;
    case 6: l2_.SetA0(v4); return true;
    case 4: l2_.SetA1(v4); return true;
    case 5: l2_.SetB1(v4); return true;
    case 11: r1_.SetA0(v2); return true;
    case 9: r1_.SetA1(v2); return true;
    case 10: r1_.SetB1(v2); return true;
    case 14: r2_.SetA0(v4); return true;
    case 12: r2_.SetA1(v4); return true;
    case 13: r2_.SetB1(v4); return true;
    case 16: case 17: case 18: case 19:
        env.SetCL(v * 32.0f);
        env.SetCR(v * 32.0f);
        return true;
    case 21: env.SetTHSH(v); return true;
    case 25: env.SetZERO(v); return true;
    case kAttackLow: case kAttackHigh:
        raw_[reg - kAttackLow] = static_cast<uint16_t>(value);
        setRate(0);
        return true;
    case kReleaseLow: case kReleaseHigh:
        raw_[reg - kReleaseLow + 2] = static_cast<uint16_t>(value);
        setRate(1);
        return true;
    case 26: env.SetTS_0(v); return true;
    case 27: env.SetTS_1(v); return true;
    case 28: env.SetRT(v); return true;
    case 30: env.SetGR(v); return true;
    case 37: env.SetONE_0(v4); return true;
    default: return false;
    }
}

void DynaFront::Input(float* const* in, float* wL, float* wR, int n)
{
    inL_.ProcessMulRep(in[0], wL, n);
    inR_.ProcessMulRep(in[1], wR, n);
}

void DynaFront::Sections(float* wL, float* wR, int n)
{
    l1_.Process1(wL, wL, n);
    l2_.Process1(wL, wL, n);
    r1_.Process1(wR, wR, n);
    r2_.Process1(wR, wR, n);
}

void DynaFront::Control(const float* wL, const float* wR, float* eL, float* eR, float* c, int n)
{
    detL_.ProcessMulRep(wL, eL, n);
    detR_.ProcessMulRep(wR, eR, n);
    env.ProcessDFlg(eL, eR, c, n);
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

#include "sef_mcd_tkm.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The level registers: each is a factor of one or more ramp targets (the
// modulator's and the carrier's input mixes take the input level of their side).
enum LevelReg : unsigned short {
    kModL = 0, kModR = 1, kEnvIn = 6, kCarL = 46, kCarR = 47, kModReturn = 48, kTap1 = 90, kTap2 = 91, kInL = 92,
    kInR = 93, kOutL = 94, kOutR = 95,
};

// Formant filters: K, Q, B registers.
const unsigned kFormant[8][3] = {{22, 23, 27}, {29, 32, 36}, {39, 49, 53}, {55, 56, 60},
                                 {62, 63, 67}, {69, 70, 74}, {76, 77, 81}, {83, 84, 88}};

} // namespace

McdU5mTkm::McdU5mTkm(float* work) : McdModule(work)
{
    env_.SetSW(false);
}

void McdU5mTkm::Reset()
{
    for (Dcf2M& f : formant_)
        f.Reset();
    env_.Reset();
    modIn_.Reset();
    modReturn_.Reset();
    for (KlibItpLvl* l : {&modMix_, &carMix_, &envIn_, &modRet_, &tap1_, &tap2_, &outL_, &outR_})
        l->Reset();
}

void McdU5mTkm::SetSampleRate(float rate)
{
    rate_ = rate;
    SetIR15();
    for (KlibItpLvl* l : {&modMix_, &carMix_, &envIn_, &modRet_, &tap1_, &tap2_, &outL_, &outR_})
        l->SetSampleRate(rate);
}

void McdU5mTkm::SendBlockIpr(unsigned char index)
{
    index_ = index;
    SetIR15();
}

void McdU5mTkm::SetIR15()
{
    const float ir = itp_GetRateCoef(index_, rate_);
    for (Dcf2M& f : formant_)
        f.SetIR(ir);
}

void McdU5mTkm::SetCoef(short value, unsigned short reg)
{
    if (reg > 95)
        return;
    const float v1 = static_cast<float>(value) * s_fNrm16;
    for (int k = 0; k < 8; ++k) {
        if (reg == kFormant[k][0]) {
            formant_[k].SetK(r_[reg] = v1);
            return;
        }
        if (reg == kFormant[k][1]) {
            formant_[k].SetQ(r_[reg] = v1);
            return;
        }
        if (reg == kFormant[k][2]) {
            formant_[k].SetB(r_[reg] = v1);
            return;
        }
    }
    switch (reg) {
    case 3: modIn_.SetA0(r_[reg] = 2.0f * v1); break;
    case 2: modIn_.SetA1(r_[reg] = 2.0f * v1); break;
    case 4: modIn_.SetB1(r_[reg] = 2.0f * v1); break;
    case 44: modReturn_.SetA0(r_[reg] = 2.0f * v1); break;
    case 43: modReturn_.SetA1(r_[reg] = 2.0f * v1); break;
    case 45: modReturn_.SetB1(r_[reg] = 2.0f * v1); break;
    case 8: env_.SetTS_1(r_[reg] = v1); break;
    case 9: env_.SetTS_0(-(r_[reg] = v1)); break;
    case 16: env_.SetAT(r_[reg] = 2.0f * v1); break;
    case 13: env_.SetRR(r_[reg] = 2.0f * v1); break;
    case 12: env_.SetRT(r_[reg] = v1); break;
    case 11: env_.SetGR(r_[reg] = v1); break;
    case 17: curve_.G1 = r_[reg] = v1; break;
    case 20: curve_.G2 = r_[reg] = 256.0f * v1; break;
    case 21: curve_.G3 = r_[reg] = v1; break;
    case 41: gain_.SetDL(r_[reg] = 16.0f * v1); break;
    case 42: gain_.SetEL(r_[reg] = 16.0f * v1); break;
    case kModL: case kModR: case kCarL: case kCarR: case kInL: case kInR: case kEnvIn: case kModReturn: case kTap1:
    case kTap2: case kOutL: case kOutR:
        r_[reg] = v1;
        updateTargets();
        break;
    default: break;
    }
}

void McdU5mTkm::updateTargets()
{
    const float* r = r_;
    modMix_.targetLevel[0] = 64.0f * r[kModL] * r[kInL];
    modMix_.targetLevel[2] = 64.0f * r[kModR] * r[kInR];
    carMix_.targetLevel[0] = 8.0f * r[kCarL] * r[kInL];
    carMix_.targetLevel[2] = 8.0f * r[kCarR] * r[kInR];
    envIn_.targetLevel[0] = 2.0f * r[kEnvIn];
    modRet_.targetLevel[0] = 2.0f * r[kModReturn];
    // A formant bank of n sections is heard at 1 / n: each section passes
    // the band outside its formant at unity and lifts its own by (B + K) / Q
    // (4 to 8.4, 12 to 18.5 dB, in the vowels), so n of them in series lift a
    // broad sound by about 3 dB a section and a tone near two formants by
    // more. The tap after the fourth section hears the chain at 1 / 4, the
    // one after the eighth at 1 / 8.
    tap1_.targetLevel[0] = 4.0f * r[kTap1] / 4.0f;
    tap2_.targetLevel[0] = 4.0f * r[kTap2] / 8.0f;
    outL_.targetLevel[0] = 4.0f * r[kOutL];
    outR_.targetLevel[0] = 4.0f * r[kOutR];
}

void McdU5mTkm::SetAdrs(unsigned int value, unsigned short reg)
{
    if (reg == 24)
        curve_.A = value;
    else if (reg == 27)
        curve_.B = static_cast<int32_t>(value);
}

bool McdU5mTkm::ProcessPage(float** inputs, float** outputs, int n)
{
    float* const c = work_ + kLfoPages;
    float* const m = c + kPage;
    float* const e = m + kPage;
    float* const t = e + kPage;
    carMix_.ProcessMixRep(inputs[0], inputs[1], c, n);
    modMix_.ProcessMixRep(inputs[0], inputs[1], m, n);
    modIn_.Process1(m, m, n);
    envIn_.ProcessMulRep(m, m, n);
    env_.ProcessTkm(m, e, n);
    curve_.ProcessMsat(e, e, n);
    gain_.Process(m, e, m, n);
    modReturn_.Process1(m, m, n);
    modRet_.ProcessMulAdd(m, c, n);
    for (int k = 0; k < 4; ++k)
        formant_[k].ProcessTkm(c, c, n);
    tap1_.ProcessMulRep(c, t, n);
    for (int k = 4; k < 8; ++k)
        formant_[k].ProcessTkm(c, c, n);
    tap2_.ProcessMulAdd(c, t, n);
    outL_.ProcessMulRep(t, outputs[0], n);
    outR_.ProcessMulRep(t, outputs[1], n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

#include "sef_mcd_ring.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {
// The follower's output shaping: LOFT, ONE_1, DIR0, DIR1.
const DynaFront::ShapeRegs kRingShape = {38, 40, 42, 41};

// The coefficient registers the program writes, by number.
enum Reg : unsigned {
    // The carrier: its frequency's offset, smoother and gain, its phase's
    // scale into the table, and the depth of its delay's sweep.
    kFreqOffset = 29, kSmoother = 34, kSweepDepth = 55, kFreqGain = 61, kPhaseScale = 63,
    // The ring's feedbacks and filters of either side.
    kFbL = 56, kFbR = 57, kFiltA1L = 80, kFiltA0L = 81, kFiltA1R = 83, kFiltA0R = 84,
    // The equalisers, named by their first register (the usual run of five).
    kEq1L = 45, kEq2L = 50, kEq1R = 67, kEq2R = 72,
    // The levels.
    kWetAL = 85, kWetCL = 86, kDryL = 87, kEqL = 88, kLevelL = 89,
    kWetAR = 90, kWetCR = 91, kDryR = 92, kEqR = 93, kLevelR = 94,
    kRegCount = 95,
};
} // namespace

McdU5mRing::McdU5mRing(float* work, float* memory, uint32_t size, const float* table)
    : McdModule(work), mem_(memory), mask_(size - 1), front_(kRingShape), table_(table, kBlockTable)
{
}

void McdU5mRing::Reset()
{
    wp_ = 0;
    phi_ = 0;
    mPrev_[0] = mPrev_[1] = hPrev_[0] = hPrev_[1] = 0.0f;
    front_.Reset();
    for (int k = 0; k < 2; ++k) {
        bq1_[k].Reset();
        bq2_[k].Reset();
    }
    for (KlibItpLvl* l : {&wetL_, &wetR_, &dryL_, &dryR_, &eqL_, &eqR_})
        l->Reset();
}

void McdU5mRing::SetSampleRate(float rate)
{
    rate_ = rate;
    SetIR15();
    front_.SetSampleRate(rate);
    for (KlibItpLvl* l : {&wetL_, &wetR_, &dryL_, &dryR_, &eqL_, &eqR_})
        l->SetSampleRate(rate);
}

void McdU5mRing::SendBlockIpr(unsigned char index)
{
    index_ = index;
    SetIR15();
}

void McdU5mRing::SetIR15()
{
    smoother_.SetIR(itp_GetRateCoef(index_, rate_));
}

void McdU5mRing::updateTargets()
{
    const float* r = r_;
    wetL_.targetLevel[0] = 16.0f * r[kWetAL] * r[kLevelL];
    wetL_.targetLevel[2] = 16.0f * r[kWetCL] * r[kLevelL];
    dryL_.targetLevel[0] = 16.0f * r[kDryL] * r[kLevelL];
    eqL_.targetLevel[0] = 16.0f * r[kEqL] * r[kLevelL];
    wetR_.targetLevel[0] = 16.0f * r[kWetAR] * r[kLevelR];
    wetR_.targetLevel[2] = 16.0f * r[kWetCR] * r[kLevelR];
    dryR_.targetLevel[0] = 16.0f * r[kDryR] * r[kLevelR];
    eqR_.targetLevel[0] = 16.0f * r[kEqR] * r[kLevelR];
}

void McdU5mRing::SetCoef(short value, unsigned short reg)
{
    if (reg >= kRegCount)
        return;
    const float v = coefValue(value, 1);
    if (front_.SetCoef(reg, value, v))
        return;
    const float v4 = coefValue(value, 4);
    if (setBiquadCoef(bq1_[0], reg, biquadFrom(kEq1L), v4) || setBiquadCoef(bq2_[0], reg, biquadFrom(kEq2L), v4) ||
        setBiquadCoef(bq1_[1], reg, biquadFrom(kEq1R), v4) || setBiquadCoef(bq2_[1], reg, biquadFrom(kEq2R), v4))
        return;
    switch (reg) {
    case kSmoother: smoother_.SetCoef(v); break;
    case kFreqGain: case kFreqOffset: case kPhaseScale: case kSweepDepth: case kFbL: case kFbR: case kFiltA0L:
    case kFiltA1L: case kFiltA0R: case kFiltA1R:
        r_[reg] = v;
        break;
    case kWetAL: case kWetCL: case kDryL: case kEqL: case kLevelL: case kWetAR: case kWetCR: case kDryR: case kEqR:
    case kLevelR:
        r_[reg] = v;
        updateTargets();
        break;
    default: break;
    }
}

void McdU5mRing::SetAdrs(unsigned int value, unsigned short reg)
{
    switch (reg) {
    case 57: read1_ = value; break;
    case 60: read2_ = value + 1u; break;
    case 81: write_ = value; break;
    case 66: table_.A = value; break;
    case 69: table_.B = static_cast<int32_t>(value); break;
    default: break;
    }
}

void McdU5mRing::ProcessPageRing(float* sL, float* sR, const float* carrier, float* mL, float* mR, int n)
{
    float* s[2] = {sL, sR};
    float* m[2] = {mL, mR};
    const float fb[2] = {r_[kFbL], r_[kFbR]};
    const float a0[2] = {r_[kFiltA0L], r_[kFiltA0R]}, a1[2] = {r_[kFiltA1L], r_[kFiltA1R]};
    for (int i = 0; i < n; ++i) {
        const float c = carrier[i];
        for (int ch = 0; ch < 2; ++ch) {
            const float x = mcdLimit(s[ch][i] + fb[ch] * hPrev_[ch]);
            const float y = x * c;
            hPrev_[ch] = a0[ch] * y + a1[ch] * mPrev_[ch];
            mPrev_[ch] = y;
            s[ch][i] = x;
            m[ch][i] = y;
        }
    }
}

bool McdU5mRing::ProcessPage(float** inputs, float** outputs, int n)
{
    if (!clampPage(n))
        return true;
    float* w[2] = {scratch(0), scratch(1)};
    float* e[2] = {scratch(2), scratch(3)};
    float* c = scratch(4);
    float* carrier = scratch(5);
    float* m[2] = {scratch(6), scratch(7)};
    float* outL = outputs[0];
    float* outR = outputs[1];

    // Inputs, dry paths, the first-order EQ and its own mix, the detector.
    front_.Input(inputs, w[0], w[1], n);
    dryL_.ProcessMulRep(inputs[0], outL, n);
    dryR_.ProcessMulRep(inputs[1], outR, n);
    front_.Sections(w[0], w[1], n);
    eqL_.ProcessMulAdd(w[0], outL, n);
    eqR_.ProcessMulAdd(w[1], outR, n);
    front_.Control(w[0], w[1], e[0], e[1], c, n);
    // The pre-modulation filters.
    for (int ch = 0; ch < 2; ++ch) {
        bq1_[ch].Process2(w[ch], w[ch], n);
        bq2_[ch].Process2(w[ch], w[ch], n);
    }

    // Frequency control, then the carrier's phase and table lookup.
    for (int i = 0; i < n; ++i)
        c[i] *= r_[kFreqGain];
    smoother_.ProcessAdd(c, n);
    const float scale = r_[kPhaseScale] * s_fNrm32;
    for (int i = 0; i < n; ++i) {
        const float f = mcdLimit(c[i] + r_[kFreqOffset]);
        phi_ = static_cast<int32_t>(static_cast<uint32_t>(phi_) + static_cast<uint32_t>(sef_trunc32(f * s_fScl32)));
        carrier[i] = mcdLimit(static_cast<float>(phi_) * scale);
    }
    table_.ProcessNormal(carrier, carrier, n);

    // The carrier's modulated delay.
    const float* lfo = lfo_[0];
    for (int i = 0; i < n; ++i) {
        const float P = s_fX16F * mcdLimit(lfo[i] * r_[kSweepDepth]);
        const int32_t N = static_cast<int32_t>(P);
        const float f = P - static_cast<float>(N);
        const uint32_t base = wp_ + static_cast<uint32_t>(N);
        const float x = mem_[(base + read1_) & mask_];
        const float z = mem_[(base + read2_) & mask_];
        mem_[(wp_ + write_) & mask_] = carrier[i];
        carrier[i] = x + (z - x) * f;
        wp_ = (wp_ - 1u) & mask_;
    }

    ProcessPageRing(w[0], w[1], carrier, m[0], m[1], n);
    wetL_.ProcessMixAdd(m[0], w[0], outL, n);
    wetR_.ProcessMixAdd(m[1], w[1], outR, n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

#include "sef_mcd_vflg.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The coefficient registers the program writes, by number.
enum Reg : unsigned {
    // The sweep: its rate (two factors) and phase offset, each side's scale,
    // offset, triangle and random amounts, smoothing (A, B), modulation and
    // depth, the centre of the comb's coefficient and the offsets' smoother.
    kScaleL = 0, kScaleR = 1, kRateA = 2, kRateB = 16, kPhaseOffset = 33,
    kOffsetL = 31, kRandomL = 35, kTriL = 36, kOffsetR = 37, kRandomR = 43, kTriR = 44,
    kSmoothBL = 45, kSmoothAL = 46, kSmoothBR = 47, kSmoothAR = 48, kOffsetSmoother = 49,
    kDepthL = 55, kDepthR = 56, kCenter = 58, kModL = 61, kModR = 62,
    // The input filters of either side.
    kFo1LA1 = 5, kFo1LB1 = 6, kFo1LA0 = 7, kBqLA1 = 8, kBqLA2 = 9, kBqLB1 = 10, kBqLB2 = 11, kBqLA0 = 12,
    kFo2LA1 = 13, kFo2LB1 = 14, kFo2LA0 = 15,
    kFo1RA1 = 18, kFo1RB1 = 19, kFo1RA0 = 20, kBqRA1 = 21, kBqRA2 = 22, kBqRB1 = 23, kBqRB2 = 24, kBqRA0 = 25,
    kFo2RA1 = 26, kFo2RB1 = 27, kFo2RA0 = 28,
    // Each side's tap gain and low pass, its all-pass (A0, A1, B1) and the
    // feedback into its line.
    kTapGainL = 54, kTapGainR = 57, kLowPassL = 63, kLowPassR = 65, kFbL = 42, kFbR = 60,
    kApLA1 = 70, kApLB1 = 71, kApLA0 = 72, kApRA1 = 74, kApRB1 = 75, kApRA0 = 76,
    // The levels (the letters are the ramps' slots); the line mix's D is also
    // the wet mix's B, one register under two numbers.
    kInL = 4, kInR = 17, kLineMixD = 40, kLineMixA = 41, kLineMixC = 59,
    kWetA = 86, kEqL = 87, kDryL = 88, kLevelL = 89, kWetB = 90, kWetC = 91, kEqR = 92, kDryR = 93, kLevelR = 94,
    kRegCount = 95,
};

// 0: ignored.
int scaleOf(unsigned reg)
{
    switch (reg) {
    case kRateA: case kRateB: case kOffsetL: case kOffsetR: case kTriL: case kTriR: case kRandomL: case kRandomR:
    case kSmoothBL: case kSmoothAL: case kSmoothBR: case kSmoothAR: case kCenter: case kModL: case kModR:
    case kDepthL: case kDepthR: case kOffsetSmoother: case kScaleL: case kScaleR: case kTapGainL: case kTapGainR:
    case kLowPassL: case kLowPassR: case kApLA0: case kApLA1: case kApLB1: case kApRA0: case kApRA1: case kApRB1:
    case kFbL: case kFbR: case kInL: case kInR: case kLineMixA: case kLineMixD: case kWetB: case kLineMixC:
    case kEqL: case kDryL: case kWetA: case kEqR: case kDryR: case kWetC: case kLevelL: case kLevelR:
        return 1;
    case kFo1LA0: case kFo1LA1: case kFo1LB1: case kFo1RA0: case kFo1RA1: case kFo1RB1: return 2;
    case kBqLA0: case kBqLA1: case kBqLA2: case kBqLB1: case kBqLB2: case kBqRA0: case kBqRA1: case kBqRA2:
    case kBqRB1: case kBqRB2:
        return 4;
    case kFo2LA0: case kFo2LA1: case kFo2LB1: case kFo2RA0: case kFo2RA1: case kFo2RB1: return 16;
    default: return 0;
    }
}

} // namespace

McdU5mVFlg::McdU5mVFlg(float* work, float* memory, uint32_t size, const float* table)
    : McdModule(work), mem_(memory), mask_(size - 1), table_{TblNrm(table, kBlockTable), TblNrm(table, kBlockTable)}
{
}

void McdU5mVFlg::Reset()
{
    wp_ = 0;
    phi_ = phiR_ = 0;
    for (Side& s : side_) {
        const uint32_t r1 = s.read1, r2 = s.read2, w = s.write;
        s = Side{};
        s.read1 = r1;
        s.read2 = r2;
        s.write = w;
    }
    for (int k = 0; k < 2; ++k) {
        fo1_[k].Reset();
        bq_[k].Reset();
        fo2_[k].Reset();
    }
    for (KlibItpLvl* l : {&inL_, &inR_, &lineMix_, &eqL_, &eqR_, &dryL_, &dryR_, &wet_})
        l->Reset();
}

void McdU5mVFlg::SetSampleRate(float rate)
{
    rate_ = rate;
    SetIR15();
    for (KlibItpLvl* l : {&inL_, &inR_, &lineMix_, &eqL_, &eqR_, &dryL_, &dryR_, &wet_})
        l->SetSampleRate(rate);
}

void McdU5mVFlg::SendBlockIpr(unsigned char index)
{
    index_ = index;
    SetIR15();
}

void McdU5mVFlg::SetIR15()
{
    const float ir = itp_GetRateCoef(index_, rate_);
    for (DcfItp& d : offset_)
        d.SetIR(ir);
}

void McdU5mVFlg::SetCoef(short value, unsigned short reg)
{
    if (reg == kPhaseOffset) {
        phaseOffset_ = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(value)) << 16);
        return;
    }
    const int s = reg >= kRegCount ? 0 : scaleOf(reg);
    if (s == 0)
        return;
    const float v = coefValue(value, s);
    r_[reg] = v;
    switch (reg) {
    case kFo1LA0: fo1_[0].SetA0(v); break;
    case kFo1LA1: fo1_[0].SetA1(v); break;
    case kFo1LB1: fo1_[0].SetB1(v); break;
    case kBqLA0: bq_[0].SetA0(v); break;
    case kBqLA1: bq_[0].SetA1(v); break;
    case kBqLA2: bq_[0].SetA2(v); break;
    case kBqLB1: bq_[0].SetB1(v); break;
    case kBqLB2: bq_[0].SetB2(v); break;
    case kFo2LA0: fo2_[0].SetA0(v); break;
    case kFo2LA1: fo2_[0].SetA1(v); break;
    case kFo2LB1: fo2_[0].SetB1(v); break;
    case kFo1RA0: fo1_[1].SetA0(v); break;
    case kFo1RA1: fo1_[1].SetA1(v); break;
    case kFo1RB1: fo1_[1].SetB1(v); break;
    case kBqRA0: bq_[1].SetA0(v); break;
    case kBqRA1: bq_[1].SetA1(v); break;
    case kBqRA2: bq_[1].SetA2(v); break;
    case kBqRB1: bq_[1].SetB1(v); break;
    case kBqRB2: bq_[1].SetB2(v); break;
    case kFo2RA0: fo2_[1].SetA0(v); break;
    case kFo2RA1: fo2_[1].SetA1(v); break;
    case kFo2RB1: fo2_[1].SetB1(v); break;
    case kOffsetSmoother:
        for (DcfItp& d : offset_)
            d.SetCoef(v);
        break;
    case kLineMixD: case kWetB:
        r_[kLineMixD] = r_[kWetB] = v;
        updateTargets();
        break;
    case kInL: case kInR: case kLineMixA: case kLineMixC: case kWetA: case kEqL: case kDryL: case kLevelL: case kWetC:
    case kEqR: case kDryR: case kLevelR:
        updateTargets();
        break;
    default: break;
    }
}

void McdU5mVFlg::updateTargets()
{
    const float* r = r_;
    inL_.targetLevel[0] = 4.0f * r[kInL];
    inR_.targetLevel[0] = 4.0f * r[kInR];
    lineMix_.targetLevel[0] = r[kLineMixA];
    lineMix_.targetLevel[1] = 0.0f;
    lineMix_.targetLevel[2] = r[kLineMixC];
    lineMix_.targetLevel[3] = r[kLineMixD];
    eqL_.targetLevel[0] = 16.0f * r[kEqL] * r[kLevelL];
    dryL_.targetLevel[0] = 16.0f * r[kDryL] * r[kLevelL];
    eqR_.targetLevel[0] = 16.0f * r[kEqR] * r[kLevelR];
    dryR_.targetLevel[0] = 16.0f * r[kDryR] * r[kLevelR];
    wet_.targetLevel[0] = 16.0f * r[kWetA] * r[kLevelL];
    wet_.targetLevel[1] = 16.0f * r[kWetB] * r[kLevelL];
    wet_.targetLevel[2] = 16.0f * r[kWetC] * r[kLevelR];
    wet_.targetLevel[3] = 0.0f;
}

void McdU5mVFlg::SetAdrs(unsigned int value, unsigned short reg)
{
    switch (reg) {
    case 3: side_[0].read1 = value; break;
    case 6: side_[0].read2 = value + 1; break;
    case 9: side_[1].read1 = value; break;
    case 12: side_[1].read2 = value + 1; break;
    case 84: side_[0].write = value; break;
    case 87: side_[1].write = value; break;
    case 57: table_[0].A = value; break;
    case 60: table_[0].B = static_cast<int32_t>(value); break;
    case 66: table_[1].A = value; break;
    case 69: table_[1].B = static_cast<int32_t>(value); break;
    default: break;
    }
}

float McdU5mVFlg::noise()
{
    const float out = static_cast<float>(static_cast<double>(lfsr_) * (1.0 / 17179869184.0) - 1.0);
    const uint64_t s = lfsr_ == 0 ? 1 : lfsr_;
    lfsr_ = ((1ull << 35) - 1) & ((((s >> 34) ^ (s >> 1)) & 1ull) | (s << 1));
    return out;
}

void McdU5mVFlg::modulation(const float* phase, const float* held, int side, float* k, float* pos, int n)
{
    const float* r = r_;
    const bool left = side == 0;
    const float offset = r[left ? kOffsetL : kOffsetR], tri = r[left ? kTriL : kTriR];
    const float random = r[left ? kRandomL : kRandomR];
    const float a = r[left ? kSmoothAL : kSmoothAR], b = r[left ? kSmoothBL : kSmoothBR], mod = r[left ? kModL : kModR];
    const float depth = r[left ? kDepthL : kDepthR], scale = r[left ? kScaleL : kScaleR];
    Side& s = side_[side];
    for (int i = 0; i < n; ++i) {
        const float p = phase[i] < 0.0f ? -phase[i] : phase[i];
        float x = mcdLimit(2.0f * (p + offset));
        x = mcdLimit(x * tri + held[i] * random);
        s.xs = a * x + (1.0f - b) * s.xs;
        k[i] = mcdLimit(r[kCenter] + s.xs * mod);
        pos[i] = s.xs * depth;
    }
    offset_[side].ProcessAdd(pos, n);
    for (int i = 0; i < n; ++i)
        pos[i] = mcdLimit(pos[i], 0.0f);
    table_[side].ProcessNormal(pos, pos, n);
    for (int i = 0; i < n; ++i)
        pos[i] = mcdLimit(pos[i] * scale) * 32768.0f;
}

void McdU5mVFlg::ProcessPageDelay(const float* lineL, const float* lineR, const float* kL, const float* kR,
                                  const float* pL, const float* pR, float* wL, float* wR, int n)
{
    float* const m = mem_;
    const uint32_t mask = mask_;
    const float* r = r_;
    const float* line[2] = {lineL, lineR};
    const float* kk[2] = {kL, kR};
    const float* pp[2] = {pL, pR};
    float* out[2] = {wL, wR};
    static const int tapGain[2] = {kTapGainL, kTapGainR}, lowPass[2] = {kLowPassL, kLowPassR}, fb[2] = {kFbL, kFbR};
    static const int a0[2] = {kApLA0, kApRA0}, a1[2] = {kApLA1, kApRA1}, b1[2] = {kApLB1, kApRB1};
    uint32_t w = wp_;
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 2; ++c) {
            Side& s = side_[c];
            const int32_t N = sef_trunc32(pp[c][i]);
            const float f = pp[c][i] - static_cast<float>(N);
            const float ta = m[(s.read1 + static_cast<uint32_t>(N) + w) & mask];
            const float tb = m[(s.read2 + static_cast<uint32_t>(N) + w) & mask];
            const float tap = ta + (tb - ta) * f;
            s.Tprev = s.T;
            s.T = s.T + (r[tapGain[c]] * tap - s.T) * r[lowPass[c]];
            s.Xprev = s.X;
            s.X = kk[c][i] * s.T + kk[c][i] * s.Xprev - s.Tprev;
            s.Y = r[a0[c]] * s.X + r[a1[c]] * s.Xprev + r[b1[c]] * s.Y;
            out[c][i] = s.Y;
            const float v = mcdLimit(line[c][i] + r[fb[c]] * s.Y);
            m[(s.write + w) & mask] = saturate(v);
        }
        w = (w - 1) & mask;
    }
    wp_ = w;
}

bool McdU5mVFlg::ProcessPage(float** inputs, float** outputs, int n)
{
    float* const l = work_ + kLfoPages;
    float* const r = l + kPage;
    float* const heldL = r + kPage;
    float* const heldR = heldL + kPage;
    float* const pL = heldR + kPage;
    float* const pR = pL + kPage;
    float* const kL = pR + kPage;
    float* const kR = kL + kPage;
    float* const wL = kR + kPage;
    float* const wR = wL + kPage;

    inL_.ProcessMulRep(inputs[0], l, n);
    inR_.ProcessMulRep(inputs[1], r, n);
    dryL_.ProcessMulRep(inputs[0], outputs[0], n);
    dryR_.ProcessMulRep(inputs[1], outputs[1], n);
    fo1_[0].Process1(l, l, n);
    bq_[0].Process2(l, l, n);
    fo2_[0].Process1(l, l, n);
    fo1_[1].Process1(r, r, n);
    bq_[1].Process2(r, r, n);
    fo2_[1].Process1(r, r, n);
    eqL_.ProcessMulAdd(l, outputs[0], n);
    eqR_.ProcessMulAdd(r, outputs[1], n);
    lineMix_.ProcessXfdRep(l, r, l, r, n);

    // Noise for the page: the left samples, then the right.
    for (int i = 0; i < n; ++i)
        heldL[i] = noise();
    for (int i = 0; i < n; ++i)
        heldR[i] = noise();
    const int32_t inc = sef_trunc32(r_[kRateA] * r_[kRateB] * s_fScl32);
    for (int i = 0; i < n; ++i) {
        const int32_t before = phi_, beforeR = phiR_;
        phi_ = static_cast<int32_t>(static_cast<uint32_t>(phi_) + static_cast<uint32_t>(inc));
        phiR_ = static_cast<int32_t>(static_cast<uint32_t>(phi_) + static_cast<uint32_t>(phaseOffset_));
        if (phi_ < before)
            side_[0].held = heldL[i];
        if (phiR_ < beforeR)
            side_[1].held = heldR[i];
        heldL[i] = side_[0].held;
        heldR[i] = side_[1].held;
        pL[i] = static_cast<float>(phi_) * s_fNrm32;
        pR[i] = static_cast<float>(phiR_) * s_fNrm32;
    }
    modulation(pL, heldL, 0, kL, pL, n);
    modulation(pR, heldR, 1, kR, pR, n);
    ProcessPageDelay(l, r, kL, kR, pL, pR, wL, wR, n);
    wet_.ProcessXfdAdd(wL, wR, outputs[0], outputs[1], n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

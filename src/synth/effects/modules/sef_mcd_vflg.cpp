#include "sef_mcd_vflg.h"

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
    case 2: case 16: case 31: case 37: case 36: case 44: case 35: case 43: case 45: case 46: case 47: case 48:
    case 58: case 61: case 62: case 55: case 56: case 49: case 0: case 1: case 54: case 57: case 63: case 65:
    case 72: case 70: case 71: case 76: case 74: case 75: case 42: case 60: case 4: case 17: case 41: case 40:
    case 90: case 59: case 87: case 88: case 86: case 92: case 93: case 91: case 89: case 94:
        return 1;
    case 7: case 5: case 6: case 20: case 18: case 19: return 2;
    case 12: case 8: case 9: case 10: case 11: case 25: case 21: case 22: case 23: case 24: return 4;
    case 15: case 13: case 14: case 28: case 26: case 27: return 16;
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
    if (reg == 33) {
        phaseOffset_ = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(value)) << 16);
        return;
    }
    const int s = reg > 94 ? 0 : scaleOf(reg);
    if (s == 0)
        return;
    const float v = coefValue(value, s);
    r_[reg] = v;
    switch (reg) {
    case 7: fo1_[0].SetA0(v); break;
    case 5: fo1_[0].SetA1(v); break;
    case 6: fo1_[0].SetB1(v); break;
    case 12: bq_[0].SetA0(v); break;
    case 8: bq_[0].SetA1(v); break;
    case 9: bq_[0].SetA2(v); break;
    case 10: bq_[0].SetB1(v); break;
    case 11: bq_[0].SetB2(v); break;
    case 15: fo2_[0].SetA0(v); break;
    case 13: fo2_[0].SetA1(v); break;
    case 14: fo2_[0].SetB1(v); break;
    case 20: fo1_[1].SetA0(v); break;
    case 18: fo1_[1].SetA1(v); break;
    case 19: fo1_[1].SetB1(v); break;
    case 25: bq_[1].SetA0(v); break;
    case 21: bq_[1].SetA1(v); break;
    case 22: bq_[1].SetA2(v); break;
    case 23: bq_[1].SetB1(v); break;
    case 24: bq_[1].SetB2(v); break;
    case 28: fo2_[1].SetA0(v); break;
    case 26: fo2_[1].SetA1(v); break;
    case 27: fo2_[1].SetB1(v); break;
    case 49:
        for (DcfItp& d : offset_)
            d.SetCoef(v);
        break;
    case 40: case 90:
        r_[40] = r_[90] = v; // one register under two numbers
        updateTargets();
        break;
    case 4: case 17: case 41: case 59: case 86: case 87: case 88: case 89: case 91: case 92: case 93: case 94:
        updateTargets();
        break;
    default: break;
    }
}

void McdU5mVFlg::updateTargets()
{
    const float* r = r_;
    inL_.targetLevel[0] = 4.0f * r[4];
    inR_.targetLevel[0] = 4.0f * r[17];
    lineMix_.targetLevel[0] = r[41];
    lineMix_.targetLevel[1] = 0.0f;
    lineMix_.targetLevel[2] = r[59];
    lineMix_.targetLevel[3] = r[40];
    eqL_.targetLevel[0] = 16.0f * r[87] * r[89];
    dryL_.targetLevel[0] = 16.0f * r[88] * r[89];
    eqR_.targetLevel[0] = 16.0f * r[92] * r[94];
    dryR_.targetLevel[0] = 16.0f * r[93] * r[94];
    wet_.targetLevel[0] = 16.0f * r[86] * r[89];
    wet_.targetLevel[1] = 16.0f * r[90] * r[89];
    wet_.targetLevel[2] = 16.0f * r[91] * r[94];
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
    const float offset = r[left ? 31 : 37], tri = r[left ? 36 : 44], random = r[left ? 35 : 43];
    const float a = r[left ? 46 : 48], b = r[left ? 45 : 47], mod = r[left ? 61 : 62];
    const float depth = r[left ? 55 : 56], scale = r[left ? 0 : 1];
    Side& s = side_[side];
    for (int i = 0; i < n; ++i) {
        const float p = phase[i] < 0.0f ? -phase[i] : phase[i];
        float x = mcdLimit(2.0f * (p + offset));
        x = mcdLimit(x * tri + held[i] * random);
        s.xs = a * x + (1.0f - b) * s.xs;
        k[i] = mcdLimit(r[58] + s.xs * mod);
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
    static const int tapGain[2] = {54, 57}, lowPass[2] = {63, 65}, fb[2] = {42, 60};
    static const int a0[2] = {72, 76}, a1[2] = {70, 74}, b1[2] = {71, 75};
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
    const int32_t inc = sef_trunc32(r_[2] * r_[16] * s_fScl32);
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

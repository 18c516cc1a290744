#include "sef_mcd_pch.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

inline int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t wrapAbs(int32_t a)
{
    return a < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(a)) : a;
}

// 0: ignored; -1: read as an integer shifted by 16.
int scaleOf(unsigned reg)
{
    if (reg > 93 || (reg >= 2 && reg <= 5) || (reg >= 30 && reg <= 35) || (reg >= 38 && reg <= 41) ||
        (reg >= 66 && reg <= 71))
        return 0;
    switch (reg) {
    case 1: case 6: case 37: case 8: case 42: case 44: case 7: case 9: case 43: case 45: return -1;
    default: break;
    }
    if ((reg >= 25 && reg <= 29) || (reg >= 61 && reg <= 65))
        return 16;
    if ((reg >= 14 && reg <= 24) || (reg >= 50 && reg <= 60))
        return 4;
    return 1;
}

} // namespace

McdU5mPch::McdU5mPch(float* work, float* memory, uint32_t size) : McdModule(work), mem_(memory), mask_(size - 1) {}

void McdU5mPch::Reset()
{
    flag_ = false;
    wp_ = 0;
    for (int k = 0; k < 2; ++k) {
        fo1_[k].Reset();
        fo2_[k].Reset();
        bq1_[k].Reset();
        bq2_[k].Reset();
    }
    for (KlibItpLvl* l : {&inL_, &inR_, &dryL_, &dryR_, &lineMix_, &voices_, &lines_})
        l->Reset();
}

void McdU5mPch::SetSampleRate(float rate)
{
    for (KlibItpLvl* l : {&inL_, &inR_, &dryL_, &dryR_, &lineMix_, &voices_, &lines_})
        l->SetSampleRate(rate);
}

void McdU5mPch::SendMcode16bitData(unsigned short step, unsigned char word, unsigned short)
{
    if ((step == 4 || step == 40) && word == 1)
        flag_ = true;
}

void McdU5mPch::SetCoef(short value, unsigned short reg)
{
    const int s = scaleOf(reg);
    if (s == 0)
        return;
    if (s < 0) {
        i_[reg] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(value)) << 16);
        return;
    }
    const float v = coefValue(value, s);
    r_[reg] = v;
    const int line = reg >= 50 ? 1 : 0;
    switch (reg) {
    case 15: case 51: fo1_[line].SetA0(v); break;
    case 14: case 50: fo1_[line].SetA1(v); break;
    case 16: case 52: fo1_[line].SetB1(v); break;
    case 18: case 54: fo2_[line].SetA0(v); break;
    case 17: case 53: fo2_[line].SetA1(v); break;
    case 19: case 55: fo2_[line].SetB1(v); break;
    case 22: case 58: bq1_[line].SetA0(v); break;
    case 20: case 56: bq1_[line].SetA1(v); break;
    case 21: case 57: bq1_[line].SetA2(v); break;
    case 23: case 59: bq1_[line].SetB1(v); break;
    case 24: case 60: bq1_[line].SetB2(v); break;
    case 27: case 63: bq2_[line].SetA0(v); break;
    case 25: case 61: bq2_[line].SetA1(v); break;
    case 26: case 62: bq2_[line].SetA2(v); break;
    case 28: case 64: bq2_[line].SetB1(v); break;
    case 29: case 65: bq2_[line].SetB2(v); break;
    default:
        if (reg == 13 || reg == 49 || reg >= 72)
            updateTargets();
        break;
    }
}

void McdU5mPch::updateTargets()
{
    const float* r = r_;
    inL_.targetLevel[0] = 4.0f * r[13];
    inR_.targetLevel[0] = 4.0f * r[49];
    dryL_.targetLevel[0] = 4.0f * r[86];
    dryR_.targetLevel[0] = 4.0f * r[93];
    lineMix_.targetLevel[0] = 2.0f * r[72];
    lineMix_.targetLevel[3] = 2.0f * r[73];
    lineMix_.targetLevel[1] = 2.0f * r[77];
    lineMix_.targetLevel[2] = 2.0f * r[76];
    voices_.targetLevel[0] = 32.0f * r[80] * r[82] * r[85];
    voices_.targetLevel[3] = 32.0f * r[81] * r[82] * r[85];
    voices_.targetLevel[1] = 32.0f * r[88] * r[89] * r[92];
    voices_.targetLevel[2] = 32.0f * r[87] * r[89] * r[92];
    lines_.targetLevel[0] = 16.0f * r[83] * r[85];
    lines_.targetLevel[3] = 16.0f * r[84] * r[85];
    lines_.targetLevel[1] = 16.0f * r[91] * r[92];
    lines_.targetLevel[2] = 16.0f * r[90] * r[92];
}

void McdU5mPch::SetAdrs(unsigned int value, unsigned short reg)
{
    switch (reg) {
    case 6: read_[0] = value; break;
    case 12: read_[1] = value; break;
    case 42: read_[2] = value; break;
    case 48: read_[3] = value; break;
    case 9: read2_[0] = value + 1; break;
    case 15: read2_[1] = value + 1; break;
    case 45: read2_[2] = value + 1; break;
    case 51: read2_[3] = value + 1; break;
    case 75: write1_ = value; break;
    case 81: write2_ = value; break;
    default: break;
    }
}

void McdU5mPch::network(const float* line1, const float* line2, float* t[4], int n)
{
    const float* r = r_;
    const int32_t sweepPhase[4] = {0, i_[1], 0, i_[6]};
    const int32_t winPhase[4] = {i_[37], i_[8], i_[42], i_[44]};
    const int32_t winOffset[4] = {i_[7], i_[9], i_[43], i_[45]};
    const float a0 = r[0] < 0.0f ? -r[0] : r[0], a36 = r[36] < 0.0f ? -r[36] : r[36];
    const float base[4] = {a0 * 0.5f, flag_ ? a0 * 0.5f : a0, a36 * 0.5f, flag_ ? a36 * 0.5f : a36};
    const float amount[4] = {r[0] * 0.5f, r[0] * 0.5f, r[36] * 0.5f, r[36] * 0.5f};
    const float fb1[4] = {r[74], r[74], r[75], r[75]}, fb2[4] = {r[79], r[79], r[78], r[78]};
    float* const m = mem_;
    const uint32_t mask = mask_;
    uint32_t w = wp_;
    for (int i = 0; i < n; ++i) {
        const int32_t e1 = sef_trunc32(lfo_[0][i] * s_fScl32), e2 = sef_trunc32(lfo_[1][i] * s_fScl32);
        const int32_t P[4] = {e1, e1, e2, e2};
        float win[4], pos[4];
        for (int k = 0; k < 4; ++k) {
            pos[k] = 32768.0f *
                     mcdLimit(base[k] + amount[k] * s_fNrm32 * static_cast<float>(wrapAdd(P[k], sweepPhase[k])), -1.0f);
            const int32_t W = wrapAbs(wrapAdd(winPhase[k], P[k]));
            win[k] = mcdLimit(static_cast<float>(wrapAdd(winOffset[k], W)) * (1.0f / 1073741824.0f), 0.0f);
        }
        const float G[4] = {mcdLimit(r[11] * win[1] + win[0], -1.0f), mcdLimit(r[12] * win[1] - win[0] + r[10], -1.0f),
                            mcdLimit(r[47] * win[3] + win[2], -1.0f), mcdLimit(r[48] * win[3] - win[2] + r[46], -1.0f)};
        float out[4];
        for (int k = 0; k < 4; ++k) {
            const int32_t N = sef_trunc32(pos[k]);
            const float f = pos[k] - static_cast<float>(N);
            const float a = m[(read_[k] + static_cast<uint32_t>(N) + w) & mask];
            const float b = m[(read2_[k] + static_cast<uint32_t>(N) + w) & mask];
            out[k] = G[k] * (a + (b - a) * f);
            t[k][i] = out[k];
        }
        float s1 = line1[i], s2 = line2[i];
        for (int k = 0; k < 4; ++k) {
            s1 += fb1[k] * out[k];
            s2 += fb2[k] * out[k];
        }
        m[(write1_ + w) & mask] = mcdLimit(s1, -1.0f);
        m[(write2_ + w) & mask] = mcdLimit(s2, -1.0f);
        w = (w - 1) & mask;
    }
    wp_ = w;
}

bool McdU5mPch::ProcessPage(float** inputs, float** outputs, int n)
{
    float* const line1 = work_ + kLfoPages;
    float* const line2 = line1 + kPage;
    float* t[4];
    for (int k = 0; k < 4; ++k)
        t[k] = line2 + kPage * (1 + k);
    float* const v1 = line2 + kPage * 5;
    float* const v2 = v1 + kPage;

    inL_.ProcessMulRep(inputs[0], line1, n);
    inR_.ProcessMulRep(inputs[1], line2, n);
    dryL_.ProcessMulRep(inputs[0], outputs[0], n);
    dryR_.ProcessMulRep(inputs[1], outputs[1], n);
    float* lines[2] = {line1, line2};
    for (int k = 0; k < 2; ++k) {
        fo1_[k].Process1(lines[k], lines[k], n);
        fo2_[k].Process1(lines[k], lines[k], n);
        bq1_[k].Process2(lines[k], lines[k], n);
        bq2_[k].Process2(lines[k], lines[k], n);
    }
    lines_.ProcessXfdAdd(line1, line2, outputs[0], outputs[1], n);
    lineMix_.ProcessXfdRep(line1, line2, line1, line2, n);
    network(line1, line2, t, n);
    for (int i = 0; i < n; ++i) {
        v1[i] = t[0][i] + t[1][i];
        v2[i] = t[2][i] + t[3][i];
    }
    voices_.ProcessXfdAdd(v1, v2, outputs[0], outputs[1], n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

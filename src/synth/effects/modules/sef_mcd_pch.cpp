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

// The coefficient registers the program writes, by number.
enum Reg : unsigned {
    // The shift amounts and the window sweeps of the four voices (read as
    // integers shifted by 16), with the windows' gains and biases.
    kAmount1 = 0, kAmount2 = 36,
    kSweepPhase1 = 1, kSweepPhase3 = 6, kWinOffset0 = 7, kWinPhase1 = 8, kWinOffset1 = 9,
    kWinPhase0 = 37, kWinPhase2 = 42, kWinOffset2 = 43, kWinPhase3 = 44, kWinOffset3 = 45,
    kWinBias1 = 10, kWinGain0 = 11, kWinGain1 = 12, kWinBias3 = 46, kWinGain2 = 47, kWinGain3 = 48,
    // The filters of either line: two first-order sections, two biquads.
    kL1Fo1A1 = 14, kL1Fo1A0 = 15, kL1Fo1B1 = 16, kL1Fo2A1 = 17, kL1Fo2A0 = 18, kL1Fo2B1 = 19,
    kL1Bq1A1 = 20, kL1Bq1A2 = 21, kL1Bq1A0 = 22, kL1Bq1B1 = 23, kL1Bq1B2 = 24,
    kL1Bq2A1 = 25, kL1Bq2A2 = 26, kL1Bq2A0 = 27, kL1Bq2B1 = 28, kL1Bq2B2 = 29,
    kL2Fo1A1 = 50, kL2Fo1A0 = 51, kL2Fo1B1 = 52, kL2Fo2A1 = 53, kL2Fo2A0 = 54, kL2Fo2B1 = 55,
    kL2Bq1A1 = 56, kL2Bq1A2 = 57, kL2Bq1A0 = 58, kL2Bq1B1 = 59, kL2Bq1B2 = 60,
    kL2Bq2A1 = 61, kL2Bq2A2 = 62, kL2Bq2A0 = 63, kL2Bq2B1 = 64, kL2Bq2B2 = 65,
    // The feedbacks and the levels (the letters are the ramps' slots, A to D).
    kFb1A = 74, kFb1B = 75, kFb2B = 78, kFb2A = 79,
    kInL = 13, kInR = 49, kLineMixA = 72, kLineMixD = 73, kLineMixC = 76, kLineMixB = 77,
    kVoicesA = 80, kVoicesD = 81, kVoiceLevelL = 82, kLinesA = 83, kLinesD = 84, kLevelL = 85, kDryL = 86,
    kVoicesC = 87, kVoicesB = 88, kVoiceLevelR = 89, kLinesC = 90, kLinesB = 91, kLevelR = 92, kDryR = 93,
    kRegCount = 94,
};

// Either line's filter sections' registers.
constexpr BiquadRegs kFo1[2] = {firstOrder(kL1Fo1A0, kL1Fo1A1, kL1Fo1B1), firstOrder(kL2Fo1A0, kL2Fo1A1, kL2Fo1B1)};
constexpr BiquadRegs kFo2[2] = {firstOrder(kL1Fo2A0, kL1Fo2A1, kL1Fo2B1), firstOrder(kL2Fo2A0, kL2Fo2A1, kL2Fo2B1)};
constexpr BiquadRegs kBq1[2] = {{kL1Bq1A0, kL1Bq1A1, kL1Bq1A2, kL1Bq1B1, kL1Bq1B2},
                                {kL2Bq1A0, kL2Bq1A1, kL2Bq1A2, kL2Bq1B1, kL2Bq1B2}};
constexpr BiquadRegs kBq2[2] = {{kL1Bq2A0, kL1Bq2A1, kL1Bq2A2, kL1Bq2B1, kL1Bq2B2},
                                {kL2Bq2A0, kL2Bq2A1, kL2Bq2A2, kL2Bq2B1, kL2Bq2B2}};

// 0: ignored; -1: read as an integer shifted by 16.
int scaleOf(unsigned reg)
{
    if (reg >= kRegCount || (reg >= 2 && reg <= 5) || (reg >= 30 && reg <= 35) || (reg >= 38 && reg <= 41) ||
        (reg >= 66 && reg <= 71))
        return 0;
    switch (reg) {
    case kSweepPhase1: case kSweepPhase3: case kWinPhase0: case kWinPhase1: case kWinPhase2: case kWinPhase3:
    case kWinOffset0: case kWinOffset1: case kWinOffset2: case kWinOffset3: return -1;
    default: break;
    }
    if ((reg >= kL1Bq2A1 && reg <= kL1Bq2B2) || (reg >= kL2Bq2A1 && reg <= kL2Bq2B2))
        return 16;
    if ((reg >= kL1Fo1A1 && reg <= kL1Bq1B2) || (reg >= kL2Fo1A1 && reg <= kL2Bq1B2))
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
    const int line = reg >= kL2Fo1A1 ? 1 : 0;
    if (setBiquadCoef(fo1_[line], reg, kFo1[line], v) || setBiquadCoef(fo2_[line], reg, kFo2[line], v) ||
        setBiquadCoef(bq1_[line], reg, kBq1[line], v) || setBiquadCoef(bq2_[line], reg, kBq2[line], v))
        return;
    if (reg == kInL || reg == kInR || reg >= kLineMixA)
        updateTargets();
}

void McdU5mPch::updateTargets()
{
    const float* r = r_;
    inL_.targetLevel[0] = 4.0f * r[kInL];
    inR_.targetLevel[0] = 4.0f * r[kInR];
    dryL_.targetLevel[0] = 4.0f * r[kDryL];
    dryR_.targetLevel[0] = 4.0f * r[kDryR];
    lineMix_.targetLevel[0] = 2.0f * r[kLineMixA];
    lineMix_.targetLevel[3] = 2.0f * r[kLineMixD];
    lineMix_.targetLevel[1] = 2.0f * r[kLineMixB];
    lineMix_.targetLevel[2] = 2.0f * r[kLineMixC];
    voices_.targetLevel[0] = 32.0f * r[kVoicesA] * r[kVoiceLevelL] * r[kLevelL];
    voices_.targetLevel[3] = 32.0f * r[kVoicesD] * r[kVoiceLevelL] * r[kLevelL];
    voices_.targetLevel[1] = 32.0f * r[kVoicesB] * r[kVoiceLevelR] * r[kLevelR];
    voices_.targetLevel[2] = 32.0f * r[kVoicesC] * r[kVoiceLevelR] * r[kLevelR];
    lines_.targetLevel[0] = 16.0f * r[kLinesA] * r[kLevelL];
    lines_.targetLevel[3] = 16.0f * r[kLinesD] * r[kLevelL];
    lines_.targetLevel[1] = 16.0f * r[kLinesB] * r[kLevelR];
    lines_.targetLevel[2] = 16.0f * r[kLinesC] * r[kLevelR];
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
    const int32_t sweepPhase[4] = {0, i_[kSweepPhase1], 0, i_[kSweepPhase3]};
    const int32_t winPhase[4] = {i_[kWinPhase0], i_[kWinPhase1], i_[kWinPhase2], i_[kWinPhase3]};
    const int32_t winOffset[4] = {i_[kWinOffset0], i_[kWinOffset1], i_[kWinOffset2], i_[kWinOffset3]};
    const float a0 = r[kAmount1] < 0.0f ? -r[kAmount1] : r[kAmount1];
    const float a36 = r[kAmount2] < 0.0f ? -r[kAmount2] : r[kAmount2];
    const float base[4] = {a0 * 0.5f, flag_ ? a0 * 0.5f : a0, a36 * 0.5f, flag_ ? a36 * 0.5f : a36};
    const float amount[4] = {r[kAmount1] * 0.5f, r[kAmount1] * 0.5f, r[kAmount2] * 0.5f, r[kAmount2] * 0.5f};
    const float fb1[4] = {r[kFb1A], r[kFb1A], r[kFb1B], r[kFb1B]}, fb2[4] = {r[kFb2A], r[kFb2A], r[kFb2B], r[kFb2B]};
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
        const float G[4] = {mcdLimit(r[kWinGain0] * win[1] + win[0], -1.0f),
                            mcdLimit(r[kWinGain1] * win[1] - win[0] + r[kWinBias1], -1.0f),
                            mcdLimit(r[kWinGain2] * win[3] + win[2], -1.0f),
                            mcdLimit(r[kWinGain3] * win[3] - win[2] + r[kWinBias3], -1.0f)};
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

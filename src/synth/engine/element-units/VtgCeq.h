#pragma once
// The channel equaliser: three biquad stages on coefficient sets in the
// chip's own 24-bit form (21 fraction bits), four lanes per group.

#include "VtgDcf.h"

#include <cstdint>

namespace ksyn {
namespace unit2 {

// Register storage of one side's equalisers: per stage and group, 9 lane registers.
struct TVtgCeqCmn {
    float stage[3][kGroups][9][4] = {};
};

class CCeq {
public:
    bool Initialize(float (*groupRegs)[9][4], int lane, const float* in, float* out);
    void Reset();
    void SetParameter(int index, float value);
    void ProcessPage();
    // Two independent stages together, their sample loops interleaved.
    static void ProcessPagePair(CCeq& a, CCeq& b);
    // Four independent stages (four groups): with AVX-512 all four in one
    // sixteen-lane vector; with AVX2, two groups per eight-lane vector, the
    // two vectors' loops interleaved.
    static void ProcessPageFour(CCeq& a, CCeq& b, CCeq& c, CCeq& d);
    // Takes the four lanes' states from a stage that ran on the same signal.
    void CopyStateFrom(const CCeq& other);

private:
    friend class CVtgCeq;
    static void processFourAvx2(CCeq* const s[4]);
    // Four groups' inputs clamped to -1 ... 1 and run through their three
    // stages s[0], s[1], s[2] into out, frame by frame (AVX-512 only); the
    // twin stages (the right side of mono groups) take the same states.
    static void processChainFourAvx512(CCeq* const s[3][4], CCeq* const twins[3][4], const float* const in[4],
                                       float* const out[4]);
    // processChainFourAvx512 on two sets of four groups (s[k][0..3], then
    // s[k][4..7]) in one frame loop, where the two sets' stages that are
    // identities in all their groups are the same stages (returns false,
    // having done nothing, where they are not).
    static bool processChainEightAvx512(CCeq* s[3][8], CCeq* twins[3][8], const float* const in[8],
                                        float* const out[8]);
    static void processFourAvx512(CCeq* const s[4]);
    struct State;
    float (*regs_)[4] = nullptr;
    int lane_ = 0;
    const float* in_ = nullptr;
    float* out_ = nullptr;
};

class CVtgCeq {
public:
    bool Initialize(TVtgCeqCmn* cmn, const float* in, float* out, int channel);
    void Reset();
    void SetCoef(int stage, const uint32_t set[5]);
    void SetKeyOn(int32_t shift, const uint32_t set1[5], const uint32_t set2[5], const uint32_t set3[5]);
    // Renders all four lanes of the group.
    void ProcessPage();
    // The left and the right equaliser of a channel at once.
    static void ProcessPagePair(CVtgCeq& left, CVtgCeq& right);
    // Every lane mono: the left renders, the right takes its states (not
    // its output: the amplifier reads the left side for both).
    static void ProcessPageMono(CVtgCeq& left, CVtgCeq& right);
    // ProcessPageMono for two groups, their stages interleaved.
    static void ProcessPageMonoTwo(CVtgCeq& leftA, CVtgCeq& rightA, CVtgCeq& leftB, CVtgCeq& rightB);
    // ProcessPageMono for four groups, their stages run together.
    static void ProcessPageMonoFour(CVtgCeq* const left[4], CVtgCeq* const right[4]);
    // ProcessPageMonoFour on two sets of four groups (left[0..3], then
    // left[4..7]), with AVX-512 the two sets' loops run together.
    static void ProcessPageMonoEight(CVtgCeq* const left[8], CVtgCeq* const right[8]);

private:
    const float* in_ = nullptr;
    float* out_ = nullptr;
    CCeq stage_[3];
    int32_t shift_[3] = {0, 0, 0};
};

// Decodes one 24-bit coefficient word.
float ksyn_unit2_vtg_ceq_Decode(uint32_t word);
// Computes a coefficient set (b0, b1, a1, b2, a2) from an EQ description.
void ksyn_unit2_vtg_ceq_CalcCoef(int32_t type, uint32_t f1Cutoff, int16_t f1Gain, uint32_t f2Cutoff, int16_t f2Gain,
                                 int16_t resonance, int16_t level, uint32_t out[5]);

} // namespace unit2
} // namespace ksyn

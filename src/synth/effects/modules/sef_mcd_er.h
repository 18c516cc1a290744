#pragma once
// The early-reflection module: a mono mix of the input, equalised and
// diffused by two all-passes, feeds a reflection line with filtered
// feedback; eighteen taps weighted into four sums give the left and right
// reflections, cross-fed through two short delays, each side ending in an
// output all-pass.

#include "sef_mcd_room.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mEr : public McdRoom {
public:
    McdU5mEr(float* work, float* memory, uint32_t size);

    void Reset() override;
    void SetCoef(short value, unsigned short reg) override;

private:
    void wet(float* mono, float* wetL, float* wetR, int n) override;
    bool usesAdrs(unsigned reg) const override;
    void ProcessPageDelay(const float* in, float* wetL, float* wetR, int n);

    float y3_ = 0.0f, x3_ = 0.0f, x3b_ = 0.0f;
    float S_[4] = {};
    float cL_ = 0.0f, cR_ = 0.0f;
    IirD1M f0_, f1_, f2_;
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

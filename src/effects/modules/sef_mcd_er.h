#pragma once
// The early-reflection module: a mono mix of the input, equalised and
// diffused by two all-passes, feeds a reflection line with filtered
// feedback; eighteen taps weighted into four sums give the left and right
// reflections, cross-fed through two short delays, each side ending in an
// output all-pass.

#include "effects/modules/sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mEr : public McdModule {
public:
    McdU5mEr(float* work, float* memory, uint32_t size);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    // The rate the level ramps run at.
    float rampRate() const { return dryL_.sampleRate; }

    float coef(int reg) const { return r_[reg]; }

private:
    void updateTargets();
    void ProcessPageDelay(const float* in, float* wetL, float* wetR, int n);

    float* mem_;
    uint32_t mask_;
    uint32_t wp_ = 0;
    float r_[96] = {};
    uint32_t a_[32] = {};
    float y3_ = 0.0f, x3_ = 0.0f, x3b_ = 0.0f;
    float S_[4] = {};
    float cL_ = 0.0f, cR_ = 0.0f;
    IirD1M f0_, f1_, f2_;
    KlibItpLvl mix_{s_timeItpLvl, 8.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 64.0f}, wetL_{s_timeItpLvl, 16.0f};
    KlibItpLvl dryR_{s_timeItpLvl, 64.0f}, wetR_{s_timeItpLvl, 16.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

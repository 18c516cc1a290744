#pragma once
// The reverb module: a stereo reverb on a mono sum of the input. Input
// filters, a pre-delay line with feedback carrying the early-reflection
// taps, a one-pole section, two diffusing all-passes, four parallel combs
// each damped by a high-shelf and a low-shelf section, and two all-passes
// per output side. Serves both reverb families (one instance each).

#include "effects/modules/sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mRev : public McdModule {
public:
    McdU5mRev(float* work, float* memory, uint32_t size);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    // The rate the level ramps run at.
    float rampRate() const { return dryL_.sampleRate; }

    float coef(int reg) const { return r_[reg]; }
    uint32_t adrs(int reg) const { return a_[reg / 3]; }

private:
    void updateTargets();
    void network(const float* in, float* wetL, float* wetR, int n);

    float* mem_;
    uint32_t mask_;
    uint32_t wp_ = 0;
    float r_[96] = {};
    uint32_t a_[32] = {};
    float jPrev_ = 0.0f, kPrev_ = 0.0f;
    float tPrev_[4] = {}, f1Prev_[4] = {}, f2Prev_[4] = {};
    IirD1M in1_, in2_;
    KlibItpLvl mix_{s_timeItpLvl, 8.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 64.0f}, wetL_{s_timeItpLvl, 16.0f};
    KlibItpLvl dryR_{s_timeItpLvl, 64.0f}, wetR_{s_timeItpLvl, 16.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

#pragma once
// The phaser module: two chains of eleven first-order all-pass stages whose
// common coefficient an LFO sweeps, ten weighted stage taps per chain, cross
// feedback between the chains, equalisers before and after and a dry/wet
// mix. It uses no delay memory.

#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mPha : public McdModule {
public:
    explicit McdU5mPha(float* work);

    void Reset() override;
    void SetSampleRate(float rate) override;
    int GetLfoNums() override { return 1; }
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int, unsigned short) override {}
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    float coef(int reg) const { return r_[reg]; }
    // The all-pass coefficient a sweep gives for an LFO value.
    static float sweep(float lfo, float phase, float depth, float offset, float base);

private:
    void updateTargets();
    void runChains(const float* a, const float* b, const float* cL, const float* cR, float* sumL, float* sumR,
                   float* r1, float* r8, float* r10, int n);

    float r_[85] = {};
    float sL_[12] = {}, sR_[12] = {};
    IirD1M inL1_, inL2_, inR1_, inR2_, outL_, outR_;
    KlibItpLvl inGainL_{s_timeItpLvl, 4.0f}, inGainR_{s_timeItpLvl, 4.0f};
    KlibItpLvl chainMix_{s_timeItpLvl, 2.0f}, wetMix_{s_timeItpLvl, 2.0f}, tapMix_{s_timeItpLvl, 2.0f},
        tap10_{s_timeItpLvl, 2.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 16.0f}, wetL_{s_timeItpLvl, 16.0f};
    KlibItpLvl dryR_{s_timeItpLvl, 16.0f}, wetR_{s_timeItpLvl, 16.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

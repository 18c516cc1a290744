#pragma once
// The auto-pan module: each channel is equalised by three biquads, then
// amplitude- and delay-modulated by a shaped LFO wave and mixed with the
// dry signal.

#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mAPan : public McdModule {
public:
    McdU5mAPan(float* work, float* memory, uint32_t size);

    void Reset() override;
    void SetSampleRate(float rate) override;
    int GetLfoNums() override { return 4; }
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    float coef(int reg) const { return r_[reg]; }

private:
    void updateTargets();

    float* mem_;
    uint32_t mask_;
    uint32_t wp_ = 0;
    float r_[67] = {};
    uint32_t writeL_ = 0, readL1_ = 0, readL2_ = 0, writeR_ = 0, readR1_ = 0, readR2_ = 0;
    IirD1S bq1_, bq2_, bq3_;
    KlibItpLvl inL_{s_timeItpLvl, 4.0f}, inR_{s_timeItpLvl, 4.0f}, matrix_{s_timeItpLvl, 1.0f};
    KlibItpLvl wetL_{s_timeItpLvl, 16.0f}, wetR_{s_timeItpLvl, 16.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 16.0f}, dryR_{s_timeItpLvl, 16.0f};
    KlibItpLvl eqL_{s_timeItpLvl, 16.0f}, eqR_{s_timeItpLvl, 16.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

#pragma once
// The lo-fi module: each channel is equalised, held by a sample-and-hold
// whose hold length follows a counter, smoothed by a slew-rate limiter,
// driven through three gain-and-clip stages and equalised again, then
// mixed beside the dry signal.

#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mLofi : public McdModule {
public:
    explicit McdU5mLofi(float* work);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int, unsigned short) override {}
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    // Recomputes the right channel's input gain from the stored registers.
    void SetVIE_LV2();

    float coef(int reg) const { return r_[reg]; }

private:
    void updateTargets();
    void ProcessPageLoFi(float* left, float* right, int n);

    float r_[92] = {};
    int32_t holdStep_ = 0, holdThreshold_ = 0;
    int32_t counter_ = 0;
    float heldL_ = 0.0f, heldR_ = 0.0f, outL_ = 0.0f, outR_ = 0.0f;
    IirD1S eq0_, eq1_, eq4_, eq5_, eq6_, eq7_; // left in .l, right in .r
    KlibItpLvl in_{s_timeItpLvl, 4.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 16.0f}, dryR_{s_timeItpLvl, 16.0f};
    KlibItpLvl out_{s_timeItpLvl, 64.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

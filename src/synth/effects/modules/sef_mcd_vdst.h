#pragma once
// The V distortion module: a mono mix through an input equaliser, the
// waveshaper in its distortion form and a long post-equaliser chain, to both
// outputs and, with the dry input, into a tapped delay.

#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mVdst : public McdModule {
public:
    McdU5mVdst(float* work, float* delay, int32_t delaySize);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    const ClipWG& shaper() const { return clip_; }

private:
    void updateTargets();

    float r_[95] = {};
    float post1A1_[2] = {}; // the first post filter's A1 in two parts (x2, x1)
    ClipWG clip_;
    DlyMini dly_;
    IirD1M in1_, inBq_, in2_, post1_, post2_, post3_, post4_, post5_, post6_, post7_, post8_;
    KlibItpLvl dstIn_{s_timeItpLvl, 4.0f};
    KlibItpLvl dlyIn_{s_timeItpLvl, 32.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 64.0f};
    KlibItpLvl dryR_{s_timeItpLvl, 64.0f};
    KlibItpLvl dstL_{s_timeItpLvl, 256.0f};
    KlibItpLvl dstR_{s_timeItpLvl, 256.0f};
    KlibItpLvl dstToDly_{s_timeItpLvl, 128.0f};
    KlibItpLvl tapsL_{s_timeItpLvl, 4.0f};
    KlibItpLvl tapsR_{s_timeItpLvl, 4.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

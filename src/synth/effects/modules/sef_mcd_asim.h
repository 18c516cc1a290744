#pragma once
// The amp simulator module: a mono mix through a pre-equaliser, the amp
// waveshaper and a cabinet equaliser to both outputs, with a short tapped
// delay adding three delayed copies.

#include "sef_clip_dc.h"
#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mAsim : public McdModule {
public:
    McdU5mAsim(float* work, float* delay, int32_t delaySize);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    const ClipWG& shaper() const { return clip_; }

private:
    void updateTargets();

    float r_[68] = {};
    ClipWG clip_;
    DlyMini dly_;
    IirD1M eq0_, eq1_, eq2_, eq3_, eq4_, eq5_;
    ClipDcHighPass clipDc_;
    KlibItpLvl inMix_{s_timeItpLvl, 8.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 64.0f};
    KlibItpLvl dryR_{s_timeItpLvl, 64.0f};
    KlibItpLvl ampL_{s_timeItpLvl, 128.0f};
    KlibItpLvl ampR_{s_timeItpLvl, 128.0f};
    KlibItpLvl dlyL_{s_timeItpLvl, 16.0f};
    KlibItpLvl dlyR_{s_timeItpLvl, 16.0f};
    KlibItpLvl ampToDly_{s_timeItpLvl, 16.0f};
    KlibItpLvl inToDly_{s_timeItpLvl, 2.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

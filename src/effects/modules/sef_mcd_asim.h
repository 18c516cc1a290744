#pragma once
// The amp simulator module: a mono mix through a pre-equaliser, the amp
// waveshaper and a cabinet equaliser to both outputs, with a short tapped
// delay adding three delayed copies.

#include "effects/sef_block.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mAsim : public McdBase {
public:
    McdU5mAsim(float* work, float* delay, int32_t delaySize);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetParameter(int, float) override {}
    int GetLfoNums() override { return 0; }
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    void SendMcode16bitData(unsigned short, unsigned char, unsigned short) override {}
    void SendBlockIpr(unsigned char) override {}
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    const ClipWG& shaper() const { return clip_; }

private:
    void updateTargets();
    float* scratch(int k) const { return work_ + kLfoPages + kPage * k; }

    float r_[68] = {};
    ClipWG clip_;
    DlyMini dly_;
    IirD1M eq0_, eq1_, eq2_, eq3_, eq4_, eq5_;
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

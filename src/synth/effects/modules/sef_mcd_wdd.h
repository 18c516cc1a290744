#pragma once
// The wah, distortion and delay module: a mono wah on the envelope-driven
// control chain, a distortion stage switched by the program's micro-code
// patches, and a tapped delay.

#include "sef_clip_dc.h"
#include "sef_mcd_wdst.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mWdd : public McdModule {
public:
    McdU5mWdd(float* work, float* delay, int32_t delaySize);

    void Reset() override;
    void SetSampleRate(float rate) override;
    int GetLfoNums() override { return 1; }
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    void SendMcode16bitData(unsigned short step, unsigned char word, unsigned short data) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    bool distortionOn() const { return distortion_; }

private:
    void updateTargets();

    static const WahRegs kRegs;
    bool distortion_ = false;
    float r_[96] = {};
    WahControl ctl_;
    IirD1M inL1_, inL2_, inR1_, inR2_;
    Dcf2M wah_;
    IirD1M dst1_, dst2_, post1_, post2_, post3_;
    Clip30 clip_;
    ClipDcHighPass clipDc_;
    DlyMini dly_;
    KlibItpLvl inL_{s_timeItpLvl, 4.0f};
    KlibItpLvl inR_{s_timeItpLvl, 4.0f};
    KlibItpLvl mono_{s_timeItpLvl, 2.0f};
    KlibItpLvl postWah_{s_timeItpLvl, 4.0f};
    KlibItpLvl dlyIn_{s_timeItpLvl, 2.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 16.0f};
    KlibItpLvl dryR_{s_timeItpLvl, 16.0f};
    KlibItpLvl wdL_{s_timeItpLvl, 16.0f};
    KlibItpLvl wdR_{s_timeItpLvl, 16.0f};
    KlibItpLvl tapsL_{s_timeItpLvl, 16.0f};
    KlibItpLvl tapsR_{s_timeItpLvl, 16.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

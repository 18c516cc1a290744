#pragma once
// The talking-modulator module: a mono chain of eight gliding formant
// filters fed by the input plus an envelope-shaped copy of it; two taps of
// the chain make the mono result sent to both outputs.

#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mTkm : public McdModule {
public:
    explicit McdU5mTkm(float* work);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    void SendBlockIpr(unsigned char index) override;
    // Recomputes the glide rate from the stored index and rate.
    void SetIR15();
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    float coef(int reg) const { return r_[reg]; }
    float glideRate() const { return formant_[0].IR; }

private:
    void updateTargets();

    float rate_ = 44100.0f;
    uint8_t index_ = 0;
    float r_[96] = {};
    Dcf2M formant_[8];
    EnvDynaCpp env_;
    Gain30 gain_;
    TblCmn curve_;
    IirD1M modIn_, modReturn_;
    KlibItpLvl modMix_{s_timeItpLvl, 64.0f}, carMix_{s_timeItpLvl, 8.0f};
    KlibItpLvl envIn_{s_timeItpLvl, 2.0f}, modRet_{s_timeItpLvl, 2.0f};
    KlibItpLvl tap1_{s_timeItpLvl, 4.0f}, tap2_{s_timeItpLvl, 4.0f};
    KlibItpLvl outL_{s_timeItpLvl, 4.0f}, outR_{s_timeItpLvl, 4.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

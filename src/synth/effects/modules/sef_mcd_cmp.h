#pragma once
// The compressor module: two equalised and scaled channels, a common side
// chain through an envelope, the common table's gain curve and a smoothed
// offset controlling a gain stage on each channel, output filters and a dry
// mix.

#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mCmp : public McdModule {
public:
    explicit McdU5mCmp(float* work);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    void SendBlockIpr(unsigned char state) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;
    void SetIR15();

    const DcfItp& offset() const { return dcf_; }
    const Env30& envelope() const { return env_; }
    const TblCmn& table() const { return tbl_; }

private:
    void updateTargets();

    float rate_ = 44100.0f;
    uint8_t ipr_ = 0;
    // Register values that enter ramp products, by register number.
    float r_[96] = {};
    float sideConst_ = 0.0f;
    uint16_t rld_[2] = {}; // the release step's low and high words

    DcfItp dcf_;
    Env30 env_;
    TblCmn tbl_;
    Gain30 gainL_, gainR_;
    IirD1SCpp inEq_, outEq_;
    IirD1M side_;
    KlibItpLvl inMix_{s_timeItpLvl, 8.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 64.0f};
    KlibItpLvl dryR_{s_timeItpLvl, 64.0f};
    KlibItpLvl outMix_{s_timeItpLvl, 16.0f};
    KlibItpLvl gainRampL_{s_timeItpLvl, 2.0f};
    KlibItpLvl gainRampR_{s_timeItpLvl, 2.0f};
    KlibItpLvl sideMix_{s_timeItpLvl, 16.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

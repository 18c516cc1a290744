#pragma once
// The isolator module: two cascaded band splitters part each channel into
// low, middle and high bands; each band is equalised, the low band passes a
// fractional delay, and the bands are mixed beside the dry signal with
// their own levels.

#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mIsol : public McdModule {
public:
    McdU5mIsol(float* work, float* memory, uint32_t size);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    float coef(int reg) const { return r_[reg]; }

private:
    void updateTargets();
    void delayLowBands(float* lowL, float* lowR, int n);

    float* mem_;
    uint32_t mask_;
    uint32_t wp_ = 0;
    float r_[96] = {};
    uint32_t a18_ = 0, a21_ = 0, a39_ = 0, a42_ = 0, a45_ = 0, a54_ = 0;
    FltIsoS split1_, split2_;
    IirD1S eq0_, eq1_, eq2_;
    IirD2S eq3_;
    KlibItpLvl dryL_{s_timeItpLvl, 128.0f}, dryR_{s_timeItpLvl, 128.0f};
    KlibItpLvl highL_{s_timeItpLvl, 64.0f}, highR_{s_timeItpLvl, 64.0f};
    KlibItpLvl bandsL_{s_timeItpLvl, 128.0f}, bandsR_{s_timeItpLvl, 128.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

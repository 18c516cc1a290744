#pragma once
// The three-band compressor module: input sections, two cascaded one-pole
// crossovers per side, a stereo-linked envelope and common-table gain curve
// per band, then a soft-saturated band sum mixed with the dry signal.

#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mMCmp : public McdModule {
public:
    explicit McdU5mMCmp(float* work);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    const TblCmn& curve(int band) const { return curve_[band]; }
    const EnvDynaCpp& envelope(int band) const { return env_[band]; }

private:
    void updateTargets();
    void band(int b, float* l, float* r, int n);

    float r_[88] = {};
    IirD1M inL_, inR_;
    Dcf1M xo1L_, xo1R_, xo2L_, xo2R_;
    EnvDynaCpp env_[3];
    TblCmn curve_[3];
    KlibItpLvl inGainL_{s_timeItpLvl, 4.0f};
    KlibItpLvl inGainR_{s_timeItpLvl, 4.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 16.0f};
    KlibItpLvl dryR_{s_timeItpLvl, 16.0f};
    KlibItpLvl wetL_{s_timeItpLvl, 16.0f};
    KlibItpLvl wetR_{s_timeItpLvl, 16.0f};
    KlibItpLvl bandL_[3] = {{s_timeItpLvl, 16.0f}, {s_timeItpLvl, 16.0f}, {s_timeItpLvl, 16.0f}};
    KlibItpLvl bandR_[3] = {{s_timeItpLvl, 16.0f}, {s_timeItpLvl, 16.0f}, {s_timeItpLvl, 16.0f}};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

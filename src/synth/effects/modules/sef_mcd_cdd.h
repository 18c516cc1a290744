#pragma once
// The compressor, distortion and delay module: a mono mix through an input
// equaliser, a gain stage driven by an envelope side chain, a clipper
// between two equaliser chains, and a tapped delay with filtered feedback.

#include "sef_clip_dc.h"
#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mCdd : public McdModule {
public:
    McdU5mCdd(float* work, float* delay, int32_t delaySize);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    const Env30& envelope() const { return env_; }
    const TblCmn& table() const { return tbl_; }
    const DlyMini& delay() const { return dly_; }

private:
    void updateTargets();

    float r_[96] = {};
    uint16_t rld_[2] = {}; // the release step's low and high words

    Clip30 clip_;
    ClipDcHighPass clipDc_;
    Gain30 gain_;
    Env30 env_;
    TblCmn tbl_;
    DlyMini dly_;
    IirD1M eq0_, eq1_, eq2_, eq3_, eq4_, eq5_, eq7_;
    KlibItpLvl inMix_{s_timeItpLvl, 8.0f};
    KlibItpLvl driveIn_{s_timeItpLvl, 2.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 64.0f};
    KlibItpLvl dryR_{s_timeItpLvl, 64.0f};
    KlibItpLvl effL_{s_timeItpLvl, 16.0f};
    KlibItpLvl effR_{s_timeItpLvl, 16.0f};
    KlibItpLvl dlyL_{s_timeItpLvl, 16.0f};
    KlibItpLvl dlyR_{s_timeItpLvl, 16.0f};
    KlibItpLvl side_{s_timeItpLvl, 16.0f};
    KlibItpLvl effToDly_{s_timeItpLvl, 2.0f};
    KlibItpLvl inToDly_{s_timeItpLvl, 2.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

#pragma once
// The rotary speaker with drive: a mono mix of the input passes input
// filters, a clipper and shaping filters; the driven signal joins the dry
// input in each side's output equalisers, which feed one rotor of four
// modulated delay taps (each tap's delay and gain follow an LFO page) mixed
// to the two outputs beside the direct signal.

#include "sef_clip_dc.h"
#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mDrot : public McdModule {
public:
    McdU5mDrot(float* work, float* memory, uint32_t size);

    void Reset() override;
    void SetSampleRate(float rate) override;
    int GetLfoNums() override { return 4; }
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    float coef(int reg) const { return r_[reg]; }

private:
    void updateTargets();
    // The four lanes at write pointer p for lane inputs u.
    void lanes(uint32_t p, const float* u, float* out) const;

    float* mem_;
    uint32_t mask_;
    uint32_t wp_ = 0;
    float r_[96] = {};
    float d_[4] = {}, w_[4] = {};
    uint32_t R1_[4] = {}, R2_[4] = {};
    uint32_t write1_ = 0, write2_ = 0;
    Clip30 clip_;
    ClipDcHighPass clipDc_;
    IirD1M f0_, f1_, f2_, f3_, f4_, f5_;
    IirD1S eq1_, eq2_; // f6 / f8 and f7 / f9
    KlibItpLvl inMix_{s_timeItpLvl, 8.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 4.0f}, dryR_{s_timeItpLvl, 4.0f};
    KlibItpLvl delayIn_{s_timeItpLvl, 1.0f};
    KlibItpLvl directL_{s_timeItpLvl, 16.0f}, directR_{s_timeItpLvl, 16.0f};
    KlibItpLvl tap0_{s_timeItpLvl, 16.0f}, tap1_{s_timeItpLvl, 16.0f}, taps23_{s_timeItpLvl, 16.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

#pragma once
// The wah module: a stereo resonant wah whose coefficient follows the input
// envelope, the LFO or a set position, then a mono clipper with its pre- and
// post-equalisers. The wah control chain is shared with the wah, distortion
// and delay module.

#include "sef_clip_dc.h"
#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

// The registers of the wah control chain in one module's map (0xFFFF: none).
struct WahRegs {
    uint16_t inA0, inA1, inB1, gain, rl, rldLow, rldHigh, envGain, smA0, smA1, smB1, lfoScale, envScale, lfoAmount,
        offset, finalOffset;
};

// The wah control chain: detector signal in, per-sample wah coefficient out.
// With a raw LFO the LFO value enters without its scale and clamp.
class WahControl {
public:
    WahControl(const WahRegs& regs, bool rawLfo) : regs_(regs), rawLfo_(rawLfo) {}
    void Reset();
    // Returns true when the register belongs to the chain.
    bool SetCoef(unsigned short reg, short value, float v);
    void SetSampleRate(float rate) { input.SetSampleRate(rate); }
    // s: the detector page (overwritten); lfo: the LFO page; g: the result.
    void Process(float* s, const float* lfo, float* g, int n);

    IirD1M in, smooth;
    Env30 env;
    KlibItpLvl input{s_timeItpLvl, 16.0f};
    float lfoScale = 0.0f, envScale = 0.0f, lfoAmount = 0.0f, offset = 0.0f, finalOffset = 0.0f;
    uint16_t rld[2] = {}; // low and high words of the follower's release

private:
    WahRegs regs_;
    bool rawLfo_;
};

class McdU5mWdst : public McdModule {
public:
    explicit McdU5mWdst(float* work);

    void Reset() override;
    void SetSampleRate(float rate) override;
    int GetLfoNums() override { return 1; }
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int, unsigned short) override {}
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    const WahControl& control() const { return ctl_; }
    // The last page's wah coefficients.
    const float* coefficients() const { return scratch(3); }

private:
    void updateTargets();

    float r_[96] = {};
    WahControl ctl_;
    static const WahRegs kRegs;
    IirD1M inL1_, inL2_, inR1_, inR2_;
    Dcf2M wahL_, wahR_;
    IirD1M dst1_, dst2_, dstBq_, post1_, post2_, post3_;
    Clip30 clip_;
    ClipDcHighPass clipDc_;
    KlibItpLvl inL_{s_timeItpLvl, 4.0f};
    KlibItpLvl inR_{s_timeItpLvl, 4.0f};
    KlibItpLvl detMix_{s_timeItpLvl, 2.0f};
    KlibItpLvl dstMix_{s_timeItpLvl, 16.0f};
    KlibItpLvl dstDirect_{s_timeItpLvl, 16.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 16.0f};
    KlibItpLvl dryR_{s_timeItpLvl, 16.0f};
    KlibItpLvl wahOutL_{s_timeItpLvl, 16.0f};
    KlibItpLvl wahOutR_{s_timeItpLvl, 16.0f};
    KlibItpLvl dstL_{s_timeItpLvl, 16.0f};
    KlibItpLvl dstR_{s_timeItpLvl, 16.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

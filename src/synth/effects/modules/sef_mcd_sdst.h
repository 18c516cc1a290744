#pragma once
// The stereo distortion module: per channel an input equaliser, a clipper, a
// three-section cabinet filter and a short delay with two feedback taps,
// mixed with the dry signal.

#include "sef_clip_dc.h"
#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mSdst : public McdModule {
public:
    McdU5mSdst(float* work, float* delay, int32_t delaySize);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;
    // The per-sample delay stage over the two channels' send pages.
    void ProcessPageDelay(int n);

private:
    struct Channel {
        IirD1M in1, in2, inBq, cab1, cab2, cab3;
        Clip30 clip;
        ClipDcHighPass clipDc;
        float cab1A0[2] = {}; // the two parts of the first cabinet section's a0
        float tapGain[2] = {}, feedback = 0.0f;
        uint32_t tap[2] = {}, write = 0, out = 0;
        KlibItpLvl input{s_timeItpLvl, 4.0f};
        KlibItpLvl dry{s_timeItpLvl, 64.0f};
        KlibItpLvl dist{s_timeItpLvl, 16.0f};
        KlibItpLvl delayed{s_timeItpLvl, 16.0f};
        KlibItpLvl send{s_timeItpLvl, 2.0f};
        float* x = nullptr; // the page being processed, then the delay send
        float* d = nullptr; // the delayed page
    };
    void setChannelCoef(Channel& c, int reg, float v);
    void updateTargets();

    float* mem_;
    uint32_t mask_;
    uint32_t w_ = 0;
    float r_[96] = {};
    Channel ch_[2];
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

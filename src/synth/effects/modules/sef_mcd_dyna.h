#pragma once
// The envelope-driven modules: the dynamic flanger (a stereo flanger whose
// delay follows the input level), the dynamic filter (a resonant
// multi-output filter per channel swept by the level) and the dynamic
// phaser (an all-pass chain per channel whose coefficient follows it).

#include "sef_dyna_front.h"
#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mDFlg : public McdModule {
public:
    McdU5mDFlg(float* work, float* delay, int32_t delaySize);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;

private:
    void updateTargets();

    float* mem_;
    uint32_t mask_;
    uint32_t p_ = 0;
    DynaFront front_;
    float r_[96] = {};
    float z_[2] = {}, zPrev_[2] = {};
    uint32_t write_[2] = {}, read1_[2] = {}, read2_[2] = {};
    KlibItpLvl flgL_{s_timeItpLvl, 16.0f}, flgR_{s_timeItpLvl, 16.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 16.0f}, dryR_{s_timeItpLvl, 16.0f};
    KlibItpLvl filL_{s_timeItpLvl, 16.0f}, filR_{s_timeItpLvl, 16.0f};
};

class McdU5mDFlt : public McdModule {
public:
    explicit McdU5mDFlt(float* work);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int, unsigned short) override {}
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    // The last page's frequency page as it reached the filters.
    const float* frequencyPage() const { return scratch(4); }

private:
    void updateTargets();

    DynaFront front_;
    float r_[86] = {};
    Dcf4M fltL_, fltR_;
    FltNtcS notch_;
    KlibItpLvl dryL_{s_timeItpLvl, 16.0f}, dryR_{s_timeItpLvl, 16.0f};
    KlibItpLvl filL_{s_timeItpLvl, 16.0f}, filR_{s_timeItpLvl, 16.0f};
    KlibItpLvl outL_[3] = {{s_timeItpLvl, 16.0f}, {s_timeItpLvl, 16.0f}, {s_timeItpLvl, 16.0f}};
    KlibItpLvl outR_[3] = {{s_timeItpLvl, 16.0f}, {s_timeItpLvl, 16.0f}, {s_timeItpLvl, 16.0f}};
};

class McdU5mDPha : public McdModule {
public:
    explicit McdU5mDPha(float* work);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int, unsigned short) override {}
    bool ProcessPage(float** inputs, float** outputs, int count) override;
    // The all-pass chains over one page: w holds the chain inputs and
    // receives the wet signals; c is the control page.
    void ProcessPagePhaser(float* wL, float* wR, const float* c, int n);

private:
    void updateTargets();

    DynaFront front_;
    float r_[85] = {};
    float chain_[2][11] = {};
    float tap_[2][11] = {}; // weights of stages 2-10
    float feedback_[2] = {};
    KlibItpLvl dryL_{s_timeItpLvl, 16.0f}, dryR_{s_timeItpLvl, 16.0f};
    KlibItpLvl filL_{s_timeItpLvl, 16.0f}, filR_{s_timeItpLvl, 16.0f};
    KlibItpLvl wetL_{s_timeItpLvl, 16.0f}, wetR_{s_timeItpLvl, 16.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

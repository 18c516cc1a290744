#pragma once
// The dual-rotor rotary speaker module: an equalised mono input feeds two
// rotors of four modulated delay taps each; every tap's delay and gain
// follow an LFO page, and the taps are mixed to the two outputs.

#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

// Four delay taps whose read position and gain follow their LFO lanes; each
// lane input is first scaled, offset and limited to [-1, 1).
struct RotorGroup {
    float s[4] = {}, o[4] = {}, d[4] = {}, w[4] = {};
    uint32_t R1[4] = {}, R2[4] = {};
    // Gives the four lane outputs for one sample at write pointer p.
    void tap(const float* mem, uint32_t mask, uint32_t p, const float* u, float* out) const;
};

class McdU5mDlrot : public McdModule {
public:
    McdU5mDlrot(float* work, float* memory, uint32_t size);

    void Reset() override;
    void SetSampleRate(float rate) override;
    int GetLfoNums() override { return 6; }
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    void SendMcode16bitData(unsigned short step, unsigned char word, unsigned short data) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    float coef(int reg) const { return r_[reg]; }
    bool swapped() const { return swap_; }
    const RotorGroup& rotor(int which) const { return which == 0 ? a_ : b_; }

private:
    void rebuild(unsigned reg);
    void updateTargets();

    float* mem_;
    uint32_t mask_;
    uint32_t wp_ = 0;
    bool swap_ = false;
    float r_[95] = {};
    uint32_t writeL_ = 0, writeR_ = 0;
    RotorGroup a_, b_;
    IirD1S bq1_, bq2_, bq3_;
    KlibItpLvl inMix_{s_timeItpLvl, 4.0f};
    KlibItpLvl rotorInL_{s_timeItpLvl, 2.0f}, rotorInR_{s_timeItpLvl, 2.0f};
    KlibItpLvl taps0_{s_timeItpLvl, 8.0f}, taps1_{s_timeItpLvl, 8.0f};
    KlibItpLvl u2_{s_timeItpLvl, 8.0f}, u3_{s_timeItpLvl, 8.0f};
    KlibItpLvl vL_{s_timeItpLvl, 8.0f}, vR_{s_timeItpLvl, 8.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

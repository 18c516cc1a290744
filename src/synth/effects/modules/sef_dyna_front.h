#pragma once
// The front of the envelope-driven modules (dynamic flanger, filter and
// phaser): input gains, two first-order sections per channel, detector
// gains and the envelope follower that turns the louder channel into a
// control page.

#include "synth/effects/sef_block.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class DynaFront {
public:
    // The registers of the follower's output shaping differ between the
    // modules: LOFT, ONE_1, DIR0 and DIR1.
    struct ShapeRegs {
        uint16_t loft, one1, dir0, dir1;
    };
    explicit DynaFront(const ShapeRegs& shape) : shape_(shape) {}

    void Reset();
    void SetSampleRate(float rate);
    // Returns true when the register belongs to the front.
    bool SetCoef(unsigned short reg, short value, float v);
    // w = in * input gain (both channels).
    void Input(float* const* in, float* wL, float* wR, int n);
    // The two first-order sections of each channel.
    void Sections(float* wL, float* wR, int n);
    // The control page from the detector levels of wL and wR.
    void Control(const float* wL, const float* wR, float* eL, float* eR, float* c, int n);

    EnvDyna env;

private:
    void setRate(int which);

    ShapeRegs shape_;
    uint16_t raw_[4] = {}; // the attack's and the release's low and high words
    IirD1M l1_, l2_, r1_, r2_;
    KlibItpLvl inL_{s_timeItpLvl, 4.0f};
    KlibItpLvl inR_{s_timeItpLvl, 4.0f};
    KlibItpLvl detL_{s_timeItpLvl, 4.0f};
    KlibItpLvl detR_{s_timeItpLvl, 4.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

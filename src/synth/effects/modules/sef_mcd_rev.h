#pragma once
// The reverb module: a stereo reverb on a mono sum of the input. Input
// filters, a pre-delay line with feedback carrying the early-reflection
// taps, a one-pole section, two diffusing all-passes, four parallel combs
// each damped by a high-shelf and a low-shelf section, and two all-passes
// per output side. Serves both reverb families (one instance each).

#include "sef_mcd_room.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mRev : public McdRoom {
public:
    McdU5mRev(float* work, float* memory, uint32_t size);

    void Reset() override;
    void SetCoef(short value, unsigned short reg) override;

private:
    void wet(float* mono, float* wetL, float* wetR, int n) override;
    bool usesAdrs(unsigned reg) const override;
    // The input sections over io in place, then the network.
    void network(float* io, float* wetL, float* wetR, int n);
    // The plain form it is held against: the network alone, after the
    // input sections have run over the page.
    void networkPlain(const float* in, float* wetL, float* wetR, int n);

    float jPrev_ = 0.0f, kPrev_ = 0.0f;
    float tPrev_[4] = {}, f1Prev_[4] = {}, f2Prev_[4] = {};
    IirD1M in1_, in2_;
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

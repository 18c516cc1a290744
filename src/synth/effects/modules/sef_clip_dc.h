#pragma once
// The DC high-pass behind a distortion's clipper: one first-order 20 Hz
// high-pass section (the coefficient helper's type 1 at frequency index 0,
// numerator and denominator in shift-1 format, read at x2). A clipper that
// cuts the two halves of an uneven wave by different amounts leaves a
// moving offset behind it; the distortion families whose programs put no
// high-pass after their clipper take this one there.

#include "synth/effects/sef_filter.h"
#include "synth/effects/sef_units.h"
#include "synth/effects/up_helpers.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class ClipDcHighPass : public IirD1M {
public:
    ClipDcHighPass() { SetSampleRate(44100.0f); }
    void SetSampleRate(float rate)
    {
        if (!(rate > 0.0f))
            return;
        int16_t c[5] = {};
        up_SetIIR(static_cast<uint32_t>(rate), 1, 1, 1, 1, 0, 64, 0, c);
        SetA0(c[0] * s_fNrm16 * s_fS1);
        SetA1(c[1] * s_fNrm16 * s_fS1);
        SetB1(c[2] * s_fNrm16 * s_fS1);
    }
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

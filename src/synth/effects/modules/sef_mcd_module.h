#pragma once
// Common ground of the micro-program modules: the entry points most modules
// leave empty, the scaling of a written coefficient register and the clamp
// to the signed full-scale range.

#include "synth/effects/sef_block.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

// Largest value a 16-bit signed sample reaches.
constexpr float kMcdTop = 1.0f - 1.0f / 32768.0f;

inline float mcdLimit(float v, float lo = -1.0f)
{
    return v < lo ? lo : (v > kMcdTop ? kMcdTop : v);
}

class McdModule : public McdBase {
public:
    using McdBase::McdBase;

    void SetParameter(int, float) override {}
    int GetLfoNums() override { return 0; }
    void SendMcode16bitData(unsigned short, unsigned char, unsigned short) override {}
    void SendBlockIpr(unsigned char) override {}

protected:
    // A 16-bit coefficient word times the register's scale.
    static float coefValue(short value, int scale)
    {
        return static_cast<float>(value) * s_fNrm16 * static_cast<float>(scale);
    }

    // Bounds a page length to one page; false when there is nothing to do.
    static bool clampPage(int& n)
    {
        if (n > kPage)
            n = kPage;
        return n > 0;
    }

    // The k-th page of scratch space after the modulation pages.
    float* scratch(int k) const { return work_ + kLfoPages + kPage * k; }
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

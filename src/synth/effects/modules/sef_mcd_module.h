#pragma once
// Common ground of the micro-program modules: the entry points most modules
// leave empty, the scaling of a written coefficient register, the clamp
// to the signed full-scale range and the writing of a filter section's
// coefficients from the registers that hold them.

#include "synth/effects/sef_block.h"

#include <cstring>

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

// The coefficient registers of one filter section. A first-order section
// has no a2 and b2: those hold kNoReg.
struct BiquadRegs {
    unsigned a0, a1, a2, b1, b2;
};

constexpr unsigned kNoReg = ~0u;

// The layout most programs use: a1, a2, b1, b2, a0 in a row from first.
// Modules name such a section by its first register.
constexpr BiquadRegs biquadFrom(unsigned first)
{
    return {first + 4, first, first + 1, first + 2, first + 3};
}

// Whether reg is one of the five registers of the section biquadFrom(first).
constexpr bool inBiquad(unsigned reg, unsigned first)
{
    return reg - first < 5u;
}

constexpr BiquadRegs firstOrder(unsigned a0, unsigned a1, unsigned b1)
{
    return {a0, a1, kNoReg, b1, kNoReg};
}

// Writes v to the coefficient of section q that reg holds; false when reg is
// none of the section's registers.
template <class Section>
bool setBiquadCoef(Section& q, unsigned reg, const BiquadRegs& at, float v)
{
    if (reg == at.a0)
        q.SetA0(v);
    else if (reg == at.a1)
        q.SetA1(v);
    else if (reg == at.a2)
        q.SetA2(v);
    else if (reg == at.b1)
        q.SetB1(v);
    else if (reg == at.b2)
        q.SetB2(v);
    else
        return false;
    return true;
}

// The same for a stereo pair of sections, whose left side is at left and
// right side at right.
template <class Stereo>
bool setStereoBiquadCoef(Stereo& q, unsigned reg, const BiquadRegs& left, const BiquadRegs& right, float v)
{
    return setBiquadCoef(q.l, reg, left, v) || setBiquadCoef(q.r, reg, right, v);
}

// Resting modules: a module skips work whose result is known to the bit
// while its input, its states and its delay memory hold nothing but +0.0.

inline uint32_t bitsOf(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Whether the n samples are all +0.0, bit for bit.
inline bool allPlusZero(const float* p, int n)
{
    typedef uint32_t Bits4 __attribute__((vector_size(16)));
    Bits4 acc4 = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        Bits4 b;
        std::memcpy(&b, p + i, sizeof b);
        acc4 |= b;
    }
    uint32_t acc = acc4[0] | acc4[1] | acc4[2] | acc4[3];
    for (; i < n; ++i)
        acc |= bitsOf(p[i]);
    return acc == 0;
}

// The count of samples since the last write other than +0.0, after a page
// of n samples whose writes OR'd to `written`: at most the memory's size.
inline uint32_t countZeroWrites(uint32_t count, uint32_t written, int n, uint32_t size)
{
    if (written != 0)
        return 0;
    const uint32_t next = count + static_cast<uint32_t>(n);
    return next < size ? next : size;
}

// What a module knows of its delay memory holding nothing but +0.0: either
// nothing else has been written since the block cleared it (whatever
// addresses the program writes after the clearing), or every value written
// over a whole sweep of one write address was +0.0.
class ZeroMemory {
public:
    void reset()
    {
        zeroWrites_ = 0;
        cleared_ = false;
    }
    void memoryCleared() { cleared_ = true; }
    // A write address moved: a sweep counted so far no longer covers the
    // memory.
    void addressMoved() { zeroWrites_ = 0; }
    // A page of n samples whose writes OR'd to `written`.
    void page(uint32_t written, int n, uint32_t size)
    {
        zeroWrites_ = countZeroWrites(zeroWrites_, written, n, size);
        if (written != 0)
            cleared_ = false;
    }
    // A page whose writes were not looked at.
    void unknownPage() { reset(); }
    bool allPlusZero(uint32_t size) const { return cleared_ || zeroWrites_ >= size; }

private:
    uint32_t zeroWrites_ = 0;
    bool cleared_ = false;
};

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

#pragma once
// The level ramps' passes over a page where every slot a pass uses stands
// at its target: the ramp then neither moves nor ramps, and the pass
// multiplies by the levels as they stand. These take that case without
// the ramp's step (which costs more than the test) and leave the rest to
// KlibItpLvl's own pass: the same bits and the same state either way.

#include "synth/engine/dsp-util/KlibBuf.h"
#include "synth/engine/dsp-util/KlibItp.h"
#include "synth/engine/dsp-util/KlibVec4.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

// Slot k stands at its target (false for a NaN level, which the ramp's
// own step takes).
inline bool sef_slotHeld(const KlibItpLvl& l, int k)
{
    return l.level[k] == l.targetLevel[k];
}

// Slot 0.
inline void sef_levelMulRep(KlibItpLvl& l, const float* in, float* out, int n)
{
    if (sef_slotHeld(l, 0))
        klib_buf_MulRep(in, l.level[0], out, n);
    else
        l.ProcessMulRep(in, out, n);
}

inline void sef_levelMulAdd(KlibItpLvl& l, const float* in, float* out, int n)
{
    if (sef_slotHeld(l, 0))
        klib_buf_MulAdd(in, l.level[0], out, n);
    else
        l.ProcessMulAdd(in, out, n);
}

// Slots 0 and 2.
inline void sef_levelMulAdd(KlibItpLvl& l, const float* in1, const float* in2, float* out1, float* out2, int n)
{
    if (sef_slotHeld(l, 0) && sef_slotHeld(l, 2))
        klib_buf_MulAdd(in1, l.level[0], in2, l.level[2], out1, out2, n);
    else
        l.ProcessMulAdd(in1, in2, out1, out2, n);
}

inline void sef_levelMixRep(KlibItpLvl& l, const float* a, const float* b, float* out, int n)
{
    if (sef_slotHeld(l, 0) && sef_slotHeld(l, 2))
        klib_buf_MixRep(a, l.level[0], b, l.level[2], out, n);
    else
        l.ProcessMixRep(a, b, out, n);
}

// Slots 0 and 2 over inputs that are one value each, v1 and v2, on every
// sample: each sample's product is the same, worked out once, and added in
// the place klib_buf_MulAdd adds it (out + in g).
inline void sef_levelMulAddValues(KlibItpLvl& l, float v1, float v2, const float* in1, const float* in2, float* out1,
                                  float* out2, int n)
{
    if (!(sef_slotHeld(l, 0) && sef_slotHeld(l, 2))) {
        l.ProcessMulAdd(in1, in2, out1, out2, n);
        return;
    }
    const float c1 = v1 * l.level[0], c2 = v2 * l.level[2];
    int i = 0;
    if (out1 + n <= out2 || out2 + n <= out1) {
        const KlibV4 a = klib_v4_splat(c1), b = klib_v4_splat(c2);
        for (; i + 4 <= n; i += 4) {
            klib_v4_store(out1 + i, klib_v4_load(out1 + i) + a);
            klib_v4_store(out2 + i, klib_v4_load(out2 + i) + b);
        }
    }
    for (; i < n; ++i) {
        out1[i] += c1;
        out2[i] += c2;
    }
}

// Slots 0 to 3.
inline bool sef_slotsHeld4(const KlibItpLvl& l)
{
    return sef_slotHeld(l, 0) && sef_slotHeld(l, 1) && sef_slotHeld(l, 2) && sef_slotHeld(l, 3);
}

inline void sef_levelXfdRep(KlibItpLvl& l, const float* a, const float* b, float* out1, float* out2, int n)
{
    if (sef_slotsHeld4(l))
        klib_buf_XfdRep(a, l.level[0], l.level[1], b, l.level[2], l.level[3], out1, out2, n);
    else
        l.ProcessXfdRep(a, b, out1, out2, n);
}

inline void sef_levelXfdAdd(KlibItpLvl& l, const float* a, const float* b, float* out1, float* out2, int n)
{
    if (sef_slotsHeld4(l))
        klib_buf_XfdAdd(a, l.level[0], l.level[1], b, l.level[2], l.level[3], out1, out2, n);
    else
        l.ProcessXfdAdd(a, b, out1, out2, n);
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

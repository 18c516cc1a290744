#include "sef_filter.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {
bool s_baseline = false;
} // namespace

void sef_EffectsUseBaseline(bool on)
{
    s_baseline = on;
}

bool sef_EffectsBaseline()
{
    return s_baseline;
}

namespace {
#if defined(__x86_64__)
// Asked once when the program loads.
bool hasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
const bool s_hasAvx2 = hasAvx2();
#else
const bool s_hasAvx2 = false;
#endif
bool s_allowAvx2 = true;
} // namespace

void sef_EffectsAllowAvx2(bool on)
{
    s_allowAvx2 = on;
}

bool sef_EffectsAvx2()
{
    return s_hasAvx2 && s_allowAvx2;
}

void Dcf1M::ProcessLPF(const float* in, float* out, int n)
{
    const float k = K;
    float s = v;
    for (int i = 0; i < n; ++i) {
        const float x = in[i];
        s = s + k * (x - s);
        out[i] = s;
    }
    v = s;
}

void Dcf1M::ProcessMCmp(const float* in, float* high, float* low, int n)
{
    for (int i = 0; i < n; ++i) {
        low[i] = v;
        const float hv = in[i] - v;
        high[i] = hv;
        v = v + K * hv;
    }
}

void Dcf2M::ProcessTkm(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        const float x = in[i];
        const float h = x - q * s1 - s2;
        s1 = s1 + k * h;
        s2 = s2 + k * s1;
        out[i] = s1 * b + h + s2;
        k = k + IR * (K - k);
        q = q + IR * (Q - q);
        b = b + IR * (B - b);
    }
}

void Dcf2M::ProcessWah(const float* in, const float* f, float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        const float x = in[i];
        s1 = s1 + f[i] * (x + Q * s1 - s_fOVmax * s2);
        s2 = s2 + f[i] * s1;
        out[i] = s1;
    }
}

void Dcf4M::ProcessDFlt(const float* in, const float* f, const float* q, const float* g, float* o1, float* o2,
                        float* o3, float* o4, float* o5, float* o6, int n)
{
    for (int i = 0; i < n; ++i) {
        const float x = in[i];
        o1[i] = a;
        o2[i] = b;
        o3[i] = c;
        o4[i] = d;
        o5[i] = e;
        o6[i] = h;
        h = x + q[i] * e;
        d = h - c;
        e = e + 4.0f * f[i] * d;
        c = c + f[i] * e;
        b = b + g[i] * (c - b);
        a = a + g[i] * (b - a);
    }
}

void FltIsoM::Process(const float* in, float* high, float* low, int n)
{
    for (int i = 0; i < n; ++i) {
        const float x = in[i];
        const float u = C * (K * s1 + (TX0 * s1 + s2)) + x;
        const float h = DV * u;
        high[i] = h;
        const float s1n = s1 + TX1 * h;
        const float s2n = s2 + TX2 * (s1 + s1n);
        low[i] = s2 + s2n;
        s1 = s1n;
        s2 = s2n;
    }
}

void FltNtcM::Process(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        const float x = in[i];
        out[i] = x + NTC * (p - x);
        p = x;
    }
}

// The coefficients and the state are held in locals over the loop: written
// through the object, every sample would store and reload them (the output
// may alias them as far as the compiler knows).
void IirD1M::Process1(const float* in, float* out, int n)
{
    const float a0 = A0, a1 = A1, b1 = B1;
    float sx1 = x1, sy1 = y1;
    for (int i = 0; i < n; ++i) {
        const float x = in[i];
        const float v = a0 * x + a1 * sx1 + b1 * sy1;
        sx1 = x;
        sy1 = v;
        out[i] = v;
    }
    x1 = sx1;
    y1 = sy1;
}

void IirD1M::Process2(const float* in, float* out, int n)
{
    const float a0 = A0, a1 = A1, a2 = A2, b1 = B1, b2 = B2;
    float sx1 = x1, sx2 = x2, sy1 = y1, sy2 = y2;
    for (int i = 0; i < n; ++i) {
        const float x = in[i];
        const float v = a0 * x + a1 * sx1 + a2 * sx2 + b1 * sy1 + b2 * sy2;
        sx2 = sx1;
        sx1 = x;
        sy2 = sy1;
        sy1 = v;
        out[i] = v;
    }
    x1 = sx1;
    x2 = sx2;
    y1 = sy1;
    y2 = sy2;
}

void IirD2M::Process2(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        const float x = in[i];
        const float w = A0 * x + A3 * w1 + A4 * w2;
        out[i] = w + A1 * w1 + A2 * w2;
        w2 = w1;
        w1 = w;
    }
}

void DlyMini::Process(const float* in, float* out1, float* out2, float* out3, int n)
{
    for (int i = 0; i < n; ++i) {
        const uint32_t pp = static_cast<uint32_t>(p), um = static_cast<uint32_t>(mask);
        out1[i] = buf[(pp + static_cast<uint32_t>(RA1)) & um];
        out2[i] = buf[(pp + static_cast<uint32_t>(RA2)) & um];
        out3[i] = buf[(pp + static_cast<uint32_t>(RA3)) & um];
        const float t = buf[(pp + static_cast<uint32_t>(RA0)) & um];
        const float v = A0 * t + A1 * z1 + B1 * y1;
        y1 = v;
        z1 = t;
        buf[(static_cast<uint32_t>(WA) + pp) & um] = sef_clamp(v * FB + in[i]);
        p = static_cast<int32_t>((pp - 1u) & um);
    }
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

#include "KlibBuf.h"

#include "KlibVec4.h"

#include <cmath>
#include <cstdint>

namespace {

// A ramped gain: four consecutive gains per group of four samples, advanced by
// 4 * dg per group; the remainder continues from the gain reached so far.
struct Ramp {
    float g[4];
    float step4;
    float dg;
    Ramp(float g0, float d) : step4(4.0f * d), dg(d)
    {
        for (int k = 0; k < 4; ++k)
            g[k] = g0 + static_cast<float>(k) * d;
    }
    void advanceGroup()
    {
        for (float& v : g)
            v += step4;
    }
};

// Runs f(i, gainA, gainB) over n samples with two ramped gains.
template <typename F>
void ramp2(float ga, float dga, float gb, float dgb, int n, F f)
{
    if (n <= 0)
        return;
    Ramp ra(ga, dga), rb(gb, dgb);
    int i = 0;
    const int body = n & ~3;
    for (; i < body; i += 4) {
        for (int k = 0; k < 4; ++k)
            f(i + k, ra.g[k], rb.g[k]);
        ra.advanceGroup();
        rb.advanceGroup();
    }
    float a = ra.g[0], b = rb.g[0];
    for (; i < n; ++i) {
        f(i, a, b);
        a += dga;
        b += dgb;
    }
}

template <typename F>
void ramp4(const float g0[4], const float d[4], int n, F f)
{
    if (n <= 0)
        return;
    Ramp r0(g0[0], d[0]), r1(g0[1], d[1]), r2(g0[2], d[2]), r3(g0[3], d[3]);
    int i = 0;
    const int body = n & ~3;
    for (; i < body; i += 4) {
        for (int k = 0; k < 4; ++k)
            f(i + k, r0.g[k], r1.g[k], r2.g[k], r3.g[k]);
        r0.advanceGroup();
        r1.advanceGroup();
        r2.advanceGroup();
        r3.advanceGroup();
    }
    float a = r0.g[0], b = r1.g[0], c = r2.g[0], e = r3.g[0];
    for (; i < n; ++i) {
        f(i, a, b, c, e);
        a += d[0];
        b += d[1];
        c += d[2];
        e += d[3];
    }
}

int32_t trunc32(float v)
{
    // Out of the signed 32-bit range (or NaN) the conversion gives the lowest
    // value, as the processor's truncating conversion does.
    if (!(v >= -2147483648.0f && v < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Whether two runs of n samples are the same run or do not overlap. When
// every output of a loop is so placed against every other run it touches,
// taking four samples at a time, each sample's reads and writes in the
// one-sample loop's order, gives what the one-sample loop gives (no sample
// reads what another sample wrote). The compiler does not vectorise these
// loops itself when an output may be an input (the in-place calls).
inline bool apart(const void* p, const void* q, int n)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(q);
    const uintptr_t len = static_cast<uintptr_t>(n) * sizeof(float);
    return a == b || a + len <= b || b + len <= a;
}

constexpr float kTwo31 = 2147483648.0f;
constexpr float kInvTwo31 = 1.0f / 2147483648.0f;

} // namespace

void klib_buf_AbsRep(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = std::fabs(in[i]);
}

void klib_buf_AbsRep(const float* in, float lim, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = std::fmin(std::fabs(in[i]), lim);
}

void klib_buf_ItpIdx(const float* pos, float scale, float* idx, float* frac, int n)
{
    for (int i = 0; i < n; ++i) {
        const float p = pos[i] * scale;
        const float t = std::trunc(p);
        idx[i] = t;
        frac[i] = p - t;
    }
}

void klib_buf_ItpRep(const float* a, const float* b, const float* t, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = a[i] + (b[i] - a[i]) * t[i];
}

void klib_buf_LmtRep(const float* in, float lo, float hi, float* out, int n)
{
    // max(lo, x) is x < lo ? lo : x and min(hi, v) is v > hi ? hi : v, lane
    // by lane (a NaN passes as in the scalar form).
    const KlibV4 lo4 = klib_v4_splat(lo), hi4 = klib_v4_splat(hi);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        klib_v4_store(out + i, klib_v4_min(hi4, klib_v4_max(lo4, klib_v4_load(in + i))));
    for (; i < n; ++i) {
        const float v = in[i] < lo ? lo : in[i];
        out[i] = v > hi ? hi : v;
    }
}

void klib_buf_MixAdd(const float* a, float ga, const float* b, float gb, float* out, int n)
{
    int i = 0;
    if (apart(out, a, n) && apart(out, b, n)) {
        const KlibV4 gav = klib_v4_splat(ga), gbv = klib_v4_splat(gb);
        for (; i + 4 <= n; i += 4)
            klib_v4_store(out + i, klib_v4_load(out + i) + (klib_v4_load(a + i) * gav + klib_v4_load(b + i) * gbv));
    }
    for (; i < n; ++i)
        out[i] += a[i] * ga + b[i] * gb;
}

void klib_buf_MixAdd(const float* a, float ga, float dga, const float* b, float gb, float dgb, float* out, int n)
{
    ramp2(ga, dga, gb, dgb, n, [&](int i, float x, float y) { out[i] += a[i] * x + b[i] * y; });
}

void klib_buf_MixRep(const float* a, float ga, const float* b, float gb, float* out, int n)
{
    int i = 0;
    if (apart(out, a, n) && apart(out, b, n)) {
        const KlibV4 gav = klib_v4_splat(ga), gbv = klib_v4_splat(gb);
        for (; i + 4 <= n; i += 4)
            klib_v4_store(out + i, klib_v4_load(a + i) * gav + klib_v4_load(b + i) * gbv);
    }
    for (; i < n; ++i)
        out[i] = a[i] * ga + b[i] * gb;
}

void klib_buf_MixRep(const float* a, float ga, float dga, const float* b, float gb, float dgb, float* out, int n)
{
    ramp2(ga, dga, gb, dgb, n, [&](int i, float x, float y) { out[i] = a[i] * x + b[i] * y; });
}

void klib_buf_MstRep(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = in[i] - 0.5f * in[i] * std::fabs(in[i]);
}

void klib_buf_MulAdd(const float* in, float g, float* out, int n)
{
    int i = 0;
    if (apart(in, out, n)) {
        const KlibV4 gv = klib_v4_splat(g);
        for (; i + 4 <= n; i += 4)
            klib_v4_store(out + i, klib_v4_load(out + i) + klib_v4_load(in + i) * gv);
    }
    for (; i < n; ++i)
        out[i] += in[i] * g;
}

void klib_buf_MulAdd(const float* in, float g, float dg, float* out, int n)
{
    ramp2(g, dg, 0.0f, 0.0f, n, [&](int i, float x, float) { out[i] += in[i] * x; });
}

void klib_buf_MulAdd(const float* a, const float* b, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] += a[i] * b[i];
}

void klib_buf_MulAdd(const float* in1, float g1, const float* in2, float g2, float* out1, float* out2, int n)
{
    int i = 0;
    if (apart(out1, in1, n) && apart(out1, in2, n) && apart(out2, in1, n) && apart(out2, in2, n) &&
        apart(out1, out2, n)) {
        const KlibV4 g1v = klib_v4_splat(g1), g2v = klib_v4_splat(g2);
        for (; i + 4 <= n; i += 4) {
            klib_v4_store(out1 + i, klib_v4_load(out1 + i) + klib_v4_load(in1 + i) * g1v);
            klib_v4_store(out2 + i, klib_v4_load(out2 + i) + klib_v4_load(in2 + i) * g2v);
        }
    }
    for (; i < n; ++i) {
        out1[i] += in1[i] * g1;
        out2[i] += in2[i] * g2;
    }
}

void klib_buf_MulAdd(const float* in1, float g1, float dg1, const float* in2, float g2, float dg2, float* out1,
                     float* out2, int n)
{
    ramp2(g1, dg1, g2, dg2, n, [&](int i, float x, float y) {
        out1[i] += in1[i] * x;
        out2[i] += in2[i] * y;
    });
}

void klib_buf_MulRep(const float* in, float g, float* out, int n)
{
    int i = 0;
    if (apart(in, out, n)) {
        const KlibV4 gv = klib_v4_splat(g);
        for (; i + 4 <= n; i += 4)
            klib_v4_store(out + i, klib_v4_load(in + i) * gv);
    }
    for (; i < n; ++i)
        out[i] = in[i] * g;
}

void klib_buf_MulRep(const float* in, float g, float dg, float* out, int n)
{
    ramp2(g, dg, 0.0f, 0.0f, n, [&](int i, float x, float) { out[i] = in[i] * x; });
}

void klib_buf_MulRep(const float* a, const float* b, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = a[i] * b[i];
}

void klib_buf_MulRep(const float* in1, float g1, const float* in2, float g2, float* out1, float* out2, int n)
{
    int i = 0;
    if (apart(out1, in1, n) && apart(out1, in2, n) && apart(out2, in1, n) && apart(out2, in2, n) &&
        apart(out1, out2, n)) {
        const KlibV4 g1v = klib_v4_splat(g1), g2v = klib_v4_splat(g2);
        for (; i + 4 <= n; i += 4) {
            klib_v4_store(out1 + i, klib_v4_load(in1 + i) * g1v);
            klib_v4_store(out2 + i, klib_v4_load(in2 + i) * g2v);
        }
    }
    for (; i < n; ++i) {
        out1[i] = in1[i] * g1;
        out2[i] = in2[i] * g2;
    }
}

void klib_buf_MulRep(const float* in1, float g1, float dg1, const float* in2, float g2, float dg2, float* out1,
                     float* out2, int n)
{
    ramp2(g1, dg1, g2, dg2, n, [&](int i, float x, float y) {
        out1[i] = in1[i] * x;
        out2[i] = in2[i] * y;
    });
}

void klib_buf_SetAdd(float c, float* buf, int n)
{
    for (int i = 0; i < n; ++i)
        buf[i] += c;
}

void klib_buf_SetAdd(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] += in[i];
}

void klib_buf_SetAdd(float c1, float c2, float* out1, float* out2, int n)
{
    for (int i = 0; i < n; ++i) {
        out1[i] += c1;
        out2[i] += c2;
    }
}

void klib_buf_SetAdd(const float* in1, const float* in2, float* out1, float* out2, int n)
{
    for (int i = 0; i < n; ++i) {
        out1[i] += in1[i];
        out2[i] += in2[i];
    }
}

void klib_buf_SetRep(float c, float* buf, int n)
{
    int i = 0;
    const KlibV4 cv = klib_v4_splat(c);
    for (; i + 4 <= n; i += 4)
        klib_v4_store(buf + i, cv);
    for (; i < n; ++i)
        buf[i] = c;
}

void klib_buf_SetRep(const float* in, float* out, int n)
{
    int i = 0;
    if (apart(in, out, n))
        for (; i + 4 <= n; i += 4)
            klib_v4_store(out + i, klib_v4_load(in + i));
    for (; i < n; ++i)
        out[i] = in[i];
}

void klib_buf_SplRep(const float* in, float gl, float gr, float* outL, float* outR, int n)
{
    for (int i = 0; i < n; ++i) {
        const float v = in[i];
        outL[i] = v * gl;
        outR[i] = v * gr;
    }
}

void klib_buf_WrpRep(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<float>(trunc32(in[i] * kTwo31)) * kInvTwo31;
}

void klib_buf_WrpRep(const float* in, float x, float* out, int n)
{
    const uint32_t base = static_cast<uint32_t>(trunc32(x * kTwo31));
    for (int i = 0; i < n; ++i) {
        const uint32_t sum = base + static_cast<uint32_t>(trunc32(in[i] * kTwo31));
        out[i] = static_cast<float>(static_cast<int32_t>(sum)) * kInvTwo31;
    }
}

void klib_buf_XfdAdd(const float* a, float g1, float g2, const float* b, float g3, float g4, float* out1, float* out2,
                     int n)
{
    int i = 0;
    if (apart(out1, a, n) && apart(out1, b, n) && apart(out2, a, n) && apart(out2, b, n) && apart(out1, out2, n)) {
        const KlibV4 g1v = klib_v4_splat(g1), g2v = klib_v4_splat(g2), g3v = klib_v4_splat(g3),
                     g4v = klib_v4_splat(g4);
        for (; i + 4 <= n; i += 4) {
            klib_v4_store(out1 + i, klib_v4_load(out1 + i) + (klib_v4_load(a + i) * g1v + klib_v4_load(b + i) * g4v));
            klib_v4_store(out2 + i, klib_v4_load(out2 + i) + (klib_v4_load(a + i) * g2v + klib_v4_load(b + i) * g3v));
        }
    }
    for (; i < n; ++i) {
        out1[i] += a[i] * g1 + b[i] * g4;
        out2[i] += a[i] * g2 + b[i] * g3;
    }
}

void klib_buf_XfdAdd(const float* a, float g1, float dg1, float g2, float dg2, const float* b, float g3, float dg3,
                     float g4, float dg4, float* out1, float* out2, int n)
{
    const float g[4] = {g1, g2, g3, g4};
    const float d[4] = {dg1, dg2, dg3, dg4};
    ramp4(g, d, n, [&](int i, float x1, float x2, float x3, float x4) {
        out1[i] += a[i] * x1 + b[i] * x4;
        out2[i] += a[i] * x2 + b[i] * x3;
    });
}

void klib_buf_XfdRep(const float* a, float g1, float g2, const float* b, float g3, float g4, float* out1, float* out2,
                     int n)
{
    int i = 0;
    if (apart(out1, a, n) && apart(out1, b, n) && apart(out2, a, n) && apart(out2, b, n) && apart(out1, out2, n)) {
        const KlibV4 g1v = klib_v4_splat(g1), g2v = klib_v4_splat(g2), g3v = klib_v4_splat(g3),
                     g4v = klib_v4_splat(g4);
        for (; i + 4 <= n; i += 4) {
            const KlibV4 av = klib_v4_load(a + i), bv = klib_v4_load(b + i);
            klib_v4_store(out1 + i, av * g1v + bv * g4v);
            klib_v4_store(out2 + i, av * g2v + bv * g3v);
        }
    }
    for (; i < n; ++i) {
        const float av = a[i], bv = b[i];
        out1[i] = av * g1 + bv * g4;
        out2[i] = av * g2 + bv * g3;
    }
}

void klib_buf_XfdRep(const float* a, float g1, float dg1, float g2, float dg2, const float* b, float g3, float dg3,
                     float g4, float dg4, float* out1, float* out2, int n)
{
    const float g[4] = {g1, g2, g3, g4};
    const float d[4] = {dg1, dg2, dg3, dg4};
    ramp4(g, d, n, [&](int i, float x1, float x2, float x3, float x4) {
        const float av = a[i], bv = b[i];
        out1[i] = av * x1 + bv * x4;
        out2[i] = av * x2 + bv * x3;
    });
}

#include "sef_units.h"

#include <cmath>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

const KlibV4 s_xNrm32 = klib_v4_splat(s_fNrm32);
const KlibV4 s_xScl32 = klib_v4_splat(s_fScl32);
const KlibV4 s_xX16F = klib_v4_splat(s_fX16F);
const KlibV4 s_xX12F = klib_v4_splat(s_fX12F);
const KlibV4 s_xOVmax = klib_v4_splat(s_fOVmax);
const KlibV4 s_xOVmin = klib_v4_splat(s_fOVmin);
const KlibV4 s_x0 = klib_v4_splat(0.0f);
const KlibV4 s_x1 = klib_v4_splat(1.0f);
const KlibV4 s_xM1 = klib_v4_splat(-1.0f);

namespace {

inline KlibV4 abs4(KlibV4 v)
{
    return klib_v4_abs(v);
}

} // namespace

// ---- Clip30 ----

void Clip30Cpp::Process(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        float a = sef_clamp(in[i] * UP0);
        a = sef_clamp(a * UP1);
        float s[5];
        s[0] = sef_clamp(a * SC[0]);
        for (int k = 1; k < 5; ++k)
            s[k] = sef_clamp(s[k - 1] * SC[k]);
        out[i] = sef_clamp(MX[0] * s[0] + MX[1] * s[1] + MX[2] * s[2] + MX[3] * s[3] + MX[4] * s[4]) * DWN;
    }
}

void Clip30::Process(const float* in, float* out, int n)
{
    const int n4 = n - n % 4;
    const KlibV4 up0 = klib_v4_splat(UP0), up1 = klib_v4_splat(UP1), dwn = klib_v4_splat(DWN);
    KlibV4 sc[5], mx[5];
    for (int k = 0; k < 5; ++k) {
        sc[k] = klib_v4_splat(SC[k]);
        mx[k] = klib_v4_splat(MX[k]);
    }
    for (int i = 0; i < n4; i += 4) {
        KlibV4 a = sef_clamp4(klib_v4_load(in + i) * up0);
        a = sef_clamp4(a * up1);
        KlibV4 s[5];
        s[0] = sef_clamp4(a * sc[0]);
        for (int k = 1; k < 5; ++k)
            s[k] = sef_clamp4(s[k - 1] * sc[k]);
        klib_v4_store(out + i, sef_clamp4(mx[0] * s[0] + mx[1] * s[1] + mx[2] * s[2] + mx[3] * s[3] + mx[4] * s[4]) *
                                   dwn);
    }
    Clip30Cpp::Process(in + n4, out + n4, n - n4);
}

// ---- ClipWG ----

void ClipWGCpp::ProcessIn(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = sef_clamp(in[i] * OVDR1);
}

void ClipWGCpp::ProcessMainAsim(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        const float x = in[i];
        float s = sef_clamp(x + SQOFST);
        s = static_cast<float>(sef_trunc32(s * s * s_fScl32)) * s_fNrm32;
        h = sef_clamp(HPFC_0 * s + h * HPFC_1);
        out[i] = sef_clamp((s - h) * SQMIX_0 + x * SQMIX_1);
    }
}

void ClipWGCpp::ProcessMainVdst(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        const float x = in[i];
        float s = sef_clamp(x + SQOFST);
        s = sef_clamp(s * s);
        h = sef_clamp(HPFC_0 * s + h * HPFC_1);
        out[i] = sef_clamp((s - h) * SQMIX_0 + x * SQMIX_1);
    }
}

void ClipWGCpp::ProcessOut(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        float v = sef_clamp(in[i] * OVDR2);
        v = sef_clamp(v * SHF + OFST);
        const float v2 = v * v;
        v = sef_clamp(AA2 * v * v2 + (BB2 * v2 + CC2 * v));
        out[i] = sef_clamp(v * OUTG);
    }
}

void ClipWGCpp::ProcessAsim(const float* in, float* out, int n)
{
    ProcessIn(in, out, n);
    ProcessMainAsim(out, out, n);
    ProcessOut(out, out, n);
}

void ClipWGCpp::ProcessVdst(const float* in, float* out, int n)
{
    ProcessIn(in, out, n);
    ProcessMainVdst(out, out, n);
    ProcessOut(out, out, n);
}

void ClipWG::ProcessVectorIn(const float* in, float* out, int n)
{
    const int n4 = n - n % 4;
    const KlibV4 g = klib_v4_splat(OVDR1);
    for (int i = 0; i < n4; i += 4)
        klib_v4_store(out + i, sef_clamp4(klib_v4_load(in + i) * g));
    ProcessIn(in + n4, out + n4, n - n4);
}

void ClipWG::ProcessVectorOut(const float* in, float* out, int n)
{
    const int n4 = n - n % 4;
    const KlibV4 ovdr2 = klib_v4_splat(OVDR2), shf = klib_v4_splat(SHF), ofst = klib_v4_splat(OFST),
                 aa2 = klib_v4_splat(AA2), bb2 = klib_v4_splat(BB2), cc2 = klib_v4_splat(CC2),
                 outg = klib_v4_splat(OUTG);
    for (int i = 0; i < n4; i += 4) {
        KlibV4 v = sef_clamp4(klib_v4_load(in + i) * ovdr2);
        v = sef_clamp4(v * shf + ofst);
        const KlibV4 v2 = v * v;
        v = sef_clamp4(aa2 * v * v2 + (bb2 * v2 + cc2 * v));
        klib_v4_store(out + i, sef_clamp4(v * outg));
    }
    ProcessOut(in + n4, out + n4, n - n4);
}

void ClipWG::ProcessAsim(const float* in, float* out, int n)
{
    ProcessVectorIn(in, out, n);
    ProcessMainAsim(out, out, n);
    ProcessVectorOut(out, out, n);
}

void ClipWG::ProcessVdst(const float* in, float* out, int n)
{
    ProcessVectorIn(in, out, n);
    ProcessMainVdst(out, out, n);
    ProcessVectorOut(out, out, n);
}

// ---- Env30 ----

void Env30::Process(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = sef_min(sef_abs(in[i]), s_fOVmax);
    for (int i = 0; i < n; ++i) {
        const float v = out[i];
        s1 = sef_min(v + sef_min(sef_max(RL * s1 - v, 0.0f), s_fOVmax), s_fOVmax);
        s2 = sef_min(v + sef_min(sef_max(RLD * s2 + AD * s1 - v, 0.0f), s_fOVmax), s_fOVmax);
        out[i] = s2;
    }
}

// ---- EnvDyna ----

void EnvDynaCpp::ProcessIn(const float* a, const float* b, float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        const float x = sef_min(sef_abs(b[i] * gb), s_fOVmax);
        const float y = sef_min(sef_abs(a[i] * ga), s_fOVmax);
        out[i] = sef_max(x, y);
    }
}

void EnvDynaCpp::ProcessTh(float* buf, int n)
{
    for (int i = 0; i < n; ++i)
        if (buf[i] <= THSH)
            buf[i] = ZERO;
}

void EnvDynaCpp::ProcessMain(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        const float x = in[i];
        const float d = sef_clamp(TS_1 * x - TS_0 * e);
        const float r = d < 0.0f ? 1.0f : 0.0f;
        g = sef_clamp(RT + r * (g * GR - RT));
        const float rate = sef_clamp(AT + r * (g * RR - AT));
        const float A = SWa * d + SWb * rate;
        const float B = SWc * d + SWd * rate;
        const int32_t qi = static_cast<int32_t>(static_cast<uint32_t>(sef_trunc32(A * s_fScl32)) & 0xFFFF0000u);
        const float q = static_cast<float>(qi) * s_fNrm32;
        e = sef_clamp(e + q * B);
        out[i] = e;
    }
}

void EnvDynaCpp::ProcessOut(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        float u = sef_min(sef_max(in[i] * ONE_0, 0.0f), s_fOVmax);
        u = sef_min(sef_max(u + LOFT, 0.0f), s_fOVmax);
        const float w = sef_min(sef_max(OutL, OutC * u + ONE_1), s_fOVmax);
        out[i] = sef_clamp(w * DIR1 + u * DIR0);
    }
}

void EnvDynaCpp::ProcessDFlg(const float* a, const float* b, float* out, int n)
{
    ProcessIn(a, b, out, n);
    ProcessTh(out, n);
    ProcessMain(out, out, n);
    ProcessOut(out, out, n);
}

void EnvDynaCpp::ProcessMCmp(const float* a, const float* b, float* out, int n)
{
    ProcessIn(a, b, out, n);
    ProcessMain(out, out, n);
}

void EnvDynaCpp::ProcessTkm(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = sef_min(sef_abs(in[i]), s_fOVmax);
    ProcessMain(out, out, n);
}

void EnvDyna::ProcessVectorIn(const float* a, const float* b, float* out, int n)
{
    const int n4 = n - n % 4;
    const KlibV4 va = klib_v4_splat(ga), vb = klib_v4_splat(gb);
    for (int i = 0; i < n4; i += 4) {
        const KlibV4 x = klib_v4_min(abs4(klib_v4_load(b + i) * vb), s_xOVmax);
        const KlibV4 y = klib_v4_min(abs4(klib_v4_load(a + i) * va), s_xOVmax);
        klib_v4_store(out + i, klib_v4_max(x, y));
    }
    ProcessIn(a + n4, b + n4, out + n4, n - n4);
}

void EnvDyna::ProcessVectorTh(float* buf, int n)
{
    const int n4 = n - n % 4;
    const KlibV4 th = klib_v4_splat(THSH), zero = klib_v4_splat(ZERO);
    for (int i = 0; i < n4; i += 4) {
        const KlibV4 v = klib_v4_load(buf + i);
        klib_v4_store(buf + i, v <= th ? zero : v);
    }
    ProcessTh(buf + n4, n - n4);
}

void EnvDyna::ProcessVectorOut(const float* in, float* out, int n)
{
    const int n4 = n - n % 4;
    const KlibV4 one0 = klib_v4_splat(ONE_0), one1 = klib_v4_splat(ONE_1), loft = klib_v4_splat(LOFT),
                 outL = klib_v4_splat(OutL), outC = klib_v4_splat(OutC), dir0 = klib_v4_splat(DIR0),
                 dir1 = klib_v4_splat(DIR1);
    for (int i = 0; i < n4; i += 4) {
        KlibV4 u = klib_v4_min(klib_v4_max(klib_v4_load(in + i) * one0, s_x0), s_xOVmax);
        u = klib_v4_min(klib_v4_max(u + loft, s_x0), s_xOVmax);
        const KlibV4 w = klib_v4_min(klib_v4_max(outL, outC * u + one1), s_xOVmax);
        klib_v4_store(out + i, sef_clamp4(w * dir1 + u * dir0));
    }
    ProcessOut(in + n4, out + n4, n - n4);
}

void EnvDyna::ProcessDFlg(const float* a, const float* b, float* out, int n)
{
    ProcessVectorIn(a, b, out, n);
    ProcessVectorTh(out, n);
    ProcessMain(out, out, n);
    ProcessVectorOut(out, out, n);
}

void EnvDyna::ProcessMCmp(const float* a, const float* b, float* out, int n)
{
    ProcessVectorIn(a, b, out, n);
    ProcessMain(out, out, n);
}

// ---- Gain30 ----

void Gain30Cpp::Process(const float* x, const float* m, float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        const float xv = x[i];
        const float mx = m[i] * xv;
        out[i] = sef_clamp(d * xv + e * xv * mx + c * mx);
    }
}

void Gain30::ProcessVector(const float* x, const float* m, float* out, int n)
{
    const int n4 = n - n % 4;
    const KlibV4 vd = klib_v4_splat(d), ve = klib_v4_splat(e), vc = klib_v4_splat(c);
    for (int i = 0; i < n4; i += 4) {
        const KlibV4 xv = klib_v4_load(x + i);
        const KlibV4 mx = klib_v4_load(m + i) * xv;
        klib_v4_store(out + i, sef_clamp4(vd * xv + ve * xv * mx + vc * mx));
    }
    Gain30Cpp::Process(x + n4, m + n4, out + n4, n - n4);
}

// ---- DcfItp ----

void DcfItp::ProcessAdd(float* buf, int n)
{
    for (int i = 0; i < n; ++i) {
        v = v + IR * (C - v);
        buf[i] = buf[i] + v;
    }
}

// ---- Table readers ----

float s_tblCmn[kTblCmnSize];

float TblNrm::lookup(float x) const
{
    const float a = x * s_fX16F;
    // Inputs far outside the table all read its ends; the bound keeps the
    // conversion defined.
    const float bounded = a > 1.0e9f ? 1.0e9f : (a < -1.0e9f ? -1.0e9f : a);
    const int64_t k = (bounded == bounded) ? static_cast<int64_t>(bounded) : 0;
    const float f = a - static_cast<float>(k);
    const int64_t last = static_cast<int64_t>(size) - 1;
    int64_t lo = static_cast<int64_t>(A) + k;
    int64_t hi = static_cast<int64_t>(B) + k + 1;
    lo = lo < 0 ? 0 : (lo > last ? last : lo);
    hi = hi < 0 ? 0 : (hi > last ? last : hi);
    const float vlo = table[lo];
    const float vhi = table[hi];
    return vlo + (vhi - vlo) * f;
}

void TblNrm::ProcessNormal(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = lookup(in[i]);
}

void TblNrm::ProcessMsat(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        float v = in[i] * G1;
        v = v - v * sef_abs(v) * 0.5f;
        v = sef_clamp(v * G2);
        v = sef_clamp(v * G3);
        out[i] = lookup(v);
    }
}

// ---- Rate functions ----

namespace {

float tblDcf(int k)
{
    return static_cast<float>(32 - k) / 32.0f;
}

// Per-sample rates of the codes 65-126, by code - 64 (entry 0 unused).
const float s_tblLnr[63] = {
    0.0f,           0.04778293f,    0.04778293f,    0.04778293f,    0.04778293f,    0.043648493f,   0.043648493f,
    0.043648493f,   0.04360652f,    0.03859641f,    0.034021594f,   0.029089661f,   0.026771419f,   0.024487464f,
    0.02390658f,    0.020492898f,   0.017178327f,   0.015818201f,   0.014356056f,   0.0118101f,     0.009936631f,
    0.008887082f,   0.00768918f,    0.006646751f,   0.005213932f,   0.004747282f,   0.0040746434f,  0.0034227006f,
    0.0027585633f,  0.0024238792f,  0.0020870124f,  0.0017805569f,  0.001398852f,   0.0012273554f,  0.0010529553f,
    0.0008785506f,  0.0007056291f,  0.0006155936f,  0.00052721205f, 0.00044115545f, 0.0003540264f,  0.0003093505f,
    0.00026536445f, 0.00022143936f, 0.00017639356f, 0.00015472801f, 0.00013256587f, 0.00011053079f, 8.840308e-05f,
    7.732444e-05f,  6.630231e-05f,  5.5238466e-05f, 4.4158503e-05f, 3.8695205e-05f, 3.3102762e-05f, 2.7602424e-05f,
    2.2209002e-05f, 1.9339353e-05f, 1.6551381e-05f, 1.3872983e-05f, 1.1066565e-05f, 9.675866e-06f,  8.34421e-06f};

float rescale(float b, float rate)
{
    if (rate == 44100.0f)
        return b;
    return static_cast<float>(1.0 - std::pow(1.0 - static_cast<double>(b), 44100.0 / static_cast<double>(rate)));
}

} // namespace

float itp_GetRateLfo(int code, float rate)
{
    if (!(rate > 0.0f))
        return 0.0f;
    const float b = std::ldexp(tblDcf(code & 15), -((code >> 4) & 31));
    return rescale(b, rate);
}

float itp_GetRateCoef(int code, float rate)
{
    if (!(rate > 0.0f))
        return 0.0f;
    if (code == 0 || code == 64)
        return 1.0f;
    if (code < 0 || code == 63 || code >= 127)
        return 0.0f;
    if (code < 63) {
        const float b = std::ldexp(tblDcf(4 * (code & 3)), -((4 * code + 32) >> 4));
        return rescale(b, rate);
    }
    const float b = s_tblLnr[code - 64];
    return rate == 44100.0f ? b : b * (44100.0f / rate);
}

// ---- LFO ----

namespace {

struct SineTable {
    int32_t rows[2][129];
    SineTable()
    {
        static const int32_t head[2][32] = {
            {16384, 17152, 17920, 18688, 19456, 20352, 21120, 21888, 22528, 23296, 24064,
             24704, 25472, 26112, 26752, 27264, 27904, 28416, 28928, 29440, 29952, 30336,
             30720, 31104, 31488, 31744, 32000, 32256, 32384, 32512, 32640, 32767},
            {0,     1536,  3072,  4608,  6144,  7936,  9472,  11008, 12288, 13824, 15360,
             16640, 18176, 19456, 20736, 21760, 23040, 24064, 25088, 26112, 27136, 27904,
             28672, 29440, 30208, 30720, 31232, 31744, 32000, 32256, 32512, 32767}};
        static const int32_t tail[2][32] = {
            {15544, 14768, 14000, 13232, 12344, 11568, 10800, 10152, 9392, 8624, 7976, 7216, 6568, 5928, 5408, 4776,
             4256,  3744,  3232,  2720,  2328,  1944,  1560,  1176,  912,  656,  400,  264,  136,  8,    0,    0},
            {-1680,  -3232,  -4768,  -6304,  -8080,  -9632,  -11168, -12464, -13984, -15520, -16816,
             -18336, -19632, -20912, -21952, -23216, -24256, -25280, -26304, -27328, -28112, -28880,
             -29648, -30416, -30944, -31456, -31968, -32240, -32496, -32752, -32768, -32768}};
        for (int r = 0; r < 2; ++r) {
            for (int k = 0; k < 32; ++k) {
                rows[r][k] = head[r][k];
                rows[r][63 - k] = head[r][k];
                rows[r][64 + k] = tail[r][k];
                rows[r][127 - k] = tail[r][k];
            }
            rows[r][128] = rows[r][0];
        }
    }
};

const SineTable s_sine;

constexpr uint32_t kPhaseMask = (1u << 28) - 1u;

inline float int16f(uint32_t x)
{
    return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(x & 0xFFFFu)));
}

} // namespace

const int32_t (&s_tblSine)[2][129] = s_sine.rows;

const uint32_t s_LfoCntInit[16] = {0x0,       0x1555556, 0x2000000, 0x2AAAAAC, 0x4000000, 0x5555558,
                                   0x6000000, 0x6AAAAA8, 0x8000000, 0x9555550, 0xA000000, 0xAAAAAB0,
                                   0xC000000, 0xD555550, 0xE000000, 0xEAAAAB0};

Lfo::Lfo()
{
    smoother.SetK(itp_GetRateLfo(0, 44100.0f));
    smoother.Reset();
}

void Lfo::updateIncrement()
{
    const uint32_t r = regFreq & 0x3FFu;
    const uint64_t base = r <= 127 ? uint64_t(r) * 16u : uint64_t((r & 0x3Fu) | 0x40u) << ((r >> 6) + 3);
    const double inc = static_cast<double>(base) * 44100.0 / static_cast<double>(sampleRate);
    increment = inc >= double(kPhaseMask) ? kPhaseMask : static_cast<uint32_t>(inc);
}

void Lfo::SetSampleRate(float rate)
{
    if (!(rate > 0.0f) || std::isinf(rate))
        return;
    sampleRate = rate;
    updateIncrement();
    SetRegWave(regWave);
    phase = 0;
    smoother.Reset();
}

void Lfo::SetRegFreq(uint16_t reg)
{
    regFreq = reg;
    updateIncrement();
}

void Lfo::SetRegWave(uint16_t reg)
{
    regWave = reg;
    SetRegWave(static_cast<uint16_t>(reg >> 15), static_cast<uint16_t>((reg >> 12) & 7u),
               static_cast<uint16_t>((reg >> 8) & 15u), static_cast<uint16_t>(reg & 0xFFu));
}

void Lfo::SetRegWave(uint16_t pol, uint16_t wave, uint16_t offsetIndex, uint16_t smoothingCode)
{
    polarity = pol ? 1 : 0;
    waveform = wave;
    offset = s_LfoCntInit[offsetIndex & 15u];
    smoothingCode_ = smoothingCode;
    smoothing = smoothingCode != 0;
    if (smoothing)
        smoother.SetK(itp_GetRateLfo(smoothingCode, sampleRate));
}

void Lfo::SetRegReset()
{
    phase = 0;
    smoother.Reset();
}

void Lfo::ProcessTri(float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        const uint32_t q = (phase + offset) & kPhaseMask;
        const uint32_t m = ((q + 3u * (1u << 26)) & (1u << 27)) ? 0u : (1u << 27) - 1u;
        out[i] = polarity ? int16f((m ^ q) >> 11) : int16f(((m ^ q) + (1u << 26)) >> 12);
        phase = (phase + increment) & kPhaseMask;
    }
}

void Lfo::ProcessSqu(float* out, int n)
{
    const float low = polarity ? -32768.0f : 0.0f;
    for (int i = 0; i < n; ++i) {
        const uint32_t q = (phase + offset) & kPhaseMask;
        out[i] = (q & (1u << 27)) ? low : 32767.0f;
        phase = (phase + increment) & kPhaseMask;
    }
}

void Lfo::ProcessSaw(float* out, int n)
{
    const uint32_t D = waveform == 3 ? kPhaseMask : 0u;
    for (int i = 0; i < n; ++i) {
        const uint32_t q = (phase + offset) & kPhaseMask;
        out[i] = polarity ? int16f((((q + (1u << 27)) & kPhaseMask) ^ D) >> 12) : int16f((q ^ D) >> 13);
        phase = (phase + increment) & kPhaseMask;
    }
}

void Lfo::ProcessSine(float* out, int n)
{
    const int32_t* S = s_tblSine[polarity ? 1 : 0];
    for (int i = 0; i < n; ++i) {
        const uint32_t q = (phase + offset) & kPhaseMask;
        const uint32_t k = q >> 21;
        const float f = static_cast<float>(q & ((1u << 21) - 1u)) / 2097152.0f;
        out[i] = static_cast<float>(S[k]) + f * static_cast<float>(S[k + 1] - S[k]);
        phase = (phase + increment) & kPhaseMask;
    }
}

void Lfo::ProcessNoWave(float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        out[i] = 0.0f;
        phase = (phase + increment) & kPhaseMask;
    }
}

namespace {

typedef uint32_t LfoU4 __attribute__((vector_size(16)));
typedef int32_t LfoI4 __attribute__((vector_size(16)));

// The low 16 bits of each lane as a signed value, as a float.
inline KlibV4 int16f4(LfoU4 x)
{
    return __builtin_convertvector(reinterpret_cast<LfoI4>(x << 16) >> 16, KlibV4);
}

} // namespace

// Four samples per vector: sample i's phase is the page's first phase plus
// i increments (the phase wraps at 2^28, which divides the 32-bit wrap, so
// masking once per sample or once at the end is the same), each wave's
// rule applied lane by lane, then the scale to the unit range; the same
// values, bit for bit, as the plain form's two passes.
void Lfo::processFast(float* out, int n)
{
    const uint32_t start = phase, inc = increment, off = offset;
    const int n4 = n - n % 4;
    const KlibV4 nrm = klib_v4_splat(s_fNrm16);
    const LfoU4 M = LfoU4{kPhaseMask, kPhaseMask, kPhaseMask, kPhaseMask};
    LfoU4 q = (LfoU4{start, start + inc, start + 2u * inc, start + 3u * inc} + off) & M;
    const uint32_t step4 = 4u * inc;
    switch (waveform) {
    case 0: {
        const uint32_t add = polarity ? 0u : (1u << 26);
        const int shift = polarity ? 11 : 12;
        for (int i = 0; i < n4; i += 4) {
            const LfoU4 t = (q + (3u * (1u << 26))) & (1u << 27);
            const LfoU4 m = reinterpret_cast<LfoU4>(t == 0u) & ((1u << 27) - 1u);
            klib_v4_store(out + i, int16f4(((m ^ q) + add) >> shift) * nrm);
            q = (q + step4) & M;
        }
        break;
    }
    case 1: {
        const float low = polarity ? -32768.0f : 0.0f;
        const KlibV4 hi = klib_v4_splat(32767.0f), lo = klib_v4_splat(low);
        for (int i = 0; i < n4; i += 4) {
            const LfoU4 set = reinterpret_cast<LfoU4>((q & (1u << 27)) != 0u);
            const KlibV4 v = reinterpret_cast<KlibV4>((reinterpret_cast<LfoU4>(lo) & set) |
                                                      (reinterpret_cast<LfoU4>(hi) & ~set));
            klib_v4_store(out + i, v * nrm);
            q = (q + step4) & M;
        }
        break;
    }
    case 2:
    case 3: {
        const uint32_t D = waveform == 3 ? kPhaseMask : 0u;
        for (int i = 0; i < n4; i += 4) {
            const LfoU4 v = polarity ? (((q + (1u << 27)) & M) ^ D) >> 12 : (q ^ D) >> 13;
            klib_v4_store(out + i, int16f4(v) * nrm);
            q = (q + step4) & M;
        }
        break;
    }
    case 4: {
        // The table rows are read one lane at a time; the weights and the
        // interpolation run four lanes at once.
        const int32_t* S = s_tblSine[polarity ? 1 : 0];
        for (int i = 0; i < n4; i += 4) {
            const LfoU4 k = q >> 21;
            const KlibV4 f =
                __builtin_convertvector(reinterpret_cast<LfoI4>(q & ((1u << 21) - 1u)), KlibV4) / 2097152.0f;
            const LfoI4 s0 = LfoI4{S[k[0]], S[k[1]], S[k[2]], S[k[3]]};
            const LfoI4 s1 = LfoI4{S[k[0] + 1], S[k[1] + 1], S[k[2] + 1], S[k[3] + 1]};
            const KlibV4 v = __builtin_convertvector(s0, KlibV4) + f * __builtin_convertvector(s1 - s0, KlibV4);
            klib_v4_store(out + i, v * nrm);
            q = (q + step4) & M;
        }
        break;
    }
    default:
        for (int i = 0; i < n4; ++i)
            out[i] = 0.0f * s_fNrm16;
        break;
    }
    phase = (start + static_cast<uint32_t>(n4) * inc) & kPhaseMask;
    if (n4 < n) {
        // The last few samples as the plain form makes them.
        plainWave(out + n4, n - n4);
        for (int i = n4; i < n; ++i)
            out[i] = out[i] * s_fNrm16;
    }
}

void Lfo::plainWave(float* out, int n)
{
    switch (waveform) {
    case 0: ProcessTri(out, n); break;
    case 1: ProcessSqu(out, n); break;
    case 2:
    case 3: ProcessSaw(out, n); break;
    case 4: ProcessSine(out, n); break;
    default: ProcessNoWave(out, n); break;
    }
}

void Lfo::Skip(float* out, int n)
{
    if (smoothing || n <= 0) {
        Process(out, n);
        return;
    }
    // The phase wraps at 2^28, which divides the 32-bit wrap.
    phase = (phase + static_cast<uint32_t>(n) * increment) & kPhaseMask;
}

void Lfo::Process(float* out, int n)
{
    if (!sef_EffectsBaseline()) {
        processFast(out, n);
        if (smoothing)
            smoother.ProcessLPF(out, out, n);
        return;
    }
    plainWave(out, n);
    for (int i = 0; i < n; ++i)
        out[i] = out[i] * s_fNrm16;
    if (smoothing)
        smoother.ProcessLPF(out, out, n);
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

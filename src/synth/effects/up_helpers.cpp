#include "up_helpers.h"

#include <cmath>
#include <cstring>

namespace {

const UP_Tables_s& T()
{
    return up_Tables();
}

int32_t clampInt(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

float level(int32_t L)
{
    return T().powFil[clampInt(L, 40, 88) - 40];
}

int64_t roundAway(double x)
{
    if (!(x == x))
        return 0;
    if (x > 9.0e15)
        return int64_t(9.0e15);
    if (x < -9.0e15)
        return -int64_t(9.0e15);
    return static_cast<int64_t>(x < 0.0 ? x - 0.5 : x + 0.5);
}

int16_t sat16(int64_t v)
{
    return static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

const uint32_t kDly10[7] = {20480, 19660, 18063, 13107, 10240, 9031, 4515};
const uint32_t kDly100[7] = {32768, 31457, 28901, 20971, 16384, 14450, 7225};

// A time in 0.1 ms to samples with the factor k: halved until the product
// fits in 32 bits.
uint32_t delay10(uint32_t t, uint32_t k)
{
    const uint32_t limit = static_cast<uint32_t>(4294967296ull / k);
    while (t > limit)
        t /= 2;
    return static_cast<uint32_t>((uint64_t(t) * k) >> 12);
}

} // namespace

int16_t up_RoundCoef(double x)
{
    return sat16(roundAway(x));
}

int16_t up_TruncCoef(double x)
{
    if (!(x == x))
        return 0;
    if (x >= 32767.0)
        return 32767;
    if (x <= -32768.0)
        return -32768;
    return static_cast<int16_t>(x);
}

uint32_t up_GetNominalRate(uint32_t fs)
{
    static const uint32_t nominal[7] = {50000, 48000, 44100, 32000, 25000, 22050, 11025};
    return nominal[up_GetRateBracket(fs)];
}

int up_GetRateBracket(uint32_t fs)
{
    if (fs > 48000)
        return 0;
    if (fs > 44100)
        return 1;
    if (fs > 32000)
        return 2;
    if (fs > 25000)
        return 3;
    if (fs > 22050)
        return 4;
    if (fs > 11025)
        return 5;
    return 6;
}

// ---- Levels and mixes ----

int16_t up_GetLvlCoe(int32_t L, int32_t s)
{
    const double v = static_cast<double>(32768 >> clampInt(s, 0, 16)) * level(L);
    return up_TruncCoef(v < 32767.0 ? v : 32767.0);
}

int16_t up_GetWetCoe(int32_t curve, int32_t i, int32_t L, int32_t s)
{
    const int32_t idx = clampInt(i, 0, 128), sh = clampInt(s, 0, 16);
    double v = 0.0;
    if (curve == 0)
        v = static_cast<double>(T().wet[idx] >> sh) * level(L);
    else if (curve == 1)
        v = static_cast<double>(T().wet2[idx] >> sh) * level(L);
    return up_TruncCoef(v < 32767.0 ? v : 32767.0);
}

int16_t up_GetOutCoe(int32_t curve, int32_t i, int32_t L, int32_t s)
{
    const int32_t idx = clampInt(i, 0, 127), sh = clampInt(s, 0, 16);
    double v = 0.0;
    if (curve == 0)
        v = static_cast<double>(((idx * 32768) / 127) >> sh) * level(L);
    else if (curve == 1)
        v = static_cast<double>(32768 >> sh) * T().vol[idx] * level(L);
    return up_TruncCoef(v < 32767.0 ? v : 32767.0);
}

int16_t up_CalFb(int32_t a, int32_t p)
{
    const uint32_t product = static_cast<uint32_t>(a) * static_cast<uint32_t>(p - 64);
    return static_cast<int16_t>(static_cast<uint16_t>(product & 0xFFFFu));
}

// ---- Delay times ----

uint32_t up_CalDly10(uint32_t fs, uint32_t t)
{
    return delay10(t, kDly10[up_GetRateBracket(fs)]);
}

uint32_t up_CalDly100(uint32_t fs, uint32_t t)
{
    return static_cast<uint32_t>(t * kDly100[up_GetRateBracket(fs)]) >> 16;
}

void up_SetTempoDelay(uint32_t fs, uint16_t tempo, uint32_t M, uint32_t n, int32_t d, int32_t e, uint32_t* out)
{
    const double beats = T().note[n < 20 ? n : 19] / 24.0 * 6000000.0 / (tempo ? tempo : 1);
    int64_t t = beats >= 2147483647.0 ? 2147483647 : static_cast<int64_t>(beats);
    const int16_t a = static_cast<int16_t>(10 * d - 640);
    const int16_t b = static_cast<int16_t>(10 * e - 640);
    const uint32_t k = kDly10[up_GetRateBracket(fs)];
    const int64_t times[3] = {t + a + b, t - a + b, t + b};
    for (int j = 0; j < 3; ++j)
        out[j] = times[j] <= 0 ? 1u : delay10(static_cast<uint32_t>(times[j] > 0xFFFFFFFFll ? 0xFFFFFFFFll : times[j]), k);
    // Halve the note until all three fit the memory (a time at or below
    // zero then reads as no delay; a note of zero ends the search).
    while ((out[0] >= M || out[1] >= M || out[2] >= M) && t > 0) {
        t /= 2;
        const int64_t again[3] = {t + a + b, t - a + b, t + b};
        for (int j = 0; j < 3; ++j)
            out[j] = again[j] <= 0 ? 0u
                                   : delay10(static_cast<uint32_t>(again[j] > 0xFFFFFFFFll ? 0xFFFFFFFFll : again[j]), k);
    }
}

// ---- LFO registers ----

uint16_t up_FreqToTgmRegHz(float hz)
{
    const double f = hz;
    if (!(f >= 0.0))
        return 0;
    const double f0 = 0.333827734, K0 = 380.43573;
    for (int s = 0; s < 15; ++s) {
        const double bound = f0 * std::ldexp(1.0, s);
        if (f < bound)
            return static_cast<uint16_t>(f * K0 / std::ldexp(1.0, s) + 64.0 * s);
    }
    return 1023;
}

uint16_t up_CnvTempoNoteToTgmRegHz(uint16_t tempo, uint32_t n)
{
    return up_FreqToTgmRegHz(static_cast<float>(tempo) * 8.0f / T().tempoNoteCount[n < 29 ? n : 29] / 10.0f);
}

void up_SetLfo(int32_t kind, int32_t v, int32_t e, uint16_t* word)
{
    const int32_t w = clampInt(v, 0, 127);
    switch (kind) {
    case 0:
        word[0] = static_cast<uint16_t>((word[0] & ~0x400u) | (v != 0 ? 0x400u : 0u));
        break;
    case 1: {
        int64_t f = T().lfo[w];
        if (w >= 4) {
            f += 64 * static_cast<int64_t>(e);
        } else {
            f <<= clampInt(e, 0, 30);
            if (f >= 1024)
                f = 320 + ((f >> 4) & 63);
            else if (f >= 512)
                f = 256 + ((f >> 3) & 63);
            else if (f >= 256)
                f = 192 + ((f >> 2) & 63);
            else if (f >= 128)
                f = 128 + ((f >> 1) & 63);
        }
        word[0] = static_cast<uint16_t>((word[0] & ~0x3FFu) | (static_cast<uint32_t>(f) & 1023u));
        break;
    }
    case 2:
        word[1] = static_cast<uint16_t>((word[1] & 0x7FFFu) | (v != 0 ? 0x8000u : 0u));
        break;
    case 3:
        word[1] = static_cast<uint16_t>((word[1] & ~0x7000u) | (static_cast<uint32_t>(v < 6 ? (v < 0 ? 0 : v) : 6) << 12));
        break;
    case 4:
        word[1] = static_cast<uint16_t>((word[1] & ~0x0F00u) | (static_cast<uint32_t>(T().pha[w] & 15u) << 8));
        break;
    case 5:
        word[1] = static_cast<uint16_t>((word[1] & 0xFF00u) | static_cast<uint32_t>(v < 255 ? (v < 0 ? 0 : v) : 255));
        break;
    default: break;
    }
}

void up_GetBitManipInfo(const uint8_t* descriptor, UP_BitManip_s* out)
{
    const uint32_t first = descriptor[0] & 15u, width = descriptor[1];
    out->word = static_cast<uint8_t>(descriptor[0] >> 4);
    out->first = static_cast<uint8_t>(first);
    if (width == 0 || width + first > 16) {
        out->mask = 0;
        return;
    }
    const uint32_t m = ((0xFFFFu << (16 - width - first)) & 0xFFFFu) >> (16 - width) << first;
    out->mask = static_cast<uint16_t>(m);
}

void up_SetLfoReg(int32_t field, uint32_t value, uint16_t* word)
{
    static const uint8_t info[5][2] = {{0x00, 10}, {0x10, 8}, {0x18, 4}, {0x1C, 3}, {0x1F, 1}};
    if (field < 0 || field > 4)
        return;
    UP_BitManip_s m;
    up_GetBitManipInfo(info[field], &m);
    const uint32_t max = (1u << info[field][1]) - 1u;
    const uint32_t v = value < max ? value : max;
    word[m.word] = static_cast<uint16_t>((word[m.word] & ~m.mask) | ((v << m.first) & m.mask));
}

void up_SetLfoph(int32_t v, int16_t* out)
{
    *out = sat16(int64_t(v) * 546 + 30592);
}

void up_SetLfopd(int32_t v, int16_t* out)
{
    *out = sat16((int64_t(v) * 8192) / 127);
}

void up_SetLfopd2(int32_t v, int16_t* out)
{
    *out = sat16((int64_t(v) * 16384) / 127);
}

void up_SetLfoad(int8_t v, int16_t* out)
{
    *out = v == -127 ? 32767 : sat16(-((int64_t(v) * 32768) / 127));
}

// ---- Filters ----

namespace {

struct Section {
    double b[3];
    double a[2];
};

Section design(double K, double V, double s, double r, double s2, double r2, bool cut, int32_t type)
{
    const double N = 1.0 + V + K * K;
    const double K2 = K * K;
    Section c = {{0, 0, 0}, {0, 0}};
    switch (type) {
    case 0: c = {{s * K / (1 + K), s * K / (1 + K), 0}, {(1 - K) / (1 + K), 0}}; break;
    case 1: c = {{s / (1 + K), -s / (1 + K), 0}, {(1 - K) / (1 + K), 0}}; break;
    case 2:
        if (!cut) {
            c = {{(s * K + 1) / (K + 1), (s * K - 1) / (K + 1), 0}, {(1 - K) / (1 + K), 0}};
        } else {
            const double Kp = s2 * K;
            c = {{(K + 1) / (Kp + 1), (K - 1) / (Kp + 1), 0}, {(1 - Kp) / (1 + Kp), 0}};
        }
        break;
    case 3:
        if (!cut)
            c = {{(K + s) / (K + 1), (K - s) / (K + 1), 0}, {(1 - K) / (1 + K), 0}};
        else
            c = {{(K + 1) / (K + s2), (K - 1) / (K + s2), 0}, {(s2 - K) / (K + s2), 0}};
        break;
    case 4: c = {{s * K2 / N, 2 * s * K2 / N, s * K2 / N}, {(2 - 2 * K2) / N, (V - 1 - K2) / N}}; break;
    case 5: c = {{s / N, -2 * s / N, s / N}, {(2 - 2 * K2) / N, (V - 1 - K2) / N}}; break;
    case 6:
        if (!cut) {
            const double g = r * K, P = (1 + K) * (1 + K);
            c = {{(1 + g) * (1 + g) / P, (2 * g * g - 2) / P, (1 - g) * (1 - g) / P},
                 {(2 - 2 * K2) / P, -(1 - K) * (1 - K) / P}};
        } else {
            const double g = r2 * K, P = (1 + g) * (1 + g);
            c = {{(1 + K) * (1 + K) / P, (2 * K2 - 2) / P, (1 - K) * (1 - K) / P},
                 {(2 - 2 * g * g) / P, -(1 - g) * (1 - g) / P}};
        }
        break;
    case 7:
        if (!cut) {
            const double P = (1 + K) * (1 + K);
            c = {{(K + r) * (K + r) / P, (2 * K2 - 2 * s) / P, (r - K) * (r - K) / P},
                 {(2 - 2 * K2) / P, -(1 - K) * (1 - K) / P}};
        } else {
            const double P = (K + r2) * (K + r2);
            c = {{(1 + K) * (1 + K) / P, (2 * K2 - 2) / P, (1 - K) * (1 - K) / P},
                 {(2 * s2 - 2 * K2) / P, -(r2 - K) * (r2 - K) / P}};
        }
        break;
    case 8: c = {{V / N, 0, -V / N}, {(2 - 2 * K2) / N, (V - 1 - K2) / N}}; break;
    case 9: c = {{(1 + K2) / N, (2 * K2 - 2) / N, (1 + K2) / N}, {(2 - 2 * K2) / N, (V - 1 - K2) / N}}; break;
    case 10:
        if (!cut) {
            c = {{(1 + s * V + K2) / N, (2 * K2 - 2) / N, (1 - s * V + K2) / N}, {(2 - 2 * K2) / N, (V - 1 - K2) / N}};
        } else {
            const double M = 1 + s2 * V + K2;
            c = {{(1 + V + K2) / M, (2 * K2 - 2) / M, (1 - V + K2) / M}, {(2 - 2 * K2) / M, (s2 * V - 1 - K2) / M}};
        }
        break;
    case 11: c = {{s, 0, 0}, {0, 0}}; break;
    default: break;
    }
    return c;
}

} // namespace

void up_SetIIR(uint32_t fs, int32_t order, int32_t ns, int32_t ds, int32_t type, int32_t fi, int32_t G, int32_t Qp,
               int16_t* out)
{
    const UP_Tables_s& t = T();
    G = clampInt(G, 40, 88);
    fi = clampInt(fi, 0, 60);
    Qp = Qp < 1 ? 1 : Qp;
    const double K = t.tanFc[up_GetRateBracket(fs)][fi];
    const double V = 10.0 * K / Qp;
    const bool cut = G < 64;
    const double s = t.powFil[G - 40], r = t.sqrtFil[G - 40];
    const double s2 = t.powFil[88 - G], r2 = t.sqrtFil[88 - G];
    const Section c = design(K, V, s, r, s2, r2, cut, type);

    const double Sn = static_cast<double>(32768 >> clampInt(ns, 0, 16));
    const double Sd = static_cast<double>(32768 >> clampInt(ds, 0, 16));
    double exact[5];
    int64_t q[5];
    double err[5];
    for (int i = 0; i < 3; ++i)
        exact[i] = c.b[i] * Sn;
    for (int i = 0; i < 2; ++i)
        exact[3 + i] = c.a[i] * Sd;
    for (int i = 0; i < 5; ++i) {
        q[i] = roundAway(exact[i]);
        err[i] = (exact[i] == exact[i]) ? static_cast<double>(q[i]) - exact[i] : 0.0;
    }
    if (order == 1) {
        const double sum = err[0] + err[1];
        if (sum < -0.5)
            ++q[err[0] <= err[1] ? 0 : 1];
        else if (sum > 0.5)
            --q[err[0] > err[1] ? 0 : 1];
        if (q[3] >= static_cast<int64_t>(Sd))
            q[3] = static_cast<int64_t>(Sd) - 1; // keep the pole inside the unit circle (see below)
        const int16_t v[5] = {sat16(q[0]), sat16(q[1]), sat16(q[3]), 0, 0};
        std::memcpy(out, v, sizeof v);
        return;
    }
    const double sum = err[0] + err[1] + err[2];
    if (sum < -0.5) {
        int m = 0;
        for (int i = 1; i < 3; ++i)
            if (err[i] < err[m])
                m = i;
        ++q[m];
    } else if (sum > 0.5) {
        int m = 0;
        for (int i = 1; i < 3; ++i)
            if (err[i] >= err[m])
                m = i;
        --q[m];
    }
    const double dsum = err[3] + err[4];
    if (dsum < -0.5)
        ++q[err[3] <= err[4] ? 3 : 4];
    else if (dsum > 0.5)
        --q[err[3] > err[4] ? 3 : 4];
    // A denominator rounded onto the unit circle holds whatever offset the
    // section's state has for ever: the 50 Hz high-pass of the two-rotor
    // speaker (shift 2) rounds to a1 = 16301, a2 = -8109, whose sum is
    // exactly 8192, a pole at z = 1, and after a note its output stayed at
    // the last value. One step off a1 keeps both real poles inside.
    const int64_t S = static_cast<int64_t>(Sd);
    if (q[3] + q[4] >= S)
        q[3] = S - 1 - q[4];
    else if (q[4] - q[3] >= S)
        q[3] = q[4] - S + 1;
    if (order == 2) {
        const int16_t v[5] = {sat16(q[0]), sat16(q[1]), sat16(q[2]), sat16(q[3]), sat16(q[4])};
        std::memcpy(out, v, sizeof v);
    } else {
        const int16_t v[5] = {sat16(q[0]), sat16(q[2]), sat16(q[3]), sat16(q[4]), 0};
        std::memcpy(out, v, sizeof v);
    }
}

void up_SetFIR(int32_t shift, int32_t kind, int32_t p, int32_t G, int16_t* out)
{
    const double P = T().powFil[clampInt(G, 40, 88) - 40];
    const double cp = (p + 8) / 18.0;
    double c = 0.0, b = 0.0;
    switch (kind) {
    case 0:
        c = cp * P;
        b = (1.0 - cp) * P;
        if (shift == 0 && c > 0.99997)
            c = 0.99997;
        break;
    case 1:
        c = cp * P;
        b = (cp - 1.0) * P;
        break;
    case 2: c = P; break;
    default: break;
    }
    const double S = static_cast<double>(32768 >> clampInt(shift, 0, 16));
    out[0] = up_RoundCoef(c * S);
    out[1] = up_RoundCoef(b * S);
}

// ---- Distortion and compressor ----

void up_SetDstDrive(int32_t D, int32_t O, int32_t kind, int32_t ref, int16_t* out)
{
    const double g = static_cast<double>(T().powFil[clampInt(ref, 40, 88) - 40]) * 4096.0;
    const int64_t c = (int64_t(D) * 32063) / 127 + 704;
    out[0] = up_TruncCoef(g * static_cast<double>(c) / 32768.0);
    out[1] = sat16(c);
    // The output gain DWN (read at x1 after the clipper's stages, each of
    // which saturates at full scale) is the word as written at the drive's
    // unity point, held there at every drive and reference: g x h at the
    // 0 dB reference and drive 0 (4096 x 1), so v = tVol[O] x 8192, times
    // 1.4142135 in insertion (where most programs take the input 3 dB down
    // before the clipper). A small signal at drive 0 passes at 0.945 x
    // tVol[O]; a saturated signal leaves at tVol[O] / 4, or tVol[O] / 2.83
    // in insertion, whatever the drive. As written the divisor followed the
    // drive's own pre-gain g x h (h = c^2 / 704^2 up to drive 10, then
    // 21.0327), which holds the small-signal gain only for stages with
    // headroom; with stages that saturate at full scale it put a clipped
    // signal a further 4 to 30 dB down as the drive rose.
    const double v = T().vol[clampInt(O, 0, 127)] * 8192.0 * (kind == 2 ? 1.4142135 : 1.0);
    out[2] = (v > 0.0 && v < 1.0) ? 1 : up_TruncCoef(v);
}

void up_SetDstSc(int32_t a, int16_t* out)
{
    const int16_t v = static_cast<int16_t>(static_cast<uint16_t>(4080 - 16 * a));
    const double x = v / 2048.0;
    const double p = (1.0 + x + x * x + x * x * x + x * x * x * x) / 5.0;
    out[3] = up_TruncCoef(32767.0 / p);
    for (int i = 4; i <= 7; ++i)
        out[i] = v;
    for (int i = 8; i <= 12; ++i)
        out[i] = 6553;
}

void up_SetCmpAttack(uint32_t fs, int32_t index, int16_t* out)
{
    out[0] = static_cast<int16_t>(T().attack[(fs > 44100 ? 30 : 0) + clampInt(index, 0, 29)]);
}

void up_SetCmpRelease(uint32_t fs, int32_t index, int16_t* out)
{
    out[1] = static_cast<int16_t>(T().release[(fs > 44100 ? 24 : 0) + clampInt(index, 0, 23)]);
}

void up_SetCmpThreshold(int32_t threshold, int16_t* out)
{
    out[2] = static_cast<int16_t>(T().coth[clampInt(threshold, 73, 121) - 73]);
    out[3] = 128;
    out[4] = 1023;
}

void up_SetCmpNsGtThreshold(int32_t threshold, int16_t* out)
{
    out[2] = static_cast<int16_t>(T().coth[clampInt(threshold, 55, 97) - 55]);
    out[3] = 8192;
    out[4] = 511;
}

uint32_t up_GetTableAddress(uint32_t n, uint32_t* out)
{
    uint32_t a = 0;
    if (n <= 9)
        a = 512 * n;
    else if (n <= 14)
        a = 2149 * n - 16370;
    else if (n == 15)
        a = 15865;
    else if (n <= 17)
        a = 4097 * n - 45590;
    if (out)
        *out = a;
    return a;
}

uint32_t up_SetCmpRatio(uint32_t ratio, uint32_t* out)
{
    return up_GetTableAddress(ratio, out);
}

void up_SetFixedTable(UP_CChipInfo_s* chip)
{
    if (!chip || !chip->sendTable)
        return;
    for (int i = 0; i < 9; ++i) {
        uint32_t start = 0, count = 0;
        const uint16_t* words = up_FixedTableWords(i, &start, &count);
        chip->sendTable(chip, start, count, words);
    }
}

uint32_t up_GetFixTableSize()
{
    return 28156;
}

// ---- Microcode ----

void up_ModDsp16bitMcode(UP_CBlock_s* ctx, uint16_t step, int32_t field, uint16_t value)
{
    static const uint8_t info[26][3] = {
        {0, 0, 8},  {0, 8, 8},  {1, 0, 4},  {1, 4, 3},  {1, 7, 1},  {1, 8, 3},  {1, 11, 3}, {1, 14, 1}, {1, 15, 1},
        {2, 0, 8},  {2, 8, 4},  {2, 12, 4}, {3, 0, 8},  {3, 8, 4},  {3, 12, 4}, {4, 0, 4},  {4, 4, 2},  {4, 6, 4},
        {4, 10, 3}, {4, 13, 3}, {5, 0, 1},  {5, 1, 1},  {5, 2, 1},  {5, 3, 1},  {5, 4, 1},  {5, 5, 2}};
    if (!ctx || !ctx->readMcodeWord || !ctx->uS_SendMcode16bitData || field < 0 || field > 25)
        return;
    const uint8_t descriptor[2] = {static_cast<uint8_t>(info[field][0] << 4 | info[field][1]), info[field][2]};
    UP_BitManip_s m;
    up_GetBitManipInfo(descriptor, &m);
    const uint16_t word = ctx->readMcodeWord(ctx, step, m.word, m.first);
    const uint16_t patched = static_cast<uint16_t>((word & ~m.mask) | ((uint32_t(value) << m.first) & m.mask));
    ctx->uS_SendMcode16bitData(ctx, step, m.word, patched);
}

// ---- Math wrappers ----

double up_CalLdExp(int32_t n, double x)
{
    double base = n >= 0 ? 2.0 : 0.5;
    uint32_t e = n >= 0 ? static_cast<uint32_t>(n) : 0u - static_cast<uint32_t>(n);
    double r = x;
    while (e) {
        if (e & 1u)
            r *= base;
        base *= base;
        e >>= 1;
    }
    return r;
}

double up_CalFrExp(const double* x, int32_t* exponent)
{
    uint64_t bits;
    std::memcpy(&bits, x, sizeof bits);
    *exponent = static_cast<int32_t>((bits >> 52) & 0x7FF) - 1022;
    int e = 0;
    return std::frexp(*x, &e);
}

double up_CalLog(double x) { return std::log(x); }
double up_CalLog10(double x) { return std::log(x) / 2.302585092994046; }
double up_CalFabs(double x) { return std::fabs(x); }
int32_t up_CalAbs(int32_t n) { return n < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(n)) : n; }

double up_CalFmod(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return 0.0;
    const double sign = a < 0.0 ? -1.0 : 1.0;
    return a - sign * std::fabs(b) * std::trunc(std::fabs(a / b));
}

double up_CalSin(double x) { return std::sin(x); }
double up_CalCos(double x) { return std::cos(x); }
double up_CalTan(double x) { return std::tan(x); }
double up_CalAtan(double x) { return std::atan(x); }
double up_CalExp(double x) { return std::exp(x); }
double up_CalPow10(double x) { return std::exp(x * 2.302585092994046); }
double up_CalPow(double a, double b) { return std::pow(a, b); }
double up_CalSqrt(double x) { return std::sqrt(x); }

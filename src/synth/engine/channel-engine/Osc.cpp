#include "Osc.h"

#include "synth/engine/dsp-util/KlibNoFma.h"
#include "synth/engine/dsp-util/KlibVec4.h"
#include "synth/engine/element-units/VtgTables.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ksyn {
namespace SoftGLS2 {

namespace {
constexpr uint32_t kOne = 1u << 23;
bool s_itp8Baseline = false;
bool s_itp8Octave = true;
bool s_itp8ComputedSinc = true;
bool s_itp8OctaveRows = true;
bool s_itp8NarrowEdges = true;

#if defined(__x86_64__)
// Asked once when the program loads, so that rendering never meets the
// guard of a first use.
bool detectAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
const bool s_hasAvx2 = detectAvx2();

bool detectAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}
const bool s_hasAvx512 = detectAvx512();
bool s_itp8NoAvx512 = false;

// Builds the full-bandwidth pass's premultiplied nodes and rows and the
// narrowest pass's premultiplied rows (below).
void buildWideNodes();
void buildWideRows();
void buildOctaveRows();

// Big-endian 16-bit samples to floats, eight at a time: the bytes swapped
// by one shuffle, widened with their sign, converted. A run of eight or
// more ends with the last eight (again over some of the eight before, with
// the same values); a shorter one is left to the caller. Returns how many
// it did.
__attribute__((target("avx2"))) int swapRunAvx2(const uint8_t* p, float* out, int n)
{
    const __m128i swap = _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    if (n < 8)
        return 0;
    for (int i = 0;; i += 8) {
        if (i > n - 8)
            i = n - 8;
        const __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i)), swap);
        _mm256_storeu_ps(out + i, _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(v)));
        if (i == n - 8)
            return n;
    }
}
#endif
} // namespace

void ksyn_sgls2_Itp8UseBaseline(bool on)
{
    s_itp8Baseline = on;
}

void ksyn_sgls2_Itp8UseOctavePass(bool on)
{
    s_itp8Octave = on;
}

void ksyn_sgls2_Itp8UseComputedSinc(bool on)
{
    s_itp8ComputedSinc = on;
}

void ksyn_sgls2_Itp8UseOctaveRows(bool on)
{
    s_itp8OctaveRows = on;
}

void ksyn_sgls2_Itp8UseNarrowEdges(bool on)
{
    s_itp8NarrowEdges = on;
}

bool ksyn_sgls2_Itp8AllowAvx512(bool on)
{
#if defined(__x86_64__)
    s_itp8NoAvx512 = !on;
    return s_hasAvx512 && on;
#else
    (void)on;
    return false;
#endif
}

bool ksyn_sgls2_UseAvx2()
{
#if defined(__x86_64__)
    return s_hasAvx2 && !s_itp8Baseline;
#else
    return false;
#endif
}

bool CWavLnr::Initialize(const uint8_t* wave, size_t waveSize, const VTG_TAG_VR* block, int index)
{
    if (!wave || !block || index < 0 || index > 1)
        return false;
    wave_ = wave;
    waveSize_ = waveSize;
    vr_ = block;
    index_ = index;
    off_ = true;
    return true;
}

void CWavLnr::SetKeyOn()
{
    off_ = true;
    if (vr_->waveMode != 9 && vr_->waveMode != 10)
        return;
    if (!wave_ || !vr_->wave)
        return;
    const VTG_VR_WAVE& rec = vr_->wave[index_];

    const int32_t t = rec.loopTune & 0x40 ? static_cast<int32_t>(rec.loopTune & 0x7F) - 128
                                           : static_cast<int32_t>(rec.loopTune & 0x7F);
    const float x = 1.0f - static_cast<float>(t) / 1024.0f;
    const float whole = std::floor(x);
    tune_ = 2.0f * unit2::g_tblLogLin_Thr[static_cast<int>((x - whole) * 4096.0f)] *
            unit2::ksyn_unit2_Pow2Neg(static_cast<int32_t>(whole));

    oneShot_ = rec.oneShot == 1;
    ended_ = false;
    loopReached_ = false;
    const uint64_t base = uint64_t(rec.startAddress) * (rec.addressFormat == 2 ? 4096u : 32u);
    read_ = base + 2u * rec.startOffset;
    loopStart_ = base + 32u * uint64_t(rec.loopStart) + 2u * rec.loopStartOffset;
    end_ = base + 32u * uint64_t(rec.end) + 2u * rec.endOffset;
    // The reader plays only a wave whose start, loop start and end lie in
    // order and, when the data size is known, inside the data.
    if (read_ > loopStart_ || loopStart_ > end_)
        return;
    if (waveSize_ != kUnknownSize && (waveSize_ < 2 || end_ > uint64_t(waveSize_) - 2))
        return;
    data_ = wave_;
    off_ = false;
}

bool CWavLnr::GetNewWave(int16_t& sample, float& factor)
{
    if (off_) {
        sample = 0;
        factor = 1.0f;
        return true;
    }
    if (oneShot_) {
        if (ended_)
            read_ = end_;
        else if (read_ >= end_)
            ended_ = true;
    } else if (read_ >= end_ + 2) {
        read_ = loopStart_;
    }
    if (read_ == loopStart_)
        loopReached_ = true;
    factor = loopReached_ ? tune_ : 1.0f;
    const uint8_t* p = data_ + read_;
    sample = static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8 | p[1]));
    read_ += 2;
    return ended_;
}

inline bool CWavLnr::steadyFor(int n) const
{
    if (off_ || ended_)
        return false;
    const uint64_t span = 2u * uint64_t(n);
    if (oneShot_)
        return read_ + span < end_; // no fetch reaches the end sample
    // The factor changes only on the first fetch of the loop start.
    return loopReached_ || tune_ == 1.0f || read_ + span <= loopStart_;
}

float CWavLnr::FetchRun(float* out, int n)
{
    while (n > 0) {
        if (!oneShot_ && read_ >= end_ + 2)
            read_ = loopStart_;
        // Up to the end sample (a one-shot run never reaches it).
        const uint64_t left = (end_ + 2 - read_) / 2;
        const int m = left < uint64_t(n) ? static_cast<int>(left) : n;
        if (read_ <= loopStart_ && loopStart_ < read_ + 2u * uint64_t(m))
            loopReached_ = true;
        const uint8_t* p = data_ + read_;
        int i = 0;
#if defined(__x86_64__)
        if (s_hasAvx2 && !s_itp8Baseline)
            i = swapRunAvx2(p, out, m);
#endif
#if defined(__SSE2__)
        // Eight samples at a time: swap the bytes, widen with the sign.
        for (; i + 8 <= m; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i));
            const __m128i s = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_ps(out + i, _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(zero, s), 16)));
            _mm_storeu_ps(out + i + 4, _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(zero, s), 16)));
        }
#endif
        for (; i < m; ++i)
            out[i] = static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(p[2 * i] << 8 | p[2 * i + 1])));
        out += m;
        read_ += 2u * uint64_t(m);
        n -= m;
    }
    return loopReached_ ? tune_ : 1.0f;
}

bool CItp8::Initialize(CWavLnr* reader, float* out)
{
    if (!reader || !out)
        return false;
    reader_ = reader;
    out_ = out;
#if defined(__x86_64__)
    static const bool rows = (buildWideNodes(), buildWideRows(), buildOctaveRows(), true);
    (void)rows;
#endif
    return true;
}

float CItp8::fetch()
{
    int16_t s;
    ended_ = reader_->GetNewWave(s, rateFactor_);
    return static_cast<float>(s);
}

void CItp8::SetKeyOn()
{
    off_ = false;
    frac_ = 0;
    reader_->SetKeyOn();
    for (float& h : window_)
        h = 0.0f;
    ended_ = false;
    for (int i = 3; i < 8; ++i)
        window_[i] = fetch();
}

void CItp8::SetOff()
{
    off_ = true;
    frac_ = 0;
    reader_->SetOff();
    for (float& h : window_)
        h = 0.0f;
    ended_ = true;
}

namespace {

// One page of interpolation worked out ahead: the samples fetched on the
// page follow the window the page starts with, so sample i's window is
// run[pos[i]] .. run[pos[i] + 7]; with its phase and its bandwidth terms.
struct Itp8Plan {
    static constexpr int kRun = 8 + CItp8::kMaxFetch;
    float run[kRun];
    int32_t pos[unit2::kPage];
    uint32_t frac[unit2::kPage];
    float gain[unit2::kPage];
    float e[unit2::kPage];
    // Every sample of the page has the same gain and bandwidth (e[0]).
    bool uniform;
    // On such a page sample i's phase is start + i x step (modulo 2^32):
    // its window position is the upper bits (>> 23), its phase the lower
    // 23. The AVX2 passes work pos and frac out from these; for the others
    // the rows are filled.
    uint32_t start, step;
};

// The narrowed kernel's table positions, as the rule computes them:
// v_k = e x (phi + 3) + 4 - e x k, unfused.
inline float narrowBase(float e, uint32_t frac)
{
    const float phi = static_cast<float>(frac) / float(kOne);
    return e * (phi + 3.0f) + 4.0f;
}

typedef int32_t KlibI4 __attribute__((vector_size(16)));

// The sinc weights of the narrowed kernel for four taps k (as floats). The
// table holds whole steps of 2^-13, so value + difference x weight is
// (32 a + (b - a) x weight) x 2^-18 with a the entry and b the next one:
// every step of it is exact in floats, whatever the order.
inline KlibV4 narrowSinc4(float base, float e, KlibV4 taps)
{
    const KlibI4 zero = {0, 0, 0, 0}, seven = {7, 7, 7, 7};
    const KlibV4 ek = klib_v4_splat(e) * taps;
    const KlibI4 V = __builtin_convertvector((klib_v4_splat(base) - ek) * klib_v4_splat(float(kOne)), KlibI4);
    KlibI4 n = V >> 23;
    n = n < zero ? zero : n;
    n = n > seven ? seven : n;
    const KlibI4 index = n * 2048 + ((V >> 12) & 2047);
    const KlibV4 weight = __builtin_convertvector((V >> 7) & 31, KlibV4);
    KlibV4 a, b;
    for (int k = 0; k < 4; ++k) {
        a[k] = g_tblItp8_Sinc_Run[index[k]];
        b[k] = g_tblItp8_Sinc_Run[index[k] + 1];
    }
    return (a * 32.0f + (b - a) * weight) * klib_v4_splat(1.0f / 262144.0f);
}

// The interpolation pass, four taps at a time (any SIMD the target has).
KLIB_NO_FP_CONTRACT void itp8PassGeneric(const Itp8Plan& p, float* out)
{
    const KlibV4 taps0 = {0.0f, 1.0f, 2.0f, 3.0f}, taps1 = {4.0f, 5.0f, 6.0f, 7.0f};
    for (int i = 0; i < unit2::kPage; ++i) {
        const float* x = p.run + p.pos[i];
        const uint32_t q = p.frac[i] >> 7;
        const uint32_t r = q >> 6;
        const float w = static_cast<float>(q & 63);
        const float* wr = g_tblItp8_Wnd_Rows[r];
        const KlibV4 W0 = klib_v4_load(wr) + klib_v4_load(wr + 8) * w;
        const KlibV4 W1 = klib_v4_load(wr + 4) + klib_v4_load(wr + 12) * w;
        KlibV4 S0, S1;
        if (p.e[i] >= 1.0f) {
            const uint32_t r2 = q >> 5;
            const float w2 = static_cast<float>(q & 31);
            const float* sr = g_tblItp8_Sinc_Rows[r2];
            S0 = klib_v4_load(sr) + klib_v4_load(sr + 8) * w2;
            S1 = klib_v4_load(sr + 4) + klib_v4_load(sr + 12) * w2;
        } else {
            const float base = narrowBase(p.e[i], p.frac[i]);
            S0 = narrowSinc4(base, p.e[i], taps0);
            S1 = narrowSinc4(base, p.e[i], taps1);
        }
        out[i] = klib_v4_sum(klib_v4_load(x) * W0 * S0 + klib_v4_load(x + 4) * W1 * S1) * p.gain[i];
    }
}

#if defined(__x86_64__)
// Eight 32-bit reads at 16-bit steps into the table: the pairs of entries
// the narrowed kernel's taps start at, from indices in memory (plain loads
// of the indices, the reads put together from memory operands). Eight
// plain loads put together cost less than a gather instruction does on the
// processors measured.
__attribute__((target("avx2"))) inline __m256i readPairs8At(const int16_t* table, const int32_t at[8])
{
    // The indices two to a load: the loads, more than the arithmetic,
    // bound the narrowed pass's last stage. (Written out: in a loop the
    // compiler takes the indices through the stack.)
    uint64_t i01, i23, i45, i67;
    std::memcpy(&i01, at, sizeof i01);
    std::memcpy(&i23, at + 2, sizeof i23);
    std::memcpy(&i45, at + 4, sizeof i45);
    std::memcpy(&i67, at + 6, sizeof i67);
    uint32_t v[8];
    std::memcpy(&v[0], table + static_cast<uint32_t>(i01), sizeof v[0]);
    std::memcpy(&v[1], table + (i01 >> 32), sizeof v[1]);
    std::memcpy(&v[2], table + static_cast<uint32_t>(i23), sizeof v[2]);
    std::memcpy(&v[3], table + (i23 >> 32), sizeof v[3]);
    std::memcpy(&v[4], table + static_cast<uint32_t>(i45), sizeof v[4]);
    std::memcpy(&v[5], table + (i45 >> 32), sizeof v[5]);
    std::memcpy(&v[6], table + static_cast<uint32_t>(i67), sizeof v[6]);
    std::memcpy(&v[7], table + (i67 >> 32), sizeof v[7]);
    __m128i lo = _mm_cvtsi32_si128(static_cast<int>(v[0]));
    __m128i hi = _mm_cvtsi32_si128(static_cast<int>(v[4]));
    lo = _mm_insert_epi32(lo, static_cast<int>(v[1]), 1);
    hi = _mm_insert_epi32(hi, static_cast<int>(v[5]), 1);
    lo = _mm_insert_epi32(lo, static_cast<int>(v[2]), 2);
    hi = _mm_insert_epi32(hi, static_cast<int>(v[6]), 2);
    lo = _mm_insert_epi32(lo, static_cast<int>(v[3]), 3);
    hi = _mm_insert_epi32(hi, static_cast<int>(v[7]), 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

__attribute__((target("avx2"))) inline __m256i readPairs8(const int16_t* table, __m256i index)
{
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    return readPairs8At(table, at);
}

// The same with eight taps in one AVX2 vector, fused multiply-adds for the
// table steps and one vector of table pairs per sample for the narrowed
// kernel. The narrowed kernel's positions are computed without fusing, as
// the generic pass does: they select table rows, so they must match it
// exactly.
__attribute__((target("avx2,fma"))) KLIB_NO_FP_CONTRACT void itp8PassAvx2(const Itp8Plan& p, float* out)
{
    const __m256 scale = _mm256_set1_ps(float(kOne));
    const __m256i seven = _mm256_set1_epi32(7), zero = _mm256_setzero_si256();
    const __m256i rowMask = _mm256_set1_epi32(2047), wMask = _mm256_set1_epi32(31);
    const int16_t* run = g_tblItp8_Sinc_Run;
    const __m256 step = _mm256_set1_ps(1.0f / 262144.0f);
    const __m256i thirtyTwo = _mm256_set1_epi32(32);
    const __m256 taps = _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
    // The products of eight output samples, summed across their taps
    // together at the end.
    const __m256i m63 = _mm256_set1_epi32(63);
    const __m256 three = _mm256_set1_ps(3.0f), four = _mm256_set1_ps(4.0f), unit = _mm256_set1_ps(1.0f / float(kOne));
    for (int i0 = 0; i0 < unit2::kPage; i0 += 8) {
        // The eight samples' row weights and narrowed-kernel bases side by
        // side (each lane as narrowBase works it out), read back one by one.
        alignas(32) float wndWeight[8], sincWeight[8], base[8];
        {
            const __m256i frac = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.frac + i0));
            const __m256i q = _mm256_srli_epi32(frac, 7);
            _mm256_store_ps(wndWeight, _mm256_cvtepi32_ps(_mm256_and_si256(q, m63)));
            _mm256_store_ps(sincWeight, _mm256_cvtepi32_ps(_mm256_and_si256(q, wMask)));
            const __m256 phi = _mm256_mul_ps(_mm256_cvtepi32_ps(frac), unit);
            _mm256_store_ps(base, _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(p.e + i0), _mm256_add_ps(phi, three)), four));
        }
        __m256 t[8];
        for (int j = 0; j < 8; ++j) {
            const int i = i0 + j;
            const __m256 x = _mm256_loadu_ps(p.run + p.pos[i]);
            const uint32_t q = p.frac[i] >> 7;
            const uint32_t r = q >> 6;
            const __m256 W = _mm256_fmadd_ps(_mm256_load_ps(g_tblItp8_Wnd_Rows[r] + 8), _mm256_set1_ps(wndWeight[j]),
                                             _mm256_load_ps(g_tblItp8_Wnd_Rows[r]));
            __m256 S;
            if (p.e[i] >= 1.0f) {
                const uint32_t r2 = q >> 5;
                S = _mm256_fmadd_ps(_mm256_load_ps(g_tblItp8_Sinc_Rows[r2] + 8), _mm256_set1_ps(sincWeight[j]),
                                    _mm256_load_ps(g_tblItp8_Sinc_Rows[r2]));
            } else {
                const __m256 ek = _mm256_mul_ps(_mm256_set1_ps(p.e[i]), taps);
                const __m256i V = _mm256_cvttps_epi32(
                    _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(base[j]), ek), scale));
                const __m256i n = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(V, 23), zero), seven);
                const __m256i index = _mm256_or_si256(_mm256_slli_epi32(n, 11),
                                                      _mm256_and_si256(_mm256_srai_epi32(V, 12), rowMask));
                const __m256i w = _mm256_and_si256(_mm256_srai_epi32(V, 7), wMask);
                // One 32-bit read per tap: its entry a below, the next b
                // above; with the weights 32 - w and w beside them, one
                // multiply-add of 16-bit pairs gives 32 a + (b - a) w.
                const __m256i ab = readPairs8(run, index);
                const __m256i weights = _mm256_or_si256(_mm256_slli_epi32(w, 16), _mm256_sub_epi32(thirtyTwo, w));
                S = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_madd_epi16(ab, weights)), step);
            }
            t[j] = _mm256_mul_ps(_mm256_mul_ps(x, W), S);
        }
        const __m256 s0123 = _mm256_hadd_ps(_mm256_hadd_ps(t[0], t[1]), _mm256_hadd_ps(t[2], t[3]));
        const __m256 s4567 = _mm256_hadd_ps(_mm256_hadd_ps(t[4], t[5]), _mm256_hadd_ps(t[6], t[7]));
        const __m256 sums = _mm256_add_ps(_mm256_permute2f128_ps(s0123, s4567, 0x20),
                                          _mm256_permute2f128_ps(s0123, s4567, 0x31));
        _mm256_storeu_ps(out + i0, _mm256_mul_ps(sums, _mm256_loadu_ps(p.gain + i0)));
    }
}

// The sums of eight samples' tap products, by blends and in-lane shuffles
// instead of horizontal adds (fewer operations on the shuffle units); each
// sample's sum is ((t0 + t1) + (t2 + t3)) + ((t4 + t5) + (t6 + t7)) over
// its taps, as the horizontal adds pair them, so the same bits.
// wideSumPairs: lanes 2n hold a's pair n summed, lanes 2n + 1 b's pair n.
__attribute__((target("avx2"))) inline __m256 wideSumPairs(__m256 a, __m256 b)
{
    return _mm256_add_ps(_mm256_blend_ps(a, b, 0xAA), _mm256_permute_ps(_mm256_blend_ps(a, b, 0x55), 0xB1));
}

// Of two wideSumPairs results: lanes 4n, 4n + 1 hold a's two pairs of each
// 128-bit half summed, lanes 4n + 2, 4n + 3 b's.
__attribute__((target("avx2"))) inline __m256 wideSumQuads(__m256 a, __m256 b)
{
    return _mm256_add_ps(_mm256_blend_ps(a, b, 0xCC), _mm256_permute_ps(_mm256_blend_ps(a, b, 0x33), 0x4E));
}

// Sample j's sum (of t[j]) in lane j.
__attribute__((target("avx2"))) inline __m256 sumTaps8(const __m256 t[8])
{
    const __m256 a = wideSumQuads(wideSumPairs(t[0], t[1]), wideSumPairs(t[2], t[3]));
    const __m256 b = wideSumQuads(wideSumPairs(t[4], t[5]), wideSumPairs(t[6], t[7]));
    return _mm256_add_ps(_mm256_blend_ps(a, b, 0xF0), _mm256_permute2f128_ps(a, b, 0x21));
}

// The phases of eight samples of a uniform page from i0 on, and their
// window positions (the planning loop's sums; a position is below 512).
__attribute__((target("avx2"))) inline __m256i phases8(const Itp8Plan& p, int i0, __m256i& pos)
{
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i at = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(p.start + uint32_t(i0) * p.step)),
                                        _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(p.step))));
    pos = _mm256_srli_epi32(at, 23);
    return _mm256_and_si256(at, _mm256_set1_epi32(int(kOne - 1)));
}

// The window stage of eight narrowed samples from i0 on: each sample's
// window weight pair (64 - w, w) as 16-bit halves, and its window position
// and window row << 9, stored from i0; gives the samples' phases.
__attribute__((target("avx2"))) inline __m256i narrowWindow8(const Itp8Plan& p, int i0, int32_t* wndWeight,
                                                             uint32_t* posRow)
{
    __m256i pos;
    const __m256i frac = phases8(p, i0, pos);
    const __m256i q = _mm256_srli_epi32(frac, 7);
    const __m256i ww = _mm256_and_si256(q, _mm256_set1_epi32(63));
    _mm256_store_si256(reinterpret_cast<__m256i*>(wndWeight + i0),
                       _mm256_or_si256(_mm256_slli_epi32(ww, 16), _mm256_sub_epi32(_mm256_set1_epi32(64), ww)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(posRow + i0),
                       _mm256_or_si256(pos, _mm256_slli_epi32(_mm256_srli_epi32(q, 6), 9)));
    return frac;
}

// A narrowed sample's eight taps of the run times their window weights,
// from its window position and row (posRow) and weight pair (wndWeight).
// The window's rows are of 8 pairs, 2^18 times the window (see
// itp8PassWideAvx2).
__attribute__((target("avx2"))) inline __m256 windowedTaps8(const Itp8Plan& p, const int32_t* wnd, uint32_t posRow,
                                                            int32_t wndWeight)
{
    const __m256 x = _mm256_loadu_ps(p.run + (posRow & 511u));
    const __m256i wr = _mm256_load_si256(reinterpret_cast<const __m256i*>(wnd + 8u * (posRow >> 9)));
    const __m256 W = _mm256_cvtepi32_ps(_mm256_madd_epi16(wr, _mm256_set1_epi32(wndWeight)));
    return _mm256_mul_ps(x, W);
}


// The full-bandwidth kernel premultiplied: node r (r = 0 ... 2048) holds
// the eight taps' window x sinc products at phase r / 2048 (the sinc's row
// starts; node 2048 the last rows' far ends, which lead to the kernel's
// value at the next tap), so that between two nodes a tap's weight is
// v0 + (v1 - v0) x w / 32 (w the phase's next five bits, q & 31 of
// q = frac >> 7): a subtraction and a multiply-add. Between two sinc rows
// the rule's product is the product of two straight lines (a window row
// spans two sinc rows), whose ends are these nodes; the straight line
// between them leaves it only by the product of the two lines' slopes, so on
// tones the pass stays some 145 dB below the signal from the plain reading,
// at the float rounding of the plain pass itself (the bound for the
// interpolation passes is 90 dB). Nodes alone (64 KB) in place of each
// row's value and slope (128 KB) keep more of the table in the first-level
// cache. The pass reads them where the computed sinc is not allowed
// (ksyn_sgls2_Itp8UseComputedSinc(false)), so that tests can hold it to
// the plain reading at every sample; by default it reads s_wideRows below.
// Built once, before any interpolator renders (CItp8::Initialize).
alignas(64) float s_wideNodes[2049][8];

void buildWideNodes()
{
    ksyn::unit2::ksyn_unit2_EnsureTables();
    for (int r = 0; r <= 2048; ++r) {
        // Node 2048: window row 1023 and sinc row 2047 at their far ends.
        const int sr = r < 2048 ? r : 2047, w = r < 2048 ? 0 : 32;
        const int wr = sr >> 1, wq = 32 * (sr & 1) + w;
        for (int k = 0; k < 8; ++k) {
            const double W = double(g_tblItp8_Wnd_Data[wr][k]) + double(g_tblItp8_Wnd_Diff[wr][k]) * wq;
            const double S = double(g_tblItp8_Sinc_Data[sr][k]) + double(g_tblItp8_Sinc_Diff[sr][k]) * w;
            s_wideNodes[r][k] = static_cast<float>(W * S);
        }
    }
}

// The full-bandwidth kernel as rows of value and slope: row r
// (r = 0 ... 1023, the window's rows) holds the eight taps' window x sinc
// products at phase r / 1024 and their slopes per step of the phase's next
// six bits (w = q & 63 of q = frac >> 7), so that a tap's weight is
// value + slope x w, one multiply-add, each row's line the least-squares
// line through the rule's 64 products over its span. The rule's tables are
// straight lines between entries in whole steps of 2^-13 (the sinc, two
// rows to a window row) and 2^-12 (the window), so the product over a row
// bends where its sinc row changes, by that entry's rounding, which a line
// leaves out: on the pitched-down test tones the pass stays 94.0 to 99.7 dB
// below the signal from the plain reading (116.8 dB or more at the original
// pitch; the bound for the interpolation passes is 90 dB). Fewer rows leave
// out the window's rounding as well (512 rows: 81.7 to 88.5 dB, 256 rows:
// 77.8 to 85.7 dB, outside the bound). 64 KB, as the nodes, without the
// nodes' subtraction. Built with the nodes.
alignas(64) float s_wideRows[1024][16];

void buildWideRows()
{
    for (int r = 0; r < 1024; ++r) {
        double sum[8] = {}, sumW[8] = {};
        for (int w = 0; w < 64; ++w) {
            const int sr = 2 * r + (w >> 5), sw = w & 31;
            for (int k = 0; k < 8; ++k) {
                const double W = double(g_tblItp8_Wnd_Data[r][k]) + double(g_tblItp8_Wnd_Diff[r][k]) * w;
                const double S = double(g_tblItp8_Sinc_Data[sr][k]) + double(g_tblItp8_Sinc_Diff[sr][k]) * sw;
                sum[k] += W * S;
                sumW[k] += W * S * (w - 31.5);
            }
        }
        // Least squares over w = 0 ... 63: the slope is the sum of
        // (w - 31.5) x product over that of (w - 31.5)^2 = 21840.
        for (int k = 0; k < 8; ++k) {
            const double slope = sumW[k] / 21840.0;
            s_wideRows[r][k] = static_cast<float>(sum[k] / 64.0 - slope * 31.5);
            s_wideRows[r][8 + k] = static_cast<float>(slope);
        }
    }
}

// sumTaps8 on sixteen samples, two to a 16-lane vector (t[j] holds sample
// j below and sample j + 8 above): the same operations in each half, so
// the same bits; sample j's sum in lane j, sample j + 8's in lane j + 8.
__attribute__((target("avx2,avx512f"))) inline __m512 sumPairs16(__m512 a, __m512 b)
{
    // (The all-lanes masked permutes: the plain ones' undefined sources set
    // off uninitialised-value warnings.)
    return _mm512_add_ps(_mm512_mask_blend_ps(0xAAAA, a, b), _mm512_maskz_permute_ps(0xFFFF, _mm512_mask_blend_ps(0x5555, a, b), 0xB1));
}

__attribute__((target("avx2,avx512f"))) inline __m512 sumQuads16(__m512 a, __m512 b)
{
    return _mm512_add_ps(_mm512_mask_blend_ps(0xCCCC, a, b), _mm512_maskz_permute_ps(0xFFFF, _mm512_mask_blend_ps(0x3333, a, b), 0x4E));
}

__attribute__((target("avx2,avx512f"))) inline __m512 sumTaps16(const __m512 t[8])
{
    const __m512 a = sumQuads16(sumPairs16(t[0], t[1]), sumPairs16(t[2], t[3]));
    const __m512 b = sumQuads16(sumPairs16(t[4], t[5]), sumPairs16(t[6], t[7]));
    // Each half as _mm256_permute2f128_ps(a, b, 0x21) takes it: a's upper
    // four lanes, then b's lower four.
    const __m512i cross = _mm512_setr_epi32(4, 5, 6, 7, 16, 17, 18, 19, 12, 13, 14, 15, 24, 25, 26, 27);
    return _mm512_add_ps(_mm512_mask_blend_ps(0xF0F0, a, b), _mm512_permutex2var_ps(a, cross, b));
}

// The kernels of the passes on premultiplied tables. Each takes its
// sample's weight w = (a >> 7) & kWeightMask of its phase a times kScale
// (exact) and its table index off, which offsets8 works out from eight
// phases. A row of 16 floats holds eight taps' values, then their slopes
// per weight step: the kernel is value + slope x w (rows of 64 bytes, row
// (a >> 13) & 1023, off in floats). A node of 8 floats holds the rule's
// products at its phase, and a sample reads its node and the next: the
// kernel is v0 + (v1 - v0) x w / 32 (nodes of 32 bytes, node
// (a >> 12) & 2047, off in floats). The 16-lane forms take two samples'
// kernels, the first one's in the lower half.
struct RowKernel {
    static constexpr uint32_t kWeightMask = 63;
    static constexpr float kScale = 1.0f;
    __attribute__((target("avx2"), always_inline)) static inline __m256i offsets8(__m256i a)
    {
        return _mm256_and_si256(_mm256_srli_epi32(a, 9), _mm256_set1_epi32(1023 << 4));
    }
    __attribute__((target("avx2,fma"), always_inline)) static inline __m256 eight(const void* table, uint32_t off,
                                                                                   __m256 w)
    {
        const float* at = static_cast<const float*>(table) + off;
        return _mm256_fmadd_ps(_mm256_load_ps(at + 8), w, _mm256_load_ps(at));
    }
    __attribute__((target("avx2,fma,avx512f"), always_inline)) static inline __m512 sixteen(const void* table,
                                                                                             uint32_t offA,
                                                                                             uint32_t offB, __m512 w)
    {
        const float* rows = static_cast<const float*>(table);
        const __m512 first = _mm512_load_ps(rows + offA), second = _mm512_load_ps(rows + offB);
        const __m512 values = _mm512_maskz_shuffle_f32x4(0xFFFF, first, second, 0x44);
        const __m512 slopes = _mm512_maskz_shuffle_f32x4(0xFFFF, first, second, 0xEE);
        return _mm512_fmadd_ps(slopes, w, values);
    }
};

struct NodeKernel {
    static constexpr uint32_t kWeightMask = 31;
    static constexpr float kScale = 1.0f / 32.0f;
    __attribute__((target("avx2"), always_inline)) static inline __m256i offsets8(__m256i a)
    {
        return _mm256_and_si256(_mm256_srli_epi32(a, 9), _mm256_set1_epi32(2047 << 3));
    }
    __attribute__((target("avx2,fma"), always_inline)) static inline __m256 eight(const void* table, uint32_t off,
                                                                                   __m256 w)
    {
        const float* at = static_cast<const float*>(table) + off;
        const __m256 v0 = _mm256_load_ps(at);
        return _mm256_fmadd_ps(_mm256_sub_ps(_mm256_load_ps(at + 8), v0), w, v0);
    }
    __attribute__((target("avx2,fma,avx512f"), always_inline)) static inline __m512 sixteen(const void* table,
                                                                                             uint32_t offA,
                                                                                             uint32_t offB, __m512 w)
    {
        // (Nodes start on 32-byte boundaries.)
        const float* nodes = static_cast<const float*>(table);
        const __m512 first = _mm512_loadu_ps(nodes + offA), second = _mm512_loadu_ps(nodes + offB);
        const __m512 v0 = _mm512_maskz_shuffle_f32x4(0xFFFF, first, second, 0x44);
        const __m512 v1 = _mm512_maskz_shuffle_f32x4(0xFFFF, first, second, 0xEE);
        return _mm512_fmadd_ps(_mm512_sub_ps(v1, v0), w, v0);
    }
};

// A uniform page's samples' fields for the passes on premultiplied tables,
// worked out eight to a vector from their phases start + i x step: the
// window position (phase >> 23), the kernel's table index and its weight
// as a float; left in memory, from which the passes take them with plain
// loads and broadcasts (the compiler would otherwise carry them over in
// vector registers and move them out one by one).
struct PremultipliedFields {
    alignas(32) uint32_t pos[unit2::kPage];
    alignas(32) uint32_t off[unit2::kPage];
    alignas(64) float weight[unit2::kPage];
};

template <class Kernel>
__attribute__((target("avx2"), always_inline)) inline void storeFields(const Itp8Plan& p, PremultipliedFields& f)
{
    const __m256i lanes =
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(static_cast<int>(p.step)));
    const __m256i step8 = _mm256_set1_epi32(static_cast<int>(8u * p.step));
    const __m256i mask = _mm256_set1_epi32(static_cast<int>(Kernel::kWeightMask));
    const __m256 scale = _mm256_set1_ps(Kernel::kScale);
    __m256i at = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(p.start)), lanes);
    for (int i0 = 0; i0 < unit2::kPage; i0 += 8) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(f.pos + i0), _mm256_srli_epi32(at, 23));
        _mm256_store_si256(reinterpret_cast<__m256i*>(f.off + i0), Kernel::offsets8(at));
        _mm256_store_ps(f.weight + i0,
                        _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(at, 7), mask)), scale));
        at = _mm256_add_epi32(at, step8);
    }
    __asm__ volatile("" : : "r"(&f) : "memory");
}

// A pass on a premultiplied table: the page's fields worked out eight to a
// vector and left in memory (storeFields), then each sample's window
// position and table index loaded into general registers for the
// addresses of plain loads, its weight broadcast from memory: the vector
// units do only the kernel's one or two operations, one multiply by the run
// and the sums; the general registers only the loads (the fields' bits
// taken apart for each sample cost more than the kernel's vector work).
template <class Kernel>
__attribute__((target("avx2,fma"), always_inline)) KLIB_NO_FP_CONTRACT inline void
premultipliedPassAvx2(const Itp8Plan& p, const void* table, float* out)
{
    using unit2::kPage;
    const __m256 gain = _mm256_set1_ps(p.gain[0]); // the page's one gain
    PremultipliedFields f;
    storeFields<Kernel>(p, f);
    for (int i0 = 0; i0 < kPage; i0 += 8) {
        __m256 t[8];
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) {
            const int i = i0 + j;
            const __m256 x = _mm256_loadu_ps(p.run + f.pos[i]);
            t[j] = _mm256_mul_ps(x, Kernel::eight(table, f.off[i], _mm256_broadcast_ss(f.weight + i)));
        }
        _mm256_storeu_ps(out + i0, _mm256_mul_ps(sumTaps8(t), gain));
    }
}

// premultipliedPassAvx2 with two samples to a 16-lane vector where the
// processor has AVX-512: samples j and j + 8 of each sixteen, the first
// one's window, kernel and weight in the lower lanes, the second one's in
// the upper (the windows by an insert, the two weights by one permute of
// the sixteen samples' weights, loaded once; masked loads and broadcasts
// cost more than the shuffles and inserts here); the same operations in
// each half as the eight-lane loop, so the same bits, with half the vector
// operations for the sums.
template <class Kernel>
__attribute__((target("avx2,fma,avx512f"), always_inline)) KLIB_NO_FP_CONTRACT inline void
premultipliedPassAvx512(const Itp8Plan& p, const void* table, float* out)
{
    using unit2::kPage;
    const __m512 gain = _mm512_set1_ps(p.gain[0]); // the page's one gain
    PremultipliedFields f;
    storeFields<Kernel>(p, f);
    for (int i0 = 0; i0 < kPage; i0 += 16) {
        __m512 t[8];
        const __m512 w16 = _mm512_load_ps(f.weight + i0);
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) {
            const int a = i0 + j, b = i0 + j + 8;
            const __m512 x = _mm512_castpd_ps(_mm512_maskz_insertf64x4(
                0xFF, _mm512_castps_pd(_mm512_castps256_ps512(_mm256_loadu_ps(p.run + f.pos[a]))),
                _mm256_castps_pd(_mm256_loadu_ps(p.run + f.pos[b])), 1));
            const int k = j + 8; // sample b's lane in w16
            const __m512 w =
                _mm512_maskz_permutexvar_ps(0xFFFF, _mm512_set_epi32(k, k, k, k, k, k, k, k, j, j, j, j, j, j, j, j), w16);
            t[j] = _mm512_mul_ps(x, Kernel::sixteen(table, f.off[a], f.off[b], w));
        }
        _mm512_storeu_ps(out + i0, _mm512_mul_ps(sumTaps16(t), gain));
    }
}

// itp8PassAvx2 for a page whose samples all have the full bandwidth
// (e = 1), on the premultiplied rows: row (phase >> 13) & 1023, weight
// (phase >> 7) & 63; where the computed sinc is not allowed, on the nodes:
// node (phase >> 12) & 2047 and the next, weight (phase >> 7) & 31.
__attribute__((target("avx2,fma"))) KLIB_NO_FP_CONTRACT void itp8PassWideAvx2(const Itp8Plan& p,
                                                                                        float* out)
{
    if (s_itp8ComputedSinc)
        premultipliedPassAvx2<RowKernel>(p, s_wideRows, out);
    else
        premultipliedPassAvx2<NodeKernel>(p, s_wideNodes, out);
}

__attribute__((target("avx2,fma,avx512f"))) KLIB_NO_FP_CONTRACT void itp8PassWideAvx512(const Itp8Plan& p,
                                                                                          float* out)
{
    if (s_itp8ComputedSinc)
        premultipliedPassAvx512<RowKernel>(p, s_wideRows, out);
    else
        premultipliedPassAvx512<NodeKernel>(p, s_wideNodes, out);
}

// The weight pairs (w << 16) | (32 - w), w = 0 ... 31.
constexpr int32_t narrowWeightPair(int w)
{
    return (w << 16) | (32 - w);
}
#define P(w) narrowWeightPair(w)
alignas(64) constexpr int32_t kNarrowWeightPairs[32] = {
    P(0),  P(1),  P(2),  P(3),  P(4),  P(5),  P(6),  P(7),  P(8),  P(9),  P(10), P(11), P(12), P(13), P(14), P(15),
    P(16), P(17), P(18), P(19), P(20), P(21), P(22), P(23), P(24), P(25), P(26), P(27), P(28), P(29), P(30), P(31)};
#undef P

// The narrowed pass's second stage (every tap's table index and weight
// pair) two samples to a 16-lane vector, where the processor has AVX-512:
// the same lane arithmetic as the eight-lane loop, the weight pair taken
// from a table of the 32 pairs instead of worked out.
__attribute__((target("avx2,avx512f"))) void narrowTapsAvx512(const float* baseScaled, const float* ekScaled8,
                                                               int32_t (*at)[8], int32_t (*weights)[8])
{
    alignas(64) float ek16[16];
    for (int k = 0; k < 16; ++k)
        ek16[k] = ekScaled8[k % 8];
    const __m512 ek = _mm512_load_ps(ek16);
    // The weight pair (w << 16) | (32 - w) of w = (V >> 7) & 31 looked up by
    // one two-table permute, which reads only the index's low five bits.
    const __m512i pairsLo = _mm512_load_si512(kNarrowWeightPairs),
                  pairsHi = _mm512_load_si512(kNarrowWeightPairs + 16);
    // Sample i's base in the low eight lanes, sample i + 1's above.
    const __m512i sel = _mm512_setr_epi32(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    // (The all-lanes masked forms: the plain ones' undefined sources set
    // off uninitialised-value warnings.)
    for (int i = 0; i < unit2::kPage; i += 2) {
        const __m512 b = _mm512_maskz_permutexvar_ps(
            0xFFFF, sel,
            _mm512_castps128_ps512(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(baseScaled + i)))));
        // Truncates, as the eight-lane loop does.
        const __m512i V = _mm512_maskz_cvttps_epi32(0xFFFF, _mm512_sub_ps(b, ek));
        _mm512_storeu_si512(at[i], _mm512_maskz_srai_epi32(0xFFFF, V, 12));
        _mm512_storeu_si512(weights[i],
                            _mm512_permutex2var_epi32(pairsLo, _mm512_maskz_srli_epi32(0xFFFF, V, 7), pairsHi));
    }
}

// The narrowed kernel with its sinc worked out instead of read: where the
// bandwidth is narrow enough (e <= kComputedSincWidest, a pitch about four
// semitones up or more) the taps' arguments e x (phi + 3 - k) lie within
// +-2.2, where sinc is a polynomial of degree 8 in x^2 to within 3 x 10^-7
// (Chebyshev interpolation of sinc(sqrt(y)) on y in [0, 4.84], in powers of
// z = 2 y / 4.84 - 1). The table it replaces holds the sinc in whole steps
// of 2^-13; the sinc computed leaves out only that rounding, which the
// kernel's gain at these bandwidths keeps at -92 dB or less of the signal.
constexpr float kComputedSincWidest = 0.55f;
constexpr float kSincPolyScale = 0.41322314f;
constexpr float kSincPoly[9] = {-0.201499879f, 0.187697202f,   0.460816413f,    -0.570812225f, 0.270157427f,
                                -0.0727041662f, 0.0128910961f, -0.00165851414f, 0.000157185117f};
// The same for e <= 0.35 (|x| <= 1.4: y in [0, 1.96]), degree 6, within
// 2 x 10^-7.
constexpr float kComputedSincNarrow = 0.35f;
constexpr float kSincPolyNarrowScale = 1.02040816f;
constexpr float kSincPolyNarrow[7] = {0.0101508573f, -0.504826725f,   0.366347015f,   -0.101835765f,
                                      0.015289085f,  -0.00145556207f, 9.49308451e-05f};
// The outer taps' sinc of the widest narrowed kernels (e above
// kComputedSincWidest: k = 0, 1, 6 and 7, whose arguments lie between 2e
// and 4e in size, |x| in [1.1, 4]), degree 11 in z = y x kSincPolyEdgesScale
// - kSincPolyEdgesOffset for y = x^2 in [1.2, 16], within 5 x 10^-7, and
// scaled by 2^18 (exactly) to the table's reading, 32 a + (b - a) w.
constexpr float kSincPolyEdgesScale = 0.135135129f;
constexpr float kSincPolyEdgesOffset = 1.16216218f;
constexpr float kSincPolyEdges[12] = {
    0.0228198245f * 262144.0f,  -0.430434704f * 262144.0f, 0.098528102f * 262144.0f,   1.0564518f * 262144.0f,
    -0.924514234f * 262144.0f,  -0.114015266f * 262144.0f, 0.574553549f * 262144.0f,   -0.416070879f * 262144.0f,
    0.173568606f * 262144.0f,   -0.0509498157f * 262144.0f, 0.0121293897f * 262144.0f, -0.00206647557f * 262144.0f};

template <int Degree>
__attribute__((target("avx2,fma"))) inline __m256 sincPoly8(__m256 x, const float* poly, float polyScale)
{
    const __m256 z = _mm256_fmsub_ps(_mm256_mul_ps(x, x), _mm256_set1_ps(polyScale), _mm256_set1_ps(1.0f));
    __m256 r = _mm256_set1_ps(poly[Degree]);
#pragma GCC unroll 8
    for (int n = Degree - 1; n >= 0; --n)
        r = _mm256_fmadd_ps(r, z, _mm256_set1_ps(poly[n]));
    return r;
}

// The eight-lane loop of itp8PassNarrowSincAvx2 with one of the polynomials.
template <int Degree>
__attribute__((target("avx2,fma"))) inline void narrowSincTaps8(const Itp8Plan& p, const int32_t* wnd,
                                                                const uint32_t* posRow, const int32_t* wndWeight,
                                                                const float* arg, __m256 ek, __m256 gain,
                                                                const float* poly, float polyScale, float* out)
{
    for (int i0 = 0; i0 < unit2::kPage; i0 += 8) {
        __m256 t[8];
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) {
            const int i = i0 + j;
            const __m256 xW = windowedTaps8(p, wnd, posRow[i], wndWeight[i]);
            t[j] = _mm256_mul_ps(xW, sincPoly8<Degree>(_mm256_sub_ps(_mm256_broadcast_ss(arg + i), ek), poly, polyScale));
        }
        _mm256_storeu_ps(out + i0, _mm256_mul_ps(sumTaps8(t), gain));
    }
}

// itp8PassNarrowSincAvx2's sinc for two samples at a time where the
// processor has AVX-512: sample i's taps in the low eight lanes, sample
// i + 1's above (the same polynomial, the same values), sixteen samples to
// a round so that eight chains of multiply-adds overlap (one chain alone
// waits on each step's latency).
template <int Degree>
__attribute__((target("avx2,fma,avx512f"))) void sincTaps2Avx512(const float* arg, const float* ek8, int n,
                                                                   float (*sinc)[8], const float* poly, float polyScale,
                                                                   float polyOffset = 1.0f)
{
    constexpr int kChains = 8;
    alignas(64) float ek16[16];
    for (int k = 0; k < 16; ++k)
        ek16[k] = ek8[k % 8];
    const __m512 ek = _mm512_load_ps(ek16);
    const __m512i sel = _mm512_setr_epi32(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    const __m512 scale = _mm512_set1_ps(polyScale), offset = _mm512_set1_ps(polyOffset);
    for (int i0 = 0; i0 < n; i0 += 2 * kChains) {
        __m512 z[kChains], r[kChains];
#pragma GCC unroll 8
        for (int g = 0; g < kChains; ++g) {
            const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(arg + i0 + 2 * g));
            const __m512 a = _mm512_maskz_permutexvar_ps(0xFFFF, sel, _mm512_castps128_ps512(_mm_castsi128_ps(pair)));
            const __m512 x = _mm512_sub_ps(a, ek);
            z[g] = _mm512_fmsub_ps(_mm512_mul_ps(x, x), scale, offset);
            r[g] = _mm512_set1_ps(poly[Degree]);
        }
#pragma GCC unroll 8
        for (int m = Degree - 1; m >= 0; --m) {
#pragma GCC unroll 8
            for (int g = 0; g < kChains; ++g)
                r[g] = _mm512_fmadd_ps(r[g], z[g], _mm512_set1_ps(poly[m]));
        }
#pragma GCC unroll 8
        for (int g = 0; g < kChains; ++g)
            _mm512_storeu_ps(sinc[i0 + 2 * g], r[g]);
    }
}

// itp8PassNarrowAvx2 with the computed sinc: the window stage as there, then
// per sample the taps' arguments (the sample's e (phi + 3) less e k), their
// sinc and the windowed taps' products. Where e <= kComputedSincNarrow the
// arguments lie within +-1.4 and the shorter polynomial serves.
__attribute__((target("avx2,fma"), noinline)) void itp8PassNarrowSincAvx2(const Itp8Plan& p, float* out)
{
    using unit2::kPage;
    const __m256 three = _mm256_set1_ps(3.0f), unit = _mm256_set1_ps(1.0f / float(kOne));
    const __m256 e = _mm256_set1_ps(p.e[0]);
    const __m256 ek = _mm256_mul_ps(e, _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f));
    // The window's rows are 2^18 times the window.
    const __m256 gain = _mm256_set1_ps(p.gain[0] * (1.0f / 262144.0f));
    const int32_t* wnd = g_tblItp8_Wnd_Pairs[0];
    alignas(32) int32_t wndWeight[kPage];
    alignas(32) uint32_t posRow[kPage];
    // Each sample's e (phi + 3).
    alignas(32) float arg[kPage];
    for (int i0 = 0; i0 < kPage; i0 += 8) {
        const __m256i frac = narrowWindow8(p, i0, wndWeight, posRow);
        const __m256 phi = _mm256_mul_ps(_mm256_cvtepi32_ps(frac), unit);
        _mm256_store_ps(arg + i0, _mm256_mul_ps(e, _mm256_add_ps(phi, three)));
    }
    __asm__ volatile("" : : "r"(wndWeight), "r"(posRow), "r"(arg) : "memory");
    if (s_hasAvx512 && !s_itp8NoAvx512) {
        alignas(32) float ek8[8];
        alignas(64) float sinc[kPage][8];
        _mm256_store_ps(ek8, ek);
        if (p.e[0] <= kComputedSincNarrow)
            sincTaps2Avx512<6>(arg, ek8, kPage, sinc, kSincPolyNarrow, kSincPolyNarrowScale);
        else
            sincTaps2Avx512<8>(arg, ek8, kPage, sinc, kSincPoly, kSincPolyScale);
        __asm__ volatile("" : : "r"(sinc) : "memory");
        for (int i0 = 0; i0 < kPage; i0 += 8) {
            __m256 t[8];
#pragma GCC unroll 8
            for (int j = 0; j < 8; ++j) {
                const int i = i0 + j;
                t[j] = _mm256_mul_ps(windowedTaps8(p, wnd, posRow[i], wndWeight[i]), _mm256_load_ps(sinc[i]));
            }
            _mm256_storeu_ps(out + i0, _mm256_mul_ps(sumTaps8(t), gain));
        }
        return;
    }
    if (p.e[0] <= kComputedSincNarrow)
        narrowSincTaps8<6>(p, wnd, posRow, wndWeight, arg, ek, gain, kSincPolyNarrow, kSincPolyNarrowScale, out);
    else
        narrowSincTaps8<8>(p, wnd, posRow, wndWeight, arg, ek, gain, kSincPoly, kSincPolyScale, out);
}

// The outer taps' sinc (k = 0, 1, 6 and 7, in that order) of four samples
// at a time, in sixteen lanes: kSincPolyEdges at each tap's argument, the
// sample's e (phi + 3) less e k, in eight interleaved chains.
__attribute__((target("avx2,fma,avx512f"))) void edgeSincAvx512(const float* arg, float e, float (*sinc)[4])
{
    constexpr int kChains = 8;
    const __m512 ek = _mm512_mul_ps(_mm512_set1_ps(e), _mm512_setr_ps(0.0f, 1.0f, 6.0f, 7.0f, 0.0f, 1.0f, 6.0f, 7.0f,
                                                                      0.0f, 1.0f, 6.0f, 7.0f, 0.0f, 1.0f, 6.0f, 7.0f));
    const __m512i sel = _mm512_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
    const __m512 scale = _mm512_set1_ps(kSincPolyEdgesScale), offset = _mm512_set1_ps(kSincPolyEdgesOffset);
    constexpr int kDegree = 11;
    for (int i0 = 0; i0 < unit2::kPage; i0 += 4 * kChains) {
        __m512 z[kChains], r[kChains];
#pragma GCC unroll 8
        for (int g = 0; g < kChains; ++g) {
            const __m128 four = _mm_loadu_ps(arg + i0 + 4 * g);
            const __m512 a = _mm512_maskz_permutexvar_ps(0xFFFF, sel, _mm512_castps128_ps512(four));
            const __m512 x = _mm512_sub_ps(a, ek);
            z[g] = _mm512_fmsub_ps(_mm512_mul_ps(x, x), scale, offset);
            r[g] = _mm512_set1_ps(kSincPolyEdges[kDegree]);
        }
#pragma GCC unroll 12
        for (int m = kDegree - 1; m >= 0; --m) {
#pragma GCC unroll 8
            for (int g = 0; g < kChains; ++g)
                r[g] = _mm512_fmadd_ps(r[g], z[g], _mm512_set1_ps(kSincPolyEdges[m]));
        }
#pragma GCC unroll 8
        for (int g = 0; g < kChains; ++g)
            _mm512_storeu_ps(sinc[i0 + 4 * g], r[g]);
    }
}

// narrowTapsAvx512 for the inner taps alone (k = 2 ... 5), four samples to
// a 16-lane vector: the same lane arithmetic, each sample's four table
// indices and weight pairs side by side.
__attribute__((target("avx2,avx512f"))) void narrowInnerTapsAvx512(const float* baseScaled, const float* ekScaled8,
                                                                    int32_t (*at)[4], int32_t (*weights)[4])
{
    alignas(64) float ek16[16];
    for (int k = 0; k < 16; ++k)
        ek16[k] = ekScaled8[2 + k % 4];
    const __m512 ek = _mm512_load_ps(ek16);
    const __m512i pairsLo = _mm512_load_si512(kNarrowWeightPairs),
                  pairsHi = _mm512_load_si512(kNarrowWeightPairs + 16);
    const __m512i sel = _mm512_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
    for (int i = 0; i < unit2::kPage; i += 4) {
        const __m512 b =
            _mm512_maskz_permutexvar_ps(0xFFFF, sel, _mm512_castps128_ps512(_mm_load_ps(baseScaled + i)));
        const __m512i V = _mm512_maskz_cvttps_epi32(0xFFFF, _mm512_sub_ps(b, ek));
        _mm512_store_si512(at[i], _mm512_maskz_srai_epi32(0xFFFF, V, 12));
        // (The weight pairs stand two entries into their 64-byte line.)
        _mm512_storeu_si512(weights[i],
                            _mm512_permutex2var_epi32(pairsLo, _mm512_maskz_srli_epi32(0xFFFF, V, 7), pairsHi));
    }
}

// The table pairs of a narrowed sample's inner taps (k = 2 ... 5), four
// 32-bit reads with their indices two to a load, in lanes 2 ... 5 (the
// other lanes hold copies or zeros).
__attribute__((target("avx2"))) inline __m256i readInnerPairsAt(const int16_t* table, const int32_t at[4])
{
    uint64_t i23, i45;
    std::memcpy(&i23, at, sizeof i23);
    std::memcpy(&i45, at + 2, sizeof i45);
    uint32_t v[4];
    std::memcpy(&v[0], table + static_cast<uint32_t>(i23), sizeof v[0]);
    std::memcpy(&v[1], table + (i23 >> 32), sizeof v[1]);
    std::memcpy(&v[2], table + static_cast<uint32_t>(i45), sizeof v[2]);
    std::memcpy(&v[3], table + (i45 >> 32), sizeof v[3]);
    __m128i lo = _mm_set1_epi32(static_cast<int>(v[0]));
    __m128i hi = _mm_cvtsi32_si128(static_cast<int>(v[2]));
    lo = _mm_insert_epi32(lo, static_cast<int>(v[1]), 3);
    hi = _mm_insert_epi32(hi, static_cast<int>(v[3]), 1);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// itp8PassNarrowAvx2 for the widest narrowed kernels (kComputedSincWidest <
// e < 1, from the original pitch to about four semitones up) where the
// processor has AVX-512: the four inner taps read from the table as there,
// the four outer ones worked out (kSincPolyEdges). The computed taps leave
// out the table's rounding to steps of 2^-13, but their window weights are
// small (their squares some 2 to 9 % of the kernel's sum of squares), so
// the pass stays 101.8 dB or more below the signal from the plain reading
// on the test tones (the bound is 90 dB), with half the table reads.
__attribute__((target("avx2,fma,avx512f"), noinline)) KLIB_NO_FP_CONTRACT void
itp8PassNarrowEdgesAvx2(const Itp8Plan& p, float* out)
{
    using unit2::kPage;
    const __m256 scale = _mm256_set1_ps(float(kOne));
    const __m256 three = _mm256_set1_ps(3.0f), four = _mm256_set1_ps(4.0f), unit = _mm256_set1_ps(1.0f / float(kOne));
    const __m256 e = _mm256_set1_ps(p.e[0]);
    const __m256 ek = _mm256_mul_ps(e, _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f));
    const __m256 ekScaled = _mm256_mul_ps(ek, scale);
    const __m256 step = _mm256_set1_ps(1.0f / 262144.0f);
    const __m256 gain = _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(p.gain[0]), step), step);
    const int16_t* run = g_tblItp8_Sinc_Run;
    const int32_t* wnd = g_tblItp8_Wnd_Pairs[0];
    alignas(32) float baseScaled[kPage], arg[kPage];
    alignas(32) int32_t wndWeight[kPage];
    alignas(32) uint32_t posRow[kPage];
    // Each inner tap's table index and weight pair; the weight pairs after
    // two entries of padding, so that sample i's lie in lanes 2 ... 5 of the
    // eight read from weights + 4 i.
    alignas(64) int32_t at[kPage][4];
    alignas(64) int32_t weights[2 + 4 * kPage + 2];
    alignas(64) float sinc[kPage][4];
    for (int i0 = 0; i0 < kPage; i0 += 8) {
        const __m256i frac = narrowWindow8(p, i0, wndWeight, posRow);
        const __m256 phi = _mm256_mul_ps(_mm256_cvtepi32_ps(frac), unit);
        const __m256 a = _mm256_mul_ps(e, _mm256_add_ps(phi, three));
        _mm256_store_ps(arg + i0, a);
        _mm256_store_ps(baseScaled + i0, _mm256_mul_ps(_mm256_add_ps(a, four), scale));
    }
    __asm__ volatile("" : : "r"(baseScaled), "r"(arg), "r"(wndWeight), "r"(posRow) : "memory");
    {
        alignas(32) float ekScaled8[8];
        _mm256_store_ps(ekScaled8, ekScaled);
        narrowInnerTapsAvx512(baseScaled, ekScaled8, at, reinterpret_cast<int32_t(*)[4]>(weights + 2));
        edgeSincAvx512(arg, p.e[0], sinc);
    }
    __asm__ volatile("" : : "r"(at), "r"(weights), "r"(sinc) : "memory");
    for (int i0 = 0; i0 < kPage; i0 += 8) {
        __m256 t[8];
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) {
            const int i = i0 + j;
            const __m256 xW = windowedTaps8(p, wnd, posRow[i], wndWeight[i]);
            const __m256i ab = readInnerPairsAt(run, at[i]);
            const __m256i wt = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 4 * i));
            // (The outer taps' four values in both halves: k = 0 and 1
            // below, 6 and 7 above.)
            const __m256 edges = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(sinc[i]));
            const __m256 S = _mm256_blend_ps(_mm256_cvtepi32_ps(_mm256_madd_epi16(ab, wt)), edges, 0xC3);
            t[j] = _mm256_mul_ps(xW, S);
        }
        _mm256_storeu_ps(out + i0, _mm256_mul_ps(sumTaps8(t), gain));
    }
}

// itp8PassAvx2 for a page whose samples all have one narrowed bandwidth
// (e < 1): the taps' scaled positions follow from each sample's base and
// the page's e x k, worked out in the generic pass's order. Three things
// the page's kernel allows, each leaving every bit as it was:
// - the positions are scaled before the subtraction: scaling by 2^23 is
//   exact and commutes with the subtraction's rounding, so base x 2^23 and
//   e k x 2^23 are worked out once per sample and once per page;
// - with e < 1 every position lies in [4 - 4e, 4 + 4e), inside the table's
//   eight columns, so the column needs no clamp: the index is V >> 12;
// - the table's step 2^-18 is a power of two, exact whatever the order, so
//   it joins the page's gain instead of each tap's weight; so does the
//   window's, whose rows come from the whole-step pairs as in the
//   full-bandwidth pass.
// The pass runs in stages over the whole page: the samples' window rows,
// weights and bases; then every tap's table index and weight pair; then the
// table reads and the sums. Each stage leaves its results in memory, and
// the next reads them back with plain loads: the table indices come into
// general registers by loads instead of vector-to-register moves, and a
// sample's weights are broadcast straight from memory, which leaves the
// vector units to the arithmetic (that, not the reads' latency, bounds the
// loop).
__attribute__((target("avx2,fma"))) KLIB_NO_FP_CONTRACT void itp8PassNarrowAvx2(const Itp8Plan& p,
                                                                                          float* out)
{
    using unit2::kPage;
    if (p.e[0] <= kComputedSincWidest && p.e[0] > 0.125f && s_itp8ComputedSinc) {
        itp8PassNarrowSincAvx2(p, out);
        return;
    }
    if (p.e[0] > kComputedSincWidest && s_itp8ComputedSinc && s_itp8NarrowEdges && s_hasAvx512 && !s_itp8NoAvx512) {
        itp8PassNarrowEdgesAvx2(p, out);
        return;
    }
    const __m256 scale = _mm256_set1_ps(float(kOne));
    const __m256i wMask = _mm256_set1_epi32(31), thirtyTwo = _mm256_set1_epi32(32);
    const __m256 three = _mm256_set1_ps(3.0f), four = _mm256_set1_ps(4.0f), unit = _mm256_set1_ps(1.0f / float(kOne));
    const __m256 e = _mm256_set1_ps(p.e[0]);
    const __m256 ekScaled =
        _mm256_mul_ps(_mm256_mul_ps(e, _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f)), scale);
    const __m256 step = _mm256_set1_ps(1.0f / 262144.0f);
    const __m256 gain = _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(p.gain[0]), step), step);
    const int16_t* run = g_tblItp8_Sinc_Run;
    const int32_t* wnd = g_tblItp8_Wnd_Pairs[0];
    alignas(32) float baseScaled[kPage];
    // Each sample's window weight pair (64 - w, w) as 16-bit halves.
    alignas(32) int32_t wndWeight[kPage];
    // Each sample's window position and window row << 9.
    alignas(32) uint32_t posRow[kPage];
    // Each tap's table index and its weight pair (32 - w, w) as 16-bit halves.
    alignas(32) int32_t at[kPage][8], weights[kPage][8];
    for (int i0 = 0; i0 < kPage; i0 += 8) {
        const __m256i frac = narrowWindow8(p, i0, wndWeight, posRow);
        const __m256 phi = _mm256_mul_ps(_mm256_cvtepi32_ps(frac), unit);
        _mm256_store_ps(baseScaled + i0,
                        _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(e, _mm256_add_ps(phi, three)), four), scale));
    }
    // (Keeps the compiler from carrying the stages' results over in vector
    // registers, which would take a shuffle or a move for every element.)
    __asm__ volatile("" : : "r"(baseScaled), "r"(wndWeight), "r"(posRow) : "memory");
    if (s_hasAvx512 && !s_itp8NoAvx512) {
        alignas(32) float ek[8];
        _mm256_store_ps(ek, ekScaled);
        narrowTapsAvx512(baseScaled, ek, at, weights);
    } else
        for (int i = 0; i < kPage; ++i) {
            const __m256i V = _mm256_cvttps_epi32(_mm256_sub_ps(_mm256_broadcast_ss(baseScaled + i), ekScaled));
            const __m256i w = _mm256_and_si256(_mm256_srai_epi32(V, 7), wMask);
            _mm256_store_si256(reinterpret_cast<__m256i*>(at[i]), _mm256_srai_epi32(V, 12));
            _mm256_store_si256(reinterpret_cast<__m256i*>(weights[i]),
                               _mm256_or_si256(_mm256_slli_epi32(w, 16), _mm256_sub_epi32(thirtyTwo, w)));
        }
    __asm__ volatile("" : : "r"(at), "r"(weights) : "memory");
    for (int i0 = 0; i0 < kPage; i0 += 8) {
        __m256 t[8];
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) {
            const int i = i0 + j;
            const __m256 xW = windowedTaps8(p, wnd, posRow[i], wndWeight[i]);
            // One 32-bit read per tap: its entry a below, the next b above;
            // with the weights 32 - w and w beside them, one multiply-add
            // of 16-bit pairs gives 32 a + (b - a) w.
            const __m256i ab = readPairs8At(run, at[i]);
            const __m256i wt = _mm256_load_si256(reinterpret_cast<const __m256i*>(weights[i]));
            const __m256 S = _mm256_cvtepi32_ps(_mm256_madd_epi16(ab, wt));
            t[j] = _mm256_mul_ps(xW, S);
        }
        _mm256_storeu_ps(out + i0, _mm256_mul_ps(sumTaps8(t), gain));
    }
}

// itp8PassNarrowAvx2 at the narrowest bandwidth (e = 1/8 exactly, every
// step of an octave up or more). There each tap's scaled position is the
// sample's base less k x 2^20, exactly (the base x 2^23 is a multiple of 4
// in [4.375, 4.5] x 2^23, the difference lies above 2^24 and is a multiple
// of 4, so the float subtraction leaves nothing out): tap k's table index is
// the base's less 256 k and every tap has the base's weight. So the eight
// reads of a sample are one row of the side-by-side table, and one weight
// pair serves all taps: the same values, multiplied in the same order.
__attribute__((target("avx2,fma"))) KLIB_NO_FP_CONTRACT void itp8PassOctaveAvx2(const Itp8Plan& p,
                                                                                          float* out)
{
    using unit2::kPage;
    const __m256 scale = _mm256_set1_ps(float(kOne));
    const __m256i wMask = _mm256_set1_epi32(31), thirtyTwo = _mm256_set1_epi32(32);
    const __m256i first = _mm256_set1_epi32(kItp8OctaveFirst), lastRow = _mm256_set1_epi32(256);
    const __m256 three = _mm256_set1_ps(3.0f), four = _mm256_set1_ps(4.0f), unit = _mm256_set1_ps(1.0f / float(kOne));
    const __m256 e = _mm256_set1_ps(p.e[0]);
    const __m256 step = _mm256_set1_ps(1.0f / 262144.0f);
    const __m256 gain = _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(p.gain[0]), step), step);
    const int32_t* wnd = g_tblItp8_Wnd_Pairs[0];
    const int32_t* octave = g_tblItp8_Octave_Pairs[0];
    // Each sample's window weight pair, window position and row (as in
    // itp8PassNarrowAvx2), its sinc row and its sinc weight pair.
    alignas(32) int32_t wndWeight[kPage], sincRow[kPage], sincWeight[kPage];
    alignas(32) uint32_t posRow[kPage];
    for (int i0 = 0; i0 < kPage; i0 += 8) {
        const __m256i frac = narrowWindow8(p, i0, wndWeight, posRow);
        const __m256 phi = _mm256_mul_ps(_mm256_cvtepi32_ps(frac), unit);
        const __m256i V = _mm256_cvttps_epi32(
            _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(e, _mm256_add_ps(phi, three)), four), scale));
        // (The clamp only keeps the read inside the table; the base's row
        // always lies in it.)
        const __m256i row = _mm256_min_epi32(
            _mm256_max_epi32(_mm256_sub_epi32(_mm256_srai_epi32(V, 12), first), _mm256_setzero_si256()), lastRow);
        _mm256_store_si256(reinterpret_cast<__m256i*>(sincRow + i0), _mm256_slli_epi32(row, 3));
        const __m256i w = _mm256_and_si256(_mm256_srai_epi32(V, 7), wMask);
        _mm256_store_si256(reinterpret_cast<__m256i*>(sincWeight + i0),
                           _mm256_or_si256(_mm256_slli_epi32(w, 16), _mm256_sub_epi32(thirtyTwo, w)));
    }
    __asm__ volatile("" : : "r"(wndWeight), "r"(sincRow), "r"(sincWeight), "r"(posRow) : "memory");
    for (int i0 = 0; i0 < kPage; i0 += 8) {
        __m256 t[8];
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) {
            const int i = i0 + j;
            const __m256 xW = windowedTaps8(p, wnd, posRow[i], wndWeight[i]);
            const __m256i ab = _mm256_load_si256(reinterpret_cast<const __m256i*>(octave + sincRow[i]));
            const __m256 S = _mm256_cvtepi32_ps(_mm256_madd_epi16(ab, _mm256_set1_epi32(sincWeight[i])));
            t[j] = _mm256_mul_ps(xW, S);
        }
        _mm256_storeu_ps(out + i0, _mm256_mul_ps(sumTaps8(t), gain));
    }
}

// The narrowest kernel (e = 1/8) premultiplied, as the full-bandwidth one:
// row r (r = 0 ... 1023, the window's rows) holds the eight taps' window x
// sinc products x 2^-36 (the two tables' steps) at phase r / 1024 and
// their slopes per step of the phase's next six bits (w = q & 63 of
// q = frac >> 7), so that a tap's weight is value + slope x w, one
// multiply-add. Within a window row the rule's window is a straight line
// in w, and so is its sinc (the narrowest bandwidth stretches a sinc row
// over four window rows), read in steps of eight w (the sinc's weight
// comes from the scaled position, at an eighth of the window weight's
// resolution): the row's line is the least-squares line through the rule's
// 64 products, which leaves it only by those steps and the product of the
// two slopes, at least 124 dB below the signal from the plain reading on
// the pitched-up test tones (the bound for the interpolation passes is
// 90 dB). Built once with the full-bandwidth nodes.
alignas(64) float s_octaveRows[1024][16];

// The rule's sinc term of the narrowest kernel at a phase, as
// itp8PassOctaveAvx2 works it out (its row of the side-by-side table and
// its weight pair).
void octaveSincAt(uint32_t frac, int32_t& row, int32_t& weightPair)
{
    const float phi = static_cast<float>(static_cast<int32_t>(frac)) * (1.0f / float(kOne));
    // (One rounding a step, unfused, as in the pass.)
    const volatile float sum = phi + 3.0f;
    const volatile float scaled = 0.125f * sum;
    const volatile float base = scaled + 4.0f;
    const int32_t V = static_cast<int32_t>(base * float(kOne));
    int32_t r = (V >> 12) - kItp8OctaveFirst;
    r = r < 0 ? 0 : (r > 256 ? 256 : r);
    row = r;
    const int32_t w = (V >> 7) & 31;
    weightPair = (w << 16) | (32 - w);
}

void buildOctaveRows()
{
    ksyn::unit2::ksyn_unit2_EnsureTables();
    auto pairSum = [](int32_t pair, int32_t weights) {
        const int32_t lo = static_cast<int16_t>(pair & 0xFFFF), hi = static_cast<int16_t>(pair >> 16);
        return double(lo) * double(weights & 0xFFFF) + double(hi) * double(weights >> 16);
    };
    for (int r = 0; r < 1024; ++r) {
        double sum[8] = {}, sumW[8] = {};
        for (int w = 0; w < 64; ++w) {
            int32_t sincRow, sincWeight;
            octaveSincAt(static_cast<uint32_t>(64 * r + w) << 7, sincRow, sincWeight);
            for (int k = 0; k < 8; ++k) {
                const double W = pairSum(g_tblItp8_Wnd_Pairs[r][k], (w << 16) | (64 - w));
                const double S = pairSum(g_tblItp8_Octave_Pairs[sincRow][k], sincWeight);
                const double product = W * S * (1.0 / 68719476736.0); // 2^-36
                sum[k] += product;
                sumW[k] += product * (w - 31.5);
            }
        }
        // Least squares over w = 0 ... 63: the slope is the sum of
        // (w - 31.5) x product over that of (w - 31.5)^2 = 21840.
        for (int k = 0; k < 8; ++k) {
            const double slope = sumW[k] / 21840.0;
            s_octaveRows[r][k] = static_cast<float>(sum[k] / 64.0 - slope * 31.5);
            s_octaveRows[r][8 + k] = static_cast<float>(slope);
        }
    }
}

// itp8PassOctaveAvx2 on the premultiplied rows (premultipliedPassAvx2 with RowKernel): row
// (phase >> 13) & 1023, weight (phase >> 7) & 63.
__attribute__((target("avx2,fma"))) KLIB_NO_FP_CONTRACT void itp8PassOctaveRowsAvx2(const Itp8Plan& p,
                                                                                              float* out)
{
    premultipliedPassAvx2<RowKernel>(p, s_octaveRows, out);
}

__attribute__((target("avx2,fma,avx512f"))) KLIB_NO_FP_CONTRACT void itp8PassOctaveRowsAvx512(const Itp8Plan& p,
                                                                                                float* out)
{
    premultipliedPassAvx512<RowKernel>(p, s_octaveRows, out);
}
#endif

void itp8Pass(const Itp8Plan& p, float* out)
{
#if defined(__x86_64__)
    if (s_hasAvx2 && !s_itp8Baseline) {
        const bool avx512 = s_hasAvx512 && !s_itp8NoAvx512;
        if (p.uniform && p.e[0] >= 1.0f) {
            if (avx512)
                itp8PassWideAvx512(p, out);
            else
                itp8PassWideAvx2(p, out);
        } else if (p.uniform && p.e[0] == 0.125f && s_itp8Octave) {
            if (s_itp8OctaveRows && s_itp8ComputedSinc && avx512)
                itp8PassOctaveRowsAvx512(p, out);
            else if (s_itp8OctaveRows && s_itp8ComputedSinc)
                itp8PassOctaveRowsAvx2(p, out);
            else
                itp8PassOctaveAvx2(p, out);
        }
        else if (p.uniform)
            itp8PassNarrowAvx2(p, out);
        else
            itp8PassAvx2(p, out);
        return;
    }
#endif
    itp8PassGeneric(p, out);
}

} // namespace

bool CItp8::ProcessPage()
{
    using namespace unit2;
    if (off_) {
        for (int i = 0; i < kPage; ++i)
            out_[i] = 0.0f;
        return ended_;
    }
    Itp8Plan plan;
    std::memcpy(plan.run, window_, sizeof window_);
    int fetched = 0;
    // The step terms follow the reader's rate factor, which changes only
    // when a fetch reaches the loop.
    float factor = 0.0f, G = 0.0f, e = 1.0f;
    uint32_t stepFixed = 0;
    bool fresh = true;
    auto terms = [&](int i) {
        if (fresh || rateFactor_ != factor) {
            fresh = false;
            factor = rateFactor_;
            // (fmin(4, step) as a comparison: a NaN step gives 4 as well.)
            const float step = pitch_ * factor;
            const float s = step < 4.0f ? step : 4.0f;
            // The terms follow from s alone: a step the last page had takes
            // them as they were (the gain table is large, and its entry is
            // seldom still in the cache a page later).
            if (!(s == termsStep_)) {
                const float u = s - 1.0f < 0.0f ? 0.0f : (s - 1.0f > 1.0f ? 1.0f : s - 1.0f);
                termsStep_ = s;
                termsGain_ = g_tblItp8_Gain[static_cast<int>(u * 32768.0f)];
                termsE_ = (u - 1.0f) * (u - 1.0f) * 0.875f + 0.125f;
                termsFixed_ = static_cast<uint32_t>(s * float(kOne));
            }
            G = termsGain_;
            e = termsE_;
            stepFixed = termsFixed_;
        }
        plan.frac[i] = frac_;
        plan.pos[i] = fetched;
        plan.gain[i] = G;
        plan.e[i] = e;
    };
    if (!ended_ && reader_->steadyFor(CItp8::kMaxFetch)) {
        // The rate factor holds for the page: the phase walks by a fixed
        // step, so sample i's phase is start + i x step (no more than
        // 2^23 + 64 x 2^25 < 2^32: the carries the walk would count are its
        // upper bits). Then the page's samples are fetched in runs.
        terms(0);
        plan.uniform = true;
        const uint32_t start = frac_;
        // Four samples at a time (the same sums modulo 2^32).
        typedef uint32_t KlibU4 __attribute__((vector_size(16)));
        const KlibU4 lanes = {0, 1, 2, 3};
        KlibU4 at = start + lanes * stepFixed;
        const KlibU4 step4 = KlibU4{stepFixed, stepFixed, stepFixed, stepFixed} * 4u;
        const KlibV4 gain4 = klib_v4_splat(G), e4 = klib_v4_splat(e);
        plan.start = start;
        plan.step = stepFixed;
        // (The AVX2 passes work the rows out themselves.)
        for (int i = 0; i < (ksyn_sgls2_UseAvx2() ? 0 : kPage); i += 4) {
            const KlibU4 frac = at & (kOne - 1);
            const KlibU4 pos = at >> 23;
            std::memcpy(plan.frac + i, &frac, sizeof frac);
            std::memcpy(plan.pos + i, &pos, sizeof pos);
            klib_v4_store(plan.gain + i, gain4);
            klib_v4_store(plan.e + i, e4);
            at += step4;
        }
        const uint32_t end = start + static_cast<uint32_t>(kPage) * stepFixed;
        frac_ = end & (kOne - 1);
        fetched = static_cast<int>(end >> 23);
        if (fetched > 0)
            rateFactor_ = reader_->FetchRun(plan.run + 8, fetched);
    } else {
        plan.uniform = false;
        for (int i = 0; i < kPage; ++i) {
            terms(i);
            if (!ended_) {
                const uint32_t c = stepFixed + frac_;
                frac_ = c & (kOne - 1);
                // An ended reader keeps returning its end sample.
                for (uint32_t n = c >> 23; n > 0; --n)
                    plan.run[8 + fetched++] = fetch();
            }
        }
    }
    itp8Pass(plan, out_);
    // (After the pass: by then the fetch's stores, which the window's
    // loads straddle, have left for the cache.)
    std::memcpy(window_, plan.run + fetched, sizeof window_);
    return ended_;
}

bool TOsc::Initialize(TOscCmn* cmn, const uint8_t* wave, size_t waveSize, VTG_TAG_VR* block, float* groupOutL,
                      float* groupOutR, int index)
{
    if (!cmn || !wave || !block || !groupOutL || !groupOutR || index < 0 || index >= unit2::kChannels)
        return false;
    if (!porta_.Initialize(unit2::kPage) || !peg_.Initialize(unit2::kPage))
        return false;
    cmn_ = cmn;
    vr_ = block;
    const int lane = index % 4;
    mono_ = &cmn->mono[index / 4][lane];
    set_ = index / 4;
    laneL_ = cmn->lane[set_][0][lane];
    laneR_ = cmn->lane[set_][1][lane];
    groupL_ = groupOutL;
    groupR_ = groupOutR;
    for (int i = 0; i < 2; ++i)
        if (!reader_[i].Initialize(wave, waveSize, block, i))
            return false;
    return itp_[0].Initialize(&reader_[0], laneL_) && itp_[1].Initialize(&reader_[1], laneR_);
}

void TOsc::SetWave(const uint8_t* wave, size_t waveSize)
{
    reader_[0].SetWave(wave, waveSize);
    reader_[1].SetWave(wave, waveSize);
}

void TOsc::SetSampleRate(float rate)
{
    porta_.SetSampleRate(rate);
    peg_.SetSampleRate(rate);
}

void TOsc::SetParameter(int kind, float value)
{
    if (kind == 6)
        peg_.SetSusRate(static_cast<int32_t>(value));
    else if (kind == 7)
        tenthCent_ = value == 1.0f;
}

void TOsc::readPitch()
{
    pitch_ = static_cast<float>(vr_->pitch) * (tenthCent_ ? 0.1f : 1.0f);
    fine_ = static_cast<float>(vr_->finePitch) * (1.0f / 16384.0f) * 1200.0f;
}

void TOsc::SetActivate(int reg)
{
    const VTG_VR_LFO_UNIT& lfo = vr_->lfo[0];
    switch (reg) {
    case 19: pm_.SetLegDepth(lfo.legDepth[0]); break;
    case 22: readPitch(); break;
    case 23: porta_.SetRate(vr_->portaRate); break;
    case 24: porta_.SetSource(vr_->portaSource); break;
    case 25: porta_.SetTarget(vr_->portaTarget); break;
    case 26: pm_.SetDepth(lfo.pmDepth); break;
    case 27: peg_.SetHldTime(vr_->pegHold); break;
    case 28: peg_.Set1stRate(vr_->pegRate[0]); break;
    case 29: peg_.Set2ndRate(vr_->pegRate[1]); break;
    case 30: peg_.Set3rdRate(vr_->pegRate[2]); break;
    case 31: peg_.SetRlsRate(vr_->pegRlsRate); break;
    case 32: peg_.Set1stLevel(vr_->pegLevel[0]); break;
    case 33: peg_.Set2ndLevel(vr_->pegLevel[1]); break;
    case 34: peg_.Set3rdLevel(vr_->pegLevel[2]); break;
    case 35: peg_.SetRlsLevel(vr_->pegRlsLevel); break;
    default: break;
    }
}

void TOsc::SetKeyOn(int32_t lfoPhase, float lfoEg)
{
    stereo_ = vr_->waveMode == 7 || vr_->waveMode == 10;
    *mono_ = stereo_ ? 0.0f : 1.0f;
    itp_[0].SetKeyOn();
    if (stereo_)
        itp_[1].SetKeyOn();
    readPitch();
    porta_.SetKeyOn(vr_->portaOn == 1, vr_->portaRate, vr_->portaSource, vr_->portaTarget);
    peg_.SetKeyOn(vr_->pegOn == 1, vr_->pegExpRate == 1, vr_->pegHold, vr_->pegRate[0], vr_->pegRate[1],
                  vr_->pegRate[2], vr_->pegInitLevel, vr_->pegLevel[0], vr_->pegLevel[1], vr_->pegLevel[2]);
    const VTG_VR_LFO_UNIT& l = vr_->lfo[0];
    pm_.SetFreeWaveSlot(l.freeWaveSlot);
    pm_.SetKeyOn(lfoPhase, lfoEg, static_cast<int32_t>(l.wave > 17 ? 17 : l.wave), l.phase, l.invert[0] == 1,
                 l.pmDepth, 0, l.legSwitch[0] == 1, l.legDepth[0], l.maxDepth[0]);
}

void TOsc::SetWaveOff()
{
    itp_[0].SetOff();
    if (stereo_)
        itp_[1].SetOff();
}

void TOsc::SetReadersOff()
{
    itp_[0].SetOff();
    itp_[1].SetOff();
}

void TOsc::ClearWaveBuffer()
{
    std::memset(laneL_, 0, unit2::kPage * sizeof(float));
    std::memset(laneR_, 0, unit2::kPage * sizeof(float));
}

void TOsc::ProcessParameter(int32_t lfoPhase, float lfoEg)
{
    float mod = peg_.GetCurrent() + pm_.GetCurrent();
    mod = mod < -9600.0f ? -9600.0f : (mod > 9600.0f ? 9600.0f : mod);
    peg_.Process();
    pm_.Process(lfoPhase, lfoEg);
    float total = porta_.GetCurrent() + mod + pitch_ + fine_;
    total = total < -9600.0f ? -9600.0f : (total > 2400.0f ? 2400.0f : total);
    porta_.Process();
    // The rate factor depends on the total alone: a page whose total is the
    // last one's keeps the factor worked out then.
    if (!(total == stepTotal_)) {
        stepTotal_ = total;
        // g = (2400 - total) / 1200 lies in 0..10, so g x 4096 is exact
        // and its truncation holds floor(g) above the fraction's 4096ths
        // (exact as well): the entry and the power of two the full rule
        // (floor, fraction x 4096, truncated) reads.
        const float g = (2400.0f - total) / 1200.0f;
        const int32_t fixed = static_cast<int32_t>(g * 4096.0f);
        stepEntry_ = fixed & 4095;
        step_ = 4.0f * unit2::g_tblLogLin_Thr[stepEntry_] * unit2::ksyn_unit2_Pow2Neg(fixed >> 12);
    }
    itp_[0].SetPitch(step_);
    if (stereo_)
        itp_[1].SetPitch(step_);
}

void TOsc::PrefetchParameter(int32_t lfoPhase) const
{
    pm_.PrefetchWave(lfoPhase);
    __builtin_prefetch(&unit2::g_tblLogLin_Thr[stepEntry_]);
}

bool TOsc::ProcessWave()
{
    bool ended = itp_[0].ProcessPage();
    if (stereo_)
        ended = itp_[1].ProcessPage() || ended;
    return ended;
}

namespace {
#if defined(__x86_64__)
// TOsc::ProcessPage eight frames at a time: the four lanes' eight samples
// turned into eight frames of four lanes (two frames to a vector). The same
// operations on every value as the four-frame loop.
__attribute__((target("avx2"))) inline void lanesToFrames8(const float* lanes, int i, __m256 f[4])
{
    const __m256 l0 = _mm256_loadu_ps(lanes + i), l1 = _mm256_loadu_ps(lanes + unit2::kPage + i);
    const __m256 l2 = _mm256_loadu_ps(lanes + 2 * unit2::kPage + i), l3 = _mm256_loadu_ps(lanes + 3 * unit2::kPage + i);
    const __m256 t0 = _mm256_unpacklo_ps(l0, l1), t1 = _mm256_unpacklo_ps(l2, l3);
    const __m256 t2 = _mm256_unpackhi_ps(l0, l1), t3 = _mm256_unpackhi_ps(l2, l3);
    // Frames (i, i + 4), (i + 1, i + 5), (i + 2, i + 6), (i + 3, i + 7).
    const __m256 a = _mm256_shuffle_ps(t0, t1, 0x44), b = _mm256_shuffle_ps(t0, t1, 0xEE);
    const __m256 c = _mm256_shuffle_ps(t2, t3, 0x44), d = _mm256_shuffle_ps(t2, t3, 0xEE);
    f[0] = _mm256_permute2f128_ps(a, b, 0x20); // frames i, i + 1
    f[1] = _mm256_permute2f128_ps(c, d, 0x20);
    f[2] = _mm256_permute2f128_ps(a, b, 0x31);
    f[3] = _mm256_permute2f128_ps(c, d, 0x31);
}

__attribute__((target("avx2"))) void oscPageAvx2(const float* lanesL, const float* lanesR, const float* monoFlags,
                                                 const float* silence, float preGain, float* groupL, float* groupR,
                                                 float* scaledL, float* scaledR, bool allMono)
{
    const __m128 zero4 = _mm_setzero_ps();
    const __m128 sounding4 = _mm_cmpeq_ps(_mm_loadu_ps(silence), zero4);
    const __m128 mono4 = _mm_cmpeq_ps(_mm_loadu_ps(monoFlags), _mm_set1_ps(1.0f));
    const __m256 sounding = _mm256_set_m128(sounding4, sounding4), mono = _mm256_set_m128(mono4, mono4);
    const __m256 quarter = _mm256_set1_ps(0.25f), pre = _mm256_set1_ps(preGain);
    for (int i = 0; i < unit2::kPage; i += 8) {
        __m256 l[4];
        lanesToFrames8(lanesL, i, l);
        if (allMono) {
            for (int k = 0; k < 4; ++k) {
                const __m256 left = _mm256_and_ps(_mm256_mul_ps(l[k], quarter), sounding);
                _mm256_storeu_ps(groupL + (i + 2 * k) * 4, left);
                _mm256_storeu_ps(scaledL + (i + 2 * k) * 4, _mm256_mul_ps(left, pre));
            }
            continue;
        }
        __m256 r[4];
        lanesToFrames8(lanesR, i, r);
        for (int k = 0; k < 4; ++k) {
            const __m256 left = _mm256_and_ps(_mm256_mul_ps(l[k], quarter), sounding);
            const __m256 right =
                _mm256_blendv_ps(_mm256_and_ps(_mm256_mul_ps(r[k], quarter), sounding), left, mono);
            const int at = (i + 2 * k) * 4;
            _mm256_storeu_ps(groupL + at, left);
            _mm256_storeu_ps(groupR + at, right);
            _mm256_storeu_ps(scaledL + at, _mm256_mul_ps(left, pre));
            _mm256_storeu_ps(scaledR + at, _mm256_mul_ps(right, pre));
        }
    }
}
#endif
} // namespace

void TOsc::ProcessPage(float preGain, float* scaledL, float* scaledR, const float* silence)
{
#if defined(__x86_64__)
    if (ksyn_sgls2_UseAvx2()) {
        oscPageAvx2(cmn_->lane[set_][0][0], cmn_->lane[set_][1][0], mono_, silence, preGain, groupL_, groupR_, scaledL,
                    scaledR, groupMono());
        return;
    }
#endif
    // Four samples of the four lanes at a time, turned from lane-major to
    // frame-major. A lane that took the silent step contributes zeros (as
    // its cleared lane buffers would).
    typedef int32_t KlibI4 __attribute__((vector_size(16)));
    const KlibV4 zero = klib_v4_splat(0.0f);
    const KlibI4 sounding = klib_v4_load(silence) == zero;
    const KlibI4 mono = klib_v4_load(mono_) == klib_v4_splat(1.0f); // lane 0 of the group
    const KlibV4 quarter = klib_v4_splat(0.25f), pre = klib_v4_splat(preGain);
    if (groupMono()) {
        // Every lane mono: the right sides would repeat the left ones, and
        // nothing reads them (the right filter and EQ take the left ones'
        // output, the amplifier's level detection reads the left side twice).
        for (int i = 0; i < unit2::kPage; i += 4) {
            KlibV4 l[4];
            for (int k = 0; k < 4; ++k)
                l[k] = klib_v4_load(&cmn_->lane[set_][0][k][i]);
            const KlibV4 t0 = __builtin_shufflevector(l[0], l[1], 0, 4, 1, 5);
            const KlibV4 t1 = __builtin_shufflevector(l[2], l[3], 0, 4, 1, 5);
            const KlibV4 t2 = __builtin_shufflevector(l[0], l[1], 2, 6, 3, 7);
            const KlibV4 t3 = __builtin_shufflevector(l[2], l[3], 2, 6, 3, 7);
            const KlibV4 f[4] = {__builtin_shufflevector(t0, t1, 0, 1, 4, 5), __builtin_shufflevector(t0, t1, 2, 3, 6, 7),
                                 __builtin_shufflevector(t2, t3, 0, 1, 4, 5), __builtin_shufflevector(t2, t3, 2, 3, 6, 7)};
            for (int k = 0; k < 4; ++k) {
                const KlibV4 left = sounding ? f[k] * quarter : zero;
                klib_v4_store(groupL_ + (i + k) * 4, left);
                klib_v4_store(scaledL + (i + k) * 4, left * pre);
            }
        }
        return;
    }
    for (int i = 0; i < unit2::kPage; i += 4) {
        KlibV4 l[4], r[4];
        for (int k = 0; k < 4; ++k) {
            l[k] = klib_v4_load(&cmn_->lane[set_][0][k][i]);
            r[k] = klib_v4_load(&cmn_->lane[set_][1][k][i]);
        }
        for (KlibV4* m : {l, r}) {
            const KlibV4 t0 = __builtin_shufflevector(m[0], m[1], 0, 4, 1, 5);
            const KlibV4 t1 = __builtin_shufflevector(m[2], m[3], 0, 4, 1, 5);
            const KlibV4 t2 = __builtin_shufflevector(m[0], m[1], 2, 6, 3, 7);
            const KlibV4 t3 = __builtin_shufflevector(m[2], m[3], 2, 6, 3, 7);
            m[0] = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
            m[1] = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
            m[2] = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
            m[3] = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
        }
        for (int f = 0; f < 4; ++f) {
            const KlibV4 left = sounding ? l[f] * quarter : zero;
            // (l - r) x mono + r with a mono flag of 1.0 or 0.0: a mono
            // lane's right buffer is not read.
            const KlibV4 right = mono ? left : (sounding ? r[f] * quarter : zero);
            const int at = (i + f) * 4;
            klib_v4_store(groupL_ + at, left);
            klib_v4_store(groupR_ + at, right);
            klib_v4_store(scaledL + at, left * pre);
            klib_v4_store(scaledR + at, right * pre);
        }
    }
}

} // namespace SoftGLS2
} // namespace ksyn

#include "VtgLfo.h"
#include "VtgDcf.h"

#include "VtgTables.h"
#include "synth/engine/dsp-util/KlibConvert.h"

namespace ksyn {
namespace unit2 {

namespace {

float randomBipolar(VtgRandom& random)
{
    return static_cast<float>(random.Next()) * (1.0f / 2147483648.0f) * 2.0f - 1.0f;
}

struct WaveRow {
    int32_t wave;
    int32_t sh;
    int32_t phase;
    float polarity;
    float centre;
};

const WaveRow kWaveRows[17] = {
    {1, 0, 0, 1, 0.5f},   {3, 0, 0, 1, 0.5f}, {2, 0, 0, 1, 0.5f}, {4, 2, 0, 1, 0.0f}, {0, 0, 0, 1, 0.5f},
    {1, 0, 180, -1, 0},   {3, 0, 90, 1, 0},   {2, 0, 0, 1, 0},    {4, 4, 0, 1, 0},    {1, 0, 180, -1, 0.5f},
    {3, 0, 90, 1, 0.5f},  {2, 0, 0, 1, 0.5f}, {4, 4, 0, 1, 0},    {4, 1, 0, 1, 0},    {4, 4, 0, 1, 0},
    {4, 8, 0, 1, 0},      {4, 0, 0, 1, 0},
};

} // namespace

void VtgRandom::Seed(uint32_t seed)
{
    state_ = 0x9E3779B97F4A7C15ull ^ seed;
    if (state_ == 0)
        state_ = 1;
}

uint32_t VtgRandom::Next()
{
    // xorshift64*: no lock, no allocation.
    uint64_t x = state_;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    state_ = x;
    return static_cast<uint32_t>((x * 0x2545F4914F6CDD1Dull) >> 33);
}

float CVtgLfoWaveSlots::Read(const int16_t* wave, int32_t phase)
{
    const int32_t q = phase & 0xFFFF;
    const int32_t i = q >> 9; // 512 clock steps a point
    const float f = static_cast<float>(q & 511) * (1.0f / 512.0f);
    const float a = static_cast<float>(wave[i]);
    const float b = static_cast<float>(wave[(i + 1) & (kPoints - 1)]);
    const float v = (a + (b - a) * f - 2048.0f) * (1.0f / 2048.0f);
    return v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
}

CVtgLfoCnt::CVtgLfoCnt() = default;

void CVtgLfoCnt::SetRandom(VtgRandom* random)
{
    if (random)
        acc_ = static_cast<int32_t>(static_cast<float>(random->Next()) * (1.0f / 2147483648.0f) * float(0x7FFFFF));
}

bool CVtgLfoCnt::Initialize(int32_t pageSamples)
{
    if (pageSamples < 1)
        return false;
    pageSamples_ = pageSamples;
    secondsPerPage_ = static_cast<float>(pageSamples) / 44100.0f;
    SetFreqInternal();
    return true;
}

void CVtgLfoCnt::SetSampleRate(float rate)
{
    if (!(rate > 0.0f))
        return;
    secondsPerPage_ = static_cast<float>(pageSamples_) / rate;
    SetFreqInternal();
}

void CVtgLfoCnt::SetFreq(int32_t reg)
{
    freq_ = static_cast<float>(reg) * 0.01f;
    SetFreqInternal();
}

void CVtgLfoCnt::SetFreqInternal()
{
    const double inc = static_cast<double>(secondsPerPage_) * 8388608.0 * static_cast<double>(freq_);
    if (!(inc > 0.0))
        inc_ = 0;
    else if (inc >= s_LfoCnt_D_max)
        inc_ = s_LfoCnt_D_max;
    else
        inc_ = static_cast<int32_t>(inc);
}

void CVtgLfoCnt::SetKeyOn(bool keySync, int32_t freqReg)
{
    if (keySync)
        acc_ = 0;
    SetFreq(freqReg);
}

bool CVtgLfoEg::Initialize(int32_t pageSamples)
{
    if (pageSamples < 1)
        return false;
    pageSamples_ = pageSamples;
    pagesPerSecond_ = 44100.0f / static_cast<float>(pageSamples);
    recompute();
    return true;
}

void CVtgLfoEg::SetSampleRate(float rate)
{
    if (!(rate > 0.0f))
        return;
    pagesPerSecond_ = rate / static_cast<float>(pageSamples_);
    recompute();
}

void CVtgLfoEg::recompute()
{
    delayPages_ = static_cast<int32_t>(delay_ * pagesPerSecond_);
    fadePages_ = static_cast<int32_t>(fadeIn_ * pagesPerSecond_);
}

void CVtgLfoEg::SetDelayTime(int32_t reg)
{
    delay_ = static_cast<float>(reg) * 0.01f;
    delayPages_ = static_cast<int32_t>(delay_ * pagesPerSecond_);
}

void CVtgLfoEg::SetFadeInTime(int32_t reg)
{
    fadeIn_ = static_cast<float>(reg) * 0.01f;
    fadePages_ = static_cast<int32_t>(fadeIn_ * pagesPerSecond_);
}

void CVtgLfoEg::SetKeyOn(int32_t delayReg, int32_t fadeReg)
{
    SetDelayTime(delayReg);
    SetFadeInTime(fadeReg);
    counter_ = 0;
    if (delayPages_ >= 1) {
        state_ = 0;
        level_ = 0.0f;
    } else if (fadePages_ < 1) {
        state_ = 2;
        level_ = 1.0f;
    } else {
        state_ = 1;
        level_ = 0.0f;
    }
}

float CVtgLfoEg::processRamp()
{
    if (state_ == 0) {
        if (++counter_ >= delayPages_) {
            counter_ = 0;
            if (fadePages_ > 0) {
                state_ = 1;
                level_ = 0.0f;
            } else {
                state_ = 2;
                level_ = 1.0f;
            }
        } else {
            level_ = 0.0f;
        }
    } else if (state_ == 1) {
        if (++counter_ >= fadePages_) {
            counter_ = fadePages_;
            state_ = 2;
            level_ = 1.0f;
        } else {
            level_ = static_cast<float>(counter_) / static_cast<float>(fadePages_);
        }
    } else {
        level_ = 1.0f;
    }
    return level_;
}

void CVtgLfoModBase::drawHeld()
{
    if (random_)
        held_ = randomBipolar(*random_);
}

void CVtgLfoModBase::SetWaveInternal()
{
    const int32_t reg = waveReg_ < 0 ? 16 : (waveReg_ > 15 ? 16 : waveReg_);
    const WaveRow& row = kWaveRows[reg];
    tableWave_ = row.wave;
    shSpeed_ = row.sh;
    freeWave_ = waveReg_ == 16;
    if (pm_) {
        phaseOffset_ = ksyn_unit2_vtg_ConvertLfoInitPhase(phaseReg_);
        polarity_ = invert_ ? -1.0f : 1.0f;
    } else {
        polarity_ = invert_ ? -row.polarity : row.polarity;
        centreFactor_ = row.centre;
        phaseOffset_ = ksyn_unit2_vtg_ConvertLfoInitPhase(row.phase + phaseReg_);
    }
}

namespace {

// g_tblWavSineQuarter[idx] (idx 0 .. 16384), bit for bit, worked out
// instead of read: the table's 64 KB do not stay in the caches from one
// page to the next, and each channel's phase reads a line of its own. The
// table holds sin(x) of the same double x rounded to a float; the odd
// series through x^21 (in x^2, Estrin's order) comes within a few units of
// a double's last place of it on the quarter cycle, far inside the half of
// a float's unit that the rounding forgives (the test of the LFO waves
// holds every phase to the table).
inline float sineQuarter(int32_t idx)
{
    const double pi = 3.14159265358979323846;
    const double x = 2.0 * pi * idx / 65536.0;
    const double s = x * x, s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    const double a01 = 1.0 + -0.16666666666666666 * s;
    const double a23 = 0.008333333333333333 + -0.0001984126984126984 * s;
    const double a45 = 2.7557319223985893e-06 + -2.505210838544172e-08 * s;
    const double a67 = 1.6059043836821613e-10 + -7.647163731819816e-13 * s;
    const double a89 = 2.8114572543455206e-15 + -8.22063524662433e-18 * s;
    const double b0 = a01 + a23 * s2, b1 = a45 + a67 * s2, b2 = a89 + 1.9572941063391263e-20 * s2;
    return static_cast<float>(x * ((b0 + b1 * s4) + b2 * s8));
}

// ksyn_unit2_LfoWave(wave, p) (p 0 .. 65535), bit for bit, with the
// comparisons of the phase taken as selections instead of branches: from
// one channel's LFO to the next the phase's half or quarter is a coin toss
// to the branch predictor. The same table entries and the same conversions
// and divisions of the same integers.
inline float lfoWave(int32_t wave, int32_t p)
{
    const int32_t upper = p >> 15; // 1 from half a cycle on
    switch (wave) {
    case 0: {
        const int32_t m = p & 32767;
        // m below a quarter cycle or its mirror above one: 16384 - |m - 16384|.
        const int32_t d = m - 16384;
        const int32_t idx = 16384 - (d < 0 ? -d : d);
        uint32_t bits = klib_FloatBits(sineQuarter(idx)) ^ (static_cast<uint32_t>(upper & (m != 0)) << 31);
        // Half a cycle reads its own value.
        const uint32_t half = 0u - static_cast<uint32_t>(p == 32768);
        bits = (bits & ~half) | (klib_FloatBits(g_tblWavSineHalf) & half);
        return klib_BitsFloat(bits);
    }
    case 1: return static_cast<float>(p - (upper << 16)) / 32768.0f;
    case 2: return klib_BitsFloat(0x3F800000u | (static_cast<uint32_t>(upper) << 31));
    case 3: {
        // p up to a quarter cycle, 32768 - p up to three quarters, p - 65536 after.
        const int32_t rising = -static_cast<int32_t>(p < 16384), falling = -static_cast<int32_t>(p >= 49152);
        const int32_t n = (p & rising) | ((32768 - p) & ~(rising | falling)) | ((p - 65536) & falling);
        return static_cast<float>(n) / 16384.0f;
    }
    default: return 0.0f;
    }
}

} // namespace

float ksyn_unit2_LfoWaveSelected(int32_t wave, int32_t p)
{
    return lfoWave(wave, p);
}

namespace {
// The last table wave worked out on this thread, by wave and phase: a
// channel's pitch, cutoff and amplitude LFOs step one after the other at
// the clock's one phase, and where they share a wave and its phase offset
// the second and third find the first's value here. The value follows from
// the wave and the phase alone, so whoever left it, it is the same.
struct LfoWaveMemo {
    int32_t key = -1; // wave << 16 | phase; -1 matches none
    float value = 0.0f;
};
thread_local LfoWaveMemo s_lfoWaveMemo;
} // namespace

float CVtgLfoModBase::tableValue(int32_t q) const
{
    if (!freeWave_) {
        const int32_t key = static_cast<int32_t>((static_cast<uint32_t>(tableWave_) << 16) | static_cast<uint32_t>(q));
        LfoWaveMemo& memo = s_lfoWaveMemo;
        if (memo.key != key) {
            memo.key = key;
            memo.value = lfoWave(tableWave_, q);
        }
        return memo.value;
    }
    const int16_t* wave = freeWaves_ ? freeWaves_->Get(freeSlot_) : nullptr;
    return wave ? CVtgLfoWaveSlots::Read(wave, q) : 0.0f;
}

float CVtgLfoModBase::waveValue(int32_t phase)
{
    if (shSpeed_ == 0) {
        const int32_t q = (phase + phaseOffset_) & 0xFFFF;
        lastPhase_ = q;
        return tableValue(q);
    }
    const int32_t q = (phase * shSpeed_ + phaseOffset_) & 0xFFFF;
    if (q < lastPhase_)
        drawHeld();
    lastPhase_ = q;
    return held_;
}

float CVtgLfoModBase::peekWave(int32_t phase) const
{
    if (shSpeed_ != 0)
        return held_;
    return tableValue((phase + phaseOffset_) & 0xFFFF);
}

float CVtgLfoModBase::totalDepth(float legLevel) const
{
    const float t = legDepth_ * (legFlag_ ? legLevel : 1.0f) + depth_;
    if (t > maxDepth_)
        return maxDepth_;
    return t > 0.0f ? t : 0.0f;
}

void CVtgLfoModBase::keyOnCommon(int32_t wave, int32_t phaseDeg, bool invert, int32_t depth, bool legFlag,
                                 int32_t legDepth, int32_t maxDepthReg)
{
    waveReg_ = wave;
    phaseReg_ = phaseDeg;
    invert_ = invert;
    SetWaveInternal();
    legFlag_ = legFlag;
    maxDepth_ = static_cast<float>(maxDepthReg) * depthScale_;
    SetDepth(depth);
    (void)legDepth;
}

void CVtgLfoPm::SetKeyOn(int32_t phase, float legLevel, int32_t wave, int32_t phaseDeg, bool invert, int32_t depth,
                         int32_t, bool legFlag, int32_t legDepth, int32_t maxDepthReg)
{
    keyOnCommon(wave, phaseDeg, invert, depth, legFlag, legDepth, maxDepthReg);
    SetLegDepth(legDepth);
    const float d = totalDepth(legLevel);
    output_ = polarity_ * 0.5f * waveValue(phase) * d;
}

float CVtgLfoPm::Process(int32_t phase, float legLevel)
{
    const float d = totalDepth(legLevel);
    output_ = polarity_ * 0.5f * waveValue(phase) * d;
    return output_ * 1200.0f;
}

bool CVtgLfoAm::Initialize(int32_t pageSamples)
{
    if (pageSamples < 1)
        return false;
    pageSamples_ = pageSamples;
    pageFactor_ = static_cast<float>(pageSamples);
    SetDepthRate(depthRate_);
    return true;
}

void CVtgLfoAm::SetSampleRate(float rate)
{
    if (!(rate > 0.0f))
        return;
    pageFactor_ = static_cast<float>(pageSamples_) * 44100.0f / rate;
    SetDepthRate(depthRate_);
}

void CVtgLfoAm::SetDepthRate(int32_t reg)
{
    depthRate_ = reg;
    smoother_.SetRate(ksyn_unit2_vtg_GetEgRateVol(reg) * pageFactor_);
}

void CVtgLfoAm::SetKeyOn(int32_t phase, float legLevel, int32_t wave, int32_t phaseDeg, bool invert, int32_t depth,
                         int32_t depthRate, bool legFlag, int32_t legDepth, int32_t maxDepthReg)
{
    keyOnCommon(wave, phaseDeg, invert, depth, legFlag, legDepth, maxDepthReg);
    SetDepthRate(depthRate);
    SetLegDepth(legDepth);
    const float d = totalDepth(legLevel);
    smoother_.SetTarget(d, true);
    output_ = (-0.5f * polarity_ * waveValue(phase) + 0.5f) * d;
}

float CVtgLfoAm::Process(int32_t phase, float legLevel)
{
    ksyn_unit2_StepToward(smoother_, totalDepth(legLevel), false);
    const float d = smoother_.current;
    output_ = (-0.5f * polarity_ * waveValue(phase) + 0.5f) * d;
    return output_;
}

bool CVtgLfoCm::Initialize(int32_t pageSamples)
{
    if (pageSamples < 1)
        return false;
    pageSamples_ = pageSamples;
    pageFactor_ = static_cast<float>(pageSamples);
    smoother_.SetRate(g_tblTgm3_EgRate_Nrm[80] * pageFactor_);
    return true;
}

void CVtgLfoCm::SetSampleRate(float rate)
{
    if (!(rate > 0.0f))
        return;
    pageFactor_ = static_cast<float>(pageSamples_) * 44100.0f / rate;
    smoother_.SetRate(g_tblTgm3_EgRate_Nrm[80] * pageFactor_);
}

void CVtgLfoCm::SetKeyOn(int32_t phase, float legLevel, int32_t wave, int32_t phaseDeg, bool invert, int32_t depth,
                         int32_t, bool legFlag, int32_t legDepth, int32_t maxDepthReg)
{
    keyOnCommon(wave, phaseDeg, invert, depth, legFlag, legDepth, maxDepthReg);
    SetLegDepth(legDepth);
    const float d = totalDepth(legLevel);
    smoother_.SetTarget(d, true);
    output_ = (0.5f * polarity_ * waveValue(phase) - 0.5f) * d;
    centreOffset_ = centreFactor_ * d;
}

float CVtgLfoCm::Process(int32_t phase, float legLevel)
{
    const float d = totalDepth(legLevel);
    ksyn_unit2_StepToward(smoother_, d, false);
    const float s = smoother_.current;
    output_ = (0.5f * polarity_ * waveValue(phase) - 0.5f) * s;
    centreOffset_ = centreFactor_ * d;
    return output_ * 1200.0f;
}

} // namespace unit2
} // namespace ksyn

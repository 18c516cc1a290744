#pragma once
// Renders one preset effect row through a fresh block core as a user hears
// it: a test signal of a given length, then silence, in one connection;
// gathers what the level tests judge (finiteness, peak, energy in and out
// over a window, the last sample above a floor, the sine's harmonics).
// Every take says where it was read: before the block's output guard (what
// the modules put out, where levels and full scale are judged) or at it
// (what a user hears; only what the guard cannot change is judged there).

#include "synth/effects/keff_dmi.h"
#include "synth/effects/sef_block.h"
#include "synth/effects/uef_preset.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

namespace effectlevels {

constexpr int kRate = 44100;

struct CoreDeleter {
    void operator()(keff::dmi::CCore* c) const { delete c; }
};
using CorePtr = std::unique_ptr<keff::dmi::CCore, CoreDeleter>;

// A 1 kHz sine, white noise, a held offset, or a steady sine of the plan's
// frequency.
enum class Signal { Sine1k, Noise, Dc, Tone };

// Where a take reads the block's output.
enum class ReadAt {
    BeforeGuard, // what the modules put out, the block's output saturation left out
    AtGuard,     // after it, as a user hears it
};

// Full scale as the guard keeps it: [-1, 1 - 2^-15].
constexpr float kFullScaleTop = 32767.0f / 32768.0f;
inline bool pastFullScale(float v) { return v > kFullScaleTop || v < -1.0f; }

// Connection as the core's kind-0 parameter takes it: 1 system (send), 0
// insertion.
constexpr short kSend = 1;
constexpr short kInsertion = 0;

// A core of the block type (2 reverb, 3 chorus, 4 variation) with the row
// selected; the variation core is put in the connection first.
inline CorePtr coreFor(uint32_t blockType, uint32_t key, short connection)
{
    CorePtr c(blockType == 2 ? keff_dmi_CreateRevNew() : blockType == 3 ? keff_dmi_CreateChoNew() : keff_dmi_CreateVarNew());
    c->SetSampleRate(static_cast<float>(kRate));
    if (blockType == 4)
        c->SetDmiParameter(0, 0, connection);
    c->SetDmiParameter(1, 0, static_cast<short>(key >> 8));
    c->SetDmiParameter(2, 0, static_cast<short>(key & 0xFF));
    return c;
}

// The input sample n of a signal at a given peak (0.5, -6 dBFS, unless
// told), the same on both channels; noise is white and uniform; a note is
// a recording (see notes()) scaled to the peak.
class Source {
public:
    explicit Source(Signal s, double peak = 0.5, const std::vector<float>* recording = nullptr,
                    uint32_t seed = 12345u, double hz = 1000.0)
        : signal_(s), peak_(peak), recording_(recording), seed_(seed), hz_(hz)
    {
    }
    float next()
    {
        const int n = n_++;
        if (recording_)
            return n < static_cast<int>(recording_->size()) ? static_cast<float>(peak_ * (*recording_)[n]) : 0.0f;
        switch (signal_) {
        case Signal::Sine1k: return static_cast<float>(peak_ * std::sin(2.0 * M_PI * 1000.0 * n / kRate));
        case Signal::Noise:
            seed_ = seed_ * 1664525u + 1013904223u;
            return static_cast<float>(2.0 * peak_ * ((seed_ >> 8) * (1.0 / 16777216.0) - 0.5));
        case Signal::Dc: return static_cast<float>(0.2 * peak_);
        case Signal::Tone: return static_cast<float>(peak_ * std::sin(2.0 * M_PI * hz_ * n / kRate));
        }
        return 0.0f;
    }

private:
    Signal signal_;
    double peak_;
    const std::vector<float>* recording_;
    uint32_t seed_;
    double hz_;
    int n_ = 0;
};

struct Take {
    ReadAt readAt = ReadAt::BeforeGuard;
    bool finite = true;
    float peak = 0.0f;      // of the output where it was read
    long samples = 0;       // output samples counted for the saturation share (both channels)
    long saturated = 0;     // of them, those outside [-1, 1 - 2^-15], where the guard acts
    double inEnergy = 0.0;  // mean of the two channels, over the measuring window of the input
    double outEnergy = 0.0; // mean of the two channels, over the window and the echo allowance
    long lastLoud = -1;     // last sample (counted from the input's end) at or above the floor
    std::vector<float> sineWindow; // left output over the measuring window
    std::vector<float> left;       // the whole left output, when kept
    std::vector<float> right;      // the whole right output, when kept

    double levelDb() const { return 10.0 * std::log10(outEnergy / inEnergy); }
    double saturatedShare() const { return samples ? double(saturated) / double(samples) : 0.0; }
};

struct Plan {
    int inputSamples = kRate / 2;
    int measureFrom = kRate / 10;   // past the block's output fade-in
    int echoAllowance = 0;          // output samples after the input still counted as its level
    int silenceSamples = kRate;     // rendered after the input
    float floor = 1e-4f;
    bool keepSineWindow = false;
    bool keepLeft = false;
    bool leftOnly = false;          // the signal on the left input only
    ReadAt readAt = ReadAt::BeforeGuard; // where the output is read
    double peak = 0.5;              // of the input signal
    double hz = 1000.0;             // of a Signal::Tone
    bool independentRight = false;  // the right input its own noise, not the left's
    const std::vector<float>* recording = nullptr; // played instead of the signal
};

// Renders input then silence through the core, in pages of 441 samples.
inline Take render(keff::dmi::CCore& core, Signal signal, const Plan& plan)
{
    Take t;
    t.readAt = plan.readAt;
    Source src(signal, plan.peak, plan.recording, 12345u, plan.hz);
    Source srcRight(signal, plan.peak, plan.recording, 67890u, plan.hz);
    core.block()->SetOutputGuard(plan.readAt == ReadAt::AtGuard);
    const int total = plan.inputSamples + plan.silenceSamples;
    constexpr int kChunk = 441;
    float l[kChunk], r[kChunk], inCopy[kChunk], inRight[kChunk];
    float* io[2] = {l, r};
    if (plan.keepSineWindow)
        t.sineWindow.reserve(static_cast<size_t>(plan.inputSamples - plan.measureFrom));
    for (int done = 0; done < total; done += kChunk) {
        const int len = total - done < kChunk ? total - done : kChunk;
        for (int i = 0; i < len; ++i) {
            const float x = done + i < plan.inputSamples ? src.next() : 0.0f;
            l[i] = inCopy[i] = x;
            const float xr = plan.independentRight && done + i < plan.inputSamples ? srcRight.next() : x;
            r[i] = inRight[i] = plan.leftOnly ? 0.0f : xr;
        }
        core.Process(io, io, len);
        for (int i = 0; i < len; ++i) {
            const int n = done + i;
            if (!std::isfinite(l[i]) || !std::isfinite(r[i])) {
                t.finite = false;
                return t;
            }
            const float a = std::fabs(l[i]) > std::fabs(r[i]) ? std::fabs(l[i]) : std::fabs(r[i]);
            t.peak = a > t.peak ? a : t.peak;
            if (n >= plan.measureFrom && n < plan.inputSamples) {
                for (float v : {l[i], r[i]}) {
                    ++t.samples;
                    if (pastFullScale(v))
                        ++t.saturated;
                }
            }
            if (plan.keepLeft) {
                t.left.push_back(l[i]);
                t.right.push_back(r[i]);
            }
            if (n >= plan.measureFrom && n < plan.inputSamples) {
                t.inEnergy += 0.5 * (double(inCopy[i]) * inCopy[i] + double(inRight[i]) * inRight[i]);
                if (plan.keepSineWindow)
                    t.sineWindow.push_back(l[i]);
            }
            if (n >= plan.measureFrom && n < plan.inputSamples + plan.echoAllowance)
                t.outEnergy += 0.5 * (double(l[i]) * l[i] + double(r[i]) * r[i]);
            if (n >= plan.inputSamples && a >= plan.floor)
                t.lastLoud = n - plan.inputSamples;
        }
    }
    return t;
}

// The discrete Fourier transform of x, zero-padded to n (a power of two),
// windowed by w when given.
inline std::vector<std::complex<double>> spectrumOf(const std::vector<float>& x, size_t n, bool hann = false)
{
    std::vector<std::complex<double>> a(n);
    const size_t skip = x.size() > n ? x.size() - n : 0;
    for (size_t i = 0; i < n && skip + i < x.size(); ++i) {
        const double w = hann ? 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n)) : 1.0;
        a[i] = w * x[skip + i];
    }
    for (size_t i = 1, j = 0; i < n; ++i) { // bit-reversed order
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> z = 1.0;
            for (size_t k = 0; k < len / 2; ++k, z *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * z;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    return a;
}

// The power of harmonics 2-9 together against the fundamental's (1 kHz), in
// dB. Each is the power of the spectrum within 450 Hz of its frequency, so a
// rotary speaker's Doppler sweep, which spreads a partial over a band
// growing with its number (about 5 % either side), still counts whole.
inline double harmonicsDb(const std::vector<float>& x)
{
    size_t n = 1;
    while (n * 2 <= x.size())
        n *= 2;
    const std::vector<std::complex<double>> a = spectrumOf(x, n, true);
    auto band = [&](double hz) {
        const double binHz = double(kRate) / double(n);
        const size_t lo = static_cast<size_t>((hz - 450.0) / binHz), hi = static_cast<size_t>((hz + 450.0) / binHz);
        double p = 0.0;
        for (size_t b = lo; b <= hi && b < n / 2; ++b)
            p += std::norm(a[b]);
        return p;
    };
    const double f = band(1000.0);
    double h = 0.0;
    for (int k = 2; k <= 9; ++k)
        h += band(1000.0 * k);
    return 10.0 * std::log10(h / f);
}

// The preset rows of a block type, with their base type ids.
inline std::vector<const uef::PresetEffectTypeManager::PRESET*> rowsOf(uint32_t blockType)
{
    using M = uef::PresetEffectTypeManager;
    std::vector<const M::PRESET*> rows;
    for (uint32_t b = 0; b < M::BLOCK::TABLE_SIZE; ++b) {
        const M::BLOCK& blk = M::BLOCK::TABLE[b];
        if (blk.blockType != blockType)
            continue;
        for (uint32_t k = 0; k < blk.presetCount; ++k)
            rows.push_back(&blk.presets[k]);
    }
    return rows;
}

} // namespace effectlevels

#pragma once
// Channel LFOs: the clock, the LFO envelope (delay and fade-in) and the
// pitch, amplitude and cutoff modulators fed by the clock's phase.

#include "synth/engine/dsp-util/KlibItp.h"

#include <atomic>
#include <cstdint>

namespace ksyn {
namespace unit2 {

// The engine's own random source for LFO phases and sample-and-hold values
// (xorshift64*): each engine owns one, seeded at its creation with a fixed
// seed unless another is set, so equal seeds render equal bits. No lock, no
// allocation.
class VtgRandom {
public:
    static constexpr uint32_t kDefaultSeed = 0x5EED1234u;
    explicit VtgRandom(uint32_t seed = kDefaultSeed) { Seed(seed); }
    void Seed(uint32_t seed);
    // Uniform in [0, 2^31).
    uint32_t Next();

private:
    uint64_t state_ = 1;
};

// The engine's free LFO waves: per slot a pointer to a 128-point wave the
// tone generator owns and keeps alive (points 0..4095, 2048 the centre).
// Only the pointer is kept, never a copy; registering and reading take no
// lock and allocate nothing. A slot without a wave plays flat.
class CVtgLfoWaveSlots {
public:
    static constexpr int kSlots = 128;
    static constexpr int kPoints = 128;

    CVtgLfoWaveSlots()
    {
        for (auto& s : slots_)
            s.store(nullptr, std::memory_order_relaxed);
    }
    CVtgLfoWaveSlots(const CVtgLfoWaveSlots&) = delete;
    CVtgLfoWaveSlots& operator=(const CVtgLfoWaveSlots&) = delete;

    // False, with the slot untouched, for a slot outside 0..127 or no wave.
    bool Register(int slot, const int16_t* wave)
    {
        if (slot < 0 || slot >= kSlots || !wave)
            return false;
        slots_[slot].store(wave, std::memory_order_release);
        return true;
    }
    const int16_t* Get(int slot) const
    {
        return slot >= 0 && slot < kSlots ? slots_[slot].load(std::memory_order_acquire) : nullptr;
    }
    // The wave at a clock phase (0..65535 a cycle) in -1..1, straight-line
    // between neighbouring points, the last point leading back to the first.
    static float Read(const int16_t* wave, int32_t phase);

private:
    std::atomic<const int16_t*> slots_[kSlots];
};

// A free LFO wave handed to the engine (additional-data request kind 1).
struct VtgLfoWaveRecord {
    uint16_t slot;
    const int16_t* samples;
};

// ksyn_unit2_LfoWave(wave, p) for p 0 .. 65535, the same bits, as the
// modulators' steps work it out (the phase's comparisons as selections).
float ksyn_unit2_LfoWaveSelected(int32_t wave, int32_t p);

class CVtgLfoCnt {
public:
    static constexpr int32_t s_LfoCnt_D_max = 0x3FFFFF;

    CVtgLfoCnt();
    virtual ~CVtgLfoCnt() = default;
    virtual bool Initialize(int32_t pageSamples);
    virtual void SetSampleRate(float rate);
    virtual void SetKeyOn(bool keySync, int32_t freqReg);
    virtual void SetFreq(int32_t reg);
    virtual int32_t Process()
    {
        acc_ = (acc_ + inc_) & 0x7FFFFF;
        return GetCurrent();
    }
    virtual int32_t GetCurrent() const { return acc_ >> 7; }
    // Draws the free-running start phase from the generator.
    void SetRandom(VtgRandom* random);
    void SetFreqInternal();
    int32_t increment() const { return inc_; }
    // The phase the next Process() gives.
    int32_t nextPhase() const { return ((acc_ + inc_) & 0x7FFFFF) >> 7; }
    // The counter as `pages` Process() calls leave it (the sum is taken
    // modulo 2^23 either way).
    void Advance(uint32_t pages)
    {
        acc_ = static_cast<int32_t>((static_cast<uint32_t>(acc_) + pages * static_cast<uint32_t>(inc_)) & 0x7FFFFFu);
    }

private:
    int32_t pageSamples_ = 64;
    float secondsPerPage_ = 64.0f / 44100.0f;
    float freq_ = 344.53119f;
    int32_t acc_ = 0;
    int32_t inc_ = s_LfoCnt_D_max;
};

class CVtgLfoEg {
public:
    virtual ~CVtgLfoEg() = default;
    virtual bool Initialize(int32_t pageSamples);
    virtual void SetSampleRate(float rate);
    virtual void SetDelayTime(int32_t reg);
    virtual void SetFadeInTime(int32_t reg);
    virtual void SetKeyOn(int32_t delayReg, int32_t fadeReg);
    // Past its delay and fade-in the level stays 1: that page's step is
    // taken here, the others out of line.
    virtual float Process()
    {
        if (state_ == 2) {
            level_ = 1.0f;
            return level_;
        }
        return processRamp();
    }
    virtual float GetCurrent() const { return level_; }

private:
    float processRamp();
    void recompute();
    int32_t pageSamples_ = 64;
    float pagesPerSecond_ = 44100.0f / 64.0f;
    float level_ = 1.0f;
    int32_t state_ = 2;
    float delay_ = 0.0f;
    float fadeIn_ = 0.0f;
    int32_t counter_ = 0;
    int32_t delayPages_ = 0;
    int32_t fadePages_ = 0;
};

// What the three modulators share: the wave parameters and the page value.
class CVtgLfoModBase {
public:
    virtual ~CVtgLfoModBase() = default;
    virtual void SetLegDepth(int32_t reg) { legDepth_ = static_cast<float>(reg) * depthScale_; }
    virtual void SetDepth(int32_t reg) { depth_ = static_cast<float>(reg) * depthScale_; }
    virtual void SetWave(int32_t reg)
    {
        waveReg_ = reg;
        SetWaveInternal();
    }
    virtual float GetCurrent() const { return output_; }
    // The depth a page would use for an LFO-envelope level (clamped).
    float GetDepth(float legLevel) const { return totalDepth(legLevel); }
    // The generator of the sample-and-hold values; draws the first held one.
    // Without a generator the held value stays 0.
    void SetRandom(VtgRandom* random)
    {
        random_ = random;
        drawHeld();
    }
    // The engine's free waves, and the slot wave type 16 plays (read from
    // the unit's registers before each key-on).
    void SetFreeWaves(const CVtgLfoWaveSlots* waves) { freeWaves_ = waves; }
    void SetFreeWaveSlot(int32_t slot) { freeSlot_ = slot; }
    // Nothing to ask the cache for: the table waves are worked out from the
    // phase, without a table read (kept for the holders that call it).
    void PrefetchWave(int32_t) const {}

protected:
    // The wave value at a clock phase, without drawing or remembering
    // anything (a sample-and-hold wave answers its held value).
    float peekWave(int32_t phase) const;
    explicit CVtgLfoModBase(float depthScale, float maxDepth, bool pm)
        : maxDepth_(maxDepth), depthScale_(depthScale), pm_(pm)
    {
    }
    void SetWaveInternal();
    // (Inline, defined beside the modulators' steps, which alone use it.)
    inline float waveValue(int32_t phase);
    float totalDepth(float legLevel) const;
    void keyOnCommon(int32_t wave, int32_t phaseDeg, bool invert, int32_t depth, bool legFlag, int32_t legDepth,
                     int32_t maxDepthReg);

    // First what every page's step reads and writes (two cache lines of
    // the object), then what only key-ons and setters read.
    // The depth smoother of the amplitude and cutoff modulators.
    CKlibItpLnr smoother_;
    int32_t lastPhase_ = 0;
    int32_t tableWave_ = 1;
    int32_t phaseOffset_ = 0;
    int32_t shSpeed_ = 0;
    float polarity_ = 1.0f;
    float legDepth_ = 0.0f;
    float depth_ = 0.0f;
    float maxDepth_;
    float centreFactor_ = 0.5f;
    float output_ = 0.0f;
    // The cutoff modulator's centre offset.
    float centreOffset_ = 0.0f;
    float held_ = 0.0f;
    bool legFlag_ = false;
    bool freeWave_ = false;
    float depthScale_;
    int32_t waveReg_ = 0;
    int32_t phaseReg_ = 0;
    bool invert_ = false;
    bool pm_;
    VtgRandom* random_ = nullptr;
    int32_t freeSlot_ = 0;
    const CVtgLfoWaveSlots* freeWaves_ = nullptr;

    void drawHeld();
    inline float tableValue(int32_t q) const;
};

class CVtgLfoPm final : public CVtgLfoModBase {
public:
    CVtgLfoPm() : CVtgLfoModBase(1.0f / 1200.0f, 2.0f, true) {}
    void SetKeyOn(int32_t phase, float legLevel, int32_t wave, int32_t phaseDeg, bool invert, int32_t depth,
                  int32_t depthRate, bool legFlag, int32_t legDepth, int32_t maxDepthReg);
    float Process(int32_t phase, float legLevel);
    float GetCurrent() const override { return output_ * 1200.0f; }
    // The wave factor of a phase without depth, and the depth.
    float GetPmLevel(int32_t phase) const { return polarity_ * 0.5f * peekWave(phase); }
    float GetPmDepth(float legLevel) const { return GetDepth(legLevel); }
};

class CVtgLfoAm final : public CVtgLfoModBase {
public:
    CVtgLfoAm() : CVtgLfoModBase(0.0625f, 15.9375f, false) {}
    bool Initialize(int32_t pageSamples);
    void SetSampleRate(float rate);
    void SetDepthRate(int32_t reg);
    void SetKeyOn(int32_t phase, float legLevel, int32_t wave, int32_t phaseDeg, bool invert, int32_t depth,
                  int32_t depthRate, bool legFlag, int32_t legDepth, int32_t maxDepthReg);
    float Process(int32_t phase, float legLevel);
    float GetAmLevel(int32_t phase) const { return -0.5f * polarity_ * peekWave(phase) + 0.5f; }
    float GetAmDepth(float legLevel) const { return GetDepth(legLevel); }

private:
    int32_t pageSamples_ = 64;
    float pageFactor_ = 64.0f;
    int32_t depthRate_ = 10;
};

class CVtgLfoCm final : public CVtgLfoModBase {
public:
    CVtgLfoCm() : CVtgLfoModBase(1.0f / 1200.0f, 16.0f, false) {}
    bool Initialize(int32_t pageSamples);
    void SetSampleRate(float rate);
    void SetKeyOn(int32_t phase, float legLevel, int32_t wave, int32_t phaseDeg, bool invert, int32_t depth,
                  int32_t depthRate, bool legFlag, int32_t legDepth, int32_t maxDepthReg);
    float Process(int32_t phase, float legLevel);
    float GetCurrent() const override { return output_ * 1200.0f; }
    float GetOffset() const { return centreOffset_ * 1200.0f; }
    float GetCmLevel(int32_t phase) const { return 0.5f * polarity_ * peekWave(phase) - 0.5f; }
    float GetCmDepth(float legLevel) const { return GetDepth(legLevel); }

private:
    int32_t pageSamples_ = 64;
    float pageFactor_ = 64.0f;
};

} // namespace unit2
} // namespace ksyn

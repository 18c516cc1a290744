#pragma once
// A voice channel of the engine: oscillator, filter, channel EQ, amplifier
// and send mixer for one note, with the channel state the tone generator
// queries.

#include "synth/engine/Stock.h"
#include "Amp.h"
#include "Holders.h"
#include "Osc.h"
#include "synth/engine/element-units/VtgLfo.h"
#include "synth/engine/element-units/VtgMix.h"

#include <cstddef>
#include <cstdint>

namespace ksyn {

constexpr int32_t kResultOk = 0;
constexpr int32_t kResultNotSupported = static_cast<int32_t>(0x80000001u);
constexpr int32_t kResultBadArgument = static_cast<int32_t>(0x80000002u);

namespace SoftGLS2 {

// The engine configuration record the synth object fills (18 words).
struct SVtgCnfg {
    int32_t word[18];
};

// The tables and scratch shared by all channels. The engine renders groups
// eight at a time, so the group buffers come eight times: group g uses set
// g mod 8. Each buffer is kBufPad floats longer than a page, so that the
// same offset in two sets is not the same offset in a 4 KiB page (the
// processor would take a read there as waiting on the other set's write).
struct TCmn {
    static constexpr int kLaneRegs = 15;
    static constexpr int kSets = 8;
    static constexpr int kBufPad = 16;
    alignas(64) float buf[kSets][4][unit2::kPage * 4 + kBufPad] = {};
    float laneRegs[unit2::kGroups][kLaneRegs][4] = {};
    TOscCmn osc;
    unit2::TVtgDcfCmn dcf[2];
    unit2::TVtgCeqCmn ceq[2];
    unit2::TVtgMixCmn mix;

    float* GetBufFlt(int i, int set = 0) { return i >= 0 && i < 4 && set >= 0 && set < kSets ? buf[set][i] : nullptr; }
    float* GetRegFlt(int channel)
    {
        return channel >= 0 && channel < unit2::kChannels ? &laneRegs[channel / 4][0][channel % 4] : nullptr;
    }
};

} // namespace SoftGLS2

namespace unit {

class CChIF {
public:
    virtual ~CChIF() = default;
    virtual int32_t Reset() { return kResultOk; }
    virtual int32_t SetSampleRate(float rate) = 0;
    virtual int32_t SetParameter(int kind, int index, float value) = 0;
    virtual int32_t SetAdditionalData(int kind, const void* data, size_t length) = 0;
    virtual int32_t GetAdditionalData(int, void*, size_t) { return kResultNotSupported; }
    virtual int32_t GetStatus(int kind, int index, int sub, int32_t* out) = 0;
    virtual int32_t GetPitchNote() { return 0; }
    virtual void SetKeyOn() = 0;
    virtual void SetKeyOff() = 0;
    virtual void SetDamp() = 0;
    virtual void ProcessParameter() = 0;
    virtual void ProcessPage(int index) = 0;
    virtual void ProcessPeriodic() {}
};

} // namespace unit

namespace SoftGLS2 {

// Whether idle channels rest: their parameter steps left out until a call
// reaches them, when they take them at once (on by default; off for tests
// that hold the resting engine to one taking every step). Channels marked
// resting before it is turned off rest until they are woken.
void ksyn_sgls2_ChannelsRestWhenIdle(bool on);

class alignas(64) TCh final : public unit::CChIF {
public:
    enum State : uint32_t { kDelay = 0, kSounding = 1, kReleased = 2, kReleasedInDelay = 3, kDamping = 4, kIdle = 5 };

    bool Initialize(TCmn* cmn, unit2::CStockIF* stock, const uint8_t* wave, size_t waveSize, VTG_TAG_VR* block,
                    const SVtgCnfg* cnfg, uint8_t* registered, uint8_t* pending, uint8_t* busy, int index);

    int32_t SetSampleRate(float rate) override;
    int32_t SetParameter(int kind, int index, float value) override;
    int32_t SetAdditionalData(int kind, const void* data, size_t length) override;
    int32_t GetStatus(int kind, int index, int sub, int32_t* out) override;
    void SetKeyOn() override;
    void SetKeyOff() override;
    void SetDamp() override;
    // Ends the channel at once (no release, no damping): idle, its
    // envelopes off and its wave readers let go of the wave data.
    void Cut();
    // The page's parameter steps (envelopes, LFOs, pitch, filter, amplifier
    // and mixer levels), which keep the channels' order: the LFOs may draw
    // from the engine's generator.
    void ProcessParameter() override;
    // The page of the channel's wave (its interpolators, at the pitch the
    // parameter step set), after its parameter step and before its group's
    // render; a channel that took the silent step has none.
    void ProcessWave();
    void ProcessPage(int index) override;
    // The group renders of two groups' first channels (a's group before
    // b's on the buses), their filter and EQ loops interleaved.
    static void ProcessPageTwo(TCh& a, TCh& b);
    // The group renders of four groups' first channels, in that order on
    // the buses, their filter and EQ loops run together.
    static void ProcessPageFour(TCh& a, TCh& b, TCh& c, TCh& d);
    // The group renders of eight groups' first channels, in that order on
    // the buses: two sets of four, their filter and EQ loops run together.
    static void ProcessPageEight(TCh* const g[8]);

    // Binds the LFO units to the engine's generator and draws their start
    // values (phase, held values) from it.
    void SetRandom(unit2::VtgRandom* random)
    {
        wake();
        osc_.SetRandom(random);
        lfoCnt_.SetRandom(random);
        dcf_.SetRandom(random);
        amp_.SetRandom(random);
    }
    // Binds the pitch LFO to the engine's free LFO waves.
    void SetFreeLfoWaves(const unit2::CVtgLfoWaveSlots* waves)
    {
        osc_.SetFreeLfoWaves(waves);
        dcf_.SetFreeLfoWaves(waves);
        amp_.SetFreeLfoWaves(waves);
    }
    // Replaces the wave data of both readers (from the next key-on).
    void SetWave(const uint8_t* wave, size_t waveSize) { osc_.SetWave(wave, waveSize); }
    uint32_t state() const { return state_; }
    // Where the engine counts the pages this channel rests through (idle,
    // its parameter step left out): 0 while it takes its steps, 1 + the
    // pages it has rested through otherwise. A channel on its own counts
    // in a slot of its own. Every call that changes the channel first takes
    // the steps it rested through (wake); status queries and group renders,
    // which read nothing resting leaves behind, do not.
    void BindRest(uint32_t* slot)
    {
        wake();
        rest_ = slot;
        *rest_ = 0;
    }
    // Takes the steps of the pages rested through so far; the channel
    // keeps resting.
    void TakeRestedSteps();
    // Asks the cache for what the next parameter step reads first.
    void PrefetchParameter() const
    {
        if (state_ != kIdle)
            osc_.PrefetchParameter(lfoCnt_.nextPhase());
    }
    const TOsc& osc() const { return osc_; }
    const CAmp& amp() const { return amp_; }
    const CDcf& dcf() const { return dcf_; }

private:
    int32_t reread(int reg, int stage);
    // Whether the group renders this page (not every lane silent under auto-sleep).
    bool groupRenders() const
    {
        return !(autoSleep_ && static_cast<int>(silence_[0] + silence_[1] + silence_[2] + silence_[3]) == 4);
    }
    void setLevelDetect(uint32_t n);
    void wake()
    {
        if (*rest_) {
            TakeRestedSteps();
            *rest_ = 0;
        }
    }

    // First what every page's parameter step reads and writes of the
    // channel itself, in the object's first two cache lines (the units
    // follow, then what only setters and queries read).
    uint32_t* rest_ = &ownRest_;
    uint32_t state_ = kIdle;
    bool waveOn_ = false;
    bool waveDue_ = false; // the parameter step asks for the page's wave
    bool autoSleep_ = true;
    int32_t detectCounter_ = 0, detectPeriod_ = 64;
    int32_t segPages_[6] = {};
    int32_t lfoPhase_ = 0;
    float lfoLevel_ = 1.0f;
    unit2::CVtgLfoCnt lfoCnt_;
    unit2::CVtgLfoEg lfoEg_;
    float* silence_ = nullptr;
    float preGain_ = 1.0f, postGain_ = 1.0f;
    int32_t delayCounter_ = 0, delayLength_ = 0;
    float* buf_[4] = {};
    TOsc osc_;
    CDcf dcf_;
    CCeq ceq_;
    // Each from a cache line's start: their steps read their first lines.
    alignas(64) CAmp amp_;
    alignas(64) unit2::CVtgMix mix_;
    float sampleRate_ = 44100.0f;
    uint32_t rateCode_ = 2;
    int16_t dampRate_ = 255;
    int16_t detectTime_ = 9;
    int32_t detectLength_ = 4096;
    VTG_TAG_VR* vr_ = nullptr;
    uint8_t* registered_ = nullptr;
    uint8_t* pending_ = nullptr;
    uint8_t* busy_ = nullptr;
    uint32_t ownRest_ = 0;
};

} // namespace SoftGLS2
} // namespace ksyn

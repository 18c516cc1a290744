#pragma once
// The amplifier of a channel and its amplitude envelope: envelope, amplitude
// LFO, cross-modulation and its crossfade envelope, volume and pan, applied
// per sample with gains that move linearly inside a page.

#include "vtg_types.h"
#include "synth/engine/dsp-util/KlibItp.h"
#include "synth/engine/element-units/VtgLfo.h"
#include "synth/engine/element-units/VtgTables.h"

#include <cstdint>

namespace ksyn {
namespace SoftGLS2 {

// unit2::LogLin from one truncation: below 16, level x 4096 is exact (a
// power-of-two scaling), and so is the fraction's part of it, so the
// truncation of level x 4096 holds the whole part above the fraction's
// 4096ths: the same entry and power of two as the rule's two truncations,
// with a shorter chain from the level to the gain.
inline float ampLogLin(float level)
{
    if (level < 0.0f)
        return 1.0f;
    if (!(level < 15.9375f))
        return 0.0f;
    const int32_t fixed = static_cast<int32_t>(level * 4096.0f);
    return unit2::g_tblLogLin_Thr[fixed & 4095] * unit2::ksyn_unit2_Pow2Neg(fixed >> 12);
}

// unit2::LogLin with its last level and gain kept: a level that holds from
// one page to the next (a held volume or pan, an envelope at rest, the
// start of a page being the end of the last) is not looked up again. The
// gain follows from the level alone, so the result is the same.
class CLogLinMemo {
public:
    float operator()(float level)
    {
        if (!(level == level_)) {
            level_ = level;
            gain_ = ampLogLin(level);
        }
        return gain_;
    }

private:
    float level_ = __builtin_nanf(""); // NaN matches no level
    float gain_ = 0.0f;
};

// The widest loops the amplifier's paired page may take, so that tests can
// hold each against the others: 0 each group's own loop, 1 AVX2 (eight lanes
// per vector), 2 AVX-512 (two frames of eight lanes per vector). Where the
// processor lacks a form (or the channel engine runs its baseline loops),
// the next narrower one runs.
void ksyn_sgls2_AmpLimitWidth(int widest);
// The widest loops the paired page takes now (0, 1 or 2).
int ksyn_sgls2_AmpWidth();

class CAeg {
public:
    bool Initialize(int32_t pageLength, VTG_TAG_VR* block);
    void SetSampleRate(float rate);
    void SetParameter(int kind, float value);
    void SetActivate(int reg);
    void SetKeyOn();
    void SetKeyOff();
    void SetDamp(int32_t rate);
    void SetOneShotEnd();
    void SetOff();
    void ProcessParameter(float& startGain, float& endGain);
    int32_t GetSegment() const
    {
        static constexpr int32_t kReported[12] = {0, 0, 1, 1, 2, 2, 4, 3, 5, 6, 3, 6};
        if (segment_ == 10)
            return keyedOff_ ? 5 : 3;
        return kReported[segment_];
    }
    int16_t GetLevel() const { return static_cast<int16_t>(level_.current * 16.0f); }
    bool IsLevelOff() const { return levelOff_; }
    int32_t internalSegment() const { return segment_; }

private:
    struct Line {
        float slope = 0.0f, offset = 1.0f;
        float at(float level) const;
    };
    void setRates();
    // A line from the current level down to silence; returns its rate factor.
    float lineFromCurrent(Line& line) const;
    void releaseEntry();
    float attackGain(float level) const;
    void toDecay1();
    void toDecay2();

    // First what a resting step reads, and what the channel asks of the
    // envelope every page (segment, key-off, level off): the object spans
    // several cache lines, and a resting page touches the first only. The
    // last step in the sustain left its state as it found it (gain
    // restGain_ across the page): the next is skipped until a setter is
    // called or the block's third decay rate leaves the sustain.
    bool rest_ = false;
    bool keyedOff_ = false;
    bool levelOff_ = true;
    float restGain_ = 0.0f;
    VTG_TAG_VR* vr_ = nullptr;
    int32_t segment_ = 11;
    int32_t pageLength_ = 64;
    float pageScale_ = 64.0f;
    CKlibItpLnr level_;
    CKlibItpLnr hold_;
    float rate_[12] = {0, 16, 0, 16, 0, 16, 16, 0, 16, 16, 16, 16};
    float target_[12] = {0, 0, 0, 0, 0, 0, 0, 15.9375f, 15.9375f, 15.9375f, 15.9375f, 15.9375f};
    int32_t susIndex_ = 96;
    bool linearRelease_ = false;
    Line attack_;
    float attackFactor_ = 1.0f;
    Line release_;
    float releaseFactor_ = 1.0f;
    Line damp_;
    float dampFactor_ = 1.0f;
    int32_t dampRate_ = 255;
    Line oneShot_;
    float oneShotFactor_ = 1.0f;
    bool pianoDamper_ = false;
    uint32_t keyOffMode_ = 0;
    CLogLinMemo gain_;
};

class CAmp {
public:
    bool Initialize(float* laneRegs, VTG_TAG_VR* block, const float* b0, const float* b1, float* b2, float* b3,
                    int32_t panIndex);
    void SetSampleRate(float rate);
    void SetParameter(int kind, float value);
    void SetActivate(int reg);
    void SetKeyOn(int32_t lfoPhase, float lfoEg);
    void SetKeyOff() { aeg_.SetKeyOff(); }
    void SetDamp(int32_t rate) { aeg_.SetDamp(rate); }
    void SetOneShotEnd() { aeg_.SetOneShotEnd(); }
    void SetEgOff() { aeg_.SetOff(); }
    void SetRandom(unit2::VtgRandom* random) { am_.SetRandom(random); }
    // The engine's free LFO waves, for the amplitude LFO's wave type 16.
    void SetFreeLfoWaves(const unit2::CVtgLfoWaveSlots* waves) { am_.SetFreeWaves(waves); }
    void ProcessParameter(int32_t lfoPhase, float lfoEg);
    // Renders all four lanes of the group (lane registers of lane 0 onward).
    // Renders the group in place on buffers 2 and 3, whose results are then
    // scaled by postGain (the channel's filter headroom).
    // monoGroup: every lane of the group is mono, its right input sides
    // (group buffers 1 and 3) would repeat the left ones and are not
    // written; the level detection and the right side read the left side.
    void ProcessPage(float postGain = 1.0f, bool monoGroup = false);
    // The pages of two groups (two different groups' first channels), as
    // a.ProcessPage(postA) then b.ProcessPage(postB) would give them.
    static void ProcessPageTwo(CAmp& a, float postA, CAmp& b, float postB, bool monoA = false, bool monoB = false);
    int32_t GetAegSegment() const { return aeg_.GetSegment(); }
    int16_t GetAegLevel() const { return aeg_.GetLevel(); }
    bool IsAegLevelOff() const { return aeg_.IsLevelOff(); }
    int16_t GetPeakLevel() const;
    void ResetPeakLevel() { reg(10) = 0.0f; }
    const CAeg& aeg() const { return aeg_; }

private:
    float& reg(int k) { return regs_[4 * k]; }
    float reg(int k) const { return regs_[4 * k]; }
    void setSteps();
    void xmGains(int32_t lfoPhase, float& left, float& right) const;

    static constexpr int32_t pageLength_ = 64;
    // What every page's step and render read comes first, so that a step
    // whose other parts rest touches few of the object's cache lines.
    // The cross-modulation gains (registers 1-4) hold: cross-modulation and
    // crossfade envelope are off (until the next key-on) and the last step
    // wrote flat gains. The volume and pan (registers 11-14) hold: their
    // smoothers' last steps left them where they stood and the gains were
    // flat. Either way the next step would write the same registers again
    // and is skipped; any setter ends the rest.
    // The envelope's first line (what its resting step and the channel's
    // questions read) follows at once, in the object's first cache line,
    // then the amplitude LFO's two.
    bool xmRest_ = false;
    bool volRest_ = false;
    float* regs_ = nullptr;
    CLogLinMemo amGain_;
    CAeg aeg_;
    alignas(64) unit2::CVtgLfoAm am_;
    const float* buf0_ = nullptr;
    const float* buf1_ = nullptr;
    float* buf2_ = nullptr;
    float* buf3_ = nullptr;
    float panStep_ = 0.0f;
    float pageScale_ = 64.0f;
    VTG_TAG_VR* vr_ = nullptr;
    bool xegOn_ = false;
    float xegLevel_[2] = {1.0f, 1.0f};
    float xegStart_[2] = {1.0f, 1.0f};
    CKlibItpLnr xegItp_[2];
    CKlibItpLnr xegTime_;
    bool xmOn_ = false;
    bool xmInvert_ = false;
    int32_t xmRow_ = 4;
    float xmPolarity_ = 1.0f;
    int32_t xmPhase_ = 0;
    CKlibItpLnr xmOffset_;
    CKlibItpLnr xmDepth_;
    float xmLeft_ = 1.0f, xmRight_ = 1.0f;
    CKlibItpLnr volume_;
    int32_t volumeRate_ = 96;
    CKlibItpLnr panL_, panR_;
    float vpLeft_ = 1.0f, vpRight_ = 1.0f;
    CLogLinMemo volGain_, panGainL_, panGainR_;
};

} // namespace SoftGLS2
} // namespace ksyn

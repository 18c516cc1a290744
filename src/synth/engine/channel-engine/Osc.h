#pragma once
// The oscillator of a channel: pitch from registers, pitch envelope, pitch
// LFO and portamento; wave readers over 16-bit big-endian samples; 8-point
// windowed-sinc interpolators whose bandwidth narrows as the pitch rises.

#include "vtg_types.h"
#include "synth/engine/element-units/VtgDcf.h"
#include "synth/engine/element-units/VtgEg.h"
#include "synth/engine/element-units/VtgLfo.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace ksyn {
namespace SoftGLS2 {

constexpr size_t kUnknownSize = static_cast<size_t>(-1);

// Scratch of the channels' oscillators: the lanes' outputs of one page
// ([group][side][lane]: every group its own, as the parameter steps of a
// page may all run before its renders) and one mono flag per channel.
struct TOscCmn {
    float lane[unit2::kGroups][2][4][unit2::kPage] = {};
    float mono[unit2::kGroups][4] = {};
};

// Makes every interpolator and amplifier use its baseline loops even where
// wider ones (AVX2) are available, so that tests can hold the two against
// each other.
void ksyn_sgls2_Itp8UseBaseline(bool on);
// Lets the AVX2 loops take their AVX-512 parts where the processor has
// AVX-512 (the default) or keeps them to AVX2, so that tests can hold the
// two against each other; returns whether AVX-512 parts now run.
bool ksyn_sgls2_Itp8AllowAvx512(bool on);
// Lets the AVX2 loops take their pass for the narrowest bandwidth (an
// octave up or more; the default) or keeps them to the general narrowed
// pass, so that tests can hold the two against each other.
void ksyn_sgls2_Itp8UseOctavePass(bool on);
// Lets the AVX2 loops work the narrowed kernel's sinc out where the
// bandwidth is narrow enough (the default; within -90 dB of the table's
// reading) or keeps them to the table, so that tests can hold the table's
// passes to the plain reading bit for bit. The full-bandwidth pass follows
// it as well: by default its premultiplied rows (within -90 dB of the plain
// reading), switched off its premultiplied nodes (within float rounding).
void ksyn_sgls2_Itp8UseComputedSinc(bool on);
// Lets the AVX2 loops take the narrowest bandwidth's kernel from its
// premultiplied rows (the default; within -90 dB of the plain reading) or
// keeps them to the octave pass on the rule's tables, so that tests can
// hold that pass to the plain reading bit for bit. The rows serve only
// while the computed sinc is allowed as well: ksyn_sgls2_Itp8UseComputedSinc
// (false) keeps every narrowed page to the tables.
void ksyn_sgls2_Itp8UseOctaveRows(bool on);
// Lets the AVX-512 loops work the outer taps' sinc out for the widest
// narrowed kernels (from the original pitch to about four semitones up; the
// default, within -90 dB of the plain reading) or keeps those pages to the
// table for every tap, so that tests can hold the two against each other.
// The computed taps serve only while the computed sinc is allowed as well.
void ksyn_sgls2_Itp8UseNarrowEdges(bool on);
// Whether the channel engine runs its AVX2 loops (the processor has AVX2
// and FMA, and the baseline is not asked for).
bool ksyn_sgls2_UseAvx2();

class CWavLnr {
public:
    bool Initialize(const uint8_t* wave, size_t waveSize, const VTG_TAG_VR* block, int index);
    // The data the next key-on takes; a sounding note keeps its own.
    void SetWave(const uint8_t* wave, size_t waveSize)
    {
        wave_ = wave;
        waveSize_ = waveSize;
    }
    void SetKeyOn();
    void SetOff() { off_ = true; }
    // Fetches one sample; returns the ended flag.
    bool GetNewWave(int16_t& sample, float& factor);
    bool isOff() const { return off_; }
    // Whether the next n fetches return the factor of the last one and do
    // not end the wave: then FetchRun may fetch them at once.
    bool steadyFor(int n) const;
    // Fetches n samples as GetNewWave would, in runs up to the loop end
    // (only when steadyFor(n)); returns the factor of the last one.
    float FetchRun(float* out, int n);

private:
    const uint8_t* wave_ = nullptr;
    size_t waveSize_ = kUnknownSize;
    // The data latched at key-on, which the read addresses belong to.
    const uint8_t* data_ = nullptr;
    const VTG_TAG_VR* vr_ = nullptr;
    int index_ = 0;
    bool off_ = true;
    float tune_ = 1.0f;
    bool oneShot_ = false;
    bool loopReached_ = false;
    bool ended_ = false;
    uint64_t read_ = 0, loopStart_ = 0, end_ = 0;
};

class CItp8 {
public:
    bool Initialize(CWavLnr* reader, float* out);
    void SetPitch(float step) { pitch_ = step; }
    void SetKeyOn();
    void SetOff();
    // Renders one page into the lane buffer; returns the ended flag.
    bool ProcessPage();

    // Largest number of samples one page fetches (4 per output sample).
    static constexpr int kMaxFetch = 4 * 64;

private:
    // Fetches one sample; returns it.
    float fetch();
    CWavLnr* reader_ = nullptr;
    float* out_ = nullptr;
    bool off_ = true;
    uint32_t frac_ = 0;
    // The eight samples around the read position, oldest first; window_[3]
    // is the current sample.
    float window_[8] = {};
    float pitch_ = 1.0f;
    float rateFactor_ = 1.0f;
    bool ended_ = true;
    // The step terms of the last step worked out (none at first).
    float termsStep_ = std::numeric_limits<float>::quiet_NaN();
    float termsGain_ = 0.0f, termsE_ = 1.0f;
    uint32_t termsFixed_ = 0;
};

class TOsc {
public:
    bool Initialize(TOscCmn* cmn, const uint8_t* wave, size_t waveSize, VTG_TAG_VR* block, float* groupOutL,
                    float* groupOutR, int index);
    void SetWave(const uint8_t* wave, size_t waveSize);
    void SetSampleRate(float rate);
    void SetParameter(int kind, float value);
    void SetActivate(int reg);
    void SetKeyOn(int32_t lfoPhase, float lfoEg);
    void SetKeyOff() { peg_.SetKeyOff(vr_->pegRlsRate, vr_->pegRlsLevel); }
    void SetDamp()
    {
        porta_.SetDamp();
        peg_.SetDamp();
    }
    void SetEgOff()
    {
        porta_.SetOff();
        peg_.SetOff();
    }
    void SetWaveOff();
    // Both lanes' readers off, whatever the last note was: nothing read
    // from the wave data until the next key-on.
    void SetReadersOff();
    void ClearWaveBuffer();
    void SetRandom(unit2::VtgRandom* random) { pm_.SetRandom(random); }
    void SetFreeLfoWaves(const unit2::CVtgLfoWaveSlots* waves) { pm_.SetFreeWaves(waves); }
    // Asks the cache for the tables the next pitch step reads: the LFO
    // wave's entry at that phase, the rate table near the last entry.
    void PrefetchParameter(int32_t lfoPhase) const;
    // The page's pitch step (envelope, LFO, portamento).
    void ProcessParameter(int32_t lfoPhase, float lfoEg);
    // One page of the channel's wave at that pitch; returns true when a
    // one-shot wave ended.
    bool ProcessWave();
    // The group's four lanes into group buffers 0 and 1 (on lane 0), and
    // the same scaled by preGain into scaledL and scaledR; a lane whose
    // silence flag (of the four at `silence`) is set gives zeros.
    void ProcessPage(float preGain, float* scaledL, float* scaledR, const float* silence);
    int32_t GetPegSegment() const { return peg_.GetSegment() > 6 ? 6 : peg_.GetSegment(); }
    int16_t GetPegLevel() const { return static_cast<int16_t>(peg_.GetCurrent()); }
    int16_t GetPegHoldTime() const { return static_cast<int16_t>(peg_.GetHoldTime()); }
    int32_t GetPortaSegment() const
    {
        const int32_t s = porta_.GetSegment();
        return s == 0 || s == 1 ? s : 2;
    }
    int16_t GetPortaLevel() const { return static_cast<int16_t>(porta_.GetCurrent()); }
    float currentStep() const { return step_; }
    // On a group's first channel: every lane of the group is mono.
    bool groupMono() const { return mono_[0] == 1.0f && mono_[1] == 1.0f && mono_[2] == 1.0f && mono_[3] == 1.0f; }

private:
    void readPitch();

    CItp8 itp_[2];
    CWavLnr reader_[2];
    float* laneL_ = nullptr;
    float* laneR_ = nullptr;
    float* mono_ = nullptr;
    float* groupL_ = nullptr;
    float* groupR_ = nullptr;
    TOscCmn* cmn_ = nullptr;
    int set_ = 0; // the channel's group
    unit2::CVtgPorta porta_;
    unit2::CVtgEgPeg peg_;
    unit2::CVtgLfoPm pm_;
    bool stereo_ = false;
    VTG_TAG_VR* vr_ = nullptr;
    bool tenthCent_ = false;
    float pitch_ = 0.0f;
    float fine_ = 0.0f;
    float step_ = 1.0f;
    // The pitch total step_ was worked out from (none at first).
    float stepTotal_ = std::numeric_limits<float>::quiet_NaN();
    int32_t stepEntry_ = 0; // the rate table's entry it read
};

} // namespace SoftGLS2
} // namespace ksyn

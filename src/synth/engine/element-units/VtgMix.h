#pragma once
// The channel send mixer: adds a channel's stereo signal into the buses of
// the stock, one smoothed level per destination, four lanes per group.

#include "synth/engine/Stock.h"
#include "synth/engine/dsp-util/KlibItp.h"
#include "VtgDcf.h"

#include <cstdint>

namespace ksyn {
namespace unit2 {

struct TVtgMixCmn {
    float regFlt[kGroups][8][4] = {};
    int32_t regInt[kGroups][8][4] = {};
};

// Makes the mixer use its baseline sums even where wider ones (AVX2) are
// available, so that tests can hold the two against each other.
void ksyn_unit2_MixUseBaseline(bool on);
// The widest sums the mixer may take: 0 the baseline, 1 AVX2, 2 AVX-512
// (each where the processor has it; else the next narrower one), and the
// widest the processor allows.
void ksyn_unit2_MixLimitWidth(int widest);
int ksyn_unit2_MixWidthAvailable();

// Level (engine units) to gain.
float ksyn_unit2_mix_LevelGain(float level);

class CVtgMix {
public:
    bool Initialize(TVtgMixCmn* cmn, CStockIF* stock, const float* inL, const float* inR, int32_t rateIndex,
                    int32_t shift, int channel);
    void SetSampleRate(float rate);
    void SetDevCat(int32_t kind, int32_t arg);
    void SetSendLevel(int slot, int32_t reg);
    void SetKeyOn(int32_t kind, int32_t a1, int32_t a2, int32_t a3, const int32_t levels[8]);
    void ProcessParameter();
    // Adds all four lanes of the group into the buses.
    void ProcessPage();

    float routingLevel() const { return fader_.current; }
    // The level of destination d's send (0-3) where its smoother stands.
    float sendLevel(int d) const { return smoother_[d].current; }

private:
    void setSteps();
    void applyConnection();

    // The last step moved nothing (routing fader and send levels at their
    // targets, each destination's gain held across the page): the next one
    // would write the same registers, and is skipped until a setter is
    // called. First, so that a settled step reads one cache line.
    bool settled_ = false;
    float (*regFlt_)[4] = nullptr;
    int32_t (*regInt_)[4] = nullptr;
    int lane_ = 0;
    const float* inL_ = nullptr;
    const float* inR_ = nullptr;
    float sendRate_ = 1.0f / 128.0f;
    float outGain_ = 1.0f;
    float pageFactor_ = 64.0f;
    CStockIF* stock_ = nullptr;
    float** buses_ = nullptr;
    CKlibItpLnr fader_;
    int32_t kind_ = 7;
    int32_t args_[3] = {0, 0, 0};
    float levels_[9];
    int32_t slot_[4] = {8, 8, 8, 8};
    CKlibItpLnr smoother_[4];
    // Each destination's last converted level and its gain (a level that
    // holds is not converted again); NaN matches no level.
    float lastLevel_[4] = {__builtin_nanf(""), __builtin_nanf(""), __builtin_nanf(""), __builtin_nanf("")};
    float lastGain_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace unit2
} // namespace ksyn

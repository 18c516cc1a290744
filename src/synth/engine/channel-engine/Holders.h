#pragma once
// The filter holder (two filter units, left and right, with the filter
// envelope and the cutoff LFO) and the channel-EQ holder (two equalisers)
// of a channel, fed from its register image.

#include "vtg_types.h"
#include "synth/engine/element-units/VtgCeq.h"
#include "synth/engine/element-units/VtgDcf.h"
#include "synth/engine/element-units/VtgEg.h"
#include "synth/engine/element-units/VtgLfo.h"

namespace ksyn {
namespace SoftGLS2 {

int32_t ksyn_sgls2_ConvertDcfType(int32_t registerType);
int32_t ksyn_sgls2_ConvertEqType(int32_t type);

class CDcf {
public:
    bool Initialize(unit2::TVtgDcfCmn* left, unit2::TVtgDcfCmn* right, VTG_TAG_VR* block, float* bufL, float* bufR,
                    int index);
    void SetSampleRate(float rate);
    void SetParameter(int kind, float value);
    void SetActivate(int reg, int stage);
    void SetKeyOn(int32_t lfoPhase, float lfoEg);
    void SetKeyOff() { ceg_.SetKeyOff(vr_->cegRlsRate, vr_->cegRlsLevel); }
    // The engine's free LFO waves, for the cutoff LFO's wave type 16.
    void SetFreeLfoWaves(const unit2::CVtgLfoWaveSlots* waves) { cm_.SetFreeWaves(waves); }
    void SetDamp() { ceg_.SetDamp(); }
    void SetEgOff() { ceg_.SetOff(); }
    void SetRandom(unit2::VtgRandom* random) { cm_.SetRandom(random); }
    void ProcessParameter(int32_t lfoPhase, float lfoEg);
    // Renders the group; monoGroup: every lane carries one signal on both sides.
    void ProcessPage(bool monoGroup = false);
    // Renders two groups (a and b, on their own buffers), interleaved where
    // both are mono; the same results as one after the other.
    static void ProcessPageTwo(CDcf& a, bool monoA, CDcf& b, bool monoB);
    // Renders four groups (in order, on their own buffers), their filter
    // loops run together where all four are mono.
    static void ProcessPageFour(CDcf* const g[4], const bool mono[4]);
    // ProcessPageFour on two sets of four groups (g[0..3], then g[4..7]),
    // the two sets' filter loops run together where all eight are mono.
    static void ProcessPageEight(CDcf* const g[8], const bool mono[8]);
    int32_t GetCegSegment() const { return ceg_.GetSegment() > 6 ? 6 : ceg_.GetSegment(); }
    int16_t GetCegLevel() const { return static_cast<int16_t>(ceg_.GetCurrent()); }
    int16_t GetCegHoldTime() const { return static_cast<int16_t>(ceg_.GetHoldTime()); }
    // A unit, the right one having taken the left one's steps.
    const unit2::CVtgDcf& unit(int side)
    {
        takeLike();
        return unit_[side];
    }

private:
    // The right unit takes what the left one's steps since its last take
    // moved (ProcessParameterLike). The parameter step writes the right
    // unit's registers (all that its renders read) but leaves the rest of
    // it to this, which comes before each setter.
    void takeLike() { unit_[1].ProcessParameterLike(unit_[0]); }
    unit2::CVtgDcf unit_[2];
    unit2::CVtgEgCeg ceg_;
    unit2::CVtgLfoCm cm_;
    VTG_TAG_VR* vr_ = nullptr;
};

class CCeq {
public:
    bool Initialize(unit2::TVtgCeqCmn* left, unit2::TVtgCeqCmn* right, VTG_TAG_VR* block, float* bufL, float* bufR,
                    int index);
    void SetParameter(int kind, float value)
    {
        if (kind == 9)
            coefForm_ = value > 0.5f;
    }
    void SetActivate(int reg, int stage);
    void SetKeyOn();
    void ProcessPage(bool monoGroup = false);
    static void ProcessPageTwo(CCeq& a, bool monoA, CCeq& b, bool monoB);
    static void ProcessPageFour(CCeq* const g[4], const bool mono[4]);
    static void ProcessPageEight(CCeq* const g[8], const bool mono[8]);
    void GetCoef(int stage, uint32_t out[5]) const;

private:
    unit2::CVtgCeq unit_[2];
    bool coefForm_ = false;
    int32_t type_[3] = {2, 2, 2};
    int16_t level_[3] = {0, 0, 0};
    VTG_TAG_VR* vr_ = nullptr;
};

} // namespace SoftGLS2
} // namespace ksyn

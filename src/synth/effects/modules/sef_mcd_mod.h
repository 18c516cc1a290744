#pragma once
// The modulation-delay module: two delay lines with feedback and four
// modulated, interpolated read taps driven by five LFOs, with three EQ
// sections per line and ramped dry, tap and mix levels.

#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mMod : public McdModule {
public:
    McdU5mMod(float* work, float* memory, uint32_t size);

    void Reset() override;
    void SetSampleRate(float rate) override;
    int GetLfoNums() override { return 5; }
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;
    void MemoryCleared() override
    {
        zeroMemory_.memoryCleared();
        restProven_ = false;
    }
    bool TakeLfos(Lfo* lfos, int count) override
    {
        lfos_ = lfos;
        lfoCount_ = count;
        restProven_ = false;
        return true;
    }

    // The rate the level ramps run at.
    float rampRate() const { return dry_.sampleRate; }
    // Whether the last page skipped the network (and the EQ) because the
    // lines and the delay memory held nothing but +0.0.
    bool lastPageRested() const { return rested_; }
    // Whether it rested whole: a silent send with every level held, the
    // outputs one value each (restWholePage).
    bool lastPageRestedWhole() const { return restedWhole_; }
    bool LastPageValues(float* values) const override
    {
        values[0] = restOut_[0];
        values[1] = restOut_[1];
        return restedWhole_;
    }

private:
    void refresh(unsigned reg);
    void updateTargets();
    // With held tap levels (heldTaps: tap 1's and tap 2's gains, then the
    // four of taps 3 and 4, none given: the taps' pages t1-t4 are written),
    // the taps are added into out1 and out2 as the level ramps would add
    // them, and t1-t4 are left alone.
    void network(const float* line1, const float* line2, float* t1, float* t2, float* t3, float* t4, int n,
                 const float* heldTaps = nullptr, float* out1 = nullptr, float* out2 = nullptr);
    // The tap levels' gains when none of them ramps over the page (see
    // network); false when one does.
    bool tapsHeld(float* gains) const;
    void equalise(float* line1, float* line2, int n);
    // The plain forms the two above are held against: the four taps one
    // after the other, and each EQ section over the whole page in turn.
    void networkPlain(const float* line1, const float* line2, float* t1, float* t2, float* t3, float* t4, int n);
    void equalisePlain(float* line1, float* line2, int n);
    // Whether the EQ sections, fed a page of +0.0, would give +0.0 and keep
    // their states; whether the network, fed the two lines, would write
    // +0.0 and give taps of +0.0 (see ProcessPage).
    bool eqAtRest(const float* line1, const float* line2, int n) const;
    bool networkAtRest(const float* line1, const float* line2, int n) const;
    // The same on the states alone, for lines of +0.0.
    bool eqStatesAtRest() const;
    bool networkStatesAtRest() const;
    // A page of a silent send into a resting module with every level held:
    // the outputs are one value each, written here (see ProcessPage);
    // false, with nothing done, when the page is not such a page.
    bool restWholePage(float** inputs, float** outputs, int n);

    float* mem_;
    uint32_t mask_;
    uint32_t wp_ = 0;
    // Whether the delay memory is known to hold only +0.0 (its count of
    // silent writes restarted when the write addresses move or the module
    // resets).
    ZeroMemory zeroMemory_;
    bool rested_ = false;
    // The last page rested whole (restWholePage) and nothing that its
    // proof read has changed since (every register write, reset and
    // non-resting page clears it): the next page with a silent send rests
    // the same way, to the same two output values.
    bool restProven_ = false;
    bool restedWhole_ = false;
    float restOut_[2] = {};
    // The block's LFOs, which the module runs (none when the module runs
    // alone: then the LFO pages are as given).
    Lfo* lfos_ = nullptr;
    int lfoCount_ = 0;
    // Runs the LFOs over the page into their pages, or only moves them on.
    void runLfos(int n);
    void skipLfos(int n);
    float r_[89] = {};
    uint32_t a_[32] = {};
    // Four-lane vectors, lane k for tap k.
    float scale_[4] = {}, offset_[4] = {};
    int32_t phase_[4] = {};
    float depth_[4] = {}, posGain_[4] = {}, amDepth_[4] = {};
    float fbCur_[4] = {}, fbPrevTap_[4] = {}, fbPrevOut_[4] = {};
    float toLine1_[4] = {}, toLine2_[4] = {};
    uint32_t read_[4] = {}, read2_[4] = {};
    uint32_t write1_ = 0, write2_ = 0;
    float tapPrev_[4] = {}, phiPrev_[4] = {};
    IirD1M eq_[2][3];
    KlibItpLvl inMix_{s_timeItpLvl, 4.0f};
    KlibItpLvl lineMix_{s_timeItpLvl, 1.0f};
    KlibItpLvl dry_{s_timeItpLvl, 16.0f};
    KlibItpLvl tap1_{s_timeItpLvl, 16.0f}, tap2_{s_timeItpLvl, 16.0f}, taps34_{s_timeItpLvl, 16.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

#pragma once
// Filter units: saturating state-variable stages (two per unit, serial or
// parallel) with smoothed cutoff and resonance. Four channels share one
// group; buffers hold 64 frames of four interleaved lanes.

#include "synth/engine/dsp-util/KlibItp.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace ksyn {
namespace unit2 {

constexpr int kPage = 64;
constexpr int kChannels = 128;
constexpr int kGroups = kChannels / 4;

// Register storage of the filter units of one side (left or right).
struct TVtgDcfCmn {
    float stage[2][kGroups][20][4] = {};
    float unit[kGroups][5][4] = {};
    float work[4][kPage * 4] = {}; // one per group of four rendered together
};

// Makes the filter and equaliser stages run their baseline loops even where
// wider ones (AVX2) are available, so that tests can hold the two against
// each other.
void ksyn_unit2_FilterUseBaseline(bool on);
// Whether the filter and equaliser stages run their AVX2 (or wider) loops.
bool ksyn_unit2_FilterUseAvx2();
// The widest loops the filter and equaliser stages may take, so that tests
// can hold each against the others: 0 the baseline, 1 AVX2 (two groups per
// vector), 2 AVX-512 (four groups per vector). Where the processor lacks a
// form, the next narrower one runs.
void ksyn_unit2_FilterLimitWidth(int widest);
// The widest loops they take now (0, 1 or 2), and the widest the processor
// allows.
int ksyn_unit2_FilterWidth();
int ksyn_unit2_FilterWidthAvailable();

// std::fmin and std::fmax without the call where the operands are ordered
// and unequal (the only answer either can give); a tie (the two zeros may
// differ in sign) or a NaN goes to the library.
inline float ksyn_unit2_MinOf(float x, float y)
{
    if (x < y)
        return x;
    if (y < x)
        return y;
    return std::fmin(x, y);
}

inline float ksyn_unit2_MaxOf(float x, float y)
{
    if (x > y)
        return x;
    if (y > x)
        return y;
    return std::fmax(x, y);
}

// Sets a smoother's target and takes its step (SetTarget, then Process);
// returns where it stood before the step. A smoother already standing at
// the target, bit for bit, is only told so: its step would leave it there.
inline float ksyn_unit2_StepToward(CKlibItpLnr& s, float target, bool direct)
{
    uint32_t a, b;
    std::memcpy(&a, &s.current, sizeof a);
    std::memcpy(&b, &target, sizeof b);
    if (s.current == target && a == b) {
        s.target = target;
        s.stopped = true;
        return s.current;
    }
    s.SetTarget(target, direct);
    const float v = s.current;
    s.Process();
    return v;
}

class CDcfCoef {
public:
    virtual ~CDcfCoef() = default;
    virtual void SetSampleRate(float rate);
    virtual void SetType(float t);
    virtual void SetCutoff(float c);
    virtual void SetResoLog(float x);
    virtual void SetResoLin(float v);
    virtual void SetSelf(float v);
    virtual void SetThru(float v);
    // SetCutoff(c), SetResoLog(x), SetSelf(v) in one: only what changed is
    // worked out again, and the coefficients once, if anything changed
    // (returns whether they were).
    bool SetCutoffResoSelf(float c, float x, float v);
    // Takes what SetCutoffResoSelf changes from a coefficient set whose
    // other settings are the same as this one's (the rest is not copied).
    void TakeCutoffResoSelf(const CDcfCoef& other)
    {
        FA = other.FA;
        FB = other.FB;
        QA = other.QA;
        QB = other.QB;
        S_A = other.S_A;
        cutoff_ = other.cutoff_;
        f_ = other.f_;
        R_ = other.R_;
        resoLog_ = other.resoLog_;
        resoLogValid_ = other.resoLogValid_;
        self_ = other.self_;
    }

    float FA = 0, FB = 0, QA = 0, QB = 0, LP = 0, HP = 0, BE = 0, S_A = 0, Thru = 0;
    int32_t type = 0;

private:
    friend class CDcfOvf2M;
    // SetCutoffResoSelf's body, inline in the filter unit's parameter step.
    inline bool cutoffResoSelf(float c, float x, float v);
    void SetCoef();
    // SetCoef for the two-pole types 0 ... 4 (neither warped nor one-pole).
    inline void twoPoleCoef();
    bool twoPole_ = true;
    bool bandNorm_ = false;
    bool onePole_ = false;
    float c_ = 0.0f;
    float cutoff_ = 19200.0f;
    float offset_ = 0.0f;
    float f_ = 1.0f;
    float R_ = 1.0f;
    float resoLog_ = 0.0f;       // the logarithmic resonance R_ came from
    bool resoLogValid_ = false;  // false when R_ was set otherwise
    bool self_ = false;
    bool thru_ = false;
};

// One saturating state-variable stage on a lane of a group's registers.
class CDcfOvf2M {
public:
    bool Initialize(float (*groupRegs)[20][4], int lane, const float* in, float* out);
    void Reset();
    void SetSampleRate(float rate);
    void SetParameter(int kind, float value);
    // SetParameter 1, 2 and 4 (cutoff, logarithmic resonance, self
    // oscillation) at once, refreshing the registers only on a change.
    // While every lane of the group passes its input, the stage does not
    // run and its coefficients are not read: the values are kept and worked
    // out only when they are next needed (a lane stops passing, another
    // setting changes, or the coefficients are copied).
    void SetCutoffResoSelf(float cutoff, float reso, float self);
    // Renders all four lanes of the group.
    void ProcessPage();
    // Renders two stages of independent signals together (their sample
    // loops interleave, so each hides the other's latency).
    static void ProcessPagePair(CDcfOvf2M& a, CDcfOvf2M& b);
    // Renders four stages of independent signals (four groups): with
    // AVX-512 all four in one sixteen-lane vector, with AVX2 two groups per
    // eight-lane vector and the two vectors' loops interleaved; the same
    // results as one stage after the other.
    static void ProcessPageFour(CDcfOvf2M& a, CDcfOvf2M& b, CDcfOvf2M& c, CDcfOvf2M& d);
    // What a filter unit does with a first stage's output when its second
    // stage passes: out = (r2 s1 + r0 x) r4 + sat(sat((r3 s1 + r1 x) in) out)
    // with x the unit's input, s1 the first stage's output, r0..r4 the
    // unit's routing registers and in, out the second stage's gains.
    struct PassRoute {
        const float (*unitRegs)[4];
        const float* inGain;
        const float* outGain;
        float* out;
    };
    // ProcessPageFour on four first stages (none passing) whose units'
    // second stages all pass, each frame routed to its unit's output as it
    // is made: the same as the page, then the routing loop. Only with
    // AVX2 or AVX-512 (returns false when it did nothing).
    static bool ProcessPageFourRouted(CDcfOvf2M* const s[4], const PassRoute route[4]);
    // ProcessPageFourRouted on two sets of four (s[0..3], then s[4..7]);
    // with AVX-512 both sets in one frame loop, two independent chains in
    // flight. The same results as the two sets one after the other (returns
    // false when it did nothing).
    static bool ProcessPageEightRouted(CDcfOvf2M* const s[8], const PassRoute route[8]);
    // Takes the filter states of all four lanes from a stage that ran on
    // the same signal with the same coefficients.
    void CopyStateFrom(const CDcfOvf2M& other);
    // Takes the coefficients of a stage with the same settings (its lane
    // registers follow).
    void CopyCoefFrom(const CDcfOvf2M& other)
    {
        coef_ = other.coef_;
        held_ = other.held_;
        moved_ = true;
        refresh();
    }
    // CopyCoefFrom for a stage whose settings are those of `other` but for
    // what SetCutoffResoSelf changes (every other setter reaches both): only
    // that, and the registers it moves, are taken.
    // Where SetCutoffResoSelf has not moved `other`'s coefficients since
    // the last take, this stage holds them already: only what `other`
    // holds back is taken (this stage's object and registers are not
    // read, which a cold channel would make costly).
    void TakeCutoffResoSelfFrom(const CDcfOvf2M& other)
    {
        held_ = other.held_;
        if (!other.moved_)
            return;
        other.moved_ = false;
        moved_ = true;
        coef_.TakeCutoffResoSelf(other.coef_);
        setReg(2, coef_.FA);
        setReg(3, coef_.FB);
        setReg(4, coef_.QA);
        setReg(5, coef_.QB);
        setReg(10, coef_.S_A);
    }
    float reg(int k) const { return regs_[k][lane_]; }
    // Whether all four lanes of the group pass their input (Thru = 1).
    bool passes() const
    {
#if defined(__SSE__)
        return _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(regs_[11]), _mm_set1_ps(1.0f))) == 0xF;
#else
        return regs_[11][0] == 1.0f && regs_[11][1] == 1.0f && regs_[11][2] == 1.0f && regs_[11][3] == 1.0f;
#endif
    }
    // Register k of the four lanes.
    const float* lanes(int k) const { return regs_[k]; }
    void setReg(int k, float v) { regs_[k][lane_] = v; }

private:
    friend class CVtgDcf;
    // SetCutoffResoSelf's body, inline in the filter unit's parameter step.
    inline void stepCutoffResoSelf(float cutoff, float reso, float self);
    // stepCutoffResoSelf, the coefficient registers it writes written to
    // the twin's block (twinRegs_) as well.
    inline void stepMirrored(float cutoff, float reso, float self);
    void refresh();
    // Returns whether the coefficients were worked out again.
    inline bool applyCutoffResoSelf(float cutoff, float reso, float self);
    // Works out the values held back while the stage passed, if any.
    void catchUp();
    static void processFourAvx2(CDcfOvf2M* const s[4]);
    static void processFourRoutedAvx2(CDcfOvf2M* const s[4], const PassRoute route[4]);
    static void processFourAvx512(CDcfOvf2M* const s[4]);
    static void processFourRoutedAvx512(CDcfOvf2M* const s[4], const PassRoute route[4]);
    static void processEightRoutedAvx512(CDcfOvf2M* const s[8], const PassRoute route[8]);
    struct State;
    // The last cutoff, resonance and self oscillation given while every
    // lane passed, not yet worked out.
    struct Held {
        bool on = false;
        float cutoff = 0.0f, reso = 0.0f, self = 0.0f;
    } held_;
    // Whether the coefficients have moved (SetCutoffResoSelf, a copy or a
    // take) since a stage last took them (TakeCutoffResoSelfFrom); the
    // setters need not count, as every one reaches both stages.
    mutable bool moved_ = true;
    float (*regs_)[4] = nullptr;
    // The registers of the twin stage (the right unit's, on the same
    // lane), for stepMirrored.
    float (*twinRegs_)[4] = nullptr;
    int lane_ = 0;
    const float* in_ = nullptr;
    float* out_ = nullptr;
    CDcfCoef coef_;
};

struct T_VtgDcfUnitPrm {
    struct Stage {
        int32_t type, cutoff, cutoffRate, reso, inLevel, outLevel;
        bool cegEnable, cmEnable;
    } stage[2];
};

void ksyn_unit2_dcf_GetCutoffRange(int32_t range, int32_t mode, int32_t kind, int32_t reso, float* lower,
                                   float* upper);

class CVtgDcf {
public:
    bool Initialize(TVtgDcfCmn* cmn, float* in, float* out, int channel);
    void Reset();
    void SetSampleRate(float rate);
    void SetCharaLimit(int32_t v);
    void SetCustomRange(bool on);
    void SetCustomMax(int32_t v);
    void SetCustomMin(int32_t v);
    void SetSoftCeg(bool on)
    {
        settle();
        softCeg_ = on;
    }
    void SetCutoffRange(int32_t v);
    void SetConnect(int32_t v);
    void SetType(int i, int32_t t);
    void SetCutoff(int i, int32_t c);
    void SetCutoffRate(int i, int32_t r);
    void SetReso(int i, int32_t r);
    void SetInLevel(int i, int32_t r);
    void SetOutLevel(int i, int32_t r);
    void SetCegEnable(int i, bool on)
    {
        settle();
        cegEnable_[i] = on;
    }
    void SetCmEnable(int i, bool on)
    {
        settle();
        cmEnable_[i] = on;
    }
    void SetKeyOn(int32_t range, int32_t connect, const T_VtgDcfUnitPrm& prm);
    void ProcessParameter(float ceg, float lfo, float offset);
    // The parameter step of a unit whose settings are those of `twin` (the
    // right unit of a channel, whose left unit has just taken the step with
    // the same values): takes its results instead of working them out.
    // Its own cutoff and resonance smoothers are left as they stand: a unit
    // that takes this step never takes its own, and a twin has one unit
    // taking its steps (what has not moved since the last take is not
    // taken again). The twin first takes the steps it counted (below).
    void ProcessParameterLike(CVtgDcf& twin);
    // left.ProcessParameter(ceg, lfo, offset), then
    // right.ProcessParameterLike(left), each stage's results handed to the
    // right unit as they are made.
    static void ProcessParameterPair(CVtgDcf& left, CVtgDcf& right, float ceg, float lfo, float offset);
    // Makes `right` (on the same lane of the other side's storage) this
    // unit's twin for ProcessParameterMirrored.
    void SetTwin(CVtgDcf& right);
    // ProcessParameter, each coefficient register it writes written to the
    // twin's (SetTwin) as well: the twin's registers are then those
    // ProcessParameterPair leaves (all its page renders read), while its
    // stages' own copies of the coefficients and held values wait for its
    // next ProcessParameterLike, which the caller takes before the twin
    // meets a setter (the setters' catch-up reads them). Without a twin,
    // ProcessParameter.
    // The steps of a stage whose group passes its input (all that they
    // leave is the stage's smoothers moved on and the values it holds back)
    // are counted instead, with the last page's envelope, LFO and offset
    // values: every setter, ProcessParameter, the pair step, a twin's take
    // and the first step on which the stage no longer passes take them
    // first, as they would have been taken (the offset is the one input
    // the smoothers follow that a step brings: a page with another offset
    // takes the counted steps before it is counted).
    void ProcessParameterMirrored(float ceg, float lfo, float offset);
    // Whether stage i has counted steps not yet taken (for tests).
    bool countsSteps(int i) const { return deferred_[i].pages != 0; }
    // Renders all four lanes of the group (called on the group's first channel).
    void ProcessPage();
    // The same for the left and the right unit of a channel at once.
    static void ProcessPagePair(CVtgDcf& left, CVtgDcf& right);
    // When every lane of the group is mono, the right unit filters the same
    // signal as the left with the same settings: the left renders, the right
    // takes its states (so both stay exactly alike) and the amplifier reads
    // the left output for both sides.
    static void ProcessPageMono(CVtgDcf& left, CVtgDcf& right);
    // ProcessPageMono for two groups, their filter loops interleaved (each
    // hides the other's latency); the same results as one after the other.
    static void ProcessPageMonoTwo(CVtgDcf& leftA, CVtgDcf& rightA, CVtgDcf& leftB, CVtgDcf& rightB);
    // ProcessPageMono for four groups, their filter loops run together.
    static void ProcessPageMonoFour(CVtgDcf* const left[4], CVtgDcf* const right[4]);
    // ProcessPageMonoFour on two sets of four groups (left[0..3], then
    // left[4..7]), the two sets' routed filter loops run together.
    static void ProcessPageMonoEight(CVtgDcf* const left[8], CVtgDcf* const right[8]);

    float upperLimit(int i) const { return upper_[i]; }
    float cutoff(int i) const { return cutoff_[i]; }

private:
    // ProcessParameter's step of stage i; with Mirror,
    // ProcessParameterMirrored's.
    template <bool Mirror = false>
    inline void stepStage(int i, bool direct, float ceg, float lfo, float offset);
    // The smoothers' step of stage i and the cutoff and resonance it gives.
    inline void stageInputs(int i, bool direct, float ceg, float lfo, float offset, float& c, float& r);
    // ProcessParameterMirrored's step of stage i: counted while the stage
    // passes, taken in full (after the counted ones) otherwise.
    inline void stepOrCount(int i, bool direct, float ceg, float lfo, float offset);
    // Takes the counted steps of both stages (settleStage: of stage i).
    void settle()
    {
        if ((deferred_[0].pages | deferred_[1].pages) != 0)
            settleCounted();
    }
    void settleCounted();
    void settleStage(int i);
    // The counted steps of a passing stage: how many, and the last one's
    // inputs (each step's offset the same).
    struct Deferred {
        uint32_t pages = 0;
        float ceg = 0.0f, lfo = 0.0f, offset = 0.0f;
    };
    void applyRouting();
    void routePage();
    // routePage, a passing stage 2 and the final sum in one loop.
    void routePassAndSum();
    // Output += stage 2's result.
    void sumPage();
    // The right unit of a mono group takes the left one's states (its
    // output would repeat the left one's, which the amplifier reads for both
    // sides of a mono group).
    void copyMonoFrom(const CVtgDcf& left);
    void applyRange();
    void applyLimits(int i);
    void setSteps();
    float clampRange(float v) const { return v > rangeMax_ ? rangeMax_ : (v < rangeMin_ ? rangeMin_ : v); }

    float (*unitRegs_)[4] = nullptr;
    int lane_ = 0;
    const float* in_ = nullptr;
    float* out_ = nullptr;
    float* work_ = nullptr;
    CDcfOvf2M stage_[2];
    float scale_ = 1200.0f * 64.0f;
    float pageFactor_ = 64.0f;
    bool firstPage_ = false;
    bool parallel_ = false;
    float inLevel_[2] = {1.0f, 1.0f};
    float outLevel_[2] = {1.0f, 1.0f};
    float routed_[2] = {1.0f, 1.0f};
    int32_t kind_[2] = {0, 0};
    bool softCeg_ = false;
    float cutoff_[2] = {19200.0f, 19200.0f};
    CKlibItpLnr cutoffItp_[2];
    int32_t cutoffRate_[2] = {127, 127};
    int32_t rangeFlag_ = 0;
    float rangeMax_ = 19200.0f, rangeMin_ = 9600.0f;
    bool customRange_ = false;
    float customMax_ = 19200.0f, customMin_ = 9600.0f;
    int32_t charaMode_ = 1;
    float upper_[2] = {19200.0f, 19200.0f};
    float lower_[2] = {9600.0f, 9600.0f};
    int32_t reso_[2] = {0, 0};
    CKlibItpLnr resoItp_[2];
    bool cegEnable_[2] = {true, true};
    bool cmEnable_[2] = {true, true};
    CKlibItpLnr offsetItp_[2];
    Deferred deferred_[2];
};

} // namespace unit2
} // namespace ksyn

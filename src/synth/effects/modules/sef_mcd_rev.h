#pragma once
// The reverb module: a stereo reverb on a mono sum of the input. Input
// filters, a pre-delay line with feedback carrying the early-reflection
// taps, a one-pole section, two diffusing all-passes, four parallel combs
// each damped by a high-shelf and a low-shelf section, and two all-passes
// per output side. Serves both reverb families (one instance each).

#include "sef_mcd_room.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mRev : public McdRoom {
public:
    McdU5mRev(float* work, float* memory, uint32_t size);

    void Reset() override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    void MemoryCleared() override;
    void SetSampleRate(float rate) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    // Whether the last page skipped the input sections and the network
    // because its send, their states and the delay memory held nothing but
    // +0.0.
    bool lastPageRested() const { return rested_; }
    // Whether the last page ran the network in passes over the page instead
    // of sample by sample.
    bool lastPageInPasses() const { return passes_; }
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
    void wet(float* mono, float* wetL, float* wetR, int n) override;
    bool usesAdrs(unsigned reg) const override;
    // The input sections over io in place, then the network. With Track,
    // gives the OR of the bits of every value written to the delay memory.
    template <bool Track>
    uint32_t network(float* io, float* wetL, float* wetR, int n);
    // The plain form it is held against: the network alone, after the
    // input sections have run over the page.
    void networkPlain(const float* in, float* wetL, float* wetR, int n);

    // Whether the input sections and the network, fed a page of +0.0, would
    // write +0.0, give +0.0 and leave their states as they are (see wet).
    bool atRest() const;
    // A page of a silent send into a resting network with every level
    // held: the outputs are one value each, written here (see
    // ProcessPage); false, with nothing done, when the page is not such a
    // page.
    bool restWholePage(float** inputs, float** outputs, int n);

    // Whether the delay memory is known to hold only +0.0 (its count of
    // silent writes restarted by a reset, a moved address or a page whose
    // writes were not looked at).
    ZeroMemory zeroMemory_;
    bool rested_ = false;
    bool passes_ = false;
    // The last page rested whole and nothing its proof read has changed
    // since (every register write, reset, clearing, rate change and page
    // that does not rest whole clears it): the next page with a silent
    // send rests the same way, to the same two output values.
    bool restProven_ = false;
    bool restedWhole_ = false;
    float restOut_[2] = {};
    // Whether a whole page of the network can run in passes, and which of
    // its read runs it reads into copies first (worked out again after an
    // address moves).
    bool apartKnown_ = false, apart_ = false;
    uint32_t copies_ = 0;
    float jPrev_ = 0.0f, kPrev_ = 0.0f;
    float tPrev_[4] = {}, f1Prev_[4] = {}, f2Prev_[4] = {};
    IirD1M in1_, in2_;
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

#pragma once
// Frame shared by the early-reflection and reverb modules: a mono mix of the
// input runs through the module's own filters and delay network into a wet
// pair, added to the dry input through level ramps. Delay addresses sit on
// every third register.

#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdRoom : public McdModule {
public:
    McdRoom(float* work, float* memory, uint32_t size) : McdModule(work), mem_(memory), mask_(size - 1) {}

    // The registers every room module reads the same way: the input gain and
    // the mono mix's gain of either side.
    enum FrameReg : unsigned short { kInL = 0, kInR = 1, kMixL = 2, kMixR = 3 };

    void SetSampleRate(float rate) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    // The rate the level ramps run at.
    float rampRate() const { return dryL_.sampleRate; }

    float coef(int reg) const { return r_[reg]; }
    uint32_t adrs(int reg) const { return a_[reg / 3]; }

protected:
    // The mono mix after the input filters, into the wet pair.
    virtual void wet(float* mono, float* wetL, float* wetR, int n) = 0;
    virtual bool usesAdrs(unsigned reg) const = 0;

    void resetFrame();
    // Level targets from the registers of the dry and wet gains per side
    // and of the output gain per side.
    void updateTargets(int dryL, int wetL, int dryR, int wetR, int outL, int outR);

    float* mem_;
    uint32_t mask_;
    uint32_t wp_ = 0;
    float r_[96] = {};
    uint32_t a_[32] = {};
    KlibItpLvl mix_{s_timeItpLvl, 8.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 64.0f}, wetL_{s_timeItpLvl, 16.0f};
    KlibItpLvl dryR_{s_timeItpLvl, 64.0f}, wetR_{s_timeItpLvl, 16.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

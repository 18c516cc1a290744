#pragma once
// The ring-modulator module: a sine oscillator read from the block table
// (its frequency a smoothed register plus, on the dynamic type, the input
// level through the envelope front), a short LFO-modulated delay on that
// carrier, the EQ'd input of each side multiplied by it with a filtered
// feedback of the product, and a four-way mix per side.

#include "sef_dyna_front.h"
#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mRing : public McdModule {
public:
    McdU5mRing(float* work, float* memory, uint32_t size, const float* table);

    void Reset() override;
    void SetSampleRate(float rate) override;
    int GetLfoNums() override { return 1; }
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    void SendBlockIpr(unsigned char index) override;
    void SetIR15();
    bool ProcessPage(float** inputs, float** outputs, int count) override;
    // The ring stage over one page: the pre-modulation pages and the
    // delayed carrier in, the products out in mL and mR; the pre-modulation
    // pages receive the signals with their feedback added.
    void ProcessPageRing(float* sL, float* sR, const float* carrier, float* mL, float* mR, int n);

    // The smoother's current value (the glide its register sets).
    float smootherValue() const { return smoother_.v; }
    int32_t phase() const { return phi_; }

private:
    void updateTargets();

    float* mem_;
    uint32_t mask_;
    uint32_t wp_ = 0;
    float rate_ = 44100.0f;
    uint8_t index_ = 0;
    float r_[95] = {};
    uint32_t read1_ = 0, read2_ = 0, write_ = 0;
    int32_t phi_ = 0;
    float mPrev_[2] = {}, hPrev_[2] = {};
    DynaFront front_;
    DcfItp smoother_;
    TblNrm table_;
    IirD1M bq1_[2], bq2_[2];
    KlibItpLvl wetL_{s_timeItpLvl, 16.0f}, wetR_{s_timeItpLvl, 16.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 16.0f}, dryR_{s_timeItpLvl, 16.0f};
    KlibItpLvl eqL_{s_timeItpLvl, 16.0f}, eqR_{s_timeItpLvl, 16.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

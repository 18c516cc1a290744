#pragma once
// The vintage flanger module: a stereo flanger with its own modulation
// oscillator (a phase accumulator shaped through the block table and mixed
// with held random values), interpolated delay taps, a low-pass and a
// modulated all-pass in each feedback path and a soft-saturating write.

#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mVFlg : public McdModule {
public:
    McdU5mVFlg(float* work, float* memory, uint32_t size, const float* table);

    void Reset() override;
    void SetSampleRate(float rate) override;
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    void SendBlockIpr(unsigned char index) override;
    void SetIR15();
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    float coef(int reg) const { return r_[reg]; }
    // The delay write of a line value: an inverted soft saturation.
    static float saturate(float s) { return s * (s < 0.0f ? -s : s) - 2.0f * s; }

private:
    struct Side {
        float xs = 0.0f, T = 0.0f, Tprev = 0.0f, X = 0.0f, Xprev = 0.0f, Y = 0.0f;
        float held = 0.0f;
        uint32_t read1 = 0, read2 = 0, write = 0;
    };
    void updateTargets();
    float noise();
    void modulation(const float* phase, const float* held, int side, float* k, float* pos, int n);
    void ProcessPageDelay(const float* lineL, const float* lineR, const float* kL, const float* kR, const float* pL,
                          const float* pR, float* wL, float* wR, int n);

    float* mem_;
    uint32_t mask_;
    uint32_t wp_ = 0;
    float rate_ = 44100.0f;
    uint8_t index_ = 0;
    float r_[95] = {};
    int32_t phaseOffset_ = 0;
    int32_t phi_ = 0, phiR_ = 0;
    uint64_t lfsr_ = 1;
    Side side_[2];
    DcfItp offset_[2];
    TblNrm table_[2];
    IirD1M fo1_[2], bq_[2], fo2_[2];
    KlibItpLvl inL_{s_timeItpLvl, 4.0f}, inR_{s_timeItpLvl, 4.0f}, lineMix_{s_timeItpLvl, 1.0f};
    KlibItpLvl eqL_{s_timeItpLvl, 16.0f}, eqR_{s_timeItpLvl, 16.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 16.0f}, dryR_{s_timeItpLvl, 16.0f}, wet_{s_timeItpLvl, 16.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

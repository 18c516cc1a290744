#pragma once
// The pitch-change module: two pitch voices, each two delay taps that sweep
// through a window and cross-fade, reading two delay lines with feedback;
// each line is equalised on its way in.

#include "sef_mcd_module.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class McdU5mPch : public McdModule {
public:
    McdU5mPch(float* work, float* memory, uint32_t size);

    void Reset() override;
    void SetSampleRate(float rate) override;
    int GetLfoNums() override { return 2; }
    void SetCoef(short value, unsigned short reg) override;
    void SetAdrs(unsigned int value, unsigned short reg) override;
    void SendMcode16bitData(unsigned short step, unsigned char word, unsigned short data) override;
    bool ProcessPage(float** inputs, float** outputs, int count) override;

    float coef(int reg) const { return r_[reg]; }
    bool microcodeFlag() const { return flag_; }

private:
    void updateTargets();
    void network(const float* line1, const float* line2, float* t[4], int n);

    float* mem_;
    uint32_t mask_;
    uint32_t wp_ = 0;
    bool flag_ = false;
    float r_[94] = {};
    int32_t i_[94] = {}; // the registers read as integers shifted by 16
    uint32_t read_[4] = {}, read2_[4] = {};
    uint32_t write1_ = 0, write2_ = 0;
    IirD1M fo1_[2], fo2_[2], bq1_[2], bq2_[2];
    KlibItpLvl inL_{s_timeItpLvl, 4.0f}, inR_{s_timeItpLvl, 4.0f};
    KlibItpLvl dryL_{s_timeItpLvl, 4.0f}, dryR_{s_timeItpLvl, 4.0f};
    KlibItpLvl lineMix_{s_timeItpLvl, 2.0f}, voices_{s_timeItpLvl, 32.0f}, lines_{s_timeItpLvl, 16.0f};
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

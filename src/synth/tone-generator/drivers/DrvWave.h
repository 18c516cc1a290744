#pragma once
// The wave driver: chooses the sample of the element's key bank that the
// channel plays and fills the wave records through which the engine finds
// the sample data (one record, or two for a stereo pair on one channel).

#include "DrvEle.h"

#include <cstdint>

namespace UTG {

class DRV_WAVE : public DRV_WAVE_IF {
public:
    static constexpr unsigned kKbnkSize = 12;
    static constexpr unsigned kSmplSize = 36;

    struct STEREO_SAMPLE {
        const uint8_t* left = nullptr;
        const uint8_t* right = nullptr;
        uint8_t code = 0;
    };

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t value) override;
    void SetKeyOn(uint8_t which) override;
    void SetKeyOnStereoCh() override;
    virtual STEREO_SAMPLE GetStereoSample() const;

    void SetWxcWave(const uint8_t* kbnk, const uint8_t* smpl);
    void SetFrameLinearWave(const uint8_t* kbnk, const uint8_t* smpl);
    void SetWxcWaveStereo(const uint8_t* kbnk, const uint8_t* left, const uint8_t* right, uint8_t playMode);
    void SetLinearFrameWaveStereo(const uint8_t* kbnk, const uint8_t* left, const uint8_t* right);
    void SetWaveAdrsForWxc(const uint8_t* kbnk, const uint8_t* smpl, int record);
    void SetWaveAdrsForLinear(const uint8_t* kbnk, const uint8_t* smpl, int record);
    uint16_t SetDynamicLoad(uint8_t, uint32_t, uint16_t, bool) { return 0xFFFF; }

    const VTG_VR_WAVE& Record(int i) const { return rec_[i & 1]; }

private:
    // Sample record i of the channel's key bank (null past the bank's count).
    const uint8_t* Sample(unsigned i) const;
    void Fill(const uint8_t* kbnk, const uint8_t* smpl, int record, bool linear);
    void Point();

    uint8_t value_ = 0;
    VTG_VR_WAVE rec_[2] = {};
};

} // namespace UTG

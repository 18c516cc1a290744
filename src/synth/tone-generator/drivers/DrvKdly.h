#pragma once
// The key-on delay driver: places the element's key-on delay (10 ms
// units, at most 2000) in the channel's register image, so the engine holds
// the channel's start back by that time after the key-on trigger.

#include "DrvEle.h"

#include <cstdint>

namespace UTG {

class DRV_KDLY : public DRV_KDLY_IF {
public:
    static constexpr int16_t kMaxDelay = 2000;

    void Init(DRV_CH_BASE_C* ch) override;
    void SetKeyOn() override;
    void SetKeyOnLt() override { SetKeyOn(); }
    void SetKeyOnRt(DRV_CH_BASE_C* partner) override;
    virtual int16_t CalcVceFixedKeyOnDelayTime() const;

    int16_t Raw() const { return raw_; }
    int16_t Delay() const { return delay_; }

private:
    int16_t raw_ = 0;
    int16_t delay_ = 0;
};

// Drum channels read the drum key's trigger block, which their channel
// driver hands out as the channel's trigger block.
class DRV_KDLY_KIT : public DRV_KDLY {
public:
    int16_t CalcVceFixedKeyOnDelayTime() const override { return DRV_KDLY::CalcVceFixedKeyOnDelayTime(); }
};

} // namespace UTG

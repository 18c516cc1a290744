#pragma once
// The master driver: commits registered key-ons in one engine call, collects
// damps and sends them in one bulk call, owns the periodic driver list, the
// random source and the slots of user LFO waves.

#include "synth/engine/channel-engine/vtg_types.h"
#include "synth/tone-generator/drivers/DrvCycle.h"
#include "synth/tone-generator/drivers/DrvRnd.h"

#include <cstdint>

namespace ksyn {
namespace unit2 {
class CCoreIF;
}
} // namespace ksyn

namespace UTG {

class UTG_C;

class DRV_M {
public:
    static constexpr uint16_t kDampListSize = 16;
    static constexpr uint8_t kNoSlot = 255;

    void Init(UTG_C* tg, ksyn::unit2::CCoreIF* core);
    void KeyOnTrigger();
    // Queues one channel for the next bulk damp. A full list is sent first,
    // so the list never holds more than its 16 entries.
    void AddDampCh(VTG_TAG_CHNL* channel, int16_t rate, int16_t level);
    void DampTrigger();
    uint8_t SetFreeLfoWave(uint8_t chip, const int16_t* wave);
    uint8_t SetFreeLfoWave(uint8_t chip, const int16_t* wave, uint32_t identifier);
    void ReleaseFreeLfoWave(uint8_t chip, uint8_t slot);

    DRV_RND& Rnd() { return rnd_; }
    DRV_CYCLE& Cycle() { return cycle_; }
    uint16_t DampCount() const { return dampCount_; }
    const VTG_DAMP_ENTRY* DampList() const { return damp_; }
    bool LfoSlotUsed(uint8_t slot) const { return slot < 128 && lfo_[slot].used; }

private:
    uint8_t TakeLfoSlot(uint8_t first, uint8_t last, const int16_t* wave, uint32_t identifier);

    DRV_RND rnd_;
    DRV_CYCLE cycle_;
    VTG_DAMP_ENTRY damp_[kDampListSize] = {};
    uint16_t dampCount_ = 0;
    struct LfoSlot {
        bool used = false;
        uint32_t identifier = 0;
    } lfo_[128];
    UTG_C* tg_ = nullptr;
    ksyn::unit2::CCoreIF* core_ = nullptr;
};

} // namespace UTG

#pragma once
// The periodic driver list: channel drivers that need a job every tick hang
// a link they own in here; a timer walks the list in bounded slices.

#include "synth/tone-generator/control/Tmr.h"

#include <cstdint>

namespace UTG {

class UTG_C;
class DRV_CH_C;

struct TAG_DRV_CYCLE_CH {
    DRV_CH_C* channel = nullptr;
    TAG_DRV_CYCLE_CH* next = nullptr;
    void (*function)(DRV_CH_C*) = nullptr;
};

class DRV_CYCLE {
public:
    // rate: sweeps per ten ticks, 1 or more.
    void Init(uint8_t rate, UTG_C* tg);
    void AddCycleLink(TAG_DRV_CYCLE_CH* link, DRV_CH_C* channel, void (*function)(DRV_CH_C*));
    bool DelCycleLink(TAG_DRV_CYCLE_CH* link);
    void Periodic();
    static void CycleControl(void* list);

    int32_t LinksPerTick() const { return linksPerTick_; }
    int32_t Period() const { return period_; }
    int32_t Counter() const { return counter_; }
    const TAG_DRV_CYCLE_CH* Cursor() const { return cursor_; }
    const TAG_DRV_CYCLE_CH* Head() const { return head_; }
    const TAG_DRV_CYCLE_CH* Tail() const { return tail_; }

private:
    int32_t linksPerTick_ = 0;
    int32_t counter_ = 0;
    int32_t period_ = 1;
    TAG_DRV_CYCLE_CH* cursor_ = nullptr;
    TAG_DRV_CYCLE_CH* head_ = nullptr;
    TAG_DRV_CYCLE_CH* tail_ = nullptr;
    TMR_C timer_;
};

} // namespace UTG

#include "DrvCycle.h"

namespace UTG {

void DRV_CYCLE::Init(uint8_t rate, UTG_C* tg)
{
    const int32_t r = rate == 0 ? 1 : rate;
    period_ = r > 10 ? 1 : 10 / r;
    linksPerTick_ = r >= 10 ? 128 : r * 128 / 10 + 1;
    counter_ = 0;
    cursor_ = nullptr;
    head_ = nullptr;
    tail_ = nullptr;
    timer_.Init(tg);
    timer_.Attach(&DRV_CYCLE::CycleControl, this, 1);
}

void DRV_CYCLE::AddCycleLink(TAG_DRV_CYCLE_CH* link, DRV_CH_C* channel, void (*function)(DRV_CH_C*))
{
    if (!link)
        return;
    link->next = nullptr;
    link->function = function;
    link->channel = channel;
    if (tail_)
        tail_->next = link;
    else
        head_ = link;
    tail_ = link;
}

bool DRV_CYCLE::DelCycleLink(TAG_DRV_CYCLE_CH* link)
{
    TAG_DRV_CYCLE_CH* prev = nullptr;
    for (TAG_DRV_CYCLE_CH* l = head_; l; prev = l, l = l->next) {
        if (l != link)
            continue;
        if (tail_ == link)
            tail_ = prev;
        if (prev)
            prev->next = link->next;
        else
            head_ = link->next;
        if (cursor_ == link)
            cursor_ = link->next;
        link->channel = nullptr;
        link->next = nullptr;
        link->function = nullptr;
        return true;
    }
    return false;
}

void DRV_CYCLE::Periodic()
{
    counter_ = counter_ + 1 == period_ ? 0 : counter_ + 1;
    if (!head_)
        return;
    if (!cursor_) {
        if (counter_ != 0)
            return;
        cursor_ = head_;
    }
    for (int32_t served = 0; served < linksPerTick_ && cursor_; ++served) {
        TAG_DRV_CYCLE_CH* link = cursor_;
        if (link->function)
            link->function(link->channel);
        // The job may have taken its own link out; the list then moved the
        // cursor on already.
        if (cursor_ == link)
            cursor_ = link->next;
    }
}

void DRV_CYCLE::CycleControl(void* list)
{
    static_cast<DRV_CYCLE*>(list)->Periodic();
}

} // namespace UTG

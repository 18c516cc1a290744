#include "Tmr.h"

#include "Utg.h"

namespace UTG {

void TMR_C::Init(UTG_C* tg)
{
    tg_ = tg;
    attached_ = false;
    prev_ = nullptr;
    next_ = nullptr;
}

void TMR_C::Attach(Callback callback, void* data, uint8_t period, bool periodic)
{
    if (period == 0 || !tg_)
        return;
    period_ = period;
    countdown_ = period;
    callback_ = callback;
    data_ = data;
    periodic_ = periodic;
    if (!attached_) {
        prev_ = tg_->TmrEndPtr();
        next_ = nullptr;
        if (prev_)
            prev_->next_ = this;
        else
            tg_->SetTmrStartPtr(this);
        tg_->SetTmrEndPtr(this);
    }
    attached_ = true;
}

void TMR_C::Detach()
{
    if (!attached_)
        return;
    if (prev_)
        prev_->next_ = next_;
    else
        tg_->SetTmrStartPtr(next_);
    if (next_)
        next_->prev_ = prev_;
    else
        tg_->SetTmrEndPtr(prev_);
    prev_ = nullptr;
    next_ = nullptr;
    attached_ = false;
}

void TMR_C::Periodic()
{
    if (countdown_ > 0)
        --countdown_;
    if (countdown_ != 0)
        return;
    countdown_ = period_;
    if (callback_)
        callback_(data_);
    if (!periodic_ && attached_)
        Detach();
}

} // namespace UTG

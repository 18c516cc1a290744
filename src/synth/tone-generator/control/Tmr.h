#pragma once
// A timer of the tone generator: counts 10 ms ticks and calls its user back.
// Timers live inside their users; the tone generator only links them.

#include <cstdint>

namespace UTG {

class UTG_C;

class TMR_C {
public:
    using Callback = void (*)(void*);

    void Init(UTG_C* tg);
    // Periodic attachment; a period of 0 changes nothing.
    void Attach(Callback callback, void* data, uint8_t period) { Attach(callback, data, period, true); }
    void Attach(Callback callback, void* data, uint8_t period, bool periodic);
    void AttachOnce(Callback callback, void* data, uint8_t period) { Attach(callback, data, period, false); }
    void Detach();
    // One tick.
    void Periodic();

    bool IsAttached() const { return attached_; }
    TMR_C* Next() const { return next_; }
    uint8_t Period() const { return period_; }
    uint8_t Countdown() const { return countdown_; }

private:
    uint8_t period_ = 0;
    uint8_t countdown_ = 0;
    bool periodic_ = false;
    bool attached_ = false;
    UTG_C* tg_ = nullptr;
    Callback callback_ = nullptr;
    void* data_ = nullptr;
    TMR_C* prev_ = nullptr;
    TMR_C* next_ = nullptr;
};

} // namespace UTG

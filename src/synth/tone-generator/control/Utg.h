#pragma once
// The tone generator as the synth object and the tone generator's own
// objects see it: the engine's entry points, the read-back operations and
// the timer list every timer of the tone generator hangs in.

#include "UtgTypes.h"

#include <cstdint>

namespace UTG {

class TMR_C;

class UTG_C {
public:
    UTG_C() = default;
    UTG_C(const UTG_C&) = delete;
    UTG_C& operator=(const UTG_C&) = delete;
    virtual ~UTG_C() = default;

    virtual void InitWithPrm(UTG_INIT_PRM* prm) = 0;
    // One internal message: four bytes, or a bulk message of another length.
    virtual void MessageHandler(const uint8_t* bytes, uint32_t length) = 0;
    // One 10 ms tick.
    virtual void TimerHandler() = 0;
    virtual void TimerSystem() {}
    // The current value of a parameter addressed like an internal message;
    // 255 when nothing answers.
    virtual uint8_t GetTgParameter(const uint8_t* bytes) = 0;
    virtual void GetVceInfo(uint8_t msb, uint8_t lsb, uint8_t program, UTG_VCE_INFO* info) = 0;
    // New voice data while running.
    virtual void Reload(UTG_INIT_PRM* prm) = 0;

    // The timer list (a doubly linked list of attached timers).
    void SetTmrStartPtr(TMR_C* t) { tmrStart_ = t; }
    TMR_C* TmrStartPtr() const { return tmrStart_; }
    void SetTmrEndPtr(TMR_C* t) { tmrEnd_ = t; }
    TMR_C* TmrEndPtr() const { return tmrEnd_; }

private:
    TMR_C* tmrStart_ = nullptr;
    TMR_C* tmrEnd_ = nullptr;
};

} // namespace UTG

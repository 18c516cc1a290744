#pragma once
// The natural articulation curve player of an articulation-element voice
// key: three control curves (LFO, dynamics, pitch), each a table of values
// in the voice data, stepped one value per tick. A curve plays its values
// once from the start, then repeats the section from the loop start to the
// end for as long as it plays; a paused curve keeps its last value.

#include "Tmr.h"

#include <cstdint>

namespace UTG {

class VKEY_C;

// A control-data table in the voice image: byte 3 the value width (1: 16-bit,
// high byte first), 16-bit loop start at 8 and end index at 10 (low byte
// first), the values from byte 12. Read only as bytes.
struct TBL;

enum NTRL_ART_ELMNT : int { kNtrlArtLfo = 0, kNtrlArtDyn = 1, kNtrlArtPit = 2 };

struct EACH_CD {
    enum STATE : uint8_t { kStopped = 0, kPlaying = 1, kPaused = 2 };

    int32_t position = 0;
    uint8_t state = kStopped;
    int8_t byteValue = 0;
    uint16_t wordValue = 0;
    const TBL* table = nullptr;
    void (EACH_CD::*step)() = nullptr;

    void PwrOn() { state = kStopped; }
    void Stop() { state = kStopped; }
    // Starts the curve on `t` (a paused curve stays paused) and reads its
    // first value; a missing table, or one with no values or with its loop
    // start not below its end, stops the curve with both values 0.
    void Init(const TBL* t);
    void Step() { (this->*step)(); }
    void GetValueB();
    void GetValueH();

    uint16_t LoopStart() const;
    static bool Playable(const TBL* t);
};

class NTRL_ARTC {
public:
    void PwrOn(VKEY_C* vk);
    void Init();
    void End();
    void Play(NTRL_ART_ELMNT curve, unsigned short tableNumber);
    void Stop(NTRL_ART_ELMNT curve);
    void Pause(NTRL_ART_ELMNT curve);
    void Continue(NTRL_ART_ELMNT curve);
    int8_t GetDtSB(NTRL_ART_ELMNT curve) const { return cd_[Index(curve)].byteValue; }
    uint16_t GetDtUH(NTRL_ART_ELMNT curve) const { return cd_[Index(curve)].wordValue; }
    uint16_t GetDt(NTRL_ART_ELMNT curve) const { return GetDtUH(curve); }
    uint16_t GetLpStart(NTRL_ART_ELMNT curve) const { return cd_[Index(curve)].LoopStart(); }
    void Periodic();
    static void NtrlArtPeriodicJob(void* self) { static_cast<NTRL_ARTC*>(self)->Periodic(); }

    uint32_t TickCount() const { return tickCount_; }
    uint8_t State(NTRL_ART_ELMNT curve) const { return cd_[Index(curve)].state; }
    const TMR_C& Timer() const { return timer_; }

private:
    static int Index(NTRL_ART_ELMNT curve) { return static_cast<int>(curve); }

    VKEY_C* vk_ = nullptr;
    uint32_t tickCount_ = 0;
    EACH_CD cd_[3];
    TMR_C timer_;
};

} // namespace UTG

#pragma once
// Countdown timers of the effect programs: plain records in intrusive doubly
// linked lists, ticked by their block every 10 ms. Nothing here allocates.

#include <cstdint>

struct UP_Timer_s {
    uint8_t period = 0;
    uint8_t counter = 0;
    int32_t repeat = 0;
    int32_t status = 0; // 0 detached, 127 attached
    void (*callback)(void*) = nullptr;
    void* data = nullptr;
    UP_Timer_s* prev = nullptr;
    UP_Timer_s* next = nullptr;
    UP_Timer_s** head = nullptr;
    UP_Timer_s** tail = nullptr;
};

using UP_TimerCallback = void (*)(void*);

// The process-wide list.
extern UP_Timer_s* up_TimerStartPointer;
extern UP_Timer_s* up_TimerEndPointer;

void up_Timer_Initialize();
void up_Timer_List_Initialize(UP_Timer_s** head, UP_Timer_s** tail);
void up_Timer_Construct(UP_Timer_s* timer);
void up_Timer_List_Construct(UP_Timer_s* timer, UP_Timer_s** head, UP_Timer_s** tail);
void up_TimerAttach(UP_Timer_s* timer, UP_TimerCallback callback, void* data, uint8_t period, int32_t repeat);
void up_TimerDetach(UP_Timer_s* timer);
int32_t up_TimerGetStatus(const UP_Timer_s* timer);
int up_CheckTimerObjInfo();
int up_CheckTimerObjListInfo(UP_Timer_s* const* head);
void up_TimerSystem();
void up_TimerListSystem(UP_Timer_s** head);

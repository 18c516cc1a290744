#include "up_timer.h"

UP_Timer_s* up_TimerStartPointer = nullptr;
UP_Timer_s* up_TimerEndPointer = nullptr;

void up_Timer_Initialize()
{
    up_TimerStartPointer = nullptr;
    up_TimerEndPointer = nullptr;
}

void up_Timer_List_Initialize(UP_Timer_s** head, UP_Timer_s** tail)
{
    *head = nullptr;
    *tail = nullptr;
}

void up_Timer_Construct(UP_Timer_s* timer)
{
    up_Timer_List_Construct(timer, &up_TimerStartPointer, &up_TimerEndPointer);
}

void up_Timer_List_Construct(UP_Timer_s* timer, UP_Timer_s** head, UP_Timer_s** tail)
{
    timer->status = 0;
    timer->prev = nullptr;
    timer->next = nullptr;
    timer->head = head;
    timer->tail = tail;
}

void up_TimerAttach(UP_Timer_s* timer, UP_TimerCallback callback, void* data, uint8_t period, int32_t repeat)
{
    if (period == 0)
        return;
    timer->period = period;
    timer->counter = period;
    timer->callback = callback;
    timer->data = data;
    timer->repeat = repeat;
    if (timer->status == 0) {
        timer->prev = *timer->tail;
        timer->next = nullptr;
        if (*timer->tail)
            (*timer->tail)->next = timer;
        else
            *timer->head = timer;
        *timer->tail = timer;
    }
    timer->status = 127;
}

void up_TimerDetach(UP_Timer_s* timer)
{
    if (timer->status == 0)
        return;
    if (timer->prev)
        timer->prev->next = timer->next;
    else
        *timer->head = timer->next;
    if (timer->next)
        timer->next->prev = timer->prev;
    else
        *timer->tail = timer->prev;
    timer->status = 0;
    timer->prev = nullptr;
    timer->next = nullptr;
}

int32_t up_TimerGetStatus(const UP_Timer_s* timer)
{
    return timer->status;
}

int up_CheckTimerObjInfo()
{
    return up_TimerStartPointer ? 1 : 0;
}

int up_CheckTimerObjListInfo(UP_Timer_s* const* head)
{
    return *head ? 1 : 0;
}

void up_TimerListSystem(UP_Timer_s** head)
{
    UP_Timer_s* t = *head;
    while (t) {
        UP_Timer_s* const next = t->next;
        if (--t->counter == 0) {
            t->counter = t->period;
            const int32_t repeat = t->repeat;
            if (t->callback)
                t->callback(t->data);
            if (repeat == 0 && t->status != 0)
                up_TimerDetach(t);
        }
        t = next;
    }
}

void up_TimerSystem()
{
    up_TimerListSystem(&up_TimerStartPointer);
}

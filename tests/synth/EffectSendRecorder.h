#pragma once
// A recording context for the effect programs: every coefficient and address
// send, with the batch flag at the time, and every interpolation-rate send;
// the level register answers what the test sets; its own timer list.

#include "synth/effects/up_types.h"

#include <cstdint>
#include <vector>

namespace {

struct Send {
    bool address;
    uint16_t reg;
    int32_t value;
    uint8_t batch;
};

struct Recorder {
    std::vector<Send> sends;
    std::vector<int> ipr;
    // Micro-code patches: step, word, data.
    std::vector<std::vector<int>> mcode;
    // Block-table loads (start, count, first word) and halts.
    std::vector<std::vector<int>> tables;
    std::vector<int> halts;
    uint32_t level = 0;

    // The last value sent to a coefficient register, -1000000 if none.
    int32_t coef(uint16_t reg) const
    {
        for (auto it = sends.rbegin(); it != sends.rend(); ++it)
            if (!it->address && it->reg == reg)
                return it->value;
        return -1000000;
    }
    std::vector<uint32_t> adrs(uint16_t reg) const
    {
        std::vector<uint32_t> v;
        for (const Send& s : sends)
            if (s.address && s.reg == reg)
                v.push_back(static_cast<uint32_t>(s.value));
        return v;
    }
    int count(uint16_t reg) const
    {
        int n = 0;
        for (const Send& s : sends)
            n += (!s.address && s.reg == reg);
        return n;
    }
};

struct SendRecorder {
    const UP_EffectDataList_s& list;
    UP_CBlock_s ctx;
    uint32_t adrsImage[32] = {};
    Recorder rec;
    UP_Timer_s* head = nullptr;
    UP_Timer_s* tail = nullptr;
    UP_RepeatTimerHolder_s holder;

    SendRecorder(const UP_EffectDataList_s& family, uint8_t type, uint8_t blockKind = 2, uint8_t driveRef = 68)
        : list(family)
    {
        ctx.typeIndex = type;
        ctx.blockKind = blockKind;
        ctx.driveRef = driveRef;
        ctx.sampleRate = 44100;
        ctx.owner = &rec;
        ctx.Hprm[0] = 64;
        up_Timer_List_Initialize(&head, &tail);
        up_Timer_List_Construct(&holder.timer, &head, &tail);
        for (UP_Timer_s& t : ctx.timers)
            up_Timer_List_Construct(&t, &head, &tail);
        ctx.adrsImage = adrsImage;
        ctx.uS_GetMemSize = [](UP_CBlock_s*) { return 131072u; };
        ctx.repeatTimerHolder = &holder;
        ctx.uS_SendCoef = [](UP_CBlock_s* c, uint16_t n, const int16_t* v, const uint16_t* r) {
            for (uint16_t k = 0; k < n; ++k)
                static_cast<Recorder*>(c->owner)->sends.push_back({false, r[k], v[k], c->batchFlag});
        };
        ctx.uS_SendAdrs = [](UP_CBlock_s* c, uint16_t n, const uint32_t* v, const uint16_t* r) {
            for (uint16_t k = 0; k < n; ++k)
                static_cast<Recorder*>(c->owner)->sends.push_back(
                    {true, r[k], static_cast<int32_t>(v[k]), c->batchFlag});
        };
        ctx.uS_SendBlockIpr = [](UP_CBlock_s* c, uint8_t s) {
            c->iprRate = s;
            static_cast<Recorder*>(c->owner)->ipr.push_back(s);
        };
        ctx.uS_SendMcode16bitData = [](UP_CBlock_s* c, uint16_t step, uint8_t word, uint16_t data) {
            static_cast<Recorder*>(c->owner)->mcode.push_back({step, word, data});
        };
        ctx.uS_SendBlockTbl = [](UP_CBlock_s* c, uint32_t start, uint32_t count, const uint16_t* words) {
            static_cast<Recorder*>(c->owner)->tables.push_back(
                {static_cast<int>(start), static_cast<int>(count), words[0], words[256], words[512]});
        };
        ctx.uS_SendHalt = [](UP_CBlock_s* c, uint8_t state) { static_cast<Recorder*>(c->owner)->halts.push_back(state); };
        ctx.readRegister = [](UP_CBlock_s* c, uint16_t) { return static_cast<Recorder*>(c->owner)->level; };
    }
    ~SendRecorder()
    {
        up_TimerDetach(&holder.timer);
        for (UP_Timer_s& t : ctx.timers)
            up_TimerDetach(&t);
    }
    // One 10 ms tick of the context's timers.
    void tick() { up_TimerListSystem(&head); }
    void run(uint8_t mode, uint8_t index = 0)
    {
        rec.sends.clear();
        rec.ipr.clear();
        rec.mcode.clear();
        rec.tables.clear();
        rec.halts.clear();
        list.entry(&ctx, mode, index);
    }
};


} // namespace

#pragma once
// A block context without a block: it records what an effect program sends
// (the last value of every coefficient and address register, and every
// send in order), so the programs can be checked against their contract.

#include "synth/effects/up_families.h"

#include <map>
#include <vector>

struct RecordingContext {
    struct Send {
        bool address;
        uint16_t reg;
        int64_t value;
    };

    RecordingContext(const UP_EffectDataList_s& family, uint8_t local, uint8_t blockKind = 2)
    {
        ctx.owner = this;
        ctx.familyRecord = &family;
        ctx.typeIndex = local;
        ctx.blockKind = blockKind;
        ctx.coefImage = coefImage;
        ctx.adrsImage = adrsImage;
        ctx.lfoImage = lfoImage;
        ctx.coefSlotCount = 96;
        ctx.lfoSlotCount = 6;
        ctx.repeatTimerHolder = &holder;
        ctx.uS_GetMemSize = [](UP_CBlock_s*) -> uint32_t { return 131072; };
        ctx.uS_SendHalt = [](UP_CBlock_s*, uint8_t) {};
        ctx.uS_SendMcode16bitData = [](UP_CBlock_s*, uint16_t, uint8_t, uint16_t) {};
        ctx.uS_SendCoef = [](UP_CBlock_s* c, uint16_t n, const int16_t* v, const uint16_t* regs) {
            auto* self = static_cast<RecordingContext*>(c->owner);
            for (uint16_t i = 0; i < n; ++i) {
                if (regs[i] < 96)
                    self->coefImage[regs[i]] = v[i];
                self->coef[regs[i]] = v[i];
                self->sends.push_back({false, regs[i], v[i]});
            }
        };
        ctx.uS_SendAdrs = [](UP_CBlock_s* c, uint16_t n, const uint32_t* v, const uint16_t* regs) {
            auto* self = static_cast<RecordingContext*>(c->owner);
            for (uint16_t i = 0; i < n; ++i) {
                if (regs[i] / 3 < 32)
                    self->adrsImage[regs[i] / 3] = v[i];
                self->adrs[regs[i]] = v[i];
                self->sends.push_back({true, regs[i], v[i]});
            }
        };
        ctx.uS_SendBlockTbl = [](UP_CBlock_s*, uint32_t, uint32_t, const uint16_t*) {};
        ctx.uS_SendLfo = [](UP_CBlock_s* c, uint8_t flags, uint16_t n, const uint8_t* lfos) {
            auto* self = static_cast<RecordingContext*>(c->owner);
            for (uint16_t i = 0; i < n && i < 8; ++i)
                self->lfoSends.push_back({flags, lfos[i]});
        };
        ctx.uS_SendLfoReset = [](UP_CBlock_s* c) { ++static_cast<RecordingContext*>(c->owner)->lfoResets; };
        ctx.uS_SendBlockIpr = [](UP_CBlock_s* c, uint8_t r) { c->iprRate = r; };
        up_Timer_List_Construct(&ctx.timers[1], &head, &tail);
        up_Timer_List_Construct(&holder.timer, &head, &tail);
    }

    // Sets every parameter to the values given, within the type's limits.
    void setParameters(const uint16_t* user, const uint16_t* hidden)
    {
        for (int i = 0; i < 32; ++i) {
            ctx.Uprm[i] = clamp(user ? user[i] : 0, ctx.familyRecord->VarPrmInfo(&ctx, 1, static_cast<uint8_t>(i)),
                                ctx.familyRecord->VarPrmInfo(&ctx, 0, static_cast<uint8_t>(i)));
            ctx.Hprm[i] = clamp(hidden ? hidden[i] : 0, ctx.familyRecord->VarPrmInfo(&ctx, 3, static_cast<uint8_t>(i)),
                                ctx.familyRecord->VarPrmInfo(&ctx, 2, static_cast<uint8_t>(i)));
        }
    }

    // The block's full initialise: constants, then mode 0.
    void initialise()
    {
        for (auto& c : coefImage)
            c = 0;
        for (auto& a : adrsImage)
            a = 0;
        for (auto& l : lfoImage)
            l = 0;
        UP_ConstPrm_s k;
        ctx.familyRecord->GetConstPrm(&ctx, &k);
        for (uint16_t i = 0; i < k.coefCount; ++i) {
            coefImage[k.coefs[i].reg] = k.coefs[i].value;
            coef[k.coefs[i].reg] = k.coefs[i].value;
        }
        for (uint16_t i = 0; i < k.adrsCount; ++i) {
            adrsImage[k.adrs[i].reg / 3] = k.adrs[i].value;
            adrs[k.adrs[i].reg] = k.adrs[i].value;
        }
        for (uint16_t i = 0; i < k.lfoCount; ++i)
            lfoImage[k.lfos[i].lfo] = k.lfos[i].word;
        ctx.familyRecord->entry(&ctx, 0, 0);
    }

    void user(uint8_t index, uint16_t value)
    {
        ctx.Uprm[index] = value;
        sends.clear();
        ctx.familyRecord->entry(&ctx, 1, index);
    }

    void hidden(uint8_t index, uint16_t value)
    {
        ctx.Hprm[index] = value;
        sends.clear();
        ctx.familyRecord->entry(&ctx, 2, index);
    }

    // Ticks the context's timers once.
    void tick() { up_TimerListSystem(&head); }

    static uint16_t clamp(uint16_t v, uint16_t lo, uint16_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

    UP_CBlock_s ctx;
    UP_RepeatTimerHolder_s holder;
    UP_Timer_s* head = nullptr;
    UP_Timer_s* tail = nullptr;
    int16_t coefImage[96] = {};
    uint32_t adrsImage[32] = {};
    uint32_t lfoImage[6] = {};
    std::map<int, int64_t> coef, adrs;
    std::vector<Send> sends;
    std::vector<std::pair<int, int>> lfoSends;
    int lfoResets = 0;
};

// The Pha family: LFO-swept phasers on two chains of all-pass stages. Types
// 0 and 3 run the one-sided algorithm (up to 22 stages over both chains),
// types 1 and 2 the stereo one (up to 11 stages, LFO phase difference);
// types 2 and 3 take their LFO rate from the tempo.

#include "u5m_common.h"
#include "u5m_rev_program.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

namespace {

constexpr uint16_t E = 0xA3; // empty slot

const uint16_t tTypeID[4] = {0x4800, 0x4808, 0x6C00, 0xA600};

const uint16_t tUsrPrmID[4][16] = {
    {0x27, 0x28, 0x3E, 0x0D, E, 0x15, 0x16, 0x1C, 0x1D, 0x08, 0x3F, 0x03, E, E, E, E},
    {0x27, 0x28, 0x3E, 0x0D, E, 0x15, 0x16, 0x1C, 0x1D, 0x08, 0x3F, E, 0x29, E, E, E},
    {0x130, 0x28, 0x3E, 0x0D, 0x131, 0x15, 0x16, 0x1C, 0x1D, 0x08, 0x3F, E, 0x29, E, E, E},
    {0x130, 0x28, 0x3E, 0x0D, 0x131, 0x15, 0x16, 0x1C, 0x1D, 0x08, 0x3F, 0x03, E, E, E, E},
};
// {min, max}; a max of 0xFFFD is resolved by VarPrmInfo.
const uint16_t tUsrPrmLimit[4][16][2] = {
    {{0, 127}, {0, 127}, {0, 127}, {1, 127}, {0, 0}, {4, 40}, {52, 76}, {28, 58}, {52, 76}, {1, 127}, {4, 22},
     {0, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{0, 127}, {0, 127}, {0, 127}, {1, 127}, {0, 0}, {4, 40}, {52, 76}, {28, 58}, {52, 76}, {1, 127}, {3, 11},
     {0, 0}, {4, 124}, {0, 0}, {0, 0}, {0, 0}},
    {{5, 29}, {0, 127}, {0, 127}, {1, 127}, {0, 0xFFFD}, {4, 40}, {52, 76}, {28, 58}, {52, 76}, {1, 127}, {3, 11},
     {0, 0}, {4, 124}, {0, 0}, {0, 0}, {0, 0}},
    {{5, 29}, {0, 127}, {0, 127}, {1, 127}, {0, 0xFFFD}, {4, 40}, {52, 76}, {28, 58}, {52, 76}, {1, 127}, {4, 22},
     {0, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
};
const uint16_t tUsrHidPrmID[5] = {0xFB, 0xFA, 0xFD, 0xFE, 0xFF};
const uint16_t tUsrHidPrmLimit[5][2] = {{52, 76}, {52, 76}, {14, 54}, {52, 76}, {1, 120}};

const UP_ConstCoef_s tc_coef0[6] = {{0x0C, 0x2000}, {0x13, 0x2000}, {0x42, 0x2000},
                                    {0x35, 0x2000}, {0x09, 0x7FFE}, {0x0B, 0x7FFE}};
const UP_ConstCoef_s tc_coef1[8] = {{0x0C, 0x2000}, {0x13, 0x2000}, {0x42, 0x2000}, {0x35, 0x2000},
                                    {0x09, 0x7FFE}, {0x0B, 0x7FFE}, {0, 0},         {0, 0}};
const UP_ConstLfo_s tc_lfo0[1] = {{0, 0xAC000000u}};

const uint16_t tacm_pha_od[4] = {0x02, 0x05, 0x01, 0x04};
const uint16_t tacm_pha_fbg[4] = {0x45, 0x46, 0x53, 0x54};
const uint16_t tacm_pha_eq0[3] = {0x0E, 0x0D, 0x0F};
const uint16_t tacm_pha_eq2[3] = {0x15, 0x14, 0x16};
const uint16_t tacm_pha_eq1[3] = {0x11, 0x10, 0x12};
const uint16_t tacm_pha_eq3[3] = {0x18, 0x17, 0x19};
const uint16_t tacm_pha_tap[20] = {0x23, 0x22, 0x21, 0x20, 0x1F, 0x1E, 0x1D, 0x1C, 0x1B, 0x1A,
                                   0x2D, 0x2C, 0x2B, 0x2A, 0x29, 0x28, 0x27, 0x26, 0x25, 0x24};
const uint16_t tacm_pha_mix[5] = {0x36, 0x37, 0x38, 0x39, 0x3A};
const uint16_t tacm_pha_dw[4] = {0x41, 0x40, 0x34, 0x33};
const uint16_t tacm_pha_ig[3] = {0x43, 0x44, 0x52};
const uint16_t tacm_pha_eq4[5] = {0x3D, 0x3B, 0x3C, 0x3E, 0x3F};
const uint16_t tacm_pha_eq5[5] = {0x30, 0x2E, 0x2F, 0x31, 0x32};
const uint16_t tacm_pha_pha[2] = {0x00, 0x03};

// Tap masks by stage count: low half the first chain, high half the second.
constexpr uint32_t bits(int first, int second)
{
    return (1u << first) | (1u << (16 + second));
}
struct StageTables {
    uint32_t one[24];
    uint32_t two[12];
};
constexpr StageTables makeStageTables()
{
    StageTables t{};
    for (int s = 0; s <= 22; ++s)
        t.one[s] = s <= 4 ? bits(9, 9) : (s <= 13 ? bits(13 - s, 9) : bits(22 - s, 0));
    t.one[23] = 0;
    for (int s = 0; s <= 11; ++s)
        t.two[s] = s <= 3 ? bits(8, 8) : bits(11 - s, 11 - s);
    return t;
}
constexpr StageTables kStages = makeStageTables();
const uint32_t (&up_tPha1Stage)[24] = kStages.one;
const uint32_t (&up_tPha2Stage)[12] = kStages.two;

const uint16_t input_step[2] = {12, 19};

class Program {
public:
    explicit Program(UP_CBlock_s* c) : ctx_(c), U(c->Uprm), H(c->Hprm), type_(c->typeIndex) {}

    void phaser1(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0:
            ctx_->batchFlag = 1;
            lfo();
            od(false);
            fbg(false);
            eqLow();
            eqHigh();
            phaser1(1, 10);
            ig(false);
            heq();
            ctx_->batchFlag = 0;
            break;
        case 1:
            switch (index) {
            case 0: lfo(); break;
            case 1: case 2: od(false); break;
            case 3: fbg(false); break;
            case 5: case 6: eqLow(); break;
            case 7: case 8: eqHigh(); break;
            case 9: dryWet(false); break;
            case 10:
                stages(up_tPha1Stage[U[10] < 22 ? U[10] : 22]);
                mix1();
                dryWet(false);
                break;
            case 11:
                mix1();
                dryWet(false);
                break;
            default: break;
            }
            break;
        case 2: hidden(index, false); break;
        case 20:
            if (type_ == 3)
                event(index);
            break;
        default: break;
        }
    }

    void phaser2(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0: {
            ctx_->batchFlag = 1;
            lfo();
            od(true);
            fbg(true);
            eqLow();
            eqHigh();
            dryWet(true);
            stages(up_tPha2Stage[U[10] < 11 ? U[10] : 11]);
            phase();
            ig(true);
            heq();
            const int16_t v = 0x4000;
            coef(1, &v, tacm_pha_mix);
            ctx_->batchFlag = 0;
            break;
        }
        case 1:
            switch (index) {
            case 0: lfo(); break;
            case 1: case 2: od(true); break;
            case 3: fbg(true); break;
            case 5: case 6: eqLow(); break;
            case 7: case 8: eqHigh(); break;
            case 9: dryWet(true); break;
            case 10: stages(up_tPha2Stage[U[10] < 11 ? U[10] : 11]); break;
            case 12: phase(); break;
            default: break;
            }
            break;
        case 2: hidden(index, true); break;
        case 20:
            if (type_ == 2)
                event(index);
            break;
        default: break;
        }
    }

private:
    void coef(uint16_t n, const int16_t* v, const uint16_t* regs) { ctx_->uS_SendCoef(ctx_, n, v, regs); }

    bool tempoType() const { return type_ == 2 || type_ == 3; }

    void lfo()
    {
        if (tempoType()) {
            const uint16_t r = up_CnvTempoNoteToTgmRegHz(ctx_->tempo, U[0]);
            ctx_->lfoImage[0] = (ctx_->lfoImage[0] & ~0x3FFu) | (r & 0x3FFu);
        } else {
            uint16_t half[2] = {static_cast<uint16_t>(ctx_->lfoImage[0] & 0xFFFFu),
                                static_cast<uint16_t>(ctx_->lfoImage[0] >> 16)};
            up_SetLfo(1, U[0], 0, half);
            ctx_->lfoImage[0] = half[0] | (uint32_t(half[1]) << 16);
        }
        const uint8_t lfos[1] = {0};
        ctx_->uS_SendLfo(ctx_, 1, 1, lfos);
    }

    static int16_t depthOf(int32_t c, int32_t depth) { return static_cast<int16_t>((32767 - c) * depth / 127); }

    void od(bool stereo)
    {
        const int32_t c = U[2] * 258;
        const int32_t c2 = stereo ? U[2] * 242 : c;
        const int16_t v[4] = {static_cast<int16_t>(c), static_cast<int16_t>(c2), depthOf(c, U[1]), depthOf(c2, U[1])};
        coef(4, v, tacm_pha_od);
    }

    void fbg(bool stereo)
    {
        const int16_t f = up_CalFb(ctx_->blockVariant == 1 ? 516 : 500, U[3]);
        const int16_t one[4] = {0, f, 0, 0x7FFF};
        const int16_t two[4] = {f, 0, f, 0};
        coef(4, stereo ? two : one, tacm_pha_fbg);
    }

    void eqLow()
    {
        int16_t q[5];
        up_SetIIR(ctx_->sampleRate, 1, 1, 0, 2, U[5], U[6], 0, q);
        coef(3, q, tacm_pha_eq0);
        coef(3, q, tacm_pha_eq2);
    }

    void eqHigh()
    {
        int16_t q[5];
        up_SetIIR(ctx_->sampleRate, 1, 2, 0, 3, U[7], U[8], 0, q);
        coef(3, q, tacm_pha_eq1);
        coef(3, q, tacm_pha_eq3);
    }

    void stages(uint32_t mask)
    {
        int16_t v[20];
        for (int j = 0; j < 10; ++j) {
            v[j] = (mask & (1u << j)) ? 0x4000 : 0;
            v[10 + j] = (mask & (1u << (16 + j))) ? 0x4000 : 0;
        }
        coef(20, v, tacm_pha_tap);
    }

    void mix1()
    {
        int16_t v[5] = {0, 0, 0, 0, 0};
        if (U[11] == 0)
            v[1] = 0x4000;
        else if (U[10] <= 13)
            v[2] = 0x4000;
        else
            v[4] = 0x4000;
        coef(5, v, tacm_pha_mix);
    }

    void dryWet(bool stereo)
    {
        const int32_t w = ctx_->blockKind == 1 ? 127 : U[9];
        const int16_t d = up_GetWetCoe(0, 128 - w, 64, 2);
        const int16_t e = up_GetWetCoe(0, w, H[0], 2);
        int16_t v[4] = {d, e, d, e};
        if (!stereo) {
            ctx_->sendModeFlag = ctx_->blockKind == 1 ? 1 : 0;
            if (U[11] != 0)
                v[3] = static_cast<int16_t>(-e);
        }
        coef(4, v, tacm_pha_dw);
    }

    void ig(bool stereo)
    {
        int16_t L = up_GetLvlCoe(H[1], 1);
        if (!stereo) {
            L = static_cast<int16_t>(L >> 1);
            const int16_t v[3] = {L, L, 0};
            coef(3, v, tacm_pha_ig);
        } else {
            const int16_t v[3] = {L, 0, L};
            coef(3, v, tacm_pha_ig);
        }
    }

    void heq()
    {
        if (H[3] == 0)
            return;
        int16_t q[5];
        up_SetIIR(ctx_->sampleRate, 2, 2, 2, 10, H[2], H[3], H[4], q);
        coef(5, q, tacm_pha_eq4);
        coef(5, q, tacm_pha_eq5);
    }

    void phase()
    {
        int16_t v;
        up_SetLfoph(U[12], &v);
        coef(1, &v, tacm_pha_pha + 1);
    }

    void hidden(uint8_t index, bool stereo)
    {
        switch (index) {
        case 0: dryWet(stereo); break;
        case 1: ig(stereo); break;
        case 2: case 3: case 4: heq(); break;
        default: break;
        }
    }

    void event(uint8_t index)
    {
        if (index == 11)
            lfo();
        else if ((index == 12 && U[4] == 1) || (index == 13 && U[4] == 2))
            ctx_->uS_SendLfoReset(ctx_);
    }

    UP_CBlock_s* ctx_;
    const uint16_t* U;
    const uint16_t* H;
    uint8_t type_;
};

void u5m_PhaGetConstPrm(UP_CBlock_s* ctx, UP_ConstPrm_s* out)
{
    const uint8_t sel = ctx->typeIndex;
    if (sel == 0 || sel == 3)
        up_MakeConstPrm(out, 24, tc_coef0, 0, nullptr, 6, tc_lfo0, 0, nullptr);
    else if (sel == 1 || sel == 2)
        up_MakeConstPrm(out, 24, tc_coef1, 0, nullptr, 6, tc_lfo0, 0, nullptr);
    else
        up_MakeConstPrm(out, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
}

void u5m_PhaPrmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    u5m_ReportPrmIds(kind, tUsrPrmID[ctx->typeIndex < 4 ? ctx->typeIndex : 0], tUsrHidPrmID, 5, out);
}

uint16_t u5m_PhaVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    const int list = ctx->typeIndex < 4 ? ctx->typeIndex : 0;
    switch (kind) {
    case 0: {
        if (index > 15)
            return 0;
        const uint16_t max = tUsrPrmLimit[list][index][1];
        return max == 0xFFFD ? (ctx->blockVariant == 1 ? 2 : 0) : max;
    }
    case 1: return index > 15 ? 0 : tUsrPrmLimit[list][index][0];
    case 2: return index > 4 ? 0 : tUsrHidPrmLimit[index][1];
    case 3: return index > 4 ? 0 : tUsrHidPrmLimit[index][0];
    default: return 0;
    }
}

uint16_t u5m_PhaTypInfo(UP_CBlock_s* ctx, int32_t kind)
{
    return kind == 0 && ctx->typeIndex < 4 ? tTypeID[ctx->typeIndex] : 0;
}

void u5m_Pha(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (ctx->typeIndex) {
    case 0: case 3: Program(ctx).phaser1(mode, index); break;
    case 1: case 2: Program(ctx).phaser2(mode, index); break;
    default: break;
    }
}

// Opaque microcode: nothing in this system reads it.
constexpr UP_Microcode_s tmm_pha{};

} // namespace

const UP_EffectDataList_s u5m_PhaList = {4, tmm_pha.words, u5m_PhaGetConstPrm, u5m_PhaPrmInfo, u5m_PhaVarPrmInfo,
                                         u5m_PhaTypInfo, u5m_Pha, input_step, 2};

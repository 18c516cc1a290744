// The APan family: the four-LFO auto pan and its tempo-synchronised twin.
// A pan direction picks the LFO phases, a wave shape bends the LFO wave
// from soft to square, and the input mode picks mono or stereo routing.

#include "u5m_common.h"
#include "u5m_rev_program.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

namespace {

constexpr uint16_t E = 0xA3;

const uint16_t tTypeID[2] = {0x4701, 0x7901};
const uint16_t tUsrPrmID[2][16] = {
    {0x27, 0x3B, 0x3C, 0x3D, 0xDC, 0x15, 0x16, 0x1C, 0x1D, 0xA4, 0x18, 0x19, 0x1B, E, 0x2E, E},
    {0x130, 0x3B, 0x3C, 0x3D, 0xDC, 0x15, 0x16, 0x1C, 0x1D, 0xA4, 0x18, 0x19, 0x1B, E, 0x2E, 0x131},
};
const uint16_t tUsrPrmLimit[2][16][2] = {
    {{0, 127}, {0, 127}, {0, 127}, {0, 5}, {0, 28}, {4, 40}, {52, 76}, {28, 58}, {52, 76}, {0, 127}, {14, 54},
     {52, 76}, {1, 120}, {0, 0}, {0, 1}, {0, 0}},
    {{5, 29}, {0, 127}, {0, 127}, {0, 5}, {0, 28}, {4, 40}, {52, 76}, {28, 58}, {52, 76}, {0, 127}, {14, 54},
     {52, 76}, {1, 120}, {0, 0}, {0, 1}, {0, 0xFFFD}},
};
const uint16_t tUsrHidPrmID[1] = {0xFB};

const UP_ConstCoef_s tc_apan_coef[7] = {{0x01, 0x2000}, {0x13, 0x2000}, {0x39, 0x2000}, {0x3D, 0x2000},
                                        {0x3E, 0x2000}, {0x42, 0x2000}, {0x3F, 0x0000}};
const UP_ConstAdrs_s tc_apan_adrs[6] = {{0x3F, 1}, {0x03, 2}, {0x06, 2}, {0x42, 0}, {0x15, 2}, {0x18, 2}};

const uint16_t tacm_apan_mixout[6] = {0x38, 0x3C, 0x36, 0x3A, 0x37, 0x3B};
const uint16_t tacm_apan_amd[2] = {0x25, 0x26};
const uint16_t tacm_apan_pmd[2] = {0x00, 0x12};
const uint16_t tacm_apan_st[2] = {0x2B, 0x2D};
const uint16_t tacm_apan_ofst[2] = {0x2C, 0x2E};
const uint16_t tacm_apan_wvvol[6] = {0x28, 0x27, 0x2F, 0x30, 0x31, 0x32};
const uint16_t tacm_apan_eq0[5] = {0x06, 0x02, 0x03, 0x04, 0x05};
const uint16_t tacm_apan_eq3[5] = {0x18, 0x14, 0x15, 0x16, 0x17};
const uint16_t tacm_apan_eq2[5] = {0x10, 0x0C, 0x0D, 0x0E, 0x0F};
const uint16_t tacm_apan_eq5[5] = {0x22, 0x1E, 0x1F, 0x20, 0x21};
const uint16_t tacm_apan_eq1[5] = {0x0B, 0x07, 0x08, 0x09, 0x0A};
const uint16_t tacm_apan_eq4[5] = {0x1D, 0x19, 0x1A, 0x1B, 0x1C};
const uint16_t tacm_apan_mixin[3] = {0x3E, 0x42, 0x3F};
const uint16_t tadm_apan_dly[6] = {0x3F, 0x03, 0x06, 0x42, 0x15, 0x18};

const uint16_t up_tTransLfoWave[29] = {1,  3,  5,  7,  9,  11, 13, 15,  17,  19,  21,  23,  25,  27, 29,
                                       31, 33, 35, 45, 50, 65, 80, 95, 110, 130, 150, 170, 200, 750};

const uint16_t input_step[4] = {1, 19, 54, 58};

class Program {
public:
    explicit Program(UP_CBlock_s* c) : ctx_(c), U(c->Uprm), H(c->Hprm), type_(c->typeIndex) {}

    void run(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0: {
            ctx_->batchFlag = 1;
            static const int32_t shapes[4] = {4, 0, 4, 0};
            for (int k = 0; k < 4; ++k)
                setLfo(3, shapes[k], k);
            lfos(2);
            const int16_t v = up_GetWetCoe(0, 127, H[0], 2), w = up_GetWetCoe(0, 1, 64, 2);
            const int16_t out[6] = {v, v, 0, 0, w, w};
            coef(6, out, tacm_apan_mixout);
            rate();
            direction();
            eqLow();
            eqHigh();
            eqMid();
            input();
            ctx_->batchFlag = 0;
            break;
        }
        case 1:
            switch (index) {
            case 0: rate(); break;
            case 1: depth(); break;
            case 2: second(); break;
            case 3: direction(); break;
            case 4: wave(); break;
            case 5: case 6: eqLow(); break;
            case 7: case 8: eqHigh(); break;
            case 10: case 11: case 12: eqMid(); break;
            case 14: input(); break;
            default: break;
            }
            break;
        case 20:
            if (type_ != 1)
                break;
            if (index == 11)
                rate();
            else if ((index == 12 && U[15] == 1) || (index == 13 && U[15] == 2))
                ctx_->uS_SendLfoReset(ctx_);
            break;
        default: break;
        }
    }

private:
    void coef(uint16_t n, const int16_t* v, const uint16_t* regs) { ctx_->uS_SendCoef(ctx_, n, v, regs); }

    void setLfo(int32_t kind, int32_t v, int lfo)
    {
        uint16_t half[2] = {static_cast<uint16_t>(ctx_->lfoImage[lfo] & 0xFFFFu),
                            static_cast<uint16_t>(ctx_->lfoImage[lfo] >> 16)};
        up_SetLfo(kind, v, 0, half);
        ctx_->lfoImage[lfo] = half[0] | (uint32_t(half[1]) << 16);
    }
    void lfos(uint8_t flags)
    {
        const uint8_t list[4] = {0, 1, 2, 3};
        ctx_->uS_SendLfo(ctx_, flags, 4, list);
    }

    void rate()
    {
        if (type_ == 1) {
            const uint32_t f = up_CnvTempoNoteToTgmRegHz(ctx_->tempo, U[0]) & 0x3FFu;
            for (int k = 0; k < 4; ++k)
                ctx_->lfoImage[k] = (ctx_->lfoImage[k] & 0xFFFF0000u) | (ctx_->lfoImage[k] & 0x400u) | f;
        } else {
            for (int k = 0; k < 4; ++k)
                setLfo(1, U[0], k);
        }
        lfos(1);
    }

    void depth()
    {
        int16_t a;
        up_SetLfoad(static_cast<int8_t>(U[1] < 128 ? U[1] : 127), &a);
        const int16_t v[2] = {a, a};
        coef(2, v, tacm_apan_amd);
    }

    void second()
    {
        const int16_t p =
            (U[3] == 3 || U[3] == 4) ? static_cast<int16_t>(((U[2] >> 2) & 0xFF) * 512 / 127) : int16_t(0);
        const int16_t v[2] = {p, p};
        coef(2, v, tacm_apan_pmd);
    }

    void wave()
    {
        const uint16_t shape = U[4] < 29 ? U[4] : 28;
        if (U[3] == 5) {
            const int16_t st[2] = {0x3C00, 0x3C00};
            const int16_t of[2] = {static_cast<int16_t>(0xC800), static_cast<int16_t>(0xC800)};
            const int16_t w = static_cast<int16_t>(2730 + 32 * up_tTransLfoWave[shape]);
            const int16_t vol[6] = {0, 0x7FFF, w, w, w, w};
            coef(2, st, tacm_apan_st);
            coef(2, of, tacm_apan_ofst);
            coef(6, vol, tacm_apan_wvvol);
        } else {
            const int16_t st[2] = {0x7FFF, 0x7FFF}, of[2] = {0, 0};
            const int16_t w = static_cast<int16_t>(16 * shape + 0x800);
            const int16_t vol[6] = {0x3FFF, 0, w, w, w, w};
            coef(2, st, tacm_apan_st);
            coef(2, of, tacm_apan_ofst);
            coef(6, vol, tacm_apan_wvvol);
        }
    }

    void direction()
    {
        static const int32_t phases[6][2] = {{64, 124}, {84, 64}, {64, 84}, {94, 64}, {64, 94}, {64, 124}};
        const int32_t* ph = phases[U[3] < 6 ? U[3] : 5];
        setLfo(4, ph[0], 0);
        setLfo(4, ph[0], 1);
        setLfo(4, ph[1], 2);
        setLfo(4, ph[1], 3);
        lfos(3);
        depth();
        second();
        wave();
    }

    void iir(int32_t shift, int32_t type, int32_t f, int32_t g, int32_t q, const uint16_t* a, const uint16_t* b)
    {
        u5m_SendIIRPair(ctx_, ctx_->sampleRate, 2, shift, type, f, g, q, a, b);
    }
    void eqLow() { iir(1, 2, U[5], U[6], 7, tacm_apan_eq0, tacm_apan_eq3); }
    void eqHigh() { iir(4, 3, U[7], U[8], 7, tacm_apan_eq2, tacm_apan_eq5); }
    void eqMid() { iir(2, 10, U[10], U[11], U[12], tacm_apan_eq1, tacm_apan_eq4); }

    void input()
    {
        if (U[14] == 0) {
            const int16_t mix[3] = {0x4000, 0, 0x4000};
            const uint32_t d[6] = {1, 2, 2, 0, 2, 2};
            coef(3, mix, tacm_apan_mixin);
            ctx_->uS_SendAdrs(ctx_, 6, d, tadm_apan_dly);
        } else {
            const uint32_t h = ctx_->uS_GetMemSize(ctx_) / 2 + 1;
            const int16_t mix[3] = {0x7FFF, 0x7FFF, 0};
            const uint32_t d[6] = {1, 2, 2, h, h + 1, h + 1};
            coef(3, mix, tacm_apan_mixin);
            ctx_->uS_SendAdrs(ctx_, 6, d, tadm_apan_dly);
        }
    }

    UP_CBlock_s* ctx_;
    const uint16_t* U;
    const uint16_t* H;
    uint8_t type_;
};

void u5m_APanGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, 28, tc_apan_coef, 48, tc_apan_adrs, 0, nullptr, 0, nullptr);
}

void u5m_APanPrmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    u5m_ReportPrmIds(kind, tUsrPrmID[ctx->typeIndex == 1 ? 1 : 0], tUsrHidPrmID, 1, out);
}

uint16_t u5m_APanVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    const int row = ctx->typeIndex == 1 ? 1 : 0;
    switch (kind) {
    case 0: {
        if (index > 15)
            return 0;
        const uint16_t max = tUsrPrmLimit[row][index][1];
        return max == 0xFFFD ? (ctx->blockVariant == 1 ? 2 : 0) : max;
    }
    case 1: return index > 15 ? 0 : tUsrPrmLimit[row][index][0];
    case 2: return index == 0 ? 76 : 0;
    case 3: return index == 0 ? 52 : 0;
    default: return 0;
    }
}

uint16_t u5m_APanTypInfo(UP_CBlock_s* ctx, int32_t kind)
{
    return kind == 0 && ctx->typeIndex < 2 ? tTypeID[ctx->typeIndex] : 0;
}

void u5m_APan(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (ctx->typeIndex < 2)
        Program(ctx).run(mode, index);
}

// Opaque microcode: nothing in this system reads it.
constexpr UP_Microcode_s tmm_apan{};

} // namespace

const UP_EffectDataList_s u5m_APanList = {2, tmm_apan.words, u5m_APanGetConstPrm, u5m_APanPrmInfo,
                                          u5m_APanVarPrmInfo, u5m_APanTypInfo, u5m_APan, input_step, 4};

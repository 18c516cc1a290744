// The Er family: early reflections, gate reverb and reverse gate on one
// 18-tap reflection generator with four all-passes and cross delays, and
// the karaoke echoes as a single feedback echo on the same micro-program.

#include "u5m_common.h"
#include "u5m_rev_program.h"
#include "up_rev_builders.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <initializer_list>

namespace {

const uint16_t tTypeID[7] = {0x0900, 0x0901, 0x0A00, 0x0B00, 0x1400, 0x1401, 0x1402};
const uint8_t tCnvErTypToErFixPrm[7] = {0, 0, 1, 2, 3, 3, 3};
const uint8_t tUsrPrmLimitTblSel[7] = {0, 0, 1, 1, 2, 2, 2};

const uint16_t tUsrPrmID[3][16] = {
    {32, 34, 2, 4, 13, 6, 7, 163, 163, 8, 35, 10, 12, 163, 163, 163},
    {33, 34, 2, 4, 13, 6, 7, 163, 163, 8, 35, 10, 12, 163, 163, 163},
    {36, 13, 6, 7, 163, 163, 163, 163, 163, 8, 10, 163, 163, 163, 163, 163},
};
// {min, max}; a max of 0xFFFC is resolved by VarPrmInfo.
const uint16_t tUsrPrmLimit[3][16][2] = {
    {{0, 5}, {0, 0xFFFC}, {0, 10}, {0, 127}, {1, 127}, {0, 52}, {34, 60}, {0, 0}, {0, 0}, {1, 127}, {0, 10}, {0, 3},
     {1, 10}, {0, 0}, {0, 0}, {0, 0}},
    {{0, 1}, {0, 0xFFFC}, {0, 10}, {0, 127}, {1, 127}, {0, 52}, {34, 60}, {0, 0}, {0, 0}, {1, 127}, {0, 10}, {0, 3},
     {1, 10}, {0, 0}, {0, 0}, {0, 0}},
    {{0, 127}, {1, 127}, {0, 52}, {34, 60}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 127}, {0, 3}, {0, 0}, {0, 0},
     {0, 0}, {0, 0}, {0, 0}},
};
const uint16_t tUsrHidPrmID[1] = {251};

const UP_ConstCoef_s tc_coef0[10] = {{0, 8192}, {1, 8192},  {76, 8192},  {77, 8192}, {2, 8192},
                                     {3, 8192}, {6, 16384}, {11, 16384}, {16, 8192}, {36, 32767}};
const UP_ConstAdrs_s tc_adrs0[1] = {{63, 0}};

// {all-pass base, cross-delay base, reflection base}, row by pattern.
const uint16_t tAdrsOfsTbl_ER[6][3] = {{0, 1369, 1627}, {0, 3064, 3322}, {0, 1890, 2148},
                                       {0, 1369, 1627}, {0, 1890, 2148}, {0, 1890, 2148}};
const uint16_t tAdrsOfsTbl_GateReverb[2][3] = {{0, 3287, 3545}, {0, 3287, 3545}};
const uint16_t tAdrsOfsTbl_ReverseGate[2][3] = {{0, 1890, 2148}, {0, 1890, 2148}};

const uint8_t up_tEdif[11] = {0, 2, 4, 7, 10, 15, 20, 30, 40, 80, 127};
const uint8_t up_tHd[11] = {0, 46, 48, 50, 51, 52, 53, 54, 55, 58, 60};

const uint16_t tacm_er_erg[18] = {42, 78, 43, 79, 44, 80, 45, 81, 46, 82, 47, 83, 48, 84, 49, 85, 50, 86};
const uint16_t tadm_er_er[20] = {63, 6, 51, 9, 54, 12, 57, 15, 60, 18, 69, 21, 72, 30, 75, 39, 78, 42, 81, 87};
const uint16_t tacm_er_apf[16] = {20, 22, 19, 21, 24, 26, 23, 25, 66, 64, 67, 65, 70, 68, 71, 69};
const uint16_t tadm_er_apwa[4] = {24, 27, 66, 84};
const uint16_t tadm_er_apra[4] = {0, 3, 45, 48};
const uint16_t tadm_er_xdlyl[2] = {36, 90};
const uint16_t tadm_er_xdlyr[2] = {33, 93};
const uint16_t tacm_er_f0[5] = {6, 4, 5, 7, 8};
const uint16_t tacm_er_f2[5] = {16, 14, 15, 17, 18};
const uint16_t tacm_er_f3[3] = {27, 28, 29};
const uint16_t tacm_er_fbg[1] = {37};
const uint16_t tacm_er_dywt[4] = {72, 73, 74, 75};
const uint16_t tacm_er_ermx[4] = {30, 31, 34, 33};
const uint16_t tacm_er_dfmx[4] = {60, 61, 62, 63};

const uint16_t input_step[2] = {0, 1};

template <typename T>
T clampTo(T v, T hi)
{
    return v > hi ? hi : v;
}

class Program {
public:
    explicit Program(UP_CBlock_s* c)
        : ctx_(c), U(c->Uprm), H(c->Hprm), sr(c->sampleRate), type_(c->typeIndex), fix_(tCnvErTypToErFixPrm[type_])
    {
    }

    void run(uint8_t mode, uint8_t index)
    {
        if (type_ <= 3)
            eref(mode, index);
        else
            karaoke(mode, index);
    }

private:
    void coef(uint16_t n, const int16_t* v, const uint16_t* regs) { ctx_->uS_SendCoef(ctx_, n, v, regs); }
    void adrs(uint16_t n, const uint32_t* v, const uint16_t* regs) { ctx_->uS_SendAdrs(ctx_, n, v, regs); }

    const uint16_t* offsets() const
    {
        switch (type_) {
        case 2: return tAdrsOfsTbl_GateReverb[clampTo<uint16_t>(U[0], 1)];
        case 3: return tAdrsOfsTbl_ReverseGate[clampTo<uint16_t>(U[0], 1)];
        default: return tAdrsOfsTbl_ER[clampTo<uint16_t>(U[0], 5)];
        }
    }

    void dryWet()
    {
        const int32_t w = u5m_SendModeWet(ctx_, U[9]);
        const int16_t dry = up_GetWetCoe(1, 128 - w, 64, 2);
        const int16_t wet = up_GetWetCoe(1, w, H[0], 2);
        const int16_t v[4] = {dry, wet, dry, wet};
        coef(4, v, tacm_er_dywt);
    }

    void hpf2(uint16_t p)
    {
        int16_t q[5];
        up_SetIIR(sr, 2, 1, 1, 1, p, 64, 0, q);
        coef(5, q, tacm_er_f0);
    }

    void lpf2(uint16_t p)
    {
        int16_t q[5];
        up_SetIIR(sr, 2, 2, 2, 0, p, 64, 0, q);
        coef(5, q, tacm_er_f2);
    }

    void sendApf(const UP_ApfOut_s& a)
    {
        coef(16, &a.coef[0][0], tacm_er_apf);
        adrs(4, a.write, tadm_er_apwa);
        adrs(4, a.read, tadm_er_apra);
    }

    void allPass()
    {
        const uint16_t m = up_tErFixPrm[fix_][1 + clampTo<uint16_t>(U[0], 5)];
        UP_ApfOut_s a;
        up_SetApf(U[11], U[2], 20, m, 4, offsets()[0], sr, &a);
        sendApf(a);
    }

    void pattern()
    {
        const uint16_t* R = offsets();
        const uint32_t M = ctx_->uS_GetMemSize(ctx_) - 1;
        UP_ErOut_s e;
        up_SetEr(U[3], fix_, U[0], U[10], U[1], R[2], M, sr, &e);
        if (type_ == 2)
            e.gain[15] = e.gain[16] = e.gain[17] = 0;
        coef(18, e.gain, tacm_er_erg);
        uint32_t a[20];
        a[0] = e.base;
        for (int k = 0; k < 18; ++k)
            a[1 + k] = e.tap[k];
        a[19] = e.last;
        adrs(20, a, tadm_er_er);
        allPass();
        const uint32_t d = up_tEdif[clampTo<uint16_t>(U[2], 10)];
        const uint32_t l[2] = {R[1], R[1] + d + 1};
        const uint32_t r[2] = {R[1] + d + 2, R[1] + 2 * d + 3};
        adrs(2, l, tadm_er_xdlyl);
        adrs(2, r, tadm_er_xdlyr);
    }

    void feedback()
    {
        const int16_t f[1] = {up_CalFb(ctx_->blockVariant == 1 ? 516 : 500, U[4])};
        coef(1, f, tacm_er_fbg);
    }

    void damp()
    {
        int16_t q[5];
        up_SetIIR(sr, 1, 1, 1, 0, up_tHd[clampTo<uint16_t>(U[12], 10)], 64, 0, q);
        coef(3, q, tacm_er_f3);
    }

    void erefUser(uint8_t i)
    {
        switch (i) {
        case 0: case 1: case 2: case 3: case 10: pattern(); break;
        case 4: feedback(); break;
        case 5: hpf2(U[5]); break;
        case 6: lpf2(U[6]); break;
        case 9: dryWet(); break;
        case 11: allPass(); break;
        case 12: damp(); break;
        default: break;
        }
    }

    void eref(uint8_t mode, uint8_t index)
    {
        if (mode == 1) {
            erefUser(index);
        } else if (mode == 2) {
            if (index == 0)
                dryWet();
        } else if (mode == 0) {
            ctx_->batchFlag = 1;
            pattern();
            feedback();
            for (uint8_t i : {5, 6, 9, 11, 12})
                erefUser(i);
            dryWet();
            static const int16_t mix[4] = {16384, 0, 16384, 0};
            static const int16_t diffuse[4] = {32767, 32767, 32767, 32767};
            coef(4, mix, tacm_er_ermx);
            coef(4, diffuse, tacm_er_dfmx);
            ctx_->batchFlag = 0;
        }
    }

    void echo()
    {
        const uint32_t D = up_CalDly10(sr, up_Tables().dly400[clampTo<uint16_t>(U[0], 127)]) + 8192;
        static const int16_t g[2] = {16384, 16384};
        coef(2, g, tacm_er_erg);
        const uint32_t a[3] = {8192, D, D};
        adrs(3, a, tadm_er_er);
        adrs(1, &D, tadm_er_er + 19);
    }

    void echoFeedback()
    {
        const int16_t c = static_cast<int16_t>(125 * U[1] - 8000);
        const int16_t v[2] = {c, c};
        coef(2, v, tacm_er_f3);
    }

    void kAllPass()
    {
        UP_ApfOut_s a;
        up_SetApf(U[10], 5, 20, up_tErFixPrm[fix_][1], 4, 1, sr, &a);
        sendApf(a);
    }

    void karaokeUser(uint8_t i)
    {
        switch (i) {
        case 0: echo(); break;
        case 1: echoFeedback(); break;
        case 2: hpf2(U[2]); break;
        case 3: lpf2(U[3]); break;
        case 9: dryWet(); break;
        case 10: kAllPass(); break;
        default: break;
        }
    }

    void karaoke(uint8_t mode, uint8_t index)
    {
        if (mode == 1) {
            karaokeUser(index);
        } else if (mode == 2) {
            if (index == 0)
                dryWet();
        } else if (mode == 0) {
            ctx_->batchFlag = 1;
            echo();
            echoFeedback();
            hpf2(U[2]);
            lpf2(U[3]);
            dryWet();
            kAllPass();
            dryWet();
            static const int16_t mix[4] = {16384, 0, 16384, 0};
            static const int16_t diffuse[4] = {32767, 0, 32767, 0};
            static const int16_t full[1] = {32767};
            coef(4, mix, tacm_er_ermx);
            coef(4, diffuse, tacm_er_dfmx);
            coef(1, full, tacm_er_fbg);
            ctx_->batchFlag = 0;
        }
    }

    UP_CBlock_s* ctx_;
    const uint16_t* U;
    const uint16_t* H;
    uint32_t sr;
    uint8_t type_;
    int32_t fix_;
};

void u5m_ErGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, 40, tc_coef0, 8, tc_adrs0, 0, nullptr, 0, nullptr);
}

void u5m_ErPrmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    const uint16_t* ids = tUsrPrmID[tUsrPrmLimitTblSel[ctx->typeIndex < 7 ? ctx->typeIndex : 0]];
    u5m_ReportPrmIds(kind, ids, tUsrHidPrmID, 1, out);
}

uint16_t u5m_ErVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    const int list = tUsrPrmLimitTblSel[ctx->typeIndex < 7 ? ctx->typeIndex : 0];
    switch (kind) {
    case 0: {
        if (index > 15)
            return 0;
        const uint16_t max = tUsrPrmLimit[list][index][1];
        return max == 0xFFFC ? (ctx->dspVariant == 1 ? 44 : 127) : max;
    }
    case 1: return index > 15 ? 0 : tUsrPrmLimit[list][index][0];
    case 2: return index == 0 ? 76 : 0;
    case 3: return index == 0 ? 52 : 0;
    default: return 0;
    }
}

uint16_t u5m_ErTypInfo(UP_CBlock_s* ctx, int32_t kind)
{
    return kind == 0 && ctx->typeIndex < 7 ? tTypeID[ctx->typeIndex] : 0;
}

void u5m_Er(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (ctx->typeIndex >= 7)
        return;
    Program(ctx).run(mode, index);
}

// Opaque microcode: the first step is known, the rest is not used by this
// system and kept as zero words.
constexpr UP_Microcode_s makeErImage()
{
    UP_Microcode_s m{};
    const uint16_t first[6] = {0x0040, 0x6000, 0x1001, 0xb000, 0x0a00, 0x0020};
    for (int w = 0; w < 6; ++w)
        m.words[w] = first[w];
    return m;
}
constexpr UP_Microcode_s tm = makeErImage();

} // namespace

const UP_EffectDataList_s u5m_ErList = {7, tm.words, u5m_ErGetConstPrm, u5m_ErPrmInfo, u5m_ErVarPrmInfo,
                                        u5m_ErTypInfo, u5m_Er, input_step, 2};

#include "u5m_rev_program.h"

#include "u5m_common.h"
#include "up_rev_builders.h"
#include "synth/effects/up_helpers.h"

#include <initializer_list>

namespace {

// A parameter used as an index into a 128-entry table.
inline int idx127(uint16_t v)
{
    return v > 127 ? 127 : v;
}

const uint8_t kFix[12] = {0, 0, 1, 1, 1, 2, 2, 3, 8, 9, 10, 11};
const uint8_t kRow[12] = {0, 0, 1, 1, 1, 2, 2, 3, 4, 5, 6, 7};

const uint16_t kUserIds[2][16] = {
    {1, 2, 4, 6, 7, 163, 163, 163, 163, 8, 9, 10, 11, 12, 13, 163},
    {1, 2, 4, 6, 7, 16, 17, 18, 19, 8, 9, 10, 11, 12, 13, 163},
};
// {min, max}; a max of 0xFFFF is resolved by VarPrmInfo.
const uint16_t kUserLimit[2][16][2] = {
    {{0, 69}, {0, 10}, {0, 63}, {0, 52}, {34, 60}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 127}, {0, 0xFFFF}, {0, 4},
     {1, 127}, {1, 10}, {1, 127}, {0, 0}},
    {{0, 69}, {0, 10}, {0, 63}, {0, 52}, {34, 60}, {0, 37}, {0, 73}, {0, 104}, {0, 30}, {1, 127}, {0, 0xFFFF},
     {0, 4}, {1, 127}, {1, 10}, {1, 127}, {0, 0}},
};

// Room-simulator tuning of the combs built from dimensions 0, 1, 2.
const uint16_t kRsimTuning[4][3] = {{10, 10, 12}, {10, 10, 10}, {12, 10, 10}, {8, 10, 12}};

const uint16_t tacm_rev_f0[3] = {5, 4, 6};
const uint16_t tacm_rev_f1[3] = {8, 7, 9};
const uint16_t tacm_rev_f2[3] = {12, 11, 13};
const uint16_t tacm_rev_hsf[12] = {22, 23, 24, 28, 29, 30, 36, 37, 38, 49, 50, 51};
const uint16_t tacm_rev_lsf[12] = {26, 25, 27, 32, 31, 33, 40, 39, 41, 53, 52, 54};
const uint16_t tacm_rev_cig[4] = {34, 42, 55, 92};
const uint16_t tacm_rev_apf[24] = {15, 17, 14, 16, 19, 21, 18, 20, 66, 68, 67, 69,
                                   72, 74, 73, 75, 78, 80, 79, 81, 84, 86, 85, 87};
const uint16_t tacm_rev_erg[2] = {44, 60};
const uint16_t tacm_rev_col[4] = {45, 46, 47, 48};
const uint16_t tacm_rev_cor[4] = {61, 62, 63, 64};
const uint16_t tacm_rev_fbg[1] = {90};
const uint16_t tacm_rev_dywt[4] = {76, 77, 88, 89};
const uint16_t tadm_rev_cwa[4] = {36, 45, 66, 93};
const uint16_t tadm_rev_clp[4] = {9, 12, 15, 42};
const uint16_t tadm_rev_ctl[4] = {27, 30, 33, 39};
const uint16_t tadm_rev_ctr[4] = {51, 54, 57, 60};
const uint16_t tadm_rev_apwa[6] = {18, 21, 72, 78, 84, 87};
const uint16_t tadm_rev_apra[6] = {3, 6, 63, 69, 75, 81};
const uint16_t tadm_rev_er[4] = {90, 24, 48, 0};

void coef(UP_CBlock_s* ctx, uint16_t n, const int16_t* v, const uint16_t* regs)
{
    ctx->uS_SendCoef(ctx, n, v, regs);
}

void adrs(UP_CBlock_s* ctx, uint16_t n, const uint32_t* v, const uint16_t* regs)
{
    ctx->uS_SendAdrs(ctx, n, v, regs);
}

class Program {
public:
    Program(const UP_RevFamily_s& f, UP_CBlock_s* c)
        : f_(f), ctx_(c), U(c->Uprm), H(c->Hprm), sr(c->sampleRate), type_(c->typeIndex), fix_(kFix[type_]),
          row_(kRow[type_])
    {
    }

    void entry(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0:
            ctx_->batchFlag = 1;
            for (uint8_t i : {0, 1, 3, 4, 9, 14})
                user(i);
            hidden(0);
            shelf();
            if (f_.three && !rsim()) {
                static const int16_t flat[3] = {16384, 0, 0};
                for (int k = 0; k < 4; ++k)
                    coef(ctx_, 3, flat, tacm_rev_lsf + 3 * k);
            }
            ctx_->batchFlag = 0;
            break;
        case 1: user(index); break;
        case 2: hidden(index); break;
        default: break;
        }
    }

private:
    bool rsim() const { return type_ >= 8; }

    void user(uint8_t i)
    {
        switch (i) {
        case 3: hpf(); return;
        case 4: lpf(); return;
        case 9: dryWet(); return;
        case 14: feedback(); return;
        default: break;
        }
        if (rsim()) {
            if (i == 0 || (i >= 5 && i <= 8) || i == 11 || i == 13) {
                rsimGains();
                rsimAllPass();
            } else if (i == 1 || i == 2 || i == 10 || i == 12) {
                rsimTaps();
                rsimAllPass();
                er();
            }
        } else if (!f_.three) {
            if (i == 0 || i == 11 || i == 13) {
                comb();
                apf();
            } else if (i == 1 || i == 2 || i == 10 || i == 12) {
                delay();
                apf();
                er();
            }
        } else {
            if (i == 0 || i == 13) {
                comb3();
            } else if (i == 1 || i == 2 || i == 10 || i == 11 || i == 12) {
                delay3();
                UP_ApfOut_s a;
                up_SetApf3(U[11], U[1], fix_, 6, f_.adrsOfs[row_][0], sr, &a);
                sendApf(a);
                er();
            }
        }
    }

    void hidden(uint8_t i)
    {
        if (i == 2 || i == 3)
            shelf();
        else if (i == 0)
            dryWet();
        else if (i == 4 && !f_.three)
            user(0);
    }

    void hpf()
    {
        int16_t q[5];
        up_SetIIR(sr, 1, 1, 1, 1, U[3], 64, 0, q);
        coef(ctx_, 3, q, tacm_rev_f0);
    }

    void lpf()
    {
        int16_t q[5];
        up_SetIIR(sr, 1, 1, 1, 0, U[4], 64, 0, q);
        coef(ctx_, 3, q, tacm_rev_f1);
    }

    void shelf()
    {
        int16_t q[5];
        up_SetIIR(sr, 1, 2, 2, 2, H[2], H[3], 0, q);
        coef(ctx_, 3, q, tacm_rev_f2);
    }

    void dryWet()
    {
        const int32_t w = u5m_SendModeWet(ctx_, U[9]);
        const int16_t dry = up_GetWetCoe(1, 128 - w, 64, 2);
        int16_t wet = up_GetWetCoe(1, w, H[0], 2);
        if (f_.three) {
            // Doubled; a value past the 16-bit range saturates.
            const int32_t twice = 2 * int32_t(wet);
            wet = static_cast<int16_t>(twice > 32767 ? 32767 : (twice < -32768 ? -32768 : twice));
        }
        const int16_t v[4] = {dry, wet, dry, wet};
        coef(ctx_, 4, v, tacm_rev_dywt);
    }

    void feedback()
    {
        const int16_t v[1] = {up_CalFb(ctx_->blockVariant == 1 ? 516 : 500, U[14])};
        coef(ctx_, 1, v, tacm_rev_fbg);
    }

    void er()
    {
        UP_RevErOut_s e;
        if (f_.three)
            up_SetRevEr3(U[2], U[10], U[1], fix_, 1, 0, 0xFFFF, sr, &e);
        else
            up_SetRevEr(U[2], U[10], U[1], fix_, 1, 0, 0xFFFF, sr, &e);
        const UP_Tables_s& t = up_Tables();
        const int32_t share = 128 - (U[12] > 128 ? 128 : U[12]);
        const float scaled = static_cast<float>(e.gainL[0]) * (static_cast<float>(t.wet2[share]) * (1.0f / 32768.0f));
        const int16_t G = static_cast<int16_t>(2 * static_cast<int32_t>(scaled));
        const int16_t gg[2] = {G, G};
        coef(ctx_, 2, gg, tacm_rev_erg);
        const int16_t L = t.wet2[U[12] > 128 ? 128 : U[12]];
        const int16_t ll[4] = {L, L, L, L};
        coef(ctx_, 4, ll, tacm_rev_col);
        coef(ctx_, 4, ll, tacm_rev_cor);
        const uint32_t T = f_.adrsOfs[row_][5];
        const uint32_t a1 = T + up_CalDly10(sr, t.dly200[idx127(U[2])]);
        const uint32_t a2 = a1 + up_CalDly100(sr, up_tRevDif[U[1] > 10 ? 10 : U[1]]);
        const uint32_t a3 = a1 + up_CalDly10(sr, t.dly200[idx127(U[10])]);
        const uint32_t a[4] = {T, a1, a2, a3};
        adrs(ctx_, 4, a, tadm_rev_er);
    }

    void comb()
    {
        int16_t c[70];
        if (ctx_->blockVariant == 1)
            up_SetCombg(U[0], U[13], H[4], 4, fix_, sr, c);
        else
            up_SetCombg_Corvik(U[0], U[13], H[4], 4, fix_, sr, c);
        coef(ctx_, 12, c, tacm_rev_hsf);
        coef(ctx_, 12, c + 15, tacm_rev_lsf);
        coef(ctx_, 4, c + 30, tacm_rev_cig);
    }

    void comb3()
    {
        int16_t c[24];
        up_SetCombg3(U[0], U[13], 4, fix_, sr, c);
        coef(ctx_, 12, c, tacm_rev_hsf);
        coef(ctx_, 4, c + 18, tacm_rev_cig);
    }

    void sendCombd(const uint32_t* d)
    {
        adrs(ctx_, 4, d, tadm_rev_cwa);
        adrs(ctx_, 4, d + 10, tadm_rev_clp);
        adrs(ctx_, 4, d + 20, tadm_rev_ctl);
        adrs(ctx_, 4, d + 30, tadm_rev_ctr);
    }

    void delay()
    {
        uint32_t d[40];
        up_SetCombd(U[1], 4, fix_, f_.adrsOfs[row_][1], sr, d);
        sendCombd(d);
    }

    void delay3()
    {
        uint32_t d[40];
        up_SetCombd3(U[1], 4, fix_, f_.adrsOfs[row_][1], sr, d);
        sendCombd(d);
    }

    void sendApf(const UP_ApfOut_s& a)
    {
        coef(ctx_, 24, &a.coef[0][0], tacm_rev_apf);
        adrs(ctx_, 6, a.write, tadm_rev_apwa);
        adrs(ctx_, 6, a.read, tadm_rev_apra);
    }

    void apf()
    {
        UP_ApfOut_s a;
        up_SetApf(U[11], U[1], U[0], fix_, 6, f_.adrsOfs[row_][0], sr, &a);
        sendApf(a);
    }

    void rsimAllPass()
    {
        if (!f_.three) {
            apf();
            return;
        }
        UP_ApfOut_s a;
        up_SetApf3(U[11], U[1], 1, 6, f_.adrsOfs[row_][0], sr, &a);
        sendApf(a);
    }

    // The fourth comb's dimension and tuning.
    void fourth(int32_t& D, int32_t& t) const
    {
        const uint16_t* tune = kRsimTuning[type_ - 8];
        switch (fix_) {
        case 9: D = static_cast<uint16_t>(U[7] + U[8]), t = tune[2]; break;
        case 10: D = static_cast<uint16_t>(U[5] + U[8]), t = tune[0]; break;
        default: D = static_cast<uint16_t>(U[6] + U[8]), t = tune[1]; break;
        }
    }

    int32_t lowDamping() const { return f_.three ? 10 : H[4]; }

    void gain(int k, int32_t D, int32_t t, int16_t* c)
    {
        up_SetRsimCombg(U[0], D, U[8], U[13], lowDamping(), 1, t, sr, c);
        (void)k;
    }

    void taps(int k, int32_t D, uint32_t* d) { up_SetRsimCombd(U[1], k, D, U[8], 1, f_.adrsOfs[row_][1 + k], sr, d); }

    void sendGain(int k, const int16_t* c)
    {
        coef(ctx_, 3, c, tacm_rev_hsf + 3 * k);
        coef(ctx_, 3, c + 6, tacm_rev_lsf + 3 * k);
        coef(ctx_, 1, c + 12, tacm_rev_cig + k);
    }

    void sendTaps(int k, const uint32_t* d)
    {
        adrs(ctx_, 1, d, tadm_rev_cwa + k);
        adrs(ctx_, 1, d + 4, tadm_rev_clp + k);
        adrs(ctx_, 1, d + 8, tadm_rev_ctl + k);
        adrs(ctx_, 1, d + 12, tadm_rev_ctr + k);
    }

    void rsimGains()
    {
        const uint16_t* tune = kRsimTuning[type_ - 8];
        const int32_t dims[3] = {U[5], U[6], U[7]};
        int16_t c[16];
        uint32_t d[16];
        for (int k = 0; k < 3; ++k) {
            gain(k, dims[k], tune[k], c);
            sendGain(k, c);
        }
        for (int k = 0; k < 3; ++k) {
            taps(k, dims[k], d);
            sendTaps(k, d);
        }
        int32_t D, t;
        fourth(D, t);
        gain(3, D, t, c);
        taps(3, D, d);
        sendGain(3, c);
        sendTaps(3, d);
    }

    void rsimTaps()
    {
        const int32_t dims[3] = {U[5], U[6], U[7]};
        uint32_t d[16];
        for (int k = 0; k < 3; ++k) {
            taps(k, dims[k], d);
            sendTaps(k, d);
        }
        int32_t D, t;
        fourth(D, t);
        taps(3, D, d);
        sendTaps(3, d);
    }

    const UP_RevFamily_s& f_;
    UP_CBlock_s* ctx_;
    const uint16_t* U;
    const uint16_t* H;
    uint32_t sr;
    uint8_t type_;
    int32_t fix_;
    int32_t row_;
};

} // namespace

// Opaque microcode: the first, second and last steps are known; the steps
// between are not used by this system and are kept as zero words.
constexpr UP_Microcode_s makeRevImage()
{
    UP_Microcode_s m{};
    const uint16_t known[3][6] = {{0x0040, 0x6000, 0x1001, 0xb000, 0x0a00, 0x0020},
                                  {0x0000, 0x6000, 0x1002, 0xb000, 0x0a00, 0x0021},
                                  {0x0000, 0x6000, 0x2000, 0xa021, 0x0a00, 0x0200}};
    const int steps[3] = {0, 1, 95};
    for (int k = 0; k < 3; ++k)
        for (int w = 0; w < 6; ++w)
            m.words[steps[k] * 6 + w] = known[k][w];
    return m;
}
const UP_Microcode_s u5m_RevImage = makeRevImage();

void u5m_RevFamilyConstPrm(const UP_RevFamily_s& f, UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, 44, f.constCoef, 0, nullptr, 0, nullptr, 0, nullptr);
}

void u5m_RevFamilyPrmInfo(const UP_RevFamily_s& f, UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    u5m_ReportPrmIds(kind, kUserIds[ctx->typeIndex >= 8 ? 1 : 0], f.hidIds, 7, out);
}

uint16_t u5m_RevFamilyVarPrmInfo(const UP_RevFamily_s& f, UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    switch (kind) {
    case 0:
    case 1: {
        if (index > 15)
            return 0;
        const uint16_t* lim = kUserLimit[ctx->typeIndex >= 8 ? 1 : 0][index];
        if (kind == 1)
            return lim[0];
        return lim[1] == 0xFFFF ? (ctx->dspVariant == 1 ? 25 : 63) : lim[1];
    }
    case 2:
    case 3:
        if (index > 6)
            return 0;
        return f.hidLimit[index][kind == 2 ? 1 : 0];
    default: return 0;
    }
}

uint16_t u5m_RevFamilyTypInfo(const UP_RevFamily_s& f, UP_CBlock_s* ctx, int32_t kind)
{
    return kind == 0 && ctx->typeIndex < 12 ? f.typeIds[ctx->typeIndex] : 0;
}

void u5m_RevFamilyEntry(const UP_RevFamily_s& f, UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (ctx->typeIndex >= 12)
        return;
    Program(f, ctx).entry(mode, index);
}

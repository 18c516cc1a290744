// The distortion plus rotary speaker family: a distortion, overdrive or amp
// simulator in front of a rotary speaker. Types 0-2 drive one rotor of four
// LFOs with one depth and a dry/wet mix; types 3-5 split the signal at a
// crossover into two rotor paths with their own depths, a balance between
// them and a spread of their LFO waves.

#include "u5m_common.h"
#include "up_cdd_tables.h"
#include "up_send.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

namespace {

const uint16_t kMicrocode[kMicrocodeWords] = {};

// ---- Parameters ----

constexpr uint16_t E = 163;
const uint16_t tUsrPrmID[4][16] = {
    {39, 40, E, E, E, 21, 22, 28, 29, 8, E, E, E, 51, 7, 43},
    {39, 40, 78, E, E, 21, 22, 28, 29, 8, E, E, E, 51, 7, 43},
    {50, 52, 53, 54, E, 21, 22, 28, 29, 164, 55, 56, E, 51, 7, 43},
    {50, 52, 53, 54, E, 21, 22, 28, 29, 164, 55, 56, 78, 51, 7, 43},
};
const uint8_t tUsrPrmLimit[4][16][2] = {
    {{0, 127}, {0, 127}, {0, 0}, {0, 0}, {0, 0}, {4, 40}, {52, 76}, {28, 58},
     {52, 76}, {1, 127}, {0, 0}, {0, 0}, {0, 0}, {0, 127}, {34, 60}, {0, 127}},
    {{0, 127}, {0, 127}, {0, 3}, {0, 0}, {0, 0}, {4, 40}, {52, 76}, {28, 58},
     {52, 76}, {1, 127}, {0, 0}, {0, 0}, {0, 0}, {0, 127}, {34, 60}, {0, 127}},
    {{0, 127}, {0, 127}, {0, 127}, {1, 127}, {0, 0}, {4, 40}, {52, 76}, {28, 58},
     {52, 76}, {1, 127}, {14, 54}, {0, 60}, {0, 0}, {0, 127}, {34, 60}, {0, 127}},
    {{0, 127}, {0, 127}, {0, 127}, {1, 127}, {0, 0}, {4, 40}, {52, 76}, {28, 58},
     {52, 76}, {1, 127}, {14, 54}, {0, 60}, {0, 3}, {0, 127}, {34, 60}, {0, 127}},
};
const uint8_t tUsrPrmLimitTblSel[6] = {0, 0, 1, 2, 2, 3};
const uint8_t tConstPrmTblSel[6] = {0, 0, 0, 1, 1, 1};
const uint16_t tUsrHidPrmID[1] = {251};
const uint16_t tTypeID[6] = {0x4501, 0x4502, 0x4503, 0x5601, 0x5602, 0x5603};

// ---- Constants ----

const UP_ConstCoef_s tc_cdst_rot[21] = {
    {2, 8192},   {3, 8192},   {90, 8192},  {95, 8192},  {4, 8192},   {5, 8192},   {82, 32767},
    {83, 0},     {81, 32767}, {54, 0},     {53, 16384}, {70, 0},     {69, 16384}, {89, 0},
    {86, 16384}, {87, 16384}, {88, 16384}, {94, 0},     {91, 16384}, {92, 16384}, {93, 16384},
};
const UP_ConstCoef_s tc_cdst_2wrot[21] = {
    {2, 8192},   {3, 8192},   {90, 8192},  {95, 8192},  {4, 8192},   {5, 8192},   {82, 32767},
    {83, 0},     {81, 32767}, {54, 0},     {53, 16384}, {70, 0},     {69, 16384}, {89, 0},
    {86, 16384}, {87, 0},     {88, 16384}, {94, 0},     {91, 16384}, {92, 0},     {93, 16384},
};
const UP_ConstAdrs_s tc_adst_rot[10] = {{84, 1}, {3, 2},  {6, 2},  {51, 2}, {54, 2},
                                         {81, 0}, {21, 2}, {24, 2}, {69, 2}, {72, 2}};
const UP_ConstAdrs_s tc_adst_2wrot[10] = {{84, 1},    {3, 2},     {6, 2},     {51, 2},    {54, 2},
                                           {81, 2049}, {21, 2050}, {24, 2050}, {69, 2050}, {72, 2050}};
const UP_ConstLfo_s tc_ldst_rot[4] = {{0, 0x0400u << 16}, {1, 0x0400u << 16}, {2, 0x0800u << 16}, {3, 0x0800u << 16}};
const UP_ConstLfo_s tc_ldst_2wrot[4] = {{0, 0}, {1, 0}, {2, 0x0800u << 16}, {3, 0x0800u << 16}};

// ---- Register lists ----

const uint16_t tacm_drot_f0[3] = {8, 6, 7};
const uint16_t tacm_drot_f1[3] = {11, 9, 10};
const uint16_t tacm_drot_f2[5] = {16, 12, 13, 14, 15};
const uint16_t tacm_drot_f4[5] = {41, 37, 38, 39, 40};
const uint16_t tacm_drot_f5[5] = {46, 42, 43, 44, 45};
const uint16_t tacm_drot_sc[10] = {21, 22, 23, 24, 25, 30, 29, 28, 27, 26};
const uint16_t tacm_drot_f6[5] = {59, 55, 56, 57, 58};
const uint16_t tacm_drot_f8[5] = {75, 71, 72, 73, 74};
const uint16_t tacm_drot_f7[5] = {64, 60, 61, 62, 63};
const uint16_t tacm_drot_f9[5] = {80, 76, 77, 78, 79};
const uint16_t tacm_drot_lad[4] = {1, 18, 48, 66};
const uint16_t tacm_drot_lpd[4] = {0, 17, 47, 65};
const uint16_t tacm_drot_clp[3] = {19, 20, 31};
const uint16_t tacm_drot_f3[5] = {36, 32, 33, 34, 35};
const uint16_t tacm_drot_rdywt[8] = {89, 86, 87, 88, 94, 91, 92, 93};

// A filter setting as the fixed-filter tables give it.
struct Filter {
    int32_t type, freq, gain, q;
};

// The fixed filters and clip curve of each program: f0, f1, f2, f4, f5
// (f0, f1, f4 and f5 of the amp programs come from the amp type).
struct Fixed {
    Filter f0, f1, f2, f4, f5;
    int32_t clip;
};
const Fixed kFixed[6] = {
    {{1, 0, 64, 0}, {0, 47, 64, 0}, {11, 0, 64, 0}, {10, 34, 68, 10}, {10, 40, 68, 15}, 48},
    {{1, 0, 64, 0}, {0, 56, 64, 0}, {11, 0, 64, 0}, {10, 41, 72, 10}, {2, 24, 68, 0}, 104},
    {{}, {}, {11, 0, 64, 0}, {}, {}, 112},
    {{1, 0, 64, 0}, {0, 43, 64, 0}, {11, 0, 64, 0}, {10, 32, 68, 10}, {2, 27, 69, 0}, 48},
    {{11, 0, 64, 0}, {0, 57, 64, 0}, {11, 0, 64, 0}, {10, 34, 70, 11}, {2, 26, 71, 0}, 104},
    {{}, {}, {11, 0, 64, 0}, {}, {}, 112},
};

// The amp types with settings of their own instead of their table row:
// type 2 with amp type 1, type 5 with amp type 3.
const Filter kAmpRot1[4] = {{1, 25, 64, 0}, {0, 46, 64, 0}, {2, 25, 76, 0}, {10, 34, 67, 10}};
const Filter kAmp2wRot3[4] = {{11, 0, 64, 0}, {0, 43, 64, 0}, {6, 25, 73, 0}, {10, 40, 72, 10}};

// ---- The program ----

class Program {
public:
    explicit Program(UP_CBlock_s* ctx) : ctx_(ctx), U(ctx->Uprm), type_(ctx->typeIndex) {}

    void run(uint8_t mode, uint8_t index)
    {
        if (mode == 0)
            initialise();
        else if (mode == 1)
            user(index);
        else if (mode == 2 && index == 0)
            twoWay() ? balance() : dryWet();
    }

private:
    bool twoWay() const { return type_ >= 3; }
    bool amp() const { return type_ == 2 || type_ == 5; }
    static int32_t low(uint16_t v) { return v & 0xFF; }

    void coef(uint16_t n, const int16_t* v, const uint16_t* regs) { ctx_->uS_SendCoef(ctx_, n, v, regs); }
    void one(int16_t v, const uint16_t* reg) { coef(1, &v, reg); }

    void iir(int32_t order, int32_t s, const Filter& f, const uint16_t* regs, const uint16_t* again = nullptr)
    {
        int16_t c[8] = {};
        up_SetIIR(ctx_->sampleRate, order, s, s, f.type, f.freq, f.gain, f.q, c);
        const uint16_t n = order == 1 ? 3 : 5;
        coef(n, c, regs);
        if (again)
            coef(n, c, again);
    }

    void setLfo(int32_t kind, int32_t v, int32_t e, int lfo)
    {
        uint16_t half[2] = {static_cast<uint16_t>(ctx_->lfoImage[lfo] & 0xFFFFu),
                            static_cast<uint16_t>(ctx_->lfoImage[lfo] >> 16)};
        up_SetLfo(kind, v, e, half);
        ctx_->lfoImage[lfo] = half[0] | (static_cast<uint32_t>(half[1]) << 16);
    }

    void initialise()
    {
        ctx_->batchFlag = 1;
        const Fixed& k = kFixed[type_];
        if (!amp()) {
            iir(1, 1, k.f0, tacm_drot_f0);
            iir(1, 1, k.f1, tacm_drot_f1);
        }
        iir(2, 1, k.f2, tacm_drot_f2);
        if (!amp()) {
            iir(2, 1, k.f4, tacm_drot_f4);
            iir(2, 4, k.f5, tacm_drot_f5);
        }
        int16_t rec[13] = {};
        up_SetDstSc(k.clip, rec);
        coef(10, rec + 3, tacm_drot_sc);
        speed();
        if (twoWay()) {
            depthA();
            depthB();
            balance();
            eq2Low();
            eq2High();
            modeFlag();
            cross();
            spread();
            if (amp())
                ampType();
        } else {
            depth();
            if (amp())
                ampType();
            eqLow();
            eqHigh();
            dryWet();
        }
        drive();
        tone();
        ctx_->batchFlag = 0;
    }

    void user(uint8_t index)
    {
        switch (index) {
        case 0: speed(); break;
        case 1: twoWay() ? depthA() : depth(); break;
        case 2:
            if (twoWay())
                depthB();
            else if (type_ == 2)
                ampType();
            break;
        case 3:
            if (twoWay())
                balance();
            break;
        case 5: case 6: twoWay() ? eq2Low() : eqLow(); break;
        case 7: case 8: twoWay() ? eq2High() : eqHigh(); break;
        case 9: twoWay() ? modeFlag() : dryWet(); break;
        case 10:
            if (twoWay())
                cross();
            break;
        case 11:
            if (twoWay())
                spread();
            break;
        case 12:
            if (type_ == 5)
                ampType();
            break;
        case 13: case 15: drive(); break;
        case 14: tone(); break;
        default: break;
        }
    }

    void speed()
    {
        for (int k = 0; k < 4; ++k)
            setLfo(1, U[0], k & 1, k);
        const uint8_t list[4] = {0, 1, 2, 3};
        ctx_->uS_SendLfo(ctx_, 1, 4, list);
    }

    void depth()
    {
        int16_t v;
        up_SetLfoad(static_cast<int8_t>(low(U[1])), &v);
        for (int k = 0; k < 4; ++k)
            one(v, tacm_drot_lad + k);
        up_SetLfopd(low(U[1]) >> 5, &v);
        one(v, tacm_drot_lpd + 0);
        one(v, tacm_drot_lpd + 1);
        up_SetLfopd(U[1] / 15, &v);
        one(v, tacm_drot_lpd + 2);
        one(v, tacm_drot_lpd + 3);
    }

    void depthA()
    {
        int16_t v;
        up_SetLfoad(static_cast<int8_t>(low(U[1])), &v);
        one(v, tacm_drot_lad + 0);
        one(v, tacm_drot_lad + 2);
        up_SetLfopd(U[1] >> 2, &v);
        one(v, tacm_drot_lpd + 0);
        one(v, tacm_drot_lpd + 2);
    }

    void depthB()
    {
        int16_t v;
        up_SetLfoad(static_cast<int8_t>(low(U[2])), &v);
        one(v, tacm_drot_lad + 1);
        one(v, tacm_drot_lad + 3);
        up_SetLfopd(U[2] >> 3, &v);
        one(v, tacm_drot_lpd + 1);
        one(v, tacm_drot_lpd + 3);
    }

    void balance()
    {
        const int16_t a = up_GetWetCoe(0, 128 - U[3], 64, 1);
        const int16_t b = up_GetWetCoe(0, U[3], 64, 1);
        one(a, tacm_drot_rdywt + 1);
        one(a, tacm_drot_rdywt + 7);
        one(b, tacm_drot_rdywt + 5);
        one(b, tacm_drot_rdywt + 3);
    }

    void eqLow() { iir(2, 1, {2, low(U[5]), low(U[6]), 0}, tacm_drot_f6, tacm_drot_f8); }
    void eqHigh() { iir(2, 4, {7, low(U[7]), low(U[8]), 0}, tacm_drot_f7, tacm_drot_f9); }
    void eq2Low() { iir(2, 4, {2, U[5], U[6], 0}, tacm_drot_f7); }
    void eq2High() { iir(2, 4, {7, U[7], U[8], 0}, tacm_drot_f9); }

    void dryWet()
    {
        const int32_t w = u5m_SendModeWet(ctx_, U[9]);
        const int16_t d = up_GetWetCoe(0, 128 - w, 64, 2);
        const int16_t e = up_GetWetCoe(0, w, ctx_->Hprm[0], 2);
        // Each side sums three rotor lanes read from the one delay line; the
        // wet level is shared among them (e / 3 each), so that the lanes,
        // in phase where the rotor's sweep is small, add up to e instead of
        // three times it.
        const int16_t t = static_cast<int16_t>(e / 3);
        const int16_t v[8] = {d, t, t, t, d, t, t, t};
        coef(8, v, tacm_drot_rdywt);
    }

    void modeFlag() { ctx_->sendModeFlag = ctx_->blockKind == 1 ? 1 : 0; }

    void cross()
    {
        const uint8_t c = static_cast<uint8_t>(U[10]);
        const bool dst = type_ == 3;
        const uint8_t x1 = static_cast<uint8_t>(dst ? c - 2 : c + 1);
        const uint8_t x2 = static_cast<uint8_t>(dst ? c + 3 : c - 1);
        iir(2, 1, {4, x1, 64, 10}, tacm_drot_f6);
        iir(2, 1, {5, x2, 64, dst ? 15 : 13}, tacm_drot_f8);
    }

    void spread()
    {
        setLfo(4, (U[11] + 4) % 256, 0, 1);
        setLfo(4, (U[11] + 64) % 256, 0, 2);
        const uint8_t list[2] = {1, 2};
        ctx_->uS_SendLfo(ctx_, 3, 2, list);
    }

    void drive()
    {
        const int32_t o = ctx_->blockVariant == 1 ? ctx_->driveRef - 3 : ctx_->driveRef;
        int16_t rec[3] = {};
        up_SetDstDrive(low(U[13]), low(U[15]), ctx_->blockKind, o, rec);
        coef(3, rec, tacm_drot_clp);
    }

    int32_t ampModel() const { return type_ == 2 ? U[2] : U[12]; }

    void tone()
    {
        int32_t g = 64, q = 7;
        if (type_ == 3 || type_ == 4) {
            q = 8;
        } else if (amp()) {
            const int32_t m = ampModel();
            if (m == 1) {
                g = 56;
                q = 15;
            } else if (m == 2) {
                q = 15;
            }
        }
        iir(2, 1, {4, low(U[14]), g, q}, tacm_drot_f3);
    }

    void ampType()
    {
        const int32_t m = ampModel();
        Filter f[4];
        const Filter* fixed = (type_ == 2 && m == 1) ? kAmpRot1 : ((type_ == 5 && m == 3) ? kAmp2wRot3 : nullptr);
        if (fixed) {
            for (int k = 0; k < 4; ++k)
                f[k] = fixed[k];
        } else {
            const UP_AsimFilter_s* row = up_AsimRow(static_cast<uint32_t>(m));
            for (int k = 0; k < 4; ++k)
                f[k] = {static_cast<int32_t>(row[k].type), row[k].freq, row[k].gain, k == 3 ? row[k].width : 0};
        }
        iir(1, 1, f[0], tacm_drot_f0);
        iir(1, 1, f[1], tacm_drot_f1);
        iir(2, 1, f[2], tacm_drot_f4);
        iir(2, 4, f[3], tacm_drot_f5);
        tone();
    }

    UP_CBlock_s* ctx_;
    uint16_t* U;
    uint8_t type_;
};

// ---- The family's callbacks ----

void u5m_DrotGetConstPrm(UP_CBlock_s* ctx, UP_ConstPrm_s* out)
{
    const uint8_t set = ctx->typeIndex < 6 ? tConstPrmTblSel[ctx->typeIndex] : 0xFF;
    if (set == 0)
        up_MakeConstPrm(out, sizeof tc_cdst_rot, tc_cdst_rot, sizeof tc_adst_rot, tc_adst_rot, sizeof tc_ldst_rot,
                        tc_ldst_rot, 0, nullptr);
    else if (set == 1)
        up_MakeConstPrm(out, sizeof tc_cdst_2wrot, tc_cdst_2wrot, sizeof tc_adst_2wrot, tc_adst_2wrot,
                        sizeof tc_ldst_2wrot, tc_ldst_2wrot, 0, nullptr);
    else
        up_MakeConstPrm(out, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
}

uint8_t listOf(const UP_CBlock_s* ctx)
{
    return tUsrPrmLimitTblSel[ctx->typeIndex < 6 ? ctx->typeIndex : 5];
}

void u5m_DrotPrmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    out->count = 16;
    u5m_ReportPrmIds(kind, tUsrPrmID[listOf(ctx)], tUsrHidPrmID, 1, out);
}

uint16_t u5m_DrotVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    switch (kind) {
    case 0: return index > 15 ? 0 : tUsrPrmLimit[listOf(ctx)][index][1];
    case 1: return index > 15 ? 0 : tUsrPrmLimit[listOf(ctx)][index][0];
    case 2: return index == 0 ? 76 : 0;
    case 3: return index == 0 ? 52 : 0;
    default: return 0;
    }
}

uint16_t u5m_DrotTypInfo(UP_CBlock_s* ctx, int32_t flag)
{
    return (flag == 0 && ctx->typeIndex < 6) ? tTypeID[ctx->typeIndex] : 0;
}

void u5m_Drot(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (ctx->typeIndex < 6)
        Program(ctx).run(mode, index);
}

const uint16_t input_step[2] = {2, 3};

} // namespace

const UP_EffectDataList_s u5m_DrotList = {6,        kMicrocode,        u5m_DrotGetConstPrm,
                                          u5m_DrotPrmInfo, u5m_DrotVarPrmInfo, u5m_DrotTypInfo,
                                          u5m_Drot, input_step,        2};

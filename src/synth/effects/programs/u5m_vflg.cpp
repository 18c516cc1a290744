// The VFlg family: the table-driven vintage flanger. It loads a delay curve
// into the block table, drives the sweep with its own modulation oscillator
// and three wave choices, and shapes the feedback path with a feel setting.

#include "u5m_rev_program.h"
#include "u5m_common.h"
#include "u5m_vflg.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <cmath>

namespace {

const uint16_t tUsrPrmID[16] = {0x27, 0x28, 0xDD, 0xDE, 0xF9, 0x15, 0x16, 0x1C,
                                0x1D, 0x08, 0x18, 0x19, 0x1B, 0xDF, 0x7E, 0xE0};
const uint16_t tUsrPrmLimit[16][2] = {{0, 127}, {0, 127},  {0, 0xFFFD}, {0, 139}, {0, 200},  {4, 40},
                                      {52, 76}, {28, 58},  {52, 76},    {1, 127}, {14, 54},  {52, 76},
                                      {1, 120}, {0, 16},   {1, 10},     {0, 10}};
const uint16_t tUsrHidPrmID[1] = {0xFB};

constexpr int16_t S(uint16_t v) { return static_cast<int16_t>(v); }
const UP_ConstCoef_s tc_vflg_coef[31] = {
    {0x4F, S(0x0000)}, {0x50, S(0x0000)}, {0x1F, S(0xC000)}, {0x25, S(0xC000)}, {0x00, S(0x1000)},
    {0x01, S(0x1000)}, {0x36, S(0x6500)}, {0x39, S(0x6500)}, {0x04, S(0x2000)}, {0x11, S(0x2000)},
    {0x59, S(0x2000)}, {0x5E, S(0x2000)}, {0x29, S(0x6666)}, {0x3B, S(0x6666)}, {0x28, S(0x0000)},
    {0x5A, S(0x0000)}, {0x02, S(0x02BB)}, {0x10, S(0x0040)}, {0x2D, S(0x7FFF)}, {0x2E, S(0x7FFF)},
    {0x2F, S(0x7FFF)}, {0x30, S(0x7FFF)}, {0x3F, S(0x6563)}, {0x41, S(0x6563)}, {0x37, S(0x05DD)},
    {0x38, S(0x05DD)}, {0x31, S(0x1225)}, {0x21, S(0x0FA4)}, {0x3A, S(0x7F00)}, {0x3D, S(0x0087)},
    {0x3E, S(0x0087)}};
const UP_ConstAdrs_s tc_vflg_adrs[10] = {{0x54, 0},      {0x03, 0},      {0x06, 0},      {0x57, 0x4000},
                                         {0x09, 0x4000}, {0x0C, 0x4000}, {0x39, 0x2F44}, {0x3C, 0x2F44},
                                         {0x42, 0x2F44}, {0x45, 0x2F44}};

const uint16_t tacm_vflg_eq6[3] = {0x48, 0x46, 0x47};
const uint16_t tacm_vflg_eq7[3] = {0x4C, 0x4A, 0x4B};
const uint16_t tacm_vflg_lpf[6] = {0x2D, 0x2E, 0x2F, 0x30, 0x3F, 0x41};
const uint16_t tacm_vflg_depth[2] = {0x37, 0x38};
const uint16_t tacm_vflg_dlyofst[1] = {0x31};
const uint16_t tacm_vflg_wave[4] = {0x23, 0x2B, 0x24, 0x2C};
const uint16_t tacm_vflg_fbg[2] = {0x2A, 0x3C};
const uint16_t tacm_vflg_eq0[3] = {0x07, 0x05, 0x06};
const uint16_t tacm_vflg_eq3[3] = {0x14, 0x12, 0x13};
const uint16_t tacm_vflg_eq2[3] = {0x0F, 0x0D, 0x0E};
const uint16_t tacm_vflg_eq5[3] = {0x1C, 0x1A, 0x1B};
const uint16_t tacm_vflg_eq1[5] = {0x0C, 0x08, 0x09, 0x0A, 0x0B};
const uint16_t tacm_vflg_eq4[5] = {0x19, 0x15, 0x16, 0x17, 0x18};
const uint16_t tacm_vflg_phase[1] = {0x21};
const uint16_t tacm_vflg_fbapf[3] = {0x3A, 0x3D, 0x3E};
const uint16_t tacm_vflg_out[2] = {0x59, 0x5E};
const uint16_t tacm_vflg_mixout[6] = {0x57, 0x5C, 0x58, 0x5D, 0x56, 0x5B};
const uint16_t tadm_vflg_dly[10] = {0x54, 0x03, 0x06, 0x57, 0x09, 0x0C, 0x39, 0x3C, 0x42, 0x45};

const uint16_t FlangModFreq[128] = {
    0,     31,    63,    95,    127,   159,   191,   223,   255,   288,   320,   352,   384,   416,   448,   480,
    512,   544,   575,   607,   639,   671,   703,   735,   767,   799,   831,   864,   896,   928,   960,   992,
    1024,  1056,  1088,  1120,  1151,  1183,  1215,  1247,  1279,  1311,  1343,  1375,  1408,  1440,  1472,  1504,
    1536,  1568,  1600,  1632,  1664,  1695,  1727,  1759,  1791,  1823,  1855,  1887,  1919,  1951,  1984,  2016,
    2048,  2112,  2176,  2240,  2303,  2367,  2431,  2495,  2560,  2624,  2688,  2752,  2815,  2943,  3071,  3200,
    3328,  3455,  3583,  3712,  3840,  3967,  4095,  4224,  4352,  4607,  4864,  5119,  5376,  5631,  5887,  6144,
    6399,  6656,  6911,  7168,  7423,  7677,  8194,  8704,  9214,  9731,  10241, 10751, 11260, 11778, 12288, 12797,
    13315, 13825, 14844, 15871, 16898, 17918, 18945, 19965, 20992, 22019, 23039, 24066, 25085, 26113, 28159, 30206};
const uint16_t FlngSineLpfCoef[128] = {
    5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,   5,   5,   5,
    5,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  7,  7,  7,  7,  7,   7,   7,   7,
    7,  8,  8,  8,  8,  8,  8,  9,  9,  9,  9,  9,  10, 10, 10, 10, 11, 11, 11, 12, 12, 12,  13,  13,  14,  14,
    15, 15, 16, 16, 17, 18, 18, 19, 20, 21, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31, 33, 34,  36,  37,  39,  41,
    43, 45, 47, 49, 51, 54, 56, 59, 62, 65, 68, 71, 75, 79, 82, 87, 91, 95, 100, 105, 111, 116, 122, 128};
const uint16_t vflg_phase_table[17] = {32768, 36864, 40960, 45056, 49152, 53248, 57344, 61440, 0,
                                       4096,  8192,  12288, 16384, 20480, 24576, 28672, 32767};
const uint16_t HighDumpTable[16] = {11830, 13101, 14508, 16067, 17793, 19725, 21910, 24410,
                                    27358, 30942, 0,     0,     0,     0,     0,     0};
const uint16_t FlangFeelCntTbl[16] = {0, 16384, 23026, 26975, 29324, 30720, 31550, 32044, 32337, 32512, 32616};
const int16_t FlangFeelAmpTbl[11] = {0, 12288, 7306, 4344, 2583, 1536, 913, 543, 323, 192, 114};

const uint16_t input_step[4] = {4, 17, 88, 93};

struct Tables {
    uint16_t flang[kFlangTableSize];
    int16_t exp[1024];
    int16_t level[101];
};

// The delay curve. FILLED: only its first three (32, 33, 34) and last three
// (32710, 32729, 32748) entries are known, rising by 1 at the start and by
// about 20 at the end; between them the step grows as 1 + 18 (1 - e^(-i/tau)),
// tau chosen so that the curve meets its known last entry.
void makeFlangTable(uint16_t* out)
{
    const int n = static_cast<int>(kFlangTableSize);
    auto curve = [](double tau, int i) {
        return 32.0 + i + 18.0 * (i - tau * (1.0 - std::exp(-i / tau)));
    };
    double lo = 1.0, hi = 5000.0;
    for (int it = 0; it < 100; ++it) {
        const double mid = 0.5 * (lo + hi);
        (curve(mid, n - 1) > 32748.0 ? lo : hi) = mid;
    }
    const double tau = 0.5 * (lo + hi);
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<uint16_t>(std::lround(curve(tau, i)));
    const uint16_t head[3] = {32, 33, 34}, tail[3] = {32710, 32729, 32748};
    for (int k = 0; k < 3; ++k) {
        out[k] = head[k];
        out[n - 3 + k] = tail[k];
    }
    for (int i = 1; i < n - 3; ++i)
        if (out[i] < out[i - 1])
            out[i] = out[i - 1];
    for (int i = n - 4; i > 0; --i)
        if (out[i] > out[i + 1])
            out[i] = out[i + 1];
}

Tables makeTables()
{
    Tables t{};
    makeFlangTable(t.flang);
    for (int j = 0; j < 1024; ++j)
        t.exp[j] = static_cast<int16_t>(32768.0 * std::pow(2.0, -(j + 1) / 1024.0));
    for (int i = 0; i <= 100; ++i)
        t.level[i] = static_cast<int16_t>(std::lround(i * 32767.0 / 100.0));
    return t;
}
// Built at program start, never on the audio thread.
const Tables kTables = makeTables();

class Program {
public:
    explicit Program(UP_CBlock_s* c) : ctx_(c), U(c->Uprm), H(c->Hprm), sr(c->sampleRate) {}

    void run(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0: {
            ctx_->batchFlag = 1;
            if (ctx_->dspVariant != 1) {
                ctx_->uS_SendHalt(ctx_, 1);
                ctx_->uS_SendBlockTbl(ctx_, ctx_->tableBase, kFlangTableSize, kTables.flang);
                ctx_->uS_SendHalt(ctx_, 0);
            }
            ctx_->uS_SendBlockIpr(ctx_, 48);
            const uint32_t v = ctx_->dspVariant == 1 ? 0x1508 : ctx_->tableBase;
            const uint32_t a[4] = {v, v, v, v};
            ctx_->uS_SendAdrs(ctx_, 4, a, tadm_vflg_dly + 6);
            int16_t q[5];
            up_SetIIR(sr, 1, 0, 0, 1, 10, 60, 7, q);
            coef(3, q, tacm_vflg_eq6);
            coef(3, q, tacm_vflg_eq7);
            depth();
            wave();
            feedback();
            eqLow();
            eqHigh();
            eqMid();
            phase();
            damp();
            mix();
            ctx_->batchFlag = 0;
            break;
        }
        case 1:
            switch (index) {
            case 0: speed(); break;
            case 1: case 3: depth(); break;
            case 2: wave(); break;
            case 4: feedback(); break;
            case 5: case 6: eqLow(); break;
            case 7: case 8: eqHigh(); break;
            case 9: mix(); break;
            case 10: case 11: case 12: eqMid(); break;
            case 13: phase(); break;
            case 14: damp(); break;
            case 15: feel(); break;
            default: break;
            }
            break;
        case 2:
            if (index == 0)
                mix();
            break;
        default: break;
        }
    }

private:
    void coef(uint16_t n, const int16_t* v, const uint16_t* regs) { ctx_->uS_SendCoef(ctx_, n, v, regs); }
    void one(int16_t v, uint16_t reg) { coef(1, &v, &reg); }

    uint16_t u0() const { return U[0] < 128 ? U[0] : 127; }

    // Entries past the table's 100 read its last entry.
    static int16_t levelNorm(int32_t i) { return kTables.level[i < 0 ? 0 : (i > 100 ? 100 : i)]; }

    void speed()
    {
        one(static_cast<int16_t>(FlangModFreq[u0()]), 0x02);
        int16_t c;
        if (U[2] == 0) {
            c = 0x7FFF;
        } else if (U[2] == 1) {
            c = static_cast<int16_t>(FlngSineLpfCoef[u0()]);
        } else {
            const int32_t k = 127 - u0();
            if (k == 0) {
                c = 412;
            } else {
                const int32_t t = 76 * k;
                const int32_t e = kTables.exp[t & 0x3FC] >> (t >> 10);
                const int32_t v = static_cast<int32_t>(e * (1.0 / 32768.0) * 412.0);
                c = (v & 0xFFFF) == 0 ? int16_t(1) : static_cast<int16_t>(v);
            }
        }
        const int16_t v[4] = {c, c, c, c};
        coef(4, v, tacm_vflg_lpf);
    }

    void wave()
    {
        const int16_t zero[4] = {0, 0, 0, 0};
        coef(4, zero, tacm_vflg_wave);
        one(0, 0x10);
        const int16_t on[2] = {0x7FFF, 0x7FFF};
        if (U[2] == 2) {
            coef(2, on, tacm_vflg_wave);
            one(0x200, 0x10);
        } else {
            coef(2, on, tacm_vflg_wave + 2);
            one(0x40, 0x10);
        }
        speed();
    }

    void depth()
    {
        const int16_t d = static_cast<int16_t>(4 * U[1]);
        const int16_t v[2] = {d, d};
        coef(2, v, tacm_vflg_depth);
        one(static_cast<int16_t>(8 * U[3] + 4 * U[1]), tacm_vflg_dlyofst[0]);
        feel();
    }

    void feel()
    {
        const uint16_t f = U[15] < 11 ? U[15] : 10;
        const int16_t n = static_cast<int16_t>(FlangFeelCntTbl[f]);
        const int16_t a = static_cast<int16_t>((static_cast<int32_t>(levelNorm(U[1])) * FlangFeelAmpTbl[f]) >> 15);
        const int16_t v[3] = {n, a, a};
        coef(3, v, tacm_vflg_fbapf);
    }

    void feedback()
    {
        const int32_t x = static_cast<int32_t>(U[4]) - 100;
        const int16_t g = x < 0 ? static_cast<int16_t>(-levelNorm(-x)) : levelNorm(x);
        const int16_t v[2] = {g, g};
        coef(2, v, tacm_vflg_fbg);
        mix();
    }

    void mix()
    {
        const int32_t w = ctx_->blockKind == 1 ? 127 : (U[9] & 0xFF);
        const int16_t out[2] = {0x2000, 0x2000};
        coef(2, out, tacm_vflg_out);
        const int16_t dry = up_GetWetCoe(0, 128 - w, 64, 2);
        int16_t wet = up_GetWetCoe(0, w, H[0], 2);
        if (U[4] < 100)
            wet = static_cast<int16_t>(-wet);
        const int16_t v[6] = {dry, dry, 0, 0, wet, wet};
        coef(6, v, tacm_vflg_mixout);
    }

    void iir(int32_t order, int32_t shift, int32_t type, int32_t f, int32_t g, int32_t q, const uint16_t* a,
             const uint16_t* b)
    {
        u5m_SendIIRPair(ctx_, sr, order, shift, type, f, g, q, a, b);
    }
    void eqLow() { iir(1, 1, 2, U[5], U[6], 7, tacm_vflg_eq0, tacm_vflg_eq3); }
    void eqHigh() { iir(1, 4, 3, U[7], U[8], 7, tacm_vflg_eq2, tacm_vflg_eq5); }
    void eqMid() { iir(2, 2, 10, U[10], U[11], U[12], tacm_vflg_eq1, tacm_vflg_eq4); }

    void phase() { one(static_cast<int16_t>(vflg_phase_table[U[13] < 17 ? U[13] : 16]), tacm_vflg_phase[0]); }

    void damp()
    {
        const int16_t h = static_cast<int16_t>(HighDumpTable[U[14] < 16 ? U[14] : 15]);
        const int16_t v[2] = {h, h};
        coef(2, v, tacm_vflg_lpf + 4);
    }

    UP_CBlock_s* ctx_;
    const uint16_t* U;
    const uint16_t* H;
    uint32_t sr;
};

void u5m_VFlgGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, 124, tc_vflg_coef, 80, tc_vflg_adrs, 0, nullptr, 0, nullptr);
}

const U5M_SingleType_s kVFlg = {tUsrPrmID, tUsrPrmLimit, tUsrHidPrmID, 0x6800};
using Callbacks = U5M_SingleCallbacks<kVFlg, Program>;

// The depth-mode maximum (marked 0xFFFD) depends on the DSP variant.
uint16_t u5m_VFlgVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    const uint16_t v = u5m_SingleVarPrmInfo(kVFlg, kind, index);
    if (kind == 0 && v == 0xFFFD)
        return ctx->dspVariant == 1 ? 1 : 2;
    return v;
}

// Opaque microcode: nothing in this system reads it.
constexpr UP_Microcode_s tmm_vflg{};

} // namespace

const uint16_t* up_FlangTable()
{
    return kTables.flang;
}

const UP_EffectDataList_s u5m_VFlgList = {1, tmm_vflg.words, u5m_VFlgGetConstPrm, Callbacks::prmInfo,
                                          u5m_VFlgVarPrmInfo, Callbacks::typInfo, Callbacks::entry, input_step, 4};

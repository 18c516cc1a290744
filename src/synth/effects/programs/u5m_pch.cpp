// The Pch family: pitch change (two shifted voices with a common pitch),
// ensemble detune, their two-voice forms, and the 3-band and 2-band
// equalisers and voice canceller that run on the same DSP program.

#include "u5m_common.h"
#include "u5m_rev_program.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <cmath>

namespace {

constexpr uint16_t E = 163; // empty slot
constexpr uint16_t X = 0xFFFF; // 127, or 63 on a dspVariant 1 block

const uint16_t tTypeID[8] = {0x5000, 0x5001, 0x5700, 0x4C00, 0x4D00, 0x5500, 0x9900, 0x9901};
const uint8_t tUsrPrmLimitTblSel[8] = {0, 0, 1, 2, 3, 4, 5, 6};

const uint16_t tUsrPrmID[7][16] = {
    {73, 5, 74, 75, 13, E, E, E, E, 8, 76, 44, 77, 45, E, E},
    {47, 48, 49, E, E, E, E, E, E, 8, 21, 22, 28, 29, E, E},
    {22, 24, 25, 27, 29, 21, 28, E, E, 164, E, E, E, E, 46, E},
    {21, 22, 28, 29, E, E, E, E, E, 164, E, E, E, E, E, E},
    {E, E, E, E, E, E, E, E, E, 164, 79, 80, E, E, E, E},
    {527, 74, 529, 531, 528, 75, 530, 532, E, 8, 76, 44, 77, 45, E, E},
    {47, 48, 49, 533, E, E, E, E, E, 8, 21, 22, 28, 29, E, E},
};
const uint16_t tUsrPrmLimit[7][16][2] = {
    {{40, 88}, {0, X}, {14, 114}, {14, 114}, {1, 127}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 127}, {1, 127},
     {0, 127}, {1, 127}, {0, 127}, {0, 0}, {0, 0}},
    {{14, 114}, {0, 127}, {0, 127}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 127}, {4, 40},
     {52, 76}, {28, 58}, {52, 76}, {0, 0}, {0, 0}},
    {{52, 76}, {14, 58}, {52, 76}, {1, 120}, {52, 76}, {8, 40}, {28, 58}, {0, 0}, {0, 0}, {1, 127}, {0, 0},
     {0, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 0}},
    {{4, 40}, {52, 76}, {28, 58}, {52, 76}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 127}, {0, 0}, {0, 0},
     {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 127}, {0, 26}, {0, 26},
     {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{40, 88}, {14, 114}, {0, X}, {1, 127}, {40, 88}, {14, 114}, {0, X}, {1, 127}, {0, 0}, {1, 127}, {1, 127},
     {0, 127}, {1, 127}, {0, 127}, {0, 0}, {0, 0}},
    {{14, 114}, {0, 127}, {0, 127}, {0, 63}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 127}, {4, 40},
     {52, 76}, {28, 58}, {52, 76}, {0, 0}, {0, 0}},
};
const uint16_t tUsrHidPrmID[2] = {251, 250};

const UP_ConstCoef_s tc_coef0[14] = {{13, 8192},   {49, 8192},   {85, 8192},   {92, 8192},   {10, 32767},
                                     {46, 32767},  {1, -32768},  {6, -32768},  {37, -32768}, {42, -32768},
                                     {9, -24576},  {45, -24576}, {7, -8192},   {43, -8192}};
const UP_ConstLfo_s tc_lfo0[2] = {{0, 0xA0000000u}, {1, 0xA0000000u}};
const UP_ConstCoef_s tc_coef1[2] = {{85, 8192}, {92, 8192}};

const uint16_t tacm_pch_eq00[3] = {15, 14, 16};
const uint16_t tacm_pch_eq30[3] = {51, 50, 52};
const uint16_t tacm_pch_eq01[3] = {18, 17, 19};
const uint16_t tacm_pch_eq31[3] = {54, 53, 55};
const uint16_t tacm_pch_eq1[5] = {22, 20, 21, 23, 24};
const uint16_t tacm_pch_eq4[5] = {58, 56, 57, 59, 60};
const uint16_t tacm_pch_eq2[5] = {27, 25, 26, 28, 29};
const uint16_t tacm_pch_eq5[5] = {63, 61, 62, 64, 65};
const uint16_t tacm_pch_dp[2] = {0, 36};
const uint16_t tacm_pch_adj[6] = {11, 12, 8, 47, 48, 44};
const uint16_t taam_pch_wra[10] = {75, 6, 9, 12, 15, 81, 42, 45, 48, 51};
const uint16_t tacm_pch_fbg[4] = {74, 78, 75, 79};
const uint16_t tacm_pch_mix[10] = {80, 88, 81, 87, 82, 83, 84, 89, 90, 91};
const uint16_t tacm_pch_dg[2] = {86, 93};
const uint16_t tacm_pch_ig1[4] = {72, 73, 76, 77};
const uint16_t tacm_pch_ig0[2] = {13, 49};

const uint16_t input_step[4] = {13, 49, 86, 93};

// Pitch tables, indexed by pitch - 40 (24: no shift) or fine - 14 (50: none).
const uint16_t up_tPcFq[49] = {528, 528, 520, 520, 520, 520, 520, 512, 512, 504, 504, 496, 488, 480, 480, 472, 464,
                               456, 440, 424, 408, 384, 344, 288, 192, 288, 360, 400, 432, 456, 472, 488, 504, 520,
                               528, 544, 552, 568, 576, 584, 592, 600, 608, 616, 624, 632, 640, 648, 656};
const uint16_t up_tPcFq1[49] = {512, 518, 538, 532, 508, 496, 496, 496, 492, 484, 512, 476, 512, 472, 460, 472, 456,
                                428, 414, 400, 386, 358, 336, 264, 128, 272, 340, 400, 422, 438, 452, 488, 500, 524,
                                518, 520, 576, 544, 548, 582, 586, 584, 590, 592, 602, 614, 630, 624, 640};
const float kPcN[49] = {40, 40, 36, 36, 36, 36, 36, 32, 32, 30, 30, 28, 26, 24, 24, 22, 20,
                        18, 15, 13, 11, 8,  5.5f, 3, 1, 3, 6.5f, 10, 14, 18, 22, 26, 30, 36,
                        40, 48, 52, 60, 64, 72, 80, 88, 96, 104, 112, 120, 128, 144, 160};
const int16_t up_tPcDp1[49] = {1536,  1377,  1048,  1096,  1448,  1559,  1513,  1464,  1464,  1519,  1136,  1505,  1024,
                               1401,  1513,  1208,  1347,  1615,  1634,  1644,  1639,  1636,  1430,  1635,  0,     -1559,
                               -1529, -1240, -1336, -1488, -1597, -1256, -1327, -1176, -1464, -1616, -1024, -1528, -1632,
                               -1291, -1346, -1520, -1536, -1636, -1584, -1519, -1424, -1624, -1536};
const uint16_t up_tPcFine1[51] = {0,    144,  224,  296,  368,  448,  528,  600,  672,  728,  760,  792,  600,
                                  672,  728,  760,  792,  824,  856,  888,  920,  952,  984,  1016, 1048, 1152,
                                  1344, 1376, 1408, 1440, 1472, 1504, 1536, 1568, 1600, 1632, 1664, 1696, 1728,
                                  1760, 1792, 1824, 1856, 1888, 1920, 1952, 1976, 1992, 2008, 2024, 2040};

struct PitchTables {
    float tp[49], dp[49], fine[101];
};
PitchTables makePitchTables()
{
    PitchTables t{};
    for (int p = 0; p < 49; ++p) {
        t.tp[p] = 65536.0f / kPcN[p];
        t.dp[p] = static_cast<float>(static_cast<double>(t.tp[p]) * (std::pow(2.0, (p - 24) / 12.0) - 1.0));
    }
    t.dp[24] = 0.0f;
    for (int f = 0; f < 101; ++f)
        t.fine[f] = static_cast<float>(std::pow(2.0, (f - 50) / 1200.0));
    return t;
}
// Built at program start, never on the audio thread.
const PitchTables kPitch = makePitchTables();

const uint8_t up_tVcanLow[27] = {0,  2,  4,  6,  8,  10, 12, 13, 14, 15, 16, 18, 20, 22,
                                 24, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48};

uint16_t limited(uint16_t v, uint16_t lo, uint16_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

class Program {
public:
    explicit Program(UP_CBlock_s* c) : ctx_(c), U(c->Uprm), H(c->Hprm), sr(c->sampleRate), type_(c->typeIndex) {}

    // Types 0 and 1.
    void pchange(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0:
            ctx_->batchFlag = 1;
            pitch();
            delay();
            feedback();
            dryWet();
            mix(0);
            mix(1);
            inGain1();
            fixed();
            if (type_ == 0)
                ctx_->postInitHook = SetMcodeData;
            ctx_->batchFlag = 0;
            break;
        case 1:
            switch (index) {
            case 0: pitch(); break;
            case 1: delay(); break;
            case 2: fine(0, U[0], U[2], U[4]); break;
            case 3: fine(1, U[0], U[3], U[4]); break;
            case 4: feedback(); break;
            case 9: dryWet(); break;
            case 10: case 11: mix(0); break;
            case 12: case 13: mix(1); break;
            default: break;
            }
            break;
        case 2: hiddenPitch(index); break;
        default: break;
        }
    }

    // Type 6.
    void dePchange(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0:
            ctx_->batchFlag = 1;
            voicePitch(0);
            voiceDelay(0);
            voiceFeedback(0);
            voicePitch(1);
            voiceDelay(1);
            voiceFeedback(1);
            dryWet();
            mix(0);
            mix(1);
            inGain1();
            fixed();
            ctx_->batchFlag = 0;
            break;
        case 1:
            switch (index) {
            case 0: voicePitch(0); break;
            case 1: voiceFine(0); break;
            case 2: voiceDelay(0); break;
            case 3: voiceFeedback(0); break;
            case 4: voicePitch(1); break;
            case 5: voiceFine(1); break;
            case 6: voiceDelay(1); break;
            case 7: voiceFeedback(1); break;
            case 9: dryWet(); break;
            case 10: case 11: mix(0); break;
            case 12: case 13: mix(1); break;
            default: break;
            }
            break;
        case 2: hiddenPitch(index); break;
        default: break;
        }
    }

    // Types 2 and 7.
    void detune(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0: {
            ctx_->batchFlag = 1;
            gainOnly(1, 2, tacm_pch_eq01, tacm_pch_eq31);
            gainOnly(2, 2, tacm_pch_eq1, tacm_pch_eq4);
            for (int k = 0; k < 2; ++k)
                ctx_->lfoImage[k] = (ctx_->lfoImage[k] & 0xFFFF0000u) | (ctx_->lfoImage[k] & 0x400u) |
                                    (up_tPcFq[24] & 0x3FFu);
            if (type_ == 2) {
                const int16_t v = 16384;
                coef(1, &v, tacm_pch_mix);
                coef(1, &v, tacm_pch_mix + 3);
            }
            detuneAmount();
            detuneDelay(0);
            detuneDelay(1);
            if (type_ == 7)
                spread();
            dryWet2();
            eqLow();
            eqHigh();
            inGain2();
            ctx_->batchFlag = 0;
            ctx_->sendModeFlag = 0;
            break;
        }
        case 1:
            switch (index) {
            case 0: detuneAmount(); break;
            case 1: detuneDelay(0); break;
            case 2: detuneDelay(1); break;
            case 3:
                if (type_ == 7)
                    spread();
                break;
            case 9: dryWet2(); break;
            case 10: case 11: eqLow(); break;
            case 12: case 13: eqHigh(); break;
            default: break;
            }
            break;
        case 2:
            if (index == 0)
                dryWet2();
            else if (index == 1)
                inGain2();
            break;
        default: break;
        }
    }

    void eq3(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0:
            ctx_->batchFlag = 1;
            eq3Low();
            eq3Mid();
            eq3High();
            out3();
            inGain0();
            ctx_->batchFlag = 0;
            break;
        case 1:
            switch (index) {
            case 0: case 5: eq3Low(); break;
            case 1: case 2: case 3: eq3Mid(); break;
            case 4: case 6: eq3High(); break;
            case 9: modeFlag(); break;
            case 14: out3(); break;
            default: break;
            }
            break;
        case 2:
            if (index == 0)
                out3();
            else if (index == 1)
                inGain0();
            break;
        default: break;
        }
    }

    void eq2(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0:
            ctx_->batchFlag = 1;
            gainOnly(1, 2, tacm_pch_eq01, tacm_pch_eq31);
            gainOnly(2, 2, tacm_pch_eq1, tacm_pch_eq4);
            eq2Low();
            eq2High();
            out4();
            inGain0();
            ctx_->batchFlag = 0;
            ctx_->sendModeFlag = 0;
            break;
        case 1:
            if (index == 0 || index == 1)
                eq2Low();
            else if (index == 2 || index == 3)
                eq2High();
            break;
        case 2:
            if (index == 0)
                out4();
            else if (index == 1)
                inGain0();
            break;
        default: break;
        }
    }

    void voiceCancel(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0:
            ctx_->batchFlag = 1;
            gainOnly(2, 2, tacm_pch_eq1, tacm_pch_eq4);
            gainOnly(2, 4, tacm_pch_eq2, tacm_pch_eq5);
            dryGains();
            lowAdjust();
            highAdjust();
            out5();
            inGain0();
            ctx_->batchFlag = 0;
            ctx_->sendModeFlag = 0;
            break;
        case 1:
            switch (index) {
            case 9: dryGains(); break;
            case 10: lowAdjust(); break;
            case 11: highAdjust(); break;
            default: break;
            }
            break;
        case 2:
            if (index == 0)
                out5();
            else if (index == 1)
                inGain0();
            break;
        default: break;
        }
    }

private:
    static void SetMcodeData(UP_CBlock_s* ctx)
    {
        ctx->uS_SendMcode16bitData(ctx, 4, 1, 17);
        ctx->uS_SendMcode16bitData(ctx, 40, 1, 17);
    }

    void coef(uint16_t n, const int16_t* v, const uint16_t* regs) { ctx_->uS_SendCoef(ctx_, n, v, regs); }
    void adrs(uint16_t n, const uint32_t* v, const uint16_t* regs) { ctx_->uS_SendAdrs(ctx_, n, v, regs); }

    void iir(int32_t order, int32_t shift, int32_t type, int32_t frequency, int32_t gain, int32_t q,
             const uint16_t* one, const uint16_t* two)
    {
        u5m_SendIIRPair(ctx_, sr, order, shift, type, frequency, gain, q, one, two);
    }
    void gainOnly(int32_t order, int32_t shift, const uint16_t* one, const uint16_t* two)
    {
        iir(order, shift, 11, 0, 64, 0, one, two);
    }

    // ---- Pitch voices ----

    static int p40(uint16_t P) { return limited(P, 40, 88) - 40; }
    static int f14(uint16_t F) { return limited(F, 14, 114) - 14; }

    void lfoFreq(uint16_t P, int lfo)
    {
        const uint16_t f0 = (type_ == 0 ? up_tPcFq1 : up_tPcFq)[p40(P)] & 0x3FFu;
        ctx_->lfoImage[lfo] = (ctx_->lfoImage[lfo] & 0xFFFF0000u) | (ctx_->lfoImage[lfo] & 0x400u) | f0;
    }

    void antiAlias(uint16_t P, const uint16_t* list)
    {
        const int32_t g = P <= 64 ? 60 : 60 - ((P - 64) >> 1);
        int16_t v[5];
        up_SetIIR(sr, 2, 4, 4, 4, g, 64, 7, v);
        coef(5, v, list);
    }

    int16_t sweep(uint16_t P, uint16_t F) const
    {
        if (type_ == 0) {
            if (P == 64) {
                if (F <= 63)
                    return static_cast<int16_t>(up_tPcFine1[limited(static_cast<uint16_t>(64 - F), 0, 50)]);
                return static_cast<int16_t>(-up_tPcFine1[limited(static_cast<uint16_t>(F - 64), 0, 50)]);
            }
            return static_cast<int16_t>(up_tPcDp1[p40(P)] - F + 64);
        }
        const float T = kPitch.tp[p40(P)], D = kPitch.dp[p40(P)];
        return static_cast<int16_t>(T - (D + T) * kPitch.fine[f14(F)] + 0.5f);
    }

    static void adj(uint16_t P, uint16_t F, uint16_t B, int16_t* out)
    {
        if (B < 32 || B > 96 || (P == 64 && F == 64)) {
            out[0] = out[1] = out[2] = 0;
            return;
        }
        out[0] = out[1] = 12288;
        out[2] = (P < 64 || (P == 64 && F < 64)) ? -16384 : 16384;
    }

    void fine(int voice, uint16_t P, uint16_t F, uint16_t B)
    {
        const int16_t c = sweep(P, F);
        coef(1, &c, tacm_pch_dp + voice);
        int16_t a[3];
        adj(P, F, B, a);
        coef(3, a, tacm_pch_adj + 3 * voice);
    }

    void pitch()
    {
        lfoFreq(U[0], 0);
        lfoFreq(U[0], 1);
        const uint8_t lfos[2] = {0, 1};
        ctx_->uS_SendLfo(ctx_, 1, 2, lfos);
        antiAlias(U[0], tacm_pch_eq2);
        antiAlias(U[0], tacm_pch_eq5);
        fine(0, U[0], U[2], U[4]);
        fine(1, U[0], U[3], U[4]);
    }

    uint32_t dly400(uint16_t i) const { return up_CalDly10(sr, up_Tables().dly400[i < 128 ? i : 127]); }
    uint32_t dly50(uint16_t i) const { return up_CalDly10(sr, up_Tables().dly50[i < 128 ? i : 127]); }

    void delay()
    {
        const uint32_t b = ctx_->uS_GetMemSize(ctx_) >> 1, d = dly400(U[1]);
        uint32_t v[10] = {0, d + 1, d + 1, d + 1, d + 1, b + 1, d + b + 2, d + b + 2, d + b + 2, d + b + 2};
        if (type_ == 0) {
            v[3] = v[4] = d + 385;
            v[8] = v[9] = d + b + 386;
        }
        adrs(10, v, taam_pch_wra);
    }

    int16_t feedbackGain(uint16_t p) const { return up_CalFb(ctx_->blockVariant == 1 ? 516 : 500, p); }

    void feedback()
    {
        const int16_t f = feedbackGain(U[4]);
        const int16_t v[2] = {f, f};
        coef(2, v, tacm_pch_fbg);
        int16_t a[6];
        adj(U[0], U[2], U[4], a);
        adj(U[0], U[3], U[4], a + 3);
        coef(6, a, tacm_pch_adj);
    }

    void dryWet()
    {
        const int32_t w = u5m_SendModeWet(ctx_, U[9]);
        const int16_t d = up_GetWetCoe(0, 128 - w, 64, 2);
        const int16_t dg[2] = {d, d};
        coef(2, dg, tacm_pch_dg);
        const int16_t e = up_GetWetCoe(0, w, H[0], 2);
        const int16_t v[6] = {e, 0, 0, e, 0, 0};
        coef(6, v, tacm_pch_mix + 4);
    }

    void mix(int voice)
    {
        const uint16_t pan = limited(U[10 + 2 * voice], 1, 127), level = limited(U[11 + 2 * voice], 0, 127);
        const float v = up_Tables().vol[level];
        const int16_t* wet = up_Tables().wet;
        const int16_t out[2] = {static_cast<int16_t>(static_cast<int32_t>(wet[128 - pan] * v) >> 1),
                                static_cast<int16_t>(static_cast<int32_t>(wet[pan] * v) >> 1)};
        coef(2, out, tacm_pch_mix + 2 * voice);
    }

    void inGain1()
    {
        const int16_t g = static_cast<int16_t>(up_GetLvlCoe(H[1], 1) >> 1);
        const int16_t v[4] = {g, g, g, g};
        coef(4, v, tacm_pch_ig1);
    }

    void fixed()
    {
        iir(1, 2, 1, 0, 64, 0, tacm_pch_eq00, tacm_pch_eq30);
        gainOnly(1, 2, tacm_pch_eq01, tacm_pch_eq31);
        gainOnly(2, 2, tacm_pch_eq1, tacm_pch_eq4);
    }

    void hiddenPitch(uint8_t index)
    {
        if (index == 0)
            dryWet();
        else if (index == 1)
            inGain1();
    }

    // Type 6: voice v has pitch U[4v], fine U[4v+1], delay U[4v+2], feedback U[4v+3].
    void voiceFine(int v) { fine(v, U[4 * v], U[4 * v + 1], U[4 * v + 3]); }

    void voicePitch(int v)
    {
        lfoFreq(U[4 * v], v);
        const uint8_t lfos[2] = {0, 1};
        ctx_->uS_SendLfo(ctx_, 1, 2, lfos);
        antiAlias(U[4 * v], v == 0 ? tacm_pch_eq2 : tacm_pch_eq5);
        voiceFine(v);
    }

    void voiceDelay(int v)
    {
        const uint32_t d = dly400(U[4 * v + 2]);
        if (v == 0) {
            const uint32_t a[5] = {0, d + 1, d + 1, d + 1, d + 1};
            adrs(5, a, taam_pch_wra);
        } else {
            const uint32_t b = ctx_->uS_GetMemSize(ctx_) >> 1;
            const uint32_t a[5] = {b + 1, b + d + 2, b + d + 2, b + d + 2, b + d + 2};
            adrs(5, a, taam_pch_wra + 5);
        }
    }

    void voiceFeedback(int v)
    {
        const int16_t f = feedbackGain(U[4 * v + 3]);
        coef(1, &f, tacm_pch_fbg + v);
        int16_t a[3];
        adj(U[4 * v], U[4 * v + 1], U[4 * v + 3], a);
        coef(3, a, tacm_pch_adj + 3 * v);
    }

    // ---- Detune ----

    void detuneAmount()
    {
        const float T = kPitch.tp[24], D = kPitch.dp[24];
        const uint16_t u = limited(U[0], 14, 114);
        const int16_t c[2] = {static_cast<int16_t>(T - (D + T) * kPitch.fine[114 - u] + 0.5f),
                              static_cast<int16_t>(T - (D + T) * kPitch.fine[u - 14] + 0.5f)};
        coef(2, c, tacm_pch_dp);
        int16_t a[6] = {0, 0, 0, 0, 0, 0};
        if (u != 64) {
            a[0] = a[1] = a[3] = a[4] = 12288;
            a[2] = u < 64 ? 16384 : -16384;
            a[5] = static_cast<int16_t>(-a[2]);
        }
        coef(6, a, tacm_pch_adj);
    }

    void detuneDelay(int side)
    {
        const uint32_t e = dly50(U[1 + side]);
        if (side == 0) {
            const uint32_t a[5] = {0, e + 1, e + 1, e + 1, e + 1};
            adrs(5, a, taam_pch_wra);
        } else {
            const uint32_t b = ctx_->uS_GetMemSize(ctx_) >> 1;
            const uint32_t a[5] = {b + 1, b + e + 2, b + e + 2, b + e + 2, b + e + 2};
            adrs(5, a, taam_pch_wra + 5);
        }
    }

    void spread()
    {
        const uint8_t a = static_cast<uint8_t>(64 - U[3]);
        const int16_t* wet = up_Tables().wet;
        const int16_t c1 = static_cast<int16_t>(wet[128 - (a < 128 ? a : 127)] >> 1);
        const int16_t c2 = static_cast<int16_t>(wet[a < 128 ? a : 127] >> 1);
        const int16_t v[4] = {c1, c2, c2, c1};
        coef(4, v, tacm_pch_mix);
    }

    void dryWet2()
    {
        const int32_t w = ctx_->blockKind == 1 ? 127 : U[9];
        const int16_t d = up_GetWetCoe(0, 128 - w, 64, 2), e = up_GetWetCoe(0, w, H[0], 2);
        const int16_t v[6] = {e, d, 0, e, d, 0};
        coef(6, v, tacm_pch_mix + 4);
    }

    void eqLow() { iir(1, 2, 2, U[10], U[11], 0, tacm_pch_eq00, tacm_pch_eq30); }
    void eqHigh() { iir(2, 4, 3, U[12], U[13], 0, tacm_pch_eq2, tacm_pch_eq5); }

    void inGain2()
    {
        const int16_t g = up_GetLvlCoe(H[1], 1);
        const int16_t v[4] = {g, 0, g, 0};
        coef(4, v, tacm_pch_ig1);
    }

    // ---- Equalisers and voice cancel ----

    void eq3Low()
    {
        const int32_t h = static_cast<int32_t>(std::floor((static_cast<int32_t>(U[0]) - 64) / 2.0));
        iir(1, 2, 2, U[5], 64 + h, 0, tacm_pch_eq00, tacm_pch_eq30);
        iir(1, 2, 2, U[5], U[0] - h, 0, tacm_pch_eq01, tacm_pch_eq31);
    }
    void eq3Mid() { iir(2, 2, 10, U[1], U[2], U[3], tacm_pch_eq1, tacm_pch_eq4); }
    void eq3High() { iir(2, 4, 7, U[6], U[4], 0, tacm_pch_eq2, tacm_pch_eq5); }

    void modeFlag() { ctx_->sendModeFlag = (ctx_->blockKind == 1 && U[14] == 0) ? 1 : 0; }

    void out3()
    {
        const int16_t L = up_GetLvlCoe(H[0], 2);
        const int16_t half = static_cast<int16_t>(L >> 1);
        const int16_t v[2] = {U[14] == 0 ? half : L, U[14] == 0 ? half : int16_t(0)};
        coef(2, v, tacm_pch_mix + 5);
        coef(2, v, tacm_pch_mix + 8);
        modeFlag();
    }

    void inGain0()
    {
        const int16_t g = up_GetLvlCoe(H[1], 2);
        const int16_t v[2] = {g, g};
        coef(2, v, tacm_pch_ig0);
    }

    void eq2Low() { iir(1, 2, 2, U[0], U[1], 0, tacm_pch_eq00, tacm_pch_eq30); }
    void eq2High() { iir(2, 4, 3, U[2], U[3], 0, tacm_pch_eq2, tacm_pch_eq5); }

    void out4()
    {
        const int16_t L = up_GetLvlCoe(H[0], 2);
        coef(1, &L, tacm_pch_mix + 5);
        coef(1, &L, tacm_pch_mix + 8);
    }

    void dryGains()
    {
        const int16_t v = ctx_->blockKind != 1 ? 8192 : 0;
        const int16_t d[2] = {v, v};
        coef(2, d, tacm_pch_dg);
    }

    void lowAdjust() { iir(1, 2, 1, up_tVcanLow[U[10] < 27 ? U[10] : 26], 64, 0, tacm_pch_eq00, tacm_pch_eq30); }

    void highAdjust()
    {
        if (U[11] < 26)
            iir(1, 2, 0, U[11] + 34, 64, 0, tacm_pch_eq01, tacm_pch_eq31);
        else
            gainOnly(1, 2, tacm_pch_eq01, tacm_pch_eq31);
    }

    void out5()
    {
        const int16_t L = static_cast<int16_t>(-up_GetLvlCoe(H[0], 2));
        coef(1, &L, tacm_pch_mix + 6);
        coef(1, &L, tacm_pch_mix + 9);
    }

    UP_CBlock_s* ctx_;
    const uint16_t* U;
    const uint16_t* H;
    uint32_t sr;
    uint8_t type_;
};

void u5m_PchGetConstPrm(UP_CBlock_s* ctx, UP_ConstPrm_s* out)
{
    const uint8_t list = ctx->typeIndex < 8 ? tUsrPrmLimitTblSel[ctx->typeIndex] : 0xFF;
    switch (list) {
    case 0: case 1: case 5: case 6:
        up_MakeConstPrm(out, 56, tc_coef0, 0, nullptr, 12, tc_lfo0, 0, nullptr);
        break;
    case 2: case 3: case 4:
        up_MakeConstPrm(out, 8, tc_coef1, 0, nullptr, 0, nullptr, 0, nullptr);
        break;
    default:
        up_MakeConstPrm(out, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
        break;
    }
}

void u5m_PchPrmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    const uint16_t* ids = tUsrPrmID[tUsrPrmLimitTblSel[ctx->typeIndex < 8 ? ctx->typeIndex : 0]];
    u5m_ReportPrmIds(kind, ids, tUsrHidPrmID, 2, out);
}

uint16_t u5m_PchVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    const int list = tUsrPrmLimitTblSel[ctx->typeIndex < 8 ? ctx->typeIndex : 0];
    switch (kind) {
    case 0: {
        if (index > 15)
            return 0;
        const uint16_t max = tUsrPrmLimit[list][index][1];
        return max == X ? (ctx->dspVariant == 1 ? 63 : 127) : max;
    }
    case 1: return index > 15 ? 0 : tUsrPrmLimit[list][index][0];
    case 2: return index <= 1 ? 76 : 0;
    case 3: return index <= 1 ? 52 : 0;
    default: return 0;
    }
}

uint16_t u5m_PchTypInfo(UP_CBlock_s* ctx, int32_t kind)
{
    return kind == 0 && ctx->typeIndex < 8 ? tTypeID[ctx->typeIndex] : 0;
}

void u5m_Pch(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    Program p(ctx);
    switch (ctx->typeIndex) {
    case 0: case 1: p.pchange(mode, index); break;
    case 2: case 7: p.detune(mode, index); break;
    case 3: p.eq3(mode, index); break;
    case 4: p.eq2(mode, index); break;
    case 5: p.voiceCancel(mode, index); break;
    case 6: p.dePchange(mode, index); break;
    default: break;
    }
}

// Opaque microcode: nothing in this system reads it.
constexpr UP_Microcode_s tmm_pch{};

} // namespace

const UP_EffectDataList_s u5m_PchList = {8, tmm_pch.words, u5m_PchGetConstPrm, u5m_PchPrmInfo, u5m_PchVarPrmInfo,
                                         u5m_PchTypInfo, u5m_Pch, input_step, 4};

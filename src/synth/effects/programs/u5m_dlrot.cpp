// The Dlrot family: the dual-rotor rotary speaker. Each rotor is driven by
// three LFOs; a speed switch moves both rotors between their slow and fast
// speeds gradually, one step every 10 timer ticks until both arrive.

#include "u5m_dlrot.h"
#include "u5m_rev_program.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <cmath>
#include <cstring>

namespace {

const uint16_t tTypeID[5] = {0x6300, 0x6301, 0x9300, 0x9301, 0x9302};
const uint8_t tUsrPrmLimitTblSel[5] = {0, 0, 0, 1, 0};
const uint8_t tUsrHidPrmLimitTblSel[5] = {0, 0, 0, 0, 1};

const uint16_t tUsrPrmID[16] = {119, 121, 120, 122, 123, 124, 52, 53, 54, 164, 21, 22, 28, 29, 56, 125};
const uint16_t tUsrPrmLimit[2][16][2] = {
    {{0, 63}, {0, 63}, {64, 127}, {64, 127}, {0, 127}, {0, 127}, {0, 127}, {0, 127}, {0, 127}, {1, 127}, {4, 40},
     {52, 76}, {28, 58}, {52, 76}, {0, 60}, {0, 1}},
    {{0, 63}, {0, 63}, {0, 127}, {0, 127}, {0, 127}, {0, 127}, {0, 127}, {0, 127}, {0, 127}, {1, 127}, {4, 40},
     {52, 76}, {28, 58}, {52, 76}, {0, 60}, {0, 1}},
};
const uint16_t tUsrHidPrmID[2][20] = {
    {251, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163, 163},
    {251, 715, 716, 717, 718, 719, 720, 163, 722, 723, 724, 725, 726, 727, 728, 729, 730, 731, 785, 786},
};
const uint16_t tUsrHidPrmLimit[2][20][2] = {
    {{52, 76}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
     {0, 0},   {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{52, 76}, {50, 200}, {50, 200}, {50, 200}, {50, 200}, {0, 100}, {0, 60},   {0, 0},  {0, 60},    {1, 120},
     {0, 11},  {0, 60},   {46, 82},  {1, 120},  {0, 11},   {0, 60},  {46, 82},  {1, 120}, {50, 300}, {50, 300}},
};

const UP_ConstCoef_s tc_csp1[16] = {{15, 4096}, {14, 4096}, {31, 8192}, {69, 8192}, {4, 32767}, {42, 32767},
                                    {3, -32768}, {41, -32768}, {0, 256},  {5, 256},   {8, 256},   {12, 256},
                                    {38, 256},  {43, 256},   {48, 256},   {52, 256}};
const UP_ConstCoef_s (&tc_csp2)[16] = tc_csp1;
const UP_ConstAdrs_s tc_asp1[18] = {{33, 1},     {3, 2},      {6, 2},      {9, 2},      {12, 2},     {15, 2},
                                    {18, 2},     {36, 2},     {39, 2},     {69, 16385}, {42, 16386}, {45, 16386},
                                    {48, 16386}, {51, 16386}, {54, 16386}, {57, 16386}, {72, 16386}, {75, 16386}};
const UP_ConstLfo_s tc_lsp1[6] = {{0, 0x44000000u}, {1, 0x40000000u}, {2, 0x48000000u},
                                  {3, 0x40000000u}, {4, 0x4B000000u}, {5, 0x44000000u}};

const uint16_t tacm_dlrot_ig[2] = {15, 14};
const uint16_t tacm_dlrot_f0[5] = {20, 16, 17, 18, 19};
const uint16_t tacm_dlrot_f3[5] = {58, 54, 55, 56, 57};
const uint16_t tacm_dlrot_f1[5] = {25, 21, 22, 23, 24};
const uint16_t tacm_dlrot_f4[5] = {63, 59, 60, 61, 62};
const uint16_t tacm_dlrot_f2[5] = {30, 26, 27, 28, 29};
const uint16_t tacm_dlrot_f5[5] = {68, 64, 65, 66, 67};
const uint16_t tacm_dlrot_lad[8] = {2, 7, 10, 11, 40, 45, 50, 51};
const uint16_t tacm_dlrot_lpd[8] = {1, 6, 9, 13, 39, 44, 49, 53};
const uint16_t tacm_dlrot_dywt[14] = {87, 81, 82, 83, 84, 85, 86, 94, 88, 89, 90, 91, 92, 93};

const uint16_t input_step[2] = {14, 15};

// Rotor frequencies. FILLED: entries 0-64 rise in equal steps to the known
// 2.692 Hz at 64 (the known 0.042 and 0.084 of entries 1 and 2 are those
// steps rounded); above 64 only entries 76, 90, 100, 112 and 127 are known
// and the others rise geometrically between them.
struct LfoFreqTable {
    float v[128];
};
LfoFreqTable makeLfoFreq()
{
    LfoFreqTable t{};
    for (int i = 0; i <= 64; ++i)
        t.v[i] = static_cast<float>(2.692 * i / 64.0);
    static const int at[6] = {64, 76, 90, 100, 112, 127};
    static const double known[6] = {2.692, 3.701, 6.393, 9.757, 17.5, 39.7};
    for (int k = 0; k + 1 < 6; ++k)
        for (int i = at[k]; i <= at[k + 1]; ++i)
            t.v[i] = static_cast<float>(known[k] * std::pow(known[k + 1] / known[k],
                                                               double(i - at[k]) / (at[k + 1] - at[k])));
    for (int k = 0; k < 6; ++k)
        t.v[at[k]] = static_cast<float>(known[k]);
    return t;
}
// Built at program start, never on the audio thread.
const LfoFreqTable kLfoFreq = makeLfoFreq();
const float* const tLfoFreq = kLfoFreq.v;

// The two rotor speeds live in the first word of the repeating timer's
// holder.
void loadSpeeds(UP_CBlock_s* ctx, float* s)
{
    std::memcpy(s, &ctx->repeatTimerHolder->programWord, 2 * sizeof(float));
}
void storeSpeeds(UP_CBlock_s* ctx, const float* s)
{
    std::memcpy(&ctx->repeatTimerHolder->programWord, s, 2 * sizeof(float));
}

void DualRotorTimer(void* data);
void DualRotorTimer2(void* data);

class Program {
public:
    explicit Program(UP_CBlock_s* c) : ctx_(c), U(c->Uprm), H(c->Hprm), type_(c->typeIndex) {}

    void sp1(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0:
            ctx_->batchFlag = 1;
            speedsAtTargets(false);
            inputGain();
            fixedFilters();
            sp1(1, 0);
            depth1(false);
            depth2(false);
            balance();
            eqLow();
            eqHigh();
            spread();
            level();
            if (type_ == 4) {
                depth1(false);
                depth2(false);
                spread();
                for (int f = 0; f < 4; ++f)
                    hiddenFilter(f);
            }
            ctx_->batchFlag = 0;
            break;
        case 1:
            switch (index) {
            case 0: case 1: case 2: case 3: case 15:
                speed();
                depth1(false);
                depth2(false);
                break;
            case 6: depth1(false); break;
            case 7: depth2(false); break;
            default: common(index); break;
            }
            break;
        case 2:
            if (index == 0) {
                level();
            } else if (type_ == 4) {
                if (index <= 4) {
                    depth1(false);
                    depth2(false);
                } else if (index == 5) {
                    spread();
                } else if (index <= 17) {
                    hiddenFilter(index <= 7 ? 0 : index <= 9 ? 1 : index <= 13 ? 2 : 3);
                }
            }
            break;
        default: break;
        }
    }

    void sp2(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0:
            ctx_->batchFlag = 1;
            speedsAtTargets(false);
            inputGain();
            fixedFilters();
            speed();
            depth1(true);
            depth2(true);
            balance();
            eqLow();
            eqHigh();
            spread();
            level();
            ctx_->batchFlag = 0;
            break;
        case 1:
            switch (index) {
            case 0: case 1: case 2: case 3: case 15: speed(); break;
            case 6: depth1(true); break;
            case 7: depth2(true); break;
            default: common(index); break;
            }
            break;
        case 2:
            if (index == 0)
                level();
            break;
        default: break;
        }
    }

    void sp3(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0:
            ctx_->batchFlag = 1;
            speedsAtTargets(true);
            inputGain();
            fixedFilters();
            sp3(1, 0);
            depth1(false);
            depth2(false);
            balance();
            eqLow();
            eqHigh();
            spread();
            level();
            ctx_->postInitHook = setHornTurning;
            ctx_->batchFlag = 0;
            break;
        case 1:
            switch (index) {
            case 0: case 1: case 2: case 3: case 15:
                speed2();
                depth1(false);
                depth2(false);
                break;
            case 6: depth1(false); break;
            case 7: depth2(false); break;
            default: common(index); break;
            }
            break;
        case 2:
            if (index == 0)
                level();
            break;
        default: break;
        }
    }

    // One speed step of the index-speed types.
    void speed()
    {
        float s[2];
        loadSpeeds(ctx_, s);
        s[0] = stepIndexSpeed(s[0], U[0], U[2], U[4], H[18]);
        setRotorLfos(0, static_cast<int32_t>(s[0]));
        s[1] = stepIndexSpeed(s[1], U[1], U[3], U[5], H[19]);
        setRotorLfos(3, static_cast<int32_t>(s[1]));
        storeSpeeds(ctx_, s);
        UP_Timer_s* t = &ctx_->repeatTimerHolder->timer;
        if (s[0] == target(U[0], U[2]) && s[1] == target(U[1], U[3]))
            up_TimerDetach(t);
        else
            up_TimerAttach(t, DualRotorTimer, ctx_, 10, 127);
    }

    // One speed step of the frequency-speed type.
    void speed2()
    {
        float s[2];
        loadSpeeds(ctx_, s);
        const int a = fast() ? U[2] : U[0];
        const float T = tLfoFreq[a & 0xFF & 127];
        float c = s[0];
        if (c != T) {
            if (U[4] == 0) {
                c = T;
            } else {
                const float step = (tLfoFreq[U[2] & 0x7F] - tLfoFreq[U[0] & 0x7F]) / static_cast<float>(U[4]);
                c = approach(c, T, step);
            }
        }
        s[0] = c;
        const int d = indexOf(c, T, a);
        setRotorLfos(0, d);

        const int b = fast() ? U[3] : U[1];
        const float T2 = tLfoFreq[b & 0x7F];
        float c2 = s[1];
        if (c2 != T2) {
            if (U[5] == 0) {
                c2 = T2;
            } else if (T2 > c2) {
                c2 = static_cast<float>(c2 + (T2 - c2) / (U[5] / 2.4) + 0.0001);
                if (c2 > T2)
                    c2 = T2;
            } else {
                c2 = static_cast<float>(c2 - (c2 - T2) / (U[5] / 2.4) - 0.0001);
                if (c2 < T2)
                    c2 = T2;
            }
        }
        s[1] = c2;
        const int l = indexOf(c2, T2, b);
        setRotorLfos(3, l);
        storeSpeeds(ctx_, s);
        UP_Timer_s* t = &ctx_->repeatTimerHolder->timer;
        if (d == a && l == b)
            up_TimerDetach(t);
        else
            up_TimerAttach(t, DualRotorTimer2, ctx_, 10, 127);
    }

private:
    static void setHornTurning(UP_CBlock_s* ctx)
    {
        ctx->uS_SendMcode16bitData(ctx, 86, 0, 0x1000);
        ctx->uS_SendMcode16bitData(ctx, 93, 0, 0x0700);
    }

    void coef(uint16_t n, const int16_t* v, const uint16_t* regs) { ctx_->uS_SendCoef(ctx_, n, v, regs); }
    bool fast() const { return U[15] != 0; }
    float target(uint16_t slow, uint16_t quick) const { return static_cast<float>(fast() ? quick : slow); }

    static float approach(float c, float T, float step)
    {
        if (T > c) {
            c = c + step;
            if (!(c <= T))
                c = T;
        } else if (c > T) {
            c = c - step;
            if (!(c >= T))
                c = T;
        }
        return c;
    }

    float stepIndexSpeed(float c, uint16_t S, uint16_t F, uint16_t A, uint16_t slowDownScale) const
    {
        const float T = target(S, F);
        if (c == T)
            return c;
        const float span = static_cast<float>(static_cast<int32_t>(F) - static_cast<int32_t>(S));
        if (T > c) {
            c = c + span / static_cast<float>(A);
            if (!(c <= T))
                c = T;
        } else {
            const float down = type_ == 4 ? static_cast<float>(A) * (static_cast<float>(slowDownScale) / 100.0f)
                                          : static_cast<float>(A);
            c = c - span / down;
            if (!(c >= T))
                c = T;
        }
        return c;
    }

    static int indexOf(float c, float T, int a)
    {
        if (T >= c) {
            int i = a;
            for (int k = 0; k < 128; ++k)
                if (tLfoFreq[k] >= c) {
                    i = k;
                    break;
                }
            return i < a ? i : a;
        }
        int i = a;
        for (int k = 127; k >= 0; --k)
            if (tLfoFreq[k] <= c) {
                i = k;
                break;
            }
        return i > a ? i : a;
    }

    void setLfo(int32_t kind, int32_t v, int lfo)
    {
        uint16_t half[2] = {static_cast<uint16_t>(ctx_->lfoImage[lfo] & 0xFFFFu),
                            static_cast<uint16_t>(ctx_->lfoImage[lfo] >> 16)};
        up_SetLfo(kind, v, 0, half);
        ctx_->lfoImage[lfo] = half[0] | (uint32_t(half[1]) << 16);
    }

    void setRotorLfos(int first, int32_t speed)
    {
        for (int n = 0; n < 3; ++n)
            setLfo(1, speed, first + n);
        const uint8_t list[3] = {static_cast<uint8_t>(first), static_cast<uint8_t>(first + 1),
                                 static_cast<uint8_t>(first + 2)};
        ctx_->uS_SendLfo(ctx_, 1, 3, list);
    }

    void speedsAtTargets(bool frequencies)
    {
        float s[2] = {target(U[0], U[2]), target(U[1], U[3])};
        if (frequencies) {
            s[0] = tLfoFreq[static_cast<int>(s[0]) & 0x7F];
            s[1] = tLfoFreq[static_cast<int>(s[1]) & 0x7F];
        }
        storeSpeeds(ctx_, s);
    }

    void inputGain()
    {
        if (ctx_->blockVariant != 1)
            return;
        const int16_t v[2] = {10240, 10240};
        coef(2, v, tacm_dlrot_ig);
    }

    void iir(int32_t type, int32_t frequency, int32_t gain, int32_t q, const uint16_t* list)
    {
        int16_t v[5];
        up_SetIIR(ctx_->sampleRate, 2, 1, 1, type, frequency, gain, q, v);
        coef(5, v, list);
    }

    void fixedFilters()
    {
        switch (type_) {
        case 1:
            iir(0, 28, 64, 7, tacm_dlrot_f0);
            iir(5, 38, 64, 13, tacm_dlrot_f3);
            iir(3, 38, 52, 7, tacm_dlrot_f1);
            iir(4, 44, 64, 13, tacm_dlrot_f4);
            break;
        case 3: {
            const int16_t a[5] = {-30, -60, -30, 30707, -14443};
            const int16_t b[5] = {14801, -29602, 14801, 29451, -13368};
            coef(5, a, tacm_dlrot_f0);
            coef(5, b, tacm_dlrot_f3);
            iir(11, 34, 58, 7, tacm_dlrot_f1);
            iir(11, 44, 58, 13, tacm_dlrot_f4);
            break;
        }
        case 2:
            iir(0, 22, 64, 7, tacm_dlrot_f0);
            iir(5, 32, 64, 13, tacm_dlrot_f3);
            iir(11, 34, 58, 7, tacm_dlrot_f1);
            iir(11, 44, 58, 13, tacm_dlrot_f4);
            break;
        default:
            iir(0, 22, 64, 7, tacm_dlrot_f0);
            iir(5, 32, 64, 13, tacm_dlrot_f3);
            iir(0, 34, ctx_->blockVariant == 1 ? 57 : 60, 7, tacm_dlrot_f1);
            iir(4, 44, 64, 13, tacm_dlrot_f4);
            break;
        }
    }

    void hiddenFilter(int which)
    {
        switch (which) {
        case 0: iir(0, H[6], 64, H[7], tacm_dlrot_f0); break;
        case 1: iir(5, H[8], 64, H[9], tacm_dlrot_f3); break;
        case 2: iir(H[10], H[11], H[12], H[13], tacm_dlrot_f1); break;
        default: iir(H[14], H[15], H[16], H[17], tacm_dlrot_f4); break;
        }
    }

    void sendDepth(int32_t a, int32_t a2, int32_t p, int first)
    {
        int16_t v;
        up_SetLfoad(static_cast<int8_t>(a), &v);
        coef(1, &v, tacm_dlrot_lad + first);
        coef(1, &v, tacm_dlrot_lad + first + 1);
        up_SetLfoad(static_cast<int8_t>(a2), &v);
        coef(1, &v, tacm_dlrot_lad + first + 2);
        coef(1, &v, tacm_dlrot_lad + first + 3);
        up_SetLfopd2(p, &v);
        for (int k = 0; k < 4; ++k)
            coef(1, &v, tacm_dlrot_lpd + first + k);
    }

    void depth1(bool second)
    {
        const int32_t u = U[6];
        int32_t a, a2, p;
        if (second) {
            a = u < 43 ? 3 * u : 127;
            a2 = a;
            p = u;
        } else if (fast()) {
            a = u < 34 ? (15 * u) >> 2 : 127;
            a2 = 13 * a / 20;
            p = type_ == 4 ? u * H[2] / 100 : u;
        } else {
            a = u < 18 ? (57 * u) >> 3 : 127;
            a2 = 25 * a / 38;
            p = type_ == 4 ? 5 * u * H[1] / 400 : (5 * u) >> 2;
        }
        sendDepth(a, a2, p, 0);
    }

    void depth2(bool second)
    {
        const int32_t u = U[7];
        int32_t a, a2, p;
        if (second) {
            a = u < 32 ? 2 * u : 64;
            a2 = a;
            p = u;
        } else if (fast()) {
            a = u <= 51 ? 15 * u / 12 : 64;
            a2 = 26 * a / 15;
            p = type_ == 4 ? u * H[4] / 100 : u;
        } else {
            a = u <= 22 ? 19 * u / 6 : 70;
            a2 = 15 * a / 19;
            p = type_ == 4 ? 7 * u * H[3] / 600 : 7 * u / 6;
        }
        sendDepth(a, a2, p, 4);
    }

    void balance()
    {
        const int16_t* wet = up_Tables().wet;
        const uint16_t b = U[8] < 128 ? U[8] : 127;
        const int32_t c = wet[128 - b], w = wet[b];
        const int16_t v[6] = {static_cast<int16_t>(3 * (c / 4)),  static_cast<int16_t>(-(c / 8)),
                              static_cast<int16_t>(c),            static_cast<int16_t>(9 * (w / 20)),
                              static_cast<int16_t>(-9 * (w / 80)), static_cast<int16_t>(9 * (w / 10))};
        coef(6, v, tacm_dlrot_dywt + 1);
        coef(6, v, tacm_dlrot_dywt + 8);
    }

    void eq(int32_t type, uint16_t frequency, uint16_t gain, const uint16_t* list)
    {
        int16_t v[5];
        up_SetIIR(ctx_->sampleRate, 2, 4, 4, type, frequency & 0xFF, gain & 0xFF, 0, v);
        coef(5, v, list);
    }
    void eqLow() { eq(2, U[10], U[11], tacm_dlrot_f2); }
    void eqHigh() { eq(3, U[12], U[13], tacm_dlrot_f5); }

    void spread()
    {
        const int32_t half = U[14] >> 1;
        const int32_t h = type_ == 4 ? U[14] * H[5] / 200 : half;
        setLfo(4, 94 - h, 1);
        setLfo(4, 94 + h, 2);
        const uint8_t first[2] = {1, 2};
        ctx_->uS_SendLfo(ctx_, 2, 2, first);
        setLfo(4, 64 - half, 4);
        setLfo(4, 64 + half, 5);
        const uint8_t second[2] = {4, 5};
        ctx_->uS_SendLfo(ctx_, 2, 2, second);
    }

    void level()
    {
        const int16_t L = up_GetLvlCoe(H[0], 2);
        coef(1, &L, tacm_dlrot_dywt);
        coef(1, &L, tacm_dlrot_dywt + 7);
    }

    void common(uint8_t index)
    {
        switch (index) {
        case 8: balance(); break;
        case 10: case 11: eqLow(); break;
        case 12: case 13: eqHigh(); break;
        case 14: spread(); break;
        default: break;
        }
    }

    UP_CBlock_s* ctx_;
    const uint16_t* U;
    const uint16_t* H;
    uint8_t type_;
};

void DualRotorTimer(void* data)
{
    Program(static_cast<UP_CBlock_s*>(data)).speed();
}

void DualRotorTimer2(void* data)
{
    Program(static_cast<UP_CBlock_s*>(data)).speed2();
}

void u5m_DlrotGetConstPrm(UP_CBlock_s* ctx, UP_ConstPrm_s* out)
{
    // Constant set 1 for type 1, set 0 for the others.
    if (ctx->typeIndex == 1)
        up_MakeConstPrm(out, 64, tc_csp2, 144, tc_asp1, 36, tc_lsp1, 0, nullptr);
    else if (ctx->typeIndex < 5)
        up_MakeConstPrm(out, 64, tc_csp1, 144, tc_asp1, 36, tc_lsp1, 0, nullptr);
    else
        up_MakeConstPrm(out, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
}

void u5m_DlrotPrmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    out->count = 16;
    if (kind == 0) {
        out->ids = tUsrPrmID;
    } else if (kind == 1) {
        out->count = 20;
        out->ids = tUsrHidPrmID[tUsrHidPrmLimitTblSel[ctx->typeIndex < 5 ? ctx->typeIndex : 0]];
    } else {
        out->ids = nullptr;
    }
}

uint16_t u5m_DlrotVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    const uint8_t t = ctx->typeIndex < 5 ? ctx->typeIndex : 0;
    const int user = tUsrPrmLimitTblSel[t], hidden = tUsrHidPrmLimitTblSel[t];
    switch (kind) {
    case 0: return index > 15 ? 0 : tUsrPrmLimit[user][index][1];
    case 1: return index > 15 ? 0 : tUsrPrmLimit[user][index][0];
    case 2: return index > 19 ? 0 : tUsrHidPrmLimit[hidden][index][1];
    case 3: return index > 19 ? 0 : tUsrHidPrmLimit[hidden][index][0];
    default: return 0;
    }
}

uint16_t u5m_DlrotTypInfo(UP_CBlock_s* ctx, int32_t kind)
{
    return kind == 0 && ctx->typeIndex < 5 ? tTypeID[ctx->typeIndex] : 0;
}

void u5m_Dlrot(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (ctx->typeIndex) {
    case 0: case 2: case 4: Program(ctx).sp1(mode, index); break;
    case 1: Program(ctx).sp2(mode, index); break;
    case 3: Program(ctx).sp3(mode, index); break;
    default: break;
    }
}

// Opaque microcode: nothing in this system reads it.
constexpr UP_Microcode_s tmm_dlrot{};

} // namespace

const float* up_DlrotLfoFreq()
{
    return tLfoFreq;
}

const UP_EffectDataList_s u5m_DlrotList = {5, tmm_dlrot.words, u5m_DlrotGetConstPrm, u5m_DlrotPrmInfo,
                                           u5m_DlrotVarPrmInfo, u5m_DlrotTypInfo, u5m_Dlrot, input_step, 2};

// The Lofi family: a sample-rate and word-length reducer with a resonant
// low-pass, six character filters, an optional emphasis pair, an output
// gain that follows the bits kept and a dry/wet mix. A character filter
// change closes the wet path and applies the new filter one timer tick
// later, so the switch is silent.

#include "u5m_lofi.h"
#include "u5m_rev_program.h"
#include "u5m_common.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

namespace {

constexpr uint16_t E = 163;

const uint16_t tUsrPrmID[16] = {96, 97, 98, 99, 100, 101, 102, 103, E, 8, E, E, E, E, 46, E};
const uint16_t tUsrPrmLimit[16][2] = {{0, 127}, {1, 127}, {0, 42},  {10, 60}, {0, 5}, {10, 120}, {0, 6}, {0, 1},
                                      {0, 0},   {1, 127}, {0, 0},   {0, 0},   {0, 0}, {0, 0},    {0, 1}, {0, 0}};
const uint16_t tUsrHidPrmID[1] = {251};

const UP_ConstCoef_s tc_lofi_coef[11] = {{29, -32768}, {30, -32768}, {31, -32768}, {48, 32767},
                                         {49, 32767},  {28, 0},      {3, 1},       {0, 8192},
                                         {2, 8192},    {87, 8192},   {91, 8192}};

const uint16_t tacm_vlofi_wetin[2] = {7, 16};
const uint16_t tacm_vlofi_eqinout[2] = {51, 82};
const uint16_t tacm_vlofi_fs[1] = {5};
const uint16_t tacm_vlofi_length[1] = {4};
const uint16_t tacm_vlofi_eq1[5] = {15, 11, 12, 13, 14};
const uint16_t tacm_vlofi_eq3[5] = {24, 20, 21, 22, 23};
const uint16_t tacm_vlofi_out[6] = {85, 88, 86, 89, 87, 91};
const uint16_t tacm_vlofi_eq0[3] = {10, 8, 9};
const uint16_t tacm_vlofi_eq2[3] = {19, 17, 18};
const uint16_t tacm_vlofi_eq7[3] = {65, 63, 64};
const uint16_t tacm_vlofi_eqb[3] = {80, 78, 79};
const uint16_t tacm_vlofi_gain[1] = {42};
const uint16_t tacm_vlofi_in[2] = {0, 2};
const uint16_t tacm_vlofi_imode[2] = {1, 90};
const uint16_t tacm_vlofi_eq4[3] = {54, 52, 53};
const uint16_t tacm_vlofi_eq8[3] = {69, 67, 68};
const uint16_t tacm_vlofi_eq5[5] = {59, 55, 56, 57, 58};
const uint16_t tacm_vlofi_eq9[5] = {74, 70, 71, 72, 73};
const uint16_t tacm_vlofi_eq6[3] = {62, 60, 61};
const uint16_t tacm_vlofi_eqa[3] = {77, 75, 76};

const uint16_t input_step[5] = {0, 1, 2, 85, 88};

// Output gains, about 1 dB apart.
const uint16_t dpcm_gain_tbl[55] = {
    64,   71,   80,   90,   101,  114,  128,  143,  161,   180,   202,   227,   255,   286,   321,   360,   404,  454,   509,
    571,  641,  719,  807,  906,  1016, 1140, 1280, 1436,  1611,  1808,  2028,  2276,  2553,  2865,  3215,  3607, 4047,  4541,
    5095, 5717, 6415, 7197, 8076, 9061, 10167, 11408, 12800, 14361, 16114, 18080, 20286, 22761, 25539, 28655, 32152};

struct FilterSetting {
    uint32_t type;
    uint8_t gain, frequency, q, pad;
};
const FilterSetting dpcm_filt_type[6][3] = {
    {{1, 64, 0, 0, 0}, {11, 64, 0, 0, 0}, {11, 64, 0, 0, 0}},
    {{1, 64, 0, 0, 0}, {10, 76, 12, 30, 0}, {3, 67, 46, 0, 0}},
    {{1, 67, 22, 0, 0}, {4, 64, 42, 15, 0}, {11, 67, 0, 0, 0}},
    {{1, 67, 28, 0, 0}, {4, 68, 32, 20, 0}, {1, 72, 32, 0, 0}},
    {{1, 62, 8, 0, 0}, {10, 72, 48, 10, 0}, {2, 66, 26, 0, 0}},
    {{1, 63, 5, 0, 0}, {6, 72, 24, 10, 0}, {3, 61, 36, 0, 0}},
};
static_assert(sizeof dpcm_filt_type == 144, "six rows of three 8-byte settings");

void u5m_LofiFilterType(void* data);

class Program {
public:
    explicit Program(UP_CBlock_s* c) : ctx_(c), U(c->Uprm), H(c->Hprm), sr(c->sampleRate) {}

    void run(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0: {
            ctx_->batchFlag = 1;
            const int16_t g = up_GetLvlCoe(64, 2);
            const int16_t wetIn[2] = {g, g};
            coef(2, wetIn, tacm_vlofi_wetin);
            const int16_t fixed = 8192;
            coef(1, &fixed, tacm_vlofi_eqinout + 1);
            fs();
            length();
            mix();
            lowPass();
            filterChange();
            emphasis();
            mix();
            ctx_->batchFlag = 0;
            break;
        }
        case 1:
            switch (index) {
            case 0: fs(); break;
            case 1: length(); break;
            case 2: case 6: case 9: case 14: mix(); break;
            case 3: case 5: lowPass(); break;
            case 4: filterChange(); break;
            case 7: emphasis(); break;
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

    void filter()
    {
        const FilterSetting* row = dpcm_filt_type[(U[4] & 0xFF) < 6 ? (U[4] & 0xFF) : 5];
        iir(1, 1, row[0].type, row[0].frequency, row[0].gain, 7, tacm_vlofi_eq4, tacm_vlofi_eq8);
        iir(2, 2, row[1].type, row[1].frequency, row[1].gain, row[1].q, tacm_vlofi_eq5, tacm_vlofi_eq9);
        iir(1, 2, row[2].type, row[2].frequency, row[2].gain, 7, tacm_vlofi_eq6, tacm_vlofi_eqa);
        mix();
        mix();
    }

private:
    void coef(uint16_t n, const int16_t* v, const uint16_t* regs) { ctx_->uS_SendCoef(ctx_, n, v, regs); }

    void iir(int32_t order, int32_t shift, int32_t type, int32_t frequency, int32_t gain, int32_t q,
             const uint16_t* one, const uint16_t* two)
    {
        u5m_SendIIRPair(ctx_, sr, order, shift, type, frequency, gain, q, one, two);
    }

    void fs()
    {
        const int16_t v = static_cast<int16_t>(U[0]);
        coef(1, &v, tacm_vlofi_fs);
    }

    void length()
    {
        const int16_t c = up_LofiLength(U[1]);
        coef(1, &c, tacm_vlofi_length);
    }

    void lowPass() { iir(2, 1, 4, U[3], 64, U[5], tacm_vlofi_eq1, tacm_vlofi_eq3); }

    void mix()
    {
        int32_t w;
        if (ctx_->blockKind == 1) {
            ctx_->sendModeFlag = 1;
            w = 127;
        } else {
            ctx_->sendModeFlag = 0;
            w = U[9] & 0xFF;
        }
        const int16_t d = up_GetWetCoe(0, 128 - w, 64, 2), e = up_GetWetCoe(0, w, H[0], 2);
        const int16_t out[6] = {d, d, e, e, 8192, 8192};
        coef(6, out, tacm_vlofi_out);

        const uint16_t m = U[6] < 6 ? U[6] : 6, G = U[2] < 42 ? U[2] : 42;
        static const int16_t kBits[7] = {2047, 4095, 8191, 16383, 32767, 32767, 32767};
        const uint16_t g = dpcm_gain_tbl[G + (m == 5 ? 6 : m == 6 ? 12 : 0)];
        const int16_t gain = static_cast<int16_t>(g);
        coef(1, &gain, tacm_vlofi_gain);
        coef(1, &kBits[m], tacm_vlofi_eqinout);

        if (U[14] == 1) {
            const int16_t c = static_cast<int16_t>(32767 >> m);
            const int16_t in[2] = {c, c}, mode[2] = {0, 0};
            coef(2, in, tacm_vlofi_in);
            coef(2, mode, tacm_vlofi_imode);
        } else {
            const int16_t c = static_cast<int16_t>(16383 >> m);
            const int16_t in[2] = {c, 0}, mode[2] = {c, e}, zero = 0;
            coef(2, in, tacm_vlofi_in);
            coef(2, mode, tacm_vlofi_imode);
            coef(1, &zero, tacm_vlofi_out + 3);
        }
    }

    void filterChange()
    {
        if (ctx_->batchFlag == 1) {
            filter();
            return;
        }
        const int16_t closed[2] = {0, 0};
        coef(2, closed, tacm_vlofi_out + 4);
        coef(1, closed, tacm_vlofi_eqinout);
        up_TimerAttach(&ctx_->timers[1], u5m_LofiFilterType, ctx_, 1, 0);
    }

    void emphasis()
    {
        if (U[7] == 1) {
            iir(1, 2, 3, 44, 76, 7, tacm_vlofi_eq0, tacm_vlofi_eq2);
            iir(1, 2, 3, 44, 52, 7, tacm_vlofi_eq7, tacm_vlofi_eqb);
        } else {
            iir(1, 2, 11, 0, 64, 7, tacm_vlofi_eq0, tacm_vlofi_eq2);
            iir(1, 2, 11, 0, 64, 7, tacm_vlofi_eq7, tacm_vlofi_eqb);
        }
    }

    UP_CBlock_s* ctx_;
    const uint16_t* U;
    const uint16_t* H;
    uint32_t sr;
};

void u5m_LofiFilterType(void* data)
{
    Program(static_cast<UP_CBlock_s*>(data)).filter();
}

void u5m_LofiGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, 44, tc_lofi_coef, 0, nullptr, 0, nullptr, 0, nullptr);
}

const U5M_SingleType_s kLofi = {tUsrPrmID, tUsrPrmLimit, tUsrHidPrmID, 0x5E00};
using Callbacks = U5M_SingleCallbacks<kLofi, Program>;

// Opaque microcode: nothing in this system reads it.
constexpr UP_Microcode_s tmm_lofi{};

} // namespace

int16_t up_LofiLength(uint16_t u)
{
    int32_t c;
    if (u <= 47)
        c = u + 15;
    else if (u <= 63)
        c = 2 * u - 32;
    else if (u <= 79)
        c = 4 * u - 158;
    else if (u <= 95)
        c = 8 * u - 474;
    else if (u <= 111)
        c = 16 * u - 1234;
    else if (u <= 126)
        c = 32 * u - 3010;
    else
        c = 32767;
    return static_cast<int16_t>(c);
}

const UP_EffectDataList_s u5m_LofiList = {1, tmm_lofi.words, u5m_LofiGetConstPrm, Callbacks::prmInfo,
                                          Callbacks::varPrmInfo, Callbacks::typInfo, Callbacks::entry, input_step, 5};

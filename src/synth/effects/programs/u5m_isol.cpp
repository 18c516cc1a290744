// The Isol family: a three-band isolator. Fixed crossover filters split
// each channel into low, middle and high bands; the user sets a level and a
// cut switch per band and switches the isolator on or off.

#include "u5m_isol.h"
#include "u5m_rev_program.h"
#include "u5m_common.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <cmath>

namespace {

const uint16_t tUsrPrmID[16] = {0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xA3,
                                0xA3, 0xA4, 0xA3, 0xA3, 0xA3, 0xA3, 0xA3, 0xA3};
const uint16_t tUsrPrmLimit[16][2] = {{0, 1}, {0, 127}, {0, 127}, {0, 127}, {0, 1}, {0, 1}, {0, 1}, {0, 0},
                                      {0, 0}, {0, 0},   {0, 0},   {0, 0},   {0, 0}, {0, 0}, {0, 0}, {0, 0}};
const uint16_t tUsrHidPrmID[1] = {0xFB};

const UP_ConstCoef_s tc_isol_coef[37] = {
    {0x00, 0x0800}, {0x0F, 0x0050}, {0x23, 0x1050}, {0x10, 0x4000}, {0x03, 0x4000}, {0x16, 0x4000}, {0x22, 0x4000},
    {0x01, 0},      {0x0D, 0},      {0x34, 0x4000}, {0x09, 0x4000}, {0x40, 0x4000}, {0x46, 0x4000}, {0x07, 0},
    {0x1F, 0},      {0x17, 0x4000}, {0x06, 0x4000}, {0x1D, 0x4000}, {0x2B, 0x4000}, {0x04, 0},      {0x0E, 0},
    {0x3A, 0x4000}, {0x0C, 0x4000}, {0x41, 0x4000}, {0x4A, 0x4000}, {0x0A, 0},      {0x20, 0},      {0x58, 0x2000},
    {0x59, 0x2000}, {0x5A, 0x2000}, {0x2C, 0},      {0x5C, 0x2000}, {0x5D, 0x2000}, {0x5E, 0x2000}, {0x47, 0},
    {0x5B, 0x2000}, {0x5F, 0x2000}};
const UP_ConstAdrs_s tc_isol_adrs[6] = {{0x2D, 0}, {0x12, 0}, {0x15, 0}, {0x36, 0x100}, {0x27, 0}, {0x2A, 0}};

const uint16_t tacm_isol_eql0[5] = {0x15, 0x11, 0x12, 0x13, 0x14};
const uint16_t tacm_isol_eqr0[5] = {0x1C, 0x18, 0x19, 0x1A, 0x1B};
const uint16_t tacm_isol_eql1[5] = {0x2A, 0x26, 0x27, 0x28, 0x29};
const uint16_t tacm_isol_eqr1[5] = {0x33, 0x2F, 0x30, 0x31, 0x32};
const uint16_t tacm_isol_eql2[5] = {0x39, 0x35, 0x36, 0x37, 0x38};
const uint16_t tacm_isol_eqr2[5] = {0x3F, 0x3B, 0x3C, 0x3D, 0x3E};
const uint16_t tacm_isol_eql3[5] = {0x4E, 0x51, 0x52, 0x4F, 0x50};
const uint16_t tacm_isol_eqr3[5] = {0x53, 0x56, 0x57, 0x54, 0x55};
const uint16_t tacm_isol_eql_i0[6] = {0x10, 0x03, 0x16, 0x22, 0x01, 0x0D};
const uint16_t tacm_isol_eqr_i0[6] = {0x17, 0x06, 0x1D, 0x2B, 0x04, 0x0E};
const uint16_t tacm_isol_eql_i1[6] = {0x34, 0x09, 0x40, 0x46, 0x07, 0x1F};
const uint16_t tacm_isol_eqr_i1[6] = {0x3A, 0x0C, 0x41, 0x4A, 0x0A, 0x20};
const uint16_t tacm_isol_mixl[4] = {0x58, 0x59, 0x5A, 0x2C};
const uint16_t tacm_isol_mixr[4] = {0x5C, 0x5D, 0x5E, 0x47};

const uint16_t input_step[4] = {13, 14, 44, 71};

} // namespace

// The band gains. FILLED: only entries 1, 16, 32, 64, 96 and 127 are known
// (and 0 is silence); the others follow the square of a straight line
// through the square roots of their two known neighbours, which keeps the
// curve rising and close to the square law the known entries show.
namespace {
struct IsoVolTable {
    float v[128];
};
IsoVolTable makeIsoVol()
{
    static const int at[7] = {0, 1, 16, 32, 64, 96, 127};
    static const float known[7] = {0.0f, 0.00005f, 0.01349f, 0.05396f, 0.21805f, 0.54248f, 1.0f};
    IsoVolTable t{};
    for (int k = 0; k + 1 < 7; ++k) {
        const double a = std::sqrt(static_cast<double>(known[k])), b = std::sqrt(static_cast<double>(known[k + 1]));
        for (int i = at[k]; i <= at[k + 1]; ++i) {
            const double s = a + (b - a) * (i - at[k]) / (at[k + 1] - at[k]);
            t.v[i] = static_cast<float>(s * s);
        }
        t.v[at[k]] = known[k];
        t.v[at[k + 1]] = known[k + 1];
    }
    return t;
}

// Built at program start, never on the audio thread.
const IsoVolTable kIsoVol = makeIsoVol();
} // namespace

const float* up_IsoVolTable()
{
    return kIsoVol.v;
}

namespace {

int16_t saturate(int64_t v)
{
    return static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

class Program {
public:
    explicit Program(UP_CBlock_s* c) : ctx_(c), U(c->Uprm), H(c->Hprm) {}

    void run(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0: initialise(); break;
        case 1:
            if (index <= 6)
                mix();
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

    void both(int32_t type, int32_t frequency, const uint16_t* left, const uint16_t* right, bool doubled)
    {
        int16_t q[5];
        up_SetIIR(ctx_->sampleRate, 2, 1, 1, type, frequency, 64, 7, q);
        if (doubled) {
            q[1] = saturate(2 * int32_t(q[1]));
            q[2] = saturate(2 * int32_t(q[2]));
        }
        coef(5, q, left);
        coef(5, q, right);
    }

    void initialise()
    {
        ctx_->batchFlag = 1;
        both(5, 26, tacm_isol_eql0, tacm_isol_eqr0, false);
        both(4, 26, tacm_isol_eql1, tacm_isol_eqr1, false);
        both(5, 45, tacm_isol_eql2, tacm_isol_eqr2, false);
        both(4, 45, tacm_isol_eql3, tacm_isol_eqr3, true);
        const int16_t i0[6] = {0x7AF0, 0x03A5, 0x03A5, 0x03A5, 0x5A3D, static_cast<int16_t>(0x8000)};
        const int16_t i1[6] = {0x58E8, 0x2190, 0x2190, 0x2190, 0x5A3D, static_cast<int16_t>(0x8000)};
        coef(6, i0, tacm_isol_eql_i0);
        coef(6, i0, tacm_isol_eqr_i0);
        coef(6, i1, tacm_isol_eql_i1);
        coef(6, i1, tacm_isol_eqr_i1);
        mix();
        mix();
        ctx_->batchFlag = 0;
    }

    void mix()
    {
        const float* vol = up_IsoVolTable();
        const int32_t w = U[0] != 0 ? 127 : 0;
        const int16_t d = static_cast<int16_t>(up_GetWetCoe(1, 128 - w, 64, 2) >> 3);
        const int16_t e = up_GetWetCoe(1, w, H[0], 2);
        auto level = [&](uint16_t u) { return vol[u < 128 ? u : 127]; };
        const int16_t g0 =
            U[4] == 1 ? 0 : saturate(2 * static_cast<int64_t>(double(float(e) * level(U[1])) * 0.2865));
        const int16_t g1 = U[5] == 1 ? 0 : saturate(2 * static_cast<int64_t>(float(e) * level(U[2])));
        const int16_t g2 =
            U[6] == 1 ? 0 : saturate(4 * static_cast<int64_t>(double(float(e) * level(U[3])) * 0.2942));
        const int16_t v[4] = {g0, g1, g2, d};
        coef(4, v, tacm_isol_mixl);
        coef(4, v, tacm_isol_mixr);
    }

    UP_CBlock_s* ctx_;
    const uint16_t* U;
    const uint16_t* H;
};

void u5m_IsolGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, 148, tc_isol_coef, 48, tc_isol_adrs, 0, nullptr, 0, nullptr);
}

const U5M_SingleType_s kIsol = {tUsrPrmID, tUsrPrmLimit, tUsrHidPrmID, 0x7300};
using Callbacks = U5M_SingleCallbacks<kIsol, Program>;

// Opaque microcode: nothing in this system reads it.
constexpr UP_Microcode_s tmm_isol{};

} // namespace

const UP_EffectDataList_s u5m_IsolList = {1, tmm_isol.words, u5m_IsolGetConstPrm, Callbacks::prmInfo,
                                          Callbacks::varPrmInfo, Callbacks::typInfo, Callbacks::entry, input_step, 4};

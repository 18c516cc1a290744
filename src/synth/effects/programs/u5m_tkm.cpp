// The Tkm family: the talking modulator. Four formant sections take their
// settings from a table of five vowels and glide between vowels at a
// user-chosen rate; an envelope follower shapes the modulated copy.

#include "u5m_rev_program.h"
#include "u5m_common.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

namespace {

constexpr uint16_t E = 0xA3;

const uint16_t tUsrPrmID[16] = {0x5E, 0x5F, 0x33, 0x2B, E, E, E, E, E, 0xA4, E, E, E, E, E, E};
const uint16_t tUsrPrmLimit[16][2] = {{0, 4}, {1, 62}, {0, 127}, {0, 127}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                                      {0, 0}, {1, 127}, {0, 0},  {0, 0},   {0, 0}, {0, 0}, {0, 0}, {0, 0}};
const uint16_t tUsrHidPrmID[1] = {0xFB};

constexpr int16_t S(uint16_t v) { return static_cast<int16_t>(v); }
const UP_ConstCoef_s tc_coef0[30] = {
    {0x5C, S(0x2000)}, {0x5D, S(0x2000)}, {0x00, S(0x0800)}, {0x01, S(0x0800)}, {0x5E, S(0x2000)},
    {0x5F, S(0x2000)}, {0x5B, S(0x0000)}, {0x5A, S(0x2000)}, {0x06, S(0x4000)}, {0x10, S(0x4000)},
    {0x0D, S(0x4000)}, {0x11, S(0x7FFF)}, {0x08, S(0x0800)}, {0x09, S(0xF800)}, {0x0C, S(0x4000)},
    {0x0B, S(0x0020)}, {0x0F, S(0x4000)}, {0x14, S(0x0800)}, {0x15, S(0x0100)}, {0x05, S(0x8000)},
    {0x07, S(0x0000)}, {0x29, S(0x4000)}, {0x2A, S(0x4000)}, {0x2E, S(0x2000)}, {0x2F, S(0x2000)},
    {0x30, S(0x1000)}, {0x0A, S(0x0000)}, {0x0E, S(0x0000)}, {0x12, S(0x0000)}, {0x1E, S(0x0000)}};
const UP_ConstAdrs_s tc_adrs0[2] = {{0x18, 0}, {0x1B, 0}};

const uint16_t tacm_tkm_f0[3] = {0x03, 0x02, 0x04};
const uint16_t tacm_tkm_f2[3] = {0x2C, 0x2B, 0x2D};
const uint16_t tacm_tkm_ef[7] = {0x10, 0x0D, 0x11, 0x0C, 0x0B, 0x14, 0x15};
const uint16_t tacm_tkm_dcf[24] = {0x16, 0x1B, 0x17, 0x1D, 0x24, 0x20, 0x27, 0x35, 0x31, 0x37, 0x3C, 0x38,
                                   0x3E, 0x43, 0x3F, 0x45, 0x4A, 0x46, 0x4C, 0x51, 0x4D, 0x53, 0x58, 0x54};
const uint16_t tacm_tkm_efg[1] = {0x06};
const uint16_t tacm_tkm_og[4] = {0x5E, 0x5F, 0x5B, 0x5A};
const uint16_t tadm_tkm_tbl[2] = {0x18, 0x1B};

// Formant settings per vowel: three values for each of four sections.
const float up_tVowel[5][12] = {
    {0.1178f, 0.5687f, 0.1429f, 0.1617f, 0.5687f, 0.1429f, 0.3952f, 0.6280f, 0.2500f, 0.4843f, 0.6280f, 0.2500f},
    {0.0427f, 0.7943f, 0.1000f, 0.3633f, 0.5271f, 0.1667f, 0.4784f, 0.5024f, 0.2000f, 0.5984f, 0.5610f, 0.5000f},
    {0.0540f, 0.8826f, 0.1111f, 0.2059f, 0.7906f, 0.2500f, 0.3343f, 0.5650f, 0.4000f, 0.4850f, 0.6295f, 0.5000f},
    {0.0621f, 0.7943f, 0.1000f, 0.2736f, 0.6325f, 0.2000f, 0.3679f, 0.6263f, 0.2222f, 0.4766f, 0.6295f, 0.5000f},
    {0.0702f, 0.7943f, 0.1000f, 0.1059f, 0.7887f, 0.1250f, 0.4078f, 0.7046f, 0.2500f, 0.4850f, 0.5036f, 0.4000f},
};

const uint16_t input_step[2] = {92, 93};

class Program {
public:
    explicit Program(UP_CBlock_s* c) : ctx_(c), U(c->Uprm), H(c->Hprm) {}

    void run(uint8_t mode, uint8_t index)
    {
        switch (mode) {
        case 0: {
            ctx_->batchFlag = 1;
            int16_t q[5];
            up_SetIIR(ctx_->sampleRate, 1, 1, 1, 1, 44, 64, 0, q);
            coef(3, q, tacm_tkm_f0);
            coef(3, q, tacm_tkm_f2);
            const int16_t fixed = 128;
            coef(1, &fixed, tacm_tkm_ef + 5);
            int16_t r[5] = {};
            up_SetCmpAttack(ctx_->sampleRate, 0, r);
            coef(1, &r[0], tacm_tkm_ef);
            up_SetCmpRelease(ctx_->sampleRate, 2, r);
            coef(1, &r[1], tacm_tkm_ef + 1);
            up_SetCmpThreshold(100, r);
            coef(1, &r[2], tacm_tkm_ef + 6);
            uint32_t a = 0;
            up_SetCmpRatio(4, &a);
            const uint32_t both[2] = {a, a};
            ctx_->uS_SendAdrs(ctx_, 2, both, tadm_tkm_tbl);
            vowel();
            speed();
            gain();
            out();
            level();
            ctx_->batchFlag = 0;
            break;
        }
        case 1:
            switch (index) {
            case 0: vowel(); break;
            case 1: speed(); break;
            case 2: gain(); break;
            case 3: out(); break;
            default: break;
            }
            break;
        case 2:
            if (index == 0)
                level();
            break;
        default: break;
        }
    }

private:
    void coef(uint16_t n, const int16_t* v, const uint16_t* regs) { ctx_->uS_SendCoef(ctx_, n, v, regs); }

    void vowel()
    {
        const float* row = up_tVowel[U[0] < 5 ? U[0] : 4];
        int16_t w[12];
        for (int k = 0; k < 12; ++k)
            w[k] = static_cast<int16_t>(row[k] * 32767.0f);
        for (int s = 0; s < 4; ++s)
            coef(3, w + 3 * s, tacm_tkm_dcf + 3 * s);
    }

    void speed() { ctx_->uS_SendBlockIpr(ctx_, static_cast<uint8_t>(U[1] & 0xFF)); }

    void gain()
    {
        const int16_t v = static_cast<int16_t>(static_cast<float>(U[2]) / 127.0f * 16384.0f);
        coef(1, &v, tacm_tkm_efg);
    }

    void out()
    {
        const int16_t v = static_cast<int16_t>(static_cast<float>(U[3]) / 127.0f * 8192.0f);
        coef(1, &v, tacm_tkm_og + 3);
    }

    void level()
    {
        const int16_t v = up_GetLvlCoe(static_cast<int16_t>(H[0]), 2);
        const int16_t both[2] = {v, v};
        coef(2, both, tacm_tkm_og);
    }

    UP_CBlock_s* ctx_;
    const uint16_t* U;
    const uint16_t* H;
};

void u5m_TkmGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, 120, tc_coef0, 16, tc_adrs0, 0, nullptr, 0, nullptr);
}

const U5M_SingleType_s kTkm = {tUsrPrmID, tUsrPrmLimit, tUsrHidPrmID, 0x5D00};
using Callbacks = U5M_SingleCallbacks<kTkm, Program>;

// Opaque microcode: nothing in this system reads it.
constexpr UP_Microcode_s tm{};

} // namespace

const UP_EffectDataList_s u5m_TkmList = {1, tm.words, u5m_TkmGetConstPrm, Callbacks::prmInfo, Callbacks::varPrmInfo,
                                         Callbacks::typInfo, Callbacks::entry, input_step, 2};

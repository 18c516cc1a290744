#include "up_dyna_common.h"

#include "up_send.h"
#include "synth/effects/up_helpers.h"

#include <cmath>
#include <initializer_list>

namespace {

int clampTo(int32_t i, int last)
{
    return i < 0 ? 0 : (i > last ? last : i);
}

struct AnchorU {
    int index;
    double value; // fraction of 2^31
};

// Detector coefficients. Known: attack 0 = 2017770658 and 127 = 3429410,
// release 0 = 297842232 and 127 = 358966 exactly; attack 1 (0.390),
// attack 10 (0.0249) and release 10 (0.0522) only as the fractions shown.
// STAND-IN: those three are round(fraction * 2^31), and every other entry
// is filled by geometric interpolation between its known neighbours, which
// keeps both tables strictly falling.
const AnchorU kAtkAnchors[] = {{0, 2017770658.0 / 2147483648.0}, {1, 0.390}, {10, 0.0249}, {127, 3429410.0 / 2147483648.0}};
const AnchorU kRelAnchors[] = {{0, 297842232.0 / 2147483648.0}, {10, 0.0522}, {127, 358966.0 / 2147483648.0}};

// The response curves' known points at inputs 0, 256, 512, 768, 1024.
const int32_t kCurvePoints[7][5] = {
    {0, 2051, 8207, 18467, 32767},  {0, 4807, 16408, 27995, 32767}, {0, 11593, 16383, 21208, 32767},
    {0, 12551, 23187, 30287, 32767}, {0, 23187, 32766, 23116, 0},     {32766, 23116, 100, 23258, 32767},
    {0, 21221, 24915, 23223, 32767},
};

struct Tables {
    uint32_t atk[128], rel[128];
    bool atkKnown[128] = {}, relKnown[128] = {};
    float sens[128], sens2[128], adj[128];
    uint16_t curve[7][kDynaEfWords] = {};

    template <int N>
    static void fillU(uint32_t* t, bool* known, const AnchorU (&a)[N])
    {
        for (int k = 0; k + 1 < N; ++k) {
            const double lo = a[k].value, hi = a[k + 1].value;
            const int span = a[k + 1].index - a[k].index;
            for (int i = a[k].index; i <= a[k + 1].index; ++i)
                t[i] = static_cast<uint32_t>(
                    std::llround(2147483648.0 * lo * std::pow(hi / lo, static_cast<double>(i - a[k].index) / span)));
        }
        for (const AnchorU& x : a)
            t[x.index] = static_cast<uint32_t>(std::llround(x.value * 2147483648.0));
        known[0] = known[127] = true;
    }

    // STAND-IN: between their known points the response curves follow a
    // monotone cubic (Fritsch-Carlson) through those points, so a curve
    // rises or falls between two points as the points do.
    static void fillCurve(uint16_t* out, const int32_t* p)
    {
        double d[4], m[5];
        for (int k = 0; k < 4; ++k)
            d[k] = (p[k + 1] - p[k]) / 256.0;
        m[0] = d[0];
        m[4] = d[3];
        for (int k = 1; k < 4; ++k)
            m[k] = (d[k - 1] * d[k] <= 0.0) ? 0.0 : (d[k - 1] + d[k]) / 2.0;
        for (int k = 0; k < 4; ++k) {
            if (d[k] == 0.0) {
                m[k] = m[k + 1] = 0.0;
                continue;
            }
            const double a = m[k] / d[k], b = m[k + 1] / d[k];
            const double s = a * a + b * b;
            if (s > 9.0) {
                const double t = 3.0 / std::sqrt(s);
                m[k] = t * a * d[k];
                m[k + 1] = t * b * d[k];
            }
        }
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j <= 256; ++j) {
                const double t = j / 256.0, t2 = t * t, t3 = t2 * t;
                const double v = (2 * t3 - 3 * t2 + 1) * p[k] + (t3 - 2 * t2 + t) * 256.0 * m[k] +
                                 (-2 * t3 + 3 * t2) * p[k + 1] + (t3 - t2) * 256.0 * m[k + 1];
                const long r = std::lround(v);
                out[256 * k + j] = static_cast<uint16_t>(r < 0 ? 0 : (r > 32767 ? 32767 : r));
            }
        for (int k = 0; k < 5; ++k)
            out[256 * k] = static_cast<uint16_t>(p[k]);
    }

    Tables()
    {
        fillU(atk, atkKnown, kAtkAnchors);
        fillU(rel, relKnown, kRelAnchors);
        atk[0] = 2017770658u;
        atk[127] = 3429410u;
        rel[0] = 297842232u;
        rel[127] = 358966u;
        for (int i = 0; i < 128; ++i) {
            const double x = i / 127.0;
            sens[i] = static_cast<float>(x * x * x * x);
            adj[i] = static_cast<float>(std::round(x * 1000.0) / 1000.0);
        }
        adj[66] = 0.522f;
        adj[108] = 0.852f;
        // Equal to the sensitivity curve up to 110, then equal steps to 0.7309.
        for (int i = 0; i < 128; ++i)
            sens2[i] = i <= 110 ? sens[i] : sens[110] + (0.7309f - sens[110]) * static_cast<float>(i - 110) / 17.0f;
        for (int c = 0; c < 7; ++c)
            fillCurve(curve[c], kCurvePoints[c]);
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}
[[maybe_unused]] const Tables& s_built = tables();

const uint16_t kThsh[1] = {0x15};
const uint16_t kAtt[2] = {0x16, 0x17};
const uint16_t kRel[2] = {0x1F, 0x20};
const uint16_t kDet[1] = {0x1E};
const uint16_t kLoft[1] = {0x26};
const uint16_t kWetIn[2] = {0x07, 0x0F};
const uint16_t kEq0[3] = {0x03, 0x01, 0x02};
const uint16_t kEq2[3] = {0x0B, 0x09, 0x0A};
const uint16_t kEq1[3] = {0x06, 0x04, 0x05};
const uint16_t kEq3[3] = {0x0E, 0x0C, 0x0D};

} // namespace

uint32_t up_EfAtk(int32_t i)
{
    return tables().atk[clampTo(i, 127)];
}

uint32_t up_EfRel(int32_t i)
{
    return tables().rel[clampTo(i, 127)];
}

bool up_EfAtkKnown(int32_t i)
{
    return tables().atkKnown[clampTo(i, 127)];
}

bool up_EfRelKnown(int32_t i)
{
    return tables().relKnown[clampTo(i, 127)];
}

float up_DynaEfSens(int32_t i)
{
    return tables().sens[clampTo(i, 127)];
}

float up_DynaEfSens2(int32_t i)
{
    return tables().sens2[clampTo(i, 127)];
}

float up_DynaEfAdj(int32_t i)
{
    return tables().adj[clampTo(i, 127)];
}

const uint16_t* up_DynaEf(int32_t k)
{
    return tables().curve[clampTo(k, 6)];
}

bool up_DynaEfKnown(int32_t, int32_t point)
{
    return point >= 0 && point <= 1024 && point % 256 == 0;
}

void up_DynaSens(UP_CBlock_s* ctx, const UP_DynaSection_s& s, int32_t sensitivity, int32_t direction)
{
    const int d = direction != 0 ? 1 : 0;
    const float trim = up_DynaEfAdj(d == 0 ? ctx->Hprm[5] : ctx->Hprm[6]);
    const float K = s.k[(ctx->blockVariant == 1 ? 0 : 2) + d];
    const float C = s.fineSens ? up_DynaEfSens2(sensitivity) : up_DynaEfSens(sensitivity);
    const int16_t v = up_TruncCoef(K * trim * 127.0f * C);
    up_SendValues(ctx, s.sens, {v, v, v, v});
}

void up_DynaAtt(UP_CBlock_s* ctx, int32_t attack)
{
    const uint32_t e = up_EfAtk(attack);
    up_SendValues(ctx, kAtt,
                  {static_cast<int16_t>((e & 0xFFFFu) >> 1), static_cast<int16_t>(static_cast<uint16_t>(e >> 16))});
}

void up_DynaRel(UP_CBlock_s* ctx, int32_t release)
{
    const uint32_t e = up_EfRel(release);
    up_SendValues(ctx, kRel,
                  {static_cast<int16_t>(e & 0x7FFFu), static_cast<int16_t>(static_cast<uint16_t>((e >> 15) & 0xFFFFu))});
}

void up_DynaDet(UP_CBlock_s* ctx, int32_t value)
{
    up_SendValues(ctx, kDet, {static_cast<int16_t>(value)});
}

void up_DynaThsh(UP_CBlock_s* ctx, int32_t threshold)
{
    up_SendValues(ctx, kThsh, {up_TruncCoef(up_DynaEfSens(threshold) * 32767.0f)});
}

void up_DynaLoft(UP_CBlock_s* ctx, const UP_DynaSection_s& s, int32_t offset)
{
    up_SendValues(ctx, kLoft, {up_TruncCoef(static_cast<double>(offset) * s.loftScale)});
}

void up_DynaDir(UP_CBlock_s* ctx, const UP_DynaSection_s& s, int32_t direction)
{
    const int d = direction != 0 ? 1 : 0;
    up_SendValues(ctx, s.dir, {s.dirValues[d][0], s.dirValues[d][1]});
}

void up_DynaRange(UP_CBlock_s* ctx, const UP_DynaSection_s& s)
{
    const int16_t hi = static_cast<int16_t>(static_cast<int32_t>(ctx->Hprm[3] * 258.00787f));
    const int16_t lo = static_cast<int16_t>(static_cast<int32_t>(ctx->Hprm[4] * 258.00787f));
    const int16_t span = hi < lo ? 0 : static_cast<int16_t>(hi - lo);
    const uint16_t curve = ctx->Hprm[2];
    if (curve == 0) {
        up_SendValues(ctx, s.range, {0, span, lo});
        return;
    }
    up_SendValues(ctx, s.range, {span, 0, lo});
    ctx->uS_SendHalt(ctx, 1);
    ctx->uS_SendBlockTbl(ctx, ctx->tableBase + s.tableOffset, 1025, up_DynaEf(curve <= 7 ? curve - 1 : 6));
    ctx->uS_SendHalt(ctx, 0);
}

void up_DynaWetIn(UP_CBlock_s* ctx)
{
    int16_t L = up_GetLvlCoe(ctx->driveRef, 2);
    if (ctx->blockVariant != 1)
        L = static_cast<int16_t>(L >> 1);
    int32_t i = static_cast<int32_t>(ctx->Hprm[1]) - 40;
    i = i < 0 ? 0 : (i > 48 ? 48 : i);
    const int16_t w = up_TruncCoef(static_cast<double>(L) * static_cast<double>(up_Tables().powFil[i]));
    up_SendValues(ctx, kWetIn, {w, w});
}

void up_DynaEqLow(UP_CBlock_s* ctx)
{
    int16_t c[8] = {};
    up_SetIIR(ctx->sampleRate, 1, 1, 1, 2, ctx->Uprm[12], ctx->Uprm[13], 7, c);
    ctx->uS_SendCoef(ctx, 3, c, kEq0);
    ctx->uS_SendCoef(ctx, 3, c, kEq2);
}

void up_DynaEqHigh(UP_CBlock_s* ctx)
{
    int16_t c[8] = {};
    up_SetIIR(ctx->sampleRate, 1, 2, 2, 3, ctx->Uprm[14], ctx->Uprm[15], 7, c);
    ctx->uS_SendCoef(ctx, 3, c, kEq1);
    ctx->uS_SendCoef(ctx, 3, c, kEq3);
}

int32_t up_DynaDryWet(UP_CBlock_s* ctx, int16_t* dry, int16_t* wet)
{
    int32_t w;
    if (ctx->blockKind == 1) {
        ctx->sendModeFlag = 1;
        w = 127;
    } else {
        ctx->sendModeFlag = 0;
        w = ctx->Uprm[9] & 0xFF;
    }
    *dry = up_GetWetCoe(0, 128 - w, 64, 2);
    *wet = up_GetWetCoe(0, w, ctx->Hprm[0], 2);
    return w;
}

void up_DynaOpen(UP_CBlock_s* ctx, const UP_DynaSection_s& s)
{
    up_SendValues(ctx, s.out, {0x2000, 0x2000});
}

void up_DynaMute(UP_CBlock_s* ctx, const UP_DynaSection_s& s)
{
    up_SendValues(ctx, s.out, {0, 0});
}

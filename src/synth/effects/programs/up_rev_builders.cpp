#include "up_rev_builders.h"

#include "synth/effects/up_helpers.h"

namespace {

// {length, tap} pairs of the combs, 0.01 ms.
const uint16_t kCombDly[8][5][2] = {
    {{10363, 8261}, {8890, 6776}, {7474, 5374}, {6564, 3149}, {4710, 2100}},
    {{6000, 5300}, {5064, 4398}, {4330, 3730}, {3758, 2390}, {3266, 2666}},
    {{8182, 7294}, {7692, 5746}, {7306, 4522}, {6540, 3156}, {5502, 1630}},
    {{3370, 2701}, {2691, 2589}, {2230, 1629}, {1955, 1062}, {1771, 1555}},
    {{11546, 9687}, {10188, 7984}, {9711, 6378}, {8513, 4439}, {7189, 3927}},
    {{6876, 6074}, {5801, 5040}, {4762, 4275}, {4147, 2739}, {3618, 3055}},
    {{9377, 8359}, {8593, 6585}, {7952, 5182}, {7104, 3617}, {6305, 1868}},
    {{4870, 3095}, {3737, 2967}, {3526, 1867}, {2902, 1218}, {2535, 880}},
};
// The first comb set when four combs are built.
const uint16_t kCombDly2[4][5][2] = {
    {{10363, 8261}, {8890, 6776}, {7474, 5374}, {6564, 3149}, {4710, 2100}},
    {{6000, 5300}, {5064, 4398}, {4330, 3730}, {3758, 2390}, {3266, 2666}},
    {{8182, 7294}, {7692, 5746}, {7306, 4522}, {6540, 3156}, {5502, 1630}},
    {{4717, 2620}, {3756, 2085}, {2735, 1576}, {2451, 1341}, {0, 0}},
};
// {tap, length} pairs of the three-comb reverbs.
const uint16_t kCombDly3[4][6][2] = {
    {{8262, 10363}, {6776, 8890}, {5374, 7474}, {3149, 6564}, {2086, 5112}, {4915, 9306}},
    {{5300, 6000}, {4398, 5064}, {3730, 4330}, {2390, 3758}, {2666, 3266}, {5912, 6736}},
    {{7294, 8182}, {5746, 7692}, {4522, 7306}, {3156, 6540}, {1630, 5511}, {7919, 8921}},
    {{2620, 4717}, {2085, 3756}, {1576, 2735}, {1341, 2451}, {0, 0}, {2503, 4329}},
};
// {gain code, gain offset, delay} of six-stage chains.
const uint16_t kRevApf[10][6][3] = {
    {{124, 88, 2848}, {122, 94, 2215}, {119, 98, 1880}, {114, 103, 1544}, {119, 98, 1912}, {114, 103, 1574}},
    {{108, 107, 1313}, {114, 100, 1778}, {124, 96, 2030}, {129, 89, 2687}, {122, 97, 1957}, {128, 88, 2835}},
    {{129, 88, 2850}, {114, 100, 1728}, {115, 98, 1912}, {117, 92, 2410}, {115, 98, 1921}, {117, 92, 2431}},
    {{105, 97, 1950}, {99, 107, 1336}, {77, 127, 576}, {92, 117, 862}, {82, 128, 565}, {92, 117, 875}},
    {{124, 89, 2746}, {122, 95, 2175}, {113, 95, 2122}, {113, 105, 1420}, {113, 95, 2175}, {113, 105, 1431}},
    {{108, 108, 1279}, {114, 100, 1753}, {93, 111, 1100}, {83, 123, 701}, {94, 111, 1120}, {82, 122, 714}},
    {{129, 87, 2980}, {114, 100, 1728}, {113, 107, 1311}, {96, 130, 510}, {113, 107, 1320}, {96, 129, 531}},
    {{105, 97, 1962}, {99, 107, 1327}, {113, 107, 1311}, {96, 130, 510}, {113, 107, 1320}, {96, 129, 531}},
    {{108, 107, 1101}, {114, 100, 1368}, {124, 96, 481}, {129, 89, 743}, {122, 97, 510}, {128, 88, 730}},
    {{0, 0, 3}, {0, 0, 3}, {115, 95, 2111}, {108, 105, 1408}, {114, 102, 1633}, {114, 102, 1619}},
};
// {gain code, gain offset, delay} of four- and two-stage chains.
const uint16_t kErApf[6][4][3] = {
    {{124, 88, 2850}, {115, 100, 1750}, {109, 109, 1220}, {114, 102, 1620}},
    {{105, 97, 1961}, {77, 127, 575}, {92, 117, 862}, {92, 117, 875}},
    {{105, 97, 1961}, {113, 95, 2123}, {113, 105, 1420}, {113, 105, 1430}},
    {{77, 127, 575}, {93, 111, 1100}, {83, 123, 700}, {82, 122, 715}},
    {{93, 111, 1101}, {99, 107, 1368}, {77, 127, 481}, {82, 122, 743}},
    {{93, 111, 1101}, {99, 107, 1368}, {77, 127, 481}, {82, 122, 743}},
};
// {delay, gain} of the three-comb reverbs' chains.
const uint16_t kRevApf3[4][6][2] = {
    {{2848, 21561}, {2214, 22938}, {1880, 23298}, {1544, 23233}, {1910, 23167}, {1574, 23069}},
    {{1101, 19923}, {1368, 18350}, {481, 20382}, {743, 20546}, {510, 19792}, {730, 20709}},
    {{3325, 22643}, {2851, 23331}, {1871, 22151}, {2411, 20349}, {1921, 21922}, {2430, 20283}},
    {{1709, 18678}, {1336, 19038}, {575, 18579}, {862, 20742}, {565, 20709}, {875, 20578}},
};
// All-pass gain correction in percent for reverb times 0-6.
const uint8_t kApfCor[12][7] = {
    {60, 65, 70, 75, 80, 90, 95},  {65, 70, 75, 80, 85, 90, 95},  {70, 80, 90, 100, 100, 100, 100},
    {80, 90, 100, 100, 100, 100, 100}, {65, 70, 75, 80, 85, 90, 95}, {60, 65, 70, 75, 80, 90, 95},
    {70, 80, 90, 100, 100, 100, 100}, {65, 70, 75, 80, 85, 90, 95}, {65, 70, 75, 80, 85, 90, 95},
    {65, 70, 75, 80, 85, 90, 95},  {65, 70, 75, 80, 85, 90, 95},  {65, 70, 75, 80, 85, 90, 95},
};
const uint8_t k6Density[5] = {0, 40, 60, 62, 63};
const uint8_t k4Density[5] = {0, 12, 14, 15, 15};
const uint8_t k2Density[5] = {0, 2, 3, 3, 3};

int32_t clampi(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

const UP_RevGain_s& gainRow(int32_t i)
{
    return up_RevTables().gain[clampi(i, 0, 255)];
}

// The tan-table entry of a frequency index for the comb builders' brackets
// (every rate up to 25,000 Hz uses the 25,000 Hz row).
double tanOf(uint32_t fs, int32_t index)
{
    int b = up_GetRateBracket(fs);
    if (b > 4)
        b = 4;
    return up_Tables().tanFc[b][clampi(index, 0, 63)];
}

int16_t half(int16_t v)
{
    return static_cast<int16_t>(v >> 1);
}

const uint16_t* fixRow(int32_t fix)
{
    return up_tRevFixPrm[clampi(fix, 0, 11)];
}

void combGains(const uint8_t* tc, const uint8_t* hd, int32_t t, int32_t h, int32_t l, int32_t n, int32_t fix,
               uint32_t fs, int16_t* out)
{
    const uint16_t* row = fixRow(fix);
    n = clampi(n, 0, 5);
    t = clampi(t, 0, 99);
    h = clampi(h, 0, 10);
    l = clampi(l, 0, 24);
    const double K = tanOf(fs, hd[h]);
    const double K2 = tanOf(fs, 26);
    for (int s = 0; s < 2; ++s) {
        const int32_t set = clampi(row[1 + s], 0, 7);
        int16_t* hs = out + 35 * s;
        int16_t* ls = out + 35 * s + 15;
        int16_t* ig = out + 35 * s + 30;
        for (int i = 0; i < n; ++i) {
            const int32_t g = up_tRevCombG[set * 5 + i];
            if (g == 0) {
                for (int k = 0; k < 3; ++k)
                    hs[3 * i + k] = ls[3 * i + k] = 0;
                ig[i] = 0;
                continue;
            }
            const int32_t o = (tc[t] - 56) + g;
            const double B = gainRow(o).loop;
            const double A = gainRow(o + up_tRevRatio[h] - 128).loop;
            const double C = static_cast<double>(static_cast<int64_t>(K * B));
            hs[3 * i] = half(up_TruncCoef((A + C) / (K + 1.0)));
            hs[3 * i + 1] = half(up_TruncCoef((C - A) / (K + 1.0)));
            hs[3 * i + 2] = half(up_TruncCoef((1.0 - K) / (1.0 + K) * 32767.0));
            const double L = gainRow(o + up_tRevRatio[l] - 128).loop;
            const double G = static_cast<double>(static_cast<int64_t>(K2 * (L / B) * 16384.0));
            ls[3 * i] = up_TruncCoef((G + 16384.0) / (K2 + 1.0));
            ls[3 * i + 1] = up_TruncCoef((G - 16384.0) / (K2 + 1.0));
            ls[3 * i + 2] = half(up_TruncCoef((1.0 - K2) / (1.0 + K2) * 32767.0));
            ig[i] = gainRow(o).comp;
        }
    }
}

void combDelays(const uint16_t (*pairs)[2], bool tapFirst, int32_t d, int32_t n, uint32_t& W, uint32_t fs,
                uint32_t* out, int first)
{
    const uint32_t dif = up_CalDly100(fs, up_tRevDif[clampi(d, 0, 10)]);
    for (int i = 0; i < n; ++i) {
        const uint32_t len = up_CalDly100(fs, pairs[i][tapFirst ? 1 : 0]);
        const uint32_t tap = up_CalDly100(fs, pairs[i][tapFirst ? 0 : 1]);
        const uint32_t shifted = tap > dif + 1 ? tap - dif : 1;
        const int c = first + i;
        out[c] = W;
        out[10 + c] = W + len;
        if (c % 2 == 0) {
            out[20 + c] = W + tap;
            out[30 + c] = W + shifted;
        } else {
            out[20 + c] = W + shifted;
            out[30 + c] = W + tap;
        }
        W = (W + len > W + shifted ? W + len : W + shifted) + 1;
    }
}

void apfStage(UP_ApfOut_s* out, int slot, bool enabled, int32_t a, uint32_t& W, uint32_t len)
{
    if (enabled) {
        out->coef[slot][0] = static_cast<int16_t>(-a);
        out->coef[slot][1] = up_TruncCoef(16384.0 - a);
        out->coef[slot][2] = up_TruncCoef(16384.0 + a);
        out->coef[slot][3] = static_cast<int16_t>(a);
    } else {
        out->coef[slot][0] = 16384;
        out->coef[slot][1] = out->coef[slot][2] = out->coef[slot][3] = 0;
    }
    out->write[slot] = W;
    out->read[slot] = W + len + 1;
    W += len + 2;
}

int32_t apfGain(const uint16_t* setting, int32_t t, int32_t r)
{
    const int32_t x = static_cast<int32_t>(setting[0] * 0.94);
    const int32_t idx = x != 0 ? x + setting[1] - 56 : 0;
    int32_t g = up_RevTables().gain2[clampi(idx, 0, 255)];
    if (t <= 6)
        g = g * kApfCor[clampi(r, 0, 11)][clampi(t, 0, 6)] / 100;
    return g;
}

uint32_t revEr(bool nextColumn, int32_t p, int32_t r, int32_t d, int32_t fix, int32_t n, uint32_t S, uint32_t E,
               uint32_t fs, UP_RevErOut_s* out)
{
    const UP_Tables_s& t = up_Tables();
    const uint16_t* pattern = up_tRevEr[clampi(fixRow(fix)[0], 0, 7)];
    const uint32_t pre = up_CalDly10(fs, t.dly200[clampi(p, 0, 127)]);
    const uint32_t half = (E - S + 1) >> 1;
    const uint32_t m = up_CalDly100(fs, up_tRevDif[clampi(d, 0, 10)]);
    out->leftBase = S;
    out->rightBase = S + half;
    n = clampi(n, 0, nextColumn ? 5 : 6);
    for (int i = 0; i < 6; ++i) {
        out->gainL[i] = out->gainR[i] = 0;
        out->leftTap[i] = S + pre + 1;
        out->rightTap[i] = S + half + pre + 1;
    }
    for (int i = 0; i < n; ++i) {
        const uint32_t o = up_CalDly100(fs, pattern[nextColumn ? i + 1 : i]) + 1;
        const uint32_t a = o + pre, b = o + m + pre;
        const uint32_t left = i % 2 == 0 ? a : b;
        const uint32_t right = i % 2 == 0 ? b : a;
        if (left != 0 && right != 0 && left < half && right < half) {
            out->leftTap[i] = S + left;
            out->rightTap[i] = S + half + right;
            out->gainL[i] = static_cast<int16_t>(pattern[6 + i] >> 1);
            out->gainR[i] = static_cast<int16_t>(pattern[12 + i] >> 1);
        }
    }
    const uint32_t R = pre + up_CalDly10(fs, t.dly200[clampi(r, 0, 127)]);
    if (R < half) {
        out->revStart[0] = S + R;
        out->revStart[1] = S + half + R;
    } else {
        out->revStart[0] = out->revStart[1] = static_cast<uint16_t>(half - 1);
    }
    return out->revStart[0];
}

} // namespace

void up_SetCombg(int32_t t, int32_t h, int32_t l, int32_t n, int32_t fix, uint32_t fs, int16_t* out)
{
    combGains(up_tRecTC, up_tHd3, t, h, l, n, fix, fs, out);
}

void up_SetCombg_Corvik(int32_t t, int32_t h, int32_t l, int32_t n, int32_t fix, uint32_t fs, int16_t* out)
{
    const bool corvikTimes = fix == 0 || fix == 1 || fix == 3;
    combGains(corvikTimes ? up_tRecTC_Corvik : up_tRecTC, up_tHd3_Corvik, t, h, l, n, fix, fs, out);
}

void up_SetCombg3(int32_t t, int32_t h, int32_t n, int32_t fix, uint32_t fs, int16_t* out)
{
    int16_t lp[5];
    up_SetIIR(fs, 1, 1, 1, 0, up_tHd4[clampi(h, 0, 10)], 64, 0, lp);
    const int32_t set = clampi(fixRow(fix)[1], 0, 3);
    n = clampi(n, 0, 6);
    t = clampi(t, 0, 99);
    for (int i = 0; i < n; ++i) {
        const int32_t g = up_tRevCombG30[set * 6 + i];
        if (g == 0) {
            out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = 0;
            out[18 + i] = 0;
            continue;
        }
        const int32_t o = (up_tRecTC[t] - 56) + g;
        const int16_t G = up_TruncCoef(static_cast<double>(lp[0]) * gainRow(o).loop / 32768.0);
        out[3 * i] = G;
        out[3 * i + 1] = G;
        out[3 * i + 2] = lp[2];
        out[18 + i] = gainRow(o).comp;
    }
}

void up_SetCombd(int32_t d, int32_t n, int32_t fix, uint32_t base, uint32_t fs, uint32_t* out)
{
    const uint16_t* row = fixRow(fix);
    n = clampi(n, 0, 5);
    uint32_t W = base;
    combDelays(n == 4 ? kCombDly2[clampi(row[1], 0, 3)] : kCombDly[clampi(row[1], 0, 7)], false, d, n, W, fs, out, 0);
    combDelays(kCombDly[clampi(row[2], 0, 7)], false, d, n, W, fs, out, n);
}

void up_SetCombd3(int32_t d, int32_t n, int32_t fix, uint32_t base, uint32_t fs, uint32_t* out)
{
    uint32_t W = base;
    combDelays(kCombDly3[clampi(fixRow(fix)[1], 0, 3)], true, d, clampi(n, 0, 6), W, fs, out, 0);
}

void up_SetApf(int32_t p, int32_t q, int32_t t, int32_t r, int32_t k, uint32_t base, uint32_t fs, UP_ApfOut_s* out)
{
    p = clampi(p, 0, 4);
    const bool six = k == 6 || k == 8;
    const int32_t stages = six ? 6 : (k == 4 ? 4 : 2);
    const uint8_t mask = six ? k6Density[p] : (k == 4 ? k4Density[p] : k2Density[p]);
    const uint16_t(*settings)[3] = six ? kRevApf[clampi(fixRow(r)[3], 0, 9)] : kErApf[clampi(r, 0, 5)];
    uint32_t W = base;
    for (int i = 0; i < stages; ++i) {
        int src = i;
        if (q == 0 && six && (i == 4 || i == 5))
            src = i - 2;
        else if (q == 0 && k == 4 && i == 3)
            src = 2;
        const uint32_t len = up_CalDly100(fs, settings[src][2]);
        apfStage(out, i, (mask >> i) & 1, apfGain(settings[i], t, r), W, len);
    }
    if (k == 8) {
        const uint16_t(*extra)[3] = kRevApf[clampi(fixRow(r)[4], 0, 9)];
        for (int i = 0; i < 2; ++i)
            apfStage(out, 6 + i, (mask >> i) & 1, apfGain(extra[i], t, r), W, up_CalDly100(fs, extra[i][2]));
    }
}

void up_SetApf3(int32_t p, int32_t q, int32_t fix, int32_t k, uint32_t base, uint32_t fs, UP_ApfOut_s* out)
{
    const uint8_t mask = k6Density[clampi(p, 0, 4)];
    const uint16_t(*settings)[2] = kRevApf3[clampi(fixRow(fix)[3], 0, 3)];
    uint32_t W = base;
    k = clampi(k, 0, 6);
    for (int i = 0; i < k; ++i) {
        const int src = (q == 0 && (i == 4 || i == 5)) ? i - 2 : i;
        const int32_t a = static_cast<int16_t>(settings[i][1]) / 2;
        apfStage(out, i, (mask >> i) & 1, a, W, up_CalDly100(fs, settings[src][0]));
    }
}

uint32_t up_SetRevEr(int32_t p, int32_t r, int32_t d, int32_t fix, int32_t n, uint32_t S, uint32_t E, uint32_t fs,
                     UP_RevErOut_s* out)
{
    return revEr(false, p, r, d, fix, n, S, E, fs, out);
}

uint32_t up_SetRevEr3(int32_t p, int32_t r, int32_t d, int32_t fix, int32_t n, uint32_t S, uint32_t E, uint32_t fs,
                      UP_RevErOut_s* out)
{
    return revEr(true, p, r, d, fix, n, S, E, fs, out);
}

uint32_t up_SetEr(int32_t p, int32_t fix, int32_t m, int32_t v, int32_t z, uint32_t S, uint32_t M, uint32_t fs,
                  UP_ErOut_s* out)
{
    const UP_RevTables_s& rt = up_RevTables();
    const int32_t pattern = clampi(m + up_tErFixPrm[clampi(fix, 0, 3)][0], 0, 9);
    const uint32_t pre = up_CalDly10(fs, up_Tables().dly200[clampi(p, 0, 127)]);
    const uint32_t room = rt.room[clampi(z, 0, 127)];
    const int32_t liv = up_tLiv[clampi(v, 0, 10)];
    out->base = S;
    for (int k = 0; k < 18; ++k) {
        const UP_ErTap_s& tap = rt.er[pattern][k];
        const uint64_t address = uint64_t(S) + pre + room * uint64_t(up_CalDly100(fs, tap.time)) / 10 + 1;
        if (address > M) {
            out->tap[k] = M;
            out->gain[k] = 0;
            continue;
        }
        out->tap[k] = static_cast<uint32_t>(address);
        const int32_t g = tap.code > 0 ? gainRow(tap.code + liv - 128).loop : -gainRow(liv - tap.code - 128).loop;
        out->gain[k] = static_cast<int16_t>(g / 2);
    }
    out->last = out->tap[17];
    return out->last;
}

int32_t up_RsimTimeCode(int32_t t, int32_t u)
{
    const uint32_t e = static_cast<uint32_t>(clampi(u, 0, 0xFFFF)) * up_tRevT[clampi(t, 0, 83)] / 10;
    int i = 0;
    if (e >= up_tRevT[83]) {
        i = 83;
    } else {
        while (i < 83 && up_tRevT[i + 1] < e)
            ++i;
        if (e > up_tRevT[i] && up_tRevT[i + 1] - e < e - up_tRevT[i])
            ++i;
    }
    return up_tRecTC[i];
}

void up_SetRsimCombg(int32_t t, int32_t D, int32_t o, int32_t h, int32_t l, int32_t n, int32_t u, uint32_t fs,
                     int16_t* out)
{
    const UP_RevTables_s& rt = up_RevTables();
    const int32_t code = up_RsimTimeCode(t, u);
    int16_t lp[5];
    up_SetIIR(fs, 1, 1, 1, 0, up_tHd4[clampi(h, 0, 10)], 64, 0, lp);
    const double K2 = tanOf(fs, 26);
    n = clampi(n, 0, 2);
    for (int j = 0; j < n; ++j) {
        const int32_t g = rt.rsimCode[clampi(D + (j % 2 ? o : 0), 0, 199)];
        int16_t* hs = out + 3 * j;
        int16_t* ls = out + 6 + 3 * j;
        if (g == 0) {
            hs[0] = hs[1] = hs[2] = ls[0] = ls[1] = ls[2] = 0;
            out[12 + j] = 0;
            continue;
        }
        const int32_t c = (code - 56) + g;
        const double B = gainRow(c).loop;
        hs[0] = hs[1] = up_TruncCoef(B * lp[0] / 32768.0);
        hs[2] = lp[2];
        const double L = gainRow(c + up_tRevRatio[clampi(l, 0, 24)] - 128).loop;
        const double G = static_cast<double>(static_cast<int64_t>(K2 * (L / B) * 16384.0));
        ls[0] = up_TruncCoef((G + 16384.0) / (K2 + 1.0));
        ls[1] = up_TruncCoef((G - 16384.0) / (K2 + 1.0));
        ls[2] = half(up_TruncCoef((1.0 - K2) / (1.0 + K2) * 32767.0));
        out[12 + j] = gainRow(c).comp;
    }
}

void up_SetRsimCombd(int32_t d, int32_t k, int32_t D, int32_t D2, int32_t mode, uint32_t base, uint32_t fs,
                     uint32_t* out)
{
    const UP_RevTables_s& rt = up_RevTables();
    const uint32_t dif = up_CalDly100(fs, up_tRevDif[clampi(d, 0, 10)]);
    const int combs = mode == 2 ? 4 : 1;
    uint32_t W = base;
    for (int c = 0; c < combs; ++c) {
        const int32_t code = clampi(mode == 2 && c % 2 ? D + D2 : D, 0, 199);
        const uint32_t len = up_CalDly100(fs, rt.rsimDly[code]);
        const uint32_t tap = up_CalDly100(fs, rt.rsimDly[code] >> 1);
        const uint32_t shifted = tap > dif + 1 ? tap - dif : 1;
        const bool odd = ((mode == 2 ? k + c : k) % 2) != 0;
        out[c] = W;
        out[4 + c] = W + len;
        out[8 + c] = W + (odd ? tap : shifted);
        out[12 + c] = W + (odd ? shifted : tap);
        W = (W + len > W + shifted ? W + len : W + shifted) + 1;
    }
}

#include "up_mcmp_tables.h"

#include <cmath>

const uint16_t up_tMcmpType[23][16] = {
    {17, 1, 96, 3, 40, 17, 0, 90, 3, 39, 9, 1, 90, 3, 39, 65},
    {19, 0, 82, 3, 45, 0, 0, 121, 0, 37, 0, 2, 121, 0, 37, 58},
    {0, 0, 121, 0, 37, 19, 1, 80, 3, 42, 0, 0, 121, 0, 37, 65},
    {0, 0, 121, 0, 37, 0, 0, 121, 0, 37, 9, 2, 77, 3, 42, 66},
    {20, 1, 85, 3, 44, 0, 0, 121, 0, 37, 9, 1, 85, 3, 40, 65},
    {19, 1, 84, 3, 42, 19, 1, 82, 3, 42, 0, 0, 121, 0, 37, 65},
    {0, 0, 121, 0, 37, 19, 1, 84, 3, 41, 9, 2, 84, 3, 41, 66},
    {0, 1, 90, 3, 43, 0, 1, 89, 3, 43, 0, 2, 90, 3, 42, 66},
    {0, 1, 89, 6, 47, 0, 2, 91, 6, 44, 0, 2, 96, 4, 38, 65},
    {20, 1, 81, 6, 46, 20, 1, 81, 6, 41, 14, 0, 81, 3, 41, 60},
    {19, 1, 77, 6, 49, 0, 0, 121, 6, 37, 0, 0, 121, 3, 37, 35},
    {3, 1, 91, 6, 44, 7, 0, 82, 6, 44, 0, 0, 91, 3, 39, 66},
    {23, 2, 97, 3, 37, 18, 1, 97, 3, 37, 17, 2, 97, 3, 37, 45},
    {23, 2, 95, 3, 37, 18, 1, 95, 3, 37, 17, 2, 95, 3, 37, 45},
    {20, 1, 79, 6, 38, 20, 1, 81, 6, 37, 14, 0, 81, 3, 37, 60},
    {16, 9, 79, 4, 40, 14, 4, 79, 4, 38, 9, 2, 81, 4, 37, 66},
    {0, 1, 79, 5, 42, 0, 1, 79, 4, 40, 0, 2, 79, 4, 39, 66},
    {22, 3, 89, 4, 37, 16, 4, 89, 3, 37, 18, 1, 87, 3, 37, 35},
    {23, 2, 95, 3, 36, 18, 1, 95, 3, 36, 17, 2, 95, 3, 36, 45},
    {20, 1, 79, 6, 37, 20, 1, 81, 6, 36, 14, 0, 81, 3, 36, 60},
    {16, 9, 79, 4, 39, 14, 4, 79, 4, 37, 9, 2, 81, 4, 36, 66},
    {0, 1, 79, 5, 41, 0, 1, 79, 4, 39, 0, 2, 79, 4, 38, 66},
    {22, 3, 89, 4, 36, 16, 4, 89, 3, 36, 18, 1, 87, 3, 36, 35},
};

namespace {

struct Anchor {
    int index;
    float value;
};

// The known crossover coefficients. STAND-IN: every other used entry is
// filled by geometric interpolation between its two neighbouring known
// entries (value = a * (b / a)^t), which keeps the tables rising; the
// entries past the used range are 0.
const Anchor kDcf[] = {{0, 0.00285f},  {10, 0.00894f}, {20, 0.02809f}, {30, 0.08579f}, {36, 0.1568f},
                       {40, 0.24651f}, {50, 0.56942f}, {54, 0.70728f}, {60, 0.82582f}};
const Anchor kDcf2[] = {{0, 0.00226f},  {31, 0.01336f},  {62, 0.07695f},
                        {93, 0.37402f}, {112, 0.70728f}, {124, 0.82569f}};

struct Tables {
    float dcf[64] = {};
    float dcf2[128] = {};
    bool dcfKnown[64] = {};
    bool dcf2Known[128] = {};
    float powComp[56] = {};

    template <int N>
    static void fill(float* t, bool* known, const Anchor (&a)[N])
    {
        for (int k = 0; k + 1 < N; ++k) {
            const double lo = a[k].value, hi = a[k + 1].value;
            const int span = a[k + 1].index - a[k].index;
            for (int i = a[k].index; i <= a[k + 1].index; ++i)
                t[i] = static_cast<float>(lo * std::pow(hi / lo, static_cast<double>(i - a[k].index) / span));
        }
        for (const Anchor& x : a) {
            t[x.index] = x.value;
            known[x.index] = true;
        }
    }
    Tables()
    {
        fill(dcf, dcfKnown, kDcf);
        fill(dcf2, dcf2Known, kDcf2);
        powComp[0] = 0.0f;
        for (int i = 1; i <= 13; ++i)
            powComp[i] = static_cast<float>(std::pow(10.0, (3.0 * i - 63.0) / 20.0));
        for (int i = 13; i < 56; ++i)
            powComp[i] = static_cast<float>(std::pow(10.0, (i - 37.0) / 20.0));
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}
[[maybe_unused]] const Tables& s_built = tables();

int clampTo(int32_t i, int last)
{
    return i < 0 ? 0 : (i > last ? last : i);
}

} // namespace

UP_DivideFrq_s up_McmpDivideFrq(int32_t k)
{
    static const uint16_t kLow[9] = {4, 10, 12, 16, 18, 22, 24, 28, 30};
    const int i = clampTo(k, 91);
    if (i >= 90)
        return {0, 0};
    return {kLow[i / 10], static_cast<uint16_t>(36 + 2 * (i % 10))};
}

float up_McmpDcf(int32_t i)
{
    return tables().dcf[clampTo(i, 63)];
}

float up_McmpDcf2(int32_t i)
{
    return tables().dcf2[clampTo(i, 127)];
}

bool up_McmpDcfKnown(bool fine, int32_t i)
{
    return fine ? tables().dcf2Known[clampTo(i, 127)] : tables().dcfKnown[clampTo(i, 63)];
}

float up_McmpPowComp(int32_t i)
{
    return tables().powComp[clampTo(i, 55)];
}

#include "up_drive_tables.h"

#include <cmath>

namespace {

struct Anchor {
    int index; // within the curve, 0-100
    uint16_t value;
};

// The known entries of each curve. STAND-IN: every other entry is filled by
// geometric interpolation between its two neighbouring known entries
// (value = a * (b / a)^t), which keeps each curve rising through them.
const Anchor kCurve0[] = {{0, 8}, {25, 512}, {50, 2866}, {100, 32767}};
const Anchor kCurve1[] = {{0, 8}, {10, 69}, {25, 362}, {50, 2340}, {75, 9798}, {90, 20636}, {100, 32767}};
const Anchor kCurve2[] = {{0, 8}, {25, 181}, {50, 1559}, {100, 32767}};

struct Curves {
    uint16_t value[kDriveTableSize];
    bool known[kDriveTableSize];

    template <int N>
    void fill(int base, const Anchor (&a)[N])
    {
        for (int k = 0; k + 1 < N; ++k) {
            const double lo = a[k].value, hi = a[k + 1].value;
            const int span = a[k + 1].index - a[k].index;
            for (int i = a[k].index; i <= a[k + 1].index; ++i) {
                const double t = static_cast<double>(i - a[k].index) / span;
                value[base + i] = static_cast<uint16_t>(std::lround(lo * std::pow(hi / lo, t)));
                known[base + i] = false;
            }
        }
        for (const Anchor& x : a) {
            value[base + x.index] = x.value;
            known[base + x.index] = true;
        }
    }
    Curves()
    {
        fill(0, kCurve0);
        fill(101, kCurve1);
        fill(202, kCurve2);
    }
};

const Curves& curves()
{
    static const Curves c;
    return c;
}

// Built at program start, before any render.
[[maybe_unused]] const Curves& s_built = curves();

const uint16_t kVintageTube[7] = {32767, 13307, 9162, 6880, 5404, 4369, 4096};
const uint16_t kTransister[7] = {32767, 14263, 10106, 7758, 6208, 5101, 4271};

int clampIndex(int32_t i, int32_t last)
{
    return i < 0 ? 0 : (i > last ? last : i);
}

} // namespace

const UP_DriveDistortion_s up_DriveTableDistortion[5] = {
    {2048, 32767}, {5792, 11585}, {8910, 7531}, {12400, 5411}, {16384, 4096}};

uint16_t up_DriveTable(int32_t index)
{
    return curves().value[clampIndex(index, kDriveTableSize - 1)];
}

bool up_DriveTableKnown(int32_t index)
{
    return curves().known[clampIndex(index, kDriveTableSize - 1)];
}

uint16_t up_DriveTableVintageTube(int32_t drive)
{
    return drive >= 0 && drive <= 6 ? kVintageTube[drive] : 4096;
}

uint16_t up_DriveTableTransister(int32_t drive)
{
    return drive >= 0 && drive <= 6 ? kTransister[drive] : 4096;
}

int16_t up_LevelConvertSqu(int32_t i)
{
    const int k = clampIndex(i, 100);
    return static_cast<int16_t>(std::lround(32767.0 * k * k / 10000.0));
}

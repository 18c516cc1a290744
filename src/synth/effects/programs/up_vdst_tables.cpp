#include "up_vdst_tables.h"

#include <cmath>

const UP_VdstFilter_s vdist_pre_filter[5][3] = {
    {{1, 18, 64, 0, 0}, {4, 56, 64, 7, 0}, {11, 0, 64, 0, 0}},
    {{1, 19, 64, 0, 0}, {4, 54, 64, 7, 0}, {1, 18, 64, 0, 0}},
    {{1, 15, 64, 0, 0}, {8, 32, 64, 9, 0}, {11, 0, 64, 0, 0}},
    {{1, 30, 64, 0, 0}, {10, 29, 70, 2, 0}, {0, 54, 64, 0, 0}},
    {{1, 15, 64, 0, 0}, {11, 0, 64, 0, 0}, {0, 55, 64, 0, 0}},
};

const UP_VdstFilter_s vdist_device_filter[5][3] = {
    {{3, 50, 66, 0, 0}, {11, 0, 64, 0, 0}, {2, 16, 66, 0, 0}},
    {{0, 54, 64, 0, 0}, {10, 22, 64, 30, 0}, {2, 5, 76, 0, 0}},
    {{2, 14, 70, 0, 0}, {7, 51, 52, 0, 0}, {11, 0, 64, 0, 0}},
    {{2, 14, 74, 0, 0}, {10, 32, 55, 9, 0}, {2, 14, 74, 0, 0}},
    {{11, 0, 64, 0, 0}, {10, 34, 54, 15, 0}, {2, 25, 64, 0, 0}},
};

const UP_VdstFilter_s vdist_speaker_filter[6][5] = {
    {{11, 0, 64, 0, 0}, {11, 0, 64, 0, 0}, {11, 0, 64, 0, 0}, {11, 0, 64, 0, 0}, {3, 46, 64, 0, 0}},
    {{4, 45, 64, 20, 0}, {10, 31, 70, 50, 0}, {1, 14, 64, 0, 0}, {11, 0, 64, 0, 0}, {3, 40, 70, 0, 0}},
    {{4, 47, 64, 20, 0}, {10, 34, 58, 35, 0}, {1, 8, 64, 0, 0}, {2, 26, 66, 0, 0}, {3, 47, 70, 0, 0}},
    {{4, 43, 64, 25, 0}, {10, 36, 52, 50, 0}, {1, 8, 64, 0, 0}, {2, 16, 67, 0, 0}, {3, 40, 74, 0, 0}},
    {{4, 42, 64, 15, 0}, {5, 22, 64, 7, 0}, {11, 0, 64, 0, 0}, {11, 0, 64, 0, 0}, {3, 45, 64, 0, 0}},
    {{4, 50, 64, 20, 0}, {5, 30, 64, 7, 0}, {1, 30, 64, 0, 0}, {11, 0, 64, 0, 0}, {3, 45, 64, 0, 0}},
};

namespace {

// The known presence sets.
struct KnownSet {
    int speaker, presence;
    int16_t c[5];
};
const KnownSet kLpfKnown[] = {
    {1, 0, {1608, 1608, 1608, 23204, -20077}},
    {1, 20, {1696, 1696, 1696, 24463, -22945}},
};
const KnownSet kShelfKnown[] = {
    {0, 0, {402, 402, 19900}},
    {1, 0, {1317, -1077, 28908}},
    {1, 10, {3740, -3047, 21663}},
    {1, 20, {11144, -10452, 21682}},
};

// STAND-IN rules for the sets that are not known:
// - low-pass, speaker 0: the pass-through set 32767, 0, 0, 0, 0 (known for
//   every presence value);
// - low-pass, speaker 1, presence 1-19: each coefficient linear between the
//   known sets of presence 0 and 20, rounded;
// - high shelf, speaker 0, presence 1-20: the known set of presence 0;
// - high shelf, speaker 1: linear between the known sets of presence 0, 10
//   and 20, rounded;
// - speakers 2-5 (both tables): speaker 1's sets.
struct Presence {
    int16_t lpf[6][21][5];
    int16_t shelf[6][21][3];
    bool lpfKnown[6][21];
    bool shelfKnown[6][21];

    static int16_t lerp(int16_t a, int16_t b, int i, int span)
    {
        return static_cast<int16_t>(std::lround(a + (static_cast<double>(b) - a) * i / span));
    }
    Presence()
    {
        for (int p = 0; p < 21; ++p) {
            for (int s = 0; s < 6; ++s)
                lpfKnown[s][p] = shelfKnown[s][p] = false;
            lpf[0][p][0] = 32767;
            for (int k = 1; k < 5; ++k)
                lpf[0][p][k] = 0;
            lpfKnown[0][p] = true;
            for (int k = 0; k < 5; ++k)
                lpf[1][p][k] = lerp(kLpfKnown[0].c[k], kLpfKnown[1].c[k], p, 20);
            for (int k = 0; k < 3; ++k) {
                shelf[0][p][k] = kShelfKnown[0].c[k];
                shelf[1][p][k] = p <= 10 ? lerp(kShelfKnown[1].c[k], kShelfKnown[2].c[k], p, 10)
                                         : lerp(kShelfKnown[2].c[k], kShelfKnown[3].c[k], p - 10, 10);
            }
        }
        for (const KnownSet& k : kLpfKnown) {
            for (int i = 0; i < 5; ++i)
                lpf[k.speaker][k.presence][i] = k.c[i];
            lpfKnown[k.speaker][k.presence] = true;
        }
        for (const KnownSet& k : kShelfKnown) {
            for (int i = 0; i < 3; ++i)
                shelf[k.speaker][k.presence][i] = k.c[i];
            shelfKnown[k.speaker][k.presence] = true;
        }
        for (int s = 2; s < 6; ++s)
            for (int p = 0; p < 21; ++p) {
                for (int k = 0; k < 5; ++k)
                    lpf[s][p][k] = lpf[1][p][k];
                for (int k = 0; k < 3; ++k)
                    shelf[s][p][k] = shelf[1][p][k];
            }
    }
};

const Presence& presence()
{
    static const Presence p;
    return p;
}
[[maybe_unused]] const Presence& s_built = presence();

int clampTo(int32_t v, int last)
{
    return v < 0 ? 0 : (v > last ? last : v);
}

} // namespace

const int16_t* up_VdstPresenceLpf(int32_t speaker, int32_t p)
{
    return presence().lpf[clampTo(speaker, 5)][clampTo(p, 20)];
}

const int16_t* up_VdstPresenceHighShelf(int32_t speaker, int32_t p)
{
    return presence().shelf[clampTo(speaker, 5)][clampTo(p, 20)];
}

bool up_VdstPresenceKnown(bool lowPass, int32_t speaker, int32_t p)
{
    const Presence& t = presence();
    return lowPass ? t.lpfKnown[clampTo(speaker, 5)][clampTo(p, 20)] : t.shelfKnown[clampTo(speaker, 5)][clampTo(p, 20)];
}

// The buffer loops that take four samples at a time where their runs are
// the same or apart, held against one-sample loops written here, bit for
// bit, on every placement of the runs that matters: apart, the same run
// (in place), an output on another input, both outputs on one run, and
// runs that overlap by a few samples (where the four-sample form must not
// be taken), at lengths around the vector width.

#include "synth/engine/dsp-util/KlibBuf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Where each run starts in one shared arena: in1 (a), in2 (b), out1, out2.
struct Placement {
    const char* name;
    int in1, in2, out1, out2;
};

const Placement kPlacements[] = {
    {"apart", 0, 100, 200, 300},
    {"in place", 0, 100, 0, 100},
    {"outputs crossed onto the inputs", 0, 100, 100, 0},
    {"first output on the second input", 0, 100, 100, 300},
    {"both outputs on one run", 0, 100, 200, 200},
    {"both inputs one run", 0, 0, 200, 300},
    {"output one sample on", 0, 100, 1, 101},
    {"output three samples back", 3, 103, 0, 100},
    {"outputs overlapping each other", 0, 100, 200, 202},
    {"second output on the first input, shifted", 0, 100, 200, 5},
};

using Op = std::function<void(float* arena, const Placement& p, int n)>;

struct KlibBufFastPathCase {
    const char* name;
    Op fast, plain;
};

const float g1 = 0.7f, g2 = -1.3f, g3 = 3.0e-39f, g4 = 2.5f;

const KlibBufFastPathCase kCases[] = {
    {"SetRep", [](float* m, const Placement& p, int n) { klib_buf_SetRep(g2, m + p.out1, n); },
     [](float* m, const Placement& p, int n) {
         for (int i = 0; i < n; ++i)
             m[p.out1 + i] = g2;
     }},
    {"SetRep copy", [](float* m, const Placement& p, int n) { klib_buf_SetRep(m + p.in1, m + p.out1, n); },
     [](float* m, const Placement& p, int n) {
         for (int i = 0; i < n; ++i)
             m[p.out1 + i] = m[p.in1 + i];
     }},
    {"MixRep", [](float* m, const Placement& p, int n) { klib_buf_MixRep(m + p.in1, g1, m + p.in2, g3, m + p.out1, n); },
     [](float* m, const Placement& p, int n) {
         for (int i = 0; i < n; ++i)
             m[p.out1 + i] = m[p.in1 + i] * g1 + m[p.in2 + i] * g3;
     }},
    {"MixAdd", [](float* m, const Placement& p, int n) { klib_buf_MixAdd(m + p.in1, g2, m + p.in2, g4, m + p.out1, n); },
     [](float* m, const Placement& p, int n) {
         for (int i = 0; i < n; ++i)
             m[p.out1 + i] += m[p.in1 + i] * g2 + m[p.in2 + i] * g4;
     }},
    {"MulAdd", [](float* m, const Placement& p, int n) { klib_buf_MulAdd(m + p.in1, g1, m + p.out1, n); },
     [](float* m, const Placement& p, int n) {
         for (int i = 0; i < n; ++i)
             m[p.out1 + i] += m[p.in1 + i] * g1;
     }},
    {"MulRep", [](float* m, const Placement& p, int n) { klib_buf_MulRep(m + p.in1, g2, m + p.out1, n); },
     [](float* m, const Placement& p, int n) {
         for (int i = 0; i < n; ++i)
             m[p.out1 + i] = m[p.in1 + i] * g2;
     }},
    {"MulAdd two",
     [](float* m, const Placement& p, int n) {
         klib_buf_MulAdd(m + p.in1, g1, m + p.in2, g2, m + p.out1, m + p.out2, n);
     },
     [](float* m, const Placement& p, int n) {
         for (int i = 0; i < n; ++i) {
             m[p.out1 + i] += m[p.in1 + i] * g1;
             m[p.out2 + i] += m[p.in2 + i] * g2;
         }
     }},
    {"MulRep two",
     [](float* m, const Placement& p, int n) {
         klib_buf_MulRep(m + p.in1, g3, m + p.in2, g4, m + p.out1, m + p.out2, n);
     },
     [](float* m, const Placement& p, int n) {
         for (int i = 0; i < n; ++i) {
             m[p.out1 + i] = m[p.in1 + i] * g3;
             m[p.out2 + i] = m[p.in2 + i] * g4;
         }
     }},
    {"XfdAdd",
     [](float* m, const Placement& p, int n) {
         klib_buf_XfdAdd(m + p.in1, g1, g2, m + p.in2, g3, g4, m + p.out1, m + p.out2, n);
     },
     [](float* m, const Placement& p, int n) {
         for (int i = 0; i < n; ++i) {
             m[p.out1 + i] += m[p.in1 + i] * g1 + m[p.in2 + i] * g4;
             m[p.out2 + i] += m[p.in1 + i] * g2 + m[p.in2 + i] * g3;
         }
     }},
    {"XfdRep",
     [](float* m, const Placement& p, int n) {
         klib_buf_XfdRep(m + p.in1, g1, g2, m + p.in2, g3, g4, m + p.out1, m + p.out2, n);
     },
     [](float* m, const Placement& p, int n) {
         for (int i = 0; i < n; ++i) {
             const float a = m[p.in1 + i], b = m[p.in2 + i];
             m[p.out1 + i] = a * g1 + b * g4;
             m[p.out2 + i] = a * g2 + b * g3;
         }
     }},
};

TEST(KlibBufFastPath, LoopsMatchTheOneSampleLoopsOnEveryPlacement)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    const float odd[] = {-0.0f, 0.0f, std::numeric_limits<float>::infinity(), 1.0e-40f, -3.0e38f};
    for (const KlibBufFastPathCase& c : kCases)
        for (const Placement& p : kPlacements)
            for (int n : {0, 1, 3, 4, 5, 8, 63, 64, 67}) {
                SCOPED_TRACE(std::string(c.name) + ", " + p.name + ", n " + std::to_string(n));
                std::vector<float> arena(400);
                for (size_t i = 0; i < arena.size(); ++i)
                    arena[i] = i % 11 == 5 ? odd[i % 5] : d(rng);
                std::vector<float> want = arena;
                c.fast(arena.data(), p, n);
                c.plain(want.data(), p, n);
                long first = -1;
                for (size_t i = 0; i < arena.size() && first < 0; ++i)
                    if (std::memcmp(&arena[i], &want[i], sizeof(float)) != 0)
                        first = static_cast<long>(i);
                EXPECT_EQ(first, -1);
            }
}

} // namespace

// Helpers shared by the tests that hold the lane-vector loops at one width
// against another, bit for bit: the outputs and state registers kept as
// raw bits, the comparison, the names of the widths and a test fixture,
// parameterised by width, that skips a width the processor lacks.
#pragma once

#include "synth/engine/element-units/VtgDcf.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace synthtest {

// Appends the bits of n floats.
inline void keepBits(std::vector<uint32_t>& bits, const float* v, size_t n)
{
    const size_t at = bits.size();
    bits.resize(at + n);
    std::memcpy(bits.data() + at, v, n * sizeof(float));
}

// Appends the bits of a unit set's shared stage registers (cmn->stage).
template <class Cmn>
void keepStageBits(std::vector<uint32_t>& bits, const Cmn& cmn)
{
    keepBits(bits, &cmn.stage[0][0][0][0], sizeof cmn.stage / sizeof(float));
}

// 0 baseline, 1 AVX2, 2 AVX-512.
inline const char* laneWidthName(int w)
{
    return w == 2 ? "AVX-512" : (w == 1 ? "AVX2" : "baseline");
}

// The test-name form of laneWidthName, for INSTANTIATE_TEST_SUITE_P.
inline std::string laneWidthParamName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == 2 ? "Avx512" : (info.param == 1 ? "Avx2" : "Baseline");
}

inline void expectSameBits(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const std::string& what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << what << ": value " << i;
}

// Parameterised by the width under test; a width the processor lacks is
// skipped, and the test says so.
class LaneWidthTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (ksyn::unit2::ksyn_unit2_FilterWidthAvailable() < GetParam())
            GTEST_SKIP() << "this processor has no " << laneWidthName(GetParam())
                         << ": only the narrower widths were compared (by the other cases)";
    }
};

} // namespace synthtest

// The mixer's page for a whole group in its wider forms, held against the
// baseline sums, bit for bit, on routings that make the order of the
// additions matter: left and right on one bus, several destinations on one
// pair, a pair out of range, one lane routed elsewhere (the per-lane path),
// and gains that glide for a few pages and settle again. A width the
// processor lacks is skipped, and the test says so.

#include "synth/engine/Stock.h"
#include "synth/engine/element-units/VtgMix.h"
#include "synth/engine/element-units/VtgTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ksyn::unit2;

namespace {

const bool s_mixerGroupFastPathTablesBuilt = (ksyn_unit2_EnsureTables(), true);

constexpr int kPageLen = ksyn::sutg::CStock::kPage;
constexpr int kBuses = ksyn::sutg::CStock::kBuffers;

// A stock whose four destinations go to the bus pairs given (indexes may be
// out of range: the mixer must then leave that destination out). All such
// stocks of a test share one set of buses.
class RoutedStock final : public CStockIF {
public:
    RoutedStock(float** buses, const int pairs[8]) : buses_(buses) { std::memcpy(pairs_, pairs, sizeof pairs_); }
    float** GetBuffer() override { return buses_; }
    void ClearBuffer() override {}
    bool IsBufferChanged() override { return false; }
    bool IsBufferUsed(int) override { return true; }
    void GetConnection(int, int, int, int, int* ids, int* pairs) override
    {
        for (int d = 0; d < 4; ++d)
            ids[d] = d;
        std::memcpy(pairs, pairs_, sizeof pairs_);
    }

private:
    float** buses_;
    int pairs_[8];
};

struct Routing {
    const char* name;
    int pairs[8];      // lanes 0-2
    int lane3Pairs[8]; // lane 3
};

const Routing kRoutings[] = {
    {"left and right on one bus", {0, 0, 0, 1, 1, 0, 2, 2}, {0, 0, 0, 1, 1, 0, 2, 2}},
    {"every destination on one pair", {3, 4, 3, 4, 3, 4, 3, 4}, {3, 4, 3, 4, 3, 4, 3, 4}},
    {"a pair out of range", {0, 1, 12, 13, 2, 3, 0, 1}, {0, 1, 12, 13, 2, 3, 0, 1}},
    {"one lane elsewhere", {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 8, 9, 6, 7}},
};

// The buses after each page, as bits; `added` counts the bus samples the
// pages changed.
std::vector<uint32_t> renderGroup(const Routing& routing, int width, size_t& added)
{
    added = 0;
    ksyn_unit2_MixLimitWidth(width);
    std::vector<float> memory(static_cast<size_t>(kBuses * kPageLen));
    float* buses[kBuses];
    for (int b = 0; b < kBuses; ++b)
        buses[b] = memory.data() + b * kPageLen;
    RoutedStock most(buses, routing.pairs), last(buses, routing.lane3Pairs);
    auto cmn = std::make_unique<TVtgMixCmn>();
    std::vector<float> inL(kPageLen * 4), inR(kPageLen * 4);
    CVtgMix mix[4];
    for (int l = 0; l < 4; ++l) {
        EXPECT_TRUE(mix[l].Initialize(cmn.get(), l == 3 ? &last : &most, inL.data(), inR.data(), 9, l - 1, l));
        const int32_t levels[8] = {20 + 3 * l, 10 + l, 40, 7, 255, 255, 255, 255};
        mix[l].SetKeyOn(0, 0, -1, -1, levels);
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<uint32_t> bits;
    for (int page = 0; page < 60; ++page) {
        if (page == 25)
            mix[1].SetSendLevel(2, 90); // glides for some pages, then holds again
        if (page == 45)
            for (CVtgMix& m : mix)
                m.SetSendLevel(3, 0); // the fourth destination falls silent
        for (CVtgMix& m : mix)
            m.ProcessParameter();
        for (size_t i = 0; i < inL.size(); ++i) {
            inL[i] = d(rng);
            inR[i] = 0.5f * d(rng);
        }
        inL[5] = -0.0f;
        for (float& v : memory)
            v = 0.25f * d(rng);
        memory[3] = -0.0f;
        const std::vector<float> before = memory;
        mix[0].ProcessPage();
        for (size_t i = 0; i < memory.size(); ++i)
            added += std::memcmp(&memory[i], &before[i], sizeof(float)) != 0;
        const size_t at = bits.size();
        bits.resize(at + memory.size());
        std::memcpy(bits.data() + at, memory.data(), memory.size() * sizeof(float));
    }
    ksyn_unit2_MixLimitWidth(2);
    return bits;
}

TEST(MixerGroupFastPath, EveryWidthAddsAsTheBaselineDoes)
{
    for (int width = 1; width <= 2; ++width) {
        if (ksyn_unit2_MixWidthAvailable() < width) {
            std::printf("[ SKIPPED  ] mixer width %d: not on this processor\n", width);
            continue;
        }
        for (const Routing& r : kRoutings) {
            SCOPED_TRACE(std::string(r.name) + ", width " + std::to_string(width));
            size_t addedWant = 0, addedGot = 0;
            const std::vector<uint32_t> want = renderGroup(r, 0, addedWant), got = renderGroup(r, width, addedGot);
            ASSERT_EQ(want.size(), got.size());
            size_t differ = 0;
            for (size_t i = 0; i < want.size(); ++i)
                differ += want[i] != got[i];
            EXPECT_EQ(differ, 0u);
            // The comparison means something only where the pages added to
            // the buses: at least the routed pairs of every page.
            EXPECT_GE(addedWant, size_t(60 * 2 * kPageLen));
        }
    }
}

} // namespace

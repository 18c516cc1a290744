// The preset block scaler over keyboard-legacy block records: means, offsets,
// silent clamps, restore, and blocks that disappear after set-up.
#include "vsf/voice-derived/ekb-legacy/vsf_ekb_legacy_scaler_tables.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace VSF;
using namespace VSF::PRESETEDIT;

namespace {

using EDITABLESCALER_TRG = UVF_TRIGGER_BLOCK_EKB_LEGACY;
using EDITABLESCALER_PAN = UVF_PAN_BLOCK_EKB_LEGACY;
using EDITABLESCALER_PIT = UVF_PITCH_BLOCK_EKB_LEGACY;

template <class T>
std::vector<T *> Pointers(std::vector<T> &blocks)
{
    std::vector<T *> out;
    for (auto &b : blocks)
        out.push_back(&b);
    return out;
}

std::vector<EDITABLESCALER_TRG> Triggers(const std::vector<int> &delays)
{
    std::vector<EDITABLESCALER_TRG> out(delays.size());
    for (std::size_t i = 0; i < delays.size(); ++i)
        out[i].keyOnDelayTime = delays[i];
    return out;
}

}  // namespace

TEST(EditableScaler, IntegerMeansRoundHalfAwayFromZeroAndAreNotClamped)
{
    struct Case {
        std::vector<int> bases;
        double mean;
    } cases[] = {
        {{1, 2}, 2}, {{-1, -2}, -2}, {{1, 2, 2}, 2}, {{100}, 100}, {{25000, 30000}, 27500},
    };
    for (const auto &c : cases) {
        auto banks = Triggers(c.bases);
        TRIGGER_SCALER_EKB_LEGACY scaler;
        ASSERT_TRUE(scaler.Reset(Pointers(banks)));
        EXPECT_EQ(scaler.Parameters().at(0).mean, c.mean) << c.bases.front();
        EXPECT_EQ(scaler.Parameters().at(0).min, 0);
        EXPECT_EQ(scaler.Parameters().at(0).max, 20000);
    }
}

TEST(EditableScaler, EditsAreOffsetsFromTheMeanClampedPerBank)
{
    struct Case {
        std::vector<int> bases;
        int edit;
        std::vector<int> expected;
    } cases[] = {
        {{100, 300}, 250, {150, 350}},            // mean 200, offset +50
        {{100, 300}, 200, {100, 300}},            // edit holds the mean: unchanged
        {{25000}, 25000, {20000}},                // out of bounds: pulled in even at offset 0
        {{25000, 30000}, 27500, {20000, 20000}},  // mean above the bound
        {{10, 19990}, 100, {0, 10090}},           // one bank stops at its bound alone
    };
    for (const auto &c : cases) {
        auto banks = Triggers(c.bases);
        TRIGGER_SCALER_EKB_LEGACY scaler;
        ASSERT_TRUE(scaler.Reset(Pointers(banks)));
        EDITABLESCALER_TRG edit;
        edit.keyOnDelayTime = c.edit;
        scaler.ApplyScaledValue(edit);
        for (std::size_t i = 0; i < banks.size(); ++i)
            EXPECT_EQ(banks[i].keyOnDelayTime, c.expected[i]) << "bank " << i << " edit " << c.edit;
        scaler.Restore();
        for (std::size_t i = 0; i < banks.size(); ++i)
            EXPECT_EQ(banks[i].keyOnDelayTime, c.bases[i]);
    }
}

TEST(EditableScaler, DoublePanAndIntegerTuneOffsets)
{
    std::vector<EDITABLESCALER_PAN> pans(3);
    pans[0].pan = -0.8;
    pans[1].pan = 0.2;
    pans[2].pan = 0.9;
    PAN_SCALER_EKB_LEGACY panScaler;
    ASSERT_TRUE(panScaler.Reset(Pointers(pans)));
    EXPECT_NEAR(panScaler.Parameters()[0].mean, 0.1, 1e-12);
    EDITABLESCALER_PAN panEdit;
    panEdit.pan = 0.5;
    panScaler.ApplyScaledValue(panEdit);
    EXPECT_NEAR(pans[0].pan, -0.4, 1e-12);
    EXPECT_NEAR(pans[1].pan, 0.6, 1e-12);
    EXPECT_EQ(pans[2].pan, 1.0);  // clamped from 1.3

    struct Case {
        int edit;
        int first, second;
    } cases[] = {{-20, -55, 15}, {-35, -64, 0}};
    for (const auto &c : cases) {
        std::vector<EDITABLESCALER_PIT> pitch(2);
        pitch[0].tuneCoarse = -60;
        pitch[1].tuneCoarse = 10;
        PITCH_SCALER_EKB_LEGACY scaler;
        ASSERT_TRUE(scaler.Reset(Pointers(pitch)));
        EDITABLESCALER_PIT edit;
        scaler.FillMeans(edit);
        EXPECT_EQ(edit.tuneCoarse, -25);
        edit.tuneCoarse = c.edit;
        scaler.ApplyScaledValue(edit);
        EXPECT_EQ(pitch[0].tuneCoarse, c.first);
        EXPECT_EQ(pitch[1].tuneCoarse, c.second);
    }
}

TEST(EditableScaler, UnscaledFieldsStayUntouched)
{
    std::vector<EDITABLESCALER_TRG> banks(2);
    banks[0].keyOffSound = 1;
    banks[0].keyOffSoundKeyOffTime = 77;
    banks[1].keyOffTimeToLevelTable.sens = 42;
    const std::vector<EDITABLESCALER_TRG> before = banks;
    TRIGGER_SCALER_EKB_LEGACY scaler;
    ASSERT_TRUE(scaler.Reset(Pointers(banks)));
    EDITABLESCALER_TRG edit;
    edit.keyOnDelayTime = 500;
    edit.keyOffSound = 0;
    edit.keyOffSoundKeyOffTime = 3;
    edit.keyOffTimeToLevelTable.sens = 9;
    scaler.ApplyScaledValue(edit);
    for (std::size_t i = 0; i < banks.size(); ++i) {
        EXPECT_EQ(banks[i].keyOnDelayTime, 500);
        EXPECT_EQ(banks[i].keyOffSound, before[i].keyOffSound);
        EXPECT_EQ(banks[i].keyOffSoundKeyOffTime, before[i].keyOffSoundKeyOffTime);
        EXPECT_EQ(banks[i].keyOffTimeToLevelTable, before[i].keyOffTimeToLevelTable);
        EXPECT_EQ(banks[i].keyOffTimeToLevelTable.sens, before[i].keyOffTimeToLevelTable.sens);
    }
}

TEST(EditableScaler, RestoreFollowsTheLastApplicationAndDirectChanges)
{
    auto banks = Triggers({100, 300});
    TRIGGER_SCALER_EKB_LEGACY scaler;
    ASSERT_TRUE(scaler.Reset(Pointers(banks)));
    EDITABLESCALER_TRG edit;
    edit.keyOnDelayTime = 250;

    // Restore without an application writes the values of Reset.
    banks[0].keyOnDelayTime = 999;
    scaler.Restore();
    EXPECT_EQ(banks[0].keyOnDelayTime, 100);

    // A direct change is replaced by base + offset; Restore brings it back.
    banks[0].keyOnDelayTime = 999;
    scaler.ApplyScaledValue(edit);
    EXPECT_EQ(banks[0].keyOnDelayTime, 150);
    scaler.Restore();
    EXPECT_EQ(banks[0].keyOnDelayTime, 999);

    // Two applications in a row: Restore returns to the first one's results.
    scaler.ApplyScaledValue(edit);
    edit.keyOnDelayTime = 400;
    scaler.ApplyScaledValue(edit);
    EXPECT_EQ(banks[1].keyOnDelayTime, 500);
    scaler.Restore();
    EXPECT_EQ(banks[0].keyOnDelayTime, 150);
    EXPECT_EQ(banks[1].keyOnDelayTime, 350);
}

TEST(EditableScaler, EmptyResetKeepsTheScalerAndCopiesShareBanks)
{
    TRIGGER_SCALER_EKB_LEGACY never;
    EXPECT_FALSE(never.Reset({}));
    EDITABLESCALER_TRG edit;
    edit.keyOnDelayTime = 1000;
    EXPECT_TRUE(never.ApplyScaledValue(edit));
    EXPECT_TRUE(never.Restore());
    EDITABLESCALER_TRG filled;
    filled.keyOnDelayTime = 5;
    never.FillMeans(filled);
    EXPECT_EQ(filled.keyOnDelayTime, 0);

    auto banks = Triggers({100, 300});
    TRIGGER_SCALER_EKB_LEGACY scaler;
    ASSERT_TRUE(scaler.Reset(Pointers(banks)));
    EXPECT_FALSE(scaler.Reset({}));
    TRIGGER_SCALER_EKB_LEGACY copy(scaler);
    copy.ApplyScaledValue(edit);  // offset +800 on the same banks
    EXPECT_EQ(banks[0].keyOnDelayTime, 900);
    EXPECT_EQ(banks[1].keyOnDelayTime, 1100);
    copy.Restore();
    EXPECT_EQ(banks[0].keyOnDelayTime, 100);
}

TEST(EditableScaler, BlocksGoneAfterSetUpAreNeverTouchedAgain)
{
    // Banks on the heap, so a freed one is caught by the address sanitizer.
    std::vector<std::unique_ptr<EDITABLESCALER_TRG>> banks;
    for (int d : {100, 300, 500}) {
        banks.push_back(std::make_unique<EDITABLESCALER_TRG>());
        banks.back()->keyOnDelayTime = d;
    }
    std::vector<EDITABLESCALER_TRG *> pointers{banks[0].get(), banks[1].get(), banks[2].get()};
    TRIGGER_SCALER_EKB_LEGACY scaler;
    ASSERT_TRUE(scaler.Reset(pointers));

    banks[1].reset();                     // deleted
    banks[2] = std::make_unique<EDITABLESCALER_TRG>();  // replaced
    banks[2]->keyOnDelayTime = 7;
    scaler.Retain({banks[0].get(), nullptr, banks[2].get()});

    EDITABLESCALER_TRG edit;
    edit.keyOnDelayTime = 350;  // mean 300, offset +50
    scaler.ApplyScaledValue(edit);
    EXPECT_EQ(banks[0]->keyOnDelayTime, 150);
    EXPECT_EQ(banks[2]->keyOnDelayTime, 7);
    scaler.Restore();
    EXPECT_EQ(banks[0]->keyOnDelayTime, 100);
    EXPECT_EQ(banks[2]->keyOnDelayTime, 7);
}

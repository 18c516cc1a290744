// The A/D part: its parameter table, reception by address, controller,
// special parameter and program change, the attenuation and the expression
// position, and what it hands to the routing.

#include "synth/support/ImageStart.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/CtrlrTables.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/drivers/AsgnTables.h"

#include <gtest/gtest.h>

#include <memory>

using namespace synthtest;
using UTG::ADP_C;

namespace {

struct Tg {
    Tg()
    {
        VoiceImageBuilder b;
        const uint16_t w = b.AddWave();
        AddPlainVoice(b, w, 0, 0, 0);
        image = b.Build();
        startOnImage(*utg, image);
        ad()->Init(utg.get(), 16);
    }
    ADP_C* ad() { return utg->Ad(0); }
    uint32_t changes(UTG::AD_CHANGE c) { return utg->Tgr()->AdChanges(c); }
    Bytes image;
    std::unique_ptr<UTG::UTG_CONCRETE> utg = std::make_unique<UTG::UTG_CONCRETE>();
};

} // namespace

TEST(AdPart, StartsSilentWithItsInitialValues)
{
    Tg tg;
    ADP_C* a = tg.ad();
    EXPECT_EQ(a->Number(), 16);
    EXPECT_EQ(a->Byte(12), 128);
    struct Case {
        uint8_t kind, index, value;
    };
    const Case cases[] = {
        {UTG::kAdAddress, 0x0B, 0},   // volume 0: silent until a volume arrives
        {UTG::kAdAddress, 0x0E, 64},  // pan
        {UTG::kAdAddress, 0x11, 127}, // dry level
        {UTG::kAdAddress, 0x04, 127}, // receive channel
        {UTG::kAdAddress, 0x33, 1},   {UTG::kAdAddress, 0x35, 1}, {UTG::kAdAddress, 0x59, 16},
        {UTG::kAdAddress, 0x60, 17},  {UTG::kAdSpecial, 17, 1},   {UTG::kAdSpecial, 128, 255},
        {UTG::kAdIndex, 39, 0},       // input expression 127: no attenuation
        {UTG::kAdAddress, 0x7F, 0},   // an address without a parameter
        {UTG::kAdSpecial, 5, 255},    // an unlisted special parameter
        {9, 0, 255},                  // an unknown kind
    };
    for (const Case& c : cases)
        EXPECT_EQ(a->GetMessage(c.kind, c.index), c.value) << int(c.kind) << "/" << int(c.index);
    EXPECT_EQ(a->Byte(113), 255) << "volume 0 is fully attenuated";
    // Read back through the tone generator: only A/D part 0 (byte 3 = 224) exists.
    const uint8_t query[5] = {0x10, 0x0E, 0, 224, 0};
    EXPECT_EQ(tg.utg->GetTgParameter(query), 64);
    const uint8_t other[5] = {0x10, 0x0E, 0, 225, 0};
    EXPECT_EQ(tg.utg->GetTgParameter(other), 255);
}

TEST(AdPart, VolumeIsPublishedOncePerChange)
{
    Tg tg;
    ADP_C* a = tg.ad();
    const uint32_t before = tg.changes(UTG::kAdChgVol);
    EXPECT_EQ(a->RcvMessage(UTG::kAdAddress, 0x0B, 100), 0);
    EXPECT_EQ(tg.changes(UTG::kAdChgVol), before + 1);
    EXPECT_NE(a->RcvMessage(UTG::kAdAddress, 0x0B, 100), 0) << "the same volume again is refused";
    EXPECT_EQ(tg.changes(UTG::kAdChgVol), before + 1);
    // Attenuation: (255 - offset) + tCnvSquareDB[volume x expression].
    EXPECT_EQ(a->Byte(113), UTG::tCnvSquareDB()[200]);
    a->RcvMessage(UTG::kAdControl, 7, 127);
    EXPECT_EQ(a->Byte(113), 0);
    a->RcvMessage(UTG::kAdSpecial, 128, 235); // volume offset
    EXPECT_EQ(a->Byte(113), 20);
    a->RcvMessage(UTG::kAdSpecial, 128, 0);
    EXPECT_EQ(a->Byte(113), 255) << "limited to 255";
}

TEST(AdPart, ExpressionPositionAndProgramChangeGate)
{
    Tg tg;
    ADP_C* a = tg.ad();
    a->RcvMessage(UTG::kAdControl, 7, 127);
    // Position 1: expression on the volume.
    a->RcvMessage(UTG::kAdControl, 11, 0);
    EXPECT_EQ(a->VolumeExpression(), 0);
    EXPECT_EQ(a->InputExpression(), 127);
    EXPECT_EQ(a->Byte(113), 255);
    // Position 0: on the input; both sides are published.
    const uint32_t input = tg.changes(UTG::kAdChgInputExpression);
    const uint32_t vol = tg.changes(UTG::kAdChgVol);
    a->RcvMessage(UTG::kAdSpecial, 17, 0);
    EXPECT_EQ(a->InputExpression(), 0);
    EXPECT_EQ(a->VolumeExpression(), 127);
    EXPECT_EQ(a->Byte(113), 0);
    EXPECT_EQ(a->GetMessage(UTG::kAdIndex, 39), 255) << "input expression 0 as an attenuation";
    EXPECT_EQ(tg.changes(UTG::kAdChgInputExpression), input + 1);
    EXPECT_EQ(tg.changes(UTG::kAdChgVol), vol + 1);
    // A program change reaches address 0x03 only while the switch at 0x32 is on.
    EXPECT_NE(a->RcvMessage(UTG::kAdProgram, 0, 9), 0);
    EXPECT_EQ(a->GetMessage(UTG::kAdAddress, 0x03), 0);
    a->RcvMessage(UTG::kAdAddress, 0x32, 1);
    EXPECT_EQ(a->RcvMessage(UTG::kAdProgram, 0, 9), 0);
    EXPECT_EQ(a->GetMessage(UTG::kAdAddress, 0x03), 9);
    // Assignable controllers keep their last values.
    a->RcvMessage(UTG::kAdControl, 16, 44);
    EXPECT_EQ(a->Byte(110), 44);
    // The variation send by control change 94 only while the variation block
    // is a system effect; otherwise the held level is published again.
    const uint32_t var = tg.changes(UTG::kAdChgVar);
    EXPECT_NE(a->RcvMessage(UTG::kAdControl, 94, 70), 0);
    EXPECT_EQ(a->GetMessage(UTG::kAdAddress, 0x14), 0);
    EXPECT_EQ(tg.changes(UTG::kAdChgVar), var + 1);
    tg.utg->Tgr()->ChgVarSysIns(1);
    EXPECT_EQ(a->RcvMessage(UTG::kAdControl, 94, 70), 0);
    EXPECT_EQ(a->GetMessage(UTG::kAdAddress, 0x14), 70);
    // Receive channel marks the group.
    a->RcvMessage(UTG::kAdAddress, 0x04, 3);
    EXPECT_TRUE(tg.utg->Grp()->Flags() & UTG::QXD_C::kAdRxChFlag);
    // Out-of-range indices are refused.
    EXPECT_NE(a->OperateAdPartPrmWithXPARA(42, 1), 0);
    EXPECT_NE(a->RcvMessage(UTG::kAdControl, 200, 1), 0);
}

TEST(AdPart, NumbersBelowSixteenAreNotAdParts)
{
    UTG::ADP_C a;
    a.Init(nullptr, 3);
    EXPECT_EQ(a.Number(), 0);
    EXPECT_EQ(a.Byte(12), 0);
}

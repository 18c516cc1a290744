// Retained parameters and the 208 part parameters: descriptor handlers,
// initial values per init mode, shared bytes, address routes, reception
// rules and the reactions a stored change sets off.

#include "synth/tone-generator/control/PartPrm.h"

#include <gtest/gtest.h>

#include <vector>
#include "synth/tone-generator/control/PartPrmIndex.h"

using namespace UTG;

namespace {

class Part : public APART_C {
public:
    unsigned others = 0;
    uint8_t kits = 2;
    bool varInsertion = false;
    std::vector<PART_REACTION> reactions;

protected:
    unsigned ElementReserveOfOtherParts() const override { return others; }
    uint8_t DrumKitCount() const override { return kits; }
    bool VariationIsInsertion() const override { return varInsertion; }
    void React(PART_REACTION r) override { reactions.push_back(r); }
};

// A small owner with a table of its own for the standard handlers.
class Owner : public RETAIN_C {
public:
    uint8_t bytes[4] = {0, 0, 0, 1};

protected:
    uint8_t* Data() override { return bytes; }
    const uint8_t* Data() const override { return bytes; }
};

int g_after = 0;
int CountAfter(RETAIN_C*, uint8_t*, const TAG_ACCESS_PRM*)
{
    ++g_after;
    return 0;
}

} // namespace

TEST(Retention, StandardHandlers)
{
    Owner o;
    const TAG_ACCESS_PRM chk{&RETAIN_C::InitBasic, &RETAIN_C::GetValueBasic, &RETAIN_C::ChkRcv,
                             &RETAIN_C::RcvWithChk, &CountAfter, 0, 3, {10, 20, 30, 40}, 100, 5, 0};
    const TAG_ACCESS_PRM pwr{&RETAIN_C::InitPwrOn, &RETAIN_C::GetValueBasic, &RETAIN_C::DummyChk,
                             &RETAIN_C::RcvBasic, &CountAfter, 1, kNoGate, {7, 7, 7, 7}, 127, 0, 0};
    const TAG_ACCESS_PRM dummy{&RETAIN_C::DummyInit, &RETAIN_C::DummyGet, &RETAIN_C::DummyChk,
                               &RETAIN_C::DummyRcv, &RETAIN_C::DummyAfterRcv, kNoPosition, kNoGate,
                               {0, 0, 0, 0}, 0, 0, 0};

    EXPECT_EQ(o.InitOne(&chk, 2), 0);
    EXPECT_EQ(o.bytes[0], 30);
    EXPECT_EQ(o.InitOne(&chk, 4), -1); // columns 4-15 do not exist
    EXPECT_EQ(o.bytes[0], 30);
    EXPECT_EQ(o.InitOne(&chk, 0x83), 0); // the power-on bit is not a column
    EXPECT_EQ(o.bytes[0], 40);

    g_after = 0;
    EXPECT_EQ(o.Receive(&chk, 40), -1); // unchanged: refused, no after-receive
    EXPECT_EQ(g_after, 0);
    EXPECT_EQ(o.Receive(&chk, 1), 0); // limited to the minimum 5
    EXPECT_EQ(o.bytes[0], 5);
    EXPECT_EQ(g_after, 1);
    o.bytes[0] = 100;
    EXPECT_EQ(o.Receive(&chk, 200), 0); // the raw value differs, so it counts as a change
    EXPECT_EQ(o.bytes[0], 100);
    EXPECT_EQ(g_after, 2);
    o.bytes[3] = 0; // the gate closes
    EXPECT_EQ(o.Receive(&chk, 50), -1);
    EXPECT_EQ(o.bytes[0], 100);
    EXPECT_EQ(o.Set(&chk, 50), 0); // a direct setting passes no check
    EXPECT_EQ(o.bytes[0], 50);

    o.bytes[1] = 99;
    EXPECT_EQ(o.InitOne(&pwr, 0), 0);
    EXPECT_EQ(o.bytes[1], 99); // kept without the power-on bit
    EXPECT_EQ(o.InitOne(&pwr, 0x80), 0);
    EXPECT_EQ(o.bytes[1], 7);

    EXPECT_EQ(o.Receive(&dummy, 9), 0);
    EXPECT_EQ(o.Get(&dummy), 0);
    EXPECT_EQ(o.bytes[0], 50);
    EXPECT_EQ(o.bytes[1], 7);
}

TEST(PartParameters, InitialValuesPerMode)
{
    struct Case {
        int index;
        uint8_t mode[4];
    };
    const Case cases[] = {
        {2, {100, 100, 100, 0}},  {3, {64, 64, 64, 0}},    {5, {40, 40, 40, 0}},     {10, {2, 2, 2, 2}},
        {11, {0, 0, 121, 0}},     {15, {1, 1, 1, 0}},      {45, {66, 66, 66, 0}},    {58, {1, 0, 1, 0}},
        {67, {1, 0, 1, 0}},       {114, {64, 64, 64, 64}}, {118, {12, 12, 12, 12}},  {122, {7, 7, 7, 7}},
        {132, {64, 64, 64, 64}},  {133, {64, 64, 64, 64}}, {136, {1, 1, 1, 1}},      {137, {127, 127, 127, 127}},
        {139, {1, 1, 1, 1}},      {152, {127, 127, 127, 0}}, {188, {2, 2, 2, 0}},    {193, {64, 64, 64, 0}},
        {112, {1, 1, 1, 0}},      {113, {127, 127, 127, 0}},
    };
    for (uint8_t mode = 0; mode < 4; ++mode) {
        Part p;
        p.InitAll(5, mode);
        EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kPartNumber), 5);
        EXPECT_EQ(p.GetPartPrm(8), 5);
        EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kInitMode), mode);
        EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kReceiveChannel), 5); // receive channel: the part's index
        for (const Case& c : cases)
            EXPECT_EQ(p.GetPartPrm(c.index), c.mode[mode]) << c.index << " mode " << int(mode);
    }
}

TEST(PartParameters, PowerOnValuesSurviveResets)
{
    Part p;
    p.InitAll(0, 0x80);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kExtraOutput), 127);
    EXPECT_EQ(p.GetPartPrm(194), 64);
    EXPECT_EQ(p.ReceivePartPrm(UTG::PartPrmIndex::kDirectOutput, 3), 0);
    EXPECT_EQ(p.ReceivePartPrm(UTG::PartPrmIndex::kVolume, 50), 0);
    p.InitAll(0, 1); // a GM reset
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kDirectOutput), 3);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kVolume), 100);
    p.InitAll(0, 0x80);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kDirectOutput), 0);
}

TEST(PartParameters, AddressRoutes)
{
    struct Case {
        uint8_t kind, address, index;
    };
    const Case cases[] = {
        {kKindControl, 7, 150},  {kKindControl, 10, 151},  {kKindControl, 64, 157},  {kKindControl, 94, 174},
        {kKindControl, 2, 255},  {kKindControl, 200, 255}, {kKindNrpn, 0x08, 175},   {kKindNrpn, 0x66, 187},
        {kKindNrpn, 0x65, 255},  {kKindRpn, 0, 188},       {kKindRpn, 2, 191},       {kKindRpn, 5, 192},
        {kKindRpn, 3, 255},      {kKindMulti, 0x00, 10},   {kKindMulti, 0x0B, 21},   {kKindMulti, 0x28, 50},
        {kKindMulti, 0x29, 255}, {kKindMulti, 0x30, 51},   {kKindMulti, 0x6E, 113},  {kKindMulti, 0x6F, 255},
        {kKindMulti, 0x72, 114}, {kKindMulti, 0x7F, 127},  {kKindMultiEx, 0x09, 137}, {kKindMultiEx, 0x10, 138},
        {kKindMultiEx, 0x20, 140}, {kKindMultiEx, 0x45, 148}, {kKindMultiEx, 0x50, 141}, {kKindMultiEx, 0x51, 142},
        {kKindMultiEx, 0x12, 255}, {kKindDirect, 205, 205}, {kKindDirect2, 207, 207}, {kKindDirect, 208, 255},
        {0, 7, 255},             {6, 7, 255},              {7, 1, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(APART_C::GetPartMember(c.kind, c.address), c.index) << int(c.kind) << "/" << int(c.address);

    Part p;
    p.InitAll(0, 0);
    EXPECT_EQ(p.OperatePartPrmWithTyp(kKindControl, 2, 5), -1); // nothing there
    EXPECT_EQ(p.GetMessage(kKindControl, 2), 255);
    EXPECT_EQ(p.GetMessage(kKindMulti, 0x29), 255);
}

TEST(PartParameters, SharedBytesAndGates)
{
    Part p;
    p.InitAll(0, 0);
    // Volume through control change 7 while receive volume is off: refused,
    // nothing published.
    ASSERT_EQ(p.OperatePartPrmWithTyp(kKindMulti, 0x39, 0), 0); // receive volume (60) := 0
    p.reactions.clear();
    EXPECT_NE(p.OperatePartPrmWithTyp(kKindControl, 7, 30), 0);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kVolume), 100);
    EXPECT_TRUE(p.reactions.empty());
    // Through multi-part 0x0B it is stored; 2, 21 and 150 read it.
    EXPECT_EQ(p.OperatePartPrmWithTyp(kKindMulti, 0x0B, 30), 0);
    for (int i : {2, 21, 150})
        EXPECT_EQ(p.GetPartPrm(i), 30) << i;
    EXPECT_EQ(p.reactions, std::vector<PART_REACTION>{kCalcNewVol});

    // Pan: 1-127 as parameter 3 or control change 10, 0-127 through 0x0E.
    EXPECT_EQ(p.OperatePartPrmWithTyp(kKindControl, 10, 0), 0);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kPan), 1);
    EXPECT_EQ(p.OperatePartPrmWithTyp(kKindMulti, 0x0E, 0), 0);
    EXPECT_EQ(p.GetPartPrm(151), 0);
    // NRPN routes are plain limits: the same value is received again.
    p.reactions.clear();
    EXPECT_EQ(p.OperatePartPrmWithTyp(kKindNrpn, 0x20, 64), 0);
    EXPECT_EQ(p.OperatePartPrmWithTyp(kKindNrpn, 0x20, 64), 0);
    EXPECT_EQ(p.reactions, (std::vector<PART_REACTION>{kCallNewCutoff, kCallNewCutoff}));
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kFilterCutoff), 64);
    EXPECT_EQ(p.GetPartPrm(163), 64);
    // Bank select received twice reacts twice; a refused repeat does not.
    p.reactions.clear();
    EXPECT_EQ(p.OperatePartPrmWithTyp(kKindMulti, 0x01, 0), 0);
    EXPECT_EQ(p.OperatePartPrmWithTyp(kKindMulti, 0x01, 0), 0);
    EXPECT_EQ(p.OperatePartPrmWithTyp(kKindMulti, 0x15, 64), -1); // vibrato rate unchanged
    EXPECT_EQ(p.reactions, (std::vector<PART_REACTION>{kAftRcvBankMSB, kAftRcvBankMSB}));
}

TEST(PartParameters, ReceptionRulesOfTheirOwn)
{
    Part p;
    p.InitAll(0, 0);
    // Bend range through RPN 0/0.
    struct Bend {
        uint8_t kind, address, value;
        uint8_t p188, p45;
    };
    const Bend bends[] = {
        {kKindRpn, 0, 2, 2, 66},
        {kKindRpn, 0, 12, 12, 76},
        {kKindRpn, 0, 30, 24, 88},
        {kKindRpn, 0, 250, 24, 88}, // no wrap past 255
        {kKindMulti, 0x23, 50, 0, 50},
    };
    for (const Bend& b : bends) {
        p.OperatePartPrmWithTyp(b.kind, b.address, b.value);
        EXPECT_EQ(p.GetPartPrm(188), b.p188) << int(b.value);
        EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kBendRange), b.p45) << int(b.value);
    }

    // Element reserve: the group's total stays below 128.
    p.others = 15 * 8;
    EXPECT_EQ(p.ReceivePartPrm(UTG::PartPrmIndex::kElementReserve, 8), -1);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kElementReserve), 2);
    EXPECT_EQ(p.ReceivePartPrm(UTG::PartPrmIndex::kElementReserve, 7), 0);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kElementReserve), 7);
    p.others = 15 * 127;
    EXPECT_EQ(p.ReceivePartPrm(UTG::PartPrmIndex::kElementReserve, 127), -1);

    // Part mode with two kits; same-note assign 2 needs a drum part.
    EXPECT_EQ(p.ReceivePartPrm(UTG::PartPrmIndex::kSameNoteAssign, 2), -1);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kSameNoteAssign), 1);
    const std::pair<uint8_t, uint8_t> modes[] = {{7, 3}, {1, 1}, {3, 3}, {4, 3}, {2, 2}, {200, 3}};
    for (auto m : modes) {
        p.ReceivePartPrm(UTG::PartPrmIndex::kPartMode, m.first);
        EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kPartMode), m.second) << int(m.first);
    }
    EXPECT_EQ(p.ReceivePartPrm(UTG::PartPrmIndex::kSameNoteAssign, 2), 0);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kSameNoteAssign), 2);

    // Modulation depth range to the wheel's LFO pitch depth.
    const uint8_t ranges[][3] = {{0, 64, 10}, {1, 0, 20}, {7, 0, 127}};
    for (const auto& r : ranges) {
        p.ReceivePartPrm(UTG::PartPrmIndex::kModDepthRangeMsb, r[0]);
        p.ReceivePartPrm(UTG::PartPrmIndex::kModDepthRangeLsb, r[1]);
        EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kMwLfoPitchDepth), r[2]) << int(r[0]) << "/" << int(r[1]);
    }

    // Control change 65: 63 stores 0, 64 stores 1, a repeat reacts again.
    p.reactions.clear();
    for (uint8_t v : {63, 64, 64})
        EXPECT_EQ(p.OperatePartPrmWithTyp(kKindControl, 65, v), 0);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kPortamentoSwitch), 1);
    EXPECT_EQ(p.reactions.size(), 3u);

    // Control change 94 while the variation effect is an insertion.
    p.varInsertion = true;
    p.reactions.clear();
    EXPECT_EQ(p.OperatePartPrmWithTyp(kKindControl, 94, 90), 0);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kVariationSend), 0);
    EXPECT_EQ(p.reactions, std::vector<PART_REACTION>{kCallNewVar});
    p.varInsertion = false;
    EXPECT_EQ(p.OperatePartPrmWithTyp(kKindControl, 94, 90), 0);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kVariationSend), 90);

    // Receive note message off damps the part's notes.
    p.reactions.clear();
    EXPECT_EQ(p.ReceivePartPrm(UTG::PartPrmIndex::kReceiveNote, 0), 0);
    EXPECT_EQ(p.reactions, std::vector<PART_REACTION>{kDampAllNotes});
}

TEST(PartParameters, SustainAndTheBehindVoice)
{
    Part p;
    p.InitAll(0, 0);
    p.FreezeBehind();
    EXPECT_EQ(p.OperatePartPrmWithTyp(kKindControl, 64, 127), 0);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kSustain), 127);
    EXPECT_EQ(p.GetPartPrmOfBehindVoice(UTG::PartPrmIndex::kSustain), 127); // both voices receive hold
    EXPECT_EQ(p.OperatePartPrmWithTyp(kKindControl, 64, 127), -1);
    // Hold received by neither voice: refused.
    p.ReceivePartPrm(UTG::PartPrmIndex::kReceiveHold, 0);
    p.FreezeBehind();
    EXPECT_EQ(p.OperatePartPrmWithTyp(kKindControl, 64, 0), -1);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kSustain), 127);
    p.ReceivePartPrm(UTG::PartPrmIndex::kReceiveHold, 1);
    EXPECT_EQ(p.OperatePartPrmWithTyp(kKindControl, 64, 0), 0);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kSustain), 0);
    EXPECT_EQ(p.GetPartPrmOfBehindVoice(UTG::PartPrmIndex::kSustain), 127);

    // The sostenuto latch reads as full sustain; bank MSB 108 bends the curve.
    p.SetSostenuto(true, false);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kSustain), 127);
    p.SetSostenuto(false, false);
    p.ReceivePartPrm(UTG::PartPrmIndex::kBankMsb, 108);
    const std::pair<uint8_t, uint8_t> curve[] = {{55, 0}, {56, 5}, {68, 68}, {69, 73}, {80, 123}, {81, 127}};
    for (auto c : curve) {
        p.OperatePartPrmWithTyp(kKindControl, 64, c.first);
        EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kSustain), c.second) << int(c.first);
    }

    // Copies into the behind set follow the keep flag, except the outputs.
    p.ReceivePartPrm(UTG::PartPrmIndex::kVolume, 90);
    EXPECT_EQ(p.GetPartPrmOfBehindVoice(UTG::PartPrmIndex::kVolume), 90);
    p.SetKeep(true);
    p.ReceivePartPrm(UTG::PartPrmIndex::kVolume, 80);
    p.ReceivePartPrm(UTG::PartPrmIndex::kDirectOutput, 2);
    EXPECT_EQ(p.GetPartPrmOfBehindVoice(UTG::PartPrmIndex::kVolume), 90);
    EXPECT_EQ(p.GetPartPrmOfBehindVoice(UTG::PartPrmIndex::kDirectOutput), 2);
    p.ReceivePartPrm(UTG::PartPrmIndex::kVibratoRate, 10); // no copy for vibrato rate
    p.SetKeep(false);
    p.ReceivePartPrm(UTG::PartPrmIndex::kFilterCutoff, 10);
    EXPECT_EQ(p.GetPartPrmOfBehindVoice(UTG::PartPrmIndex::kVibratoRate), 64);
}

TEST(PartParameters, NoteRunOverTheBytes)
{
    Part p;
    p.InitAll(9, 0);
    EXPECT_EQ(p.GetPartPrmNt(0), 9); // starts at the part number's byte
    EXPECT_EQ(p.SetPartPrmNt(3, 200), 0);
    EXPECT_EQ(p.GetPartPrmNt(3), 127);
    EXPECT_EQ(p.GetPartPrm(UTG::PartPrmIndex::kBankMsb), 127); // byte 3 is the bank MSB's
    EXPECT_EQ(p.SetPartPrmNt(500, 1), 0); // notes beyond 127 use 127
    EXPECT_EQ(p.GetPartPrmNt(127), 1);
    EXPECT_EQ(p.GetPartPrm(-1), 255);
    EXPECT_EQ(p.GetPartPrm(208), 255);
}

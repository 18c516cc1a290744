// Routing of the parts to the effect blocks and outputs, and the effect
// resources, checked at the effect host and at the part's channel-follow
// list: connections at key-on, the variation block as an insertion or a
// system effect, the two system-effect sets and the behind voice, and the
// level conversions of the sends.

#include "synth/Suef.h"
#include "synth/support/ImageStart.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/UtgConcrete.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <tuple>
#include <vector>
#include "synth/tone-generator/control/PartPrmIndex.h"

using namespace synthtest;
using UTG::CONNECTION;

namespace {

// An effect host that records what the routing tells it.
struct RoutingHost : ksyn::sutg::CSuef {
    void Reset() override {}
    void ProcessMessage(uint8_t kind, uint8_t index, uint8_t value) override
    {
        messages.emplace_back(kind, index, value);
    }
    void SetInsPan(int type, uint16_t, uint8_t value) override { pans.emplace_back(type, value); }
    void SetInsVolume(int type, uint16_t, uint8_t value) override { volumes.emplace_back(type, value); }
    void SetInsSend(int type, uint16_t, uint16_t kind, uint8_t value) override
    {
        sends.emplace_back(type, kind, value);
    }
    void clear()
    {
        messages.clear();
        pans.clear();
        volumes.clear();
        sends.clear();
    }
    std::vector<std::tuple<uint8_t, uint8_t, uint8_t>> messages;
    std::vector<std::pair<int, uint8_t>> pans, volumes;
    std::vector<std::tuple<int, int, uint8_t>> sends;
};

Bytes RoutingImage()
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    ElementSpec e;
    e.blocks[synthtest::kOsc] = OscBlock(w);
    const Bytes el = e.Build();
    b.Add(0, 0, 0, Common(0x10), {el});
    b.Add(0, 0, 1, Common(0x10), {el});
    return b.Build();
}

struct RoutingTg {
    RoutingTg() : image(RoutingImage())
    {
        startOnImage(*utg, image, nullptr, &host);
    }
    void send(std::initializer_list<uint8_t> bytes) { sendMessage(*utg, bytes); }
    void cc(uint8_t part, uint8_t c, uint8_t v) { send({0xB0, c, v, part}); }
    CONNECTION connection(uint8_t part, uint8_t flags = 0)
    {
        CONNECTION c;
        utg->Tgr()->GetPartConnection(&c, utg->GetPartDirect(part), flags, nullptr, nullptr, 60);
        return c;
    }
    UTG::TGR_CONCRETE* tgr() { return utg->Tgr(); }
    RoutingHost host;
    Bytes image;
    std::unique_ptr<UTG::UTG_CONCRETE> utg = std::make_unique<UTG::UTG_CONCRETE>();
};

const CONNECTION kSet0{0, 17, 1, 0};
const CONNECTION kSet1{0, 17, 1, 1};
const CONNECTION kVariation{0, 9, 2, 0};

} // namespace

TEST(Routing, SendLevelConversions)
{
    struct Case {
        uint8_t value;
        uint8_t send, dry;
    };
    // 20 log10(255 / 2v) / 0.375 dB steps; the dry send is 3 dB lower.
    const Case cases[] = {{127, 0, 8}, {0, 255, 255}, {64, 16, 24}, {1, 112, 120}, {126, 0, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(UTG::ABSTRACT_RSC::GetSendAtt(c.value), c.send) << int(c.value);
        EXPECT_EQ(UTG::ABSTRACT_RSC::GetDrySend(c.value), c.dry) << int(c.value);
    }
}

TEST(Routing, ConnectionOfAPartAtKeyOn)
{
    RoutingTg tg;
    UTG::PART_C* p = tg.utg->GetPartDirect(0);
    EXPECT_EQ(tg.connection(0), kSet0);
    // Part output (parameter 206): 1-4 select the direct outputs 64-67.
    const std::pair<uint8_t, CONNECTION> outputs[] = {
        {2, CONNECTION{1, 0, 5, 65}}, {1, CONNECTION{1, 0, 5, 64}}, {4, CONNECTION{1, 0, 5, 67}}, {0, kSet0}};
    for (auto o : outputs) {
        p->SetPartPrm(UTG::PartPrmIndex::kDirectOutput, o.first);
        EXPECT_EQ(tg.connection(0), o.second) << int(o.first);
    }
    // Group mode: group 0's selector names the set.
    tg.send({0x78, 0x19, 1, 0});
    EXPECT_TRUE(tg.tgr()->Output().GroupMode());
    EXPECT_EQ(tg.connection(0), kSet1);
    tg.send({0x78, 0x19, 0, 0});
    EXPECT_EQ(tg.connection(0), kSet0);
}

TEST(Routing, VariationAsInsertionFollowsItsPart)
{
    RoutingTg tg;
    UTG::PART_C* p3 = tg.utg->GetPartDirect(3);
    tg.host.clear();
    tg.send({0x02, 0x01, 0x5B, 3}); // variation part: 3
    EXPECT_EQ(tg.tgr()->Variation()->Part(), p3);
    EXPECT_EQ(tg.connection(3), kVariation);
    EXPECT_EQ(tg.connection(2), kSet0);
    // The part's values reached the insertion block: pan, volume, sends.
    ASSERT_FALSE(tg.host.volumes.empty());
    EXPECT_EQ(tg.host.volumes.back().first, 0);
    EXPECT_EQ(tg.host.volumes.back().second, 11) << "volume 100 as an attenuation";
    ASSERT_FALSE(tg.host.pans.empty());
    EXPECT_EQ(tg.host.pans.back().second, 64);
    // Volume changes of part 3 go to the host's insertion volume.
    tg.host.clear();
    tg.cc(3, 7, 127);
    ASSERT_EQ(tg.host.volumes.size(), 1u);
    EXPECT_EQ(tg.host.volumes[0].second, 0);
    const uint32_t channels = p3->Afct().Published(UTG::kAfctAmplitude);
    // With a drum-kit part mode the part's channels follow too.
    p3->SetPartPrm(UTG::PartPrmIndex::kPartMode, 2);
    tg.cc(3, 7, 100);
    EXPECT_EQ(p3->Afct().Published(UTG::kAfctAmplitude), channels + 1);
    EXPECT_EQ(tg.host.volumes.back().second, 11);
    // Pan 0 sent to the insertion block becomes 64.
    tg.utg->Tgr()->ChgPan(p3, 0);
    EXPECT_EQ(tg.host.pans.back().second, 64);
    tg.utg->Tgr()->ChgPan(p3, 20);
    EXPECT_EQ(tg.host.pans.back().second, 20);
    // In insertion mode the variation send does nothing and the dry level is full.
    tg.host.clear();
    tg.utg->Tgr()->ChgVar(p3, 100);
    EXPECT_TRUE(tg.host.sends.empty());
    tg.utg->Tgr()->ChgDry(p3, 10);
    ASSERT_EQ(tg.host.sends.size(), 1u);
    EXPECT_EQ(tg.host.sends[0], std::make_tuple(0, 0, uint8_t(8)));
    // Another part takes the block: part 3 falls back to the plain path.
    tg.send({0x02, 0x01, 0x5B, 5});
    EXPECT_EQ(tg.connection(3), kSet0);
    EXPECT_EQ(tg.connection(5), kVariation);
}

TEST(Routing, VariationModeDisconnectsAndReconnects)
{
    RoutingTg tg;
    UTG::PART_C* p3 = tg.utg->GetPartDirect(3);
    tg.send({0x02, 0x01, 0x5B, 3});
    tg.host.clear();
    tg.send({0x02, 0x01, 0x5A, 1}); // system mode
    EXPECT_TRUE(tg.tgr()->GetVarSysIns());
    EXPECT_EQ(tg.tgr()->Variation()->Part(), nullptr);
    EXPECT_EQ(tg.tgr()->Variation()->Assigned(), p3);
    EXPECT_EQ(tg.tgr()->Variation()->HostAssignment(), (CONNECTION{0, 17, 0, 0}));
    ASSERT_FALSE(tg.host.volumes.empty());
    EXPECT_EQ(tg.host.volumes.back().second, 255);
    // The host heard the variation connection (its message kind 21).
    bool heard = false;
    for (auto m : tg.host.messages)
        heard |= std::get<0>(m) == 21 && std::get<2>(m) == 1;
    EXPECT_TRUE(heard);
    // In system mode a part's connection to the system effects has type 0.
    EXPECT_EQ(tg.connection(3), (CONNECTION{0, 17, 0, 0}));
    // Variation send reaches the part's channels only in system mode.
    const uint32_t var = p3->Afct().Published(UTG::kAfctVariationSend);
    tg.tgr()->ChgVar(p3, 90);
    EXPECT_EQ(p3->Afct().Published(UTG::kAfctVariationSend), var + 1);
    // Back to insertion mode: the remembered part is connected again.
    tg.send({0x02, 0x01, 0x5A, 0});
    EXPECT_FALSE(tg.tgr()->GetVarSysIns());
    EXPECT_EQ(tg.tgr()->Variation()->Part(), p3);
    EXPECT_EQ(tg.connection(3), kVariation);
    tg.tgr()->ChgVar(p3, 90);
    EXPECT_EQ(p3->Afct().Published(UTG::kAfctVariationSend), var + 1);
}

TEST(Routing, TheVariationBlockTellsTheHostWhereItsOutputGoes)
{
    RoutingTg tg;
    using A = ksyn::sutg::CSuef::InsAssign;
    auto is = [](A a, A b) { return a.target == b.target && a.kind == b.kind && a.index == b.index; };
    UTG::PART_C* p3 = tg.utg->GetPartDirect(3);
    // Part 3 plays on direct output 65; the variation block it takes on
    // leads there.
    p3->SetPartPrm(UTG::PartPrmIndex::kDirectOutput, 2);
    tg.send({0x02, 0x01, 0x5B, 3});
    EXPECT_TRUE(is(tg.host.insAssign(), A{1, 0, 65}));
    // The system effects of set 0 once the block goes to the system.
    tg.send({0x02, 0x01, 0x5A, 1});
    EXPECT_TRUE(is(tg.host.insAssign(), A{0, 17, 0}));
    // Back in insertion mode it follows part 3 again; another part on the
    // system effects takes it there.
    tg.send({0x02, 0x01, 0x5A, 0});
    EXPECT_TRUE(is(tg.host.insAssign(), A{1, 0, 65}));
    tg.send({0x02, 0x01, 0x5B, 5});
    EXPECT_TRUE(is(tg.host.insAssign(), A{0, 17, 0}));
    EXPECT_EQ(tg.tgr()->Variation()->HostAssignment(), (CONNECTION{0, 17, 1, 0}));
}

TEST(Routing, FrontSystemEffectSetAndTheBehindVoice)
{
    RoutingTg tg;
    UTG::PART_C* p = tg.utg->GetPartDirect(0);
    p->Composite().ChangeAcceptableCountOfInsertionReplacing(2);
    tg.send({0x90, 60, 100, 0});
    tg.send({0x78, 0x16, 0, 0}); // front system effect change after a note-on
    EXPECT_EQ(tg.tgr()->Output().FrontSelector(), 1);
    EXPECT_EQ(tg.connection(0), kSet1);
    // The voice changes while the note sounds: its notes keep the old set.
    tg.send({0xC0, 1, 0, 0});
    EXPECT_TRUE(tg.tgr()->BehindActive(0));
    EXPECT_EQ(tg.connection(0), kSet1);
    EXPECT_EQ(tg.connection(0, UTG::TGR_CONCRETE::kBehindVoice), kSet0);
    // Without a behind voice the flag reads the front voice.
    EXPECT_EQ(tg.connection(1, UTG::TGR_CONCRETE::kBehindVoice), kSet1);
    // A part holding the variation block cannot move it behind.
    tg.send({0x02, 0x01, 0x5B, 0});
    EXPECT_FALSE(tg.tgr()->ReplaceConnectingRsc(p, 2));
    EXPECT_FALSE(tg.tgr()->BehindActive(0));
    EXPECT_EQ(tg.connection(0), kVariation);
    // A reset empties the behind chains and frees the variation block.
    tg.send({0x00, 0x7E, 0x00, 0x00});
    EXPECT_EQ(tg.tgr()->Variation()->Part(), nullptr);
    EXPECT_EQ(tg.connection(0), kSet1);
}

TEST(Routing, PartChangesReachTheChannels)
{
    RoutingTg tg;
    UTG::PART_C* p = tg.utg->GetPartDirect(0);
    const UTG::AFCTDRV_C& a = p->Afct();
    struct Case {
        uint8_t controller;
        uint8_t type;
    };
    const Case cases[] = {{10, UTG::kAfctPan}, {91, UTG::kAfctReverbSend}, {93, UTG::kAfctChorusSend},
                          {7, UTG::kAfctAmplitude}};
    for (const Case& c : cases) {
        const uint32_t before = a.Published(c.type);
        tg.cc(0, c.controller, 33);
        EXPECT_EQ(a.Published(c.type), before + 1) << int(c.controller);
    }
    // Individual output enables re-read every part's connection.
    const uint32_t before = a.Published(UTG::kAfctEffectConnection);
    tg.send({0x78, 0x07, 1, 2});
    EXPECT_EQ(tg.tgr()->Output().IndivEnable(2), 1);
    EXPECT_EQ(a.Published(UTG::kAfctEffectConnection), before + 1);
    tg.send({0x78, 0x07, 1, 9}); // no such position
    EXPECT_EQ(a.Published(UTG::kAfctEffectConnection), before + 1);
}

TEST(Routing, IndividualMonoOutputFixesThePan)
{
    RoutingTg tg;
    UTG::PART_C* p3 = tg.utg->GetPartDirect(3);
    tg.send({0x02, 0x01, 0x5B, 3});
    UTG::VARIATION_RSC* v = tg.tgr()->Variation();
    tg.host.clear();
    v->SetNewPartValue(p3, CONNECTION{1, 1, 4, 1});
    ASSERT_EQ(tg.host.pans.size(), 1u);
    EXPECT_EQ(tg.host.pans[0].second, 127) << "odd index: right";
    EXPECT_TRUE(v->PanFixed());
    EXPECT_TRUE(tg.host.sends.empty()) << "an output takes no sends";
    tg.tgr()->ChgPan(p3, 20);
    EXPECT_EQ(tg.host.pans.size(), 1u) << "pan changes are ignored";
    v->SetNewPartValue(p3, CONNECTION{1, 1, 4, 2});
    EXPECT_EQ(tg.host.pans.back().second, 1) << "even index: left";
    v->SetNewPartValue(p3, kSet0);
    EXPECT_FALSE(v->PanFixed());
    EXPECT_EQ(tg.host.pans.back().second, 64);
    EXPECT_EQ(tg.host.sends.size(), 3u) << "dry, reverb and chorus: the variation block sends nothing to itself";
}

TEST(Routing, ParameterChangesAreToldToTheSoundingChannels)
{
    RoutingTg tg;
    UTG::PART_C* p = tg.utg->GetPartDirect(0);
    const UTG::AFCTDRV_C& a = p->Afct();
    struct Case {
        uint8_t controller;
        uint8_t type;
        const char* what;
    };
    const Case cases[] = {
        {71, 9, "resonance"},        {72, 17, "release time"}, {73, 15, "attack time"},
        {75, 16, "decay time"},      {76, 13, "vibrato rate"}, {78, 14, "vibrato delay"},
        {5, 23, "portamento time"},  {64, 18, "sustain"},
    };
    for (const Case& c : cases) {
        const uint32_t before = a.Published(c.type);
        tg.cc(0, c.controller, 100);
        EXPECT_EQ(a.Published(c.type), before + 1) << c.what;
        tg.cc(0, c.controller, 100);
        if (c.controller != 64) {
            EXPECT_EQ(a.Published(c.type), before + 1) << c.what << ": the same value again tells nothing";
        }
    }
    // Vibrato depth has no reaction: sounding notes are not told.
    uint32_t all = 0;
    for (uint8_t t = 0; t < UTG::kAfctTypeCount; ++t)
        all += a.Published(t);
    tg.cc(0, 77, 90);
    uint32_t after = 0;
    for (uint8_t t = 0; t < UTG::kAfctTypeCount; ++t)
        after += a.Published(t);
    EXPECT_EQ(after, all);
    // The part EQ (NRPN 1/31: treble gain) recomputes, then the channels re-read it.
    const uint32_t eq = a.Published(22);
    tg.cc(0, 99, 1);
    tg.cc(0, 98, 0x31);
    tg.cc(0, 6, 90);
    EXPECT_EQ(a.Published(22), eq + 1);
    // Control change 94 while the variation block is an insertion leaves the send as it is.
    tg.cc(0, 94, 70);
    EXPECT_EQ(p->GetPartPrm(UTG::PartPrmIndex::kVariationSend), 0);
    tg.send({0x02, 0x01, 0x5A, 1});
    tg.cc(0, 94, 70);
    EXPECT_EQ(p->GetPartPrm(UTG::PartPrmIndex::kVariationSend), 70);
}

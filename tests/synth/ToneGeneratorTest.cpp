// The tone generator object: readiness, timers, the master driver's damp
// list and LFO slots, the periodic driver list, the random source, the
// control byte and what reaches the effect host.

#include "SynthHarness.h"
#include "synth/Suef.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/UtgConcrete.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

using namespace synthtest;

namespace {

// An effect host that records the messages it acts on.
class RecordingHost : public ksyn::sutg::CSuef {
public:
    void Reset() override { ++resets; }
    void ProcessMessage(uint8_t kind, uint8_t index, uint8_t value) override
    {
        calls.emplace_back(kind, index, value);
    }
    void AttachPartCtrlPrmFunc(void* user, UEF_PART_CTRL_FUNC callback) override
    {
        attachedUser = user;
        attached = callback;
    }
    std::vector<std::tuple<uint8_t, uint8_t, uint8_t>> calls;
    int resets = 0;
    void* attachedUser = nullptr;
    UEF_PART_CTRL_FUNC attached = nullptr;
};

struct ToneGeneratorTg {
    ToneGeneratorTg() { prm.effectHost = &host; }
    void init() { utg->InitWithPrm(&prm); }
    void send(std::initializer_list<uint8_t> bytes)
    {
        std::vector<uint8_t> b(bytes);
        utg->MessageHandler(b.data(), static_cast<uint32_t>(b.size()));
    }
    // A QX system-on message: the effect host answers every one it sees.
    void probe() { send({0x00, 0x7E, 0x00, 0x00}); }
    RecordingHost host;
    UTG::UTG_INIT_PRM prm;
    std::unique_ptr<UTG::UTG_CONCRETE> utg = std::make_unique<UTG::UTG_CONCRETE>();
};

struct Counter {
    static void Count(void* p) { ++static_cast<Counter*>(p)->calls; }
    int calls = 0;
};

} // namespace

TEST(ToneGenerator, NothingWorksBeforeInitialisation)
{
    ToneGeneratorTg tg;
    tg.probe();
    tg.utg->TimerHandler();
    const uint8_t query[5] = {0x00, 0x00, 0x00, 0x00, 0};
    EXPECT_EQ(tg.utg->GetTgParameter(query), 255);
    EXPECT_FALSE(tg.utg->IsReady());
    EXPECT_TRUE(tg.host.calls.empty());

    tg.init();
    EXPECT_TRUE(tg.utg->IsReady());
    EXPECT_EQ(tg.host.resets, 1);
    EXPECT_EQ(tg.host.attachedUser, tg.utg.get());
    EXPECT_NE(tg.host.attached, nullptr);
    EXPECT_EQ(tg.utg->KeyBasedPart(), 127);
    tg.probe();
    EXPECT_EQ(tg.host.calls.size(), 1u); // the earlier message was not kept
}

TEST(ToneGenerator, TimersCountTicks)
{
    ToneGeneratorTg tg;
    tg.init();
    UTG::TMR_C every3, once, none, self;
    Counter c3, c1, c0;
    every3.Init(tg.utg.get());
    once.Init(tg.utg.get());
    none.Init(tg.utg.get());
    every3.Attach(&Counter::Count, &c3, 3);
    once.AttachOnce(&Counter::Count, &c1, 2);
    none.Attach(&Counter::Count, &c0, 0); // a period of 0 changes nothing
    EXPECT_FALSE(none.IsAttached());

    // A periodic timer that detaches itself in its callback, placed before
    // the others run: the walk goes on over the rest.
    struct SelfDetach {
        UTG::TMR_C* timer;
        int calls = 0;
        static void Run(void* p)
        {
            auto* s = static_cast<SelfDetach*>(p);
            ++s->calls;
            s->timer->Detach();
        }
    } sd{&self};
    self.Init(tg.utg.get());
    self.Attach(&SelfDetach::Run, &sd, 1);

    std::vector<int> fired3;
    for (int tick = 1; tick <= 9; ++tick) {
        const int before = c3.calls;
        tg.utg->TimerHandler();
        if (c3.calls != before)
            fired3.push_back(tick);
    }
    EXPECT_EQ(fired3, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(c1.calls, 1);
    EXPECT_FALSE(once.IsAttached());
    EXPECT_EQ(sd.calls, 1);
    EXPECT_FALSE(self.IsAttached());
    EXPECT_EQ(c0.calls, 0);

    // Attaching an attached timer only replaces its values.
    every3.Attach(&Counter::Count, &c3, 1);
    tg.utg->TimerHandler();
    EXPECT_EQ(c3.calls, 4);
    every3.Detach();
    EXPECT_FALSE(every3.IsAttached());
    tg.utg->TimerHandler();
    EXPECT_EQ(c3.calls, 4);
}

TEST(ToneGenerator, DampListIsSentBeforeItOverflows)
{
    Harness h;
    UTG::DRV_M drv;
    drv.Init(nullptr, h.core());
    for (int i = 0; i < 16; ++i)
        drv.AddDampCh(vtg_GetChnlPtr(i, h.core()), 100, 255);
    EXPECT_EQ(drv.DampCount(), 16);
    // The seventeenth sends the sixteen first and starts a new list.
    VTG_TAG_CHNL* last = vtg_GetChnlPtr(16, h.core());
    drv.AddDampCh(last, 90, 255);
    EXPECT_EQ(drv.DampCount(), 1);
    EXPECT_EQ(drv.DampList()[0].ch, last);
    EXPECT_EQ(drv.DampList()[0].rate, 90);
    drv.DampTrigger();
    EXPECT_EQ(drv.DampCount(), 0);
    drv.DampTrigger(); // an empty list sends nothing
    EXPECT_EQ(drv.DampCount(), 0);
}

TEST(ToneGenerator, FreeLfoWaveSlots)
{
    UTG::DRV_M drv;
    drv.Init(nullptr, nullptr);
    const int16_t wave[4] = {};
    struct Step {
        uint32_t identifier;
        uint8_t slot;
    };
    const Step steps[] = {
        {2, 0},   // shared identifiers 1-4 live in slots 0-7
        {2, 0},   // the same identifier shares its slot
        {3, 1},
        {0, 2},   // no sharing: the first free slot of all
        {6, 8},   // identifiers from 6 live in slots 8-127
        {6, 8},
        {5, 255}, // refused
    };
    for (const Step& s : steps)
        EXPECT_EQ(drv.SetFreeLfoWave(0, wave, s.identifier), s.slot) << s.identifier;
    EXPECT_EQ(drv.SetFreeLfoWave(0, wave, 1), 3);
    EXPECT_EQ(drv.SetFreeLfoWave(0, wave, 4), 4);
    for (uint8_t s : {5, 6, 7})
        EXPECT_EQ(drv.SetFreeLfoWave(0, wave), s);
    EXPECT_EQ(drv.SetFreeLfoWave(0, wave), 9); // 8 is taken
    drv.ReleaseFreeLfoWave(0, 0);                // identifier 2's slot
    EXPECT_FALSE(drv.LfoSlotUsed(0));
    EXPECT_EQ(drv.SetFreeLfoWave(0, wave), 0);
    EXPECT_EQ(drv.SetFreeLfoWave(0, wave, 2), 255); // slots 0-7 are full
    drv.ReleaseFreeLfoWave(0, 200);                 // no such slot: nothing happens
    EXPECT_TRUE(drv.LfoSlotUsed(7));
}

TEST(ToneGenerator, PeriodicDriverListRates)
{
    struct Case {
        uint8_t rate;
        int period;
        int links;
    };
    const Case cases[] = {{1, 10, 13}, {2, 5, 26}, {3, 3, 39}, {4, 2, 52}, {5, 2, 65}, {6, 1, 77},
                          {7, 1, 90}, {8, 1, 103}, {9, 1, 116}, {10, 1, 128}, {40, 1, 128}};
    ToneGeneratorTg tg;
    tg.init();
    for (const Case& c : cases) {
        UTG::DRV_CYCLE list;
        list.Init(c.rate, tg.utg.get());
        EXPECT_EQ(list.Period(), c.period) << int(c.rate);
        EXPECT_EQ(list.LinksPerTick(), c.links) << int(c.rate);
    }
}

namespace {
std::vector<int> served;
void Serve(UTG::DRV_CH_C* ch)
{
    served.push_back(static_cast<int>(reinterpret_cast<intptr_t>(ch)));
}
UTG::DRV_CH_C* Ch(int n)
{
    return reinterpret_cast<UTG::DRV_CH_C*>(static_cast<intptr_t>(n));
}
} // namespace

TEST(ToneGenerator, PeriodicDriverListSweeps)
{
    ToneGeneratorTg tg;
    tg.init();
    UTG::DRV_CYCLE list;
    list.Init(1, tg.utg.get());
    // An empty list only counts ticks.
    list.Periodic();
    EXPECT_EQ(list.Counter(), 1);

    std::vector<UTG::TAG_DRV_CYCLE_CH> links(20);
    for (int i = 0; i < 20; ++i)
        list.AddCycleLink(&links[i], Ch(i + 1), &Serve);
    // Rate 1: a sweep starts every tenth tick and serves 13 links a tick.
    std::vector<size_t> perTick;
    for (int tick = 2; tick <= 20; ++tick) {
        served.clear();
        list.Periodic();
        perTick.push_back(served.size());
    }
    const std::vector<size_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 13, 7, 0, 0, 0, 0, 0, 0, 0, 0, 13};
    EXPECT_EQ(perTick, expected);
    // The sweep is under way at link 14: deleting it moves the cursor on.
    ASSERT_EQ(list.Cursor(), &links[13]);
    EXPECT_TRUE(list.DelCycleLink(&links[13]));
    EXPECT_EQ(list.Cursor(), &links[14]);
    EXPECT_FALSE(list.DelCycleLink(&links[13]));
    EXPECT_EQ(links[13].channel, nullptr);
    EXPECT_TRUE(list.DelCycleLink(&links[19]));
    EXPECT_EQ(list.Tail(), &links[18]);
    served.clear();
    list.Periodic();
    EXPECT_EQ(served, (std::vector<int>{15, 16, 17, 18, 19}));
}

TEST(ToneGenerator, RandomSource)
{
    UTG::DRV_RND rnd;
    rnd.Seed(12345);
    std::vector<int> got;
    for (int i = 0; i < 5; ++i)
        got.push_back(rnd.GetRandomValue());
    EXPECT_EQ(got, (std::vector<int>{50, 229, 61, 94, 97}));
    // Seeded from the engine's render counter.
    Harness h;
    h.render(64 * 3);
    rnd.Init(h.core());
    EXPECT_EQ(rnd.State(), vtg_GetDacCounter(nullptr, h.core()));
}

TEST(ToneGenerator, ControlByteBlocksAndFilters)
{
    ToneGeneratorTg tg;
    tg.init();
    // 7F 00 05 blocks everything, itself included, from the effect host too.
    tg.send({0x7F, 0x00, 0x05, 0x00});
    EXPECT_EQ(tg.utg->GetTgCtrl() & 0x80, 0x80);
    tg.host.calls.clear();
    tg.probe();
    tg.send({0x90, 60, 100, 0});
    EXPECT_TRUE(tg.host.calls.empty());
    EXPECT_FALSE(tg.utg->NoteOnSeen());
    // 7F 00 00 with any b3 lifts the block and is dropped itself.
    tg.send({0x7F, 0x00, 0x00, 0x09});
    EXPECT_EQ(tg.utg->GetTgCtrl() & 0x80, 0);
    EXPECT_TRUE(tg.host.calls.empty());
    tg.probe();
    EXPECT_EQ(tg.host.calls.size(), 1u);

    // Bit 6 keeps note-ons from the parts but not note-offs, and the effect
    // host still sees both.
    tg.send({0x7F, 0x01, 0x01, 0x00});
    tg.send({0x90, 60, 0, 0});
    EXPECT_FALSE(tg.utg->NoteOnSeen());
    tg.send({0x90, 60, 100, 0});
    EXPECT_FALSE(tg.utg->NoteOnSeen());
    tg.send({0x7F, 0x01, 0x00, 0x00});
    tg.send({0x90, 60, 100, 0});
    EXPECT_TRUE(tg.utg->NoteOnSeen());

    tg.send({0x7C, 0x0B, 0x01, 0x00});
    EXPECT_EQ(tg.utg->GetTgCtrl(), 0x10);
    tg.send({0x7C, 0x0B, 0x00, 0x00});
    EXPECT_EQ(tg.utg->GetTgCtrl(), 0x00);

    EXPECT_TRUE(tg.utg->ChkTgCtrl(0x90));
    tg.utg->SetTgCtrl(0x80);
    EXPECT_FALSE(tg.utg->ChkTgCtrl(0x0501007F)); // not 7F 00 00
    EXPECT_EQ(tg.utg->GetTgCtrl(), 0x80);
    EXPECT_FALSE(tg.utg->ChkTgCtrl(0x0500007F));
    EXPECT_EQ(tg.utg->GetTgCtrl(), 0x00);
}

TEST(ToneGenerator, ReloadReadsTheNewImageWithItsSize)
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    ElementSpec e;
    e.blocks[synthtest::kOsc] = OscBlock(w);
    b.Add(0, 0, 5, Common(0x10), {e.Build()});
    const Bytes image = b.Build();

    Harness h;
    UTG::UTG_CONCRETE& utg = h.object().toneGenerator();
    UTG_VCE_INFO info;
    utg.GetVceInfo(0, 0, 5, &info);
    EXPECT_EQ(info.kind, 0u); // the harness's voice image holds nothing

    uint64_t swap[4] = {};
    const uint8_t* wave = h.wave.bytes.data();
    std::memcpy(&swap[0], &wave, 8);
    swap[1] = h.wave.bytes.size();
    const uint8_t* voice = image.data();
    std::memcpy(&swap[2], &voice, 8);
    swap[3] = image.size();
    ASSERT_EQ(h.synth()->SetAdditionalData(3, swap, sizeof swap), 0);
    EXPECT_EQ(utg.Vd()->PackagedSpan(0).size, image.size());
    utg.GetVceInfo(0, 0, 5, &info);
    EXPECT_EQ(info.kind, 1u);

    // The same image one byte short of its last element: the voice no
    // longer fits and reads as the empty view.
    swap[3] = UTG::Rd32(image.data() + 32) - 1;
    ASSERT_EQ(h.synth()->SetAdditionalData(3, swap, sizeof swap), 0);
    UTG::VD_STORAGE view;
    EXPECT_FALSE(utg.Vd()->CreateVce(view, 0, 0, 5));
    EXPECT_EQ(view.View()->ElementCount(), 0u);
}

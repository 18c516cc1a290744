// The effect-unit block, its host and the block cores: type selection,
// parameter clamping and control offsets, pending changes, write suppress,
// resets, pages, timer ticks, LFO registers, fades and result codes. A
// recording family and a recording module stand for the effect programs and
// modules that are built later.

#include "synth/effects/keff_dmi.h"
#include "synth/effects/sef_block.h"
#include "synth/effects/uef_preset.h"
#include "synth/effects/up_base_type.h"
#include "synth/effects/up_families.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace keff::dmi::up;
using keff::dmi::CCore;

namespace {

const int32_t kBad = static_cast<int32_t>(0x80000002u);
const int32_t kUnsupported = static_cast<int32_t>(0x80000001u);

// ---- A recording family ----

struct EntryCall {
    uint8_t mode, index;
    uint16_t uprm[32];
    uint16_t hprm[32];
    uint8_t blockKind;
};

struct Log {
    std::vector<EntryCall> entries;
    int constCalls = 0;
    bool hookCalled = false;
} g_log;

const UP_ConstCoef_s kConstCoef[] = {{10, 1234}, {200, 7}}; // the second is past the images
const UP_ConstAdrs_s kConstAdrs[] = {{9, 4321}};
const UP_ConstLfo_s kConstLfo[] = {{1, 0x40000155u}};

void recConst(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    ++g_log.constCalls;
    up_MakeConstPrm(out, sizeof kConstCoef, kConstCoef, sizeof kConstAdrs, kConstAdrs, sizeof kConstLfo, kConstLfo,
                    0, nullptr);
}

void recPrmInfo(UP_CBlock_s*, int32_t, UP_PrmInfo_s* out)
{
    out->ids = nullptr;
}

// User 0: 10-100; user 1: 0-127; others 0-0 (local type 0) or 0-127
// (local type 1); hidden 0: 52-76.
uint16_t recVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    switch (kind) {
    case 0: return index == 0 ? 100 : (index == 1 || ctx->typeIndex == 1 ? 127 : 0);
    case 1: return index == 0 ? 10 : 0;
    case 2: return index == 0 ? 76 : 0;
    case 3: return index == 0 ? 52 : 0;
    default: return 0;
    }
}

uint16_t recTypInfo(UP_CBlock_s*, int32_t)
{
    return 0;
}

void recHook(UP_CBlock_s*)
{
    g_log.hookCalled = true;
}

const uint16_t kCoefRegs[2] = {3, 4};

void recEntry(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    EntryCall c;
    c.mode = mode;
    c.index = index;
    std::copy(ctx->Uprm, ctx->Uprm + 32, c.uprm);
    std::copy(ctx->Hprm, ctx->Hprm + 32, c.hprm);
    c.blockKind = ctx->blockKind;
    g_log.entries.push_back(c);
    const int16_t values[2] = {static_cast<int16_t>(ctx->Uprm[1]), static_cast<int16_t>(ctx->Hprm[0])};
    if (mode == 0) {
        ctx->batchFlag = 1;
        ctx->uS_SendCoef(ctx, 2, values, kCoefRegs);
        ctx->batchFlag = 0;
        ctx->postInitHook = recHook;
    } else {
        ctx->uS_SendCoef(ctx, 2, values, kCoefRegs);
    }
}

const UP_EffectDataList_s kRecording = {2,      u5m_ModList.microcode, recConst, recPrmInfo, recVarPrmInfo,
                                        recTypInfo, recEntry, u5m_ModList.inputStep, 4};

// Ids 125 and 126 (served by the modulation module's slot) stand for the
// recording family's local types 0 and 1; the rest is the program's table.
class TestTypes : public CSefUpBaseEffTypBase {
public:
    bool GetTypeExists(UP_BASE_EFFECT_TYPE_ID id) const override
    {
        return id == 125 || id == 126 || s_base.GetTypeExists(id);
    }
    const UP_EffectDataList_s* GetEffectDataList(UP_BASE_EFFECT_TYPE_ID id) const override
    {
        return id == 125 || id == 126 ? &kRecording : s_base.GetEffectDataList(id);
    }
    uint16_t GetLocalEffectTypeID(UP_BASE_EFFECT_TYPE_ID id) const override
    {
        return id == 125 ? 0 : id == 126 ? 1 : s_base.GetLocalEffectTypeID(id);
    }
} g_types;

// ---- A recording module ----

class RecordingModule : public sef::McdBase {
public:
    explicit RecordingModule(float* work) : McdBase(work) {}
    void Reset() override { ++resets; }
    void SetSampleRate(float r) override { rate = r; }
    void SetParameter(int kind, float v) override { parameters.push_back({kind, v}); }
    int GetLfoNums() override { return lfoNums; }
    void SetCoef(short v, unsigned short reg) override { coefs.push_back({reg, v}); }
    void SetAdrs(unsigned int v, unsigned short reg) override { adrs.push_back({reg, v}); }
    void SendMcode16bitData(unsigned short, unsigned char, unsigned short) override {}
    void SendBlockIpr(unsigned char s) override { ipr.push_back(s); }
    // Doubles the input, leaves a mark in the delay memory and records the
    // page lengths and the first LFO page.
    bool ProcessPage(float** in, float** out, int n) override
    {
        work_[sef::kLfoPages + sef::kScratch + 1000] = 0.75f;
        pages.push_back(n);
        lfo0.assign(lfo_[0], lfo_[0] + n);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                out[c][i] = 2.0f * in[c][i];
        return true;
    }
    int resets = 0;
    float rate = 0.0f;
    int lfoNums = 4;
    std::vector<std::pair<int, float>> parameters;
    std::vector<std::pair<int, int>> coefs;
    std::vector<std::pair<int, unsigned>> adrs;
    std::vector<int> ipr;
    std::vector<int> pages;
    std::vector<float> lfo0;
};

class TestBlock : public sef::BlockU5mNew {
public:
    TestBlock() : BlockU5mNew(2, 0, 2), recorder(workArea_)
    {
        modules_[static_cast<int>(sef::McdKind::Mod)] = &recorder;
        Initialize();
        SetTypeSource(&g_types);
    }
    RecordingModule recorder;
};

uint16_t kUser[32], kHidden[32];

// A block running local type `local` of the recording family, applied at
// once as the core does (type, then rate).
std::unique_ptr<TestBlock> makeBlock(int local = 0, uint16_t user0 = 50)
{
    g_log = Log();
    std::unique_ptr<TestBlock> b(new TestBlock);
    for (int i = 0; i < 32; ++i)
        kUser[i] = kHidden[i] = 0;
    kUser[0] = user0;
    kUser[1] = 100;
    kHidden[0] = 64;
    b->SetType(local == 0 ? 125 : 126, kUser, kHidden);
    b->SetSampleRate(44100.0f);
    return b;
}

TEST(EffectBlock, TypeAppliedWithConstantsFullInitialiseAndRegisters)
{
    auto b = makeBlock();
    EXPECT_FALSE(b->resetPending());
    EXPECT_EQ(b->working().baseTypeId, 125u);
    EXPECT_EQ(b->working().familyRecord, &kRecording);
    EXPECT_EQ(b->currentModule(), &b->recorder);
    EXPECT_EQ(b->working().driveRef, 68);
    EXPECT_EQ(b->lfoCount(), 4);
    EXPECT_EQ(b->recorder.rate, 44100.0f);
    ASSERT_EQ(g_log.entries.size(), 1u);
    EXPECT_EQ(g_log.entries[0].mode, 0);
    EXPECT_TRUE(g_log.hookCalled);
    // Images: constants (the one past the image dropped) and the batch.
    EXPECT_EQ(b->working().coefImage[10], 1234);
    EXPECT_EQ(b->working().coefImage[3], 100);
    EXPECT_EQ(b->working().coefImage[4], 64);
    EXPECT_EQ(b->working().adrsImage[3], 4321u);
    EXPECT_EQ(b->working().lfoImage[1], 0x40000155u);
    // Every register rewritten once, after the batch, at rate 0 then back.
    EXPECT_EQ(b->recorder.coefs.size(), 96u);
    EXPECT_EQ(b->recorder.coefs[3], std::make_pair(3, 100));
    EXPECT_EQ(b->recorder.adrs.size(), 32u);
    EXPECT_EQ(b->recorder.adrs[3], std::make_pair(9, 4321u));
    ASSERT_EQ(b->recorder.ipr.size(), 2u);
    EXPECT_EQ(b->recorder.ipr[0], 0);
    EXPECT_EQ(b->lfo(1).regFreq, 0x155);
    EXPECT_EQ(b->lfo(1).regWave, 0x4000);
    // The module was told the connection mode.
    ASSERT_FALSE(b->recorder.parameters.empty());
    EXPECT_EQ(b->recorder.parameters.back(), std::make_pair(0, 2.0f));
}

TEST(EffectBlock, ParametersClampToTheProgramsRange)
{
    auto b = makeBlock(0, 5); // below the minimum 10
    EXPECT_EQ(b->GetUprm(0), 10);
    struct Case {
        uint8_t index;
        uint16_t value, stored;
    } cases[] = {{0, 101, 100}, {0, 0xFFFF, 100}, {0, 9, 10}, {1, 127, 127}, {1, 200, 127}, {5, 3, 0}};
    for (const Case& c : cases) {
        g_log.entries.clear();
        b->SetUprm(c.index, c.value);
        EXPECT_EQ(b->GetUprm(c.index), c.stored) << int(c.index) << " " << c.value;
        EXPECT_EQ(b->working().Uprm[c.index], c.stored);
        ASSERT_EQ(g_log.entries.size(), 1u);
        EXPECT_EQ(g_log.entries[0].mode, 1);
        EXPECT_EQ(g_log.entries[0].index, c.index);
    }
    b->SetHprm(0, 90);
    EXPECT_EQ(b->GetHprm(0), 76);
    EXPECT_EQ(g_log.entries.back().mode, 2);
    b->SetHprm(0, 1);
    EXPECT_EQ(b->GetHprm(0), 52);
    EXPECT_EQ(b->GetUmax(0), 100);
    EXPECT_EQ(b->GetUmin(0), 10);
    EXPECT_EQ(b->GetHmax(0), 76);
    EXPECT_EQ(b->GetHmin(0), 52);
}

TEST(EffectBlock, ControlOffsetsMoveByTheirShareOfTheRange)
{
    auto b = makeBlock();
    b->SetUprm(1, 20);
    // Range 0-127: +64 moves by half of 128, -128 by all of it.
    struct Case {
        int16_t offset;
        uint16_t value;
    } cases[] = {{64, 84}, {-128, 0}, {127, 127}, {0, 20}, {-10, 10}};
    for (const Case& c : cases) {
        b->SetCprm(1, c.offset);
        EXPECT_EQ(b->working().Uprm[1], c.value) << c.offset;
        EXPECT_EQ(b->GetUprm(1), 20);
        EXPECT_EQ(b->GetCprm(1), c.offset);
        EXPECT_EQ(g_log.entries.back().mode, 1);
        EXPECT_EQ(g_log.entries.back().uprm[1], c.value);
    }
    // Range 10-100 (91 values): +64 gives 50 + 45 = 95; at the maximum it
    // stays there.
    b->SetCprm(0, 64);
    EXPECT_EQ(b->working().Uprm[0], 95);
    b->SetUprm(0, 100);
    EXPECT_EQ(b->working().Uprm[0], 100);
}

TEST(EffectBlock, ValuesSetDuringATypeChangeWaitForTheReset)
{
    auto b = makeBlock();
    b->SetCprm(1, 64);
    float l[64] = {}, r[64] = {};
    float* io[2] = {l, r};
    for (int i = 0; i < 40; ++i) // faded in
        b->Process(io, io, 64);
    g_log.entries.clear();
    b->SetType(126, kUser, kHidden);
    EXPECT_TRUE(b->typePending());
    EXPECT_EQ(b->GetCprm(1), 0); // the type change cleared the offsets
    b->SetUprm(1, 30);
    b->SetUprm(5, 99); // local type 1 allows 0-127 here
    b->SetCprm(1, 64);
    EXPECT_TRUE(g_log.entries.empty());
    EXPECT_EQ(b->working().Uprm[1], 127); // still the old type's value (100 + 64, at most 127)
    EXPECT_EQ(b->working().typeIndex, 0);
    EXPECT_EQ(b->GetUprm(5), 99);
    // The old type fades out over 43 ms; then the reset applies everything.
    int calls = 0;
    while (b->typePending() && calls < 100) {
        b->Process(io, io, 64);
        ++calls;
    }
    EXPECT_GE(calls, 29);
    EXPECT_LE(calls, 31);
    EXPECT_EQ(b->working().typeIndex, 1);
    ASSERT_FALSE(g_log.entries.empty());
    EXPECT_EQ(g_log.entries[0].mode, 0);
    EXPECT_EQ(g_log.entries[0].uprm[1], 30 + 64);
    EXPECT_EQ(g_log.entries[0].uprm[5], 99);
}

TEST(EffectBlock, WriteSuppressKeepsSendsInTheImages)
{
    auto b = makeBlock();
    UP_CBlock_s& ctx = b->working();
    const int16_t v[2] = {111, 222};
    const uint16_t regs[2] = {20, 21};
    const uint32_t a[1] = {77};
    const uint16_t aregs[1] = {12};
    const uint8_t lfos[1] = {2};
    ctx.lfoImage[2] = 0x20000123u;
    b->recorder.coefs.clear();
    b->recorder.adrs.clear();
    ctx.batchFlag = 1;
    ctx.uS_SendCoef(&ctx, 2, v, regs);
    ctx.uS_SendAdrs(&ctx, 1, a, aregs);
    ctx.uS_SendLfo(&ctx, 3, 1, lfos);
    EXPECT_EQ(ctx.coefImage[20], 111);
    EXPECT_EQ(ctx.adrsImage[4], 77u);
    EXPECT_TRUE(b->recorder.coefs.empty());
    EXPECT_TRUE(b->recorder.adrs.empty());
    EXPECT_EQ(b->lfo(2).regFreq, 0);
    ctx.batchFlag = 0;
    ctx.uS_SendCoef(&ctx, 2, v, regs);
    ctx.uS_SendLfo(&ctx, 3, 1, lfos);
    ASSERT_EQ(b->recorder.coefs.size(), 2u);
    EXPECT_EQ(b->recorder.coefs[1], std::make_pair(21, 222));
    EXPECT_EQ(b->lfo(2).regFreq, 0x123);
    EXPECT_EQ(b->lfo(2).regWave, 0x2000);
    // Registers past the images reach the module only; an LFO past the
    // image count is not read.
    const uint16_t far[1] = {500};
    const uint8_t farLfo[1] = {9};
    ctx.uS_SendCoef(&ctx, 1, v, far);
    ctx.uS_SendAdrs(&ctx, 1, a, far);
    ctx.uS_SendLfo(&ctx, 3, 1, farLfo);
    EXPECT_EQ(b->recorder.coefs.back(), std::make_pair(500, 111));
}

TEST(EffectBlock, AModeChangeReinitialisesTheType)
{
    auto b = makeBlock();
    float l[64] = {}, r[64] = {};
    float* io[2] = {l, r};
    g_log.entries.clear();
    b->SetMode(1);
    EXPECT_TRUE(b->modePending());
    EXPECT_EQ(b->working().blockKind, 2);
    for (int i = 0; i < 40 && b->resetPending(); ++i)
        b->Process(io, io, 64);
    EXPECT_FALSE(b->modePending());
    EXPECT_EQ(b->working().blockKind, 1);
    ASSERT_EQ(g_log.entries.size(), 1u);
    EXPECT_EQ(g_log.entries[0].mode, 0);
    EXPECT_EQ(g_log.entries[0].blockKind, 1);
    EXPECT_EQ(b->working().baseTypeId, 125u);
}

TEST(EffectBlock, ATypeChangeClearsTheDelayMemoryAndTheHook)
{
    auto b = makeBlock();
    float l[64] = {}, r[64] = {};
    float* io[2] = {l, r};
    for (int i = 0; i < 40; ++i) // faded in
        b->Process(io, io, 64);
    b->recorder.pages.clear();
    const float* delay = b->workArea() + sef::kLfoPages + sef::kScratch;
    EXPECT_EQ(delay[1000], 0.75f);
    g_log.hookCalled = false;
    uint16_t user[32] = {}, hidden[32] = {};
    b->SetType(124, user, hidden); // thru: the modulation family's placeholder
    for (int i = 0; i < 40 && b->resetPending(); ++i)
        b->Process(io, io, 64);
    EXPECT_EQ(b->currentModule(), b->module(sef::McdKind::Thru));
    EXPECT_EQ(delay[1000], 0.0f);
    EXPECT_FALSE(g_log.hookCalled);
    EXPECT_EQ(b->working().postInitHook, nullptr);
    // The old module kept running while the output faded.
    EXPECT_GT(b->recorder.pages.size(), 25u);
}

TEST(EffectBlock, AnUnknownTypeOrMissingListChangesNothing)
{
    auto b = makeBlock();
    b->SetType(106, kUser, kHidden);
    b->SetType(125, nullptr, kHidden);
    b->SetType(125, kUser, nullptr);
    EXPECT_FALSE(b->resetPending());
    EXPECT_EQ(b->pending().baseTypeId, 125u);
}

TEST(EffectBlockHost, PagesTicksAndLfoRegisters)
{
    auto b = makeBlock();
    std::vector<float> l(512, 0.25f), r(512, 0.25f);
    float* io[2] = {l.data(), r.data()};
    b->recorder.pages.clear();
    b->Process(io, io, 150);
    EXPECT_EQ(b->recorder.pages, (std::vector<int>{64, 64, 22}));
    EXPECT_EQ(b->tickCounter(), 150u);
    EXPECT_EQ(b->tickPeriod(), 441u);

    // A one-shot timer armed now fires at the first tick: in the 7th page of
    // 64-sample calls from a fresh count.
    auto c = makeBlock();
    int fired = 0;
    up_TimerAttach(&c->working().timers[1], [](void* p) { ++*static_cast<int*>(p); }, &fired, 1, 0);
    for (int page = 1; page <= 7; ++page) {
        c->Process(io, io, 64);
        EXPECT_EQ(fired, page == 7 ? 1 : 0) << page;
    }
    EXPECT_EQ(c->tickCounter(), 7u);
    EXPECT_EQ(up_TimerGetStatus(&c->working().timers[1]), 0);

    // LFO registers: only below the LFO count.
    c->WriteRegister(5, 7, 0x100);
    EXPECT_EQ(c->lfo(7).regFreq, 0);
    c->WriteRegister(5, 3, 0x100);
    c->WriteRegister(6, 3, 0x4000);
    EXPECT_EQ(c->lfo(3).regFreq, 0x100);
    EXPECT_EQ(c->lfo(3).regWave, 0x4000);
    // Reset by mask: kinds 3 and 4.
    c->WriteRegister(5, 0, 0x3FF);
    c->WriteRegister(6, 0, 0x2000); // saw up
    c->Process(io, io, 64);
    EXPECT_GT(c->lfo(0).phase, 0u);
    c->WriteRegister(3, 0, 0x0002);
    c->WriteRegister(4, 0, 0);
    EXPECT_GT(c->lfo(0).phase, 0u);
    c->WriteRegister(3, 0, 0x0001);
    c->WriteRegister(4, 0, 0);
    EXPECT_EQ(c->lfo(0).phase, 0u);
    // The module reads LFO page 0 written before it runs.
    c->Process(io, io, 64);
    ASSERT_EQ(c->recorder.lfo0.size(), 64u);
    EXPECT_EQ(c->recorder.lfo0[0], 0.0f);
    EXPECT_GT(c->recorder.lfo0[63], 0.0f);
}

TEST(EffectBlockHost, BlockTableWritesStayInsideTheTable)
{
    auto b = makeBlock();
    UP_CBlock_s& ctx = b->working();
    const uint16_t words[3] = {0x8000, 0x7FFF, 0};
    ctx.uS_SendBlockTbl(&ctx, 0, 3, words);
    EXPECT_EQ(b->blockTable()[0], -1.0f);
    EXPECT_EQ(b->blockTable()[1], 32767.0f / 32768.0f);
    EXPECT_EQ(b->blockTable()[2], 0.0f);
    // Writes past 16,384 words are dropped; a huge count does not run on.
    ctx.uS_SendBlockTbl(&ctx, 16383, 3, words);
    EXPECT_EQ(b->blockTable()[16383], -1.0f);
    ctx.uS_SendBlockTbl(&ctx, 0xFFFFFFFFu, 3, words);
    ctx.uS_SendBlockTbl(&ctx, 16382, 0xFFFFFFFFu, words);
    EXPECT_EQ(b->blockTable()[16382], -1.0f);
    EXPECT_EQ(b->blockTable()[16383], 32767.0f / 32768.0f);
}

TEST(EffectBlockHost, ModuleSelection)
{
    struct Case {
        uint32_t id;
        sef::McdKind kind;
    } cases[] = {{51, sef::McdKind::APan},  {52, sef::McdKind::APan}, {106, sef::McdKind::NoEff},
                 {107, sef::McdKind::Er},   {123, sef::McdKind::NoEff}, {124, sef::McdKind::Thru},
                 {148, sef::McdKind::Mod},  {181, sef::McdKind::Rev3}, {196, sef::McdKind::Rev},
                 {250, sef::McdKind::NoEff}, {267, sef::McdKind::Wdst}, {268, sef::McdKind::NoEff}};
    for (const Case& c : cases)
        EXPECT_EQ(sef::sef_ModuleKindOf(c.id), c.kind) << c.id;
}

TEST(EffectBlockHost, AModuleMadeCurrentTakesTheBlocksRate)
{
    auto b = makeBlock();
    uint16_t user[32] = {}, hidden[32] = {};
    float l[64] = {}, r[64] = {};
    float* io[2] = {l, r};
    b->SetType(124, user, hidden); // thru
    for (int i = 0; i < 40 && b->resetPending(); ++i)
        b->Process(io, io, 64);
    ASSERT_EQ(b->currentModule(), b->module(sef::McdKind::Thru));
    b->SetSampleRate(48000.0f);
    EXPECT_EQ(b->recorder.rate, 44100.0f); // not current: not told
    b->SetType(125, kUser, kHidden);
    for (int i = 0; i < 40 && b->resetPending(); ++i)
        b->Process(io, io, 64);
    EXPECT_EQ(b->currentModule(), &b->recorder);
    EXPECT_EQ(b->recorder.rate, 48000.0f);
    EXPECT_EQ(b->lfo(0).sampleRate, 48000.0f);
    EXPECT_EQ(b->working().sampleRate, 48000u);
    EXPECT_EQ(b->tickPeriod(), 480u);
}

// ---- Cores ----

struct EffectBlockCoreDeleter {
    void operator()(CCore* c) const { delete c; }
};
using EffectBlockCorePtr = std::unique_ptr<CCore, EffectBlockCoreDeleter>;

short get(CCore* c, int kind, int index = 0)
{
    short v = -1;
    EXPECT_EQ(c->GetDmiParameter(kind, index, &v), 0);
    return v;
}

TEST(EffectCore, VersionAndStartTypes)
{
    EffectBlockCorePtr rev(keff_dmi_CreateRevNew()), cho(keff_dmi_CreateChoNew()), var(keff_dmi_CreateVarNew());
    ASSERT_TRUE(rev && cho && var);
    uint32_t v[4];
    EXPECT_EQ(rev->GetVersion(&v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(v[0], 1u);
    EXPECT_EQ(v[1], 2u);
    EXPECT_EQ(v[2], 0u);
    EXPECT_EQ(v[3], 0u);
    EXPECT_EQ(rev->GetVersion(&v[0], nullptr, &v[2], &v[3]), kBad);
    EXPECT_EQ(get(var.get(), 1), 64);
    EXPECT_EQ(get(var.get(), 2), 0);
    EXPECT_EQ(get(rev.get(), 1), 0);
    EXPECT_EQ(get(cho.get(), 1), 0);
    EXPECT_EQ(rev->Reset(), kUnsupported);
    EXPECT_EQ(rev->SetParameter(0, 0, 1.0f), kUnsupported);
    float f;
    EXPECT_EQ(rev->GetParameter(0, 0, &f), kUnsupported);
    EffectBlockCorePtr oldVar(keff_dmi_CreateVar());
    ASSERT_TRUE(oldVar);
    EXPECT_EQ(oldVar->block()->working().driveRef, 64);
    EXPECT_EQ(var->block()->working().driveRef, 68);
}

TEST(EffectCore, NewVariationFadesThruInAndReverbChorusAreSilent)
{
    EffectBlockCorePtr var(keff_dmi_CreateVarNew()), rev(keff_dmi_CreateRevNew()), cho(keff_dmi_CreateChoNew());
    std::vector<float> out;
    float l[64], r[64];
    float* io[2] = {l, r};
    for (int call = 0; call < 40; ++call) {
        std::fill(l, l + 64, 1.0f);
        std::fill(r, r + 64, 1.0f);
        var->Process(io, io, 64);
        out.insert(out.end(), l, l + 64);
        EXPECT_EQ(std::vector<float>(l, l + 64), std::vector<float>(r, r + 64));
    }
    EXPECT_EQ(out[0], 0.0f);
    for (size_t i = 1; i < 1920; ++i) {
        EXPECT_GT(out[i], out[i - 1]) << i;
        EXPECT_LT(out[i], 1.0f) << i;
    }
    // Full scale in, full scale out: the block's output saturates at 1 - 2^-15.
    for (size_t i = 1920; i < out.size(); ++i)
        ASSERT_EQ(out[i], 32767.0f / 32768.0f) << i;

    for (CCore* c : {rev.get(), cho.get()}) {
        for (int call = 0; call < 40; ++call) {
            std::fill(l, l + 64, 0.5f);
            std::fill(r, r + 64, -0.5f);
            c->Process(io, io, 64);
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ(l[i] == 0.0f && r[i] == 0.0f, true);
        }
    }
}

TEST(EffectCore, TypeSelectionAndFallBacks)
{
    EffectBlockCorePtr rev(keff_dmi_CreateRevNew()), cho(keff_dmi_CreateChoNew()), var(keff_dmi_CreateVarNew());
    // Out-of-range MSB: refused, nothing changed.
    ASSERT_EQ(cho->SetDmiParameter(1, 0, 65), 0);
    EXPECT_EQ(cho->SetDmiParameter(1, 0, 200), kBad);
    EXPECT_EQ(cho->SetDmiParameter(2, 0, -1), kBad);
    EXPECT_EQ(get(cho.get(), 1), 65);
    // A missing LSB keeps its upper bits: 65/9 -> 65/0.
    EXPECT_EQ(cho->SetDmiParameter(2, 0, 9), 0);
    EXPECT_EQ(get(cho.get(), 1), 65);
    EXPECT_EQ(get(cho.get(), 2), 0);
    EXPECT_EQ(cho->block()->pending().baseTypeId, 125u);
    // Reverb 1/2 -> 1/0; reverb 127 -> no effect.
    rev->SetDmiParameter(1, 0, 1);
    rev->SetDmiParameter(2, 0, 2);
    EXPECT_EQ(get(rev.get(), 2), 0);
    EXPECT_EQ(rev->SetDmiParameter(1, 0, 127), 0);
    EXPECT_EQ(get(rev.get(), 1), 0);
    EXPECT_EQ(rev->block()->pending().baseTypeId, 123u);
    // Variation 63/0: no effect as a system effect, thru as an insertion.
    EXPECT_EQ(var->SetDmiParameter(1, 0, 63), 0);
    EXPECT_EQ(get(var.get(), 1), 64);
    EXPECT_EQ(var->SetDmiParameter(0, 0, 1), 0);
    EXPECT_EQ(var->connectionMode(), 1);
    EXPECT_EQ(var->SetDmiParameter(1, 0, 63), 0);
    EXPECT_EQ(get(var.get(), 1), 0);
    EXPECT_EQ(get(var.get(), 2), 0);
    EXPECT_EQ(var->SetDmiParameter(1, 0, 127), 0);
    EXPECT_EQ(get(var.get(), 1), 64);
    // Defaults of the new type are reported.
    var->SetDmiParameter(1, 0, 5);
    var->SetDmiParameter(2, 0, 16);
    EXPECT_EQ(get(var.get(), 3, 0), 3128);
    EXPECT_EQ(get(var.get(), 3, 2), 6192);
}

TEST(EffectCore, ResultCodesAndIndexes)
{
    EffectBlockCorePtr rev(keff_dmi_CreateRevNew()), var(keff_dmi_CreateVarNew());
    EXPECT_EQ(rev->SetDmiParameter(0, 0, 1), kUnsupported);
    EXPECT_EQ(var->SetDmiParameter(0, 0, 2), kBad);
    EXPECT_EQ(var->SetDmiParameter(0, 0, 0), 0);
    EXPECT_EQ(var->connectionMode(), 2);
    for (int kind : {3, 6})
        EXPECT_EQ(rev->SetDmiParameter(kind, 32, 1), kBad) << kind;
    for (int kind : {3, 6})
        EXPECT_EQ(rev->SetDmiParameter(kind, -1, 1), kBad) << kind;
    short v = 0;
    for (int kind : {3, 4, 5, 7})
        EXPECT_EQ(rev->GetDmiParameter(kind, 32, &v), kBad) << kind;
    for (int kind : {0, 6, 8, 99})
        EXPECT_EQ(rev->GetDmiParameter(kind, 0, &v), kBad) << kind;
    for (int kind : {4, 5, 9, -1})
        EXPECT_EQ(rev->SetDmiParameter(kind, 0, 1), kBad) << kind;
    EXPECT_EQ(rev->GetDmiParameter(1, 0, nullptr), kBad);
}

TEST(EffectCore, ControlListGatesOffsets)
{
    EffectBlockCorePtr var(keff_dmi_CreateVarNew());
    ASSERT_EQ(var->SetDmiParameter(1, 0, 99), 0); // dual rotary: only 15 takes offsets
    EXPECT_EQ(get(var.get(), 7, 15), 1);
    EXPECT_EQ(get(var.get(), 7, 9), 0);
    // Let the type apply, then offsets reach only parameter 15.
    float l[64] = {}, r[64] = {};
    float* io[2] = {l, r};
    for (int i = 0; i < 40 && var->block()->resetPending(); ++i)
        var->Process(io, io, 64);
    ASSERT_FALSE(var->block()->resetPending());
    EXPECT_EQ(var->SetDmiParameter(6, 9, 64), 0);
    EXPECT_EQ(var->block()->GetCprm(9), 0);
    EXPECT_EQ(var->SetDmiParameter(6, 15, 64), 0);
    EXPECT_EQ(var->block()->GetCprm(15), 64);
    // A row without a control row of its own takes that of LSB & 0xFFE0.
    ASSERT_EQ(var->SetDmiParameter(2, 0, 1), 0); // 99/1
    EXPECT_EQ(get(var.get(), 7, 15), 1);
    // Limits are the family's: rotor 1's slow speed runs 0-63.
    EXPECT_EQ(get(var.get(), 4, 0), 63);
    EXPECT_EQ(get(var.get(), 5, 0), 0);
}

TEST(EffectCore, SampleRateRefusesNonPositiveAndNonFinite)
{
    EffectBlockCorePtr var(keff_dmi_CreateVarNew());
    const float bad[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (float r : bad) {
        EXPECT_EQ(var->SetSampleRate(r), kBad) << r;
        EXPECT_EQ(var->block()->sampleRate(), 44100.0f);
        EXPECT_EQ(var->block()->working().sampleRate, 44100u);
        EXPECT_EQ(var->block()->tickPeriod(), 441u);
    }
    EXPECT_EQ(var->SetSampleRate(96000.0f), 0);
    EXPECT_EQ(var->block()->working().sampleRate, 96000u);
    EXPECT_EQ(var->block()->tickPeriod(), 960u);
}

} // namespace

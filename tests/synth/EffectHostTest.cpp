// The effect host: levels, message mapping and page processing over the
// reverb, chorus and variation cores.

#include "synth/effects/keff_dmi.h"
#include "synth/effects/sef_block.h"
#include "synth/effects/sef_filter.h"
#include "synth/Suef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using ksyn::sutg::CSuef;

namespace {

enum Path { RevMain, ChoMain, ChoRev, VarMain, VarRev, VarCho };

// A user parameter as the core reports it.
int uprm(keff::dmi::CCore* core, int n)
{
    short v = -1;
    EXPECT_EQ(core->GetDmiParameter(3, n, &v), 0);
    return static_cast<uint16_t>(v);
}

struct Host {
    Host() : host(ksyn::sutg::suef_Create(64, bus[0], bus[1], bus[2], bus[3], bus[4], bus[5], bus[6], bus[7])) {}
    ~Host() { delete host; }
    void msg(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
    {
        uef_RcvMessage(host, uint32_t(b0) << 24 | uint32_t(b1) << 16 | uint32_t(b2) << 8 | b3);
    }
    float bus[8][64] = {};
    CSuef* host;
};

TEST(EffectHost, LevelsAfterReset)
{
    Host h;
    ASSERT_NE(h.host, nullptr);
    EXPECT_NEAR(h.host->targetLeft(RevMain), 0.7071, 1e-4);
    EXPECT_NEAR(h.host->targetRight(ChoMain), 0.7071, 1e-4);
    EXPECT_EQ(h.host->targetLeft(ChoRev), 0.0f);
    EXPECT_NEAR(h.host->targetLeft(VarMain), 0.5, 1e-6);
    EXPECT_NEAR(h.host->targetLeft(VarRev), 0.00288, 0.00001);
    EXPECT_NEAR(h.host->targetRight(VarCho), 0.00288, 0.00001);
    EXPECT_EQ(h.host->core(0)->typeMsb(), 0x01);
    EXPECT_EQ(h.host->core(1)->typeMsb(), 0x41);
    EXPECT_EQ(h.host->core(2)->typeMsb(), 0x05);
    EXPECT_EQ(h.host->core(2)->connectionMode(), 2);
}

TEST(EffectHost, ReturnPanAndConnection)
{
    Host h;
    h.msg(0x02, 0x01, 0x0C, 127); // reverb return
    h.msg(0x02, 0x01, 0x0D, 1);   // reverb pan hard left
    EXPECT_NEAR(h.host->targetLeft(RevMain), 2.0, 1e-6);
    EXPECT_EQ(h.host->targetRight(RevMain), 0.0f);
    h.msg(0x02, 0x01, 0x0C, 0);
    EXPECT_EQ(h.host->targetLeft(RevMain), 0.0f);

    h.msg(0x02, 0x01, 0x5A, 1); // variation as a system effect
    EXPECT_EQ(h.host->core(2)->connectionMode(), 1);
    EXPECT_NEAR(h.host->targetLeft(VarMain), 0.7071, 1e-4);
    EXPECT_EQ(h.host->targetLeft(VarRev), 0.0f);
    EXPECT_EQ(h.host->targetRight(VarCho), 0.0f);
    h.msg(0x02, 0x01, 0x5A, 2); // stored only
    EXPECT_EQ(h.host->core(2)->connectionMode(), 1);
    EXPECT_NEAR(h.host->targetLeft(VarMain), 0.7071, 1e-4);

    // Insertion levels act only for block kind 0, number 0.
    h.msg(0x02, 0x01, 0x5A, 0);
    uef_SetInsVolume(h.host, 0, 1, 255);
    EXPECT_NEAR(h.host->targetLeft(VarMain), 0.5, 1e-6);
    uef_SetInsVolume(h.host, 0, 0, 255);
    EXPECT_EQ(h.host->targetLeft(VarMain), 0.0f);

    // A reset message restores everything.
    h.msg(0x00, 0x7E, 0x00, 0x00);
    EXPECT_NEAR(h.host->targetLeft(RevMain), 0.7071, 1e-4);
    EXPECT_NEAR(h.host->targetLeft(VarMain), 0.5, 1e-6);
}

TEST(EffectHost, InsertionAssignmentIsKeptAndApplied)
{
    Host h;
    using A = CSuef::InsAssign;
    auto is = [](A a, A b) { return a.target == b.target && a.kind == b.kind && a.index == b.index; };
    EXPECT_TRUE(is(h.host->insAssign(), A{0, 17, 0}));
    const float rev = h.host->targetLeft(VarRev), cho = h.host->targetRight(VarCho);
    ASSERT_GT(rev, 0.0f);

    // Assigned to a direct output the block's sound skips reverb and chorus;
    // its level to the main bus stays. Only the low byte of the index counts.
    uef_SetInsAssign(h.host, 0, 0, 1, 0, 0x141);
    EXPECT_TRUE(is(h.host->insAssign(), A{1, 0, 0x41}));
    EXPECT_EQ(h.host->targetLeft(VarRev), 0.0f);
    EXPECT_EQ(h.host->targetRight(VarCho), 0.0f);
    EXPECT_NEAR(h.host->targetLeft(VarMain), 0.5, 1e-6);
    // Send changes while on an output stay silent, and come back with the
    // system effects.
    uef_SetInsSend(h.host, 0, 0, 1, 0);
    EXPECT_EQ(h.host->targetLeft(VarRev), 0.0f);
    uef_SetInsAssign(h.host, 0, 0, 0, 17, 1);
    EXPECT_TRUE(is(h.host->insAssign(), A{0, 17, 1}));
    EXPECT_GT(h.host->targetLeft(VarRev), rev);
    EXPECT_NEAR(h.host->targetRight(VarCho), cho, 1e-6);

    // Other blocks are not this host's; a null host is ignored.
    const struct {
        int type;
        uint16_t number;
    } others[] = {{1, 0}, {0, 1}, {2, 3}};
    for (const auto& o : others) {
        uef_SetInsAssign(h.host, o.type, o.number, 1, 1, 3);
        EXPECT_TRUE(is(h.host->insAssign(), A{0, 17, 1})) << o.type << " " << o.number;
    }
    uef_SetInsAssign(nullptr, 0, 0, 1, 1, 3);

    // As a system effect the block's own levels hold whatever the
    // assignment; a reset returns it to the system effects of set 0.
    h.msg(0x02, 0x01, 0x5A, 1);
    h.msg(0x02, 0x01, 0x58, 100); // variation send to reverb
    const float systemRev = h.host->targetLeft(VarRev);
    ASSERT_GT(systemRev, 0.0f);
    uef_SetInsAssign(h.host, 0, 0, 1, 1, 3);
    EXPECT_EQ(h.host->targetLeft(VarRev), systemRev);
    h.msg(0x00, 0x7E, 0x00, 0x00);
    EXPECT_TRUE(is(h.host->insAssign(), A{0, 17, 0}));
    EXPECT_NEAR(h.host->targetLeft(VarRev), rev, 1e-6);
}

TEST(EffectHost, VariationParameters)
{
    Host h;
    h.msg(0x02, 0x01, 0x43, 0x05); // LSB of parameter 0
    h.msg(0x02, 0x01, 0x42, 0x02); // MSB of parameter 0
    EXPECT_EQ(h.host->variationRecord(0), (2 << 7) | 5);
    EXPECT_EQ(uprm(h.host->core(2), 0), (2 << 7) | 5);
    h.msg(0x02, 0x01, 0x40, 0x10); // a type change clears the records
    EXPECT_EQ(h.host->core(2)->typeMsb(), 0x10);
    EXPECT_EQ(h.host->variationRecord(0), 0);
    h.msg(0x02, 0x01, 0x70, 0x33); // LSB-only parameter 10
    EXPECT_EQ(uprm(h.host->core(2), 10), 0x33);
    h.msg(0x02, 0x01, 0x02, 0x44); // reverb parameter 0
    EXPECT_EQ(uprm(h.host->core(0), 0), 0x44);
    h.msg(0x02, 0x01, 0x30, 0x21); // chorus parameter 10
    EXPECT_EQ(uprm(h.host->core(1), 10), 0x21);
}

TEST(EffectHost, Gm2Messages)
{
    Host h;
    h.msg(0x71, 0x01, 0x00, 6); // reverb type 6 takes row 4
    EXPECT_EQ(h.host->core(0)->typeMsb(), 0x01);
    EXPECT_EQ(h.host->core(0)->typeLsb(), 0x07);
    h.msg(0x71, 0x01, 0x01, 64); // reverb time
    EXPECT_EQ(uprm(h.host->core(0), 0), 0x12);
    h.msg(0x71, 0x02, 0x00, 7); // chorus type 7 takes row 2
    EXPECT_EQ(h.host->core(1)->typeMsb(), 0x41);
    EXPECT_EQ(h.host->core(1)->typeLsb(), 0x05);
    h.msg(0x71, 0x02, 0x02, 127); // chorus depth, chorus curve
    EXPECT_EQ(uprm(h.host->core(1), 1), 127);
    h.msg(0x71, 0x02, 0x02, 10);
    EXPECT_EQ(uprm(h.host->core(1), 1), (94 * 10 + 121) / 55);
    h.msg(0x71, 0x02, 0x00, 5); // flanger
    h.msg(0x71, 0x02, 0x03, 20);
    EXPECT_EQ(uprm(h.host->core(1), 2), 0x40 + 10);
}

TEST(EffectHost, PageMixesReturnsInOrder)
{
    Host h;
    h.msg(0x02, 0x01, 0x40, 0x40); // variation: thru
    // Let the level smoothers and the variation's fades settle.
    for (int p = 0; p < 80; ++p)
        h.host->ProcessPage();
    for (int i = 0; i < 64; ++i) {
        h.bus[0][i] = h.bus[1][i] = 0.25f; // dry
        h.bus[2][i] = h.bus[3][i] = 0.5f;  // reverb send (Hall1 answers 560 samples later)
        h.bus[6][i] = h.bus[7][i] = 0.1f;  // variation send (thru)
    }
    h.host->ProcessPage();
    // main = 4 x (dry + 0.5 x variation); the reverb return is silent.
    EXPECT_NEAR(h.bus[0][10], 4.0f * (0.25f + 0.5f * 0.1f), 1e-5);
    EXPECT_NEAR(h.bus[1][63], 4.0f * (0.25f + 0.5f * 0.1f), 1e-5);

    h.host->SetSampleRate(0.0f); // ignored
    h.host->SetSampleRate(std::nanf(""));
    h.host->ProcessPage();
    EXPECT_TRUE(std::isfinite(h.bus[0][0]));
}

// Two hosts over their own buses, one with the plain forms (each level's
// own pass in turn, the plain modules), fed the same buses page for page:
// signals on every bus (signed zeros among them), a silent stretch in
// which the blocks rest, and return and send levels moved while both
// sound, so that pages with held levels (their sends added in one pass a
// bus) and with ramping ones both run. Every bus the same bits after each
// page.
TEST(EffectHost, PageSendsMatchThePlainForm)
{
    Host h[2];
    for (Host& x : h)
        x.msg(0x02, 0x01, 0x2E, 40); // chorus to reverb
    uint32_t noise = 7;
    int fused = 0, ramped = 0;
    for (int p = 0; p < 600; ++p) {
        if (p == 300 || p == 420)
            for (Host& x : h) {
                x.msg(0x02, 0x01, 0x0C, p == 300 ? 100 : 30); // reverb return
                x.msg(0x02, 0x01, 0x2C, p == 300 ? 20 : 90);  // chorus return
            }
        const bool silent = p >= 120 && p < 260;
        float in[8][64];
        for (int b = 0; b < 8; ++b)
            for (int i = 0; i < 64; ++i) {
                noise = noise * 1664525u + 1013904223u;
                const float v = static_cast<float>(static_cast<int32_t>(noise) >> 8) / 16777216.0f;
                in[b][i] = silent ? (i % 3 == 0 ? -0.0f : 0.0f) : (noise % 17 == 0 ? -0.0f : 0.1f * v);
            }
        for (int f = 0; f < 2; ++f) {
            std::memcpy(h[f].bus, in, sizeof in);
            keff::dmi::up::sef::sef_EffectsUseBaseline(f == 1);
            h[f].host->ProcessPage();
            keff::dmi::up::sef::sef_EffectsUseBaseline(false);
        }
        fused += h[0].host->lastPageFused();
        ramped += !h[0].host->lastPageFused();
        EXPECT_FALSE(h[1].host->lastPageFused());
        for (int b = 0; b < 8; ++b)
            for (int i = 0; i < 64; ++i) {
                uint32_t x0, x1;
                std::memcpy(&x0, &h[0].bus[b][i], 4);
                std::memcpy(&x1, &h[1].bus[b][i], 4);
                ASSERT_EQ(x0, x1) << "page " << p << " bus " << b << " sample " << i;
            }
    }
    EXPECT_GT(fused, 300);
    EXPECT_GT(ramped, 10);
}

TEST(EffectHost, LevelHelpers)
{
    EXPECT_EQ(CSuef::GetLnr_Log2(0), 1.0f);
    EXPECT_FLOAT_EQ(CSuef::GetLnr_Log2(-64), 0.5f);
    EXPECT_EQ(CSuef::GetLnr_Log2(-1024), 0.0f);
    EXPECT_EQ(CSuef::GetLog2_M0375dB(255), -1024);
    EXPECT_EQ(CSuef::GetLog2_M0375dB(300), -1024);
    EXPECT_EQ(CSuef::GetLog2_M0375dB(10), -40);
    EXPECT_EQ(CSuef::GetLog2_Rtn(200), 0);
    EXPECT_EQ(CSuef::GetLog2_Db(-6.0f), -64);
    EXPECT_EQ(CSuef::GetLog2_Db(-120.0f), -1024);
    int32_t l, r;
    CSuef::GetLog2_Pan(64, &l, &r);
    EXPECT_EQ(l, -32);
    EXPECT_EQ(r, -32);
    CSuef::GetLog2_Pan(0, &l, &r);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, -1024);
}

TEST(EffectCores, DmiResultCodes)
{
    std::unique_ptr<keff::dmi::CCore> rev(keff_dmi_CreateRevNew()), var(keff_dmi_CreateVarNew());
    const int32_t ok = 0, unsupported = static_cast<int32_t>(0x80000001u), bad = static_cast<int32_t>(0x80000002u);
    EXPECT_EQ(rev->SetDmiParameter(0, 0, 1), unsupported);
    EXPECT_EQ(var->SetDmiParameter(0, 0, 1), ok);
    EXPECT_EQ(var->SetDmiParameter(0, 0, 2), bad);
    EXPECT_EQ(rev->SetDmiParameter(1, 0, 128), bad);
    EXPECT_EQ(rev->SetDmiParameter(3, 32, 1), bad);
    EXPECT_EQ(rev->SetDmiParameter(9, 0, 1), bad);
    EXPECT_EQ(rev->GetDmiParameter(1, 0, nullptr), bad);
    short v = -1;
    EXPECT_EQ(var->GetDmiParameter(7, 3, &v), ok);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(rev->block()->working().driveRef, 68);
}

} // namespace

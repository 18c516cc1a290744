// The effect blocks' cost at 44.1 kHz, one page of 64 samples (1.451 ms of
// audio) at a time:
//
// PageThru: a variation core running the thru type (faded in).
// PageNoEffectEightLfos: a block running the no-effect module with all eight
// LFOs sounding (sine, bipolar, smoothed): the fixed cost of a page.
// TypeChangeCycle: a type change from thru to no effect and back, through
// the fade-out, the reset (programs, registers, cleared delay memory) and the
// fade-in; counter worst_page_us is the slowest page of the cycle (the reset
// page), worst_page_pct the same against the page's 1.451 ms.
// Unit/Scalar and Unit/FourWide for Clip30, ClipWG, EnvDyna and Gain30: one
// page of each unit in its scalar reference form and its four-wide form.

#include "effects/keff_dmi.h"
#include "effects/sef_block.h"
#include "effects/sef_units.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

using namespace keff::dmi::up::sef;

namespace {

constexpr double kPageMicroseconds = 64.0 / 44100.0 * 1.0e6;

struct Page {
    float l[64], r[64];
    float* io[2] = {l, r};
    void fill(float v)
    {
        for (int i = 0; i < 64; ++i)
            l[i] = r[i] = v;
    }
};

void PageThru(benchmark::State& state)
{
    std::unique_ptr<keff::dmi::CCore> var(keff_dmi_CreateVarNew());
    Page p;
    for (int i = 0; i < 64; ++i) {
        p.fill(0.5f);
        var->Process(p.io, p.io, 64);
    }
    for (auto _ : state) {
        p.fill(0.5f);
        var->Process(p.io, p.io, 64);
        benchmark::DoNotOptimize(p.l[63]);
    }
}
BENCHMARK(PageThru);

// The no-effect module reading all eight LFOs.
class NoEffectEightLfos : public McdNoEff {
public:
    int GetLfoNums() override { return 8; }
};

class BenchBlock : public BlockU5mNew {
public:
    BenchBlock() : BlockU5mNew(1, 0, 0)
    {
        modules_[static_cast<int>(McdKind::NoEff)] = &module;
        Initialize();
        SetSampleRate(44100.0f);
    }
    NoEffectEightLfos module;
};

void PageNoEffectEightLfos(benchmark::State& state)
{
    std::unique_ptr<BenchBlock> b(new BenchBlock);
    if (b->lfoCount() != 8) {
        state.SkipWithError("the block does not run eight LFOs");
        return;
    }
    for (uint16_t k = 0; k < 8; ++k) {
        b->WriteRegister(5, k, static_cast<uint16_t>(200 + 40 * k));
        b->WriteRegister(6, k, static_cast<uint16_t>(0x8000 | 0x4000 | (k << 8) | 0x20));
    }
    Page p;
    for (auto _ : state) {
        p.fill(0.5f);
        b->Process(p.io, p.io, 64);
        benchmark::DoNotOptimize(b->workArea()[7 * 64 + 63]);
    }
}
BENCHMARK(PageNoEffectEightLfos);

void TypeChangeCycle(benchmark::State& state)
{
    std::unique_ptr<keff::dmi::CCore> var(keff_dmi_CreateVarNew());
    Page p;
    double worst = 0.0;
    int pages = 0;
    short msb = 0;
    for (auto _ : state) {
        var->SetDmiParameter(1, 0, msb);
        msb = msb == 0 ? 64 : 0;
        do {
            p.fill(0.5f);
            const auto t0 = std::chrono::steady_clock::now();
            var->Process(p.io, p.io, 64);
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            worst = us > worst ? us : worst;
            ++pages;
        } while (var->block()->resetPending() || var->block()->fade(0).level[0] != 1.0f);
    }
    state.counters["worst_page_us"] = worst;
    state.counters["worst_page_pct"] = 100.0 * worst / kPageMicroseconds;
    state.counters["pages_per_cycle"] = static_cast<double>(pages) / static_cast<double>(state.iterations());
}
BENCHMARK(TypeChangeCycle)->Unit(benchmark::kMicrosecond);

std::vector<float> noise(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.2f, 1.2f);
    std::vector<float> v(64);
    for (float& x : v)
        x = d(rng);
    return v;
}

template <typename Unit>
void Clip30Page(benchmark::State& state)
{
    Unit u;
    u.SetUP0(2.0f), u.SetUP1(0.9f), u.SetSC0(0.8f), u.SetSC1(1.5f), u.SetSC2(1.5f), u.SetSC3(1.5f), u.SetSC4(1.5f);
    u.SetMX0(0.2f), u.SetMX1(0.2f), u.SetMX2(0.2f), u.SetMX3(0.2f), u.SetMX4(0.2f), u.SetDWN(0.7f);
    const std::vector<float> in = noise(1);
    std::vector<float> out(64);
    for (auto _ : state) {
        u.Process(in.data(), out.data(), 64);
        benchmark::DoNotOptimize(out[63]);
    }
}
BENCHMARK_TEMPLATE(Clip30Page, Clip30Cpp)->Name("Clip30/Scalar");
BENCHMARK_TEMPLATE(Clip30Page, Clip30)->Name("Clip30/FourWide");

template <typename Unit>
void ClipWGPage(benchmark::State& state)
{
    Unit u;
    u.SetOVDR1(1.5f), u.SetOVDR2(1.2f), u.SetOUTG(0.8f), u.SetSQOFST(0.1f), u.SetHPFC_0(0.01f), u.SetHPFC_1(0.01f);
    u.SetSQMIX_0(0.5f), u.SetSQMIX_1(0.5f), u.SetSHF(0.9f), u.SetOFST(0.05f), u.SetAA2(-0.3f), u.SetBB2(0.1f);
    u.SetCC2(1.0f);
    const std::vector<float> in = noise(2);
    std::vector<float> out(64);
    for (auto _ : state) {
        u.ProcessAsim(in.data(), out.data(), 64);
        benchmark::DoNotOptimize(out[63]);
    }
}
BENCHMARK_TEMPLATE(ClipWGPage, ClipWGCpp)->Name("ClipWG/Scalar");
BENCHMARK_TEMPLATE(ClipWGPage, ClipWG)->Name("ClipWG/FourWide");

template <typename Unit>
void EnvDynaPage(benchmark::State& state)
{
    Unit u;
    u.SetCL(1.0f), u.SetCR(1.0f), u.SetTHSH(0.05f), u.SetZERO(0.0f), u.SetTS_0(1.0f), u.SetTS_1(1.0f);
    u.SetAT(0.01f), u.SetRR(0.001f), u.SetRT(0.0001f), u.SetGR(0.0001f), u.SetSW(true), u.SetONE_0(1.0f);
    u.SetONE_1(0.5f), u.SetLOFT(0.0f), u.SetDIR0(0.5f), u.SetDIR1(0.5f);
    const std::vector<float> a = noise(3), b = noise(4);
    std::vector<float> out(64);
    for (auto _ : state) {
        u.ProcessDFlg(a.data(), b.data(), out.data(), 64);
        benchmark::DoNotOptimize(out[63]);
    }
}
BENCHMARK_TEMPLATE(EnvDynaPage, EnvDynaCpp)->Name("EnvDyna/Scalar");
BENCHMARK_TEMPLATE(EnvDynaPage, EnvDyna)->Name("EnvDyna/FourWide");

template <typename Unit>
void Gain30Page(benchmark::State& state)
{
    Unit u;
    u.SetDL(0.7f), u.SetEL(0.2f), u.SetCL(0.1f);
    const std::vector<float> x = noise(5), m = noise(6);
    std::vector<float> out(64);
    for (auto _ : state) {
        u.Process(x.data(), m.data(), out.data(), 64);
        benchmark::DoNotOptimize(out[63]);
    }
}
BENCHMARK_TEMPLATE(Gain30Page, Gain30Cpp)->Name("Gain30/Scalar");
BENCHMARK_TEMPLATE(Gain30Page, Gain30)->Name("Gain30/FourWide");

} // namespace

BENCHMARK_MAIN();

// The effect blocks' cost at 44.1 kHz, one page of 64 samples (1.451 ms of
// audio) at a time:
//
// PageThru: a variation core running the thru type (faded in).
// PageNoEffectEightLfos: a block running the no-effect module with all eight
// LFOs sounding (sine, bipolar, smoothed): the fixed cost of a page.
// TypeChangeCycle: a type change from thru to no effect and back, through
// the fade-out, the reset (programs, registers, cleared delay memory) and the
// fade-in. Counters: the reset page (the worst page of the cycle) as the
// median of its wall times, in microseconds and against the page's
// 1.451 ms, and the largest of its thread CPU times (which leaves out
// preemption on a loaded machine).
// Unit/Scalar and Unit/FourWide for Clip30, ClipWG, EnvDyna and Gain30: one
// page of each unit in its scalar reference form and its four-wide form.

#include "synth/effects/keff_dmi.h"
#include "synth/effects/sef_block.h"
#include "synth/effects/sef_units.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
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

// Times one page of `core` an iteration, the page filled with `level`
// before each (outside the timed part); ns_per_sample counter.
void timePages(benchmark::State& state, keff::dmi::CCore& core, Page& p, float level)
{
    double ns = 0.0;
    for (auto _ : state) {
        p.fill(level);
        const auto t0 = std::chrono::steady_clock::now();
        core.Process(p.io, p.io, 64);
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(p.l[63]);
    }
    state.counters["ns_per_sample"] = ns / (static_cast<double>(state.iterations()) * 64.0);
}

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

double threadCpuMicroseconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1.0e6 + static_cast<double>(t.tv_nsec) / 1.0e3;
}

void TypeChangeCycle(benchmark::State& state)
{
    std::unique_ptr<keff::dmi::CCore> var(keff_dmi_CreateVarNew());
    Page p;
    std::vector<double> resetWall, resetCpu;
    int pages = 0;
    short msb = 0;
    for (auto _ : state) {
        var->SetDmiParameter(1, 0, msb);
        msb = msb == 0 ? 64 : 0;
        do {
            p.fill(0.5f);
            const bool resetDue = var->block()->resetPending();
            const double c0 = threadCpuMicroseconds();
            const auto t0 = std::chrono::steady_clock::now();
            var->Process(p.io, p.io, 64);
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            const double cpu = threadCpuMicroseconds() - c0;
            if (resetDue && !var->block()->resetPending()) {
                resetWall.push_back(us);
                resetCpu.push_back(cpu);
            }
            ++pages;
        } while (var->block()->resetPending() || var->block()->fade(0).level[0] != 1.0f);
    }
    if (resetWall.empty())
        return;
    std::sort(resetWall.begin(), resetWall.end());
    std::sort(resetCpu.begin(), resetCpu.end());
    state.counters["reset_page_us_median"] = resetWall[resetWall.size() / 2];
    state.counters["reset_page_cpu_us_max"] = resetCpu.back();
    state.counters["reset_page_pct_median"] = 100.0 * resetWall[resetWall.size() / 2] / kPageMicroseconds;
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

// Times step(out) on one 64-sample output page, again and again.
template <typename Step>
void timeUnitPage(benchmark::State& state, Step step)
{
    std::vector<float> out(64);
    for (auto _ : state) {
        step(out.data());
        benchmark::DoNotOptimize(out[63]);
    }
}

template <typename Unit>
void Clip30Page(benchmark::State& state)
{
    Unit u;
    u.SetUP0(2.0f), u.SetUP1(0.9f), u.SetSC0(0.8f), u.SetSC1(1.5f), u.SetSC2(1.5f), u.SetSC3(1.5f), u.SetSC4(1.5f);
    u.SetMX0(0.2f), u.SetMX1(0.2f), u.SetMX2(0.2f), u.SetMX3(0.2f), u.SetMX4(0.2f), u.SetDWN(0.7f);
    const std::vector<float> in = noise(1);
    timeUnitPage(state, [&](float* out) { u.Process(in.data(), out, 64); });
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
    timeUnitPage(state, [&](float* out) { u.ProcessAsim(in.data(), out, 64); });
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
    timeUnitPage(state, [&](float* out) { u.ProcessDFlg(a.data(), b.data(), out, 64); });
}
BENCHMARK_TEMPLATE(EnvDynaPage, EnvDynaCpp)->Name("EnvDyna/Scalar");
BENCHMARK_TEMPLATE(EnvDynaPage, EnvDyna)->Name("EnvDyna/FourWide");

template <typename Unit>
void Gain30Page(benchmark::State& state)
{
    Unit u;
    u.SetDL(0.7f), u.SetEL(0.2f), u.SetCL(0.1f);
    const std::vector<float> x = noise(5), m = noise(6);
    timeUnitPage(state, [&](float* out) { u.Process(x.data(), m.data(), out, 64); });
}
BENCHMARK_TEMPLATE(Gain30Page, Gain30Cpp)->Name("Gain30/Scalar");
BENCHMARK_TEMPLATE(Gain30Page, Gain30)->Name("Gain30/FourWide");


// ---- Reverb, early-reflection and modulation families ----
//
// FamilyPage/<module>: one page of a core running its block's type through
// the reverb (Hall1), early-reflection (Er1, variation) and
// modulation-delay (Chorus6, five LFOs) modules; ns_per_sample counter.
// DefaultsTogether: the reverb, chorus and variation cores with their
// defaults (Hall1, Chorus6, Delay LCR2) on one page; rt_pct is the share of
// one core the three take in real time.
// WorstPage/ReverbTime and WorstPage/TypeChange: the page holding a reverb
// time change (the comb and all-pass rebuild) and the page holding the
// full initialise of a Hall1/Hall2 change; the largest and median times.
// HallTail60s: a 60 s Hall1 tail; the per-page cost of the last second
// against the first (tail_cost_ratio, 1 is flat).

std::unique_ptr<keff::dmi::CCore> settledCore(keff::dmi::CCore* raw, short msb, short lsb)
{
    std::unique_ptr<keff::dmi::CCore> core(raw);
    core->SetDmiParameter(1, 0, msb);
    core->SetDmiParameter(2, 0, lsb);
    Page p;
    for (int i = 0; i < 80; ++i) {
        p.fill(0.25f);
        core->Process(p.io, p.io, 64);
    }
    return core;
}

void FamilyPage(benchmark::State& state)
{
    std::unique_ptr<keff::dmi::CCore> core;
    switch (state.range(0)) {
    case 0: core = settledCore(keff_dmi_CreateRevNew(), 1, 0); break;
    case 1: core = settledCore(keff_dmi_CreateVarNew(), 9, 0); break;
    default: core = settledCore(keff_dmi_CreateChoNew(), 65, 0); break;
    }
    Page p;
    timePages(state, *core, p, 0.25f);
}
BENCHMARK(FamilyPage)->Arg(0)->Name("FamilyPage/Reverb");
BENCHMARK(FamilyPage)->Arg(1)->Name("FamilyPage/EarlyReflection");
BENCHMARK(FamilyPage)->Arg(2)->Name("FamilyPage/ModulationDelay");

void DefaultsTogether(benchmark::State& state)
{
    auto rev = settledCore(keff_dmi_CreateRevNew(), 1, 0);
    auto cho = settledCore(keff_dmi_CreateChoNew(), 65, 0);
    auto var = settledCore(keff_dmi_CreateVarNew(), 5, 0);
    Page p;
    double total = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (keff::dmi::CCore* c : {rev.get(), cho.get(), var.get()}) {
            p.fill(0.25f);
            c->Process(p.io, p.io, 64);
        }
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(p.l[63]);
    }
    state.counters["rt_pct"] = 100.0 * total / static_cast<double>(state.iterations()) / kPageMicroseconds;
}
BENCHMARK(DefaultsTogether);

void WorstPage(benchmark::State& state)
{
    const bool typeChange = state.range(0) != 0;
    auto rev = settledCore(keff_dmi_CreateRevNew(), 1, 0);
    Page p;
    std::vector<double> times;
    short value = 0;
    for (auto _ : state) {
        if (typeChange) {
            rev->SetDmiParameter(2, 0, value == 0 ? 16 : 0);
            value = value == 0 ? 16 : 0;
            // Through the fade-out to the page that runs the full initialise.
            while (true) {
                p.fill(0.25f);
                const bool due = rev->block()->resetPending();
                const auto t0 = std::chrono::steady_clock::now();
                rev->Process(p.io, p.io, 64);
                const double us =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
                if (due && !rev->block()->resetPending()) {
                    times.push_back(us);
                    break;
                }
            }
        } else {
            rev->SetDmiParameter(3, 0, value);
            value = static_cast<short>((value + 7) % 70);
            p.fill(0.25f);
            const auto t0 = std::chrono::steady_clock::now();
            rev->Process(p.io, p.io, 64);
            times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        benchmark::DoNotOptimize(p.l[63]);
    }
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters["page_us_median"] = times[times.size() / 2];
    state.counters["page_us_max"] = times.back();
    state.counters["page_pct_median"] = 100.0 * times[times.size() / 2] / kPageMicroseconds;
}
BENCHMARK(WorstPage)->Arg(0)->Name("WorstPage/ReverbTime");
BENCHMARK(WorstPage)->Arg(1)->Name("WorstPage/TypeChange")->Unit(benchmark::kMicrosecond);

void HallTail60s(benchmark::State& state)
{
    const int pagesPerSecond = 44100 / 64;
    double first = 0.0, last = 0.0;
    for (auto _ : state) {
        auto rev = settledCore(keff_dmi_CreateRevNew(), 1, 0);
        Page p;
        p.fill(0.0f);
        p.l[0] = p.r[0] = 0.5f;
        for (int page = 0; page < 60 * pagesPerSecond; ++page) {
            const auto t0 = std::chrono::steady_clock::now();
            rev->Process(p.io, p.io, 64);
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            if (page < pagesPerSecond)
                first += us;
            else if (page >= 59 * pagesPerSecond)
                last += us;
            p.fill(0.0f);
        }
        benchmark::DoNotOptimize(p.l[63]);
    }
    state.counters["tail_cost_ratio"] = first > 0.0 ? last / first : 0.0;
    state.counters["page_us_last_second"] = last / static_cast<double>(state.iterations()) / pagesPerSecond;
}
BENCHMARK(HallTail60s)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

// Distortion, amp, wah and dynamics modules: one 64-sample page of a
// variation core running each module's type (through the program, the
// block and the module, after the fade-in), as ns per sample; and the worst
// page of an amp-type change of the amp simulator (the change mutes, the
// model arrives four timer ticks later), as the median over cycles of each
// cycle's slowest page, in microseconds and against the page's 1.451 ms.
namespace {

void ModulePage(benchmark::State& state, short msb, short lsb)
{
    std::unique_ptr<keff::dmi::CCore> var(keff_dmi_CreateVarNew());
    var->SetSampleRate(44100.0f);
    var->SetDmiParameter(0, 0, 1);
    var->SetDmiParameter(1, 0, msb);
    var->SetDmiParameter(2, 0, lsb);
    // 64 pages of a -6 dBFS sine, copied in page by page.
    std::vector<float> sine(64 * 64);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * std::sin(0.0371f * static_cast<float>(i));
    Page p;
    size_t at = 0;
    auto fill = [&]() {
        std::copy(sine.begin() + static_cast<long>(at), sine.begin() + static_cast<long>(at) + 64, p.l);
        std::copy(p.l, p.l + 64, p.r);
        at = (at + 64) % sine.size();
    };
    for (int i = 0; i < 200; ++i) {
        fill();
        var->Process(p.io, p.io, 64);
    }
    for (auto _ : state) {
        fill();
        var->Process(p.io, p.io, 64);
        benchmark::DoNotOptimize(p.l[63]);
    }
    state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * 64.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(ModulePage, Cmp, 0x53, 0x00);
BENCHMARK_CAPTURE(ModulePage, Cdd, 0x60, 0x00);
BENCHMARK_CAPTURE(ModulePage, Asim, 0x4B, 0x01);
BENCHMARK_CAPTURE(ModulePage, Sdst, 0x4B, 0x08);
BENCHMARK_CAPTURE(ModulePage, Vdst, 0x62, 0x03);
BENCHMARK_CAPTURE(ModulePage, Wdst, 0x4E, 0x01);
BENCHMARK_CAPTURE(ModulePage, Wdd, 0x61, 0x00);
BENCHMARK_CAPTURE(ModulePage, MCmp, 0x69, 0x00);
BENCHMARK_CAPTURE(ModulePage, DFlg, 0x6E, 0x00);
BENCHMARK_CAPTURE(ModulePage, DFlt, 0x6D, 0x00);
BENCHMARK_CAPTURE(ModulePage, DPha, 0x6F, 0x00);

void AmpTypeChangeWorstPage(benchmark::State& state)
{
    std::unique_ptr<keff::dmi::CCore> var(keff_dmi_CreateVarNew());
    var->SetSampleRate(44100.0f);
    var->SetDmiParameter(1, 0, 0x4B);
    var->SetDmiParameter(2, 0, 0x01);
    Page p;
    for (int i = 0; i < 200; ++i) {
        p.fill(0.25f);
        var->Process(p.io, p.io, 64);
    }
    std::vector<double> worst;
    short amp = 0;
    for (auto _ : state) {
        amp = static_cast<short>((amp + 1) % 7);
        double slowest = 0.0;
        const auto c0 = std::chrono::steady_clock::now();
        var->SetDmiParameter(3, 1, amp);
        // Six ticks of 441 samples cover the deferred model.
        for (int page = 0; page < 42; ++page) {
            p.fill(0.25f);
            const auto t0 = page == 0 ? c0 : std::chrono::steady_clock::now();
            var->Process(p.io, p.io, 64);
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            slowest = std::max(slowest, us);
        }
        worst.push_back(slowest);
    }
    if (worst.empty())
        return;
    std::sort(worst.begin(), worst.end());
    state.counters["worst_page_us_median"] = worst[worst.size() / 2];
    state.counters["worst_page_pct_median"] = 100.0 * worst[worst.size() / 2] / kPageMicroseconds;
}
BENCHMARK(AmpTypeChangeWorstPage)->Unit(benchmark::kMicrosecond);

} // namespace

// ---- Phaser, isolator, dual-rotor, pitch and lo-fi families ----
//
// VariationPage/<module>: one page of the variation core running Phaser 1
// (one LFO), Isolator, Dual Rot Sp1 (six LFOs), Pitch Chg2 (two LFOs) and
// Lo-Fi; ns_per_sample counter.
// VariationWorstPage/RotorStep: the page holding a rotor speed switch and
// its first speed step (six LFO rewrites); VariationWorstPage/PitchType: the
// page holding the full initialise of a Pitch Chg2/Pitch Chg3 change.

void VariationPage(benchmark::State& state)
{
    static const short types[5][2] = {{72, 0}, {115, 0}, {99, 0}, {80, 0}, {94, 0}};
    const auto& t = types[state.range(0)];
    auto core = settledCore(keff_dmi_CreateVarNew(), t[0], t[1]);
    Page p;
    timePages(state, *core, p, 0.25f);
}
BENCHMARK(VariationPage)->Arg(3)->Name("VariationPage/PitchChange");
BENCHMARK(VariationPage)->Arg(2)->Name("VariationPage/DualRotor");
BENCHMARK(VariationPage)->Arg(0)->Name("VariationPage/Phaser");
BENCHMARK(VariationPage)->Arg(1)->Name("VariationPage/Isolator");
BENCHMARK(VariationPage)->Arg(4)->Name("VariationPage/LoFi");

void VariationWorstPage(benchmark::State& state)
{
    const bool pitch = state.range(0) != 0;
    auto core = settledCore(keff_dmi_CreateVarNew(), pitch ? 80 : 99, 0);
    Page p;
    std::vector<double> times;
    short value = 1;
    for (auto _ : state) {
        if (pitch) {
            core->SetDmiParameter(2, 0, value);
            while (true) {
                p.fill(0.25f);
                const bool due = core->block()->resetPending();
                const auto t0 = std::chrono::steady_clock::now();
                core->Process(p.io, p.io, 64);
                const double us =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
                if (due && !core->block()->resetPending()) {
                    times.push_back(us);
                    break;
                }
            }
        } else {
            core->SetDmiParameter(3, 15, value);
            p.fill(0.25f);
            const auto t0 = std::chrono::steady_clock::now();
            core->Process(p.io, p.io, 64);
            times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        value = static_cast<short>(1 - value);
        benchmark::DoNotOptimize(p.l[63]);
    }
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters["page_us_median"] = times[times.size() / 2];
    state.counters["page_us_max"] = times.back();
    state.counters["page_pct_median"] = 100.0 * times[times.size() / 2] / kPageMicroseconds;
}
BENCHMARK(VariationWorstPage)->Arg(0)->Name("VariationWorstPage/RotorStep");
BENCHMARK(VariationWorstPage)->Arg(1)->Name("VariationWorstPage/PitchType")->Unit(benchmark::kMicrosecond);

// ---- Auto-pan, talking-modulator, vintage-flanger, ring-modulator and
// distortion-plus-rotary families ----
//
// VariationModulePage/<module>: one page of the variation core running
// Auto Pan (four LFOs), Talking Mod, V Flanger, Ring Modulator, Dynamic
// Ring Modulator, Dst+Rot Sp (four LFOs) and Dst+2rot Sp, fed a -6 dBFS
// sine; ns_per_sample counter.

namespace {

void VariationModulePage(benchmark::State& state, short msb, short lsb)
{
    auto core = settledCore(keff_dmi_CreateVarNew(), msb, lsb);
    Page p;
    float phase = 0.0f;
    double ns = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            p.l[i] = p.r[i] = 0.5f * std::sin(phase);
            phase += 0.0371f;
            if (phase > 6.2831853f)
                phase -= 6.2831853f;
        }
        const auto t0 = std::chrono::steady_clock::now();
        core->Process(p.io, p.io, 64);
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(p.l[63]);
    }
    state.counters["ns_per_sample"] = ns / (static_cast<double>(state.iterations()) * 64.0);
}
BENCHMARK_CAPTURE(VariationModulePage, AutoPan, 0x47, 0x01);
BENCHMARK_CAPTURE(VariationModulePage, TalkingMod, 0x5D, 0x00);
BENCHMARK_CAPTURE(VariationModulePage, VFlanger, 0x68, 0x00);
BENCHMARK_CAPTURE(VariationModulePage, RingMod, 0x71, 0x00);
BENCHMARK_CAPTURE(VariationModulePage, DynaRingMod, 0x70, 0x00);
BENCHMARK_CAPTURE(VariationModulePage, DstRotSp, 69, 1);
BENCHMARK_CAPTURE(VariationModulePage, Dst2RotSp, 86, 1);

// ---- The synth's default blocks, fast and plain forms ----
//
// DefaultBlock/<block>/<form>: one page of the reverb (Hall1), chorus
// (Chorus6) or variation (Delay LCR2) core, the synth's defaults, on a
// different signal on each side, with the modules' faster loops (Fast) or
// their plain forms (Plain, sef_EffectsUseBaseline); ns_per_sample counter.
// Run side by side, the two forms measure what the faster loops gain on the
// same machine in the same minutes. DefaultBlockCold: the same with 4 MB of
// other data read between two pages (untimed), so that the block's delay
// memory has left the nearer caches as it does in the synth.

void DefaultBlock(benchmark::State& state)
{
    std::unique_ptr<keff::dmi::CCore> core;
    switch (state.range(0)) {
    case 0: core = settledCore(keff_dmi_CreateRevNew(), 1, 0); break;
    case 1: core = settledCore(keff_dmi_CreateChoNew(), 65, 0); break;
    default: core = settledCore(keff_dmi_CreateVarNew(), 5, 0); break;
    }
    sef_EffectsUseBaseline(state.range(1) != 0);
    const bool cold = state.range(2) != 0;
    std::vector<float> other(cold ? (4u << 20) / sizeof(float) : 0, 1.0f);
    float sink = 0.0f;
    Page p;
    float phase = 0.0f;
    uint32_t noise = 1;
    double ns = 0.0;
    for (auto _ : state) {
        // As in the synth, where the voices' waves stream through the caches
        // between two pages of the block.
        for (size_t i = 0; i < other.size(); i += 16)
            sink += other[i];
        for (int i = 0; i < 64; ++i) {
            noise = noise * 1664525u + 1013904223u;
            p.l[i] = 0.4f * std::sin(phase);
            p.r[i] = 0.2f * std::sin(1.7f * phase) + static_cast<float>(noise >> 8) * (0.05f / 16777216.0f);
            phase += 0.0371f;
            if (phase > 6.2831853f)
                phase -= 6.2831853f;
        }
        const auto t0 = std::chrono::steady_clock::now();
        core->Process(p.io, p.io, 64);
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(p.l[63]);
    }
    sef_EffectsUseBaseline(false);
    benchmark::DoNotOptimize(sink);
    state.counters["ns_per_sample"] = ns / (static_cast<double>(state.iterations()) * 64.0);
}
BENCHMARK(DefaultBlock)->Args({0, 0, 0})->Name("DefaultBlock/Reverb/Fast");
BENCHMARK(DefaultBlock)->Args({0, 1, 0})->Name("DefaultBlock/Reverb/Plain");
BENCHMARK(DefaultBlock)->Args({1, 0, 0})->Name("DefaultBlock/Chorus/Fast");
BENCHMARK(DefaultBlock)->Args({1, 1, 0})->Name("DefaultBlock/Chorus/Plain");
BENCHMARK(DefaultBlock)->Args({2, 0, 0})->Name("DefaultBlock/Variation/Fast");
BENCHMARK(DefaultBlock)->Args({2, 1, 0})->Name("DefaultBlock/Variation/Plain");
BENCHMARK(DefaultBlock)->Args({0, 0, 1})->Name("DefaultBlockCold/Reverb/Fast");
BENCHMARK(DefaultBlock)->Args({0, 1, 1})->Name("DefaultBlockCold/Reverb/Plain");
BENCHMARK(DefaultBlock)->Args({1, 0, 1})->Name("DefaultBlockCold/Chorus/Fast");
BENCHMARK(DefaultBlock)->Args({1, 1, 1})->Name("DefaultBlockCold/Chorus/Plain");

// DefaultBlockSilent/<block>: one page of the chorus (Chorus6), variation
// (Delay LCR2) or reverb (Hall1) core sent nothing from its type's reset
// on, as the synth's variation block runs while nothing is sent to it (and
// the reverb and chorus while no channel sounds); ns_per_sample counter.
void DefaultBlockSilent(benchmark::State& state)
{
    std::unique_ptr<keff::dmi::CCore> core;
    switch (state.range(0)) {
    case 0: core.reset(keff_dmi_CreateChoNew()); break;
    case 1: core.reset(keff_dmi_CreateVarNew()); break;
    default: core.reset(keff_dmi_CreateRevNew()); break;
    }
    const short msb[] = {65, 5, 1};
    core->SetDmiParameter(1, 0, msb[state.range(0)]);
    core->SetDmiParameter(2, 0, 0);
    Page p;
    for (int i = 0; i < 80; ++i) {
        p.fill(0.0f);
        core->Process(p.io, p.io, 64);
    }
    timePages(state, *core, p, 0.0f);
}
BENCHMARK(DefaultBlockSilent)->Arg(0)->Name("DefaultBlockSilent/Chorus");
BENCHMARK(DefaultBlockSilent)->Arg(1)->Name("DefaultBlockSilent/Variation");
BENCHMARK(DefaultBlockSilent)->Arg(2)->Name("DefaultBlockSilent/Reverb");

} // namespace


BENCHMARK_MAIN();

// The preview synth's render cost on realistic data: N sounding channels over
// sixteen different looped waves of 120,000 samples (3.8 MB of wave data, so
// the readers miss the cache as real multi-sample voices do), pitched both up
// and down, each with a resonant low-pass filter, a one-band channel EQ,
// pitch, cutoff and amplitude LFOs and reverb and chorus sends. One thread
// renders SECONDS of audio at 44.1 kHz in 256-frame host blocks (the seconds
// come from OMBREL_SYNTH_BENCH_SECONDS, 20 when unset), after one untimed
// second that primes the synth's memory.
//
// Render/N: channels 0 .. N-1 sound (every group full).
// RenderTwoThreads/N: the same with the second render thread.
// RenderDry/N: Render/N with the reverb and chorus sends off.
// RenderHalfGroupsSilent/N: N sounding channels spread over 2N, so that in
// every group two channels sound, one is idle and one waits in a key-on delay
// longer than the run: the groups render, their silent lanes add nothing.
//
// Interpolator/0, /1 and /2: the 8-point interpolator alone, 128 readers
// over the sixteen waves, every note pitched down (full bandwidth), up (the
// narrowed kernel, 1 to 19 semitones) or a little up (the widest narrowed
// kernels, a quarter of a semitone to 4 semitones); counter ns_per_sample.
//
// RenderBesidePeer/N/I/E: Render/N and the peer synthesiser of
// bench/synth_vs_peer.py (the run-time library Debian packages as
// libfluidsynth3, loaded once when the first such case runs; N sustained voices of its
// FluidR3_GM organ, I-point interpolation) in one process on one thread, a
// second of audio of one and then of the other in turn until each has
// rendered SECONDS: both see the same load, which on a shared machine drifts
// by a third within minutes. E is the effects of both sides alike: 1 the
// peer's reverb and chorus on (its organ sends 40 to each) and the engine
// as Render/N, 0 the peer's off and the engine as RenderDry/N. Counters
// realtime_x and peer_realtime_x (wall), their ratio, and the same in
// thread CPU time; the label names the vector width the engine chose on
// this processor (AVX-512, AVX2 or none); skipped when the library or the
// bank is missing.
// RenderBesidePeerAllCores/N/I/E: the same with each side on as many cores
// as it can use: the engine with its second render thread (two threads at
// most), the peer with one render thread per processor the system has. Its
// CPU counters are the whole process's CPU time during each side's turns.
//
// Counters: realtime_x (audio seconds per wall second), realtime_x_cpu (per
// second of this thread's CPU time), worst_block_us and worst_block_pct (the
// slowest block, wall time, against the 5.8 ms a 256-frame block lasts: it
// includes any time the thread was preempted) and worst_block_cpu_pct (the
// slowest block in this thread's own CPU time, which leaves preemption out,
// though not a virtual machine's stolen time), p50_block_pct and
// p999_block_pct (the median and the 99.9th percentile of the blocks' wall
// times). The script
// bench/synth_vs_peer.py runs this side by side with the peer synthesiser.

#include "synth/Sutg.h"
#include "synth/engine/channel-engine/Osc.h"
#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/engine/element-units/VtgTables.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 256;
constexpr int kWaves = 16;
constexpr int kWaveSamples = 120000;
constexpr int kLoopStart = 10000;

// Sixteen looped tones, each with its own spectrum, a slow beating between
// detuned partials and a little noise, stored one after the other in
// 4096-byte aligned slots.
struct WaveSet {
    std::vector<uint8_t> bytes;
    VTG_VR_WAVE records[kWaves] = {};

    WaveSet()
    {
        const size_t slot = (size_t(kWaveSamples) * 2 + 4095) / 4096 * 4096;
        bytes.assign(slot * kWaves, 0);
        uint32_t noise = 12345;
        const double pi = 3.14159265358979323846;
        for (int w = 0; w < kWaves; ++w) {
            // A fundamental whose period divides the loop closely enough.
            const double f0 = 110.0 * std::pow(2.0, w / 12.0);
            const int partials = 4 + w % 6;
            uint8_t* out = bytes.data() + slot * w;
            for (int i = 0; i < kWaveSamples; ++i) {
                const double t = double(i) / kRate;
                double v = 0.0;
                for (int p = 1; p <= partials; ++p) {
                    const double detune = 1.0 + 0.0007 * ((p + w) % 3);
                    v += std::sin(2.0 * pi * f0 * p * detune * t + 0.3 * p * w) / (p * (1.0 + 0.2 * (w % 4)));
                }
                noise = noise * 1664525u + 1013904223u;
                v += (double(noise >> 8) / double(1u << 24) - 0.5) * 0.02;
                const auto s = static_cast<int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, v * 0.45)) * 32000.0));
                out[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8);
                out[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(s) & 0xFF);
            }
            VTG_VR_WAVE& r = records[w];
            r.addressFormat = 2;
            r.startAddress = static_cast<uint32_t>(slot * w / 4096);
            r.startOffset = 0;
            r.loopStart = kLoopStart * 2 / 32;
            r.loopStartOffset = static_cast<uint8_t>((kLoopStart * 2 % 32) / 2);
            const int last = kWaveSamples - 1;
            r.end = static_cast<uint32_t>(last * 2 / 32);
            r.endOffset = static_cast<uint8_t>((last * 2 % 32) / 2);
            r.loopTune = static_cast<uint8_t>(w % 3 == 0 ? 3 : 0);
            r.oneShot = 0;
        }
    }
};

const WaveSet& waves()
{
    static const WaveSet set;
    return set;
}

struct Setup {
    // Keys `sounding` channels; with halfSilent they are spread so that each
    // group holds two sounding channels, one idle and one in a long delay.
    // Pitches go up and down in turn, or (direction +1 or -1) all one way.
    // Dry: the reverb and chorus sends off.
    Setup(int sounding, bool halfSilent, int direction = 0, bool dry = false)
    {
        static const uint8_t voice[16] = {};
        const WaveSet& set = waves();
        synth.reset(ksyn_sutg_lnr_CreateSized(set.bytes.data(), set.bytes.size(), voice, sizeof voice, nullptr));
        auto& object = *static_cast<ksyn::sutg::TSutg*>(synth.get());
        VtgCore* core = &object.core();
        uint32_t eq[5];
        vtg_GetEqCoef(1, 25000, 45, 0, 0, 8, 0, eq);
        int keyed = 0;
        for (int c = 0; c < 128 && keyed < sounding; ++c) {
            const int lane = c % 4;
            if (halfSilent && lane == 3)
                continue; // idle
            const bool delayed = halfSilent && lane == 2;
            VTG_TAG_CHNL* ch = vtg_GetChnlPtr(c, core);
            const int v = delayed ? c : keyed;
            ch->vr.waveMode = 9;
            ch->vr.wave = &set.records[v % kWaves];
            ch->vr.keyOnDelay = delayed ? 30000 : 0; // 300 s: longer than any run
            ch->vr.dcf[0].type = 0;                  // resonant low-pass
            ch->vr.dcf[1].type = 4;                  // second stage passes
            vtg_SetDcfCutoff(ch, 0, static_cast<int16_t>(11000 + 350 * (v % 13)));
            vtg_SetDcfResonance(ch, 0, static_cast<int16_t>(12 + v % 17));
            // Up and down in turn, up to 19 semitones either way.
            const int32_t cents = 100 * ((v * 7) % 20);
            if (direction == 0)
                vtg_SetPitch(ch, v % 2 ? cents : -cents);
            else
                vtg_SetPitch(ch, direction > 0 ? std::max(cents, 100) : -cents);
            vtg_SetVolume(ch, 24);
            vtg_SetPanLeftLevel(ch, static_cast<int16_t>(v % 3 * 4));
            vtg_SetPanRightLevel(ch, static_cast<int16_t>((2 - v % 3) * 4));
            ch->vr.lfo[0].wave = static_cast<uint32_t>(v % 3 == 0 ? 4 : (v % 3 == 1 ? 1 : 0));
            ch->vr.lfo[0].keySync = 0;
            vtg_SetLfoFrequency(ch, 0, 300 + 37 * (v % 13));
            vtg_SetLfoPitchModulationDepth(ch, 0, 12);
            vtg_SetLfoCutoffModulationDepth(ch, 0, 500);
            vtg_SetLfoAmplitudeModulationDepth(ch, 0, 6);
            vtg_SetCeqCoef(ch, 0, eq);
            vtg_SetConnectDevice(ch, 0, 0, 0, dry ? 255 : 40, dry ? 255 : 60, 255, 255, 255);
            vtg_RegisterKeyOn(ch);
            if (!delayed)
                ++keyed;
        }
        vtg_KeyOn(core);
    }
    std::unique_ptr<CKsyn2IF> synth;
};

struct Result {
    double realTime;        // audio seconds per second of wall time
    double realTimeCpu;     // audio seconds per second of this thread's CPU time
    double worstBlockUs;    // the slowest host block, wall time
    double worstBlockCpuUs; // the slowest host block, this thread's CPU time
    double p999BlockUs;     // the 99.9th percentile of the blocks' wall times
    double p50BlockUs;      // their median
};

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double benchSeconds()
{
    const char* s = std::getenv("OMBREL_SYNTH_BENCH_SECONDS");
    const double v = s ? std::atof(s) : 0.0;
    return v > 0.0 ? v : 20.0;
}

Result renderSeconds(int channels, bool halfSilent, double seconds, int direction = 0, int threads = 1,
                     bool dry = false)
{
    Setup s(channels, halfSilent, direction, dry);
    if (threads > 1 && !static_cast<ksyn::sutg::TSutg*>(s.synth.get())->core().SetRenderThreads(threads))
        std::fprintf(stderr, "the second render thread did not start\n");
    std::vector<float> l(kBlock), r(kBlock);
    float* out[2] = {l.data(), r.data()};
    const long blocks = static_cast<long>(seconds * kRate / kBlock);
    // One second first, untimed: the first blocks touch the synth's memory
    // for the first time (page faults), as a host's priming does.
    for (long b = 0; b < kRate / kBlock; ++b)
        s.synth->Process(nullptr, out, nullptr, kBlock);
    double worst = 0.0, worstCpu = 0.0;
    long worstAt = -1;
    // With OMBREL_SYNTH_BENCH_VERBOSE, a hash of the output's bits: two
    // builds render the same bits when their hashes agree.
    const bool verbose = std::getenv("OMBREL_SYNTH_BENCH_VERBOSE") != nullptr;
    uint64_t hash = 14695981039346656037ull;
    std::vector<double> times(static_cast<size_t>(blocks));
    const double cpu0 = threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (long b = 0; b < blocks; ++b) {
        const double c0 = threadCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        s.synth->Process(nullptr, out, nullptr, kBlock);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        const double cpuUs = (threadCpuSeconds() - c0) * 1e6;
        times[static_cast<size_t>(b)] = us;
        if (us > worst)
            worst = us;
        if (cpuUs > worstCpu) {
            worstCpu = cpuUs;
            worstAt = b;
        }
        benchmark::DoNotOptimize(l[0]);
        if (verbose)
            for (int i = 0; i < kBlock; ++i)
                for (const float* side : {l.data(), r.data()}) {
                    uint32_t bits;
                    std::memcpy(&bits, side + i, sizeof bits);
                    hash = (hash ^ bits) * 1099511628211ull;
                }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = threadCpuSeconds() - cpu0;
    const double audio = double(blocks) * kBlock / kRate;
    if (verbose)
        std::fprintf(stderr, "worst block (cpu) %ld of %ld: %.0f us, output hash %016llx\n", worstAt, blocks, worstCpu,
                     static_cast<unsigned long long>(hash));
    std::sort(times.begin(), times.end());
    const double p999 = times.empty() ? 0.0 : times[static_cast<size_t>(0.999 * double(times.size() - 1))];
    const double p50 = times.empty() ? 0.0 : times[times.size() / 2];
    return {audio / wall, audio / cpu, worst, worstCpu, p999, p50};
}

void report(benchmark::State& state, const Result& r)
{
    state.counters["realtime_x"] = r.realTime;
    state.counters["realtime_x_cpu"] = r.realTimeCpu;
    state.counters["worst_block_us"] = r.worstBlockUs;
    state.counters["worst_block_pct"] = 100.0 * r.worstBlockUs / (1e6 * kBlock / kRate);
    state.counters["worst_block_cpu_pct"] = 100.0 * r.worstBlockCpuUs / (1e6 * kBlock / kRate);
    state.counters["p999_block_pct"] = 100.0 * r.p999BlockUs / (1e6 * kBlock / kRate);
    state.counters["p50_block_pct"] = 100.0 * r.p50BlockUs / (1e6 * kBlock / kRate);
}

void Render(benchmark::State& state)
{
    waves();
    Result r{0, 0, 0, 0, 0, 0};
    for (auto _ : state)
        r = renderSeconds(static_cast<int>(state.range(0)), false, benchSeconds());
    report(state, r);
}
BENCHMARK(Render)->Arg(32)->Arg(64)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

// Render/N with the second render thread taking half of the groups (the
// counters are the host thread's; the second thread's CPU time is not in
// realtime_x_cpu).
void RenderTwoThreads(benchmark::State& state)
{
    waves();
    Result r{0, 0, 0, 0, 0, 0};
    for (auto _ : state)
        r = renderSeconds(static_cast<int>(state.range(0)), false, benchSeconds(), 0, 2);
    report(state, r);
}
BENCHMARK(RenderTwoThreads)->Arg(32)->Arg(64)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

void RenderDry(benchmark::State& state)
{
    waves();
    Result r{0, 0, 0, 0, 0, 0};
    for (auto _ : state)
        r = renderSeconds(static_cast<int>(state.range(0)), false, benchSeconds(), 0, 1, true);
    report(state, r);
}
BENCHMARK(RenderDry)->Arg(32)->Arg(64)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

void RenderHalfGroupsSilent(benchmark::State& state)
{
    waves();
    Result r{0, 0, 0, 0, 0, 0};
    for (auto _ : state)
        r = renderSeconds(static_cast<int>(state.range(0)), true, benchSeconds());
    report(state, r);
}
BENCHMARK(RenderHalfGroupsSilent)->Arg(32)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peer synthesiser through its C API, loaded at run time (prototypes
// declared here, as ../shared/bench/peer_synth.c declares them), keyed as
// that program keys it: N notes at once on one program, spread over the 15
// melodic channels with keys 36..84.
class Peer {
public:
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    ~Peer()
    {
        if (synth_)
            api_->deleteSynth(synth_);
        if (settings_)
            api_->deleteSettings(settings_);
    }

    // The peer with N voices sounding, or null with the reason in *why.
    // With effects, its reverb and chorus on; rendering on `cores` threads.
    static std::unique_ptr<Peer> open(int notes, int interp, bool effects, int cores, std::string* why)
    {
        const Api* api = Api::get(why);
        if (!api)
            return nullptr;
        const Api& f = *api;
        std::unique_ptr<Peer> p(new Peer(f));
        const char* bank = std::getenv("OMBREL_PEER_BANK");
        if (!bank)
            bank = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
        void* s = f.newSettings();
        p->settings_ = s;
        f.setnum(s, "synth.sample-rate", double(kRate));
        f.setint(s, "synth.polyphony", 256);
        f.setint(s, "synth.reverb.active", effects ? 1 : 0);
        f.setint(s, "synth.chorus.active", effects ? 1 : 0);
        f.setint(s, "synth.cpu-cores", cores);
        p->synth_ = f.newSynth(s);
        if (!p->synth_ || f.sfload(p->synth_, bank, 1) < 0) {
            *why = std::string("the peer cannot load its bank ") + bank + " (apt-get install fluid-soundfont-gm)";
            return nullptr;
        }
        f.setInterp(p->synth_, -1, interp);
        int chans[15], nc = 0;
        for (int c = 0; c < 16; ++c)
            if (c != 9)
                chans[nc++] = c;
        for (int i = 0; i < nc; ++i) {
            f.programChange(p->synth_, chans[i], 19);
            f.cc(p->synth_, chans[i], 7, 100);
            f.cc(p->synth_, chans[i], 91, 40);
            f.cc(p->synth_, chans[i], 93, 40);
            f.cc(p->synth_, chans[i], 1, 20);
        }
        bool used[16][128] = {};
        for (int i = 0; i < notes; ++i) {
            const int ch = chans[i % nc];
            int k = 36 + (i * 7) % 49;
            while (used[ch][k])
                k = 36 + (k - 36 + 1) % 49;
            used[ch][k] = true;
            f.noteOn(p->synth_, ch, k, 100);
        }
        float l[kBlock], r[kBlock];
        p->render(l, r);
        const int sounding = f.activeVoices(p->synth_);
        if (sounding != notes) {
            *why = "the peer sounds " + std::to_string(sounding) + " voices, not " + std::to_string(notes);
            return nullptr;
        }
        return p;
    }

    void render(float* l, float* r) { api_->writeFloat(synth_, kBlock, l, 0, 1, r, 0, 1); }

private:
    // The peer's library, loaded once for the process and never unloaded:
    // the types its own libraries register outlive an unload, and a second
    // load registers them again and hangs in its first synth.
    struct Api {
        void*(*newSettings)() = nullptr;
        int (*setnum)(void*, const char*, double) = nullptr;
        int (*setint)(void*, const char*, int) = nullptr;
        void*(*newSynth)(void*) = nullptr;
        int (*sfload)(void*, const char*, int) = nullptr;
        int (*programChange)(void*, int, int) = nullptr;
        int (*cc)(void*, int, int, int) = nullptr;
        int (*noteOn)(void*, int, int, int) = nullptr;
        int (*writeFloat)(void*, int, void*, int, int, void*, int, int) = nullptr;
        int (*activeVoices)(void*) = nullptr;
        int (*setInterp)(void*, int, int) = nullptr;
        void (*deleteSynth)(void*) = nullptr;
        void (*deleteSettings)(void*) = nullptr;
        std::string missing; // why the library cannot be used, empty when it can

        // The loaded library, or null with the reason in *why.
        static const Api* get(std::string* why)
        {
            static const Api api = load();
            if (!api.missing.empty()) {
                *why = api.missing;
                return nullptr;
            }
            return &api;
        }

    private:
        static Api load()
        {
            Api a;
            void* lib = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
            if (!lib) {
                a.missing = "the peer library is missing (apt-get install libfluidsynth3 fluid-soundfont-gm)";
                return a;
            }
            const auto sym = [&a, lib](auto*& f, const char* name) {
                f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(lib, name));
                if (!f && a.missing.empty())
                    a.missing = std::string("the peer library has no ") + name;
            };
            sym(a.newSettings, "new_fluid_settings");
            sym(a.setnum, "fluid_settings_setnum");
            sym(a.setint, "fluid_settings_setint");
            sym(a.newSynth, "new_fluid_synth");
            sym(a.sfload, "fluid_synth_sfload");
            sym(a.programChange, "fluid_synth_program_change");
            sym(a.cc, "fluid_synth_cc");
            sym(a.noteOn, "fluid_synth_noteon");
            sym(a.writeFloat, "fluid_synth_write_float");
            sym(a.activeVoices, "fluid_synth_get_active_voice_count");
            sym(a.setInterp, "fluid_synth_set_interp_method");
            sym(a.deleteSynth, "delete_fluid_synth");
            sym(a.deleteSettings, "delete_fluid_settings");
            return a;
        }
    };

    explicit Peer(const Api& api) : api_(&api) {}

    const Api* api_;
    void* settings_ = nullptr;
    void* synth_ = nullptr;
};

// The widest vector code the engine's loops take on this processor.
const char* vectorWidth()
{
    // Allowing AVX-512 is the engine's default; the call answers whether
    // its parts run here.
    if (ksyn::SoftGLS2::ksyn_sgls2_Itp8AllowAvx512(true))
        return "AVX-512";
    return ksyn::SoftGLS2::ksyn_sgls2_UseAvx2() ? "AVX2" : "none";
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// RenderBesidePeer's turns; allCores: each side on all the cores it can use.
void besidePeer(benchmark::State& state, bool allCores)
{
    waves();
    const int n = static_cast<int>(state.range(0));
    const bool effects = state.range(2) != 0;
    const int cores = allCores ? std::max(1, static_cast<int>(std::thread::hardware_concurrency())) : 1;
    std::string why;
    std::unique_ptr<Peer> peer = Peer::open(n, static_cast<int>(state.range(1)), effects, cores, &why);
    if (!peer) {
        state.SkipWithError(why.c_str());
        return;
    }
    Setup engine(n, false, 0, !effects);
    const int threads = allCores ? 2 : 1;
    if (threads > 1 && !static_cast<ksyn::sutg::TSutg*>(engine.synth.get())->core().SetRenderThreads(threads)) {
        state.SkipWithError("the second render thread did not start");
        return;
    }
    state.SetLabel(std::string(vectorWidth()) + (allCores ? ", engine threads " + std::to_string(threads) +
                                                                ", peer threads " + std::to_string(cores)
                                                          : std::string()));
    double (*cpuSeconds)() = allCores ? processCpuSeconds : threadCpuSeconds;
    std::vector<float> l(kBlock), r(kBlock);
    float* out[2] = {l.data(), r.data()};
    const long chunk = kRate / kBlock; // about a second of audio
    for (long b = 0; b < chunk; ++b) { // primed, untimed
        engine.synth->Process(nullptr, out, nullptr, kBlock);
        peer->render(l.data(), r.data());
    }
    const long blocks = static_cast<long>(benchSeconds() * kRate / kBlock);
    double wall[2] = {0, 0}, cpu[2] = {0, 0};
    for (auto _ : state) {
        for (long done = 0, turn = 0; done < blocks; done += chunk, ++turn) {
            const long k = std::min(chunk, blocks - done);
            // Each side first in every other turn.
            for (int side : {int(turn & 1), int(~turn & 1)}) {
                const double c0 = cpuSeconds();
                const auto t0 = std::chrono::steady_clock::now();
                for (long b = 0; b < k; ++b) {
                    if (side == 0)
                        engine.synth->Process(nullptr, out, nullptr, kBlock);
                    else
                        peer->render(l.data(), r.data());
                    benchmark::DoNotOptimize(l[0]);
                }
                wall[side] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                cpu[side] += cpuSeconds() - c0;
            }
        }
    }
    const double audio = double(blocks) * kBlock / kRate;
    state.counters["realtime_x"] = audio / wall[0];
    state.counters["peer_realtime_x"] = audio / wall[1];
    state.counters["ratio"] = wall[1] / wall[0];
    state.counters["realtime_x_cpu"] = audio / cpu[0];
    state.counters["peer_realtime_x_cpu"] = audio / cpu[1];
    state.counters["ratio_cpu"] = cpu[1] / cpu[0];
}

void RenderBesidePeer(benchmark::State& state)
{
    besidePeer(state, false);
}
BENCHMARK(RenderBesidePeer)
    ->ArgsProduct({{32, 64, 128}, {4, 7}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void RenderBesidePeerAllCores(benchmark::State& state)
{
    besidePeer(state, true);
}
BENCHMARK(RenderBesidePeerAllCores)
    ->ArgsProduct({{32, 64, 128}, {4, 7}, {0, 1}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Every note pitched up (the narrowed kernel) or every note pitched down.
void RenderPitchedUp(benchmark::State& state)
{
    waves();
    Result r{0, 0, 0, 0, 0, 0};
    for (auto _ : state)
        r = renderSeconds(static_cast<int>(state.range(0)), false, benchSeconds(), +1);
    report(state, r);
}
BENCHMARK(RenderPitchedUp)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

void RenderPitchedDown(benchmark::State& state)
{
    waves();
    Result r{0, 0, 0, 0, 0, 0};
    for (auto _ : state)
        r = renderSeconds(static_cast<int>(state.range(0)), false, benchSeconds(), -1);
    report(state, r);
}
BENCHMARK(RenderPitchedDown)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

// The interpolator alone: 128 readers, pitched down (0), up (1) or a little
// up (2).
void Interpolator(benchmark::State& state)
{
    using namespace ksyn::SoftGLS2;
    ksyn::unit2::ksyn_unit2_EnsureTables(); // no engine here makes them
    const WaveSet& set = waves();
    constexpr int kReaders = 128;
    const bool up = state.range(0) != 0, nearUp = state.range(0) == 2;
    std::vector<VTG_TAG_CHNL> images(kReaders);
    std::vector<CWavLnr> readers(kReaders);
    std::vector<CItp8> itps(kReaders);
    std::vector<float> out(size_t(kReaders) * 64);
    for (int c = 0; c < kReaders; ++c) {
        vtg_PowerOnImage(&images[c], static_cast<uint16_t>(c), nullptr);
        images[c].vr.waveMode = 9;
        images[c].vr.wave = &set.records[c % kWaves];
        readers[c].Initialize(set.bytes.data(), set.bytes.size(), &images[c].vr, 0);
        itps[c].Initialize(&readers[c], out.data() + 64 * c);
        itps[c].SetKeyOn();
        const double semitones = nearUp ? 0.25 * (1 + (c * 7) % 16) : 1 + (c * 7) % 19;
        itps[c].SetPitch(static_cast<float>(std::pow(2.0, (up ? semitones : -semitones) / 12.0)));
    }
    const int pages = 2000;
    double seconds = 1e30; // the best of the runs
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int page = 0; page < pages; ++page)
            for (CItp8& itp : itps)
                itp.ProcessPage();
        seconds = std::min(seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns_per_sample"] = 1e9 * seconds / (double(pages) * kReaders * 64);
}
BENCHMARK(Interpolator)->Arg(0)->Arg(1)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);

// The largest N (in steps of 4) that renders at 20 times real time, from
// 5-second runs.
void LargestChannelCountAt20xRealTime(benchmark::State& state)
{
    waves();
    int best = 0;
    for (auto _ : state) {
        int lo = 0;   // passes
        int hi = 132; // beyond the engine: fails
        while (hi - lo > 4) {
            int mid = (lo + hi) / 2 / 4 * 4;
            if (mid <= lo)
                mid = lo + 4;
            if (renderSeconds(mid, false, 5.0).realTime >= 20.0)
                lo = mid;
            else
                hi = mid;
        }
        best = lo;
    }
    state.counters["channels"] = best;
}
BENCHMARK(LargestChannelCountAt20xRealTime)->Iterations(1)->Unit(benchmark::kMillisecond);

// The engine with no sounding channel: what every page costs whatever
// sounds (the effect blocks, the level ramps and mixes around them, the
// buses, the mixer's page, the output).
void RenderNoSoundingChannel(benchmark::State& state)
{
    waves();
    Result r{0, 0, 0, 0, 0, 0};
    for (auto _ : state)
        r = renderSeconds(0, false, benchSeconds());
    report(state, r);
}
BENCHMARK(RenderNoSoundingChannel)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Nothing on the audio path allocates or locks: rendering, MIDI, every kind
// of shim and a reload run with a counting global operator new, and the tone
// generator with its drivers also with a counting pthread_mutex_lock.

#include "SynthHarness.h"
#include "synth/support/VoiceImageBuilder.h"

// The replacements below pair malloc with free on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <new>
#include <vector>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* countedAlloc(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
} // namespace

void* operator new(std::size_t size)
{
    if (void* p = countedAlloc(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* p = countedAlloc(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAlloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAlloc(size);
}
// Every mutex lock taken through the library call passes here and goes on
// to the C library's own.
namespace {
std::atomic<long> g_mutexLocks{0};
using MutexLock = int (*)(pthread_mutex_t*);
MutexLock realMutexLock()
{
    static MutexLock real = reinterpret_cast<MutexLock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    return real;
}
const MutexLock g_resolvedAtStart = realMutexLock();
} // namespace
extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept
{
    if (g_counting.load(std::memory_order_relaxed))
        g_mutexLocks.fetch_add(1, std::memory_order_relaxed);
    return realMutexLock()(mutex);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace synthtest;

namespace {

// Every shim once, on a sounding channel (so that each re-read reaches its unit).
void exerciseShims(Harness& h)
{
    VTG_TAG_CHNL* ch = h.channel(0);
    VtgCore* core = h.core();
    const int16_t levels[2] = {128, 200};
    uint32_t set[5];
    vtg_GetEqCoef(1, 10000, 60, 0, 0, 0, 0, set);
    vtg_SetPitch(ch, 100);
    vtg_SetPitchAndDirect(ch, 100, 20);
    vtg_SetPortamentoRate(ch, 64);
    vtg_SetPortamentoSourceLevel(ch, -100);
    vtg_SetPortamentoTargetLevel(ch, 0);
    vtg_SetPegHoldTime(ch, 10);
    vtg_SetPeg1stRate(ch, 64);
    vtg_SetPeg2ndRate(ch, 64);
    vtg_SetPeg3rdRate(ch, 64);
    vtg_SetPegReleaseRate(ch, 64);
    vtg_SetPeg1stLevel(ch, 10);
    vtg_SetPeg2ndLevel(ch, 10);
    vtg_SetPeg3rdLevel(ch, 0);
    vtg_SetPegReleaseLevel(ch, 0);
    vtg_SetDcfCutoff(ch, 0, 15000);
    vtg_SetDcfCutoffRate(ch, 1, 100);
    vtg_SetDcfResonance(ch, 0, 10);
    vtg_SetCegHoldTime(ch, 0);
    vtg_SetCeg1stRate(ch, 100);
    vtg_SetCeg2ndRate(ch, 100);
    vtg_SetCeg3rdRate(ch, 100);
    vtg_SetCegReleaseRate(ch, 100);
    vtg_SetCeg1stLevel(ch, 100);
    vtg_SetCeg2ndLevel(ch, 50);
    vtg_SetCeg3rdLevel(ch, 0);
    vtg_SetCegReleaseLevel(ch, 0);
    vtg_SetLfoFrequency(ch, 0, 500);
    vtg_SetLfoEgDelayTime(ch, 0);
    vtg_SetLfoEgFadeInTime(ch, 10);
    vtg_SetLfoEgPitchModulationDepth(ch, 0, 10);
    vtg_SetLfoEgAmplitudeModulationDepth(ch, 0, 10);
    vtg_SetLfoEgCutoffModulationDepth(ch, 0, 10);
    vtg_SetLfoPitchModulationDepth(ch, 0, 10);
    vtg_SetLfoCutoffModulationDepth(ch, 0, 100);
    vtg_SetLfoAmplitudeModulationDepth(ch, 0, 10);
    vtg_SetLfoAmplitudeModulationDepthRate(ch, 0, 100);
    vtg_SetXmOffsetLevel(ch, 128);
    vtg_SetXmOffsetRate(ch, 10);
    vtg_SetXmDepth(ch, 32);
    vtg_SetXmDepthRate(ch, 10);
    vtg_SetXegLevel(ch, levels);
    vtg_SetXegItpRate(ch, 10);
    vtg_SetXegLevelAndTimeRate(ch, levels, 512);
    vtg_SetVolume(ch, 4);
    vtg_SetVolumeRate(ch, 96);
    vtg_SetAegPianoDamperMode(ch, 0);
    vtg_WriteAegPianoDamperMode(ch, 0);
    vtg_SetAegKeyOffMode(ch, 0);
    vtg_WriteAegKeyOffMode(ch, 0);
    vtg_SetAegAttackRate(ch, 127);
    vtg_SetAegDecay1Rate(ch, 100);
    vtg_SetAegDecay2Rate(ch, 100);
    vtg_SetAegDecay3Rate(ch, 0);
    vtg_WriteAegDecay3Rate(ch, 0);
    vtg_SetAegReleaseRate(ch, 64);
    vtg_SetAegDecay1Level(ch, 0);
    vtg_SetAegDecay2Level(ch, 0);
    vtg_WriteAegDecay1Prm(ch, 100, 0);
    vtg_WriteAegDecay2Prm(ch, 100, 0);
    vtg_WriteVolumePrm(ch, 96, 0);
    vtg_SetPanLeftLevel(ch, 2);
    vtg_SetPanRightLevel(ch, 2);
    vtg_SetDryLevel(ch, 0);
    vtg_SetReverbSend(ch, 40);
    vtg_SetChorusSend(ch, 40);
    vtg_SetVariationSend(ch, 40);
    vtg_SetInsertionSend(ch, 255);
    vtg_SetIndividualSend(ch, 255);
    vtg_SetSubout1Send(ch, 255);
    vtg_SetSubout2Send(ch, 255);
    vtg_SetConnectDevice(ch, 0, 0, 0, 40, 40, 40, 255, 255);
    vtg_SetConnectDeviceWithSubout(ch);
    vtg_SetCeqCoef(ch, 1, set);
    vtg_SetCeqFilter1Cutoff(ch, 2, 5000);
    vtg_SetCeqFilter2Cutoff(ch, 2, 8000);
    vtg_SetCeqFilter1Gain(ch, 2, 30);
    vtg_SetCeqFilter2Gain(ch, 2, 30);
    vtg_SetCeqResonance(ch, 2, 10);
    vtg_RegisterCeqCoef(ch->vr.ceq[2].coef, set);
    vtg_CacheEqCoef();
    vtg_RegisterEqCoefFromPrm();
    vtg_AddKeyOnExtnlFunc();
    vtg_DampIrqHandler();
    vtg_DampIrqHandlerWithResource();
    vtg_Cycle();
    vtg_DoesKeyOffImmediately(ch);
    uint8_t util[3];
    vtg_GetWaveMemoryBusUtilization(0, util, core);
    vtg_RegisterLfoWaveTable(nullptr, 1, nullptr, core);
    vtg_RegisterPitchRegisterTgLsiResolution(&ch->vr.pitch, 1);
    vtg_GetFs(ch);
    vtg_GetStatus(ch);
    vtg_GetKeyOnDelayCurrentDelayTime(ch);
    vtg_GetAegSegment(ch);
    vtg_GetCegSegment(ch);
    vtg_GetPegSegment(ch);
    vtg_GetPortamentSegment(ch);
    vtg_GetAegLevel(ch);
    vtg_GetCegLevel(ch);
    vtg_GetPegLevel(ch);
    vtg_GetPortamentLevel(ch);
    vtg_GetCegCurrentHoldTime(ch);
    vtg_GetPegCurrentHoldTime(ch);
    vtg_GetAegSegmentElapsedTime(ch);
    vtg_GetWaveAegLevel(ch);
    vtg_GetWaveAegLevelDetectTime(ch);
    vtg_GetCeqCount(ch);
    vtg_GetDcfCount(ch);
    vtg_GetLfoCount(ch);
    vtg_GetDacCounter(nullptr, core);
    vtg_GetTgLsiTypeOfCh(nullptr, core);
    vtg_GetTgLsiNumberOfCh(0, core);
    vtg_VtgConstruct(nullptr);
    vtg_InitializePowerOn(nullptr, core);
    vtg_InitializeTgmPowerOn();
    vtg_WriteAegInitialLevel();
    vtg_WriteAegAttackPrm();
    vtg_GetCycleCountOfAegAttackRate(nullptr, 64);
    vtg_GetAegAttackRateOfCycleCount(nullptr, 3037);
    vtg_GetCycleCountOfAegDecayRate(nullptr, 64);
    vtg_GetAegDecayRateOfCycleCount(nullptr, 32766);
    vtg_GetCycleCountOfAegReleaseRate(nullptr, 64);
    vtg_GetAegReleaseRateOfCycleCount(nullptr, 32766);
    vtg_GetCycleCountOfCegRate(nullptr, 64);
    vtg_GetCycleCountOfCegExpRate(nullptr, 1024);
    vtg_GetCegRateOfCycleCount(nullptr, 32766);
    vtg_GetCegExpRateOfCycleCount(nullptr, 32766);
    vtg_GetCycleCountOfPegRate(nullptr, 64);
    vtg_GetCycleCountOfPegExpRate(nullptr, 1024);
    vtg_GetPegRateOfCycleCount(nullptr, 32766);
    vtg_GetPegExpRateOfCycleCount(nullptr, 32766);
    vtg_KeyOff(ch, 126, 255);
    const VTG_DAMP_ENTRY damp[2] = {{h.channel(1), 64, 0}, {h.channel(2), 64, 0}};
    vtg_BulkDamp(damp, 2);
    vtg_Damp(ch, 100);
}

TEST(Allocation, NothingAllocatesAfterCreation)
{
    Harness h(48000.0f);
    Note n;
    n.lfoFrequency = 500;
    n.pitchDepth = 20;
    n.filterType = 0;
    n.cutoff = 12000;
    n.resonance = 20;
    n.reverbSend = 20;
    n.chorusSend = 20;
    for (int c = 0; c < 3; ++c) {
        n.channel = c;
        h.prepare(n);
    }
    std::vector<float> l(512), r(512);
    float* out[2] = {l.data(), r.data()};
    const uint8_t noteOn[3] = {0x90, 0x3C, 0x64};
    const uint8_t sysex[9] = {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, 0x05, 0xF7};
    const uint8_t gmOn[6] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const uint8_t voice[8] = {};
    const uint8_t* swap[2] = {h.wave.bytes.data(), voice};

    // The counter sees allocations (so a zero below means something).
    g_allocations = 0;
    g_counting = true;
    ::operator delete(::operator new(16)); // a direct call is never elided
    g_counting = false;
    ASSERT_EQ(g_allocations.load(), 1);

    g_allocations = 0;
    g_counting = true;
    vtg_KeyOn(h.core());
    h.synth()->Process(nullptr, out, nullptr, 512);
    h.synth()->ProcessMessage(0, 0, noteOn, 3);
    h.synth()->ProcessMessage(0, 0, sysex, 9);
    h.synth()->ProcessMessage(0, 0, gmOn, 6);
    h.synth()->SetAdditionalData(1, nullptr, 0);
    exerciseShims(h);
    for (int i = 0; i < 20; ++i)
        h.synth()->Process(nullptr, out, nullptr, 100 + i);
    h.synth()->Reset();
    h.synth()->SetAdditionalData(2, swap, 16);
    h.synth()->SetSampleRate(44100.0f);
    h.synth()->Process(nullptr, out, nullptr, 512);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

TEST(Allocation, SecondRenderThreadNeitherAllocatesNorLocks)
{
    // The thread is made outside the audio path; the hand-over of every
    // page after that takes no allocation and no lock on either thread.
    Harness h;
    Note n;
    n.lfoFrequency = 400;
    n.pitchDepth = 20;
    n.reverbSend = 30;
    for (int c = 0; c < 128; c += 3) {
        n.channel = c;
        h.prepare(n);
    }
    ASSERT_TRUE(h.object().core().SetRenderThreads(2));
    std::vector<float> l(256), r(256);
    float* out[2] = {l.data(), r.data()};
    const uint8_t noteOn[3] = {0x90, 0x40, 0x64};
    g_allocations = 0;
    g_mutexLocks = 0;
    g_counting = true;
    vtg_KeyOn(h.core());
    for (int i = 0; i < 40; ++i) {
        h.synth()->Process(nullptr, out, nullptr, 200 + i);
        if (i == 10)
            h.synth()->ProcessMessage(0, 0, noteOn, 3);
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(g_mutexLocks.load(), 0);
    float peak = 0.0f;
    for (float v : l)
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 1e-3f) << "it renders";
}

// Hands the harness's wave and `image` to the synth as its sample and voice
// data (the synth keeps both pointers); the synth's answer.
int32_t LoadImages(Harness& h, const Bytes& image)
{
    uint64_t swap[4] = {};
    const uint8_t* wave = h.wave.bytes.data();
    const uint8_t* voice = image.data();
    std::memcpy(&swap[0], &wave, 8);
    swap[1] = h.wave.bytes.size();
    std::memcpy(&swap[2], &voice, 8);
    swap[3] = image.size();
    return h.synth()->SetAdditionalData(3, swap, sizeof swap);
}

// Plays the harness's synth on the audio path: renders blocks of 256 frames,
// keeping the left output's peak, and sends it channel messages.
struct AudioPath {
    explicit AudioPath(Harness& harness) : h(harness) {}
    void render(int blocks)
    {
        for (int i = 0; i < blocks; ++i) {
            h.synth()->Process(nullptr, out, nullptr, 256);
            for (float v : l)
                peak = std::max(peak, std::fabs(v));
        }
    }
    void send(std::initializer_list<uint8_t> m)
    {
        h.synth()->ProcessMessage(0, 0, m.begin(), static_cast<uint32_t>(m.size()));
    }

    Harness& h;
    std::vector<float> l = std::vector<float>(256);
    std::vector<float> r = std::vector<float>(256);
    float* out[2] = {l.data(), r.data()};
    float peak = 0.0f;
};

// Counts allocations and mutex locks from here...
void StartCounting()
{
    g_allocations = 0;
    g_mutexLocks = 0;
    g_counting = true;
}

// ...to here, where there must have been none.
void ExpectNothingCounted()
{
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(g_mutexLocks.load(), 0);
}

// The tone generator itself over a voice image: resets, program changes,
// notes, ticks, a sized reload, voice look-up and element choice.
TEST(Allocation, ToneGeneratorAllocatesNothing)
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    for (uint8_t p = 0; p < 16; ++p) {
        ElementSpec e;
        e.blocks[kOsc] = OscBlock(w);
        e.flags = 0x40;
        e.banks = {BankSpec{}, BankSpec{}};
        b.Add(0, 0, p, Common(0x10), {e.Build(), e.Build()}, {ValueTable(3)});
    }
    const Bytes image = b.Build();
    Harness h;
    ASSERT_EQ(LoadImages(h, image), 0);
    UTG::UTG_CONCRETE& utg = h.object().toneGenerator();
    UTG::VD_STORAGE view;
    std::vector<float> l(512), r(512);
    float* out[2] = {l.data(), r.data()};
    const uint8_t qxOn[9] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    const uint8_t gmOn[6] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const uint8_t gsReset[11] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};

    g_allocations = 0;
    g_counting = true;
    h.synth()->ProcessMessage(0, 0, qxOn, sizeof qxOn);
    h.synth()->ProcessMessage(0, 0, gmOn, sizeof gmOn);
    h.synth()->ProcessMessage(0, 0, gsReset, sizeof gsReset);
    for (uint8_t ch = 0; ch < 16; ++ch) {
        const uint8_t pc[2] = {uint8_t(0xC0 | ch), ch};
        h.synth()->ProcessMessage(0, 0, pc, 2);
    }
    for (int n = 0; n < 128; ++n) {
        const uint8_t on[3] = {uint8_t(0x90 | (n % 16)), uint8_t(n), 100};
        h.synth()->ProcessMessage(0, 0, on, 3);
    }
    // Controllers, part parameters and routing, back in QX mode; the renders
    // tick the controllers' publication.
    h.synth()->ProcessMessage(0, 0, qxOn, sizeof qxOn);
    for (uint8_t ch = 0; ch < 16; ++ch) {
        const uint8_t msgs[][3] = {{uint8_t(0xE0 | ch), 0, 100},  {uint8_t(0xB0 | ch), 1, 90},
                                   {uint8_t(0xB0 | ch), 7, 110},  {uint8_t(0xB0 | ch), 11, 80},
                                   {uint8_t(0xB0 | ch), 74, 30},  {uint8_t(0xB0 | ch), 71, 70},
                                   {uint8_t(0xB0 | ch), 10, 20},  {uint8_t(0xB0 | ch), 91, 60},
                                   {uint8_t(0xA0 | ch), 60, 50}};
        for (const auto& m : msgs)
            h.synth()->ProcessMessage(0, 0, m, 3);
        const uint8_t at[2] = {uint8_t(0xD0 | ch), 40};
        h.synth()->ProcessMessage(0, 0, at, 2);
    }
    const uint8_t varPart[9] = {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5B, 0x03, 0xF7};
    const uint8_t varSystem[9] = {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5A, 0x01, 0xF7};
    h.synth()->ProcessMessage(0, 0, varPart, sizeof varPart);
    h.synth()->ProcessMessage(0, 0, varSystem, sizeof varSystem);
    for (int i = 0; i < 10; ++i)
        h.synth()->Process(nullptr, out, nullptr, 512);
    const UTG::PART_C* varAssigned = utg.Tgr()->Variation()->Assigned();
    const bool varSystemMode = utg.Tgr()->GetVarSysIns();
    const int wheel = utg.GetPartDirect(5)->Ctrlr().GetCtrlrValue(UTG::CTRLR_C::kMw, 0);
    LoadImages(h, image); // a reload on the audio path
    int chosen = 0;
    for (uint8_t p = 0; p < 16; ++p) {
        utg.Vd()->CreateVce(view, 0, 0, p);
        UTG::GET_ELE ge[16];
        chosen += view.View()->GetEleBnk(100, 60, nullptr, ge, 16);
        chosen += view.View()->GetTableData(5, 0);
        UTG_VCE_INFO info;
        utg.GetVceInfo(0, 0, p, &info);
    }
    h.synth()->Process(nullptr, out, nullptr, 512);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(chosen, 16 * (2 + 3));
    EXPECT_EQ(varAssigned, utg.GetPartDirect(3));
    EXPECT_TRUE(varSystemMode);
    EXPECT_EQ(wheel, 90);
}

// The voices the driver block plays: normal voices with two elements and a
// moving LFO, a universal voice, GS voices and a GS kit where a GS reset
// looks for them.
Bytes DriverImage()
{
    VoiceImageBuilder b;
    const uint16_t mono = b.AddWave();
    const uint16_t stereo = b.AddWave(WaveSpec{2, {KeyBankSpec{}}, {{14, 0}, {14, 1}}});
    Bytes lfo(28, 0);
    lfo[0] = 60;           // frequency index
    lfo[4] = 5;            // delay
    lfo[10] = 0x40 | 4;    // pitch: LFO-EG, sine
    lfo[12] = 50;          // LFO-EG pitch depth
    lfo[16] = 0x40 | 1;    // amplitude: LFO-EG, triangle
    lfo[19] = 20;
    for (uint8_t p = 0; p < 8; ++p) {
        ElementSpec e;
        e.blocks[kOsc] = OscBlock(p % 2 ? stereo : mono);
        e.blocks[kLfo] = lfo;
        b.Add(0, 0, p, Common(0x10), {e.Build(), e.Build()}, {ValueTable(3)});
    }
    b.Add(0, 0, 8, Common(0x00), {UniversalElement(0, 127, mono)});
    Bytes single(16, 0);
    single[0] = 4;
    single[1] = 50;
    single[4] = 40;
    single[9] = 0x80;
    for (uint8_t p = 0; p < 4; ++p) {
        ElementSpec gs;
        gs.sizes = kOrganBlocks;
        gs.flags = 0x40; // the trigger block in the bank
        gs.banks = {BankSpec{}};
        gs.blocks[kOsc] = OscBlock(mono);
        gs.blocks[kLfo] = single;
        b.Add(0x77, 0, p, Common(0x09), {gs.Build()});
    }
    ElementSpec kit;
    kit.headerSize = 36;
    kit.sizes = kKit12Blocks;
    kit.blocks[kOsc] = OscBlock(mono);
    b.Add(0x76, 0, 0, Common(0x23), {kit.Build()});
    b.Add(0x7F, 0, 0, Common(0x22), {kit.Build()});
    return b.Build();
}

// The tone generator with its element drivers: GS input through the
// converter, notes of every voice type on all sixteen parts (the later ones
// stealing), controllers, bends, part parameters, ticks and key-offs, while
// the engine renders. Nothing allocates and nothing takes a mutex.
TEST(Allocation, DriversNeitherAllocateNorLock)
{
    Harness h;
    const Bytes image = DriverImage();
    ASSERT_EQ(LoadImages(h, image), 0);
    AudioPath a(h);
    const uint8_t gsReset[11] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
    const uint8_t qxOn[9] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    const uint8_t gsVibrato[11] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x11, 0x31, 0x70, 0x00, 0xF7};

    // The counters see what they count (so the zeros below mean something).
    std::mutex m;
    StartCounting();
    m.lock();
    m.unlock();
    g_counting = false;
    ASSERT_EQ(g_mutexLocks.load(), 1);

    StartCounting();
    h.synth()->ProcessMessage(0, 0, gsReset, sizeof gsReset);
    h.synth()->ProcessMessage(0, 0, gsVibrato, sizeof gsVibrato);
    for (uint8_t ch = 0; ch < 16; ++ch) {
        a.send({uint8_t(0xB0 | ch), 1, 64});
        a.send({uint8_t(0x90 | ch), uint8_t(48 + ch), 100});
    }
    a.render(20);
    h.synth()->ProcessMessage(0, 0, qxOn, sizeof qxOn);
    for (uint8_t ch = 0; ch < 16; ++ch)
        a.send({uint8_t(0xC0 | ch), uint8_t(ch % 9)});
    for (int n = 0; n < 200; ++n) {
        const uint8_t ch = static_cast<uint8_t>(n % 16);
        a.send({uint8_t(0x90 | ch), uint8_t(24 + n % 80), uint8_t(40 + n % 80)});
        if (n % 16 == 15)
            a.render(1);
    }
    for (uint8_t ch = 0; ch < 16; ++ch) {
        a.send({uint8_t(0xE0 | ch), 0, uint8_t(20 + ch * 5)});
        a.send({uint8_t(0xB0 | ch), 1, 100});
        a.send({uint8_t(0xB0 | ch), 7, 90});
        a.send({uint8_t(0xB0 | ch), 11, 100});
        a.send({uint8_t(0xB0 | ch), 64, 127});
        a.send({uint8_t(0xB0 | ch), 74, 30});
        a.send({uint8_t(0xB0 | ch), 91, 40});
        // Vibrato rate, depth and delay through their NRPNs.
        for (uint8_t lsb : {8, 9, 10}) {
            a.send({uint8_t(0xB0 | ch), 99, 1});
            a.send({uint8_t(0xB0 | ch), 98, lsb});
            a.send({uint8_t(0xB0 | ch), 6, uint8_t(30 + lsb * 5)});
        }
    }
    a.render(40);
    for (uint8_t ch = 0; ch < 16; ++ch) {
        a.send({uint8_t(0xB0 | ch), 64, 0});
        for (int n = 24; n < 104; ++n)
            a.send({uint8_t(0x80 | ch), uint8_t(n), 0});
    }
    a.render(60);
    ExpectNothingCounted();
    EXPECT_GT(a.peak, 0.01f) << "the notes sounded";
}

} // namespace

#include "synth/effects/keff_dmi.h"

namespace {

// Effect types, connection and parameters change while the synth renders:
// every change runs the programs, the fades and the resets on the audio path.
TEST(Allocation, EffectChangesWhileRenderingAllocateNothing)
{
    Harness h(44100.0f);
    Note n;
    n.reverbSend = 60;
    n.chorusSend = 60;
    n.channel = 0;
    h.prepare(n);
    std::vector<float> l(256), r(256);
    float* out[2] = {l.data(), r.data()};
    const uint8_t noteOn[3] = {0x90, 0x3C, 0x64};
    // Effect addresses 02 01 xx: reverb type (00, 01), chorus type (20, 21),
    // variation type (40, 41), parameters and the variation's connection (5A).
    const uint8_t changes[][3] = {{0x00, 0x02, 0x00}, {0x01, 0x10, 0x00}, {0x20, 0x43, 0x00}, {0x21, 0x11, 0x00},
                                  {0x40, 0x40, 0x00}, {0x40, 0x63, 0x00}, {0x41, 0x05, 0x00}, {0x5A, 0x01, 0x00},
                                  {0x40, 0x05, 0x00}, {0x42, 0x10, 0x00}, {0x43, 0x22, 0x00}, {0x02, 0x44, 0x00},
                                  {0x5A, 0x00, 0x00}, {0x40, 0x63, 0x00}, {0x00, 0x7F, 0x00}};
    std::unique_ptr<keff::dmi::CCore> var(keff_dmi_CreateVarNew());
    ASSERT_TRUE(var);
    float vl[160] = {}, vr[160] = {};
    float* io[2] = {vl, vr};

    g_allocations = 0;
    g_counting = true;
    h.synth()->ProcessMessage(0, 0, noteOn, 3);
    for (const auto& c : changes) {
        const uint8_t sysex[9] = {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, c[0], c[1], 0xF7};
        h.synth()->ProcessMessage(0, 0, sysex, 9);
        for (int i = 0; i < 8; ++i)
            h.synth()->Process(nullptr, out, nullptr, 200 + i);
    }
    // The core directly: types in and out of the table, parameters, control
    // offsets, connection and rate, each between pages.
    const int requests[][3] = {{1, 0, 99}, {6, 15, 64}, {3, 0, 40}, {2, 0, 3}, {0, 0, 1}, {1, 0, 63},
                               {1, 0, 5},  {2, 0, 16},  {3, 2, 9999}, {0, 0, 0}, {1, 0, 64}};
    for (const auto& q : requests) {
        var->SetDmiParameter(q[0], q[1], static_cast<short>(q[2]));
        for (int i = 0; i < 20; ++i)
            var->Process(io, io, 64);
    }
    var->SetSampleRate(48000.0f);
    var->Process(io, io, 150);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

} // namespace

namespace {

// Reverb, early-reflection and modulation types, their parameters and the
// tempo delays' deferred note changes, on the three cores while they render.
TEST(Allocation, ReverbReflectionAndModulationChangesAllocateNothing)
{
    std::unique_ptr<keff::dmi::CCore> rev(keff_dmi_CreateRevNew()), cho(keff_dmi_CreateChoNew()),
        var(keff_dmi_CreateVarNew());
    ASSERT_TRUE(rev && cho && var);
    float l[64] = {}, r[64] = {};
    float* io[2] = {l, r};
    struct Request {
        keff::dmi::CCore* core;
        int kind, index, value;
    } const requests[] = {
        {rev.get(), 1, 0, 1},  {rev.get(), 2, 0, 0},   {rev.get(), 3, 0, 40}, {rev.get(), 3, 10, 30},
        {rev.get(), 2, 0, 16}, {rev.get(), 3, 13, 2},  {cho.get(), 1, 0, 65}, {cho.get(), 3, 3, 20},
        {cho.get(), 1, 0, 67}, {cho.get(), 3, 13, 90}, {var.get(), 1, 0, 16}, {var.get(), 3, 6, 40},
        {var.get(), 1, 0, 9},  {var.get(), 3, 1, 60},  {var.get(), 1, 0, 20}, {var.get(), 3, 1, 100},
        {var.get(), 1, 0, 21}, {var.get(), 3, 0, 15},  {var.get(), 3, 0, 19}, {var.get(), 3, 3, 90},
        {var.get(), 1, 0, 107}, {var.get(), 3, 0, 12}, {var.get(), 1, 0, 22}, {var.get(), 3, 0, 3},
    };
    g_allocations = 0;
    g_counting = true;
    for (const Request& q : requests) {
        q.core->SetDmiParameter(q.kind, q.index, static_cast<short>(q.value));
        for (int i = 0; i < 40; ++i) {
            l[i % 64] = 0.25f;
            for (keff::dmi::CCore* c : {rev.get(), cho.get(), var.get()})
                c->Process(io, io, 64);
        }
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

} // namespace

namespace {

// The distortion, amp, wah and dynamics types: type changes, amp models,
// presets, curves and directions change while the variation core renders,
// with the deferred changes applied by the block's timer.
TEST(Allocation, DistortionAndDynamicsChangesAllocateNothing)
{
    std::unique_ptr<keff::dmi::CCore> var(keff_dmi_CreateVarNew());
    ASSERT_TRUE(var);
    var->SetSampleRate(44100.0f);
    float l[256], r[256];
    float* io[2] = {l, r};
    // MSB, LSB, then (user index, value) pairs changed while it runs.
    struct Change {
        short msb, lsb;
        short index[3], value[3];
    };
    const Change changes[] = {
        {0x49, 0x00, {0, 10, 9}, {100, 30, 50}},  // distortion
        {0x4B, 0x00, {1, 1, 0}, {2, 3, 90}},      // amp simulator 1: amp types
        {0x4B, 0x01, {1, 1, 3}, {6, 4, 100}},     // amp simulator 2: amp types
        {0x4B, 0x08, {1, 1, 2}, {2, 1, 40}},      // stereo amp simulator
        {0x62, 0x02, {1, 2, 3}, {4, 5, 20}},      // V distortion: device, speaker, presence
        {0x67, 0x01, {5, 7, 8}, {10, 70, 50}},    // V distortion with tempo delay
        {0x65, 0x00, {0, 7, 8}, {12, 70, 60}},    // tempo delay of the distortion family
        {0x4E, 0x00, {0, 3, 10}, {90, 120, 20}},  // auto wah
        {0x52, 0x02, {15, 0, 10}, {60, 127, 0}},  // touch wah
        {0x61, 0x00, {3, 10, 3}, {0, 127, 64}},   // wah, distortion and delay
        {0x66, 0x00, {0, 7, 8}, {5, 20, 100}},    // its tempo form
        {0x69, 0x00, {0, 0, 1}, {5, 12, 90}},     // multiband presets
        {0x6E, 0x00, {6, 6, 0}, {1, 0, 127}},     // dynamic flanger directions
        {0x6D, 0x00, {0, 7, 3}, {3, 1, 100}},     // dynamic filter
        {0x6F, 0x00, {10, 6, 2}, {6, 1, 100}},    // dynamic phaser
        {0x53, 0x00, {0, 2, 3}, {10, 100, 6}},    // compressor
    };
    auto render = [&](int pages) {
        for (int p = 0; p < pages; ++p) {
            for (int i = 0; i < 256; ++i)
                l[i] = r[i] = 0.25f * std::sin(0.03f * static_cast<float>(p * 256 + i));
            var->Process(io, io, 256);
        }
    };

    g_allocations = 0;
    g_counting = true;
    for (short connection : {1, 0}) {
        var->SetDmiParameter(0, 0, connection);
        for (const Change& c : changes) {
            var->SetDmiParameter(1, 0, c.msb);
            var->SetDmiParameter(2, 0, c.lsb);
            render(12);
            for (int k = 0; k < 3; ++k) {
                var->SetDmiParameter(3, c.index[k], c.value[k]);
                render(2);
            }
            render(8);
        }
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

} // namespace

namespace {

// One change to the variation core and the number of pages it renders after.
struct VariationRequest {
    int kind, index, value;
    int pages;
};

// The variation core takes `requests` in order, rendering 64-sample pages
// (a little input nudged in each) after every one; nothing allocates.
void ExpectVariationRequestsAllocateNothing(std::initializer_list<VariationRequest> requests)
{
    std::unique_ptr<keff::dmi::CCore> var(keff_dmi_CreateVarNew());
    ASSERT_TRUE(var);
    float l[64] = {}, r[64] = {};
    float* io[2] = {l, r};
    g_allocations = 0;
    g_counting = true;
    for (const VariationRequest& q : requests) {
        var->SetDmiParameter(q.kind, q.index, static_cast<short>(q.value));
        for (int i = 0; i < q.pages; ++i) {
            l[i % 64] = 0.25f;
            r[(i * 7) % 64] = -0.25f;
            var->Process(io, io, 64);
        }
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

// The phaser, isolator, dual-rotor, pitch and lo-fi types: type changes,
// rotor speed switches with their timer steps, pitch changes and a lo-fi
// filter change while the variation core renders.
TEST(Allocation, VariationFamilyChangesAndRotorStepsAllocateNothing)
{
    ExpectVariationRequestsAllocateNothing({
        {1, 0, 72, 40},  {3, 10, 20, 20}, {1, 0, 115, 40}, {3, 4, 0, 20},   {1, 0, 99, 40},
        {3, 15, 1, 300}, {3, 4, 20, 20},  {3, 15, 0, 300}, {1, 0, 80, 40},  {3, 0, 76, 20},
        {2, 0, 1, 40},   {3, 0, 52, 20},  {1, 0, 87, 40},  {1, 0, 76, 40},  {1, 0, 85, 40},
        {1, 0, 94, 40},  {3, 4, 3, 40},   {3, 6, 5, 20},   {0, 0, 1, 40},   {1, 0, 99, 40},
        {3, 15, 1, 300},
    });
}

// The ring modulators and the distortion rotary speakers: type changes
// between them, the dynamic ring modulator's direction change with its
// timer, response-curve loads, amp types, crossover and spread changes
// while the variation core renders.
TEST(Allocation, RingAndDistortionRotaryChangesAllocateNothing)
{
    ExpectVariationRequestsAllocateNothing({
        {1, 0, 0x71, 40}, {3, 0, 100, 20}, {3, 4, 30, 20},   {3, 2, 1, 20},   {1, 0, 0x70, 40},
        {3, 6, 1, 40},    {3, 6, 0, 40},   {3, 0, 90, 20},   {1, 0, 69, 40},  {2, 0, 3, 40},
        {3, 2, 1, 20},    {3, 0, 120, 40}, {1, 0, 86, 40},   {2, 0, 3, 40},   {3, 12, 3, 20},
        {3, 10, 30, 20},  {3, 11, 50, 20}, {2, 0, 1, 40},    {3, 3, 20, 20},  {0, 0, 1, 40},
        {1, 0, 0x70, 40}, {3, 9, 60, 20},
    });
}

} // namespace

namespace {

// A drawbar organ with every footage and percussion drawbar out: held
// chords, the pedal, percussion decay, drawbar-free volume steps and mono
// play while the synth renders.
TEST(Allocation, DrawbarOrganAllocatesNothing)
{
    Harness h;
    VoiceImageBuilder b;
    // A mono wave the engine plays (sample format 12).
    const uint16_t wave = b.AddWave(WaveSpec{1, {KeyBankSpec{}}, {{12, 0}}});
    Bytes common = Common(0x64, 32);
    for (int i = 0; i < 12; ++i)
        common[12 + i] = 8; // footage and attack drawbars
    common[12 + 12] = 3;    // attack length
    common[12 + 14] = 1;    // first key only
    common[12 + 15] = 1;    // wave variation
    common[12 + 16] = 8;    // volume
    std::vector<Bytes> elements;
    for (uint8_t flags : {0x40, 0x80}) {
        ElementSpec e;
        e.sizes = kShortTriggerBlocks;
        e.blocks[kOsc] = OscBlock(wave);
        e.blocks[kTrg] = {0, 0, flags, uint8_t(flags == 0x40 ? 2 : 0)};
        elements.push_back(e.Build());
    }
    b.Add(0, 0, 0, common, elements);
    const Bytes image = b.Build();
    ASSERT_EQ(LoadImages(h, image), 0);
    AudioPath a(h);
    UTG::UTG_CONCRETE& utg = h.object().toneGenerator();
    a.send({0xC0, 0});
    a.render(1);
    ASSERT_EQ(utg.GetPartDirect(0)->Composite().Front()->GetVkeyType(), UTG::kVkeyOrganFlute);

    StartCounting();
    for (uint8_t n : {48, 52, 55, 60, 64, 67})
        a.send({0x90, n, 110});
    a.render(30); // percussion decays on the audio path
    a.send({0xB0, 64, 127});
    for (uint8_t n : {48, 52, 55})
        a.send({0x80, n, 0});
    for (uint8_t n : {36, 72, 96, 120})
        a.send({0x90, n, 90});
    a.render(20);
    a.send({0xB0, 64, 0});
    a.send({0xB0, 7, 60});
    a.render(10);
    a.send({0xB0, 126, 1});
    for (uint8_t n = 30; n < 90; n += 5) {
        a.send({0x90, n, 100});
        a.render(1);
    }
    for (uint8_t n = 0; n < 128; ++n)
        a.send({0x80, n, 0});
    a.render(30);
    ExpectNothingCounted();
    EXPECT_GT(a.peak, 0.01f) << "the organ sounded";
}

} // namespace

namespace {

// A natural piano with its damper resonance: notes struck and released with
// the sustain pedal down and up, a slow pedal press timed to its end and
// the damper-resonance levels stepping on the audio path.
TEST(Allocation, NaturalPianoWithPedalAllocatesNothing)
{
    Harness h;
    VoiceImageBuilder b;
    const uint16_t wave = b.AddWave(WaveSpec{1, {KeyBankSpec{}}, {{12, 0}}});
    Bytes common = Common(0x61, 40);
    for (int ref = 12; ref <= 38; ref += 2)
        Put16(common, ref, 0xFFFF);
    Put16(common, 20, 0); // damper resonance by pedal value
    Put16(common, 22, 1); // and by time
    common[32] = 20;      // damper-release shift
    common[33] = 4;       // fall divisor
    common[34] = 0;       // rise divisor (acts as 1)
    ElementSpec e;
    e.blocks[kOsc] = OscBlock(wave);
    e.blocks[kTrg] = {0, 0, 0x14, 0};
    b.Add(0, 0, 0, common, {e.Build()}, {ValueTable(-20, 1), ValueTable(10)});
    const Bytes image = b.Build();
    ASSERT_EQ(LoadImages(h, image), 0);
    AudioPath a(h);
    UTG::UTG_CONCRETE& utg = h.object().toneGenerator();
    a.send({0xC0, 0});
    a.render(1);
    ASSERT_EQ(utg.GetPartDirect(0)->Composite().Front()->GetVkeyType(), UTG::kVkeyPiano);

    StartCounting();
    for (uint8_t n : {48, 52, 55, 60})
        a.send({0x90, n, 100});
    a.render(10);
    a.send({0xB0, 64, 127}); // straight down
    a.render(20);
    for (uint8_t n : {48, 52, 55, 60})
        a.send({0x80, n, 0});
    for (uint8_t n : {64, 67, 72})
        a.send({0x90, n, 90});
    a.render(30);
    a.send({0xB0, 64, 0});
    a.render(10);
    a.send({0xB0, 64, 40}); // a slow press, timed
    a.render(5);
    a.send({0xB0, 64, 120});
    for (uint8_t n = 30; n < 90; n += 7) {
        a.send({0x90, n, 80});
        a.render(1);
        a.send({0x80, n, 0});
    }
    a.render(40);
    a.send({0xB0, 64, 0});
    for (uint8_t n = 0; n < 128; ++n)
        a.send({0x80, n, 0});
    a.render(30);
    ExpectNothingCounted();
    EXPECT_GT(a.peak, 0.01f) << "the piano sounded";
}

} // namespace

namespace {

// A natural piano with all its extra sounds: pedal noise and its release
// noise, key-off sounds (staccato and not), string resonance of held
// strings, each key's own tune and level, and the per-key setting bulk.
TEST(Allocation, NaturalPianoExtraSoundsAllocateNothing)
{
    Harness h;
    VoiceImageBuilder b;
    const uint16_t wave = b.AddWave(WaveSpec{1, {KeyBankSpec{}}, {{12, 0}}});
    Bytes common = Common(0x61, 40);
    for (int ref = 12; ref <= 38; ref += 2)
        Put16(common, ref, 0xFFFF);
    Put16(common, 12, 0); // resonance note offset by interval
    Put16(common, 14, 1); // resonance level by interval
    Put16(common, 16, 2); // attenuation by velocity
    Put16(common, 18, 2); // and by note
    Put16(common, 26, 2); // key-off level by felt
    Put16(common, 8, 3);  // each-key settings
    common[35] = 30;      // staccato threshold
    std::vector<Bytes> elements;
    for (uint8_t conditions : {0x14, 0x80, 0x02, 0x20, 0x08}) {
        ElementSpec e;
        e.blocks[kOsc] = OscBlock(wave);
        e.blocks[kTrg] = {0, 0, conditions, 0};
        elements.push_back(e.Build());
    }
    Bytes eachKey(388, 0);
    eachKey[0] = 0x40;
    for (int k = 0; k < 128; ++k) {
        Put16(eachKey, 4 + 2 * k, static_cast<uint16_t>(k * 11));
        eachKey[260 + k] = static_cast<uint8_t>(k % 5);
    }
    b.Add(0, 0, 0, common, elements, {ValueTable(64, -1), ValueTable(30), ValueTable(0), eachKey});
    const Bytes image = b.Build();
    ASSERT_EQ(LoadImages(h, image), 0);
    AudioPath a(h);
    UTG::UTG_CONCRETE& utg = h.object().toneGenerator();
    a.send({0xC0, 0});
    a.render(1);
    ASSERT_EQ(utg.GetPartDirect(0)->Composite().Front()->GetVkeyType(), UTG::kVkeyPiano);

    StartCounting();
    for (uint8_t n : {36, 40, 43, 48, 52, 55})
        a.send({0x90, n, 100});
    a.render(5);
    for (uint8_t n : {60, 64, 67, 72})
        a.send({0x90, n, 110}); // resonance of the held strings
    a.render(10);
    for (uint8_t n : {36, 40, 60})
        a.send({0x80, n, 0}); // staccato key-off sounds, resonances end
    a.render(10);
    a.send({0xB0, 64, 127}); // pedal noise
    a.render(20);
    const uint8_t bulk[] = {0xF0, 0x01, 0, 0, 0, 255, 0};
    utg.MessageHandler(bulk, sizeof bulk);
    a.send({0xB0, 64, 0}); // release noise
    for (uint8_t n = 0; n < 128; ++n)
        a.send({0x80, n, 0});
    a.render(40);
    ExpectNothingCounted();
    EXPECT_GT(a.peak, 0.01f) << "the piano sounded";
}

} // namespace

namespace {

// Articulation voices on the audio path: a controller crossfade moved by the
// wheel, a trill phrase with its re-key, a wave cycle of chords, the chord
// trigger's delayed sound and the foot switch's one-shots.
TEST(Allocation, ArticulationVoiceKeysAllocateNothing)
{
    Harness h;
    VoiceImageBuilder b;
    const uint16_t wave = b.AddWave(WaveSpec{1, {KeyBankSpec{}}, {{12, 0}}});
    std::vector<Bytes> elements;
    for (uint16_t t : {0x0000, 0x0004, 0x0008, 0x0001, 0x0800, 0x0400, 0x8000, 0x4000, 0x2000, 0x0080, 0x0040}) {
        ElementSpec e;
        e.blocks[kOsc] = OscBlock(wave);
        e.blocks[kTrg] = {0, 0, uint8_t(t & 0xFF), uint8_t(t >> 8)};
        elements.push_back(e.Build());
    }
    auto common = [](std::initializer_list<std::pair<int, uint8_t>> bytes) {
        Bytes c = Common(0x66, 40);
        c[34] = 2;  // foot-switch trigger on the first held note
        c[35] = 80; // by controller 80
        c[38] = 1;  // and key 126
        c[30] = 4;  // chord trigger on the lowest note
        c[32] = 3;  // the highest note follows the bend
        for (const auto& byte : bytes)
            c[byte.first] = byte.second;
        return c;
    };
    b.Add(0, 0, 0, common({{12, 1}, {16, 0}, {17, 1}, {18, 0}, {19, 0}, {20, 1}, {21, 0}, {22, 0xFF}, {23, 0xFF}}),
          elements, {ValueTable(127, -1), ValueTable(0, 1)});
    b.Add(0, 0, 1,
          common({{12, 3}, {16, 1}, {19, 12}, {20, 0x81}, {21, 127}, {22, 0}, {23, 5}, {24, 90}, {28, 1}}),
          elements);
    b.Add(0, 0, 2, common({{12, 4}, {16, 3}, {17, 2}}), elements);
    const Bytes image = b.Build();
    ASSERT_EQ(LoadImages(h, image), 0);
    AudioPath a(h);
    UTG::UTG_CONCRETE& utg = h.object().toneGenerator();
    a.send({0xC0, 0});
    a.render(1);
    ASSERT_EQ(utg.GetPartDirect(0)->Composite().Front()->GetVkeyType(), UTG::kVkeyArticulation);

    StartCounting();
    // Crossfade: the top note follows the wheel, then hands it down.
    for (uint8_t n : {48, 55, 60, 64})
        a.send({0x90, n, 100});
    for (uint8_t v = 0; v < 128; v += 9) {
        a.send({0xB0, 1, v});
        a.render(1);
    }
    a.send({0xE0, 0x00, 0x60});
    a.send({0x80, 64, 0});
    a.send({0xB0, 80, 127});
    a.render(5);
    a.send({0x90, 126, 100});
    a.send({0xB0, 80, 0});
    a.render(10);
    for (uint8_t n : {48, 55, 60, 126})
        a.send({0x80, n, 0});
    a.send({0xE0, 0x00, 0x40});
    // A trill phrase: transitions, a re-key, a late note.
    a.send({0xC0, 1});
    a.render(1);
    a.send({0x90, 60, 100});
    a.render(10);
    for (int i = 0; i < 4; ++i) {
        a.send({0x90, 62, 90});
        a.render(3);
        a.send({0x80, 62, 0});
        a.render(3);
    }
    a.send({0x80, 60, 0});
    a.render(20);
    // Wave-cycle chords and the chord trigger.
    a.send({0xC0, 2});
    a.render(1);
    for (int chord = 0; chord < 4; ++chord) {
        for (uint8_t n : {60, 64, 67})
            a.send({0x90, uint8_t(n + chord), 100});
        a.render(4);
        for (uint8_t n : {60, 64, 67})
            a.send({0x80, uint8_t(n + chord), 0});
        a.render(10);
    }
    a.send({0xB0, 120, 0});
    a.render(10);
    ExpectNothingCounted();
    EXPECT_GT(a.peak, 0.01f) << "the articulation voices sounded";
}

} // namespace

#include "synth/support/DravoImage.h"
#include "synth/support/DravoVoiceKey.h"

namespace {

// XAV notes keyed by the tests' articulation-element voice key on the
// synth's own tone generator: dynamics, legato ramps, tails and the
// channels' timed release run on the audio path.
TEST(Allocation, ArticulationNoteKeysAndXavChannelsAllocateNothing)
{
    Harness h;
    VoiceImageBuilder b;
    const uint16_t wave = b.AddWave(WaveSpec{1, {KeyBankSpec{}}, {{12, 0}}});
    const std::map<int, uint8_t> bank = {{11, 20}, {12, 3}, {13, 40}, {14, 4}, {15, 60}};
    b.Add(0, 0, 0, VoiceSetup(0x69, {{kDynInit, 0}, {kDynTarget, 1}, {kDynToPit, 1}}, {{kDynFlg, 1}, {kDynDelay, 5}}),
          {DravoElement({kHead, 0, wave, bank}), DravoElement({kWide, 0, wave, bank}), DravoElement({kTail, 1, wave})},
          {ValueTable(0, 1), ValueTable(40), ValueTable(20)});
    const Bytes image = b.Build();
    ASSERT_EQ(LoadImages(h, image), 0);
    AudioPath a(h);
    UTG::UTG_CONCRETE& utg = h.object().toneGenerator();
    a.send({0xC0, 0});
    a.render(1);
    auto vk = std::make_unique<UTG::DRAVO_TEST_VKEY>(utg.GetPartDirect(0), &utg);
    vk->tail = 1;

    StartCounting();
    UTG::NKDRAVO_BASE_C* last = nullptr;
    for (uint8_t n : {60, 62, 64, 65, 67, 69}) {
        UTG::KAS_TYPE kas;
        kas.kind = last ? 1 : 4;
        kas.relation = last ? 2 : 0;
        kas.first = last;
        UTG::NKDRAVO_BASE_C* nk = vk->Key<UTG::NKXAV_C>(n, uint8_t(40 + 12 * (n - 60)), 0x2020, kas);
        a.render(3);
        if (last)
            last->KeyOff();
        last = nk;
        a.render(4);
    }
    vk->aftertouch = 100;
    if (last) {
        last->RcvCat();
        a.render(10);
        last->KeyOff();
    }
    a.render(40);
    vk->AllDmp();
    a.render(5);
    ExpectNothingCounted();
    EXPECT_GT(a.peak, 0.01f) << "the articulation notes sounded";
}

TEST(Allocation, XafLegatoPhraseThroughItsVoiceKeyAllocatesNothing)
{
    // An XAF voice played legato through the part: every key-on judged by
    // its voice key, the legato return to a held note, switches, wheel,
    // aftertouch and expression, tails at the end.
    Harness h;
    VoiceImageBuilder b;
    const uint16_t wave = b.AddWave(WaveSpec{1, {KeyBankSpec{}}, {{12, 0}}});
    Bytes setup = VoiceSetup(0x6A, {{kDynInit, 0}, {kDynTarget, 1}}, {{kDynFlg, 1}, {kDynDelay, 5}});
    setup[0x122] = 255; // every note while another is held is legato
    setup[0xD0] = 2;    // switch 0: first-note sub-ID 2
    b.Add(0, 0, 0, setup,
          {DravoElement({0x0080, 0, wave}), DravoElement({0x0020, 0, wave}), DravoElement({kWide, 0, wave}),
           DravoElement({kTail, 1, wave})},
          {ValueTable(0, 1), ValueTable(40)});
    const Bytes image = b.Build();
    ASSERT_EQ(LoadImages(h, image), 0);
    AudioPath a(h);
    a.send({0xC0, 0});
    a.render(1);
    UTG::VKEY_C* front = h.object().toneGenerator().GetPartDirect(0)->Composite().Front();
    ASSERT_EQ(front->GetVkeyType(), UTG::kVkeyXaf);

    StartCounting();
    a.send({0xB0, 80, 127});
    a.send({0xB0, 80, 0});
    a.send({0x90, 60, 90});
    a.render(4);
    uint8_t held = 60;
    for (uint8_t n : {62, 64, 65, 67, 69, 67, 65}) {
        a.send({0x90, n, uint8_t(50 + n - 60)});
        a.render(3);
        a.send({0x80, held, 0});
        held = n;
        a.send({0xB0, 1, uint8_t(n)});
        a.send({0xD0, uint8_t(2 * n - 60)});
        a.render(4);
    }
    // Hold one more above and let go of it: the phrase returns to the held
    // note.
    a.send({0x90, 72, 100});
    a.render(4);
    a.send({0xB0, 11, 60});
    a.send({0x80, 72, 0});
    a.render(6);
    a.send({0x80, held, 0});
    a.render(40);
    a.send({0xB0, 120, 0});
    a.render(5);
    ExpectNothingCounted();
    EXPECT_GT(a.peak, 0.01f) << "the phrase sounded";
}

} // namespace

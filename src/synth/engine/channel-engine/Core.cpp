#include "Core.h"

#include "synth/engine/dsp-util/KlibVec4.h"
#include "synth/engine/element-units/VtgTables.h"

#include <atomic>
#include <cstring>
#include <new>
#include <thread>

#if defined(__linux__)
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#if defined(__x86_64__) || defined(__SSE__)
#include <immintrin.h>
#endif

void vtg_PowerOnImage(VTG_TAG_CHNL* image, uint16_t channel, ksyn::unit::CChIF* object)
{
    std::memset(image, 0, sizeof *image);
    image->channelNumber = channel;
    image->channel = object;
    VTG_TAG_VR& r = image->vr;
    r.pegHold = 127;
    r.pegRate[0] = r.pegRate[1] = r.pegRate[2] = 127;
    r.pegRlsRate = 127;
    r.portaRate = 127;
    for (int s = 0; s < 2; ++s) {
        VTG_VR_DCF_UNIT& d = r.dcf[s];
        d.type = 0;
        d.cutoff = 19200;
        d.cutoffRate = 96;
        d.resonance = 0;
        d.inLevel = 0;
        d.outLevel = s == 0 ? 0 : -207;
        d.cegEnable = 1;
        d.cmEnable = 1;
    }
    r.cegHold = 127;
    r.cegRate[0] = r.cegRate[1] = r.cegRate[2] = 127;
    r.cegRlsRate = 127;
    VTG_VR_LFO_UNIT& l = r.lfo[0];
    l.own = 1;
    l.keySync = 1;
    l.amDepthRate = 127;
    l.maxDepth[0] = 2400;
    l.maxDepth[1] = 255;
    l.maxDepth[2] = 19200;
    for (int u = 1; u < 3; ++u) {
        r.lfo[u] = l;
        r.lfo[u].own = 0;
        r.lfo[u].wave = 0;
        r.lfo[u].freeWaveSlot = 0;
        r.lfo[u].phase = 0;
    }
    r.aegAtkRate = 127;
    r.aegDcyRate[0] = 127;
    r.aegDcyRate[1] = 127;
    r.aegDcyRate[2] = 0;
    r.aegRlsRate = 127;
    for (VTG_VR_CEQ_STAGE& s : r.ceq)
        s.coef[0] = 0x200000;
    r.volumeRate = 96;
    for (int16_t& s : r.send)
        s = 255;
    r.subout[0] = r.subout[1] = 255;
    r.route2 = -1;
    r.route3 = -1;
    r.xm.offsetLevel = 255;
    r.xm.offsetRate = 15;
    r.xm.depthRate = 15;
    r.xm.xegLevel[0] = r.xm.xegLevel[1] = 256;
    r.xm.xegItpRate = 15;
}

namespace ksyn {
namespace SoftGLS2 {

namespace {
bool s_eightGroupsPerStep = true;

void cpuRelax()
{
#if defined(__x86_64__) || defined(__SSE__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// The floating-point control word (flush-to-zero, denormals-are-zero,
// rounding) of the calling thread, so that the second thread renders with
// the host thread's.
uint32_t readControlWord()
{
#if defined(__x86_64__) || defined(__SSE__)
    return _mm_getcsr();
#else
    return 0;
#endif
}

void writeControlWord(uint32_t word)
{
#if defined(__x86_64__) || defined(__SSE__)
    if (_mm_getcsr() != word)
        _mm_setcsr(word);
#else
    (void)word;
#endif
}
} // namespace

// The buses the second half of the groups mix into: the main stock's
// routing, buffers of their own.
class TCore::SecondStock final : public unit2::CStockIF {
public:
    explicit SecondStock(unit2::CStockIF* main) : main_(main)
    {
        for (int b = 0; b < kBuffers; ++b)
            table_[b] = memory_ + kPage * b;
    }
    float** GetBuffer() override { return table_; }
    void ClearBuffer() override { std::memset(memory_, 0, sizeof memory_); }
    bool IsBufferChanged() override { return main_->IsBufferChanged(); }
    bool IsBufferUsed(int index) override { return main_->IsBufferUsed(index); }
    void GetConnection(int kind, int a, int b, int c, int* ids, int* pairs) override
    {
        main_->GetConnection(kind, a, b, c, ids, pairs);
    }
    // Adds these buses into the main stock's, sample by sample.
    void AddInto(unit2::CStockIF* main)
    {
        float** to = main->GetBuffer();
        // Four samples at a time (the same additions).
        for (int b = 0; b < kBuffers; ++b)
            for (int i = 0; i < kPage; i += 4)
                klib_v4_store(to[b] + i, klib_v4_load(to[b] + i) + klib_v4_load(table_[b] + i));
    }

private:
    static constexpr int kBuffers = sutg::CStock::kBuffers;
    unit2::CStockIF* main_;
    alignas(64) float memory_[kPage * kBuffers] = {};
    float* table_[kBuffers];
};

// The second render thread. The groups go in four blocks of eight, each
// taking its channels' parameter steps and then its renders; blocks 0 and 2
// are the first half, 1 and 3 the second. The parameter steps keep their
// order (the sample-and-hold LFOs draw from the engine's one random
// generator): a block's steps start when the block before has taken its
// own. Each page the host thread posts the second half and takes block 0;
// the second thread claims the half and takes blocks 1 and 3 while the host
// takes block 2. Where the thread has not claimed the half by the time the
// host needs block 1, the host takes the whole page itself. The hand-over is
// a few atomic stores and loads (a system call only to wake a sleeping
// thread); nothing allocates or locks. The host waits only on a thread
// that has claimed the page and is running: for block 1's parameter steps
// before block 2's, and for the half's end.
class TCore::Worker {
public:
    enum State : int { kIdle = 0, kPosted = 1, kClaimed = 2, kTaken = 3, kDone = 4, kQuit = 5 };

    explicit Worker(TCore& core) : core_(core) {}
    ~Worker() { stop(); }

    bool start()
    {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (...) {
            return false;
        }
#if defined(__linux__)
        // The scheduling of the thread that asks for it: a host's real-time
        // audio thread gets a real-time partner. (A real-time thread that
        // waited for one with less priority on the same core would hold it
        // off.)
        int policy = SCHED_OTHER;
        sched_param param{};
        if (pthread_getschedparam(pthread_self(), &policy, &param) == 0 && policy != SCHED_OTHER)
            pthread_setschedparam(thread_.native_handle(), policy, &param);
#endif
        return true;
    }

    void stop()
    {
        if (!thread_.joinable())
            return;
        state_.store(kQuit, std::memory_order_seq_cst);
        wake();
        thread_.join();
    }

    // The pages the thread has taken its half of.
    uint64_t pages() const { return pages_.load(std::memory_order_relaxed); }

    // One page, from the host thread.
    void renderPage(int together)
    {
        together_ = together;
        controlWord_ = readControlWord();
        const uint64_t base = progress_.load(std::memory_order_relaxed) + 1;
        base_ = base;
        state_.store(kPosted, std::memory_order_seq_cst);
        if (sleeping_.load(std::memory_order_seq_cst))
            wake();
        core_.paramBlock(0);
        progress_.store(base, std::memory_order_release); // block 0's steps taken
        core_.renderBlock(0, together);
        int expected = kPosted;
        if (state_.compare_exchange_strong(expected, kTaken, std::memory_order_acquire)) {
            for (int b = 1; b < kBlocks; ++b) {
                core_.paramBlock(b);
                core_.renderBlock(b, together);
            }
            progress_.store(base + 2, std::memory_order_relaxed);
        } else {
            waitFor(progress_, base + 1); // block 1's steps
            core_.paramBlock(2);
            progress_.store(base + 2, std::memory_order_release);
            core_.renderBlock(2, together);
            while (state_.load(std::memory_order_acquire) != kDone)
                cpuRelax();
        }
        state_.store(kIdle, std::memory_order_relaxed);
    }

private:
    static constexpr int kBlocks = 4;

    // The host thread's wait: a spin (it never sleeps).
    static void waitFor(const std::atomic<uint64_t>& value, uint64_t atLeast)
    {
        while (value.load(std::memory_order_acquire) < atLeast)
            cpuRelax();
    }
    // The second thread's: a spin, then yielding its core.
    static void waitPolitely(const std::atomic<uint64_t>& value, uint64_t atLeast)
    {
        for (int i = 0; value.load(std::memory_order_acquire) < atLeast; ++i) {
            if (i < 2000)
                cpuRelax();
            else
                std::this_thread::yield();
        }
    }

    void wake()
    {
#if defined(__linux__)
        syscall(SYS_futex, reinterpret_cast<int*>(&state_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
#endif
    }

    void run()
    {
        for (;;) {
            int s = state_.load(std::memory_order_acquire);
            // A short spin first: pages follow one another closely while a
            // host renders ahead.
            for (int i = 0; i < 2000 && s != kPosted && s != kQuit; ++i) {
                cpuRelax();
                s = state_.load(std::memory_order_acquire);
            }
            if (s == kQuit)
                return;
            if (s != kPosted) {
                sleeping_.store(true, std::memory_order_seq_cst);
                s = state_.load(std::memory_order_seq_cst);
                if (s != kPosted && s != kQuit) {
#if defined(__linux__)
                    syscall(SYS_futex, reinterpret_cast<int*>(&state_), FUTEX_WAIT_PRIVATE, s, nullptr, nullptr, 0);
#else
                    std::this_thread::yield();
#endif
                }
                sleeping_.store(false, std::memory_order_relaxed);
                continue;
            }
            int expected = kPosted;
            if (!state_.compare_exchange_strong(expected, kClaimed, std::memory_order_acquire))
                continue;
            writeControlWord(controlWord_);
            const uint64_t base = base_;
            waitPolitely(progress_, base); // block 0's steps
            core_.paramBlock(1);
            progress_.store(base + 1, std::memory_order_release);
            core_.renderBlock(1, together_);
            waitPolitely(progress_, base + 2); // block 2's steps
            core_.paramBlock(3);
            core_.renderBlock(3, together_);
            pages_.store(pages_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
            state_.store(kDone, std::memory_order_release);
        }
    }

    TCore& core_;
    std::thread thread_;
    alignas(64) std::atomic<int> state_{kIdle};
    alignas(64) std::atomic<bool> sleeping_{false};
    // Parameter blocks taken, counted over the pages: a page's block b has
    // taken its steps when it reaches base + b.
    alignas(64) std::atomic<uint64_t> progress_{0};
    alignas(64) uint64_t base_ = 0;
    int together_ = 8;
    uint32_t controlWord_ = 0;
    std::atomic<uint64_t> pages_{0}; // written by the second thread alone
};
static_assert(sizeof(std::atomic<int>) == sizeof(int), "the futex word is the atomic's int");

void ksyn_sgls2_GroupsPerStep(int groups)
{
    s_eightGroupsPerStep = groups >= 8;
}

TCore::~TCore()
{
    worker_.reset(); // joins the thread before the channels go
}

TCore::TCore()
{
    unit2::ksyn_unit2_EnsureTables();
    for (int c = 0; c < kChannels; ++c)
        vtg_PowerOnImage(&images_[c], static_cast<uint16_t>(c), &channels_[c]);
    SetRandomSeed(unit2::VtgRandom::kDefaultSeed);
    for (TCh& ch : channels_)
        ch.SetFreeLfoWaves(&lfoWaves_);
}

void TCore::SetRandomSeed(uint32_t seed)
{
    random_.Seed(seed);
    for (TCh& ch : channels_)
        ch.SetRandom(&random_);
}

void TCore::CutAll()
{
    for (int c = 0; c < kChannels; ++c) {
        channels_[c].Cut();
        pending_[c] = 0;
    }
    deferred_ = false;
}

int32_t TCore::GetVersion(uint32_t* major, uint32_t* minor, uint32_t* revision, uint32_t* build)
{
    if (!major || !minor || !revision || !build)
        return kResultBadArgument;
    *major = 1;
    *minor = 0;
    *revision = 2;
    *build = 0;
    return kResultOk;
}

bool TCore::Initialize(const uint8_t* wave, size_t waveSize, unit2::CStockIF* stock)
{
    if (!wave || !stock || !cnfg_)
        return false;
    stock_ = stock;
    secondStock_.reset(new (std::nothrow) SecondStock(stock));
    if (!secondStock_)
        return false;
    for (int c = 0; c < kChannels; ++c) {
        const bool second = halfOf(c / 4) == 1;
        if (!channels_[c].Initialize(second ? &cmnSecond_ : &cmn_, second ? secondStock_.get() : stock, wave,
                                     waveSize, &images_[c].vr, cnfg_, &registered_[c], &pending_[c], &busy_[c], c))
            return false;
        channels_[c].BindRest(&rest_[c]);
    }
    return true;
}

bool TCore::SetRenderThreads(int threads)
{
    if (threads <= 1) {
        worker_.reset();
        return true;
    }
    if (worker_)
        return true;
    std::unique_ptr<Worker> w(new (std::nothrow) Worker(*this));
    if (!w || !w->start())
        return false;
    worker_ = std::move(w);
    return true;
}

int TCore::renderThreads() const
{
    return worker_ ? 2 : 1;
}

uint64_t TCore::secondThreadPages() const
{
    return worker_ ? worker_->pages() : 0;
}

void TCore::startPending()
{
    for (int c = 0; c < kChannels; ++c) {
        if (!pending_[c])
            continue;
        channels_[c].GetStatus(0, 0, 0, nullptr);
        if (busy_[c]) {
            deferred_ = true;
            return;
        }
    }
    for (int c = 0; c < kChannels; ++c)
        if (pending_[c])
            channels_[c].SetKeyOn();
    deferred_ = false;
}

int32_t TCore::SetParameter(int kind, int, float)
{
    if (kind != 2)
        return kResultBadArgument;
    for (int c = 0; c < kChannels; ++c)
        if (registered_[c])
            channels_[c].SetParameter(1, 0, 0.0f);
    startPending();
    return kResultOk;
}

int32_t TCore::SetAdditionalData(int kind, const void* data, size_t length)
{
    if (kind == 3) {
        for (TCh& ch : channels_)
            ch.SetAdditionalData(3, data, length);
        return kResultOk;
    }
    if ((kind == 5 && data && length == 8) || (kind == 6 && data && length == 16)) {
        for (TCh& ch : channels_)
            ch.SetAdditionalData(kind, data, length);
        return kResultOk;
    }
    return kResultBadArgument;
}

int32_t TCore::GetAdditionalData(int kind, void* data, size_t length)
{
    if (kind == 0 && data && length == 4) {
        std::memcpy(data, &counter_, 4);
        return kResultOk;
    }
    if (kind == 2 && data && length == 1) {
        *static_cast<uint8_t*>(data) = static_cast<uint8_t>(chipType_);
        return kResultOk;
    }
    if (kind == 1 && data && length == sizeof(unit2::VtgLfoWaveRecord)) {
        unit2::VtgLfoWaveRecord wave;
        std::memcpy(&wave, data, sizeof wave);
        return lfoWaves_.Register(wave.slot, wave.samples) ? kResultOk : kResultBadArgument;
    }
    if (kind == 4 && data && length == 4) {
        uint32_t idle = 1;
        for (int c = 0; c < kChannels; ++c) {
            channels_[c].GetStatus(0, 0, 0, nullptr);
            if (busy_[c]) {
                idle = 0;
                break;
            }
        }
        std::memcpy(data, &idle, 4);
        return kResultOk;
    }
    return kResultBadArgument;
}

void TCore::paramBlock(int block)
{
    const int end = 4 * kHalfBlock * (block + 1);
    for (int c = 4 * kHalfBlock * block; c < end; ++c) {
        if (rest_[c]) {
            // Resting: the page counted; far before the count could wrap
            // the channel takes the steps it rested through.
            if (++rest_[c] == (1u << 30))
                channels_[c].TakeRestedSteps();
            continue;
        }
        if (c + 1 < end && !rest_[c + 1])
            channels_[c + 1].PrefetchParameter();
        channels_[c].ProcessParameter();
    }
}

void TCore::renderBlock(int block, int together)
{
    for (int c = 4 * kHalfBlock * block; c < 4 * kHalfBlock * (block + 1); ++c)
        if (!rest_[c]) // a resting channel took the silent step: no wave
            channels_[c].ProcessWave();
    for (int g = kHalfBlock * block; g < kHalfBlock * (block + 1); g += together) {
        if (together == 8) {
            TCh* const set[8] = {&channels_[4 * g],      &channels_[4 * g + 4],  &channels_[4 * g + 8],
                                 &channels_[4 * g + 12], &channels_[4 * g + 16], &channels_[4 * g + 20],
                                 &channels_[4 * g + 24], &channels_[4 * g + 28]};
            TCh::ProcessPageEight(set);
        } else {
            TCh::ProcessPageFour(channels_[4 * g], channels_[4 * g + 4], channels_[4 * g + 8], channels_[4 * g + 12]);
        }
    }
}

void TCore::ProcessPage()
{
    if (deferred_)
        startPending();
    if (!secondStock_)
        return; // not initialised
    // Groups in blocks of eight: the parameter steps of all eight, then their
    // renders with the filter loops of two sets of four run together. Each
    // group has its own scratch set, its parameter steps read nothing a
    // render writes, and the buses of each half receive its groups in
    // order; the second half's buses are added to the first's at the end.
    const int together = s_eightGroupsPerStep ? 8 : 4;
    secondStock_->ClearBuffer();
    if (worker_) {
        worker_->renderPage(together);
    } else {
        for (int b = 0; b < kGroups / kHalfBlock; ++b) {
            paramBlock(b);
            renderBlock(b, together);
        }
    }
    secondStock_->AddInto(stock_);
    counter_ += kPage * 32;
}

} // namespace SoftGLS2
} // namespace ksyn

#pragma once
// The channel engine: 128 voice channels, their register images and the
// key-on commit, rendered in pages of 64 samples into the bus stock.

#include "synth/engine/Stock.h"
#include "Channel.h"
#include "vtg_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ksyn {
namespace unit2 {

class CCoreIF {
public:
    virtual ~CCoreIF() = default;
    virtual int32_t GetVersion(uint32_t* major, uint32_t* minor, uint32_t* revision, uint32_t* build) = 0;
    virtual int32_t Reset() = 0;
    virtual int32_t SetSampleRate(float rate) = 0;
    virtual VTG_TAG_CHNL* GetChIF() = 0;
    virtual int32_t GetChNums() = 0;
    virtual int32_t SetParameter(int kind, int index, float value) = 0;
    virtual int32_t GetParameter(int kind, int index, float* value) = 0;
    virtual int32_t SetAdditionalData(int kind, const void* data, size_t length) = 0;
    virtual int32_t GetAdditionalData(int kind, void* data, size_t length) = 0;
    virtual int32_t ProcessMessage() = 0;
    virtual void ProcessPage() = 0;
};

} // namespace unit2

namespace SoftGLS2 {

// How many groups of four channels a render step takes: 8 (the default: the
// parameter steps of eight groups, then their renders, two sets of four
// filter and EQ loops run together) or 4. The output is the same; tests
// hold one against the other.
void ksyn_sgls2_GroupsPerStep(int groups);

class TCore final : public unit2::CCoreIF {
public:
    static constexpr int kChannels = unit2::kChannels;
    static constexpr int kPage = unit2::kPage;

    TCore();
    TCore(const TCore&) = delete;
    TCore& operator=(const TCore&) = delete;

    int32_t GetVersion(uint32_t* major, uint32_t* minor, uint32_t* revision, uint32_t* build) override;
    int32_t Reset() override { return kResultOk; }
    int32_t SetSampleRate(float) override { return kResultNotSupported; }
    VTG_TAG_CHNL* GetChIF() override { return images_; }
    int32_t GetChNums() override { return kChannels; }
    int32_t SetParameter(int kind, int index, float value) override;
    int32_t GetParameter(int, int, float*) override { return kResultNotSupported; }
    int32_t SetAdditionalData(int kind, const void* data, size_t length) override;
    int32_t GetAdditionalData(int kind, void* data, size_t length) override;
    int32_t ProcessMessage() override { return kResultNotSupported; }
    void ProcessPage() override;

    // Binds the channels to the wave data (of a known size, or kUnknownSize)
    // and the bus stock; the configuration must be set before.
    bool Initialize(const uint8_t* wave, size_t waveSize, unit2::CStockIF* stock);

    // Renders the second half of the groups (the second and fourth eight:
    // channels 32 ... 63 and 96 ... 127) on a second thread (threads = 2)
    // or on the calling one (1, the default). The two halves always mix
    // into buses of their own, the second half's added to the first's at
    // the end of each page: the output is the same bits either way. Called
    // outside the audio path (it starts or joins the thread), from a thread
    // with the audio thread's scheduling, which the second thread takes: a
    // host thread waits on a second thread that has claimed a page, so on
    // a busy machine without real-time scheduling a preempted second thread
    // holds the page up. False when the thread cannot be started.
    bool SetRenderThreads(int threads);
    int renderThreads() const;
    // How many pages the second thread has taken its half of (since it
    // was started).
    uint64_t secondThreadPages() const;
    void SetConfiguration(const SVtgCnfg* cnfg) { cnfg_ = cnfg; }

    // Reseeds the engine's random generator and draws every channel's LFO
    // start values again (the engine is seeded with a fixed seed when made).
    void SetRandomSeed(uint32_t seed);
    // Ends every channel at once (TCh::Cut) and drops the key-ons waiting
    // for a free channel: afterwards no channel reads the wave data.
    void CutAll();

    TCh& channel(int c) { return channels_[c]; }
    // Whether channel c rests (idle, its parameter steps left out until a
    // call reaches it); for tests.
    bool channelRests(int c) const { return c >= 0 && c < kChannels && rest_[c] != 0; }
    bool deferred() const { return deferred_; }
    uint32_t sampleCounter() const { return counter_; }

    ~TCore() override;

private:
    class SecondStock;
    class Worker;
    static constexpr int kGroups = kChannels / 4;
    // The halves take the eights of groups in turn.
    static constexpr int kHalfBlock = 8;
    static constexpr int halfOf(int group) { return group / kHalfBlock % 2; }
    // Starts every pending channel when none of them is busy.
    void startPending();
    // The parameter steps of a block's channels (in order), and the
    // block's render steps, `together` groups a step.
    void paramBlock(int block);
    void renderBlock(int block, int together);

    unit2::VtgRandom random_;
    unit2::CVtgLfoWaveSlots lfoWaves_;
    // The scratch of the first and of the second half of the groups.
    TCmn cmn_;
    TCmn cmnSecond_;
    unit2::CStockIF* stock_ = nullptr;
    std::unique_ptr<SecondStock> secondStock_;
    std::unique_ptr<Worker> worker_;
    TCh channels_[kChannels];
    VTG_TAG_CHNL images_[kChannels];
    uint8_t registered_[kChannels] = {};
    uint8_t pending_[kChannels] = {};
    uint8_t busy_[kChannels] = {};
    // The channels' rest counts (TCh::BindRest), apart from the channels so
    // that a block's loops skip resting channels without touching them.
    uint32_t rest_[kChannels] = {};
    const SVtgCnfg* cnfg_ = nullptr;
    int32_t chipType_ = 8;
    uint32_t counter_ = 0;
    bool deferred_ = false;
};

} // namespace SoftGLS2
} // namespace ksyn

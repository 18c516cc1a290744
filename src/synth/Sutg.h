#pragma once
// The synth object an audio host creates: it owns the MIDI parser, the tone
// generator's control half, the 128-channel engine, the bus stock and the
// effect host, renders pages of 64 samples at 44,100 Hz and hands the host
// stereo audio at the host's block size and rate. Nothing allocates after
// creation.

#include "MsgBuf.h"
#include "synth/engine/Stock.h"
#include "Suef.h"
#include "synth/engine/channel-engine/Core.h"
#include "tone-generator/control/UtgConcrete.h"

#include <cstddef>
#include <cstdint>

namespace ksyn {
namespace unit2 {

// An outside object that sees the synth's event calls (the host passes none).
class CEventIF {
public:
    virtual ~CEventIF() = default;
    virtual void HandOver(void* synth) = 0;
    virtual void Prepare(void* event) = 0;
    virtual void Process(int time, void* event) = 0;
};

} // namespace unit2
} // namespace ksyn

class CKsyn2IF {
public:
    virtual ~CKsyn2IF() = default;
    virtual int32_t GetVersion(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) = 0;
    virtual int32_t Reset() = 0;
    virtual int32_t SetSampleRate(float rate) = 0;
    virtual int32_t SetParameter(int kind, int index, float value) = 0;
    virtual int32_t GetParameter(int kind, int index, float* value) = 0;
    virtual int32_t SetAdditionalData(int kind, const void* data, size_t length) = 0;
    virtual int32_t GetAdditionalData(int kind, void* data, size_t length) = 0;
    virtual int32_t ProcessMessage(int, int, const unsigned char* bytes, size_t length) = 0;
    virtual int32_t Process(float** inputs, float** outputs, void* event, int frames) = 0;
};

namespace ksyn {
namespace sutg {

// Additional-data kind of the sized swap: four 64-bit words, the wave data
// address and size, then the voice image address and size.
constexpr int kAdditionalDataSizedSwap = 3;
// Additional-data kind of the cut (no data): every note ends at once, with
// no release, and no channel reads the wave data any more; the synth is
// idle after it. A host takes the synth off its buffers this way before it
// frees them.
constexpr int kAdditionalDataCut = 4;

class TSutg final : public CKsyn2IF {
public:
    static constexpr int kPage = 64;
    static constexpr float kEngineRate = 44100.0f;

    TSutg();
    ~TSutg() override;
    TSutg(const TSutg&) = delete;
    TSutg& operator=(const TSutg&) = delete;

    int32_t GetVersion(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) override;
    int32_t Reset() override;
    int32_t SetSampleRate(float rate) override;
    int32_t SetParameter(int, int, float) override { return kResultNotSupported; }
    int32_t GetParameter(int, int, float*) override { return kResultNotSupported; }
    int32_t SetAdditionalData(int kind, const void* data, size_t length) override;
    int32_t GetAdditionalData(int kind, void* data, size_t length) override;
    int32_t ProcessMessage(int, int, const unsigned char* bytes, size_t length) override;
    int32_t Process(float** inputs, float** outputs, void* event, int frames) override;

    bool Initialize(const uint8_t* wave, size_t waveSize, const uint8_t* voice, size_t voiceSize,
                    unit2::CEventIF* events);

    // For the hosting layers and the test harness.
    SoftGLS2::TCore& core() { return core_; }
    UTG::UTG_CONCRETE& toneGenerator() { return utg_; }
    // Puts another tone generator behind the synth's calls (tests record
    // what reaches it); null restores the synth's own.
    void SetToneGenerator(UTG::UTG_C* tg)
    {
        tg_ = tg ? tg : &utg_;
        umd_.utg = tg_;
    }
    CSuef* effectHost() { return suef_; }
    CStock& stock() { return stock_; }
    int32_t mode() const { return umd_.mode; }

private:
    bool InitializeVoice(const uint8_t* voice, size_t voiceSize, unit2::CEventIF* events);
    void PrepareEvent(void* event);
    void ProcessEvent(int time, void* event);
    void ProcessPage();
    void ProcessClear() { stock_.ClearBuffer(); }
    void ProcessOutput(int offset, float** outputs, int outputIndex, int count);
    // The page loop: renders engine samples into outputs from outputIndex on.
    void PageLoop(float** outputs, int outputIndex, void* event, int time, int frames);
    void ConvertLoop(float** outputs, void* event, int frames);

    // Page splitting.
    float timeRatio_ = 1.0f;
    int carryCount_ = 0;
    int carryPos_ = 0;
    // Rate conversion.
    bool bypass_ = true;
    int32_t index_[256] = {};
    float weight_[256][4] = {};
    double hostCounter_ = 0.0;
    double hostRate_ = 44100.0;
    double rateRatio_ = 1.0;
    float conv_[2][260] = {};

    SoftGLS2::TCore core_;
    SoftGLS2::SVtgCnfg cnfg_{{1, 80, 80, 80, 0, 0, 0, 0, 0, 1, 0, 1, 0, 19200, 4800, 7, 9, 1}};
    CStock stock_;
    unit2::CEventIF* events_ = nullptr;
    Umd umd_;
    UTG::UTG_CONCRETE utg_;
    UTG::UTG_C* tg_ = &utg_;
    int32_t timerCounter_ = 0;
    int32_t timerPeriod_ = 441;
    CSuef* suef_ = nullptr;
    float* bus_[8] = {};
};

} // namespace sutg
} // namespace ksyn

// Creates a synth over wave data and a voice image of unknown size.
CKsyn2IF* ksyn_sutg_lnr_Create(const unsigned char* wave, const unsigned char* voice, ksyn::unit2::CEventIF* events);
// The same with the sizes known: no wave read leaves the data.
CKsyn2IF* ksyn_sutg_lnr_CreateSized(const unsigned char* wave, size_t waveSize, const unsigned char* voice,
                                   size_t voiceSize, ksyn::unit2::CEventIF* events);
// The packaged image's wave data and its size (two big-endian counts of
// 4096-byte units at bytes 20 and 24).
const unsigned char* ksyn_sutg_GetWaveData(const unsigned char* image);
uint64_t ksyn_sutg_GetWaveSize(const unsigned char* image);
// The same for an image of known size: false when the header or the wave
// data it names does not lie inside the image.
bool ksyn_sutg_GetWaveDataChecked(const unsigned char* image, size_t imageSize, const unsigned char** wave,
                                  uint64_t* waveSize);

#include "Sutg.h"

#include "synth/engine/dsp-util/KlibBuf.h"
#include "synth/engine/dsp-util/KlibConvert.h"

#include <cmath>
#include <cstring>
#include <new>

namespace ksyn {
namespace sutg {

TSutg::TSutg()
{
    core_.SetConfiguration(&cnfg_);
    umd_.buf.MbufInit(&umd_);
}

TSutg::~TSutg()
{
    delete suef_;
    suef_ = nullptr;
}

int32_t TSutg::GetVersion(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d)
{
    if (!a || !b || !c || !d)
        return kResultBadArgument;
    *a = 1;
    *b = 0;
    *c = 2;
    *d = 0;
    return kResultOk;
}

int32_t TSutg::Reset()
{
    carryCount_ = 0;
    carryPos_ = 0;
    klib_buf_SetRep(0.0f, conv_[0], 260);
    klib_buf_SetRep(0.0f, conv_[1], 260);
    hostCounter_ = 0.0;
    return kResultOk;
}

int32_t TSutg::SetSampleRate(float rate)
{
    if (!std::isfinite(rate) || rate < kEngineRate)
        return kResultBadArgument;
    bypass_ = rate == kEngineRate;
    Reset();
    hostRate_ = rate;
    rateRatio_ = 44100.0 / double(rate);
    timeRatio_ = rate / kEngineRate;
    // The effects run inside the engine's pages, at the engine's rate.
    if (suef_)
        suef_->SetSampleRate(kEngineRate);
    return kResultOk;
}

int32_t TSutg::SetAdditionalData(int kind, const void* data, size_t length)
{
    switch (kind) {
    case 0:
        if (!data || length != 4)
            return kResultBadArgument;
        tg_->MessageHandler(static_cast<const uint8_t*>(data), 4);
        return kResultOk;
    case 1:
    case kAdditionalDataCut:
        for (uint8_t n = 0; n < 16; ++n) {
            const uint8_t msg[4] = {0xB0, 0x78, 0x00, n};
            tg_->MessageHandler(msg, 4);
        }
        // The tone generator has let the notes go; the channels it damped
        // stop where they are.
        if (kind == kAdditionalDataCut)
            core_.CutAll();
        return kResultOk;
    case 2:
    case kAdditionalDataSizedSwap: {
        if (!data || length != (kind == 2 ? 16u : 32u))
            return kResultBadArgument;
        const uint8_t* wave;
        const uint8_t* voice;
        uint64_t waveSize = SoftGLS2::kUnknownSize;
        const uint8_t* p = static_cast<const uint8_t*>(data);
        std::memcpy(&wave, p, 8);
        if (kind == 2) {
            std::memcpy(&voice, p + 8, 8);
        } else {
            std::memcpy(&waveSize, p + 8, 8);
            std::memcpy(&voice, p + 16, 8);
        }
        if (kind == 2) {
            core_.SetAdditionalData(5, &wave, 8);
        } else {
            uint8_t sized[16];
            std::memcpy(sized, &wave, 8);
            std::memcpy(sized + 8, &waveSize, 8);
            core_.SetAdditionalData(6, sized, 16);
        }
        UTG::UTG_INIT_PRM prm;
        prm.settings.image[0] = voice;
        if (kind == kAdditionalDataSizedSwap)
            std::memcpy(&prm.settings.size[0], p + 24, 8);
        tg_->Reload(&prm);
        return kResultOk;
    }
    default:
        return kResultBadArgument;
    }
}

int32_t TSutg::GetAdditionalData(int kind, void* data, size_t length)
{
    if (kind == 1 && data && length == 4)
        return core_.GetAdditionalData(4, data, 4);
    return kResultBadArgument;
}

int32_t TSutg::ProcessMessage(int, int, const unsigned char* bytes, size_t length)
{
    const uint32_t n = length > MsgBuf::kCapacity ? MsgBuf::kCapacity + 1 : static_cast<uint32_t>(length);
    umd_.buf.RcvMsgWhole(bytes, n);
    return kResultOk;
}

void TSutg::PrepareEvent(void* event)
{
    if (events_)
        events_->Prepare(event);
}

void TSutg::ProcessEvent(int time, void* event)
{
    if (events_)
        events_->Process(time, event);
}

void TSutg::ProcessPage()
{
    core_.ProcessPage();
    if (suef_)
        suef_->ProcessPage();
    const int32_t next = (timerCounter_ + kPage) % timerPeriod_;
    if (next < timerCounter_)
        tg_->TimerHandler();
    timerCounter_ = next;
}

void TSutg::ProcessOutput(int offset, float** outputs, int outputIndex, int count)
{
    if (outputs[0])
        klib_buf_SetRep(bus_[0] + offset, outputs[0] + outputIndex, count);
    if (outputs[1])
        klib_buf_SetRep(bus_[1] + offset, outputs[1] + outputIndex, count);
}

void TSutg::PageLoop(float** outputs, int outputIndex, void* event, int time, int frames)
{
    if (carryCount_ > 0) {
        const int c = carryCount_;
        if (c > frames) {
            ProcessOutput(carryPos_, outputs, outputIndex, frames);
            carryPos_ += frames;
            carryCount_ -= frames;
            return;
        }
        ProcessOutput(carryPos_, outputs, outputIndex, c);
        outputIndex += c;
        time += c;
        frames -= c;
        carryCount_ = 0;
        carryPos_ = 0;
    }
    while (frames > 0) {
        ProcessEvent(static_cast<int>(static_cast<float>(time) * timeRatio_), event);
        ProcessClear();
        ProcessPage();
        if (frames >= kPage) {
            ProcessOutput(0, outputs, outputIndex, kPage);
            outputIndex += kPage;
            time += kPage;
            frames -= kPage;
        } else {
            ProcessOutput(0, outputs, outputIndex, frames);
            carryPos_ = frames;
            carryCount_ = kPage - frames;
            frames = 0;
        }
    }
}

void TSutg::ConvertLoop(float** outputs, void* event, int frames)
{
    float* conv[2] = {conv_[0], conv_[1]};
    for (int j = 0; j < frames; j += 256) {
        const int L = frames - j < 256 ? frames - j : 256;
        const float A = static_cast<float>(hostCounter_ * rateRatio_);
        hostCounter_ += L;
        const float C = static_cast<float>(hostCounter_ * rateRatio_);
        if (hostCounter_ >= hostRate_)
            hostCounter_ -= hostRate_;
        const int n = static_cast<int>(C) - static_cast<int>(A);
        if (n > 0)
            PageLoop(conv, 4, event, j, n);
        float p = A - static_cast<float>(static_cast<int>(A));
        const float step = L == 256 ? (C - A) * 0.00390625f : (C - A) / static_cast<float>(L);
        for (int k = 0; k < L; ++k) {
            const int i = static_cast<int>(p);
            const float x = 1.0f + (p - static_cast<float>(i));
            index_[k] = i;
            weight_[k][0] = (x - 1.0f) * (x - 2.0f) * (x - 3.0f) * -0.16666667f;
            weight_[k][1] = x * (x - 2.0f) * (x - 3.0f) * 0.5f;
            weight_[k][2] = x * (x - 1.0f) * (x - 3.0f) * -0.5f;
            weight_[k][3] = x * (x - 1.0f) * (x - 2.0f) * 0.16666667f;
            p += step;
        }
        for (int c = 0; c < 2; ++c) {
            if (!outputs[c])
                continue;
            const float* b = conv_[c];
            float* out = outputs[c] + j;
            for (int k = 0; k < L; ++k) {
                const int i = index_[k] < 0 ? 0 : (index_[k] > 256 ? 256 : index_[k]);
                const float* w = weight_[k];
                out[k] = ((w[0] * b[i] + w[1] * b[i + 1]) + w[2] * b[i + 2]) + w[3] * b[i + 3];
            }
        }
        if (n > 0)
            for (int c = 0; c < 2; ++c)
                std::memmove(conv_[c], conv_[c] + n, 4 * sizeof(float));
    }
}

int32_t TSutg::Process(float** inputs, float** outputs, void* event, int frames)
{
    (void)inputs;
    if (!outputs || frames <= 0)
        return kResultBadArgument;
    KlibFtzDaz ftz(true);
    PrepareEvent(event);
    if (bypass_)
        PageLoop(outputs, 0, event, 0, frames);
    else
        ConvertLoop(outputs, event, frames);
    ProcessEvent(frames, event);
    return kResultOk;
}

bool TSutg::Initialize(const uint8_t* wave, size_t waveSize, const uint8_t* voice, size_t voiceSize,
                       unit2::CEventIF* events)
{
    if (!wave || !voice)
        return false;
    if (!core_.Initialize(wave, waveSize, &stock_))
        return false;
    return InitializeVoice(voice, voiceSize, events);
}

bool TSutg::InitializeVoice(const uint8_t* voice, size_t voiceSize, unit2::CEventIF* events)
{
    if (!voice)
        return false;
    events_ = events;
    if (events_)
        events_->HandOver(this);
    float** b = stock_.GetBuffer();
    suef_ = suef_Create(kPage, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    if (!suef_)
        return false;
    for (int i = 0; i < 8; ++i)
        bus_[i] = b[i];
    SetSampleRate(kEngineRate);
    UTG::UTG_INIT_PRM prm;
    prm.settings.image[0] = voice;
    if (voiceSize != SoftGLS2::kUnknownSize)
        prm.settings.size[0] = voiceSize;
    prm.effectHost = suef_;
    prm.core = &core_;
    prm.self = &utg_;
    utg_.InitWithPrm(&prm);
    umd_.utg = tg_;
    return true;
}

} // namespace sutg
} // namespace ksyn

namespace {

CKsyn2IF* create(const unsigned char* wave, size_t waveSize, const unsigned char* voice, size_t voiceSize,
                 ksyn::unit2::CEventIF* events)
{
    ksyn::sutg::TSutg* synth = new (std::nothrow) ksyn::sutg::TSutg;
    if (!synth)
        return nullptr;
    if (!synth->Initialize(wave, waveSize, voice, voiceSize, events)) {
        delete synth;
        return nullptr;
    }
    return synth;
}

uint32_t be32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

} // namespace

CKsyn2IF* ksyn_sutg_lnr_Create(const unsigned char* wave, const unsigned char* voice, ksyn::unit2::CEventIF* events)
{
    return create(wave, ksyn::SoftGLS2::kUnknownSize, voice, ksyn::SoftGLS2::kUnknownSize, events);
}

CKsyn2IF* ksyn_sutg_lnr_CreateSized(const unsigned char* wave, size_t waveSize, const unsigned char* voice,
                                   size_t voiceSize, ksyn::unit2::CEventIF* events)
{
    return create(wave, waveSize, voice, voiceSize, events);
}

const unsigned char* ksyn_sutg_GetWaveData(const unsigned char* image)
{
    return image + 4096u * uint64_t(be32(image + 20));
}

uint64_t ksyn_sutg_GetWaveSize(const unsigned char* image)
{
    return 4096u * uint64_t(be32(image + 24));
}

bool ksyn_sutg_GetWaveDataChecked(const unsigned char* image, size_t imageSize, const unsigned char** wave,
                                  uint64_t* waveSize)
{
    if (!image || !wave || !waveSize || imageSize < 28)
        return false;
    const uint64_t offset = 4096u * uint64_t(be32(image + 20));
    const uint64_t size = 4096u * uint64_t(be32(image + 24));
    if (offset > imageSize || size > imageSize - offset)
        return false;
    *wave = image + offset;
    *waveSize = size;
    return true;
}

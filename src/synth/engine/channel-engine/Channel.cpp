#include "Channel.h"

#include "synth/engine/dsp-util/KlibBuf.h"

#include <cmath>
#include <cstring>

namespace ksyn {
namespace SoftGLS2 {

namespace {

int32_t toInt(float v)
{
    if (!(v >= -2147483648.0f && v < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Idle channels rest (ksyn_sgls2_ChannelsRestWhenIdle).
bool s_restWhenIdle = true;

} // namespace

void ksyn_sgls2_ChannelsRestWhenIdle(bool on)
{
    s_restWhenIdle = on;
}

bool TCh::Initialize(TCmn* cmn, unit2::CStockIF* stock, const uint8_t* wave, size_t waveSize, VTG_TAG_VR* block,
                     const SVtgCnfg* cnfg, uint8_t* registered, uint8_t* pending, uint8_t* busy, int index)
{
    if (!cmn || !stock || !wave || !block || !cnfg || !registered || !pending || !busy || index < 0 ||
        index >= unit2::kChannels)
        return false;
    wake();
    for (int i = 0; i < 4; ++i)
        buf_[i] = cmn->GetBufFlt(i, (index / 4) % TCmn::kSets);
    const int32_t* w = cnfg->word;
    if (!lfoCnt_.Initialize(unit2::kPage) || !lfoEg_.Initialize(unit2::kPage) ||
        !dcf_.Initialize(&cmn->dcf[0], &cmn->dcf[1], block, buf_[2], buf_[3], index) ||
        !ceq_.Initialize(&cmn->ceq[0], &cmn->ceq[1], block, buf_[2], buf_[3], index) ||
        !amp_.Initialize(cmn->GetRegFlt(index), block, buf_[0], buf_[1], buf_[2], buf_[3], w[15]) ||
        !mix_.Initialize(&cmn->mix, stock, buf_[2], buf_[3], w[16], w[10], index))
        return false;
    if (!osc_.Initialize(&cmn->osc, wave, waveSize, block, buf_[0], buf_[1], index))
        return false;
    silence_ = cmn->GetRegFlt(index);
    vr_ = block;
    registered_ = registered;
    pending_ = pending;
    busy_ = busy;
    if (w[17] != 0) {
        preGain_ = 0.25f;
        postGain_ = 4.0f;
    } else {
        preGain_ = postGain_ = 1.0f;
    }
    *silence_ = 1.0f;
    sampleRate_ = 44100.0f;
    detectPeriod_ = detectLength_ / unit2::kPage;
    detectTime_ = static_cast<int16_t>(static_cast<float>(detectLength_) / 44100.0f * 100.0f);
    SetParameter(3, 0, static_cast<float>(w[0]));
    SetParameter(4, 0, static_cast<float>(w[1]));
    SetParameter(5, 0, static_cast<float>(w[2]));
    SetParameter(6, 0, static_cast<float>(w[3]));
    SetParameter(7, 0, static_cast<float>(w[6]));
    SetParameter(8, 0, static_cast<float>(w[9]));
    SetParameter(9, 0, static_cast<float>(w[11]));
    SetParameter(10, 0, static_cast<float>(w[12]));
    SetParameter(11, 0, static_cast<float>(w[13]));
    SetParameter(12, 0, static_cast<float>(w[14]));
    return true;
}

int32_t TCh::SetSampleRate(float rate)
{
    wake();
    const int32_t r = toInt(rate);
    uint32_t code;
    if (r == 44100)
        code = 2;
    else if (r == 48000)
        code = 3;
    else if (r == 96000)
        code = 4;
    else
        return kResultBadArgument;
    rateCode_ = code;
    lfoCnt_.SetSampleRate(rate);
    lfoEg_.SetSampleRate(rate);
    osc_.SetSampleRate(rate);
    dcf_.SetSampleRate(rate);
    amp_.SetSampleRate(rate);
    mix_.SetSampleRate(rate);
    sampleRate_ = static_cast<float>(r);
    setLevelDetect(static_cast<uint32_t>(std::log2(static_cast<double>(detectLength_))));
    return kResultOk;
}

void TCh::setLevelDetect(uint32_t n)
{
    const int64_t length = int64_t(1) << (n & 31);
    detectLength_ = static_cast<int32_t>(length > INT32_MAX ? INT32_MAX : length);
    const int64_t samples =
        sampleRate_ == 44100.0f ? length : static_cast<int64_t>(double(sampleRate_) * double(length) / 44100.0);
    detectPeriod_ = static_cast<int32_t>(samples / unit2::kPage);
    const double t = double(length) / 44100.0 * 100.0;
    detectTime_ = static_cast<int16_t>(static_cast<int32_t>(t > 32767.0 ? 32767.0 : t));
}

int32_t TCh::SetParameter(int kind, int index, float value)
{
    wake();
    switch (kind) {
    case 0: *registered_ = 1; return kResultOk;
    case 1:
        *registered_ = 0;
        *pending_ = 1;
        return kResultOk;
    case 3: case 5: case 8: case 10: case 11: case 12: dcf_.SetParameter(kind, value); return kResultOk;
    case 4: amp_.SetParameter(4, value); return kResultOk;
    case 6: osc_.SetParameter(6, value); return kResultOk;
    case 7: osc_.SetParameter(7, toInt(value) == 1 ? 1.0f : 0.0f); return kResultOk;
    case 9: ceq_.SetParameter(9, value); return kResultOk;
    case 13: dampRate_ = static_cast<int16_t>(toInt(value)); return kResultOk;
    case 14: setLevelDetect(static_cast<uint32_t>(toInt(value))); return kResultOk;
    case 15:
        if (!*pending_ && (state_ == kDamping || state_ == kIdle))
            return kResultOk;
        return reread(toInt(value), index);
    default: return kResultBadArgument;
    }
}

int32_t TCh::reread(int reg, int stage)
{
    if (reg < 16 || reg > 81 || reg == 73)
        return kResultBadArgument;
    const VTG_VR_LFO_UNIT& lfo = vr_->lfo[0];
    switch (reg) {
    case 16: lfoCnt_.SetFreq(lfo.frequency); break;
    case 17: lfoEg_.SetDelayTime(vr_->lfoDelay); break;
    case 18: lfoEg_.SetFadeInTime(vr_->lfoFadeIn); break;
    case 20: amp_.SetActivate(20); break;
    case 21: dcf_.SetActivate(21, stage); break;
    case 49: ceq_.SetActivate(49, stage); break;
    case 72: mix_.SetDevCat(static_cast<int32_t>(vr_->device > 7 ? 7 : vr_->device), vr_->deviceOption); break;
    case 74: mix_.SetSendLevel(0, vr_->dry); break;
    case 75: case 76: case 77: case 78: case 79: mix_.SetSendLevel(reg - 74, vr_->send[reg - 75]); break;
    case 80: case 81: mix_.SetSendLevel(reg - 74, vr_->subout[reg - 80]); break;
    default:
        if (reg == 19 || (reg >= 22 && reg <= 35))
            osc_.SetActivate(reg);
        else if (reg >= 36 && reg <= 48)
            dcf_.SetActivate(reg, stage);
        else
            amp_.SetActivate(reg);
        break;
    }
    return kResultOk;
}

int32_t TCh::SetAdditionalData(int kind, const void* data, size_t length)
{
    wake();
    if (kind == 5 && data && length == 8) {
        const uint8_t* wave;
        std::memcpy(&wave, data, sizeof wave);
        osc_.SetWave(wave, kUnknownSize);
        return kResultOk;
    }
    if (kind == 6 && data && length == 16) {
        const uint8_t* wave;
        uint64_t size;
        std::memcpy(&wave, data, sizeof wave);
        std::memcpy(&size, static_cast<const uint8_t*>(data) + 8, sizeof size);
        osc_.SetWave(wave, static_cast<size_t>(size));
        return kResultOk;
    }
    if (kind == 3 && data && length == 4) {
        float v;
        std::memcpy(&v, data, sizeof v);
        autoSleep_ = v > 0.5f;
        return kResultOk;
    }
    return kResultBadArgument;
}

int32_t TCh::GetStatus(int kind, int, int, int32_t* out)
{
    // Reads nothing that resting leaves behind (the LFO counter; the
    // level detector's peak, which a silent channel does not report), so
    // a query does not wake the channel.
    if (kind < 0 || kind > 19)
        return kResultBadArgument;
    if (kind == 0) {
        *busy_ = state_ != kIdle ? 1 : 0;
        return kResultOk;
    }
    if (!out)
        return kResultBadArgument;
    const bool pending = *pending_ != 0;
    int32_t v = 0;
    switch (kind) {
    case 1: v = static_cast<int32_t>(rateCode_); break;
    case 2: {
        static const int32_t kStatus[6] = {0, 1, 2, 2, 3, 3};
        v = pending ? 0 : kStatus[state_];
        break;
    }
    case 3:
        v = pending ? 0
                    : static_cast<int16_t>(static_cast<int32_t>(float(delayCounter_) * 64.0f / sampleRate_ * 100.0f));
        break;
    case 4: v = pending ? 0 : (state_ == kReleasedInDelay ? 5 : amp_.GetAegSegment()); break;
    case 5: v = pending ? 0 : dcf_.GetCegSegment(); break;
    case 6: v = pending ? 0 : osc_.GetPegSegment(); break;
    case 7: v = pending ? 1 : osc_.GetPortaSegment(); break;
    case 8: v = (pending || state_ == kDelay) ? 0 : amp_.GetAegLevel(); break;
    case 9: v = pending ? 0 : dcf_.GetCegLevel(); break;
    case 10: v = pending ? 0 : osc_.GetPegLevel(); break;
    case 11: v = pending ? 0 : osc_.GetPortaLevel(); break;
    case 12: v = pending ? 0 : dcf_.GetCegHoldTime(); break;
    case 13: v = pending ? 0 : osc_.GetPegHoldTime(); break;
    case 14: {
        const int32_t seg = amp_.GetAegSegment();
        if (pending || seg > 5) {
            v = 0;
        } else {
            const double t = double(segPages_[seg]) * 64.0 / sampleRate_ * 100.0;
            v = static_cast<int32_t>(static_cast<uint32_t>(t > 4e9 ? 4e9 : t));
        }
        break;
    }
    case 15:
        if (pending || state_ == kDelay)
            v = 0;
        else if (*silence_ != 0.0f)
            v = 511;
        else
            v = amp_.GetPeakLevel();
        break;
    case 16: v = pending ? 0 : detectTime_; break;
    case 17: v = 3; break;
    case 18: v = 2; break;
    case 19: v = 3; break;
    default: break;
    }
    *out = v;
    return kResultOk;
}

void TCh::SetKeyOn()
{
    wake();
    *pending_ = 0;
    waveOn_ = true;
    const VTG_VR_LFO_UNIT& lfo = vr_->lfo[0];
    lfoCnt_.SetKeyOn(lfo.keySync == 1, lfo.frequency);
    lfoPhase_ = lfoCnt_.GetCurrent();
    lfoEg_.SetKeyOn(vr_->lfoDelay, vr_->lfoFadeIn);
    lfoLevel_ = lfoEg_.GetCurrent();
    osc_.SetKeyOn(lfoPhase_, lfoLevel_);
    dcf_.SetKeyOn(lfoPhase_, lfoLevel_);
    ceq_.SetKeyOn();
    amp_.SetKeyOn(lfoPhase_, lfoLevel_);
    const int32_t levels[8] = {vr_->dry,     vr_->send[0], vr_->send[1],   vr_->send[2],
                               vr_->send[3], vr_->send[4], vr_->subout[0], vr_->subout[1]};
    mix_.SetKeyOn(static_cast<int32_t>(vr_->device > 7 ? 7 : vr_->device), vr_->deviceOption, vr_->route2,
                  vr_->route3, levels);
    delayCounter_ = 0;
    delayLength_ = static_cast<int32_t>(float(vr_->keyOnDelay) * 0.01f * sampleRate_ / 64.0f);
    state_ = delayLength_ <= 0 ? kSounding : kDelay;
}

void TCh::SetKeyOff()
{
    wake();
    switch (state_) {
    case kReleased:
    case kReleasedInDelay: break;
    case kDamping:
    case kIdle: *pending_ = 0; break;
    case kDelay:
        state_ = kReleasedInDelay;
        amp_.SetEgOff();
        break;
    default:
        state_ = kReleased;
        osc_.SetKeyOff();
        dcf_.SetKeyOff();
        amp_.SetKeyOff();
        break;
    }
}

void TCh::SetDamp()
{
    wake();
    *pending_ = 0;
    switch (state_) {
    case kDamping:
    case kIdle: break;
    case kDelay:
        state_ = kIdle;
        amp_.SetEgOff();
        break;
    default:
        state_ = kDamping;
        osc_.SetDamp();
        dcf_.SetDamp();
        amp_.SetDamp(dampRate_);
        break;
    }
}

void TCh::Cut()
{
    wake();
    *pending_ = 0;
    state_ = kIdle;
    osc_.SetEgOff();
    dcf_.SetEgOff();
    amp_.SetEgOff();
    osc_.SetReadersOff();
    waveOn_ = false;
}

void TCh::ProcessParameter()
{
    wake();
    const int32_t seg = amp_.GetAegSegment();
    if (seg == 6) {
        for (int32_t& c : segPages_)
            c = 0;
    } else if (seg >= 0 && seg < 6) {
        ++segPages_[seg];
    }
    if (++detectCounter_ >= detectPeriod_) {
        detectCounter_ = detectPeriod_;
        amp_.ResetPeakLevel();
    }
    // The lane buffers count as cleared for this page: a sounding lane's
    // left buffer is written whole by its interpolator in the wave step (and
    // its right one too when stereo; a mono lane's right buffer is never
    // read), and the group render reads no buffer of a lane that took the
    // silent step.
    if (amp_.IsAegLevelOff() && waveOn_) {
        osc_.SetWaveOff();
        waveOn_ = false;
    }
    bool silent = false;
    switch (state_) {
    case kDelay:
        if (delayCounter_ >= delayLength_) {
            state_ = kSounding;
            delayCounter_ = delayLength_;
        } else {
            ++delayCounter_;
            silent = true;
        }
        break;
    case kReleasedInDelay:
    case kIdle: silent = true; break;
    case kDamping:
        if (amp_.IsAegLevelOff()) {
            state_ = kIdle;
            silent = true;
        }
        break;
    default: break;
    }
    if (silent) {
        lfoCnt_.Process();
        *silence_ = 1.0f;
        // Idle, with the level detector run out and no envelope segment
        // counting pages: every further step until a call reaches the
        // channel would only move the LFO counter on (and reset the
        // detector's level again), so the engine may leave them out and
        // the channel take them at once when woken (TakeRestedSteps).
        if (s_restWhenIdle && state_ == kIdle && detectCounter_ == detectPeriod_ && !(seg >= 0 && seg < 6))
            *rest_ = 1;
        return;
    }
    lfoPhase_ = lfoCnt_.Process();
    *silence_ = 0.0f;
    lfoLevel_ = lfoEg_.Process();
    osc_.ProcessParameter(lfoPhase_, lfoLevel_);
    dcf_.ProcessParameter(lfoPhase_, lfoLevel_);
    amp_.ProcessParameter(lfoPhase_, lfoLevel_);
    mix_.ProcessParameter();
    waveDue_ = true;
}

void TCh::TakeRestedSteps()
{
    const uint32_t pages = *rest_ - 1;
    if (pages == 0)
        return;
    lfoCnt_.Advance(pages);
    amp_.ResetPeakLevel();
    *rest_ = 1;
}

void TCh::ProcessWave()
{
    if (!waveDue_)
        return;
    waveDue_ = false;
    // The interpolators read nothing the filter, amplifier and mixer steps
    // write, and those read nothing of the wave: the same as the wave
    // taken first. A one-shot end reaches the amplifier before its render.
    if (osc_.ProcessWave())
        amp_.SetOneShotEnd();
}

void TCh::ProcessPageTwo(TCh& a, TCh& b)
{
    if (!a.groupRenders() || !b.groupRenders()) {
        a.ProcessPage(0);
        b.ProcessPage(0);
        return;
    }
    a.osc_.ProcessPage(a.preGain_, a.buf_[2], a.buf_[3], a.silence_);
    b.osc_.ProcessPage(b.preGain_, b.buf_[2], b.buf_[3], b.silence_);
    const bool monoA = a.osc_.groupMono(), monoB = b.osc_.groupMono();
    CDcf::ProcessPageTwo(a.dcf_, monoA, b.dcf_, monoB);
    CCeq::ProcessPageTwo(a.ceq_, monoA, b.ceq_, monoB);
    CAmp::ProcessPageTwo(a.amp_, a.postGain_, b.amp_, b.postGain_, monoA, monoB);
    a.mix_.ProcessPage();
    b.mix_.ProcessPage();
}

void TCh::ProcessPageFour(TCh& a, TCh& b, TCh& c, TCh& d)
{
    TCh* const g[4] = {&a, &b, &c, &d};
    if (!a.groupRenders() || !b.groupRenders() || !c.groupRenders() || !d.groupRenders()) {
        ProcessPageTwo(a, b);
        ProcessPageTwo(c, d);
        return;
    }
    bool mono[4];
    CDcf* dcf[4];
    CCeq* ceq[4];
    for (int i = 0; i < 4; ++i) {
        g[i]->osc_.ProcessPage(g[i]->preGain_, g[i]->buf_[2], g[i]->buf_[3], g[i]->silence_);
        mono[i] = g[i]->osc_.groupMono();
        dcf[i] = &g[i]->dcf_;
        ceq[i] = &g[i]->ceq_;
    }
    CDcf::ProcessPageFour(dcf, mono);
    CCeq::ProcessPageFour(ceq, mono);
    CAmp::ProcessPageTwo(a.amp_, a.postGain_, b.amp_, b.postGain_, mono[0], mono[1]);
    CAmp::ProcessPageTwo(c.amp_, c.postGain_, d.amp_, d.postGain_, mono[2], mono[3]);
    for (TCh* t : g)
        t->mix_.ProcessPage();
}

void TCh::ProcessPageEight(TCh* const g[8])
{
    for (int i = 0; i < 8; ++i)
        if (!g[i]->groupRenders()) {
            ProcessPageFour(*g[0], *g[1], *g[2], *g[3]);
            ProcessPageFour(*g[4], *g[5], *g[6], *g[7]);
            return;
        }
    bool mono[8];
    CDcf* dcf[8];
    CCeq* ceq[8];
    for (int i = 0; i < 8; ++i) {
        g[i]->osc_.ProcessPage(g[i]->preGain_, g[i]->buf_[2], g[i]->buf_[3], g[i]->silence_);
        mono[i] = g[i]->osc_.groupMono();
        dcf[i] = &g[i]->dcf_;
        ceq[i] = &g[i]->ceq_;
    }
    CDcf::ProcessPageEight(dcf, mono);
    CCeq::ProcessPageEight(ceq, mono);
    for (int i = 0; i < 8; i += 2)
        CAmp::ProcessPageTwo(g[i]->amp_, g[i]->postGain_, g[i + 1]->amp_, g[i + 1]->postGain_, mono[i], mono[i + 1]);
    for (int i = 0; i < 8; ++i)
        g[i]->mix_.ProcessPage();
}

void TCh::ProcessPage(int)
{
    // The group render reads nothing that resting leaves behind, so a
    // resting first channel of a group stays resting.
    if (!groupRenders())
        return;
    // Buffers 0 and 1, and 2 and 3 := buffers 0 and 1 x pre-gain.
    osc_.ProcessPage(preGain_, buf_[2], buf_[3], silence_);
    // A group of mono lanes carries one signal on both sides: its right
    // filter and EQ take the left ones' output.
    const bool mono = osc_.groupMono();
    dcf_.ProcessPage(mono);
    ceq_.ProcessPage(mono);
    // Buffers 2 and 3 x post-gain, applied as the amplifier stores them.
    amp_.ProcessPage(postGain_, mono);
    mix_.ProcessPage();
}

} // namespace SoftGLS2
} // namespace ksyn

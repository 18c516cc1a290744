#include "VtgEg.h"
#include "VtgDcf.h"

#include "VtgTables.h"

#include <cstring>

namespace ksyn {
namespace unit2 {

namespace {
int32_t clampRate(int32_t r, int32_t hi)
{
    return r < 0 ? 0 : (r > hi ? hi : r);
}

// Whether a smoother's state (value, target, rate, stop flag, epsilons) is
// bit for bit the one it had.
bool sameState(const CKlibItpLnr& s, const CKlibItpLnr& before)
{
    const auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return same(s.current, before.current) && same(s.target, before.target) && same(s.rate, before.rate) &&
           same(s.eps, before.eps) && same(s.negEps, before.negEps) && s.stopped == before.stopped;
}
} // namespace

bool CVtgEg::Initialize(int32_t pageSamples)
{
    rest_ = false;
    if (pageSamples < 1)
        return false;
    pageSamples_ = pageSamples;
    sampleRate_ = 44100.0f;
    pageFactor_ = static_cast<float>(pageSamples);
    SetHldTime(hold_);
    for (int seg = 1; seg <= 5; ++seg)
        setRate(seg, rateReg_[seg], seg != 4);
    return true;
}

void CVtgEg::SetSampleRate(float rate)
{
    rest_ = false;
    if (!(rate > 0.0f))
        return;
    sampleRate_ = rate;
    pageFactor_ = static_cast<float>(pageSamples_) * 44100.0f / rate;
    SetHldTime(hold_);
    for (int seg = 1; seg <= 5; ++seg)
        setRate(seg, rateReg_[seg], seg != 4);
}

void CVtgEg::SetHldTime(int32_t hold)
{
    rest_ = false;
    hold_ = hold;
    holdPages_ = static_cast<int32_t>(static_cast<float>(hold) * 0.01f * sampleRate_ / static_cast<float>(pageSamples_));
}

float CVtgEg::stepOf(int32_t rate) const
{
    if (rate & 0x400) {
        const int shift = (rate >> 7) & 7;
        return g_tblTgm3_EgRate_Flt[rate & 0x7F] * pageFactor_ / static_cast<float>(1 << shift);
    }
    return g_tblTgm3_EgRate_Nrm[rate & 0x7F] * pageFactor_;
}

void CVtgEg::setRate(int seg, int32_t rate, bool convert)
{
    rest_ = false;
    rateReg_[seg] = rate;
    int32_t value = rate;
    if (convert)
        value = ConvertRate(rate);
    else if (!(value & 0x400))
        value = clampRate(value, 127);
    step_[seg] = stepOf(value);
}

void CVtgEg::SetKeyOn(bool on, bool expRate, int32_t hold, int32_t rate1, int32_t rate2, int32_t rate3,
                      int32_t initLevel, int32_t level1, int32_t level2, int32_t level3)
{
    rest_ = false;
    expRate_ = expRate;
    if (on) {
        SetHldTime(hold);
        Set1stRate(rate1);
        Set2ndRate(rate2);
        Set3rdRate(rate3);
        target_[0] = static_cast<float>(initLevel) / 1200.0f;
        Set1stLevel(level1);
        Set2ndLevel(level2);
        Set3rdLevel(level3);
        segment_ = hold != 0 ? kHold : kFirst;
        itp_.SetValue(target_[0]);
    } else {
        SetHldTime(0);
        Set1stRate(127);
        Set2ndRate(127);
        Set3rdRate(127);
        target_[0] = 0.0f;
        Set1stLevel(0);
        Set2ndLevel(0);
        Set3rdLevel(0);
        segment_ = kThird;
        itp_.SetValue(target_[3]);
    }
    holdCounter_ = 0;
}

void CVtgEg::SetKeyOff(int32_t releaseRate, int32_t releaseLevel)
{
    rest_ = false;
    if (segment_ == kOff)
        return;
    segment_ = kRelease;
    SetRlsRate(releaseRate);
    SetRlsLevel(releaseLevel);
}

int32_t CVtgEg::GetHoldTime() const
{
    return static_cast<int32_t>(static_cast<float>(pageSamples_) * static_cast<float>(holdCounter_) / sampleRate_ *
                                100.0f);
}

float CVtgEg::Process()
{
    if (rest_)
        return restValue_;
    // In the sustain or off the segment stays: a step that leaves the
    // smoother's state (value, target, rate, stop flag) as it found it
    // leaves it there again.
    const bool mayRest = segment_ == kSustain || segment_ == kOff;
    const CKlibItpLnr before = itp_;
    itp_.SetRate(step_[segment_]);
    // The level stands while the hold counts its pages.
    ksyn_unit2_StepToward(itp_, segment_ == kHold ? itp_.current : target_[segment_], false);
    switch (segment_) {
    case kHold:
        if (++holdCounter_ >= holdPages_) {
            holdCounter_ = holdPages_;
            segment_ = kFirst;
        }
        break;
    case kFirst:
    case kSecond:
    case kThird:
        if (itp_.IsStop())
            ++segment_;
        break;
    case kRelease:
        if (itp_.IsStop())
            segment_ = kOff;
        break;
    default:
        break;
    }
    const float value = itp_.current * 1200.0f;
    if (mayRest && sameState(itp_, before)) {
        rest_ = true;
        restValue_ = value;
    }
    return value;
}

int32_t CVtgEgPeg::ConvertRate(int32_t rate) const
{
    if (!expRate_)
        return rate & 0x400 ? rate : clampRate(rate, 127);
    return ksyn_unit2_vtg_PegExpRateToRegImg(clampRate(rate, 2047));
}

int32_t CVtgEgCeg::ConvertRate(int32_t rate) const
{
    if (!expRate_)
        return rate & 0x400 ? rate : clampRate(rate, 127);
    return tCnvCegExpRateToRegVal[clampRate(rate, 2047)];
}

bool CVtgPorta::Initialize(int32_t pageSamples)
{
    if (pageSamples < 1)
        return false;
    pageSamples_ = pageSamples;
    stepScale_ = static_cast<float>(pageSamples) / 441.0f / 256.0f / 1200.0f;
    SetRateInternal();
    return true;
}

void CVtgPorta::SetSampleRate(float rate)
{
    if (!(rate > 0.0f))
        return;
    stepScale_ = static_cast<float>(pageSamples_) / (rate * 0.01f) / 256.0f / 1200.0f;
    SetRateInternal();
}

void CVtgPorta::SetRateInternal()
{
    itp_.SetRate(static_cast<float>(CNV_PRTA_SOFT_RATE_ROW4[clampRate(rate_, 127)]) * stepScale_);
}

void CVtgPorta::SetKeyOn(bool enable, int32_t rate, int32_t source, int32_t target)
{
    frozen_ = false;
    enable_ = enable;
    SetRate(rate);
    SetSource(source);
    SetTarget(target);
}

float CVtgPorta::GetCurrent() const
{
    if (frozen_)
        return frozenValue_ * 1200.0f;
    return enable_ ? itp_.current * 1200.0f : 0.0f;
}

} // namespace unit2
} // namespace ksyn

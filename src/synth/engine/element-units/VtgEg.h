#pragma once
// The multi-segment rate envelope shared by the pitch envelope and the
// filter envelope; levels are cents, kept internally as value / 1200.

#include "synth/engine/dsp-util/KlibItp.h"

#include <cstdint>

namespace ksyn {
namespace unit2 {

class CVtgEg {
public:
    enum Segment { kHold = 0, kFirst = 1, kSecond = 2, kThird = 3, kSustain = 4, kRelease = 5, kOff = 6 };

    virtual ~CVtgEg() = default;
    virtual bool Initialize(int32_t pageSamples);
    virtual void SetSampleRate(float rate);
    virtual void SetHldTime(int32_t hold);
    virtual void Set1stRate(int32_t rate) { setRate(1, rate, true); }
    virtual void Set2ndRate(int32_t rate) { setRate(2, rate, true); }
    virtual void Set3rdRate(int32_t rate) { setRate(3, rate, true); }
    virtual void SetSusRate(int32_t rate) { setRate(4, rate, false); }
    virtual void SetRlsRate(int32_t rate) { setRate(5, rate, true); }
    virtual void Set1stLevel(int32_t level)
    {
        rest_ = false;
        target_[1] = static_cast<float>(level) / 1200.0f;
    }
    virtual void Set2ndLevel(int32_t level)
    {
        rest_ = false;
        target_[2] = static_cast<float>(level) / 1200.0f;
    }
    virtual void Set3rdLevel(int32_t level)
    {
        rest_ = false;
        target_[3] = target_[4] = static_cast<float>(level) / 1200.0f;
    }
    virtual void SetRlsLevel(int32_t level)
    {
        rest_ = false;
        target_[5] = static_cast<float>(level) / 1200.0f;
    }
    virtual void SetKeyOn(bool on, bool expRate, int32_t hold, int32_t rate1, int32_t rate2, int32_t rate3,
                          int32_t initLevel, int32_t level1, int32_t level2, int32_t level3);
    virtual void SetKeyOff(int32_t releaseRate, int32_t releaseLevel);
    virtual void SetDamp()
    {
        rest_ = false;
        segment_ = kOff;
    }
    virtual void SetOff()
    {
        rest_ = false;
        segment_ = kOff;
    }
    virtual int32_t GetSegment() const { return segment_; }
    virtual float GetCurrent() const { return itp_.current * 1200.0f; }
    virtual int32_t GetHoldTime() const;
    virtual float Process();
    virtual int32_t ConvertRate(int32_t rate) const = 0;

protected:
    // The last step (in the sustain or off) left the state as it found it,
    // giving restValue_: the next steps are skipped until a setter is
    // called.
    bool rest_ = false;
    float restValue_ = 0.0f;
    // The step per page of a rate image or plain rate.
    float stepOf(int32_t rate) const;
    void setRate(int seg, int32_t rate, bool convert);

    bool expRate_ = false;
    int32_t pageSamples_ = 64;
    float sampleRate_ = 44100.0f;
    float pageFactor_ = 1.0f;
    CKlibItpLnr itp_;
    int32_t segment_ = kOff;
    int32_t hold_ = 0;
    int32_t rateReg_[6] = {0, 127, 127, 127, 127, 127}; // indexed by segment (0 unused)
    float step_[7] = {0.0f, 16.0f, 16.0f, 16.0f, 16.0f, 16.0f, 0.0f};
    float target_[7] = {0, 0, 0, 0, 0, 0, 0};
    int32_t holdCounter_ = 0;
    int32_t holdPages_ = 0;
};

class CVtgEgPeg final : public CVtgEg {
public:
    int32_t ConvertRate(int32_t rate) const override;
};

class CVtgEgCeg final : public CVtgEg {
public:
    int32_t ConvertRate(int32_t rate) const override;
};

// A portamento: a linear glide in cents from a source to a target offset.
class CVtgPorta {
public:
    virtual ~CVtgPorta() = default;
    virtual bool Initialize(int32_t pageSamples);
    virtual void SetSampleRate(float rate);
    virtual void SetRate(int32_t reg)
    {
        rate_ = reg;
        SetRateInternal();
    }
    virtual void SetSource(int32_t reg) { itp_.SetValue(static_cast<float>(reg) / 1200.0f); }
    virtual void SetTarget(int32_t reg) { itp_.SetTarget(static_cast<float>(reg) / 1200.0f, false); }
    virtual void SetKeyOn(bool enable, int32_t rate, int32_t source, int32_t target);
    virtual void SetDamp()
    {
        frozen_ = true;
        frozenValue_ = itp_.current;
    }
    virtual void SetOff() { SetDamp(); }
    virtual int32_t GetSegment() const { return frozen_ ? 2 : (itp_.IsStop() ? 1 : 0); }
    virtual float GetCurrent() const;
    virtual float Process()
    {
        itp_.Process();
        return GetCurrent();
    }
    virtual void SetRateInternal();

private:
    int32_t pageSamples_ = 64;
    float stepScale_ = 64.0f / 441.0f / 256.0f / 1200.0f;
    bool enable_ = false;
    int32_t rate_ = 127;
    CKlibItpLnr itp_;
    float frozenValue_ = 0.0f;
    bool frozen_ = true;
};

} // namespace unit2
} // namespace ksyn

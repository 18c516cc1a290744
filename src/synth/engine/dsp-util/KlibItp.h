#pragma once
// Parameter interpolators (one step toward a target per call) and the level
// smoother that ramps up to four gains across an audio block.

class CKlibItpIF {
public:
    virtual ~CKlibItpIF() = default;
    virtual void Reset() = 0;
    virtual void SetEps(float e) = 0;
    virtual void SetTarget(float t, bool direct) = 0;
    virtual void SetRate(float r) = 0;
    virtual void SetValue(float v) = 0;
    virtual float GetValue() const = 0;
    virtual void SetDirect() = 0;
    virtual bool IsStop() const = 0;
    virtual float Process() = 0;
};

class CKlibItpBase : public CKlibItpIF {
public:
    void Reset() override
    {
        current = 0.0f;
        stopped = (target == 0.0f);
    }
    void SetEps(float e) override
    {
        eps = e;
        negEps = -e;
    }
    void SetTarget(float t, bool direct) override
    {
        target = t;
        if (direct)
            current = t;
    }
    void SetRate(float r) override { rate = r; }
    void SetValue(float v) override { current = v; }
    float GetValue() const override { return current; }
    void SetDirect() override { current = target; }
    bool IsStop() const override { return stopped; }

    float target = 0.0f;
    float rate = 0.0f;
    bool stopped = true;
    float current = 0.0f;
    float eps = 1.0f / 65536.0f;
    float negEps = -1.0f / 65536.0f;
};

// Linear, both directions.
class CKlibItpLnr final : public CKlibItpBase {
public:
    float Process() override
    {
        const float d = target - current;
        if (negEps <= d && d <= eps) {
            current = target;
        } else if (target < current) {
            if (rate < current - target)
                current -= rate;
            else
                current = target;
        } else if (target > current) {
            if (d > rate)
                current += rate;
            else
                current = target;
        }
        stopped = (current == target);
        return current;
    }
};

// Linear upward; jumps down at once.
class CKlibItpTmr final : public CKlibItpBase {
public:
    float Process() override
    {
        const float d = target - current;
        if ((negEps <= d && d <= eps) || target < current) {
            current = target;
        } else if (d > rate) {
            current += rate;
        } else {
            current = target;
        }
        stopped = (current == target);
        return current;
    }
};

// Exponential: closes the fraction `rate` of the distance per call.
class CKlibItpDcf final : public CKlibItpBase {
public:
    float Process() override
    {
        const float d = target - current;
        if (negEps <= d && d <= eps)
            current = target;
        else
            current += d * rate;
        stopped = (current == target);
        return current;
    }
};

// The coefficient with which CKlibItpDcf closes 60 dB of its distance in t calls.
float klib_GetItpCoef_Dcf_60dB(float t);

class KlibItpLvl {
public:
    KlibItpLvl(float time, float range);
    virtual ~KlibItpLvl() = default;

    void SetDelta();
    void SetSampleRate(float fs);
    void Reset();

    void ProcessMulRep(const float* in, float* out, int n);
    void ProcessMulAdd(const float* in, float* out, int n);
    void ProcessMulRep(const float* in1, const float* in2, float* out1, float* out2, int n);
    void ProcessMulAdd(const float* in1, const float* in2, float* out1, float* out2, int n);
    void ProcessMixRep(const float* a, const float* b, float* out, int n);
    void ProcessMixAdd(const float* a, const float* b, float* out, int n);
    void ProcessXfdRep(const float* a, const float* b, float* out1, float* out2, int n);
    void ProcessXfdAdd(const float* a, const float* b, float* out1, float* out2, int n);

    float sampleRate = 44100.0f;
    float time;
    float range;
    float level[4] = {0, 0, 0, 0};
    float targetLevel[4] = {0, 0, 0, 0};
    float step = 0.0f;

private:
    // Moves the used slots toward their targets for a block of n samples;
    // returns true when any of them ramps. start and inc receive the
    // per-slot start gains and increments.
    bool advance(const int* slots, int count, int n, float* start, float* inc);
};

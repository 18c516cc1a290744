#pragma once
// Filter units and the small tapped delay of the effect modules. Each mono
// unit keeps its coefficients (one setter each) and its state and processes
// a block of samples; each stereo unit runs a left and a right mono unit.
// Sums are formed in the order written so that results are reproducible
// sample for sample. The units never allocate and never check arguments.

#include <cstdint>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

// With on, the modules that have a faster form of a loop run their plain
// form instead (the two give the same bits; tests hold one against the
// other). Off by default.
void sef_EffectsUseBaseline(bool on);
bool sef_EffectsBaseline();

// Whether the fast forms that have an eight-wide AVX2 form take it where
// the processor has AVX2 (on by default; tests turn it off to hold the
// four-wide forms as well). sef_EffectsAvx2 tells whether they take it now.
void sef_EffectsAllowAvx2(bool on);
bool sef_EffectsAvx2();

constexpr float s_fOVmax = 32767.0f / 32768.0f;
constexpr float s_fOVmin = -1.0f;

// a > b ? a : b and a < b ? a : b: the lane rules of the four-wide forms
// (a NaN in a gives b).
inline float sef_max(float a, float b) { return a > b ? a : b; }
inline float sef_min(float a, float b) { return a < b ? a : b; }
// Limits v to [-1, 32767/32768]; NaN gives -1.
inline float sef_clamp(float v) { return sef_min(sef_max(v, s_fOVmin), s_fOVmax); }

class Dcf1M {
public:
    virtual ~Dcf1M() = default;
    virtual void Reset() { v = 0.0f; }
    virtual void SetK(float k) { K = k; }
    virtual void ProcessLPF(const float* in, float* out, int n);
    virtual void ProcessMCmp(const float* in, float* high, float* low, int n);

    float K = 1.0f;
    float v = 0.0f;
};

class Dcf2M {
public:
    virtual ~Dcf2M() = default;
    virtual void Reset() { s1 = s2 = k = q = b = 0.0f; }
    virtual void SetK(float x) { K = x; }
    virtual void SetQ(float x) { Q = x; }
    virtual void SetB(float x) { B = x; }
    virtual void SetIR(float x) { IR = x; }
    virtual void ProcessTkm(const float* in, float* out, int n);
    virtual void ProcessWah(const float* in, const float* f, float* out, int n);

    float K = 0.0f, Q = 0.0f, B = 0.0f, IR = 1.0f;
    float s1 = 0.0f, s2 = 0.0f, k = 0.0f, q = 0.0f, b = 0.0f;
};

class Dcf4M {
public:
    virtual ~Dcf4M() = default;
    virtual void Reset() { a = b = c = d = e = h = 0.0f; }
    virtual void ProcessDFlt(const float* in, const float* f, const float* q, const float* g, float* o1, float* o2,
                             float* o3, float* o4, float* o5, float* o6, int n);

    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f, e = 0.0f, h = 0.0f;
};

class FltIsoM {
public:
    virtual ~FltIsoM() = default;
    virtual void Reset() { s1 = s2 = 0.0f; }
    virtual void SetDV(float x) { DV = x; }
    virtual void SetTX0(float x) { TX0 = x; }
    virtual void SetTX1(float x) { TX1 = x; }
    virtual void SetTX2(float x) { TX2 = x; }
    virtual void SetK(float x) { K = x; }
    virtual void SetC(float x) { C = x; }
    virtual void Process(const float* in, float* high, float* low, int n);

    float DV = 0.0f, TX0 = 0.0f, TX1 = 0.0f, TX2 = 0.0f, K = 0.0f, C = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
};

class FltNtcM {
public:
    virtual ~FltNtcM() = default;
    virtual void Reset() { p = 0.0f; }
    virtual void SetNTC(float x) { NTC = x; }
    virtual void Process(const float* in, float* out, int n);

    float NTC = 0.0f;
    float p = 0.0f;
};

class IirD1M {
public:
    virtual ~IirD1M() = default;
    virtual void Reset() { x1 = x2 = y1 = y2 = 0.0f; }
    virtual void SetA0(float x) { A0 = x; }
    virtual void SetA1(float x) { A1 = x; }
    virtual void SetA2(float x) { A2 = x; }
    virtual void SetB1(float x) { B1 = x; }
    virtual void SetB2(float x) { B2 = x; }
    virtual void Process1(const float* in, float* out, int n);
    virtual void Process2(const float* in, float* out, int n);

    float A0 = 0.0f, A1 = 0.0f, A2 = 0.0f, B1 = 0.0f, B2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
};

class IirD2M {
public:
    virtual ~IirD2M() = default;
    virtual void Reset() { w1 = w2 = 0.0f; }
    virtual void SetA0(float x) { A0 = x; }
    virtual void SetA1(float x) { A1 = x; }
    virtual void SetA2(float x) { A2 = x; }
    virtual void SetA3(float x) { A3 = x; }
    virtual void SetA4(float x) { A4 = x; }
    virtual void Process2(const float* in, float* out, int n);

    float A0 = 0.0f, A1 = 0.0f, A2 = 0.0f, A3 = 0.0f, A4 = 0.0f;
    float w1 = 0.0f, w2 = 0.0f;
};

// A delay line over a power-of-two buffer with a filtered feedback tap and
// three output taps; the pointer decreases by one per sample.
class DlyMini {
public:
    DlyMini(float* buffer, int32_t size) : buf(buffer), mask(size - 1) {}
    virtual ~DlyMini() = default;
    virtual void Reset()
    {
        p = 0;
        z1 = 0.0f;
        y1 = 0.0f;
    }
    virtual void SetFB(float x) { FB = x; }
    virtual void SetA0(float x) { A0 = x; }
    virtual void SetA1(float x) { A1 = x; }
    virtual void SetB1(float x) { B1 = x; }
    virtual void SetWA(int32_t x) { WA = x; }
    virtual void SetRA0(int32_t x) { RA0 = x; }
    virtual void SetRA1(int32_t x) { RA1 = x; }
    virtual void SetRA2(int32_t x) { RA2 = x; }
    virtual void SetRA3(int32_t x) { RA3 = x; }
    // out1..out3 must not be the input buffer.
    virtual void Process(const float* in, float* out1, float* out2, float* out3, int n);

    float* buf;
    int32_t mask;
    float FB = 0.0f, A0 = 0.0f, A1 = 0.0f, B1 = 0.0f;
    int32_t WA = 0, RA0 = 0, RA1 = 0, RA2 = 0, RA3 = 0;
    int32_t p = 0;
    float z1 = 0.0f, y1 = 0.0f;
};

class Dcf1SCpp {
public:
    virtual ~Dcf1SCpp() = default;
    virtual void Reset() { l.Reset(), r.Reset(); }
    virtual void SetKL(float x) { l.SetK(x); }
    virtual void SetKR(float x) { r.SetK(x); }
    virtual void ProcessLPF(const float* inL, const float* inR, float* outL, float* outR, int n)
    {
        l.ProcessLPF(inL, outL, n);
        r.ProcessLPF(inR, outR, n);
    }
    virtual void ProcessMCmp(const float* inL, const float* inR, float* highL, float* highR, float* lowL, float* lowR,
                             int n)
    {
        l.ProcessMCmp(inL, highL, lowL, n);
        r.ProcessMCmp(inR, highR, lowR, n);
    }
    Dcf1M l, r;
};

class Dcf2SCpp {
public:
    virtual ~Dcf2SCpp() = default;
    virtual void Reset() { l.Reset(), r.Reset(); }
    virtual void SetKL(float x) { l.SetK(x); }
    virtual void SetQL(float x) { l.SetQ(x); }
    virtual void SetBL(float x) { l.SetB(x); }
    virtual void SetIRL(float x) { l.SetIR(x); }
    virtual void SetKR(float x) { r.SetK(x); }
    virtual void SetQR(float x) { r.SetQ(x); }
    virtual void SetBR(float x) { r.SetB(x); }
    virtual void SetIRR(float x) { r.SetIR(x); }
    virtual void ProcessTkm(const float* inL, const float* inR, float* outL, float* outR, int n)
    {
        l.ProcessTkm(inL, outL, n);
        r.ProcessTkm(inR, outR, n);
    }
    virtual void ProcessWah(const float* inL, const float* inR, const float* fL, const float* fR, float* outL,
                            float* outR, int n)
    {
        l.ProcessWah(inL, fL, outL, n);
        r.ProcessWah(inR, fR, outR, n);
    }
    Dcf2M l, r;
};

class FltIsoSCpp {
public:
    virtual ~FltIsoSCpp() = default;
    virtual void Reset() { l.Reset(), r.Reset(); }
    virtual void SetDVL(float x) { l.SetDV(x); }
    virtual void SetTX0L(float x) { l.SetTX0(x); }
    virtual void SetTX1L(float x) { l.SetTX1(x); }
    virtual void SetTX2L(float x) { l.SetTX2(x); }
    virtual void SetKL(float x) { l.SetK(x); }
    virtual void SetCL(float x) { l.SetC(x); }
    virtual void SetDVR(float x) { r.SetDV(x); }
    virtual void SetTX0R(float x) { r.SetTX0(x); }
    virtual void SetTX1R(float x) { r.SetTX1(x); }
    virtual void SetTX2R(float x) { r.SetTX2(x); }
    virtual void SetKR(float x) { r.SetK(x); }
    virtual void SetCR(float x) { r.SetC(x); }
    virtual void Process(const float* inL, const float* inR, float* highL, float* highR, float* lowL, float* lowR,
                         int n)
    {
        l.Process(inL, highL, lowL, n);
        r.Process(inR, highR, lowR, n);
    }
    FltIsoM l, r;
};

class FltNtcSCpp {
public:
    virtual ~FltNtcSCpp() = default;
    virtual void Reset() { l.Reset(), r.Reset(); }
    virtual void SetNTCL(float x) { l.SetNTC(x); }
    virtual void SetNTCR(float x) { r.SetNTC(x); }
    virtual void Process(const float* inL, const float* inR, float* outL, float* outR, int n)
    {
        l.Process(inL, outL, n);
        r.Process(inR, outR, n);
    }
    FltNtcM l, r;
};

class IirD1SCpp {
public:
    virtual ~IirD1SCpp() = default;
    virtual void Reset() { l.Reset(), r.Reset(); }
    virtual void SetA0L(float x) { l.SetA0(x); }
    virtual void SetA1L(float x) { l.SetA1(x); }
    virtual void SetA2L(float x) { l.SetA2(x); }
    virtual void SetB1L(float x) { l.SetB1(x); }
    virtual void SetB2L(float x) { l.SetB2(x); }
    virtual void SetA0R(float x) { r.SetA0(x); }
    virtual void SetA1R(float x) { r.SetA1(x); }
    virtual void SetA2R(float x) { r.SetA2(x); }
    virtual void SetB1R(float x) { r.SetB1(x); }
    virtual void SetB2R(float x) { r.SetB2(x); }
    virtual void Process1(const float* inL, const float* inR, float* outL, float* outR, int n)
    {
        l.Process1(inL, outL, n);
        r.Process1(inR, outR, n);
    }
    virtual void Process2(const float* inL, const float* inR, float* outL, float* outR, int n)
    {
        l.Process2(inL, outL, n);
        r.Process2(inR, outR, n);
    }
    IirD1M l, r;
};

class IirD2SCpp {
public:
    virtual ~IirD2SCpp() = default;
    virtual void Reset() { l.Reset(), r.Reset(); }
    virtual void SetA0L(float x) { l.SetA0(x); }
    virtual void SetA1L(float x) { l.SetA1(x); }
    virtual void SetA2L(float x) { l.SetA2(x); }
    virtual void SetA3L(float x) { l.SetA3(x); }
    virtual void SetA4L(float x) { l.SetA4(x); }
    virtual void SetA0R(float x) { r.SetA0(x); }
    virtual void SetA1R(float x) { r.SetA1(x); }
    virtual void SetA2R(float x) { r.SetA2(x); }
    virtual void SetA3R(float x) { r.SetA3(x); }
    virtual void SetA4R(float x) { r.SetA4(x); }
    virtual void Process2(const float* inL, const float* inR, float* outL, float* outR, int n)
    {
        l.Process2(inL, outL, n);
        r.Process2(inR, outR, n);
    }
    IirD2M l, r;
};

class Dcf1S : public Dcf1SCpp {};
class Dcf2S : public Dcf2SCpp {};
class FltIsoS : public FltIsoSCpp {};
class FltNtcS : public FltNtcSCpp {};
class IirD1S : public IirD1SCpp {};
class IirD2S : public IirD2SCpp {};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

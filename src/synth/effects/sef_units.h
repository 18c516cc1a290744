#pragma once
// Drive, dynamics, gain, table, LFO and noise units of the effect modules,
// their shared constants and the two rate functions. The four-wide units
// (Clip30, ClipWG, EnvDyna, Gain30) give exactly the results of their scalar
// reference forms (suffix Cpp): the same operations in the same order, the
// recursive parts always scalar.

#include "sef_filter.h"
#include "synth/engine/dsp-util/KlibConvert.h"
#include "synth/engine/dsp-util/KlibVec4.h"

#include <cstdint>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

constexpr float s_fScl16 = 32768.0f;
constexpr float s_fNrm16 = 1.0f / 32768.0f;
constexpr float s_fScl32 = 2147483648.0f;
constexpr float s_fNrm32 = 1.0f / 2147483648.0f;
constexpr float s_fS1 = 2.0f;
constexpr float s_fS2 = 4.0f;
constexpr float s_fS4 = 16.0f;
constexpr float s_fS8 = 256.0f;
constexpr float s_fS12 = 4096.0f;
constexpr float s_fX16F = 32768.0f;
constexpr float s_fX12F = 2048.0f;
constexpr float s_timeItpMute = 0.04301f;
constexpr float s_timeItpLvl = 0.005565f;

extern const KlibV4 s_xNrm32, s_xScl32, s_xX16F, s_xX12F, s_xOVmax, s_xOVmin, s_x0, s_x1, s_xM1;

// The float's value truncated toward zero to a signed 32-bit integer; values
// out of range and NaN give the lowest value, as the processor's conversion
// does.
inline int32_t sef_trunc32(float x)
{
    if (!(x > -2147483904.0f && x < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(x);
}

inline KlibV4 sef_clamp4(KlibV4 v) { return klib_v4_min(klib_v4_max(v, s_xOVmin), s_xOVmax); }
inline float sef_abs(float x) { return x < 0.0f ? -x : x; }

class Clip30Cpp {
public:
    virtual ~Clip30Cpp() = default;
    virtual void SetUP0(float x) { UP0 = x; }
    virtual void SetUP1(float x) { UP1 = x; }
    virtual void SetSC0(float x) { SC[0] = x; }
    virtual void SetSC1(float x) { SC[1] = x; }
    virtual void SetSC2(float x) { SC[2] = x; }
    virtual void SetSC3(float x) { SC[3] = x; }
    virtual void SetSC4(float x) { SC[4] = x; }
    virtual void SetMX0(float x) { MX[0] = x; }
    virtual void SetMX1(float x) { MX[1] = x; }
    virtual void SetMX2(float x) { MX[2] = x; }
    virtual void SetMX3(float x) { MX[3] = x; }
    virtual void SetMX4(float x) { MX[4] = x; }
    virtual void SetDWN(float x) { DWN = x; }
    virtual void Process(const float* in, float* out, int n);

    float UP0 = 0.0f, UP1 = 0.0f, SC[5] = {}, MX[5] = {}, DWN = 0.0f;
};

class Clip30 : public Clip30Cpp {
public:
    void Process(const float* in, float* out, int n) override;
};

class ClipWGCpp {
public:
    virtual ~ClipWGCpp() = default;
    virtual void Reset() { h = 0.0f; }
    virtual void SetOVDR1(float x) { OVDR1 = x; }
    virtual void SetOVDR2(float x) { OVDR2 = x; }
    virtual void SetOUTG(float x) { OUTG = x; }
    virtual void SetSQOFST(float x) { SQOFST = x; }
    virtual void SetHPFC_0(float x) { HPFC_0 = x; }
    virtual void SetHPFC_1(float x) { HPFC_1 = 1.0f - x; }
    virtual void SetSQMIX_0(float x) { SQMIX_0 = x; }
    virtual void SetSQMIX_1(float x) { SQMIX_1 = 1.0f - x; }
    virtual void SetSHF(float x) { SHF = x; }
    virtual void SetOFST(float x) { OFST = x; }
    virtual void SetAA2(float x) { AA2 = x; }
    virtual void SetBB2(float x) { BB2 = x; }
    virtual void SetCC2(float x) { CC2 = x; }
    virtual void ProcessAsim(const float* in, float* out, int n);
    virtual void ProcessVdst(const float* in, float* out, int n);
    virtual void ProcessMainAsim(const float* in, float* out, int n);
    virtual void ProcessMainVdst(const float* in, float* out, int n);
    void ProcessIn(const float* in, float* out, int n);
    void ProcessOut(const float* in, float* out, int n);

    float OVDR1 = 0.0f, OVDR2 = 0.0f, OUTG = 0.0f, SQOFST = 0.0f, HPFC_0 = 0.0f, HPFC_1 = 0.0f, SQMIX_0 = 0.0f,
          SQMIX_1 = 0.0f, SHF = 0.0f, OFST = 0.0f, AA2 = 0.0f, BB2 = 0.0f, CC2 = 0.0f;
    float h = 0.0f;
};

class ClipWG : public ClipWGCpp {
public:
    void ProcessAsim(const float* in, float* out, int n) override;
    void ProcessVdst(const float* in, float* out, int n) override;
    void ProcessVectorIn(const float* in, float* out, int n);
    void ProcessVectorOut(const float* in, float* out, int n);
};

class Env30 {
public:
    virtual ~Env30() = default;
    virtual void Reset() { s1 = s2 = 0.0f; }
    virtual void SetRL(float x) { RL = x; }
    virtual void SetRLD(float x) { RLD = x; }
    virtual void SetAD(float x) { AD = x; }
    virtual void Process(const float* in, float* out, int n);

    float RL = 0.0f, RLD = 0.0f, AD = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
};

class EnvDynaCpp {
public:
    virtual ~EnvDynaCpp() = default;
    virtual void Reset() { e = g = 0.0f; }
    virtual void SetCL(float x) { ga = x; }
    virtual void SetCR(float x) { gb = x; }
    virtual void SetTHSH(float x) { THSH = x; }
    virtual void SetZERO(float x) { ZERO = x; }
    virtual void SetTS_0(float x) { TS_0 = x; }
    virtual void SetTS_1(float x) { TS_1 = x; }
    virtual void SetAT(float x) { AT = x; }
    virtual void SetRR(float x) { RR = x; }
    virtual void SetRT(float x) { RT = x; }
    virtual void SetGR(float x) { GR = 1.0f + x; }
    virtual void SetSW(bool on)
    {
        SWa = on ? 1.0f : 0.0f;
        SWb = on ? 0.0f : 1.0f;
        SWc = on ? 0.0f : 1.0f;
        SWd = on ? 1.0f : 0.0f;
    }
    virtual void SetONE_0(float x) { ONE_0 = x; }
    virtual void SetONE_1(float x) { ONE_1 = x; }
    virtual void SetLOFT(float x) { LOFT = x; }
    virtual void SetDIR0(float x) { DIR0 = x; }
    virtual void SetDIR1(float x) { DIR1 = x; }
    virtual void SetOutC(float x) { OutC = x; }
    virtual void SetOutL(float x) { OutL = x; }
    virtual void ProcessDFlg(const float* a, const float* b, float* out, int n);
    virtual void ProcessMCmp(const float* a, const float* b, float* out, int n);
    virtual void ProcessTkm(const float* in, float* out, int n);

    void ProcessIn(const float* a, const float* b, float* out, int n);
    void ProcessTh(float* buf, int n);
    void ProcessMain(const float* in, float* out, int n);
    void ProcessOut(const float* in, float* out, int n);

    float ga = 0.0f, gb = 0.0f, THSH = 0.0f, ZERO = 0.0f, TS_0 = 0.0f, TS_1 = 0.0f, AT = 0.0f, RR = 0.0f, RT = 0.0f,
          GR = 0.0f, SWa = 1.0f, SWb = 0.0f, SWc = 0.0f, SWd = 1.0f, ONE_0 = 0.0f, ONE_1 = 0.0f, LOFT = 0.0f,
          DIR0 = 0.0f, DIR1 = 0.0f, OutC = -1.0f, OutL = 0.0f;
    float e = 0.0f, g = 0.0f;
};

class EnvDyna : public EnvDynaCpp {
public:
    void ProcessDFlg(const float* a, const float* b, float* out, int n) override;
    void ProcessMCmp(const float* a, const float* b, float* out, int n) override;
    void ProcessVectorIn(const float* a, const float* b, float* out, int n);
    void ProcessVectorTh(float* buf, int n);
    void ProcessVectorOut(const float* in, float* out, int n);
};

class Gain30Cpp {
public:
    virtual ~Gain30Cpp() = default;
    virtual void SetDL(float x) { d = x; }
    virtual void SetEL(float x) { e = x; }
    virtual void SetCL(float x) { c = x; }
    virtual void Process(const float* x, const float* m, float* out, int n);

    float d = 0.0f, e = 0.0f, c = 0.0f;
};

class Gain30 : public Gain30Cpp {
public:
    void Process(const float* x, const float* m, float* out, int n) override { ProcessVector(x, m, out, n); }
    void ProcessVector(const float* x, const float* m, float* out, int n);
};

class DcfItp {
public:
    virtual ~DcfItp() = default;
    virtual void SetCoef(float c)
    {
        C = c;
        if (immediate)
            v = C;
    }
    virtual void SetIR(float r)
    {
        IR = r;
        immediate = (r == 1.0f);
        if (immediate)
            v = C;
    }
    virtual void ProcessAdd(float* buf, int n);

    float C = 0.0f, IR = 1.0f;
    float v = 0.0f;
    bool immediate = true;
};

// Table reader with linear interpolation. Whatever the input and the
// offsets, the entries read stay inside the table: an index below the
// table's first entry reads the first, one past its end reads the last.
class TblNrm {
public:
    TblNrm(const float* t, uint32_t entries) : table(t), size(entries) {}
    virtual ~TblNrm() = default;
    void ProcessNormal(const float* in, float* out, int n);
    void ProcessMsat(const float* in, float* out, int n);

    const float* table;
    uint32_t size;
    uint32_t A = 0;
    int32_t B = 0;
    float G1 = 0.0f, G2 = 0.0f, G3 = 0.0f;

private:
    float lookup(float x) const;
};

// The common table's entries (filled once at program start).
constexpr uint32_t kTblCmnSize = 28156;
extern float s_tblCmn[kTblCmnSize];

class TblCmn : public TblNrm {
public:
    TblCmn() : TblNrm(s_tblCmn, kTblCmnSize) {}
};

// Sine rows of the LFO: row 0 unipolar, row 1 bipolar, 129 entries each.
extern const int32_t (&s_tblSine)[2][129];
extern const uint32_t s_LfoCntInit[16];

class Lfo {
public:
    Lfo();
    virtual ~Lfo() = default;

    void SetSampleRate(float rate);
    void SetRegFreq(uint16_t reg);
    void SetRegWave(uint16_t reg);
    void SetRegWave(uint16_t polarity, uint16_t waveform, uint16_t offsetIndex, uint16_t smoothingCode);
    void SetRegReset();
    void Process(float* out, int n);
    // Moves the LFO on over n samples as Process does, leaving out the
    // page where nothing reads it: a smoothed LFO (whose smoother follows
    // the values) runs whole.
    void Skip(float* out, int n);
    void ProcessTri(float* out, int n);
    void ProcessSqu(float* out, int n);
    void ProcessSaw(float* out, int n);
    void ProcessSine(float* out, int n);
    void ProcessNoWave(float* out, int n);

    Dcf1M smoother;
    uint16_t regFreq = 0, regWave = 0;
    float sampleRate = 44100.0f;
    uint32_t phase = 0, increment = 0, offset = 0;
    uint16_t waveform = 0, polarity = 0;
    bool smoothing = false;

private:
    void updateIncrement();
    void processFast(float* out, int n);
    void plainWave(float* out, int n);
    uint16_t smoothingCode_ = 0;
};

class Noise : public KlibRandom<int64_t> {};

float itp_GetRateLfo(int code, float rate);
float itp_GetRateCoef(int code, float rate);

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

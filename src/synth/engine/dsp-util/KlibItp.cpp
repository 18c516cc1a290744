#include "KlibItp.h"

#include "KlibBuf.h"
#include "KlibConvert.h"

#include <algorithm>

float klib_GetItpCoef_Dcf_60dB(float t)
{
    if (t <= 0.0f)
        return 1.0f;
    return 1.0f - klib_ConvertLog2ToLinear(-10.0f / t, 0);
}

KlibItpLvl::KlibItpLvl(float t, float r) : time(t), range(r)
{
    SetDelta();
}

void KlibItpLvl::SetDelta()
{
    step = time > 0.0f ? range / (time * sampleRate) : range;
}

void KlibItpLvl::SetSampleRate(float fs)
{
    if (fs < 0.0f)
        return;
    sampleRate = fs;
    SetDelta();
}

void KlibItpLvl::Reset()
{
    std::fill(level, level + 4, 0.0f);
}

bool KlibItpLvl::advance(const int* slots, int count, int n, float* start, float* inc)
{
    bool ramps = false;
    for (int s = 0; s < count; ++s) {
        const int k = slots[s];
        start[k] = level[k];
        inc[k] = 0.0f;
        if (n <= 0 || level[k] == targetLevel[k])
            continue;
        const float d = step * static_cast<float>(n);
        const float next = level[k] < targetLevel[k] ? std::min(level[k] + d, targetLevel[k])
                                                     : std::max(level[k] - d, targetLevel[k]);
        inc[k] = (next - level[k]) / static_cast<float>(n);
        level[k] = next;
        if (inc[k] != 0.0f)
            ramps = true;
    }
    return ramps;
}

void KlibItpLvl::ProcessMulRep(const float* in, float* out, int n)
{
    static const int slots[] = {0};
    float g[4], d[4];
    if (advance(slots, 1, n, g, d))
        klib_buf_MulRep(in, g[0], d[0], out, n);
    else
        klib_buf_MulRep(in, g[0], out, n);
}

void KlibItpLvl::ProcessMulAdd(const float* in, float* out, int n)
{
    static const int slots[] = {0};
    float g[4], d[4];
    if (advance(slots, 1, n, g, d))
        klib_buf_MulAdd(in, g[0], d[0], out, n);
    else
        klib_buf_MulAdd(in, g[0], out, n);
}

void KlibItpLvl::ProcessMulRep(const float* in1, const float* in2, float* out1, float* out2, int n)
{
    static const int slots[] = {0, 2};
    float g[4], d[4];
    if (advance(slots, 2, n, g, d))
        klib_buf_MulRep(in1, g[0], d[0], in2, g[2], d[2], out1, out2, n);
    else
        klib_buf_MulRep(in1, g[0], in2, g[2], out1, out2, n);
}

void KlibItpLvl::ProcessMulAdd(const float* in1, const float* in2, float* out1, float* out2, int n)
{
    static const int slots[] = {0, 2};
    float g[4], d[4];
    if (advance(slots, 2, n, g, d))
        klib_buf_MulAdd(in1, g[0], d[0], in2, g[2], d[2], out1, out2, n);
    else
        klib_buf_MulAdd(in1, g[0], in2, g[2], out1, out2, n);
}

void KlibItpLvl::ProcessMixRep(const float* a, const float* b, float* out, int n)
{
    static const int slots[] = {0, 2};
    float g[4], d[4];
    if (advance(slots, 2, n, g, d))
        klib_buf_MixRep(a, g[0], d[0], b, g[2], d[2], out, n);
    else
        klib_buf_MixRep(a, g[0], b, g[2], out, n);
}

void KlibItpLvl::ProcessMixAdd(const float* a, const float* b, float* out, int n)
{
    static const int slots[] = {0, 2};
    float g[4], d[4];
    if (advance(slots, 2, n, g, d))
        klib_buf_MixAdd(a, g[0], d[0], b, g[2], d[2], out, n);
    else
        klib_buf_MixAdd(a, g[0], b, g[2], out, n);
}

void KlibItpLvl::ProcessXfdRep(const float* a, const float* b, float* out1, float* out2, int n)
{
    static const int slots[] = {0, 1, 2, 3};
    float g[4], d[4];
    if (advance(slots, 4, n, g, d))
        klib_buf_XfdRep(a, g[0], d[0], g[1], d[1], b, g[2], d[2], g[3], d[3], out1, out2, n);
    else
        klib_buf_XfdRep(a, g[0], g[1], b, g[2], g[3], out1, out2, n);
}

void KlibItpLvl::ProcessXfdAdd(const float* a, const float* b, float* out1, float* out2, int n)
{
    static const int slots[] = {0, 1, 2, 3};
    float g[4], d[4];
    if (advance(slots, 4, n, g, d))
        klib_buf_XfdAdd(a, g[0], d[0], g[1], d[1], b, g[2], d[2], g[3], d[3], out1, out2, n);
    else
        klib_buf_XfdAdd(a, g[0], g[1], b, g[2], g[3], out1, out2, n);
}

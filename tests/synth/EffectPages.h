#pragma once
// Driving an effect module in tests: loading a program's full initialise
// into it, and feeding it a stereo signal in pages of at most 64 frames, the
// way the block hands it over.

#include "EffectSendRecorder.h"
#include "synth/effects/sef_block.h"
#include "synth/effects/up_types.h"

#include <algorithm>
#include <vector>

namespace sef = keff::dmi::up::sef;

// Runs the program's full initialise through r and loads its constant
// coefficients, then every coefficient and address it sent, into m.
template <class Module>
void loadInitialise(Module& m, SendRecorder& r, const UP_EffectDataList_s& list)
{
    UP_ConstPrm_s c;
    list.GetConstPrm(&r.ctx, &c);
    for (int k = 0; k < c.coefCount; ++k)
        m.SetCoef(c.coefs[k].value, c.coefs[k].reg);
    r.run(0);
    for (const Send& s : r.rec.sends) {
        if (s.address)
            m.SetAdrs(static_cast<uint32_t>(s.value), s.reg);
        else
            m.SetCoef(static_cast<short>(s.value), s.reg);
    }
}

template <class Module>
void runPages(Module& m, const float* l, const float* r, float* ol, float* orr, int n)
{
    for (int done = 0; done < n; done += 64) {
        const int len = std::min(64, n - done);
        float inL[64], inR[64];
        std::copy(l + done, l + done + len, inL);
        std::copy(r + done, r + done + len, inR);
        float* in[2] = {inL, inR};
        float* out[2] = {ol + done, orr + done};
        m.ProcessPage(in, out, len);
    }
}

// As above over whole buffers; the outputs are sized to the left input.
template <class Module>
void runPages(Module& m, const std::vector<float>& l, const std::vector<float>& r, std::vector<float>& ol,
              std::vector<float>& orr)
{
    ol.resize(l.size());
    orr.resize(l.size());
    runPages(m, l.data(), r.data(), ol.data(), orr.data(), static_cast<int>(l.size()));
}

// A module at 44.1 kHz over a cleared work area of its own, run in pages.
template <class Module>
struct WorkModuleRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    Module m{work.data()};
    WorkModuleRig()
    {
        m.SetSampleRate(44100.0f);
        m.Reset();
    }
    void run(const std::vector<float>& l, const std::vector<float>& r, std::vector<float>& ol, std::vector<float>& orr)
    {
        runPages(m, l, r, ol, orr);
    }
};

// The same for a module with a delay: the delay memory follows the LFO and
// scratch pages.
template <class Module>
struct DelayModuleRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    Module m{work.data(), work.data() + sef::kLfoPages + sef::kScratch,
             static_cast<int32_t>(sef::kDelayMemory)};
    DelayModuleRig()
    {
        m.SetSampleRate(44100.0f);
        m.Reset();
    }
    void run(const float* l, const float* r, float* ol, float* orr, int n) { runPages(m, l, r, ol, orr, n); }
    void run(const std::vector<float>& l, const std::vector<float>& r, std::vector<float>& ol, std::vector<float>& orr)
    {
        runPages(m, l, r, ol, orr);
    }
};

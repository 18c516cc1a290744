#pragma once
// Feeds a stereo signal through an effect module in pages of at most 64
// frames, the way the block hands it over.

#include <algorithm>
#include <vector>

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

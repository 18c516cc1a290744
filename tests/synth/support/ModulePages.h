#pragma once
// Runs an effect module page by page, the way a block does, and keeps what
// comes out.

#include <algorithm>
#include <cmath>
#include <vector>

namespace synthtest {

// Runs m over `samples` samples in pages of 64: fill(l, r, first) fills
// each page's inputs (first is the page's first sample number), and the
// processed pages are appended to left and right.
template <class Module, class Fill>
void runModulePages(Module& m, int samples, Fill fill, std::vector<float>& left, std::vector<float>& right)
{
    float l[64], r[64];
    float* io[2] = {l, r};
    for (int done = 0; done < samples; done += 64) {
        fill(l, r, done);
        m.ProcessPage(io, io, 64);
        left.insert(left.end(), l, l + 64);
        right.insert(right.end(), r, r + 64);
    }
}

// Every input sample holds value; with impulse set, only the first sample
// of the run does and the rest are silent.
template <class Module>
void runModuleSteady(Module& m, int samples, float value, std::vector<float>& left, std::vector<float>& right,
                     bool impulse = false)
{
    runModulePages(
        m, samples,
        [value, impulse](float* l, float* r, int first) {
            std::fill(l, l + 64, impulse ? 0.0f : value);
            std::fill(r, r + 64, impulse ? 0.0f : value);
            if (impulse && first == 0)
                l[0] = r[0] = value;
        },
        left, right);
}

// Both inputs carry value * sin(step * n) at sample n of the run.
template <class Module>
void runModuleSine(Module& m, int samples, float value, float step, std::vector<float>& left,
                   std::vector<float>& right)
{
    runModulePages(
        m, samples,
        [value, step](float* l, float* r, int first) {
            for (int i = 0; i < 64; ++i)
                l[i] = r[i] = value * std::sin(step * static_cast<float>(first + i));
        },
        left, right);
}

} // namespace synthtest

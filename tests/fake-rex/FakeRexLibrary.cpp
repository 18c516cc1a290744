// A stand-in for the REX loop library, loaded by the tests through the same
// setting as the real one. Its "loop files" are one text line:
//   FAKEREX <channels> <slices> <tempo> <loop length> <numerator> <denominator> <frames> [fail=<call>]
// Slices start at equal distances over the loop and render <frames> frames
// each: -1.0 and 0.5 first, then a ramp (the right channel inverted). A
// fail= word makes that call (init, create, rate, info, slice, render)
// answer 0. Built once more with FAKE_REX_PARTIAL, it lacks REXRenderSlice.

#include "importers/rex_library.h"

#include <cstdio>
#include <cstring>
#include <string>

using Importers::rex_Handle;
using Importers::rex_Info;
using Importers::rex_ProgressProc;
using Importers::rex_SliceInfo;

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Loop {
    rex_Info info{};
    std::uint32_t frames = 0;
    std::string fail;
};

int initialised = 0;
int liveHandles = 0;
std::string failNext;  // a failure of REXInitializeDLL set by a test

bool parse(const char *data, std::int32_t size, Loop &loop)
{
    const std::string text(data, data + size);
    char fail[32] = {};
    int channels = 0, slices = 0, tempo = 0, length = 0, numerator = 0, denominator = 0;
    unsigned frames = 0;
    const int n = std::sscanf(text.c_str(), "FAKEREX %d %d %d %d %d %d %u fail=%31s", &channels, &slices, &tempo,
                              &length, &numerator, &denominator, &frames, fail);
    if (n < 7)
        return false;
    loop.info.channels = channels;
    loop.info.sampleRate = 44100;
    loop.info.sliceCount = slices;
    loop.info.tempo = tempo;
    loop.info.originalTempo = tempo;
    loop.info.loopLength = length;
    loop.info.numerator = numerator;
    loop.info.denominator = denominator;
    loop.info.bitDepth = 16;
    loop.frames = frames;
    loop.fail = fail;
    return true;
}

#ifndef FAKE_REX_PARTIAL
float sampleAt(std::uint32_t i, bool right)
{
    float v = i == 0 ? -1.0f : i == 1 ? 0.5f : float(int(i % 200) - 100) / 128.0f;
    return right ? -v : v;
}
#endif

}  // namespace

FAKE_EXPORT std::int32_t REXInitializeDLL()
{
    if (failNext == "init")
        return 0;
    ++initialised;
    return 1;
}

FAKE_EXPORT std::int32_t REXUninitializeDLL()
{
    --initialised;
    return 1;
}

FAKE_EXPORT std::int32_t REXCreate(rex_Handle *handle, const char *data, std::int32_t size, rex_ProgressProc progress,
                                   const char *)
{
    auto *loop = new Loop;
    if (!parse(data, size, *loop) || loop->fail == "create" || (progress && progress(100) != 2)) {
        delete loop;
        return 0;
    }
    *handle = loop;
    ++liveHandles;
    return 1;
}

FAKE_EXPORT std::int32_t REXDelete(rex_Handle *handle)
{
    delete static_cast<Loop *>(*handle);
    *handle = nullptr;
    --liveHandles;
    return 1;
}

FAKE_EXPORT std::int32_t REXSetOutputSampleRate(rex_Handle handle, std::int32_t rate)
{
    return static_cast<Loop *>(handle)->fail == "rate" || rate != 44100 ? 0 : 1;
}

FAKE_EXPORT std::int32_t REXGetInfo(rex_Handle handle, std::int32_t size, rex_Info *info)
{
    const Loop &loop = *static_cast<Loop *>(handle);
    if (loop.fail == "info" || size != std::int32_t(sizeof(rex_Info)))
        return 0;
    *info = loop.info;
    return 1;
}

FAKE_EXPORT std::int32_t REXGetSliceInfo(rex_Handle handle, std::int32_t slice, std::int32_t size,
                                         rex_SliceInfo *info)
{
    const Loop &loop = *static_cast<Loop *>(handle);
    if (loop.fail == "slice" || size != std::int32_t(sizeof(rex_SliceInfo)) || slice < 0 ||
        slice >= loop.info.sliceCount)
        return 0;
    info->position =
        std::uint32_t(std::uint64_t(loop.info.loopLength) * std::uint64_t(slice) / std::uint64_t(loop.info.sliceCount));
    info->length = loop.frames;
    return 1;
}

#ifndef FAKE_REX_PARTIAL
FAKE_EXPORT std::int32_t REXRenderSlice(rex_Handle handle, std::int32_t slice, std::int32_t length, float *left,
                                        float *right)
{
    const Loop &loop = *static_cast<Loop *>(handle);
    if (loop.fail == "render" || slice < 0 || slice >= loop.info.sliceCount || length != std::int32_t(loop.frames) ||
        !left || (loop.info.channels == 2) != (right != nullptr))
        return 0;
    for (std::int32_t i = 0; i < length; ++i) {
        left[i] = sampleAt(std::uint32_t(i), false);
        if (right)
            right[i] = sampleAt(std::uint32_t(i), true);
    }
    return 1;
}
#endif

// For the tests: what is still held, and a failing initialisation.
FAKE_EXPORT int FakeRexHeld() { return initialised + liveHandles; }
FAKE_EXPORT void FakeRexFailInitialise(int fail) { failNext = fail ? "init" : ""; }

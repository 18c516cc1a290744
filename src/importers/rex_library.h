#pragma once
// The eight entry points of the REX loop library that the conversion core
// calls. The library is a platform part that is not built here: the
// application fills this table at run time from a shared object named in
// its settings, and tests fill it from a small library of their own. Every
// call answers 1 on success; anything else is a failure.

#include <cstdint>

namespace Importers {

// The loop's information record: nine 32-bit fields, of which the core reads
// the channel count, slice count, tempo (thousandths of a beat per minute),
// loop length (pulses, 15360 to a quarter note) and time signature.
struct rex_Info {
    std::int32_t channels;
    std::int32_t sampleRate;
    std::int32_t sliceCount;
    std::int32_t tempo;
    std::int32_t originalTempo;
    std::int32_t loopLength;
    std::int32_t numerator;
    std::int32_t denominator;
    std::int32_t bitDepth;
};
static_assert(sizeof(rex_Info) == 36, "the information record is nine 32-bit fields");

// One slice: where it starts (pulses) and how many frames it renders.
struct rex_SliceInfo {
    std::uint32_t position;
    std::uint32_t length;
};
static_assert(sizeof(rex_SliceInfo) == 8, "the slice record is two 32-bit fields");

extern "C" {
typedef void *rex_Handle;
// Told the decoding progress in percent; answers 2 to go on.
typedef std::int32_t (*rex_ProgressProc)(std::int32_t percent);

typedef std::int32_t (*REXInitializeDLLProc)();
typedef std::int32_t (*REXCreateProc)(rex_Handle *handle, const char *data, std::int32_t size,
                                      rex_ProgressProc progress, const char *path);
typedef std::int32_t (*REXSetOutputSampleRateProc)(rex_Handle handle, std::int32_t rate);
typedef std::int32_t (*REXGetInfoProc)(rex_Handle handle, std::int32_t size, rex_Info *info);
typedef std::int32_t (*REXGetSliceInfoProc)(rex_Handle handle, std::int32_t slice, std::int32_t size,
                                            rex_SliceInfo *info);
// Fills `length` floats at left (the only channel of a mono loop) and right
// (absent, null, for a mono loop).
typedef std::int32_t (*REXRenderSliceProc)(rex_Handle handle, std::int32_t slice, std::int32_t length, float *left,
                                           float *right);
typedef std::int32_t (*REXDeleteProc)(rex_Handle *handle);
typedef std::int32_t (*REXUninitializeDLLProc)();
}

// The loaded library; an entry left null fails the library's
// initialisation, so a partly found library is never called.
struct rex_Library {
    REXInitializeDLLProc initializeDLL = nullptr;
    REXCreateProc create = nullptr;
    REXSetOutputSampleRateProc setOutputSampleRate = nullptr;
    REXGetInfoProc getInfo = nullptr;
    REXGetSliceInfoProc getSliceInfo = nullptr;
    REXRenderSliceProc renderSlice = nullptr;
    REXDeleteProc deleteHandle = nullptr;
    REXUninitializeDLLProc uninitializeDLL = nullptr;

    bool complete() const
    {
        return initializeDLL && create && setOutputSampleRate && getInfo && getSliceInfo && renderSlice &&
               deleteHandle && uninitializeDLL;
    }
};

// The exported names, in the order of the table above.
constexpr const char *rex_EntryNames[8] = {"REXInitializeDLL",      "REXCreate",       "REXSetOutputSampleRate",
                                           "REXGetInfo",            "REXGetSliceInfo", "REXRenderSlice",
                                           "REXDelete",             "REXUninitializeDLL"};

}  // namespace Importers

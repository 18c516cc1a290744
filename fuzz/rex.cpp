// A REX loop read as an import reads it: decoded, checked and every slice
// rendered; the files made from it afterwards are not written. The loop's container is
// decoded by the REX library, which is not on this machine; this target
// hands the conversion a library of its own whose "container" is the input
// itself: the information record (nine 32-bit little-endian fields), one
// slice record per slice (a 32-bit position, a 16-bit length in frames of
// which the low 10 bits count, so that an input renders in a moment) and
// the samples every slice renders from, repeated. Everything the conversion
// learns about the loop thus comes from the input.

#include "FuzzTarget.h"
#include "ScratchFile.h"

#include "importers/rex_convert.h"

#include <cstring>

namespace Fuzz {

namespace {

using Importers::rex_Handle;
using Importers::rex_Info;
using Importers::rex_SliceInfo;

struct Loop {
    const std::uint8_t *data = nullptr;
    std::size_t size = 0;
};

constexpr std::size_t kInfo = sizeof(rex_Info);
constexpr std::size_t kSlice = 6;

std::uint32_t read32(const Loop &loop, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        if (at + i < loop.size)
            v |= std::uint32_t(loop.data[at + i]) << (8 * i);
    return v;
}

std::uint16_t read16(const Loop &loop, std::size_t at)
{
    return std::uint16_t(read32(loop, at) & 0xFFFF);
}

Loop current;

std::int32_t initialise() { return 1; }
std::int32_t uninitialise() { return 1; }
std::int32_t create(rex_Handle *handle, const char *data, std::int32_t size,
                               Importers::rex_ProgressProc progress, const char *)
{
    if (!handle || !data || size < std::int32_t(kInfo))
        return 0;
    current = Loop{reinterpret_cast<const std::uint8_t *>(data), std::size_t(size)};
    if (progress)
        progress(100);
    *handle = &current;
    return 1;
}
std::int32_t setRate(rex_Handle, std::int32_t) { return 1; }
std::int32_t getInfo(rex_Handle handle, std::int32_t size, rex_Info *info)
{
    if (!handle || size != std::int32_t(sizeof(rex_Info)))
        return 0;
    const Loop &loop = *static_cast<Loop *>(handle);
    std::int32_t fields[9];
    for (std::size_t i = 0; i < 9; ++i)
        fields[i] = std::int32_t(read32(loop, 4 * i));
    std::memcpy(info, fields, sizeof fields);
    return 1;
}
std::int32_t getSlice(rex_Handle handle, std::int32_t slice, std::int32_t size, rex_SliceInfo *info)
{
    if (!handle || slice < 0 || size != std::int32_t(sizeof(rex_SliceInfo)))
        return 0;
    const Loop &loop = *static_cast<Loop *>(handle);
    const std::size_t at = kInfo + std::size_t(slice) * kSlice;
    info->position = read32(loop, at);
    info->length = read16(loop, at + 4) & 0x3FF;
    return 1;
}
std::int32_t render(rex_Handle handle, std::int32_t slice, std::int32_t length, float *left, float *right)
{
    if (!handle || slice < 0 || length < 0 || (length > 0 && !left))
        return 0;
    const Loop &loop = *static_cast<Loop *>(handle);
    for (std::int32_t i = 0; i < length; ++i) {
        const std::size_t at = (std::size_t(slice) * 7 + std::size_t(i)) % loop.size;
        const float sample = float(std::int8_t(loop.data[at])) / 64.0f;  // beyond full scale too
        left[i] = sample;
        if (right)
            right[i] = -sample;
    }
    return 1;
}
std::int32_t destroy(rex_Handle *handle)
{
    if (handle)
        *handle = nullptr;
    return 1;
}

const Importers::rex_Library &library()
{
    static Importers::rex_Library table{&initialise, &create, &setRate, &getInfo,
                                         &getSlice,   &render, &destroy, &uninitialise};
    return table;
}

std::string loop(std::int32_t channels, std::int32_t slices, std::int32_t tempo, std::int32_t length,
                 std::int32_t numerator, std::int32_t denominator, std::uint16_t frames)
{
    const std::int32_t fields[9] = {channels, 44100, slices, tempo, tempo, length, numerator, denominator, 16};
    std::string bytes(reinterpret_cast<const char *>(fields), sizeof fields);
    for (std::int32_t s = 0; s < slices; ++s) {
        const std::uint32_t position = std::uint32_t(length / slices * s);
        bytes.append(reinterpret_cast<const char *>(&position), 4);
        bytes.append(reinterpret_cast<const char *>(&frames), 2);
    }
    for (int i = 0; i < 64; ++i)
        bytes += char(i * 9 - 100);
    return bytes;
}

} // namespace

std::vector<Seed> seeds()
{
    // Little-endian fields, as on every machine this program builds for.
    return {
        {"mono-4-slices.rx2", loop(1, 4, 120000, 61440, 4, 4, 32)},
        {"stereo-8-slices.rx2", loop(2, 8, 95000, 122880, 3, 4, 16)},
        {"odd-metre.rx2", loop(1, 3, 140000, 46080, 7, 8, 8)},
    };
}

} // namespace Fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Importers::rex_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Fuzz::MemoryFile input;
    if (!input.assign(data, size) || Fuzz::scratchFolder().empty())
        return 0;
    Importers::rex_Callbacks callbacks;
    // The loop is read; the voices, style and pad written from it (most of
    // the time of a conversion, and no more reading) are not.
    callbacks.wave = [](const std::string &, const std::string &) { return 1; };
    callbacks.decoded = [](const Importers::rex_Info &, std::uint32_t) { return 1; };
    Importers::rex_Convert(&Fuzz::library(), input.path(), Fuzz::scratchFolder(), std::string(), "wav", "vce",
                           callbacks);
    Fuzz::emptyScratchFolder();
    return 0;
}

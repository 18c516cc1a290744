#include "vsf/utility/vsf_frame.h"

#include <limits>

namespace VSF {
namespace LIB {

namespace {

unsigned Saturate(std::uint64_t value)
{
    return value > std::numeric_limits<unsigned>::max() ? std::numeric_limits<unsigned>::max()
                                                        : static_cast<unsigned>(value);
}

// start + the smallest multiple of `length` that is at least `minimum`.
std::uint64_t Repeated(std::uint64_t start, std::uint64_t length, std::uint64_t minimum)
{
    const std::uint64_t times = (minimum + length - 1) / length;
    return start + times * length;
}

}  // namespace

bool IsFrame(UVF_WAVE_TYPE type)
{
    return type == WAVE_TYPE_WXC || type == WAVE_TYPE_LINEAR16_FRAME;
}

void SnapFrame(unsigned a, unsigned b, unsigned &outA, unsigned &outB)
{
    const unsigned pad = (FRAME_SAMPLES - b % FRAME_SAMPLES) % FRAME_SAMPLES;
    outA = a + pad;
    outB = b + pad;
}

unsigned ExtendLoopEndPoint(unsigned start, unsigned end, unsigned minimum)
{
    if (end <= start || end - start >= minimum)
        return end;
    return Saturate(Repeated(start, end - start, minimum));
}

unsigned ExtendLoopEndFrame(unsigned start, unsigned end, unsigned minimum)
{
    const std::uint64_t length = std::uint64_t(end) + 1 - start;
    if (std::uint64_t(end) + 1 <= start || length >= minimum)
        return end;
    return Saturate(Repeated(start, length, minimum) - 1);
}

void ConvertLoopFrame(std::uint64_t loopStart, std::uint64_t loopEnd, std::uint8_t bytesPerSample,
                      std::uint64_t &startFrame, std::uint64_t &endFrame, std::uint8_t &offset,
                      std::uint8_t &index)
{
    std::uint64_t start = loopStart;
    std::uint64_t end = loopEnd;
    if (bytesPerSample == 1) {
        const std::uint64_t odd = start & 1u;
        start -= odd;
        end = end >= odd ? end - odd : 0;
    }
    const std::uint64_t pad = (FRAME_SAMPLES - end % FRAME_SAMPLES) % FRAME_SAMPLES;
    start += pad;
    end += pad;
    startFrame = start / FRAME_SAMPLES;
    endFrame = end / FRAME_SAMPLES == 0 ? 0 : end / FRAME_SAMPLES - 1;
    const std::uint64_t t = (start % FRAME_SAMPLES) * bytesPerSample;
    index = static_cast<std::uint8_t>(t % 2);
    offset = static_cast<std::uint8_t>(t / 2);
}

}  // namespace LIB
}  // namespace VSF

#pragma once
// Frame and loop arithmetic of the wave memory: frame-addressed wave types,
// loops given in samples turned into frames of 16 samples, and loops that a
// target needs longer lengthened by whole repetitions.

#include "vsf/utility/vsf_enum_text.h"

#include <cstdint>

namespace VSF {

// The DMA page of the TGM3 NAND target, in bytes (2048 samples).
constexpr std::uint32_t DMA_PAGE_BYTE_SIZE_TGM3_NAND = 4096;
// The shortest loop the TGM3 targets play, in samples.
constexpr std::uint8_t TGM3_MIN_LOOP_SAMPLE_SIZE = 65;

namespace LIB {

// Samples in one frame of the wave memory.
constexpr unsigned FRAME_SAMPLES = 16;

// True for the frame-addressed wave types WXC and LINEAR16_FRAME.
bool IsFrame(UVF_WAVE_TYPE type);

// Adds to both values the amount (0..15) that brings `b` to the next
// multiple of 16.
void SnapFrame(unsigned a, unsigned b, unsigned &outA, unsigned &outB);

// A loop `start`..`end` (end exclusive, in samples) shorter than `minimum`
// lengthened by whole loops: start + the smallest multiple of the loop length
// that is at least `minimum`. `end` unchanged when it is not above `start`
// or the loop is long enough; the result saturates at the largest unsigned.
unsigned ExtendLoopEndPoint(unsigned start, unsigned end, unsigned minimum);
// The same for an inclusive end frame (length end + 1 - start); a lengthened
// loop ends one frame before start + the multiple.
unsigned ExtendLoopEndFrame(unsigned start, unsigned end, unsigned minimum);

// A loop given in samples in frames of 16 samples. With one byte per sample
// the start is first taken down to an even sample (the end by the same
// amount); both are then moved up until the end lies on a frame boundary.
// startFrame = start / 16; endFrame = end / 16 - 1 (not below 0); with
// t = (start mod 16) * bytesPerSample the index is t mod 2 and the offset
// t / 2.
void ConvertLoopFrame(std::uint64_t loopStart, std::uint64_t loopEnd, std::uint8_t bytesPerSample,
                      std::uint64_t &startFrame, std::uint64_t &endFrame, std::uint8_t &offset,
                      std::uint8_t &index);

}  // namespace LIB
}  // namespace VSF

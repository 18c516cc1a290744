#pragma once
// The eight kinds of parameter block, in the fixed order that every
// operation on a block composition uses (slot order, voice-file order,
// record order) and that the element's bank-enable flags follow.

#include <array>
#include <cstdint>

namespace VSF {

enum class BLOCK_KIND : int {
    OSC = 0,  // oscillator
    TRG,      // trigger
    PAN,
    LFO,
    PIT,      // pitch
    AMP,      // amplitude
    FLT,      // filter
    EQ,
};

constexpr int BLOCK_KIND_COUNT = 8;

constexpr std::array<BLOCK_KIND, BLOCK_KIND_COUNT> ALL_BLOCK_KINDS = {
    BLOCK_KIND::OSC, BLOCK_KIND::TRG, BLOCK_KIND::PAN, BLOCK_KIND::LFO,
    BLOCK_KIND::PIT, BLOCK_KIND::AMP, BLOCK_KIND::FLT, BLOCK_KIND::EQ,
};

constexpr int BlockIndex(BLOCK_KIND kind) { return static_cast<int>(kind); }

// "oscillatorBlock" ... "eqBlock": the kind's element in the voice file.
const char *BlockElementName(BLOCK_KIND kind);
// 0x10B00 ... 0x11200: the area code of the kind's messages.
std::uint32_t BlockAreaCode(BLOCK_KIND kind);
// Only the trigger to filter blocks take part in the packaged table numbering
// of a record; the oscillator and EQ blocks are written without numbering.
constexpr bool BlockNumbersTables(BLOCK_KIND kind)
{
    return kind != BLOCK_KIND::OSC && kind != BLOCK_KIND::EQ;
}

}  // namespace VSF

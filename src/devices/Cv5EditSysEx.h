#pragma once
// The system-exclusive messages of the Corvik5's live voice-edit mode: the
// messages sent (activation, voice-image blocks in 7-bit packing, reload and
// exit requests), the parsing of the instrument's answers, and the blocks of
// an image that differ from what the instrument already holds.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace SoftSynth {

// F0 43 73 01 33: the start of every message of the edit mode.
extern const unsigned char SYSEX_ZOV[5];
// F0 43 73 01: the family prefix.
extern const unsigned char SYSEX_PX[4];

class Cv5EditSysEx {
public:
    using Bytes = std::vector<unsigned char>;

    // 0: the instrument could not enter the edit mode; 1: it entered and
    // still holds what it was sent before; anything else: it entered
    // without it.
    using PROC_ACTIVATERESULT_TYPE = unsigned char;

    struct VoiceDiff {
        std::uint64_t address = 0;
        Bytes bytes;
        Bytes message;
    };

    Cv5EditSysEx();

    // The most image bytes one block carries (213): the block message then
    // stays within 256 bytes.
    std::size_t blockSize() const { return m_blockSize; }

    static Bytes sysexMake_Activate(std::uint32_t size);
    static Bytes sysexMake_requestReload(bool flag);
    static Bytes sysexMake_requestExit();
    static Bytes sysexTx_VPrmBlock(std::uint32_t address, const unsigned char *bytes, std::size_t size);

    // 7-bit packing: groups of 7 bytes, each led by a byte holding their top
    // bits (member 0 in bit 6).
    static Bytes pack(const unsigned char *bytes, std::size_t size);
    static Bytes unpack(const unsigned char *bytes, std::size_t size);
    // A 32-bit value as five 7-bit bytes, most significant first.
    static void put5(Bytes &out, std::uint32_t value);
    static std::uint32_t get5(const unsigned char *bytes);

    // Takes one message of the instrument and calls the callback it selects;
    // whether one was called.
    static bool parseExpVceEditMsg(const unsigned char *bytes, std::size_t length,
                                   const std::function<void(PROC_ACTIVATERESULT_TYPE)> &activated,
                                   const std::function<void(std::uint32_t, std::uint32_t)> &blockReceived,
                                   const std::function<void()> &exited);

    // The blocks of `image` that differ from `cache`, in address order.
    std::deque<VoiceDiff> sysex_VoiceDiff(const Bytes &image, const Bytes &cache) const;

private:
    std::size_t m_blockSize;
};

} // namespace SoftSynth

#pragma once
// The GS-to-QX converter: while the parser is in GS mode every incoming
// message comes here and leaves as zero or more QX messages, each handed to
// the converter's callback. The converter keeps a small model of the GS
// receiver: which of the 16 GS parts (blocks) listens on which channel,
// which are rhythm parts, their bank-select values and the reverb state.
// Plain functions over one state record; nothing allocates.

#include <cstdint>

namespace ksyn {
namespace sutg {

// Kinds handed to the callback with each output message.
enum GscKind : int32_t {
    kGscChannel = 0,
    kGscModeControl = 1, // control change 121 or above
    kGscSystem = 2,
    kGscEffect = 3,
    kGscDisplay = 4,
    kGscPart = 5,
    kGscDrum = 6,
};

using GscCallback = void (*)(int32_t kind, const uint8_t* bytes, uint32_t length, void* user);

struct GscState {
    static constexpr uint32_t kMessageCapacity = 128;
    static constexpr int kBlocks = 16;

    uint8_t message[kMessageCapacity] = {};
    uint32_t length = 0;
    GscCallback callback = nullptr;
    uint8_t bankSelectMsb[kBlocks] = {};
    uint8_t partMode[kBlocks] = {}; // 0 normal, 2 or 3 rhythm
    uint8_t rxChannel[kBlocks] = {}; // 0-15, 0x7F none
    uint8_t rxProgramChange[kBlocks] = {};
    uint8_t rxControlChange[kBlocks] = {};
    uint8_t rxBankSelect[kBlocks] = {};
    uint8_t reverbMacro = 0;
    uint8_t reverbPreLpf = 0;
    uint8_t reverbLevel = 0;
    uint8_t reverbTime = 0;
    uint8_t deviceNumber = 255; // 0-15, or 255 for none
    void* user = nullptr;
};

// Block b is QX part gsc_BlkToPrtTbl[b] (block 0 is GS part 10).
extern const uint8_t gsc_BlkToPrtTbl[16];
extern const uint8_t gsc_RevMacroTbl[8][19];
extern const uint8_t gsc_ChoMacroTbl[8][19];
extern const uint8_t gsc_RevLPFTbl[8];
extern const uint8_t gsc_RevTimTbl[2][128];
extern const uint8_t gsc_ChoRatTbl[128];
extern const uint8_t gsc_ChoDptTbl[128];
extern const uint8_t gsc_ChoFbkTbl[128];

void gsc_ConvGsToQxConstruct(GscState* state, GscCallback callback, void* user);
void gsc_ConvGsToQxSetDevNo(GscState* state, uint8_t number);
// Converts one whole message; a message longer than 128 bytes is ignored.
void gsc_ConvGsToQxSetInputData(GscState* state, const uint8_t* bytes, uint32_t length);
void gsc_GSReset(GscState* state);

} // namespace sutg
} // namespace ksyn

#pragma once
// The part-parameter rows as data (PartPrmTable.cpp).

#include "PartPrm.h"

#include <cstdint>

namespace UTG {

enum PART_RCV : uint8_t {
    kRcvLimit,     // limited and stored
    kRcvChk,       // limited and stored; the stored value again is refused
    kRcvEle,       // element reserve
    kRcvRxNote,    // receive note message
    kRcvAssMode,   // same-note key-on assign
    kRcvPartMode,  // part mode
    kRcvBendSens,  // RPN pitch bend sensitivity
    kRcvPrtmSw,    // control change 65
    kRcvCcVarSend, // control change 94
    kRcvSus,       // control change 64
};

enum PART_INIT : uint8_t { kInitNone, kInitBasic, kInitPwrOn };

constexpr uint8_t kPartOwnByte = 255;
constexpr uint8_t kPartNoGate = 255;
constexpr uint8_t kPartUnusedByte = 255;

struct PART_PRM_ROW {
    uint8_t byteOf;     // the parameter whose byte it shares, or kPartOwnByte
    uint8_t initial[3]; // init modes 0, 1, 2
    uint8_t minimum;
    uint8_t maximum;
    uint8_t receive;    // PART_RCV
    uint8_t gate;       // receive switch parameter, or kPartNoGate
    uint8_t reaction;   // PART_REACTION
    uint8_t init;       // PART_INIT
};

struct PART_ADDRESS {
    uint8_t kind;
    uint8_t address;
    uint8_t index;
};

struct PART_ADDRESS_RUN {
    uint8_t kind;
    uint8_t first;
    uint8_t last;
    uint8_t index; // of the first address
};

extern const PART_PRM_ROW tPartPrmRows[kPartPrmCount];
extern const uint8_t tPartPrmStorageOrder[kPartPrmBytes];
extern const PART_ADDRESS tPartPrmAddresses[];
extern const int tPartPrmAddressCount;
extern const PART_ADDRESS_RUN tPartPrmAddressRuns[];
extern const int tPartPrmAddressRunCount;

// Init mode 3: every parameter 0 but these.
struct PART_MODE3 {
    uint8_t index;
    uint8_t value; // 255: as in the other modes
};

} // namespace UTG

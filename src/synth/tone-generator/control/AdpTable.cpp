// The A/D part's parameter table and its address and controller maps.

#include "Adp.h"
#include "AdpHandlers.h"

#include <cstddef>

namespace UTG {

namespace {

using H = AdpHandlers;
using R = RETAIN_C;
constexpr uint64_t N = kNoGate;

const TAG_ACCESS_PRM kTable[ADP_C::kEntries] = {
    /*  0 */ {R::InitPwrOn, R::GetValueBasic, R::DummyChk, R::DummyRcv, R::DummyAfterRcv, 13, N, {0, 0, 0, 0}, 127, 0, H::kNone},
    /*  1 */ {R::InitPwrOn, R::GetValueBasic, R::DummyChk, R::DummyRcv, R::DummyAfterRcv, 14, N, {0, 0, 0, 0}, 127, 0, H::kNone},
    /*  2 */ {H::InitPublish, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 26, N, {0, 0, 0, 0}, 127, 0, H::kVol},
    /*  3 */ {H::InitPublish, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 29, N, {64, 64, 64, 0}, 127, 1, H::kPan},
    /*  4 */ {H::InitPublish, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 32, N, {127, 127, 127, 0}, 127, 0, H::kDry},
    /*  5 */ {H::InitPublish, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 34, N, {0, 0, 0, 0}, 127, 0, H::kRev},
    /*  6 */ {H::InitPublish, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 33, N, {0, 0, 0, 0}, 127, 0, H::kCho},
    /*  7 */ {H::InitPublish, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 35, N, {0, 0, 0, 0}, 127, 0, H::kVar},
    /*  8 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvBasic, R::DummyAfterRcv, 15, N, {0, 0, 0, 0}, 1, 0, H::kNone},
    /*  9 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvBasic, R::DummyAfterRcv, 16, N, {0, 0, 0, 0}, 127, 0, H::kNone},
    /* 10 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvBasic, R::DummyAfterRcv, 17, N, {0, 0, 0, 0}, 127, 0, H::kNone},
    /* 11 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvBasic, R::DummyAfterRcv, 18, N, {0, 0, 0, 0}, 127, 0, H::kNone},
    /* 12 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvBasic, H::After, 19, N, {127, 127, 127, 0}, 223, 0, H::kRxCh},
    /* 13 */ {H::InitPublish, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 26, N, {0, 0, 0, 0}, 127, 0, H::kVol},
    /* 14 */ {H::InitPublish, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 29, N, {64, 64, 64, 0}, 127, 1, H::kPan},
    /* 15 */ {H::InitPublish, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 32, N, {127, 127, 127, 0}, 127, 0, H::kDry},
    /* 16 */ {H::InitPublish, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 33, N, {0, 0, 0, 0}, 127, 0, H::kCho},
    /* 17 */ {H::InitPublish, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 34, N, {0, 0, 0, 0}, 127, 0, H::kRev},
    /* 18 */ {H::InitPublish, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 35, N, {0, 0, 0, 0}, 127, 0, H::kVar},
    /* 19 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvWithChk, R::DummyAfterRcv, 58, N, {0, 0, 0, 0}, 1, 0, H::kNone},
    /* 20 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvWithChk, R::DummyAfterRcv, 59, N, {1, 1, 1, 0}, 1, 0, H::kNone},
    /* 21 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvBasic, H::After, 61, N, {1, 1, 1, 0}, 1, 0, H::kMute},
    /* 22 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvWithChk, R::DummyAfterRcv, 65, N, {1, 1, 1, 0}, 1, 0, H::kNone},
    /* 23 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvWithChk, R::DummyAfterRcv, 66, N, {1, 1, 1, 0}, 1, 0, H::kNone},
    /* 24 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvWithChk, R::DummyAfterRcv, 67, N, {1, 1, 1, 0}, 1, 0, H::kNone},
    /* 25 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvWithChk, R::DummyAfterRcv, 72, N, {0, 0, 0, 0}, 1, 0, H::kNone},
    /* 26 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvWithChk, R::DummyAfterRcv, 97, N, {16, 16, 16, 0}, 95, 0, H::kNone},
    /* 27 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvWithChk, R::DummyAfterRcv, 104, N, {17, 17, 17, 0}, 95, 0, H::kNone},
    /* 28 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvBasic, R::DummyAfterRcv, 105, N, {0, 0, 0, 0}, 127, 0, H::kNone},
    /* 29 */ {H::InitPublish, R::GetValueBasic, R::DummyChk, R::RcvBasic, H::After, 106, N, {0, 0, 0, 0}, 127, 0, H::kIndiv},
    /* 30 */ {H::InitPublish, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 107, N, {1, 1, 1, 1}, 1, 0, H::kExpPosition},
    /* 31 */ {R::DummyInit, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 26, 65, {0, 0, 0, 0}, 127, 0, H::kVol},
    /* 32 */ {R::DummyInit, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 29, 66, {0, 0, 0, 0}, 127, 0, H::kPan},
    /* 33 */ {R::DummyInit, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 109, 67, {0, 0, 0, 0}, 127, 0, H::kExp},
    /* 34 */ {R::DummyInit, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 34, N, {0, 0, 0, 0}, 127, 0, H::kRev},
    /* 35 */ {R::DummyInit, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 33, N, {0, 0, 0, 0}, 127, 0, H::kCho},
    /* 36 */ {R::DummyInit, R::GetValueBasic, R::DummyChk, H::RcvCcVarSend, H::After, 35, N, {0, 0, 0, 0}, 127, 0, H::kVar},
    /* 37 */ {R::InitBasic, R::GetValueBasic, R::DummyChk, R::RcvBasic, H::After, 112, N, {255, 255, 255, 255}, 255, 0, H::kVol},
    /* 38 */ {R::DummyInit, R::GetValueBasic, R::DummyChk, R::DummyRcv, R::DummyAfterRcv, 113, N, {255, 255, 255, 255}, 255, 0, H::kNone},
    /* 39 */ {R::DummyInit, H::GetInputExpression, R::DummyChk, R::DummyRcv, R::DummyAfterRcv, 116, N, {127, 127, 127, 127}, 127, 0, H::kNone},
    /* 40 */ {R::InitPwrOn, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 114, N, {0, 0, 0, 0}, 4, 0, H::kIndiv},
    /* 41 */ {R::InitPwrOn, R::GetValueBasic, R::DummyChk, R::RcvWithChk, H::After, 115, N, {127, 127, 127, 127}, 127, 0, H::kIndiv},
};

struct Map {
    uint8_t key;
    uint8_t entry;
};

const Map kAddresses[] = {{0x00, 8},  {0x01, 9},  {0x02, 10}, {0x03, 11}, {0x04, 12}, {0x0B, 13}, {0x0E, 14},
                          {0x11, 15}, {0x12, 16}, {0x13, 17}, {0x14, 18}, {0x32, 19}, {0x33, 20}, {0x35, 21},
                          {0x39, 22}, {0x3A, 23}, {0x3B, 24}, {0x40, 25}, {0x59, 26}, {0x60, 27}};
const Map kControllers[] = {{7, 31}, {10, 32}, {11, 33}, {91, 34}, {93, 35}, {94, 36}};

// A 128-entry lookup built from its rows; kNone everywhere else.
struct Lookup {
    int32_t v[128];
    template <std::size_t n> explicit Lookup(const Map (&rows)[n])
    {
        for (int32_t& e : v)
            e = ADP_C::kNone;
        for (const Map& m : rows)
            v[m.key] = m.entry;
    }
};

} // namespace

const TAG_ACCESS_PRM* ADP_C::Table()
{
    return kTable;
}

int ADP_C::EntryOfAddress(uint8_t address)
{
    static const Lookup tConvertIf2AdpMemPart(kAddresses);
    return address < 128 ? tConvertIf2AdpMemPart.v[address] : kNone;
}

int ADP_C::EntryOfController(uint8_t controller)
{
    static const Lookup tConvertIf2AdpMemCc(kControllers);
    return controller < 128 ? tConvertIf2AdpMemCc.v[controller] : kNone;
}

int ADP_C::EntryOfSpecial(uint8_t special)
{
    switch (special) {
    case 0:
        return 28;
    case 16:
        return 29;
    case 17:
        return 30;
    case 128:
        return 37;
    default:
        return -1;
    }
}

} // namespace UTG

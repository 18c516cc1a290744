#pragma once
// The A/D part: a mixer channel for an external audio input. It plays no
// notes; it keeps volume, expression, pan, the effect sends, mute, the
// individual-output settings and a few switches as retained bytes and hands
// every change to the routing.

#include "Retain.h"

#include <cstdint>

namespace UTG {

class UTG_CONCRETE;

// The kind of a received A/D message.
enum AD_PRM_TYPE : uint8_t {
    kAdProgram = 0,
    kAdControl = 1,
    kAdAddress = 2,
    kAdSpecial = 3,
    kAdIndex = 4,
};

// The changes an A/D part hands to the routing.
enum AD_CHANGE : uint8_t {
    kAdChgVol,
    kAdChgPan,
    kAdChgDry,
    kAdChgRev,
    kAdChgCho,
    kAdChgVar,
    kAdChgMute,
    kAdChgInputExpression,
    kAdChgIndiv,
    kAdChangeCount,
};

class ADP_C : public RETAIN_C {
public:
    static constexpr int kEntries = 42;
    static constexpr int kNone = 43;
    static constexpr int kBytes = 118;
    static constexpr uint8_t kFirstNumber = 16;

    void Init(UTG_CONCRETE* tg, uint8_t part);
    int RcvMessage(uint8_t kind, uint8_t index, uint8_t value);
    uint8_t GetMessage(uint8_t kind, uint8_t index) const;
    int OperateAdPartPrmWithXPARA(int entry, uint8_t value);
    int InitPartPrm(int entry, uint8_t mode);
    uint8_t GetPartPrm(int entry) const;
    int SetPartPrm(int entry, uint8_t value);

    // The byte at a position of the retained bytes.
    uint8_t Byte(int position) const { return position >= 0 && position < kBytes ? bytes_[position] : 0; }
    uint8_t Number() const { return bytes_[13]; }
    uint8_t InputExpression() const { return bytes_[116]; }
    uint8_t VolumeExpression() const { return bytes_[117]; }
    // The input expression as an attenuation, at most 255.
    uint8_t GetInputExpression() const;

    static const TAG_ACCESS_PRM* Table();
    // Table entry of an address or a controller number; kNone when none.
    static int EntryOfAddress(uint8_t address);
    static int EntryOfController(uint8_t controller);
    static int EntryOfSpecial(uint8_t special);

protected:
    uint8_t* Data() override { return bytes_; }
    const uint8_t* Data() const override { return bytes_; }

private:
    friend struct AdpHandlers;
    friend class TGR_CONCRETE;
    int Map(uint8_t kind, uint8_t index, bool receiving);
    void React(uint8_t reaction);
    void CalcAttenuation();
    void Routing(AD_CHANGE change);

    uint8_t bytes_[kBytes] = {};
    UTG_CONCRETE* tg_ = nullptr;
};

} // namespace UTG

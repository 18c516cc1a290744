#pragma once
// The QX group: its parts, drum kits and system data, reset together.

#include <cstdint>

namespace UTG {

class UTG_C;
class UTG_CONCRETE;
class PART_C;
class SYSD_C;
class VD_M;
class DRUMS_C;

class QXD_C {
public:
    static constexpr uint8_t kRxChFlag = 0x01;
    static constexpr uint8_t kAdRxChFlag = 0x02;

    // setting: parts in the low byte, drum kits in the next, group volume
    // in the high 16 bits.
    // kits: the RAM drum setups; rom: the read-only one.
    void Init(UTG_CONCRETE* tg, VD_M* vd, PART_C* parts, SYSD_C* sys, DRUMS_C* kits, DRUMS_C* rom, uint8_t groupNumber,
              uint8_t mode, uint32_t setting, uint8_t firstPart, uint8_t firstKit);
    void RcvGrpReset(uint8_t mode);

    PART_C* Pt(int index) const { return index >= 0 && index < maxParts_ ? parts_[index] : nullptr; }
    SYSD_C* Sys() const { return sys_; }
    // Drum setup by index; 128 (and every index past the RAM setups) is
    // the read-only one.
    DRUMS_C* Drum(int index) const { return index >= 0 && index < 64 ? drums_[index] : rom_; }
    VD_M* Vd() const { return vd_; }
    bool Ready() const { return ready_; }
    void SetReady(bool ready) { ready_ = ready; }
    UTG_CONCRETE* Ifm() const { return tg_; }
    uint8_t GetMaxPart() const { return maxParts_; }
    uint8_t GetMaxDrumSet() const { return maxKits_; }
    uint8_t GetGrpNum() const { return group_; }
    uint16_t GetGrpVol() const { return volume_; }
    uint8_t Mode() const { return mode_; }
    uint8_t Flags() const { return flags_; }
    void SetFlag(uint8_t bit) { flags_ |= bit; }
    // Sum of the element reserves of every part but one.
    unsigned ElementReserveExcept(const PART_C* part) const;
    // The system tuning or master volume changed: every part's controllers
    // recompute (they follow with the part controllers).
    void SystemPitchChanged();
    void SystemVolumeChanged();

private:
    uint8_t flags_ = 0;
    SYSD_C* sys_ = nullptr;
    PART_C* parts_[64] = {};
    UTG_CONCRETE* tg_ = nullptr;
    uint8_t group_ = 0;
    uint8_t mode_ = 0;
    uint8_t maxParts_ = 0;
    uint8_t maxKits_ = 0;
    uint16_t volume_ = 0;
    uint8_t firstPart_ = 0;
    uint8_t firstKit_ = 0;
    PART_C* partArray_ = nullptr;
    VD_M* vd_ = nullptr;
    DRUMS_C* drums_[64] = {};
    DRUMS_C* kitArray_ = nullptr;
    DRUMS_C* rom_ = nullptr;
    bool ready_ = false;
};

} // namespace UTG

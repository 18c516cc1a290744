#pragma once
// A channel key: one engine channel for the life of the tone generator. It
// holds the storage in which the element-channel driver of the current
// note is built, and gives the channel up by damping, by releasing, or by
// queuing a damp only.

#include "synth/engine/channel-engine/vtg_types.h"
#include "DrvCh.h"
#include "DrvChBase.h"

#include <cstddef>
#include <cstdint>

namespace ksyn {
namespace unit2 {
class CCoreIF;
}
} // namespace ksyn

namespace UTG {

class ASGN_M;
class DRV_M;
class PART_C;

// Damp modes.
enum DAMP_MODE : uint8_t { kDampAndSend = 0, kDampQueue = 1, kDampNone = 2 };

class CKEY_C;

// The entry by which a part's controller-following list reaches a channel.
struct CH_PARTLINK_INFO {
    CH_PARTLINK_INFO* next = nullptr;
    CKEY_C* owner = nullptr;
    uint8_t frontVoice = 1;
};

class CKEY_C {
public:
    // Damp rates by release mode.
    static const int16_t tDampRateLevel[16];

    virtual ~CKEY_C() = default;
    void Init(UTG_C* tg, ASGN_M* asgn, DRV_M* drv, ksyn::unit2::CCoreIF* core, uint16_t channel);
    virtual DRV_CH_C* CreateDrvCh(KEY_ON_INFO* info, NKEY_C* nk);
    // Builds the voice type's driver in the storage; the object kind names
    // the driver class.
    DRV_CH_C* MakeDrvCh(uint8_t algorithm);
    // Leaves the channel-follow list of its part.
    void LeavePart();
    void ReleaseDrvCh();
    void Damp(uint8_t rlsMode, uint8_t dampMode);
    void TgDamp(uint8_t rlsMode);
    uint32_t GetChStatus() const;

    uint16_t ChNum() const { return channel_; }
    DRV_CH_C* Drv() const { return drv_; }
    APART_C* Part() const { return part_; }
    VTG_TAG_CHNL* Image() const { return image_; }
    uint32_t KeyOnCount() const { return keyOns_; }
    uint8_t CeqCount() const { return ceqCount_; }
    uint8_t DcfCount() const { return dcfCount_; }
    uint8_t LfoCount() const { return lfoCount_; }
    uint32_t FsCode() const { return fs_; }
    uint16_t DetectTime() const { return detectTime_; }
    CH_PARTLINK_INFO& PartLink() { return link_; }
    DRV_M* DrvM() const { return drvM_; }
    ASGN_M* Asgn() const { return asgn_; }

    // Builds the driver of a channel-driver kind in a channel key's storage.
    // Tests install their own builder; null restores the voice types' drivers.
    using DriverBuilder = DRV_CH_C* (*)(uint32_t kind, void* storage);
    static void SetDriverBuilder(DriverBuilder builder);

    // The object kind of the driver class a voice algorithm takes.
    static uint32_t DriverKind(uint8_t algorithm);

private:
    uint16_t channel_ = 0;
    uint32_t keyOns_ = 0;
    CH_PARTLINK_INFO link_;
    APART_C* part_ = nullptr;
    // The part whose channel-follow list holds this key's entry.
    PART_C* follow_ = nullptr;
    UTG_C* tg_ = nullptr;
    ASGN_M* asgn_ = nullptr;
    DRV_M* drvM_ = nullptr;
    uint8_t ceqCount_ = 0, dcfCount_ = 0, lfoCount_ = 0;
    uint16_t detectTime_ = 0;
    uint32_t fs_ = 0;
    VTG_TAG_CHNL* image_ = nullptr;
    DRV_CH_C* drv_ = nullptr;
    alignas(alignof(std::max_align_t)) unsigned char storage_[kDrvChStorageSize];
};

} // namespace UTG

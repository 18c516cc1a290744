#pragma once
// The channel EQ driver: loads the part EQ's three ready coefficient sets
// (bass/treble, mid-bass, mid-treble) into the channel's three EQ stages at
// key-on, and writes them again when the part EQ changes.

#include "DrvEle.h"

#include <cstdint>

namespace UTG {

class DRV_CEQ : public DRV_CEQ_IF {
public:
    void Init(DRV_CH_BASE_C* ch, uint32_t fsCode, uint8_t ceqCount) override;
    void SetKeyOnMono() override;
    void SetKeyOnLt() override { SetKeyOnMono(); }
    void SetKeyOnRt(DRV_CH_BASE_C* partner) override;
    void ChgRealTimePtEq() override;
    void ChgRealTimeSetupInstEq() override {}
    virtual void RegisterQxStandardPartEQ();
    virtual void ChangeQxStandardPartEQ();

    void RegisterPartEqBassTreblePrmToVtg();
    void RegisterPartEqMidBassPrmToVtg();
    void RegisterPartEqMidTreblePrmToVtg();
    void SetPartEqBassTreblePrmToVtg();
    void SetPartEqMidBassPrmToVtg();
    void SetPartEqMidTreblePrmToVtg();

    uint32_t FsCode() const { return fs_; }
    uint8_t StageCount() const { return stages_; }

private:
    // The part EQ's set s (0 bass/treble, 1 mid-bass, 2 mid-treble).
    const uint32_t* Set(int s) const;
    void Register(int stage);
    void Write(int stage);

    uint32_t fs_ = 0;
    uint8_t stages_ = 0;
};

// Drum channels: the drum setup's own EQ is not applied per channel.
class DRV_CEQ_KIT : public DRV_CEQ {
public:
    void RegisterQxStandardPartEQ() override { RegisterPartEqBassTreblePrmToVtg(); }
    void ChangeQxStandardPartEQ() override { SetPartEqBassTreblePrmToVtg(); }
    void SetDrumSetupInstEq_BassTreblePrmToVtg() {}
    void RegisterDrumSetupInstEq_BassTreblePrmToVtg() {}
};

} // namespace UTG

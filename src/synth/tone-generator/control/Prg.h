#pragma once
// Program selection of a part: bank select and program change become a
// voice, with the bank remembered per MSB, the part mode the bank needs and
// the fallbacks to a related voice when the image lacks the one asked for.

#include <cstdint>

namespace UTG {

class PART_C;

class PRG_C {
public:
    static constexpr uint8_t kNone = 255;

    void Init(PART_C* part, uint8_t mode, uint8_t drumPartMode);
    // 0 bank MSB, 1 bank LSB, 2 program change, 3 part mode.
    void RcvMsg(uint8_t kind, uint8_t value);
    void ChgVce(uint8_t msb, uint8_t lsb, uint8_t program, bool fromPartMode);

    static uint8_t BankClass(uint8_t msb);
    uint8_t SoundingMsb() const { return soundMsb_; }
    uint8_t SoundingLsb() const { return soundLsb_; }
    uint8_t CurrentMsb() const { return curMsb_; }
    uint8_t CurrentLsb() const { return curLsb_; }
    uint8_t DrumPartMode() const { return drumPartMode_; }
    uint8_t RememberedLsb(uint8_t msb) const { return lsb_[msb & 127]; }

private:
    void PrgChgLogic();
    void ChgPartMode(uint8_t m);
    void Remember(uint8_t msb, uint8_t lsb, uint8_t program);
    void SetPartMode(uint8_t m);
    void SetNormal(uint8_t msb, uint8_t lsb, uint8_t program);
    void SetDrum(uint8_t msb, uint8_t lsb, uint8_t program);
    void SetAlgoMW(uint8_t msb, uint8_t lsb, uint8_t program);
    void SetAlgoD(uint8_t msb, uint8_t lsb, uint8_t program);
    void SetAlgoDS(uint8_t msb, uint8_t lsb, uint8_t program);
    void SetDirectNormalAndDrum(uint8_t msb, uint8_t lsb, uint8_t program);
    bool HasBank(uint8_t msb, uint8_t lsb) const;
    bool HasVoice(uint8_t msb, uint8_t lsb, uint8_t program) const;

    PART_C* part_ = nullptr;
    uint8_t mode_ = 0;
    uint8_t lsb_[128] = {};
    uint8_t pc_[128] = {};
    uint8_t pendMsb_ = kNone, pendLsb_ = kNone, pendPc_ = kNone;
    uint8_t curMsb_ = 0, curLsb_ = 0;
    uint8_t soundMsb_ = kNone, soundLsb_ = kNone;
    uint8_t drumPartMode_ = 2;
    uint8_t normal_[3] = {};
    uint8_t drum_[3] = {};
    uint8_t quarter_[8][4] = {};
};

// RPN and NRPN selection and data entry of a part.
class RPN_C {
public:
    void Init(PART_C* part);
    void RpnReset();
    void RcvMsg(uint8_t controller, uint8_t value);

    uint8_t Flags() const { return flags_; }

private:
    void RcvDataMsb(uint8_t v);
    void RcvDataLsb(uint8_t v);
    void RcvDataIncDec(int step);
    void NrpnDsuCommand();

    PART_C* part_ = nullptr;
    uint8_t nrpnMsb_ = 127, nrpnLsb_ = 127, rpnMsb_ = 127, rpnLsb_ = 127;
    uint8_t dataMsb_ = 255, dataLsb_ = 255;
    uint8_t flags_ = 0;
};

} // namespace UTG

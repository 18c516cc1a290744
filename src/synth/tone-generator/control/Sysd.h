#pragma once
// The group's system data: master tuning in three forms, master volume,
// transpose and a tune per key.

#include "Retain.h"

#include <cstdint>

namespace UTG {

class QXD_C;

class SYSD_C : public RETAIN_C {
public:
    static constexpr int kPrmCount = 16;
    // Message kinds of RcvMessage and GetMessage.
    enum Kind : uint8_t { kQx = 0, kGm = 1, kTgCommand = 2, kDirect = 3 };

    void Init(QXD_C* group, uint8_t groupNumber, uint8_t mode);
    int RcvMessage(uint8_t kind, uint8_t address, uint8_t value);
    uint8_t GetMessage(uint8_t kind, uint8_t address) const;
    // The total system tuning in cents (GetMessage(3, 14) as a full value).
    int16_t TotalTune() const { return static_cast<int16_t>(tune_ + coarse_); }
    int16_t Tune() const { return tune_; }
    int16_t Coarse() const { return coarse_; }
    void RcvEachKeyTune(uint8_t key, int8_t value) { eachKey_[key & 127] = value; }
    int8_t EachKeyTune(uint8_t key) const { return eachKey_[key & 127]; }
    uint8_t Prm(int index) const { return index >= 0 && index < 14 ? bytes_[index] : 0; }

    static const TAG_ACCESS_PRM* Table();
    static uint8_t PrmOf(uint8_t kind, uint8_t address);

protected:
    uint8_t* Data() override { return bytes_; }
    const uint8_t* Data() const override { return bytes_; }

private:
    friend struct SysdHandlers;
    void SetQxFromPanel();
    void Repitch();
    void Revolume();

    uint8_t bytes_[14] = {}; // parameters 0-13 (5 holds nothing)
    int8_t eachKey_[128] = {};
    int16_t tune_ = 0;
    int16_t coarse_ = 0;
    QXD_C* group_ = nullptr;
    uint8_t mode_ = 0;
};

} // namespace UTG

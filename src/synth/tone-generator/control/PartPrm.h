#pragma once
// The 208 retained parameters of a MIDI part: their bytes (several
// parameters share one), the behind-voice copy, the four address routes and
// the reception rules. What a stored change sets off beyond the parameters
// themselves is handed to the part through React().

#include "Retain.h"

#include <cstdint>

namespace UTG {

constexpr int kPartPrmCount = 208;
constexpr int kPartPrmBytes = 174;

// Reactions after a stored change, by the name of their handler.
enum PART_REACTION : uint8_t {
    kReactNone,
    kCalcNewVol,
    kCallNewExp,
    kCallNewPit,
    kCallNewCutoff,
    kCalcMWSens,
    kUpdateBendEff,
    kUpdatePatEff,
    kUpdateCatEff,
    kUpdateMWEff,
    kUpdateAc1Eff,
    kUpdateAc2Eff,
    kCallNewPan,
    kCallNewDry,
    kCallNewRev,
    kCallNewCho,
    kCallNewVar,
    kCallNewIndiv,
    kAftRcvExpPosition,
    kAftRcvScaleTune,
    kCallDrvHpfFrq,
    kCallDrvReso,
    kCallDrvPmd,
    kCallDrvLfoFrq,
    kCallDrvLfoDly,
    kCallDrvAegAtk,
    kCallDrvAegDcy,
    kCallDrvPegAtk,
    kCallDrvPegRls,
    kCallDrvPrtmTime,
    kCallDrvCat,
    kCallDrvAegRls,
    kCallDrvChEq,
    kCallDrvChEqMB,
    kCallDrvChEqMT,
    kCallDrvPegAtkLvl,
    kCallDrvPegRlsLvl,
    kCallDrvLfoDpt,
    kAftRcvSus,
    kAftRcvPrtmSw,
    kAftRcvPrtmMd,
    kCallChgPitEv,
    kDampAftRcv,
    kAftRcvMnPrty,
    kAftRcvRxCh,
    kAftRcvBankMSB,
    kAftRcvBankLSB,
    kAftRcvPrgChg,
    kAftRcvPartMode,
    // Not an after-reception: receive note message switched off.
    kDampAllNotes,
};

// Part-message kinds that address part parameters.
enum PART_PRM_KIND : uint8_t {
    kKindControl = 1,
    kKindNrpn = 2,
    kKindRpn = 3,
    kKindMulti = 4,
    kKindMultiEx = 5,
    kKindDirect = 15,
    kKindDirect2 = 16,
};

class APART_C : public RETAIN_C {
public:
    static constexpr uint8_t kNoPrm = 255;

    APART_C();

    // Part number and init mode first, then every descriptor, then the
    // receive channel := the part's index in its group.
    void InitAll(uint8_t partIndex, uint8_t mode);
    virtual int InitPartPrm(int index, uint8_t mode);
    virtual uint8_t GetPartPrm(int index) const;
    virtual int SetPartPrm(int index, uint8_t value);
    virtual uint8_t GetPartPrmOfBehindVoice(int index) const;
    // Reception through the check, receive and after-reception handlers.
    int ReceivePartPrm(int index, uint8_t value);
    // Reception by message kind and address; -1 when no parameter answers.
    int OperatePartPrmWithTyp(uint8_t kind, uint8_t address, uint8_t value);
    // Read-back by kind and address; 255 when no parameter answers.
    uint8_t GetMessage(uint8_t kind, uint8_t address) const;
    static uint8_t GetPartMember(uint8_t kind, uint8_t address);

    // The 128-byte run over the storage (multi-byte table).
    uint8_t GetPartPrmNt(unsigned index) const;
    int SetPartPrmNt(unsigned index, uint8_t value);
    void InitPartPrmNt(uint8_t mode);

    // The behind-voice copy: frozen from the front at a voice change; the
    // keep flag stops reactions from writing into it.
    void FreezeBehind();
    void SetKeep(bool keep) { keep_ = keep; }
    bool Keep() const { return keep_; }
    void SetSostenuto(bool front, bool behind)
    {
        sostFront_ = front;
        sostBehind_ = behind;
    }
    bool SostenutoFront() const { return sostFront_; }
    bool SostenutoBehind() const { return sostBehind_; }

    static const TAG_ACCESS_PRM* Table();
    static uint64_t PositionOf(int index);

protected:
    // What the part's group and routing know; a part alone answers these.
    virtual unsigned ElementReserveOfOtherParts() const { return 0; }
    virtual uint8_t DrumKitCount() const { return 2; }
    virtual bool VariationIsInsertion() const { return false; }
    // A reaction that reaches outside the parameters.
    virtual void React(PART_REACTION) {}

    uint8_t* Data() override { return front_; }
    const uint8_t* Data() const override { return front_; }
    // Writes a parameter's byte as it is, front or behind.
    void SetRaw(int index, uint8_t value, bool behind = false)
    {
        (behind ? behind_ : front_)[PositionOf(index)] = value;
    }
    uint8_t GetRaw(int index, bool behind = false) const { return (behind ? behind_ : front_)[PositionOf(index)]; }

private:
    friend struct PartPrmHandlers;
    void CopyToBehind(int index, bool always = false);
    int After(const TAG_ACCESS_PRM* prm);
    uint8_t Sustain(const uint8_t* data) const;

    uint8_t front_[kPartPrmBytes] = {};
    uint8_t behind_[kPartPrmBytes] = {};
    bool keep_ = false;
    bool sostFront_ = false;
    bool sostBehind_ = false;
};

} // namespace UTG

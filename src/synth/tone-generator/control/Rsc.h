#pragma once
// Effect resources: the blocks a part's sound can pass through (the plain
// part path, the variation block and the insertion-type blocks). Each knows
// its part, the next resource of the part's chain and its own connection, and
// carries the part's volume, pan and sends to the effect host or to the
// part's channels.

#include <cstdint>

namespace ksyn {
namespace sutg {
class CSuef;
}
} // namespace ksyn

namespace UTG {

class PART_C;
class TGR_CONCRETE;

// Where a channel's sound goes: target class (0 effect block, 1 output),
// effect-block kind, connection type and index.
struct CONNECTION {
    uint32_t target = 0;
    uint32_t kind = 0;
    uint32_t type = 0;
    uint32_t index = 0;
    bool operator==(const CONNECTION& o) const
    {
        return target == o.target && kind == o.kind && type == o.type && (index & 0xFF) == (o.index & 0xFF);
    }
};

enum RSC_TYPE : uint32_t {
    kRscTgPart = 0,
    kRscAdPart = 1,
    kRscInsertion = 2,
    kRscVariation = 3,
    kRscDspInsertionVol = 4,
    kRscVoiceTypeSpecific = 5,
    kRscNotSet = 6,
};

class ABSTRACT_RSC {
public:
    virtual ~ABSTRACT_RSC() = default;
    virtual void Init(uint8_t number, uint32_t type, uint8_t detail, TGR_CONCRETE* tgr, ksyn::sutg::CSuef* host);
    virtual void ChgPart(PART_C* part) = 0;
    virtual void RcvVol(PART_C* part) = 0;
    virtual void RcvPan(PART_C* part, uint8_t value) = 0;
    virtual void RcvDry(PART_C* part, uint8_t value) = 0;
    virtual void RcvRev(PART_C* part, uint8_t value) = 0;
    virtual void RcvCho(PART_C* part, uint8_t value) = 0;
    virtual void RcvVar(PART_C* part, uint8_t value) = 0;
    virtual void RcvAssign(PART_C* part) = 0;
    virtual void ChgMute(PART_C*, bool) {}
    virtual uint8_t GetLogicalInsertionNum() const { return 0; }
    virtual uint32_t GetDetail() const { return 0; }
    virtual void UseAsFrontInsertion(uint8_t, PART_C*) {}
    virtual void ChgStateToBehind() {}
    virtual void DampAndEmpty() {}
    virtual bool IsEmpty() const { return false; }
    virtual void ChgSysIns(uint8_t) {}
    virtual uint8_t GetSysIns() const { return 2; }
    virtual bool IsFrontVoice() const { return true; }

    // Pan, volume and (into an effect block) the sends of the part.
    void SetNewPartValue(PART_C* part, const CONNECTION& conn);
    // A send value 0-127 as an attenuation (255 off), and the dry send: 3 dB
    // more, off from 248.
    static uint8_t GetSendAtt(uint8_t value);
    static uint8_t GetDrySend(uint8_t value);

    PART_C* Part() const { return part_; }
    uint32_t Type() const { return type_; }
    uint8_t Number() const { return number_; }
    ABSTRACT_RSC* Next() const { return next_; }
    void SetNext(ABSTRACT_RSC* next) { next_ = next; }
    const CONNECTION& Connection() const { return conn_; }
    bool PanFixed() const { return panFixed_; }

protected:
    // A part parameter of the voice this resource serves (front or behind).
    uint8_t Prm(const PART_C* part, int index) const;

    TGR_CONCRETE* tgr_ = nullptr;
    ksyn::sutg::CSuef* host_ = nullptr;
    PART_C* part_ = nullptr;
    uint8_t number_ = 0;
    uint32_t type_ = kRscNotSet;
    bool panFixed_ = false;
    ABSTRACT_RSC* next_ = nullptr;
    CONNECTION conn_;
};

// The plain part path: changes go to the part's channels.
class TGPART_RSC : public ABSTRACT_RSC {
public:
    void ChgPart(PART_C*) override {}
    void RcvVol(PART_C* part) override;
    void RcvPan(PART_C* part, uint8_t) override;
    void RcvDry(PART_C* part, uint8_t) override;
    void RcvRev(PART_C* part, uint8_t) override;
    void RcvCho(PART_C* part, uint8_t) override;
    void RcvVar(PART_C* part, uint8_t) override;
    void RcvAssign(PART_C* part) override;
};

// The A/D input's path: it acts only for an A/D part.
class ADPART_RSC : public ABSTRACT_RSC {
public:
    void ChgPart(PART_C*) override {}
    void RcvVol(PART_C*) override {}
    void RcvPan(PART_C*, uint8_t) override {}
    void RcvDry(PART_C*, uint8_t) override {}
    void RcvRev(PART_C*, uint8_t) override {}
    void RcvCho(PART_C*, uint8_t) override {}
    void RcvVar(PART_C*, uint8_t) override {}
    void RcvAssign(PART_C*) override {}
};

class INSERTION_RSC : public ABSTRACT_RSC {
public:
    enum State : uint32_t { kFront = 0, kBehind = 1, kEmpty = 2 };

    void Init(uint8_t number, uint32_t type, uint8_t detail, TGR_CONCRETE* tgr, ksyn::sutg::CSuef* host) override;
    void ChgPart(PART_C* part) override;
    void RcvVol(PART_C* part) override;
    void RcvPan(PART_C* part, uint8_t value) override;
    void RcvDry(PART_C* part, uint8_t value) override;
    void RcvRev(PART_C* part, uint8_t value) override;
    void RcvCho(PART_C* part, uint8_t value) override;
    void RcvVar(PART_C* part, uint8_t value) override;
    void RcvAssign(PART_C* part) override;
    uint8_t GetLogicalInsertionNum() const override { return logical_; }
    uint32_t GetDetail() const override { return detail_; }
    void UseAsFrontInsertion(uint8_t number, PART_C* part) override;
    void ChgStateToBehind() override;
    void DampAndEmpty() override;
    bool IsEmpty() const override { return state_ == kEmpty; }
    bool IsFrontVoice() const override { return state_ != kBehind; }

    uint32_t State() const { return state_; }
    // The host block's assignment as last sent.
    const CONNECTION& HostAssignment() const { return hostAssign_; }

protected:
    void HostAssign(const CONNECTION& conn);
    void HostVolume(uint8_t value);

    uint32_t hostBlock_ = 1;
    uint32_t state_ = kEmpty;
    uint8_t logical_ = 255;
    uint32_t detail_ = 2;
    CONNECTION hostAssign_;
};

class VARIATION_RSC : public INSERTION_RSC {
public:
    void Init(uint8_t number, uint32_t type, uint8_t detail, TGR_CONCRETE* tgr, ksyn::sutg::CSuef* host) override;
    void ChgPart(PART_C* part) override;
    void RcvVol(PART_C* part) override;
    void RcvPan(PART_C* part, uint8_t value) override;
    void RcvDry(PART_C* part, uint8_t value) override;
    void RcvRev(PART_C* part, uint8_t value) override;
    void RcvCho(PART_C* part, uint8_t value) override;
    void RcvVar(PART_C*, uint8_t) override {}
    void UseAsFrontInsertion(uint8_t number, PART_C* part) override;
    void ChgStateToBehind() override;
    void DampAndEmpty() override {}
    void ChgSysIns(uint8_t mode) override;
    uint8_t GetSysIns() const override { return mode_; }
    // The part's own channels when the variation feeds the plain path of a
    // drum-kit part.
    ABSTRACT_RSC* GetRscPrev_NeedsToRcv(PART_C* part);
    PART_C* Assigned() const { return assigned_; }

private:
    PART_C* assigned_ = nullptr;
    uint8_t mode_ = 0;
};

class DSP_INSERTION_VOL_RSC : public INSERTION_RSC {
public:
    void Init(uint8_t number, uint32_t type, uint8_t detail, TGR_CONCRETE* tgr, ksyn::sutg::CSuef* host) override;
    void ChgPart(PART_C* part) override;
    void UseAsFrontInsertion(uint8_t, PART_C*) override {}
};

class VOICE_TYPE_SPECIFIC_RSC : public INSERTION_RSC {
public:
    void Init(uint8_t number, uint32_t type, uint8_t detail, TGR_CONCRETE* tgr, ksyn::sutg::CSuef* host) override;
    void ChgPart(PART_C* part) override;
    void UseAsFrontInsertion(uint8_t number, PART_C* part) override;
    uint8_t GetLogicalInsertionNum() const override { return number_; }
    uint32_t GetDetail() const override { return vtsDetail_; }

private:
    uint8_t vtsDetail_ = 0;
};

} // namespace UTG

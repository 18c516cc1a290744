#include "Rsc.h"

#include "Part.h"
#include "Tgr.h"
#include "synth/Suef.h"

#include <cmath>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {

// 20 log10(255 / i) / 0.375, 255 for 0.
struct CnvDb {
    uint8_t v[256];
    CnvDb()
    {
        v[0] = 255;
        for (int i = 1; i < 256; ++i)
            v[i] = static_cast<uint8_t>(std::lround(20.0 * std::log10(255.0 / i) / 0.375));
    }
};

const CnvDb& tCnvDb()
{
    static const CnvDb table;
    return table;
}

uint8_t Lim255(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

} // namespace

// ---------------------------------------------------------------- ABSTRACT_RSC

void ABSTRACT_RSC::Init(uint8_t number, uint32_t type, uint8_t, TGR_CONCRETE* tgr, ksyn::sutg::CSuef* host)
{
    tgr_ = tgr;
    host_ = host;
    type_ = type;
    number_ = number;
    part_ = nullptr;
    panFixed_ = false;
    next_ = nullptr;
    tCnvDb(); // made before any render
}

uint8_t ABSTRACT_RSC::Prm(const PART_C* part, int index) const
{
    return IsFrontVoice() ? part->GetPartPrm(index) : part->GetPartPrmOfBehindVoice(index);
}

uint8_t ABSTRACT_RSC::GetSendAtt(uint8_t value)
{
    const uint8_t v = value > 127 ? 127 : value;
    return tCnvDb().v[v == 127 ? 255 : 2 * v];
}

uint8_t ABSTRACT_RSC::GetDrySend(uint8_t value)
{
    const uint8_t a = GetSendAtt(value);
    return a >= 248 ? 255 : static_cast<uint8_t>(a + 8);
}

void ABSTRACT_RSC::SetNewPartValue(PART_C* part, const CONNECTION& conn)
{
    if (!part)
        return;
    panFixed_ = false;
    if (conn.type == 4) {
        RcvPan(part, (conn.index & 1) ? 127 : 1);
        panFixed_ = true;
    } else {
        RcvPan(part, Prm(part, PartPrmIndex::kPan));
    }
    RcvVol(part);
    if (conn.target == 1)
        return;
    if (tgr_ && tgr_->GetVarSysIns()) {
        RcvDry(part, Prm(part, PartPrmIndex::kDryLevel));
        RcvVar(part, Prm(part, PartPrmIndex::kVariationSend));
    } else {
        RcvDry(part, 127);
        RcvVar(part, 0);
    }
    RcvRev(part, Prm(part, PartPrmIndex::kReverbSend));
    RcvCho(part, Prm(part, PartPrmIndex::kChorusSend));
}

// ---------------------------------------------------------------- TGPART_RSC

void TGPART_RSC::RcvVol(PART_C* part)
{
    if (part)
        part->Afct().AfctPart(kAfctAmplitude);
}

void TGPART_RSC::RcvPan(PART_C* part, uint8_t)
{
    if (part)
        part->Afct().AfctPart(kAfctPan);
}

void TGPART_RSC::RcvDry(PART_C* part, uint8_t)
{
    if (part)
        part->Afct().AfctPart(kAfctDryLevel);
}

void TGPART_RSC::RcvRev(PART_C* part, uint8_t)
{
    if (part)
        part->Afct().AfctPart(kAfctReverbSend);
}

void TGPART_RSC::RcvCho(PART_C* part, uint8_t)
{
    if (part)
        part->Afct().AfctPart(kAfctChorusSend);
}

void TGPART_RSC::RcvVar(PART_C* part, uint8_t)
{
    if (part)
        part->Afct().AfctPart(kAfctVariationSend);
}

void TGPART_RSC::RcvAssign(PART_C* part)
{
    if (part)
        part->Afct().AfctPart(kAfctEffectConnection);
}

// ---------------------------------------------------------------- INSERTION_RSC

void INSERTION_RSC::Init(uint8_t number, uint32_t type, uint8_t detail, TGR_CONCRETE* tgr, ksyn::sutg::CSuef* host)
{
    ABSTRACT_RSC::Init(number, type, detail, tgr, host);
    conn_ = CONNECTION{0, 10, 3, number};
    hostBlock_ = 1;
    detail_ = detail;
    state_ = kEmpty;
    logical_ = 255;
}

void INSERTION_RSC::HostAssign(const CONNECTION& conn)
{
    hostAssign_ = conn;
    uef_SetInsAssign(host_, static_cast<int>(hostBlock_), number_, conn.target, conn.kind, conn.index);
}

void INSERTION_RSC::HostVolume(uint8_t value)
{
    uef_SetInsVolume(host_, static_cast<int>(hostBlock_), number_, value);
}

void INSERTION_RSC::ChgPart(PART_C* part)
{
    if (part == part_ || !tgr_)
        return;
    PART_C* old = part_;
    ABSTRACT_RSC* p = tgr_->SearchConnectiveRsc(TGR_CONCRETE::kSearchGoesTo, this);
    part_ = part;
    tgr_->Update_connectingRsc_forPart(old);
    tgr_->Update_connectingRsc_forPart(part);
    if (p) {
        p->SetNext(next_);
        p->RcvAssign(old);
    }
    if (!part) {
        next_ = nullptr;
        HostAssign(CONNECTION{0, 17, 0, 0});
        HostVolume(255);
        return;
    }
    ABSTRACT_RSC* q = tgr_->SearchConnectiveRsc(TGR_CONCRETE::kSearchGoesTo, this);
    if (q) {
        next_ = q != tgr_->SearchTgPartRsc() ? q->Next() : tgr_->SearchConnectiveRsc(TGR_CONCRETE::kSearchFeeds, this);
        RcvAssign(part);
        q->SetNext(this);
        q->RcvAssign(part);
    } else {
        next_ = tgr_->SearchConnectiveRsc(TGR_CONCRETE::kSearchFeeds, this);
        RcvAssign(part);
    }
}

void INSERTION_RSC::RcvAssign(PART_C* part)
{
    panFixed_ = false;
    CONNECTION conn;
    if (tgr_)
        tgr_->GetInfo_forConnectingRsc(&conn, part, next_, state_ == kBehind);
    HostAssign(conn);
    if (!next_)
        SetNewPartValue(part, conn);
}

void INSERTION_RSC::RcvVol(PART_C* part)
{
    int v = 255;
    if (part) {
        CTRLR_C& c = state_ == kBehind ? part->BehindCtrlr() : part->Ctrlr();
        v = Lim255(c.GetPartValue_Volume(2, static_cast<int>(conn_.type), 0));
        const VD_C* view = part->View();
        const uint8_t* common = view ? view->Voice() : nullptr;
        if (common)
            v = Lim255(v + static_cast<int8_t>(common[5]));
    }
    HostVolume(static_cast<uint8_t>(v));
}

void INSERTION_RSC::RcvPan(PART_C*, uint8_t value)
{
    if (panFixed_)
        return;
    uef_SetInsPan(host_, static_cast<int>(hostBlock_), number_, value == 0 ? 64 : value);
}

void INSERTION_RSC::RcvDry(PART_C*, uint8_t value)
{
    uef_SetInsSend(host_, static_cast<int>(hostBlock_), number_, 0, GetDrySend(value));
}

void INSERTION_RSC::RcvRev(PART_C*, uint8_t value)
{
    uef_SetInsSend(host_, static_cast<int>(hostBlock_), number_, 1, GetSendAtt(value));
}

void INSERTION_RSC::RcvCho(PART_C*, uint8_t value)
{
    uef_SetInsSend(host_, static_cast<int>(hostBlock_), number_, 2, GetSendAtt(value));
}

void INSERTION_RSC::RcvVar(PART_C*, uint8_t value)
{
    uef_SetInsSend(host_, static_cast<int>(hostBlock_), number_, 3, GetSendAtt(value));
}

void INSERTION_RSC::UseAsFrontInsertion(uint8_t number, PART_C* part)
{
    state_ = kFront;
    logical_ = number;
    part_ = part;
}

void INSERTION_RSC::ChgStateToBehind()
{
    state_ = kBehind;
    part_ = nullptr;
}

void INSERTION_RSC::DampAndEmpty()
{
    state_ = kEmpty;
    part_ = nullptr;
    next_ = nullptr;
    HostAssign(CONNECTION{0, 17, 0, 0});
    HostVolume(255);
}

// ---------------------------------------------------------------- VARIATION_RSC

void VARIATION_RSC::Init(uint8_t number, uint32_t type, uint8_t detail, TGR_CONCRETE* tgr, ksyn::sutg::CSuef* host)
{
    INSERTION_RSC::Init(number, type, detail, tgr, host);
    conn_ = CONNECTION{0, 9, 2, number};
    hostBlock_ = 0;
    state_ = kFront;
    mode_ = 0;
    assigned_ = nullptr;
}

void VARIATION_RSC::ChgPart(PART_C* part)
{
    assigned_ = part;
    if (mode_ == 0)
        INSERTION_RSC::ChgPart(part);
}

void VARIATION_RSC::ChgSysIns(uint8_t mode)
{
    const uint8_t m = mode ? 1 : 0;
    if (m == mode_)
        return;
    // The variation connection as an effect message: kind 2, address 01 5A,
    // first byte highest as the host reads it.
    uef_RcvMessage(host_, 0x02u << 24 | 0x01u << 16 | 0x5Au << 8 | uint32_t(m));
    mode_ = m;
    INSERTION_RSC::ChgPart(m == 0 ? assigned_ : nullptr);
}

ABSTRACT_RSC* VARIATION_RSC::GetRscPrev_NeedsToRcv(PART_C* part)
{
    if (!part || !tgr_ || Prm(part, PartPrmIndex::kPartMode) < 2)
        return nullptr;
    ABSTRACT_RSC* r = tgr_->SearchConnectiveRsc(TGR_CONCRETE::kSearchGoesTo, this);
    return r == tgr_->SearchTgPartRsc() ? r : nullptr;
}

void VARIATION_RSC::RcvVol(PART_C* part)
{
    INSERTION_RSC::RcvVol(part);
    if (ABSTRACT_RSC* r = GetRscPrev_NeedsToRcv(part))
        r->RcvVol(part);
}

void VARIATION_RSC::RcvPan(PART_C* part, uint8_t value)
{
    if (!panFixed_)
        INSERTION_RSC::RcvPan(nullptr, value);
    if (ABSTRACT_RSC* r = GetRscPrev_NeedsToRcv(part))
        r->RcvPan(part, value);
}

void VARIATION_RSC::RcvDry(PART_C* part, uint8_t value)
{
    INSERTION_RSC::RcvDry(nullptr, value);
    if (ABSTRACT_RSC* r = GetRscPrev_NeedsToRcv(part))
        r->RcvDry(part, value);
}

void VARIATION_RSC::RcvRev(PART_C* part, uint8_t value)
{
    INSERTION_RSC::RcvRev(nullptr, value);
    if (ABSTRACT_RSC* r = GetRscPrev_NeedsToRcv(part))
        r->RcvRev(part, value);
}

void VARIATION_RSC::RcvCho(PART_C* part, uint8_t value)
{
    INSERTION_RSC::RcvCho(nullptr, value);
    if (ABSTRACT_RSC* r = GetRscPrev_NeedsToRcv(part))
        r->RcvCho(part, value);
}

void VARIATION_RSC::UseAsFrontInsertion(uint8_t number, PART_C* part)
{
    INSERTION_RSC::UseAsFrontInsertion(number, part);
}

void VARIATION_RSC::ChgStateToBehind()
{
    INSERTION_RSC::ChgStateToBehind();
}

// ---------------------------------------------------------------- the other blocks

void DSP_INSERTION_VOL_RSC::Init(uint8_t number, uint32_t type, uint8_t detail, TGR_CONCRETE* tgr,
                                 ksyn::sutg::CSuef* host)
{
    INSERTION_RSC::Init(number, type, detail, tgr, host);
    conn_ = CONNECTION{0, 11, 7, number};
    hostBlock_ = 2;
}

void DSP_INSERTION_VOL_RSC::ChgPart(PART_C* part)
{
    INSERTION_RSC::ChgPart(part);
    state_ = part ? kFront : kEmpty;
}

void VOICE_TYPE_SPECIFIC_RSC::Init(uint8_t number, uint32_t type, uint8_t detail, TGR_CONCRETE* tgr,
                                   ksyn::sutg::CSuef* host)
{
    INSERTION_RSC::Init(number, type, detail, tgr, host);
    vtsDetail_ = detail;
    if (detail == 0) {
        conn_ = CONNECTION{0, 14, 8, uint32_t(number) * 46u};
        hostBlock_ = 3;
    }
}

void VOICE_TYPE_SPECIFIC_RSC::ChgPart(PART_C* part)
{
    INSERTION_RSC::ChgPart(part);
    state_ = part ? kFront : kEmpty;
}

void VOICE_TYPE_SPECIFIC_RSC::UseAsFrontInsertion(uint8_t, PART_C* part)
{
    state_ = kFront;
    part_ = part;
}

} // namespace UTG

#include "Tgr.h"

#include "Drums.h"
#include "Part.h"
#include "Qxd.h"
#include "UtgConcrete.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

// ---------------------------------------------------------------- destinations

bool OUTPUT_DEST_DIRECT::IsValid(const PART_C* part) const
{
    if (!part)
        return false;
    const uint8_t v = part->GetPartPrm(PartPrmIndex::kDirectOutput);
    return v != 0 && v + 63u == (conn_.index & 0xFF);
}

bool OUTPUT_DEST_QM2::IsValid(const PART_C* part) const
{
    if (!part)
        return false;
    const uint8_t v = part->GetPartPrm(PartPrmIndex::kExtraOutput);
    return v != 127 && v == (conn_.index & 0xFF);
}

bool OUTPUT_DEST_INDIV::IsValid(const PART_C* part) const
{
    return part && indiv_ != 0 && indiv_ == part->GetPartPrm(PartPrmIndex::kIndividualOutput);
}

void TGR_CONTROL_OUTPUT_DEST::Init(ksyn::sutg::CSuef* host)
{
    host_ = host;
    sys_[0].Init(0);
    sys_[1].Init(1);
    for (int i = 0; i < 4; ++i)
        direct_[i].Init(static_cast<uint8_t>(64 + i));
    qm2_.Init(127);
    rzn_.Init(127);
    for (int i = 0; i < 6; ++i) {
        indiv_[i].Init(static_cast<uint8_t>(i));
        indiv_[i].SetIndividual(static_cast<uint8_t>(40 + i));
        enable_[i] = 0;
    }
    for (int i = 0; i < 3; ++i) {
        indivStereo_[i].Init(static_cast<uint8_t>(i));
        indivStereo_[i].SetIndividual(static_cast<uint8_t>(8 + i));
    }
    front_ = 0;
    groupTable_[0] = 0;
    groupTable_[1] = 0;
    groupMode_ = 0;
}

const OUTPUT_DEST_ABSTRACT* TGR_CONTROL_OUTPUT_DEST::SearchOutDest_DirectOut(const PART_C* part) const
{
    for (const OUTPUT_DEST_DIRECT& d : direct_)
        if (d.IsValid(part))
            return &d;
    return nullptr;
}

const OUTPUT_DEST_ABSTRACT* TGR_CONTROL_OUTPUT_DEST::GetOutDest_SystemEffect(const PART_C* part, bool behind) const
{
    if (groupMode_) {
        const QXD_C* group = part ? part->Group() : nullptr;
        const uint8_t g = group ? group->GetGrpNum() : 0;
        return &sys_[g < 2 ? groupTable_[g] & 1 : 0];
    }
    return &sys_[behind ? front_ ^ 1 : front_];
}

void TGR_CONTROL_OUTPUT_DEST::GetOutputConnectInfo(CONNECTION* conn, const PART_C* part, bool behind) const
{
    const OUTPUT_DEST_ABSTRACT* d = SearchOutDest_DirectOut(part);
    if (!d)
        d = GetOutDest_SystemEffect(part, behind);
    *conn = d->Connection();
}

void TGR_CONTROL_OUTPUT_DEST::ChgEnableIndiv(uint8_t position, uint8_t value)
{
    if (position < 6)
        enable_[position] = value;
}

void TGR_CONTROL_OUTPUT_DEST::ChgFrontSystemEffect()
{
    if (!groupMode_)
        front_ ^= 1;
}

void TGR_CONTROL_OUTPUT_DEST::ChangeGroupSystemEffect(uint8_t group, uint8_t value)
{
    if (group != 0 || value > 1)
        return;
    groupTable_[0] = value;
    groupMode_ = 1;
    groupTable_[1] = 1;
}

// ---------------------------------------------------------------- TGR_CONCRETE

TGR_CONCRETE::TGR_CONCRETE()
{
    // Built in place with no type; Init sets up the two that are used.
    for (ABSTRACT_RSC* r : {static_cast<ABSTRACT_RSC*>(&adPart_), static_cast<ABSTRACT_RSC*>(&insertion_),
                            static_cast<ABSTRACT_RSC*>(&dspInsVol_), static_cast<ABSTRACT_RSC*>(&var_),
                            static_cast<ABSTRACT_RSC*>(&voiceTypeSpecific_), static_cast<ABSTRACT_RSC*>(&tgPart_)})
        r->ABSTRACT_RSC::Init(0, kRscNotSet, 0, this, nullptr);
}

void TGR_CONCRETE::Init(UTG_CONCRETE* tg)
{
    tg_ = tg;
    ksyn::sutg::CSuef* host = tg ? tg->Uef() : nullptr;
    var_.Init(0, kRscVariation, 0, this, host);
    tgPart_.Init(0, kRscTgPart, 0, this, host);
    table_[0] = &var_;
    table_[1] = &tgPart_;
    out_.Init(host);
    for (int p = 0; p < kParts; ++p) {
        for (CONNECTING_RSC_STATE& s : slots_[p])
            s = CONNECTING_RSC_STATE{nullptr, &tgPart_};
        behind_[p] = frontPending_[p] = behindKept_[p] = 0;
    }
}

void TGR_CONCRETE::Reset()
{
    for (uint8_t p = 0; p < kParts; ++p) {
        DampAndEmpty_BehindInsertions(p);
        behind_[p] = 0;
        frontPending_[p] = 0;
    }
    ChgPart(0, kRscVariation, nullptr);
    if (!(tg_ && (tg_->GetTgCtrl() & UTG_CONCRETE::kCtrlRouting)))
        var_.ChgSysIns(0);
}

int TGR_CONCRETE::Slot(const PART_C* part) const
{
    return part && part->Number() < kParts ? part->Number() : -1;
}

ABSTRACT_RSC* TGR_CONCRETE::SearchVariationRsc(const PART_C* part)
{
    return part && var_.Part() == part ? &var_ : nullptr;
}

ABSTRACT_RSC* TGR_CONCRETE::SearchRsc(PART_C* part, uint8_t condition, uint8_t state)
{
    const int p = Slot(part);
    if (p < 0) {
        if (state != 0)
            return nullptr;
        ABSTRACT_RSC* v = SearchVariationRsc(part);
        return condition == kSearchFirst ? v : (v ? v : &tgPart_);
    }
    if (state > 1)
        return nullptr;
    return condition == kSearchFirst ? slots_[p][state].first : slots_[p][state].last;
}

ABSTRACT_RSC* TGR_CONCRETE::GetRsc(uint8_t group, uint32_t type)
{
    if (group != 0)
        return nullptr;
    return type == kRscTgPart ? static_cast<ABSTRACT_RSC*>(&tgPart_) : type == kRscVariation ? &var_ : nullptr;
}

void TGR_CONCRETE::ChgVol(PART_C* part)
{
    if (ABSTRACT_RSC* r = Last(part))
        r->RcvVol(part);
}

void TGR_CONCRETE::ChgPan(PART_C* part, uint8_t value)
{
    if (ABSTRACT_RSC* r = Last(part))
        r->RcvPan(part, value);
}

void TGR_CONCRETE::ChgDry(PART_C* part, uint8_t value)
{
    if (ABSTRACT_RSC* r = Last(part))
        r->RcvDry(part, GetVarSysIns() ? value : 127);
}

void TGR_CONCRETE::ChgRev(PART_C* part, uint8_t value)
{
    if (ABSTRACT_RSC* r = Last(part))
        r->RcvRev(part, value);
}

void TGR_CONCRETE::ChgCho(PART_C* part, uint8_t value)
{
    if (ABSTRACT_RSC* r = Last(part))
        r->RcvCho(part, value);
}

void TGR_CONCRETE::ChgVar(PART_C* part, uint8_t value)
{
    if (!GetVarSysIns())
        return;
    if (ABSTRACT_RSC* r = Last(part))
        r->RcvVar(part, value);
}

void TGR_CONCRETE::ChgInputExpression(PART_C* part)
{
    tgPart_.RcvVol(part);
}

void TGR_CONCRETE::ChgIndiv(PART_C* part)
{
    if (ABSTRACT_RSC* r = Last(part))
        r->RcvAssign(part);
    const int p = Slot(part);
    if (p >= 0 && behind_[p] && slots_[p][1].last)
        slots_[p][1].last->RcvAssign(part);
}

void TGR_CONCRETE::ChgIndivEnable(uint8_t position, uint8_t value)
{
    if (position >= 6)
        return;
    out_.ChgEnableIndiv(position, value);
    for (int p = 0; p < kParts; ++p)
        if (tg_)
            ChgIndiv(tg_->GetPartDirect(p));
}

void TGR_CONCRETE::ReconnectDspInsertionVol(ABSTRACT_RSC* rsc)
{
    if (rsc && rsc->Type() == kRscDspInsertionVol)
        rsc->ChgPart(nullptr);
}

void TGR_CONCRETE::ChgPart(uint8_t group, uint32_t type, PART_C* part)
{
    if (group != 0 || type != kRscVariation)
        return;
    PART_C* old = var_.Assigned();
    var_.ChgPart(part);
    if (old == part)
        return;
    for (PART_C* q : {old, part}) {
        const int p = Slot(q);
        if (p >= 0)
            ReconnectDspInsertionVol(slots_[p][0].last);
    }
}

void TGR_CONCRETE::ChgVarSysIns(uint8_t mode)
{
    var_.ChgSysIns(mode ? 1 : 0);
    for (int i = 0; i < kParts && tg_; ++i) {
        PART_C* part = tg_->GetPartDirect(i);
        ABSTRACT_RSC* r = Last(part);
        if (!r)
            continue;
        if (r == &tgPart_) {
            r->RcvAssign(part);
        } else if (mode) {
            r->RcvDry(part, part->GetPartPrm(PartPrmIndex::kDryLevel));
            r->RcvVar(part, part->GetPartPrm(PartPrmIndex::kVariationSend));
        } else {
            r->RcvDry(part, 127);
            r->RcvVar(part, 0);
        }
    }
}

void TGR_CONCRETE::GetPartConnection(CONNECTION* conn, PART_C* part, uint8_t flags, const INT_SETUP* intSetup,
                                     const uint8_t* drumSetup, uint8_t note)
{
    (void)note;
    if (!conn)
        return;
    const int p = Slot(part);
    ABSTRACT_RSC* r = nullptr;
    bool behind = false;
    uint8_t mode = 0;
    if ((flags & kBehindVoice) && p >= 0 && behind_[p]) {
        r = slots_[p][1].first;
        behind = behindKept_[p] != 0;
        mode = part->GetPartPrmOfBehindVoice(PartPrmIndex::kPartMode);
    } else {
        r = p >= 0 ? slots_[p][0].first : SearchVariationRsc(part);
        mode = part ? part->GetPartPrm(PartPrmIndex::kPartMode) : 0;
    }
    const auto output = [&]() {
        out_.GetOutputConnectInfo(conn, part, behind);
        if (GetVarSysIns() && conn->type == 1)
            conn->type = 0;
    };
    if (intSetup && mode != 0) {
        if (!r || (r == &var_ && intSetup->GetMessage(7, drumSetup) == 0))
            output();
        else
            *conn = r->Connection();
        return;
    }
    if (!r)
        output();
    else
        *conn = r->Connection();
}

bool TGR_CONCRETE::CanReplaceInsertionRsc(PART_C* part, uint8_t maxInsertions)
{
    const int p = Slot(part);
    if (p < 0)
        return false;
    unsigned insertions = 0;
    bool detail0 = false, detail1 = false, specific = false;
    for (ABSTRACT_RSC* r = slots_[p][0].first; r; r = r->Next()) {
        switch (r->Type()) {
        case kRscVariation:
            return false;
        case kRscInsertion:
            ++insertions;
            detail0 |= r->GetDetail() == 0;
            detail1 |= r->GetDetail() == 1;
            break;
        case kRscVoiceTypeSpecific:
            specific = true;
            break;
        default:
            break;
        }
        if (r == slots_[p][0].last)
            break;
    }
    return !(insertions > maxInsertions || detail0 || detail1 || specific);
}

bool TGR_CONCRETE::ReplaceConnectingRsc(PART_C* part, uint8_t maxInsertions)
{
    const int p = Slot(part);
    if (p < 0)
        return false;
    DampAndEmpty_BehindInsertions(static_cast<uint8_t>(p));
    if (!CanReplaceInsertionRsc(part, maxInsertions))
        return false;
    behind_[p] = 1;
    slots_[p][1] = slots_[p][0];
    behindKept_[p] = frontPending_[p];
    for (ABSTRACT_RSC* r = slots_[p][0].first; r; r = r->Next()) {
        r->ChgStateToBehind();
        if (r == slots_[p][0].last)
            break;
    }
    Update_connectingRsc_forPart(part);
    frontPending_[p] = 0;
    ReconnectDspInsertionVol(slots_[p][0].last);
    return true;
}

void TGR_CONCRETE::ChgFrontSystemEffect()
{
    out_.ChgFrontSystemEffect();
    for (uint8_t& f : frontPending_)
        f = 1;
}

void TGR_CONCRETE::DampAndEmpty_BehindInsertions(uint8_t p)
{
    if (p >= kParts)
        return;
    for (ABSTRACT_RSC* r = slots_[p][1].first; r;) {
        ABSTRACT_RSC* next = r->Next();
        const bool last = r == slots_[p][1].last;
        r->DampAndEmpty();
        if (last)
            break;
        r = next;
    }
    slots_[p][1] = CONNECTING_RSC_STATE{nullptr, &tgPart_};
    behindKept_[p] = 0;
    behind_[p] = 0;
}

uint8_t TGR_CONCRETE::ConnectVoiceTypeSpecificRsc_AndGetRscNum(PART_C* part, uint8_t vkeyType)
{
    if (vkeyType != 11)
        return 0;
    const ABSTRACT_RSC* r = SearchRsc(part, kSearchFirst, 0);
    return r && r->Type() == kRscVoiceTypeSpecific && r->GetDetail() == 0 ? r->Number() : 0;
}

void TGR_CONCRETE::DisconnectVoiceTypeSpecificRsc(PART_C* part, uint8_t vkeyType, uint8_t number, bool behind)
{
    if (vkeyType != 11)
        return;
    ABSTRACT_RSC* r = SearchRsc(part, kSearchFirst, behind ? 1 : 0);
    if (!r || r->Type() != kRscVoiceTypeSpecific || r->GetDetail() != 0 || r->Number() != number)
        return;
    if (behind)
        r->ChgPart(nullptr);
    else if (Slot(part) >= 0)
        DampAndEmpty_BehindInsertions(static_cast<uint8_t>(Slot(part)));
}

ABSTRACT_RSC* TGR_CONCRETE::SearchConnectiveRsc(uint8_t condition, const ABSTRACT_RSC* rsc)
{
    if (!rsc || !rsc->Part())
        return nullptr;
    const uint32_t t = rsc->Type();
    ABSTRACT_RSC* v = SearchVariationRsc(rsc->Part());
    if (condition == kSearchFeeds)
        return t == kRscTgPart || t == kRscAdPart || t == kRscInsertion || t == kRscVoiceTypeSpecific ? v : nullptr;
    if (condition == kSearchGoesTo) {
        if (t == kRscInsertion || t == kRscVariation || t == kRscVoiceTypeSpecific)
            return &tgPart_;
        if (t == kRscDspInsertionVol || t == kRscNotSet)
            return v ? v : &tgPart_;
    }
    return nullptr;
}

void TGR_CONCRETE::GetInfo_forConnectingRsc(CONNECTION* conn, PART_C* part, const ABSTRACT_RSC* rsc, bool behind)
{
    if (!conn)
        return;
    if (rsc) {
        *conn = rsc->Connection();
        return;
    }
    const int p = Slot(part);
    out_.GetOutputConnectInfo(conn, part, behind && p >= 0 ? behindKept_[p] != 0 : false);
}

void TGR_CONCRETE::Update_connectingRsc_forPart(PART_C* part)
{
    const int p = Slot(part);
    if (p < 0)
        return;
    ABSTRACT_RSC* v = SearchVariationRsc(part);
    slots_[p][0] = CONNECTING_RSC_STATE{v, v ? v : static_cast<ABSTRACT_RSC*>(&tgPart_)};
}

} // namespace UTG

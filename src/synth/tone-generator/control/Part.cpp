#include "Part.h"

#include "Drums.h"
#include "Qxd.h"
#include "UtgConcrete.h"
#include "VdConcrete.h"

#include "synth/Suef.h"

#include <new>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {
uint8_t Clamp127(uint8_t v)
{
    return v > 127 ? 127 : v;
}
} // namespace

void PART_C::Init(QXD_C* group, UTG_CONCRETE* tg, VD_M* vd, uint8_t partNumber, uint8_t index, uint8_t mode)
{
    busy_ = true;
    group_ = group;
    tg_ = tg;
    vd_ = vd;
    if (!(mode & RETAIN_C::kPowerOn) && composite_.Front())
        composite_.AllDmp();
    heldCount_ = 255;
    for (ChMsgListener& l : listeners_)
        l = ChMsgListener{};
    number_ = partNumber;
    mode_ = mode & 15;
    hiResVel_ = 0;
    SetSostenuto(false, false);
    InitAll(partNumber, mode);
    SetRaw(1, mode_);
    SetRaw(14, index);

    const uint8_t kits = group_ ? group_->GetMaxDrumSet() : 2;
    uint8_t drumPartMode;
    if (index == 9 && vd_ && vd_->BankOrVoiceExists(127, 0, 0)) {
        SetPartPrm(PartPrmIndex::kElementReserve, 0);
        SetPartPrm(PartPrmIndex::kBankMsb, mode_ == 2 ? 120 : 127);
        SetPartPrm(PartPrmIndex::kBankLsb, 0);
        SetPartPrm(PartPrmIndex::kProgram, 0);
        SetPartPrm(PartPrmIndex::kPartMode, 2);
        drumPartMode = 2;
    } else {
        if (mode & RETAIN_C::kPowerOn)
            SetPartPrm(PartPrmIndex::kProgram, 0);
        const unsigned wanted = index == 9 ? 2 : index == 8 ? 3 : index <= 7 ? index + 4u : index + 2u;
        drumPartMode = static_cast<uint8_t>(wanted > kits + 1u ? kits + 1u : wanted);
    }
    afct_.Init();
    composite_.Init(this, tg_, mode);
    prg_.Init(this, mode_, drumPartMode);
    rpn_.Init(this);
    ctrlr_.Init(this, mode);
    eq_.InitForPart(this);
    link_.Init(this);
    if (mode & RETAIN_C::kPowerOn)
        CopyPrmForBehindVoice(false);
    busy_ = false;
}

bool PART_C::ChangeVoice(uint8_t msb, uint8_t lsb, uint8_t program)
{
    return composite_.ChgVce(msb, lsb, program);
}

uint16_t PART_C::KitLsbPc(uint8_t kit, uint8_t msb) const
{
    const DRUMS_C* d = group_ ? group_->Drum(kit) : nullptr;
    return d ? d->GetLsbPc(msb) : 0;
}

uint8_t PART_C::KitSourceMsb(uint8_t kit) const
{
    const DRUMS_C* d = group_ ? group_->Drum(kit) : nullptr;
    return d ? d->CurrentMsb() : 127;
}

void PART_C::KitChgKit(uint8_t kit, uint8_t msb, uint8_t lsb, uint8_t program)
{
    if (DRUMS_C* d = group_ ? group_->Drum(kit) : nullptr)
        d->ChgKit(this, msb, lsb, program);
}

void PART_C::KitChgSrcKit(uint8_t kit, uint8_t, uint8_t, uint8_t)
{
    if (DRUMS_C* d = group_ ? group_->Drum(kit) : nullptr)
        d->ChgSrcKit(this);
}

void PART_C::KitRcvDrumParam(uint8_t kit, uint8_t note, uint8_t code, uint8_t value)
{
    DRUMS_C* d = group_ ? group_->Drum(kit) : nullptr;
    if (INT_SETUP* s = d ? d->GetIntSetup(note) : nullptr)
        s->RcvMessage(code, value);
}

const uint8_t* PART_C::GetSetup(uint8_t note)
{
    const uint8_t mode = GetPartPrm(PartPrmIndex::kPartMode);
    if (mode >= 2 && group_)
        return group_->Drum(mode - 2)->GetEachSetup(note);
    const VD_C* v = View();
    return v ? v->GetDrumSetupParameters(note) : nullptr;
}

INT_SETUP* PART_C::GetIntSetup(uint8_t note)
{
    if (!group_)
        return nullptr;
    const uint8_t mode = GetPartPrm(PartPrmIndex::kPartMode);
    return group_->Drum(mode >= 2 ? mode - 2 : 128)->GetIntSetup(note);
}

VD_KIT_C* PART_C::KitView()
{
    VD_C* v = composite_.VdcMutable();
    return v && v->Voice() && (v->GetAttr() >> 12) == 2 ? static_cast<VD_KIT_C*>(v) : nullptr;
}

bool PART_C::VariationIsInsertion() const
{
    return tg_ && !tg_->Tgr()->GetVarSysIns();
}

uint8_t PART_C::DriverChange(PART_REACTION reaction)
{
    switch (reaction) {
    case kCallDrvHpfFrq:
        return kAfctCutoff;
    case kCallDrvReso:
        return kAfctResonance;
    case kCallDrvPmd:
        return kAfctPmd;
    case kCallDrvLfoFrq:
        return 13;
    case kCallDrvLfoDly:
        return 14;
    case kCallDrvAegAtk:
        return 15;
    case kCallDrvAegDcy:
        return 16;
    case kCallDrvAegRls:
        return 17;
    case kCallDrvPegAtk:
        return 19;
    case kCallDrvPegRls:
        return 20;
    case kCallDrvPrtmTime:
        return 23;
    case kCallDrvCat:
        return kAfctCat;
    default:
        return kAfctTypeCount;
    }
}

unsigned PART_C::ElementReserveOfOtherParts() const
{
    return group_ ? group_->ElementReserveExcept(this) : 0;
}

uint8_t PART_C::DrumKitCount() const
{
    return group_ ? group_->GetMaxDrumSet() : 2;
}

int PART_C::ReceiveUnchecked(int index, uint8_t value)
{
    if (index < 0 || index >= kPartPrmCount)
        return -1;
    const TAG_ACCESS_PRM* prm = &Table()[index];
    if (const int r = Set(prm, value))
        return r;
    return prm->after(this, Data(), prm);
}

int PART_C::Operate(uint8_t kind, uint8_t address, uint8_t value)
{
    const int r = kind == kPrmDirect2 ? ReceiveUnchecked(GetPartMember(kind, address), value)
                                      : OperatePartPrmWithTyp(kind, address, value);
    link_.ReflectParameterInLinkedPart(kind, address, value);
    return r;
}

void PART_C::RcvMessage(uint8_t kind, uint8_t d1, uint8_t d2, uint8_t d3, uint8_t port)
{
    // A following part takes these from the part it follows.
    if (link_.isLinkableParameter(kind, kind == kPrmChannel ? static_cast<uint8_t>(d1 & 0xF0) : d1))
        return;
    switch (kind) {
    case kPrmChannel: {
        const uint8_t status = d1 & 0xF0;
        const uint8_t note = Clamp127(d2);
        const uint8_t value = Clamp127(d3);
        // The low four bits of the status: a 4-bit two's-complement octave tag.
        const int8_t octave = static_cast<int8_t>((d1 & 8) ? int(d1 & 15) - 16 : int(d1 & 7));
        if (status == 0x80 || (status == 0x90 && value == 0)) {
            if (GetPartPrm(PartPrmIndex::kReceiveNote)) {
                KEYC_KON_PRM key{note, 0x80, octave, port};
                composite_.KeyOff(&key);
                hiResVel_ = 0;
                for (uint32_t i = 0; heldCount_ != 255 && i < heldCount_; ++i)
                    if (held_[i].note == note && held_[i].octave == octave && held_[i].owner == port)
                        held_[i].note = 255;
            }
        } else if (status == 0x90) {
            if (GetPartPrm(PartPrmIndex::kReceiveNote) && heldCount_ == 255) {
                KEYC_KON_PRM key{note, value, octave, port};
                composite_.KeyOn(&key);
                hiResVel_ = 0;
                link_.RegardAsKeyOnReceivedInAllLinkingAndLinkedPart(true);
            }
        } else if (status == 0xA0) {
            if (GetPartPrm(PartPrmIndex::kReceivePolyAftertouch))
                ctrlr_.RcvCtrlrValue(CTRLR_C::kPat, value, note);
        } else if (status == 0xC0) {
            if (GetPartPrm(PartPrmIndex::kReceiveProgramChange)) {
                prg_.RcvMsg(2, note);
                link_.ReflectParameterInLinkedPart(kPrmChannel, 0xC0, note);
            }
        } else if (status == 0xD0) {
            if (GetPartPrm(PartPrmIndex::kReceiveChannelAftertouch)) {
                ctrlr_.RcvCtrlrValue(CTRLR_C::kCat, note, 0);
                afct_.AfctPart(kAfctCat);
                CallGetChMsgFunc(0xD0, note);
            }
        } else if (status == 0xE0) {
            if (GetPartPrm(PartPrmIndex::kReceivePitchBend))
                ctrlr_.RcvCtrlrValue(CTRLR_C::kBend, static_cast<int16_t>(value * 128 + note - 8192), 0);
        }
        break;
    }
    case kPrmControl:
        if (GetPartPrm(PartPrmIndex::kReceiveControlChange))
            CCRcvMsg(d1, d2, port);
        break;
    case kPrmNrpn:
    case kPrmMulti:
    case kPrmMultiEx:
    case kPrmDirect:
    case kPrmDirect2:
        Operate(kind, d1, d2);
        break;
    case kPrmRpn:
        if (d1 == 127)
            rpn_.RcvMsg(127, d2);
        else
            Operate(kPrmRpn, d1, d2);
        break;
    case kPrmMultiByte:
        if (d1 == 0)
            SetPartPrmNt(d2, d3);
        break;
    case kPrmSpecial:
        RcvSpecialCommand(d1, d2, d3);
        break;
    case kPrmDrum:
        composite_.RcvDrumPrm(d1, d2);
        break;
    case kPrmOrgan:
        composite_.RcvOrgPrm(d1, d2);
        break;
    case kPrmPiano:
        composite_.RcvPfPrm(d1, d2);
        break;
    case kPrmDravo:
        composite_.RcvDravoPrm(d1, d2);
        break;
    default:
        break;
    }
}

uint8_t PART_C::GetMessage(uint8_t kind, uint8_t address) const
{
    switch (kind) {
    case kPrmMultiByte:
        return GetPartPrmNt(address);
    case kPrmOrgan:
        return composite_.GetOrgPrm(address);
    case kPrmChannel:
    case 11:
    case 12:
    case 13:
        return kNoPrm;
    default:
        return APART_C::GetMessage(kind, address);
    }
}

void PART_C::CCRcvMsg(uint8_t controller, uint8_t value, uint8_t port)
{
    const uint8_t c = Clamp127(controller);
    const uint8_t v = Clamp127(value);
    if (c == GetPartPrm(PartPrmIndex::kAc1Controller))
        ctrlr_.RcvCtrlrValue(CTRLR_C::kAc1, v, 0);
    if (c == GetPartPrm(PartPrmIndex::kAc2Controller))
        ctrlr_.RcvCtrlrValue(CTRLR_C::kAc2, v, 0);
    switch (c) {
    case 0:
    case 32:
        if (GetPartPrm(PartPrmIndex::kReceiveBankSelect)) {
            prg_.RcvMsg(c == 0 ? 0 : 1, v);
            link_.ReflectParameterInLinkedPart(kPrmControl, c, v);
        }
        break;
    case 1:
        if (GetPartPrm(PartPrmIndex::kReceiveModulation))
            ctrlr_.RcvCtrlrValue(CTRLR_C::kMw, v, 0);
        break;
    case 6:
    case 38:
    case 96:
    case 97:
    case 98:
    case 99:
    case 100:
    case 101:
        rpn_.RcvMsg(c, v);
        break;
    case 11:
        if (composite_.RcvDravoExp(v))
            Operate(kPrmControl, c, v);
        break;
    case 66:
        RcvSost(v);
        break;
    case 84:
        composite_.PrtmCtrl(v, port);
        break;
    case 88:
        hiResVel_ = static_cast<uint8_t>(2 * v);
        break;
    case 120:
        if (v == 0) {
            hiResVel_ = 0;
            composite_.AllDmp();
        }
        break;
    case 123:
    case 124:
    case 125:
        if (v == 0) {
            hiResVel_ = 0;
            composite_.AllKof(port);
        }
        break;
    case 121:
        if (v == 0)
            AllCtrlReset(true);
        break;
    case 126:
        if (v <= 16)
            Operate(kPrmMulti, 5, 0);
        break;
    case 127:
        if (v == 0)
            Operate(kPrmMulti, 5, 1);
        break;
    default:
        Operate(kPrmControl, c, v);
        break;
    }
    CallGetChMsgFunc(c, v);
}

void PART_C::RegistGetChMsgFunc(ChMsgFunc function, VKEY_C* vkey, uint8_t controller)
{
    if (!function)
        return;
    for (ChMsgListener& l : listeners_) {
        if (!l.function) {
            l = ChMsgListener{function, vkey, controller};
            return;
        }
    }
}

void PART_C::ReleaseGetChMsgFunc(ChMsgFunc function)
{
    for (ChMsgListener& l : listeners_)
        if (l.function == function)
            l = ChMsgListener{};
}

void PART_C::CallGetChMsgFunc(uint8_t controller, uint8_t value)
{
    for (const ChMsgListener& l : listeners_)
        if (l.function && l.controller == controller)
            l.function(l.vkey, value);
}

void PART_C::RcvSpecialCommand(uint8_t group, uint8_t command, uint8_t data)
{
    if (group != 120)
        return;
    switch (command) {
    case 12:
        composite_.ChangeAcceptableCountOfInsertionReplacing(data);
        break;
    case 13:
        composite_.SetDefaultPartParameterSwitch(data != 0);
        break;
    case 14:
        if (PART_C* other = tg_ ? tg_->GetTgPart(data) : nullptr) {
            if (other == this)
                link_.Unlink();
            else
                link_.Link(other);
        }
        break;
    case 17: {
        KEYC_KON_PRM notes[128];
        heldCount_ = static_cast<uint32_t>(composite_.GetNote(notes));
        for (uint32_t i = 0; i < heldCount_; ++i)
            held_[i] = notes[i];
        composite_.AllDmp();
        break;
    }
    case 18:
        if (heldCount_ != 255) {
            const uint32_t n = heldCount_;
            heldCount_ = 255;
            for (uint32_t i = 0; i < n; ++i)
                if (held_[i].note != 255)
                    composite_.KeyOn(&held_[i]);
        }
        break;
    case 20:
        composite_.AllDmpFrontVoice();
        composite_.SetBehindVoiceSwitch(false);
        break;
    case 21:
        composite_.AllDmpBehindVoice();
        break;
    case 22:
        composite_.SetBehindVoiceSwitch(true);
        break;
    case 19:
        composite_.AllDmp();
        prg_.RcvMsg(0, GetPartPrm(PartPrmIndex::kBankMsb));
        prg_.RcvMsg(1, GetPartPrm(PartPrmIndex::kBankLsb));
        prg_.RcvMsg(2, GetPartPrm(PartPrmIndex::kProgram));
        break;
    case 24:
        AllCtrlReset(false);
        break;
    default:
        break;
    }
}

void PART_C::AllCtrlReset(bool full)
{
    ctrlr_.RcvCtrlrValue(CTRLR_C::kBend, 0, 0);
    ctrlr_.RcvCtrlrValue(CTRLR_C::kCat, 0, 0);
    ctrlr_.RcvCtrlrValue(CTRLR_C::kPat, 0, 1);
    ctrlr_.RcvCtrlrValue(CTRLR_C::kMw, 0, 0);
    ctrlr_.RcvCtrlrValue(CTRLR_C::kAc1, 0, 0);
    ctrlr_.RcvCtrlrValue(CTRLR_C::kAc2, 0, 0);
    ReceivePartPrm(PartPrmIndex::kExpression, 127);
    SetSostenuto(false, full ? false : SostenutoBehind());
    if (full) {
        SetRaw(157, 0);
        SetRaw(157, 0, true);
        composite_.Front()->Sost(false);
        if (composite_.Behind())
            composite_.Behind()->Sost(false);
    } else {
        SetRaw(157, 0);
        React(kAftRcvSus);
        composite_.Front()->Sost(false);
    }
    SetPartPrm(PartPrmIndex::kPortamentoSwitch, 0);
    SetPartPrm(PartPrmIndex::kSoftPedal, 0);
    composite_.ResetPrtmCtrl();
    rpn_.RcvMsg(127, 0);
}

void PART_C::RcvSost(uint8_t value)
{
    const bool down = value >= 64;
    if (GetPartPrm(PartPrmIndex::kReceiveSostenuto)) {
        if (down && GetRaw(157) >= 64 && !SostenutoFront()) {
            SetSostenuto(true, SostenutoBehind());
            React(kAftRcvSus);
        } else if (!down && SostenutoFront()) {
            SetSostenuto(false, SostenutoBehind());
            React(kAftRcvSus);
        }
        composite_.Front()->Sost(down);
    }
    if (!down && GetRaw(65, true)) {
        if (SostenutoBehind()) {
            SetSostenuto(SostenutoFront(), false);
            React(kAftRcvSus);
        }
        if (composite_.Behind())
            composite_.Behind()->Sost(false);
    }
}

void PART_C::RoutingChgVol()
{
    if (tg_ && !busy_)
        tg_->Tgr()->ChgVol(this);
}

void PART_C::RoutingChgInputExpression()
{
    if (tg_ && !busy_)
        tg_->Tgr()->ChgInputExpression(this);
}

void PART_C::React(PART_REACTION reaction)
{
    switch (reaction) {
    case kCallNewPan:
        if (tg_)
            tg_->Tgr()->ChgPan(this, GetPartPrm(PartPrmIndex::kPan));
        break;
    case kCallNewDry:
        if (tg_)
            tg_->Tgr()->ChgDry(this, GetPartPrm(PartPrmIndex::kDryLevel));
        break;
    case kCallNewRev:
        if (tg_)
            tg_->Tgr()->ChgRev(this, GetPartPrm(PartPrmIndex::kReverbSend));
        break;
    case kCallNewCho:
        if (tg_)
            tg_->Tgr()->ChgCho(this, GetPartPrm(PartPrmIndex::kChorusSend));
        break;
    case kCallNewVar:
        if (tg_)
            tg_->Tgr()->ChgVar(this, GetPartPrm(PartPrmIndex::kVariationSend));
        break;
    case kCallNewIndiv:
        if (tg_)
            tg_->Tgr()->ChgIndiv(this);
        break;
    case kCalcNewVol:
        ctrlr_.RcvPartVol();
        break;
    case kCallNewExp:
        ctrlr_.RcvPartValue_Expression();
        break;
    case kCallNewPit:
        ctrlr_.RcvPartPitch();
        break;
    case kCallNewCutoff:
        ctrlr_.RcvPartFlt();
        break;
    case kCalcMWSens:
        ctrlr_.RcvCtrlrValue(CTRLR_C::kMw, CTRLR_C::kRefresh, 0);
        break;
    case kUpdateBendEff:
    case kUpdatePatEff:
    case kUpdateCatEff:
    case kUpdateMWEff:
    case kUpdateAc1Eff:
    case kUpdateAc2Eff:
        ctrlr_.RcvCtrlrValue(static_cast<uint8_t>(reaction - kUpdateBendEff), CTRLR_C::kRefresh, 0);
        break;
    case kAftRcvExpPosition:
        ctrlr_.RcvPartValue_Expression();
        if (GetPartPrm(PartPrmIndex::kExpressionPosition) == 0)
            ctrlr_.RcvPartVol();
        else
            RoutingChgInputExpression();
        break;
    case kAftRcvBankMSB:
        prg_.RcvMsg(0, GetPartPrm(PartPrmIndex::kBankMsb));
        break;
    case kAftRcvBankLSB:
        prg_.RcvMsg(1, GetPartPrm(PartPrmIndex::kBankLsb));
        break;
    case kAftRcvPrgChg:
        prg_.RcvMsg(2, GetPartPrm(PartPrmIndex::kProgram));
        break;
    case kAftRcvPartMode:
        prg_.RcvMsg(3, GetPartPrm(PartPrmIndex::kPartMode));
        break;
    case kCallDrvChEq:
        eq_.SetBassTrebleCoef();
        afct_.AfctPart(22);
        break;
    case kCallDrvChEqMB:
        eq_.SetMidBassCoef();
        afct_.AfctPart(22);
        break;
    case kCallDrvChEqMT:
        eq_.SetMidTrebleCoef();
        afct_.AfctPart(22);
        break;
    case kCallDrvHpfFrq:
    case kCallDrvReso:
    case kCallDrvPmd:
    case kCallDrvLfoFrq:
    case kCallDrvLfoDly:
    case kCallDrvAegAtk:
    case kCallDrvAegDcy:
    case kCallDrvPegAtk:
    case kCallDrvPegRls:
    case kCallDrvPrtmTime:
    case kCallDrvCat:
    case kCallDrvAegRls:
        afct_.AfctPart(DriverChange(reaction));
        break;
    case kAftRcvRxCh:
        composite_.AllDmp();
        if (group_)
            group_->SetFlag(QXD_C::kRxChFlag);
        break;
    case kDampAllNotes:
        composite_.AllDmp();
        break;
    case kDampAftRcv:
        composite_.AllDmpFrontVoice();
        break;
    case kAftRcvMnPrty:
        if (GetPartPrm(PartPrmIndex::kMonoPoly) == 0)
            composite_.AllDmpFrontVoice();
        break;
    case kAftRcvSus:
        if (!busy_ && composite_.Front())
            composite_.Hold();
        afct_.AfctPart(kAfctSustain);
        if (tg_ && (GetPartPrm(PartPrmIndex::kAc1Controller) == 64 || GetPartPrm(PartPrmIndex::kAc2Controller) == 64 || GetPartPrmOfBehindVoice(PartPrmIndex::kAc1Controller) == 64 ||
                    GetPartPrmOfBehindVoice(PartPrmIndex::kAc2Controller) == 64))
            uef_EffectCtrlDepth(tg_->Uef());
        break;
    case kAftRcvPrtmSw:
        composite_.GetOthrEvt(0);
        break;
    case kAftRcvPrtmMd:
        composite_.GetOthrEvt(1);
        break;
    case kCallChgPitEv:
        composite_.GetOthrEvt(2);
        break;
    default:
        break;
    }
}

} // namespace UTG

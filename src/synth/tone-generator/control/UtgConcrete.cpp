#include "UtgConcrete.h"

#include "synth/Suef.h"
#include "synth/engine/channel-engine/vtg_shims.h"
#include "TrnsAmd.h"
#include "Vkpc.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {

void utg_VDi() {}
void utg_VEi() {}

uint32_t Reversed(uint32_t v)
{
    return (v & 0xFFu) << 24 | (v & 0xFF00u) << 8 | (v >> 8 & 0xFF00u) | v >> 24;
}

} // namespace

void UTG_CONCRETE::InitWithPrm(UTG_INIT_PRM* prm)
{
    ready_ = 0;
    timerNesting_ = 0;
    keyBasedPart_ = 127;
    tgCtrl_ = 0;
    if (!prm)
        return;
    wave_ = prm->wave;
    effectHost_ = prm->effectHost;
    SetTmrStartPtr(nullptr);
    SetTmrEndPtr(nullptr);
    if (effectHost_) {
        uef_Init(effectHost_, this);
        uef_AttachPartCtrlPrmFunc(effectHost_, this, &UTG_CONCRETE::GetCtrlrValue);
    }
    noteOnSeen_ = 0;
    core_ = prm->core;
    // The chip set-up record: its first two entries are the interrupt hooks.
    chipSetup_[0] = reinterpret_cast<const void*>(&utg_VDi);
    chipSetup_[1] = reinterpret_cast<const void*>(&utg_VEi);
    vtg_VtgConstruct(chipSetup_);
    vtg_InitializePowerOn(chipSetup_, core_);
    drv_.Init(this, core_);
    tgr_.Init(this);
    vd_.Init(prm->settings, this);
    asgn_.Init(this, core_);
    for (NKEY_SLOT& slot : nkeys_)
        slot.Reset();
    asgn_.SetNkeyPool(nkeys_, 256);
    for (uint16_t c = 0; c < 128; ++c)
        ckeys_[c].Init(this, &asgn_, &drv_, core_, c);
    // The group: 16 parts and 2 drum kits, from part 0 and kit 0.
    qxd_.SetReady(false);
    qxd_.Init(this, &vd_, parts_, &sysd_, drums_, &drumRom_, 0, RETAIN_C::kPowerOn, 0x0210, 0, 0);
    if (core_) {
        uint8_t detail[3] = {0, 0, 0};
        vtg_GetWaveMemoryBusUtilization(0, detail, core_);
    }
    ready_ = kReadyMark;
    qxd_.SetReady(true);
}

void UTG_CONCRETE::Reload(UTG_INIT_PRM* prm)
{
    if (!prm)
        return;
    if (IsReady())
        RcvMsgAllPart(kPrmControl, 120, 0, 0, 0);
    VDM_SETTINGS settings;
    settings.count = 1;
    settings.image[0] = prm->settings.image[0];
    settings.size[0] = prm->settings.size[0];
    wave_ = prm->wave;
    vd_.Init(settings, this);
    // Every part selects its voice again from the new image.
    if (IsReady())
        RcvMsgAllPart(kPrmSpecial, 120, 19, 0, 0);
}

PART_C* UTG_CONCRETE::GetTgPart(uint8_t b)
{
    if (b == 127 || b >= 224)
        return nullptr;
    return qxd_.Pt(b & 63);
}

void UTG_CONCRETE::RcvMsgAllPart(uint8_t kind, uint8_t d1, uint8_t d2, uint8_t d3, uint8_t port)
{
    for (int j = 0; j < qxd_.GetMaxPart(); ++j)
        if (PART_C* p = qxd_.Pt(j))
            p->RcvMessage(kind, d1, d2, d3, port);
}

void UTG_CONCRETE::ToPart(uint8_t b3, uint8_t kind, uint8_t d1, uint8_t d2, uint8_t d3)
{
    if (PART_C* p = GetTgPart(b3))
        p->RcvMessage(kind, d1, d2, d3, static_cast<uint8_t>(b3 >> 6));
}

bool UTG_CONCRETE::ChkTgCtrl(uint32_t message)
{
    if (!(tgCtrl_ & kCtrlBlock))
        return true;
    if ((message & 0xFFFFFFu) == 0x7F)
        tgCtrl_ &= static_cast<uint8_t>(~kCtrlBlock);
    return false;
}

void UTG_CONCRETE::MessageHandler(const uint8_t* bytes, uint32_t length)
{
    if (!IsReady() || !bytes || length == 0)
        return;
    if (tgCtrl_ & kCtrlBlock) {
        if (length >= 3 && bytes[0] == 0x7F && bytes[1] == 0 && bytes[2] == 0)
            tgCtrl_ &= static_cast<uint8_t>(~kCtrlBlock);
        return;
    }
    if (length != 4) {
        RcvBulkMessage(bytes, length);
        if (effectHost_)
            uef_RcvBulkMessage(effectHost_, bytes, length);
        return;
    }
    const uint32_t message = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                             uint32_t(bytes[3]) << 24;
    (this->*RcvMessageFuncAry[bytes[0]])(message);
    if (effectHost_)
        uef_RcvMessage(effectHost_, Reversed(message));
}

void UTG_CONCRETE::TimerHandler()
{
    if (!IsReady())
        return;
    if (effectHost_)
        uef_Timer(effectHost_, 0);
    if (timerNesting_++ == 255)
        return;
    TimerSystem();
    timerNesting_ = 0;
}

void UTG_CONCRETE::TimerSystem()
{
    for (TMR_C* t = TmrStartPtr(); t;) {
        TMR_C* next = t->Next();
        t->Periodic();
        t = next;
    }
}

uint8_t UTG_CONCRETE::GetTgParameter(const uint8_t* bytes)
{
    if (!IsReady() || !bytes)
        return 255;
    const uint8_t b0 = bytes[0], b1 = bytes[1], b3 = bytes[3];
    if (b0 >= 0x30 && b0 <= 0x3F)
        return ((b0 >> 2) & 3) == 0 ? DrumParameter(b0 & 3, b1, bytes[2]) : 255;
    if (b0 == 0xF1)
        return (b3 == 127 || b3 > 223) ? 255 : DrumParameter(b3 & 63, b1, bytes[2]);
    if (b0 == 0x00)
        return b3 == 255 ? 255 : sysd_.GetMessage(SYSD_C::kQx, b1);
    if (b0 == 0x70)
        return b3 == 255 ? 255 : sysd_.GetMessage(SYSD_C::kGm, b1);
    if (b0 == 0x10 || b0 == 0x11)
        return b3 == 224 ? adp_.GetMessage(b0 == 0x10 ? kAdAddress : kAdSpecial, b1) : 255;
    if (b0 == 0x08 || b0 == 0x0A || (b0 & 0xF0) == 0xB0) {
        const PART_C* p = GetTgPart(b3);
        if (!p)
            return 255;
        const uint8_t kind = b0 == 0x08 ? kPrmMulti : b0 == 0x0A ? kPrmMultiEx : kPrmControl;
        return p->GetMessage(kind, b1);
    }
    if (bytes[0] == 0x78) {
        switch (bytes[1]) {
        case 0:
        case 1:
        case 2:
        case 3:
            return b3 == 255 ? 255 : sysd_.GetMessage(SYSD_C::kTgCommand, b1);
        case 10:
        case 11: {
            const PART_C* p = GetTgPart(b3);
            if (!p)
                return 255;
            return b1 == 10 ? p->Prg().SoundingMsb() : p->Prg().SoundingLsb();
        }
        case 4: {
            const uint16_t n = asgn_.GetPolyCount(bytes[3]);
            return static_cast<uint8_t>(n > 255 ? 255 : n);
        }
        case 5: {
            const uint16_t n = asgn_.GetPolyMax(bytes[3]);
            return static_cast<uint8_t>(n > 255 ? 255 : n);
        }
        case 9:
            return asgn_.GetWaveBusUtilization(bytes[3]);
        default:
            return 255;
        }
    }
    return 255;
}

void UTG_CONCRETE::GetVceInfo(uint8_t msb, uint8_t lsb, uint8_t program, UTG_VCE_INFO* info)
{
    if (!info)
        return;
    info->kind = 0;
    info->flags = 0;
    vd_.GetVceInfo(msb, lsb, program, info);
}

void UTG_CONCRETE::GetCtrlrValue(void* context, int part, UEF_CTRL_PRM_s* record, int main)
{
    auto* tg = static_cast<UTG_CONCRETE*>(context);
    PART_C* p = tg && record && part >= 0 && part <= 255 ? tg->GetTgPart(static_cast<uint8_t>(part)) : nullptr;
    if (!p)
        return;
    const CTRLR_C& c = main ? p->Ctrlr() : p->BehindCtrlr();
    record->modulation = c.GetCtrlrValue(CTRLR_C::kMw, 0);
    record->pitchBend = c.GetCtrlrValue(CTRLR_C::kBend, 0);
    record->channelPressure = c.GetCtrlrValue(CTRLR_C::kCat, 0);
    record->assign1 = c.GetCtrlrValue(CTRLR_C::kAc1, 0);
    record->assign2 = c.GetCtrlrValue(CTRLR_C::kAc2, 0);
    const auto prm = [&](int index) { return main ? p->GetPartPrm(index) : p->GetPartPrmOfBehindVoice(index); };
    if (prm(92) == 64)
        record->assign1 = prm(157);
    if (prm(99) == 64)
        record->assign2 = prm(157);
}

void UTG_CONCRETE::RcvBulkMessage(const uint8_t* bytes, uint32_t length)
{
    if (bytes[0] == 0xF1) {
        RcvDrumsMsgBulk(bytes, length);
        return;
    }
    if (bytes[0] != 0xF0 || length < 2)
        return;
    if (bytes[1] == 0x00 && length >= 4) {
        if (PART_C* p = GetTgPart(bytes[3]))
            p->Composite().RcvOrgBulkMsg(bytes, length);
        return;
    }
    if (bytes[1] == 0x01) {
        RcvEachKeySettingBulk(bytes, length);
        return;
    }
    if ((bytes[1] == 0x02 || bytes[1] == 0x03) && length == 6)
        ToPart(bytes[3], bytes[1] == 0x02 ? 12 : 13, bytes[2], bytes[4], bytes[5]);
}

void UTG_CONCRETE::RcvEachKeySettingBulk(const uint8_t* bytes, uint32_t length)
{
    // F0 01 MSB LSB program key kind: a shorter message is dropped.
    if (length < 7 || bytes[5] == 0xFD)
        return;
    for (PART_C& p : parts_) {
        VKEY_C* front = p.Composite().Front();
        if (!front || front->GetVkeyType() != kVkeyPiano)
            continue;
        if (p.GetPartPrm(PartPrmIndex::kBankMsb) != bytes[2] || p.GetPartPrm(PartPrmIndex::kBankLsb) != bytes[3] || p.GetPartPrm(PartPrmIndex::kProgram) != bytes[4])
            continue;
        static_cast<VKPC_C*>(front)->RcvEachKeySettingMessage(bytes[5], bytes[6]);
    }
}

uint8_t UTG_CONCRETE::DrumParameter(uint8_t kit, uint8_t note, uint8_t address)
{
    if (kit >= qxd_.GetMaxDrumSet())
        return 255;
    const INT_SETUP* s = qxd_.Drum(kit)->GetIntSetup(note & 127);
    if (!s)
        return 0;
    return s->GetMessage(INT_SETUP::CodeOfAddress(address & 127), s->GetEachSetup());
}

void UTG_CONCRETE::RcvDrumsMsg(uint32_t message)
{
    const uint8_t b0 = message & 0xFF;
    const uint8_t note = message >> 8 & 0xFF;
    const uint8_t address = message >> 16 & 0xFF;
    const uint8_t data = message >> 24;
    if (((b0 >> 2) & 3) != 0)
        return; // one group only
    const uint8_t kit = b0 & 3;
    if (kit >= qxd_.GetMaxDrumSet() || note > 127)
        return;
    INT_SETUP* s = qxd_.Drum(kit)->GetIntSetup(note);
    if (s)
        s->RcvMessage(address < 0x70 ? INT_SETUP::CodeOfAddress(address) : kDrumNoPrm, data);
}

void UTG_CONCRETE::RcvDrumsMsgBulk(const uint8_t* bytes, uint32_t length)
{
    if (length < 5)
        return;
    const uint8_t note = bytes[1], address = bytes[2], kitByte = bytes[3];
    if (kitByte == 127 || kitByte > 223)
        return;
    if (!((length == 8 && address == 0x70) || (length == 5 && address < 0x70)))
        return;
    const uint8_t kit = kitByte & 63;
    if (kit >= qxd_.GetMaxDrumSet() || note > 127)
        return;
    INT_SETUP* s = qxd_.Drum(kit)->GetIntSetup(note);
    if (!s)
        return;
    for (uint32_t i = 0; i + 5 <= length && address + i <= 127; ++i)
        s->RcvMessage(INT_SETUP::CodeOfAddress(static_cast<uint8_t>(address + i)), bytes[4 + i]);
}

void UTG_CONCRETE::RcvGmKbcMsg(uint8_t key, uint8_t controller, uint8_t value)
{
    PART_C* p = GetTgPart(keyBasedPart_);
    const uint8_t mode = p ? p->GetPartPrm(PartPrmIndex::kPartMode) : 0;
    if (!p || mode < 2 || key > 127)
        return;
    INT_SETUP* s = qxd_.Drum(mode - 2)->GetIntSetup(key);
    if (!s)
        return;
    const uint8_t v = value > 127 ? 127 : value;
    switch (controller) {
    case 7: {
        const uint8_t* own = vd_.GetDrumSetup(p->GetPartPrm(PartPrmIndex::kBankMsb), p->GetPartPrm(PartPrmIndex::kBankLsb), p->GetPartPrm(PartPrmIndex::kProgram), key);
        const unsigned level = own ? v * unsigned(own[2]) / 64 : 255;
        s->RcvMessage(2, static_cast<uint8_t>(own ? (level > 127 ? 127 : level) : 255));
        break;
    }
    case 10:
        s->RcvMessage(4, v == 0 ? 1 : v);
        break;
    case 91:
        s->RcvMessage(5, v);
        break;
    case 93:
        s->RcvMessage(6, v);
        break;
    default:
        break;
    }
}

void UTG_CONCRETE::RcvPartMsg(uint32_t message)
{
    const uint8_t b3 = message >> 24;
    // Messages for the A/D part's channels have no part object here.
    if (b3 >= 224)
        return;
    if (!(qxd_.Flags() & QXD_C::kRxChFlag)) {
        RcvEachPartMsg(message);
        return;
    }
    // Routed by receive channel: every part listening on the channel.
    for (int j = 0; j < qxd_.GetMaxPart(); ++j) {
        PART_C* p = qxd_.Pt(j);
        if (p && p->GetPartPrm(PartPrmIndex::kReceiveChannel) == (b3 & 63))
            RcvEachPartMsg((message & 0x00FFFFFFu) | uint32_t(j) << 24);
    }
}

void UTG_CONCRETE::RcvEachPartMsg(uint32_t message)
{
    const uint8_t b0 = message & 0xFF;
    const uint8_t b1 = message >> 8 & 0xFF;
    const uint8_t b2 = message >> 16 & 0xFF;
    const uint8_t b3 = message >> 24;
    uint8_t kind, d1 = b1, d2 = b2, d3 = 0;
    switch (b0 & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xE0:
        kind = kPrmChannel;
        d1 = b0;
        d2 = b1;
        d3 = b2;
        break;
    case 0xC0:
    case 0xD0:
        kind = kPrmChannel;
        d1 = b0;
        d2 = b2;
        break;
    case 0xB0:
        kind = kPrmControl;
        break;
    default:
        switch (b0) {
        case 0x08:
            kind = kPrmMulti;
            break;
        case 0x0A:
            kind = kPrmMultiEx;
            break;
        case 0x5F:
            if (b1 != 0)
                return;
            kind = kPrmSpecial;
            d1 = 0x5F;
            d2 = 0;
            d3 = b2;
            break;
        case 0x62:
            kind = kPrmOrgan;
            break;
        case 0x63:
            kind = kPrmPiano;
            break;
        case 0x65:
            kind = kPrmDravo;
            break;
        case 0x66:
            kind = 11;
            break;
        default:
            return;
        }
        break;
    }
    if ((b0 & 0xF0) == 0x90 && b2 > 0) {
        if (tgCtrl_ & kCtrlNoNoteOn)
            return;
        noteOnSeen_ = 1;
    }
    if (b3 == 255)
        RcvMsgAllPart(kind, d1, d2, d3, 0);
    else
        ToPart(b3, kind, d1, d2, d3);
}

void UTG_CONCRETE::RcvSysMsg(uint32_t message)
{
    const uint8_t b0 = message & 0xFF;
    const uint8_t cmd = message >> 8 & 0xFF;
    const uint8_t b2 = message >> 16 & 0xFF;
    const uint8_t b3 = message >> 24;
    if (b0 == 0x78 && cmd >= 0x06 && cmd <= 0x18 && !(cmd >= 0x09 && cmd <= 0x0B) && cmd != 0x0F) {
        switch (cmd) {
        case 0x06:
            asgn_.ResetPolyMax(static_cast<SELECT_TG>(b3));
            break;
        case 0x08:
            ToPart(b3, kPrmDirect, 0xCE, b2, 0);
            break;
        case 0x0C:
        case 0x0D:
        case 0x0E:
            ToPart(b3, kPrmSpecial, 0x78, cmd, b2);
            break;
        case 0x10:
            RcvMsgAllPart(kPrmControl, 120, 0, 0, 0);
            break;
        case 0x11:
        case 0x12:
        case 0x14:
        case 0x15:
        case 0x18:
            ToPart(b3, kPrmSpecial, 0x78, cmd, 0);
            break;
        case 0x13:
            RcvMsgAllPart(kPrmSpecial, 0x78, 0x13, 0, 0);
            break;
        case 0x16:
            if (noteOnSeen_) {
                RcvMsgAllPart(kPrmSpecial, 0x78, 0x16, 0, 0);
                tgr_.ChgFrontSystemEffect();
                noteOnSeen_ = 0;
            }
            break;
        case 0x07:
            tgr_.ChgIndivEnable(b3, b2);
            break;
        case 0x17:
            tgr_.DampBehindSystemEffect();
            break;
        default:
            break;
        }
        return;
    }
    RcvEachGrpSysMsg(message);
}

void UTG_CONCRETE::RcvEff1Msg(uint32_t message)
{
    const uint8_t b1 = message >> 8 & 0xFF;
    const uint8_t b2 = message >> 16 & 0xFF;
    const uint8_t b3 = message >> 24;
    if (b1 != 0x01)
        return;
    if (b2 == 0x5A)
        tgr_.ChgVarSysIns(b3);
    else if (b2 == 0x5B)
        tgr_.ChgPart(0, kRscVariation, GetTgPart(b3));
}

void UTG_CONCRETE::RcvEachGrpSysMsg(uint32_t message)
{
    const uint8_t b0 = message & 0xFF;
    const uint8_t b1 = message >> 8 & 0xFF;
    const uint8_t b2 = message >> 16 & 0xFF;
    if (b0 == 0x78) {
        if (b1 != 0x19)
            sysd_.RcvMessage(SYSD_C::kTgCommand, b1, b2);
        else
            tgr_.ChgGroupSysEffect(0, b2);
        return;
    }
    if (b0 == 0x50) {
        sysd_.RcvEachKeyTune(b1, static_cast<int8_t>(b2));
        return;
    }
    if (b1 <= 6)
        sysd_.RcvMessage(SYSD_C::kQx, b1, b2);
    else if (b1 == 0x7D && b2 < qxd_.GetMaxDrumSet())
        qxd_.Drum(b2)->Init(&qxd_, b2, 0);
    else if (b1 == 0x7E && b2 == 0)
        qxd_.RcvGrpReset(0);
    else if (b1 == 0x7F && b2 == 0)
        qxd_.RcvGrpReset(0x40);
}

void UTG_CONCRETE::RcvGmMsg(uint32_t message)
{
    const uint8_t b0 = message & 0xFF;
    const uint8_t b1 = message >> 8 & 0xFF;
    const uint8_t b2 = message >> 16 & 0xFF;
    const uint8_t b3 = message >> 24;
    if (b0 == 0x70) {
        switch (b1) {
        case 0:
        case 1:
        case 6:
            sysd_.RcvMessage(SYSD_C::kGm, b1, b2);
            break;
        case 4:
            sysd_.RcvMessage(SYSD_C::kDirect, 4, b2);
            break;
        case 0x91:
            qxd_.RcvGrpReset(1);
            break;
        case 0x92:
            qxd_.RcvGrpReset(0);
            break;
        case 0x93:
            qxd_.RcvGrpReset(2);
            break;
        default:
            break;
        }
    } else if (b0 == 0x72) {
        RcvGmCtrlrMsg(b1, b2, b3);
    } else if (b0 == 0x73) {
        if (b1 == 0x80)
            keyBasedPart_ = b3;
        else
            RcvGmKbcMsg(b1, b2, b3);
    }
}

void UTG_CONCRETE::RcvGmCtrlrMsg(uint8_t kind, uint8_t value, uint8_t part)
{
    PART_C* p = GetTgPart(part);
    if (!p)
        return;
    const uint8_t v = value > 127 ? 127 : value;
    uint8_t address;
    uint8_t data = v;
    const uint8_t group = kind & 0xF0;
    const uint8_t k = kind & 0x0F;
    if (kind >= 0x80 && kind <= 0x8B) {
        address = static_cast<uint8_t>(0x41 + (kind - 0x80));
    } else if ((group == 0x10 || group == 0x30) && k <= 5) {
        address = static_cast<uint8_t>((group == 0x10 ? 0x4D : 0x61) + k);
        if (k == 4)
            data = v / 2;
        else if (k == 5)
            data = static_cast<uint8_t>(2 * tTrnsAmd[v]);
    } else if (kind == 0x3F) {
        if (!((value >= 1 && value <= 31) || (value >= 64 && value <= 95)))
            return;
        for (int i = 100; i <= 105; ++i)
            p->InitPartPrm(i, p->GetPartPrm(PartPrmIndex::kInitMode));
        address = 0x60;
    } else {
        return;
    }
    p->RcvMessage(kPrmMulti, address, data, 0, 0);
}

void UTG_CONCRETE::RcvEdMsg(uint32_t message)
{
    ToPart(message >> 24, kPrmDrum, message >> 8 & 0xFF, message >> 16 & 0xFF, 0);
}

void UTG_CONCRETE::RcvEkbMsg(uint32_t message)
{
    if ((message >> 8 & 0xFF) == 4)
        ToPart(message >> 24, kPrmDirect, 0xCD, message >> 16 & 0xFF, 0);
}

void UTG_CONCRETE::RcvTgCtrl(uint32_t message)
{
    const uint8_t b0 = message & 0xFF;
    const uint8_t b1 = message >> 8 & 0xFF;
    const bool on = (message >> 16 & 0xFF) != 0;
    auto set = [this](uint8_t bit, bool value) {
        tgCtrl_ = static_cast<uint8_t>(value ? (tgCtrl_ | bit) : (tgCtrl_ & ~bit));
    };
    if (b0 == 0x7C && b1 == 0x0B)
        set(kCtrlRouting, on);
    else if (b0 == 0x7F && b1 == 0x00)
        set(kCtrlBlock, on);
    else if (b0 == 0x7F && b1 == 0x01)
        set(kCtrlNoNoteOn, on);
    else if (b0 == 0x7F && b1 == 0x02) {
        RcvMsgAllPart(kPrmControl, 120, 0, 0, 0);
        const unsigned n = message >> 16 & 0xFF;
        if (n >= 1 && n <= 128)
            asgn_.LimitMaxUsableCh(static_cast<SELECT_TG>(message >> 24), static_cast<uint16_t>(n));
    }
}

// Handlers by the message's first byte.
const UTG_CONCRETE::Handler UTG_CONCRETE::RcvMessageFuncAry[256] = {
#define D &UTG_CONCRETE::DummyFunc
#define P &UTG_CONCRETE::RcvPartMsg
#define E &UTG_CONCRETE::RcvEachPartMsg
#define T &UTG_CONCRETE::RcvTgCtrl
#define S &UTG_CONCRETE::RcvSysMsg
#define G &UTG_CONCRETE::RcvGmMsg
#define ED &UTG_CONCRETE::RcvEdMsg
#define EK &UTG_CONCRETE::RcvEkbMsg
#define DR &UTG_CONCRETE::RcvDrumsMsg
    // 0x00
    S, D, &UTG_CONCRETE::RcvEff1Msg, D, D, D, D, D, E, D, E, D, D, D, D, D,
    // 0x10
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D,
    // 0x20
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D,
    // 0x30
    DR, DR, DR, DR, DR, DR, DR, DR, DR, DR, DR, DR, DR, DR, DR, DR,
    // 0x40
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D,
    // 0x50
    S, D, D, D, ED, D, D, D, EK, D, D, D, D, D, D, E,
    // 0x60
    D, D, E, E, D, E, E, D, D, D, D, D, D, D, D, D,
    // 0x70
    G, G, G, G, G, G, G, G, S, D, D, D, T, D, D, T,
    // 0x80 - 0xEF: channel messages
    P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P,
    P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P,
    P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P,
    P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P,
    P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P,
    P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P,
    P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P,
    // 0xF0
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D,
#undef D
#undef P
#undef E
#undef T
#undef S
#undef G
#undef ED
#undef EK
#undef DR
};

} // namespace UTG

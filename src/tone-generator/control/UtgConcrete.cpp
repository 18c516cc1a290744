#include "tone-generator/control/UtgConcrete.h"

#include "synth-engine/Suef.h"
#include "synth-engine/channel-engine/vtg_shims.h"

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
    vd_.Init(prm->settings, this);
    asgn_.Init(this, core_);
    for (uint16_t c = 0; c < 128; ++c)
        ckeys_[c].Init(this, &asgn_, &drv_, core_, c);
    if (core_) {
        uint8_t detail[3] = {0, 0, 0};
        vtg_GetWaveMemoryBusUtilization(0, detail, core_);
    }
    ready_ = kReadyMark;
}

void UTG_CONCRETE::Reload(UTG_INIT_PRM* prm)
{
    if (!prm)
        return;
    VDM_SETTINGS settings;
    settings.count = 1;
    settings.image[0] = prm->settings.image[0];
    settings.size[0] = prm->settings.size[0];
    wave_ = prm->wave;
    vd_.Init(settings, this);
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
    if (bytes[0] == 0x78) {
        switch (bytes[1]) {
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

void UTG_CONCRETE::GetCtrlrValue(void*, int, UEF_CTRL_PRM_s*, int) {}

void UTG_CONCRETE::RcvBulkMessage(const uint8_t*, uint32_t) {}

void UTG_CONCRETE::RcvPartMsg(uint32_t message)
{
    // Messages for the A/D part's channels have no part object here.
    if ((message >> 24) >= 224)
        return;
    RcvEachPartMsg(message);
}

void UTG_CONCRETE::RcvEachPartMsg(uint32_t message)
{
    const uint8_t b0 = message & 0xFF;
    const uint8_t b2 = message >> 16 & 0xFF;
    if ((b0 & 0xF0) == 0x90 && b2 > 0) {
        if (tgCtrl_ & kCtrlNoNoteOn)
            return;
        noteOnSeen_ = 1;
    }
}

void UTG_CONCRETE::RcvSysMsg(uint32_t message)
{
    const uint8_t b0 = message & 0xFF;
    const uint8_t b1 = message >> 8 & 0xFF;
    if (b0 == 0x78 && b1 == 0x06)
        asgn_.ResetPolyMax(static_cast<SELECT_TG>(message >> 24));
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
    // 0x00
    S, D, D, D, D, D, D, D, E, D, E, D, D, D, D, D,
    // 0x10
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D,
    // 0x20
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D,
    // 0x30
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D,
    // 0x40
    D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D,
    // 0x50
    S, D, D, D, D, D, D, D, D, D, D, D, D, D, D, E,
    // 0x60
    D, D, E, E, D, E, E, D, D, D, D, D, D, D, D, D,
    // 0x70
    D, D, D, D, D, D, D, D, S, D, D, D, T, D, D, T,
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
};

} // namespace UTG

#include "Sysd.h"

#include "Qxd.h"

namespace UTG {

namespace {
enum SysReaction : uint8_t { kNone, kQxTune, kMstVol, kCrsTune, kGmTune, kPnlTune };
} // namespace

struct SysdHandlers {
    static SYSD_C* Sys(RETAIN_C* o) { return static_cast<SYSD_C*>(o); }
    // Panel tuning keeps its value through the QX, GM and GM2 resets.
    static int InitAllRst(RETAIN_C* o, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t mode)
    {
        if (mode < 0x40)
            return 0;
        return RETAIN_C::InitBasic(o, data, prm, mode);
    }
    static int After(RETAIN_C* o, uint8_t*, const TAG_ACCESS_PRM* prm)
    {
        SYSD_C* s = Sys(o);
        const uint8_t* p = s->bytes_;
        switch (prm->reaction) {
        case kQxTune:
            s->tune_ = static_cast<int16_t>((p[1] * 256 + p[2] * 16 + p[3] - 1024) / 10);
            s->Repitch();
            break;
        case kPnlTune:
            s->tune_ = static_cast<int16_t>((p[11] * 256 + p[12] * 16 + p[13] - 1024) / 10);
            s->Repitch();
            s->SetQxFromPanel();
            break;
        case kGmTune: {
            const int v = p[8] * 128 + p[9];
            s->tune_ = static_cast<int16_t>((100 * v - 819200) / 8192);
            s->Repitch();
            s->bytes_[0] = 0;
            s->bytes_[1] = static_cast<uint8_t>(((v >> 11) & 15) > 7 ? 7 : ((v >> 11) & 15));
            s->bytes_[2] = static_cast<uint8_t>((v >> 7) & 15);
            s->bytes_[3] = static_cast<uint8_t>((p[9] >> 3) & 15);
            break;
        }
        case kCrsTune: {
            int semis = int(p[7]) - 64;
            if (semis > 12)
                semis -= 12;
            else if (semis < -12)
                semis += 12;
            s->coarse_ = static_cast<int16_t>(100 * semis);
            s->Repitch();
            break;
        }
        case kMstVol:
            s->Revolume();
            break;
        default:
            break;
        }
        return 0;
    }
};

namespace {

struct SysTables {
    TAG_ACCESS_PRM prm[SYSD_C::kPrmCount];
    SysTables() : prm{}
    {
        struct Row {
            uint8_t initial, minimum, maximum;
            bool chk;
            uint8_t reaction;
            bool panel;
            bool none;
        };
        const Row rows[SYSD_C::kPrmCount] = {
            {0, 0, 0, false, kQxTune, false, false},   {4, 0, 7, false, kQxTune, false, false},
            {0, 0, 15, false, kQxTune, false, false},  {0, 0, 15, false, kQxTune, false, false},
            {127, 0, 127, true, kMstVol, false, false}, {0, 0, 0, false, kNone, false, true},
            {64, 40, 88, true, kNone, false, false},   {64, 0, 127, true, kCrsTune, false, false},
            {0, 0, 127, false, kGmTune, false, false}, {0, 0, 127, false, kGmTune, false, false},
            {0, 0, 0, false, kPnlTune, true, false},   {4, 0, 7, false, kPnlTune, true, false},
            {0, 0, 15, false, kPnlTune, true, false},  {0, 0, 15, false, kPnlTune, true, false},
            {0, 0, 0, false, kNone, false, true},      {0, 0, 0, false, kNone, false, true},
        };
        for (int i = 0; i < SYSD_C::kPrmCount; ++i) {
            const Row& r = rows[i];
            TAG_ACCESS_PRM& p = prm[i];
            if (r.none) {
                p = TAG_ACCESS_PRM{&RETAIN_C::DummyInit, &RETAIN_C::DummyGet, &RETAIN_C::DummyChk, &RETAIN_C::DummyRcv,
                                   &RETAIN_C::DummyAfterRcv, kNoPosition, kNoGate, {0, 0, 0, 0}, 0, 0, 0};
                continue;
            }
            p.init = r.panel ? &SysdHandlers::InitAllRst : &RETAIN_C::InitBasic;
            p.get = &RETAIN_C::GetValueBasic;
            p.check = &RETAIN_C::DummyChk;
            p.receive = r.chk ? &RETAIN_C::RcvWithChk : &RETAIN_C::RcvBasic;
            p.after = &SysdHandlers::After;
            p.position = static_cast<uint64_t>(i);
            p.checkIndex = kNoGate;
            p.initial[0] = p.initial[1] = p.initial[2] = r.initial;
            p.initial[3] = 0;
            p.minimum = r.minimum;
            p.maximum = r.maximum;
            p.reaction = r.reaction;
        }
    }
};

const SysTables& Tables()
{
    static const SysTables t;
    return t;
}

} // namespace

const TAG_ACCESS_PRM* SYSD_C::Table()
{
    return Tables().prm;
}

uint8_t SYSD_C::PrmOf(uint8_t kind, uint8_t address)
{
    constexpr uint8_t kNo = 17;
    if (kind == kDirect)
        return address < kPrmCount ? address : kNo;
    if (address >= 64)
        return kNo;
    switch (kind) {
    case kQx:
        return address <= 6 ? address : kNo;
    case kGm:
        return address == 0 ? 8 : address == 1 ? 9 : address == 6 ? 7 : kNo;
    case kTgCommand:
        return address <= 3 ? static_cast<uint8_t>(10 + address) : kNo;
    default:
        return kNo;
    }
}

void SYSD_C::Init(QXD_C* group, uint8_t, uint8_t mode)
{
    Table();
    group_ = group;
    mode_ = mode & 15;
    if (mode_ <= 3) {
        for (int i = 0; i <= 9; ++i)
            InitOne(&Table()[i], mode_);
    }
    if (mode < 0x40) {
        coarse_ = 0;
        tune_ = static_cast<int16_t>((bytes_[11] * 256 + bytes_[12] * 16 + bytes_[13] - 1024) / 10);
        Repitch();
        SetQxFromPanel();
    } else {
        for (int i = 10; i <= 13; ++i)
            InitOne(&Table()[i], mode);
        tune_ = 0;
        coarse_ = 0;
    }
    for (int8_t& k : eachKey_)
        k = 0;
}

void SYSD_C::SetQxFromPanel()
{
    bytes_[0] = 0;
    bytes_[1] = bytes_[11] > 7 ? 7 : bytes_[11];
    bytes_[2] = bytes_[12] > 15 ? 15 : bytes_[12];
    bytes_[3] = bytes_[13] > 15 ? 15 : bytes_[13];
}

void SYSD_C::Repitch()
{
    if (group_)
        group_->SystemPitchChanged();
}

void SYSD_C::Revolume()
{
    if (group_)
        group_->SystemVolumeChanged();
}

int SYSD_C::RcvMessage(uint8_t kind, uint8_t address, uint8_t value)
{
    const uint8_t index = PrmOf(kind, address);
    if (index >= kPrmCount)
        return -1;
    return Receive(&Table()[index], value);
}

uint8_t SYSD_C::GetMessage(uint8_t kind, uint8_t address) const
{
    if (kind == kDirect && address == 14) {
        const int t = TotalTune();
        return static_cast<uint8_t>(t < 0 ? 0 : t > 255 ? 255 : t);
    }
    const uint8_t index = PrmOf(kind, address);
    if (index >= kPrmCount)
        return 0;
    return Get(&Table()[index]);
}

} // namespace UTG

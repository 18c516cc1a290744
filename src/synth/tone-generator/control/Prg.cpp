#include "Prg.h"

#include "Part.h"
#include "VdConcrete.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {

// Bank class by bank MSB; 255 for every MSB without a class of its own.
struct BankClasses {
    uint8_t v[128];
    BankClasses()
    {
        for (uint8_t& c : v)
            c = 255;
        v[0] = 0;
        for (int m = 8; m <= 15; ++m)
            v[m] = static_cast<uint8_t>(m - 7);
        v[62] = 9;
        v[63] = 10;
        v[64] = 11;
        for (int m = 96; m <= 111; ++m)
            v[m] = static_cast<uint8_t>(12 + m - 96);
        v[118] = 28;
        v[119] = 29;
        v[120] = 30;
        v[121] = 31;
        v[126] = 32;
        v[127] = 33;
    }
};

const BankClasses& Classes()
{
    static const BankClasses c;
    return c;
}

} // namespace

uint8_t PRG_C::BankClass(uint8_t msb)
{
    return Classes().v[msb & 127];
}

void PRG_C::Init(PART_C* part, uint8_t mode, uint8_t drumPartMode)
{
    Classes();
    part_ = part;
    mode_ = mode & 15;
    drumPartMode_ = drumPartMode;
    for (int m = 0; m < 128; ++m)
        lsb_[m] = pc_[m] = 0;
    for (auto& row : quarter_)
        for (int q = 0; q < 4; ++q)
            row[q] = static_cast<uint8_t>(32 * q);
    pendMsb_ = pendLsb_ = pendPc_ = kNone;
    normal_[0] = mode_ == 2 ? 121 : 0;
    normal_[1] = normal_[2] = 0;
    drum_[0] = mode_ == 2 ? 120 : 127;
    drum_[1] = drum_[2] = 0;
    ChgVce(part_->GetPartPrm(PartPrmIndex::kBankMsb), part_->GetPartPrm(PartPrmIndex::kBankLsb), part_->GetPartPrm(PartPrmIndex::kProgram), false);
}

void PRG_C::RcvMsg(uint8_t kind, uint8_t value)
{
    switch (kind) {
    case 0:
        pendMsb_ = value & 127;
        break;
    case 1:
        pendLsb_ = value & 127;
        break;
    case 2:
        pendPc_ = value & 127;
        PrgChgLogic();
        break;
    case 3:
        ChgPartMode(value);
        break;
    default:
        break;
    }
}

bool PRG_C::HasBank(uint8_t msb, uint8_t lsb) const
{
    return part_->Vd() && part_->Vd()->BankOrVoiceExists(msb, lsb, 255);
}

bool PRG_C::HasVoice(uint8_t msb, uint8_t lsb, uint8_t program) const
{
    return part_->Vd() && part_->Vd()->BankOrVoiceExists(msb, lsb, program);
}

void PRG_C::Remember(uint8_t msb, uint8_t lsb, uint8_t program)
{
    lsb_[msb & 127] = lsb;
    pc_[msb & 127] = program;
}

void PRG_C::SetPartMode(uint8_t m)
{
    part_->SetPartPrm(PartPrmIndex::kPartMode, m);
}

void PRG_C::SetNormal(uint8_t msb, uint8_t lsb, uint8_t program)
{
    normal_[0] = msb;
    normal_[1] = lsb;
    normal_[2] = program;
}

void PRG_C::SetDrum(uint8_t msb, uint8_t lsb, uint8_t program)
{
    drum_[0] = msb;
    drum_[1] = lsb;
    drum_[2] = program;
}

void PRG_C::PrgChgLogic()
{
    if (pendMsb_ == kNone)
        pendMsb_ = curMsb_;
    const uint8_t msb = pendMsb_;
    const uint8_t program = pendPc_ == kNone ? 0 : pendPc_;
    auto theLsb = [this, msb]() {
        if (pendLsb_ == kNone)
            pendLsb_ = lsb_[msb];
        return pendLsb_;
    };
    const uint8_t cls = BankClass(msb);
    if (cls >= 1 && cls <= 8) {
        SetAlgoMW(msb, theLsb(), program);
    } else if (cls == 9 || cls == 32) {
        const uint8_t lsb = theLsb();
        Remember(msb, lsb, program);
        SetPartMode(drumPartMode_);
        if (drumPartMode_ == 1)
            SetDrum(msb, lsb, program);
        ChgVce(msb, lsb, program, false);
    } else if (cls == 10) {
        SetDirectNormalAndDrum(msb, theLsb(), program);
    } else if (cls == 11) {
        const uint8_t lsb = theLsb();
        Remember(msb, lsb, program);
        SetPartMode(0);
        SetNormal(msb, lsb, program);
        ChgVce(msb, 0, program, false);
    } else if (cls == 0 || (cls >= 12 && cls <= 19) || cls == 29) {
        uint8_t lsb = theLsb();
        if (HasBank(msb, lsb))
            lsb_[msb] = lsb;
        else
            lsb = lsb_[msb];
        pc_[msb] = program;
        SetPartMode(0);
        SetNormal(msb, lsb, program);
        ChgVce(msb, lsb, program, false);
    } else if ((cls >= 20 && cls <= 27) || cls == 255) {
        const uint8_t lsb = theLsb();
        Remember(msb, lsb, program);
        SetPartMode(0);
        SetNormal(msb, lsb, program);
        ChgVce(msb, lsb, program, false);
    } else if (cls == 28 || cls == 30) {
        if (drumPartMode_ >= 2)
            SetAlgoDS(msb, 0, program);
        else
            SetAlgoD(msb, 0, program);
    } else if (cls == 31) {
        const uint8_t lsb = theLsb();
        const bool exists = HasVoice(msb, lsb, program);
        Remember(msb, lsb, program);
        SetPartMode(0);
        SetNormal(msb, lsb, program);
        ChgVce(msb, exists ? lsb : 0, program, false);
    } else { // 33: bank MSB 127
        if (drumPartMode_ >= 2) {
            uint8_t lsb = pendLsb_;
            if (lsb == kNone)
                lsb = static_cast<uint8_t>(part_->KitLsbPc(static_cast<uint8_t>(drumPartMode_ - 2), msb) >> 8);
            SetAlgoDS(msb, lsb, program);
        } else {
            SetAlgoD(msb, theLsb(), program);
        }
    }
}

void PRG_C::SetAlgoMW(uint8_t msb, uint8_t lsb, uint8_t program)
{
    const int row = msb - 8 > 7 ? 7 : msb - 8;
    const int quarter = lsb / 32;
    if (HasBank(msb, lsb))
        quarter_[row][quarter] = lsb;
    else
        lsb = quarter_[row][quarter];
    Remember(msb, lsb, program);
    SetPartMode(0);
    SetNormal(msb, lsb, program);
    ChgVce(msb, lsb, program, false);
}

void PRG_C::SetAlgoD(uint8_t msb, uint8_t lsb, uint8_t program)
{
    if (!HasVoice(msb, lsb, program)) {
        lsb = 0;
        if (!HasVoice(msb, lsb, program)) {
            lsb = lsb_[msb];
            program = pc_[msb];
        }
    }
    Remember(msb, lsb, program);
    SetPartMode(drumPartMode_);
    if (drumPartMode_ == 1)
        SetDrum(msb, lsb, program);
    ChgVce(msb, lsb, program, false);
}

void PRG_C::SetAlgoDS(uint8_t msb, uint8_t lsb, uint8_t program)
{
    if (!HasVoice(msb, lsb, program)) {
        lsb = 0;
        if (!HasVoice(msb, lsb, program)) {
            const uint16_t lp = part_->KitLsbPc(static_cast<uint8_t>(drumPartMode_ - 2), msb);
            lsb = static_cast<uint8_t>(lp >> 8);
            program = static_cast<uint8_t>(lp & 0xFF);
        }
    }
    SetPartMode(drumPartMode_);
    ChgVce(msb, lsb, program, false);
}

void PRG_C::SetDirectNormalAndDrum(uint8_t msb, uint8_t lsb, uint8_t program)
{
    Remember(msb, lsb, program);
    UTG_VCE_INFO info;
    if (part_->Vd())
        part_->Vd()->GetVceInfo(msb, lsb, program, &info);
    if (info.kind == 2) {
        SetPartMode(drumPartMode_);
        if (drumPartMode_ == 1)
            SetDrum(msb, lsb, program);
    } else {
        SetPartMode(0);
        SetNormal(msb, lsb, program);
    }
    ChgVce(msb, lsb, program, false);
}

void PRG_C::ChgVce(uint8_t msb, uint8_t lsb, uint8_t program, bool fromPartMode)
{
    msb &= 127;
    lsb &= 127;
    program &= 127;
    pendMsb_ = pendLsb_ = pendPc_ = kNone;
    curMsb_ = soundMsb_ = msb;
    curLsb_ = soundLsb_ = lsb;
    part_->SetPartPrm(PartPrmIndex::kBankMsb, msb);
    part_->SetPartPrm(PartPrmIndex::kBankLsb, lsb);
    part_->SetPartPrm(PartPrmIndex::kProgram, program);

    bool found = HasVoice(msb, lsb, program);
    if (!found) {
        const uint8_t cls = BankClass(msb);
        auto attempt = [&](uint8_t m, uint8_t l) {
            soundMsb_ = m;
            soundLsb_ = l;
            found = HasVoice(m, l, program);
            return found;
        };
        if (cls == 1)
            attempt(msb, static_cast<uint8_t>(lsb / 32 * 32));
        else if (cls == 0 || cls == 11 || cls == 29 || cls == 31)
            attempt(msb, 0);
        else if (cls >= 12 && cls <= 19)
            attempt(0, lsb) || attempt(0, 0);
        else if (cls >= 20 && cls <= 27)
            attempt(0, 0);
    }
    part_->ChangeVoice(soundMsb_, soundLsb_, program);
    if (!found) {
        soundMsb_ = soundLsb_ = kNone;
        return;
    }
    const VD_C* view = part_->View();
    if (view && (view->GetAttr() >> 12) == 2 && part_->GetPartPrm(PartPrmIndex::kPartMode) >= 2 && !fromPartMode)
        part_->KitChgKit(static_cast<uint8_t>(part_->GetPartPrm(PartPrmIndex::kPartMode) - 2), msb, lsb, program);
}

void PRG_C::ChgPartMode(uint8_t m)
{
    if (m == 1) {
        drumPartMode_ = 1;
        ChgVce(drum_[0], drum_[1], drum_[2], true);
    } else if (m >= 2) {
        const uint8_t kit = static_cast<uint8_t>(m - 2);
        const uint8_t msb = part_->KitSourceMsb(kit);
        const uint16_t lp = part_->KitLsbPc(kit, msb);
        drumPartMode_ = m;
        ChgVce(msb, static_cast<uint8_t>(lp >> 8), static_cast<uint8_t>(lp & 0xFF), true);
        part_->KitChgSrcKit(kit, msb, static_cast<uint8_t>(lp >> 8), static_cast<uint8_t>(lp & 0xFF));
    } else {
        ChgVce(normal_[0], normal_[1], normal_[2], true);
    }
}

// ---------------------------------------------------------------- RPN_C

void RPN_C::Init(PART_C* part)
{
    part_ = part;
    RpnReset();
}

void RPN_C::RpnReset()
{
    nrpnMsb_ = nrpnLsb_ = rpnMsb_ = rpnLsb_ = 127;
    dataMsb_ = dataLsb_ = 255;
    flags_ = 0;
}

void RPN_C::RcvMsg(uint8_t controller, uint8_t value)
{
    const uint8_t v = value & 127;
    switch (controller) {
    case 99:
        flags_ &= static_cast<uint8_t>(~0x80);
        if (part_->GetPartPrm(PartPrmIndex::kReceiveNrpn) == 0)
            return;
        if (flags_ & 0x02) {
            flags_ |= 0x0C;
            dataMsb_ = dataLsb_ = 255;
        } else {
            flags_ |= 0x04;
        }
        nrpnMsb_ = v;
        break;
    case 98:
        flags_ &= static_cast<uint8_t>(~0x80);
        if (part_->GetPartPrm(PartPrmIndex::kReceiveNrpn) == 0)
            return;
        if (flags_ & 0x04) {
            flags_ |= 0x0A;
            dataMsb_ = dataLsb_ = 255;
        } else {
            flags_ |= 0x02;
        }
        nrpnLsb_ = v;
        break;
    case 101:
    case 100: {
        const bool isMsb = controller == 101;
        flags_ &= static_cast<uint8_t>(~0x08);
        if (part_->GetPartPrm(PartPrmIndex::kReceiveRpn) == 0)
            return;
        const uint8_t otherBit = isMsb ? 0x20 : 0x40;
        const uint8_t ownBit = isMsb ? 0x40 : 0x20;
        uint8_t& own = isMsb ? rpnMsb_ : rpnLsb_;
        const uint8_t other = isMsb ? rpnLsb_ : rpnMsb_;
        if (!(flags_ & otherBit)) {
            flags_ |= ownBit;
            own = v;
        } else if (v != 127) {
            flags_ |= static_cast<uint8_t>(0x80 | ownBit | otherBit);
            dataMsb_ = dataLsb_ = 255;
            own = v;
        } else if (other == 127) {
            RpnReset();
        } else {
            flags_ |= ownBit;
            own = 127;
        }
        break;
    }
    case 6:
        RcvDataMsb(v);
        break;
    case 38:
        RcvDataLsb(v);
        break;
    case 96:
        RcvDataIncDec(+1);
        break;
    case 97:
        RcvDataIncDec(-1);
        break;
    case 127:
        RpnReset();
        break;
    default:
        break;
    }
}

void RPN_C::RcvDataMsb(uint8_t v)
{
    if ((flags_ & 0x80) && part_->GetPartPrm(PartPrmIndex::kReceiveRpn) != 0 && rpnMsb_ == 0) {
        dataMsb_ = v;
        dataLsb_ = 0;
        if (rpnLsb_ == 1)
            part_->SetPartPrm(PartPrmIndex::kFineTuneLsb, 0);
        else if (rpnLsb_ == 5)
            part_->SetPartPrm(PartPrmIndex::kModDepthRangeLsb, 0);
        part_->RcvMessage(kPrmRpn, rpnLsb_, v, 0, 0);
        return;
    }
    if ((flags_ & 0x08) && part_->GetPartPrm(PartPrmIndex::kReceiveNrpn) != 0) {
        dataMsb_ = v;
        dataLsb_ = 0;
        if (nrpnMsb_ == 1)
            part_->RcvMessage(kPrmNrpn, nrpnLsb_, v, 0, 0);
        else
            NrpnDsuCommand();
    }
}

void RPN_C::RcvDataLsb(uint8_t v)
{
    if (!(flags_ & 0x80) || part_->GetPartPrm(PartPrmIndex::kReceiveRpn) == 0 || rpnMsb_ != 0 || (rpnLsb_ != 1 && rpnLsb_ != 5))
        return;
    dataLsb_ = v;
    if (dataMsb_ == 255)
        return;
    part_->SetPartPrm(rpnLsb_ == 1 ? PartPrmIndex::kFineTuneLsb : PartPrmIndex::kModDepthRangeLsb, v);
    part_->RcvMessage(kPrmRpn, rpnLsb_, dataMsb_, 0, 0);
}

void RPN_C::RcvDataIncDec(int step)
{
    if (!(flags_ & 0x80) || part_->GetPartPrm(PartPrmIndex::kReceiveRpn) == 0 || rpnMsb_ != 0)
        return;
    int index;
    switch (rpnLsb_) {
    case 0:
        index = 188;
        break;
    case 1:
        index = 189;
        break;
    case 2:
        index = 191;
        break;
    case 5:
        index = 192;
        break;
    default:
        return;
    }
    const int n = int(part_->GetPartPrm(index)) + step;
    if (n >= 0 && n <= 127)
        RcvDataMsb(static_cast<uint8_t>(n));
}

void RPN_C::NrpnDsuCommand()
{
    const uint8_t mode = part_->GetPartPrm(PartPrmIndex::kPartMode);
    if (mode < 2)
        return;
    struct Map {
        uint8_t msb, code;
    };
    static const Map kMap[] = {{0x14, 11}, {0x15, 12}, {0x16, 13}, {0x17, 14}, {0x18, 0},  {0x19, 1},
                               {0x1A, 2},  {0x1C, 4},  {0x1D, 5},  {0x1E, 6},  {0x1F, 7},  {0x24, 31},
                               {0x30, 16}, {0x31, 17}, {0x34, 20}, {0x35, 21}};
    const uint8_t kit = static_cast<uint8_t>(mode - 2);
    for (const Map& m : kMap) {
        if (m.msb != nrpnMsb_)
            continue;
        part_->KitRcvDrumParam(kit, nrpnLsb_, m.code, dataMsb_);
        if (m.msb == 0x17)
            part_->KitRcvDrumParam(kit, nrpnLsb_, 15, dataMsb_);
        return;
    }
}

} // namespace UTG

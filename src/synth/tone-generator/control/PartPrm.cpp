#include "PartPrm.h"

#include "PartPrmTable.h"

#include <initializer_list>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {

// The descriptors, address maps and byte positions, made once from the rows.
struct PartTables {
    TAG_ACCESS_PRM prm[kPartPrmCount];
    uint8_t position[kPartPrmCount];
    uint8_t byKindAddress[6][128]; // kinds 0-5 (0 has none)
    TAG_ACCESS_MPRM mprm;

    PartTables();
};

const PartTables& Tables()
{
    static const PartTables tables;
    return tables;
}

uint8_t Mode3Value(int index, const PART_PRM_ROW& row)
{
    if (index >= 114 && index <= 125)
        return row.initial[0];
    switch (index) {
    case 10:
        return 2;
    case 132:
    case 133:
    case 204:
        return 64;
    case 136:
    case 139:
        return 1;
    case 137:
    case 202:
    case 203:
    case 207:
        return 127;
    default:
        return 0;
    }
}

} // namespace

// The part's own handlers; every one takes the part and its front or
// behind bytes.
struct PartPrmHandlers {
    static APART_C* Part(RETAIN_C* o) { return static_cast<APART_C*>(o); }
    static const APART_C* Part(const RETAIN_C* o) { return static_cast<const APART_C*>(o); }
    static uint8_t At(const uint8_t* data, int index) { return data[APART_C::PositionOf(index)]; }

    static int RcvEle(RETAIN_C* o, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t value)
    {
        const uint8_t old = data[prm->position];
        data[prm->position] = RETAIN_C::Limit(prm, value);
        const unsigned total = Part(o)->ElementReserveOfOtherParts() + data[prm->position];
        if (total >= 128) {
            data[prm->position] = old;
            return -1;
        }
        return 0;
    }
    static int RcvRxNote(RETAIN_C* o, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t value)
    {
        data[prm->position] = RETAIN_C::Limit(prm, value);
        if (data[prm->position] == 0)
            Part(o)->React(kDampAllNotes);
        return 0;
    }
    static int RcvAssMode(RETAIN_C* o, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t value)
    {
        if (value == 2 && At(data, 17) == 0)
            return -1;
        return RETAIN_C::RcvBasic(o, data, prm, value);
    }
    static int RcvPartMode(RETAIN_C* o, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t value)
    {
        const uint8_t kits = Part(o)->DrumKitCount();
        if (value > 1 && unsigned(value - 2) >= kits)
            value = static_cast<uint8_t>(kits + 1);
        data[prm->position] = value;
        return 0;
    }
    static int RcvBendSens(RETAIN_C*, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t value)
    {
        const int v = int(value) + 64;
        data[prm->position] = static_cast<uint8_t>(v < 40 ? 40 : v > 88 ? 88 : v);
        return 0;
    }
    static uint8_t GetBendSens(const RETAIN_C*, const uint8_t* data, const TAG_ACCESS_PRM* prm)
    {
        const uint8_t v = data[prm->position];
        return v < 64 ? 0 : static_cast<uint8_t>(v - 64);
    }
    static int RcvPrtmSw(RETAIN_C*, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t value)
    {
        data[prm->position] = value >= 64 ? 1 : 0;
        return 0;
    }
    static int RcvCcVarSend(RETAIN_C* o, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t value)
    {
        if (Part(o)->VariationIsInsertion())
            return 0;
        return RETAIN_C::RcvWithChk(o, data, prm, value);
    }
    static int RcvSus(RETAIN_C* o, uint8_t*, const TAG_ACCESS_PRM* prm, uint8_t value)
    {
        APART_C* p = Part(o);
        const bool front = At(p->front_, 63) != 0;
        const bool behind = At(p->behind_, 63) != 0;
        if (!front && !behind)
            return -1;
        if (value == p->front_[prm->position] && value == p->behind_[prm->position])
            return -1;
        const uint8_t v = RETAIN_C::Limit(prm, value);
        if (front)
            p->front_[prm->position] = v;
        if (behind)
            p->behind_[prm->position] = v;
        return p->sostFront_ && p->sostBehind_ ? -1 : 0;
    }
    static uint8_t GetSus(const RETAIN_C* o, const uint8_t* data, const TAG_ACCESS_PRM*)
    {
        return Part(o)->Sustain(data);
    }
    static int After(RETAIN_C* o, uint8_t*, const TAG_ACCESS_PRM* prm) { return Part(o)->After(prm); }
};

namespace {

PartTables::PartTables() : prm{}, position{}, byKindAddress{}, mprm{}
{
    uint8_t own[kPartPrmCount];
    for (int i = 0; i < kPartPrmCount; ++i)
        own[i] = 255;
    for (int b = 0; b < kPartPrmBytes; ++b)
        if (tPartPrmStorageOrder[b] != kPartUnusedByte)
            own[tPartPrmStorageOrder[b]] = static_cast<uint8_t>(b);
    for (int i = 0; i < kPartPrmCount; ++i) {
        const PART_PRM_ROW& row = tPartPrmRows[i];
        position[i] = row.byteOf == kPartOwnByte ? own[i] : own[row.byteOf];
        TAG_ACCESS_PRM& p = prm[i];
        p.position = position[i];
        p.checkIndex = row.gate == kPartNoGate ? kNoGate : own[row.gate];
        for (int m = 0; m < 3; ++m)
            p.initial[m] = row.initial[m];
        p.initial[3] = Mode3Value(i, row);
        p.minimum = row.minimum;
        p.maximum = row.maximum;
        p.reaction = row.reaction;
        p.init = row.init == kInitBasic   ? &RETAIN_C::InitBasic
                 : row.init == kInitPwrOn ? &RETAIN_C::InitPwrOn
                                          : &RETAIN_C::DummyInit;
        p.get = &RETAIN_C::GetValueBasic;
        p.check = row.gate == kPartNoGate ? &RETAIN_C::DummyChk : &RETAIN_C::ChkRcv;
        p.after = &PartPrmHandlers::After;
        switch (row.receive) {
        case kRcvLimit:
            p.receive = &RETAIN_C::RcvBasic;
            break;
        case kRcvChk:
            p.receive = &RETAIN_C::RcvWithChk;
            break;
        case kRcvEle:
            p.receive = &PartPrmHandlers::RcvEle;
            break;
        case kRcvRxNote:
            p.receive = &PartPrmHandlers::RcvRxNote;
            break;
        case kRcvAssMode:
            p.receive = &PartPrmHandlers::RcvAssMode;
            break;
        case kRcvPartMode:
            p.receive = &PartPrmHandlers::RcvPartMode;
            break;
        case kRcvBendSens:
            p.receive = &PartPrmHandlers::RcvBendSens;
            p.get = &PartPrmHandlers::GetBendSens;
            break;
        case kRcvPrtmSw:
            p.receive = &PartPrmHandlers::RcvPrtmSw;
            break;
        case kRcvCcVarSend:
            p.receive = &PartPrmHandlers::RcvCcVarSend;
            break;
        case kRcvSus:
            p.receive = &PartPrmHandlers::RcvSus;
            p.get = &PartPrmHandlers::GetSus;
            break;
        default:
            p.receive = &RETAIN_C::DummyRcv;
            break;
        }
    }
    for (auto& kind : byKindAddress)
        for (uint8_t& a : kind)
            a = 255;
    for (int i = 0; i < tPartPrmAddressCount; ++i)
        byKindAddress[tPartPrmAddresses[i].kind][tPartPrmAddresses[i].address] = tPartPrmAddresses[i].index;
    for (int r = 0; r < tPartPrmAddressRunCount; ++r) {
        const PART_ADDRESS_RUN& run = tPartPrmAddressRuns[r];
        for (int a = run.first; a <= run.last; ++a)
            byKindAddress[run.kind][a] = static_cast<uint8_t>(run.index + (a - run.first));
    }
    mprm.init = &RETAIN_C::InitBasicM;
    mprm.get = &RETAIN_C::GetValueBasicM;
    mprm.check = &RETAIN_C::DummyChkM;
    mprm.receive = &RETAIN_C::RcvBasicM;
    mprm.after = &RETAIN_C::DummyAfterRcvM;
    mprm.position = position[0];
    mprm.checkIndex = kNoGate;
    mprm.count = 128;
    mprm.maximum = 127;
    mprm.minimum = 0;
}

} // namespace

APART_C::APART_C()
{
    Tables(); // made before any message arrives
}

const TAG_ACCESS_PRM* APART_C::Table()
{
    return Tables().prm;
}

uint64_t APART_C::PositionOf(int index)
{
    return index >= 0 && index < kPartPrmCount ? Tables().position[index] : kNoPosition;
}

void APART_C::InitAll(uint8_t partIndex, uint8_t mode)
{
    front_[PositionOf(0)] = partIndex;
    front_[PositionOf(1)] = mode;
    for (int i = 0; i < kPartPrmCount; ++i)
        InitOne(&Table()[i], mode);
    front_[PositionOf(14)] = partIndex;
}

int APART_C::InitPartPrm(int index, uint8_t mode)
{
    if (index < 0 || index >= kPartPrmCount)
        return -1;
    return InitOne(&Table()[index], mode);
}

uint8_t APART_C::GetPartPrm(int index) const
{
    if (index < 0 || index >= kPartPrmCount)
        return kNoPrm;
    return Get(&Table()[index]);
}

int APART_C::SetPartPrm(int index, uint8_t value)
{
    if (index < 0 || index >= kPartPrmCount)
        return -1;
    return Set(&Table()[index], value);
}

uint8_t APART_C::GetPartPrmOfBehindVoice(int index) const
{
    if (index < 0 || index >= kPartPrmCount)
        return kNoPrm;
    const TAG_ACCESS_PRM* p = &Table()[index];
    return p->get(this, behind_, p);
}

int APART_C::ReceivePartPrm(int index, uint8_t value)
{
    if (index < 0 || index >= kPartPrmCount)
        return -1;
    return Receive(&Table()[index], value);
}

uint8_t APART_C::GetPartMember(uint8_t kind, uint8_t address)
{
    if (kind == kKindDirect || kind == kKindDirect2)
        return address < kPartPrmCount ? address : kNoPrm;
    if (kind < 1 || kind > 5 || address > 127)
        return kNoPrm;
    return Tables().byKindAddress[kind][address];
}

int APART_C::OperatePartPrmWithTyp(uint8_t kind, uint8_t address, uint8_t value)
{
    const uint8_t index = GetPartMember(kind, address);
    return index == kNoPrm ? -1 : ReceivePartPrm(index, value);
}

uint8_t APART_C::GetMessage(uint8_t kind, uint8_t address) const
{
    const uint8_t index = GetPartMember(kind, address);
    return index == kNoPrm ? kNoPrm : GetPartPrm(index);
}

uint8_t APART_C::GetPartPrmNt(unsigned index) const
{
    return RETAIN_C::GetValueBasicM(this, front_, &Tables().mprm, index > 127 ? 127 : index);
}

int APART_C::SetPartPrmNt(unsigned index, uint8_t value)
{
    return RETAIN_C::RcvBasicM(this, front_, &Tables().mprm, index > 127 ? 127 : index, value);
}

void APART_C::InitPartPrmNt(uint8_t mode)
{
    RETAIN_C::InitBasicM(this, front_, &Tables().mprm, mode);
}

void APART_C::FreezeBehind()
{
    for (int b = 0; b < kPartPrmBytes; ++b)
        behind_[b] = front_[b];
    sostBehind_ = sostFront_;
}

void APART_C::CopyToBehind(int index, bool always)
{
    if (keep_ && !always)
        return;
    const uint64_t at = PositionOf(index);
    behind_[at] = front_[at];
}

uint8_t APART_C::Sustain(const uint8_t* data) const
{
    const bool latch = data == front_ ? sostFront_ : sostBehind_;
    const uint8_t v = latch ? 127 : data[PositionOf(157)];
    if (data[PositionOf(11)] != 108)
        return v;
    // The curve of the bank whose sustain pedal acts as a damper.
    if (v < 56)
        return 0;
    if (v <= 68)
        return static_cast<uint8_t>((68 * v - 3740) / 13);
    if (v <= 80)
        return static_cast<uint8_t>(127 - (81 - v) * 59 / 13);
    return 127;
}

int APART_C::After(const TAG_ACCESS_PRM* prm)
{
    const PART_REACTION reaction = static_cast<PART_REACTION>(prm->reaction);
    switch (reaction) {
    case kCalcNewVol:
        CopyToBehind(2);
        break;
    case kCallNewExp:
        CopyToBehind(152);
        break;
    case kCallNewPit:
        for (int i : {19, 20, 189, 190, 191})
            CopyToBehind(i);
        break;
    case kCallNewIndiv:
        CopyToBehind(138, true);
        CopyToBehind(206, true);
        break;
    case kAftRcvExpPosition:
        CopyToBehind(139);
        break;
    case kAftRcvScaleTune:
        for (int i = 68; i <= 79; ++i)
            CopyToBehind(i);
        break;
    case kCallDrvAegRls:
        CopyToBehind(38);
        CopyToBehind(200);
        break;
    case kCalcMWSens: {
        const unsigned range = (unsigned(GetPartPrm(PartPrmIndex::kModDepthRangeMsb)) * 128 + GetPartPrm(PartPrmIndex::kModDepthRangeLsb)) * 5 / 32;
        SetPartPrm(PartPrmIndex::kMwLfoPitchDepth, static_cast<uint8_t>(range > 127 ? 127 : range));
        break;
    }
    case kAftRcvSus:
        // The behind voice's stored sustain follows its effective value.
        if (behind_[PositionOf(157)] != 0)
            behind_[PositionOf(157)] = Sustain(behind_);
        break;
    default:
        break;
    }
    if (reaction != kReactNone)
        React(reaction);
    return 0;
}

} // namespace UTG

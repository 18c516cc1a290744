#include "Ctrlr.h"

#include "CtrlrTables.h"
#include "Part.h"
#include "Qxd.h"
#include "Sysd.h"
#include "UtgConcrete.h"
#include "synth/tone-generator/drivers/AsgnTables.h"
#include "synth/Suef.h"

#include <cstdlib>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {

// Part parameters of each kind's destinations, in row order: amplitude,
// filter, pitch, LFO pitch, LFO filter, LFO amplitude, volume factor.
constexpr uint8_t kPartCommand[6][7] = {
    {47, 46, 45, 48, 49, 50, 144},   // bend
    {88, 87, 86, 89, 90, 91, 146},   // polyphonic aftertouch
    {82, 81, 80, 83, 84, 85, 145},   // channel aftertouch
    {41, 40, 39, 42, 43, 44, 143},   // modulation wheel
    {95, 94, 93, 96, 97, 98, 147},   // assignable 1
    {102, 101, 100, 103, 104, 105, 148}, // assignable 2
};
// Where each kind keeps its contributions (bend, then kinds 2-5) and its value.
constexpr int kCalcOfs[6] = {0, -1, 1, 2, 3, 4};
constexpr int kStkOfs[6] = {-1, -1, 0, 1, 2, 3};
constexpr uint16_t kDestFlag[7] = {CTRLR_C::kFlgAmp,    CTRLR_C::kFlgFlt,    CTRLR_C::kFlgPit,      CTRLR_C::kFlgLfoPit,
                                   CTRLR_C::kFlgLfoFlt, CTRLR_C::kFlgLfoAmp, CTRLR_C::kFlgVolFactor};
constexpr int kPatLow = 36;
constexpr int kPatHigh = 97;

uint8_t Lim127(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : v > 127 ? 127 : v);
}

int16_t SquareDb(int i)
{
    return tCnvSquareDB()[i < 0 ? 0 : i > 255 ? 255 : i];
}

// The volume factor of a depth at scaled controller value t (0-128).
int16_t VolumeFactor(uint8_t depth, int t)
{
    const int k = depth >= 127 ? 64 : int(depth) - 64;
    const int s = k >= 0 ? 128 - 2 * k + ((k * t) >> 6) : 128 + ((k * t) >> 6);
    return SquareDb(2 * s > 255 ? 255 : 2 * s);
}

// One destination of a 0-127 controller value (also the per-note aftertouch).
int32_t Contribution(int dest, uint8_t value, uint8_t depth)
{
    const uint8_t v = Lim127(value);
    const int t = tCnv127To128(v);
    switch (dest) {
    case 0:
        return tCnvtAmpToDb()[depth & 127][v];
    case 1:
        return (int(tCnv127To128(depth)) - 64) * t;
    case 2:
        return (int(depth) * 100 - 6400) * t / 128;
    case 6:
        return VolumeFactor(depth, t);
    default:
        return t * int(tCnv127To128(depth));
    }
}

bool DestActive(int dest, uint8_t depth)
{
    return dest >= 3 && dest <= 5 ? depth != 0 : depth != 64;
}

} // namespace

uint8_t CTRLR_C::Prm(int index) const
{
    if (!part_)
        return 0;
    return front_ ? part_->GetPartPrm(index) : part_->GetPartPrmOfBehindVoice(index);
}

CTRLR_C* CTRLR_C::RootEnd()
{
    CTRLR_C* c = this;
    // A root link is one step deep; the bound keeps a bad link from looping.
    for (int i = 0; i < 4 && c->root_; ++i)
        c = c->root_;
    return c;
}

void CTRLR_C::Init(PART_C* part, uint8_t flags)
{
    part_ = part;
    flags_ = 0;
    bend_ = 0;
    for (uint8_t& a : pat_)
        a = 0;
    for (uint8_t& s : stk_)
        s = 0;
    for (auto& row : calc_)
        for (int16_t& c : row)
            c = 0;
    partAmp_ = partPitch_ = partFlt_ = 0;
    ampSum_ = pitchSum_ = fltSum_ = volSum_ = 0;
    for (int16_t& d : lfoDepth_)
        d = 0;
    instExp_ = 127;
    partExp_ = 127;
    front_ = true;
    root_ = nullptr;
    tCnvtAmpToDb(); // made before any render
    RcvPartValue_Expression();
    RcvPartVol();
    RcvPartFlt();
    RcvPartPitch();
    if ((flags & kInitTimer) && part_)
        timer_.Init(part_->Tg());
    timer_.Attach(&CTRLR_C::CtrlrIntervalJob, this, 1);
}

void CTRLR_C::CopyForBehindVoice(const CTRLR_C& front, bool keep)
{
    flags_ = front.flags_;
    bend_ = front.bend_;
    for (int i = 0; i < 62; ++i)
        pat_[i] = front.pat_[i];
    for (int i = 0; i < 4; ++i)
        stk_[i] = front.stk_[i];
    for (int k = 0; k < 5; ++k)
        for (int d = 0; d < kDestCount; ++d)
            calc_[k][d] = front.calc_[k][d];
    partAmp_ = front.partAmp_;
    partPitch_ = front.partPitch_;
    partFlt_ = front.partFlt_;
    ampSum_ = front.ampSum_;
    pitchSum_ = front.pitchSum_;
    fltSum_ = front.fltSum_;
    volSum_ = front.volSum_;
    for (int i = 0; i < 3; ++i)
        lfoDepth_[i] = front.lfoDepth_[i];
    instExp_ = front.instExp_;
    partExp_ = front.partExp_;
    part_ = front.part_;
    front_ = false;
    root_ = keep || &front == this ? nullptr : const_cast<CTRLR_C*>(&front);
}

void CTRLR_C::RcvCtrlrValue(uint8_t kind, int16_t value, uint8_t note)
{
    switch (kind) {
    case kBend:
        BendCtrlrEv(value);
        break;
    case kPat:
        PatCtrlrEv(value, note);
        break;
    case kCat:
    case kMw:
    case kAc1:
    case kAc2:
        CtrlrEv(kind, value);
        break;
    default:
        return;
    }
    if (part_ && part_->Tg())
        uef_EffectCtrlDepth(part_->Tg()->Uef());
}

void CTRLR_C::CtrlrEv(uint8_t kind, int16_t value)
{
    const bool refresh = value == kRefresh;
    uint8_t& stored = stk_[kStkOfs[kind]];
    if (!refresh)
        stored = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    int16_t* calc = calc_[kCalcOfs[kind]];
    for (int d = 0; d < kDestCount; ++d) {
        const uint8_t depth = Prm(kPartCommand[kind][d]);
        if (!refresh && !DestActive(d, depth))
            continue;
        calc[d] = static_cast<int16_t>(Contribution(d, stored, depth));
        flags_ |= kDestFlag[d];
    }
}

void CTRLR_C::BendCtrlrEv(int16_t value)
{
    const bool refresh = value == kRefresh;
    if (!refresh)
        bend_ = value < -8192 ? -8192 : value > 8191 ? 8191 : value;
    const int16_t v = bend_;
    int16_t* calc = calc_[0];
    calc[kDPit] = Calc8191mul24(v, Prm(kPartCommand[0][kDPit]));
    flags_ |= kFlgPit;
    uint8_t depth = Prm(kPartCommand[0][kDFlt]);
    if (refresh || depth != 64) {
        calc[kDFlt] = Calc8191mul64(v, depth);
        flags_ |= kFlgFlt;
    }
    depth = Prm(kPartCommand[0][kDAmp]);
    if (refresh || depth != 64) {
        const int i = Calc8191to127(v);
        calc[kDAmp] = static_cast<int16_t>(i >= 0 ? tCnvtAmpToDb()[depth & 127][i] : -tCnvtAmpToDb()[depth & 127][-i]);
        flags_ |= kFlgAmp;
    }
    depth = Prm(kPartCommand[0][kDVol]);
    if (refresh || depth != 64) {
        const int mag = std::abs(int(v)) >> 6;
        calc[kDVol] = VolumeFactor(depth, tCnv127To128(Lim127(mag)));
        flags_ |= kFlgVolFactor;
    }
    for (int d = kDLfoPit; d <= kDLfoAmp; ++d) {
        depth = Prm(kPartCommand[0][d]);
        if (refresh || depth != 0) {
            calc[d] = Calc8191mul127(v, depth);
            flags_ |= kDestFlag[d];
        }
    }
}

void CTRLR_C::PatCtrlrEv(int16_t value, uint8_t note)
{
    if (note == 1) {
        for (uint8_t& a : pat_)
            a = 0;
        return;
    }
    flags_ |= kFlgPatActive;
    if (note == 0) {
        for (uint16_t f : kDestFlag)
            flags_ |= f;
        return;
    }
    if (note < kPatLow || note > kPatHigh)
        return;
    if (value != kRefresh)
        pat_[note - kPatLow] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    for (int d = 0; d < kDestCount; ++d)
        if (DestActive(d, Prm(kPartCommand[kPat][d])))
            flags_ |= kDestFlag[d];
}

int32_t CTRLR_C::PatTerm(int dest, uint8_t note) const
{
    if (Prm(PartPrmIndex::kPartMode) != 0 || !(flags_ & kFlgPatActive) || note < kPatLow || note > kPatHigh)
        return 0;
    const uint8_t depth = Prm(kPartCommand[kPat][dest]);
    if (!DestActive(dest, depth))
        return 0;
    return Contribution(dest, pat_[note - kPatLow], depth);
}

void CTRLR_C::RcvPartValue_Expression()
{
    if (Prm(PartPrmIndex::kExpressionPosition) != 0) {
        instExp_ = 127;
        partExp_ = Lim127(Prm(PartPrmIndex::kExpression));
        RcvPartVol();
    } else {
        instExp_ = Lim127(Prm(PartPrmIndex::kExpression));
        partExp_ = 127;
        if (part_)
            part_->RoutingChgInputExpression();
    }
}

void CTRLR_C::RcvPartVol()
{
    uint32_t v = (uint32_t(tCnv127To256(Lim127(Prm(PartPrmIndex::kVolumeMulti)))) * tCnv127To256(partExp_)) >> 8;
    const QXD_C* group = part_ ? part_->Group() : nullptr;
    const uint8_t master = group && group->Sys() ? group->Sys()->GetMessage(SYSD_C::kDirect, 4) : 127;
    v = (uint32_t(tCnv127To256(Lim127(master))) * v) >> 8;
    partAmp_ = (group ? group->GetGrpVol() : 0) + SquareDb(v > 255 ? 255 : int(v));
    RoutingChgVol();
}

void CTRLR_C::RcvPartFlt()
{
    partFlt_ = int32_t(tCnv127To128(Lim127(Prm(PartPrmIndex::kFilterCutoff)))) * 128 - 8192;
    PublishPart(kAfctCutoff);
}

void CTRLR_C::RcvPartPitch()
{
    const int f = ((int(Prm(PartPrmIndex::kFineTuneMsb)) << 7) | Prm(PartPrmIndex::kFineTuneLsb)) - 8192;
    const int fine = f > 8127 ? 100 : ((f >> 6) * 100) >> 7;
    partPitch_ = int32_t(Prm(PartPrmIndex::kCoarseTune)) * 100 - 6400 + fine;
    PublishPart(kAfctPitch);
}

int32_t CTRLR_C::ColumnSum(int dest) const
{
    int32_t s = 0;
    for (const auto& row : calc_)
        s += row[dest];
    return s;
}

void CTRLR_C::CalcAllAmp()
{
    ampSum_ = ColumnSum(kDAmp);
}

void CTRLR_C::CalcAllPit()
{
    pitchSum_ = ColumnSum(kDPit);
}

void CTRLR_C::CalcAllFlt()
{
    fltSum_ = ColumnSum(kDFlt);
}

void CTRLR_C::CalcAllInstAmp()
{
    volSum_ = ColumnSum(kDVol);
}

int16_t CTRLR_C::ScaleLfo(int dest, int32_t s)
{
    if (s <= 0)
        return 0;
    switch (dest) {
    case kDLfoPit:
        return static_cast<int16_t>(10 * s > 163967 ? 1280 : (10 * s) >> 7);
    case kDLfoFlt:
        return static_cast<int16_t>(75 * s > 1229055 ? 4800 : (75 * s) >> 8);
    default:
        return static_cast<int16_t>(s > 16639 ? 64 : s >> 8);
    }
}

void CTRLR_C::CtrlrIntervalJob(void* self)
{
    static_cast<CTRLR_C*>(self)->Periodic();
}

void CTRLR_C::Periodic()
{
    if (!(flags_ & 0xFD00))
        return;
    if (flags_ & kFlgAmp) {
        flags_ &= ~kFlgAmp;
        CalcAllAmp();
        RoutingChgVol();
    }
    if (flags_ & kFlgVolFactor) {
        flags_ &= ~kFlgVolFactor;
        CalcAllInstAmp();
        PublishPart(kAfctAmplitude);
    }
    if (flags_ & kFlgFlt) {
        flags_ &= ~kFlgFlt;
        CalcAllFlt();
        PublishPart(kAfctCutoff);
    }
    if (flags_ & kFlgPit) {
        flags_ &= ~kFlgPit;
        CalcAllPit();
        PublishPart(kAfctPitch);
    }
    static constexpr uint8_t kLfoType[3] = {kAfctPmd, kAfctCmd, kAfctAmd};
    for (int d = kDLfoPit; d <= kDLfoAmp; ++d) {
        if (!(flags_ & kDestFlag[d]))
            continue;
        flags_ &= static_cast<uint16_t>(~kDestFlag[d]);
        lfoDepth_[d - kDLfoPit] = ScaleLfo(d, ColumnSum(d));
        PublishPart(kLfoType[d - kDLfoPit]);
    }
}

void CTRLR_C::PublishPart(uint8_t type)
{
    if (part_ && front_)
        part_->Afct().AfctPart(type);
}

void CTRLR_C::RoutingChgVol()
{
    if (part_ && front_)
        part_->RoutingChgVol();
}

int32_t CTRLR_C::GetPartValue_Pitch(uint8_t type, uint8_t note)
{
    CTRLR_C* c = RootEnd();
    if (c->flags_ & kFlgPit)
        c->CalcAllPit();
    int32_t cents = c->partPitch_ + c->pitchSum_ + c->PatTerm(kDPit, note);
    if (type == 1) {
        cents += int32_t(c->Prm(PartPrmIndex::kNoteShift)) * 100 - 6400;
    } else {
        const QXD_C* group = c->part_ ? c->part_->Group() : nullptr;
        cents += group && group->Sys() ? group->Sys()->TotalTune() : 0;
    }
    return cents < -9600 ? -9600 : cents > 9600 ? 9600 : cents;
}

int32_t CTRLR_C::GetPartValue_Filter(uint8_t note)
{
    CTRLR_C* c = RootEnd();
    if (c->flags_ & kFlgFlt)
        c->CalcAllFlt();
    const int64_t x = int64_t(c->fltSum_) + c->partFlt_ + c->PatTerm(kDFlt, note);
    if (x == 0)
        return 0;
    const int64_t w = x * 4800;
    if (w > 39329791)
        return 4800;
    if (w < -39321600)
        return -4800;
    return static_cast<int32_t>(w >> 13);
}

int32_t CTRLR_C::GetPartValue_Modulation(uint8_t id, uint8_t note)
{
    if (id < 3 || id > 5)
        return 0;
    const int dest = kDLfoPit + (id - 3);
    if (flags_ & kFlgPatActive)
        return ScaleLfo(dest, ColumnSum(dest) + PatTerm(dest, note));
    return lfoDepth_[id - 3];
}

int16_t CTRLR_C::GetPartValue_Volume(uint8_t type, int connection, uint8_t note)
{
    CTRLR_C* c = RootEnd();
    // As for pitch and filter, a sum still waiting for the tick is brought up
    // to date first (the tick still publishes it): a key-on right after the
    // part's set-up would otherwise sound at the level before it.
    if (c->flags_ & kFlgAmp)
        c->CalcAllAmp();
    if (c->flags_ & kFlgVolFactor)
        c->CalcAllInstAmp();
    int32_t partVol = c->partAmp_;
    if (partVol <= 254)
        partVol += c->ampSum_ + c->PatTerm(kDAmp, note);
    partVol = partVol < 0 ? 0 : partVol > 257 ? 257 : partVol;
    const int32_t expression = SquareDb(tCnv127To255(c->instExp_));
    const int32_t inst = c->volSum_ + c->PatTerm(kDVol, note);
    int32_t r = 0;
    if (connection == 2 || connection == 3 || connection == 7)
        r = type == 2 ? partVol : type == 0 ? expression + inst : 0;
    else if (connection == 8)
        r = type == 2 ? partVol : type == 1 ? expression : type == 0 ? inst : 0;
    else
        r = type == 0 ? expression + inst + partVol : 0;
    return static_cast<int16_t>(r < 0 ? 0 : r > 257 ? 257 : r);
}

int16_t CTRLR_C::GetCtrlrValue(uint8_t kind, uint8_t note) const
{
    switch (kind) {
    case kBend:
        return bend_;
    case kPat:
        return note >= kPatLow && note <= kPatHigh ? pat_[note - kPatLow] : 0;
    case kCat:
    case kMw:
    case kAc1:
    case kAc2:
        return stk_[kStkOfs[kind]];
    default:
        return 0;
    }
}

int16_t CTRLR_C::Calc8191mul24(int16_t bend, uint8_t depth)
{
    const int b = bend == 8191 ? 8192 : bend;
    return static_cast<int16_t>(((int(depth) - 64) * b * 25) >> 11);
}

int16_t CTRLR_C::Calc8191mul64(int16_t bend, uint8_t depth)
{
    const int b = bend == 8191 ? 8192 : bend;
    return static_cast<int16_t>(((int(tCnv127To128(Lim127(depth))) - 64) * b) >> 6);
}

int16_t CTRLR_C::Calc8191to127(int16_t bend)
{
    const int b = bend == 8191 ? 8192 : bend;
    return static_cast<int16_t>((b * 127) >> 13);
}

int16_t CTRLR_C::Calc8191mul127(int16_t bend, uint8_t depth)
{
    const int b = bend == 8191 ? 8192 : bend;
    return static_cast<int16_t>(std::abs(b * int(tCnv127To128(Lim127(depth)))) >> 6);
}

int16_t CTRLR_C::Calc127mul24(uint8_t value, uint8_t depth)
{
    return static_cast<int16_t>(((int(depth) * 25 - 1600) * int(tCnv127To128(Lim127(value)))) >> 5);
}

int32_t CTRLR_C::Calc127mul64(uint8_t value, uint8_t depth, uint8_t mode)
{
    const int32_t r = (int32_t(tCnv127To128(Lim127(depth))) - 64) * tCnv127To128(Lim127(value));
    return mode == 1 ? r : mode == 0 ? r >> 5 : 0;
}

int32_t CTRLR_C::Calc127mul127(uint8_t value, uint8_t depth)
{
    return int32_t(tCnv127To128(Lim127(value))) * tCnv127To128(Lim127(depth));
}

int16_t CTRLR_C::CalcInstAmp(uint8_t value, uint8_t depth)
{
    return VolumeFactor(depth, tCnv127To128(Lim127(value)));
}

void CTRLR_C::TakePitch(int32_t* sum, uint16_t* pending)
{
    CTRLR_C* c = RootEnd();
    *sum = c->pitchSum_;
    *pending = static_cast<uint16_t>(c->flags_ & kFlgPit);
    c->pitchSum_ = 0;
    c->flags_ = static_cast<uint16_t>(c->flags_ & ~kFlgPit);
}

void CTRLR_C::PutPitch(int32_t sum, uint16_t pending)
{
    CTRLR_C* c = RootEnd();
    c->pitchSum_ = sum;
    c->flags_ = static_cast<uint16_t>(c->flags_ | (pending & kFlgPit));
}

} // namespace UTG

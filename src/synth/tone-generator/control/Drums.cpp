#include "Drums.h"

#include "Part.h"
#include "Qxd.h"
#include "VdConcrete.h"

#include <initializer_list>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {

// Effect types the setups publish after a change.
enum AfctType : uint8_t {
    kAfctVol = 0,
    kAfctPan = 1,
    kAfctRev = 3,
    kAfctCho = 4,
    kAfctVar = 5,
    kAfctPit = 7,
    kAfctFlt = 8,
    kAfctQ = 9,
    kAfctAtk = 15,
    kAfctDcy = 16,
    kAfctDrumEq = 21,
    kAfctNone = 254,
    kAfctSrcKit = 253,
};

} // namespace

struct DrumHandlers {
    static int After(RETAIN_C* o, uint8_t*, const TAG_ACCESS_PRM* prm)
    {
        INT_SETUP* s = static_cast<INT_SETUP*>(o);
        if (!s->drums_ || prm->reaction == kAfctNone)
            return 0;
        if (prm->reaction == kAfctSrcKit)
            s->drums_->SourceKitChanged(s->note_);
        else
            s->drums_->Publish(prm->reaction, s->note_);
        return 0;
    }
};

namespace {

struct DrumTables {
    TAG_ACCESS_PRM prm[INT_SETUP::kPrmCount];
    uint8_t code[128];
    DrumTables() : prm{}, code{}
    {
        struct Row {
            uint8_t position, initial, minimum, maximum, reaction;
        };
        const Row rows[INT_SETUP::kPrmCount] = {
            {0, 64, 0, 127, kAfctPit},     {1, 64, 0, 127, kAfctPit},     {2, 64, 0, 127, kAfctVol},
            {3, 64, 0, 127, kAfctNone},    {4, 64, 0, 127, kAfctPan},     {5, 64, 0, 127, kAfctRev},
            {6, 64, 0, 127, kAfctCho},     {7, 127, 0, 127, kAfctVar},    {8, 0, 0, 1, kAfctNone},
            {9, 0, 0, 1, kAfctNone},       {10, 1, 0, 1, kAfctNone},      {11, 64, 0, 127, kAfctFlt},
            {12, 64, 0, 127, kAfctQ},      {13, 64, 0, 127, kAfctAtk},    {14, 64, 0, 127, kAfctDcy},
            {15, 64, 0, 127, kAfctDcy},    {24, 64, 0, 127, kAfctDrumEq}, {25, 64, 0, 127, kAfctDrumEq},
            {26, 64, 0, 127, kAfctDrumEq}, {27, 64, 0, 127, kAfctDrumEq}, {28, 12, 4, 40, kAfctDrumEq},
            {29, 54, 28, 58, kAfctDrumEq}, {30, 34, 14, 54, kAfctDrumEq}, {31, 46, 14, 54, kAfctDrumEq},
            {32, 7, 1, 120, kAfctDrumEq},  {33, 7, 1, 120, kAfctDrumEq},  {34, 7, 1, 120, kAfctDrumEq},
            {35, 7, 1, 120, kAfctDrumEq},  {36, 0, 0, 1, kAfctDrumEq},    {37, 0, 0, 1, kAfctDrumEq},
            {20, 0, 0, 103, kAfctNone},    {21, 64, 0, 127, kAfctFlt},    {40, 64, 0, 127, kAfctFlt},
            {22, 64, 48, 80, kAfctNone},   {23, 64, 48, 80, kAfctNone},   {41, 127, 0, 127, kAfctNone},
            {42, 127, 0, 127, kAfctNone},  {43, 127, 0, 127, kAfctNone},  {44, 127, 0, 127, kAfctSrcKit},
        };
        for (int i = 0; i < INT_SETUP::kPrmCount; ++i) {
            const Row& r = rows[i];
            TAG_ACCESS_PRM& p = prm[i];
            p.init = &RETAIN_C::InitBasic;
            p.get = &RETAIN_C::GetValueBasic;
            p.check = &RETAIN_C::DummyChk;
            p.receive = i == 38 ? &RETAIN_C::RcvBasic : &RETAIN_C::RcvWithChk;
            p.after = &DrumHandlers::After;
            p.position = r.position;
            p.checkIndex = kNoGate;
            p.initial[0] = p.initial[1] = p.initial[2] = r.initial;
            p.initial[3] = 0;
            p.minimum = r.minimum;
            p.maximum = r.maximum;
            p.reaction = r.reaction;
        }
        // 0x00-0x0F, 0x20-0x2D, 0x40, 0x50, 0x51, 0x60, 0x61, 0x70-0x73.
        for (uint8_t& c : code)
            c = kDrumNoPrm;
        for (int a = 0x00; a <= 0x0F; ++a)
            code[a] = static_cast<uint8_t>(a);
        for (int a = 0x20; a <= 0x2D; ++a)
            code[a] = static_cast<uint8_t>(16 + a - 0x20);
        code[0x40] = 30;
        code[0x50] = 31;
        code[0x51] = 32;
        code[0x60] = 33;
        code[0x61] = 34;
        for (int a = 0x70; a <= 0x73; ++a)
            code[a] = static_cast<uint8_t>(35 + a - 0x70);
    }
};

const DrumTables& Tables()
{
    static const DrumTables t;
    return t;
}

} // namespace

const TAG_ACCESS_PRM* INT_SETUP::Table()
{
    return Tables().prm;
}

uint8_t INT_SETUP::CodeOfAddress(uint8_t address)
{
    return Tables().code[address & 127];
}

void INT_SETUP::Init(DRUMS_C* drums, uint8_t note, bool editable)
{
    drums_ = drums;
    note_ = note;
    editable_ = editable;
    changed_ = false;
}

int INT_SETUP::RcvMessage(uint8_t code, uint8_t value)
{
    if (!editable_ || code >= kPrmCount)
        return -1;
    return Receive(&Table()[code], value);
}

uint8_t INT_SETUP::GetMessage(uint8_t code, const uint8_t* record) const
{
    if (code >= kPrmCount || !record)
        return 0;
    const TAG_ACCESS_PRM* p = &Table()[code];
    return p->get(this, record, p);
}

void INT_SETUP::CopyEachSetup(const uint8_t* source, uint8_t note, bool withSource)
{
    if (!editable_)
        return;
    const uint8_t* src = source ? source : tDrumSupDefault;
    for (int i = 0; i <= 15; ++i)
        record_[i] = src[i];
    record_[22] = src[22];
    record_[23] = src[23];
    for (int i : {20, 21, 40})
        record_[i] = tDrumSupDefault[i];
    for (int i = 24; i <= 37; ++i)
        record_[i] = tDrumSupDefault[i];
    if (withSource && drums_) {
        const uint8_t msb = drums_->CurrentMsb();
        const uint16_t lp = DRUMS_C::KitType(msb) == 255 ? 0 : drums_->GetLsbPc(msb);
        record_[41] = msb;
        record_[42] = static_cast<uint8_t>(lp >> 8);
        record_[43] = static_cast<uint8_t>(lp & 0xFF);
        record_[44] = note;
        changed_ = false;
    }
}

// ---------------------------------------------------------------- DRUMS_C

uint8_t DRUMS_C::KitType(uint8_t msb)
{
    switch (msb) {
    case 127:
        return 0;
    case 126:
        return 1;
    case 120:
        return 2;
    case 118:
        return 3;
    case 62:
        return 4;
    default:
        return 255;
    }
}

const uint8_t* DRUMS_C::VoiceSetup(uint8_t msb, uint8_t lsb, uint8_t program, uint8_t note) const
{
    VD_M* vd = group_ ? group_->Vd() : nullptr;
    return vd ? vd->GetDrumSetup(msb, lsb, program, note) : nullptr;
}

void DRUMS_C::Init(QXD_C* group, uint8_t number, uint8_t mode)
{
    Tables();
    number_ = number;
    mode_ = mode & 15;
    group_ = group;
    msb_ = 127;
    for (int t = 0; t < 5; ++t)
        lsb_[t] = pc_[t] = 0;
    const bool editable = number != kReadOnly;
    for (uint8_t n = 0; n < 128; ++n) {
        notes_[n].Init(this, n, editable);
        if (editable)
            notes_[n].CopyEachSetup(VoiceSetup(127, 0, 0, n), n, true);
    }
}

void DRUMS_C::ChgKit(PART_C* part, uint8_t msb, uint8_t lsb, uint8_t program)
{
    if (number_ == kReadOnly)
        return;
    msb_ = msb & 127;
    const uint8_t t = KitType(msb_);
    if (t != 255) {
        lsb_[t] = lsb & 127;
        pc_[t] = program & 127;
    }
    for (uint8_t n = 0; n < 128; ++n)
        notes_[n].CopyEachSetup(VoiceSetup(msb_, lsb, program, n), n, true);
    if (!group_ || !group_->Ready())
        return;
    for (int j = 0; j < group_->GetMaxPart(); ++j) {
        PART_C* p = group_->Pt(j);
        if (p && p != part && p->GetPartPrm(PartPrmIndex::kPartMode) == number_ + 2)
            p->Prg().ChgVce(msb, lsb, program, true);
    }
}

void DRUMS_C::ChgSrcKit(PART_C* part)
{
    if (number_ == kReadOnly || !part)
        return;
    VD_KIT_C* kit = part->KitView();
    if (!kit)
        return;
    for (uint8_t n = 0; n < 128; ++n) {
        if (!notes_[n].GetChgSrcFlg())
            continue;
        const uint8_t* r = notes_[n].GetEachSetup();
        kit->ChangeInst(r[41], r[42], r[43], r[44], n);
    }
}

void DRUMS_C::ChgInst(PART_C*, uint8_t note, uint8_t msb, uint8_t lsb, uint8_t program, uint8_t sourceNote)
{
    if (note >= 128 || sourceNote >= 128 || number_ == kReadOnly)
        return;
    notes_[note].CopyEachSetup(VoiceSetup(msb, lsb, program, sourceNote), note, false);
}

uint16_t DRUMS_C::GetLsbPc(uint8_t msb) const
{
    if (number_ == kReadOnly)
        return 0xFFFF;
    const uint8_t t = KitType(msb);
    return t == 255 ? 0 : static_cast<uint16_t>(lsb_[t] << 8 | pc_[t]);
}

const uint8_t* DRUMS_C::GetEachSetup(uint8_t note) const
{
    if (note >= 128 || number_ == kReadOnly)
        return nullptr;
    return notes_[note].GetEachSetup();
}

void DRUMS_C::Publish(uint8_t type, uint8_t note)
{
    if (!group_ || number_ == kReadOnly)
        return;
    for (int j = 0; j < group_->GetMaxPart(); ++j) {
        PART_C* p = group_->Pt(j);
        if (p && p->GetPartPrm(PartPrmIndex::kPartMode) == number_ + 2)
            p->Afct().AfctPartNt(type, note);
    }
}

void DRUMS_C::SourceKitChanged(uint8_t note)
{
    INT_SETUP& s = notes_[note & 127];
    const uint8_t* r = s.GetEachSetup();
    if (!r || !group_)
        return;
    const uint8_t msb = r[41], lsb = r[42], program = r[43], source = r[44] & 127;
    for (int j = 0; j < group_->GetMaxPart(); ++j) {
        PART_C* p = group_->Pt(j);
        if (p && p->GetPartPrm(PartPrmIndex::kPartMode) == number_ + 2)
            if (VD_KIT_C* kit = p->KitView())
                kit->ChangeInst(msb, lsb, program, source, note & 127);
    }
    s.CopyEachSetup(VoiceSetup(msb, lsb, program, source), note & 127, false);
    s.SetChgSrcFlg();
}

} // namespace UTG

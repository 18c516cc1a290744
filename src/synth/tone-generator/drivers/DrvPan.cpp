#include "DrvPan.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/Part.h"
#include "synth/tone-generator/control/Tgr.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "DrvChBase.h"
#include "DrvRnd.h"
#include "DrvSnd.h"

#include <algorithm>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {

constexpr int kPartPan = PartPrmIndex::kPanMulti;

uint16_t Rd16le(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool IsPanDriver(const DRV_PAN_IF* d)
{
    return d && d->Kind() >= 72 && d->Kind() <= 75;
}

} // namespace

// ---- Mixer.

void DRV_MIXER::Init(DRV_CH_BASE_C* ch, UTG_C* tg)
{
    Bind(ch, tg);
    cnct_ = UTG_D_CNCTN{};
}

bool DRV_MIXER::UseBehindConnection() const
{
    return ch_ && !ch_->UsedInFrontVoice();
}

void DRV_MIXER::CalcCnct()
{
    cnct_ = UTG_D_CNCTN{};
    PART_C* part = ch_ ? ch_->MidiPart() : nullptr;
    UTG_CONCRETE* tg = part ? part->Tg() : nullptr;
    if (!part || !tg)
        return;
    uint8_t flags = 0;
    if (ch_->GetChMode() == 5)
        flags |= 0x80;
    if (UseBehindConnection())
        flags |= TGR_CONCRETE::kBehindVoice;
    PART_C* root = part->Link().GetRootPart();
    CONNECTION conn;
    tg->Tgr()->GetPartConnection(&conn, root ? root : part, flags, ch_->GetIntSetup(), ch_->GetSetup(),
                                 ch_->GetNote());
    cnct_.type = static_cast<int32_t>(conn.type);
    cnct_.index = static_cast<uint8_t>(conn.index);
}

void DRV_MIXER::SetKeyOn()
{
    CalcCnct();
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.device = static_cast<uint32_t>(cnct_.type);
        vtg->vr.deviceOption = cnct_.index;
        vtg->vr.route2 = -1;
        vtg->vr.route3 = -1;
    }
}

void DRV_MIXER::SetKeyOnRt(DRV_CH_BASE_C* partner)
{
    DRV_MIXER_IF* left = partner ? partner->MixerC() : nullptr;
    cnct_ = left ? left->GetCnctInfo() : UTG_D_CNCTN{};
    VTG_TAG_CHNL* vtg = Vtg();
    VTG_TAG_CHNL* lv = partner ? partner->VtgChnl() : nullptr;
    if (vtg && lv) {
        vtg->vr.device = lv->vr.device;
        vtg->vr.deviceOption = lv->vr.deviceOption;
        vtg->vr.route2 = lv->vr.route2;
        vtg->vr.route3 = lv->vr.route3;
    }
}

void DRV_MIXER::ChgRealTimeCnct()
{
    CalcCnct();
    UTGD_SND_INFO s;
    DRV_SND_IF* snd = ch_ ? ch_->SndC() : nullptr;
    if (snd && (snd->Kind() == 101 || snd->Kind() == 102))
        static_cast<DRV_SND*>(snd)->CalcSnd(&s, cnct_);
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetConnectDevice(vtg, static_cast<uint32_t>(cnct_.type), cnct_.index, s.v[0], s.v[1], s.v[2], s.v[3],
                             s.v[4], s.v[5]);
    if (ch_) {
        ch_->PanC()->ChgRealTimePan(cnct_);
        ch_->AmpC()->ChgRealTimeAmp(cnct_);
    }
}

// ---- Pan.

void DRV_PAN::Init(DRV_CH_BASE_C* ch, UTG_C* tg, DRV_RND* rnd)
{
    Bind(ch, tg);
    rnd_ = rnd;
    fixed_ = 0;
    variable_ = 64;
    left_ = right_ = 255;
    type_ = CalcVcePanType();
}

uint8_t DRV_PAN::PartPan() const
{
    return ch_ ? ch_->GetPartValue(kPartPan) & 0x7F : 64;
}

uint32_t DRV_PAN::CalcVcePanType() const
{
    return PartPan() == 0 ? 1 : 0;
}

int16_t DRV_PAN::ReflectPanScaling(int16_t pan) const
{
    const uint8_t* blk = ch_ ? ch_->GetPanBlk() : nullptr;
    if (!blk)
        return pan;
    const uint16_t table = Rd16le(blk + 2);
    if (table == 0xFFFF)
        return pan;
    const int e = ch_->GetTableDataDrv(ch_->GetStNoteNum(), table);
    if (e == 0)
        return pan;
    const int depth = blk[1] >> 4;
    return static_cast<int16_t>(pan + ((depth + 1) * (e == 127 ? 128 : e)) / 16);
}

int16_t DRV_PAN::CalcVceFixedPan() const
{
    const uint8_t* blk = ch_ ? ch_->GetPanBlk() : nullptr;
    const uint8_t* kbnk = ch_ ? ch_->GetKbnk() : nullptr;
    const int pan = (blk ? blk[0] & 0x7F : 64) + (kbnk ? kbnk[9] : 64) - 128;
    return ReflectPanScaling(static_cast<int16_t>(pan));
}

int16_t DRV_PAN::ReflectVceVariablePan(int16_t pan, const UTG_D_CNCTN&) const
{
    const uint8_t* ele = ch_ ? ch_->GetEleCmn() : nullptr;
    return Limit(pan + (ele ? ele[1] & 0x7F : 64));
}

int16_t DRV_PAN::CalcVceFixedPanRndm(const UTG_D_CNCTN& c)
{
    const uint8_t v = rnd_ ? rnd_->GetRandomValue() : 128;
    return static_cast<int16_t>(c.type > 1 ? 64 : v / 2);
}

bool DRV_PAN::ReflectCtrlrPan(int16_t pan, const UTG_D_CNCTN& c, int16_t* left, int16_t* right) const
{
    const int p = Limit(pan);
    const uint8_t* T = tCnvPanLevel;
    switch (c.type) {
    case 0:
    case 1:
    case 5: {
        int q = PartPan();
        const uint32_t mode = ch_ ? ch_->GetChMode() : 0;
        if (c.type == 5 && (mode == 4 || mode == 5))
            q = 64;
        *left = static_cast<int16_t>(std::min(T[q] + T[p], 247) + 8);
        *right = static_cast<int16_t>(std::min(T[128 - q] + T[128 - p], 247) + 8);
        return true;
    }
    case 2:
    case 3:
    case 7:
    case 8:
        *left = static_cast<int16_t>(std::min<int>(T[p], 247) + 8);
        *right = static_cast<int16_t>(std::min<int>(T[128 - p], 247) + 8);
        return true;
    case 4:
        *left = *right = 24;
        return true;
    default:
        return false;
    }
}

bool DRV_PAN::ReflectCtrlrPanRndm(int16_t pan, const UTG_D_CNCTN& c, int16_t* left, int16_t* right) const
{
    const int p = Limit(pan);
    const uint8_t* T = tCnvPanLevel;
    switch (c.type) {
    case 2:
    case 3:
    case 7:
    case 8:
        *left = *right = 16;
        return true;
    case 0:
    case 1:
        *left = static_cast<int16_t>(std::min<int>(T[p], 239) + 16);
        *right = static_cast<int16_t>(std::min<int>(T[128 - p], 239) + 16);
        return true;
    case 4:
    case 5:
        *left = *right = 24;
        return true;
    default:
        return false;
    }
}

void DRV_PAN::Levels(const UTG_D_CNCTN& c)
{
    int16_t l = left_, r = right_;
    const bool given = type_ == 1 ? ReflectCtrlrPanRndm(variable_, c, &l, &r) : ReflectCtrlrPan(variable_, c, &l, &r);
    if (!given) {
        // Connections the pan rules do not cover are heard from the
        // element's own position.
        UTG_D_CNCTN alone = c;
        alone.type = 2;
        ReflectCtrlrPan(variable_, alone, &l, &r);
    }
    left_ = l;
    right_ = r;
}

void DRV_PAN::Compute(const UTG_D_CNCTN& c)
{
    if (type_ == 1) {
        fixed_ = CalcVceFixedPanRndm(c);
        variable_ = Limit(ReflectVceVariablePanRndm(fixed_));
    } else {
        fixed_ = CalcVceFixedPan();
        variable_ = ReflectVceVariablePan(fixed_, c);
    }
    Levels(c);
}

void DRV_PAN::SetKeyOn(const UTG_D_CNCTN& c)
{
    Compute(c);
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.panLeft = left_;
        vtg->vr.panRight = right_;
    }
}

void DRV_PAN::SetKeyOnLt(const UTG_D_CNCTN& c)
{
    Compute(c);
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.panLeft = (c.type == 4 && (c.index & 1)) ? 255 : left_;
        vtg->vr.panRight = 255;
    }
}

void DRV_PAN::CopyFrom(const DRV_PAN& left)
{
    type_ = left.type_;
    fixed_ = left.fixed_;
    variable_ = left.variable_;
    left_ = left.left_;
    right_ = left.right_;
}

void DRV_PAN::SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C* partner)
{
    DRV_PAN_IF* l = partner ? partner->PanC() : nullptr;
    if (IsPanDriver(l))
        CopyFrom(*static_cast<DRV_PAN*>(l));
    else
        Compute(c);
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        if (c.type == 4 && (c.index & 1)) {
            vtg->vr.panLeft = right_;
            vtg->vr.panRight = 255;
        } else {
            vtg->vr.panLeft = 255;
            vtg->vr.panRight = right_;
        }
    }
}

void DRV_PAN::WriteByMode(const UTG_D_CNCTN&)
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg)
        return;
    const uint32_t mode = ch_ ? ch_->GetChMode() : 0;
    if (mode != 2)
        vtg_SetPanLeftLevel(vtg, left_);
    if (mode != 1)
        vtg_SetPanRightLevel(vtg, right_);
}

void DRV_PAN::ChgRealTimePan(const UTG_D_CNCTN& c)
{
    if (CalcVcePanType() != type_)
        return;
    if (type_ != 1)
        variable_ = ReflectVceVariablePan(fixed_, c);
    int16_t l = left_, r = right_;
    const bool given = type_ == 1 ? ReflectCtrlrPanRndm(variable_, c, &l, &r) : ReflectCtrlrPan(variable_, c, &l, &r);
    if (!given)
        return;
    left_ = l;
    right_ = r;
    WriteByMode(c);
}

// ---- Drum kits.

uint8_t DRV_PAN_KIT::DrumPan() const
{
    const uint8_t v = ch_ ? ch_->GetDrumMessage(4) : 255;
    return v > 127 ? 64 : v;
}

uint32_t DRV_PAN_KIT::CalcVcePanType() const
{
    return DrumPan() == 0 ? 1 : DRV_PAN::CalcVcePanType();
}

int16_t DRV_PAN_KIT::CalcVceFixedPan() const
{
    const uint8_t* blk = ch_ ? ch_->GetPanBlk() : nullptr;
    const uint8_t* kbnk = ch_ ? ch_->GetKbnk() : nullptr;
    return static_cast<int16_t>((blk ? blk[0] & 0x7F : 64) + (kbnk ? kbnk[9] : 64) - 128);
}

int16_t DRV_PAN_KIT::ReflectDrumSetupPan(int16_t pan) const
{
    const uint8_t d = DrumPan();
    return static_cast<int16_t>(pan + (d >= 127 ? 64 : int(d) - 64));
}

int16_t DRV_PAN_KIT::ReflectVceVariablePan(int16_t pan, const UTG_D_CNCTN& c) const
{
    int v = DRV_PAN::ReflectVceVariablePan(pan, c);
    switch (c.type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 7:
    case 8: {
        const uint8_t* ele = ch_ ? ch_->GetEleCmn() : nullptr;
        v = Limit(ReflectDrumSetupPan(static_cast<int16_t>(pan + (ele ? ele[1] & 0x7F : 64))));
        break;
    }
    default:
        break;
    }
    return static_cast<int16_t>(v);
}

// ---- Universal voices.

const uint8_t DRV_PAN_UNV::tNoteToPan[128] = {
    0,   1,   2,   3,   4,   5,   6,   8,   9,   10,  11,  12,  13,  14,  16,  17,  18,  19,  20,  21,  22,  23,
    25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,
    48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  64,  65,  66,  67,  68,
    68,  69,  70,  71,  71,  72,  73,  74,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,
    88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
    110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127,
};

// Random depth step 0-128 to a row of tPrbbltyToPanLmt.
const uint8_t DRV_PAN_UNV::tRndPanDepthToPrbbltyTbl[129] = {
    0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4,
    5, 5, 5, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 9, 9, 9,
    9, 10, 10, 10, 11, 11, 11, 11, 12, 12, 12, 12, 13, 13, 13, 13,
    14, 14, 14, 14, 15, 15, 15, 15, 16, 16, 16, 16, 17, 17, 17, 17,
    18, 18, 18, 18, 18, 19, 19, 19, 19, 20, 20, 20, 20, 20, 21, 21,
    21, 21, 22, 22, 22, 22, 22, 23, 23, 23, 23, 23, 24, 24, 24, 24,
    24, 25, 25, 25, 25, 25, 26, 26, 26, 26, 26, 27, 27, 27, 27, 27,
    28, 28, 28, 28, 28, 29, 29, 29, 29, 29, 29, 30, 30, 30, 30, 30,
    31,
};

int16_t DRV_PAN_UNV::CalcRandomPan(uint8_t depth, uint8_t value)
{
    // Depth 0 is no random pan (the caller still drew its value).
    if (depth == 0)
        return 0;
    const unsigned step = (depth > 100 ? 100u : depth) * 128u / 100u;
    const uint8_t* w = tPrbbltyToPanLmt[tRndPanDepthToPrbbltyTbl[step] & 31];
    unsigned sum = w[63];
    if (value < sum)
        return 0;
    for (int n = 1; n <= 63; ++n) {
        sum += w[63 - n];
        if (sum > value)
            return static_cast<int16_t>(n);
        sum += w[63 - n];
        if (sum > value)
            return static_cast<int16_t>(-n);
    }
    return 0;
}

void DRV_PAN_UNV::Init(DRV_CH_BASE_C* ch, UTG_C* tg, DRV_RND* rnd)
{
    DRV_PAN::Init(ch, tg, rnd);
    type_ = 0;
    leftFlag_ = 0;
}

void DRV_PAN_UNV::Compute(const UTG_D_CNCTN& c)
{
    const uint8_t* blk = ch_ ? ch_->GetPanBlk() : nullptr;
    const uint8_t* kbnk = ch_ ? ch_->GetKbnk() : nullptr;
    fixed_ = static_cast<int16_t>((kbnk ? kbnk[9] : 64) - 64);
    const uint8_t depth = PartPan() != 0 ? (blk ? blk[2] : 0) : 100;
    const uint8_t v = rnd_ ? rnd_->GetRandomValue() : 0;
    const int o = CalcRandomPan(depth, v);
    const uint8_t note = ch_ ? ch_->GetNote() & 0x7F : 64;
    const int notePan = blk ? ((int(tNoteToPan[note]) - 64) * int(static_cast<int8_t>(blk[3]))) / 100 : 0;
    variable_ = Limit(fixed_ + (blk ? blk[0] : 64) + o + notePan);
    int16_t l = 8, r = 8;
    if (!ReflectCtrlrPan(variable_, c, &l, &r)) {
        UTG_D_CNCTN alone = c;
        alone.type = 2;
        ReflectCtrlrPan(variable_, alone, &l, &r);
    }
    left_ = l;
    right_ = r;
}

void DRV_PAN_UNV::SetKeyOnLt(const UTG_D_CNCTN& c)
{
    leftFlag_ = 1;
    Compute(c);
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.panLeft = left_;
        vtg->vr.panRight = 255;
    }
}

void DRV_PAN_UNV::SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C* partner)
{
    DRV_PAN_IF* l = partner ? partner->PanC() : nullptr;
    if (IsPanDriver(l))
        CopyFrom(*static_cast<DRV_PAN*>(l));
    else
        Compute(c);
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.panLeft = 255;
        vtg->vr.panRight = right_;
    }
}

void DRV_PAN_UNV::ChgRealTimePan(const UTG_D_CNCTN& c)
{
    int16_t l = left_, r = right_;
    if (!ReflectCtrlrPan(variable_, c, &l, &r))
        return;
    left_ = l;
    right_ = r;
    WriteByMode(c);
}

} // namespace UTG

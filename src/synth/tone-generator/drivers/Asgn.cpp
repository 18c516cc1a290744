#include "Asgn.h"
#include "TimeTables.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/Nkey.h"
#include "synth/tone-generator/control/Vkey.h"
#include "AsgnTables.h"
#include "Ckey.h"

#include <cmath>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {

// Gives a channel up through the note key that owns it; a channel whose
// driver has no note key gives itself up.
void ReleaseThroughNoteKey(CKEY_C* ckey, uint8_t rlsMode)
{
    if (!ckey)
        return;
    DRV_CH_C* drv = ckey->Drv();
    NKEY_C* nk = drv ? drv->Nk() : nullptr;
    if (nk)
        nk->RlsCkey(ckey, rlsMode);
    else
        ckey->Damp(rlsMode, kDampAndSend);
}

struct SquareDb {
    int16_t v[256];
    SquareDb()
    {
        for (int i = 0; i < 256; ++i)
            v[i] = static_cast<int16_t>(std::lround(40.0 * std::log10(256.0 / (i + 1)) / 0.375));
    }
};

} // namespace

const int16_t* tCnvSquareDB()
{
    static const SquareDb table;
    return table.v;
}

uint8_t WaveBusUtilToDampChCount(uint8_t percent)
{
    const uint8_t u = percent > 100 ? 100 : percent;
    for (int i = 0; i < tbl_waveBusUtilToDampChCountRunCount; ++i)
        if (u >= tbl_waveBusUtilToDampChCountRuns[i].first && u <= tbl_waveBusUtilToDampChCountRuns[i].last)
            return tbl_waveBusUtilToDampChCountRuns[i].count;
    return 0;
}

// ---------------------------------------------------------------- ASGN_TRUNCATE

void ASGN_TRUNCATE::Init()
{
    for (int p = 0; p < kParts; ++p) {
        lowestNote_[p] = 255;
        poly_[p] = 0;
    }
    sounding_ = 0;
    stage_ = 0;
    // Tables made before any render.
    tCnvSquareDB();
    tEG_HOLD_CNT_TBL();
    tCnvTimeToTableIndex();
}

bool ASGN_TRUNCATE::HighPriorityOnKeyOffedNote(const CKEY_C* ckey)
{
    const DRV_CH_C* drv = ckey->Drv();
    if (!drv)
        return false;
    if ((drv->GetAtrbFlg() & 0x88) == 0x80)
        return true;
    const NKEY_C* nk = drv->Nk();
    return nk && nk->GetAtrbFlg() >= 0xC000;
}

CKEY_C* ASGN_TRUNCATE::SearchForChWithMinLevel(const MANAGED_CH* usedHead, bool (*rule)(const CKEY_C*)) const
{
    const MANAGED_CH* kept = nullptr;
    for (const MANAGED_CH* m = usedHead; m; m = m->next) {
        if (!m->ckey || !m->ckey->Drv() || !rule(m->ckey))
            continue;
        // Strictly greater: among equals the channel in use longest stays;
        // a level of 0 is never chosen.
        if (m->level > (kept ? kept->level : 0))
            kept = m;
    }
    return kept ? kept->ckey : nullptr;
}

CKEY_C* ASGN_TRUNCATE::SearchForChKeyToTruncate(uint8_t iteration, const MANAGED_CH* usedHead)
{
    if (iteration == 0)
        stage_ = 0;
    static bool (*const rules[2])(const CKEY_C*) = {&HighPriorityOnKeyOffedNote, &NoPriority};
    while (stage_ < 2) {
        if (CKEY_C* found = SearchForChWithMinLevel(usedHead, rules[stage_]))
            return found;
        ++stage_;
    }
    stage_ = 2;
    // Nothing matched: the channel in use longest, none on an empty list.
    return usedHead ? usedHead->ckey : nullptr;
}

void ASGN_TRUNCATE::IncPolyCountOfPart(int32_t part)
{
    if (part < 0 || part >= kParts)
        return;
    if (poly_[part] == 0)
        ++sounding_;
    ++poly_[part];
}

void ASGN_TRUNCATE::DecPolyCountOfPart(int32_t part)
{
    if (part < 0 || part >= kParts || poly_[part] == 0)
        return;
    if (--poly_[part] == 0 && sounding_ > 0)
        --sounding_;
}

uint16_t ASGN_TRUNCATE::GetThresholdLevelOfRelease(uint16_t used, uint16_t usable) const
{
    if (usable == 0 || used > usable)
        return 0;
    const uint32_t parts = sounding_ < 4 ? sounding_ : 4;
    uint32_t index = parts * used * 256u / (uint32_t(usable) * 4u);
    if (index > 256)
        index = 256;
    return tbl_ThresholdLevelOfRelease[index];
}

int32_t ASGN_TRUNCATE::CalcSpecialAdjustLevel(int32_t level, int32_t adjust)
{
    if (adjust > 0)
        return adjust * (256 - level) / 32;
    if (adjust < 0)
        return adjust * (256 - level) / 256;
    return 0;
}

uint16_t ASGN_TRUNCATE::GetLevelOfPartVolume(uint8_t partVolume)
{
    const uint8_t v = partVolume == 0 ? 1 : (partVolume > 127 ? 127 : partVolume);
    const uint16_t index = tCnv127To256(v) > 255 ? 255 : tCnv127To256(v);
    return static_cast<uint16_t>(tCnvSquareDB()[index]);
}

uint32_t ASGN_TRUNCATE::GetChLevel(const CKEY_C* ckey, uint16_t threshold) const
{
    const DRV_CH_C* drv = ckey ? ckey->Drv() : nullptr;
    if (!drv)
        return 0xFFFFFFFFu;
    const uint16_t atrb = drv->GetAtrbFlg();
    int32_t level = drv->GetChVelocityAmplitudeLevel();
    if (level < 0)
        level = 0;
    if (atrb & DRV_CH_C::kAtrbAdd32)
        level += 32;
    if (drv->GetChAegSegment() >= 2) {
        bool falling = true;
        int32_t env;
        if (atrb & DRV_CH_C::kAtrbAegLevel) {
            env = drv->GetChAegLvl(&falling);
            if (env > 254)
                env = 511;
        } else {
            env = drv->GetChWaveAegLvl(&falling);
        }
        level += env;
        level -= CalcSpecialAdjustLevel(level, drv->GetChAmpLvlAdjust());
        if (level < 0)
            level = 0;
        if (!falling && level > threshold)
            level = threshold;
    }
    if (level == 0)
        level = 1;
    if (level > 0xFFFF)
        level = 0xFFFF;
    int32_t high = level + GetLevelOfPartVolume(drv->GetPartValue(PartPrmIndex::kVolumeMulti));
    if (high > 0xFFFF)
        high = 0xFFFF;
    return uint32_t(high) << 16 | uint32_t(level);
}

void ASGN_TRUNCATE::MarkLowLevelDrum_KeyOff(CKEY_C* ckey, uint16_t level) const
{
    DRV_CH_C* drv = ckey ? ckey->Drv() : nullptr;
    if (drv && level >= 97 && (drv->GetAtrbFlg() & DRV_CH_C::kAtrbDrum))
        drv->LvlKeyOff();
}

// ---------------------------------------------------------------- ASGN_GROUP

void ASGN_GROUP::Unlink(MANAGED_CH*& head, MANAGED_CH*& tail, MANAGED_CH* m)
{
    if (m->prev)
        m->prev->next = m->next;
    else
        head = m->next;
    if (m->next)
        m->next->prev = m->prev;
    else
        tail = m->prev;
    m->prev = m->next = nullptr;
}

void ASGN_GROUP::Append(MANAGED_CH*& head, MANAGED_CH*& tail, MANAGED_CH* m)
{
    m->prev = tail;
    m->next = nullptr;
    if (tail)
        tail->next = m;
    else
        head = m;
    tail = m;
}

void ASGN_GROUP::Init(uint16_t count, ASGN_TRUNCATE* truncate)
{
    truncate_ = truncate;
    for (MANAGED_CH& m : ch_) {
        const CKEY_C* keep = m.ckey;
        m = MANAGED_CH{};
        m.ckey = const_cast<CKEY_C*>(keep);
    }
    count_ = count > kChannels ? kChannels : count;
    LimitMaxUsableCh(count_);
}

void ASGN_GROUP::LimitMaxUsableCh(uint16_t count)
{
    if (count > count_)
        return;
    // A channel still marked in use is no longer listed: it is given back
    // to the part counts so no list holds a stale mark.
    for (MANAGED_CH& m : ch_) {
        if (m.inUse && truncate_)
            truncate_->DecPolyCountOfPart(m.part);
        m.inUse = 0;
        m.part = 0x7FFF;
        m.level = 0xFFFF;
        m.prev = m.next = nullptr;
    }
    usable_ = count;
    used_ = 0;
    freeHead_ = freeTail_ = usedHead_ = usedTail_ = nullptr;
    for (uint16_t i = 0; i < count; ++i)
        Append(freeHead_, freeTail_, &ch_[i]);
}

void ASGN_GROUP::GetUsableChKeys(PICKED_OUT_CHKEYS* out, uint8_t count) const
{
    if (!out)
        return;
    out->count = 0;
    for (const MANAGED_CH* m = freeHead_; m && out->count < count && out->count < out->capacity; m = m->next)
        out->keys[out->count++] = m->ckey;
}

CKEY_C* ASGN_GROUP::GetChKeyToTruncate(uint8_t iteration)
{
    return truncate_ ? truncate_->SearchForChKeyToTruncate(iteration, usedHead_) : nullptr;
}

void ASGN_GROUP::UseChKey(uint16_t index, int32_t part)
{
    if (index >= usable_)
        return;
    MANAGED_CH& m = ch_[index];
    if (m.inUse)
        return;
    Unlink(freeHead_, freeTail_, &m);
    Append(usedHead_, usedTail_, &m);
    m.inUse = 1;
    m.level = 1;
    m.part = part;
    ++used_;
    if (truncate_)
        truncate_->IncPolyCountOfPart(part);
}

void ASGN_GROUP::FinishUsingChKey(uint16_t index)
{
    if (index >= usable_)
        return;
    MANAGED_CH& m = ch_[index];
    if (!m.inUse)
        return;
    Unlink(usedHead_, usedTail_, &m);
    Append(freeHead_, freeTail_, &m);
    m.inUse = 0;
    m.level = 0xFFFF;
    if (used_ > 0)
        --used_;
    if (truncate_)
        truncate_->DecPolyCountOfPart(m.part);
    m.part = 0x7FFF;
}

void ASGN_GROUP::ReleaseChForSpareTruncate(uint16_t count)
{
    const uint16_t free = usable_ > used_ ? static_cast<uint16_t>(usable_ - used_) : 0;
    if (count <= free || !truncate_)
        return;
    for (uint16_t i = 0; i < count - free; ++i)
        ReleaseThroughNoteKey(truncate_->SearchForChKeyToTruncate(static_cast<uint8_t>(i), usedHead_), kRlsSteal);
}

void ASGN_GROUP::PeriodicUpdate()
{
    if (!truncate_)
        return;
    const uint16_t threshold = truncate_->GetThresholdLevelOfRelease(used_, usable_);
    for (MANAGED_CH* m = usedHead_; m;) {
        MANAGED_CH* next = m->next;
        const uint32_t r = truncate_->GetChLevel(m->ckey, threshold);
        const uint16_t low = r & 0xFFFF;
        if (low > threshold) {
            ReleaseThroughNoteKey(m->ckey, kRlsInaudible);
        } else {
            m->level = static_cast<uint16_t>(r >> 16);
            truncate_->MarkLowLevelDrum_KeyOff(m->ckey, low);
        }
        m = next;
    }
}

// ---------------------------------------------------------------- ASGN_CONCRETE

void ASGN_CONCRETE::Init(UTG_C* tg, ksyn::unit2::CCoreIF* core)
{
    tg_ = tg;
    core_ = core;
    truncate_.Init();
    uint16_t perSlot[8] = {};
    for (uint16_t c = 0; c < kChannels; ++c) {
        uint32_t chip = core_ ? static_cast<uint32_t>(vtg_GetTgLsiNumberOfCh(c, core_)) : 0;
        if (chip > 3)
            chip = 3;
        log_[c].type = 0;
        log_[c].chip = chip;
        log_[c].index = perSlot[chip]++;
    }
    groups_ = 0;
    for (int slot = 0; slot < 8; ++slot) {
        if (perSlot[slot] == 0) {
            groupOfSlot_[slot] = 255;
            continue;
        }
        groupOfSlot_[slot] = groups_;
        group_[groups_].Init(perSlot[slot], &truncate_);
        ++groups_;
    }
    for (int g = 0; g < 8; ++g) {
        polyMax_[g] = 0;
        busUtil_[g] = 0;
    }
    timer_.Init(tg);
    timer_.Attach(&ASGN_CONCRETE::Job, this, 10);
}

ASGN_GROUP* ASGN_CONCRETE::Group(SELECT_TG sel)
{
    if (sel > 7 || groupOfSlot_[sel] == 255)
        return nullptr;
    return &group_[groupOfSlot_[sel]];
}

uint8_t ASGN_CONCRETE::GroupOfChannel(uint16_t channel) const
{
    if (channel >= kChannels)
        return 255;
    return groupOfSlot_[log_[channel].type * 4 + log_[channel].chip];
}

void ASGN_CONCRETE::LinkChKeyToAssigner(uint16_t channel, CKEY_C* ckey)
{
    const uint8_t g = GroupOfChannel(channel);
    if (g != 255)
        group_[g].Ch(log_[channel].index).ckey = ckey;
}

uint32_t ASGN_CONCRETE::GetChipNumOfCh(uint16_t channel) const
{
    return channel < kChannels ? log_[channel].chip : 0;
}

uint16_t ASGN_CONCRETE::GetChLevel(uint16_t channel) const
{
    const uint8_t g = GroupOfChannel(channel);
    return g == 255 ? 0 : group_[g].Ch(log_[channel].index).level;
}

void ASGN_CONCRETE::GetUsableChKeys(PICKED_OUT_CHKEYS* out, SELECT_TG sel, uint8_t count) const
{
    if (sel > 7 || groupOfSlot_[sel] == 255)
        return;
    group_[groupOfSlot_[sel]].GetUsableChKeys(out, count);
}

CKEY_C* ASGN_CONCRETE::GetChKeyToTruncate(uint8_t iteration, SELECT_TG sel)
{
    ASGN_GROUP* g = Group(sel);
    return g ? g->GetChKeyToTruncate(iteration) : nullptr;
}

void ASGN_CONCRETE::UseChKey(const CKEY_C* ckey, int32_t part)
{
    if (!ckey)
        return;
    const uint8_t g = GroupOfChannel(ckey->ChNum());
    if (g != 255)
        group_[g].UseChKey(log_[ckey->ChNum()].index, part);
}

void ASGN_CONCRETE::FinishUsingChKey(const CKEY_C* ckey)
{
    if (!ckey)
        return;
    const uint8_t g = GroupOfChannel(ckey->ChNum());
    if (g != 255)
        group_[g].FinishUsingChKey(log_[ckey->ChNum()].index);
}

void ASGN_CONCRETE::ReleaseChForSpareTruncate(uint16_t count, SELECT_TG sel)
{
    if (ASGN_GROUP* g = Group(sel))
        g->ReleaseChForSpareTruncate(count);
}

void ASGN_CONCRETE::LimitMaxUsableCh(SELECT_TG sel, uint16_t count)
{
    if (ASGN_GROUP* g = Group(sel))
        g->LimitMaxUsableCh(count);
}

uint16_t ASGN_CONCRETE::GetPolyCount(SELECT_TG sel)
{
    if (sel == 8 || sel == 9) {
        uint16_t sum = 0;
        for (SELECT_TG s = (sel == 8 ? 0 : 4); s < (sel == 8 ? 4 : 8); ++s)
            sum = static_cast<uint16_t>(sum + GetPolyCount(s));
        return sum;
    }
    ASGN_GROUP* g = Group(sel);
    if (!g)
        return 0;
    uint16_t& max = polyMax_[groupOfSlot_[sel]];
    if (g->Used() > max)
        max = g->Used();
    return g->Used();
}

uint16_t ASGN_CONCRETE::GetPolyMax(SELECT_TG sel) const
{
    if (sel == 8 || sel == 9) {
        uint16_t sum = 0;
        for (SELECT_TG s = (sel == 8 ? 0 : 4); s < (sel == 8 ? 4 : 8); ++s)
            sum = static_cast<uint16_t>(sum + GetPolyMax(s));
        return sum;
    }
    if (sel > 7 || groupOfSlot_[sel] == 255)
        return 0;
    return polyMax_[groupOfSlot_[sel]];
}

void ASGN_CONCRETE::ResetPolyMax(SELECT_TG sel)
{
    if (sel == 8 || sel == 9) {
        for (SELECT_TG s = (sel == 8 ? 0 : 4); s < (sel == 8 ? 4 : 8); ++s)
            ResetPolyMax(s);
        return;
    }
    if (sel <= 7 && groupOfSlot_[sel] != 255)
        polyMax_[groupOfSlot_[sel]] = 0;
}

uint8_t ASGN_CONCRETE::GetWaveBusUtilization(SELECT_TG sel) const
{
    if (sel > 7 || groupOfSlot_[sel] == 255)
        return 0;
    return busUtil_[groupOfSlot_[sel]];
}

NKEY_SLOT* ASGN_CONCRETE::GetNewNkey()
{
    if (!pool_ || poolSize_ <= 0)
        return nullptr;
    for (int i = 0; i < poolSize_; ++i)
        if (pool_[i].Key()->Idle())
            return &pool_[i];
    NKEY_SLOT* chosen = nullptr;
    for (int i = 0; i < poolSize_ && !chosen; ++i) {
        const NKEY_BASE_C* k = pool_[i].Key();
        if ((k->GetAtrbFlg() & NKEY_BASE_C::kKeyOffReceived) && k->GetSoundingChNum() == 0)
            chosen = &pool_[i];
    }
    for (int i = 0; i < poolSize_ && !chosen; ++i)
        if (pool_[i].Key()->GetSoundingChNum() == 0)
            chosen = &pool_[i];
    if (!chosen)
        chosen = &pool_[0];
    NKEY_BASE_C* k = chosen->Key();
    if (VKEY_C* v = k->GetParentVkey())
        v->RlsNkey(k, kRlsSteal);
    return chosen;
}

void ASGN_CONCRETE::Periodic()
{
    for (uint8_t g = 0; g < groups_; ++g)
        group_[g].PeriodicUpdate();
    // Lower a busy wave-memory bus by freeing the channels to steal.
    for (SELECT_TG chip = 0; chip < 4; ++chip) {
        if (groupOfSlot_[chip] == 255)
            continue;
        uint8_t detail[3] = {0, 0, 0};
        const int32_t u = core_ ? vtg_GetWaveMemoryBusUtilization(chip, detail, core_) : 0;
        const uint8_t percent = static_cast<uint8_t>(u < 0 ? 0 : u > 100 ? 100 : u);
        ASGN_GROUP& group = group_[groupOfSlot_[chip]];
        busUtil_[groupOfSlot_[chip]] = percent;
        uint16_t n = WaveBusUtilToDampChCount(percent);
        if (n > group.Used())
            n = group.Used();
        for (uint16_t i = 0; i < n; ++i)
            ReleaseThroughNoteKey(group.GetChKeyToTruncate(static_cast<uint8_t>(i)), kRlsInaudible);
    }
}

} // namespace UTG

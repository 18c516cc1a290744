#include "Nkey.h"
#include "Part.h"
#include "VkeyBase.h"
#include "synth/tone-generator/drivers/DrvPrtm.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

// Glide time of one semitone in 0.1 ms by portamento time value.
const uint32_t XFPRTM_C::tPrtmTimeOfSemiNote_x10[128] = {
    2,    5,    8,    10,   12,   15,   18,   20,   23,    26,    30,    33,    37,    40,    44,    48,    // 0-15
    53,   57,   62,   66,   71,   76,   82,   87,   93,    99,    105,   112,   118,   125,   132,   139,   // 16-31
    147,  154,  162,  170,  178,  187,  196,  205,  214,   223,   233,   243,   253,   263,   274,   284,   // 32-47
    295,  306,  318,  330,  341,  353,  366,  378,  391,   404,   417,   430,   444,   458,   472,   500,   // 48-63
    515,  530,  546,  563,  581,  599,  619,  639,  661,   683,   707,   732,   758,   786,   815,   846,   // 64-79
    879,  913,  949,  988,  1028, 1071, 1117, 1166, 1217,  1272,  1330,  1392,  1459,  1530,  1605,  1687,  // 80-95
    1774, 1867, 1968, 2077, 2194, 2320, 2458, 2607, 2769,  2946,  3140,  3353,  3587,  3846,  4133,  4453,  // 96-111
    4811, 5214, 5669, 6188, 6784, 7475, 8284, 9244, 10400, 11821, 13614, 15957, 19182, 24017, 32643, 83333, // 112-127
};

void XFPRTM_C::Init(VKEY_C* owner, UTG_C* tg)
{
    owner_ = owner;
    state_ = 0;
    ticks_ = startTick_ = releaseTick_ = endTick_ = 0;
    xfadeTime_ = 0;
    source_[0] = source_[1] = source_[2] = nullptr;
    target_ = nullptr;
    used_ = false;
    timer_.Init(tg);
}

void XFPRTM_C::Stop()
{
    timer_.Detach();
}

uint8_t XFPRTM_C::PartValue(int index) const
{
    const VKEY_BASE_C* v = static_cast<const VKEY_BASE_C*>(owner_);
    return v ? v->PartValue(index) : 0;
}

bool XFPRTM_C::IsAvailable(const uint8_t* voice) const
{
    if (!voice || PartValue(PartPrmIndex::kChangePitchEvent) != 2)
        return false;
    return voice[0] == 0x00 || voice[0] == 0x08 || voice[0] == 0x10 || voice[0] == 0x66;
}

uint8_t XFPRTM_C::CalcPortamentoTime(uint8_t velocity, uint8_t distance, uint32_t speed) const
{
    if (speed == 1)
        return DRV_PRTM::GetPrtmTrillTime(distance, PartValue(PartPrmIndex::kXfPortamentoValue4));
    if (speed != 2)
        return 0;
    uint8_t t = DRV_PRTM::GetPrtmTimeWithVelocitySens(PartValue(PartPrmIndex::kPortamentoTime), velocity, PartValue(PartPrmIndex::kXfPortamentoValue1), PartValue(PartPrmIndex::kXfPortamentoValue2));
    if (PartValue(PartPrmIndex::kPortamentoTimeMode) == 1)
        t = DRV_PRTM::GetPrtmTimeWithAbsTimeMode(distance, t);
    return DRV_PRTM::GetPrtmTimeWithMinimumTimeLimiter(t, distance, PartValue(PartPrmIndex::kXfPortamentoValue3));
}

bool XFPRTM_C::ShouldDoPortamento(uint8_t velocity, uint8_t from, uint8_t to, uint32_t speed) const
{
    int n = from > to ? from - to : to - from;
    if (n < 1)
        n = 1;
    const uint8_t p = CalcPortamentoTime(velocity, static_cast<uint8_t>(n), speed);
    return uint64_t(n) * tPrtmTimeOfSemiNote_x10[p & 127] > 249;
}

int32_t XFPRTM_C::AdjustXfadeTime(int64_t ms)
{
    const int64_t x = ms > 3010 ? 3010 : ms < 11 ? 11 : ms;
    return static_cast<int32_t>(x - 10);
}

uint8_t XFPRTM_C::CalcPortamentoAndXfadeTime(uint8_t velocity, int16_t distance, uint32_t speed)
{
    int n = static_cast<uint8_t>(distance < 0 ? -distance : distance);
    if (n < 1)
        n = 1;
    const uint8_t p = CalcPortamentoTime(velocity, static_cast<uint8_t>(n), speed);
    const int64_t s = tPrtmTimeOfSemiNote_x10[p & 127];
    const int64_t total = n * s;
    int64_t g = (total + 9) / 10;
    if (g < 1)
        g = 1;
    if (n < 8) {
        xfadeTime_ = AdjustXfadeTime(total / 10);
        startTick_ = 0;
        releaseTick_ = static_cast<uint32_t>((xfadeTime_ + 10 - 1) / 10);
    } else {
        xfadeTime_ = AdjustXfadeTime(s * 7 / 10);
        const int64_t x = xfadeTime_ + 10;
        if (distance <= 0) {
            const int64_t u = g - xfadeTime_;
            startTick_ = u >= 20 ? static_cast<uint32_t>((u - 20) / 10) : 0;
            releaseTick_ = static_cast<uint32_t>((x - 1) / 10) + startTick_;
        } else {
            startTick_ = 0;
            releaseTick_ = static_cast<uint32_t>((x - 1) / 10);
        }
    }
    endTick_ = static_cast<uint32_t>((g + 9) / 10);
    return p;
}

void XFPRTM_C::StartXfPrtm(NKEY_C* source, NKEY_C* target, uint32_t speed)
{
    if (!source || !target)
        return;
    used_ = true;
    ticks_ = 0;
    const int32_t previous = state_;
    if (previous == 1) {
        if (target_ && source_[0])
            static_cast<NKEY_BASE_C*>(target_)->ReleaseAndReplaceChannel(static_cast<NKEY_BASE_C*>(source_[0]));
    } else {
        if (source_[2])
            source_[2]->RlsCkeyAll(1);
        source_[2] = source_[1];
        source_[1] = source_[0];
    }
    state_ = 1;
    source_[0] = source;
    target_ = target;
    startTick_ = releaseTick_ = endTick_ = 0;
    xfadeTime_ = 0;
    const NKEY_BASE_C* t = static_cast<const NKEY_BASE_C*>(target);
    const int16_t d = previous == 0 ? static_cast<int16_t>(int(target->GetLogNote()) - int(source->GetLogNote()))
                                    : t->GetXfPrtmNoteDistance();
    CalcPortamentoAndXfadeTime(t->GetOriginalVelocity(), d, speed);
    // Release the notes whose key-off came and that take no part in it.
    if (owner_) {
        for (NKEY_C* k = owner_->GetTopNkey(); k;) {
            NKEY_C* next = k->GetNextNkey();
            const bool inSlot = k == source_[0] || k == source_[1] || k == source_[2] || k == target_;
            if (!inSlot && (k->GetAtrbFlg() & NKEY_BASE_C::kKeyOffReceived))
                owner_->RlsNkey(k, 1);
            k = next;
        }
    }
    timer_.Detach();
    timer_.Attach(&XFPRTM_C::PeriodicForRegistration, this, 1);
}

void XFPRTM_C::Periodic()
{
    if (ticks_ == startTick_ && state_ == 1)
        state_ = 2;
    if (ticks_ == releaseTick_ && state_ == 2) {
        state_ = 3;
        for (NKEY_C* s : source_)
            if (s)
                s->RlsCkeyAll(1);
    }
    if (ticks_ > endTick_ && state_ == 3) {
        state_ = 0;
        timer_.Detach();
        ReleaseAllNoteObj();
    }
    ++ticks_;
}

void XFPRTM_C::KeyOffForXfPrtm(int mode)
{
    if (!used_)
        return;
    if (state_ != 0) {
        state_ = 0;
        timer_.Detach();
    }
    for (NKEY_C* s : source_)
        if (s && !(s->GetAtrbFlg() & NKEY_BASE_C::kAllKeyedOff))
            s->RlsCkeyAll(mode == 0 ? 6 : 1);
    ReleaseAllNoteObj();
}

void XFPRTM_C::ReleaseNoteObj(const NKEY_C* nk)
{
    if (!used_ || !nk)
        return;
    for (NKEY_C*& s : source_)
        if (s == nk) {
            s = nullptr;
            return;
        }
    if (target_ == nk)
        target_ = nullptr;
}

void XFPRTM_C::ReleaseAllNoteObj()
{
    source_[0] = source_[1] = source_[2] = nullptr;
    target_ = nullptr;
}

bool XFPRTM_C::NkeyCorrespondsToSourceNoteObj(const NKEY_C* nk) const
{
    return nk && (nk == source_[0] || nk == source_[1] || nk == source_[2]);
}

} // namespace UTG

#include "NtrlArtc.h"

#include "ImageSpan.h"
#include "UtgConcrete.h"
#include "VdView.h"
#include "Vkey.h"

namespace UTG {

namespace {

const uint8_t* Bytes(const TBL* t)
{
    return reinterpret_cast<const uint8_t*>(t);
}
bool Wide(const TBL* t)
{
    return Bytes(t)[3] == 1;
}
uint16_t LoopOf(const TBL* t)
{
    return Rd16(Bytes(t) + 8);
}
uint16_t EndOf(const TBL* t)
{
    return Rd16(Bytes(t) + 10);
}

} // namespace

// ---------------------------------------------------------------- EACH_CD

bool EACH_CD::Playable(const TBL* t)
{
    // A table with no values, or whose loop would start at or after its end,
    // would be read past its values for ever.
    return t && EndOf(t) != 0 && LoopOf(t) < EndOf(t);
}

void EACH_CD::Init(const TBL* t)
{
    position = 0;
    byteValue = 0;
    wordValue = 0;
    if (!Playable(t)) {
        table = nullptr;
        step = &EACH_CD::GetValueB;
        state = kStopped;
        return;
    }
    if (state != kPaused)
        state = kPlaying;
    table = t;
    step = Wide(t) ? &EACH_CD::GetValueH : &EACH_CD::GetValueB;
    Step();
}

void EACH_CD::GetValueB()
{
    if (!table)
        return;
    if (position >= EndOf(table))
        position = LoopOf(table);
    byteValue = static_cast<int8_t>(Bytes(table)[12 + position]);
    ++position;
}

void EACH_CD::GetValueH()
{
    if (!table)
        return;
    if (position >= EndOf(table))
        position = LoopOf(table);
    const uint8_t* v = Bytes(table) + 12 + 2 * position;
    wordValue = static_cast<uint16_t>(v[0] << 8 | v[1]);
    ++position;
}

uint16_t EACH_CD::LoopStart() const
{
    return table ? LoopOf(table) : 0;
}

// ---------------------------------------------------------------- NTRL_ARTC

void NTRL_ARTC::PwrOn(VKEY_C* vk)
{
    vk_ = vk;
    for (EACH_CD& c : cd_)
        c.PwrOn();
    tickCount_ = 0;
    timer_.Init(vk ? vk->Ifm() : nullptr);
}

void NTRL_ARTC::Init()
{
    timer_.Attach(&NTRL_ARTC::NtrlArtPeriodicJob, this, 1);
}

void NTRL_ARTC::End()
{
    timer_.Detach();
}

void NTRL_ARTC::Play(NTRL_ART_ELMNT curve, unsigned short tableNumber)
{
    const VD_C* view = vk_ ? vk_->Vdc() : nullptr;
    // The view hands out a table only when its values up to the end index
    // lie in the image.
    const uint8_t* t = view ? view->GetCntData(tableNumber) : nullptr;
    cd_[Index(curve)].Init(reinterpret_cast<const TBL*>(t));
}

void NTRL_ARTC::Stop(NTRL_ART_ELMNT curve)
{
    cd_[Index(curve)].Stop();
}

void NTRL_ARTC::Pause(NTRL_ART_ELMNT curve)
{
    EACH_CD& c = cd_[Index(curve)];
    if (c.state != EACH_CD::kStopped)
        c.state = EACH_CD::kPaused;
}

void NTRL_ARTC::Continue(NTRL_ART_ELMNT curve)
{
    EACH_CD& c = cd_[Index(curve)];
    if (c.state != EACH_CD::kStopped)
        c.state = EACH_CD::kPlaying;
}

void NTRL_ARTC::Periodic()
{
    ++tickCount_;
    for (EACH_CD& c : cd_)
        if (c.state == EACH_CD::kPlaying)
            c.Step();
}

} // namespace UTG
